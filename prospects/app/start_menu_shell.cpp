#include "prospects/app/start_menu_shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <memory>

#include "common/text_rules.h"
#include "common/win32/text.h"

namespace prospects {

namespace {

struct ComRelease {
  void operator()(IUnknown* p) const noexcept {
    if (p) p->Release();
  }
};
template <typename T>
using ComRef = std::unique_ptr<T, ComRelease>;

// COM for the calls of one scope, when the thread has no apartment yet.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

// Room for the longest path and argument text a shortcut holds.
constexpr int kTextRoom = 32768;

std::wstring Expanded(const std::wstring& text) {
  if (text.find(L'%') == std::wstring::npos) return text;
  std::wstring out(kTextRoom, L'\0');
  const DWORD n = ExpandEnvironmentStringsW(text.c_str(), out.data(), static_cast<DWORD>(out.size()));
  if (n == 0 || n > out.size()) return text;
  out.resize(n - 1);
  return out;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EndsInLnk(const std::wstring& name) {
  return name.size() > 4 && common::EqualsIgnoringCase(common::Narrow(name.substr(name.size() - 4)), ".lnk");
}

// The shortcut's target and arguments; false when the file is no shortcut.
// Each file gets a link object of its own, so that nothing of one shortcut
// stays for the next.
bool Resolve(const std::wstring& file, StartMenuShortcut& out) {
  ComRef<IShellLinkW> link;
  ComRef<IPersistFile> persist;
  {
    IShellLinkW* rawLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&rawLink))))
      return false;
    link.reset(rawLink);
    IPersistFile* raw = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&raw)))) return false;
    persist.reset(raw);
  }
  if (FAILED(persist->Load(file.c_str(), STGM_READ))) return false;
  std::wstring text(kTextRoom, L'\0');
  // The path as stored: no search for a moved target, no window.
  if (link->GetPath(text.data(), kTextRoom, nullptr, 0) == S_OK) {
    const std::wstring target = Expanded(text.c_str());
    out.target = common::Narrow(target);
    out.targetFound = IsFile(target);
  }
  text.assign(kTextRoom, L'\0');
  if (SUCCEEDED(link->GetArguments(text.data(), kTextRoom)))
    out.arguments = std::string(common::TrimBlanks(common::Narrow(text.c_str())));
  return true;
}

void ReadFolder(const std::wstring& folder, std::vector<StartMenuShortcut>& out, int depth) {
  // Junctions that loop back end here.
  if (depth > 16) return;
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ReadFolder(path, out, depth + 1);
    } else if (EndsInLnk(name)) {
      StartMenuShortcut shortcut;
      shortcut.name = common::Narrow(name.substr(0, name.size() - 4));
      if (Resolve(path, shortcut)) out.push_back(std::move(shortcut));
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace

std::vector<std::wstring> StartMenuFolders() {
  std::vector<std::wstring> folders;
  for (int which : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS}) {
    wchar_t path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0])
      folders.emplace_back(path);
  }
  return folders;
}

std::vector<StartMenuShortcut> ReadShortcuts(const std::vector<std::wstring>& folders) {
  ComScope com;
  std::vector<StartMenuShortcut> shortcuts;
  for (const std::wstring& folder : folders) {
    std::wstring f = folder;
    while (!f.empty() && f.back() == L'\\') f.pop_back();
    ReadFolder(f, shortcuts, 0);
  }
  return shortcuts;
}

}  // namespace prospects
