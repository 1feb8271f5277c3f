// Sentrix's feedback mailer: one for the life of the process, made after
// the sockets layer is up and ended at shutdown. Each send runs the whole
// SMTP conversation on the mailer's own worker thread, never on Sentrix's
// main thread, and tells its window the outcome with a posted message.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "common/win32/handles.h"
#include "common/worker.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

enum class MailOutcome : int { kSent = 0, kFailed = 1, kNotConfigured = 2 };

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
  // Ends the send under way at its next wait (connecting, sending, a reply).
  void Cancel();
  // Waits until every send queued so far has ended (for tests).
  bool WaitIdle(std::chrono::milliseconds deadline) const { return worker_.WaitIdle(deadline); }
  // Shutdown: the send under way is cancelled, queued ones are dropped, and
  // the worker is joined; one stuck in the system past `deadline` is left
  // to end with the process.
  bool Stop(std::chrono::milliseconds deadline = std::chrono::milliseconds(3000));

 private:
  static MailOutcome Run(const std::string& text, HANDLE cancel);

  common::Worker worker_{kWorkerIdleEnd};
  std::mutex lock_;
  std::shared_ptr<common::Handle> cancel_;  // the latest send's
  bool stopped_ = false;
};

}  // namespace sentrix
