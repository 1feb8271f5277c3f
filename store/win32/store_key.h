// The store's key: a registry setting under the product key, protected with
// the platform's data protection (machine scope) and never kept in clear.
#pragma once

#include <string>

#include "common/registry_names.h"
#include "store/database.h"

namespace store {

// The key, or an explanation in error.
bool ReadStoreKey(std::string& key, std::string& error);
bool WriteStoreKey(const std::string& key, std::string& error);

// Opens folder\kernel.mdb with the key setting. Throws store::Error with a
// clear message and its kind when the file is missing (kMissing), there is
// no usable key (kKeyRefused) or the store cannot be opened.
Database OpenStoreIn(const std::wstring& folder, const wchar_t* fileName = L"kernel.mdb",
                     const OpenOptions& options = {});

}  // namespace store
