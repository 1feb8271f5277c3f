// The library's lock around record changes: a critical section, made with
// the store object and deleted with it.
#pragma once

#include <windows.h>

#include "storelink/core/change_lock.h"

namespace storelink {

class CriticalSectionLock : public ChangeLock {
 public:
  CriticalSectionLock() { InitializeCriticalSection(&section_); }
  ~CriticalSectionLock() override { DeleteCriticalSection(&section_); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  void Lock() override { EnterCriticalSection(&section_); }
  void Unlock() override { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

}  // namespace storelink
