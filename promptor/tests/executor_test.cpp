#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "promptor/executor.h"
#include "store/codes.h"
#include "tests/support/temp_store.h"

using promptor::Executor;
using testsupport::TempStore;

namespace {

// Records every platform action as one line. An action named in `refuse`
// fails in the words the shell opener uses.
class FakeOpener : public promptor::Opener {
 public:
  std::vector<std::string> calls;
  std::set<std::string> refuse;  // "process", "execute", "open", "explore", "special"
  std::set<std::string> missing;  // paths where nothing stands
  std::vector<std::string> asked;  // paths Missing was asked about

  promptor::Outcome ShellOpen(const std::string& p) override { return Did("open", "open " + p, p); }
  promptor::Outcome ShellExplore(const std::string& p) override { return Did("explore", "explore " + p, p); }
  promptor::Outcome ShellExploreSpecialFolder(int n) override {
    return Did("special", "explore#" + std::to_string(n), "the special folder " + std::to_string(n));
  }
  promptor::Outcome StartProcess(const std::string& p, const std::string& line, const std::string& folder) override {
    calls.push_back("process " + p + "|" + line + "|" + folder);
    if (!refuse.count("process")) return promptor::Outcome::Done();
    return promptor::Outcome::Failed("The program " + p + " could not start: File not found. (error 2)");
  }
  promptor::Outcome ShellExecuteDefault(const std::string& p) override { return Did("execute", "execute " + p, p); }
  bool Missing(const std::string& p) override {
    asked.push_back(p);
    return missing.count(p) > 0;
  }

 private:
  promptor::Outcome Did(const std::string& action, const std::string& call, const std::string& what) {
    calls.push_back(call);
    if (!refuse.count(action)) return promptor::Outcome::Done();
    return promptor::Outcome::Failed("The shell could not open " + what + ": File not found. (error 2)");
  }
};

store::DateTime Noon() { return {2004, 3, 7, 12, 0, 5}; }

struct Fixture {
  TempStore t;
  FakeOpener opener;
  std::vector<std::string> reports;
  Executor executor{&t.db(), opener, [this](const std::string& m) { reports.push_back(m); }, Noon};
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
    EXPECT_TRUE(f.executor.ExecuteCommand(id, 0)) << c.kind << " " << c.path;
    EXPECT_EQ(f.opener.calls, std::vector<std::string>{c.call}) << c.kind << " " << c.path;
    EXPECT_EQ(f.Log(), std::vector<std::string>{"cmd @ 2004-03-07 12:00:05"});
    EXPECT_TRUE(f.reports.empty());
  }
}

TEST(Executor, UnknownKindIsLoggedButOpensNothing) {
  Fixture f;
  auto id = f.t.AddCommand("odd", 0, 34, "x");
  EXPECT_TRUE(f.executor.ExecuteCommand(id, 0));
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

TEST(Executor, AResourceThatFailsIsReportedWithItsReasonAfterTheLogRow) {
  struct Case {
    std::string refuse;
    int kind;
    std::string path;
    bool gone;  // nothing stands at the path any longer
    std::string reason;
  } cases[] = {
      {"process", 0, "c:\\gone\\notes.exe", false,
       "The program c:\\gone\\notes.exe could not start: File not found. (error 2)"},
      {"execute", 2, "c:\\gone\\q1.txt", false, "The shell could not open c:\\gone\\q1.txt: File not found. (error 2)"},
      {"open", 3, "c:\\gone\\nightly.bat", false,
       "The shell could not open c:\\gone\\nightly.bat: File not found. (error 2)"},
      {"open", 0, "c:\\gone\\desk.cpl", false,
       "The shell could not open c:\\gone\\desk.cpl: File not found. (error 2)"},
      {"explore", 1, "c:\\gone", false, "The shell could not open c:\\gone: File not found. (error 2)"},
      {"special", 24, "", false, "The shell could not open the special folder 5: File not found. (error 2)"},
      // A resource that is gone is named as such, whatever the system said.
      {"process", 0, "c:\\nope\\missing.exe", true, "The program c:\\nope\\missing.exe cannot be found"},
      {"open", 0, "c:\\nope\\desk.cpl", true, "The program c:\\nope\\desk.cpl cannot be found"},
      {"explore", 1, "c:\\nope", true, "The folder c:\\nope cannot be found"},
      {"execute", 2, "c:\\nope\\q1.txt", true, "The file c:\\nope\\q1.txt cannot be found"},
      {"open", 3, "c:\\nope\\nightly.bat", true, "The batch file c:\\nope\\nightly.bat cannot be found"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.opener.refuse = {c.refuse};
    if (c.gone) f.opener.missing = {c.path};
    auto id = f.t.AddCommand("open notes", 0, c.kind, c.path);
    EXPECT_FALSE(f.executor.ExecuteCommand(id, 0)) << c.path;
    EXPECT_EQ(f.opener.calls.size(), 1u) << c.path;
    EXPECT_EQ(f.reports,
              std::vector<std::string>{"Resource for command 'open notes' no longer available\n\n" + c.reason})
        << c.path;
    EXPECT_EQ(f.Log(), std::vector<std::string>{"open notes @ 2004-03-07 12:00:05"}) << c.path;
  }
}

TEST(Executor, OnlyAResourceThatFailedIsLookedFor) {
  Fixture f;
  f.opener.missing = {"c:\\nope\\missing.exe"};
  EXPECT_TRUE(f.executor.ExecuteCommand(f.t.AddCommand("run", 0, 0, "c:\\nope\\missing.exe"), 0));
  EXPECT_TRUE(f.opener.asked.empty());
  EXPECT_TRUE(f.reports.empty());
  // A special folder has no path to look for.
  f.opener.refuse = {"special"};
  EXPECT_FALSE(f.executor.ExecuteCommand(f.t.AddCommand("docs", 0, 24, ""), 0));
  EXPECT_TRUE(f.opener.asked.empty());
}

TEST(Executor, FailureTexts) {
  EXPECT_EQ(promptor::ResourceFailureText("open notes", ""), "Resource for command 'open notes' no longer available");
  EXPECT_EQ(promptor::ResourceFailureText("open notes", "Why."),
            "Resource for command 'open notes' no longer available\n\nWhy.");
  EXPECT_EQ(promptor::StoreFailureText(std::string("open notes"), 7, "Why."), "Command 'open notes' could not run.\n\nWhy.");
  EXPECT_EQ(promptor::StoreFailureText(std::nullopt, 7, "Why."), "The command with id 7 could not run.\n\nWhy.");
  EXPECT_EQ(promptor::StoreFailureReason(store::Error("database is locked", 0, store::ErrorKind::kBusy)),
            "The command store stayed busy: another program held it locked for longer than Promptor waits "
            "(database is locked).");
  EXPECT_EQ(promptor::StoreFailureReason(store::Error("disk I/O error", 0, store::ErrorKind::kFailed)),
            "The command store refused it: disk I/O error");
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
  EXPECT_TRUE(f.executor.ExecuteCommand(g20, 0));
  EXPECT_EQ(f.opener.calls, (std::vector<std::string>{"explore c:\\3", "explore c:\\4", "explore c:\\5"}));
  EXPECT_EQ(f.Log(), (std::vector<std::string>{"three @ 2004-03-07 12:00:05", "four @ 2004-03-07 12:00:05",
                                               "five @ 2004-03-07 12:00:05"}));
  f.opener.calls.clear();
  EXPECT_TRUE(f.executor.ExecuteCommand(g21, 1));  // the prompt runs a group with mode 1
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"explore c:\\4"});
}

TEST(Executor, AGroupMemberThatFailsIsReportedAndTheOthersStillRun) {
  Fixture f;
  f.opener.refuse = {"process"};
  auto gone = f.t.AddCommand("gone", 0, 0, "c:\\gone\\gone.exe");
  auto inner = f.t.AddCommand("inner member", 0, 1, "c:\\inner");
  auto last = f.t.AddCommand("last", 0, 1, "c:\\last");
  auto g2 = f.Group("inner group");
  auto g1 = f.Group("outer group");
  f.Link(g2, gone);
  f.Link(g2, inner);
  f.Link(g1, g2);
  f.Link(g1, last);
  for (auto [id, mode] : {std::pair{g1, 0}, {g1, 1}}) {
    f.opener.calls.clear();
    f.reports.clear();
    EXPECT_FALSE(f.executor.ExecuteCommand(id, mode)) << mode;
    EXPECT_EQ(f.opener.calls, (std::vector<std::string>{"process c:\\gone\\gone.exe|" + kBlanks + "|c:\\gone\\",
                                                        "explore c:\\inner", "explore c:\\last"}))
        << mode;
    ASSERT_EQ(f.reports.size(), 1u) << mode;
    EXPECT_EQ(f.reports[0].rfind("Resource for command 'gone' no longer available\n\nThe program", 0), 0u);
  }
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
  EXPECT_TRUE(f.executor.ExecuteCommand(a, 0));
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"explore c:\\leaf"});
  f.opener.calls.clear();
  EXPECT_TRUE(f.executor.ExecuteCommand(a, 1));
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"explore c:\\leaf"});
}

TEST(Executor, RowsThatDoNotRun) {
  Fixture f;
  auto prospect = f.t.AddCommand("notepad", store::kProspect, 0, "c:\\notepad.exe");
  auto hidden = f.t.AddCommand("calc", store::kHiddenProspect, 0, "c:\\calc.exe");
  auto module = f.t.AddCommand("Orvane Maintenance", store::kModuleCommand, 2, "c:\\orvane\\maintenance.exe");
  // Nothing selected is nothing failed.
  EXPECT_TRUE(f.executor.ExecuteCommand(prospect, 0));
  EXPECT_TRUE(f.executor.ExecuteCommand(hidden, 0));
  EXPECT_TRUE(f.executor.ExecuteCommand(12345, 0));
  EXPECT_TRUE(f.executor.ExecuteCommand(prospect, 7));  // unknown mode selects nothing
  EXPECT_TRUE(f.opener.calls.empty());
  EXPECT_TRUE(f.Log().empty());
  EXPECT_TRUE(f.reports.empty());
  EXPECT_TRUE(f.executor.ExecuteCommand(module, 0));  // module commands run like simple ones
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"execute c:\\orvane\\maintenance.exe"});
}

TEST(Executor, AStoreHeldByAnotherProgramPastTheWaitIsReported) {
  Fixture f;
  auto first = f.t.AddCommand("first", 0, 1, "c:\\first");
  auto second = f.t.AddCommand("second", 0, 1, "c:\\second");
  auto group = f.Group("both");
  f.Link(group, first);
  f.Link(group, second);
  // The executor's own connection, with a short wait.
  const auto db = store::Database::Open(f.t.path(), testsupport::kTestKey, {std::chrono::milliseconds(50)});
  Executor executor(&db, f.opener, [&f](const std::string& m) { f.reports.push_back(m); }, Noon);
  {
    // Another connection holds the write lock: reads go on, the log row waits
    // and gives up.
    store::Transaction lock(f.t.db());
    for (auto id : {first, group}) {
      f.reports.clear();
      EXPECT_FALSE(executor.ExecuteCommand(id, 0));
      ASSERT_EQ(f.reports.size(), 1u);
      EXPECT_EQ(f.reports[0],
                "Command 'first' could not run.\n\nThe command store stayed busy: another program held it locked for "
                "longer than Promptor waits (database is locked).");
    }
    // The store error ended the group's call: its second member did not run.
    EXPECT_TRUE(f.opener.calls.empty());
  }
  EXPECT_TRUE(f.Log().empty());
  f.reports.clear();
  EXPECT_TRUE(executor.ExecuteCommand(first, 0));  // the lock is gone: it runs again
  EXPECT_EQ(f.opener.calls, std::vector<std::string>{"explore c:\\first"});
  EXPECT_TRUE(f.reports.empty());
}

TEST(Executor, StoreErrorsAreReportedAndEndOnlyThatCall) {
  {
    Fixture f;
    auto id = f.t.AddCommand("ok", 0, 1, "c:\\ok");
    f.t.db().Exec("DROP TABLE Log");
    EXPECT_FALSE(f.executor.ExecuteCommand(id, 0));  // the log insert fails: nothing opens
    EXPECT_TRUE(f.opener.calls.empty());
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].rfind("Command 'ok' could not run.\n\nThe command store refused it: no such table: Log", 0),
              0u)
        << f.reports[0];
  }
  {
    Fixture f;
    f.t.db().Exec("DROP TABLE CommandGroups");
    EXPECT_FALSE(f.executor.ExecuteCommand(21, 1));  // the group's members cannot be read
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(
        f.reports[0].rfind("The command with id 21 could not run.\n\nThe command store refused it: no such table", 0),
        0u)
        << f.reports[0];
    auto id = f.t.AddCommand("next", 0, 1, "c:\\next");
    EXPECT_TRUE(f.executor.ExecuteCommand(id, 0));  // the next call runs
    EXPECT_EQ(f.opener.calls, std::vector<std::string>{"explore c:\\next"});
  }
  FakeOpener o;
  std::vector<std::string> reports;
  Executor none(nullptr, o, [&](const std::string& m) { reports.push_back(m); }, Noon);
  EXPECT_FALSE(none.ExecuteCommand(5, 0));
  EXPECT_TRUE(o.calls.empty());
  EXPECT_EQ(reports, std::vector<std::string>{"The command with id 5 could not run.\n\nThe command store is not open."});
}

TEST(Executor, AReportThatThrowsDoesNotEscape) {
  TempStore t;
  FakeOpener o;
  o.refuse = {"explore"};
  Executor executor(&t.db(), o, [](const std::string&) { throw std::runtime_error("no message box"); }, Noon);
  EXPECT_FALSE(executor.ExecuteCommand(t.AddCommand("x", 0, 1, "c:\\x"), 0));
  static_assert(noexcept(executor.ExecuteCommand(1, 0)));
}
