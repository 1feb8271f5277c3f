#include "promptor/executor.h"

#include <exception>
#include <utility>

#include "common/paths.h"
#include "store/codes.h"

namespace promptor {

namespace {

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string WithReason(std::string text, std::string_view reason) {
  if (!reason.empty()) {
    text += "\n\n";
    text += reason;
  }
  return text;
}

}  // namespace

std::string ResourceFailureText(std::string_view userCommand, std::string_view reason) {
  return WithReason("Resource for command '" + std::string(userCommand) + "' no longer available", reason);
}

std::string NotFoundText(int kind, std::string_view path) {
  static constexpr std::pair<int, const char*> kNames[] = {
      {store::kApplication, "program"},
      {store::kFolder, "folder"},
      {store::kFile, "file"},
      {store::kBatchFile, "batch file"},
  };
  for (const auto& [code, name] : kNames)
    if (code == kind) return "The " + std::string(name) + " " + std::string(path) + " cannot be found";
  return {};
}

std::string StoreFailureText(const std::optional<std::string>& userCommand, int64_t id, std::string_view reason) {
  return WithReason(userCommand ? "Command '" + *userCommand + "' could not run."
                                : "The command with id " + std::to_string(id) + " could not run.",
                    reason);
}

std::string StoreFailureReason(const store::Error& error) {
  if (error.busy())
    return "The command store stayed busy: another program held it locked for longer than Promptor waits (" +
           std::string(error.what()) + ").";
  return "The command store refused it: " + std::string(error.what());
}

Executor::Executor(const store::Database* db, Opener& opener, ReportFailure report, Clock clock)
    : db_(db), opener_(opener), report_(std::move(report)), clock_(std::move(clock)) {}

bool Executor::ExecuteCommand(int64_t id, int mode) noexcept {
  running_.reset();
  try {
    visiting_.clear();
    if (mode == 1) visiting_.insert(id);
    if (!db_) {
      Report(StoreFailureText(std::nullopt, id, "The command store is not open."));
      return false;
    }
    return Execute(id, mode);
  } catch (const store::Error& e) {
    // A store error ends this call and the calls nested in it; the caller
    // goes on with its next id.
    Report(StoreFailureText(running_, id, StoreFailureReason(e)));
  } catch (const std::exception& e) {
    Report(StoreFailureText(running_, id, e.what()));
  } catch (...) {
    Report(StoreFailureText(running_, id, "An unknown failure stopped it."));
  }
  return false;
}

void Executor::Report(const std::string& message) noexcept {
  try {
    if (report_) report_(message);
  } catch (...) {
    // Nothing more can be told: the run has already failed.
  }
}

std::vector<Executor::Row> Executor::Select(int64_t id, int mode) const {
  std::vector<Row> rows;
  if (mode != 0 && mode != 1) return rows;
  // Members run in the order they were linked.
  auto s = db_->Prepare(mode == 0
                            ? "SELECT IdCommand, type, typeMainObject, mainObject, parameter, userCommand "
                              "FROM Commands WHERE IdCommand = ?"
                            : "SELECT c.IdCommand, c.type, c.typeMainObject, c.mainObject, c.parameter, c.userCommand "
                              "FROM Commands c, CommandGroups cg WHERE cg.IdCommandHead = ? "
                              "AND c.IdCommand = cg.IdCommandLinked ORDER BY cg.rowid");
  s.Bind(id);
  while (s.Step())
    rows.push_back({s.Int64(0), s.Int(1), s.Int(2), s.Text(3), s.Text(4), s.Text(5)});
  return rows;
}

bool Executor::Execute(int64_t id, int mode) {
  bool allRan = true;
  // Rows are read first, so that no query stays open while a resource opens
  // or a message waits for the user.
  for (const Row& row : Select(id, mode)) {
    if (row.type == store::kSimpleCommand || row.type == store::kModuleCommand) {
      allRan = RunRow(row) && allRan;
    } else if (row.type == store::kGroupCommand) {
      if (!visiting_.insert(row.id).second) continue;  // already on the path: a cycle
      allRan = Execute(row.id, 1) && allRan;
      visiting_.erase(row.id);
    }
  }
  return allRan;
}

bool Executor::RunRow(const Row& row) {
  running_ = row.userCommand;
  // Logged before anything opens: a run whose resource fails stays logged.
  db_->Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", row.userCommand, clock_().Text());
  Outcome outcome = Open(row);
  running_.reset();
  if (outcome.done) return true;
  // A resource that is gone is named as such; the system's words for it
  // ("directory name invalid" for a program whose folder went with it) say
  // less.
  if (const std::string gone = NotFoundText(row.kind, row.path); !gone.empty() && !row.path.empty() &&
                                                                  opener_.Missing(row.path))
    outcome.reason = gone;
  Report(ResourceFailureText(row.userCommand, outcome.reason));
  return false;
}

Outcome Executor::Open(const Row& row) {
  switch (row.kind) {
    case store::kApplication:
      if (EndsWith(row.path, "cpl") || EndsWith(row.path, "msc")) return opener_.ShellOpen(row.path);
      return opener_.StartProcess(row.path, std::string(kTwelveBlanks) + row.parameter,
                                  common::FolderOfPath(row.path));
    case store::kFolder:
      return opener_.ShellExplore(row.path);
    case store::kFile:
      return opener_.ShellExecuteDefault(row.path);
    case store::kBatchFile:
      return opener_.ShellOpen(row.path);
    default:
      if (auto folder = store::ShellFolderOf(row.kind)) return opener_.ShellExploreSpecialFolder(*folder);
      return Outcome::Done();  // a kind of no meaning opens nothing
  }
}

}  // namespace promptor
