#include "promptor/prompt/tip_marquee.h"

namespace promptor::prompt {

TipMarquee::TipMarquee(std::string initial) : shown_(initial), wanted_(initial), scroll_(std::move(initial)) {}

std::optional<std::string> TipMarquee::Tick() {
  if (shown_ != wanted_) {
    shown_ = scroll_ = wanted_;
    next_ = 0;
    return shown_;
  }
  if (shown_.size() <= kStillLength) return std::nullopt;
  // Drop the first character and append the next one of the tip: the text
  // is rotated, so no character is ever lost.
  scroll_.erase(0, 1);
  scroll_ += shown_[next_];
  if (++next_ == shown_.size()) next_ = 0;
  return scroll_;
}

}  // namespace promptor::prompt
