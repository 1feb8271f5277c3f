// Export and import of the commands on temporary stores: a round trip
// gives the same commands, groups and word graph, which the prompt's own
// reads then complete; a file that is cut short, malformed or against the
// store's rules changes nothing, also when the store fails part-way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
  const std::string document = storetool::ExportCommands(from.source.db());
  TempStore to;
  const auto counts = storetool::ImportCommands(to.db(), document, false);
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
  auto again = json::parse(storetool::ExportCommands(to.db())), first = json::parse(document);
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
  storetool::ImportCommands(to.db(), storetool::ExportCommands(from.source.db()), false);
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
  const std::string document = storetool::ExportCommands(from.source.db());
  struct Case {
    std::string name;
    std::string document;
    bool replace;
    const char* says;
  };
  std::vector<Case> cases = {
      {"cut in half", document.substr(0, document.size() / 2), true, "not a whole JSON document"},
      {"last brace gone", document.substr(0, document.rfind('}')), true, "not a whole JSON document"},
      {"cut inside a text", document.substr(0, document.find("open mail") + 4), true, "not a whole JSON document"},
      {"empty", "", true, "not a whole JSON document"},
      {"another format", Edited(document, [](json& j) { j["format"] = "something"; }), true, "not an export"},
      {"a list instead", "[1, 2]", true, "not an export"},
      {"newer version", Edited(document, [](json& j) { j["version"] = 2; }), true, "version 2"},
      {"no commands", Edited(document, [](json& j) { j.erase("commands"); }), true, "no \"commands\" list"},
      {"an id twice", Edited(document, [](json& j) { j["commands"][1]["IdCommand"] = j["commands"][0]["IdCommand"]; }),
       true, "twice"},
      {"id out of range", Edited(document, [](json& j) { j["commands"][0]["IdCommand"] = 4294967296LL; }), true,
       "out of range"},
      {"id as text", Edited(document, [](json& j) { j["commands"][0]["IdCommand"] = "1"; }), true,
       "not a whole number"},
      {"empty text", Edited(document, [](json& j) { j["commands"][0]["userCommand"] = ""; }), true, "userCommand"},
      {"apostrophe in a text", Edited(document, [](json& j) { j["commands"][0]["userCommand"] = "bob's mail"; }), true,
       "invalid character"},
      {"two blanks in a text", Edited(document, [](json& j) { j["commands"][0]["userCommand"] = "open  mail"; }), true,
       "only one space"},
      {"text too long", Edited(document, [](json& j) { j["commands"][0]["userCommand"] = std::string(256, 'a'); }),
       true, "at most 255 characters"},
      {"shared shortcut", Edited(document, [](json& j) { j["commands"][1]["shortcut"] = "k2"; }), true,
       "share the shortcut"},
      {"date in another form", Edited(document, [](json& j) { j["commands"][0]["firstdate"] = "2026/03/07 10:00"; }),
       true, "'2026/03/07 10:00' is not a moment"},
      {"misspelt field", Edited(document, [](json& j) { j["commands"][0]["mainobject"] = "x"; }), true,
       "unknown field \"mainobject\""},
      {"member not in the file", Edited(document, [](json& j) { j["commandGroups"][0]["IdCommandLinked"] = 999; }),
       true, "command 999, which the file does not hold"},
      {"position of a missing word", Edited(document, [](json& j) { j["wordGroups"][0]["IdWord"] = 999; }), true,
       "word 999, which the file does not hold"},
      {"a position twice", Edited(document, [](json& j) { j["wordGroups"][1] = j["wordGroups"][0]; }), true,
       "twice"},
      {"store holds commands", document, false, "already holds 2 command(s)"},
  };
  for (const auto& c : cases) {
    TempStore to;
    Add(to.db(), 0, "mine already");
    Add(to.db(), 0, "mine too", "M");
    const auto before = Commands(to.db());
    const auto graphBefore = Graph(to.db());
    try {
      storetool::ImportCommands(to.db(), c.document, c.replace);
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
  const std::string document = storetool::ExportCommands(from.source.db());
  TempStore to;
  Add(to.db(), 0, "mine already");
  const auto before = Commands(to.db());
  const auto graphBefore = Graph(to.db());
  // The commands and members are in by the time the word positions fail.
  to.db().Exec(
      "CREATE TRIGGER Planted BEFORE INSERT ON WordGroups WHEN NEW.posWord = 2 "
      "BEGIN SELECT RAISE(ABORT, 'planted failure'); END");
  try {
    storetool::ImportCommands(to.db(), document, true);
    ADD_FAILURE() << "imported";
  } catch (const storetool::TransferError& e) {
    EXPECT_NE(std::string(e.what()).find("planted failure"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Commands(to.db()), before);
  EXPECT_EQ(Graph(to.db()), graphBefore);
  EXPECT_TRUE(Members(to.db()).empty());
}

TEST(StoreToolTransfer, ReplaceSwapsTheCommandsAndDropsWhatTheOldOnesLeft) {
  SourceStore from;
  TempStore to;
  const int64_t mine = Add(to.db(), 0, "mine already", "K2");
  to.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", from.group, mine);
  to.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", "mine already", "2026-02-01 08:00:00");
  storetool::ImportCommands(to.db(), storetool::ExportCommands(from.source.db()), true);
  EXPECT_EQ(Commands(to.db()), Commands(from.source.db()));
  // The old membership is gone with the old commands; the member the
  // source lost is not carried.
  EXPECT_EQ(Members(to.db()), (std::vector<std::pair<int64_t, int64_t>>{{from.group, from.notes}, {from.group, from.mail}}));
  EXPECT_EQ(Graph(to.db()), Graph(from.source.db()));
  EXPECT_EQ(to.db().QueryInt("SELECT count(*) FROM Log"), 1);
}

TEST(StoreToolTransfer, PositionsThatDoNotSpellTheirTextAreBuiltAgain) {
  SourceStore from;
  const std::string document = storetool::ExportCommands(from.source.db());
  // A text changed by hand, and a command added by hand without positions.
  const std::string edited = Edited(document, [&](json& j) {
    for (auto& c : j["commands"])
      if (c["userCommand"] == "open notes") c["userCommand"] = "read my notes";
    j["commands"].push_back(json{{"IdCommand", 500}, {"type", 0}, {"typeMainObject", 1}, {"userCommand", "docs folder"}});
  });
  TempStore to;
  const auto counts = storetool::ImportCommands(to.db(), edited, false);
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
