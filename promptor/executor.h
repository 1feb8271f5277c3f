// The executor: runs commands by id, logs every run and opens the resource
// behind each command through an Opener. A command that cannot run is
// reported with the reason, and the executor goes on with the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/datetime.h"

namespace promptor {

// Promptor's exit codes.
inline constexpr int kExitDone = 0;
inline constexpr int kExitCannotStart = 1;    // no store could be opened, or the prompt could not be shown
inline constexpr int kExitCommandFailed = 2;  // a command could not run; the others did

// The outcome of one platform action: done, or failed with the reason in
// words a person can act on.
struct Outcome {
  bool done = true;
  std::string reason;

  static Outcome Done() { return {}; }
  static Outcome Failed(std::string why) { return {false, std::move(why)}; }
};

// What opening resources needs of the platform.
class Opener {
 public:
  virtual ~Opener() = default;
  virtual Outcome ShellOpen(const std::string& path) = 0;
  virtual Outcome ShellExplore(const std::string& path) = 0;
  virtual Outcome ShellExploreSpecialFolder(int shellFolderNumber) = 0;
  // A new process: program, exact command line, working folder ("" = the
  // current one).
  virtual Outcome StartProcess(const std::string& program, const std::string& commandLine,
                               const std::string& folder) = 0;
  // The shell's default verb on a document.
  virtual Outcome ShellExecuteDefault(const std::string& path) = 0;
  // True when nothing stands at the path any longer: asked only after the
  // resource failed to open, to name the cause.
  virtual bool Missing(const std::string& path) = 0;
};

// Tells the user that something could not run, and returns once they have
// seen it.
using ReportFailure = std::function<void(const std::string& message)>;

// The blanks that stand in for the program name on the command lines the
// programs give one another.
inline constexpr std::string_view kTwelveBlanks = "            ";

// "Resource for command '...' no longer available", and the reason on a
// paragraph of its own.
std::string ResourceFailureText(std::string_view userCommand, std::string_view reason);
// "The program c:\x.exe cannot be found", for a resource of this kind (the
// object type's code) that is gone; "" for a kind that has no path.
std::string NotFoundText(int kind, std::string_view path);
// A command the store kept from running: named by its text when it was read,
// else by its id.
std::string StoreFailureText(const std::optional<std::string>& userCommand, int64_t id, std::string_view reason);
// Why a store error stopped a run.
std::string StoreFailureReason(const store::Error& error);

class Executor {
 public:
  using Clock = std::function<store::DateTime()>;
  // db may be null when the store could not be opened: nothing then runs.
  Executor(const store::Database* db, Opener& opener, ReportFailure report, Clock clock);

  // Mode 0 runs the command with this id; mode 1 the members of the group
  // with this id, nested groups depth-first. Each resource that fails to open
  // is reported and the next row still runs; a store error is reported and
  // ends the call. True when nothing failed (also when nothing was selected).
  bool ExecuteCommand(int64_t id, int mode) noexcept;

 private:
  struct Row {
    int64_t id = 0;
    int type = 0;
    int kind = 0;
    std::string path, parameter, userCommand;
  };
  bool Execute(int64_t id, int mode);
  std::vector<Row> Select(int64_t id, int mode) const;
  bool RunRow(const Row& row);
  Outcome Open(const Row& row);
  void Report(const std::string& message) noexcept;

  const store::Database* db_;
  Opener& opener_;
  ReportFailure report_;
  Clock clock_;
  std::set<int64_t> visiting_;              // groups on the current path, so a cycle stops
  std::optional<std::string> running_;      // the command whose row is being run
};

}  // namespace promptor
