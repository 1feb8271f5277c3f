// Export and import of the commands on temporary stores: a round trip
// gives the same commands, groups and word graph, which the prompt's own
// reads then complete; a file that is cut short, malformed or against the
// store's rules changes nothing, also when the store fails part-way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "store/database.h"
#include "store/storetool/transfer.h"
#include "store/word_index.h"
#include "tests/support/temp_store.h"
#ifdef ORVANE_HAVE_PROMPT_CORE
#include "promptor/prompt/prompt_queries.h"
#endif

namespace {

using nlohmann::json;
using testsupport::TempStore;

// Every column of every command, as text, by id.
std::map<int64_t, std::vector<std::string>> Commands(const store::Database& db) {
  std::map<int64_t, std::vector<std::string>> out;
  auto s = db.Prepare(
      "SELECT IdCommand, type, typeMainObject, mainObject, typeParameter, parameter, userCommand, shortcut, "
      "firstdate, lastdate, interval FROM Commands");
  while (s.Step()) {
    std::vector<std::string> row;
    for (int c = 1; c < 11; ++c) row.push_back(s.IsNull(c) ? "<null>" : s.Text(c));
    out[s.Int64(0)] = row;
  }
  return out;
}

std::vector<std::pair<int64_t, int64_t>> Members(const store::Database& db) {
  std::vector<std::pair<int64_t, int64_t>> out;
  auto s = db.Prepare("SELECT IdCommandHead, IdCommandLinked FROM CommandGroups ORDER BY rowid");
  while (s.Step()) out.emplace_back(s.Int64(0), s.Int64(1));
  return out;
}

// The word graph by word text: (command, position, word, next word).
using GraphRow = std::tuple<int64_t, int64_t, std::string, std::string>;
std::vector<GraphRow> Graph(const store::Database& db) {
  std::vector<GraphRow> out;
  auto s = db.Prepare(
      "SELECT g.IdCommand, g.posWord, w.word, coalesce(n.word, '<end>') FROM WordGroups g "
      "JOIN Words w ON w.IdWord = g.IdWord LEFT JOIN Words n ON n.IdWord = g.IdNextWord "
      "ORDER BY g.IdCommand, g.posWord");
  while (s.Step()) out.emplace_back(s.Int64(0), s.Int64(1), s.Text(2), s.Text(3));
  return out;
}

int64_t Add(store::Database& db, int type, const std::string& text, const std::string& shortcut = "",
            const std::string& firstdate = "", int64_t interval = -1) {
  auto s = db.Prepare(
      "INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand, shortcut, "
      "firstdate, interval) VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?)");
  s.BindAt(1, type);
  if (type == 1) s.BindAt(2, store::null).BindAt(3, 0).BindAt(4, store::null);
  else s.BindAt(2, "c:\\tools\\" + text + ".exe").BindAt(3, 0).BindAt(4, "it's \"quoted\"");
  s.BindAt(5, text);
  if (shortcut.empty()) s.BindAt(6, store::null);
  else s.BindAt(6, shortcut);
  if (firstdate.empty()) s.BindAt(7, store::null);
  else s.BindAt(7, firstdate);
  if (interval < 0) s.BindAt(8, store::null);
  else s.BindAt(8, interval);
  s.Run();
  const int64_t id = db.LastInsertId();
  if (type == 0 || type == 1) store::IndexCommandWords(db, text);
  return id;
}

// A store with a bit of everything: simple commands with shortcuts and a
// schedule, a parameter with an apostrophe, letters beyond ASCII, a group
// whose members run in an order that is not their id order, a prospect
// and a module command without word positions, and leftovers of a deleted
// command that no export should carry.
class SourceStore {
 public:
  SourceStore() {
    auto& db = source.db();
    mail = Add(db, 0, "open mail", "K2", "2026-03-07 10:00:00", 30);
    notes = Add(db, 0, "open notes", "N", "2026-01-01 00:00:00", 0);
    cafe = Add(db, 0, "café crème à l été");
    gone = Add(db, 0, "soon gone");
    group = Add(db, 1, "morning run");
    db.Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", group, notes);
    db.Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", group, mail);
    db.Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", group, gone);
    db.Run("UPDATE Commands SET lastdate = ? WHERE IdCommand = ?", "2027-01-01 00:00:00", mail);
    prospect = Add(db, 2, "winword", "", "", 7);
    module = Add(db, 4, "Orvane Maintenance");
    db.Run("DELETE FROM Commands WHERE IdCommand = ?", gone);
    db.Run("DELETE FROM WordGroups WHERE IdCommand = ?", gone);
    db.Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", "open mail", "2026-02-01 08:00:00");
  }
  TempStore source;
  int64_t mail = 0, notes = 0, cafe = 0, gone = 0, group = 0, prospect = 0, module = 0;
};

TEST(StoreToolTransfer, ARoundTripIntoAnEmptyStoreGivesTheSameCommands) {
  SourceStore from;
  const std::string document = storetool::ExportCommands(from.source.db()).document;
  TempStore to;
  const auto counts = storetool::ImportCommands(to.db(), document, storetool::ImportMode::kIntoEmpty);
  EXPECT_EQ(counts.commands, 6u);
  EXPECT_EQ(counts.members, 2u);  // the deleted member is not carried
  EXPECT_EQ(counts.reindexed, 0u);

  EXPECT_EQ(Commands(to.db()), Commands(from.source.db()));
  EXPECT_EQ(Members(to.db()), (std::vector<std::pair<int64_t, int64_t>>{{from.group, from.notes}, {from.group, from.mail}}));
  EXPECT_EQ(Graph(to.db()), Graph(from.source.db()));
  EXPECT_EQ(counts.positions, Graph(from.source.db()).size());
  EXPECT_EQ(to.db().QueryInt("SELECT count(*) FROM WordGroups WHERE IdCommand IN (?, ?)", from.prospect, from.module),
            0);
  // The Log stays where it was: it is history, not commands.
  EXPECT_EQ(to.db().QueryInt("SELECT count(*) FROM Log"), 0);
  // A new command after the import gets an id none of the imported have.
  EXPECT_GT(Add(to.db(), 0, "brand new"), from.module);
  // The same document comes out again, but for the command just added.
  to.db().Run("DELETE FROM Commands WHERE userCommand = ?", "brand new");
  to.db().Run("DELETE FROM WordGroups WHERE IdCommand NOT IN (SELECT IdCommand FROM Commands)");
  auto again = json::parse(storetool::ExportCommands(to.db()).document), first = json::parse(document);
  EXPECT_EQ(again["commands"], first["commands"]);
  EXPECT_EQ(again["commandGroups"], first["commandGroups"]);
  EXPECT_EQ(again["format"], "orvane-commands");
  EXPECT_EQ(again["version"], 1);
}

#ifdef ORVANE_HAVE_PROMPT_CORE
TEST(StoreToolTransfer, ThePromptCompletesTheImportedCommands) {
  SourceStore from;
  TempStore to;
  to.db().Run("INSERT INTO Words (word) VALUES (?)", "unrelated");  // the store's own words are kept and reused
  to.db().Run("INSERT INTO Words (word) VALUES (?)", "MAIL");
  storetool::ImportCommands(to.db(), storetool::ExportCommands(from.source.db()).document, storetool::ImportMode::kIntoEmpty);
  promptor::prompt::PromptQueries prompt(to.db());
  std::vector<std::string> first;
  for (const auto& w : prompt.FirstWords()) first.push_back(w.word);
  EXPECT_EQ(first, (std::vector<std::string>{"café", "morning", "open"}));
  auto open = prompt.WordId("OPEN");
  ASSERT_TRUE(open);
  std::vector<std::string> next;
  for (const auto& w : prompt.NextWords(1, *open, "open ")) next.push_back(w.word);
  EXPECT_EQ(next, (std::vector<std::string>{"MAIL", "notes"}));
  auto found = prompt.FindCommand("Open Mail");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, from.mail);
}
#endif

// A document with one change made to its JSON.
std::string Edited(const std::string& document, const std::function<void(json&)>& edit) {
  json j = json::parse(document);
  edit(j);
  return j.dump();
}

TEST(StoreToolTransfer, AFileCutShortOrAgainstTheRulesChangesNothing) {
  SourceStore from;
  const std::string document = storetool::ExportCommands(from.source.db()).document;
  struct Case {
    std::string name;
    std::string document;
    const char* says;
  };
  std::vector<Case> cases = {
      {"cut in half", document.substr(0, document.size() / 2), "not a whole JSON document"},
      {"last brace gone", document.substr(0, document.rfind('}')), "not a whole JSON document"},
      {"cut inside a text", document.substr(0, document.find("open mail") + 4), "not a whole JSON document"},
      {"empty", "", "not a whole JSON document"},
      {"another format", Edited(document, [](json& j) { j["format"] = "something"; }), "not an export"},
      {"a list instead", "[1, 2]", "not an export"},
      {"newer version", Edited(document, [](json& j) { j["version"] = 2; }), "version 2"},
      {"no commands", Edited(document, [](json& j) { j.erase("commands"); }), "no \"commands\" list"},
      {"an id twice", Edited(document, [](json& j) { j["commands"][1]["IdCommand"] = j["commands"][0]["IdCommand"]; }),
       "twice"},
      {"id out of range", Edited(document, [](json& j) { j["commands"][0]["IdCommand"] = 4294967296LL; }),
       "out of range"},
      {"id as text", Edited(document, [](json& j) { j["commands"][0]["IdCommand"] = "1"; }),
       "not a whole number"},
      {"empty text", Edited(document, [](json& j) { j["commands"][0]["userCommand"] = ""; }), "userCommand"},
      {"apostrophe in a text", Edited(document, [](json& j) { j["commands"][0]["userCommand"] = "bob's mail"; }),
       "invalid character"},
      {"two blanks in a text", Edited(document, [](json& j) { j["commands"][0]["userCommand"] = "open  mail"; }),
       "only one space"},
      {"text too long", Edited(document, [](json& j) { j["commands"][0]["userCommand"] = std::string(256, 'a'); }),
       "at most 255 characters"},
      {"shared shortcut", Edited(document, [](json& j) { j["commands"][1]["shortcut"] = "k2"; }),
       "share the shortcut"},
      {"date in another form", Edited(document, [](json& j) { j["commands"][0]["firstdate"] = "2026/03/07 10:00"; }),
       "'2026/03/07 10:00' is not a moment"},
      {"misspelt field", Edited(document, [](json& j) { j["commands"][0]["mainobject"] = "x"; }),
       "unknown field \"mainobject\""},
      {"member not in the file", Edited(document, [](json& j) { j["commandGroups"][0]["IdCommandLinked"] = 999; }),
       "command 999, which the file does not hold"},
      {"position of a missing word", Edited(document, [](json& j) { j["wordGroups"][0]["IdWord"] = 999; }),
       "word 999, which the file does not hold"},
      {"a position twice", Edited(document, [](json& j) { j["wordGroups"][1] = j["wordGroups"][0]; }),
       "twice"},
  };
  // A file that breaks the rules is refused whatever the mode; one that
  // is whole is refused by a store with commands when it must be empty.
  std::vector<std::pair<Case, storetool::ImportMode>> runs;
  for (const auto& c : cases)
    for (auto mode : {storetool::ImportMode::kMerge, storetool::ImportMode::kReplace}) runs.emplace_back(c, mode);
  runs.push_back({{"store holds commands", document, "already holds 2 command(s)"}, storetool::ImportMode::kIntoEmpty});
  for (const auto& [c, mode] : runs) {
    TempStore to;
    Add(to.db(), 0, "mine already");
    Add(to.db(), 0, "mine too", "M");
    const auto before = Commands(to.db());
    const auto graphBefore = Graph(to.db());
    try {
      storetool::ImportCommands(to.db(), c.document, mode);
      ADD_FAILURE() << c.name << ": imported";
    } catch (const storetool::TransferError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(Commands(to.db()), before) << c.name;
    EXPECT_EQ(Graph(to.db()), graphBefore) << c.name;
    EXPECT_FALSE(to.db().InTransaction()) << c.name;
  }
}

TEST(StoreToolTransfer, AStoreThatFailsPartWayIsLeftAsItWas) {
  SourceStore from;
  const std::string document = storetool::ExportCommands(from.source.db()).document;
  for (auto mode : {storetool::ImportMode::kReplace, storetool::ImportMode::kMerge}) {
    TempStore to;
    Add(to.db(), 0, "mine already");
    const auto before = Commands(to.db());
    const auto graphBefore = Graph(to.db());
    // The commands and members are in by the time the word positions fail.
    to.db().Exec(
        "CREATE TRIGGER Planted BEFORE INSERT ON WordGroups WHEN NEW.posWord = 2 "
        "BEGIN SELECT RAISE(ABORT, 'planted failure'); END");
    try {
      storetool::ImportCommands(to.db(), document, mode);
      ADD_FAILURE() << "imported";
    } catch (const storetool::TransferError& e) {
      EXPECT_NE(std::string(e.what()).find("planted failure"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Commands(to.db()), before);
    EXPECT_EQ(Graph(to.db()), graphBefore);
    EXPECT_TRUE(Members(to.db()).empty());
  }
}

// The rows of the command with this text, without its id.
std::vector<std::string> RowOf(const store::Database& db, const std::string& text) {
  for (const auto& [id, row] : Commands(db))
    if (row[5] == text) return row;
  return {};
}

int64_t IdOf(const store::Database& db, const std::string& text) {
  return db.QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = ? ORDER BY IdCommand", text).value_or(0);
}

// The word graph of one command, by word text.
std::vector<std::tuple<int64_t, std::string, std::string>> GraphOf(const store::Database& db, int64_t id) {
  std::vector<std::tuple<int64_t, std::string, std::string>> out;
  for (const auto& [command, position, word, next] : Graph(db))
    if (command == id) out.emplace_back(position, word, next);
  return out;
}

TEST(StoreToolTransfer, AMergeAddsWhatIsFreeAndKeepsTheUsersOwn) {
  SourceStore from;
  const std::string document = storetool::ExportCommands(from.source.db()).document;
  TempStore to;
  auto& db = to.db();
  // The user's own: the text of one command of the file (in other letter
  // case), the shortcut of another, and ids the file's commands also have.
  const int64_t mine = Add(db, 0, "OPEN MAIL", "Z");
  const int64_t tool = Add(db, 0, "my tool", "n");
  const int64_t spare = Add(db, 0, "spare");
  db.Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", spare, tool);
  ASSERT_EQ(mine, from.mail);
  const auto own = Commands(db);
  const auto ownGraph = Graph(db);

  const auto counts = storetool::ImportCommands(db, document, storetool::ImportMode::kMerge);
  EXPECT_TRUE(counts.merged);
  ASSERT_EQ(counts.skipped.size(), 2u);
  EXPECT_EQ(counts.skipped[0].text, "open mail");
  EXPECT_EQ(counts.skipped[0].id, from.mail);
  EXPECT_EQ(counts.skipped[0].Reason(), "its text is taken");
  EXPECT_EQ(counts.skipped[1].text, "open notes");
  EXPECT_EQ(counts.skipped[1].Reason(), "its shortcut N is taken by \"my tool\"");
  // The accented text, the group, the prospect and the module command.
  EXPECT_EQ(counts.commands, 4u);

  // The user's rows, memberships and word positions are as they were.
  const auto after = Commands(db);
  for (const auto& [id, row] : own) EXPECT_EQ(after.at(id), row) << id;
  const auto graph = Graph(db);
  for (const auto& row : ownGraph) EXPECT_NE(std::find(graph.begin(), graph.end(), row), graph.end());
  // The added commands are the file's rows, under ids after the user's.
  for (const std::string text : {"café crème à l été", "morning run", "winword", "Orvane Maintenance"}) {
    EXPECT_EQ(RowOf(db, text), RowOf(from.source.db(), text)) << text;
    EXPECT_GT(IdOf(db, text), spare) << text;
  }
  EXPECT_EQ(after.size(), own.size() + 4);
  // The new group's members follow it: the member skipped for its text is
  // the user's command of that text; the one skipped for its shortcut is
  // not in the store, so the group runs without it.
  const int64_t group = IdOf(db, "morning run");
  EXPECT_EQ(Members(db), (std::vector<std::pair<int64_t, int64_t>>{{spare, tool}, {group, mine}}));
  EXPECT_EQ(counts.members, 1u);
  EXPECT_EQ(counts.membersDropped, 1u);
  // The word positions come along under the new ids.
  const int64_t cafe = IdOf(db, "café crème à l été");
  EXPECT_EQ(GraphOf(db, cafe), GraphOf(from.source.db(), from.cafe));
  EXPECT_EQ(GraphOf(db, group), GraphOf(from.source.db(), from.group));
  EXPECT_TRUE(GraphOf(db, IdOf(db, "winword")).empty());

  // The same file again adds nothing: each command's text is taken now.
  const auto again = storetool::ImportCommands(db, document, storetool::ImportMode::kMerge);
  EXPECT_EQ(again.commands, 0u);
  EXPECT_EQ(again.members, 0u);
  EXPECT_EQ(again.skipped.size(), 6u);
  EXPECT_EQ(Commands(db), after);
}

TEST(StoreToolTransfer, AMergedGroupNeverRunsAProspectOfItsMembersText) {
  SourceStore from;
  TempStore to;
  // A prospect with the text of the group's member "open notes", and a
  // simple command with that of "open mail".
  const int64_t prospect = Add(to.db(), 2, "open notes", "", "", 3);
  const int64_t mine = Add(to.db(), 0, "open mail");
  const auto counts = storetool::ImportCommands(to.db(), storetool::ExportCommands(from.source.db()).document,
                                                storetool::ImportMode::kMerge);
  const int64_t group = IdOf(to.db(), "morning run");
  ASSERT_GT(group, 0);
  EXPECT_EQ(Members(to.db()), (std::vector<std::pair<int64_t, int64_t>>{{group, mine}}));
  EXPECT_EQ(counts.membersDropped, 1u);
  EXPECT_EQ(to.db().QueryInt("SELECT type FROM Commands WHERE IdCommand = ?", prospect), 2);
}

TEST(StoreToolTransfer, AMergeIntoAStoreWithoutCommandsImportsTheWholeSet) {
  SourceStore from;
  TempStore to;
  // Words and a membership left by a command deleted long ago.
  to.db().Run("INSERT INTO Words (word) VALUES (?)", "open");
  to.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", from.group, 999);
  const auto counts = storetool::ImportCommands(to.db(), storetool::ExportCommands(from.source.db()).document,
                                                storetool::ImportMode::kMerge);
  EXPECT_FALSE(counts.merged);
  EXPECT_TRUE(counts.skipped.empty());
  EXPECT_EQ(Commands(to.db()), Commands(from.source.db()));
  EXPECT_EQ(Members(to.db()), (std::vector<std::pair<int64_t, int64_t>>{{from.group, from.notes}, {from.group, from.mail}}));
  EXPECT_EQ(Graph(to.db()), Graph(from.source.db()));
}

TEST(StoreToolTransfer, TwoCommandsOfOneTextAreBothIndexed) {
  // A store that lost its uniqueness of texts (written by hand), without
  // word positions in the file.
  const json document{{"format", "orvane-commands"},
                      {"version", 1},
                      {"commands",
                       {json{{"IdCommand", 4}, {"type", 0}, {"typeMainObject", 1}, {"userCommand", "open docs"}},
                        json{{"IdCommand", 9}, {"type", 0}, {"typeMainObject", 1}, {"userCommand", "Open Docs"}}}}};
  TempStore to;
  const auto counts = storetool::ImportCommands(to.db(), document.dump(), storetool::ImportMode::kIntoEmpty);
  EXPECT_EQ(counts.reindexed, 2u);
  EXPECT_EQ(GraphOf(to.db(), 4).size(), 2u);
  EXPECT_EQ(GraphOf(to.db(), 9).size(), 2u);
  // A merge takes the first and says why the second stays out.
  TempStore other;
  Add(other.db(), 0, "mine");
  const auto merged = storetool::ImportCommands(other.db(), document.dump(), storetool::ImportMode::kMerge);
  EXPECT_EQ(merged.commands, 1u);
  ASSERT_EQ(merged.skipped.size(), 1u);
  EXPECT_EQ(merged.skipped[0].text, "Open Docs");
  EXPECT_EQ(GraphOf(other.db(), IdOf(other.db(), "open docs")).size(), 2u);
}

TEST(StoreToolTransfer, ProgressIsToldUpToTheWhole) {
  SourceStore from;
  std::vector<std::pair<size_t, size_t>> told;
  auto record = [&](size_t done, size_t total) { told.emplace_back(done, total); };
  const auto exported = storetool::ExportCommands(from.source.db(), record);
  EXPECT_EQ(exported.commands, 6u);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), std::make_pair(size_t{6}, size_t{6}));
  for (auto mode : {storetool::ImportMode::kIntoEmpty, storetool::ImportMode::kMerge}) {
    told.clear();
    TempStore to;
    if (mode == storetool::ImportMode::kMerge) Add(to.db(), 0, "open mail");
    storetool::ImportCommands(to.db(), exported.document, mode, record);
    ASSERT_FALSE(told.empty());
    for (size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i].first, told[i - 1].first);
    EXPECT_EQ(told.back(), std::make_pair(size_t{12}, size_t{12}));
  }
}

TEST(StoreToolTransfer, AStoreHeldByAnotherProgramSaysSoAndChangesNothing) {
  SourceStore from;
  const std::string document = storetool::ExportCommands(from.source.db()).document;
  TempStore to;
  Add(to.db(), 0, "mine already");
  const auto before = Commands(to.db());
  // Another connection waits only a moment for the lock this one holds.
  auto other = store::Database::Open(to.path(), testsupport::kTestKey, store::OpenOptions{std::chrono::milliseconds(50)});
  {
    store::Transaction held(to.db());
    for (auto mode : {storetool::ImportMode::kMerge, storetool::ImportMode::kReplace}) {
      try {
        storetool::ImportCommands(other, document, mode);
        ADD_FAILURE() << "imported";
      } catch (const storetool::TransferError& e) {
        EXPECT_NE(std::string(e.what()).find("another program held the store for too long"), std::string::npos)
            << e.what();
      }
    }
  }
  EXPECT_EQ(Commands(to.db()), before);
  EXPECT_EQ(Commands(other), before);
}

TEST(StoreToolTransfer, ReplaceSwapsTheCommandsAndDropsWhatTheOldOnesLeft) {
  SourceStore from;
  TempStore to;
  const int64_t mine = Add(to.db(), 0, "mine already", "K2");
  to.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", from.group, mine);
  to.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", "mine already", "2026-02-01 08:00:00");
  storetool::ImportCommands(to.db(), storetool::ExportCommands(from.source.db()).document, storetool::ImportMode::kReplace);
  EXPECT_EQ(Commands(to.db()), Commands(from.source.db()));
  // The old membership is gone with the old commands; the member the
  // source lost is not carried.
  EXPECT_EQ(Members(to.db()), (std::vector<std::pair<int64_t, int64_t>>{{from.group, from.notes}, {from.group, from.mail}}));
  EXPECT_EQ(Graph(to.db()), Graph(from.source.db()));
  EXPECT_EQ(to.db().QueryInt("SELECT count(*) FROM Log"), 1);
}

TEST(StoreToolTransfer, PositionsThatDoNotSpellTheirTextAreBuiltAgain) {
  SourceStore from;
  const std::string document = storetool::ExportCommands(from.source.db()).document;
  // A text changed by hand, and a command added by hand without positions.
  const std::string edited = Edited(document, [&](json& j) {
    for (auto& c : j["commands"])
      if (c["userCommand"] == "open notes") c["userCommand"] = "read my notes";
    j["commands"].push_back(json{{"IdCommand", 500}, {"type", 0}, {"typeMainObject", 1}, {"userCommand", "docs folder"}});
  });
  TempStore to;
  const auto counts = storetool::ImportCommands(to.db(), edited, storetool::ImportMode::kIntoEmpty);
  EXPECT_EQ(counts.reindexed, 2u);
  const auto graph = Graph(to.db());
  std::vector<GraphRow> notes, docs;
  for (const auto& row : graph) {
    if (std::get<0>(row) == from.notes) notes.push_back(row);
    if (std::get<0>(row) == 500) docs.push_back(row);
  }
  EXPECT_EQ(notes, (std::vector<GraphRow>{{from.notes, 1, "read", "my"}, {from.notes, 2, "my", "notes"},
                                          {from.notes, 3, "notes", "<end>"}}));
  EXPECT_EQ(docs, (std::vector<GraphRow>{{500, 1, "docs", "folder"}, {500, 2, "folder", "<end>"}}));
  EXPECT_EQ(to.db().QueryText("SELECT mainObject FROM Commands WHERE IdCommand = 500"), std::nullopt);
}

}  // namespace
