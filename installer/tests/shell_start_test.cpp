// The installer's plugin that starts a program as the signed-in user,
// loaded and called here as makensis's installer calls it.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/win32/text.h"
#include "tests/harness/wine_harness.h"

namespace {

struct StackEntry {
  StackEntry* next;
  wchar_t text[1];
};
constexpr int kStringSize = 1024;
using PluginFunction = void (*)(HWND, int, wchar_t*, StackEntry**, void*);

void Push(StackEntry** top, const std::wstring& text) {
  auto* e = static_cast<StackEntry*>(GlobalAlloc(GPTR, sizeof(StackEntry) + kStringSize * sizeof(wchar_t)));
  lstrcpynW(e->text, text.c_str(), kStringSize);
  e->next = *top;
  *top = e;
}

std::wstring Pop(StackEntry** top) {
  if (!*top) return L"(nothing)";
  StackEntry* e = *top;
  std::wstring text = e->text;
  *top = e->next;
  GlobalFree(e);
  return text;
}

// Calls OrvaneShell::Start as the installer does: the first argument on top.
std::wstring CallStart(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) {
  HMODULE plugin = LoadLibraryW(common::Widen(ORVANE_SHELL_PLUGIN).c_str());
  if (!plugin) return L"the plugin does not load";
  auto start = reinterpret_cast<PluginFunction>(reinterpret_cast<void*>(GetProcAddress(plugin, "Start")));
  if (!start) return L"no Start export";
  StackEntry* stack = nullptr;
  Push(&stack, folder);
  Push(&stack, parameters);
  Push(&stack, file);
  std::vector<wchar_t> variables(kStringSize * 25);
  start(nullptr, kStringSize, variables.data(), &stack, nullptr);
  std::wstring result = Pop(&stack);
  EXPECT_EQ(stack, nullptr) << "the plugin left arguments on the stack";
  while (stack) Pop(&stack);
  FreeLibrary(plugin);
  return result;
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in{std::filesystem::path(path)};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Wine gives every process the same token, so what shows here is the way:
// the program is Explorer's child, never the installer's (on Windows it
// then has the signed-in user's token: see WINDOWS-CHECKS.md).
TEST(ShellStart, StartsTheProgramAsAChildOfExplorersDesktop) {
  harness::TestInstall install;
  install.Copy(L"token_witness.exe");
  const std::wstring note = install.Path(L"note.txt");
  const std::wstring result = CallStart(install.Path(L"token_witness.exe"), L"\"" + note + L"\"", install.folder());
  ASSERT_EQ(result, L"ok");
  ASSERT_TRUE(harness::WaitFor([&] { return ReadAll(note).find("elevated") != std::string::npos; }))
      << "the program did not start";
  EXPECT_EQ(ReadAll(note).substr(0, ReadAll(note).find('\n')), "parent explorer.exe");
}

}  // namespace
