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

namespace sentrix {

struct CommandEntry {
  std::string name;  // file name without ".exe"/".EXE", case as found
  std::string path;  // full path, as first seen
  int32_t count = 1;
  bool seen = true;  // seen in the current sample
};

class CommandList {
 public:
  using Report = std::function<void(const std::string& name, const std::string& path, int32_t count)>;

  // The name of a program path: what follows the last backslash, cut before
  // the first ".EXE" or ".exe" (other letter cases stay, so "Tool.Exe" is
  // its own name).
  static std::string NameOfPath(std::string_view path);

  // Counts `path` once per sample: a new name is appended with count 1; a
  // known name not yet seen in this sample is marked and counted; a known
  // name already seen is left alone. The stored path is never replaced.
  void Add(std::string_view path);
  // Starts a new sample.
  void ClearSeen();
  // Reports every entry in list order with its total count, leaving out
  // Prospects and Maintenance themselves. Nothing is emptied or reset.
  void Flush(const Report& report) const;

  std::vector<CommandEntry> Entries() const;

 private:
  mutable std::mutex lock_;
  std::vector<CommandEntry> entries_;
};

}  // namespace sentrix
