// The settings library: values kept under a registry key of the current
// user, numbers and texts, absent values reading as 0.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "sentrix/registry/registry.h"

namespace {

// A key of its own per test, removed at the end.
class RegistrySettings : public ::testing::Test {
 protected:
  void SetUp() override {
    subKey_ = L"Software\\Corvel\\Orvane\\Tests\\Registry-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(GetTickCount());
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str()); }
  registry::Settings settings() const { return registry::Settings(HKEY_CURRENT_USER, subKey_); }
  DWORD RawType(const wchar_t* name) const {
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, subKey_.c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr) != ERROR_SUCCESS)
      return REG_NONE;
    return type;
  }
  std::wstring subKey_;
};

TEST_F(RegistrySettings, AbsentValueOnAMissingKeyReadsZero) {
  uint32_t number = 77;
  std::string text = "left over";
  EXPECT_EQ(settings().Get("BeepOn", &text, &number), 0);
  EXPECT_EQ(number, 0u);
  EXPECT_EQ(text, "");
}

TEST_F(RegistrySettings, AbsentValueBesideOthersReadsZero) {
  ASSERT_EQ(settings().Set("DragDrop", registry::kTypeNumber, nullptr, 1), 1);
  uint32_t number = 5;
  EXPECT_EQ(settings().Get("AltPlus", nullptr, &number), 0);
  EXPECT_EQ(number, 0u);
}

TEST_F(RegistrySettings, NumbersRoundTripAsDwordValues) {
  const uint32_t cases[] = {0u, 1u, 2u, 0x7FFFFFFFu, 0xFFFFFFFFu};
  for (uint32_t value : cases) {
    SCOPED_TRACE(value);
    ASSERT_EQ(settings().Set("OnStartup", registry::kTypeNumber, nullptr, value), 1);
    uint32_t read = 12345;
    EXPECT_EQ(settings().Get("OnStartup", nullptr, &read), 1);
    EXPECT_EQ(read, value);
  }
  EXPECT_EQ(RawType(L"OnStartup"), static_cast<DWORD>(REG_DWORD));
}

TEST_F(RegistrySettings, TextsRoundTripAsStringValues) {
  const char* cases[] = {"", "plain", "C:\\Program Files\\Orvane\\", "caf\xC3\xA9 \xE2\x82\xAC"};
  for (const char* value : cases) {
    SCOPED_TRACE(value);
    ASSERT_EQ(settings().Set("Note", registry::kTypeText, value, 0), 1);
    std::string read = "x";
    uint32_t number = 9;
    EXPECT_EQ(settings().Get("Note", &read, &number), 1);
    EXPECT_EQ(read, value);
    EXPECT_EQ(number, 0u) << "a text value gives no number";
  }
  EXPECT_EQ(RawType(L"Note"), static_cast<DWORD>(REG_SZ));
}

TEST_F(RegistrySettings, NullTextIsWrittenAsEmpty) {
  ASSERT_EQ(settings().Set("Note", registry::kTypeText, nullptr, 0), 1);
  std::string read = "x";
  EXPECT_EQ(settings().Get("Note", &read, nullptr), 1);
  EXPECT_EQ(read, "");
}

TEST_F(RegistrySettings, NumberValueGivesNoText) {
  ASSERT_EQ(settings().Set("BeepOn", registry::kTypeNumber, "ignored", 1), 1);
  std::string text = "x";
  uint32_t number = 0;
  EXPECT_EQ(settings().Get("BeepOn", &text, &number), 1);
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(text, "");
}

TEST_F(RegistrySettings, OverwritingChangesTheKind) {
  ASSERT_EQ(settings().Set("AltMinus", registry::kTypeText, "on", 0), 1);
  ASSERT_EQ(settings().Set("AltMinus", registry::kTypeNumber, nullptr, 1), 1);
  uint32_t number = 0;
  EXPECT_EQ(settings().Get("AltMinus", nullptr, &number), 1);
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(RawType(L"AltMinus"), static_cast<DWORD>(REG_DWORD));
}

TEST_F(RegistrySettings, UnknownTypeAndMissingNameAreRefused) {
  EXPECT_EQ(settings().Set("Blob", REG_BINARY, nullptr, 1), 0);
  EXPECT_EQ(RawType(L"Blob"), static_cast<DWORD>(REG_NONE));
  EXPECT_EQ(settings().Set(nullptr, registry::kTypeNumber, nullptr, 1), 0);
  uint32_t number = 3;
  EXPECT_EQ(settings().Get(nullptr, nullptr, &number), 0);
  EXPECT_EQ(number, 0u);
}

TEST_F(RegistrySettings, ValueOfAnotherKindReadsZero) {
  const BYTE bytes[] = {1, 2, 3, 4};
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, L"Raw", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
  RegCloseKey(key);
  uint32_t number = 8;
  EXPECT_EQ(settings().Get("Raw", nullptr, &number), 0);
  EXPECT_EQ(number, 0u);
}

TEST_F(RegistrySettings, NamesIgnoreLetterCaseLikeTheRegistry) {
  ASSERT_EQ(settings().Set("ThemeActive", registry::kTypeNumber, nullptr, 1), 1);
  uint32_t number = 0;
  EXPECT_EQ(settings().Get("themeactive", nullptr, &number), 1);
  EXPECT_EQ(number, 1u);
}

// The library's own calls use Sentrix's key; a name of this test's own keeps
// clear of the options a running Sentrix keeps there.
TEST(RegistrySentrixKey, LibraryCallsUseTheSentrixKey) {
  const std::string name = "TestValue" + std::to_string(GetCurrentProcessId());
  const std::wstring wideName(name.begin(), name.end());
  ASSERT_EQ(registry::RGSetValue(name.c_str(), registry::kTypeNumber, nullptr, 0xABCD), 1);
  DWORD raw = 0, size = sizeof raw;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Corvel\\Orvane\\Sentrix", wideName.c_str(), RRF_RT_REG_DWORD,
                         nullptr, &raw, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(raw, 0xABCDu);
  uint32_t read = 0;
  EXPECT_EQ(registry::RGGetValue(name.c_str(), nullptr, &read), 1);
  EXPECT_EQ(read, 0xABCDu);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Corvel\\Orvane\\Sentrix", 0, KEY_SET_VALUE, &key),
            ERROR_SUCCESS);
  RegDeleteValueW(key, wideName.c_str());
  RegCloseKey(key);
  read = 1;
  EXPECT_EQ(registry::RGGetValue(name.c_str(), nullptr, &read), 0);
  EXPECT_EQ(read, 0u);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
