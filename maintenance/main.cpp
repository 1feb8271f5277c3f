#include <windows.h>

#include "maintenance/app/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return maintenance::StartUp(instance); }
