/*
 * Turns what NPCs perceive into shared disturbances and links the result back to each NPC. The
 * local manager filters stimuli through a trigger that gathers strength, then hands them to the
 * global manager, which finds a matching disturbance or creates one, tells the STAGE and fills a
 * reaction result. The local side reads the target from that result to refresh the NPC's own
 * knowledge. The global list has new entries at its end and is walked backwards, so the newest
 * match wins. TryStimulus is a trial that restores the trigger, while OnDisturbanceStimulus feeds
 * it for good.
 */
#include "GloamAIDisturbanceManagers.h"

#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAITypedKnowledge.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCData.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnMath.h"
#include "UnObjPackage.h"
#include "UnRotator.h"

#include <cstring>

IMPLEMENT_STRUCT(FGloamHeroMoveSample, GloamGame) {
  PROPERTY(mPosition);
  PROPERTY(mRoomID);
  PROPERTY(mRecordKind);
  PROPERTY(mSampleKind);
  PROPERTY_INT(mFlags);
}

IMPLEMENT_CLASS(UGloamAIGlobalDisturbancesManager) {
  CONFIG(AI);
  PROPERTY(mDisturbances, CPF_Transient);
  PROPERTY(mManager, CPF_Transient);
  PROPERTY(mIdCounter, CPF_Transient);
  PROPERTY(mHeroMoveSamples, CPF_Transient);
}

IMPLEMENT_STRUCT(FGloamAISavedTriggerState, GloamGame) {
  PROPERTY_INT(mFlags);
  PROPERTY(mValue);
  PROPERTY_INT(mThird);
}

IMPLEMENT_CLASS(UGloamAILocalDisturbanceManager) {
  PROPERTY(mDisturbanceTrigger, CPF_Transient);
  PROPERTY(mController, CPF_Transient);
  PROPERTY(mSavedTriggerState, CPF_Transient);
  PROPERTY(mPawn, CPF_Transient);
  PROPERTY(mDisturbanceConfig, CPF_Transient);
  PROPERTY(mDisturbanceFactor, CPF_Transient);
  PROPERTY(mDisturbanceBias, CPF_Transient);
}

// Named, not anonymous: the unity build puts this beside other files' helpers.
namespace GloamDisturbanceManagers {

constexpr FLOAT SameLocationTolerance = 0.0001f;

// A rotation where a disturbance or a stimulus keeps its second vector.
FVector RotationAsVector(const FRotator& _Rotation) {
  return FVector((FLOAT)_Rotation.Pitch, (FLOAT)_Rotation.Yaw, (FLOAT)_Rotation.Roll);
}

// Each axis is compared by itself, so in practice only stimuli reported from the very same spot
// match; a shift of 0.001 on one axis is already another place.
UBOOL IsSameLocation(const FVector& _A, const FVector& _B) {
  return Abs(_A.X - _B.X) <= SameLocationTolerance && Abs(_A.Y - _B.Y) <= SameLocationTolerance &&
         Abs(_A.Z - _B.Z) <= SameLocationTolerance;
}

// Raises the severity; TRUE when it rose.
UBOOL RaiseSeverity(UGloamAIDisturbance* _Disturbance, BYTE _Severity) {
  if (_Severity <= _Disturbance->Severity) return FALSE;
  _Disturbance->Severity = _Severity;
  return TRUE;
}

// The disturbance may be null, which tells the caller that the event led to none while still
// passing on the two bytes.
void FillResult(FGloamAIReactionData& _Result, UGloamAIDisturbance* _Disturbance, BYTE _Reaction, BYTE _Escalation) {
  _Result.mTarget = _Disturbance;
  _Result.mMode = _Reaction;
  _Result.mSecondByte = _Escalation;
}

// Overrides carry their flags in their option word.
DWORD FlagsOf(const UGloamAIEvent* _Event) {
  if (const auto* Stimulus = Cast<UGloamAIEventStimulus>(const_cast<UGloamAIEvent*>(_Event))) return Stimulus->mFlags;
  if (const auto* Override = Cast<UGloamAIEventOverride>(const_cast<UGloamAIEvent*>(_Event))) return Override->mOverrideOptions;
  // Other event classes have no flags, so tests against the result simply fail.
  return 0;
}

// Null unless the actor is a slave with at least one master. Two slaves of one master can thus be
// treated as the same source in FindSourcedMatch.
AActor* FirstMaster(AActor* _Actor) {
  IGloamSmartObjectInterface* Object = _Actor ? InterfaceCast<IGloamSmartObjectInterface>(_Actor) : nullptr;
  if (!Object || !Object->IsASlave()) return nullptr;
  TArray<AActor*> Masters;
  Object->GetMasterList(Masters);
  return Masters.Num() > 0 ? Masters(0) : nullptr;
}

// Any bit in the second byte of the room flags is enough; the low byte is ignored.
UBOOL IsFlaggedRoom(AActor* _Actor) {
  const AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(_Actor);
  return Room && (Room->mRoomFlags & 0xFF00u) != 0;
}

// The kinds that must build up in the trigger before they mean anything. GetEffectiveKind lets the
// hero sightings through separately.
UBOOL IsTriggerKind(BYTE _Kind) {
  switch (_Kind) {
    case 8: case 9: case 10: case 13: case 14: case 15: case 16: case 17: case 18: case 28: case 30: case 38: case 47:
      return TRUE;
    default:
      return FALSE;
  }
}

// The kinds that still feed a trigger that is already on.
UBOOL FeedsTriggerWhileOn(BYTE _Kind) { return _Kind == 28 || _Kind == 30 || _Kind == 31 || _Kind == 32; }

UGAIK_Disturbance* FindDisturbanceKnowledge(AGloamPawn_NPC* _Pawn, const TCHAR* _Key) {
  return _Pawn && _Pawn->mKnowledgeHolder ? _Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(_Key)) : nullptr;
}

// Chase is kept apart from these three because its level is handled differently: it is set to 3,
// while these only rise to the severity of the stimulus.
const TCHAR* const LevelledKnowledgeKeys[] = {TEXT("ReactionDisturbance"), TEXT("SuspiciousDisturbance"),
                                              TEXT("AlertDisturbance")};
const TCHAR* const ChaseKnowledgeKey = TEXT("ChaseDisturbance");

}  // namespace GloamDisturbanceManagers

using namespace GloamDisturbanceManagers;

// == Global manager ===================================================================================

void UGloamAIGlobalDisturbancesManager::Tick(FLOAT _DeltaTime) {
  // Empty slots go first, so that the walk below neither reads past the end nor ticks one twice.
  for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
    const UGloamAIDisturbance* Disturbance = mDisturbances(Index);
    if (!Disturbance || Disturbance->IsPendingKill()) mDisturbances.Remove(Index);
  }
  for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
    // The STAGE may drop disturbances while it hears of one.
    if (Index >= mDisturbances.Num()) continue;
    UGloamAIDisturbance* Disturbance = mDisturbances(Index);
    if (!Disturbance) continue;
    Disturbance->Tick(_DeltaTime);
    if (!Disturbance->IsExpired()) continue;
    // Cleanup runs while the disturbance is still listed, and the STAGE hears of the expiry after
    // that, so the event arrives with the source already cleared.
    Disturbance->Cleanup();
    Announce(Disturbance, DISTURBANCEEVENT_Expired, nullptr, FALSE);
    // The announcement may have shifted the list, so the index is trusted only if it still holds
    // this disturbance. Otherwise it is removed by value, which does nothing if it has already
    // gone.
    if (Index < mDisturbances.Num() && mDisturbances(Index) == Disturbance) {
      mDisturbances.Remove(Index);
    } else {
      mDisturbances.RemoveItem(Disturbance);
    }
  }
}

// Cleans up and drops all disturbances at once. Unlike expiry in Tick, this sends no event to the
// STAGE.
void UGloamAIGlobalDisturbancesManager::Clear() {
  for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
    if (Index < mDisturbances.Num() && mDisturbances(Index)) mDisturbances(Index)->Cleanup();
  }
  mDisturbances.Empty();
  mHeroMoveSamples.Empty();
}

UGloamAIDisturbance* UGloamAIGlobalDisturbancesManager::FindById(INT _Id) const {
  for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
    UGloamAIDisturbance* Disturbance = mDisturbances(Index);
    if (Disturbance && Disturbance->Id == _Id) return Disturbance;
  }
  return nullptr;
}

// Type 1 marks the hero's disturbance. An older one may still be listed after a new one was made,
// and the backward walk returns the newer.
UGloamAIDisturbance* UGloamAIGlobalDisturbancesManager::FindHeroDisturbance() const {
  for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
    UGloamAIDisturbance* Disturbance = mDisturbances(Index);
    if (Disturbance && Disturbance->Type == 1) return Disturbance;
  }
  return nullptr;
}

// Only builds the object and gives it an id and a type. It is not in mDisturbances yet, so the
// caller has to add it or it will neither tick nor be found.
UGloamAIDisturbance* UGloamAIGlobalDisturbancesManager::MakeDisturbance(BYTE _Type) {
  UGloamAIDisturbance* Disturbance = ConstructObject<UGloamAIDisturbance>(this);
  Disturbance->Id = ++mIdCounter;
  Disturbance->Type = _Type;
  return Disturbance;
}

void UGloamAIGlobalDisturbancesManager::Announce(UGloamAIDisturbance* _Disturbance, BYTE _Kind, AGloamPawn_NPC* _Pawn,
                                                 UBOOL _bRaised) const {
  if (UGloamAISTAGE* Stage = mManager ? mManager->Stage : nullptr) {
    Stage->OnDisturbanceEvent(_Disturbance, _Kind, _Pawn, _bRaised);
  }
}

// Announces a first perception once per NPC, since RegisterPerception returns null when the NPC
// already has an entry. Kinds that set no entry flag are not announced.
void UGloamAIGlobalDisturbancesManager::RegisterAndAnnounce(UGloamAIDisturbance* _Disturbance, AGloamPawn_NPC* _Pawn,
                                                            UGloamAIEvent* _Event, UBOOL _bRaised) const {
  if (_Pawn && _Disturbance->RegisterPerception(_Pawn, _Event)) {
    Announce(_Disturbance, DISTURBANCEEVENT_FirstPerceived, _Pawn, _bRaised);
  }
}

// A newly made disturbance is returned unlisted; ReportHeroPosition adds it. Null means there was
// neither a disturbance nor a hero to make one from.
UGloamAIDisturbance* UGloamAIGlobalDisturbancesManager::GetOrCreateHeroDisturbance() {
  if (UGloamAIDisturbance* Existing = FindHeroDisturbance()) return Existing;
  AGloamPawn_Hero* Hero = mManager ? mManager->mHero : nullptr;
  if (!Hero) return nullptr;
  UGloamAIDisturbance* Disturbance = MakeDisturbance(1);
  Disturbance->SetLocation(Hero->Location, RotationAsVector(Hero->Rotation), Hero->GetCurrentRoomId());
  Disturbance->Source = Hero;
  return Disturbance;
}

// Moves the hero's disturbance to the given place, or creates it there with subtype 29 and
// severity 3. Moving an existing one leaves its severity and investigated mark as they were.
void UGloamAIGlobalDisturbancesManager::ReportHeroPosition(const FVector& _Location) {
  UBOOL bFound = FALSE;
  // Starts as the location itself, so there is a usable point even if the lookup writes none.
  FVector RoomPoint = _Location;
  if (UGloamAIDisturbance* Hero = FindHeroDisturbance()) {
    const INT Room = GetRoomIDAtLocation(_Location, bFound, RoomPoint);
    Hero->SetLocation(_Location, RoomPoint, Room);
    Announce(Hero, DISTURBANCEEVENT_Updated, nullptr, FALSE);
    return;
  }
  if (!mManager || !mManager->mHero) return;
  UGloamAIDisturbance* Hero = GetOrCreateHeroDisturbance();
  if (!Hero) return;
  const INT Room = GetRoomIDAtLocation(_Location, bFound, RoomPoint);
  const INT NoSource[3] = {0, 0, 0};
  Hero->UpdateFromStimulus(29, 3, _Location, RoomPoint, Room, NoSource, mManager->mHero);
  // The helper may return either a listed or a fresh disturbance, and the unique add is right for
  // both.
  mDisturbances.AddUniqueItem(Hero);
  Announce(Hero, DISTURBANCEEVENT_Created, nullptr, FALSE);
  Announce(Hero, DISTURBANCEEVENT_Updated, nullptr, FALSE);
}

// Matches by place, type and subtype, for types without a rule of their own. Despite being a
// search it changes state: a fresh hero disturbance is moved to the event before it is returned.
UGloamAIDisturbance* UGloamAIGlobalDisturbancesManager::FindByGeneralRule(UGloamAIEvent* _Event, BYTE _Type) const {
  for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
    UGloamAIDisturbance* Disturbance = mDisturbances(Index);
    if (!Disturbance) continue;
    if (_Type == 1 && Disturbance->Type == 1) {
      // The hero has one disturbance: it follows him while it is fresh, else a new one is made.
      if (Disturbance->RepeatTimer <= 0.f) return nullptr;
      Disturbance->SetLocation(_Event->mLocation, _Event->mSecondLocation, _Event->mRoomID);
      return Disturbance;
    }
    if (!IsSameLocation(Disturbance->Location, _Event->mLocation)) continue;
    // A type 4 disturbance also takes in an event of kind 5 from the same spot, whatever type was
    // asked for.
    if ((Disturbance->Type == _Type && Disturbance->Subtype == _Event->mType) ||
        (Disturbance->Type == 4 && _Event->mType == 5)) {
      return Disturbance;
    }
  }
  return nullptr;
}

// Decides whether a stimulus comes from the same thing as an earlier one. Take an event of kind 22
// from A: if the newest sourced disturbance has kind 23, the search ends with null; if it has kind
// 22 but an unrelated source B, the walk goes on to older ones.
UGloamAIDisturbance* UGloamAIGlobalDisturbancesManager::FindSourcedMatch(UGloamAIEvent* _Event) const {
  AActor* Source = _Event->mSource;
  if (!Source) return nullptr;
  for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
    UGloamAIDisturbance* Disturbance = mDisturbances(Index);
    if (!Disturbance || !Disturbance->Source) continue;
    // Only the newest sourced one of this kind may be the same thing.
    if (Disturbance->Subtype != _Event->mType) return nullptr;
    // The same source matches only while the hold timer runs, 1.5 seconds after the last update;
    // later it counts as something new.
    if (Disturbance->Source == Source) return Disturbance->StimulusHoldTimer > 0.f ? Disturbance : nullptr;
    AActor* Master = FirstMaster(Source);
    if (Master && Master == FirstMaster(Disturbance->Source)) return Disturbance;
    if (IsFlaggedRoom(Source) && IsFlaggedRoom(Disturbance->Source)) return Disturbance;
  }
  return nullptr;
}

// Picks the search rule from the disturbance type, which depends on the receiving NPC and the kind
// of event. Null means that nothing fits, and both report methods then try to create one.
UGloamAIDisturbance* UGloamAIGlobalDisturbancesManager::FindMatching(UGloamAIEvent* _Event) {
  AGloamPawn_NPC* NPC = _Event ? Cast<AGloamPawn_NPC>(_Event->mReceiver) : nullptr;
  if (!NPC) return nullptr;
  const BYTE Type = GetDisturbanceType(NPC, _Event->mType);
  if (Type == 0) return nullptr;
  switch (Type) {
    case 6: {
      const auto* Stimulus = Cast<UGloamAIEventStimulus>(_Event);
      // Type 6 events name their disturbance by id; without an id, or with one no longer listed,
      // there is no match.
      return Stimulus && Stimulus->mDisturbanceId != 0 ? FindById(Stimulus->mDisturbanceId) : nullptr;
    }
    case 4:
    case 7:
    case 8:
      // These types are identified by their source alone, so a new position does not split them.
      // An event without a source matches nothing here.
      for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
        UGloamAIDisturbance* Disturbance = mDisturbances(Index);
        if (Disturbance && Disturbance->Type == Type && Disturbance->Source && Disturbance->Source == _Event->mSource) {
          return Disturbance;
        }
      }
      return nullptr;
    case 5:
      // A disturbance of any type from the same source is joined, except one caused by the
      // receiver itself. Failing that, place and subtype decide.
      for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
        UGloamAIDisturbance* Disturbance = mDisturbances(Index);
        if (Disturbance && Disturbance->Source && Disturbance->Source != NPC && Disturbance->Source == _Event->mSource) {
          return Disturbance;
        }
      }
      return FindByGeneralRule(_Event, Type);
    case 9:
    case 10:
      if (const AGloamCritterBase* Critter = Cast<AGloamCritterBase>(_Event->mSource)) {
        for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
          UGloamAIDisturbance* Disturbance = mDisturbances(Index);
          // The kind is checked too, so a critter whose kind no longer equals the recorded one is
          // not matched by this loop.
          if (Disturbance && Disturbance->Source == Critter && Disturbance->CritterKind == Critter->GetCritterKind()) {
            return Disturbance;
          }
        }
      }
      return FindByGeneralRule(_Event, Type);
    case 3:
      return FindSourcedMatch(_Event);
    default:
      return FindByGeneralRule(_Event, Type);
  }
}

// Returns an unlisted disturbance with only type, place and source filled in. The caller applies
// the remaining stimulus data and adds it to the list; null means the kind has no type for this
// NPC.
UGloamAIDisturbance* UGloamAIGlobalDisturbancesManager::CreateFromStimulus(UGloamAIEvent* _Event) {
  AGloamPawn_NPC* NPC = _Event ? Cast<AGloamPawn_NPC>(_Event->mReceiver) : nullptr;
  if (!NPC) return nullptr;
  const BYTE Type = GetDisturbanceType(NPC, _Event->mType);
  if (Type == 0) return nullptr;
  UGloamAIDisturbance* Disturbance = MakeDisturbance(Type);
  Disturbance->SetLocation(_Event->mLocation, _Event->mSecondLocation, _Event->mRoomID);
  Disturbance->Source = _Event->mSource;
  return Disturbance;
}

// Handles a classified stimulus: finds or creates its disturbance, raises the severity, notes the
// NPC's perception and fills the result. On the early returns before a search the result stays as
// the caller passed it in.
void UGloamAIGlobalDisturbancesManager::ReportStimulus(UGloamAIEventStimulus* _Event, FGloamAIReactionData& _Result,
                                                       AGloamPawn_NPC* _Pawn) {
  if (!_Event) return;
  if (_Event->mSeverity == 0) {
    // Below notice: it can only keep the hero's disturbance on him.
    if (GetDisturbanceType(_Pawn, _Event->mType) != 1) return;
    UGloamAIDisturbance* Hero = FindHeroDisturbance();
    if (!Hero || Hero->RepeatTimer <= 0.f) return;
    Hero->SetLocation(_Event->mLocation, _Event->mSecondLocation, _Event->mRoomID);
    RaiseSeverity(Hero, _Event->mSeverity);
    Announce(Hero, DISTURBANCEEVENT_Updated, nullptr, FALSE);
    FillResult(_Result, Hero, _Event->mReactionByte, _Event->mEscalationByte);
    return;
  }
  // A report about a disturbance that does not say which is meaningless.
  if (_Event->mType == 7 && _Event->mDisturbanceId == 0) return;

  UBOOL bRaised = FALSE;
  UGloamAIDisturbance* Disturbance = FindMatching(_Event);
  if (!Disturbance) {
    Disturbance = CreateFromStimulus(_Event);
    if (!Disturbance) {
      FillResult(_Result, nullptr, _Event->mReactionByte, _Event->mEscalationByte);
      return;
    }
    // The stimulus is applied before listing and announcing, so the STAGE sees a complete
    // disturbance.
    Disturbance->InitFromStimulus(_Event);
    mDisturbances.AddItem(Disturbance);
    Announce(Disturbance, DISTURBANCEEVENT_Created, nullptr, FALSE);
  } else if (Disturbance->Type == 1) {
    // An event of kind 7 is a report and not a sighting, so it neither moves the hero's
    // disturbance nor reopens it, though the update is still announced.
    if (_Event->mType != 7) {
      Disturbance->SetLocation(_Event->mLocation, _Event->mSecondLocation, _Event->mRoomID);
      bRaised = RaiseSeverity(Disturbance, _Event->mSeverity);
      Disturbance->SetInvestigated(0);
    }
    Announce(Disturbance, DISTURBANCEEVENT_Updated, nullptr, bRaised);
  } else {
    // Other types keep their place. Only the severity can rise, and the disturbance is open for
    // investigation again; no update event is sent.
    bRaised = RaiseSeverity(Disturbance, _Event->mSeverity);
    Disturbance->SetInvestigated(0);
  }
  RegisterAndAnnounce(Disturbance, _Pawn, _Event, bRaised);
  FillResult(_Result, Disturbance, _Event->mReactionByte, _Event->mEscalationByte);
}

// Works like ReportStimulus but ignores the event's own severity and reaction bytes: a match is
// raised to at least 2, and the result carries zeros. There is also no early exit for severity 0.
void UGloamAIGlobalDisturbancesManager::ReportSuspiciousStimulus(UGloamAIEvent* _Event, FGloamAIReactionData& _Result,
                                                                 AGloamPawn_NPC* _Pawn) {
  if (!_Event) return;
  UBOOL bRaised = FALSE;
  UGloamAIDisturbance* Disturbance = FindMatching(_Event);
  if (!Disturbance) {
    Disturbance = CreateFromStimulus(_Event);
    if (!Disturbance) {
      FillResult(_Result, nullptr, 0, 0);
      return;
    }
    FVector Location = _Event->mLocation;
    FVector Second = _Event->mSecondLocation;
    INT Room = _Event->mRoomID;
    if (_Event->mType == 58 && _Pawn) {
      // A hero in sight is taken where he is, not where the event saw him.
      AGloamPawn_Hero* Target = Cast<AGloamPawn_Hero>(_Pawn->mTargetPawn);
      const AGloamAIController* Controller = Cast<AGloamAIController>(_Pawn->Controller);
      const UGloamAIAwarenessMindsetManager* Mindset = Controller ? Controller->mAwarenessMindsetManager : nullptr;
      // At mindset level 4 the target's present position is used even if his camera state is
      // inactive.
      const UBOOL bAlert = Mindset && Mindset->GetCurrentLevel() == 4;
      if (Target && (bAlert || !Target->IsCameraStateInactive())) {
        Location = Target->Location;
        Second = RotationAsVector(Target->Rotation);
        Room = Target->GetCurrentRoomId();
      }
    }
    // The way back to where it came from.
    const auto* Stimulus = Cast<UGloamAIEventStimulus>(_Event);
    const FVector Back = Stimulus ? -Stimulus->mDirection : FVector();
    INT SourceInfo[3];
    // The float bits are copied unchanged into the integer words, not converted. For a direction
    // of (1, 0, 0) the first word holds the bits of -1.0, which is 0xBF800000, so a reader has to
    // copy them back the same way.
    std::memcpy(SourceInfo, &Back.X, sizeof(FLOAT));
    std::memcpy(SourceInfo + 1, &Back.Y, sizeof(FLOAT));
    std::memcpy(SourceInfo + 2, &Back.Z, sizeof(FLOAT));
    Disturbance->UpdateFromStimulus(_Event->mType, 2, Location, Second, Room, SourceInfo, _Event->mSource);
    mDisturbances.AddItem(Disturbance);
    Announce(Disturbance, DISTURBANCEEVENT_Created, nullptr, FALSE);
  } else if (Disturbance->Type == 1) {
    Disturbance->SetLocation(_Event->mLocation, _Event->mSecondLocation, _Event->mRoomID);
    bRaised = RaiseSeverity(Disturbance, 2);
    Disturbance->SetInvestigated(0);
    Announce(Disturbance, DISTURBANCEEVENT_Updated, nullptr, bRaised);
  } else if (Disturbance->Type == 5 && (_Event->mType == 73 || _Event->mType == 74)) {
    bRaised = RaiseSeverity(Disturbance, 3);
  } else {
    bRaised = RaiseSeverity(Disturbance, 2);
  }
  RegisterAndAnnounce(Disturbance, _Pawn, _Event, bRaised);
  FillResult(_Result, Disturbance, 0, 0);
}

// == Local manager ====================================================================================

void UGloamAILocalDisturbanceManager::Init(AGloamAIController* _Controller) {
  mController = _Controller;
  mPawn = _Controller ? _Controller->GetGloamPawn_NPC() : nullptr;
  // Creates the trigger up front; the other methods still go through GetTrigger, so they also work
  // before Init.
  GetTrigger();
}

// Builds the trigger on first use with the default thresholds and rate, so callers need no null
// check.
UGloamAISchmittTrigger* UGloamAILocalDisturbanceManager::GetTrigger() {
  if (!mDisturbanceTrigger) {
    mDisturbanceTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
    mDisturbanceTrigger->mUpperThreshold = DefaultUpperThreshold;
    mDisturbanceTrigger->mLowerThreshold = DefaultLowerThreshold;
    mDisturbanceTrigger->mRate = DefaultRate;
    mDisturbanceTrigger->mbAutoChange = 1;
  }
  return mDisturbanceTrigger;
}

// Asks the controller each time, so a change of pawn is noticed. The pawn stored by Init serves
// only when there is no controller.
AGloamPawn_NPC* UGloamAILocalDisturbanceManager::GetPawn() const {
  return mController ? mController->GetGloamPawn_NPC() : mPawn;
}

void UGloamAILocalDisturbanceManager::SetContainerValues(UObject* _Config, FLOAT _Factor, FLOAT _Bias) {
  mDisturbanceConfig = _Config;
  mDisturbanceFactor = _Factor;
  mDisturbanceBias = _Bias;
}

void UGloamAILocalDisturbanceManager::Tick(FLOAT _DeltaTime) {
  UGloamAISchmittTrigger* Trigger = GetTrigger();
  Trigger->Tick(_DeltaTime);
  // A full trigger has done its work (the NPC broke off): it starts over.
  if (Trigger->mUpperThreshold <= Trigger->mValue) {
    // The value drops to the lower threshold and not to zero, so the next build-up starts from
    // there.
    Trigger->mValue = Trigger->mLowerThreshold;
    Trigger->mbOn = 0;
  }
}

UGloamAIGlobalDisturbancesManager* UGloamAILocalDisturbanceManager::GetGlobalManager() const {
  const UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  return AI ? AI->mGlobalDisturbancesManager : nullptr;
}

// Without a controller or mindset manager the level reads as 0, which none of the level checks
// here look for.
INT UGloamAILocalDisturbanceManager::GetMindsetLevel() const {
  const UGloamAIAwarenessMindsetManager* Mindset = mController ? mController->mAwarenessMindsetManager : nullptr;
  return Mindset ? Mindset->GetCurrentLevel() : 0;
}

// Only a STAGE controller classifies; with any other the event keeps the severity it already has.
void UGloamAILocalDisturbanceManager::Classify(UGloamAIEventStimulus* _Event) const {
  if (auto* Controller = Cast<AGloamAIControllerSTAGEActor>(mController)) Controller->ClassifyStimulus(GetMindsetLevel(), _Event);
}

// Gives the kind the trigger should work with, or 0 for stimuli that bypass it. The event itself
// is not changed here; EvaluateStimulus writes the kind back once the trigger fires.
BYTE UGloamAILocalDisturbanceManager::GetEffectiveKind(const UGloamAIEventStimulus* _Event) const {
  if (!_Event) return 0;
  const BYTE Kind = _Event->mType;
  if (Kind == AISTIMULUS_HeroSeenSenseMode) {
    // A hero without an active camera state counts as merely glimpsed.
    const AGloamPawn_NPC* Pawn = GetPawn();
    const AGloamPawn_Hero* Target = Pawn ? Cast<AGloamPawn_Hero>(Pawn->mTargetPawn) : nullptr;
    return !Target || Target->IsCameraStateInactive() ? 28 : 30;
  }
  if (Kind == AISTIMULUS_HeroSeen || Kind == AISTIMULUS_HeroSeenActive) return Kind;
  return IsTriggerKind(Kind) ? Kind : 0;
}

// Feeds the trigger for good, in contrast to the trial in TryStimulus. A bump is left out because
// it needs no build-up.
void UGloamAILocalDisturbanceManager::AccumulateStimulus(UGloamAIEventStimulus* _Event) {
  const BYTE Kind = GetEffectiveKind(_Event);
  if (Kind == 0 || Kind == AISTIMULUS_HeroBump) return;
  UGloamAISchmittTrigger* Trigger = GetTrigger();
  if (Trigger->mbOn && !FeedsTriggerWhileOn(Kind)) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  // During activity 5 at mindset level 2 nothing is gathered.
  if (Pawn && Pawn->mAlertActivity == 5 && GetMindsetLevel() == 2) return;
  Trigger->AddValue(_Event->mStrength);
  if (Trigger->mbOn && Pawn) Pawn->mStateFlags |= GLOAM_NPCSTATE_DisturbanceTriggerFired;
  // Uses up the change, so that EvaluateStimulus does not later take this switch for one caused by
  // its own stimulus.
  Trigger->mbChanged = 0;
}

// TRUE means the kind belongs to the trigger and has been dealt with, not that it got through.
// Whether it matters shows in the severity, which stays 0 until the trigger switches on.
UBOOL UGloamAILocalDisturbanceManager::EvaluateStimulus(UGloamAIEventStimulus* _Event) {
  const BYTE Kind = GetEffectiveKind(_Event);
  if (Kind == 0) return FALSE;
  if (Kind != AISTIMULUS_HeroBump) {
    _Event->mSeverity = 0;
    UGloamAISchmittTrigger* Trigger = GetTrigger();
    // This is narrower than FeedsTriggerWhileOn: with the trigger on, 31 and 32 end here with
    // severity 0, while 28 and 30 go on to add their strength.
    if (Trigger->mbOn && Kind != 28 && Kind != 30) return TRUE;
    Trigger->AddValue(_Event->mStrength);
    // Below the threshold the stimulus is noticed but means nothing yet.
    if (!(Trigger->mbOn && Trigger->mbChanged)) return TRUE;
    Trigger->mbChanged = 0;
    // Set before Classify, so that the severity is worked out from the effective kind and not the
    // reported one.
    _Event->mType = Kind;
  }
  Classify(_Event);
  return TRUE;
}

// Works out how severe a stimulus would be without moving the trigger: its state is saved, the
// stimulus is evaluated, and the state is put back. The event keeps the new severity and possibly
// a new kind.
void UGloamAILocalDisturbanceManager::TryStimulus(UGloamAIEventStimulus* _Event) {
  if (!_Event) return;
  UGloamAISchmittTrigger* Trigger = GetTrigger();
  mSavedTriggerState.mFlags = (Trigger->mbOn ? 0x1u : 0u) | (Trigger->mbChanged ? 0x2u : 0u);
  mSavedTriggerState.mValue = Trigger->mValue;
  mSavedTriggerState.mThird = 0;
  if (!EvaluateStimulus(_Event)) {
    UBOOL bRefused = FALSE;
    if (UGloamAIGlobalDisturbancesManager* Global = GetGlobalManager()) {
      // Kinds outside the trigger are offered to each disturbance until one refuses. That refusal
      // also restarts the hold timer of the one that refused, even though this is a trial.
      for (INT Index = Global->mDisturbances.Num() - 1; Index >= 0 && !bRefused; --Index) {
        UGloamAIDisturbance* Disturbance = Global->mDisturbances(Index);
        if (Disturbance && !Disturbance->AcceptsStimulus(_Event)) bRefused = TRUE;
      }
    }
    if (bRefused) {
      // Severity 0 makes ReportStimulus treat the event as below notice, so it cannot create a
      // disturbance.
      _Event->mSeverity = 0;
    } else {
      Classify(_Event);
    }
  }
  Trigger->mbOn = (mSavedTriggerState.mFlags & 0x1u) != 0;
  Trigger->mbChanged = (mSavedTriggerState.mFlags & 0x2u) != 0;
  Trigger->mValue = mSavedTriggerState.mValue;
}

// Feeds the trigger, reports the stimulus and then updates whichever of the NPC's knowledge points
// at the resulting disturbance. The trigger is fed first, so it gathers strength even without a
// global manager.
void UGloamAILocalDisturbanceManager::OnDisturbanceStimulus(UGloamAIEventStimulus* _Event, FGloamAIReactionData& _Result) {
  if (!_Event) return;
  AccumulateStimulus(_Event);
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamAIGlobalDisturbancesManager* Global = GetGlobalManager();
  if (!Global) return;
  Global->ReportStimulus(_Event, _Result, Pawn);
  UGloamAIDisturbance* Disturbance = Cast<UGloamAIDisturbance>(_Result.mTarget);
  if (!Disturbance) return;
  for (const TCHAR* Key : LevelledKnowledgeKeys) {
    UGAIK_Disturbance* Knowledge = FindDisturbanceKnowledge(Pawn, Key);
    if (!Knowledge || Knowledge->mDisturbance != Disturbance) continue;
    // The level only rises, but the knowledge is marked as changed even when it stays the same.
    if (Knowledge->mLevel < _Event->mSeverity) Knowledge->mLevel = _Event->mSeverity;
    Knowledge->MarkChanged();
  }
  if (UGAIK_Disturbance* Chase = FindDisturbanceKnowledge(Pawn, ChaseKnowledgeKey)) {
    if (Chase->mDisturbance == Disturbance) {
      Chase->mLevel = 3;
      Chase->MarkChanged();
    }
  }
}

// Reports an event that goes without classification, and does nothing while there is no hero.
// Matching knowledge is marked as changed, but its level is left alone.
void UGloamAILocalDisturbanceManager::OnSuspiciousStimulus(UGloamAIEvent* _Event, FGloamAIReactionData& _Result) {
  const UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  AGloamPawn_Hero* Hero = AI ? AI->mHero : nullptr;
  UGloamAIGlobalDisturbancesManager* Global = GetGlobalManager();
  if (!_Event || !Hero || !Global) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  Global->ReportSuspiciousStimulus(_Event, _Result, Pawn);
  if (Pawn && (FlagsOf(_Event) & UGloamAIEventStimulus::STIMFLAG_AlsoReportHero)) {
    // The hero touched the NPC: he is felt where he stands.
    UGloamAIEventStimulus* Touch = ConstructObject<UGloamAIEventStimulus>(GetTransientPackage());
    Touch->InitEvent(Pawn, AISTIMULUS_HeroBump, Hero->Location, RotationAsVector(Hero->Rotation), Hero->GetCurrentRoomId());
    // It has to be above 0 here, since this event is not classified and would otherwise be dropped
    // as below notice.
    Touch->mSeverity = 3;
    Touch->mSource = Hero;
    // This second report writes to the same result, so the knowledge marked below is that of the
    // hero's touch and no longer that of the first event.
    Global->ReportStimulus(Touch, _Result, Pawn);
  }
  UGloamAIDisturbance* Disturbance = Cast<UGloamAIDisturbance>(_Result.mTarget);
  if (!Disturbance) return;
  for (const TCHAR* Key : {LevelledKnowledgeKeys[0], LevelledKnowledgeKeys[1], LevelledKnowledgeKeys[2], ChaseKnowledgeKey}) {
    UGAIK_Disturbance* Knowledge = FindDisturbanceKnowledge(Pawn, Key);
    if (Knowledge && Knowledge->mDisturbance == Disturbance) Knowledge->MarkChanged();
  }
}
