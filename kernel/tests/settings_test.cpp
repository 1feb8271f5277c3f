// The per-user settings module: string values under
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/win32/handles.h"
#include "common/win32/settings.h"

namespace {

// Each test has an application name of its own: the tests run side by side.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::string("OrvaneSettingsTest-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    appKey_ = L"Software\\VB and VBA Program Settings\\" + std::wstring(app_.begin(), app_.end());
    Remove();
  }
  void TearDown() override { Remove(); }
  void Remove() const {
    RegDeleteTreeW(HKEY_CURRENT_USER, appKey_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, appKey_.c_str());
  }
  // Writes a raw value, bypassing the module.
  void PutRaw(const wchar_t* section, const wchar_t* name, DWORD type, const void* data, DWORD size) const {
    common::RegKey key;
    std::wstring path = appKey_ + L"\\" + section;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size);
  }

  std::string app_;
  std::wstring appKey_;
};

}  // namespace

TEST_F(Settings, ASavedValueIsAStringUnderTheApplicationAndSection) {
  ASSERT_TRUE(common::SaveSetting(app_, "FlexGrid", "Width", "8665"));
  EXPECT_EQ(common::GetSetting(app_, "FlexGrid", "Width", "0"), "8665");
  wchar_t text[64] = {};
  DWORD size = sizeof text, type = 0;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (appKey_ + L"\\FlexGrid").c_str(), L"Width", RRF_RT_ANY,
                         &type, text, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_STREQ(text, L"8665");
}

TEST_F(Settings, MissingSettingsGiveTheDefault) {
  EXPECT_EQ(common::GetSetting(app_, "viewtime", "laststate", "True"), "True");
  EXPECT_EQ(common::GetSetting(app_, "viewtime", "laststate"), "");
  common::SaveSetting(app_, "viewtime", "other", "x");
  EXPECT_EQ(common::GetSetting(app_, "viewtime", "laststate", "True"), "True") << "section there, key missing";
  EXPECT_EQ(common::GetSetting(app_, "nosection", "other", "d"), "d");
  EXPECT_EQ(common::GetSetting("OrvaneNoSuchApplication", "viewtime", "other", "d"), "d");
}

TEST_F(Settings, ValuesAreReplacedAndKeptApartBySectionAndKey) {
  struct Write {
    const char* section;
    const char* key;
    const char* value;
  } writes[] = {
      {"viewshortcut", "laststate", "True"},
      {"viewtime", "laststate", "False"},
      {"viewshortcut", "laststate", "False"},
      {"FlexGrid", "Width", "9000"},
      {"FlexGrid", "Height", "6000"},
  };
  for (const auto& w : writes) ASSERT_TRUE(common::SaveSetting(app_, w.section, w.key, w.value));
  EXPECT_EQ(common::GetSetting(app_, "viewshortcut", "laststate"), "False");
  EXPECT_EQ(common::GetSetting(app_, "viewtime", "laststate"), "False");
  EXPECT_EQ(common::GetSetting(app_, "FlexGrid", "Width"), "9000");
  EXPECT_EQ(common::GetSetting(app_, "FlexGrid", "Height"), "6000");
  EXPECT_EQ(common::GetSetting(app_, "flexgrid", "width"), "9000") << "registry names ignore letter case";
}

TEST_F(Settings, TextsKeepEveryCharacter) {
  const std::string texts[] = {
      "",  // an empty value is a value, not a missing one
      "Gr\xc3\xb6\xc3\x9f" "e \xe2\x9c\x93",
      "C:\\Program Files\\Orvane\\kernel.mdb",
      std::string(10000, 'w'),
      "with 'apostrophes' and \"quotes\"",
  };
  for (const auto& t : texts) {
    ASSERT_TRUE(common::SaveSetting(app_, "Texts", "Value", t));
    EXPECT_EQ(common::GetSetting(app_, "Texts", "Value", "(default)"), t);
  }
  ASSERT_TRUE(common::SaveSetting(app_, "\xc3\x9c" "bersicht", "Schl\xc3\xbcssel", "1"));
  EXPECT_EQ(common::GetSetting(app_, "\xc3\x9c" "bersicht", "Schl\xc3\xbcssel"), "1");
}

TEST_F(Settings, ValuesThatAreNoStringsGiveTheDefault) {
  DWORD number = 7;
  PutRaw(L"Raw", L"Number", REG_DWORD, &number, sizeof number);
  EXPECT_EQ(common::GetSetting(app_, "Raw", "Number", "d"), "d");
  const wchar_t expand[] = L"%TEMP%\\x";
  PutRaw(L"Raw", L"Expand", REG_EXPAND_SZ, expand, sizeof expand);
  EXPECT_EQ(common::GetSetting(app_, "Raw", "Expand", "d"), "%TEMP%\\x") << "taken as it is stored";
  const wchar_t bare[] = {L'a', L'b', L'c'};  // stored without its terminator
  PutRaw(L"Raw", L"Bare", REG_SZ, bare, sizeof bare);
  EXPECT_EQ(common::GetSetting(app_, "Raw", "Bare", "d"), "abc");
}

TEST_F(Settings, DeleteRemovesAKeyOrASection) {
  common::SaveSetting(app_, "FlexGrid", "Width", "1");
  common::SaveSetting(app_, "FlexGrid", "Height", "2");
  common::SaveSetting(app_, "viewtime", "laststate", "True");
  EXPECT_TRUE(common::DeleteSetting(app_, "FlexGrid", "Width"));
  EXPECT_EQ(common::GetSetting(app_, "FlexGrid", "Width", "d"), "d");
  EXPECT_EQ(common::GetSetting(app_, "FlexGrid", "Height", "d"), "2");
  EXPECT_TRUE(common::DeleteSetting(app_, "FlexGrid"));
  EXPECT_EQ(common::GetSetting(app_, "FlexGrid", "Height", "d"), "d");
  EXPECT_EQ(common::GetSetting(app_, "viewtime", "laststate", "d"), "True");
  EXPECT_TRUE(common::DeleteSetting(app_, "FlexGrid", "Width")) << "already gone";
  EXPECT_TRUE(common::DeleteSetting(app_, "nosection"));
}

TEST_F(Settings, EmptyNamesAreRefused) {
  EXPECT_FALSE(common::SaveSetting("", "s", "k", "v"));
  EXPECT_FALSE(common::SaveSetting(app_, "", "k", "v"));
  EXPECT_FALSE(common::SaveSetting(app_, "s", "", "v"));
  EXPECT_EQ(common::GetSetting("", "s", "k", "d"), "d");
  EXPECT_EQ(common::GetSetting(app_, "", "k", "d"), "d");
  EXPECT_FALSE(common::DeleteSetting(app_, ""));
  // Nothing was written at the root of the settings or of the application.
  common::RegKey key;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, appKey_.c_str(), 0, KEY_READ, key.put()), ERROR_SUCCESS);
}
