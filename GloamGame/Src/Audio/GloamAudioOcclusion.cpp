// The occlusion manager's room registry and its life with the audio device.
#include "GloamAudioOcclusion.h"

#include "AkSoundAssets.h"
#include "GloamAudioManager.h"
#include "GloamAudioOutside.h"
#include "GloamAudioPortal.h"
#include "GloamAudioRT.h"
#include "GloamElevationDetectionVolume.h"
#include "GloamGameInfo.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

IMPLEMENT_CLASS(AGloamAudioObstructionVolume) {
  PROPERTY(mOcclusion, CPF_Edit);
  PROPERTY(mObstruction, CPF_Edit);
}

// Line traces have zero extent, so the brush must block those for a sound trace to hit it.
AGloamAudioObstructionVolume::AGloamAudioObstructionVolume() {
  if (BrushComponent) BrushComponent->BlockZeroExtent = 1;
}

void AGloamAudioObstructionVolume::PreBeginPlay() {
  Super::PreBeginPlay();
  // A value stored with a placed volume can override the constructor's, so blocking is switched on
  // again before play. The setting for traces with an extent is passed through unchanged.
  if (BrushComponent && !BrushComponent->BlockZeroExtent)
    BrushComponent->SetTraceBlocking(TRUE, BrushComponent->BlockNonZeroExtent);
}

// Only traces that carry the sound obstruction flag meet this volume. Other traces pass through,
// although the brush blocks zero-extent checks.
UBOOL AGloamAudioObstructionVolume::ShouldTrace(UPrimitiveComponent* /*_Primitive*/, AActor* /*_SourceActor*/,
                                                DWORD _TraceFlags) {
  return (_TraceFlags & TRACE_SoundObstruction) != 0;
}

DWORD AGloamAudioObstructionVolume::GetTraceKind(const UPrimitiveComponent* _Primitive) const {
  return Super::GetTraceKind(_Primitive) | TRACE_SoundObstruction;
}

// Holds the level's rooms in ascending priority, its portals, and the one room that stands for
// outside, and serves as the audio device's occluder. A lower priority number wins where rooms
// overlap, so the order of mVolumes is an invariant for the searches below.
IMPLEMENT_CLASS(UGloamAudioOcclusionManager) {
  IMPLEMENTS(IGloamAudioOccluder);
  PROPERTY(mOutsideActors, CPF_Transient);
  PROPERTY(mOutsidePortals, CPF_Transient);
  PROPERTY(mHeroActor, CPF_Transient);
  PROPERTY(mPreviousHeroVolume, CPF_Transient);
  PROPERTY(mCurrentRoomTone, CPF_Transient);
  PROPERTY(mAdjacentRoomTone, CPF_Transient);
  PROPERTY(mHeroVolume, CPF_Transient);
  PROPERTY(mMaxDistanceSquared, CPF_Transient);
  PROPERTY(mVolumes, CPF_Transient);
  PROPERTY(mPortals, CPF_Transient);
  PROPERTY(mOutsideVolume, CPF_Transient);
  PROPERTY(mLastListenerPosition, CPF_Transient);
  PROPERTY(mListenerVolume, CPF_Transient);
  PROPERTY(mElevationVolumes, CPF_Transient);
  PROPERTY(mCurrentElevationVolume, CPF_Transient);
  PROPERTY_INT(mDebugFlags, CPF_Transient);
}

FLOAT SmoothAudioValue(FLOAT _Value, FLOAT _Target, FLOAT _Time, FLOAT _DeltaSeconds) {
  const FLOAT Denominator = _Time * 0.16666667f + _DeltaSeconds;
  // Catches a zero frame with zero time, which would divide by zero; written as a negation, it
  // also catches a NaN.
  if (!(Denominator > 0.f)) return _Target;
  return _Value + (_Target - _Value) * _DeltaSeconds / Denominator;
}

UGloamAudioOcclusionManager* UGloamAudioOcclusionManager::GetRunning() {
  return GCurrentGameInfo ? GCurrentGameInfo->AudioOcclusionManager : nullptr;
}

// Null when there is no running game or audio manager, or when the settings were not found, so
// callers check the result.
UGloamGlobalAudioSettings* UGloamAudioOcclusionManager::GetGlobalAudioSettings() {
  const UGloamAudioManager* Audio = GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr;
  return Audio ? Audio->mGlobalAudioSettings : nullptr;
}

// -- Life with the device ---------------------------------------------------------------------

void UGloamAudioOcclusionManager::RegisterWithAudioDevice() {
  // Cleared before the device check, so a room remembered from earlier is forgotten even when
  // there is no device.
  mListenerVolume = nullptr;
  mCurrentElevationVolume = nullptr;
  UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice();
  if (!Device) return;
  const UGloamAudioManager* Audio = GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr;
  if (Audio) {
    const UGloamGlobalAudioSettings* Settings = Audio->mGlobalAudioSettings;
    const UGloamSystemEventsSettings* Events = Audio->mEventSettings;
    const FLOAT MaxDistance = Settings ? Settings->mMaxPropagationDistance : 0.f;
    // Stored squared, ready to compare with squared distances without taking a root. Without
    // settings the limit becomes 0.
    mMaxDistanceSquared = MaxDistance * MaxDistance;
    Device->SetOccluder(this, Settings ? Settings->mObstructionSmoothingTime : 0.f,
                        Settings ? Settings->mOcclusionSmoothingTime : 0.f, Settings ? Settings->mDeviceValue : 0.f,
                        Events ? Events->mDeviceEvent : nullptr, Events ? Events->mPlayerEventA : nullptr,
                        Events ? Events->mPlayerEventB : nullptr);
  } else {
    // Without an audio manager the device still gets an occluder, with fixed smoothing values and
    // no events. The distance limit keeps its earlier value.
    Device->SetOccluder(this, 0.133f, 0.133f, 0.267f, nullptr, nullptr, nullptr);
  }
}

void UGloamAudioOcclusionManager::SetRoomToneDebug(UBOOL _bOn) {
  if (_bOn)
    mDebugFlags |= DEBUGFLAG_RoomTones;
  else
    mDebugFlags &= ~(DWORD)DEBUGFLAG_RoomTones;
}

// Forgets the hero, listener and tone state but leaves the registered rooms and portals alone. The
// outside room is looked up again on the next GetOutsideVolume.
void UGloamAudioOcclusionManager::Reset() {
  mHeroActor = nullptr;
  mPreviousHeroVolume = nullptr;
  mCurrentRoomTone = nullptr;
  mAdjacentRoomTone = nullptr;
  mCurrentElevationVolume = nullptr;
  mListenerVolume = nullptr;
  mOutsideVolume = nullptr;
  mLastListenerPosition = FVector(0.f, 0.f, 0.f);
}

void UGloamAudioOcclusionManager::BeginDestroy() {
  // The next game's manager may have taken the device already: only this one is withdrawn.
  UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice();
  // The device holds an interface pointer, whose address can differ from the object's own, hence
  // the cast before comparing.
  if (Device && Device->mOccluder == static_cast<IGloamAudioOccluder*>(this)) Device->ClearOccluder();
  mVolumes.Empty();
  mPortals.Empty();
  mOutsideActors.Empty();
  mOutsidePortals.Empty();
  mPreviousHeroVolume = nullptr;
  mOutsideVolume = nullptr;
  mHeroActor = nullptr;
  Super::BeginDestroy();
}

void UGloamAudioOcclusionManager::PreGarbageCollect() {
  Super::PreGarbageCollect();
  for (AGloamAudioVolume* Volume : mVolumes) {
    if (!Volume) continue;
    TArray<AActor*>& Actors = Volume->mSoundActors;
    // Runs backwards because removing an entry shifts those after it; a forward loop would skip
    // the next one.
    for (INT Index = Actors.Num() - 1; Index >= 0; --Index) {
      if (!Actors(Index) || Actors(Index)->IsPendingKillActor()) Actors.Remove(Index);
    }
  }
  // Rooms and portals that went leave the lists before anything is marked.
  for (INT Index = mVolumes.Num() - 1; Index >= 0; --Index) {
    if (!mVolumes(Index) || mVolumes(Index)->IsPendingKillActor()) mVolumes.Remove(Index);
  }
  for (INT Index = mPortals.Num() - 1; Index >= 0; --Index) {
    if (!mPortals(Index) || mPortals(Index)->IsPendingKillActor()) RemovePortal(mPortals(Index));
  }
}

// -- The registry -----------------------------------------------------------------------------

void UGloamAudioOcclusionManager::AddVolume(AGloamAudioVolume* _Volume) {
  if (!_Volume) return;
  // Finds the first room whose priority is not lower than the new one. Adding a 3 to 1, 3, 5 puts
  // it at index 1, ahead of the existing 3; null entries are stepped over.
  INT Index = 0;
  while (Index < mVolumes.Num() && (!mVolumes(Index) || mVolumes(Index)->mPriority < _Volume->mPriority)) ++Index;
  mVolumes.InsertItem(_Volume, Index);
  // The outside room takes its place in the order, but its portals are collected from the other
  // rooms, below.
  if (_Volume->IsA(AGloamAudioOutside::StaticClass())) return;
  for (AActor* Connection : _Volume->mConnections) {
    AGloamAudioPortal* Portal = Cast<AGloamAudioPortal>(Connection);
    if (!Portal || !Portal->ConnectsOutside()) continue;
    // Two rooms can share a portal, so it is added only if absent. This call may also spawn the
    // outside room when the first such portal turns up.
    if (AGloamAudioOutside* Outside = GetOutsideVolume()) Outside->mConnections.AddUniqueItem(Portal);
  }
}

void UGloamAudioOcclusionManager::RemoveVolume(AGloamAudioVolume* _Volume) {
  if (!_Volume) return;
  mVolumes.RemoveItem(_Volume);
  // Uses the stored pointer and not GetOutsideVolume, so that removing a room never spawns an
  // outside room.
  if (_Volume->IsA(AGloamAudioOutside::StaticClass()) || !mOutsideVolume) return;
  for (AActor* Connection : _Volume->mConnections) {
    AGloamAudioPortal* Portal = Cast<AGloamAudioPortal>(Connection);
    if (Portal && Portal->ConnectsOutside()) mOutsideVolume->mConnections.RemoveItem(Portal);
  }
}

void UGloamAudioOcclusionManager::RemovePortal(AGloamAudioPortal* _Portal) { mPortals.RemoveItem(_Portal); }

// Must be called after a registered room's priority changes, or the ascending order no longer
// holds. Rooms that are not registered are ignored, so this never adds one.
void UGloamAudioOcclusionManager::OnVolumePriorityChanged(AGloamAudioVolume* _Volume) {
  if (!_Volume || mVolumes.FindItemIndex(_Volume) == INDEX_NONE) return;
  // Taken out first, since the room's new priority may not fit its old place and would mislead the
  // search.
  mVolumes.RemoveItem(_Volume);
  INT Index = 0;
  while (Index < mVolumes.Num() && (!mVolumes(Index) || mVolumes(Index)->mPriority < _Volume->mPriority)) ++Index;
  mVolumes.InsertItem(_Volume, Index);
}

// Returns the stored room, else finds one by name, else spawns one. Without a world the result can
// be null, and as a null is not kept as an answer, the next call tries again.
AGloamAudioOutside* UGloamAudioOcclusionManager::GetOutsideVolume() {
  if (mOutsideVolume) return mOutsideVolume;
  AGloamAudioOutside* Outside = FindObject<AGloamAudioOutside>(ANY_PACKAGE, OutsideVolumeName);
  // One of an earlier map's world is not this level's.
  if (Outside && (Outside->IsPendingKillActor() || Outside->GetWorld() != GWorld)) Outside = nullptr;
  if (!Outside && GWorld) {
    Outside = Cast<AGloamAudioOutside>(
        GWorld->SpawnActor(AGloamAudioOutside::StaticClass(), FName(OutsideVolumeName), FVector(), FRotator(), nullptr, TRUE));
    if (Outside) {
      // Only a newly spawned room takes its environment, tone and priority from the world info;
      // one that was found keeps its own.
      if (const AWorldInfo* Info = GWorld->GetWorldInfo()) {
        Outside->mEnvironmentName = Info->OutsideEnvironmentName;
        Outside->mRoomTone = Cast<UGloamAudioRT>(Info->OutsideRoomTone);
        // Its place among the rooms follows its priority.
        Outside->mPriority = Info->OutsidePriority;
        OnVolumePriorityChanged(Outside);
      }
    }
  }
  mOutsideVolume = Outside;
  return mOutsideVolume;
}

// Rooms are tried first, in ascending priority, and the first ordinary room that holds the point
// wins outright. Portals are consulted only if none did.
AGloamAudioVolume* UGloamAudioOcclusionManager::FindVolumeAtPoint(const FVector& _Point) {
  AGloamAudioVolume* Candidate = nullptr;
  for (AGloamAudioVolume* Volume : mVolumes) {
    if (!Volume || !Volume->Encompasses(_Point)) continue;
    if (!Volume->IsA(AGloamAudioOutside::StaticClass())) return Volume;
    Candidate = Volume;
    // Meeting the outside room ends the search, so rooms with a higher priority number than it are
    // not considered. It remains a candidate that a portal can still replace.
    break;
  }
  for (AGloamAudioPortal* Portal : mPortals) {
    if (!Portal || Portal->mConnections.Num() == 0 || !Portal->Encompasses(_Point)) continue;
    AGloamAudioVolume* First = Cast<AGloamAudioVolume>(Portal->mConnections(0));
    AGloamAudioVolume* Side = First;
    // The first side wins only with a strictly lower number than the candidate. With the candidate
    // at 5, a first side at 7 loses to it, and a second side at 3 then takes over.
    if (Candidate && (!First || First->mPriority >= Candidate->mPriority)) Side = Candidate;
    if (Portal->mConnections.Num() > 1) {
      AGloamAudioVolume* Second = Cast<AGloamAudioVolume>(Portal->mConnections(1));
      // The second side also wins, whatever its priority, when the hero is inside it.
      if (!Side || (Second && (Second->mPriority < Side->mPriority || Second->IsHeroInside()))) Side = Second;
    }
    // The result becomes the candidate for the next portal, so overlapping portals are weighed one
    // after another.
    Candidate = Side;
  }
  return Candidate;
}

AGloamAudioPortal* UGloamAudioOcclusionManager::FindClosestPortal(const FVector& _Point, const TArray<AActor*>& _Actors,
                                                                  FLOAT& _OutDistance) {
  AGloamAudioPortal* Closest = nullptr;
  // The largest float. If the list holds no portal the result is null and the distance is its
  // root, about 1.8e19, so callers should test the pointer.
  FLOAT BestSquared = 3.4028235e38f;
  for (AActor* Actor : _Actors) {
    AGloamAudioPortal* Portal = Cast<AGloamAudioPortal>(Actor);
    if (!Portal) continue;
    const FLOAT Squared = (GetPortalCentre(Portal) - _Point).SizeSquared();
    // The strict comparison keeps the earlier portal when two are equally far away.
    if (!Closest || Squared < BestSquared) {
      Closest = Portal;
      BestSquared = Squared;
    }
  }
  _OutDistance = std::sqrt(BestSquared);
  return Closest;
}

AGloamAudioPortal* UGloamAudioOcclusionManager::FindClosestPortal(const FVector& _Point,
                                                                  const TArray<AGloamAudioPortal*>& _Portals,
                                                                  FLOAT& _OutDistance) {
  // An array of portal pointers does not convert to one of actor pointers, so the list is copied
  // for the other overload.
  TArray<AActor*> Actors;
  for (AGloamAudioPortal* Portal : _Portals) Actors.AddItem(Portal);
  return FindClosestPortal(_Point, Actors, _OutDistance);
}

// The output is emptied first, so a null room yields no candidates and not the caller's old ones.
// For the outside room the manager's own portal list is used, in place of the room's connections.
void UGloamAudioOcclusionManager::GetPortalCandidates(AGloamAudioVolume* _Volume, TArray<AActor*>& _Out) const {
  _Out.Empty();
  if (!_Volume) return;
  if (_Volume->IsA(AGloamAudioOutside::StaticClass())) {
    for (AGloamAudioPortal* Portal : mOutsidePortals) _Out.AddItem(Portal);
  } else {
    _Out = _Volume->mConnections;
  }
}

// A portal whose only connection is the given room leads outside, as does a null portal. With
// several other connections the last one decides.
AGloamAudioVolume* UGloamAudioOcclusionManager::GetOtherSideVolume(AGloamAudioPortal* _Portal, AGloamAudioVolume* _Volume) {
  AGloamAudioVolume* Other = nullptr;
  if (_Portal) {
    for (AActor* Connection : _Portal->mConnections) {
      if (Connection && Connection != _Volume) Other = Cast<AGloamAudioVolume>(Connection);
    }
  }
  return Other ? Other : GetOutsideVolume();
}

UBOOL UGloamAudioOcclusionManager::IsVolumeValid(UObject* _Volume) {
  AGloamAudioVolume* Volume = Cast<AGloamAudioVolume>(_Volume);
  // Being registered is what counts: a room that has been removed from the list is no longer
  // valid, even if the object still exists.
  return Volume && mVolumes.FindItemIndex(Volume) != INDEX_NONE;
}

const FVector& UGloamAudioOcclusionManager::GetPortalCentre(AGloamAudioPortal* _Portal) { return _Portal->GetCentre(); }

namespace {

// Blends from the open to the closed value by the portal's closed amount. With open 20, closed 80
// and half closed, the first portal on a path gives 20 + 60 * 0.5 = 50. For a later one with a
// chain scale of 0.5, open drops to 10 and the result is 10 + 70 * 0.5 = 45.
FLOAT PortalPenalty(AGloamAudioPortal* _Portal, INT _PathIndex, FLOAT _OpenValue, FLOAT _ClosedValue,
                    FLOAT UGloamGlobalAudioSettings::*_GlobalOpen) {
  const FLOAT Scale = _PathIndex != 0 ? _Portal->mChainScale : 1.f;
  FLOAT Open = Scale * _OpenValue;
  // The global value replaces the portal's own open value, still scaled; without settings the
  // portal's own stays in use. The closed value is neither replaced nor scaled.
  if (_Portal->mPortalFlags & AGloamAudioPortal::PORTAL_UseGlobalOpenValues) {
    if (const UGloamGlobalAudioSettings* Settings = UGloamAudioOcclusionManager::GetGlobalAudioSettings()) {
      Open = Scale * (Settings->*_GlobalOpen);
    }
  }
  return Open + (_ClosedValue - Open) * _Portal->mClosedAmount;
}

}  // namespace

FLOAT UGloamAudioOcclusionManager::GetPortalOcclusion(AGloamAudioPortal* _Portal, INT _PathIndex) {
  return PortalPenalty(_Portal, _PathIndex, _Portal->mOpenOcclusion, _Portal->mClosedOcclusion,
                       &UGloamGlobalAudioSettings::mGlobalOpenPortalOcclusion);
}

FLOAT UGloamAudioOcclusionManager::GetPortalObstruction(AGloamAudioPortal* _Portal, INT _PathIndex) {
  return PortalPenalty(_Portal, _PathIndex, _Portal->mOpenObstruction, _Portal->mClosedObstruction,
                       &UGloamGlobalAudioSettings::mGlobalOpenPortalObstruction);
}

AGloamAudioVolume* UGloamAudioOcclusionManager::ChooseSoundVolume(AGloamAudioVolume* _Inside, AGloamAudioVolume* _Outside) {
  if (!_Outside) return _Inside;
  // The outside room as the first argument gives way to any second room, whatever their
  // priorities.
  if (!_Inside || _Inside->IsA(AGloamAudioOutside::StaticClass())) return _Outside;
  // The lower number wins, and a tie keeps the first argument.
  return _Outside->mPriority < _Inside->mPriority ? _Outside : _Inside;
}

INT UGloamAudioOcclusionManager::GetAuxBusId(AGloamAudioVolume* _Volume) {
  if (!_Volume) return -1;
  // The ID is computed once and stored in the room, with -1 meaning not yet known. Changing the
  // environment name later has no effect unless the stored ID is set back to -1.
  if (_Volume->mAuxBusId != -1) return _Volume->mAuxBusId;
  if (_Volume->mEnvironmentName.Len() == 0) return -1;
  // The bus name is the environment name plus a suffix: Hall looks up Hall_NG.
  _Volume->mAuxBusId = (INT)UAkAudioDevice::GetIDFromString(_Volume->mEnvironmentName + TEXT("_NG"));
  return _Volume->mAuxBusId;
}

// Kind 0 means no penalty, 1 and 2 pick their own scale, and every other value takes the third.
FLOAT UGloamAudioOcclusionManager::CalculateObsOccPenalty(FLOAT _ExtraDistance, BYTE _PenaltyKind) {
  if (_PenaltyKind == 0) return 0.f;
  const UGloamGlobalAudioSettings* Settings = GetGlobalAudioSettings();
  if (!Settings) return 0.f;
  const FLOAT Scale = _PenaltyKind == 1   ? Settings->mDistancePenaltyScale1
                      : _PenaltyKind == 2 ? Settings->mDistancePenaltyScale2
                                          : Settings->mDistancePenaltyScale3;
  // An extra distance of 500 with a scale of 2 gives 500 * 0.01 * 2 = 10. The result is not
  // clamped here.
  return _ExtraDistance * 0.01f * Scale;
}
