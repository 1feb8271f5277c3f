// What the prompt's logic needs of its window. The window implements it
// with real controls; the tests with plain fields.
#pragma once

#include <cstddef>
#include <string>

namespace promptor::prompt {

// The controls that can hold the input focus.
enum class Control { None, CommandBox, WordList, CommandList, RunButton, TipBox };

class PromptView {
 public:
  virtual ~PromptView() = default;

  // The text box of the typed command (UTF-8; the caret as a byte offset).
  virtual std::string CommandText() const = 0;
  virtual void SetCommandText(const std::string& text) = 0;
  virtual size_t CaretPosition() const = 0;
  virtual void SetCaretPosition(size_t caret) = 0;
  // Light green when the text is a command, the plain colours otherwise.
  virtual void SetCommandMatched(bool matched) = 0;
  virtual void ShowCommandBox(bool visible) = 0;

  // The candidate list under the caret. Selection -1 is none.
  virtual void ClearWords() = 0;
  virtual void AddWord(const std::string& word) = 0;
  virtual int WordCount() const = 0;
  virtual std::string WordAt(int index) const = 0;
  virtual int SelectedWord() const = 0;
  virtual void SelectWord(int index) = 0;
  virtual void SetWordRows(int rows) = 0;
  // Left edge, in twips from the text box's left edge.
  virtual void SetWordListOffset(int twips) = 0;
  virtual void ShowWordList(bool visible) = 0;

  // The list of all commands that replaces the text box in list mode.
  virtual void AddListEntry(const std::string& entry) = 0;
  virtual std::string ListText() const = 0;
  virtual void ShowCommandList(bool visible) = 0;

  virtual void SetTipText(const std::string& text) = 0;
  virtual void EnableTipTimer(bool enabled) = 0;

  // Gives a control the focus. The window reports the change back through
  // PromptController::FocusGained, which then does nothing.
  virtual void FocusControl(Control control) = 0;

  // "Command does not exist", modal.
  virtual void ShowNoCommand() = 0;
  // A command is about to run: the window steps aside, so that what the
  // command opens (or reports) is not covered by it.
  virtual void StepAside() = 0;
  // Closes the window; the program ends.
  virtual void Close() = 0;
};

}  // namespace promptor::prompt
