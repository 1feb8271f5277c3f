#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "promptor/executor.h"
#include "store/codes.h"
#include "tests/support/temp_store.h"

using promptor::Executor;
using testsupport::TempStore;

namespace {

// Records every platform action as one line.
class FakeOpener : public promptor::Opener {
 public:
  std::vector<std::string> calls;
  bool processOk = true, executeOk = true;
  void ShellOpen(const std::string& p) override { calls.push_back("open " + p); }
  void ShellExplore(const std::string& p) override { calls.push_back("explore " + p); }
  void ShellExploreSpecialFolder(int n) override { calls.push_back("explore#" + std::to_string(n)); }
  bool StartProcess(const std::string& p, const std::string& line, const std::string& folder) override {
    calls.push_back("process " + p + "|" + line + "|" + folder);
    return processOk;
  }
  bool ShellExecuteDefault(const std::string& p) override {
    calls.push_back("execute " + p);
    return executeOk;
  }
  void ReportFailure(const std::string& c) override { calls.push_back("failure " + c); }
};

store::DateTime Noon() { return {2004, 3, 7, 12, 0, 5}; }

struct Fixture {
  TempStore t;
  FakeOpener opener;
  Executor executor{&t.db(), opener, Noon};
  std::vector<std::string> Log() {
    auto s = t.db().Prepare("SELECT userCommand, timeOfExecution FROM Log ORDER BY rowid");
    std::vector<std::string> out;
    while (s.Step()) out.push_back(s.Text(0) + " @ " + s.Text(1));
    return out;
  }
  void Link(int64_t head, int64_t member) {
    t.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", head, member);
  }
  int64_t Group(const std::string& text) { return t.AddCommand(text, store::kGroupCommand, 0, ""); }
};

const std::string kBlanks(12, ' ');

}  // namespace

TEST(Executor, EachKindOpensItsWay) {
  struct Case {
    int kind;
    std::string path;
    std::string call;
  } cases[] = {
      {0, "c:\\tools\\edit.exe", "process c:\\tools\\edit.exe|" + kBlanks + "|c:\\tools\\"},
      {0, "c:\\windows\\system32\\desk.cpl", "open c:\\windows\\system32\\desk.cpl"},
      {0, "c:\\windows\\system32\\compmgmt.msc", "open c:\\windows\\system32\\compmgmt.msc"},
      // Only the lower-case endings go to the shell.
      {0, "c:\\windows\\system32\\DESK.CPL", "process c:\\windows\\system32\\DESK.CPL|" + kBlanks + "|c:\\windows\\system32\\"},
      {1, "c:\\reports", "explore c:\\reports"},
      {2, "c:\\reports\\q1.txt", "execute c:\\reports\\q1.txt"},
      {3, "c:\\jobs\\nightly.bat", "open c:\\jobs\\nightly.bat"},
      {24, "", "explore#5"},
      {9, "", "explore#23"},  // the common Programs folder
      {5, "", "explore#10"},
      {33, "", "explore#36"},
  };
  for (const auto& c : cases) {
    Fixture f;
    auto id = f.t.AddCommand("cmd", 0, c.kind, c.path);
    f.executor.ExecuteCommand(id, 0);
    EXPECT_EQ(f.opener.calls, std::vector<std::string>{c.call}) << c.kind << " " << c.path;
    EXPECT_EQ(f.Log(), std::vector<std::string>{"cmd @ 2004-03-07 12:00:05"});
  }
}

TEST(Executor, UnknownKindIsLoggedButOpensNothing) {
  Fixture f;
  auto id = f.t.AddCommand("odd", 0, 34, "x");
  f.executor.ExecuteCommand(id, 0);
  EXPECT_TRUE(f.opener.calls.empty());
  EXPECT_EQ(f.Log().size(), 1u);
}

TEST(Executor, ParameterFollowsTwelveBlanks) {
  Fixture f;
  auto id = f.t.AddCommand("edit a", 0, 0, "c:\\tools\\edit.exe");
  f.t.db().Run("UPDATE Commands SET typeParameter = 2, parameter = ? WHERE IdCommand = ?", "C:\\a.txt", id);
  f.executor.ExecuteCommand(id, 0);
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"process c:\\tools\\edit.exe|" + kBlanks + "C:\\a.txt|c:\\tools\\"});
}

TEST(Executor, FailedStartIsReportedAfterTheLogRow) {
  Fixture f;
  f.opener.processOk = false;
  auto id = f.t.AddCommand("open notes", 0, 0, "c:\\gone\\notes.exe");
  f.executor.ExecuteCommand(id, 0);
  ASSERT_EQ(f.opener.calls.size(), 2u);
  EXPECT_EQ(f.opener.calls[1], "failure open notes");
  EXPECT_EQ(f.Log(), std::vector<std::string>{"open notes @ 2004-03-07 12:00:05"});

  Fixture g;
  g.opener.executeOk = false;
  g.executor.ExecuteCommand(g.t.AddCommand("read q1", 0, 2, "c:\\q1.txt"), 0);
  EXPECT_EQ(g.opener.calls.back(), "failure read q1");
}

TEST(Executor, PathWithoutBackslashStartsInTheCurrentFolder) {
  Fixture f;
  f.executor.ExecuteCommand(f.t.AddCommand("bare", 0, 0, "probe.exe"), 0);
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"process probe.exe|" + kBlanks + "|"});
}

TEST(Executor, GroupsRunDepthFirstAndAreNotLogged) {
  Fixture f;
  auto c3 = f.t.AddCommand("three", 0, 1, "c:\\3");
  auto c4 = f.t.AddCommand("four", 0, 1, "c:\\4");
  auto c5 = f.t.AddCommand("five", 0, 1, "c:\\5");
  auto g21 = f.Group("inner");
  auto g20 = f.Group("outer");
  f.Link(g20, c3);
  f.Link(g20, g21);
  f.Link(g20, c5);
  f.Link(g21, c4);
  f.Link(g20, 999);  // a member that no longer exists is ignored
  f.executor.ExecuteCommand(g20, 0);
  EXPECT_EQ(f.opener.calls, (std::vector<std::string>{"explore c:\\3", "explore c:\\4", "explore c:\\5"}));
  EXPECT_EQ(f.Log(), (std::vector<std::string>{"three @ 2004-03-07 12:00:05", "four @ 2004-03-07 12:00:05",
                                               "five @ 2004-03-07 12:00:05"}));
  f.opener.calls.clear();
  f.executor.ExecuteCommand(g21, 1);  // the prompt runs a group with mode 1
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"explore c:\\4"});
}

TEST(Executor, GroupCyclesStop) {
  Fixture f;
  auto c = f.t.AddCommand("leaf", 0, 1, "c:\\leaf");
  auto a = f.Group("a");
  auto b = f.Group("b");
  f.Link(a, b);
  f.Link(b, a);
  f.Link(b, c);
  f.Link(a, a);
  f.executor.ExecuteCommand(a, 0);
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"explore c:\\leaf"});
  f.opener.calls.clear();
  f.executor.ExecuteCommand(a, 1);
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"explore c:\\leaf"});
}

TEST(Executor, RowsThatDoNotRun) {
  Fixture f;
  auto prospect = f.t.AddCommand("notepad", store::kProspect, 0, "c:\\notepad.exe");
  auto hidden = f.t.AddCommand("calc", store::kHiddenProspect, 0, "c:\\calc.exe");
  auto module = f.t.AddCommand("Orvane Maintenance", store::kModuleCommand, 2, "c:\\orvane\\maintenance.exe");
  f.executor.ExecuteCommand(prospect, 0);
  f.executor.ExecuteCommand(hidden, 0);
  f.executor.ExecuteCommand(12345, 0);
  f.executor.ExecuteCommand(prospect, 7);  // unknown mode selects nothing
  EXPECT_TRUE(f.opener.calls.empty());
  EXPECT_TRUE(f.Log().empty());
  f.executor.ExecuteCommand(module, 0);  // module commands run like simple ones
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"execute c:\\orvane\\maintenance.exe"});
}

TEST(Executor, StoreErrorEndsOnlyThatCall) {
  Fixture f;
  auto id = f.t.AddCommand("ok", 0, 1, "c:\\ok");
  f.t.db().Exec("DROP TABLE Log");
  f.executor.ExecuteCommand(id, 0);  // the log insert fails: nothing opens
  EXPECT_TRUE(f.opener.calls.empty());
  FakeOpener o;
  Executor none(nullptr, o, Noon);
  none.ExecuteCommand(id, 0);
  EXPECT_TRUE(o.calls.empty());
}
