// The export's file on Windows, as storetool and Kernel write and read it.
#pragma once

#include <string>
#include <string_view>

namespace storetool {

// Writes the document so that the file is whole or not there: beside its
// place first, then moved over it, so that an older backup of the same
// name stays whole when writing fails. Throws TransferError ("cannot write
// FILE ...").
void WriteExportFile(const std::wstring& path, std::string_view document);

// The whole file. Throws TransferError ("cannot read FILE ...").
std::string ReadExportFile(const std::wstring& path);

}  // namespace storetool
