#include "sentrix/engine/pending_lookups.h"

#include <algorithm>

namespace sentrix {

namespace {

// Shortcuts named in one report; the rest are counted.
constexpr std::size_t kNamedInReport = 4;

bool Failed(StoreResult result) { return result == StoreResult::kBusy || result == StoreResult::kFailed; }

}  // namespace

bool PendingLookups::Add(std::string characters, uint32_t now) {
  if (waiting_.size() >= kMaxPending) return false;
  waiting_.push_back(Chord{std::move(characters), now});
  return true;
}

std::vector<PendingLookups::GivenUp> PendingLookups::Retry(uint32_t now, const LookUp& lookUp) {
  std::vector<GivenUp> givenUp;
  while (!waiting_.empty()) {
    const StoreResult result = lookUp(waiting_.front().characters);
    if (!Failed(result)) {
      waiting_.pop_front();
      continue;
    }
    // The store failed just now: the chords behind are not tried in this
    // pass, but those that have waited their whole bound go.
    auto it = waiting_.begin();
    while (it != waiting_.end()) {
      if (now - it->since >= giveUpMs_) {
        givenUp.push_back(GivenUp{it->characters, result});
        it = waiting_.erase(it);
      } else {
        ++it;
      }
    }
    break;
  }
  return givenUp;
}

std::string ShortcutName(const std::string& characters) { return "<Ctrl-Shift " + characters + ">"; }

std::string GivenUpText(const std::vector<PendingLookups::GivenUp>& givenUp, uint32_t giveUpMs) {
  if (givenUp.empty()) return std::string();
  std::string text = givenUp.size() == 1 ? "The shortcut " : "The shortcuts ";
  const std::size_t named = std::min(givenUp.size(), kNamedInReport);
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) text += i + 1 == named && named == givenUp.size() ? " and " : ", ";
    text += ShortcutName(givenUp[i].characters);
  }
  if (named < givenUp.size()) text += " and " + std::to_string(givenUp.size() - named) + " more";
  const bool allBusy = std::all_of(givenUp.begin(), givenUp.end(),
                                   [](const PendingLookups::GivenUp& g) { return g.last == StoreResult::kBusy; });
  const uint32_t seconds = (giveUpMs + 500) / 1000;
  text += " did not run: the command store ";
  text += allBusy ? "was busy" : "could not be read";
  text += " for " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  text += ". Type ";
  text += givenUp.size() == 1 ? "it" : "them";
  text += allBusy ? " again when the store is free." : " again later.";
  return text;
}

std::string RefusedText(const std::string& characters) {
  return "The shortcut " + ShortcutName(characters) +
         " did not run: too many shortcuts are waiting for the command store. Type it again when the store is "
         "free.";
}

}  // namespace sentrix
