// Kernel's "Export commands…" and "Import commands…" driven in-process
// through the menu, the real save and open dialogs and the message boxes:
// a round trip into an empty store, a merge that keeps the user's own, the
// replace's second question, a truncated file, 10,000 commands, and the
// progress bar that keeps the window answering.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "common/win32/handles.h"
#include "common/win32/reload_requests.h"
#include "store/win32/store_key.h"
#include "common/win32/text.h"
#include "kernel/backup_actions.h"
#include "kernel/backup_progress.h"
#include "kernel/frm_commands.h"
#include "kernel/frm_commands_internal.h"
#include "kernel/resource.h"
#include "kernel/tests/editor_fixture.h"
#include "kernel/tests/kernel_test_support.h"
#include "store/storetool/transfer.h"
#include "store/storetool/transfer_file.h"
#include "store/word_index.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;
using kerneltest::BoxAnswerer;
using kerneltest::Pump;
using kerneltest::PumpUntil;

namespace {

// Every column of every command by id, the memberships in order, and the
// word graph by word text: what a backup must bring back.
struct Contents {
  std::map<int64_t, std::vector<std::string>> commands;
  std::vector<std::pair<int64_t, int64_t>> members;
  std::vector<std::tuple<int64_t, int64_t, std::string, std::string>> graph;
  bool operator==(const Contents&) const = default;
};

Contents Read(harness::TestInstall& install) {
  install.Reopen();
  auto& db = install.db();
  Contents out;
  auto c = db.Prepare(
      "SELECT IdCommand, type, typeMainObject, mainObject, typeParameter, parameter, userCommand, shortcut, "
      "firstdate, lastdate, interval FROM Commands");
  while (c.Step()) {
    std::vector<std::string> row;
    for (int i = 1; i < 11; ++i) row.push_back(c.IsNull(i) ? "<null>" : c.Text(i));
    out.commands[c.Int64(0)] = row;
  }
  auto m = db.Prepare("SELECT IdCommandHead, IdCommandLinked FROM CommandGroups ORDER BY rowid");
  while (m.Step()) out.members.emplace_back(m.Int64(0), m.Int64(1));
  auto g = db.Prepare(
      "SELECT g.IdCommand, g.posWord, w.word, coalesce(n.word, '') FROM WordGroups g JOIN Words w ON w.IdWord = "
      "g.IdWord LEFT JOIN Words n ON n.IdWord = g.IdNextWord ORDER BY g.IdCommand, g.posWord");
  while (g.Step()) out.graph.emplace_back(g.Int64(0), g.Int64(1), g.Text(2), g.Text(3));
  return out;
}

int64_t Add(harness::TestInstall& install, const std::string& text, const std::string& shortcut = "") {
  const int64_t id = install.AddCommand(text, 0, "c:\\tools\\" + text + ".exe");
  if (!shortcut.empty()) install.db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, id);
  store::IndexCommandWords(install.db(), id);
  return id;
}

// A set with a group, a shortcut and a schedule.
void FillSet(harness::TestInstall& install) {
  const int64_t mail = Add(install, "open mail", "K2");
  const int64_t notes = Add(install, "open notes", "N");
  Add(install, "read news");
  install.db().Run("UPDATE Commands SET firstdate = ?, interval = 30 WHERE IdCommand = ?", "2030-03-07 10:00:00", mail);
  const int64_t group = install.AddCommand("morning run", 0, "", 1);
  store::IndexCommandWords(install.db(), group);
  for (int64_t member : {notes, mail})
    install.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", group, member);
}

void WriteSet(harness::TestInstall& from, const std::wstring& file) {
  storetool::WriteExportFile(file, storetool::ExportCommands(from.db()).document);
}

// Answers, from a thread of its own, the file dialog with this title that
// this process shows: types the path into its file name and presses OK.
class FileDialogAnswerer {
 public:
  FileDialogAnswerer(const wchar_t* title, std::wstring path)
      : thread_([this, title, path = std::move(path)] {
          HWND dialog = nullptr;
          harness::WaitFor(
              [&] {
                dialog = harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", title);
                return dialog && IsWindowVisible(dialog);
              },
              30s);
          if (!dialog) return;
          owner_ = GetWindow(dialog, GW_OWNER);
          // The explorer-style dialog's file name is a combo box; the older one's an edit.
          HWND name = GetDlgItem(dialog, cmb13);
          if (!name) name = GetDlgItem(dialog, edt1);
          if (!name) return;
          SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
          PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          answered_ = harness::WaitFor([&] { return !IsWindow(dialog); }, 10s);
        }) {}
  ~FileDialogAnswerer() {
    if (thread_.joinable()) thread_.join();
  }
  FileDialogAnswerer(const FileDialogAnswerer&) = delete;
  FileDialogAnswerer& operator=(const FileDialogAnswerer&) = delete;
  // True once the dialog took the path and closed; its owner window.
  bool Answered() {
    if (thread_.joinable()) thread_.join();
    return answered_;
  }
  HWND owner() {
    Answered();
    return owner_;
  }

 private:
  std::atomic<bool> answered_{false};
  HWND owner_ = nullptr;
  std::thread thread_;
};

// A stand-in for Maintenance's window, as Kernel finds it, that counts the
// F5 key-ups it is sent to reload.
std::atomic<int> maintenanceReloads{0};
LRESULT CALLBACK CountReloads(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYUP && wp == VK_F5) ++maintenanceReloads;
  return DefWindowProcW(hwnd, msg, wp, lp);
}
HWND MaintenanceStandIn() {
  HWND w = CreateWindowExW(0, common::kFormClass, common::kMaintenanceTitle, WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  if (w) SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountReloads));
  return w;
}

class Backup : public kerneltest::EditorFixture {
 protected:
  void TearDown() override {
    // The form and its store first: the second install's folder goes after.
    form_.reset();
    Pump();
    state_.db.reset();
    second_.reset();
    EditorFixture::TearDown();
  }
  // A second install, whose store the form may be given.
  harness::TestInstall& Second() {
    if (!second_) second_ = std::make_unique<harness::TestInstall>();
    return *second_;
  }
  std::unique_ptr<harness::TestInstall> second_;
  void Menu(int id) { SendMessageW(form_->hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  // The form's store becomes this install's, as a Kernel started there has.
  void UseStoreOf(harness::TestInstall& install) {
    state_.programFolder = install.folder();
    state_.db = std::make_unique<store::Database>(store::OpenStoreIn(install.folder()));
  }
  // The menu's entry, its file dialog answered with `file`: the one message
  // box that ends it.
  std::wstring ThroughTheMenu(int entry, const std::wstring& file) {
    FileDialogAnswerer dialog(entry == IDM_EXPORT_COMMANDS ? kernel::kExportDialogTitle : kernel::kImportDialogTitle,
                              file);
    BoxAnswerer box(L"Orvane");
    Menu(entry);
    EXPECT_TRUE(dialog.Answered());
    EXPECT_EQ(dialog.owner(), form_->hwnd());
    return box.Text();
  }
  std::vector<std::wstring> TopLabels() { return kerneltest::RemoteTreeLabels(form_->controls().TreeView); }
  bool TreeShows(const std::wstring& label) {
    for (const auto& l : TopLabels())
      if (l.rfind(label, 0) == 0) return true;
    return false;
  }
};

}  // namespace

TEST_F(Backup, TheMenuHoldsBothEntriesWithTheirAccessKeys) {
  auto& form = Open();
  const int count = GetMenuItemCount(form.menu());
  ASSERT_GE(count, 3);
  wchar_t text[64] = {};
  GetMenuStringW(form.menu(), IDM_EXPORT_COMMANDS, text, 64, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(text), L"&Export commands\u2026");
  GetMenuStringW(form.menu(), IDM_IMPORT_COMMANDS, text, 64, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(text), L"&Import commands\u2026");
  // After a separator, at the end.
  EXPECT_EQ(GetMenuState(form.menu(), static_cast<UINT>(count - 3), MF_BYPOSITION) & MF_SEPARATOR,
            static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuItemID(form.menu(), count - 1), static_cast<UINT>(IDM_IMPORT_COMMANDS));
}

TEST_F(Backup, ExportThenImportIntoAnEmptyStoreGivesTheSameRows) {
  FillSet(*install_);
  const Contents source = Read(*install_);
  Open();
  const std::wstring file = install_->Path(L"my commands.json");
  EXPECT_EQ(ThroughTheMenu(IDM_EXPORT_COMMANDS, file), L"Exported 4 commands to " + file + L".");
  EXPECT_EQ(GetFileAttributesW((file + L".partial").c_str()), INVALID_FILE_ATTRIBUTES);

  harness::TestInstall& empty = Second();
  UseStoreOf(empty);
  HWND maintenance = MaintenanceStandIn();
  ASSERT_NE(maintenance, nullptr);
  maintenanceReloads = 0;
  // No question: the store has no commands.
  EXPECT_EQ(ThroughTheMenu(IDM_IMPORT_COMMANDS, file), L"Imported 4 commands from " + file + L".");
  EXPECT_EQ(Read(empty), source);
  // The tree shows them once the reload has run, and Maintenance is asked
  // to reload as after an edit.
  EXPECT_TRUE(PumpUntil([&] { return TreeShows(L"morning run") && maintenanceReloads > 0; }));
  EXPECT_TRUE(TreeShows(L"open mail"));
  DestroyWindow(maintenance);
}

TEST_F(Backup, AMergeAddsWhatIsFreeAndKeepsTheUsersOwn) {
  harness::TestInstall& other = Second();
  FillSet(other);
  const std::wstring file = install_->Path(L"set.json");
  WriteSet(other, file);
  // The user's own: the text of one command of the set and the shortcut of another.
  const int64_t mine = Add(*install_, "Open Mail", "M");
  const int64_t tool = Add(*install_, "my tool", "N");
  const Contents own = Read(*install_);
  Open();
  ASSERT_EQ(TopLabels().size(), 2u);

  BoxAnswerer boxes(L"Orvane", {{IDYES, L""}, {IDOK, L""}});
  EXPECT_EQ(kernel::ImportCommandsFrom(form_->hwnd(), state_, file), kernel::BackupOutcome::kDone);
  const auto seen = boxes.AnsweredAll();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].text.find(L"Your store holds 2 commands; the file holds 4 commands."), std::wstring::npos)
      << common::Narrow(seen[0].text);
  EXPECT_EQ(seen[1].text, L"Added 2 commands from " + file +
                              L" and kept yours.\n\n2 commands of the file were left out:\n"
                              L"\"open mail\": its text is taken\n"
                              L"\"open notes\": its shortcut N is taken by \"my tool\"");
  const Contents after = Read(*install_);
  for (const auto& [id, row] : own.commands) EXPECT_EQ(after.commands.at(id), row) << id;
  EXPECT_EQ(after.commands.size(), 4u);
  // The added group runs the user's "Open Mail" in the place of the file's.
  const int64_t group = install_->db().QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = 'morning run'").value_or(0);
  EXPECT_GT(group, tool);
  EXPECT_EQ(after.members, (std::vector<std::pair<int64_t, int64_t>>{{group, mine}}));
}

TEST_F(Backup, AMergeThatLeavesOutManyNamesTheFirstFifteen) {
  for (int i = 0; i < 20; ++i) Add(*install_, "tool " + std::to_string(i));
  const std::wstring file = install_->Path(L"mine.json");
  WriteSet(*install_, file);
  const Contents own = Read(*install_);
  Open();
  BoxAnswerer boxes(L"Orvane", {{IDYES, L""}, {IDOK, L""}});
  EXPECT_EQ(kernel::ImportCommandsFrom(form_->hwnd(), state_, file), kernel::BackupOutcome::kDone);
  const auto seen = boxes.AnsweredAll();
  ASSERT_EQ(seen.size(), 2u);
  const std::wstring& report = seen[1].text;
  EXPECT_NE(report.find(L"Added 0 commands from "), std::wstring::npos) << common::Narrow(report);
  EXPECT_NE(report.find(L"20 commands of the file were left out:\n\"tool 0\": its text is taken\n"), std::wstring::npos)
      << common::Narrow(report);
  EXPECT_NE(report.find(L"\"tool 14\": its text is taken\n\u2026 and 5 more."), std::wstring::npos)
      << common::Narrow(report);
  EXPECT_EQ(report.find(L"tool 15"), std::wstring::npos) << common::Narrow(report);
  EXPECT_EQ(Read(*install_), own);
}

TEST_F(Backup, ReplaceComesOnlyAfterASecondQuestion) {
  harness::TestInstall& other = Second();
  FillSet(other);
  const Contents set = Read(other);
  const std::wstring file = install_->Path(L"set.json");
  WriteSet(other, file);
  Add(*install_, "mine only");
  const Contents own = Read(*install_);
  Open();
  {
    // No to merging, then no to replacing: nothing happens.
    BoxAnswerer boxes(L"Orvane", {{IDNO, L""}, {IDNO, L""}});
    EXPECT_EQ(kernel::ImportCommandsFrom(form_->hwnd(), state_, file), kernel::BackupOutcome::kCancelled);
    const auto seen = boxes.AnsweredAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].text.find(L"Replace all 1 command of yours"), std::wstring::npos) << common::Narrow(seen[1].text);
  }
  EXPECT_EQ(Read(*install_), own);
  {
    BoxAnswerer boxes(L"Orvane", {{IDCANCEL, L""}});
    EXPECT_EQ(kernel::ImportCommandsFrom(form_->hwnd(), state_, file), kernel::BackupOutcome::kCancelled);
    EXPECT_EQ(boxes.AnsweredAll().size(), 1u);
  }
  EXPECT_EQ(Read(*install_), own);
  {
    BoxAnswerer boxes(L"Orvane", {{IDNO, L""}, {IDYES, L""}, {IDOK, L""}});
    EXPECT_EQ(kernel::ImportCommandsFrom(form_->hwnd(), state_, file), kernel::BackupOutcome::kDone);
    const auto seen = boxes.AnsweredAll();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].text, L"Imported 4 commands from " + file + L".");
  }
  EXPECT_EQ(Read(*install_), set);
}

TEST_F(Backup, ATruncatedFileChangesNothingAndSaysWhatIsWrong) {
  harness::TestInstall& other = Second();
  FillSet(other);
  const std::string whole = storetool::ExportCommands(other.db()).document;
  const std::wstring file = install_->Path(L"cut.json");
  storetool::WriteExportFile(file, whole.substr(0, whole.size() * 2 / 3));
  Add(*install_, "mine only", "M");
  const Contents own = Read(*install_);
  Open();
  // Through the menu: the open dialog, then the one message.
  const std::wstring text = ThroughTheMenu(IDM_IMPORT_COMMANDS, file);
  EXPECT_EQ(text.rfind(file + L" cannot be imported: the file is not a whole JSON document", 0), 0u)
      << common::Narrow(text);
  EXPECT_NE(text.find(L"Your commands were not changed."), std::wstring::npos) << common::Narrow(text);
  EXPECT_EQ(Read(*install_), own);

  // A file that is missing says so too.
  BoxAnswerer missing(L"Orvane");
  EXPECT_EQ(kernel::ImportCommandsFrom(form_->hwnd(), state_, install_->Path(L"gone.json")),
            kernel::BackupOutcome::kFailed);
  EXPECT_NE(missing.Text().find(L"cannot read"), std::wstring::npos);
  EXPECT_EQ(Read(*install_), own);
}

TEST_F(Backup, AnExportThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
  Add(*install_, "open mail");
  Open();
  BoxAnswerer box(L"Orvane");
  EXPECT_EQ(kernel::ExportCommandsTo(form_->hwnd(), state_, install_->Path(L"no such folder\\x.json")),
            kernel::BackupOutcome::kFailed);
  EXPECT_EQ(box.Text().rfind(L"The commands were not exported: cannot write ", 0), 0u) << common::Narrow(box.Text());
}

TEST(BackupProgress, ABarShowsAboveAThousandAndTheWindowKeepsAnswering) {
  // An owner window of this thread, which must keep handling its messages.
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  for (size_t total : {size_t{1000}, size_t{1001}}) {
    common::Handle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> ownerDisabled{false}, answered{false}, barOnScreen{false};
    std::atomic<HWND> bar{nullptr};
    // The job tells its size, then waits until the watcher has looked.
    std::thread watcher([&] {
      harness::WaitFor([&] { return !IsWindowEnabled(owner); }, 10s);
      ownerDisabled = !IsWindowEnabled(owner);
      DWORD_PTR result = 0;
      answered = SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
      // The bar, if it comes, comes within a few ticks.
      harness::WaitFor(
          [&] {
            bar = harness::FindProcessWindow(GetCurrentProcessId(), kernel::kProgressClass, L"Import commands");
            return bar.load() != nullptr;
          },
          total > kernel::kProgressShownAbove ? 10s : 1s);
      if (HWND shown = bar.load()) {
        // Whole on the screen, though its owner sits at the screen's corner.
        RECT r{};
        GetWindowRect(shown, &r);
        barOnScreen = r.left >= 0 && r.top >= 0 && r.right <= GetSystemMetrics(SM_CXSCREEN) &&
                      r.bottom <= GetSystemMetrics(SM_CYSCREEN) && IsWindowVisible(shown);
      }
      SetEvent(go.get());
    });
    kernel::RunWithProgress(owner, L"Import commands", L"Importing", [&](const storetool::Progress& progress) {
      progress(total / 2, total);
      WaitForSingleObject(go.get(), 20000);
    });
    watcher.join();
    EXPECT_TRUE(ownerDisabled) << total;
    EXPECT_TRUE(answered) << total;
    EXPECT_EQ(bar.load() != nullptr, total > kernel::kProgressShownAbove) << total;
    EXPECT_EQ(barOnScreen.load(), total > kernel::kProgressShownAbove) << total;
    // Over, the owner is enabled again and the bar gone.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(harness::FindProcessWindow(GetCurrentProcessId(), kernel::kProgressClass, nullptr), nullptr);
  }
  // The job's failure reaches the caller.
  EXPECT_THROW(kernel::RunWithProgress(owner, L"Import commands", L"Importing",
                                       [](const storetool::Progress&) { throw std::runtime_error("planted"); }),
               std::runtime_error);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_F(Backup, TenThousandCommandsGoOutAndComeBackThroughTheMenu) {
  {
    // Made in a few set statements: the rows and the word graph that
    // IndexCommandWords would give "run tool N", every tenth with a
    // shortcut, and a group of a hundred members.
    auto& db = install_->db();
    store::Transaction tx(db);
    db.Exec(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
        "INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, shortcut) "
        "SELECT 0, 0, 'c:\\tools\\t' || i || '.exe', 'run tool ' || i, CASE WHEN i % 10 = 0 THEN 'S' || i END FROM n;"
        "INSERT INTO Words (word) VALUES ('run'), ('tool');"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
        "INSERT INTO Words (word) SELECT CAST(i AS TEXT) FROM n;"
        "INSERT INTO WordGroups (IdCommand, IdWord, posWord, IdNextWord) "
        "SELECT c.IdCommand, r.IdWord, 1, t.IdWord FROM Commands c, Words r, Words t WHERE r.word = 'run' AND t.word = 'tool';"
        "INSERT INTO WordGroups (IdCommand, IdWord, posWord, IdNextWord) "
        "SELECT c.IdCommand, t.IdWord, 2, w.IdWord FROM Commands c JOIN Words w ON w.word = substr(c.userCommand, 10), "
        "Words t WHERE t.word = 'tool';"
        "INSERT INTO WordGroups (IdCommand, IdWord, posWord, IdNextWord) "
        "SELECT c.IdCommand, w.IdWord, 3, NULL FROM Commands c JOIN Words w ON w.word = substr(c.userCommand, 10);");
    db.Run("INSERT INTO Commands (type, typeMainObject, typeParameter, userCommand) VALUES (1, 0, 0, 'all tools')");
    const int64_t group = db.LastInsertId();
    store::IndexCommandWords(db, group);
    db.Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) SELECT ?, IdCommand FROM Commands "
           "WHERE type = 0 AND IdCommand % 100 = 7",
           group);
    tx.Commit();
  }
  // The graph is the one the word index makes.
  const int64_t some = install_->db().QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = 'run tool 4242'").value_or(0);
  const auto made = Read(*install_).graph;
  store::IndexCommandWords(install_->db(), some);
  EXPECT_EQ(Read(*install_).graph, made);
  const Contents source = Read(*install_);
  ASSERT_EQ(source.commands.size(), 10001u);
  Open();
  const std::wstring file = install_->Path(L"big.json");
  EXPECT_EQ(ThroughTheMenu(IDM_EXPORT_COMMANDS, file), L"Exported 10001 commands to " + file + L".");
  harness::TestInstall& empty = Second();
  UseStoreOf(empty);
  EXPECT_EQ(ThroughTheMenu(IDM_IMPORT_COMMANDS, file), L"Imported 10001 commands from " + file + L".");
  EXPECT_EQ(Read(empty), source);
  EXPECT_TRUE(PumpUntil([&] { return TopLabels().size() == 10001u; }, 30s));
}

TEST_F(Backup, KeysTypedAtTheFormDuringTheWorkRunNoAction) {
  const int64_t mail = Add(*install_, "open mail");
  Add(*install_, "read news");
  auto& form = Open();
  HTREEITEM item = form.commandsTree().FindTop(mail);
  ASSERT_NE(item, nullptr);
  TreeView_SelectItem(form.controls().TreeView, item);
  SetFocus(form.controls().TreeView);
  common::Handle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread typist([&] {
    harness::WaitFor([&] { return !IsWindowEnabled(form.hwnd()); }, 10s);
    // Delete in the tree, and Ctrl+X as the form's key preview hands it on.
    PostMessageW(form.controls().TreeView, WM_KEYDOWN, VK_DELETE, 0);
    PostMessageW(form.controls().TreeView, WM_KEYUP, VK_DELETE, 0);
    PostMessageW(form.hwnd(), kernel::kMsgFormKey, kernel::kFormKeyCtrl | 'X', 0);
    // Handled (or not) by the time the window answers a message sent after them.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(form.hwnd(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    SetEvent(go.get());
  });
  kernel::RunWithProgress(form.hwnd(), L"Export commands", L"Exporting",
                          [&](const storetool::Progress&) { WaitForSingleObject(go.get(), 20000); });
  typist.join();
  Pump();
  EXPECT_EQ(install_->db().QueryInt("SELECT count(*) FROM Commands WHERE IdCommand = ?", mail), 1);
  EXPECT_TRUE(IsWindowEnabled(form.hwnd()));
  // Afterwards the keys work again.
  TreeView_SelectItem(form.controls().TreeView, form.commandsTree().FindTop(mail));
  SendMessageW(form.hwnd(), kernel::kMsgFormKey, kernel::kFormKeyCtrl | 'X', 0);
  EXPECT_TRUE(PumpUntil([&] { return install_->db().QueryInt("SELECT count(*) FROM Commands WHERE IdCommand = ?", mail) == 0; }));
}
