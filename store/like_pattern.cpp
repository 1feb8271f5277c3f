#include "store/like_pattern.h"

namespace store {

std::string ContainsPattern(std::string_view typed) {
  std::string pattern("%");
  for (char c : typed) {
    switch (c) {
      case '*':
        pattern += '%';
        break;
      case '?':
        pattern += '_';
        break;
      case '%':
      case '_':
      case '\\':
        pattern += '\\';
        pattern += c;
        break;
      default:
        pattern += c;
    }
  }
  pattern += '%';
  return pattern;
}

}  // namespace store
