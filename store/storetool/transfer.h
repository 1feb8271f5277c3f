// Export and import of the commands: every command with its schedule and
// shortcut, the groups' members in order, and the word graph, as one JSON
// document. Portable: no Windows header.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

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

// The commands of the store as a JSON document (UTF-8), read in one
// snapshot. Memberships and word positions are those of commands that
// exist; the words are those the positions use.
std::string ExportCommands(const store::Database& db);

struct ImportCounts {
  size_t commands = 0;
  size_t members = 0;    // CommandGroups rows
  size_t positions = 0;  // WordGroups rows carried from the document
  size_t reindexed = 0;  // commands whose word positions were built again
};

// Loads a document made by ExportCommands into the store, in one
// transaction: the commands keep their ids. Without `replace` the store
// must hold no command; with it, the commands, memberships and word
// positions it holds are replaced. Words already in the store are reused
// by their text. Word positions are carried as the document has them when
// they spell their command's text; a command whose positions do not (a
// document edited by hand), or a command the prompt offers (type 0 or 1)
// that has none, is indexed again with IndexCommandWords. Throws
// TransferError, changing nothing, for a document that is not whole or
// breaks a rule of the store.
ImportCounts ImportCommands(const store::Database& db, std::string_view document, bool replace);

}  // namespace storetool
