// sentrix.exe: Orvane's resident service.
#include <windows.h>

#include "common/argtext.h"
#include "sentrix/app/mail_password_switch.h"
#include "sentrix/app/sentrix_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (sentrix::IsMailPasswordSwitch(common::ArgumentTextOf(GetCommandLineW()))) return sentrix::RunMailPasswordSwitch();
  sentrix::SentrixApp app(instance);
  return app.Run();
}
