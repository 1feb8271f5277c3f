#include "storelink/core/id_list.h"

#include <cstring>
#include <limits>

namespace storelink {

std::string IdText(int32_t id) {
  std::string text(1, '-');
  text += std::to_string(id);
  return text;
}

std::optional<int32_t> CommandId(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

bool IdList::Append(int32_t id) {
  std::string item = IdText(id);
  if (text_.size() + item.size() + 1 > capacity_) return false;
  text_ += item;
  return true;
}

void IdList::CopyTo(char* buffer) const {
  std::memcpy(buffer, text_.data(), text_.size());
  buffer[text_.size()] = '\0';
}

}  // namespace storelink
