// The Sentrix process: start-up (single instance, options, start switch,
// command store, service window, drop event), the message loop, and the
// process-wide objects that shutdown releases.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/win32/handles.h"
#include "sentrix/app/feedback_mailer.h"
#include "sentrix/app/service_process.h"
#include "sentrix/app/service_window.h"
#include "sentrix/app/store_link.h"

namespace sentrix {

inline constexpr const wchar_t* kInstanceMappingName = L"ZEZOZUVUVODI20";
inline constexpr const wchar_t* kDropEventName = L"ZADERIDUVEVERORORUZAZ";

class SentrixApp : public ServiceProcess {
 public:
  explicit SentrixApp(HINSTANCE instance);
  ~SentrixApp() override;
  SentrixApp(const SentrixApp&) = delete;
  SentrixApp& operator=(const SentrixApp&) = delete;

  // The whole life of the process; returns its exit code.
  int Run();

  // ServiceProcess.
  const ModulePaths& Paths() const override { return paths_; }
  SentrixOptions& Options() override { return options_; }
  const KeyHelpTexts& KeyHelp() const override { return keyHelp_; }
  void PublishThemeState(bool on) override;
  void PublishKeybAnim(bool on) override;
  StoreAccess& Store() override;
  bool StoreOpen() const override { return storeOpen_; }
  uint32_t StoreOpenError() const override { return storeError_; }
  bool ReopenStore() override;
  bool AdjustScheduledTimes() override;
  bool ListLog(HWND listBox, const std::string& from, const std::string& to, uint32_t& error) override;
  bool StartMenuOfferDue() override;
  void NoteStartMenuOffered() override;
  FeedbackMailer* Mailer() override { return mailer_.get(); }
  void CloseDropEvent() override;
  void DestroyMailer() override;
  void SaveOptions() override;
  void CloseStore() override;
  void CloseInstanceMapping() override;

 private:
  bool StartUp();
  bool ClaimSingleInstance();
  bool OpenStore();
  void LoadOptions();
  int MessageLoop();

  HINSTANCE instance_;
  std::wstring title_;
  ModulePaths paths_;
  KeyHelpTexts keyHelp_;
  SentrixOptions options_;
  common::Handle instanceMapping_;
  common::Handle dropEvent_;
  std::unique_ptr<StoreLink> store_;
  bool storeOpen_ = false;
  uint32_t storeError_ = 0;
  bool storeClosed_ = false;
  std::unique_ptr<FeedbackMailer> mailer_;
  std::unique_ptr<ServiceWindow> window_;
};

}  // namespace sentrix
