#include "promptor/executor.h"

#include "common/paths.h"
#include "store/codes.h"

namespace promptor {

namespace {

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Executor::Executor(const store::Database* db, Opener& opener, Clock clock)
    : db_(db), opener_(opener), clock_(std::move(clock)) {}

void Executor::ExecuteCommand(int64_t id, int mode) {
  visiting_.clear();
  if (mode == 1) visiting_.insert(id);
  try {
    Execute(id, mode);
  } catch (const store::Error&) {
    // A store error ends this call and the calls nested in it; the caller
    // goes on with its next id.
  }
}

std::vector<Executor::Row> Executor::Select(int64_t id, int mode) const {
  std::vector<Row> rows;
  if (!db_ || (mode != 0 && mode != 1)) return rows;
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

void Executor::Execute(int64_t id, int mode) {
  // Rows are read first, so that no query stays open while a resource opens
  // or a message waits for the user.
  for (const Row& row : Select(id, mode)) {
    if (row.type == store::kSimpleCommand || row.type == store::kModuleCommand) {
      RunRow(row);
    } else if (row.type == store::kGroupCommand) {
      if (!visiting_.insert(row.id).second) continue;  // already on the path: a cycle
      Execute(row.id, 1);
      visiting_.erase(row.id);
    }
  }
}

void Executor::RunRow(const Row& row) {
  // Logged before anything opens: a run whose resource fails stays logged.
  db_->Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", row.userCommand, clock_().Text());

  if (row.kind == store::kApplication) {
    if (EndsWith(row.path, "cpl") || EndsWith(row.path, "msc")) {
      opener_.ShellOpen(row.path);
      return;
    }
    std::string commandLine = std::string(kTwelveBlanks) + row.parameter;
    if (!opener_.StartProcess(row.path, commandLine, common::FolderOfPath(row.path)))
      opener_.ReportFailure(row.userCommand);
  } else if (row.kind == store::kFolder) {
    opener_.ShellExplore(row.path);
  } else if (row.kind == store::kFile) {
    if (!opener_.ShellExecuteDefault(row.path)) opener_.ReportFailure(row.userCommand);
  } else if (row.kind == store::kBatchFile) {
    opener_.ShellOpen(row.path);
  } else if (auto folder = store::ShellFolderOf(row.kind)) {
    opener_.ShellExploreSpecialFolder(*folder);
  }
}

}  // namespace promptor
