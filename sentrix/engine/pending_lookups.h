// Shortcut chords waiting for the command store. A look-up that cannot get
// the store (another program holds its write lock past Storelink's short
// wait, or the store failed) keeps its chord; the chords are tried again in
// the order they were typed, and one that still fails after a bound is
// handed back to be reported, so none is ever lost without a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sentrix/engine/store_result.h"

namespace sentrix {

class PendingLookups {
 public:
  // Chords kept at most; a chord past it is refused (and reported by the caller).
  static constexpr std::size_t kMaxPending = 64;

  // One look-up: kDone (the caller has run the command), kNone (no command
  // holds it), kBusy or kFailed (try again later).
  using LookUp = std::function<StoreResult(const std::string& characters)>;

  struct GivenUp {
    std::string characters;
    StoreResult last;  // what the store answered last: kBusy or kFailed
  };

  explicit PendingLookups(uint32_t giveUpMs) : giveUpMs_(giveUpMs) {}

  // Keeps a chord that ended at tick `now`; false when kMaxPending are waiting.
  bool Add(std::string characters, uint32_t now);

  // One pass at tick `now`: the oldest chord is looked up, then the next,
  // until one cannot get the store; that one and those behind it wait for the
  // next pass (one failing store call per pass at most). After a failure,
  // every waiting chord whose bound has passed is dropped and returned.
  std::vector<GivenUp> Retry(uint32_t now, const LookUp& lookUp);

  bool empty() const { return waiting_.empty(); }
  std::size_t size() const { return waiting_.size(); }
  void Clear() { waiting_.clear(); }

 private:
  struct Chord {
    std::string characters;
    uint32_t since;
  };

  uint32_t giveUpMs_;
  std::deque<Chord> waiting_;
};

// The shortcut as the user knows it: "<Ctrl-Shift K2>".
std::string ShortcutName(const std::string& characters);

// What the user is told about chords given up after `giveUpMs`: one
// sentence naming each shortcut (the first few, and how many more).
std::string GivenUpText(const std::vector<PendingLookups::GivenUp>& givenUp, uint32_t giveUpMs);

// What the user is told about a chord refused because too many wait.
std::string RefusedText(const std::string& characters);

}  // namespace sentrix
