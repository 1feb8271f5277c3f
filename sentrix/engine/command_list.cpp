#include "sentrix/engine/command_list.h"

#include "common/program_path.h"
#include "common/text_rules.h"

#include <utility>

namespace sentrix {

namespace {

bool IsGridProgram(const std::string& name) {
  const std::string upper = common::AsciiUppered(name);
  return upper == "PROSPECTS" || upper == "MAINTENANCE";
}

}  // namespace

std::string CommandList::NameOfPath(std::string_view path) { return common::ProgramNameOfPath(path); }

void CommandList::Add(std::string_view path) {
  const std::string name = NameOfPath(path);
  std::lock_guard<std::mutex> guard(lock_);
  for (CommandEntry& entry : entries_) {
    if (entry.name != name) continue;
    if (!entry.seen) {
      entry.seen = true;
      ++entry.count;
    }
    return;
  }
  entries_.push_back(CommandEntry{name, std::string(path), 1, true, false});
}

void CommandList::ClearSeen() {
  std::lock_guard<std::mutex> guard(lock_);
  for (CommandEntry& entry : entries_) entry.seen = false;
}

void CommandList::SetOwnFolder(std::string folder) {
  std::lock_guard<std::mutex> guard(lock_);
  ownFolder_ = std::move(folder);
}

bool CommandList::LeftOut(const CommandEntry& entry) const {
  std::lock_guard<std::mutex> guard(lock_);
  return IsGridProgram(entry.name) || common::IsOrvaneProgram(entry.path, ownFolder_);
}

void CommandList::Flush(const Report& report) { FlushEntries(false, report); }

void CommandList::FlushUnreported(const Report& report) { FlushEntries(true, report); }

bool CommandList::HasUnreported() const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const CommandEntry& entry : entries_)
    if (entry.unreported) return true;
  return false;
}

void CommandList::FlushEntries(bool unreportedOnly, const Report& report) {
  // Report from a copy, so the store calls run without the lock held.
  const std::vector<CommandEntry> entries = Entries();
  bool busy = false;
  for (const CommandEntry& entry : entries) {
    if (LeftOut(entry) || (unreportedOnly && !entry.unreported)) continue;
    if (busy) {
      MarkUnreported(entry.name, true);
      continue;
    }
    StoreResult result = StoreResult::kFailed;
    try {
      result = report(entry.name, entry.path, entry.count);
    } catch (...) {
      // One program's failure does not keep the others from being told.
    }
    busy = result == StoreResult::kBusy;
    MarkUnreported(entry.name, result == StoreResult::kBusy || result == StoreResult::kFailed);
  }
}

void CommandList::MarkUnreported(const std::string& name, bool unreported) {
  std::lock_guard<std::mutex> guard(lock_);
  for (CommandEntry& entry : entries_)
    if (entry.name == name) entry.unreported = unreported;
}

std::vector<CommandEntry> CommandList::Entries() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_;
}

}  // namespace sentrix
