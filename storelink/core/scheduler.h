// The two schedule operations of the resident service, on the store.
#pragma once

#include <cstddef>
#include <string>

#include "store/database.h"
#include "store/datetime.h"
#include "storelink/core/change_lock.h"

namespace storelink {

// The resident service's id buffer: 200 bytes with the terminating zero.
inline constexpr size_t kScheduleBufferSize = 200;

// Drops or rolls forward every schedule whose firstdate lies strictly
// before now (start-up, after time without the service).
void AdjustScheduledTimes(const store::Database& db, const store::DateTime& now, ChangeLock& lock);

// The commands due by now (firstdate in now's minute or before it, not yet
// run), as an id list that fits `capacity` bytes with its zero, in
// ascending firstdate (then id). Each returned row moves on to its first
// step after now's minute or is cleared (see AfterRun), so it is returned
// once however late the call comes.
//
// The list holds as many whole ids as fit, in that order, and only the
// rows returned are moved on or cleared; due rows that did not fit are left
// as they are, so a further call returns them. An empty list means that
// nothing more is due. The resident service calls again until it gets an
// empty list and runs the joined lists at once. A call with nothing due
// only reads.
std::string GatherScheduledCommands(const store::Database& db, const store::DateTime& now, size_t capacity,
                                    ChangeLock& lock);

}  // namespace storelink
