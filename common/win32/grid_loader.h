// The grid programs' one way to load rows: on a thread of its own, never
// on the window's, and with nothing the window waits for. The window asks
// and goes on; the rows of its newest request come back as a message
// posted to it, and an older request's answer that comes late is passed
// over. A job reads through a connection of its own (store::Connection),
// so that it never shares one with the window's writes.
//
//   loader_.Attach(hwnd(), kMsgRowsLoaded);
//   loader_.Request([query = query_, reader = reader_](const common::GridLoader::Early&) {
//     return RowsOf(query.Run(reader->db()));
//   });
//   ...
//   case kMsgRowsLoaded:
//     if (auto loaded = loader_.Take(lp)) grid_.SetRows(std::move(loaded->rows));
//   case WM_DESTROY: loader_.Stop();
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/win32/grid.h"
#include "common/worker.h"

namespace common {

class GridLoader {
 public:
  // A job may hand rows on before its end (every row, with only some
  // cells read yet): they reach the window as an early answer.
  using Early = std::function<void(std::vector<GridRow>)>;
  // Runs on the loader's thread; throws what it cannot read.
  using Job = std::function<std::vector<GridRow>(const Early&)>;
  struct Result {
    std::vector<GridRow> rows;
    std::string error;  // the job's exception text; the rows are then empty
    bool early = false;  // more of the same request follows
  };

  GridLoader() = default;
  ~GridLoader();
  GridLoader(const GridLoader&) = delete;
  GridLoader& operator=(const GridLoader&) = delete;

  // The window and its private message that take the answers.
  void Attach(HWND window, UINT message) noexcept;
  // Queues a load, dropping one that waits to start: only the newest
  // request matters. False once stopped.
  bool Request(Job job);
  // For the window's message: the newest request's answer (an early one
  // first, when the job gave one); nothing for an older one (its rows are
  // freed).
  std::optional<Result> Take(LPARAM lp);
  // A request has been made whose last answer has not been taken yet.
  bool Loading() const noexcept { return asked_ != answered_; }
  // At the window's end: no more jobs, a running one left to finish within
  // the deadline, and answers still waiting in the queue freed.
  void Stop(std::chrono::milliseconds deadline = std::chrono::seconds(2));

 private:
  struct Answer;
  Worker worker_;
  HWND window_ = nullptr;
  UINT message_ = 0;
  uint32_t asked_ = 0;     // the newest request's number
  uint32_t answered_ = 0;  // the newest answer taken
  bool stopped_ = false;
};

}  // namespace common
