// A command's row and its word index as the native tests of Kernel's core
// read them back from the store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"

namespace kerneltest {

struct StoredCommand {
  int type, typeMainObject;
  std::optional<std::string> mainObject;
  std::optional<int64_t> typeParameter;
  std::optional<std::string> parameter;
  std::string text;
  std::optional<std::string> shortcut = std::nullopt;
  std::optional<int64_t> interval = std::nullopt;
  bool operator==(const StoredCommand&) const = default;
};

inline std::optional<StoredCommand> ReadCommand(const store::Database& db, int64_t id) {
  auto s = db.Prepare(
      "SELECT type, typeMainObject, mainObject, typeParameter, parameter, userCommand, shortcut, interval "
      "FROM Commands WHERE IdCommand = ?");
  s.Bind(id);
  if (!s.Step()) return std::nullopt;
  return StoredCommand{s.Int(0),     s.Int(1),  s.OptText(2),  s.OptInt64(3),
                       s.OptText(4), s.Text(5), s.OptText(6), s.OptInt64(7)};
}

// The words at each position of a command, first to last.
inline std::vector<std::string> IndexedWords(const store::Database& db, int64_t id) {
  auto s = db.Prepare(
      "SELECT w.word FROM WordGroups g JOIN Words w ON w.IdWord = g.IdWord WHERE g.IdCommand = ? ORDER BY g.posWord");
  s.Bind(id);
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

}  // namespace kerneltest
