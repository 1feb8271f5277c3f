// An NSIS plugin (x86, Unicode) that starts a program as the signed-in user
// from an elevated installer: the start is handed to Explorer's desktop
// through its shell window (IShellWindows -> the desktop's shell view ->
// IShellDispatch2::ShellExecute), so the program runs in Explorer's process
// tree with the user's own unelevated token, never with the installer's.
//   OrvaneShell::Start FILE PARAMETERS FOLDER   pushes "ok" or the reason
// Nothing is started when Explorer's desktop cannot take the start: an
// elevated fallback would be exactly what this plugin exists to avoid.
#include <windows.h>
#include <exdisp.h>
#include <shlguid.h>
#include <shldisp.h>
#include <shlobj.h>

#include <string>

namespace {

// The plugin interface's stack of strings.
struct StackEntry {
  StackEntry* next;
  wchar_t text[1];
};

std::wstring Pop(StackEntry** top) {
  if (!top || !*top) return L"";
  StackEntry* entry = *top;
  std::wstring text = entry->text;
  *top = entry->next;
  GlobalFree(entry);
  return text;
}

void Push(StackEntry** top, int stringSize, const std::wstring& text) {
  if (!top || stringSize <= 0) return;
  auto* entry = static_cast<StackEntry*>(GlobalAlloc(GPTR, sizeof(StackEntry) + stringSize * sizeof(wchar_t)));
  if (!entry) return;
  lstrcpynW(entry->text, text.c_str(), stringSize);
  entry->next = *top;
  *top = entry;
}

template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T** put() { return &p; }
  void** putVoid() { return reinterpret_cast<void**>(&p); }
  T* operator->() const { return p; }
};

struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  explicit Variant(const std::wstring& text) {
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text.c_str());
  }
  explicit Variant(int value) {
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
  }
  ~Variant() { VariantClear(&v); }
};

std::wstring Failed(const wchar_t* step, HRESULT hr) {
  wchar_t code[16];
  wsprintfW(code, L"0x%08lX", static_cast<unsigned long>(hr));
  return std::wstring(L"Explorer's desktop did not take the start (") + step + L", " + code + L")";
}

std::wstring StartThroughDesktop(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) {
  Com<IShellWindows> windows;
  HRESULT hr = CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.putVoid());
  if (FAILED(hr)) return Failed(L"shell windows", hr);
  Variant desktop(CSIDL_DESKTOP), empty;
  long window = 0;
  Com<IDispatch> found;
  hr = windows->FindWindowSW(&desktop.v, &empty.v, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, found.put());
  if (hr != S_OK || !found.p) return Failed(L"desktop window", FAILED(hr) ? hr : E_FAIL);
  Com<IServiceProvider> provider;
  hr = found->QueryInterface(IID_IServiceProvider, provider.putVoid());
  if (FAILED(hr)) return Failed(L"service provider", hr);
  Com<IShellBrowser> browser;
  hr = provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.putVoid());
  if (FAILED(hr)) return Failed(L"shell browser", hr);
  Com<IShellView> view;
  hr = browser->QueryActiveShellView(view.put());
  if (FAILED(hr) || !view.p) return Failed(L"shell view", FAILED(hr) ? hr : E_FAIL);
  Com<IDispatch> background;
  hr = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.putVoid());
  if (FAILED(hr)) return Failed(L"view background", hr);
  Com<IShellFolderViewDual> folderView;
  hr = background->QueryInterface(IID_IShellFolderViewDual, folderView.putVoid());
  if (FAILED(hr)) return Failed(L"folder view", hr);
  Com<IDispatch> application;
  hr = folderView->get_Application(application.put());
  if (FAILED(hr) || !application.p) return Failed(L"shell application", FAILED(hr) ? hr : E_FAIL);
  Com<IShellDispatch2> shell;
  hr = application->QueryInterface(IID_IShellDispatch2, shell.putVoid());
  if (FAILED(hr)) return Failed(L"shell dispatch", hr);
  BSTR name = SysAllocString(file.c_str());
  Variant arguments(parameters), directory(folder), operation(std::wstring(L"open")), show(SW_SHOWNORMAL);
  hr = shell->ShellExecute(name, arguments.v, directory.v, operation.v, show.v);
  SysFreeString(name);
  if (FAILED(hr)) return Failed(L"shell execute", hr);
  return L"ok";
}

}  // namespace

extern "C" __declspec(dllexport) void Start(HWND, int stringSize, wchar_t*, StackEntry** stack, void*) {
  const std::wstring file = Pop(stack), parameters = Pop(stack), folder = Pop(stack);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring result = StartThroughDesktop(file, parameters, folder);
  if (SUCCEEDED(com)) CoUninitialize();
  Push(stack, stringSize, result);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
