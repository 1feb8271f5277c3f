// storetool: creates the command store and runs single statements on it,
// for the installer, the scripts, the tests and support.
//   storetool [--store FOLDER] init [--key KEY|-] [--replace] [--all-users]
//   storetool [--store FOLDER] sql "STATEMENT" [VALUE...]
//   storetool [--store FOLDER] export FILE
//   storetool [--store FOLDER] import FILE [--merge | --replace]
// and --report FILE before the command adds its messages to FILE.
#include <windows.h>
#include <aclapi.h>
#include <bcrypt.h>
#include <shellapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/win32/install_lookup.h"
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
        "usage: storetool init [--replace] [--all-users]  (a new random key, or the key setting's own)\n"
        "       storetool init --key KEY [--replace]\n"
        "       storetool init --key - [--replace]     (the key is the first line of standard input)\n"
        "       storetool sql \"STATEMENT\" [VALUE...]\n"
        "       storetool export FILE                  (every command, group and word position, as JSON)\n"
        "       storetool import FILE [--merge|--replace]\n"
        "                 (into a store without commands; --merge adds the commands whose text and shortcut\n"
        "                  are free and keeps the store's own; --replace replaces the store's commands)\n"
        "The store is kernel.mdb in the machine's data folder when storetool is the installed one,\n"
        "else beside storetool; --store FOLDER (given first) names its folder, and --report FILE\n"
        "(given first) adds storetool's messages to the end of FILE. init never replaces a\n"
        "key setting that holds another key unless --replace is given; --all-users lets the users of\n"
        "the machine change the files of the store's folder.\n");
  return 2;
}

// The store's folder: --store when given, else the one rule every program follows.
std::optional<std::wstring> g_storeFolder;
std::wstring StoreFolder() { return g_storeFolder ? *g_storeFolder : store::StoreFolderFor(common::ProgramFolder()); }
store::Database OpenStore() { return store::OpenStoreAt(StoreFolder()); }

std::string StorePath() { return common::Narrow(StoreFolder() + L"\\kernel.mdb"); }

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
  const std::string name = "the key setting (HKEY_LOCAL_MACHINE\\" + common::Narrow(common::kProductKey) + " " +
                           common::Narrow(common::kStoreKeyValue) + ")";
  if (setting == Setting::kOther)
    return Fail(name + " already holds a different key, which the stores made with it need. Nothing was changed. "
                       "Give --replace to replace it.");
  if (setting == Setting::kUnreadable)
    return Fail(name + " exists but cannot be read on this machine. Nothing was changed. Give --replace to "
                       "replace it.");
  return std::nullopt;
}

// A new key from the system's cryptographic generator: 256 bits, written
// as 64 hexadecimal digits.
bool NewRandomKey(std::string& key) {
  unsigned char bytes[32];
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return false;
  static constexpr char kDigits[] = "0123456789abcdef";
  key.clear();
  for (unsigned char b : bytes) {
    key.push_back(kDigits[b >> 4]);
    key.push_back(kDigits[b & 15]);
  }
  SecureZeroMemory(bytes, sizeof bytes);
  return true;
}

// Lets the machine's users (BUILTIN\Users) read, write and delete in the
// folder and everything made in it; the folder's other rights stay.
bool LetUsersModify(const std::wstring& folder, std::string& error) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID users = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0,
                                &users)) {
    error = "the users' group is not known on this machine";
    return false;
  }
  PACL current = nullptr, updated = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD rc = GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                   &current, nullptr, &descriptor);
  if (rc == ERROR_SUCCESS) {
    EXPLICIT_ACCESS_W access{};
    access.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = static_cast<LPWSTR>(users);
    rc = SetEntriesInAclW(1, &access, current, &updated);
  }
  if (rc == ERROR_SUCCESS)
    rc = SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                               nullptr, updated, nullptr);
  if (updated) LocalFree(updated);
  if (descriptor) LocalFree(descriptor);
  FreeSid(users);
  if (rc != ERROR_SUCCESS) {
    error = "the rights on " + common::Narrow(folder) + " cannot be set (error " + std::to_string(rc) + ")";
    return false;
  }
  return true;
}

int Init(const std::vector<std::string>& args) {
  std::optional<std::string> keyArgument;
  bool replace = false, allUsers = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--key" && i + 1 < args.size() && !keyArgument) keyArgument = args[++i];
    else if (args[i] == "--replace" && !replace) replace = true;
    else if (args[i] == "--all-users" && !allUsers) allUsers = true;
    else return Usage();
  }
  if (keyArgument && keyArgument->empty()) return Usage();
  const std::string path = StorePath();
  const bool exists = GetFileAttributesW(common::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  Secret key;
  bool fresh = false;  // a new key, which no setting holds yet
  if (keyArgument && *keyArgument == "-") {
    if (!ReadKeyLine(key.text)) return Fail("no key was given on standard input (--key - reads its first line).");
  } else if (keyArgument) {
    key.text = *keyArgument;
  } else {
    // No key given: the setting's own key, so an older install's stores still
    // open; else, for a new store only, a new key of this install's own.
    std::string error;
    if (!store::ReadStoreKey(key.text, error)) {
      key.text.clear();
      if (CurrentSetting("") == Setting::kUnreadable)
        if (auto refused = RefuseToReplace(Setting::kUnreadable, replace)) return *refused;
      if (exists)
        return Fail(path + " exists but there is no key setting that opens it; give its key with --key. "
                           "Nothing was changed.");
      if (!NewRandomKey(key.text)) return Fail("the system's random generator gave no key. Nothing was changed.");
      fresh = true;
    }
  }

  std::string error;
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
  const Setting setting = fresh ? Setting::kNone : CurrentSetting(key.text);
  if (!fresh)
    if (auto refused = RefuseToReplace(setting, replace)) return *refused;
  const std::wstring folder = StoreFolder();
  bool madeFolder = false;
  if (!exists && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr) != ERROR_SUCCESS)
      return Fail("the folder " + common::Narrow(folder) + " cannot be made. Nothing was changed.");
    madeFolder = true;
  }
  // What a failure from here leaves: the folder only if it was there before.
  auto undo = [&](const std::string& message) {
    if (madeFolder) RemoveDirectoryW(folder.c_str());
    return Fail(message);
  };
  if (allUsers && !LetUsersModify(folder, error)) return undo(error + ". Nothing was changed.");
  if (!exists) {
    // The store first: a setting is never left naming a key that opens nothing.
    try {
      store::Database::Create(path, key.text);
    } catch (const store::Error& e) {
      DeleteFileW(common::Widen(path).c_str());
      return undo(std::string(e.what()).append(" The key setting was not changed."));
    }
  }
  if (setting != Setting::kSame && !store::WriteStoreKey(key.text, error)) {
    if (!exists) {
      for (const char* end : {"", "-wal", "-shm"}) DeleteFileW(common::Widen(path + end).c_str());
    }
    return undo(error);
  }

  std::string done("storetool: ");
  if (exists) done.append(path).append(" already exists; ");
  else done.append("created ").append(path).append("; ");
  if (setting == Setting::kSame) done.append("the key setting already holds its key.\n");
  else if (fresh) done.append("a new key of this install's own was written to the key setting.\n");
  else done.append("the key setting was written.\n");
  Write(stdout, done);
  return 0;
}

int Sql(const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage();
  try {
    auto db = OpenStore();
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
    auto db = OpenStore();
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
    auto db = OpenStore();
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
  // Before the command: --store FOLDER names the store's folder; --report
  // FILE adds what storetool says (both streams) to the end of FILE.
  while (args.size() >= 3 && (args[1] == "--store" || args[1] == "--report")) {
    if (args[2].empty()) return Usage();
    std::wstring value = common::Widen(args[2]);
    if (args[1] == "--store") {
      if (g_storeFolder) return Usage();
      g_storeFolder = common::WithoutTrailingSeparators(value);
    } else {
      if (!_wfreopen(value.c_str(), L"ab", stdout)) return Fail("cannot write to " + args[2] + ".");
      if (_dup2(_fileno(stdout), _fileno(stderr)) != 0) return Fail("cannot write to " + args[2] + ".");
    }
    args.erase(args.begin() + 1, args.begin() + 3);
  }
  if (args.size() < 2) return Usage();
  if (args[1] == "init") return Init(args);
  if (args[1] == "sql") return Sql(args);
  if (args[1] == "export") return Export(args);
  if (args[1] == "import") return Import(args);
  return Usage();
}
