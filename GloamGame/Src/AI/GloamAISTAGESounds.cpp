// The STAGE's sound pass: each queued sound the dispatcher meant for the AI becomes a stimulus for
// every NPC and critter within its room-scaled loudness, sent through the listener's own stimulus
// entry so that the STAGE's routing applies to it.
#include "GloamAISTAGE.h"

#include "GSOBreakable.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "GloamSoundData.h"
#include "GloamSoundManager.h"
#include "UnObjPackage.h"

namespace {

// Sounds the AI never turns into stimuli, whatever the sender says.
UBOOL IsUnheardSoundType(BYTE _Type) { return (_Type >= 8 && _Type <= 10) || (_Type >= 13 && _Type <= 18); }


// The room the sound is heard in, found as the sender left it or from where it was made; the
// record's room data are brought up to date.
INT FindSoundRoom(SoundEventRecord& _Sound, const AGloamPawn_Hero* _Hero) {
  if ((_Sound.mSource == 1 || _Sound.mSource == 2) && _Hero) {
    _Sound.mIndex = _Hero->GetCurrentRoomId();
    _Sound.mSecondLocation = _Hero->mRoomLocation;
  }
  if (_Sound.mIndex >= 0 && _Sound.HasRoomPoint()) return _Sound.mIndex;
  // A breakable still whole where it was placed knows its room better than a search would.
  const AGSOBreakable* Breakable = Cast<AGSOBreakable>(_Sound.mInstigator);
  if (_Sound.GetSoundType() == 6 && IsLiveActor(Breakable) && !Breakable->IsBroken() &&
      !(Breakable->mBreakableFlags & (BREAKABLE_PreThrown | BREAKABLE_Thrown))) {
    _Sound.mIndex = Breakable->mRoomId;
  }
  const AGloamKynapseRoom* Room = _Sound.mIndex == -1 ? nullptr : GetRoomByID(_Sound.mIndex);
  if (!Room || !_Sound.HasRoomPoint() || !Room->Contains(_Sound.mSecondLocation)) {
    UBOOL bFound = FALSE;
    FVector Looked;
    _Sound.mIndex = GetRoomIDAtLocation(_Sound.mLocation, bFound, Looked);
    if (bFound && !_Sound.HasRoomPoint()) _Sound.mSecondLocation = Looked;
  }
  return _Sound.mIndex;
}

void GatherListeners(const UGloamAIManager& _Manager, const FVector& _Location, FLOAT _Loudness, INT _RoomId,
                     TArray<FGloamRoomListener>& _OutEntries) {
  _Manager.GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), _OutEntries, _Location, _Loudness, _RoomId);
  _Manager.GatherRoomActorsOfClass(AGloamCritterBase::StaticClass(), _OutEntries, _Location, _Loudness, _RoomId);
}

// A room-linking volume that holds the sound carries it, unscaled, into each of its rooms instead.
UBOOL GatherFromRoomVolume(const UGloamAIManager& _Manager, const SoundEventRecord& _Sound,
                           TArray<FGloamRoomListener>& _OutEntries) {
  for (const AGloamKynapseRoomVolume* Volume : _Manager.mRoomVolumes) {
    if (!IsLiveActor(Volume) || !Volume->Encompasses(_Sound.mLocation)) continue;
    for (const AGloamKynapseRoom* Room : Volume->Rooms) {
      if (IsLiveActor(Room)) GatherListeners(_Manager, _Sound.mLocation, _Sound.mRadius, (INT)Room->mRoomId, _OutEntries);
    }
    return TRUE;
  }
  return FALSE;
}

UGloamAIEventStimulus* MakeHeardStimulus(UObject* _Outer, const SoundEventRecord& _Sound, const FGloamRoomListener& _Entry,
                                         UBOOL _bProjectileImpact, const UGloamAIManager& _Manager) {
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(_Outer);
  Stimulus->mInstigator = _Sound.mInstigator;
  Stimulus->mPathValue = _Entry.mPathValue;
  Stimulus->mSourceByte = _Sound.mSource;
  if (_bProjectileImpact) Stimulus->mDelayCounter = _Manager.mProjectileStimulusDelay;
  if (const auto* Data = Cast<UGloamSoundDataDisturbance>(_Sound.mObject)) Stimulus->mDisturbanceId = Data->mDisturbanceValue;
  return Stimulus;
}

}  // namespace

void UGloamAISTAGE::ProcessSounds() {
  const AGloamGameInfo* Game = mManager ? mManager->GetOwningGameInfo() : nullptr;
  if (!Game || !mManager) {
    mQueuedSounds.Empty();
    return;
  }
  const UGloamAIManager& Manager = *mManager;
  AGloamPawn_Hero* Hero = IsLiveActor(Manager.mHero) ? Manager.mHero : nullptr;
  TArray<FGloamRoomListener> Entries;
  for (INT SoundIndex = 0; SoundIndex < mQueuedSounds.Num(); ++SoundIndex) {
    SoundEventRecord Sound = mQueuedSounds(SoundIndex);
    const BYTE Type = Sound.GetSoundType();
    if (IsUnheardSoundType(Type)) continue;

    Entries.Reset();
    // Found first, so that what a room volume carries still tells the room it was made in.
    const INT RoomId = FindSoundRoom(Sound, Hero);
    if (!GatherFromRoomVolume(Manager, Sound, Entries)) {
      FLOAT Loudness = Sound.mRadius;
      const AGloamKynapseRoom* Room = RoomId == -1 ? nullptr : GetRoomByID(RoomId);
      if (IsLiveActor(Room)) {
        Loudness *= Loudness > Manager.GetLoudnessThreshold() ? Room->mLoudFactor : Room->mQuietFactor;
      }
      GatherListeners(Manager, Sound.mLocation, Loudness, RoomId, Entries);
    }

    const auto* Projectile = Cast<AGloamProjectile>(Sound.mInstigator);
    const UBOOL bProjectileImpact =
        IsLiveActor(Projectile) && IsLiveActor(Projectile->mLastTouchedActor) && Projectile->mLastTouchedActor->IsA(AGloamSmartObject::StaticClass());
    // The projectile the instigator belongs to: its owner's hit is no news to that owner.
    const auto* OwningProjectile = Sound.mInstigator ? Cast<AGloamProjectile>(Sound.mInstigator->Owner) : nullptr;

    for (const FGloamRoomListener& Entry : Entries) {
      const FLOAT Propagation = Entry.mPercentage / 100.f;
      if (auto* NPC = Cast<AGloamPawn_NPC>(Entry.mListener); IsLiveActor(NPC) && NPC->CanHear()) {
        const UBOOL bOwnSound = NPC == Sound.mInstigator && !(Type >= 2 && Type <= 4);
        const UBOOL bOwnProjectile = OwningProjectile && OwningProjectile->Owner == NPC;
        const UBOOL bIgnoredHero = Hero && Sound.mInstigator == Hero && !NPC->mbHearsHeroSounds;
        if (!bOwnSound && !bOwnProjectile && !bIgnoredHero) {
          UGloamAIEventStimulus* Stimulus = MakeHeardStimulus(NPC, Sound, Entry, bProjectileImpact, Manager);
          Stimulus->InitEvent(NPC, Type, Sound.mLocation, Sound.mSecondLocation, Sound.mIndex);
          Stimulus->mStrength = NPC->EvaluateDifficultyCurve(Type, Propagation);
          NPC->SendStimulusEvent(Stimulus);
        }
      }
      if (auto* Critter = Cast<AGloamCritterBase>(Entry.mListener); IsLiveActor(Critter) && Critter != Sound.mInstigator) {
        UGloamAIEventStimulus* Stimulus = MakeHeardStimulus(Critter, Sound, Entry, bProjectileImpact, Manager);
        Stimulus->InitEvent(Critter, Type, Sound.mLocation, Sound.mSecondLocation, Sound.mIndex);
        Stimulus->mStrength = Critter->GetStimulusStrength(Type, Propagation);
        Critter->ReactToStimulus(Stimulus);
      }
    }
  }
  mQueuedSounds.Empty();
}
