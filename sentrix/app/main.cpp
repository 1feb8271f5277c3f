// sentrix.exe: Orvane's resident service.
#include <windows.h>

#include "common/argtext.h"
#include "common/win32/paths.h"
#include "sentrix/app/first_start.h"
#include "sentrix/app/mail_password_switch.h"
#include "sentrix/app/sentrix_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (sentrix::IsMailPasswordSwitch(common::ArgumentTextOf(GetCommandLineW()))) return sentrix::RunMailPasswordSwitch();
  // Before the options are read: a new user of the installed Sentrix gets
  // the first options and the Send To entry.
  sentrix::PrepareFirstStartForUser(common::ProgramFolder());
  sentrix::SentrixApp app(instance);
  return app.Run();
}
