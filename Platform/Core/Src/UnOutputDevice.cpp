/*
 * Formats log messages and passes them on to the registered devices. Logf, debugf and warnf build
 * the text and hand it to a Serialize; the redirector's version drops suppressed categories and
 * writes to its devices in the order they were added. Lines that arrive before the first device
 * wait in a backlog, which that device receives when it is added. One recursive lock guards the
 * device list, the categories and the backlog. Devices are not owned here, so each must be removed
 * before it is destroyed.
 */
#include "UnOutputDevice.h"

#include "UnCoreGlobals.h"

#include <algorithm>
#include <cstdarg>
#include <mutex>
#include <string>
#include <utility>

// FOutputDevice

void FOutputDevice::Logf(const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  const FString Text = FString::PrintfV(Fmt, Args);
  va_end(Args);
  Serialize(*Text, NAME_Log);
}

void FOutputDevice::Logf(EName Event, const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  const FString Text = FString::PrintfV(Fmt, Args);
  va_end(Args);
  Serialize(*Text, Event);
}

// NAME_Log with "hello" gives "Log: hello" plus the line terminator, unless the tag or terminator
// is switched off. A null V counts as empty text.
FString FOutputDevice::FormatLine(const TCHAR* V, EName Event) const {
  std::string Line;
  if (!bSuppressEventTag) {
    Line += FName::SafeString(Event);
    Line += ": ";
  }
  Line += V ? V : "";
  if (bAutoEmitLineTerminator) Line += LINE_TERMINATOR;
  return FString(std::move(Line));
}

// FOutputDeviceRedirector

struct FOutputDeviceRedirector::FImpl {
  // Recursive: a device may log, and a failing check inside a device reports through the log.
  mutable std::recursive_mutex Mutex;
  std::vector<FOutputDevice*> Devices;
  std::vector<FName> Suppressed;
  std::vector<std::pair<FString, EName>> Backlog;
  INT DroppedBacklogLines = 0;
  bool bBacklogDone = false;

  bool Has(const FOutputDevice* Device) const {
    return std::find(Devices.begin(), Devices.end(), Device) != Devices.end();
  }
};

FOutputDeviceRedirector::FOutputDeviceRedirector() : Impl(new FImpl) {}

FOutputDeviceRedirector::~FOutputDeviceRedirector() { delete Impl; }

// Ignores null, a device already listed, and the redirector itself, which would otherwise forward
// to itself without end.
void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* Device) {
  if (!Device || Device == this) return;
  std::lock_guard<std::recursive_mutex> Lock(Impl->Mutex);
  if (Impl->Has(Device)) return;
  Impl->Devices.push_back(Device);
  if (Impl->bBacklogDone) return;
  // Set, and the backlog swapped out, before the replay: a device that logs or adds another device
  // while it receives the lines must not start a second replay or change the list being walked.
  Impl->bBacklogDone = true;
  std::vector<std::pair<FString, EName>> Backlog;
  Backlog.swap(Impl->Backlog);
  for (const auto& Line : Backlog) Device->Serialize(*Line.first, Line.second);
  if (Impl->DroppedBacklogLines > 0) {
    const FString Note = FString::Printf("%d more lines logged before the first log device were dropped",
                                         Impl->DroppedBacklogLines);
    Device->Serialize(*Note, NAME_Warning);
    Impl->DroppedBacklogLines = 0;
  }
}

// Waits for a line being written on another thread, so after the return no other thread is still
// inside the device through this redirector. An unknown device is ignored.
void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* Device) {
  std::lock_guard<std::recursive_mutex> Lock(Impl->Mutex);
  Impl->Devices.erase(std::remove(Impl->Devices.begin(), Impl->Devices.end(), Device), Impl->Devices.end());
}

UBOOL FOutputDeviceRedirector::IsRedirectingTo(FOutputDevice* Device) const {
  std::lock_guard<std::recursive_mutex> Lock(Impl->Mutex);
  return Impl->Has(Device);
}

void FOutputDeviceRedirector::SetCategorySuppressed(FName Category, UBOOL bSuppressed) {
  // Critical lines cannot be silenced.
  if (Category == FName(NAME_Critical)) return;
  std::lock_guard<std::recursive_mutex> Lock(Impl->Mutex);
  auto& Suppressed = Impl->Suppressed;
  const auto It = std::find(Suppressed.begin(), Suppressed.end(), Category);
  if (bSuppressed && It == Suppressed.end()) Suppressed.push_back(Category);
  if (!bSuppressed && It != Suppressed.end()) Suppressed.erase(It);
}

UBOOL FOutputDeviceRedirector::IsCategorySuppressed(FName Category) const {
  std::lock_guard<std::recursive_mutex> Lock(Impl->Mutex);
  return std::find(Impl->Suppressed.begin(), Impl->Suppressed.end(), Category) != Impl->Suppressed.end();
}

void FOutputDeviceRedirector::Serialize(const TCHAR* V, EName Event) {
  if (!V) V = "";
  std::lock_guard<std::recursive_mutex> Lock(Impl->Mutex);
  // Suppressed lines are dropped before the backlog, so a replay holds what passed the filter on
  // arrival.
  if (!Impl->Suppressed.empty() &&
      std::find(Impl->Suppressed.begin(), Impl->Suppressed.end(), FName(Event)) != Impl->Suppressed.end()) {
    return;
  }
  if (Impl->Devices.empty()) {
    // Once a first device has had the backlog, lines logged while no device is listed are
    // discarded.
    if (!Impl->bBacklogDone) {
      if ((INT)Impl->Backlog.size() < MaxBacklogLines) {
        Impl->Backlog.emplace_back(FString(V), Event);
      } else {
        ++Impl->DroppedBacklogLines;
      }
    }
    return;
  }
  // A device may remove itself or another while the line is being written: work on a copy and
  // skip the ones that are gone.
  const std::vector<FOutputDevice*> Devices = Impl->Devices;
  for (FOutputDevice* Device : Devices) {
    if (Impl->Has(Device)) Device->Serialize(V, Event);
  }
  if (GEngineSwitches.bForceLogFlush) {
    // Asks again whether each device is listed, because writing the line may have removed some.
    for (FOutputDevice* Device : Devices) {
      if (Impl->Has(Device)) Device->Flush();
    }
  }
}

void FOutputDeviceRedirector::Flush() {
  std::lock_guard<std::recursive_mutex> Lock(Impl->Mutex);
  const std::vector<FOutputDevice*> Devices = Impl->Devices;
  for (FOutputDevice* Device : Devices) {
    if (Impl->Has(Device)) Device->Flush();
  }
}

// The list is emptied first, so a line logged during a device's TearDown reaches none of them, and
// a second call finds nothing to do.
void FOutputDeviceRedirector::TearDown() {
  std::lock_guard<std::recursive_mutex> Lock(Impl->Mutex);
  std::vector<FOutputDevice*> Devices;
  Devices.swap(Impl->Devices);
  for (FOutputDevice* Device : Devices) Device->TearDown();
}

// Globals

namespace {

// Never destroyed: threads may still log while the process exits.
FOutputDeviceRedirector* MakeGlobalLog() {
  static FOutputDeviceRedirector* Log = new FOutputDeviceRedirector;
  return Log;
}

FOutputDeviceNull* MakeGlobalNull() {
  static FOutputDeviceNull* Null = new FOutputDeviceNull;
  return Null;
}

}  // namespace

FOutputDeviceRedirector* GLog = MakeGlobalLog();
FOutputDeviceNull* GNull = MakeGlobalNull();

void debugf(const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  const FString Text = FString::PrintfV(Fmt, Args);
  va_end(Args);
  // Until static initialisation has set GLog it is null, and lines logged that early are lost.
  if (GLog) GLog->Serialize(*Text, NAME_Log);
}

void debugf(EName Event, const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  const FString Text = FString::PrintfV(Fmt, Args);
  va_end(Args);
  if (GLog) GLog->Serialize(*Text, Event);
}

void warnf(const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  const FString Text = FString::PrintfV(Fmt, Args);
  va_end(Args);
  // Goes through GWarn, not GLog, so the line is counted before it is passed on to the log.
  if (GWarn) GWarn->Serialize(*Text, NAME_Warning);
}

void warnf(EName Event, const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  const FString Text = FString::PrintfV(Fmt, Args);
  va_end(Args);
  if (GWarn) GWarn->Serialize(*Text, Event);
}
