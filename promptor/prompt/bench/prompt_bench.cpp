// Prints how long the prompt's word tracking takes on stores of 1,000 and
// 100,000 commands: the median of one tracking tick (no list to load), of a
// tick whose caret moved into the next word (its candidate list is loaded),
// and of the candidate query alone; and the time the window's opening
// takes to read the first words. Both stores also hold the same 100
// commands "alpha beta detailD", whose third word has 100 candidates at
// either size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "promptor/prompt/prompt_controller.h"
#include "promptor/prompt/prompt_queries.h"
#include "promptor/prompt/tests/fake_prompt_view.h"
#include "store/word_index.h"
#include "tests/support/temp_store.h"

using namespace promptor::prompt;
using Clock = std::chrono::steady_clock;

namespace {

// Command texts "verbV objectO detailD" from 20 verbs and 50 objects, with
// one detail per pair in the small store and a hundred in the large one: the
// words that can follow a verb are the same 50 in both, while the commands
// behind each of them grow a hundredfold.
constexpr int kVerbs = 20, kObjects = 50;

std::string Word(const char* stem, int n) { return stem + std::to_string(n); }

void Fill(testsupport::TempStore& s, int commands) {
  const int details = commands / (kVerbs * kObjects);
  store::Transaction t(s.db());
  for (int v = 0; v < kVerbs; ++v)
    for (int o = 0; o < kObjects; ++o)
      for (int d = 0; d < details; ++d) {
        const std::string text = Word("verb", v) + ' ' + Word("object", o) + ' ' + Word("detail", d);
        s.AddCommand(text);
        store::IndexCommandWords(s.db(), text);
      }
  for (int d = 0; d < 100; ++d) {
    const std::string text = "alpha beta " + Word("detail", d);
    s.AddCommand(text);
    store::IndexCommandWords(s.db(), text);
  }
  t.Commit();
}

template <typename F>
double MedianMicros(int runs, F&& f) {
  std::vector<double> times;
  times.reserve(static_cast<size_t>(runs));
  for (int i = 0; i < runs; ++i) times.push_back(f(i));
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[static_cast<size_t>(runs / 2)];
}

template <typename F>
double Micros(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Figures {
  double open, tick, tickWithLoad, secondWords, thirdWords, thirdOfHundred;
  size_t secondCount, thirdCount;
};

Figures Measure(int commands) {
  testsupport::TempStore s;
  Fill(s, commands);
  PromptQueries queries(s.db());
  prompttest::FakeView view;
  PromptController prompt(view, &queries, nullptr);
  Figures f{};
  f.open = Micros([&] { prompt.Open(); });

  // A tick while the second word is typed: its list is loaded already; the
  // typed word is matched and the text looked up.
  view.text = "verb7 object1";
  view.caret = view.text.size();
  prompt.TrackWords();
  f.tick = MedianMicros(2001, [&](int) { return Micros([&] { prompt.TrackWords(); }); });

  // A tick after the caret moved from the first word into the second: the
  // second word's candidate list is loaded.
  f.tickWithLoad = MedianMicros(2001, [&](int i) {
    view.text = Word("verb", i % kVerbs) + " o";
    view.caret = 1;
    prompt.TrackWords();
    view.caret = view.text.size();
    return Micros([&] { prompt.TrackWords(); });
  });

  // The candidate query alone: the words after a verb, and the words after
  // "verbV objectO".
  std::vector<int64_t> verbs, objects;
  for (int i = 0; i < kVerbs; ++i) verbs.push_back(*queries.WordId(Word("verb", i)));
  for (int i = 0; i < kObjects; ++i) objects.push_back(*queries.WordId(Word("object", i)));
  f.secondWords = MedianMicros(
      2001, [&](int i) { return Micros([&] { queries.NextWords(1, verbs[static_cast<size_t>(i % kVerbs)], ""); }); });
  f.thirdWords = MedianMicros(2001, [&](int i) {
    const std::string prefix = Word("verb", i % kVerbs) + ' ' + Word("object", i % kObjects);
    return Micros([&] { queries.NextWords(2, objects[static_cast<size_t>(i % kObjects)], prefix); });
  });
  // The words after "alpha beta": 100 at both sizes.
  const int64_t beta = *queries.WordId("beta");
  f.thirdOfHundred = MedianMicros(2001, [&](int) { return Micros([&] { queries.NextWords(2, beta, "alpha beta"); }); });
  f.secondCount = queries.NextWords(1, verbs[0], "").size();
  f.thirdCount = queries.NextWords(2, objects[0], "verb0 object0").size();
  return f;
}

}  // namespace

int main() {
  std::printf("Median times in microseconds.\n");
  std::printf("%-9s %9s %9s %11s %15s %15s %15s\n", "commands", "open", "tick", "tick+load", "2nd-word query",
              "3rd-word query", "alpha beta ...");
  Figures small{}, large{};
  for (int n : {1000, 100000}) {
    const Figures f = Measure(n);
    std::printf("%-9d %9.0f %9.1f %11.1f %9.1f (%3zu) %9.1f (%3zu) %9.1f (100)\n", n, f.open, f.tick,
                f.tickWithLoad, f.secondWords, f.secondCount, f.thirdWords, f.thirdCount, f.thirdOfHundred);
    (n == 1000 ? small : large) = f;
  }
  std::printf("100,000 / 1,000: tick %.2f, tick+load %.2f, 2nd-word query %.2f, 3rd-word query of alpha beta %.2f\n",
              large.tick / small.tick, large.tickWithLoad / small.tickWithLoad, large.secondWords / small.secondWords,
              large.thirdOfHundred / small.thirdOfHundred);
  std::printf("at 100,000: 3rd-word query (100 candidates) / 2nd-word query %.2f\n",
              large.thirdWords / large.secondWords);
  std::printf("(open is one run; in brackets the number of candidates)\n");
  return 0;
}
