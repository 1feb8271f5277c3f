// The simple-command editor's two type lists, in the order they show, with
// the codes stored for them looked up by entry text.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "store/codes.h"

namespace kernel {

// The 34 object types as the list shows them (not in code order).
const std::array<std::string_view, 34>& ObjectTypeEntries();
// typeMainObject for an entry; nothing for a text that is no entry.
std::optional<int> ObjectTypeCode(std::string_view entry);
// The entry for a stored code; "" for a code that has none.
std::string_view ObjectTypeEntry(int code);

// "(None)", "Text", "Files Of Folder", "File".
const std::array<std::string_view, 4>& ParameterTypeEntries();
// The parameter kind for an entry (its code is null for "(None)"); null for
// a text that is no entry.
const store::ParameterInfo* ParameterTypeOf(std::string_view entry);

}  // namespace kernel
