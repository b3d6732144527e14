/*
 * Keeps log lines in memory, each with its event name, so that code can search, count or print
 * what was logged. Every access goes through one mutex, and lines are formatted only when GetText
 * asks for them. The scoped capture attaches itself to a redirector for as long as it lives.
 */
#include "UnCString.h"
#include "UnOutputDevice.h"

#include <mutex>
#include <string>

// FOutputDeviceMemory

struct FOutputDeviceMemory::FImpl {
  mutable std::mutex Mutex;
  std::vector<FLine> Lines;
};

FOutputDeviceMemory::FOutputDeviceMemory() : Impl(new FImpl) {}

FOutputDeviceMemory::~FOutputDeviceMemory() { delete Impl; }

void FOutputDeviceMemory::Serialize(const TCHAR* V, EName Event) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->Lines.push_back(FLine{FString(V), Event});
}

std::vector<FOutputDeviceMemory::FLine> FOutputDeviceMemory::GetLines() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  // The caller gets its own copy and can walk it without the lock while logging goes on.
  return Impl->Lines;
}

FString FOutputDeviceMemory::GetText() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  std::string Text;
  for (const FLine& Line : Impl->Lines) Text += FormatLine(*Line.Text, Line.Event).GetStdString();
  return FString(std::move(Text));
}

UBOOL FOutputDeviceMemory::Contains(const TCHAR* Sub) const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  for (const FLine& Line : Impl->Lines) {
    if (appStrstr(*Line.Text, Sub ? Sub : "")) return TRUE;
  }
  return FALSE;
}

INT FOutputDeviceMemory::CountContaining(const TCHAR* Sub) const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  INT Count = 0;
  // Counts lines, not occurrences: a line that holds the text twice adds 1.
  for (const FLine& Line : Impl->Lines) Count += appStrstr(*Line.Text, Sub ? Sub : "") != nullptr;
  return Count;
}

INT FOutputDeviceMemory::Num() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return (INT)Impl->Lines.size();
}

void FOutputDeviceMemory::Clear() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->Lines.clear();
}

// FScopedLogCapture

FScopedLogCapture::FScopedLogCapture(FOutputDeviceRedirector* InRedirector)
    : Redirector(InRedirector ? InRedirector : GLog) {
  // With neither a redirector given nor GLog set, the capture stays unattached and empty.
  if (Redirector) Redirector->AddOutputDevice(this);
  // Only what is logged while it lives: not the early lines a first device is given.
  Clear();
}

FScopedLogCapture::~FScopedLogCapture() {
  // Detached first, while the lines it would still be handed have somewhere to go.
  if (Redirector) Redirector->RemoveOutputDevice(this);
}
