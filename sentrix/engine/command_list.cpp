#include "sentrix/engine/command_list.h"

namespace sentrix {

namespace {

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

std::string CommandList::NameOfPath(std::string_view path) {
  const size_t slash = path.rfind('\\');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (size_t i = 0; i + 4 <= name.size(); ++i) {
    const std::string_view four = name.substr(i, 4);
    if (four == ".EXE" || four == ".exe") return std::string(name.substr(0, i));
  }
  return std::string(name);
}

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
  entries_.push_back(CommandEntry{name, std::string(path), 1, true});
}

void CommandList::ClearSeen() {
  std::lock_guard<std::mutex> guard(lock_);
  for (CommandEntry& entry : entries_) entry.seen = false;
}

void CommandList::Flush(const Report& report) const {
  // Report from a copy, so the store calls run without the lock held.
  for (const CommandEntry& entry : Entries()) {
    const std::string upper = UpperAscii(entry.name);
    if (upper == "PROSPECTS" || upper == "MAINTENANCE") continue;
    report(entry.name, entry.path, entry.count);
  }
}

std::vector<CommandEntry> CommandList::Entries() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_;
}

}  // namespace sentrix
