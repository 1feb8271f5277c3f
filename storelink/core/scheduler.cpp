#include "storelink/core/scheduler.h"

#include <vector>

#include "storelink/core/id_list.h"
#include "storelink/core/queries.h"
#include "storelink/core/schedule.h"

namespace storelink {

namespace {

struct ScheduledRow {
  int32_t id = 0;
  Schedule schedule;
};

// Reads the rows of a schedule query. A firstdate that does not read as a
// date (only a store made before the date checks can hold one) counts as no
// schedule, as a null one does; so does such a lastdate as no limit. A null
// interval is a single run.
std::vector<ScheduledRow> ReadRows(store::Statement& s) {
  std::vector<ScheduledRow> rows;
  while (s.Step()) {
    auto id = CommandId(s.Int64(0));
    auto first = store::ParseDateTime(s.Text(1));
    if (!id || !first) continue;
    ScheduledRow row;
    row.id = *id;
    row.schedule.first = *first;
    if (!s.IsNull(2)) row.schedule.last = store::ParseDateTime(s.Text(2));
    row.schedule.interval = static_cast<uint32_t>(s.Int64(3));
    rows.push_back(row);
  }
  return rows;
}

// Every row due by now: its firstdate before the start of the next minute.
std::vector<ScheduledRow> DueRows(const store::Database& db, const store::DateTime& now) {
  auto s = db.Prepare(sql::kScheduleBefore);
  s.Bind(now.WithSecond(0).AddMinutes(1).Text());
  auto rows = ReadRows(s);
  std::erase_if(rows, [&](const ScheduledRow& r) { return !IsDueBy(r.schedule.first, now); });
  return rows;
}

std::vector<ScheduledRow> PastRows(const store::Database& db, const store::DateTime& now) {
  auto s = db.Prepare(sql::kScheduleBefore);
  s.Bind(now.Text());
  auto rows = ReadRows(s);
  std::erase_if(rows, [&](const ScheduledRow& r) { return !(r.schedule.first < now); });
  return rows;
}

void Apply(const store::Database& db, int32_t id, const ScheduleChange& change, ChangeLock& lock) {
  ChangeGuard guard(lock);
  if (change.clear) db.Run(sql::kClearSchedule, id);
  else db.Run(sql::kMoveSchedule, id, change.next.Text());
}

}  // namespace

void AdjustScheduledTimes(const store::Database& db, const store::DateTime& now, ChangeLock& lock) {
  if (PastRows(db, now).empty()) return;
  // Read again inside the transaction, so that no editor's change falls
  // between the reading and the writing.
  store::Transaction tx(db);
  for (const auto& row : PastRows(db, now)) Apply(db, row.id, AfterMissedRuns(row.schedule, now), lock);
  tx.Commit();
}

std::string GatherScheduledCommands(const store::Database& db, const store::DateTime& now, size_t capacity,
                                    ChangeLock& lock) {
  // Most calls (one every few seconds) find nothing due: they answer
  // without taking the write lock.
  if (DueRows(db, now).empty()) return {};
  store::Transaction tx(db);
  IdList ids(capacity);
  for (const auto& row : DueRows(db, now)) {
    if (!ids.Append(row.id)) break;
    Apply(db, row.id, AfterRun(row.schedule, now), lock);
  }
  tx.Commit();
  return ids.text();
}

}  // namespace storelink
