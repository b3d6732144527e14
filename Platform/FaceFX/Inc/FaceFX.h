// The facial-animation kit as the engine's skeletal meshes reach it: animation sets (groups of
// named animations with their lengths), and one actor instance per skeletal mesh that mounts
// sets, plays one animation at a time (with the sound and the dialogue line it belongs to) and
// ends it when its length has run or it is stopped.
//
// Nothing is animated on this machine: an instance keeps what a real one would (the mounted sets,
// the playing animation, its dialogue ID and listener), tells that listener when the animation
// ends, and every play and end goes into a log that tests read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FaceFX {

struct FAnimation {
  std::string Group;
  std::string Name;
  // Seconds; 0 or less plays until stopped.
  float Duration = 0.f;
};

struct FAnimSet {
  std::string Name;
  std::vector<FAnimation> Animations;
  const FAnimation* Find(const std::string& Group, const std::string& Name) const;
};

struct FPlayback;

// Who hears a playing animation end (the dialogue line it voices).
class IAnimListener {
public:
  virtual ~IAnimListener() = default;
  virtual void OnFaceFXAnimEnded(const FPlayback& Playback, bool bStopped) = 0;
  // An animation played without a sound of its own wants its audio now (once, at its first tick).
  virtual void OnFaceFXAudioStart(const FPlayback& /*Playback*/) {}
};

struct FPlayback {
  const FAnimSet* Set = nullptr;
  std::string Group;
  std::string Name;
  float Duration = 0.f;
  float Elapsed = 0.f;
  // Opaque to the kit: the sound the mesh plays with the animation.
  const void* Sound = nullptr;
  std::uint64_t DialogueId = 0;
  IAnimListener* Listener = nullptr;
  bool bAudioStarted = false;
};

// One per skeletal mesh that has a facial actor.
class FActorInstance {
public:
  explicit FActorInstance(const void* InOwner) : Owner(InOwner) {}
  FActorInstance(const FActorInstance&) = delete;
  FActorInstance& operator=(const FActorInstance&) = delete;
  ~FActorInstance();

  const void* GetOwner() const { return Owner; }
  // Mounting a set twice keeps one entry.
  void MountAnimSet(const FAnimSet* Set);
  void UnmountAnimSet(const FAnimSet* Set);
  const std::vector<const FAnimSet*>& GetMountedAnimSets() const { return Mounted; }

  // Looks the animation up in the mounted sets (latest mounted first); a playing one is stopped
  // first. False, playing nothing, when no mounted set has it.
  bool Play(const std::string& Group, const std::string& Name, const void* Sound = nullptr,
            std::uint64_t DialogueId = 0, IAnimListener* Listener = nullptr);
  // Ends the playing animation (its listener hears it stopped); nothing when none plays.
  void Stop();
  // Runs the playing animation's time; it ends when its length has run.
  void Tick(float DeltaSeconds);
  // Keeps the animation in step with the audio it voices: its time becomes the audio's position
  // (seconds; a negative position changes nothing).
  void SyncToAudio(float PositionSeconds);
  bool IsPlaying() const { return bPlaying; }
  // The playing animation; null when none plays.
  const FPlayback* GetPlayback() const { return bPlaying ? &Playback : nullptr; }
  // The sound stops and goes, the animation plays on.
  void ReleaseSound() { Playback.Sound = nullptr; }

private:
  void End(bool bStopped);

  const void* Owner;
  std::vector<const FAnimSet*> Mounted;
  FPlayback Playback;
  bool bPlaying = false;
};

// What happened, in order, for tests: the latest few thousand events.
struct FEvent {
  enum EKind { Play, End };
  EKind Kind = Play;
  const void* Owner = nullptr;
  std::string Group;
  std::string Name;
  std::uint64_t DialogueId = 0;
  // For an end: stopped rather than run to its end.
  bool bStopped = false;
};
const std::vector<FEvent>& GetEventLog();
void ClearEventLog();

}  // namespace FaceFX
