// Commands in a test store with their word positions, as the editors leave
// them.
#pragma once

#include <string>

#include "store/word_index.h"
#include "tests/support/temp_store.h"

namespace prompttest {

inline int64_t AddIndexed(testsupport::TempStore& s, const std::string& text, int type = 0,
                          const std::string& shortcut = "") {
  const int64_t id = s.AddCommand(text, type);
  if (!shortcut.empty()) s.db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, id);
  store::IndexCommandWords(s.db(), text);
  return id;
}

}  // namespace prompttest
