// The lock held around each record change. The library supplies a
// critical section; the portable core only needs Lock and Unlock.
#pragma once

namespace storelink {

class ChangeLock {
 public:
  virtual ~ChangeLock() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// Holds a ChangeLock for one scope.
class ChangeGuard {
 public:
  explicit ChangeGuard(ChangeLock& lock) : lock_(lock) { lock_.Lock(); }
  ~ChangeGuard() { lock_.Unlock(); }
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;

 private:
  ChangeLock& lock_;
};

}  // namespace storelink
