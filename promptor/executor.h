// The executor: runs commands by id, logs every run and opens the resource
// behind each command through an Opener.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/datetime.h"

namespace promptor {

// What opening resources needs of the platform.
class Opener {
 public:
  virtual ~Opener() = default;
  virtual void ShellOpen(const std::string& path) = 0;
  virtual void ShellExplore(const std::string& path) = 0;
  virtual void ShellExploreSpecialFolder(int shellFolderNumber) = 0;
  // A new process: program, exact command line, working folder ("" = the
  // current one). False when it cannot be created.
  virtual bool StartProcess(const std::string& program, const std::string& commandLine, const std::string& folder) = 0;
  // The shell's default verb on a document; false when the shell refuses.
  virtual bool ShellExecuteDefault(const std::string& path) = 0;
  virtual void ReportFailure(const std::string& userCommand) = 0;
};

// The blanks that stand in for the program name on the command lines the
// programs give one another.
inline constexpr std::string_view kTwelveBlanks = "            ";

class Executor {
 public:
  using Clock = std::function<store::DateTime()>;
  // db may be null when the store could not be opened: nothing then runs.
  Executor(const store::Database* db, Opener& opener, Clock clock);

  // Mode 0 runs the command with this id; mode 1 the members of the group
  // with this id, nested groups depth-first. Store errors end the call.
  void ExecuteCommand(int64_t id, int mode);

 private:
  struct Row {
    int64_t id = 0;
    int type = 0;
    int kind = 0;
    std::string path, parameter, userCommand;
  };
  void Execute(int64_t id, int mode);
  std::vector<Row> Select(int64_t id, int mode) const;
  void RunRow(const Row& row);

  const store::Database* db_;
  Opener& opener_;
  Clock clock_;
  std::set<int64_t> visiting_;  // groups on the current path, so a cycle stops
};

}  // namespace promptor
