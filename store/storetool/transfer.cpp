#include "store/storetool/transfer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "common/text_rules.h"
#include "store/command_text.h"
#include "store/database.h"
#include "store/datetime.h"
#include "store/word_index.h"

namespace storetool {

namespace {

using nlohmann::json;

// One snapshot for the whole export: a read transaction, ended however
// the export ends.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(const store::Database& db) : db_(db) { db_.Exec("BEGIN"); }
  ~ReadSnapshot() {
    try {
      db_.Exec("COMMIT");
    } catch (...) {
    }
  }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  const store::Database& db_;
};

json TextOrNull(const store::Statement& s, int column) {
  return s.IsNull(column) ? json(nullptr) : json(s.Text(column));
}
json IntOrNull(const store::Statement& s, int column) {
  return s.IsNull(column) ? json(nullptr) : json(s.Int64(column));
}

struct Command {
  int64_t id = 0;
  int64_t type = 0;
  int64_t typeMainObject = 0;
  std::optional<std::string> mainObject;
  std::optional<int64_t> typeParameter;
  std::optional<std::string> parameter;
  std::string userCommand;
  std::optional<std::string> shortcut;
  std::optional<std::string> firstdate;
  std::optional<std::string> lastdate;
  std::optional<int64_t> interval;
};

struct Member {
  int64_t head = 0, linked = 0;
};

struct Position {
  int64_t command = 0, word = 0, position = 0;
  std::optional<int64_t> next;
};

}  // namespace

struct CommandSet::Document {
  std::vector<Command> commands;
  std::vector<Member> members;
  std::map<int64_t, std::string> words;  // by the document's word id
  std::vector<Position> positions;
};

namespace {

using Document = CommandSet::Document;

[[noreturn]] void Refuse(const std::string& why) { throw TransferError(why); }

std::string Where(const char* list, size_t index) {
  return std::string(list) + " entry " + std::to_string(index + 1);
}

const json& Field(const json& object, const char* name, const std::string& where) {
  auto it = object.find(name);
  if (it == object.end()) Refuse(where + " has no \"" + name + "\".");
  return *it;
}

void OnlyFields(const json& object, std::initializer_list<const char*> names, const std::string& where) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* n : names) known = known || it.key() == n;
    if (!known) Refuse(where + " has an unknown field \"" + it.key() + "\".");
  }
}

int64_t Integer(const json& value, const std::string& what, int64_t least, int64_t most) {
  if (!value.is_number_integer()) Refuse(what + " is not a whole number.");
  // A number past int64's range arrives as an unsigned value.
  if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(most))
    Refuse(what + " is out of range.");
  const int64_t n = value.get<int64_t>();
  if (n < least || n > most) Refuse(what + " is out of range.");
  return n;
}

constexpr int64_t kMaxId = std::numeric_limits<int32_t>::max();
constexpr int64_t kAnyLeast = std::numeric_limits<int32_t>::min();

std::optional<int64_t> OptInteger(const json& value, const std::string& what) {
  if (value.is_null()) return std::nullopt;
  return Integer(value, what, kAnyLeast, kMaxId);
}

std::optional<std::string> OptText(const json& value, const std::string& what) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) Refuse(what + " is neither a text nor null.");
  return value.get<std::string>();
}

std::optional<std::string> OptDate(const json& value, const std::string& what) {
  auto text = OptText(value, what);
  if (text && !store::ParseDateTime(*text))
    Refuse(what + " '" + *text + "' is not a moment written YYYY-MM-DD HH:MM:SS.");
  return text;
}

const json& List(const json& root, const char* name, bool required) {
  static const json empty = json::array();
  auto it = root.find(name);
  if (it == root.end()) {
    if (required) Refuse(std::string("the file has no \"") + name + "\" list.");
    return empty;
  }
  if (!it->is_array()) Refuse(std::string("\"") + name + "\" is not a list.");
  return *it;
}

Document ReadDocument(std::string_view text) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    Refuse(std::string("the file is not a whole JSON document (") + e.what() + ").");
  }
  if (!root.is_object() || root.value("format", json()) != kExportFormat)
    Refuse(std::string("the file is not an export of Orvane's commands (its \"format\" is not \"") + kExportFormat +
           "\").");
  const json& version = Field(root, "version", "the file");
  if (!version.is_number_integer() || version.get<int64_t>() != kExportVersion)
    Refuse("the file's version " + version.dump() + " is not one this storetool reads (" +
           std::to_string(kExportVersion) + ").");

  Document doc;
  std::set<int64_t> ids;
  std::map<std::string, int64_t> shortcuts;  // upper-cased, as the store compares them
  const json& commands = List(root, "commands", true);
  for (size_t i = 0; i < commands.size(); ++i) {
    const json& c = commands[i];
    std::string where = Where("commands", i);
    if (!c.is_object()) Refuse(where + " is not an object.");
    OnlyFields(c, {"IdCommand", "type", "typeMainObject", "mainObject", "typeParameter", "parameter", "userCommand",
                   "shortcut", "firstdate", "lastdate", "interval"},
               where);
    Command cmd;
    cmd.id = Integer(Field(c, "IdCommand", where), where + "'s IdCommand", 1, kMaxId);
    where = "command " + std::to_string(cmd.id);
    if (!ids.insert(cmd.id).second) Refuse("the file holds command " + std::to_string(cmd.id) + " twice.");
    cmd.type = Integer(Field(c, "type", where), where + "'s type", kAnyLeast, kMaxId);
    cmd.typeMainObject = Integer(Field(c, "typeMainObject", where), where + "'s typeMainObject", kAnyLeast, kMaxId);
    const json& userCommand = Field(c, "userCommand", where);
    if (!userCommand.is_string()) Refuse(where + "'s userCommand is not a text.");
    const store::CommandTextCheck checked = store::CheckCommandText(userCommand.get<std::string>());
    if (!checked.ok) Refuse(where + "'s userCommand is refused: " + std::string(checked.message));
    cmd.userCommand = checked.text;
    auto optional = [&](const char* name) -> const json& {
      static const json none;
      auto it = c.find(name);
      return it == c.end() ? none : *it;
    };
    cmd.mainObject = OptText(optional("mainObject"), where + "'s mainObject");
    cmd.typeParameter = OptInteger(optional("typeParameter"), where + "'s typeParameter");
    cmd.parameter = OptText(optional("parameter"), where + "'s parameter");
    cmd.shortcut = OptText(optional("shortcut"), where + "'s shortcut");
    cmd.firstdate = OptDate(optional("firstdate"), where + "'s firstdate");
    cmd.lastdate = OptDate(optional("lastdate"), where + "'s lastdate");
    cmd.interval = OptInteger(optional("interval"), where + "'s interval");
    if (cmd.shortcut) {
      auto [it, fresh] = shortcuts.emplace(common::AsciiUppered(*cmd.shortcut), cmd.id);
      if (!fresh)
        Refuse("commands " + std::to_string(it->second) + " and " + std::to_string(cmd.id) + " share the shortcut '" +
               *cmd.shortcut + "'.");
    }
    doc.commands.push_back(std::move(cmd));
  }

  const json& members = List(root, "commandGroups", false);
  for (size_t i = 0; i < members.size(); ++i) {
    const json& m = members[i];
    const std::string where = Where("commandGroups", i);
    if (!m.is_object()) Refuse(where + " is not an object.");
    OnlyFields(m, {"IdCommandHead", "IdCommandLinked"}, where);
    Member member{Integer(Field(m, "IdCommandHead", where), where + "'s IdCommandHead", 1, kMaxId),
                  Integer(Field(m, "IdCommandLinked", where), where + "'s IdCommandLinked", 1, kMaxId)};
    // A member the file does not hold would be any command later given its id.
    for (int64_t id : {member.head, member.linked})
      if (!ids.count(id)) Refuse(where + " names command " + std::to_string(id) + ", which the file does not hold.");
    doc.members.push_back(member);
  }

  const json& words = List(root, "words", false);
  for (size_t i = 0; i < words.size(); ++i) {
    const json& w = words[i];
    const std::string where = Where("words", i);
    if (!w.is_object()) Refuse(where + " is not an object.");
    OnlyFields(w, {"IdWord", "word"}, where);
    const int64_t id = Integer(Field(w, "IdWord", where), where + "'s IdWord", 1, kMaxId);
    const json& word = Field(w, "word", where);
    if (!word.is_string()) Refuse(where + "'s word is not a text.");
    if (!doc.words.emplace(id, word.get<std::string>()).second)
      Refuse("the file holds word " + std::to_string(id) + " twice.");
  }

  std::set<std::pair<int64_t, int64_t>> taken;
  const json& positions = List(root, "wordGroups", false);
  for (size_t i = 0; i < positions.size(); ++i) {
    const json& p = positions[i];
    const std::string where = Where("wordGroups", i);
    if (!p.is_object()) Refuse(where + " is not an object.");
    OnlyFields(p, {"IdCommand", "IdWord", "posWord", "IdNextWord"}, where);
    Position pos;
    pos.command = Integer(Field(p, "IdCommand", where), where + "'s IdCommand", 1, kMaxId);
    pos.word = Integer(Field(p, "IdWord", where), where + "'s IdWord", 1, kMaxId);
    pos.position = Integer(Field(p, "posWord", where), where + "'s posWord", 1, kMaxId);
    auto next = p.find("IdNextWord");
    if (next != p.end() && !next->is_null())
      pos.next = Integer(*next, where + "'s IdNextWord", 1, kMaxId);
    if (!ids.count(pos.command))
      Refuse(where + " names command " + std::to_string(pos.command) + ", which the file does not hold.");
    for (auto word : {std::optional<int64_t>(pos.word), pos.next})
      if (word && !doc.words.count(*word))
        Refuse(where + " names word " + std::to_string(*word) + ", which the file does not hold.");
    if (!taken.emplace(pos.command, pos.position).second)
      Refuse("command " + std::to_string(pos.command) + " has position " + std::to_string(pos.position) + " twice.");
    doc.positions.push_back(pos);
  }
  return doc;
}

// True when a command's carried positions are exactly the graph its text
// gives: one per word, in order, each naming the next.
bool SpellsItsText(const Command& command, const std::vector<const Position*>& positions,
                   const std::map<int64_t, std::string>& words) {
  const auto split = store::SplitCommandWords(command.userCommand);
  if (positions.size() != split.size()) return false;
  std::vector<const Position*> at(split.size(), nullptr);
  for (const Position* p : positions) {
    if (p->position < 1 || static_cast<size_t>(p->position) > split.size()) return false;
    at[static_cast<size_t>(p->position - 1)] = p;
  }
  for (size_t k = 0; k < split.size(); ++k) {
    if (!at[k] || !common::EqualsIgnoringCase(words.at(at[k]->word), split[k])) return false;
    const std::optional<int64_t> next = k + 1 < split.size() ? std::optional<int64_t>(at[k + 1]->word) : std::nullopt;
    if (at[k]->next != next) return false;
  }
  return true;
}

}  // namespace

std::string SkippedCommand::Reason() const {
  if (why == Why::kTextTaken) return "its text is taken";
  return "its shortcut " + shortcut + " is taken by \"" + holder + "\"";
}

CommandSet CommandSet::Read(std::string_view document) {
  return CommandSet(std::make_shared<const Document>(ReadDocument(document)));
}

size_t CommandSet::commands() const { return doc_->commands.size(); }

Export ExportCommands(const store::Database& db, const Progress& progress) {
  ReadSnapshot snapshot(db);
  const auto total = static_cast<size_t>(db.QueryInt("SELECT count(*) FROM Commands").value_or(0));
  json commands = json::array();
  auto s = db.Prepare(
      "SELECT IdCommand, type, typeMainObject, mainObject, typeParameter, parameter, userCommand, shortcut, "
      "firstdate, lastdate, interval FROM Commands ORDER BY IdCommand");
  while (s.Step()) {
    commands.push_back(json{{"IdCommand", s.Int64(0)},
                            {"type", s.Int64(1)},
                            {"typeMainObject", s.Int64(2)},
                            {"mainObject", TextOrNull(s, 3)},
                            {"typeParameter", IntOrNull(s, 4)},
                            {"parameter", TextOrNull(s, 5)},
                            {"userCommand", s.Text(6)},
                            {"shortcut", TextOrNull(s, 7)},
                            {"firstdate", TextOrNull(s, 8)},
                            {"lastdate", TextOrNull(s, 9)},
                            {"interval", IntOrNull(s, 10)}});
    if (progress) progress(commands.size(), std::max(total, commands.size()));
  }
  // Members in their order of running: the table's own order.
  json members = json::array();
  auto m = db.Prepare(
      "SELECT g.IdCommandHead, g.IdCommandLinked FROM CommandGroups g "
      "JOIN Commands h ON h.IdCommand = g.IdCommandHead JOIN Commands l ON l.IdCommand = g.IdCommandLinked "
      "ORDER BY g.rowid");
  while (m.Step()) members.push_back(json{{"IdCommandHead", m.Int64(0)}, {"IdCommandLinked", m.Int64(1)}});

  json positions = json::array();
  std::set<int64_t> used;
  auto p = db.Prepare(
      "SELECT w.IdCommand, w.IdWord, w.posWord, w.IdNextWord FROM WordGroups w "
      "JOIN Commands c ON c.IdCommand = w.IdCommand ORDER BY w.IdCommand, w.posWord");
  while (p.Step()) {
    positions.push_back(
        json{{"IdCommand", p.Int64(0)}, {"IdWord", p.Int64(1)}, {"posWord", p.Int64(2)}, {"IdNextWord", IntOrNull(p, 3)}});
    used.insert(p.Int64(1));
    if (!p.IsNull(3)) used.insert(p.Int64(3));
  }
  json words = json::array();
  auto w = db.Prepare("SELECT IdWord, word FROM Words ORDER BY IdWord");
  while (w.Step())
    if (used.count(w.Int64(0))) words.push_back(json{{"IdWord", w.Int64(0)}, {"word", w.Text(1)}});

  Export out;
  out.commands = commands.size();
  json root{{"format", kExportFormat},   {"version", kExportVersion}, {"commands", std::move(commands)},
            {"commandGroups", std::move(members)}, {"words", std::move(words)}, {"wordGroups", std::move(positions)}};
  try {
    out.document = root.dump(1, '\t') + "\n";
  } catch (const json::type_error& e) {
    throw TransferError(std::string("the store holds a text that is not UTF-8 (") + e.what() + ").");
  }
  return out;
}

ImportCounts ImportCommands(const store::Database& db, std::string_view document, ImportMode mode,
                            const Progress& progress) {
  return ImportCommands(db, CommandSet::Read(document), mode, progress);
}

ImportCounts ImportCommands(const store::Database& db, const CommandSet& set, ImportMode mode,
                            const Progress& progress) {
  const Document& doc = set.document();
  ImportCounts counts;
  // Two steps per command: its row, then its word positions.
  const size_t total = doc.commands.size() * 2;
  size_t done = 0;
  auto step = [&] {
    ++done;
    if (progress) progress(done, total);
  };
  try {
    store::Transaction transaction(db);
    const int64_t present = db.QueryInt("SELECT count(*) FROM Commands").value_or(0);
    if (present > 0 && mode == ImportMode::kIntoEmpty)
      Refuse("the store already holds " + std::to_string(present) +
             " command(s); import fills a store without commands (give --merge to add the commands whose text and "
             "shortcut are free, or --replace to replace them).");
    counts.merged = mode == ImportMode::kMerge && present > 0;

    // The store's id of each command of the document that was added, and,
    // in a merge, of the store's command that a command skipped for its
    // text stands for.
    std::map<int64_t, int64_t> added, standsFor;
    if (!counts.merged) {
      // Memberships and positions left by deleted commands would attach to
      // the ids the file brings.
      db.Run("DELETE FROM CommandGroups");
      db.Run("DELETE FROM WordGroups");
      db.Run("DELETE FROM Commands");
      auto insert = db.Prepare(
          "INSERT INTO Commands (IdCommand, type, typeMainObject, mainObject, typeParameter, parameter, "
          "userCommand, shortcut, firstdate, lastdate, interval) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (const Command& c : doc.commands) {
        insert.Reset();
        insert.Bind(c.id, c.type, c.typeMainObject, c.mainObject, c.typeParameter, c.parameter, c.userCommand,
                    c.shortcut, c.firstdate, c.lastdate, c.interval);
        insert.Run();
        added.emplace(c.id, c.id);
        step();
      }
    } else {
      // The texts and shortcuts taken, folded as the store compares them;
      // the commands added take theirs too.
      struct Holder {
        int64_t id;
        int64_t type;
      };
      std::map<std::string, Holder> texts;
      std::map<std::string, std::string> shortcuts;  // to the text of the command that has it
      auto own = db.Prepare("SELECT IdCommand, userCommand, shortcut, type FROM Commands ORDER BY IdCommand");
      while (own.Step()) {
        texts.emplace(common::AsciiUppered(own.Text(1)), Holder{own.Int64(0), own.Int64(3)});
        if (!own.IsNull(2)) shortcuts.emplace(common::AsciiUppered(own.Text(2)), own.Text(1));
      }
      // New ids: the document's may name the store's own commands. The
      // store never gives an id twice, so no membership left by a deleted
      // command attaches to them.
      auto insert = db.Prepare(
          "INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand, shortcut, "
          "firstdate, lastdate, interval) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (const Command& c : doc.commands) {
        step();
        const std::string text = common::AsciiUppered(c.userCommand);
        if (auto taken = texts.find(text); taken != texts.end()) {
          counts.skipped.push_back({c.id, c.userCommand, SkippedCommand::Why::kTextTaken, {}, {}});
          // Only a command that runs stands in a group; a prospect does not.
          if (taken->second.type == 0 || taken->second.type == 1) standsFor.emplace(c.id, taken->second.id);
          continue;
        }
        if (c.shortcut) {
          if (auto taken = shortcuts.find(common::AsciiUppered(*c.shortcut)); taken != shortcuts.end()) {
            counts.skipped.push_back(
                {c.id, c.userCommand, SkippedCommand::Why::kShortcutTaken, *c.shortcut, taken->second});
            continue;
          }
        }
        insert.Reset();
        insert.Bind(c.type, c.typeMainObject, c.mainObject, c.typeParameter, c.parameter, c.userCommand, c.shortcut,
                    c.firstdate, c.lastdate, c.interval);
        insert.Run();
        const int64_t id = db.LastInsertId();
        added.emplace(c.id, id);
        texts.emplace(text, Holder{id, c.type});
        if (c.shortcut) shortcuts.emplace(common::AsciiUppered(*c.shortcut), c.userCommand);
      }
    }
    counts.commands = added.size();

    // A merge adds members to the groups it added only: the store's own
    // groups stay as the user made them.
    auto member = db.Prepare("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)");
    for (const Member& m : doc.members) {
      auto head = added.find(m.head);
      if (head == added.end()) continue;
      auto linked = added.find(m.linked);
      if (linked == added.end()) {
        linked = standsFor.find(m.linked);
        if (linked == standsFor.end()) {
          ++counts.membersDropped;
          continue;
        }
      }
      member.Reset();
      member.Bind(head->second, linked->second);
      member.Run();
      ++counts.members;
    }

    std::map<int64_t, std::vector<const Position*>> byCommand;
    for (const Position& p : doc.positions) byCommand[p.command].push_back(&p);
    // The store's id of each word the carried positions use, found by its
    // text (Words rows are never removed) or added.
    std::map<int64_t, int64_t> storeWord;
    auto find = db.Prepare("SELECT IdWord FROM Words WHERE word = ?");
    auto add = db.Prepare("INSERT INTO Words (word) VALUES (?)");
    auto wordId = [&](int64_t fileId) {
      auto known = storeWord.find(fileId);
      if (known != storeWord.end()) return known->second;
      const std::string& text = doc.words.at(fileId);
      find.Reset();
      find.Bind(text);
      int64_t id;
      if (find.Step()) {
        id = find.Int64(0);
      } else {
        add.Reset();
        add.Bind(text);
        add.Run();
        id = db.LastInsertId();
      }
      storeWord.emplace(fileId, id);
      return id;
    };
    auto position = db.Prepare("INSERT INTO WordGroups (IdCommand, IdWord, posWord, IdNextWord) VALUES (?, ?, ?, ?)");
    const std::vector<const Position*> none;
    for (const Command& c : doc.commands) {
      auto target = added.find(c.id);
      if (target == added.end()) {
        step();
        continue;
      }
      auto it = byCommand.find(c.id);
      const auto& carried = it == byCommand.end() ? none : it->second;
      const bool offered = c.type == 0 || c.type == 1;
      if (carried.empty() ? offered : !SpellsItsText(c, carried, doc.words)) {
        // By id: another command may have the same text.
        store::IndexCommandWords(db, target->second);
        ++counts.reindexed;
      } else {
        for (const Position* p : carried) {
          position.Reset();
          position.Bind(target->second, wordId(p->word), p->position,
                        p->next ? std::optional<int64_t>(wordId(*p->next)) : std::nullopt);
          position.Run();
          ++counts.positions;
        }
      }
      step();
    }
    transaction.Commit();
  } catch (const store::Error& e) {
    if (e.busy())
      Refuse(std::string("another program held the store for too long (") + e.what() +
             "); try again once it is done.");
    Refuse(std::string("the store refused the file: ") + e.what());
  }
  return counts;
}

}  // namespace storetool
