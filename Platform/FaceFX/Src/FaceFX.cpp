/*
 * Plays facial animations as pure bookkeeping: a play copies the found animation's length into the
 * instance's playback record, and ticks add time to it until that length is reached. Stopping,
 * unmounting the set, playing over it, running out and destroying the instance all go through End,
 * which clears the record, logs the event and then tells the listener. The log is shared by all
 * instances and written under a lock.
 */
#include "FaceFX.h"

#include <algorithm>
#include <mutex>

namespace FaceFX {

namespace {

struct FEventLog {
  std::mutex Lock;
  std::vector<FEvent> Events;
};

FEventLog& Log() {
  static FEventLog Instance;
  return Instance;
}

// NPCs play faces all through a run: the log keeps only the latest events, so it cannot grow for good.
constexpr size_t MaxLoggedEvents = 4096;
// Dropping a block keeps the costly shift of the vector rare: the record that finds 4096 events
// leaves 3073, and the next 1023 only append.
constexpr size_t DroppedAtOnce = 1024;

void Record(FEvent::EKind Kind, const void* Owner, const FPlayback& Playback, bool bStopped) {
  FEventLog& Events = Log();
  std::lock_guard<std::mutex> Guard(Events.Lock);
  if (Events.Events.size() >= MaxLoggedEvents) {
    Events.Events.erase(Events.Events.begin(), Events.Events.begin() + DroppedAtOnce);
  }
  Events.Events.push_back({Kind, Owner, Playback.Group, Playback.Name, Playback.DialogueId, bStopped});
}

}  // namespace

const FAnimation* FAnimSet::Find(const std::string& Group, const std::string& AnimName) const {
  for (const FAnimation& Animation : Animations) {
    if (Animation.Group == Group && Animation.Name == AnimName) return &Animation;
  }
  return nullptr;
}

FActorInstance::~FActorInstance() {
  // Its listener must not wait for an end that never comes.
  if (bPlaying) End(true);
}

void FActorInstance::MountAnimSet(const FAnimSet* Set) {
  if (Set && std::find(Mounted.begin(), Mounted.end(), Set) == Mounted.end()) Mounted.push_back(Set);
}

void FActorInstance::UnmountAnimSet(const FAnimSet* Set) {
  // Ended before the set leaves the list, since the playback still points at it.
  if (bPlaying && Playback.Set == Set) End(true);
  Mounted.erase(std::remove(Mounted.begin(), Mounted.end(), Set), Mounted.end());
}

bool FActorInstance::Play(const std::string& Group, const std::string& Name, const void* Sound,
                          std::uint64_t DialogueId, IAnimListener* Listener) {
  const FAnimSet* FoundSet = nullptr;
  const FAnimation* Found = nullptr;
  for (auto It = Mounted.rbegin(); It != Mounted.rend() && !Found; ++It) {
    Found = (*It)->Find(Group, Name);
    FoundSet = *It;
  }
  if (!Found) return false;
  // Stops the old animation only once the new one is found, so a failed request leaves it playing.
  if (bPlaying) End(true);
  Playback = FPlayback{FoundSet, Group, Name, Found->Duration, 0.f, Sound, DialogueId, Listener};
  bPlaying = true;
  Record(FEvent::Play, Owner, Playback, false);
  return true;
}

void FActorInstance::Stop() {
  if (bPlaying) End(true);
}

void FActorInstance::Tick(float DeltaSeconds) {
  if (!bPlaying) return;
  if (!Playback.Sound && Playback.Listener && !Playback.bAudioStarted) {
    // Set before the call, so the request goes out once even if the listener ticks the instance
    // again.
    Playback.bAudioStarted = true;
    Playback.Listener->OnFaceFXAudioStart(Playback);
    // The listener may have stopped it.
    if (!bPlaying) return;
  }
  Playback.Elapsed += DeltaSeconds;
  if (Playback.Duration > 0.f && Playback.Elapsed >= Playback.Duration) End(false);
}

void FActorInstance::SyncToAudio(float PositionSeconds) {
  // Moves the time only; a position past the length ends the animation at the next Tick.
  if (bPlaying && PositionSeconds >= 0.f) Playback.Elapsed = PositionSeconds;
}

void FActorInstance::End(bool bStopped) {
  // The listener may start the next line from its notice: the record is gone before it hears.
  const FPlayback Ended = Playback;
  bPlaying = false;
  Playback = FPlayback();
  Record(FEvent::End, Owner, Ended, bStopped);
  if (Ended.Listener) Ended.Listener->OnFaceFXAnimEnded(Ended, bStopped);
}

const std::vector<FEvent>& GetEventLog() { return Log().Events; }

void ClearEventLog() {
  FEventLog& Events = Log();
  std::lock_guard<std::mutex> Guard(Events.Lock);
  Events.Events.clear();
}

}  // namespace FaceFX
