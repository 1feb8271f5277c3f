// The prospects both Prospects benchmarks fill their stores with: programs
// of 97 vendors' folders, each seen a different number of times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/database.h"

namespace prospectsbench {

// Adds `count` prospects in one transaction; their ids.
inline std::vector<int32_t> AddProspects(const store::Database& db, int count) {
  std::vector<int32_t> ids;
  store::Transaction tx(db);
  auto insert = db.Prepare(
      "INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, interval) VALUES (2, 0, ?, ?, ?)");
  for (int i = 0; i < count; ++i) {
    insert.Reset();
    const std::string name = "program " + std::to_string(i) + " tool";
    insert.Bind("c:\\program files\\vendor " + std::to_string(i % 97) + "\\" + name + ".exe", name,
                static_cast<int64_t>((i * 7919) % 5000));
    insert.Run();
    ids.push_back(static_cast<int32_t>(db.LastInsertId()));
  }
  tx.Commit();
  return ids;
}

}  // namespace prospectsbench
