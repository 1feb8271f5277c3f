#include <windows.h>

#include "prospects/app/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return prospects::StartUp(instance); }
