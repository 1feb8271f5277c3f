// Sentrix's feedback mailer: one for the life of the process, made after
// the sockets layer is up and ended at shutdown. Each send (a feedback
// mail, or the Mail settings window's test mail) runs the whole SMTP
// conversation on the mailer's own worker thread, never on Sentrix's main
// thread, and tells its window the outcome with a posted message.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/win32/handles.h"
#include "common/worker.h"
#include "sentrix/app/mail_settings.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

enum class MailOutcome : int { kSent = 0, kFailed = 1, kNotConfigured = 2 };

// How a send ended, in words for the user.
struct MailReport {
  MailOutcome outcome = MailOutcome::kFailed;
  std::string reason;     // why it failed ("the server refused the password"); empty when sent
  std::string lastReply;  // the server's last reply, empty when none came
};

class FeedbackMailer {
 public:
  FeedbackMailer();
  // Stop(), for a mailer that was not stopped.
  ~FeedbackMailer();
  FeedbackMailer(const FeedbackMailer&) = delete;
  FeedbackMailer& operator=(const FeedbackMailer&) = delete;

  // Queues the mail of `text` (UTF-8). When it has ended, `message` is
  // posted to `window` with `ticket` as wParam and the MailOutcome as
  // lParam. False (nothing queued) once stopped.
  bool Send(std::string text, HWND window, UINT message, WPARAM ticket);
  // Queues a test mail with these settings and this password (not yet
  // saved, perhaps), answered the same way.
  bool SendTest(MailSettings settings, std::string password, HWND window, UINT message, WPARAM ticket);
  // The report of the send with `ticket`, once its message came; each is
  // taken once (a report that nobody takes goes with later ones).
  MailReport TakeReport(WPARAM ticket);
  // Ends the send under way at its next wait (connecting, sending, a reply).
  void Cancel();
  // Waits until every send queued so far has ended (for tests).
  bool WaitIdle(std::chrono::milliseconds deadline) const { return worker_.WaitIdle(deadline); }
  // Shutdown: the send under way is cancelled, queued ones are dropped, and
  // the worker is joined; one stuck in the system past `deadline` is left
  // to end with the process.
  bool Stop(std::chrono::milliseconds deadline = std::chrono::milliseconds(3000));

 private:
  // Queues `job` with a fresh cancel event; its report is kept for `ticket`.
  bool Queue(std::function<MailReport(HANDLE cancel)> job, HWND window, UINT message, WPARAM ticket);
  static MailReport Deliver(const MailSettings& settings, const std::string& password, const std::string& message,
                            HANDLE cancel);

  // The reports, shared with the jobs: a send stuck in the system past
  // Stop's deadline may end after this object.
  struct Reports {
    std::mutex lock;
    std::vector<std::pair<WPARAM, MailReport>> kept;
  };

  common::Worker worker_{kWorkerIdleEnd};
  std::mutex lock_;
  std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
  std::shared_ptr<common::Handle> cancel_;  // the latest send's
  bool stopped_ = false;
};

}  // namespace sentrix
