// storetool: creates the command store and runs single statements on it,
// for the installer, the scripts, the tests and support.
//   storetool init --key KEY|- [--replace]
//   storetool sql "STATEMENT" [VALUE...]
//   storetool export FILE
//   storetool import FILE [--merge | --replace]
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/win32/paths.h"
#include "common/win32/text.h"
#include "store/database.h"
#include "store/storetool/transfer.h"
#include "store/storetool/transfer_file.h"
#include "store/win32/store_key.h"

namespace {

void Write(FILE* f, const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); }

// "storetool: " and the message, on standard error; the exit code 1.
int Fail(const std::string& message) {
  Write(stderr, "storetool: ");
  Write(stderr, message);
  Write(stderr, "\n");
  return 1;
}

int Usage() {
  Write(stderr,
        "usage: storetool init --key KEY [--replace]\n"
        "       storetool init --key - [--replace]     (the key is the first line of standard input)\n"
        "       storetool sql \"STATEMENT\" [VALUE...]\n"
        "       storetool export FILE                  (every command, group and word position, as JSON)\n"
        "       storetool import FILE [--merge|--replace]\n"
        "                 (into a store without commands; --merge adds the commands whose text and shortcut\n"
        "                  are free and keeps the store's own; --replace replaces the store's commands)\n"
        "The store is kernel.mdb in storetool's own folder. init never replaces a key setting that\n"
        "holds another key unless --replace is given.\n");
  return 2;
}

std::string StorePath() { return common::Narrow(common::ProgramFolder() + L"\\kernel.mdb"); }

// Clears a key from memory when it goes.
class Secret {
 public:
  Secret() = default;
  ~Secret() { SecureZeroMemory(text.data(), text.size()); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  std::string text;
};

// The first line of standard input without its line end: a key given so
// that it never appears on a process command line.
bool ReadKeyLine(std::string& key) {
  _setmode(_fileno(stdin), _O_BINARY);
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') key.push_back(static_cast<char>(c));
  while (!key.empty() && (key.back() == '\r' || key.back() == '\n')) key.pop_back();
  return !key.empty();
}

// The key setting as it stands, against the key given.
enum class Setting { kNone, kSame, kOther, kUnreadable };

Setting CurrentSetting(const std::string& key) {
  Secret current;
  std::string error;
  if (store::ReadStoreKey(current.text, error)) return current.text == key ? Setting::kSame : Setting::kOther;
  const LONG rc = RegGetValueW(HKEY_LOCAL_MACHINE, common::kProductKey, common::kStoreKeyValue, RRF_RT_ANY, nullptr,
                               nullptr, nullptr);
  return rc == ERROR_FILE_NOT_FOUND ? Setting::kNone : Setting::kUnreadable;
}

// A setting that holds another key (or one that cannot be read here) opens
// other stores, on this machine or as an install expects: it is kept
// unless the caller asks for it to go.
std::optional<int> RefuseToReplace(Setting setting, bool replace) {
  if (replace) return std::nullopt;
  if (setting == Setting::kOther)
    return Fail("the key setting (HKEY_LOCAL_MACHINE\\Software\\Corvel\\Orvane\\2.0.0 StoreKey) already holds a "
                "different key, which the stores made with it need. Nothing was changed. Give --replace to replace "
                "it.");
  if (setting == Setting::kUnreadable)
    return Fail("the key setting (HKEY_LOCAL_MACHINE\\Software\\Corvel\\Orvane\\2.0.0 StoreKey) exists but cannot be "
                "read on this machine. Nothing was changed. Give --replace to replace it.");
  return std::nullopt;
}

int Init(const std::vector<std::string>& args) {
  std::optional<std::string> keyArgument;
  bool replace = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--key" && i + 1 < args.size() && !keyArgument) keyArgument = args[++i];
    else if (args[i] == "--replace" && !replace) replace = true;
    else return Usage();
  }
  if (!keyArgument || keyArgument->empty()) return Usage();
  Secret key;
  if (*keyArgument == "-") {
    if (!ReadKeyLine(key.text)) return Fail("no key was given on standard input (--key - reads its first line).");
  } else {
    key.text = *keyArgument;
  }

  const std::string path = StorePath();
  std::string error;
  const bool exists = GetFileAttributesW(common::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  if (exists) {
    // An existing store is never touched; the setting is written only when
    // the key really opens that store, so a mistyped key cannot lock the
    // programs out.
    try {
      store::Database::Open(path, key.text);
    } catch (const store::Error& e) {
      return Fail(std::string(e.what()).append(" Nothing was changed."));
    }
  }
  const Setting setting = CurrentSetting(key.text);
  if (auto refused = RefuseToReplace(setting, replace)) return *refused;
  if (!exists) {
    // The store first: a setting is never left naming a key that opens nothing.
    try {
      store::Database::Create(path, key.text);
    } catch (const store::Error& e) {
      return Fail(std::string(e.what()).append(" The key setting was not changed."));
    }
  }
  if (setting != Setting::kSame && !store::WriteStoreKey(key.text, error)) return Fail(error);

  std::string done("storetool: ");
  if (exists) done.append(path).append(" already exists; ");
  else done.append("created ").append(path).append("; ");
  done.append(setting == Setting::kSame ? "the key setting already holds its key.\n" : "the key setting was written.\n");
  Write(stdout, done);
  return 0;
}

int Sql(const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage();
  try {
    auto db = store::OpenStoreIn(common::ProgramFolder());
    auto s = db.PrepareOne(args[2]);
    for (size_t i = 3; i < args.size(); ++i) s.BindAt(static_cast<int>(i - 2), args[i]);
    const int columns = s.ColumnCount();
    std::string out;
    if (columns > 0) {
      for (int c = 0; c < columns; ++c) {
        if (c) out += '\t';
        out += s.ColumnName(c);
      }
      out += '\n';
    }
    while (s.Step())
      for (int c = 0; c < columns; ++c) {
        out += s.Text(c);
        out += c + 1 < columns ? '\t' : '\n';
      }
    Write(stdout, out);
    if (columns == 0) Write(stdout, std::to_string(db.Changes()).append(" row(s) changed\n"));
  } catch (const store::Error& e) {
    return Fail(e.what());
  }
  return 0;
}

// The whole export lands or none of it (WriteExportFile).
int Export(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[2].empty()) return Usage();
  try {
    auto db = store::OpenStoreIn(common::ProgramFolder());
    const auto exported = storetool::ExportCommands(db);
    try {
      storetool::WriteExportFile(common::Widen(args[2]), exported.document);
    } catch (const storetool::TransferError& e) {
      return Fail(std::string(e.what()) + " Nothing was exported.");
    }
    Write(stdout, "storetool: exported " + std::to_string(exported.commands) + " command(s) to " + args[2] + ".\n");
  } catch (const store::Error& e) {
    return Fail(std::string(e.what()) + " Nothing was exported.");
  } catch (const storetool::TransferError& e) {
    return Fail(std::string("cannot export: ") + e.what());
  }
  return 0;
}

// A text on one line of the report, whatever a hand-edited file holds.
std::string OnOneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

int Import(const std::vector<std::string>& args) {
  std::optional<storetool::ImportMode> mode;
  std::optional<std::string> file;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--replace" && !mode) mode = storetool::ImportMode::kReplace;
    else if (args[i] == "--merge" && !mode) mode = storetool::ImportMode::kMerge;
    else if (!file && !args[i].empty() && args[i].rfind("--", 0) != 0) file = args[i];
    else return Usage();
  }
  if (!file) return Usage();
  std::string document;
  try {
    document = storetool::ReadExportFile(common::Widen(*file));
  } catch (const storetool::TransferError& e) {
    return Fail(std::string(e.what()) + " Nothing was changed.");
  }
  try {
    auto db = store::OpenStoreIn(common::ProgramFolder());
    const auto counts =
        storetool::ImportCommands(db, document, mode.value_or(storetool::ImportMode::kIntoEmpty));
    // One line per command left out, so that a log can keep them.
    std::string out;
    for (const auto& skipped : counts.skipped)
      out += "storetool: skipped \"" + OnOneLine(skipped.text) + "\": " + OnOneLine(skipped.Reason()) + ".\n";
    out += "storetool: " + std::string(counts.merged ? "merged " : "imported ") + std::to_string(counts.commands) +
           " command(s) and " + std::to_string(counts.members) + " group member(s) from " + *file + "; " +
           std::to_string(counts.positions) + " word position(s) carried, " + std::to_string(counts.reindexed) +
           " command(s) indexed again";
    if (counts.merged) {
      out += "; " + std::to_string(counts.skipped.size()) + " command(s) skipped";
      if (counts.membersDropped)
        out += ", " + std::to_string(counts.membersDropped) + " group member(s) left out with them";
    }
    out += ".\n";
    Write(stdout, out);
  } catch (const store::Error& e) {
    return Fail(std::string(e.what()) + " Nothing was changed.");
  } catch (const storetool::TransferError& e) {
    return Fail("cannot import " + *file + ": " + e.what() + " Nothing was changed.");
  }
  return 0;
}

}  // namespace

int main() {
  // Rows end in a bare newline, so that scripts read the same text anywhere.
  _setmode(_fileno(stdout), _O_BINARY);
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(common::Narrow(argv[i]));
  LocalFree(argv);
  if (args.size() < 2) return Usage();
  if (args[1] == "init") return Init(args);
  if (args[1] == "sql") return Sql(args);
  if (args[1] == "export") return Export(args);
  if (args[1] == "import") return Import(args);
  return Usage();
}
