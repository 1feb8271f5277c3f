#include "store/win32/store_key.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "common/win32/handles.h"
#include "common/win32/install_lookup.h"
#include "common/win32/text.h"

namespace store {

namespace {

// Extra entropy so that other programs' protected blobs do not pass for ours.
constexpr char kEntropy[] = "Orvane store key";

DATA_BLOB Blob(const void* p, size_t n) {
  DATA_BLOB b;
  b.cbData = static_cast<DWORD>(n);
  b.pbData = static_cast<BYTE*>(const_cast<void*>(p));
  return b;
}

}  // namespace

bool ReadStoreKey(std::string& key, std::string& error) {
  common::RegKey h;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, common::kProductKey, 0, KEY_QUERY_VALUE, h.put()) != ERROR_SUCCESS) {
    error = "The store key setting is missing (HKEY_LOCAL_MACHINE\\Software\\Corvel\\Orvane\\2.0.0 StoreKey); "
            "run storetool init.";
    return false;
  }
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExW(h.get(), common::kStoreKeyValue, nullptr, &type, nullptr, &size);
  std::vector<BYTE> data(size);
  if (rc == ERROR_SUCCESS && size > 0)
    rc = RegQueryValueExW(h.get(), common::kStoreKeyValue, nullptr, &type, data.data(), &size);
  h.reset();
  if (rc != ERROR_SUCCESS || type != REG_BINARY || size == 0) {
    error = "The store key setting is missing or not a protected value; run storetool init.";
    return false;
  }
  DATA_BLOB in = Blob(data.data(), size), entropy = Blob(kEntropy, sizeof kEntropy - 1), out{};
  if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    error = "The store key setting cannot be unprotected on this machine.";
    return false;
  }
  key.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool WriteStoreKey(const std::string& key, std::string& error) {
  DATA_BLOB in = Blob(key.data(), key.size()), entropy = Blob(kEntropy, sizeof kEntropy - 1), out{};
  if (!CryptProtectData(&in, L"Orvane store key", &entropy, nullptr, nullptr,
                        CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE, &out)) {
    error = "The store key cannot be protected on this machine.";
    return false;
  }
  common::RegKey h;
  LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, common::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, h.put(), nullptr);
  if (rc == ERROR_SUCCESS) rc = RegSetValueExW(h.get(), common::kStoreKeyValue, 0, REG_BINARY, out.pbData, out.cbData);
  LocalFree(out.pbData);
  if (rc != ERROR_SUCCESS) {
    error = "The store key setting cannot be written (administrator rights are needed).";
    return false;
  }
  return true;
}

std::wstring StoreFolderFor(const std::wstring& programFolder) {
  if (!common::IsInstalledProgramFolder(programFolder)) return programFolder;
  const auto data = common::ReadMachineText(common::kProductKey, common::kDataFolderValue);
  if (!data || data->empty()) return programFolder;
  return common::WithoutTrailingSeparators(*data);
}

store::Database OpenStoreIn(const std::wstring& programFolder, const wchar_t* fileName,
                            const store::OpenOptions& options) {
  return OpenStoreAt(StoreFolderFor(programFolder), fileName, options);
}

store::Database OpenStoreAt(const std::wstring& folder, const wchar_t* fileName, const store::OpenOptions& options) {
  const std::wstring path = folder + L"\\" + fileName;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw store::Error("The command store " + common::Narrow(path) + " does not exist.", 0, store::ErrorKind::kMissing);
  std::string key, error;
  // The key is wiped whichever way the open ends.
  struct Wipe {
    std::string& text;
    ~Wipe() { SecureZeroMemory(text.data(), text.size()); }
  } wipe{key};
  if (!ReadStoreKey(key, error)) throw store::Error(error, 0, store::ErrorKind::kKeyRefused);
  try {
    return store::Database::Open(common::Narrow(path), key, options);
  } catch (const store::Error& e) {
    if (e.kind() != store::ErrorKind::kKeyRefused) throw;
    // Each install has a key of its own: the likeliest cause is a copy.
    throw store::Error(std::string(e.what()) +
                           " Each install has a key of its own, so a store copied from another computer or another "
                           "install does not open here; carry commands over with storetool export and import.",
                       e.code(), e.kind());
  }
}

}  // namespace store
