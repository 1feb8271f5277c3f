// The prompt's behaviour: word tracking, candidate lists, completion, the
// keys of each control, list mode, running and the tip marquee. It drives a
// PromptView and reads the store through PromptQueries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "promptor/prompt/prompt_queries.h"
#include "promptor/prompt/prompt_view.h"
#include "promptor/prompt/tip_marquee.h"

namespace promptor::prompt {

enum class Key { Enter, Tab, Up, Down, Left, Backspace, F2, Escape, Other };

// Runs a command: its id and its type (0 simple, 1 group) as the mode.
// False when it could not run; it has then told the user why.
using RunCommand = std::function<bool(int64_t id, int mode)>;

class PromptController {
 public:
  // Candidate lists exist for the first 21 word positions, typed words for
  // the first 41; further words offer nothing.
  static constexpr size_t kCandidateLists = 21;
  static constexpr size_t kTypedWords = 41;

  // `queries` may be null (no store): the prompt then offers nothing and
  // runs nothing.
  PromptController(PromptView& view, PromptQueries* queries, RunCommand run);
  PromptController(const PromptController&) = delete;
  PromptController& operator=(const PromptController&) = delete;

  // The window has opened: reads the first words and shows them.
  void Open();
  // The word-tracking timer (every 150 ms).
  void TrackWords();
  // The tip timer (every 70 ms).
  void TickTip();
  // A key went down in a control, before it changes anything there. True
  // when the prompt used the key and the control must not see it.
  bool KeyDown(Control where, Key key, bool shift = false);
  // The focus arrived at a control (also by mouse or by the window itself).
  void FocusGained(Control control);
  // The Run button.
  void RunClicked();
  // A command was chosen and could not run.
  bool runFailed() const { return runFailed_; }

  Control focus() const { return focus_; }
  bool closed() const { return closed_; }
  bool commandMatched() const { return commandMatched_; }
  bool listMode() const { return listMode_; }
  bool listShown() const { return listShown_; }
  bool browsingList() const { return browsingList_; }
  size_t wordPosition() const { return wordPosition_; }
  const std::string& typedWord(size_t position) const { return typedWords_.at(position); }
  const TipMarquee& tip() const { return tip_; }

 private:
  struct CandidateList {
    std::vector<CandidateWord> words;
    bool loaded = false;
  };

  void LoadCandidateWords(size_t position, std::string_view text, size_t caret);
  void ShowCandidates(const std::vector<CandidateWord>& words, int rows);
  void MatchTypedWord(std::string_view text);
  void Complete();
  void RecordTypedWords(std::string_view text);

  bool CommandBoxKey(Key key);
  bool WordListKey(Key key);
  bool CommandListKey(Key key);
  void EnterWordList(bool fromDown);
  void ReturnFromWordList();
  void EnterListMode();
  void LeaveListMode();

  void MoveFocus(Control to);
  void LostFocus(Control from);
  Control NextInTabOrder(Control from, bool backwards) const;
  bool CanFocus(Control c) const;
  void ShowWords(bool visible);
  void SetPlainColours();
  void Run(const CommandRef& command);
  void Close();

  // Store reads: a failing store offers nothing rather than failing the
  // window.
  std::vector<CandidateWord> FirstWords();
  std::optional<int64_t> WordId(std::string_view word);
  std::vector<CandidateWord> NextWords(size_t position, int64_t previousId, std::string_view prefix);
  std::optional<CommandRef> FindCommand(std::string_view text);
  std::vector<ListedCommand> AllCommands();

  PromptView& view_;
  PromptQueries* queries_;
  RunCommand run_;

  std::array<CandidateList, kCandidateLists> candidates_{};
  std::array<std::string, kTypedWords> typedWords_{};
  size_t wordPosition_ = 0;
  size_t lastWordPosition_ = 0;
  bool noFirstWords_ = false;
  bool listShown_ = true;
  bool listMode_ = false;
  bool listLoaded_ = false;
  bool enteringList_ = false;
  bool browsingList_ = false;
  bool leavingList_ = false;
  bool commandMatched_ = false;
  bool typingTipShown_ = false;
  bool listTipShown_ = false;
  TipMarquee tip_;
  bool tipRunning_ = true;

  Control focus_ = Control::CommandBox;
  bool commandBoxVisible_ = true;
  bool wordsVisible_ = true;
  bool closed_ = false;
  bool runFailed_ = false;
};

}  // namespace promptor::prompt
