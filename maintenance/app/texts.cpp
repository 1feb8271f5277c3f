#include "maintenance/app/texts.h"

#include "common/win32/text.h"

namespace maintenance {

std::wstring Text(UINT id) { return common::ResourceText(GetModuleHandleW(nullptr), id); }

}  // namespace maintenance
