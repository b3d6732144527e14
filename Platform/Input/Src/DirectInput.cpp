/*
 * Keeps a process-wide list of live mouse devices under one lock, and feeds each of them the
 * user's moves or the events a test injects. An acquired device with a buffer size above zero
 * queues these events, and GetDeviceData drains the queue, oldest first. A program must set the
 * data format before Acquire succeeds and a buffer size before anything is queued. Loss of the
 * foreground is noticed in Poll, after which the device has to be acquired again.
 */
#include "DirectInput.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

namespace {

class FSystemMouse;

// The pointers do not own the devices: a device adds itself when constructed and takes itself out
// in Release. Mutex guards the list and the state of each device in it.
struct FMiceRegistry {
  std::mutex Mutex;
  std::vector<FSystemMouse*> Mice;
};

FMiceRegistry& Registry() {
  // Allocated once and not deleted, so the lock and the list still exist while other static
  // objects are destroyed at exit.
  static FMiceRegistry* Instance = new FMiceRegistry();
  return *Instance;
}

uint32_t NowMilliseconds() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the stamp wraps about every 49.7 days. Unsigned subtraction
  // of two stamps still gives the right interval across one wrap.
  return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ObserveUserMouse(int32_t _Dx, int32_t _Dy, int32_t _Wheel);

// The system mouse device. Its state is guarded by the registry's lock.
class FSystemMouse final : public IDirectInputDevice8 {
public:
  FSystemMouse() {
    FMiceRegistry& R = Registry();
    std::lock_guard<std::mutex> Lock(R.Mutex);
    R.Mice.push_back(this);
    // Each new device sets the same function, which walks the whole list, so one observer serves
    // them all.
    SetUserMouseObserver(&ObserveUserMouse);
  }

  HRESULT SetDataFormat(DIDATAFORMAT Format) override {
    if (Format != c_dfDIMouse && Format != c_dfDIMouse2) return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> Lock(Registry().Mutex);
    bFormatSet = true;
    return DI_OK;
  }
  HRESULT SetProperty(uint32_t Property, const DIPROPDWORD* Value) override {
    if (!Value) return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> Lock(Registry().Mutex);
    switch (Property) {
      case DIPROP_BUFFERSIZE:
        // A size of 0 turns buffering off. Shrinking drops the oldest events first, so the newest
        // stay.
        BufferSize = Value->dwData;
        while (Events.size() > BufferSize) Events.pop_front();
        return DI_OK;
      case DIPROP_AXISMODE:
        if (Value->dwData != DIPROPAXISMODE_REL && Value->dwData != DIPROPAXISMODE_ABS) return DIERR_INVALIDPARAM;
        return DI_OK;
      default:
        return DIERR_INVALIDPARAM;
    }
  }
  HRESULT SetCooperativeLevel(HWND Window, uint32_t Flags) override {
    const bool bForeground = (Flags & DISCL_FOREGROUND) != 0;
    // Equal flags mean both or neither were given, and exactly one of each pair is required. 0x6
    // (foreground, nonexclusive) passes; 0x4 alone fails the second check.
    if (bForeground == ((Flags & DISCL_BACKGROUND) != 0)) return DIERR_INVALIDPARAM;
    if (((Flags & DISCL_EXCLUSIVE) != 0) == ((Flags & DISCL_NONEXCLUSIVE) != 0)) return DIERR_INVALIDPARAM;
    if (bForeground && !IsWindow(Window)) return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> Lock(Registry().Mutex);
    CooperativeWindow = Window;
    bForegroundOnly = bForeground;
    return DI_OK;
  }
  HRESULT Acquire() override {
    // A foreground device acquires only while its window is the foreground one.
    const HWND Foreground = GetForegroundWindow();
    std::lock_guard<std::mutex> Lock(Registry().Mutex);
    if (!bFormatSet) return DIERR_INVALIDPARAM;
    if (bForegroundOnly && CooperativeWindow != Foreground) return DIERR_OTHERAPPHASPRIO;
    bAcquired = true;
    // Acquiring again is what ends the lost state, so the next Poll succeeds.
    bLost = false;
    return DI_OK;
  }
  HRESULT Unacquire() override {
    std::lock_guard<std::mutex> Lock(Registry().Mutex);
    bAcquired = false;
    // After an explicit Unacquire, Poll answers DIERR_NOTACQUIRED instead of DIERR_INPUTLOST, even
    // if the device had been lost before.
    bLost = false;
    return DI_OK;
  }
  HRESULT Poll() override {
    // Read before the lock is taken, so the registry is not held during the call into the window
    // system.
    const HWND Foreground = GetForegroundWindow();
    std::lock_guard<std::mutex> Lock(Registry().Mutex);
    // GetDeviceData does not look at the foreground window itself, so a program has to poll first
    // to learn of this loss.
    if (bAcquired && bForegroundOnly && CooperativeWindow != Foreground) LoseLocked();
    if (bLost) return DIERR_INPUTLOST;
    return bAcquired ? DI_OK : DIERR_NOTACQUIRED;
  }
  HRESULT GetDeviceData(uint32_t ObjectDataSize, DIDEVICEOBJECTDATA* Data, uint32_t* InOut, uint32_t /*Flags*/) override {
    if (!InOut || ObjectDataSize != sizeof(DIDEVICEOBJECTDATA)) return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> Lock(Registry().Mutex);
    if (bLost) return DIERR_INPUTLOST;
    if (!bAcquired) return DIERR_NOTACQUIRED;
    // An overflow is reported by one read and then cleared. The code is not an error: the events
    // still in the buffer are delivered with it.
    const HRESULT Result = bOverflow ? DI_BUFFEROVERFLOW : DI_OK;
    bOverflow = false;
    if (!Data) {
      if (*InOut != INFINITE) return DIERR_INVALIDPARAM;
      *InOut = (uint32_t)Events.size();
      Events.clear();
      return Result;
    }
    uint32_t Count = 0;
    // Data must have room for *InOut records. What does not fit stays for the next call: with 5
    // queued and *InOut at 3, this call takes 3 and leaves 2.
    while (Count < *InOut && !Events.empty()) {
      Data[Count++] = Events.front();
      Events.pop_front();
    }
    *InOut = Count;
    return Result;
  }
  uint32_t Release() override {
    {
      FMiceRegistry& R = Registry();
      std::lock_guard<std::mutex> Lock(R.Mutex);
      // Must come before the delete: the observer and the test functions walk the list under this
      // lock and would otherwise reach a freed device. There is no reference count, so the first
      // Release destroys it.
      std::erase(R.Mice, this);
    }
    delete this;
    return 0;
  }

  // The registry's lock is held.
  void AddLocked(uint32_t _Offset, int32_t _Value, uint32_t _TimeStamp) {
    if (!bAcquired || bLost || BufferSize == 0) return;
    DIDEVICEOBJECTDATA Event;
    Event.dwOfs = _Offset;
    Event.dwData = (uint32_t)_Value;
    Event.dwTimeStamp = _TimeStamp;
    Event.dwSequence = NextSequence++;
    // BufferSize is not 0 here, so a full queue has a front to drop. With a size of 2, a third
    // event pushes out number 1 and leaves 2 and 3; the gap in the sequence shows the loss.
    if (Events.size() >= BufferSize) {
      Events.pop_front();
      bOverflow = true;
    }
    Events.push_back(Event);
  }
  void LoseLocked() {
    // A device that was not acquired has nothing to lose, so it keeps answering DIERR_NOTACQUIRED.
    if (!bAcquired) return;
    bAcquired = false;
    bLost = true;
    Events.clear();
  }
  size_t CountLocked() const { return Events.size(); }

private:
  bool bFormatSet = false;
  // At most one of bAcquired and bLost is true; both are false before the first Acquire and after
  // Unacquire.
  bool bAcquired = false;
  bool bLost = false;
  bool bForegroundOnly = false;
  bool bOverflow = false;
  HWND CooperativeWindow{};
  uint32_t BufferSize = 0;
  uint32_t NextSequence = 1;
  std::deque<DIDEVICEOBJECTDATA> Events;
};

void ObserveUserMouse(int32_t _Dx, int32_t _Dy, int32_t _Wheel) {
  // One stamp serves all axes, so a reader can tell which events belong to the same move. A move
  // of 3, 0 with a wheel turn of 120 gives two events, X and then Z.
  const uint32_t Now = NowMilliseconds();
  FMiceRegistry& R = Registry();
  std::lock_guard<std::mutex> Lock(R.Mutex);
  for (FSystemMouse* Mouse : R.Mice) {
    if (_Dx != 0) Mouse->AddLocked(DIMOFS_X, _Dx, Now);
    if (_Dy != 0) Mouse->AddLocked(DIMOFS_Y, _Dy, Now);
    if (_Wheel != 0) Mouse->AddLocked(DIMOFS_Z, _Wheel, Now);
  }
}

class FDirectInput final : public IDirectInput8 {
public:
  HRESULT CreateDevice(REFGUID Guid, IDirectInputDevice8** Device, void* /*Outer*/) override {
    if (!Device || Guid != GUID_SysMouse) return DIERR_INVALIDPARAM;
    *Device = new FSystemMouse();
    return DI_OK;
  }
  uint32_t Release() override {
    // Devices keep no link to this object, so they go on working after it is released.
    delete this;
    return 0;
  }
};

}  // namespace

HRESULT DirectInput8Create(void* /*Instance*/, uint32_t Version, IDirectInput8** Out, void* /*Outer*/) {
  if (!Out) return DIERR_INVALIDPARAM;
  *Out = nullptr;
  // Out is already null at this point, so a refused version does not leave the caller with a stale
  // pointer.
  if (Version != DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
  *Out = new FDirectInput();
  return DI_OK;
}

void InjectSystemMouseEvent(uint32_t Offset, int32_t Value, uint32_t TimeStamp) {
  FMiceRegistry& R = Registry();
  std::lock_guard<std::mutex> Lock(R.Mutex);
  // Goes through the same path as real moves, so devices that are not acquired or have no buffer
  // ignore the event.
  for (FSystemMouse* Mouse : R.Mice) Mouse->AddLocked(Offset, Value, TimeStamp);
}

uint32_t GetSystemMouseBufferedEventCount() {
  FMiceRegistry& R = Registry();
  std::lock_guard<std::mutex> Lock(R.Mutex);
  size_t Count = 0;
  for (const FSystemMouse* Mouse : R.Mice) Count += Mouse->CountLocked();
  return (uint32_t)Count;
}

void LoseSystemMouseAcquisition() {
  FMiceRegistry& R = Registry();
  std::lock_guard<std::mutex> Lock(R.Mutex);
  for (FSystemMouse* Mouse : R.Mice) Mouse->LoseLocked();
}
