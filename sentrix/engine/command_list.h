// The programs seen by the usage sampler: one entry per program name, with
// the number of samples it was seen in. Entries keep the order in which they
// were first added; the list only grows while Sentrix runs.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sentrix/engine/store_result.h"

namespace sentrix {

struct CommandEntry {
  std::string name;  // file name without ".exe"/".EXE", case as found
  std::string path;  // full path, as first seen
  int32_t count = 1;
  bool seen = true;         // seen in the current sample
  bool unreported = false;  // its last report did not reach the store
};

class CommandList {
 public:
  // One report to the store: kDone (or kNone) when it got there; kFailed
  // keeps this entry for a later try; kBusy keeps it and every entry not yet
  // reported, and ends the flush (the store will not answer the next one
  // either, and each try waits).
  using Report = std::function<StoreResult(const std::string& name, const std::string& path, int32_t count)>;

  // The name of a program path, as common::ProgramNameOfPath gives it.
  static std::string NameOfPath(std::string_view path);

  // Counts `path` once per sample: a new name is appended with count 1; a
  // known name not yet seen in this sample is marked and counted; a known
  // name already seen is left alone. The stored path is never replaced.
  void Add(std::string_view path);
  // Starts a new sample.
  void ClearSeen();
  // Orvane's programs' folder (UTF-8): the suite's own programs in it are
  // never proposed as prospects. None set: only the grid programs are left out.
  void SetOwnFolder(std::string folder);
  // Reports every entry in list order with its total count, leaving out
  // Prospects and Maintenance themselves and Orvane's own programs. Nothing
  // is emptied or reset.
  void Flush(const Report& report);
  // Reports again, with their current totals, only the entries whose last
  // report failed.
  void FlushUnreported(const Report& report);
  bool HasUnreported() const;

  std::vector<CommandEntry> Entries() const;

 private:
  void FlushEntries(bool unreportedOnly, const Report& report);
  void MarkUnreported(const std::string& name, bool unreported);

  // Not to be proposed: a grid program, or one of the suite's own.
  bool LeftOut(const CommandEntry& entry) const;

  mutable std::mutex lock_;
  std::vector<CommandEntry> entries_;
  std::string ownFolder_;
};

}  // namespace sentrix
