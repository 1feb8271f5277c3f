#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/core/batch_edit.h"
#include "store/database.h"
#include "store/word_index.h"
#include "tests/support/temp_store.h"

using maintenance::BatchQuery;
using maintenance::Refusal;
using maintenance::WriteBatchCell;
using testsupport::TempStore;

namespace {

constexpr int kText = maintenance::kBatchCommandColumn;
constexpr int kShortcut = maintenance::kBatchShortcutColumn;
constexpr int kReference = maintenance::kBatchReferenceColumn;

struct Store {
  TempStore t;
  store::Database& db() { return t.db(); }
  int32_t Add(const std::string& text, const char* shortcut = nullptr) {
    const auto id = static_cast<int32_t>(t.AddCommand(text));
    if (shortcut) db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, id);
    store::IndexCommandWords(db(), text);
    return id;
  }
  std::optional<std::string> Column(const char* column, int32_t id) {
    return db().QueryText(std::string("SELECT ") + column + " FROM Commands WHERE IdCommand = ?", id);
  }
  // The words at each position of a command, in order.
  std::vector<std::string> Indexed(int32_t id) {
    std::vector<std::string> words;
    auto s = db().Prepare(
        "SELECT W.word FROM WordGroups G JOIN Words W ON W.IdWord = G.IdWord WHERE G.IdCommand = ? ORDER BY G.posWord");
    s.Bind(id);
    while (s.Step()) words.push_back(s.Text(0));
    return words;
  }
  // The commands whose first word is `word`, as the prompt finds them.
  int64_t FirstWordCount(const std::string& word) {
    return *db().QueryInt(
        "SELECT count(*) FROM WordGroups G JOIN Words W ON W.IdWord = G.IdWord WHERE G.posWord = 1 AND W.word = ?",
        word);
  }
};

}  // namespace

TEST(BatchEdit, ShortcutCellsAreCheckedAndStoredUpperCase) {
  const struct {
    const char* typed;
    Refusal refusal;
    std::optional<std::string> stored;  // the column afterwards
  } cases[] = {
      {"k2", Refusal::kNone, "K2"},
      {" k2 ", Refusal::kNone, "K2"},
      {"K9", Refusal::kNone, "K9"},  // 9 is a shortcut digit, as Kernel and Sentrix take it
      {"ABCDEFGHIJKLMN5", Refusal::kNone, "ABCDEFGHIJKLMN5"},
      {"ABCDEFGHIJKLMN56", Refusal::kInvalidShortcut, "OLD1"},  // 16: longer than the store's rule
      {"K-2", Refusal::kInvalidShortcut, "OLD1"},
      {"K 2", Refusal::kInvalidShortcut, "OLD1"},
      {"K\xc3\xa9", Refusal::kInvalidShortcut, "OLD1"},
      {"m1", Refusal::kShortcutTaken, "OLD1"},  // another command's, letter case aside
      {"old1", Refusal::kNone, "OLD1"},         // its own, typed again
      {"", Refusal::kNone, std::nullopt},       // cleared: NULL, never ''
      {"   ", Refusal::kNone, std::nullopt},
  };
  for (const auto& c : cases) {
    Store s;
    const int32_t id = s.Add("open mail", "OLD1");
    s.Add("read mail", "M1");
    const auto w = WriteBatchCell(s.db(), id, kShortcut, c.typed);
    EXPECT_EQ(w.refusal, c.refusal) << '"' << c.typed << '"';
    EXPECT_EQ(s.Column("shortcut", id), c.stored) << '"' << c.typed << '"';
    if (w.written()) {
      EXPECT_EQ(w.stored, c.stored.value_or("")) << c.typed;
    }
    EXPECT_EQ(s.db().QueryInt("SELECT count(*) FROM Commands WHERE shortcut IS NULL AND IdCommand = ?", id),
              c.stored ? 0 : 1);
  }
}

TEST(BatchEdit, AClearedShortcutLeavesNoEmptyShortcutAnywhere) {
  Store s;
  const int32_t id = s.Add("open mail", "K2");
  const int32_t other = s.Add("read mail");
  s.db().Run("UPDATE Commands SET shortcut = '' WHERE IdCommand = ?", other);  // as an older program left it
  ASSERT_TRUE(WriteBatchCell(s.db(), id, kShortcut, "").written());
  EXPECT_EQ(s.db().QueryInt("SELECT count(*) FROM Commands WHERE shortcut IS NOT NULL"), 0);
}

TEST(BatchEdit, ANewTextIsWrittenAndIndexedByItsCommand) {
  Store s;
  const int32_t id = s.Add("open mail");
  const int32_t other = s.Add("open news");
  const auto w = WriteBatchCell(s.db(), id, kText, " read my mail ");
  ASSERT_TRUE(w.written());
  EXPECT_TRUE(w.reindexed);
  EXPECT_EQ(w.stored, "read my mail");
  EXPECT_EQ(s.Column("userCommand", id), "read my mail");
  EXPECT_EQ(s.Indexed(id), (std::vector<std::string>{"read", "my", "mail"}));
  EXPECT_EQ(s.Indexed(other), (std::vector<std::string>{"open", "news"}));
  EXPECT_EQ(s.FirstWordCount("open"), 1) << "the old words no longer lead to it";
  EXPECT_EQ(s.FirstWordCount("read"), 1);
  // Only its letter case changed: its own text, written and indexed again.
  ASSERT_TRUE(WriteBatchCell(s.db(), id, kText, "Read My Mail").written());
  EXPECT_EQ(s.Column("userCommand", id), "Read My Mail");
  EXPECT_EQ(s.Indexed(id).size(), 3u);
}

TEST(BatchEdit, RefusedTextsChangeNothing) {
  const std::string tooLong(256, 'a');
  const struct {
    const char* typed;
    Refusal refusal;
  } cases[] = {
      {tooLong.c_str(), Refusal::kTooLong},
      {"", Refusal::kEmptyText},
      {"   ", Refusal::kEmptyText},
      {"read  mail", Refusal::kDoubledBlank},
      {"it's mine", Refusal::kApostrophe},
      {"open news", Refusal::kTextTaken},
      {"OPEN NEWS", Refusal::kTextTaken},
  };
  for (const auto& c : cases) {
    Store s;
    const int32_t id = s.Add("open mail");
    s.Add("open news");
    const int64_t words = *s.db().QueryInt("SELECT count(*) FROM Words");
    const auto w = WriteBatchCell(s.db(), id, kText, c.typed);
    EXPECT_EQ(w.refusal, c.refusal) << '"' << c.typed << '"';
    EXPECT_EQ(s.Column("userCommand", id), "open mail") << c.typed;
    EXPECT_EQ(s.Indexed(id), (std::vector<std::string>{"open", "mail"})) << c.typed;
    EXPECT_EQ(*s.db().QueryInt("SELECT count(*) FROM Words"), words) << c.typed;
  }
}

TEST(BatchEdit, TwoCellsOfOneRowAreBothCheckedAndBothWritten) {
  Store s;
  const int32_t id = s.Add("open mail", "K1");
  s.Add("other", "K3");
  ASSERT_TRUE(WriteBatchCell(s.db(), id, kText, "fetch mail").written());
  EXPECT_EQ(WriteBatchCell(s.db(), id, kShortcut, "k3").refusal, Refusal::kShortcutTaken);
  ASSERT_TRUE(WriteBatchCell(s.db(), id, kShortcut, "k2").written());
  EXPECT_EQ(s.Column("userCommand", id), "fetch mail");
  EXPECT_EQ(s.Column("shortcut", id), "K2");
  EXPECT_EQ(s.Indexed(id), (std::vector<std::string>{"fetch", "mail"}));
}

TEST(BatchEdit, ReferenceToIsWrittenAsTyped) {
  Store s;
  const int32_t id = s.Add("open mail");
  ASSERT_TRUE(WriteBatchCell(s.db(), id, kReference, "D:\\Mail\\It's Here.exe").written());
  EXPECT_EQ(s.Column("mainObject", id), "D:\\Mail\\It's Here.exe");
  ASSERT_TRUE(WriteBatchCell(s.db(), id, kReference, "").written());
  EXPECT_EQ(s.db().QueryInt("SELECT count(*) FROM Commands WHERE mainObject IS NULL"), 1);
}

TEST(BatchEdit, ACellOfACommandDeletedMeanwhileWritesNothing) {
  for (int column : {kText, kShortcut, kReference}) {
    Store s;
    const int32_t id = s.Add("open mail");
    s.db().Run("DELETE FROM Commands WHERE IdCommand = ?", id);
    s.db().Run("DELETE FROM WordGroups WHERE IdCommand = ?", id);
    EXPECT_EQ(WriteBatchCell(s.db(), id, column, "k2").refusal, Refusal::kGone) << column;
    EXPECT_EQ(s.db().QueryInt("SELECT count(*) FROM Commands"), 0) << column;
    EXPECT_EQ(s.db().QueryInt("SELECT count(*) FROM WordGroups"), 0) << column;
  }
}

TEST(BatchEdit, AStoreFailureRollsTheWholeCellBack) {
  Store s;
  const int32_t id = s.Add("open mail");
  s.db().Exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.WordGroups BEGIN SELECT RAISE(ABORT, 'no room'); END");
  const auto w = WriteBatchCell(s.db(), id, kText, "read mail");
  EXPECT_EQ(w.refusal, Refusal::kStoreFailed);
  EXPECT_NE(w.detail.find("no room"), std::string::npos) << w.detail;
  EXPECT_EQ(s.Column("userCommand", id), "open mail");
  EXPECT_EQ(s.Indexed(id), (std::vector<std::string>{"open", "mail"}));
  EXPECT_FALSE(s.db().InTransaction());
}

TEST(BatchQuery, RowsComeInTheGivenOrderUntilAHeaderIsClicked) {
  Store s;
  const int32_t a = s.Add("beta", "Z1"), b = s.Add("Alpha"), c = s.Add("gamma", "A2");
  s.db().Run("UPDATE Commands SET mainObject = 'c:\\b' WHERE IdCommand = ?", a);
  s.db().Run("UPDATE Commands SET mainObject = 'c:\\c' WHERE IdCommand = ?", b);
  s.db().Run("UPDATE Commands SET mainObject = 'C:\\A' WHERE IdCommand = ?", c);
  auto texts = [&](const BatchQuery& q) {
    std::vector<std::string> t;
    for (const auto& r : q.Run(s.db())) t.push_back(r.command);
    return t;
  };
  using V = std::vector<std::string>;
  BatchQuery q({c, a, c, 999, b});
  EXPECT_EQ(q.ids(), (std::vector<int32_t>{c, a, 999, b}));
  EXPECT_EQ(texts(q), (V{"gamma", "beta", "Alpha"}));
  ASSERT_TRUE(q.ClickHeader(maintenance::kBatchCommandColumn));
  EXPECT_EQ(texts(q), (V{"Alpha", "beta", "gamma"}));
  ASSERT_TRUE(q.ClickHeader(maintenance::kBatchCommandColumn));
  EXPECT_EQ(texts(q), (V{"gamma", "beta", "Alpha"}));
  ASSERT_TRUE(q.ClickHeader(maintenance::kBatchShortcutColumn));
  EXPECT_EQ(texts(q), (V{"Alpha", "gamma", "beta"}));
  ASSERT_TRUE(q.ClickHeader(maintenance::kBatchReferenceColumn));
  EXPECT_EQ(texts(q), (V{"gamma", "beta", "Alpha"}));
  EXPECT_FALSE(q.ClickHeader(3));
}

TEST(BatchQuery, ManyIdsAreOneBoundList) {
  Store s;
  std::vector<int32_t> ids;
  s.db().Exec("BEGIN");
  for (int i = 0; i < 5000; ++i) {
    std::string text("command ");
    text += std::to_string(i);
    ids.push_back(static_cast<int32_t>(s.t.AddCommand(text)));
  }
  s.db().Exec("COMMIT");
  BatchQuery q(std::vector<int32_t>(ids.rbegin(), ids.rend()));
  const auto rows = q.Run(s.db());
  ASSERT_EQ(rows.size(), ids.size());
  EXPECT_EQ(rows.front().id, ids.back());
  EXPECT_EQ(rows.back().id, ids.front());
}
