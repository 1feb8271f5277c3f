// Export and import of the commands: every command with its schedule and
// shortcut, the groups' members in order, and the word graph, as one JSON
// document. Portable: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace store {
class Database;
}

namespace storetool {

// A file that cannot be read as an export, or a store that cannot take it.
// The message names what is wrong; nothing was changed.
class TransferError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The document's "format" and "version".
inline constexpr const char* kExportFormat = "orvane-commands";
inline constexpr int kExportVersion = 1;

// Called now and then during a long transfer, with the share of the work
// done so far (`done` of `total`); it runs on the transfer's own thread.
using Progress = std::function<void(size_t done, size_t total)>;

struct Export {
  std::string document;  // UTF-8 JSON
  size_t commands = 0;   // the commands it holds
};

// The commands of the store as a JSON document, read in one snapshot.
// Memberships and word positions are those of commands that exist; the
// words are those the positions use.
Export ExportCommands(const store::Database& db, const Progress& progress = {});

// A document read and checked, ready to import (into any number of stores).
class CommandSet {
 public:
  // Throws TransferError for a document that is not whole or breaks a
  // rule of the store, naming what is wrong.
  static CommandSet Read(std::string_view document);
  size_t commands() const;

  struct Document;
  const Document& document() const { return *doc_; }

 private:
  explicit CommandSet(std::shared_ptr<const Document> doc) : doc_(std::move(doc)) {}
  std::shared_ptr<const Document> doc_;
};

enum class ImportMode {
  // The store must hold no command; the commands keep their ids.
  kIntoEmpty,
  // Into a store without commands as kIntoEmpty. Otherwise only the
  // commands whose text and shortcut no command of the store has are
  // added, under new ids; the store's own commands stay as they are, and
  // the others are listed as skipped.
  kMerge,
  // The commands, memberships and word positions of the store are
  // replaced; the commands keep their ids.
  kReplace,
};

// A command of the document that a merge left out.
struct SkippedCommand {
  enum class Why { kTextTaken, kShortcutTaken };
  int64_t id = 0;    // its id in the document
  std::string text;  // its userCommand
  Why why = Why::kTextTaken;
  std::string shortcut;  // kShortcutTaken: the shortcut, and the text of the
  std::string holder;    // command that has it
  // Why, in words: "its text is taken" or "its shortcut K2 is taken by "open mail"".
  std::string Reason() const;
};

struct ImportCounts {
  size_t commands = 0;   // commands added
  size_t members = 0;    // CommandGroups rows added
  size_t positions = 0;  // WordGroups rows carried from the document
  size_t reindexed = 0;  // commands whose word positions were built again
  bool merged = false;   // the commands were merged under new ids
  // A merge: the commands left out, in the document's order, and the
  // memberships of added groups that lost their member. A member skipped
  // for its text stands for the store's command of that text when that is
  // a simple or group command; one skipped for its shortcut, or whose text
  // is a prospect's, is left out of the group.
  std::vector<SkippedCommand> skipped;
  size_t membersDropped = 0;
};

// Loads a document made by ExportCommands into the store, in one
// transaction. Words already in the store are reused by their text. Word
// positions are carried as the document has them when they spell their
// command's text; a command whose positions do not (a document edited by
// hand), or a command the prompt offers (type 0 or 1) that has none, is
// indexed again with IndexCommandWords. Throws TransferError, changing
// nothing, for a document that is not whole, breaks a rule of the store,
// or does not fit the mode (kIntoEmpty on a store with commands).
ImportCounts ImportCommands(const store::Database& db, const CommandSet& set, ImportMode mode,
                            const Progress& progress = {});
ImportCounts ImportCommands(const store::Database& db, std::string_view document, ImportMode mode,
                            const Progress& progress = {});

}  // namespace storetool
