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

bool FeedbackMailer::Send(std::string text, HWND window, UINT message, WPARAM ticket) {
  auto cancel = std::make_shared<common::Handle>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!*cancel) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopped_) return false;
    cancel_ = cancel;
  }
  return worker_.Post([text = std::move(text), window, message, ticket, cancel]() mutable {
    const MailOutcome outcome = Run(text, cancel->get());
    SecureZeroMemory(text.data(), text.size());
    PostMessageW(window, message, ticket, static_cast<LPARAM>(outcome));
  });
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

MailOutcome FeedbackMailer::Run(const std::string& text, HANDLE cancel) {
  const MailSettings settings = LoadMailSettings();
  if (!settings.problems.empty()) return MailOutcome::kNotConfigured;
  mailer::SmtpRequest request;
  request.sender = settings.sender;
  request.recipient = settings.recipient;
  // A pinned certificate means this server is only ever spoken to over TLS.
  request.requireTls = !settings.certificateSha256.empty();
  if (!settings.account.empty()) {
    std::optional<std::string> password = LoadMailPassword();
    request.account = mailer::SmtpAccount{settings.account, password ? *password : std::string()};
    if (password) SecureZeroMemory(password->data(), password->size());
  }
  request.message = mailer::FeedbackMessage({settings.sender, settings.recipient, LocalMailTime(), text});
  const auto deadline = SocketChannel::Clock::now() + settings.deadline;
  mailer::SmtpOutcome outcome;
  {
    SocketChannel channel(cancel, settings.stepTimeout, deadline, settings.certificateSha256);
    if (channel.Connect(settings.host, settings.port)) outcome = mailer::Converse(channel, request);
  }
  if (request.account) SecureZeroMemory(request.account->password.data(), request.account->password.size());
  return outcome.sent ? MailOutcome::kSent : MailOutcome::kFailed;
}

}  // namespace sentrix
