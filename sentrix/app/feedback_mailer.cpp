#include "sentrix/app/feedback_mailer.h"

#include "common/win32/text.h"
#include "sentrix/app/mail_settings.h"
#include "sentrix/app/smtp_socket.h"
#include "sentrix/mailer/feedback_message.h"

namespace sentrix {

namespace {

mailer::MailTime LocalMailTime() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  mailer::MailTime t{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond, 0};
  // The zone as it stands at this moment, daylight saving included.
  SYSTEMTIME utc{};
  FILETIME localFile{}, utcFile{};
  GetSystemTime(&utc);
  if (SystemTimeToFileTime(&local, &localFile) && SystemTimeToFileTime(&utc, &utcFile)) {
    const auto value = [](const FILETIME& f) {
      return static_cast<long long>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime);
    };
    const long long minutes = (value(localFile) - value(utcFile)) / (600000000LL);
    // The two clock reads may straddle a second: round to the quarter hour zones use.
    t.utcOffsetMinutes = static_cast<int>((minutes >= 0 ? minutes + 7 : minutes - 7) / 15 * 15);
  }
  return t;
}

}  // namespace

FeedbackMailer::FeedbackMailer() = default;

FeedbackMailer::~FeedbackMailer() { Stop(); }

bool FeedbackMailer::Queue(std::function<MailReport(HANDLE cancel)> job, HWND window, UINT message, WPARAM ticket) {
  auto cancel = std::make_shared<common::Handle>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!*cancel) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopped_) return false;
    cancel_ = cancel;
  }
  return worker_.Post([reports = reports_, job = std::move(job), window, message, ticket, cancel]() {
    MailReport report = job(cancel->get());
    const MailOutcome outcome = report.outcome;
    {
      std::lock_guard<std::mutex> guard(reports->lock);
      // Few windows wait at once; an untaken report does not pile up.
      constexpr size_t kKept = 8;
      if (reports->kept.size() >= kKept) reports->kept.erase(reports->kept.begin());
      reports->kept.emplace_back(ticket, std::move(report));
    }
    PostMessageW(window, message, ticket, static_cast<LPARAM>(outcome));
  });
}

bool FeedbackMailer::Send(std::string text, HWND window, UINT message, WPARAM ticket) {
  auto shared = std::make_shared<std::string>(std::move(text));
  return Queue(
      [shared](HANDLE cancel) {
        MailReport report;
        const MailSettings settings = LoadMailSettings();
        if (!settings.problems.empty()) {
          report.outcome = MailOutcome::kNotConfigured;
          report.reason = "the mail settings " + settings.problems + " are missing or wrong";
        } else {
          std::optional<std::string> password;
          if (!settings.account.empty()) password = LoadMailPassword();
          const std::string mail =
              mailer::FeedbackMessage({settings.sender, settings.recipient, LocalMailTime(), *shared});
          report = Deliver(settings, password ? *password : std::string(), mail, cancel);
          if (password) SecureZeroMemory(password->data(), password->size());
        }
        SecureZeroMemory(shared->data(), shared->size());
        return report;
      },
      window, message, ticket);
}

bool FeedbackMailer::SendTest(MailSettings settings, std::string password, HWND window, UINT message,
                              WPARAM ticket) {
  auto secret = std::make_shared<std::string>(std::move(password));
  return Queue(
      [settings = std::move(settings), secret](HANDLE cancel) {
        const std::string mail = mailer::TestMailMessage({settings.sender, settings.recipient, LocalMailTime(), {}});
        MailReport report = Deliver(settings, *secret, mail, cancel);
        SecureZeroMemory(secret->data(), secret->size());
        return report;
      },
      window, message, ticket);
}

MailReport FeedbackMailer::TakeReport(WPARAM ticket) {
  std::lock_guard<std::mutex> guard(reports_->lock);
  for (auto it = reports_->kept.begin(); it != reports_->kept.end(); ++it) {
    if (it->first != ticket) continue;
    MailReport report = std::move(it->second);
    reports_->kept.erase(it);
    return report;
  }
  return MailReport{MailOutcome::kFailed, "the sending ended without a word", {}};
}

void FeedbackMailer::Cancel() {
  std::lock_guard<std::mutex> guard(lock_);
  if (cancel_ && *cancel_) SetEvent(cancel_->get());
}

bool FeedbackMailer::Stop(std::chrono::milliseconds deadline) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    if (cancel_ && *cancel_) SetEvent(cancel_->get());
  }
  return worker_.Stop(common::Worker::Queued::kDrop, deadline);
}

MailReport FeedbackMailer::Deliver(const MailSettings& settings, const std::string& password,
                                   const std::string& message, HANDLE cancel) {
  mailer::SmtpRequest request;
  request.sender = settings.sender;
  request.recipient = settings.recipient;
  request.startTls = settings.security == MailSecurity::kStartTls;
  // STARTTLS and TLS from the start mean this server is only ever spoken
  // to encrypted; so does a pinned certificate.
  request.requireTls = settings.security != MailSecurity::kNone || !settings.certificateSha256.empty();
  if (!settings.account.empty()) request.account = mailer::SmtpAccount{settings.account, password};
  request.message = message;
  const auto deadline = SocketChannel::Clock::now() + settings.deadline;
  mailer::SmtpOutcome outcome;
  {
    SocketChannel channel(cancel, settings.stepTimeout, deadline, settings.certificateSha256);
    if (channel.Connect(settings.host, settings.port, settings.security == MailSecurity::kTlsFromStart))
      outcome = mailer::Converse(channel, request);
    else
      outcome.reason = channel.Trouble();
  }
  if (request.account) SecureZeroMemory(request.account->password.data(), request.account->password.size());
  MailReport report;
  report.outcome = outcome.sent ? MailOutcome::kSent : MailOutcome::kFailed;
  if (!outcome.sent) report.reason = outcome.reason.empty() ? "the mail could not be sent" : outcome.reason;
  report.lastReply = outcome.lastReply;
  return report;
}

}  // namespace sentrix
