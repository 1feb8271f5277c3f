// The folder-browse dialog: its title, its initial selection, OK and Cancel.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <string>
#include <thread>

#include "common/text_rules.h"
#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "kernel/browse_for_directory.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;

namespace {

struct FoundText {
  const wchar_t* text;
  bool found;
};

BOOL CALLBACK LookForText(HWND child, LPARAM lp) {
  auto* f = reinterpret_cast<FoundText*>(lp);
  wchar_t text[256] = {};
  GetWindowTextW(child, text, 256);
  if (std::wstring(text) == f->text) f->found = true;
  return TRUE;
}

// The text of the item selected in the dialog's folder tree.
std::wstring SelectedFolder(HWND dialog) {
  HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
  if (!tree) return L"";
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  wchar_t text[MAX_PATH] = {};
  TVITEMW it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = text;
  it.cchTextMax = MAX_PATH;
  if (!item || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return L"";
  return text;
}

struct Outcome {
  std::string chosen;
  bool initialSelected = false;
  bool titleShown = false;
  bool ownedByOwner = false;
  bool dialogSeen = false;
};

// Runs BrowseForDirectory on a thread of its own (with an owner window made
// there) and answers the dialog with the button.
Outcome Browse(const std::string& title, const std::string& initial, int button) {
  Outcome out;
  HWND owner = nullptr;
  std::thread browsing([&] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    out.chosen = kernel::BrowseForDirectory(owner, title, initial);
    DestroyWindow(owner);
    CoUninitialize();
  });
  HWND dialog = nullptr;
  out.dialogSeen = harness::WaitFor(
      [&] { return (dialog = harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", nullptr)) != nullptr; }, 20s);
  if (dialog) {
    std::wstring wanted = common::Widen(title);
    FoundText f{wanted.c_str(), false};
    harness::WaitFor([&] {
      EnumChildWindows(dialog, LookForText, reinterpret_cast<LPARAM>(&f));
      return f.found;
    }, 5s);
    out.titleShown = f.found;
    out.ownedByOwner = GetWindow(dialog, GW_OWNER) == owner;
    // The dialog selects the initial folder as it fills its tree.
    const std::wstring leaf = common::Widen(initial.substr(initial.find_last_of('\\') + 1));
    out.initialSelected = harness::WaitFor([&] { return SelectedFolder(dialog) == leaf; }, 10s);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  }
  browsing.join();
  return out;
}

// Sets a folder's last-access time two days back, as if it was last read long
// ago: the next read of it moves that time to now.
void AgeLastAccess(const std::wstring& folder) {
  common::FileHandle h(CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  ASSERT_TRUE(h);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{};
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  t.QuadPart -= 2ULL * 24 * 3600 * 10000000;
  FILETIME old{t.LowPart, t.HighPart};
  EXPECT_TRUE(SetFileTime(h.get(), nullptr, &old, nullptr));
}

}  // namespace

TEST(BrowseForDirectory, OkReturnsTheInitialFolderItSelected) {
  harness::TestInstall install;
  const std::string folder = common::Narrow(install.folder());
  Outcome out = Browse("Please select a directory :\n", folder, IDOK);
  ASSERT_TRUE(out.dialogSeen);
  EXPECT_TRUE(out.initialSelected);
  EXPECT_TRUE(out.titleShown);
  EXPECT_TRUE(out.ownedByOwner);
  EXPECT_PRED2(common::EqualsIgnoringCase, out.chosen, folder);
}

// Looking a path up reads the folders along it, which can move their
// last-access times between the dialog's lookup and its own listing of them.
TEST(BrowseForDirectory, SelectsFoldersThatWereLastReadLongAgo) {
  struct Case {
    const char* aged;
    bool parent, folder;
  } cases[] = {{"parent", true, false}, {"folder", false, true}, {"both", true, true}};
  for (const auto& c : cases) {
    harness::TestInstall install;
    const std::wstring picked = install.Path(L"picked");
    ASSERT_TRUE(CreateDirectoryW(picked.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((picked + L"\\inner").c_str(), nullptr));
    if (c.folder) {
      ASSERT_NO_FATAL_FAILURE(AgeLastAccess(picked));
    }
    if (c.parent) {
      ASSERT_NO_FATAL_FAILURE(AgeLastAccess(install.folder()));
    }
    Outcome out = Browse("Choose", common::Narrow(picked), IDOK);
    ASSERT_TRUE(out.dialogSeen) << c.aged;
    EXPECT_TRUE(out.initialSelected) << c.aged;
    EXPECT_PRED2(common::EqualsIgnoringCase, out.chosen, common::Narrow(picked)) << c.aged;
  }
}

TEST(BrowseForDirectory, CancelReturnsNothing) {
  harness::TestInstall install;
  Outcome out = Browse("Choose", common::Narrow(install.folder()), IDCANCEL);
  ASSERT_TRUE(out.dialogSeen);
  EXPECT_EQ(out.chosen, "");
}
