#include "prospects/core/start_menu.h"

#include <algorithm>
#include <set>

#include "common/program_path.h"
#include "common/text_rules.h"
#include "store/codes.h"
#include "store/command_text.h"
#include "store/database.h"

namespace prospects {

namespace {

std::string FileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool Contains(std::string_view text, std::string_view part) {
  return common::AsciiLowered(text).find(part) != std::string::npos;
}

// The program's path as the store compares it (letter case aside).
std::string Key(std::string_view target) {
  std::string key = common::AsciiLowered(target);
  std::replace(key.begin(), key.end(), '/', '\\');
  return key;
}

bool Refers(const store::Database& db, const std::string& target) {
  return db.QueryInt("SELECT 1 FROM Commands WHERE mainObject = ? LIMIT 1", target).has_value();
}

bool TextTaken(const store::Database& db, const std::string& text) {
  return db.QueryInt("SELECT 1 FROM Commands WHERE userCommand = ? LIMIT 1", text).has_value();
}

std::string Count(size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

bool IsUninstaller(const StartMenuShortcut& shortcut) {
  if (Contains(shortcut.name, "uninstall")) return true;
  const std::string file = common::AsciiLowered(FileNameOf(shortcut.target));
  return file.rfind("unins", 0) == 0 || file == "msiexec.exe";
}

StartMenuOutcome AddStartMenuPrograms(const store::Database& db, std::vector<StartMenuShortcut> shortcuts,
                                      std::string_view installFolder) {
  StartMenuOutcome out;
  // Shortcuts without arguments first, so that a program is named by its
  // plain shortcut; then by name, so that the result never depends on the
  // order the folders were read in.
  std::stable_sort(shortcuts.begin(), shortcuts.end(), [](const StartMenuShortcut& a, const StartMenuShortcut& b) {
    if (a.arguments.empty() != b.arguments.empty()) return a.arguments.empty();
    return common::AsciiLowered(a.name) < common::AsciiLowered(b.name);
  });
  std::set<std::string> seen;  // the programs dealt with in this run
  store::Transaction tx(db);
  for (const StartMenuShortcut& s : shortcuts) {
    if (!s.targetFound || !common::EndsInExe(s.target) || IsUninstaller(s)) {
      ++out.noProgram;
      continue;
    }
    if (common::IsOrvaneProgram(s.target, installFolder)) {
      ++out.ownPrograms;
      continue;
    }
    if (!seen.insert(Key(s.target)).second || Refers(db, s.target)) {
      ++out.known;
      continue;
    }
    const std::string text = common::AsciiLowered(store::CleanCommandText(s.name));
    if (text.empty() || TextTaken(db, text)) {
      out.refused.push_back(s.name);
      continue;
    }
    if (!common::EqualsIgnoringCase(text, common::TrimBlanks(s.name))) out.cleaned.push_back({s.name, text});
    const std::optional<std::string> parameter =
        s.arguments.empty() ? std::nullopt : std::optional<std::string>(s.arguments);
    const std::optional<int> parameterKind =
        parameter ? std::optional<int>(store::kParameterText) : std::nullopt;
    db.Run("INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand, "
           "firstdate, lastdate, interval) VALUES (?, ?, ?, ?, ?, ?, NULL, NULL, 0)",
           static_cast<int>(store::kProspect), static_cast<int>(store::kApplication), s.target, parameterKind,
           parameter, text);
    out.added.push_back(static_cast<int32_t>(db.LastInsertId()));
  }
  tx.Commit();
  return out;
}

std::string DescribeStartMenuOutcome(const StartMenuOutcome& o) {
  std::string text;
  if (o.added.empty()) {
    text = "No new program was found in the Start menu.";
  } else {
    text = Count(o.added.size(), "Start-menu program was", "Start-menu programs were") +
           " added as prospects. Activate the ones you want as commands: double-click a row, or select rows and "
           "click \"Activate\".";
  }
  if (!o.cleaned.empty()) {
    text += "\n\n" + Count(o.cleaned.size(), "name was", "names were") +
            " changed to make a command text (no apostrophe, one blank between words, at most 255 characters):";
    for (const CleanedName& c : o.cleaned) text += "\n\"" + c.name + "\" became \"" + c.text + "\"";
  }
  if (!o.refused.empty()) {
    text += "\n\n" + Count(o.refused.size(), "program was", "programs were") +
            " left out because its name gives no command text, or one another command already has:";
    for (const std::string& name : o.refused) text += "\n\"" + name + "\"";
  }
  if (o.known > 0)
    text += "\n\n" + Count(static_cast<size_t>(o.known), "program is", "programs are") +
            " already a command or a prospect.";
  if (o.noProgram > 0)
    text += "\n\n" + Count(static_cast<size_t>(o.noProgram), "shortcut leads", "shortcuts lead") +
            " to no program (a document, a folder, a missing file or an uninstaller) and " +
            (o.noProgram == 1 ? "was" : "were") + " left out.";
  return text;
}

}  // namespace prospects
