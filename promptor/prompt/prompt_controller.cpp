#include "promptor/prompt/prompt_controller.h"

#include <algorithm>

#include "common/text_rules.h"
#include "promptor/prompt/prompt_layout.h"
#include "promptor/prompt/prompt_text.h"

namespace promptor::prompt {

namespace {

constexpr int kMaxRows = 3;

std::vector<CandidateWord> WithoutEmptyWords(std::vector<CandidateWord> words) {
  words.erase(std::remove_if(words.begin(), words.end(), [](const CandidateWord& w) { return w.word.empty(); }),
              words.end());
  return words;
}

}  // namespace

PromptController::PromptController(PromptView& view, PromptQueries* queries, RunCommand run)
    : view_(view), queries_(queries), run_(std::move(run)), tip_(texts::kStartTip) {}

// ---- store reads ----

std::vector<CandidateWord> PromptController::FirstWords() {
  if (!queries_) return {};
  try {
    return WithoutEmptyWords(queries_->FirstWords());
  } catch (const store::Error&) {
    return {};
  }
}

std::optional<int64_t> PromptController::WordId(std::string_view word) {
  if (!queries_ || word.empty()) return std::nullopt;
  try {
    return queries_->WordId(word);
  } catch (const store::Error&) {
    return std::nullopt;
  }
}

std::vector<CandidateWord> PromptController::NextWords(size_t position, int64_t previousId, std::string_view prefix) {
  if (!queries_) return {};
  try {
    return WithoutEmptyWords(queries_->NextWords(static_cast<int>(position), previousId, prefix));
  } catch (const store::Error&) {
    return {};
  }
}

std::optional<CommandRef> PromptController::FindCommand(std::string_view text) {
  if (!queries_ || text.empty()) return std::nullopt;
  try {
    return queries_->FindCommand(text);
  } catch (const store::Error&) {
    return std::nullopt;
  }
}

std::vector<ListedCommand> PromptController::AllCommands() {
  if (!queries_) return {};
  try {
    return queries_->AllCommands();
  } catch (const store::Error&) {
    return {};
  }
}

// ---- opening and timers ----

void PromptController::Open() {
  tip_ = TipMarquee(texts::kStartTip);
  typingTipShown_ = listTipShown_ = false;
  listShown_ = true;
  listMode_ = listLoaded_ = enteringList_ = browsingList_ = leavingList_ = false;
  lastWordPosition_ = wordPosition_ = 0;
  for (auto& list : candidates_) list = {};
  candidates_[0].words = FirstWords();
  noFirstWords_ = candidates_[0].words.empty();
  view_.SetTipText(tip_.text());
  LoadCandidateWords(0, {}, 0);
}

void PromptController::TrackWords() {
  if (closed_) return;
  const std::string text = view_.CommandText();
  const size_t caret = std::min(view_.CaretPosition(), text.size());

  const size_t chars = CharacterCount(std::string_view(text).substr(0, caret));
  view_.SetWordListOffset(static_cast<int>(std::min<size_t>(chars * layout::kCaretStep, layout::kMaxWordsOffset)));

  const size_t position = WordPositionAt(text, caret);
  if (position != lastWordPosition_)
    for (auto& list : candidates_) list.loaded = false;
  lastWordPosition_ = wordPosition_ = position;
  // The words are noted before the load, which looks up the one before the
  // caret.
  RecordTypedWords(text);
  LoadCandidateWords(position, text, caret);

  if (!browsingList_) MatchTypedWord(WordAt(text, position));

  const int count = view_.WordCount();
  if (count > 0 && !listMode_) {
    ShowWords(true);
    listShown_ = true;
    if (count == 1 && view_.SelectedWord() != 0) view_.SelectWord(0);
  } else if (count == 0 && listShown_) {
    ShowWords(false);
    listShown_ = false;
  }
}

void PromptController::TickTip() {
  if (closed_ || !tipRunning_) return;
  if (auto shown = tip_.Tick()) view_.SetTipText(*shown);
}

// ---- candidate lists ----

void PromptController::ShowCandidates(const std::vector<CandidateWord>& words, int rows) {
  view_.ClearWords();
  for (const auto& w : words) view_.AddWord(w.word);
  view_.SetWordRows(rows);
  if (words.size() == 1) view_.SelectWord(0);
}

void PromptController::LoadCandidateWords(size_t position, std::string_view text, size_t caret) {
  if (position >= kCandidateLists) {
    // Too deep into the text: nothing to offer.
    if (view_.WordCount() > 0) {
      view_.ClearWords();
      view_.SetWordRows(0);
    }
    return;
  }
  CandidateList& list = candidates_[position];
  if (list.loaded) return;

  if (position == 0) {
    // The first words were read when the window opened; each adds a row,
    // up to three.
    const auto& words = noFirstWords_ ? std::vector<CandidateWord>{} : list.words;
    ShowCandidates(words, std::min<int>(static_cast<int>(words.size()), kMaxRows));
    list.loaded = true;
    return;
  }

  auto previous = WordId(typedWords_[position - 1]);
  if (!previous) {
    // A word typed by hand: nothing follows it. Tried again next tick.
    view_.ClearWords();
    view_.SetWordRows(0);
    return;
  }
  list.loaded = true;
  list.words = NextWords(position, *previous, TextBeforeCurrentWord(text, caret));
  // The list grows by a row for the second, third and fourth candidate: a
  // single candidate leaves it no rows high.
  const int rows = std::clamp(static_cast<int>(list.words.size()) - 1, 0, kMaxRows);
  ShowCandidates(list.words, rows);
}

void PromptController::RecordTypedWords(std::string_view text) {
  // Every word of the text as it stands, so that the word before the caret
  // is known however fast it was typed or pasted.
  size_t start = 0;
  for (size_t k = 0; k < kTypedWords; ++k) {
    size_t blank = text.find(' ', start);
    typedWords_[k] = std::string(text.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) return;
    start = blank + 1;
  }
}

void PromptController::MatchTypedWord(std::string_view text) {
  if (!text.empty()) {
    const std::string_view word = WordForMatching(text, wordPosition_);
    // An empty word would match every item: it selects nothing.
    if (!word.empty()) {
      for (int i = 0, n = view_.WordCount(); i < n; ++i) {
        if (common::StartsWithIgnoringCase(view_.WordAt(i), word)) {
          if (view_.SelectedWord() != i) view_.SelectWord(i);
          break;
        }
      }
    }
  }
  const std::string whole = view_.CommandText();
  if (FindCommand(common::TrimBlanks(std::string_view(whole)))) {
    if (!commandMatched_) {
      view_.SetCommandMatched(true);
      commandMatched_ = true;
      tip_.Want(texts::kRunTip);
    }
  } else {
    SetPlainColours();
    listTipShown_ = typingTipShown_ = false;
  }
}

void PromptController::SetPlainColours() {
  view_.SetCommandMatched(false);
  commandMatched_ = false;
}

// ---- completion ----

void PromptController::Complete() {
  if (!commandBoxVisible_ || listMode_) return;
  if (enteringList_) {
    // The focus went to the candidate list by Up or Down: nothing to complete.
    enteringList_ = false;
    return;
  }
  // Keys typed since the last tick would otherwise meet the word position
  // and the list of that tick.
  TrackWords();
  const int selected = view_.SelectedWord();
  const std::string word = selected >= 0 && selected < view_.WordCount() ? view_.WordAt(selected) : std::string();
  if (word.empty()) {
    MoveFocus(Control::RunButton);
    return;
  }
  // The chosen word replaces the word under the caret; whatever followed it
  // is dropped.
  const std::string text = view_.CommandText();
  const std::string completed = text.substr(0, WordStart(text, wordPosition_)) + word + " ";
  view_.SetCommandText(completed);
  if (wordPosition_ < kTypedWords) typedWords_[wordPosition_] = word;
  view_.SetCaretPosition(completed.size());
  browsingList_ = false;
  // Leaving the list for the text box now is the end of this completion,
  // not the start of another.
  if (focus_ == Control::WordList) leavingList_ = true;
  MoveFocus(Control::CommandBox);
}

// ---- keys ----

bool PromptController::KeyDown(Control where, Key key, bool shift) {
  if (closed_) return false;
  if (key == Key::Escape) {
    Close();
    return true;
  }
  if (key == Key::Tab) {
    MoveFocus(NextInTabOrder(where, shift));
    return true;
  }
  switch (where) {
    case Control::CommandBox:
      return CommandBoxKey(key);
    case Control::WordList:
      return WordListKey(key);
    case Control::CommandList:
      return CommandListKey(key);
    case Control::RunButton:
      if (key != Key::Enter) return false;
      RunClicked();
      return true;
    case Control::TipBox:
      if (key != Key::Left && key != Key::Up) return false;
      MoveFocus(listMode_ ? Control::CommandList : Control::CommandBox);
      return true;
    case Control::None:
      break;
  }
  return false;
}

bool PromptController::CommandBoxKey(Key key) {
  if (!typingTipShown_ || commandMatched_) {
    if (commandMatched_) SetPlainColours();
    typingTipShown_ = true;
    listTipShown_ = false;
    tip_.Want(texts::kTypingTip);
  }
  switch (key) {
    case Key::Enter: {
      const std::string text = view_.CommandText();
      if (auto command = FindCommand(common::TrimBlanks(std::string_view(text))))
        Run(*command);
      else
        Complete();
      return true;
    }
    case Key::Up:
      if (listShown_ && view_.WordCount() > 0) EnterWordList(false);
      return true;
    case Key::Down:
      // Also brings back a hidden list, but never moves into an empty one.
      if (view_.WordCount() > 0) EnterWordList(true);
      return true;
    case Key::F2:
      if (!listMode_) EnterListMode();
      return true;
    default:
      MatchTypedWord(view_.CommandText());
      return false;
  }
}

void PromptController::EnterWordList(bool fromDown) {
  enteringList_ = browsingList_ = true;
  if (fromDown) {
    if (!listShown_) ShowWords(true);
    listShown_ = true;
  } else {
    listShown_ = false;
  }
  MoveFocus(Control::WordList);
  MatchTypedWord(view_.CommandText());
}

bool PromptController::WordListKey(Key key) {
  if (!listTipShown_ || commandMatched_) {
    if (commandMatched_) SetPlainColours();
    listTipShown_ = true;
    typingTipShown_ = false;
    tip_.Want(texts::kListTip);
  }
  switch (key) {
    case Key::Enter:
      Complete();
      return true;
    case Key::Left:
    case Key::Backspace:
      ReturnFromWordList();
      return true;
    case Key::Up:
      if (view_.SelectedWord() != 0) return false;
      ReturnFromWordList();
      return true;
    default:
      return false;
  }
}

void PromptController::ReturnFromWordList() {
  if (!listShown_) return;
  leavingList_ = true;
  MoveFocus(Control::CommandBox);
}

bool PromptController::CommandListKey(Key key) {
  if (key == Key::Enter) {
    RunClicked();
    return true;
  }
  if (key == Key::F2) {
    LeaveListMode();
    return true;
  }
  return false;
}

// ---- list mode ----

void PromptController::EnterListMode() {
  if (!listLoaded_) {
    for (const auto& c : AllCommands()) view_.AddListEntry(ListEntryOf(c.text, c.shortcut));
    listLoaded_ = true;
  }
  if (listShown_) {
    ShowWords(false);
    listShown_ = false;
  }
  tipRunning_ = false;
  view_.EnableTipTimer(false);
  view_.SetTipText(texts::kRunTip);
  commandBoxVisible_ = false;
  view_.ShowCommandBox(false);
  view_.ShowCommandList(true);
  MoveFocus(Control::CommandList);
  listMode_ = true;
}

void PromptController::LeaveListMode() {
  listShown_ = true;
  ShowWords(true);
  view_.ShowCommandList(false);
  commandBoxVisible_ = true;
  view_.ShowCommandBox(true);
  MoveFocus(Control::CommandBox);
  tipRunning_ = true;
  view_.EnableTipTimer(true);
  // The marquee goes on from where it stood.
  view_.SetTipText(tip_.text());
  listMode_ = false;
}

// ---- running ----

void PromptController::RunClicked() {
  if (closed_) return;
  // Blanks around the text (the completion leaves one) are not part of it.
  const std::string text =
      listMode_ ? CommandTextOfListEntry(view_.ListText()) : std::string(common::TrimBlanks(view_.CommandText()));
  auto command = FindCommand(text);
  if (!command) {
    view_.ShowNoCommand();
    if (!closed_) MoveFocus(listMode_ ? Control::CommandList : Control::CommandBox);
    return;
  }
  Run(*command);
}

void PromptController::Run(const CommandRef& command) {
  // No key or timer of the prompt acts once a command runs.
  closed_ = true;
  view_.StepAside();
  try {
    // The run tells the user itself what could not run.
    runFailed_ = !(run_ && run_(command.id, command.type));
  } catch (...) {
    // The window reports what escaped and then ends the prompt, which has
    // stepped aside already.
    runFailed_ = true;
    throw;
  }
  view_.Close();
}

void PromptController::Close() {
  if (closed_) return;
  closed_ = true;
  view_.Close();
}

// ---- focus ----

void PromptController::ShowWords(bool visible) {
  wordsVisible_ = visible;
  view_.ShowWordList(visible);
}

bool PromptController::CanFocus(Control c) const {
  switch (c) {
    case Control::CommandBox:
      return commandBoxVisible_;
    case Control::CommandList:
      return listMode_ || !commandBoxVisible_;
    case Control::WordList:
      return wordsVisible_;
    case Control::RunButton:
    case Control::TipBox:
      return true;
    case Control::None:
      break;
  }
  return false;
}

Control PromptController::NextInTabOrder(Control from, bool backwards) const {
  static constexpr Control kOrder[] = {Control::CommandBox, Control::CommandList, Control::RunButton, Control::WordList,
                                       Control::TipBox};
  constexpr int n = static_cast<int>(std::size(kOrder));
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (kOrder[i] == from) at = i;
  for (int step = 1; step < n; ++step) {
    const Control c = kOrder[((at + (backwards ? -step : step)) % n + n) % n];
    if (CanFocus(c)) return c;
  }
  return from;
}

void PromptController::MoveFocus(Control to) {
  if (closed_ || to == focus_) return;
  const Control from = focus_;
  focus_ = to;
  view_.FocusControl(to);
  LostFocus(from);
}

void PromptController::FocusGained(Control control) {
  if (closed_ || control == focus_ || control == Control::None) return;
  const Control from = focus_;
  focus_ = control;
  LostFocus(from);
}

void PromptController::LostFocus(Control from) {
  if (closed_) return;
  if (from == Control::CommandBox) {
    Complete();
  } else if (from == Control::WordList) {
    if (leavingList_) {
      // Back to typing: the tracker matches the typed word again.
      leavingList_ = false;
      browsingList_ = false;
    } else {
      Complete();
    }
  }
}

}  // namespace promptor::prompt
