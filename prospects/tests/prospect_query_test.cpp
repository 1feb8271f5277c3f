#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prospects/core/prospect_query.h"
#include "tests/support/temp_store.h"

namespace {

using prospects::ProspectQuery;
using Texts = std::vector<std::string>;

class ProspectQueryTest : public ::testing::Test {
 protected:
  int64_t Prospect(const std::string& text, int64_t count, const char* shortcut = nullptr, int type = 2,
                   const std::string& path = "") {
    const int64_t id = store_.AddCommand(text, type, 0, path.empty() ? "c:\\apps\\" + text + ".exe" : path);
    store_.db().Run("UPDATE Commands SET interval = ?, shortcut = ? WHERE IdCommand = ?", count,
                    shortcut ? std::optional<std::string>(shortcut) : std::nullopt, id);
    return id;
  }
  Texts Listed() {
    Texts out;
    for (const auto& row : query_.Run(store_.db())) out.push_back(row.command);
    return out;
  }
  void SetUpFixture() {
    Prospect("notepad", 12, "N1", 2, "c:\\b\\notepad.exe");
    Prospect("mailer", 40, nullptr, 2, "c:\\d\\mailer.exe");
    Prospect("Hotmail", 3, "A7", 2, "c:\\a\\hotmail.exe");
    Prospect("calc", 12, "Z2", 2, "c:\\c\\calc.exe");
    Prospect("hidden mail", 99, nullptr, 3);       // hidden prospect
    Prospect("open mail", 500, "M1", 0);           // a command
    Prospect("Orvane Prospects", 0, nullptr, 4);   // a module command
  }

  testsupport::TempStore store_;
  ProspectQuery query_;
};

TEST_F(ProspectQueryTest, OnlyProspectsBusiestFirst) {
  SetUpFixture();
  // Equal counts keep the order of their ids.
  EXPECT_EQ(Listed(), (Texts{"mailer", "notepad", "calc", "Hotmail"}));
  const auto rows = query_.Run(store_.db());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].timesCaptured, std::optional<int64_t>(40));
  EXPECT_FALSE(rows[0].shortcut);
  EXPECT_EQ(rows[1].shortcut, std::optional<std::string>("N1"));
  EXPECT_EQ(rows[1].referentTo, std::optional<std::string>("c:\\b\\notepad.exe"));
}

TEST_F(ProspectQueryTest, EmptyStoreListsNothing) { EXPECT_TRUE(Listed().empty()); }

TEST_F(ProspectQueryTest, FilterMatchesContainedTextInAnyCase) {
  SetUpFixture();
  Prospect("50% off", 1);
  Prospect("o'neil", 1);
  struct Case {
    const char* filter;
    Texts listed;
  } cases[] = {
      {"mail", {"mailer", "Hotmail"}},
      {"MAIL", {"mailer", "Hotmail"}},
      {"t*l", {"Hotmail"}},
      {"c?lc", {"calc"}},
      {"%", {"50% off"}},
      {"o'n", {"o'neil"}},
      {"nothing like it", {}},
      {"", {"mailer", "notepad", "calc", "Hotmail", "50% off", "o'neil"}},
  };
  for (const auto& c : cases) {
    query_.SetFilter(c.filter);
    EXPECT_EQ(Listed(), c.listed) << c.filter;
  }
}

TEST_F(ProspectQueryTest, HeaderTogglesSortAscendingThenDescending) {
  SetUpFixture();
  EXPECT_FALSE(query_.ClickHeader(0));  // the Id column does nothing
  EXPECT_EQ(query_.sortColumn(), 0);
  ASSERT_TRUE(query_.ClickHeader(prospects::kShortcutColumn));
  EXPECT_TRUE(query_.ascending());
  EXPECT_EQ(Listed(), (Texts{"mailer", "Hotmail", "notepad", "calc"}));  // no shortcut first
  query_.ClickHeader(prospects::kShortcutColumn);
  EXPECT_FALSE(query_.ascending());
  EXPECT_EQ(Listed(), (Texts{"calc", "notepad", "Hotmail", "mailer"}));
  query_.ClickHeader(prospects::kCommandColumn);
  EXPECT_TRUE(query_.ascending());
  EXPECT_EQ(Listed(), (Texts{"calc", "Hotmail", "mailer", "notepad"}));  // letter case ignored
  query_.ClickHeader(prospects::kReferentToColumn);
  EXPECT_EQ(Listed(), (Texts{"Hotmail", "notepad", "calc", "mailer"}));
  query_.ClickHeader(prospects::kTimesCapturedColumn);
  EXPECT_EQ(Listed(), (Texts{"Hotmail", "notepad", "calc", "mailer"}));
  query_.ClickHeader(prospects::kTimesCapturedColumn);
  EXPECT_EQ(Listed(), (Texts{"mailer", "notepad", "calc", "Hotmail"}));
}

TEST_F(ProspectQueryTest, FilterGoesBackToBusiestFirstAndTogglesKeepTheirValues) {
  SetUpFixture();
  query_.ClickHeader(prospects::kCommandColumn);  // on: ascending
  query_.SetFilter("a");
  EXPECT_EQ(query_.sortColumn(), 0);
  EXPECT_EQ(Listed(), (Texts{"mailer", "notepad", "calc", "Hotmail"}));
  // The toggle was on: the next click turns it off, descending.
  query_.ClickHeader(prospects::kCommandColumn);
  EXPECT_FALSE(query_.ascending());
  EXPECT_EQ(Listed(), (Texts{"notepad", "mailer", "Hotmail", "calc"}));
  query_.SetFilter("mail");
  query_.ClickHeader(prospects::kTimesCapturedColumn);
  EXPECT_EQ(Listed(), (Texts{"Hotmail", "mailer"}));
  query_.SetFilter("");
  EXPECT_EQ(Listed(), (Texts{"mailer", "notepad", "calc", "Hotmail"}));
}

}  // namespace

// The start order in two steps gives the rows that one query gives, with
// the early answer holding every row in its final place.
TEST_F(ProspectQueryTest, TheEarlyAnswerHoldsEveryRowInItsPlaceAndTheEndEqualsOneQuery) {
  SetUpFixture();
  Prospect("never counted", 0);
  store_.db().Run("UPDATE Commands SET interval = NULL WHERE userCommand = 'never counted'");
  for (int i = 0; i < 30; ++i) Prospect("tool " + std::to_string(i), i % 4);
  auto key = [](const prospects::ProspectRow& r) {
    return std::to_string(r.id) + "|" + r.command + "|" + r.shortcut.value_or("-") + "|" + r.referentTo.value_or("-") +
           "|" + (r.timesCaptured ? std::to_string(*r.timesCaptured) : "-");
  };
  std::vector<std::string> whole;
  for (const auto& r : query_.Run(store_.db())) whole.push_back(key(r));
  for (size_t textRows : {size_t{0}, size_t{5}, size_t{1000}}) {
    std::vector<prospects::ProspectRow> early;
    bool called = false;
    const auto rows = query_.Run(store_.db(), textRows, [&](const std::vector<prospects::ProspectRow>& first) {
      called = true;
      early = first;
    });
    ASSERT_TRUE(called) << textRows;
    ASSERT_EQ(early.size(), whole.size()) << textRows;
    for (size_t i = 0; i < early.size(); ++i) {
      EXPECT_EQ(early[i].textsRead, i < textRows) << textRows << " row " << i;
      EXPECT_EQ(std::to_string(early[i].id), whole[i].substr(0, whole[i].find('|'))) << textRows << " row " << i;
      if (early[i].textsRead) {
        EXPECT_EQ(key(early[i]), whole[i]);
      }
    }
    std::vector<std::string> got;
    for (const auto& r : rows) {
      EXPECT_TRUE(r.textsRead);
      got.push_back(key(r));
    }
    EXPECT_EQ(got, whole) << textRows;
  }
  // Any other order or a filter: one query, no early answer.
  query_.SetFilter("tool");
  bool called = false;
  EXPECT_EQ(query_.Run(store_.db(), 10, [&](const auto&) { called = true; }).size(), 30u);
  EXPECT_FALSE(called);
}
