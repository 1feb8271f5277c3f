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

// The one rule for where the store of the programs in programFolder lies:
// the data folder that the product key names, when the product key names
// programFolder as the installed programs' folder; otherwise programFolder
// itself. So an install keeps its store where its users may write, while a
// portable copy, scripts/run's suite and a test's folder keep theirs beside
// the programs, even on a machine where Orvane is installed too.
std::wstring StoreFolderFor(const std::wstring& programFolder);

// Opens the store of the programs in programFolder (found by the rule
// above) with the key setting. Throws store::Error with a clear message
// and its kind when the file is missing (kMissing), there is no usable key
// (kKeyRefused) or the store cannot be opened.
Database OpenStoreIn(const std::wstring& programFolder, const wchar_t* fileName = L"kernel.mdb",
                     const OpenOptions& options = {});
// The same for a store folder given as it is (storetool --store).
Database OpenStoreAt(const std::wstring& storeFolder, const wchar_t* fileName = L"kernel.mdb",
                     const OpenOptions& options = {});

}  // namespace store
