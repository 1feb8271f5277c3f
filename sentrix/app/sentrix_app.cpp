#include "sentrix/app/sentrix_app.h"

#include "common/argtext.h"
#include "common/win32/paths.h"
#include "sentrix/app/core/start_switch.h"
#include "sentrix/app/core/store_trouble.h"
#include "sentrix/app/resource.h"
#include "sentrix/app/sockets_layer.h"
#include "sentrix/app/strings.h"
#include "sentrix/registry/registry.h"
#include "tally/tally.h"

namespace sentrix {

SentrixApp::SentrixApp(HINSTANCE instance) : instance_(instance) {}

SentrixApp::~SentrixApp() {
  window_.reset();
  DestroyMailer();
  CloseDropEvent();
  CloseStore();
  store_.reset();
  CloseInstanceMapping();
  EndSocketsLayer();
}

int SentrixApp::Run() {
  title_ = LoadText(instance_, IDS_CONSOLE_TITLE);
  ServiceWindow::RegisterClass(instance_);
  paths_ = ModulePaths::FromProgramPath(common::ModulePath());
  if (!StartUp()) return 0;
  return MessageLoop();
}

bool SentrixApp::StartUp() {
  // The sockets layer comes with the mailer's first connection.
  keyHelp_ = LoadKeyHelpTexts(instance_);
  if (!ClaimSingleInstance()) return false;
  LoadOptions();
  if (!StartGoesOn(common::ArgumentTextOf(GetCommandLineW()), options_.On(Option::OnStartup))) return false;
  store_ = std::make_unique<StoreLink>(paths_.folder);
  // Sentrix runs on without a store: the tray says why, and the window asks
  // again on each scheduler tick until it opens.
  OpenStore();
  mailer_ = std::make_unique<FeedbackMailer>();
  window_ = std::make_unique<ServiceWindow>(instance_, *this);
  if (!window_->Create(title_)) return false;
  dropEvent_.reset(CreateEventW(nullptr, FALSE, FALSE, kDropEventName));
  return window_->StartServices();
}

bool SentrixApp::ClaimSingleInstance() {
  if (common::Handle(OpenFileMappingW(FILE_MAP_WRITE, FALSE, kInstanceMappingName))) return false;
  instanceMapping_.reset(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 10, kInstanceMappingName));
  // Two starts at the same moment both miss the open; the later create
  // finds the mapping made by the other one.
  if (instanceMapping_ && GetLastError() == ERROR_ALREADY_EXISTS) {
    instanceMapping_.reset();
    return false;
  }
  return true;
}

void SentrixApp::LoadOptions() {
  options_.Load([](const char* name) {
    uint32_t value = 0;
    registry::RGGetValue(name, nullptr, &value);
    return value;
  });
  PublishThemeState(options_.On(Option::ThemeActive));
}

void SentrixApp::SaveOptions() {
  options_.Save([](const char* name, uint32_t value) {
    registry::RGSetValue(name, registry::kTypeNumber, nullptr, value);
  });
}

int SentrixApp::MessageLoop() {
  HACCEL accelerators = LoadAcceleratorsW(instance_, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  MSG msg{};
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return 0;
    if (accelerators && msg.hwnd && TranslateAcceleratorW(msg.hwnd, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void SentrixApp::PublishThemeState(bool on) { tally::Box().SetThemeState(on); }
void SentrixApp::PublishKeybAnim(bool on) { tally::Box().SetKeybAnim(on); }

StoreAccess& SentrixApp::Store() { return *store_; }

bool SentrixApp::OpenStore() {
  storeOpen_ = store_->OpenDatabase() == StoreResult::kDone;
  storeError_ = storeOpen_ ? 0 : store_->lastError();
  return storeOpen_;
}

bool SentrixApp::ReopenStore() {
  if (storeOpen_) return true;
  if (!store_ || storeClosed_) return false;
  // A library that was missing may be there now; the engine takes the
  // store afresh on each call, so the new one serves it at once.
  if (!store_->loaded()) store_ = std::make_unique<StoreLink>(paths_.folder);
  return OpenStore();
}

bool SentrixApp::AdjustScheduledTimes() {
  return store_ && storeOpen_ && store_->AdjustScheduledTimes() == StoreResult::kDone;
}

// Beside the options, per user; written when the offer is made, so that it
// is made once even when Sentrix does not end well.
constexpr const char* kStartMenuOffered = "StartMenuOffered";

bool SentrixApp::StartMenuOfferDue() {
  if (!store_ || !storeOpen_) return false;
  uint32_t offered = 0;
  registry::RGGetValue(kStartMenuOffered, nullptr, &offered);
  if (offered != 0) return false;
  int32_t commands = 0;
  return store_->CountCommands(commands) == StoreResult::kDone && commands == 0;
}

void SentrixApp::NoteStartMenuOffered() {
  registry::RGSetValue(kStartMenuOffered, registry::kTypeNumber, nullptr, 1);
}

bool SentrixApp::ListLog(HWND listBox, const std::string& from, const std::string& to, uint32_t& error) {
  if (!ReopenStore()) {
    error = storeClosed_ ? store_error::kNotReady : storeError_;
    return false;
  }
  if (store_->ListLog(listBox, from, to)) return true;
  error = store_->lastError();
  return false;
}

void SentrixApp::CloseDropEvent() { dropEvent_.reset(); }

void SentrixApp::DestroyMailer() {
  if (mailer_) mailer_->Stop(ShutdownBudget::Left());
  mailer_.reset();
}

void SentrixApp::CloseStore() {
  if (store_ && !storeClosed_) store_->CloseDatabase();
  storeClosed_ = true;
  storeOpen_ = false;
}

void SentrixApp::CloseInstanceMapping() { instanceMapping_.reset(); }

}  // namespace sentrix
