// The editor's portable rules: what a command text may be, registering a
// simple or a group command, copying a command under a new name, and what
// the file choosers learn. Each write looks up and writes in one immediate
// transaction, so that two Kernels cannot both add the same text, and new
// ids come from the insert.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/command_text.h"

namespace store {
class Database;
}

namespace kernel {

// The command-text messages are the store's one rule's.
inline constexpr std::string_view kMessageNeedText = store::kMessageNeedText;
inline constexpr std::string_view kMessageNeedObjectAndText = "Necessary main object and command text to register command";
inline constexpr std::string_view kMessageOneSpace = store::kMessageOneSpace;
inline constexpr std::string_view kMessageInvalidCharacter = store::kMessageInvalidCharacter;
inline constexpr std::string_view kMessageChooseType = "Choose an object type to register command";
inline constexpr std::string_view kMessageTooLong = store::kMessageTooLong;
inline constexpr std::string_view kMessageAlreadyExists = "Command already exists. Please change the command name";
inline constexpr std::string_view kMessageDoesNotExist = "Command does not exist";

// Why a command text cannot be stored, by the store's one rule; "" when it
// can. An empty text is refused with `whenEmpty`.
std::string_view CommandTextProblem(std::string_view text, std::string_view whenEmpty = kMessageNeedText);

// The simple editor's fields as the user left them.
struct SimpleCommandInput {
  std::optional<int> typeMainObject;  // none while "(Choose an object type)" shows
  std::string mainObject;             // as typed
  std::optional<int> typeParameter;   // none for "(None)"
  std::string parameter;              // as typed
  std::string commandText;            // as typed
  bool operator==(const SimpleCommandInput&) const = default;
};

// The editor's validations, in order; "" when the input can be registered.
std::string_view ValidateSimpleCommand(const SimpleCommandInput& input);

enum class EditMode { Adding, Editing };

struct EditResult {
  bool ok = false;
  std::string message;     // why not, for the user; the question when askUpdate
  int64_t id = 0;          // the command written; for askUpdate the one that has the text
  bool askUpdate = false;  // Adding: a simple command has the text; ask before updating it
};

struct RegisterOptions {
  // Adding: the user agreed to update the simple command that has the text.
  bool updateConfirmed = false;
  // Editing: the fields as the editor showed the stored row. An input equal
  // to them changes nothing, so that opening and registering leaves the
  // row exactly as it was.
  std::optional<SimpleCommandInput> asOpened;
};

// Registers a simple command. Adding: a simple command that already has the
// text is updated instead of a second row being made, once the user agreed
// (askUpdate until then); a group, prospect or module of that text refuses. Editing: the row `currentId` is updated; a
// text of another command refuses, and a row deleted meanwhile reports
// "Command does not exist". Then the word index follows the text.
// Validates first; a store error reaches the caller.
EditResult RegisterSimpleCommand(const store::Database& db, EditMode mode, int64_t currentId,
                                 const SimpleCommandInput& input, const RegisterOptions& options = {});

// Whether dropping `source` into the group `group` (0 for a group not yet
// stored) would make a group hold itself: `source` is the group, or holds it
// directly or through other groups.
bool WouldHoldItself(const store::Database& db, int64_t group, int64_t source);

// Registers a group: its row (type 1, typeMainObject 0, typeParameter 0),
// its word index and its members in the given order, each once; members
// that would make the group hold itself are left out. Adding without a
// member stores nothing (ok with id 0). Editing without a member renames
// only.
EditResult RegisterGroup(const store::Database& db, EditMode mode, int64_t currentId, std::string_view text,
                         const std::vector<int64_t>& members);

enum class CopyStatus { Copied, NameTaken, SourceGone, Refused };
struct CopyResult {
  CopyStatus status = CopyStatus::Refused;
  std::string message;  // for Refused and SourceGone
  int64_t id = 0;       // the copy
};
// Copies a command under a new text, with interval 0 and without shortcut
// or schedule. A group's copy has the same members and joins every group
// that holds the source.
CopyResult CopyCommand(const store::Database& db, int64_t sourceId, std::string_view newText);

// --- The choosers -----------------------------------------------------------

// The text after the last backslash; the whole text when there is none.
std::string FileNameOfPath(std::string_view path);
// The last three characters of a file's name, upper-cased.
std::string ExtensionOf(std::string_view path);

struct ParameterFilter {
  std::string filter;          // "(*.txt)|*.txt|All Files (*.*)|*.*"
  std::string firstExtension;  // as stored; "" when the program has none
  bool programKnown = false;
};
// The filter for a program's file parameter, from the extensions learnt for
// it (programName is its file name in upper case).
ParameterFilter ParameterFilterFor(const store::Database& db, std::string_view programName);
// The pattern with its extension part replaced: the last character when it
// ends in "*", else the last three.
std::string PatternWithExtension(std::string_view pattern, std::string_view extension);
// Learns the extensions of the chosen files for the program: the program is
// recorded once, and an extension only while no program has it yet.
void LearnExtensions(const store::Database& db, std::string_view programName, const std::vector<std::string>& files);

// A multiple selection as the file dialog returns it, split at its NULs:
// one path, or a folder followed by file names. The full paths, in order.
std::vector<std::string> SelectedPaths(const std::vector<std::string>& parts);
// Each path in double quotes, followed by one blank.
std::string QuotedPaths(const std::vector<std::string>& paths);

}  // namespace kernel
