#include "storelink/core/id_list.h"

#include <cstring>
#include <limits>

#include "common/id_list.h"

namespace storelink {

std::optional<int32_t> CommandId(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

bool IdList::Append(int32_t id) {
  const std::string item = common::IdText(id);
  if (text_.size() + item.size() + 1 > capacity_) return false;
  text_ += item;
  return true;
}

void IdList::CopyTo(char* buffer) const {
  std::memcpy(buffer, text_.data(), text_.size());
  buffer[text_.size()] = '\0';
}

}  // namespace storelink
