// storetool as the scripts and the installer use it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "common/win32/text.h"
#include "store/win32/store_key.h"
#include "store/tests/storetool_run.h"
#include "store/word_index.h"
#include "tests/harness/wine_harness.h"

using namespace harness;
using namespace storetooltest;

namespace {

// An install folder whose store is gone again: the folder a new install makes.
void RemoveStore(TestInstall& install) {
  RemoveStoreFiles(install);
  ASSERT_FALSE(Exists(install.Path(L"kernel.mdb")));
}

// The store of `install` opens with the key setting (the connection closes
// again at once, so that the folder's files can go).
void ExpectTheSettingOpens(const TestInstall& install) {
  try {
    EXPECT_TRUE(store::OpenStoreIn(install.folder()).QueryInt("SELECT count(*) FROM Commands"));
  } catch (const store::Error& e) {
    ADD_FAILURE() << e.what();
  }
}

// Puts the system's key back into the setting at the end of a test that
// replaces it. Such tests run alone: every install needs the setting.
class KeySettingRestorer {
 public:
  KeySettingRestorer() = default;
  ~KeySettingRestorer() {
    std::string error;
    EXPECT_TRUE(store::WriteStoreKey(StorePassword(), error)) << error;
  }
  KeySettingRestorer(const KeySettingRestorer&) = delete;
  KeySettingRestorer& operator=(const KeySettingRestorer&) = delete;
};

}  // namespace

TEST(StoreTool, SqlBindsValuesAndPrintsRows) {
  TestInstall install;
  auto r = Tool(install, LR"x(sql "INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, ?, ?)" 1 "it's here")x");
  EXPECT_EQ(r.code, 0) << r.out;
  r = Tool(install, LR"x(sql "SELECT IdCommand, userCommand, shortcut FROM Commands WHERE userCommand = ?" "IT'S HERE")x");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "IdCommand\tuserCommand\tshortcut\n1\tit's here\t\n");
}

TEST(StoreTool, SqlRunsOneStatementAndRefusesASecond) {
  TestInstall install;
  ExpectEachAnswer(install, {
      {LR"x(sql "INSERT INTO Words (word) VALUES ('one'); INSERT INTO Words (word) VALUES ('two')")x", 1,
       "more than one statement (the second begins: INSERT INTO Words (word) VALUES ('two'))"},
      {LR"x(sql "INSERT INTO Words (word) VALUES ('one'); SELECT x FROM Nowhere")x", 1, "more than one statement"},
      {LR"x(sql "INSERT INTO Words (word) VALUES ('one');;  -- and a comment")x", 0, "1 row(s) changed"},
      {LR"x(sql "SELECT count(*) AS n FROM Words;")x", 0, "n\n1\n"},
  });
  // The refused texts ran nothing, not even their first statement.
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Words"), 1);
}

TEST(StoreTool, ADateInAnotherFormIsRefusedWithTheReason) {
  TestInstall install;
  install.AddCommand("open mail", 0, "c:\\mail.exe");
  auto r = Tool(install, LR"x(sql "UPDATE Commands SET firstdate = ?, interval = 0" "2026/03/07 10:00")x");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("'2026/03/07 10:00' for Commands.firstdate is refused"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("YYYY-MM-DD HH:MM:SS"), std::string::npos) << r.out;
  r = Tool(install, LR"x(sql "UPDATE Commands SET firstdate = ?, interval = 0" "2026-03-07 10:00:00")x");
  EXPECT_EQ(r.code, 0) << r.out;
  install.Reopen();
  EXPECT_EQ(install.db().QueryText("SELECT firstdate FROM Commands"), "2026-03-07 10:00:00");
}

TEST(StoreTool, ErrorsExitNonZeroWithAMessage) {
  TestInstall install;
  ExpectEachAnswer(install, {
      {LR"(sql "SELECT x FROM Nowhere")", 1, "no such table"},
      {L"sql", 2, "usage"},
      {L"frobnicate", 2, "usage"},
      {L"init --key", 2, "usage"},
      {L"init --key wrong-key", 1, "key is wrong"},  // an existing store is not touched
      {L"init --key \"\"", 2, "usage"},
      {L"init --all-users --all-users", 2, "usage"},
      {L"init --key a --key b", 2, "usage"},
      {L"init --key a --frobnicate", 2, "usage"},
  });
  // The store still opens with the key setting after the refused init.
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands"), 0);
}

TEST(StoreTool, InitLeavesAnExistingStoreAlone) {
  TestInstall install;
  install.AddCommand("keep me", 1, "c:\\keep");
  install.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  auto r = Tool(install, L"init --key " + common::Widen(StorePassword()));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("already exists"), std::string::npos);
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands"), 1);
}

TEST(StoreTool, InitInANewFolderWithTheSameKeyMakesTheStore) {
  TestInstall install;
  RemoveStore(install);
  auto r = Tool(install, L"init --key " + common::Widen(StorePassword()));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("created"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("already holds its key"), std::string::npos) << r.out;
  ExpectTheSettingOpens(install);
}

TEST(StoreTool, InitKeepsAKeySettingThatHoldsAnotherKey) {
  TestInstall keeper, install;
  RemoveStore(install);
  // In a new folder: nothing is made and the setting stays.
  auto r = Tool(install, L"init --key another-key");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("already holds a different key"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--replace"), std::string::npos) << r.out;
  EXPECT_FALSE(Exists(install.Path(L"kernel.mdb")));
  ExpectTheSettingOpens(keeper);

  // Beside a store that this other key opens: the store and the setting stay.
  store::Database::Create(common::Narrow(install.Path(L"kernel.mdb")), "another-key");
  r = Tool(install, L"init --key another-key");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("already holds a different key"), std::string::npos) << r.out;
  EXPECT_NO_THROW(store::Database::Open(common::Narrow(install.Path(L"kernel.mdb")), "another-key"));
  ExpectTheSettingOpens(keeper);
}

TEST(StoreTool, InitTakesTheKeyFromStandardInput) {
  TestInstall keeper, install;
  const std::string password = StorePassword();
  struct Case {
    std::string input;
    int code;
    const char* says;
    bool made;
  } cases[] = {
      {password + "\r\n", 0, "created", true},       // a console's line end
      {password + "\n", 0, "created", true},
      {password, 0, "created", true},                // no line end at all
      {password + "\nsecond line\n", 0, "created", true},
      {"another-key\r\n", 1, "already holds a different key", false},  // the key read is the key compared
      {"", 1, "no key was given on standard input", false},
      {"\r\n", 1, "no key was given on standard input", false},
  };
  for (const auto& c : cases) {
    RemoveStore(install);
    auto r = ToolWithInput(install, L"init --key -", c.input);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(Exists(install.Path(L"kernel.mdb")), c.made) << r.out;
    if (c.made) ExpectTheSettingOpens(install);
    ExpectTheSettingOpens(keeper);
  }
}

// These two change the machine's key setting when they go wrong or on
// purpose, so they run alone (see CMakeLists.txt) and put it back.
TEST(StoreToolKeySetting, ReplaceWritesTheNewKeyOnceItsStoreIsMade) {
  KeySettingRestorer restore;
  TestInstall install;
  RemoveStore(install);
  auto r = Tool(install, L"init --key another-key --replace");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("the key setting was written"), std::string::npos) << r.out;
  // The setting now opens the new store, which the old key does not.
  EXPECT_NO_THROW(store::OpenStoreIn(install.folder()));
  std::string key, error;
  ASSERT_TRUE(store::ReadStoreKey(key, error)) << error;
  EXPECT_EQ(key, "another-key");
  EXPECT_THROW(store::Database::Open(common::Narrow(install.Path(L"kernel.mdb")), StorePassword()), store::Error);
}

TEST(StoreToolKeySetting, AStoreThatCannotBeMadeLeavesTheSettingAlone) {
  KeySettingRestorer restore;
  TestInstall keeper, install;
  RemoveStore(install);
  // Its journal cannot be made, so the new store cannot be written.
  ASSERT_TRUE(CreateDirectoryW(install.Path(L"kernel.mdb-journal").c_str(), nullptr));
  auto r = Tool(install, L"init --key another-key --replace");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("The key setting was not changed"), std::string::npos) << r.out;
  EXPECT_FALSE(Exists(install.Path(L"kernel.mdb")));
  std::string key, error;
  ASSERT_TRUE(store::ReadStoreKey(key, error)) << error;
  EXPECT_EQ(key, StorePassword());
  ExpectTheSettingOpens(keeper);
  RemoveDirectoryW(install.Path(L"kernel.mdb-journal").c_str());
}

namespace {

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::wstring& path, const std::string& text) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out << text;
}

// Each command as one line of text, and each word position.
std::string Contents(TestInstall& install) {
  install.Reopen();
  std::string out;
  auto s = install.db().Prepare(
      "SELECT IdCommand, type, typeMainObject, mainObject, parameter, userCommand, shortcut, firstdate, interval "
      "FROM Commands ORDER BY IdCommand");
  while (s.Step()) {
    for (int c = 0; c < 9; ++c) out.append(s.IsNull(c) ? "<null>" : s.Text(c)).append("|");
    out += '\n';
  }
  auto g = install.db().Prepare(
      "SELECT g.IdCommand, g.posWord, w.word FROM WordGroups g JOIN Words w ON w.IdWord = g.IdWord "
      "ORDER BY g.IdCommand, g.posWord");
  while (g.Step()) out.append(g.Text(0) + " " + g.Text(1) + " " + g.Text(2) + "\n");
  auto m = install.db().Prepare("SELECT IdCommandHead, IdCommandLinked FROM CommandGroups ORDER BY rowid");
  while (m.Step()) out.append("member " + m.Text(0) + " " + m.Text(1) + "\n");
  return out;
}

}  // namespace

TEST(StoreToolExport, ExportAndImportCarryTheCommandsBetweenInstalls) {
  TestInstall from, to;
  const int64_t mail = from.AddCommand("open mail", 0, "c:\\mail.exe", 0, "it's a parameter");
  const int64_t group = from.AddCommand("every morning", 0, "", 1);
  from.db().Run("UPDATE Commands SET shortcut = 'K2', firstdate = ?, interval = 30 WHERE IdCommand = ?",
                "2026-03-07 10:00:00", mail);
  from.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", group, mail);
  store::IndexCommandWords(from.db(), "open mail");
  store::IndexCommandWords(from.db(), "every morning");
  const std::wstring file = from.Path(L"my commands.json");

  auto r = Tool(from, L"export \"" + file + L"\"");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("exported 2 command(s)"), std::string::npos) << r.out;
  EXPECT_FALSE(Exists(file + L".partial"));
  r = Tool(to, L"import \"" + file + L"\"");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("imported 2 command(s) and 1 group member(s)"), std::string::npos) << r.out;
  EXPECT_EQ(Contents(to), Contents(from));

  // A second import into the store that now has commands is refused.
  r = Tool(to, L"import \"" + file + L"\"");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("--replace"), std::string::npos) << r.out;
  r = Tool(to, L"import \"" + file + L"\" --replace");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Contents(to), Contents(from));
}

TEST(StoreToolExport, MergeAddsTheFreeCommandsAndNamesTheSkippedOnes) {
  TestInstall from, to;
  const int64_t mail = from.AddCommand("open mail", 0, "c:\\mail.exe");
  from.AddCommand("open notes", 0, "c:\\notes.exe");
  from.AddCommand("read news", 0, "c:\\news.exe");
  from.db().Run("UPDATE Commands SET shortcut = 'K2' WHERE IdCommand = ?", mail + 1);
  for (const char* text : {"open mail", "open notes", "read news"}) store::IndexCommandWords(from.db(), text);
  const std::wstring file = from.Path(L"set.json");
  ASSERT_EQ(Tool(from, L"export \"" + file + L"\"").code, 0);

  const int64_t mine = to.AddCommand("Open Mail", 0, "c:\\my mail.exe");
  const int64_t other = to.AddCommand("my own", 0, "c:\\own.exe");
  to.db().Run("UPDATE Commands SET shortcut = 'K2' WHERE IdCommand = ?", other);
  auto r = Tool(to, L"import \"" + file + L"\" --merge");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("storetool: skipped \"open mail\": its text is taken.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("storetool: skipped \"open notes\": its shortcut K2 is taken by \"my own\".\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("merged 1 command(s)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 command(s) skipped"), std::string::npos) << r.out;
  to.Reopen();
  EXPECT_EQ(to.db().QueryText("SELECT mainObject FROM Commands WHERE IdCommand = ?", mine), "c:\\my mail.exe");
  EXPECT_EQ(to.db().QueryInt("SELECT count(*) FROM Commands"), 3);
  const auto news = to.db().QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = 'read news'");
  ASSERT_TRUE(news);
  EXPECT_GT(*news, other);
  EXPECT_EQ(to.db().QueryInt("SELECT count(*) FROM WordGroups WHERE IdCommand = ?", *news), 2);

  // Into a store without commands the set comes whole, ids and all.
  TestInstall fresh;
  r = Tool(fresh, L"import \"" + file + L"\" --merge");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("skipped"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("imported 3 command(s)"), std::string::npos) << r.out;
  EXPECT_EQ(Contents(fresh), Contents(from));
}

TEST(StoreToolExport, ATruncatedFileIsRefusedAndChangesNothing) {
  TestInstall from, to;
  from.AddCommand("open mail", 0, "c:\\mail.exe");
  store::IndexCommandWords(from.db(), "open mail");
  to.AddCommand("keep this", 1, "c:\\keep");
  const std::wstring file = from.Path(L"commands.json");
  ASSERT_EQ(Tool(from, L"export \"" + file + L"\"").code, 0);
  const std::string whole = ReadAll(file);
  ASSERT_GT(whole.size(), 40u);
  WriteAll(file, whole.substr(0, whole.size() - 20));
  const std::string before = Contents(to);
  for (const wchar_t* mode : {L" --replace", L" --merge"}) {
    auto r = Tool(to, L"import \"" + file + L"\"" + mode);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("not a whole JSON document"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Nothing was changed"), std::string::npos) << r.out;
    EXPECT_EQ(Contents(to), before);
  }
}

TEST(StoreToolExport, ExportAndImportErrorsSayWhatAndKeepTheOldFile) {
  TestInstall install;
  install.AddCommand("open mail", 0, "c:\\mail.exe");
  const std::wstring old = install.Path(L"old.json");
  WriteAll(old, "an older backup");
  ExpectEachAnswer(install, {
      {L"export", 2, "usage"},
      {L"export a.json b.json", 2, "usage"},
      {L"import", 2, "usage"},
      {L"import a.json b.json", 2, "usage"},
      {L"import --replace --replace", 2, "usage"},
      {L"import a.json --merge --replace", 2, "usage"},
      {L"import a.json --merge --merge", 2, "usage"},
      {L"import a.json --frobnicate", 2, "usage"},
      {L"import \"" + install.Path(L"missing.json") + L"\"", 1, "cannot read"},
      {L"export \"" + install.Path(L"no such folder\\x.json") + L"\"", 1, "cannot write"},
      {L"import \"" + old + L"\"", 1, "not a whole JSON document"},
  });
  EXPECT_EQ(ReadAll(old), "an older backup");
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands"), 1);
}
