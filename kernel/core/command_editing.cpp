#include "kernel/core/command_editing.h"

#include <algorithm>
#include <set>

#include "common/text_rules.h"
#include "kernel/core/wizard_rules.h"
#include "store/codes.h"
#include "store/database.h"
#include "store/word_index.h"

namespace kernel {

namespace {

bool IsShellFolder(std::optional<int> code) {
  return code && *code >= store::kFirstSpecialFolder && *code <= store::kLastSpecialFolder;
}

// The id of the command with this text, if any (the store compares without
// regard to letter case).
std::optional<int64_t> CommandWithText(const store::Database& db, std::string_view text) {
  return db.QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = ? ORDER BY IdCommand LIMIT 1", text);
}

EditResult Refusal(std::string_view message) { return EditResult{false, std::string(message), 0}; }

}  // namespace

std::string_view CommandTextProblem(std::string_view text, std::string_view whenEmpty) {
  const store::CommandTextCheck check = store::CheckCommandText(text);
  return check.problem == store::CommandTextProblem::kEmpty ? whenEmpty : check.message;
}

std::string_view ValidateSimpleCommand(const SimpleCommandInput& input) {
  const std::string_view text = common::TrimBlanks(input.commandText);
  if (IsShellFolder(input.typeMainObject)) {
    if (text.empty()) return kMessageNeedText;
  } else if (common::TrimBlanks(input.mainObject).empty() || text.empty()) {
    return kMessageNeedObjectAndText;
  }
  if (std::string_view p = CommandTextProblem(text); !p.empty()) return p;
  if (!input.typeMainObject) return kMessageChooseType;
  return {};
}

EditResult RegisterSimpleCommand(const store::Database& db, EditMode mode, int64_t currentId,
                                 const SimpleCommandInput& input, const RegisterOptions& options) {
  if (mode == EditMode::Editing && options.asOpened && input == *options.asOpened) {
    // Nothing was edited: the row stays as stored, whatever the editor's
    // fields can show of it.
    if (!db.QueryInt("SELECT 1 FROM Commands WHERE IdCommand = ?", currentId)) return Refusal(kMessageDoesNotExist);
    return EditResult{true, {}, currentId};
  }
  if (std::string_view p = ValidateSimpleCommand(input); !p.empty()) return Refusal(p);
  const std::string text(common::TrimBlanks(input.commandText));
  // A shell folder has no path; every other kind has one (validated above).
  std::optional<std::string> mainObject;
  if (!IsShellFolder(input.typeMainObject)) mainObject = common::AsciiLowered(input.mainObject);
  std::optional<int> typeParameter;
  std::optional<std::string> parameter;
  if (!input.parameter.empty()) parameter = input.parameter;
  if (!IsShellFolder(input.typeMainObject)) typeParameter = input.typeParameter;
  if (!typeParameter) parameter.reset();

  store::Transaction tx(db);
  const std::optional<int64_t> holder = CommandWithText(db, text);
  int64_t id = currentId;
  if (mode == EditMode::Adding && !holder) {
    db.Run("INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand) "
           "VALUES (0, ?, ?, ?, ?, ?)",
           *input.typeMainObject, mainObject, typeParameter, parameter, text);
    id = db.LastInsertId();
  } else {
    if (mode == EditMode::Adding) {
      // The text's simple command is updated rather than doubled.
      if (db.QueryInt("SELECT type FROM Commands WHERE IdCommand = ?", *holder) != store::kSimpleCommand)
        return Refusal(kMessageAlreadyExists);
      if (!options.updateConfirmed) {
        EditResult ask{false, UpdateQuestion(text), *holder};
        ask.askUpdate = true;
        return ask;
      }
      id = *holder;
    } else if (holder && *holder != currentId) {
      return Refusal(kMessageAlreadyExists);
    }
    const int changed = db.Run(
        "UPDATE Commands SET mainObject = ?, typeMainObject = ?, typeParameter = ?, parameter = ?, userCommand = ? "
        "WHERE IdCommand = ?",
        mainObject, *input.typeMainObject, typeParameter, parameter, text, id);
    if (changed == 0) return Refusal(kMessageDoesNotExist);
  }
  store::IndexCommandWords(db, id);
  tx.Commit();
  return EditResult{true, {}, id};
}

bool WouldHoldItself(const store::Database& db, int64_t group, int64_t source) {
  if (source == group) return true;
  if (group == 0) return false;
  // Does `source` hold `group`, through any depth? Each group is looked at once.
  std::set<int64_t> seen{source};
  std::vector<int64_t> open{source};
  auto members = db.Prepare(
      "SELECT cg.IdCommandLinked FROM CommandGroups cg JOIN Commands c ON c.IdCommand = cg.IdCommandLinked "
      "WHERE cg.IdCommandHead = ? AND c.type = 1");
  while (!open.empty()) {
    const int64_t g = open.back();
    open.pop_back();
    members.Reset();
    members.Bind(g);
    while (members.Step()) {
      const int64_t m = members.Int64(0);
      if (m == group) return true;
      if (seen.insert(m).second) open.push_back(m);
    }
  }
  return false;
}

EditResult RegisterGroup(const store::Database& db, EditMode mode, int64_t currentId, std::string_view typed,
                         const std::vector<int64_t>& members) {
  const std::string text(common::TrimBlanks(typed));
  if (std::string_view p = CommandTextProblem(text); !p.empty()) return Refusal(p);
  if (mode == EditMode::Adding && members.empty()) return EditResult{true, {}, 0};

  store::Transaction tx(db);
  const std::optional<int64_t> holder = CommandWithText(db, text);
  int64_t id = currentId;
  if (mode == EditMode::Adding) {
    if (holder) return Refusal(kMessageAlreadyExists);
    db.Run("INSERT INTO Commands (type, typeMainObject, typeParameter, userCommand) VALUES (1, 0, 0, ?)", text);
    id = db.LastInsertId();
  } else {
    if (holder && *holder != currentId) return Refusal(kMessageAlreadyExists);
    if (db.Run("UPDATE Commands SET userCommand = ? WHERE IdCommand = ? AND type = 1", text, currentId) == 0)
      return Refusal(kMessageDoesNotExist);
  }
  store::IndexCommandWords(db, id);
  if (!members.empty()) {
    // The rows' order is the order in which Promptor runs the members.
    db.Run("DELETE FROM CommandGroups WHERE IdCommandHead = ?", id);
    std::set<int64_t> written;
    for (int64_t m : members) {
      if (!written.insert(m).second || WouldHoldItself(db, id, m)) continue;
      db.Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", id, m);
    }
  }
  tx.Commit();
  return EditResult{true, {}, id};
}

CopyResult CopyCommand(const store::Database& db, int64_t sourceId, std::string_view typed) {
  const std::string text(common::TrimBlanks(typed));
  if (std::string_view p = CommandTextProblem(text); !p.empty())
    return CopyResult{CopyStatus::Refused, std::string(p), 0};
  store::Transaction tx(db);
  if (CommandWithText(db, text)) return CopyResult{CopyStatus::NameTaken, {}, 0};
  auto source = db.Prepare(
      "SELECT type, typeMainObject, mainObject, typeParameter, parameter FROM Commands WHERE IdCommand = ?");
  source.Bind(sourceId);
  if (!source.Step()) return CopyResult{CopyStatus::SourceGone, std::string(kMessageDoesNotExist), 0};
  const int type = source.Int(0);
  if (type == store::kGroupCommand) {
    // The store keeps a group's object type 0.
    db.Run("INSERT INTO Commands (type, typeMainObject, typeParameter, userCommand, interval) VALUES (1, 0, 0, ?, 0)",
           text);
  } else {
    db.Run("INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand, interval) "
           "VALUES (?, ?, ?, ?, ?, ?, 0)",
           type, source.Int(1), source.OptText(2), source.OptInt64(3), source.OptText(4), text);
  }
  const int64_t id = db.LastInsertId();
  if (type == store::kGroupCommand) {
    db.Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) "
           "SELECT ?, IdCommandLinked FROM CommandGroups WHERE IdCommandHead = ? ORDER BY rowid",
           id, sourceId);
    db.Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) "
           "SELECT DISTINCT IdCommandHead, ? FROM CommandGroups WHERE IdCommandLinked = ? AND IdCommandHead <> ?",
           id, sourceId, sourceId);
  }
  store::IndexCommandWords(db, id);
  tx.Commit();
  return CopyResult{CopyStatus::Copied, {}, id};
}

std::string FileNameOfPath(std::string_view path) {
  const size_t slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtensionOf(std::string_view path) {
  const std::string name = FileNameOfPath(path);
  return common::AsciiUppered(name.size() <= 3 ? std::string_view(name) : std::string_view(name).substr(name.size() - 3));
}

ParameterFilter ParameterFilterFor(const store::Database& db, std::string_view programName) {
  ParameterFilter out;
  std::string items;
  if (auto app = db.QueryInt("SELECT IdApp FROM Apps WHERE appName = ? ORDER BY IdApp LIMIT 1", programName)) {
    out.programKnown = true;
    auto ext = db.Prepare("SELECT extName FROM Extensions WHERE IdApp = ? ORDER BY rowid");
    ext.Bind(*app);
    while (ext.Step()) {
      const std::string stored = ext.Text(0);
      if (out.firstExtension.empty()) out.firstExtension = stored;
      const std::string e = common::AsciiLowered(stored);
      if (!items.empty()) items += "|";
      items += "(*." + e + ")|*." + e;
    }
  }
  out.filter = items.empty() ? "All Files (*.*)|*.*" : items + "|All Files (*.*)|*.*";
  return out;
}

std::string PatternWithExtension(std::string_view pattern, std::string_view extension) {
  std::string out(pattern);
  if (!out.empty() && out.back() == '*') out.pop_back();
  else out.erase(out.size() - std::min<size_t>(3, out.size()));
  return out + std::string(extension);
}

void LearnExtensions(const store::Database& db, std::string_view programName, const std::vector<std::string>& files) {
  if (programName.empty() || files.empty()) return;
  store::Transaction tx(db);
  std::optional<int64_t> app = db.QueryInt("SELECT IdApp FROM Apps WHERE appName = ? ORDER BY IdApp LIMIT 1", programName);
  if (!app) {
    db.Run("INSERT INTO Apps (appName) VALUES (?)", programName);
    app = db.LastInsertId();
  }
  for (const auto& file : files) {
    const std::string ext = ExtensionOf(file);
    if (ext.empty() || db.QueryInt("SELECT 1 FROM Extensions WHERE extName = ? LIMIT 1", ext)) continue;
    db.Run("INSERT INTO Extensions (IdApp, extName) VALUES (?, ?)", *app, ext);
  }
  tx.Commit();
}

std::vector<std::string> SelectedPaths(const std::vector<std::string>& parts) {
  std::vector<std::string> paths;
  if (parts.size() == 1) paths.push_back(parts.front());
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& folder = parts.front();
    paths.push_back(folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\") + parts[i]);
  }
  return paths;
}

std::string QuotedPaths(const std::vector<std::string>& paths) {
  std::string out;
  for (const auto& p : paths) out += "\"" + p + "\" ";
  return out;
}

}  // namespace kernel
