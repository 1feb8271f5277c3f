// Storelink.dll loaded from an install folder, beside the store that
// storetool made there, and driven through its exports.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/paths.h"
#include "common/win32/text.h"
#include "store/datetime.h"
#include "store/win32/store_key.h"
#include "storelink/storelink.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace storelink::api;
using namespace std::chrono_literals;

std::string TimeText(const SYSTEMTIME& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  return text;
}

SYSTEMTIME AddMinutes(const SYSTEMTIME& t, int64_t minutes) {
  FILETIME ft;
  SystemTimeToFileTime(&t, &ft);
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  u.QuadPart += static_cast<ULONGLONG>(minutes * 60 * 10000000LL);
  ft.dwLowDateTime = u.LowPart;
  ft.dwHighDateTime = u.HighPart;
  SYSTEMTIME moved;
  FileTimeToSystemTime(&ft, &moved);
  return moved;
}

// The local time moved by whole minutes.
SYSTEMTIME LocalMinutesFromNow(int64_t minutes) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return AddMinutes(now, minutes);
}

// Waits, when the minute is about to turn, until it has turned, so that a
// test that works within one minute has most of it.
SYSTEMTIME StartOfAFreshMinute() {
  SYSTEMTIME now;
  harness::WaitFor(
      [&] {
        GetLocalTime(&now);
        return now.wSecond < 45;
      },
      30s, 200ms);
  return now;
}

class StorelinkDllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(install_.Path(kLibraryFile).c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
    open_ = Bind<OpenDatabaseFn>(kOpenDatabase);
    close_ = Bind<CloseDatabaseFn>(kCloseDatabase);
    exists_ = Bind<ExistsCommandFn>(kExistsCommand);
    adjust_ = Bind<AdjustScheduledTimesFn>(kAdjustScheduledTimes);
    gather_ = Bind<GatherScheduledCommandsFn>(kGatherScheduledCommands);
    listLog_ = Bind<ListLogFn>(kListLog);
    addSpecial_ = Bind<AddSpecialCommandFn>(kAddSpecialCommand);
    countCommands_ = Bind<CountCommandsFn>(kCountCommands);
  }
  void TearDown() override {
    if (module_) {
      if (close_) close_();
      FreeLibrary(module_);
    }
  }

  template <typename Fn>
  Fn Bind(const char* name) {
    auto p = GetProcAddress(module_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
  }

  // The store as another program sees it.
  store::Database& db() { return install_.db(); }
  int64_t AddScheduled(int64_t id, const std::string& first, int interval) {
    db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, userCommand, firstdate, interval) "
             "VALUES (?, 0, 0, ?, ?, ?)",
             id, std::string("scheduled ").append(std::to_string(id)), first, interval);
    return id;
  }

  harness::TestInstall install_{L"Storelink.dll"};
  HMODULE module_ = nullptr;
  OpenDatabaseFn open_ = nullptr;
  CloseDatabaseFn close_ = nullptr;
  ExistsCommandFn exists_ = nullptr;
  AdjustScheduledTimesFn adjust_ = nullptr;
  GatherScheduledCommandsFn gather_ = nullptr;
  ListLogFn listLog_ = nullptr;
  AddSpecialCommandFn addSpecial_ = nullptr;
  CountCommandsFn countCommands_ = nullptr;
};

// The names of a loaded module's export table.
std::set<std::string> ExportNames(HMODULE module) {
  auto base = reinterpret_cast<const BYTE*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::set<std::string> names;
  if (dir.Size == 0) return names;
  auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  auto nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.insert(reinterpret_cast<const char*>(base + nameRvas[i]));
  EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames);
  return names;
}

TEST_F(StorelinkDllTest, ExportsExactlyTheDecoratedNamesItsCallerBinds) {
  EXPECT_EQ(ExportNames(module_),
            (std::set<std::string>{kOpenDatabase, kCloseDatabase, kExistsCommand, kAdjustScheduledTimes,
                                   kGatherScheduledCommands, kListLog, kAddSpecialCommand, kCountCommands}));
  for (const char* plain : {"COpenDatabase", "COpenDatabase@0", "CExistsCommand"})
    EXPECT_EQ(GetProcAddress(module_, plain), nullptr) << plain;
}

TEST_F(StorelinkDllTest, FindsAShortcutInTheStoreBesideIt) {
  auto id = install_.AddCommand("open mail", 0, "c:\\mail.exe");
  auto other = install_.AddCommand("kernel", 0, "c:\\kernel.exe");
  db().Run("UPDATE Commands SET shortcut = 'K2' WHERE IdCommand = ?", id);
  db().Run("UPDATE Commands SET shortcut = 'K' WHERE IdCommand = ?", other);
  ASSERT_EQ(open_(), 1);

  char ids[200];
  std::memset(ids, 'x', sizeof ids);
  EXPECT_EQ(exists_("K2", ids), 1);
  EXPECT_EQ(std::string(ids), std::string("-").append(std::to_string(id)));
  EXPECT_EQ(exists_("K", ids), 1);
  EXPECT_EQ(std::string(ids), std::string("-").append(std::to_string(other)));

  std::memset(ids, 'x', sizeof ids);
  EXPECT_EQ(exists_("k2", ids), 0);  // letter case counts
  EXPECT_STREQ(ids, "");
  EXPECT_EQ(std::string(ids, 4), std::string(4, '\0'));
  EXPECT_EQ(exists_("Q", ids), 0);
  EXPECT_STREQ(ids, "");
}

TEST_F(StorelinkDllTest, SeesWhatOtherProgramsWriteWhileOpen) {
  ASSERT_EQ(open_(), 1);
  char ids[200];
  EXPECT_EQ(exists_("Z9", ids), 0);
  auto id = install_.AddCommand("later", 0, "c:\\later.exe");
  db().Run("UPDATE Commands SET shortcut = 'Z9' WHERE IdCommand = ?", id);
  EXPECT_EQ(exists_("Z9", ids), 1);
  EXPECT_EQ(std::string(ids), std::string("-").append(std::to_string(id)));
}

TEST_F(StorelinkDllTest, DueRowsComeBackAcrossCallsWithinTheBuffer) {
  const SYSTEMTIME now = StartOfAFreshMinute();
  SYSTEMTIME minute = now;
  minute.wSecond = 0;
  // Seven characters an id: 28 fit a call.
  std::string expected;
  for (int i = 0; i < 45; ++i) {
    AddScheduled(200000 + i, TimeText(minute), i % 2 ? 0 : 30);
    expected.append("-").append(std::to_string(200000 + i));
  }
  ASSERT_EQ(open_(), 1);

  std::string joined;
  int calls = 0;
  for (; calls < 10; ++calls) {
    char buffer[kDueIdsSize + 32];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(gather_(buffer), 1);
    for (size_t i = kDueIdsSize; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x') << "written past the buffer";
    const std::string list(buffer);
    if (list.empty()) break;
    EXPECT_LT(list.size(), kDueIdsSize);
    joined += list;
  }
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(joined, expected);
  install_.Reopen();
  EXPECT_EQ(db().QueryInt("SELECT count(*) FROM Commands WHERE firstdate IS NULL"), 22);
  // The repeating rows moved on by their 30 minutes, the single runs cleared.
  EXPECT_EQ(db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = 200000"), TimeText(AddMinutes(minute, 30)));
  EXPECT_EQ(db().QueryInt("SELECT count(DISTINCT firstdate) FROM Commands WHERE firstdate IS NOT NULL"), 1);
}

TEST_F(StorelinkDllTest, AScheduleGivenInTheSlashFormIsGatheredOnceConverted) {
  const SYSTEMTIME now = LocalMinutesFromNow(0);
  char slash[32];
  std::snprintf(slash, sizeof slash, "%04u/%02u/%02u %02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute);
  auto id = install_.AddCommand("scheduled", 0, "c:\\x.exe");
  EXPECT_THROW(db().Run("UPDATE Commands SET firstdate = ?, interval = 0 WHERE IdCommand = ?", slash, id),
               store::Error);
  const auto stored = store::StoreDateText(slash);
  ASSERT_TRUE(stored) << slash;
  db().Run("UPDATE Commands SET firstdate = ?, interval = 0 WHERE IdCommand = ?", *stored, id);
  ASSERT_EQ(open_(), 1);
  char ids[kDueIdsSize];
  ASSERT_EQ(gather_(ids), 1);
  EXPECT_EQ(std::string(ids), std::string("-").append(std::to_string(id)));
  ASSERT_EQ(gather_(ids), 1);
  EXPECT_STREQ(ids, "");
}

TEST_F(StorelinkDllTest, AdjustMovesMissedSchedulesOn) {
  const std::string yesterday = TimeText(LocalMinutesFromNow(-1440 - 7));
  AddScheduled(10, yesterday, 0);
  AddScheduled(11, yesterday, 60);
  AddScheduled(12, TimeText(LocalMinutesFromNow(120)), 0);
  ASSERT_EQ(open_(), 1);
  ASSERT_EQ(adjust_(), 1);
  install_.Reopen();
  EXPECT_EQ(db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = 10"), std::nullopt);
  auto resumed = db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = 11");
  ASSERT_TRUE(resumed);
  // The first hourly step at or after now: within the coming hour.
  EXPECT_GE(*resumed, TimeText(LocalMinutesFromNow(-1)));
  EXPECT_LE(*resumed, TimeText(LocalMinutesFromNow(61)));
  EXPECT_EQ(resumed->substr(14, 5), yesterday.substr(14, 2) + ":00");
  EXPECT_TRUE(db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = 12"));
}

class ListBox {
 public:
  explicit ListBox(DWORD style = LBS_NOTIFY)
      : hwnd_(CreateWindowExW(0, L"LISTBOX", L"log", WS_OVERLAPPEDWINDOW | WS_VSCROLL | style, 0, 0, 400, 300,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
  ~ListBox() {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  ListBox(const ListBox&) = delete;
  ListBox& operator=(const ListBox&) = delete;
  HWND hwnd() const { return hwnd_; }
  std::vector<std::wstring> Items() const {
    std::vector<std::wstring> items;
    const LRESULT n = SendMessageW(hwnd_, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      std::wstring text(static_cast<size_t>(SendMessageW(hwnd_, LB_GETTEXTLEN, i, 0)), L'\0');
      SendMessageW(hwnd_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      items.push_back(text);
    }
    return items;
  }

 private:
  HWND hwnd_;
};

TEST_F(StorelinkDllTest, ListLogFillsARealListBox) {
  auto log = [&](const std::string& command, const std::string& time) {
    db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", command, time);
  };
  log("open mail", "2026-03-07 08:05:12");
  log("caf\xC3\xA9 au lait", "2026-03-07 08:30:00");
  log("too early", "2026-03-07 08:05:00");
  log("too late", "2026-03-07 09:00:30");
  const std::string recent = TimeText(LocalMinutesFromNow(-60 * 24 * 3));
  log("recent", recent);
  ListBox box;
  ASSERT_NE(box.hwnd(), nullptr);
  ASSERT_EQ(open_(), 1);

  EXPECT_EQ(listLog_(box.hwnd(), "2026/03/07 08:05", "2026/03/07 09:00"), 1);
  EXPECT_EQ(box.Items(), (std::vector<std::wstring>{L"2026/03/07 08:05:12 - open mail",
                                                     L"2026/03/07 08:30:00 - caf\u00e9 au lait"}));

  SendMessageW(box.hwnd(), LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(listLog_(box.hwnd(), "", ""), 1);
  std::string line = recent;
  line[4] = line[7] = '/';
  EXPECT_EQ(box.Items(), (std::vector<std::wstring>{common::Widen(line + " - recent")}));

  SendMessageW(box.hwnd(), LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(listLog_(box.hwnd(), "2026/3/7 08:05", ""), 0);
  EXPECT_EQ(listLog_(box.hwnd(), "2026/03/07   :05", ""), 0);
  EXPECT_EQ(listLog_(box.hwnd(), "2026/02/30 08:05", ""), 0);
  EXPECT_TRUE(box.Items().empty());
  EXPECT_EQ(listLog_(nullptr, "", ""), 0);
}

TEST_F(StorelinkDllTest, ListLogReadsPeriodStringsAsTheCallersBytes) {
  db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('open mail', '2026-03-07 08:30:00')");
  ListBox box;
  ASSERT_NE(box.hwnd(), nullptr);
  ASSERT_EQ(open_(), 1);
  // A separator outside ASCII is one byte of the caller's code page, like
  // any other separator; fields and length count those bytes.
  EXPECT_EQ(listLog_(box.hwnd(), "2026/03/07\xE9" "08:05", "2026\xB7" "03\xB7" "07 09\xA0" "00"), 1);
  EXPECT_EQ(box.Items(), (std::vector<std::wstring>{L"2026/03/07 08:30:00 - open mail"}));
  SendMessageW(box.hwnd(), LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(listLog_(box.hwnd(), "2026/3/7 08:0\xE9", ""), 0);  // 15 bytes
  EXPECT_TRUE(box.Items().empty());
}

// The log viewer's list box sorts its lines; the date at their start keeps
// them in time order, oldest first, whatever order they come in.
TEST_F(StorelinkDllTest, ASortedListBoxShowsTheRunsOldestFirst) {
  const std::vector<std::pair<const char*, const char*>> runs = {
      {"2026-10-01 00:00:00", "d"}, {"2026-09-30 23:59:59", "c"}, {"2027-01-01 09:05:00", "g"},
      {"2026-12-31 10:00:00", "f"}, {"2026-12-31 09:59:00", "e"}, {"2026-03-07 08:05:12", "b"},
      {"2026-03-07 08:05:02", "a"},
  };
  for (const auto& [time, command] : runs)
    db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", command, time);
  ListBox box(LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER);
  ASSERT_NE(box.hwnd(), nullptr);
  ASSERT_EQ(open_(), 1);
  EXPECT_EQ(listLog_(box.hwnd(), "2026/01/01 00:00", "2027/12/31 23:59"), 1);
  EXPECT_EQ(box.Items(), (std::vector<std::wstring>{
                             L"2026/03/07 08:05:02 - a", L"2026/03/07 08:05:12 - b", L"2026/09/30 23:59:59 - c",
                             L"2026/10/01 00:00:00 - d", L"2026/12/31 09:59:00 - e", L"2026/12/31 10:00:00 - f",
                             L"2027/01/01 09:05:00 - g"}));
}

TEST_F(StorelinkDllTest, RecordsProspectsInTheStoreFromUtf8Text) {
  ASSERT_EQ(open_(), 1);
  EXPECT_EQ(addSpecial_(2, "notepad", "C:\\windows\\notepad.exe", 3), 1);
  EXPECT_EQ(addSpecial_(2, "Notepad", "C:\\windows\\notepad.exe", 5), 1);
  // Names and paths outside any one code page: Cyrillic, CJK, Latin-1.
  struct Case {
    const char* name;
    const char* path;
    const char* stored;  // the command text the prospect gets
    int count;
  };
  const Case cases[] = {
      {"\xD0\xA0\xD0\xB5\xD0\xB4", "C:\\\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\\\xD0\xA0\xD0\xB5\xD0\xB4.exe",
       "\xD0\xA0\xD0\xB5\xD0\xB4", 4},
      {"\xE7\xB7\xA8\xE9\x9B\x86", "C:\\\xE5\xB7\xA5\xE5\x85\xB7\\\xE7\xB7\xA8\xE9\x9B\x86.exe",
       "\xE7\xB7\xA8\xE9\x9B\x86", 6},
      {"Caf\xC3\xA9", "C:\\Caf\xC3\xA9\\Caf\xC3\xA9.exe", "caf\xC3\xA9", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(addSpecial_(2, c.name, c.path, c.count), 1) << c.path;
  install_.Reopen();
  EXPECT_EQ(db().QueryInt("SELECT interval FROM Commands WHERE userCommand = 'notepad' AND type = 2"), 8);
  EXPECT_EQ(db().QueryInt("SELECT count(*) FROM Commands"), 4);
  // The store holds the caller's UTF-8 as it came, whatever the system's code page.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(db().QueryText("SELECT mainObject FROM Commands WHERE interval = ?", c.count), std::string(c.path));
    EXPECT_EQ(db().QueryText("SELECT userCommand FROM Commands WHERE interval = ?", c.count), std::string(c.stored));
  }
}

TEST_F(StorelinkDllTest, CountsTheUsersCommands) {
  int count = -1;
  EXPECT_EQ(countCommands_(&count), 0) << "not open yet";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
  EXPECT_EQ(count, 0);
  ASSERT_EQ(open_(), 1);
  EXPECT_EQ(countCommands_(nullptr), 0);
  EXPECT_EQ(countCommands_(&count), 1);
  EXPECT_EQ(count, 0) << "a new store";
  EXPECT_EQ(addSpecial_(2, "notepad", "C:\\windows\\notepad.exe", 3), 1);
  EXPECT_EQ(countCommands_(&count), 1);
  EXPECT_EQ(count, 0) << "a prospect is no command of the user's";
  install_.AddCommand("take notes", 0, "C:\\windows\\notepad.exe");
  EXPECT_EQ(countCommands_(&count), 1);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(count, 1);
}

TEST_F(StorelinkDllTest, FailuresComeBackAsResults) {
  // Nothing works before the store is open, and nothing throws.
  char ids[200];
  std::memset(ids, 'x', sizeof ids);
  EXPECT_EQ(exists_("K", ids), 0);
  EXPECT_EQ(std::string(ids, 4), std::string(4, '\0'));
  EXPECT_EQ(adjust_(), 0);
  std::memset(ids, 'x', sizeof ids);
  EXPECT_EQ(gather_(ids), 0);
  EXPECT_STREQ(ids, "");
  EXPECT_EQ(addSpecial_(2, "calc", "c:\\calc.exe", 1), 0);
  EXPECT_EQ(exists_(nullptr, nullptr), 0);
  EXPECT_EQ(gather_(nullptr), 0);
  EXPECT_EQ(close_(), 1);

  ASSERT_EQ(open_(), 1);
  EXPECT_EQ(close_(), 1);
  EXPECT_EQ(exists_("K", ids), 0);
}

TEST_F(StorelinkDllTest, AMissingStoreIsNotOpened) {
  ASSERT_TRUE(DeleteFileW(install_.Path(L"kernel.mdb").c_str())) << GetLastError();
  EXPECT_EQ(open_(), 0);
  char ids[200];
  EXPECT_EQ(gather_(ids), 0);
  EXPECT_STREQ(ids, "");
}

// An export's result and the last error it left. The last error is set to
// something else first, so that a 0 can only have come from the export.
using Outcome = std::pair<int, DWORD>;
template <typename Fn, typename... A>
Outcome Call(Fn fn, A... args) {
  SetLastError(ERROR_INVALID_FUNCTION);
  const int result = fn(args...);
  return {result, GetLastError()};
}

const Outcome kDone{1, 0};
const Outcome kNone{0, 0};
const Outcome kBusy{0, ERROR_BUSY};
const Outcome kNotReady{0, ERROR_NOT_READY};
const Outcome kFailed{0, ERROR_GEN_FAILURE};

// The store file and its journals, gone; no connection may hold them.
void RemoveStore(const harness::TestInstall& install) {
  for (const wchar_t* file : {L"kernel.mdb", L"kernel.mdb-wal", L"kernel.mdb-shm"}) DeleteFileW(install.Path(file).c_str());
  ASSERT_EQ(GetFileAttributesW(install.Path(L"kernel.mdb").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A second program's connection, waiting only briefly itself.
std::unique_ptr<store::Database> OtherProgram(const harness::TestInstall& install) {
  return std::make_unique<store::Database>(store::Database::Open(
      common::Narrow(install.Path(L"kernel.mdb")), harness::StorePassword(), store::OpenOptions{250ms}));
}

TEST_F(StorelinkDllTest, TheLastErrorIsZeroOnSuccessAndSaysWhyOtherwise) {
  auto id = install_.AddCommand("kernel", 0, "c:\\kernel.exe");
  db().Run("UPDATE Commands SET shortcut = 'K' WHERE IdCommand = ?", id);
  ListBox box;
  ASSERT_NE(box.hwnd(), nullptr);
  char ids[200];

  // Not open yet.
  EXPECT_EQ(Call(exists_, "K", ids), kNotReady);
  EXPECT_EQ(Call(adjust_), kNotReady);
  EXPECT_EQ(Call(gather_, ids), kNotReady);
  EXPECT_EQ(Call(listLog_, box.hwnd(), "", ""), kNotReady);
  EXPECT_EQ(Call(addSpecial_, 2, "calc", "c:\\calc.exe", 1), kNotReady);
  EXPECT_EQ(Call(close_), kDone);

  EXPECT_EQ(Call(open_), kDone);
  EXPECT_EQ(Call(exists_, "K", ids), kDone);
  EXPECT_EQ(Call(exists_, "Q", ids), kNone);  // no command has it: no error
  EXPECT_EQ(Call(adjust_), kDone);
  EXPECT_EQ(Call(gather_, ids), kDone);
  EXPECT_EQ(Call(listLog_, box.hwnd(), "", ""), kDone);
  EXPECT_EQ(Call(addSpecial_, 2, "calc", "c:\\calc.exe", 1), kDone);

  // Anything else.
  EXPECT_EQ(Call(listLog_, box.hwnd(), "2026/3/7 08:05", ""), kFailed);
  EXPECT_EQ(Call(listLog_, static_cast<HWND>(nullptr), "", ""), kFailed);
  EXPECT_EQ(Call(gather_, static_cast<char*>(nullptr)), kFailed);
  EXPECT_EQ(Call(exists_, "K", static_cast<char*>(nullptr)), kFailed);
  OtherProgram(install_)->Exec("DROP TABLE Log");
  EXPECT_EQ(Call(listLog_, box.hwnd(), "", ""), kFailed);

  EXPECT_EQ(Call(close_), kDone);
  EXPECT_EQ(Call(exists_, "K", ids), kNotReady);
  EXPECT_EQ(Call(gather_, ids), kNotReady);
}

TEST_F(StorelinkDllTest, AStoreHeldByAnotherWriterGivesErrorBusyAndChangesNothing) {
  SYSTEMTIME minute = LocalMinutesFromNow(0);
  minute.wSecond = 0;
  const std::string yesterday = TimeText(LocalMinutesFromNow(-1440));
  AddScheduled(300, TimeText(minute), 0);
  AddScheduled(301, yesterday, 60);
  auto id = install_.AddCommand("kernel", 0, "c:\\kernel.exe");
  db().Run("UPDATE Commands SET shortcut = 'K' WHERE IdCommand = ?", id);
  ASSERT_EQ(Call(open_), kDone);
  auto schedules = [&] {
    install_.Reopen();
    return db().QueryText("SELECT group_concat(IdCommand || '=' || coalesce(firstdate, '-'), ' ') FROM "
                          "(SELECT IdCommand, firstdate FROM Commands WHERE IdCommand IN (300, 301) ORDER BY 1)");
  };
  const auto before = schedules();

  auto other = OtherProgram(install_);
  other->Exec("BEGIN IMMEDIATE");
  other->Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('other', ?)", TimeText(minute));
  char ids[200];
  std::memset(ids, 'x', sizeof ids);
  EXPECT_EQ(Call(gather_, ids), kBusy);
  EXPECT_STREQ(ids, "");
  EXPECT_EQ(Call(adjust_), kBusy);
  EXPECT_EQ(Call(addSpecial_, 2, "calc", "c:\\calc.exe", 1), kBusy);
  // Reading goes on meanwhile.
  EXPECT_EQ(Call(exists_, "K", ids), kDone);
  other->Exec("COMMIT");
  EXPECT_EQ(schedules(), before);
  EXPECT_EQ(db().QueryInt("SELECT count(*) FROM Commands WHERE type = 2"), 0);

  // Once the other program is done, the same call does its work.
  EXPECT_EQ(Call(gather_, ids), kDone);
  EXPECT_STREQ(ids, "-301-300");
  install_.Reopen();
  EXPECT_EQ(db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = 300"), std::nullopt);
  EXPECT_EQ(db().QueryInt("SELECT count(*) FROM Log"), 1);
}

TEST_F(StorelinkDllTest, AStoreHeldExclusivelyGivesErrorBusyToOpen) {
  // A program can hold the store exclusively only while no other has it open.
  OtherProgram(install_)->Run(
      "INSERT INTO Commands (type, typeMainObject, userCommand, shortcut) VALUES (0, 0, 'kernel', 'K')");
  char ids[200];
  {
    auto other = OtherProgram(install_);
    other->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
    EXPECT_EQ(Call(open_), kBusy);
    EXPECT_EQ(Call(exists_, "K", ids), kNotReady);
  }
  EXPECT_EQ(Call(open_), kDone);
  EXPECT_EQ(Call(exists_, "K", ids), kDone);
}

TEST_F(StorelinkDllTest, AFailedOpenSaysWhy) {
  const std::string path = common::Narrow(install_.Path(L"kernel.mdb"));
  struct Case {
    const char* what;
    std::function<void()> make;
    DWORD error;
  } cases[] = {
      {"no store", [] {}, ERROR_FILE_NOT_FOUND},
      {"a store of another key", [&] { store::Database::Create(path, "another-key"); }, ERROR_INVALID_PASSWORD},
      {"a file that is no store", [&] { std::ofstream(path, std::ios::binary) << std::string(8192, 'j'); },
       ERROR_INVALID_PASSWORD},
      {"a store without its tables",
       [&] { store::Database::Create(path, harness::StorePassword()).Exec("DROP TABLE Apps"); },
       ERROR_INVALID_PASSWORD},
      {"a folder in the store's place", [&] { CreateDirectoryW(install_.Path(L"kernel.mdb").c_str(), nullptr); },
       ERROR_FILE_NOT_FOUND},
  };
  char ids[200];
  for (const auto& c : cases) {
    RemoveStore(install_);
    c.make();
    EXPECT_EQ(Call(open_), Outcome(0, c.error)) << c.what;
    EXPECT_EQ(Call(exists_, "K", ids), kNotReady) << c.what;
    RemoveDirectoryW(install_.Path(L"kernel.mdb").c_str());
  }
}

// Changes the machine's key setting for a moment, so it runs alone (see
// CMakeLists.txt) and puts the setting back.
TEST_F(StorelinkDllTest, AMissingOrUnreadableKeySettingGivesErrorInvalidPassword) {
  struct Restore {
    ~Restore() {
      std::string error;
      EXPECT_TRUE(store::WriteStoreKey(harness::StorePassword(), error)) << error;
    }
  } restore;
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, common::kProductKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValueW(key, common::kStoreKeyValue), ERROR_SUCCESS);
  EXPECT_EQ(Call(open_), Outcome(0, ERROR_INVALID_PASSWORD));
  const BYTE garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(RegSetValueExW(key, common::kStoreKeyValue, 0, REG_BINARY, garbage, sizeof garbage), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Call(open_), Outcome(0, ERROR_INVALID_PASSWORD));
}

TEST_F(StorelinkDllTest, AProgramLinkedWithTheImportLibraryLoadsIt) {
  // The probe is built beside this test program, not among the programs.
  const std::wstring probe = L"storelink_link_probe.exe";
  ASSERT_TRUE(CopyFileW((common::ProgramFolder() + L"\\" + probe).c_str(), install_.Path(probe).c_str(), FALSE))
      << GetLastError();
  auto id = install_.AddCommand("open mail", 0, "c:\\mail.exe");
  db().Run("UPDATE Commands SET shortcut = 'M1' WHERE IdCommand = ?", id);
  struct Case {
    const wchar_t* shortcut;
    DWORD exitCode;
  };
  for (const Case& c : {Case{L"M1", static_cast<DWORD>(id)}, Case{L"m1", 0}}) {
    auto p = install_.Run(L"storelink_link_probe.exe", std::wstring(L"storelink_link_probe.exe ") + c.shortcut);
    DWORD code = 0;
    ASSERT_TRUE(p.Wait(60s, &code));
    EXPECT_EQ(code, c.exitCode) << common::Narrow(c.shortcut);
  }
}

}  // namespace
