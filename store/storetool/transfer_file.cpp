#include "store/storetool/transfer_file.h"

#include <windows.h>

#include <algorithm>

#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "store/storetool/transfer.h"

namespace storetool {

namespace {

[[noreturn]] void Cannot(const char* what, const std::wstring& path, DWORD error) {
  throw TransferError(std::string("cannot ") + what + " " + common::Narrow(path) + ": " +
                      common::SystemErrorText(error) + ".");
}

}  // namespace

void WriteExportFile(const std::wstring& path, std::string_view document) {
  const std::wstring partial = path + L".partial";
  {
    common::FileHandle file(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) Cannot("write", path, GetLastError());
    size_t written = 0;
    while (written < document.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(document.size() - written, 1u << 20));
      DWORD wrote = 0;
      if (!WriteFile(file.get(), document.data() + written, chunk, &wrote, nullptr) || wrote == 0) {
        const DWORD error = GetLastError();
        file.reset();
        DeleteFileW(partial.c_str());
        Cannot("write", path, error);
      }
      written += wrote;
    }
    if (!FlushFileBuffers(file.get())) {
      const DWORD error = GetLastError();
      file.reset();
      DeleteFileW(partial.c_str());
      Cannot("write", path, error);
    }
  }
  if (!MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(partial.c_str());
    Cannot("write", path, error);
  }
}

std::string ReadExportFile(const std::wstring& path) {
  common::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) Cannot("read", path, GetLastError());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) Cannot("read", path, GetLastError());
  // An export of a million commands is a few hundred megabytes; a file far
  // beyond that is not one.
  if (size.QuadPart > (1LL << 30))
    throw TransferError("cannot read " + common::Narrow(path) + ": it is too large to be an export.");
  std::string text(static_cast<size_t>(size.QuadPart), '\0');
  size_t got = 0;
  while (got < text.size()) {
    DWORD read = 0;
    if (!ReadFile(file.get(), text.data() + got, static_cast<DWORD>(text.size() - got), &read, nullptr))
      Cannot("read", path, GetLastError());
    if (read == 0) break;
    got += read;
  }
  text.resize(got);
  return text;
}

}  // namespace storetool
