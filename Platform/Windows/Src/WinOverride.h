// A system answer that tests may replace: holds the replacement, if any, under a lock.
#pragma once

#include <mutex>
#include <optional>

template <typename T>
class TSystemOverride {
 public:
  void Set(const T& Value) {
    std::lock_guard<std::mutex> Lock(Mutex);
    Stored = Value;
  }
  void Clear() {
    std::lock_guard<std::mutex> Lock(Mutex);
    Stored.reset();
  }
  bool Get(T& Out) const {
    std::lock_guard<std::mutex> Lock(Mutex);
    if (!Stored) return false;
    Out = *Stored;
    return true;
  }

 private:
  mutable std::mutex Mutex;
  std::optional<T> Stored;
};
