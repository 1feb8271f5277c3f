// Tables, indexes and cipher settings of kernel.mdb.
#pragma once

struct sqlite3;

namespace store {

class Database;

// Cipher settings applied before the key: they fix how the key is derived.
void ApplyCipherSettings(sqlite3* db);
void CreateSchema(const Database& db);
// Throws when the file holds no command store.
void CheckSchema(const Database& db);
// Brings a store made by an earlier version up to this one's rules: the
// date checks, the dates it holds in other readable forms rewritten in the
// store's form, and the prospects' index. Reads only, when there is
// nothing to do.
void UpgradeSchema(const Database& db);

}  // namespace store
