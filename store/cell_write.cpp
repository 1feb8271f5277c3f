#include "store/cell_write.h"

#include "store/command_text.h"

namespace store {

Refusal CommandTextRefusal(std::string_view text) {
  switch (CheckCommandText(text).problem) {
    case CommandTextProblem::kNone:
      return Refusal::kNone;
    case CommandTextProblem::kEmpty:
      return Refusal::kEmptyText;
    case CommandTextProblem::kDoubledBlank:
      return Refusal::kDoubledBlank;
    case CommandTextProblem::kApostrophe:
      return Refusal::kApostrophe;
    case CommandTextProblem::kTooLong:
      return Refusal::kTooLong;
  }
  return Refusal::kStoreFailed;
}

}  // namespace store
