#include "sentrix/app/mail_password_switch.h"

#include <windows.h>

#include "common/text_rules.h"
#include "sentrix/app/mail_settings.h"

namespace sentrix {

namespace {

void Say(const char* text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!out || out == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(out, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

}  // namespace

bool IsMailPasswordSwitch(std::wstring_view argumentText) {
  while (!argumentText.empty() && (argumentText.front() == L' ' || argumentText.front() == L'\t'))
    argumentText.remove_prefix(1);
  while (!argumentText.empty() && (argumentText.back() == L' ' || argumentText.back() == L'\t'))
    argumentText.remove_suffix(1);
  if (argumentText.size() != kMailPasswordSwitch.size()) return false;
  for (size_t i = 0; i < argumentText.size(); ++i)
    if (towlower(argumentText[i]) != towlower(kMailPasswordSwitch[i])) return false;
  return true;
}

std::string FirstLine(std::string_view input) {
  const size_t end = input.find_first_of("\r\n");
  return std::string(input.substr(0, end));
}

int RunMailPasswordSwitch() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (!in || in == INVALID_HANDLE_VALUE) {
    Say("sentrix: give the password on standard input, e.g. from a file or a pipe.\r\n");
    return 2;
  }
  // A password is one short line: no more is read than a line can hold.
  std::string input;
  char buffer[512];
  DWORD got = 0;
  while (input.size() < 4096 && ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    input.append(buffer, got);
    if (input.find_first_of("\r\n") != std::string::npos) break;
  }
  std::string password = FirstLine(input);
  SecureZeroMemory(input.data(), input.size());
  SecureZeroMemory(buffer, sizeof buffer);
  int code = 0;
  if (password.empty()) {
    code = DeleteMailPassword() ? 0 : 1;
    Say(code == 0 ? "sentrix: the mail password is removed.\r\n" : "sentrix: the mail password could not be removed.\r\n");
  } else {
    code = SaveMailPassword(password) ? 0 : 1;
    Say(code == 0 ? "sentrix: the mail password is stored, protected for this user.\r\n"
                  : "sentrix: the mail password could not be stored.\r\n");
  }
  SecureZeroMemory(password.data(), password.size());
  return code;
}

}  // namespace sentrix
