#include "storelink/core/scheduler.h"

#include <algorithm>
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

// "YYYY-MM-DD HH:MM": every stored text of that minute starts with it and
// sorts at or after it.
std::string MinuteText(const store::DateTime& t) { return t.WithSecond(0).Text().substr(0, 16); }

// Reads the rows of a schedule query. A firstdate that does not read as a
// date counts as no schedule, as a null one does; so does a lastdate as no
// limit. A null interval is a single run.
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
  // The query sorts by text; the moment decides (equal moments by id).
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ScheduledRow& a, const ScheduledRow& b) { return a.schedule.first < b.schedule.first; });
  return rows;
}

std::vector<ScheduledRow> DueRows(const store::Database& db, const store::DateTime& now) {
  auto s = db.Prepare(sql::kScheduleRange);
  s.Bind(MinuteText(now), MinuteText(now.AddMinutes(1)));
  auto rows = ReadRows(s);
  std::erase_if(rows, [&](const ScheduledRow& r) { return !IsDueIn(r.schedule.first, now); });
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
  // The usual minute has nothing due: answer without taking the write lock.
  if (DueRows(db, now).empty()) return {};
  store::Transaction tx(db);
  IdList ids(capacity);
  for (const auto& row : DueRows(db, now)) {
    if (!ids.Append(row.id)) break;
    Apply(db, row.id, AfterRun(row.schedule), lock);
  }
  tx.Commit();
  return ids.text();
}

}  // namespace storelink
