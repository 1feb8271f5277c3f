// The machine's registry texts and the file check that Hatchway and Remover
// find the installed product with, on a key of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "common/win32/handles.h"
#include "common/win32/install_lookup.h"
#include "common/win32/text.h"

namespace {

constexpr const wchar_t* kParent = L"Software\\Corvel";

class InstallLookup : public ::testing::Test {
 protected:
  InstallLookup()
      : name_(L"Orvane lookup test " + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount())),
        subKey_(std::wstring(kParent) + L"\\" + name_) {
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey_.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                              nullptr, key_.put(), nullptr),
              ERROR_SUCCESS);
  }
  ~InstallLookup() override {
    key_.reset();
    common::RegKey parent;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kParent, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, parent.put()) == ERROR_SUCCESS)
      RegDeleteTreeW(parent.get(), name_.c_str());
  }

  // The first `chars` characters of the text; 0: all, its terminator included.
  void SetText(const wchar_t* value, const std::wstring& text, DWORD type, size_t chars = 0) {
    if (chars == 0) chars = text.size() + 1;
    ASSERT_EQ(RegSetValueExW(key_.get(), value, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(chars * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  std::wstring name_;
  std::wstring subKey_;
  common::RegKey key_;
};

TEST_F(InstallLookup, MachineTextAsTheInstallerWroteIt) {
  SetEnvironmentVariableW(L"ORVANE_LOOKUP_TEST", L"C:\\Program Files\\Orvane");
  const std::wstring longText = L"\"C:\\" + std::wstring(40000, L'd') + L"\\uninstall.exe\" /S";
  struct Case {
    const char* what;
    const wchar_t* value;
    std::wstring text;
    DWORD type;
    size_t chars;  // written; 0: all, the terminator included
    std::optional<std::wstring> read;
  } cases[] = {
      {"plain", L"Plain", L"\"C:\\Orvane\\unins000.exe\" /S", REG_SZ, 0, L"\"C:\\Orvane\\unins000.exe\" /S"},
      {"expandable", L"Expandable", L"\"%ORVANE_LOOKUP_TEST%\\uninstall.exe\"", REG_EXPAND_SZ, 0,
       L"\"C:\\Program Files\\Orvane\\uninstall.exe\""},
      {"empty", L"Empty", L"", REG_SZ, 0, L""},
      // Far past any fixed buffer, read whole.
      {"long", L"Long", longText, REG_SZ, 0, longText},
      // Written without its terminator: read up to its end all the same.
      {"unterminated", L"Unterminated", L"C:\\Orvane", REG_SZ, 9, L"C:\\Orvane"},
      // What follows an inner terminator is not part of the text.
      {"inner terminator", L"Inner", std::wstring(L"C:\\a.exe\0C:\\b.exe", 17), REG_SZ, 18, L"C:\\a.exe"},
  };
  for (const Case& c : cases) SetText(c.value, c.text, c.type, c.chars);
  const DWORD number = 7;
  ASSERT_EQ(RegSetValueExW(key_.get(), L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);

  for (const Case& c : cases) EXPECT_EQ(common::ReadMachineText(subKey_.c_str(), c.value), c.read) << c.what;
  EXPECT_EQ(common::ReadMachineText(subKey_.c_str(), L"Number"), std::nullopt) << "not text";
  EXPECT_EQ(common::ReadMachineText(subKey_.c_str(), L"Missing"), std::nullopt) << "no such value";
  EXPECT_EQ(common::ReadMachineText((subKey_ + L"\\Missing").c_str(), L"Plain"), std::nullopt) << "no such key";
  SetEnvironmentVariableW(L"ORVANE_LOOKUP_TEST", nullptr);
}

TEST(InstallLookupFiles, OnlyAnExistingFileIsAFile) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"orvane-lookup-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::wstring file = folder + L"\\kernel.exe";
  {
    common::FileHandle h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(h.valid()) << common::Narrow(file);
  }
  EXPECT_TRUE(common::IsFile(file));
  EXPECT_FALSE(common::IsFile(folder)) << "a folder";
  EXPECT_FALSE(common::IsFile(folder + L"\\")) << "a folder, with its backslash";
  EXPECT_FALSE(common::IsFile(folder + L"\\missing.exe")) << "no such file";
  EXPECT_FALSE(common::IsFile(L"")) << "no path";
  DeleteFileW(file.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
