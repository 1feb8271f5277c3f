// What the Sentrix process provides to its service window: the paths, the
// options and their publication, the command store, and the process-wide
// objects that shutdown releases around the window's own steps.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "sentrix/app/core/module_paths.h"
#include "sentrix/app/core/option_items.h"
#include "sentrix/app/core/options.h"
#include "sentrix/engine/engine.h"

namespace sentrix {

class FeedbackMailer;

class ServiceProcess {
 public:
  virtual ~ServiceProcess() = default;

  virtual const ModulePaths& Paths() const = 0;
  virtual SentrixOptions& Options() = 0;
  virtual const KeyHelpTexts& KeyHelp() const = 0;

  // The shared switches that the other programs read at their start.
  virtual void PublishThemeState(bool on) = 0;
  virtual void PublishKeybAnim(bool on) = 0;

  // The command store, through Storelink. Start-up opens it once before the
  // window exists; when that fails Sentrix runs on without it and the
  // window asks again on each scheduler tick.
  virtual StoreAccess& Store() = 0;
  virtual bool StoreOpen() const = 0;
  // The system error Storelink gave with the latest failed open (0: none).
  virtual uint32_t StoreOpenError() const = 0;
  // Opens the store unless it is open; true once it is.
  virtual bool ReopenStore() = 0;
  // CAdjustScheduledTimes; true once it has moved the schedules on.
  virtual bool AdjustScheduledTimes() = 0;
  // The log viewer's listing through CListLog: the runs of the period (two
  // period strings in the system code page) into the list box. False with
  // the reason (a store_error number) when it could not list; a store
  // that is not open is asked for first.
  virtual bool ListLog(HWND listBox, const std::string& from, const std::string& to, uint32_t& error) = 0;

  // Whether to offer the Start-menu programs as commands: the store is open,
  // the user has no command yet, and the offer was never made to this user.
  virtual bool StartMenuOfferDue() = 0;
  // Remembers for this user that the offer was made, at once.
  virtual void NoteStartMenuOffered() = 0;

  // The feedback mailer, from start-up until DestroyMailer (null after).
  virtual FeedbackMailer* Mailer() = 0;

  // Shutdown steps, called by the window in this order, with its own steps
  // (the engine, the tray icon) between CloseStore and CloseInstanceMapping.
  virtual void CloseDropEvent() = 0;
  virtual void DestroyMailer() = 0;
  virtual void SaveOptions() = 0;
  virtual void CloseStore() = 0;
  virtual void CloseInstanceMapping() = 0;
};

}  // namespace sentrix
