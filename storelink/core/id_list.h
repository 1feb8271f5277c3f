// Id lists as Promptor's command line takes them, bounded by the caller's
// buffer. Each id is written by common::IdText ("-12").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace storelink {

// A command id read from the store, when it fits the 32 bits every caller
// carries.
std::optional<int32_t> CommandId(int64_t value);

// An id list bounded by the byte buffer it is meant for: a buffer of
// `capacity` bytes holds capacity - 1 characters and the terminating zero.
// Only whole ids are ever added.
class IdList {
 public:
  explicit IdList(size_t capacity) : capacity_(capacity) {}

  // Appends the id when all of it still fits; false, and nothing added,
  // when it does not.
  bool Append(int32_t id);
  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }
  // Writes the text and its zero into a buffer of at least capacity bytes.
  void CopyTo(char* buffer) const;

 private:
  size_t capacity_;
  std::string text_;
};

}  // namespace storelink
