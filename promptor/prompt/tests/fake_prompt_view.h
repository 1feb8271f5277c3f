// A PromptView of plain fields, and a user who types into it.
#pragma once

#include <string>
#include <vector>

#include "promptor/prompt/prompt_controller.h"
#include "promptor/prompt/prompt_view.h"

namespace prompttest {

using promptor::prompt::Control;
using promptor::prompt::Key;

class FakeView : public promptor::prompt::PromptView {
 public:
  std::string CommandText() const override { return text; }
  void SetCommandText(const std::string& t) override {
    text = t;
    if (caret > text.size()) caret = text.size();
  }
  size_t CaretPosition() const override { return caret; }
  void SetCaretPosition(size_t c) override { caret = c; }
  void SetCommandMatched(bool m) override { matched = m; }
  void ShowCommandBox(bool v) override { commandBoxVisible = v; }
  void ClearWords() override {
    words.clear();
    selected = -1;
  }
  void AddWord(const std::string& w) override { words.push_back(w); }
  int WordCount() const override { return static_cast<int>(words.size()); }
  std::string WordAt(int i) const override { return i >= 0 && i < WordCount() ? words[static_cast<size_t>(i)] : ""; }
  int SelectedWord() const override { return selected; }
  void SelectWord(int i) override { selected = i >= 0 && i < WordCount() ? i : -1; }
  void SetWordRows(int r) override { rows = r; }
  void SetWordListOffset(int t) override { offset = t; }
  void ShowWordList(bool v) override { wordsVisible = v; }
  void AddListEntry(const std::string& e) override { entries.push_back(e); }
  std::string ListText() const override { return listText; }
  void ShowCommandList(bool v) override { listVisible = v; }
  void SetTipText(const std::string& t) override { tip = t; }
  void EnableTipTimer(bool e) override { tipTimer = e; }
  void FocusControl(Control c) override { focus = c; }
  void ShowNoCommand() override { ++noCommandShown; }
  void StepAside() override { steppedAside = true; }
  void Close() override { closed = true; }

  std::string text;
  size_t caret = 0;
  bool matched = false;
  bool commandBoxVisible = true;
  std::vector<std::string> words;
  int selected = -1;
  int rows = -1;
  int offset = -1;
  bool wordsVisible = true;
  std::vector<std::string> entries;
  std::string listText;
  bool listVisible = false;
  std::string tip;
  bool tipTimer = true;
  Control focus = Control::CommandBox;
  int noCommandShown = 0;
  bool steppedAside = false;
  bool closed = false;
};

// Keys as the text box would get them: the prompt sees each key first, then
// the text changes at the caret unless the prompt used the key.
class Typist {
 public:
  Typist(promptor::prompt::PromptController& c, FakeView& v) : c_(c), v_(v) {}

  // Types `chars`; with `track`, the tracker ticks after every key, as for
  // someone typing slower than it polls.
  void Type(const std::string& chars, bool track = true) {
    for (char ch : chars) {
      if (!c_.KeyDown(Control::CommandBox, Key::Other)) {
        v_.text.insert(v_.caret, 1, ch);
        ++v_.caret;
      }
      if (track) c_.TrackWords();
    }
  }
  void Backspace(int times = 1) {
    for (int i = 0; i < times; ++i) {
      if (!c_.KeyDown(Control::CommandBox, Key::Backspace) && v_.caret > 0) {
        v_.text.erase(--v_.caret, 1);
      }
      c_.TrackWords();
    }
  }
  // Replaces the whole text (a paste) with the caret at `caret` (end when npos).
  void Paste(const std::string& t, size_t caret = std::string::npos) {
    v_.text = t;
    v_.caret = caret == std::string::npos ? t.size() : caret;
  }
  bool Press(Key k, bool shift = false) { return c_.KeyDown(v_.focus, k, shift); }
  void Track(int ticks = 1) {
    for (int i = 0; i < ticks; ++i) c_.TrackWords();
  }

 private:
  promptor::prompt::PromptController& c_;
  FakeView& v_;
};

}  // namespace prompttest
