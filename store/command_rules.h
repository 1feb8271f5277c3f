// How a command leaves the store: the rules that Kernel's tree and
// Maintenance's grid both delete with.
#pragma once

#include <cstdint>

namespace store {

class Database;

// The command's row, the membership rows where it is the head and its word
// positions. Its Words and Log rows stay.
void DeleteSimpleCommand(const Database& db, int64_t id);

// Deletes a command whole: DeleteSimpleCommand, then it leaves every group
// that held it. A group left without a member is deleted by the same rule,
// so that no empty group stays behind. Lands whole or not at all.
void DeleteCommand(const Database& db, int64_t id);

// Takes command `id` out of `group` only; the command itself stays. A
// group left without a member is deleted as by DeleteCommand. Lands whole
// or not at all.
void RemoveFromGroup(const Database& db, int64_t id, int64_t group);

}  // namespace store
