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

constexpr INT MaxPaths = 4;
constexpr INT MaxChildPositions = 16;
constexpr DWORD RefreshInterval = 10;
// Above this smoothed occlusion or obstruction an emitter gets no environment sends.
constexpr FLOAT SendLimit = 60.f;

// The two pause conditions of the last frame.
UBOOL GWasGamePaused = FALSE;
UBOOL GWasOverlayOpen = FALSE;

struct FOwnerSends {
  DWORD Bus[2] = {};
  FLOAT Level[2] = {};
};
// The owners' sends of one frame: the first component of an owner asks, the others reuse it.
using FSendTable = std::map<const AActor*, FOwnerSends>;

FLOAT Clamp100(FLOAT _Value) { return _Value < 0.f ? 0.f : (_Value > 100.f ? 100.f : _Value); }

AkSoundPosition MakePosition(const FVector& _Location, const FVector& _Orientation) {
  return AkSoundPosition{UGloamAudioDevice::ToAkVector(_Location), UGloamAudioDevice::ToAkVector(_Orientation)};
}

void PostPauseEvent(UGloamAudioDevice& _Device, UAkEvent* _Event) {
  if (_Event) _Device.PostGlobalEvent(_Event->GetEventID());
}

struct FComponentContext {
  UGloamAudioDevice* Device;
  UGloamAudioOccluder* Occluder;
  FVector Listener;
  FLOAT DeltaSeconds;
  FSendTable* Sends;
};

void UpdateEmitter(const FComponentContext& _Context, UAkComponent* _Component) {
  AActor* Owner = _Component->GetOwner();
  UGloamAudioOccluder* Occluder = _Context.Occluder;
  const FVector& Listener = _Context.Listener;

  FVector EmitterLocation;
  FRotator EmitterRotation;
  if (_Component->mComponentFlags & UAkComponent::AKCOMP_FixedPlacement) {
    EmitterLocation = _Component->mFixedLocation;
    EmitterRotation = _Component->mFixedRotation;
  } else {
    _Component->GetPlacement(EmitterLocation, EmitterRotation);
  }
  const FVector EmitterOrientation = EmitterRotation.Vector();

  _Component->mComponentFlags &= ~UAkComponent::AKCOMP_Updated;
  FLOAT OcclusionTarget = 100.f;
  FLOAT ObstructionTarget = 100.f;
  UBOOL bDirect = FALSE;
  TArray<FGloamEmitterPath>& Paths = _Component->mPaths;
  // Without a propagation system nobody completes the seeded path: the emitter sounds direct.
  if ((_Component->mComponentFlags & UAkComponent::AKCOMP_DiscardPaths) || !Occluder) Paths.Empty();
  std::stable_sort(Paths.GetData(), Paths.GetData() + Paths.Num(),
                   [](const FGloamEmitterPath& A, const FGloamEmitterPath& B) { return A.Length < B.Length; });

  TArray<AkSoundPosition> Positions;
  const INT PathCount = std::min(Paths.Num(), MaxPaths);
  for (INT Index = 0; Index < PathCount; ++Index) {
    FGloamEmitterPath& Path = Paths[Index];
    const FVector Toward = Path.Point - Listener;
    const FLOAT Distance = Toward.Size();
    const FVector SoundAt = Distance > 0.f ? Listener + Toward * (Path.Length / Distance) : Path.Point;
    Positions.AddItem(MakePosition(SoundAt, EmitterOrientation));
    if (Index > 0 && Occluder) {
      const INT Penalty = (INT)Occluder->CalculateObsOccPenalty(Path.Length - Paths[0].Length, Path.Kind);
      Path.Obstruction = Clamp100(Path.Obstruction + (FLOAT)Penalty);
      Path.Occlusion = Clamp100(Path.Occlusion + (FLOAT)Penalty);
    }
    OcclusionTarget = std::min(OcclusionTarget, Path.Occlusion);
    ObstructionTarget = std::min(ObstructionTarget, Path.Obstruction);
  }
  if (PathCount > 0 && OcclusionTarget <= 0.f && ObstructionTarget <= 0.f) bDirect = TRUE;
  if (PathCount == 0 || bDirect) {
    Positions.Empty();
    Positions.AddItem(MakePosition(EmitterLocation, EmitterOrientation));
    OcclusionTarget = ObstructionTarget = 0.f;
  }

  if (UGloamGroupedSoundEmitterBase* Group = dynamic_cast<UGloamGroupedSoundEmitterBase*>(Owner)) {
    if (!Group->PositionsInitialized()) Group->InitializePositions();
    TArray<FVector> Children;
    TArray<FVector> Orientations;
    Group->GetChildrenPositions(Children);
    Group->GetChildrenOrientations(Orientations);
    const INT ChildCount = std::min(Children.Num(), MaxChildPositions);
    if (ChildCount > 0) {
      Positions.Empty();
      for (INT Index = 0; Index < ChildCount; ++Index) {
        const FVector Orientation = Index < Orientations.Num() ? Orientations[Index] : EmitterOrientation;
        Positions.AddItem(MakePosition(Children[Index], Orientation));
      }
    }
    // Tested without advancing it: the counter moves once per update (below), so the group's
    // refresh and its environment sends fall on the same tenth updates.
    const UBOOL bRefresh = (_Component->mUpdateCount % RefreshInterval) == 0;
    const UBOOL bOcclusion = Group->IsOcclusionEnabled();
    if (Occluder && bOcclusion) {
      if (bRefresh && ChildCount > 0) {
        INT Nearest = 0;
        for (INT Index = 1; Index < ChildCount; ++Index) {
          if ((Children[Index] - Listener).SizeSquared() < (Children[Nearest] - Listener).SizeSquared()) Nearest = Index;
        }
        FLOAT Obstruction = 0.f;
        FLOAT Occlusion = 0.f;
        Occluder->CalculateObstruction(0, Listener, Children[Nearest], Obstruction, Occlusion);
        _Component->mGroupObstruction = Obstruction;
        _Component->mGroupOcclusion = Occlusion;
      }
      ObstructionTarget = _Component->mGroupObstruction;
      OcclusionTarget = _Component->mGroupOcclusion;
    } else {
      ObstructionTarget = OcclusionTarget = 0.f;
    }
  }

  if (_Component->mComponentFlags & UAkComponent::AKCOMP_NeverOccluded) {
    _Component->mSmoothedOcclusion = _Component->mSmoothedObstruction = 0.f;
  } else if (_Component->mComponentFlags & UAkComponent::AKCOMP_FirstUpdate) {
    _Component->mSmoothedOcclusion = OcclusionTarget;
    _Component->mSmoothedObstruction = ObstructionTarget;
    _Component->mComponentFlags &= ~UAkComponent::AKCOMP_FirstUpdate;
  } else {
    const FLOAT Dt = _Context.DeltaSeconds;
    const FLOAT OccDenominator = _Context.Device->mOcclusionSmoothingTime / 6.f + Dt;
    const FLOAT ObsDenominator = _Context.Device->mObstructionSmoothingTime / 6.f + Dt;
    if (OccDenominator > 0.f) {
      _Component->mSmoothedOcclusion += (OcclusionTarget - _Component->mSmoothedOcclusion) * Dt / OccDenominator;
    }
    if (ObsDenominator > 0.f) {
      _Component->mSmoothedObstruction += (ObstructionTarget - _Component->mSmoothedObstruction) * Dt / ObsDenominator;
    }
  }

  const AkGameObjectID Object = _Component->GetGameObjectID();
  if (Object != AK_INVALID_GAME_OBJECT) {
    AK::SoundEngine::SetMultiplePositions(Object, Positions.GetData(), (AkUInt32)Positions.Num(),
                                          AkMultiPositionType::MultiDirections);
    for (AkUInt32 ListenerIndex = 0; ListenerIndex < 2; ++ListenerIndex) {
      AK::SoundEngine::SetObjectObstructionAndOcclusion(Object, ListenerIndex, _Component->mSmoothedObstruction / 100.f,
                                                        _Component->mSmoothedOcclusion / 100.f);
    }
    if (_Component->mUpdateCount % RefreshInterval == 0) {
      AkAuxSendValue Sends[2];
      AkUInt32 SendCount = 0;
      if (Occluder && _Component->mSmoothedOcclusion <= SendLimit && _Component->mSmoothedObstruction <= SendLimit) {
        auto Found = _Context.Sends->find(Owner);
        if (Found == _Context.Sends->end()) {
          FOwnerSends OwnerSends;
          Occluder->ProcessEnvironments(_Component, OwnerSends.Bus[0], OwnerSends.Level[0], OwnerSends.Bus[1],
                                        OwnerSends.Level[1]);
          Found = _Context.Sends->emplace(Owner, OwnerSends).first;
        }
        // Every valid send applies, in order.
        for (INT Index = 0; Index < 2; ++Index) {
          if (Found->second.Bus[Index] == 0) continue;
          Sends[SendCount].auxBusID = Found->second.Bus[Index];
          Sends[SendCount].fControlValue = Found->second.Level[Index];
          ++SendCount;
        }
      }
      AK::SoundEngine::SetGameObjectAuxSendValues(Object, SendCount ? Sends : nullptr, SendCount);
      AK::SoundEngine::SetGameObjectOutputBusVolume(Object, 1.f);
    }
  }

  Paths.Empty();
  FGloamEmitterPath Direct;
  Direct.Point = EmitterLocation;
  Direct.Length = (EmitterLocation - Listener).Size();
  Paths.AddItem(Direct);
  ++_Component->mUpdateCount;
}

}  // namespace

TMulticastHook<void(UBOOL& _bOverlayOpen)>& UGloamAudioDevice::OnQueryOverlayOpen() {
  static TMulticastHook<void(UBOOL&)> Hook;
  return Hook;
}

void UGloamAudioDevice::ResetPauseMemory() { GWasGamePaused = GWasOverlayOpen = FALSE; }

void UGloamAudioDevice::RegisterAudioOccluder(UGloamAudioOccluder* _Occluder, FLOAT _ObstructionTime,
                                              FLOAT _OcclusionTime, DWORD _Value, UAkEvent* _PauseEvent,
                                              UAkEvent* _ResumeEvent) {
  if (!_Occluder) return;
  mOccluder = _Occluder;
  mObstructionSmoothingTime = _ObstructionTime;
  mOcclusionSmoothingTime = _OcclusionTime;
  mOccluderValue = _Value;
  mPauseEvent = _PauseEvent;
  mResumeEvent = _ResumeEvent;
  // The player's stored choice decides, not the registration.
  mbReverbEnabled = ResolveConvolutionReverbOption(GetConvolutionReverbSetting()) > GLOAMREVERB_Off;
}

void UGloamAudioDevice::UnregisterAudioOccluder(UGloamAudioOccluder* _Occluder) {
  if (_Occluder && mOccluder == _Occluder) mOccluder = nullptr;
}

void UGloamAudioDevice::Update(FLOAT _DeltaSeconds) {
  Update(GWorld && !IsGamePaused(GWorld), _DeltaSeconds);
}

void UGloamAudioDevice::Update(UBOOL _bGameTicking, FLOAT _DeltaSeconds) {
  const UBOOL bGamePaused = GWorld ? IsGamePaused(GWorld) : FALSE;
  UBOOL bOverlayOpen = FALSE;
  OnQueryOverlayOpen().Broadcast(bOverlayOpen);
  const UBOOL bPausedNow = bGamePaused || bOverlayOpen;
  const UBOOL bWasPaused = GWasGamePaused || GWasOverlayOpen;
  GWasGamePaused = bGamePaused;
  GWasOverlayOpen = bOverlayOpen;
  mbGameTicking = _bGameTicking;
  // Nothing reaches a sound engine that does not run.
  if (!IsSoundEngineInitialized()) return;
  if (bPausedNow && !bWasPaused) PostPauseEvent(*this, mPauseEvent);
  if (!bPausedNow && bWasPaused && _bGameTicking) PostPauseEvent(*this, mResumeEvent);

  AK::SoundEngine::SetPosition(PreviewGameObject, AkSoundPosition{ToAkVector(mListenerLocation), AkVector()});
  UGloamAudioOccluder* Occluder = mOccluder;
  const TArray<UAkComponent*>& Components = UAkComponent::GetLiveComponents();
  if (Occluder) {
    Occluder->CalculateObstructionOcclusion(mListenerLocation, Components);
    Occluder->ProcessRoomTones(_DeltaSeconds);
    Occluder->ProcessElevation(_DeltaSeconds);
  }
  AK::SoundEngine::SetRTPCValue(ConvolutionReverbRtpc, mbReverbEnabled ? 1.f : 0.f, AK_INVALID_GAME_OBJECT, 0,
                                AkCurveInterpolation_Linear);

  FSendTable Sends;
  const FComponentContext Context{this, Occluder, mListenerLocation, _DeltaSeconds, &Sends};
  // A copy: what the propagation system does may attach or detach emitters.
  const TArray<UAkComponent*> Snapshot = Components;
  for (UAkComponent* Component : Snapshot) {
    if (!Component || Component->IsPendingKill()) continue;
    AActor* Owner = Component->GetOwner();
    if (!Owner || Owner->IsPendingKillActor()) continue;
    UpdateEmitter(Context, Component);
  }

  if (Occluder) Occluder->RenderDebugInfo();
  AK::SoundEngine::RenderAudio(_DeltaSeconds);
}
