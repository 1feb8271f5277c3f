#include "common/win32/dpi.h"

namespace common {

namespace {

template <typename F>
F Bound(const wchar_t* module, const char* name) {
  HMODULE m = GetModuleHandleW(module);
  return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE.
const HANDLE kPerMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitor = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));

}  // namespace

void MakeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (auto set = Bound<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    // Fails when the process already has an awareness: that one stays.
    if (!set(kPerMonitorV2)) set(kPerMonitor);
    return;
  }
  using SetAwareness = HRESULT(WINAPI*)(int);
  if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    auto set =
        reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
    if (set && SUCCEEDED(set(2))) return;  // PROCESS_PER_MONITOR_DPI_AWARE
  }
  SetProcessDPIAware();
}

UINT DpiOf(HWND window) {
  using GetForWindow = UINT(WINAPI*)(HWND);
  static const auto get = Bound<GetForWindow>(L"user32.dll", "GetDpiForWindow");
  if (get && window) {
    if (UINT dpi = get(window)) return dpi;
  }
  HDC dc = GetDC(nullptr);
  UINT dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(nullptr, dc);
  return dpi ? dpi : 96;
}

SIZE WindowSizeFor(int width, int height, DWORD style, DWORD exStyle, UINT dpi) {
  RECT r{0, 0, width, height};
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = Bound<AdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (!adjust || !adjust(&r, style, FALSE, exStyle, dpi)) AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

HFONT CreatePointFont(const wchar_t* face, int hundredthsOfPoint, bool bold, UINT dpi) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(hundredthsOfPoint, static_cast<int>(dpi), 7200);
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

HFONT CreateMessageFont(UINT dpi) {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  using ParametersForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  static const auto forDpi = Bound<ParametersForDpi>(L"user32.dll", "SystemParametersInfoForDpi");
  if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0, dpi)) return CreateFontIndirectW(&m.lfMessageFont);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) {
    // Metrics for the system DPI: scale them to this window's.
    HDC dc = GetDC(nullptr);
    int system = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    m.lfMessageFont.lfHeight = MulDiv(m.lfMessageFont.lfHeight, static_cast<int>(dpi), system ? system : 96);
    return CreateFontIndirectW(&m.lfMessageFont);
  }
  return CreatePointFont(L"Tahoma", 800, false, dpi);
}

}  // namespace common
