#include <windows.h>

#include "kernel/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return kernel::StartUp(); }
