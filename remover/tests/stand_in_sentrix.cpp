// A stand-in for Sentrix's hidden window, for Remover's tests: a top-level
// window of class "sentrix".
//   stand_in_sentrix linger MS   ends its loop on WM_DESTROY, then stays MS
//                                milliseconds before the process ends
//   stand_in_sentrix hang        never handles a message again once its
//                                window exists
#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int) {
  const std::wstring args = arguments ? arguments : L"";
  WNDCLASSW wc{};
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.lpszClassName = L"sentrix";
  if (!RegisterClassW(&wc)) return 1;
  if (!CreateWindowExW(0, L"sentrix", L"Orvane Console", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 500, 100, nullptr,
                       nullptr, instance, nullptr))
    return 1;
  if (args.rfind(L"hang", 0) == 0) {
    for (;;) Sleep(INFINITE);
  }
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  const size_t blank = args.find(L' ');
  if (args.rfind(L"linger", 0) == 0 && blank != std::wstring::npos) Sleep(static_cast<DWORD>(_wtoi(args.c_str() + blank + 1)));
  return 0;
}
