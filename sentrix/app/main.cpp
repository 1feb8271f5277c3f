// sentrix.exe: Orvane's resident service.
#include <windows.h>

#include "sentrix/app/sentrix_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  sentrix::SentrixApp app(instance);
  return app.Run();
}
