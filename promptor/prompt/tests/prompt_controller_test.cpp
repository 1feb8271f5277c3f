#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "promptor/executor.h"
#include "promptor/prompt/prompt_controller.h"
#include "promptor/prompt/prompt_layout.h"
#include "promptor/prompt/prompt_text.h"
#include "promptor/prompt/tests/fake_prompt_view.h"
#include "promptor/prompt/tests/indexed_store.h"

using namespace promptor::prompt;
using prompttest::AddIndexed;
using prompttest::FakeView;
using prompttest::Typist;

namespace {

using Strings = std::vector<std::string>;
using Runs = std::vector<std::pair<int64_t, int>>;

// A prompt opened on a store of its own, for tests that go through several
// stores.
struct Session {
  explicit Session(testsupport::TempStore& s)
      : queries(s.db()),
        prompt(view, &queries,
               [this](int64_t id, int mode) {
                 runs.emplace_back(id, mode);
                 return true;
               }),
        user(prompt, view) {
    prompt.Open();
  }
  PromptQueries queries;
  FakeView view;
  Runs runs;
  PromptController prompt;
  Typist user;
};

class PromptTest : public ::testing::Test {
 protected:
  void Open(bool withStore = true) {
    if (withStore) queries = std::make_unique<PromptQueries>(store.db());
    prompt = std::make_unique<PromptController>(view, queries.get(), [this](int64_t id, int mode) {
      runs.emplace_back(id, mode);
      return true;
    });
    prompt->Open();
    user = std::make_unique<Typist>(*prompt, view);
    prompt->TrackWords();
  }
  // The prompt on the two commands most tests type.
  void OpenWithMailAndReports() {
    AddIndexed(store, "open mail");
    AddIndexed(store, "open my reports");
    Open();
  }
  // The tip box after the marquee's next tick.
  std::string TipAfterTick() {
    prompt->TickTip();
    return view.tip;
  }

  testsupport::TempStore store;
  FakeView view;
  Runs runs;
  std::unique_ptr<PromptQueries> queries;
  std::unique_ptr<PromptController> prompt;
  std::unique_ptr<Typist> user;
};

}  // namespace

// ---- opening and the first words ----

TEST_F(PromptTest, OpensWithTheFirstWordsAndTheStartTip) {
  AddIndexed(store, "open mail");
  AddIndexed(store, "close door");
  AddIndexed(store, "backup all");
  AddIndexed(store, "run tests");
  Open();
  EXPECT_EQ(view.words, (Strings{"backup", "close", "open", "run"}));
  EXPECT_EQ(view.rows, 3);  // one row per word, three at most
  EXPECT_EQ(view.selected, -1);
  EXPECT_EQ(view.tip, "Tips");
  EXPECT_TRUE(view.wordsVisible);
  EXPECT_TRUE(prompt->listShown());
  EXPECT_EQ(prompt->focus(), Control::CommandBox);
  EXPECT_FALSE(view.matched);
}

TEST_F(PromptTest, FirstWordListRowsAndTheOnlyWordSelected) {
  struct Case {
    Strings commands;
    int rows;
    int selected;
  } cases[] = {
      {{"alpha"}, 1, 0},
      {{"alpha", "beta"}, 2, -1},
      {{"alpha", "beta", "gamma"}, 3, -1},
      {{"alpha x", "alpha y"}, 1, 0},  // one distinct first word
  };
  for (const auto& c : cases) {
    testsupport::TempStore s;
    for (const auto& t : c.commands) AddIndexed(s, t);
    Session p(s);
    EXPECT_EQ(p.view.rows, c.rows) << c.commands.size();
    EXPECT_EQ(p.view.selected, c.selected) << c.commands.size();
  }
}

TEST_F(PromptTest, AnEmptyStoreOffersNothingAndHidesTheList) {
  Open();
  EXPECT_TRUE(view.words.empty());
  EXPECT_FALSE(view.wordsVisible);
  EXPECT_FALSE(prompt->listShown());
  user->Type("anything ");
  EXPECT_TRUE(view.words.empty());
}

// ---- the main path: open mail / open my reports ----

TEST_F(PromptTest, TypingOffersTheNextWordsAndTabCompletes) {
  const int64_t mail = AddIndexed(store, "open mail");
  AddIndexed(store, "open my reports");
  Open();
  user->Type("open ");
  EXPECT_EQ(view.words, (Strings{"mail", "my"}));
  EXPECT_EQ(view.selected, -1);  // nothing typed of this word yet
  EXPECT_EQ(view.rows, 1);       // two candidates show one row
  EXPECT_EQ(prompt->wordPosition(), 1u);

  user->Type("m");
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(view.WordAt(view.selected), "mail");

  EXPECT_TRUE(user->Press(Key::Tab));
  EXPECT_EQ(view.text, "open mail ");
  EXPECT_EQ(view.caret, view.text.size());
  EXPECT_EQ(view.focus, Control::CommandBox);  // the completion gives the focus back
  EXPECT_EQ(prompt->focus(), Control::CommandBox);
  EXPECT_EQ(prompt->typedWord(1), "mail");

  user->Track();
  EXPECT_TRUE(view.matched);
  EXPECT_TRUE(prompt->commandMatched());
  EXPECT_EQ(TipAfterTick(), "Press <Enter> to run it");
  EXPECT_TRUE(view.words.empty());  // nothing follows "mail"
  EXPECT_FALSE(view.wordsVisible);

  EXPECT_TRUE(user->Press(Key::Enter));
  EXPECT_EQ(runs, (Runs{{mail, 0}}));
  EXPECT_TRUE(view.steppedAside);
  EXPECT_TRUE(view.closed);
}

TEST_F(PromptTest, TypingTheSecondLetterSelectsTheOtherWord) {
  AddIndexed(store, "open mail");
  const int64_t reports = AddIndexed(store, "open my reports");
  Open();
  user->Type("open my");
  EXPECT_EQ(view.WordAt(view.selected), "my");
  user->Press(Key::Tab);
  EXPECT_EQ(view.text, "open my ");
  user->Track();
  EXPECT_EQ(view.words, (Strings{"reports"}));
  EXPECT_EQ(view.rows, 0);  // a single candidate leaves the list no rows high
  EXPECT_EQ(view.selected, 0);
  user->Press(Key::Tab);
  EXPECT_EQ(view.text, "open my reports ");
  user->Track();
  EXPECT_TRUE(view.matched);
  user->Press(Key::Enter);
  EXPECT_EQ(runs, (Runs{{reports, 0}}));
}

TEST_F(PromptTest, TheTypedWordSelectsItsCandidateInAnyLetterCase) {
  struct Case {
    const char* typed;
    const char* selected;  // "" when nothing is selected
  } cases[] = {
      {"open M", "mail"}, {"open mA", "mail"}, {"open MY", "my"}, {"OPEN MAIL", "mail"},
      {"open mails", ""},  // longer than every candidate
      {"open x", ""},
  };
  for (const auto& c : cases) {
    testsupport::TempStore s;
    AddIndexed(s, "open mail");
    AddIndexed(s, "open my reports");
    Session p(s);
    p.user.Paste(c.typed);
    p.user.Track();
    EXPECT_EQ(p.view.WordAt(p.view.selected), c.selected) << c.typed;
  }
}

TEST_F(PromptTest, AFullTextRunsInAnyLetterCaseWithoutCompletion) {
  for (const char* typed : {"open my reports", "Open My Reports", "OPEN MY REPORTS", "  open my reports  "}) {
    testsupport::TempStore s;
    AddIndexed(s, "open mail");
    const int64_t reports = AddIndexed(s, "open my reports");
    Session p(s);
    p.user.Type(typed);
    EXPECT_TRUE(p.prompt.KeyDown(Control::CommandBox, Key::Enter));
    EXPECT_EQ(p.runs, (Runs{{reports, 0}})) << typed;
    EXPECT_EQ(p.view.text, typed);  // not completed first
    EXPECT_TRUE(p.view.closed);
  }
}

TEST_F(PromptTest, AGroupCommandRunsWithItsType) {
  const int64_t group = AddIndexed(store, "morning routine", 1);
  Open();
  user->Type("morning routine");
  user->Press(Key::Enter);
  EXPECT_EQ(runs, (Runs{{group, 1}}));
}

TEST_F(PromptTest, TheCaretBackInTheFirstWordShowsTheFirstWords) {
  AddIndexed(store, "open mail");
  AddIndexed(store, "open my reports");
  AddIndexed(store, "close door");
  Open();
  const Strings first{"close", "open"};
  EXPECT_EQ(view.words, first);
  user->Type("open m");
  EXPECT_EQ(view.words, (Strings{"mail", "my"}));
  view.caret = 2;  // "op|en m"
  user->Track();
  EXPECT_EQ(prompt->wordPosition(), 0u);
  EXPECT_EQ(view.words, first);
  EXPECT_EQ(view.WordAt(view.selected), "open");
  EXPECT_EQ(view.rows, 2);
  view.caret = view.text.size();
  user->Track();
  EXPECT_EQ(view.words, (Strings{"mail", "my"}));
}

TEST_F(PromptTest, CompletingTheMiddleWordDropsTheWordsAfterIt) {
  AddIndexed(store, "open mail now");
  AddIndexed(store, "open my reports");
  Open();
  user->Paste("open ma now", 7);  // caret after "ma"
  user->Track();
  EXPECT_EQ(prompt->wordPosition(), 1u);
  EXPECT_EQ(view.words, (Strings{"mail", "my"}));
  EXPECT_EQ(view.WordAt(view.selected), "mail");
  user->Press(Key::Tab);
  EXPECT_EQ(view.text, "open mail ");
  EXPECT_EQ(view.caret, 10u);
}

TEST_F(PromptTest, ASingleCandidateIsSelectedByTheTracker) {
  for (Key key : {Key::Tab, Key::Enter}) {
    testsupport::TempStore s;
    AddIndexed(s, "open mail");
    Session p(s);
    p.user.Type("open ");
    EXPECT_EQ(p.view.words, (Strings{"mail"}));
    EXPECT_EQ(p.view.rows, 0);
    EXPECT_EQ(p.view.selected, 0);
    p.view.selected = -1;  // the user clicked the selection away
    p.user.Track();
    EXPECT_EQ(p.view.selected, 0);
    EXPECT_TRUE(p.user.Press(key));
    EXPECT_EQ(p.view.text, "open mail ") << (key == Key::Tab ? "Tab" : "Enter");
    EXPECT_FALSE(p.view.closed);
  }
}

TEST_F(PromptTest, CandidateRowsGrowForTheSecondToFourthCandidate) {
  struct Case {
    int candidates;
    int rows;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {7, 3}};
  for (const auto& c : cases) {
    testsupport::TempStore s;
    for (int i = 0; i < c.candidates; ++i) AddIndexed(s, "go place" + std::to_string(i));
    Session p(s);
    p.user.Type("go ");
    EXPECT_EQ(p.view.WordCount(), c.candidates);
    EXPECT_EQ(p.view.rows, c.rows) << c.candidates;
  }
}

TEST_F(PromptTest, FastTypingAndPastingStillOfferTheNextWords) {
  OpenWithMailAndReports();
  user->Type("open m", false);  // faster than the tracker polls
  user->Track();
  EXPECT_EQ(view.words, (Strings{"mail", "my"}));
  EXPECT_EQ(view.WordAt(view.selected), "mail");
  user->Paste("open my r");
  user->Track();
  EXPECT_EQ(view.words, (Strings{"reports"}));
}

TEST_F(PromptTest, TabRightAfterFastTypingCompletesWhatWasTyped) {
  AddIndexed(store, "run probe");
  AddIndexed(store, "run other");
  Open();
  user->Type("run");  // the tracker saw the first word, and selected it
  ASSERT_EQ(view.WordAt(view.selected), "run");
  for (Key key : {Key::Tab, Key::Enter}) {
    user->Paste("run");
    user->Track();
    user->Type(" p", false);  // then two keys and Tab before its next tick
    EXPECT_TRUE(user->Press(key));
    EXPECT_EQ(view.text, "run probe ");
    EXPECT_EQ(view.focus, Control::CommandBox);
  }
}

TEST_F(PromptTest, AWordTypedByHandEmptiesAndHidesTheList) {
  AddIndexed(store, "open mail");
  Open();
  user->Type("opne ");
  EXPECT_TRUE(view.words.empty());
  EXPECT_FALSE(view.wordsVisible);
  EXPECT_FALSE(prompt->listShown());
  // Mended by hand, the list comes back.
  view.caret = 4;
  user->Backspace(3);
  user->Type("pen");
  view.caret = view.text.size();
  user->Track();
  EXPECT_EQ(view.text, "open ");
  EXPECT_EQ(view.words, (Strings{"mail"}));
  EXPECT_TRUE(view.wordsVisible);
}

TEST_F(PromptTest, ListsAreReadAgainWhenTheCaretChangesWordPosition) {
  AddIndexed(store, "open mail");
  Open();
  user->Type("open ");
  EXPECT_EQ(view.words, (Strings{"mail"}));
  AddIndexed(store, "open news");  // another program adds a command
  user->Track(3);
  EXPECT_EQ(view.words, (Strings{"mail"}));  // same position: not read again
  view.caret = 2;
  user->Track();
  view.caret = view.text.size();
  user->Track();
  EXPECT_EQ(view.words, (Strings{"mail", "news"}));
}

TEST_F(PromptTest, TheListFollowsTheCaretUpToTheTextBoxEdge) {
  AddIndexed(store, "open mail");
  Open();
  EXPECT_EQ(view.offset, 0);
  user->Type("open ");
  EXPECT_EQ(view.offset, 5 * layout::kCaretStep);
  user->Paste(std::string(300, 'x'));
  user->Track();
  EXPECT_EQ(view.offset, layout::kMaxWordsOffset);
  user->Paste("caf\xC3\xA9 ");  // characters, not bytes
  user->Track();
  EXPECT_EQ(view.offset, 5 * layout::kCaretStep);
}

// ---- limits ----

TEST_F(PromptTest, WordsBeyondTheListsOfferNothingAndNeverFail) {
  auto w = [](int i) {
    std::string word = "w";
    word += std::to_string(i);
    return word;
  };
  std::string text = w(0);
  for (int i = 1; i < 25; ++i) text += ' ' + w(i);
  AddIndexed(store, text);
  Open();
  // Word by word through all 25 words: candidates up to position 20.
  std::string typed;
  for (int i = 0; i < 25; ++i) {
    if (i) typed += ' ';
    typed += w(i);
    user->Paste(typed + " ");
    user->Track(2);
    if (i + 1 <= 20) {
      EXPECT_EQ(view.words, (Strings{w(i + 1)})) << i;
    } else {
      EXPECT_TRUE(view.words.empty()) << i;
      EXPECT_FALSE(view.wordsVisible) << i;
    }
  }
  EXPECT_EQ(prompt->typedWord(24), "w24");
  user->Paste(text);
  user->Track();
  EXPECT_TRUE(view.matched);
  user->Press(Key::Enter);
  EXPECT_EQ(runs.size(), 1u);
}

TEST_F(PromptTest, ALongTextNeverFails) {
  AddIndexed(store, "open mail");
  Open();
  std::string words;
  for (int i = 0; i < 3000; ++i) words += "word ";
  for (const std::string& text : {std::string(100000, 'x'), words, std::string(5000, ' ')}) {
    user->Paste(text);
    for (size_t caret : {text.size(), text.size() / 2, size_t{1}, size_t{0}}) {
      view.caret = caret;
      user->Track();
      EXPECT_EQ(prompt->wordPosition(), promptor::prompt::WordPositionAt(text, caret));
      EXPECT_LE(view.offset, layout::kMaxWordsOffset);
    }
    view.caret = text.size();
    user->Type("y");
    EXPECT_EQ(view.text.size(), text.size() + 1);
    EXPECT_TRUE(user->Press(Key::Enter));
    EXPECT_TRUE(runs.empty());
  }
}

// ---- keys of the text box ----

TEST_F(PromptTest, EnterOnTextThatIsNoCommandCompletesOrMovesToRun) {
  OpenWithMailAndReports();
  user->Type("open m");
  EXPECT_TRUE(user->Press(Key::Enter));
  EXPECT_EQ(view.text, "open mail ");
  EXPECT_TRUE(runs.empty());
  user->Track();
  user->Type("x");
  EXPECT_EQ(view.selected, -1);
  EXPECT_TRUE(user->Press(Key::Enter));
  EXPECT_EQ(view.focus, Control::RunButton);  // nothing to complete
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(view.closed);
}

TEST_F(PromptTest, TheColourAndTheTipFollowWhetherTheTextIsACommand) {
  AddIndexed(store, "open mail");
  Open();
  user->Type("open mail ");
  EXPECT_TRUE(view.matched);
  EXPECT_TRUE(view.words.empty());
  EXPECT_EQ(TipAfterTick(), "Press <Enter> to run it");
  // A key that leaves the text as it is (Shift): still a command.
  EXPECT_FALSE(user->Press(Key::Other));
  EXPECT_TRUE(view.matched);
  // A key the prompt uses without matching turns it plain until the next tick.
  EXPECT_TRUE(user->Press(Key::Down));
  EXPECT_FALSE(view.matched);
  EXPECT_EQ(prompt->tip().wanted(), texts::kTypingTip);
  user->Track();
  EXPECT_TRUE(view.matched);
  EXPECT_EQ(prompt->tip().wanted(), "Press <Enter> to run it");
  user->Type("x");
  EXPECT_FALSE(view.matched);
  EXPECT_FALSE(prompt->commandMatched());
  user->Press(Key::Other);
  EXPECT_EQ(prompt->tip().wanted(), texts::kTypingTip);
  user->Backspace();
  EXPECT_TRUE(view.matched);
  EXPECT_EQ(prompt->tip().wanted(), "Press <Enter> to run it");
}

TEST_F(PromptTest, TheTypingTipScrollsInTheTipBox) {
  AddIndexed(store, "open mail");
  Open();
  user->Type("o");
  const std::string tip = texts::kTypingTip;
  EXPECT_EQ(TipAfterTick(), tip);
  EXPECT_EQ(TipAfterTick(), tip.substr(1) + tip[0]);
  EXPECT_EQ(TipAfterTick(), tip.substr(2) + tip.substr(0, 2));
}

TEST_F(PromptTest, DownAndUpMoveIntoTheListWithoutCompleting) {
  OpenWithMailAndReports();
  user->Type("open ");
  for (Key key : {Key::Down, Key::Up}) {
    ASSERT_EQ(view.focus, Control::CommandBox);
    EXPECT_TRUE(user->Press(key));
    EXPECT_EQ(view.focus, Control::WordList);
    EXPECT_TRUE(prompt->browsingList());
    EXPECT_EQ(view.text, "open ");  // leaving the text box did not complete
    EXPECT_EQ(key == Key::Down, prompt->listShown());
    user->Track();  // the tracker shows the list again
    EXPECT_TRUE(prompt->listShown());
    EXPECT_TRUE(user->Press(Key::Left));
    EXPECT_EQ(view.focus, Control::CommandBox);
    EXPECT_FALSE(prompt->browsingList());
    EXPECT_EQ(view.text, "open ");
  }
}

TEST_F(PromptTest, DownNeverMovesIntoAnEmptyList) {
  AddIndexed(store, "open mail");
  Open();
  user->Type("open mail ");
  EXPECT_TRUE(view.words.empty());
  EXPECT_TRUE(user->Press(Key::Down));
  EXPECT_TRUE(user->Press(Key::Up));
  EXPECT_EQ(view.focus, Control::CommandBox);
}

// ---- keys of the candidate list ----

TEST_F(PromptTest, EnterInTheListCompletesWithTheChosenWord) {
  OpenWithMailAndReports();
  user->Type("open ");
  user->Press(Key::Down);
  EXPECT_FALSE(user->Press(Key::Down));  // the list moves its selection itself
  view.selected = 1;
  user->Track();
  EXPECT_EQ(view.selected, 1);  // the tracker does not reselect while choosing
  EXPECT_EQ(prompt->tip().wanted(), texts::kListTip);
  EXPECT_TRUE(user->Press(Key::Enter));
  EXPECT_EQ(view.text, "open my ");
  EXPECT_EQ(view.focus, Control::CommandBox);
  EXPECT_FALSE(prompt->browsingList());
}

TEST_F(PromptTest, UpOnTheFirstItemReturnsToTyping) {
  OpenWithMailAndReports();
  user->Type("open ");
  user->Press(Key::Down);
  view.selected = 1;
  EXPECT_FALSE(user->Press(Key::Up));  // not the first item: the list moves
  EXPECT_EQ(view.focus, Control::WordList);
  view.selected = 0;
  EXPECT_TRUE(user->Press(Key::Up));
  EXPECT_EQ(view.focus, Control::CommandBox);
  EXPECT_EQ(view.text, "open ");
}

TEST_F(PromptTest, BackspaceInTheListReturnsToTypingAndTheTrackerMatchesAgain) {
  OpenWithMailAndReports();
  user->Type("open ");
  user->Press(Key::Down);
  EXPECT_TRUE(user->Press(Key::Backspace));
  EXPECT_EQ(view.focus, Control::CommandBox);
  EXPECT_EQ(view.text, "open ");  // the key did not reach the text
  user->Type("mail");
  EXPECT_TRUE(view.matched);
}

TEST_F(PromptTest, LeavingTheListOtherwiseCompletes) {
  OpenWithMailAndReports();
  user->Type("open ");
  user->Press(Key::Down);
  view.selected = 1;
  // Tab from the list: the next control in tab order, and the word completes.
  EXPECT_TRUE(user->Press(Key::Tab));
  EXPECT_EQ(view.text, "open my ");
  EXPECT_EQ(view.focus, Control::CommandBox);

  user->Track();
  user->Type("r");
  user->Press(Key::Down);
  // A click elsewhere (the tip box) completes too.
  view.focus = Control::TipBox;
  prompt->FocusGained(Control::TipBox);
  EXPECT_EQ(view.text, "open my reports ");
  EXPECT_EQ(view.focus, Control::CommandBox);
}

// ---- list mode ----

TEST_F(PromptTest, F2ListsEveryCommandAndRunsTheChosenOne) {
  const int64_t name = AddIndexed(store, "name", 0, "X");
  AddIndexed(store, "other");
  AddIndexed(store, "group", 1, "G");
  AddIndexed(store, "prospect", 2);
  AddIndexed(store, "Orvane Maintenance", 4);
  Open();
  EXPECT_TRUE(user->Press(Key::F2));
  EXPECT_TRUE(prompt->listMode());
  EXPECT_EQ(view.entries, (Strings{"group <Alt G>", "name <Alt X>", "other"}));
  EXPECT_FALSE(view.commandBoxVisible);
  EXPECT_TRUE(view.listVisible);
  EXPECT_FALSE(view.wordsVisible);
  EXPECT_EQ(view.focus, Control::CommandList);
  EXPECT_EQ(view.tip, "Press <Enter> to run it");
  EXPECT_FALSE(view.tipTimer);
  user->Track();
  EXPECT_FALSE(view.wordsVisible);  // the tracker leaves the list hidden in list mode
  view.listText = "name <Alt X>";
  EXPECT_TRUE(user->Press(Key::Enter));
  EXPECT_EQ(runs, (Runs{{name, 0}}));
  EXPECT_TRUE(view.closed);
}

TEST_F(PromptTest, F2AgainReturnsToTypingAndTheListIsReadOnce) {
  AddIndexed(store, "name", 0, "X");
  Open();
  user->Type("na");
  user->Press(Key::F2);
  EXPECT_TRUE(user->Press(Key::F2));
  EXPECT_FALSE(prompt->listMode());
  EXPECT_TRUE(view.commandBoxVisible);
  EXPECT_FALSE(view.listVisible);
  EXPECT_TRUE(view.wordsVisible);
  EXPECT_TRUE(view.tipTimer);
  EXPECT_EQ(view.focus, Control::CommandBox);
  EXPECT_EQ(view.text, "na");  // leaving the text box for the list completed nothing
  EXPECT_EQ(view.tip, prompt->tip().text());
  AddIndexed(store, "later");
  user->Press(Key::F2);
  EXPECT_EQ(view.entries, (Strings{"name <Alt X>"}));
}

TEST_F(PromptTest, ListModeTextThatIsNoCommandSaysSo) {
  AddIndexed(store, "name", 0, "X");
  Open();
  user->Press(Key::F2);
  view.listText = "nothing <Alt X>";
  user->Press(Key::Enter);
  EXPECT_EQ(view.noCommandShown, 1);
  EXPECT_EQ(view.focus, Control::CommandList);
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(view.closed);
}

// ---- the Run button ----

TEST_F(PromptTest, RunButtonWithTextThatIsNoCommandSaysSo) {
  AddIndexed(store, "open mail");
  AddIndexed(store, "prospect thing", 2);
  AddIndexed(store, "hidden thing", 3);
  AddIndexed(store, "Orvane Prospects", 4);
  Open();
  for (const char* text : {"prospect thing", "hidden thing", "Orvane Prospects", "open", "nothing at all", ""}) {
    view.noCommandShown = 0;
    user->Paste(text);
    prompt->RunClicked();
    EXPECT_EQ(view.noCommandShown, 1) << text;
    EXPECT_EQ(view.focus, Control::CommandBox) << text;
  }
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(view.closed);
}

TEST_F(PromptTest, RunButtonRunsACompletedText) {
  const int64_t mail = AddIndexed(store, "open mail");
  Open();
  user->Type("open ");
  user->Press(Key::Tab);
  ASSERT_EQ(view.text, "open mail ");
  prompt->RunClicked();  // the blank the completion left is not part of the command
  EXPECT_EQ(runs, (Runs{{mail, 0}}));
  EXPECT_EQ(view.noCommandShown, 0);
}

TEST_F(PromptTest, EnterOnTheRunButtonClicksIt) {
  const int64_t mail = AddIndexed(store, "Open Mail");
  Open();
  user->Type("open mail");
  EXPECT_TRUE(prompt->KeyDown(Control::RunButton, Key::Enter));
  EXPECT_EQ(runs, (Runs{{mail, 0}}));
}

// The prompt with the real executor behind it, on a store of its own; the
// platform refuses every resource in the words the shell opener uses.
struct ExecutorSession {
  class RefusingOpener : public promptor::Opener {
   public:
    promptor::Outcome ShellOpen(const std::string& p) override { return Refused(p); }
    promptor::Outcome ShellExplore(const std::string& p) override { return Refused(p); }
    promptor::Outcome ShellExploreSpecialFolder(int n) override { return Refused(std::to_string(n)); }
    promptor::Outcome StartProcess(const std::string& p, const std::string&, const std::string&) override {
      return promptor::Outcome::Failed("The program " + p + " could not start: File not found. (error 2)");
    }
    promptor::Outcome ShellExecuteDefault(const std::string& p) override { return Refused(p); }
    bool Missing(const std::string&) override { return false; }

   private:
    static promptor::Outcome Refused(const std::string& p) {
      return promptor::Outcome::Failed("The shell could not open " + p + ": File not found. (error 2)");
    }
  };

  // The prompt's own connection waits only briefly for another's lock.
  explicit ExecutorSession(testsupport::TempStore& s)
      : db(store::Database::Open(s.path(), testsupport::kTestKey, {std::chrono::milliseconds(50)})),
        executor(&db, opener, [this](const std::string& m) { reports.push_back(m); },
                 [] { return store::DateTime{2004, 3, 7, 12, 0, 5}; }),
        queries(db),
        prompt(view, &queries, [this](int64_t id, int mode) { return executor.ExecuteCommand(id, mode); }),
        user(prompt, view) {
    prompt.Open();
  }
  store::Database db;
  RefusingOpener opener;
  Strings reports;
  promptor::Executor executor;
  PromptQueries queries;
  FakeView view;
  PromptController prompt;
  Typist user;
};

Strings LogOf(testsupport::TempStore& s) {
  auto q = s.db().Prepare("SELECT userCommand FROM Log ORDER BY rowid");
  Strings out;
  while (q.Step()) out.push_back(q.Text(0));
  return out;
}

TEST_F(PromptTest, AFailedRunIsReportedWithItsReasonAndThePromptStillEnds) {
  struct Case {
    const char* label;
    int kind;
    std::string path;
    bool storeLocked;
    std::string reportStart;
    std::string reason;
    Strings log;
  } cases[] = {
      {"a program that is gone", 0, "c:\\gone\\notes.exe", false,
       "Resource for command 'open notes' no longer available\n\n",
       "The program c:\\gone\\notes.exe could not start: File not found. (error 2)", {"open notes"}},
      {"a folder the shell refuses", 1, "c:\\gone", false, "Resource for command 'open notes' no longer available\n\n",
       "The shell could not open c:\\gone: File not found. (error 2)", {"open notes"}},
      // Another program holds the store's write lock past the wait: the log
      // row cannot be written, so nothing opens.
      {"a store held by another program", 0, "c:\\gone\\notes.exe", true, "Command 'open notes' could not run.\n\n",
       "The command store stayed busy", {}},
  };
  for (const auto& c : cases) {
    testsupport::TempStore s;
    const int64_t id = AddIndexed(s, "open notes");
    s.db().Run("UPDATE Commands SET typeMainObject = ?, mainObject = ? WHERE IdCommand = ?", c.kind, c.path, id);
    ExecutorSession p(s);
    std::optional<store::Database> other;
    std::optional<store::Transaction> lock;
    if (c.storeLocked) {
      other.emplace(store::Database::Open(s.path(), testsupport::kTestKey));
      lock.emplace(*other);
    }
    p.user.Type("open notes");
    EXPECT_TRUE(p.user.Press(Key::Enter));
    ASSERT_EQ(p.reports.size(), 1u) << c.label;
    EXPECT_EQ(p.reports[0].rfind(c.reportStart + c.reason, 0), 0u) << c.label << ": " << p.reports[0];
    EXPECT_TRUE(p.prompt.runFailed()) << c.label;
    EXPECT_TRUE(p.view.steppedAside) << c.label;
    EXPECT_TRUE(p.view.closed) << c.label;
    // Nothing acts once the prompt has closed.
    EXPECT_FALSE(p.prompt.KeyDown(Control::CommandBox, Key::Enter)) << c.label;
    lock.reset();
    EXPECT_EQ(LogOf(s), c.log) << c.label;
  }
}

TEST_F(PromptTest, WhatEscapesARunGoesOnToTheWindow) {
  // The window reports it and then ends the prompt, which has stepped aside
  // and acts on nothing more.
  AddIndexed(store, "open mail");
  queries = std::make_unique<PromptQueries>(store.db());
  PromptController p(view, queries.get(), [](int64_t, int) -> bool { throw std::bad_alloc(); });
  p.Open();
  Typist t(p, view);
  t.Type("open mail");
  EXPECT_THROW(t.Press(Key::Enter), std::bad_alloc);
  EXPECT_TRUE(view.steppedAside);
  EXPECT_TRUE(p.closed());
  EXPECT_TRUE(p.runFailed());
  EXPECT_FALSE(p.KeyDown(Control::CommandBox, Key::Enter));
}

TEST_F(PromptTest, ASuccessfulRunIsNoFailure) {
  const int64_t mail = AddIndexed(store, "open mail");
  Open();
  user->Type("open mail");
  user->Press(Key::Enter);
  EXPECT_EQ(runs, (Runs{{mail, 0}}));
  EXPECT_FALSE(prompt->runFailed());
}

// ---- Esc, tab order, the tip box ----

TEST_F(PromptTest, EscClosesFromEveryControl) {
  for (Control c : {Control::CommandBox, Control::WordList, Control::CommandList, Control::RunButton, Control::TipBox,
                    Control::None}) {
    FakeView v;
    PromptController p(v, nullptr, nullptr);
    p.Open();
    EXPECT_TRUE(p.KeyDown(c, Key::Escape));
    EXPECT_TRUE(v.closed);
    EXPECT_TRUE(p.closed());
  }
}

TEST_F(PromptTest, TabWithNothingToCompleteGoesToRunAndOn) {
  AddIndexed(store, "open mail");
  AddIndexed(store, "close door");
  Open();
  user->Type("xyz");
  EXPECT_TRUE(user->Press(Key::Tab));
  EXPECT_EQ(view.focus, Control::RunButton);
  EXPECT_TRUE(user->Press(Key::Tab));
  EXPECT_EQ(view.focus, Control::WordList);
  view.selected = -1;
  EXPECT_TRUE(user->Press(Key::Tab));  // leaving the list with nothing chosen: to Run
  EXPECT_EQ(view.focus, Control::RunButton);
  EXPECT_TRUE(user->Press(Key::Tab, true));  // Shift+Tab goes back
  EXPECT_EQ(view.focus, Control::CommandBox);
}

TEST_F(PromptTest, LeftOrUpInTheTipBoxReturnsToTheTextBox) {
  AddIndexed(store, "open mail");
  AddIndexed(store, "close door");
  Open();
  for (Key key : {Key::Left, Key::Up}) {
    view.focus = Control::TipBox;
    prompt->FocusGained(Control::TipBox);
    EXPECT_EQ(prompt->focus(), Control::RunButton);  // leaving the text box with nothing to complete
    view.focus = Control::TipBox;
    prompt->FocusGained(Control::TipBox);
    EXPECT_TRUE(user->Press(key));
    EXPECT_EQ(view.focus, Control::CommandBox);
  }
  EXPECT_FALSE(prompt->KeyDown(Control::TipBox, Key::Other));
}

// ---- without a store, with a failing store ----

TEST_F(PromptTest, WithoutAStoreNothingIsOfferedOrRun) {
  Open(false);
  EXPECT_TRUE(view.words.empty());
  user->Type("open mail");
  EXPECT_FALSE(view.matched);
  user->Press(Key::Enter);
  prompt->RunClicked();
  EXPECT_EQ(view.noCommandShown, 1);
  user->Press(Key::F2);
  EXPECT_TRUE(view.entries.empty());
  EXPECT_TRUE(runs.empty());
}

TEST_F(PromptTest, AStoreThatFailsOffersNothingAndDoesNotThrow) {
  AddIndexed(store, "open mail");
  Open();
  store.db().Exec("DROP TABLE WordGroups; DROP TABLE Commands;");
  EXPECT_NO_THROW({
    user->Type("open m");
    user->Press(Key::Tab);
    user->Press(Key::F2);
    user->Press(Key::Enter);
  });
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(view.noCommandShown, 1);
}

TEST_F(PromptTest, ProspectsAndModuleCommandsAreNeitherOfferedNorRun) {
  for (int type : {2, 3, 4}) {
    testsupport::TempStore s;
    AddIndexed(s, "open mail");
    AddIndexed(s, "open late news", type);
    AddIndexed(s, "late report", type);
    Session p(s);
    const std::string label = "type " + std::to_string(type);
    EXPECT_EQ(p.view.words, (Strings{"open"})) << label;
    p.user.Type("open ");
    EXPECT_EQ(p.view.words, (Strings{"mail"})) << label;
    // Typed in full by hand: never green, and Enter runs nothing.
    for (const char* text : {"open late news", "late report"}) {
      p.user.Paste(text);
      p.user.Track();
      EXPECT_FALSE(p.view.matched) << label << ": " << text;
      EXPECT_TRUE(p.user.Press(Key::Enter));
      EXPECT_EQ(p.view.focus, Control::RunButton) << label << ": " << text;
      p.prompt.KeyDown(Control::RunButton, Key::Enter);
      EXPECT_EQ(p.view.noCommandShown, 1) << label << ": " << text;
      p.view.noCommandShown = 0;
    }
    p.user.Press(Key::F2);
    EXPECT_EQ(p.view.entries, (Strings{"open mail"})) << label;
    p.view.listText = "late report";
    p.user.Press(Key::Enter);
    EXPECT_EQ(p.view.noCommandShown, 1) << label;
    EXPECT_TRUE(p.runs.empty()) << label;
    EXPECT_FALSE(p.view.closed) << label;
  }
}
