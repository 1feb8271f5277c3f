// storetool: creates the command store and runs single statements on it,
// for the installer, the scripts, the tests and support.
//   storetool init --key KEY
//   storetool sql "STATEMENT" [VALUE...]
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/win32/paths.h"
#include "common/win32/store_key.h"
#include "common/win32/text.h"
#include "store/database.h"

namespace {

void Write(FILE* f, const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); }

int Usage() {
  Write(stderr,
        "usage: storetool init --key KEY\n"
        "       storetool sql \"STATEMENT\" [VALUE...]\n"
        "The store is kernel.mdb in storetool's own folder.\n");
  return 2;
}

std::string StorePath() { return common::Narrow(common::ProgramFolder() + L"\\kernel.mdb"); }

int Init(const std::vector<std::string>& args) {
  if (args.size() != 4 || args[2] != "--key" || args[3].empty()) return Usage();
  const std::string& key = args[3];
  const std::string path = StorePath();
  std::string error;
  if (GetFileAttributesW(common::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
    // An existing store is never touched; the setting is written only when it
    // really opens that store, so a mistyped key cannot lock the programs out.
    try {
      store::Database::Open(path, key);
    } catch (const store::Error& e) {
      Write(stderr, std::string("storetool: ") + e.what() + " Nothing was changed.\n");
      return 1;
    }
    if (!common::WriteStoreKey(key, error)) {
      Write(stderr, "storetool: " + error + "\n");
      return 1;
    }
    Write(stdout, "storetool: " + path + " already exists; the key setting was written.\n");
    return 0;
  }
  if (!common::WriteStoreKey(key, error)) {
    Write(stderr, "storetool: " + error + "\n");
    return 1;
  }
  try {
    store::Database::Create(path, key);
  } catch (const store::Error& e) {
    Write(stderr, std::string("storetool: ") + e.what() + "\n");
    return 1;
  }
  Write(stdout, "storetool: created " + path + "\n");
  return 0;
}

int Sql(const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage();
  try {
    auto db = common::OpenStoreIn(common::ProgramFolder());
    auto s = db.Prepare(args[2]);
    for (size_t i = 3; i < args.size(); ++i) s.BindAt(static_cast<int>(i - 2), args[i]);
    const int columns = s.ColumnCount();
    std::string out;
    if (columns > 0) {
      for (int c = 0; c < columns; ++c) out += (c ? "\t" : "") + s.ColumnName(c);
      out += "\n";
    }
    while (s.Step())
      for (int c = 0; c < columns; ++c) out += s.Text(c) + (c + 1 < columns ? "\t" : "\n");
    Write(stdout, out);
    if (columns == 0) Write(stdout, std::to_string(db.Changes()) + " row(s) changed\n");
  } catch (const store::Error& e) {
    Write(stderr, std::string("storetool: ") + e.what() + "\n");
    return 1;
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
  return Usage();
}
