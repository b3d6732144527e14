// The game audio device's frame: pause and resume, the listener's object, the convolution reverb
// parameter, and every emitter placed through the sound propagation with smoothed occlusion and
// environment sends.
#include "AkSoundAssets.h"
#include "GameTick.h"
#include "GloamAudioDevice.h"
#include "PlatformProfileSettings.h"
#include "UnActor.h"
#include "UnAkComponent.h"
#include "UnWorld.h"

#include <algorithm>
#include <map>

namespace {

// Children past this number are neither heard nor considered when the nearest one is sought.
constexpr INT MaxChildPositions = 16;
constexpr DWORD ObstructionInterval = 10;
// Above this smoothed occlusion or obstruction a sound object gets no environment sends.
constexpr FLOAT SendLimit = 60.f;

// The two pause conditions of the last frame.
UBOOL GWasGamePaused = FALSE;
UBOOL GWasOverlayOpen = FALSE;

// Keeps a path's value within 0 to 100 once a penalty has been added.
FLOAT Clamp100(FLOAT _Value) { return _Value < 0.f ? 0.f : (_Value > 100.f ? 100.f : _Value); }

// A frame of dt 0 with a smoothing time of 0 would be 0 / 0: the target is taken then.
FLOAT SmoothToward(FLOAT _Value, FLOAT _Target, FLOAT _Time, FLOAT _Dt) {
  // Moves by the share Dt / (Time / 6 + Dt) of the remaining gap. With a time of 0.6 and a frame
  // of 0.1 the share is 0.1 / 0.2, so a value of 0 with target 100 becomes 50. For times of zero
  // or more the share stays at or below 1, so the value cannot overshoot.
  const FLOAT Denominator = _Time * 0.16666667f + _Dt;
  if (!(Denominator > 0.f)) return _Target;
  return _Value + (_Target - _Value) * _Dt / Denominator;
}

AkSoundPosition MakePosition(const FVector& _Location, const FVector& _Orientation) {
  return AkSoundPosition{UGloamAudioDevice::ToAkVector(_Location), UGloamAudioDevice::ToAkVector(_Orientation)};
}

void PostPauseEvent(UGloamAudioDevice& _Device, UAkEvent* _Event) {
  // Both events are optional: null is what ClearOccluder leaves behind.
  if (_Event) _Device.PostGlobalEvent(_Event->GetEventID());
}

// What is the same for each sound object in one frame. The occluder may be null, so users must
// test it.
struct FSoundObjectContext {
  UGloamAudioDevice* Device;
  IGloamAudioOccluder* Occluder;
  FVector Listener;
  FLOAT DeltaSeconds;
};

// Turns one object's paths into positions and two targets, lets a grouped owner replace them,
// smooths the targets and sends the result to the sound engine. It empties the paths at the end
// and leaves one seed, so it must run once per object and frame, after the propagation has added
// its paths.
void UpdateSoundObject(const FSoundObjectContext& _Context, UAkComponent* _SoundObject) {
  AActor* Owner = _SoundObject->GetOwner();
  IGloamAudioOccluder* Occluder = _Context.Occluder;
  const FVector& Listener = _Context.Listener;

  FVector SoundLocation;
  FRotator SoundRotation;
  if (_SoundObject->mComponentFlags & UAkComponent::AKCOMP_FixedPlacement) {
    SoundLocation = _SoundObject->mFixedLocation;
    SoundRotation = _SoundObject->mFixedRotation;
  } else {
    _SoundObject->GetPlacement(SoundLocation, SoundRotation);
  }
  const FVector Orientation = SoundRotation.Vector();

  _SoundObject->mComponentFlags &= ~UAkComponent::AKCOMP_Updated;
  TArray<FGloamSoundPath>& Paths = _SoundObject->mPaths;
  // Without a propagation system nobody completes the seeded path: the object sounds direct.
  if ((_SoundObject->mComponentFlags & UAkComponent::AKCOMP_DiscardPaths) || !Occluder) Paths.Reset();

  // Starting at the worst value, the minimum over the paths lets the least muffled one decide.
  // Each target is found on its own, so they may come from different paths.
  FLOAT OcclusionTarget = 100.f;
  FLOAT ObstructionTarget = 100.f;
  // Game thread only; its memory is kept from object to object and frame to frame.
  static TArray<AkSoundPosition> Positions;
  Positions.Reset();
  for (INT Index = 0; Index < Paths.Num(); ++Index) {
    FGloamSoundPath& Path = Paths[Index];
    // The first path is the reference and takes no penalty; the others pay for their extra length.
    // With a penalty of 30, an obstruction of 20 becomes 50 and one of 80 stops at 100. The
    // occluder needs no test, because without one the paths were emptied above.
    if (Index > 0) {
      const INT Penalty = (INT)Occluder->CalculateObsOccPenalty(Path.Distance - Paths[0].Distance, Path.PenaltyKind);
      Path.Obstruction = Clamp100(Path.Obstruction + (FLOAT)Penalty);
      Path.Occlusion = Clamp100(Path.Occlusion + (FLOAT)Penalty);
    }
    OcclusionTarget = std::min(OcclusionTarget, Path.Occlusion);
    ObstructionTarget = std::min(ObstructionTarget, Path.Obstruction);
    const FVector Toward = Path.Position - Listener;
    const FLOAT Length = Toward.Size();
    // Keeps the direction of the path's point but moves it out to the length of the whole path, so
    // that a detour sounds as far as it is. A point 3 units away on a path of 12 is placed 12
    // units away in that direction. A point right at the listener has no direction and is used as
    // it is.
    const FVector SoundAt = Length > 0.f ? Listener + Toward * (Path.Distance / Length) : Path.Position;
    Positions.AddItem(MakePosition(SoundAt, Orientation));
  }
  // With no path, or a clear way on both counts, the object sounds from its true place alone. This
  // also ensures at least one position for the call further down.
  if (Paths.Num() == 0 || (OcclusionTarget <= 0.f && ObstructionTarget <= 0.f)) {
    Positions.Reset();
    Positions.AddItem(MakePosition(SoundLocation, Orientation));
    OcclusionTarget = ObstructionTarget = 0.f;
  }

  if (IGloamGroupedSoundEmitterBase* Group = InterfaceCast<IGloamGroupedSoundEmitterBase>(Owner)) {
    // Must come before the child arrays are read, as the group may not have filled them yet.
    if (!Group->PositionsInitialized()) Group->InitializePositions();
    const TArray<FVector>& Children = Group->GetChildrenPositions();
    const TArray<FVector>& Orientations = Group->GetChildrenOrientations();
    const INT ChildCount = std::min(Children.Num(), MaxChildPositions);
    // A group without children keeps the positions found from the paths.
    if (ChildCount > 0) {
      Positions.Reset();
      for (INT Index = 0; Index < ChildCount; ++Index) {
        // The orientation list may be shorter than the list of positions; the object's own
        // orientation fills the gap.
        const FVector ChildOrientation = Index < Orientations.Num() ? Orientations[Index] : Orientation;
        Positions.AddItem(MakePosition(Children[Index], ChildOrientation));
      }
    }
    // The group's own trace replaces the targets from the paths. Without an occluder, or with
    // obstruction switched off for the group, it counts as unobstructed.
    if (Occluder && Group->IsObstructionEnabled()) {
      // On the object's tenth frames, like the propagation's own traces.
      if (_SoundObject->mFrameCounter % ObstructionInterval == 0 && ChildCount > 0) {
        // One trace to the nearest child stands for the whole group. Squared lengths give the same
        // order without a square root.
        INT Nearest = 0;
        for (INT Index = 1; Index < ChildCount; ++Index) {
          if ((Children[Index] - Listener).SizeSquared() < (Children[Nearest] - Listener).SizeSquared()) Nearest = Index;
        }
        FLOAT Obstruction = 0.f;
        FLOAT Occlusion = 0.f;
        Occluder->CalculateObstruction(Owner, Listener, Children[Nearest], Obstruction, Occlusion);
        // Stored on the object because the nine frames up to the next trace use it again.
        _SoundObject->mGroupObstruction = Obstruction;
        _SoundObject->mGroupOcclusion = Occlusion;
      }
      ObstructionTarget = _SoundObject->mGroupObstruction;
      OcclusionTarget = _SoundObject->mGroupOcclusion;
    } else {
      ObstructionTarget = OcclusionTarget = 0.f;
    }
  }

  if (_SoundObject->mComponentFlags & UAkComponent::AKCOMP_NeverOccluded) {
    // Leaves AKCOMP_FirstUpdate set, so an object that later loses the flag tested here still
    // jumps to its first target.
    _SoundObject->mSmoothedOcclusion = _SoundObject->mSmoothedObstruction = 0.f;
  } else if (_SoundObject->mComponentFlags & UAkComponent::AKCOMP_FirstUpdate) {
    // A new object takes its target at once; smoothing would make it fade from whatever values it
    // was created with.
    _SoundObject->mSmoothedOcclusion = OcclusionTarget;
    _SoundObject->mSmoothedObstruction = ObstructionTarget;
    _SoundObject->mComponentFlags &= ~UAkComponent::AKCOMP_FirstUpdate;
  } else {
    const FLOAT Dt = _Context.DeltaSeconds;
    _SoundObject->mSmoothedOcclusion =
        SmoothToward(_SoundObject->mSmoothedOcclusion, OcclusionTarget, _Context.Device->mOcclusionSmoothingTime, Dt);
    _SoundObject->mSmoothedObstruction =
        SmoothToward(_SoundObject->mSmoothedObstruction, ObstructionTarget, _Context.Device->mObstructionSmoothingTime, Dt);
  }

  const AkGameObjectID Object = _SoundObject->GetGameObjectID();
  // An object without an id still smooths its values and seeds its path, so it is up to date once
  // it gets one.
  if (Object != AK_INVALID_GAME_OBJECT) {
    // The positions are one sound heard from several directions, so more paths do not add up to a
    // louder sound.
    AK::SoundEngine::SetMultiplePositions(Object, Positions.GetData(), (AkUInt32)Positions.Num(),
                                          AkMultiPositionType::MultiDirections);
    for (AkUInt32 ListenerIndex = 0; ListenerIndex < 2; ++ListenerIndex) {
      // Both listeners get the same pair, since it is worked out for the first one only. The sound
      // engine wants 0 to 1, so 45 is sent as 0.45.
      AK::SoundEngine::SetObjectObstructionAndOcclusion(Object, ListenerIndex, _SoundObject->mSmoothedObstruction / 100.f,
                                                        _SoundObject->mSmoothedOcclusion / 100.f);
    }
    AkAuxSendValue Sends[2];
    AkUInt32 SendCount = 0;
    // Both values must be within the limit, and exactly 60 still gets its sends.
    if (Occluder && _SoundObject->mSmoothedOcclusion <= SendLimit && _SoundObject->mSmoothedObstruction <= SendLimit) {
      DWORD Bus[2] = {};
      FLOAT Level[2] = {};
      Occluder->ProcessEnvironments(_SoundObject, Bus[0], Level[0], Bus[1], Level[1]);
      // Every valid send applies, in order (an environment without a name has the id -1).
      for (INT Index = 0; Index < 2; ++Index) {
        // Sends are packed: if only the second bus is valid, it lands in the first slot with a
        // count of 1.
        if (Bus[Index] == 0 || Bus[Index] == (DWORD)-1) continue;
        Sends[SendCount].auxBusID = Bus[Index];
        Sends[SendCount].fControlValue = Level[Index];
        ++SendCount;
      }
    }
    // Called with a count of 0 too, which clears the sends of the frame before.
    AK::SoundEngine::SetGameObjectAuxSendValues(Object, SendCount ? Sends : nullptr, SendCount);
    AK::SoundEngine::SetGameObjectOutputBusVolume(Object, 1.f);
  }

  // Seeded for the next frame: a sound that no path reaches then is fully muffled; the first new
  // path drops the seed.
  Paths.Reset();
  FGloamSoundPath Seed;
  Seed.Position = SoundLocation;
  // The straight distance makes the seed, if it remains, scale back to the object's own place next
  // frame as long as the listener has not moved.
  Seed.Distance = (SoundLocation - Listener).Size();
  Paths.AddItem(Seed);
  // Counts this object's own updates, so groups created in different frames trace in different
  // frames.
  ++_SoundObject->mFrameCounter;
}

}  // namespace

// Handlers share one flag that starts out false: they should set it when their overlay is open and
// leave it alone otherwise, or they would undo each other's answer.
TMulticastHook<void(UBOOL& _bOverlayOpen)>& UGloamAudioDevice::OnQueryOverlayOpen() {
  static TMulticastHook<void(UBOOL&)> Hook;
  return Hook;
}

// After this an Update in a paused game sees a new pause and posts the pause event again.
void UGloamAudioDevice::ResetPauseMemory() { GWasGamePaused = GWasOverlayOpen = FALSE; }

void UGloamAudioDevice::SetOccluder(IGloamAudioOccluder* _Occluder, FLOAT _ObstructionTime, FLOAT _OcclusionTime,
                                    FLOAT _LongTime, UAkEvent* _DeviceEvent, UAkEvent* _PlayerAEvent,
                                    UAkEvent* _PlayerBEvent) {
  // Null does not unregister; ClearOccluder does that. It has to be called before the occluder is
  // destroyed, because each frame's update calls through the stored one.
  if (!_Occluder) return;
  mOccluder = _Occluder;
  mObstructionSmoothingTime = _ObstructionTime;
  mOcclusionSmoothingTime = _OcclusionTime;
  mLongSmoothingTime = _LongTime;
  mDeviceEvent = _DeviceEvent;
  mPauseEvent = _PlayerAEvent;
  mResumeEvent = _PlayerBEvent;
  // The player's stored choice decides, not the registration.
  mbReverbEnabled = ResolveConvolutionReverbOption(GetConvolutionReverbSetting()) > GLOAMREVERB_Off;
}

// Smoothing times and the reverb choice stay as they were.
void UGloamAudioDevice::ClearOccluder() {
  mOccluder = nullptr;
  mDeviceEvent = nullptr;
  mPauseEvent = nullptr;
  mResumeEvent = nullptr;
}

// Key 0 means the actor's default emitter, created if need be. Any other key is only looked up, so
// the caller must handle null.
UAkComponent* UGloamAudioDevice::GetSoundObject(AActor* _Actor, QWORD _Key, DWORD /*_Flags*/) {
  if (!_Actor || !_Actor->GetWorld()) return nullptr;
  if (_Key == 0) return FindOrCreateEmitter(_Actor, NAME_None);
  for (UActorComponent* Component : _Actor->Components) {
    UAkComponent* SoundObject = Cast<UAkComponent>(Component);
    if (SoundObject && !SoundObject->IsPendingKill() && SoundObject->GetKey() == _Key) return SoundObject;
  }
  return nullptr;
}

void UGloamAudioDevice::UpdateSoundObjects(FLOAT _DeltaSeconds) {
  IGloamAudioOccluder* Occluder = mOccluder;
  const TArray<UAkComponent*>& SoundObjects = UAkComponent::GetLiveComponents();
  if (Occluder) {
    // These passes come before the loop, because UpdateSoundObject consumes each object's paths
    // and empties them.
    Occluder->CalculateObstructionOcclusion(mListenerLocation, SoundObjects);
    Occluder->ProcessRoomTones(_DeltaSeconds);
    Occluder->ProcessElevation(_DeltaSeconds);
  }
  const FSoundObjectContext Context{this, Occluder, mListenerLocation, _DeltaSeconds};
  // A copy: what the propagation does may attach or detach sound objects. Its memory is kept.
  static TArray<UAkComponent*> Snapshot;
  Snapshot = SoundObjects;
  for (UAkComponent* SoundObject : Snapshot) {
    // Tested for each object at its turn, since the propagation or an earlier update may have
    // marked it after the copy was made.
    if (!SoundObject || SoundObject->IsPendingKill()) continue;
    AActor* Owner = SoundObject->GetOwner();
    if (!Owner || Owner->IsPendingKillActor()) continue;
    UpdateSoundObject(Context, SoundObject);
  }
  Snapshot.Reset();
  if (Occluder) Occluder->RenderDebugInfo();
}

void UGloamAudioDevice::Update(FLOAT _DeltaSeconds) {
  Update(GWorld && !IsGamePaused(GWorld), _DeltaSeconds);
}

// Posts the pause and resume events when the paused state changes, then brings the sound engine up
// to date. The ticking flag is passed in apart from the pause state, so a caller can hold back the
// resume event.
void UGloamAudioDevice::Update(UBOOL _bGameTicking, FLOAT _DeltaSeconds) {
  const UBOOL bGamePaused = GWorld ? IsGamePaused(GWorld) : FALSE;
  UBOOL bOverlayOpen = FALSE;
  OnQueryOverlayOpen().Broadcast(bOverlayOpen);
  // Game pause and overlay count as one state: opening the overlay in a paused game posts nothing,
  // and the resume event waits until both are over.
  const UBOOL bPausedNow = bGamePaused || bOverlayOpen;
  const UBOOL bWasPaused = GWasGamePaused || GWasOverlayOpen;
  // Remembered before the sound engine is tested, so a change that happens while it is down is not
  // posted late.
  GWasGamePaused = bGamePaused;
  GWasOverlayOpen = bOverlayOpen;
  mbGameTicking = _bGameTicking;
  // Nothing reaches a sound engine that does not run.
  if (!IsSoundEngineInitialized()) return;
  if (bPausedNow && !bWasPaused) PostPauseEvent(*this, mPauseEvent);
  if (!bPausedNow && bWasPaused && _bGameTicking) PostPauseEvent(*this, mResumeEvent);

  // The preview object follows the listener, so previews are not weakened by distance.
  AK::SoundEngine::SetPosition(PreviewGameObject, AkSoundPosition{ToAkVector(mListenerLocation), AkVector()});
  // Sent each frame as a global value, so a changed reverb choice is heard from the next frame on.
  AK::SoundEngine::SetRTPCValue(ConvolutionReverbRtpc, mbReverbEnabled ? 1.f : 0.f, AK_INVALID_GAME_OBJECT, 0,
                                AkCurveInterpolation_Linear);
  UpdateSoundObjects(_DeltaSeconds);
  // Comes last, so that the positions, occlusion and sends set above go out in the same audio
  // frame.
  AK::SoundEngine::RenderAudio(_DeltaSeconds);
}
