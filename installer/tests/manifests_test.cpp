// Every program of the programs' folder, as built, carries a manifest that
// asks for the rights of whoever starts it (asInvoker): Windows then never
// redirects its writes into a private copy, nor asks to elevate it. A
// library that carries a manifest says the same.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "common/win32/text.h"
#include "tests/harness/wine_harness.h"

namespace {

struct Manifest {
  bool found = false;
  std::string text;
};

BOOL CALLBACK CollectManifest(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
  auto& out = *reinterpret_cast<Manifest*>(param);
  HRSRC resource = FindResourceW(module, name, type);
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (data) {
    out.found = true;
    out.text.append(static_cast<const char*>(data), SizeofResource(module, resource));
  }
  return TRUE;
}

// The manifests embedded in the file, read as data (nothing of it runs).
Manifest EmbeddedManifest(const std::wstring& file) {
  Manifest m;
  HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return m;
  EnumResourceNamesW(module, RT_MANIFEST, CollectManifest, reinterpret_cast<LONG_PTR>(&m));
  FreeLibrary(module);
  return m;
}

bool AsksForInvokersRights(const std::string& manifest) {
  std::string flat;
  for (char c : manifest)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') flat.push_back(c);
  return flat.find("<requestedExecutionLevellevel=\"asInvoker\"") != std::string::npos &&
         flat.find("requireAdministrator") == std::string::npos && flat.find("highestAvailable") == std::string::npos;
}

TEST(Manifests, EveryProgramAndEveryLibraryWithAManifestAsksForTheInvokersRights) {
  std::vector<std::wstring> programs;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(harness::BinFolder()))) {
    if (!entry.is_regular_file()) continue;
    std::wstring ext = entry.path().extension().wstring();
    for (auto& c : ext) c = static_cast<wchar_t>(towlower(c));
    if (ext != L".exe" && ext != L".dll") continue;
    const auto manifest = EmbeddedManifest(entry.path().wstring());
    const std::string name = common::Narrow(entry.path().filename().wstring());
    if (ext == L".exe") {
      programs.push_back(entry.path().filename().wstring());
      EXPECT_TRUE(manifest.found) << name << " has no manifest";
    }
    if (manifest.found) {
      EXPECT_TRUE(AsksForInvokersRights(manifest.text)) << name << ":\n" << manifest.text;
    }
  }
  // The folder really holds the suite, storetool among it.
  for (const wchar_t* expected : {L"storetool.exe", L"remover.exe", L"hatchway.exe"}) {
    EXPECT_NE(std::find(programs.begin(), programs.end(), std::wstring(expected)), programs.end())
        << common::Narrow(expected);
  }
}

TEST(Manifests, TheCheckTellsTheLevels) {
  EXPECT_TRUE(AsksForInvokersRights("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"));
  EXPECT_FALSE(AsksForInvokersRights("<requestedExecutionLevel level=\"requireAdministrator\"/>"));
  EXPECT_FALSE(AsksForInvokersRights("<dpiAware>true</dpiAware>"));
}

}  // namespace
