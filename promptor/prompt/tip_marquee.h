// The tip box's marquee: a wanted tip is shown at the next tick; a tip
// longer than the box runs left one character per tick and repeats.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace promptor::prompt {

class TipMarquee {
 public:
  // Tips up to this many characters stand still.
  static constexpr size_t kStillLength = 45;

  explicit TipMarquee(std::string initial);

  // The tip to show from the next tick on.
  void Want(std::string tip) { wanted_ = std::move(tip); }
  const std::string& wanted() const { return wanted_; }
  const std::string& shown() const { return shown_; }
  // What the box shows now.
  const std::string& text() const { return scroll_; }

  // One tick: the text the box shows from now on, or nothing when it stays.
  std::optional<std::string> Tick();

 private:
  std::string shown_;
  std::string wanted_;
  std::string scroll_;
  size_t next_ = 0;  // next character of shown_ to append
};

}  // namespace promptor::prompt
