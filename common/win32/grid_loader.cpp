#include "common/win32/grid_loader.h"

#include <memory>

namespace common {

struct GridLoader::Answer {
  uint32_t number = 0;
  Result result;
};

GridLoader::~GridLoader() { Stop(); }

void GridLoader::Attach(HWND window, UINT message) noexcept {
  window_ = window;
  message_ = message;
}

bool GridLoader::Request(Job job) {
  if (stopped_ || !window_) return false;
  worker_.DropQueued();
  const uint32_t number = ++asked_;
  return worker_.Post([job = std::move(job), window = window_, message = message_, number] {
    const Early early = [window, message, number](std::vector<GridRow> rows) {
      auto first = std::make_unique<Answer>();
      first->number = number;
      first->result.rows = std::move(rows);
      first->result.early = true;
      if (PostMessageW(window, message, 0, reinterpret_cast<LPARAM>(first.get()))) first.release();
    };
    auto answer = std::make_unique<Answer>();
    answer->number = number;
    try {
      answer->result.rows = job(early);
    } catch (const std::exception& e) {
      answer->result.error = e.what();
    } catch (...) {
      answer->result.error = "an unexpected failure";
    }
    if (PostMessageW(window, message, 0, reinterpret_cast<LPARAM>(answer.get()))) answer.release();
  });
}

std::optional<GridLoader::Result> GridLoader::Take(LPARAM lp) {
  std::unique_ptr<Answer> answer(reinterpret_cast<Answer*>(lp));
  if (!answer || stopped_ || answer->number != asked_) return std::nullopt;  // a newer one is on its way
  if (!answer->result.early) answered_ = answer->number;
  return std::move(answer->result);
}

void GridLoader::Stop(std::chrono::milliseconds deadline) {
  if (stopped_) return;
  stopped_ = true;
  worker_.Stop(Worker::Queued::kDrop, deadline);
  if (!window_) return;
  MSG m;
  while (PeekMessageW(&m, window_, message_, message_, PM_REMOVE)) {
    if (m.message == WM_QUIT) {  // taken whatever the filter: put back
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    delete reinterpret_cast<Answer*>(m.lParam);
  }
  answered_ = asked_;
}

}  // namespace common
