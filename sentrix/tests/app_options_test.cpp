// The option set: load and save orders, the rule that any non-zero value is
// on, and toggling.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sentrix/app/core/options.h"

namespace sentrix {
namespace {

const Option kAll[] = {Option::OnStartup, Option::keyboardAnim, Option::hasRegSuccess, Option::BeepOn,
                       Option::DragDrop,  Option::AltInsert,    Option::AltPlus,       Option::AltMinus,
                       Option::AltDivide, Option::AltMultiply,  Option::ThemeActive};

TEST(AppOptions, StartAllOff) {
  SentrixOptions options;
  for (Option o : kAll) EXPECT_FALSE(options.On(o)) << OptionName(o);
}

TEST(AppOptions, LoadReadsEveryValueInItsOrder) {
  std::vector<std::string> names;
  SentrixOptions options;
  options.Load([&](const char* name) {
    names.push_back(name);
    return 0u;
  });
  const std::vector<std::string> expected = {"OnStartup", "hasRegSuccess", "keyboardAnim", "BeepOn",
                                             "DragDrop",  "AltInsert",     "AltPlus",      "AltMinus",
                                             "AltDivide", "AltMultiply",   "ThemeActive"};
  EXPECT_EQ(names, expected);
}

TEST(AppOptions, SaveWritesEveryValueInItsOrder) {
  std::vector<std::string> names;
  SentrixOptions options;
  options.Save([&](const char* name, uint32_t) { names.push_back(name); });
  const std::vector<std::string> expected = {"OnStartup", "keyboardAnim", "hasRegSuccess", "BeepOn",
                                             "DragDrop",  "AltInsert",    "AltPlus",       "AltMinus",
                                             "AltDivide", "AltMultiply",  "ThemeActive"};
  EXPECT_EQ(names, expected);
}

TEST(AppOptions, AnyNonZeroValueLoadsAsOneAndAbsentAsZero) {
  const std::map<std::string, uint32_t> stored = {
      {"OnStartup", 1}, {"BeepOn", 7}, {"AltPlus", 0xFFFFFFFFu}, {"DragDrop", 0}, {"ThemeActive", 2}};
  SentrixOptions options;
  options.Load([&](const char* name) {
    auto it = stored.find(name);
    return it == stored.end() ? 0u : it->second;
  });
  for (Option o : kAll) {
    auto it = stored.find(OptionName(o));
    const uint32_t expected = (it != stored.end() && it->second != 0) ? 1u : 0u;
    EXPECT_EQ(options.Value(o), expected) << OptionName(o);
  }
}

TEST(AppOptions, LoadReplacesEarlierValues) {
  SentrixOptions options;
  options.Set(Option::BeepOn, true);
  options.Load([](const char*) { return 0u; });
  EXPECT_FALSE(options.On(Option::BeepOn));
}

TEST(AppOptions, SaveWritesOneOrZero) {
  SentrixOptions options;
  options.Set(Option::AltDivide, true);
  options.Set(Option::ThemeActive, true);
  std::map<std::string, uint32_t> written;
  options.Save([&](const char* name, uint32_t value) { written[name] = value; });
  ASSERT_EQ(written.size(), static_cast<size_t>(kOptionCount));
  for (Option o : kAll)
    EXPECT_EQ(written[OptionName(o)], (o == Option::AltDivide || o == Option::ThemeActive) ? 1u : 0u) << OptionName(o);
}

TEST(AppOptions, SavedValuesLoadBackUnchanged) {
  SentrixOptions first;
  first.Set(Option::OnStartup, true);
  first.Set(Option::AltInsert, true);
  first.Set(Option::hasRegSuccess, true);
  std::map<std::string, uint32_t> store;
  first.Save([&](const char* name, uint32_t value) { store[name] = value; });
  SentrixOptions second;
  second.Load([&](const char* name) { return store[name]; });
  for (Option o : kAll) EXPECT_EQ(second.Value(o), first.Value(o)) << OptionName(o);
}

TEST(AppOptions, ToggleInvertsOnlyItsOption) {
  SentrixOptions options;
  EXPECT_TRUE(options.Toggle(Option::DragDrop));
  EXPECT_TRUE(options.On(Option::DragDrop));
  EXPECT_FALSE(options.On(Option::BeepOn));
  EXPECT_FALSE(options.Toggle(Option::DragDrop));
  EXPECT_FALSE(options.On(Option::DragDrop));
}

TEST(AppOptions, NamesAreDistinct) {
  std::map<std::string, int> seen;
  for (Option o : kAll) ++seen[OptionName(o)];
  EXPECT_EQ(seen.size(), static_cast<size_t>(kOptionCount));
}

}  // namespace
}  // namespace sentrix
