/*
 * Spreads an alarm from its instigator to the NPCs and critters that should react to it.
 * UGloamAIAlertManager::Alert first lets a strategy pick NPCs, by radius or by room, zone and open
 * portals, and then Propagate reaches listeners by how well the sound carries; mAlertMode can
 * switch either step off. The list of NPCs already alerted passes from the first step to the
 * second, so that they are not told twice. InitAlertManager must run before alarms have any
 * effect, and both steps also report the event to the stage.
 */
#include "GloamAIAlertManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamAIActor.h"
#include "GloamCritterBase.h"
#include "GloamHelpers.h"
#include "GloamNPCLite.h"
#include "GloamPawn.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "UnObjPackage.h"
#include "GloamAISTAGE.h"
#include "GloamKynapseRoom.h"
#include "GloamAIManager.h"
#include "UnActor.h"
#include "GloamNames.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIAlertStrategy) {
  CONFIG(Engine);
  PROPERTY(mManager, CPF_Transient);
}

// Used by this strategy alone; the reach of Propagate comes from the manager's mAlertRadii.
IMPLEMENT_CLASS(UGloamAIAlertStrategyRadius) { PROPERTY(mAlertRadius, CPF_Config); }

// Written by UGloamAIAlertManager::Alert before each run, so a value set elsewhere does not last.
IMPLEMENT_CLASS(UGloamAIAlertStrategySector) { PROPERTY(mMode, CPF_Transient); }

IMPLEMENT_CLASS(UGloamAIAlertManager) {
  CONFIG(Engine);
  PROPERTY(mStrategy, CPF_Transient);
  PROPERTY(mManager, CPF_Transient);
}

void UGloamAIAlertManager::MarkRoomGroupAlerted(AGloamKynapseRoom* _Room) {
  if (!_Room || !mManager) return;
  TArray<FGloamRoomEntry> Rooms;
  GetRoomsOfGroup(mManager->GetRoomLookup(), SplitRoomID((INT)_Room->mRoomId).GetGroup(), Rooms);
  if (Rooms.Num() == 0) return;
  // The whole group is flagged before the stage and the subscribers hear of it, so whoever reacts
  // finds no room of the group still unmarked.
  for (const FGloamRoomEntry& Entry : Rooms) {
    if (Entry.Room) Entry.Room->mIsAlerted = 1;
  }
  if (mManager->Stage) mManager->Stage->Notify(_Room);
  UBroadcastPublisher* Publisher = mManager->GetAwarenessPublisher();
  if (!Publisher || !Publisher->IsSubscribed()) return;
  // One message goes out per room, so a zone is published as many times as the group has rooms in
  // it.
  for (const FGloamRoomEntry& Entry : Rooms) {
    if (Entry.Room) Publisher->PublishInteger(BROADCAST_AlertZone, SplitRoomID((INT)Entry.Room->mRoomId).GetZone());
  }
}

// == Strategies ========================================================================================

namespace {

constexpr BYTE AlertStimulusType = 7;

AGloamPawn_NPC* AsLiveNPC(APawn* _Pawn) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  return NPC && !NPC->IsPendingKillActor() && !NPC->IsDead() ? NPC : nullptr;
}

// An alarm rung by a smart object does not reach those busy with it.
UBOOL IsUsingInstigator(const AGloamPawn_NPC* _NPC, const AActor* _Instigator) {
  return _Instigator && _Instigator->IsA(AGloamSmartObject::StaticClass()) && _NPC->mInteractingSmartObject == _Instigator;
}

INT AwarenessLevelOf(const AGloamPawn_NPC* _NPC) {
  const AGloamAIController* Controller = Cast<AGloamAIController>(_NPC->Controller);
  // An NPC without a controller or mindset manager counts as level 0.
  return Controller && Controller->mAwarenessMindsetManager ? Controller->mAwarenessMindsetManager->GetCurrentLevel() : 0;
}

}  // namespace

void UGloamAIAlertStrategy::Alert(TArray<APawn*>& /*_AlertedList*/, UGloamAIEventStimulus* /*_Event*/, AActor* /*_Instigator*/) {
  debugf(TEXT("Pure virtual not implemented (%s)"), TEXT("GloamAIAlertStrategy::Alert"));
}

UBOOL UGloamAIAlertStrategy::AlertNPC(AGloamPawn_NPC* _NPC, UGloamAIEventStimulus* _Event) {
  // The result says whether a stimulus was sent. On FALSE the caller leaves the NPC off the
  // alerted list, and Propagate may still reach it.
  if (!_NPC || !_Event || !_NPC->CanHear()) return FALSE;
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(_NPC);
  if (_Event->mType != 26 && _Event->mType != 27) {
    Stimulus->InitEvent(_NPC, AlertStimulusType, _Event->mLocation, _Event->mSecondLocation, _Event->mRoomID);
    Stimulus->mSeverity = _Event->mSeverity;
    Stimulus->mInstigator = _Event->mInstigator;
    Stimulus->mDisturbanceId = _Event->mDisturbanceId;
    _NPC->SendStimulusEvent(Stimulus);
    return TRUE;
  }

  // Another NPC raised it: the NPC knows of that one from now on.
  AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(_Event->mInstigator);
  // Types 26 and 27 carry news about an NPC, so they need one as instigator, other than the
  // receiver, and a place to store what is learned.
  if (!Other || Other == _NPC || !_NPC->mKnowledgeHolder) return FALSE;
  const FName Key = Other->GetKnowledgeName(0);
  if (UGAIK_NPC* Known = Cast<UGAIK_NPC>(_NPC->mKnowledgeHolder->FindKnowledge(Key))) {
    Known->SetRawOverrideState(Other->GetOverrideState());
  } else if (!_NPC->mKnowledgeHolder->FindKnowledge(Key)) {
    Known = ConstructObject<UGAIK_NPC>(_NPC);
    if (UWorld* World = _NPC->GetWorld()) {
      // The marker gets no template, so its archetype is the class defaults and
      // AGloamHotspot::JoinGameManagers does not list it for that. It starts at the position that
      // stands for none.
      AActor* Marker = World->SpawnActor(AGloamHotspot::StaticClass(), NAME_None, GetKnowledgeNoPosition(), FRotator(), nullptr,
                                         TRUE, FALSE, _NPC, _NPC);
      if (Marker) Known->SetMarker(Marker);
    }
    Known->SetActor(Other, TRUE);
    Known->SetRawOverrideState(Other->GetOverrideState());
    _NPC->mKnowledgeHolder->AddKnowledge(Key, Known);
  }
  // Uses where the other NPC is now, not the location in the event, and a fixed severity of 2.
  Stimulus->InitEvent(_NPC, AlertStimulusType, Other->Location, Other->Location, Other->GetCurrentRoomId());
  Stimulus->mSeverity = 2;
  Stimulus->mInstigator = Other;
  Stimulus->mDisturbanceId = _Event->mDisturbanceId;
  _NPC->SendStimulusEvent(Stimulus);
  return TRUE;
}

void UGloamAIAlertStrategyRadius::Alert(TArray<APawn*>& _AlertedList, UGloamAIEventStimulus* _Event, AActor* _Instigator) {
  if (!mManager || !_Instigator) return;
  const FVector Location = _Instigator->Location;
  // The loop runs over a copy, because a stimulus sent on the way may change the manager's list.
  const TArray<APawn*> NPCs = mManager->mNPCs;
  for (APawn* Pawn : NPCs) {
    AGloamPawn_NPC* NPC = AsLiveNPC(Pawn);
    if (!NPC || NPC == _Instigator || IsUsingInstigator(NPC, _Instigator)) continue;
    // Compares squares to save the root: 800 units away with a radius of 1000 gives 640000 against
    // 1000000. The distance has to be tested first, since AlertNPC already sends the stimulus.
    if ((NPC->Location - Location).SizeSquared() <= mAlertRadius * mAlertRadius && AlertNPC(NPC, _Event)) {
      _AlertedList.AddUniqueItem(NPC);
    }
  }
}

UBOOL UGloamAIAlertStrategySector::IsPortalOpen(AGloamKynapseRoomDelimiter* _Portal) {
  AGloamSmartObject* Door = Cast<AGloamSmartObject>(_Portal->mLinkedActor);
  if (!Door) return TRUE;
  FPortalDoor* Known = nullptr;
  for (FPortalDoor& Entry : mPortalDoors) {
    if (Entry.mPortal == _Portal) Known = &Entry;
  }
  if (!Known) {
    // The property lookup is done once per portal and kept. The pointer is taken after the array
    // has grown, because growing may move the entries.
    Known = &mPortalDoors(mPortalDoors.AddZeroed());
    Known->mPortal = _Portal;
    Door->FindProperty(Known->mOpened, FName(NAME_mIsOpened), FName(NAME_AI));
  } else if (Known->mOpened.Owner && Known->mOpened.Owner != Door) {
    // The portal was given another door.
    Known->mOpened.Reset();
    Door->FindProperty(Known->mOpened, FName(NAME_mIsOpened), FName(NAME_AI));
  }
  // A door without the state does not block; one whose state reads closed does.
  if (!Known->mOpened.IsValid()) return TRUE;
  const FGSOPropertyValue* State = Known->mOpened.GetValue();
  // The state may be stored as an integer or as a byte and must be read as the type it has;
  // anything but zero means open.
  return (State->GetType() == GSOPROP_Int ? Known->mOpened.GetIntPropertyValue() : Known->mOpened.GetBytePropertyValue()) != 0;
}

void UGloamAIAlertStrategySector::AddCandidatesBeyondPortals(AGloamKynapseRoom* _Room, const TArray<AGloamKynapseRoom*>& _Searched,
                                                             TArray<AGloamPawn_NPC*>& _Candidates) {
  for (INT i = 0; i < _Room->GetDelimiterCount(); ++i) {
    AGloamKynapseRoomDelimiter* Portal = _Room->GetDelimiter(i);
    if (!Portal || !IsPortalOpen(Portal)) continue;
    // A portal without a reach of its own takes the manager's default.
    const FLOAT Reach = Portal->mPortalReach > 0.f ? Portal->mPortalReach : (FLOAT)mManager->mDefaultPortalReach;
    const FVector Point = Portal->mbPortalAtLocation ? Portal->Location : Portal->mPassagePoint;
    for (INT j = 0; j < Portal->GetRoomCount(); ++j) {
      AGloamKynapseRoom* Beyond = Portal->GetRoom(j);
      // Looks one portal deep and skips the rooms being searched anyway, whose NPCs are gathered
      // without a distance limit.
      if (!Beyond || Beyond == _Room || _Searched.ContainsItem(Beyond)) continue;
      for (AActor* Actor : Beyond->mActors) {
        AGloamPawn_NPC* NPC = AsLiveNPC(Cast<APawn>(Actor));
        if (!NPC) continue;
        FLOAT Nearest = (NPC->Location - Point).SizeSquared();
        // The closest of the portal's points decides. With a reach of 500, an NPC 600 from the
        // main point but 300 from an extra one is taken, as 90000 is below 250000.
        for (const FVector& Extra : Portal->mExtraPortalPoints) Nearest = Min(Nearest, (NPC->Location - Extra).SizeSquared());
        if (Nearest < Reach * Reach) _Candidates.AddUniqueItem(NPC);
      }
    }
  }
}

void UGloamAIAlertStrategySector::Alert(TArray<APawn*>& _AlertedList, UGloamAIEventStimulus* _Event, AActor* _Instigator) {
  if (!mManager) return;
  INT Id = 0;
  if (const AGloamPawn* GamePawn = Cast<AGloamPawn>(_Instigator)) Id = GamePawn->GetCurrentRoomId();
  else if (const AGloamNPCLite* Lite = Cast<AGloamNPCLite>(_Instigator)) Id = Lite->RoomId;
  else return;
  const FGloamRoomIDParts Parts = SplitRoomID(Id);
  TArray<AGloamKynapseRoom*> Rooms;
  if (mMode == MODE_Room) {
    if (AGloamKynapseRoom* Room = GetRoomByID(Id)) Rooms.AddItem(Room);
  } else if (GWorld) {
    for (FActorIterator It(GWorld); It; ++It) {
      AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(*It);
      if (!Room || Room->IsPendingKillActor()) continue;
      const FGloamRoomIDParts Other = SplitRoomID((INT)Room->mRoomId);
      const UBOOL bSameZone = Other.Bytes[0] == Parts.Bytes[0];
      // With an instigator whose first two ID bytes are 2 and 5, a room with 2 and 7 is found in
      // zone mode only, one with 2 and 5 in both modes, and one with 3 and 5 in neither.
      if (bSameZone && (mMode == MODE_Zone || Other.Bytes[1] == Parts.Bytes[1])) Rooms.AddItem(Room);
    }
  }

  TArray<AGloamPawn_NPC*> Candidates;
  for (AGloamKynapseRoom* Room : Rooms) {
    const INT Before = Candidates.Num();
    for (AActor* Actor : Room->mActors) {
      if (AGloamPawn_NPC* NPC = AsLiveNPC(Cast<APawn>(Actor))) Candidates.AddUniqueItem(NPC);
    }
    // Counted before the portals are followed, so NPCs beyond a door do not get this room's group
    // marked, and neither does an empty room.
    if (Candidates.Num() > Before && mManager->AlertManager) mManager->AlertManager->MarkRoomGroupAlerted(Room);
    if (mManager->mStateFlags & UGloamAIManager::STATE_AlertsCrossPortals) AddCandidatesBeyondPortals(Room, Rooms, Candidates);
  }

  if (!_Event) {
    // Replaces only the local pointer: the manager still holds null afterwards, and Propagate
    // builds events of its own.
    _Event = ConstructObject<UGloamAIEventStimulus>(GetTransientPackage());
    _Event->mType = AlertStimulusType;
    const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Instigator);
    _Event->mSeverity = NPC && AwarenessLevelOf(NPC) == 5 ? 3 : 2;
    _Event->mInstigator = _Instigator;
  }
  if (mManager->Stage) mManager->Stage->ProcessStimulusEvent(_Event, Cast<APawn>(_Instigator), FALSE);
  for (AGloamPawn_NPC* NPC : Candidates) {
    if (NPC == _Instigator || IsUsingInstigator(NPC, _Instigator)) continue;
    if (AlertNPC(NPC, _Event)) _AlertedList.AddUniqueItem(NPC);
  }
}

// == Manager ===========================================================================================

void UGloamAIAlertManager::InitAlertManager() {
  auto* Sector = ConstructObject<UGloamAIAlertStrategySector>(GetTransientPackage());
  // Copied once, so mManager has to be set before this runs; a strategy without it returns from
  // Alert at once.
  Sector->mManager = mManager;
  mStrategy = Sector;
}

namespace {

BYTE AlarmSeverity(const UGloamAIEventStimulus* _Event, const AActor* _Instigator) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Instigator);
  if (!NPC) {
    const AGloamCritterBase* Critter = Cast<AGloamCritterBase>(_Instigator);
    // Critters of a kind other than 1 give 2; kind 1, other actors and no instigator at all give
    // 1.
    return Critter && Critter->GetCritterKind() != 1 ? 2 : 1;
  }
  // A dead NPC or one in a special state passes on the severity of the alert it is part of, with 0
  // raised to 1, instead of being judged by its mindset.
  if (_Event && _Event->mType == AlertStimulusType && (NPC->IsDead() || NPC->IsInSpecialState())) return _Event->mSeverity ? _Event->mSeverity : 1;
  const AGloamAIController* Controller = Cast<AGloamAIController>(NPC->Controller);
  const UGloamAIAwarenessMindsetManager* Mindset = Controller ? Controller->mAwarenessMindsetManager : nullptr;
  const INT Level = Mindset ? Mindset->GetCurrentLevel() : 0;
  const INT Pending = Mindset ? Mindset->GetRequestedLevel() : 0;
  // The requested level counts as much as the current one, and 4 is tested before 5: current 5
  // with requested 4 gives 2, current 3 with requested 5 gives 3.
  if (Level == 4 || Pending == 4) return 2;
  if (Level == 5 || Pending == 5) return 3;
  return 1;
}

}  // namespace

FLOAT UGloamAIAlertManager::AlertRadius(AActor* _Instigator) const {
  if (!mManager) return 0.f;
  const UBOOL bSecond = (mManager->mHeroMoveFlags & UGloamAIManager::HERO_AlternateRanges) != 0;
  FLOAT Radius = mAlertRadii[bSecond ? 1 : 0];
  const AGloamPawn* Pawn = Cast<AGloamPawn>(_Instigator);
  const AGloamKynapseRoom* Room = Pawn ? GetRoomByID(Pawn->GetCurrentRoomId()) : nullptr;
  // The unscaled radius picks the factor. With a threshold of 1000, a radius of 1200 and a loud
  // factor of 0.5 the result is 600. Without a live room the radius stays as it is.
  if (IsLiveActor(Room)) Radius *= Radius > mManager->GetLoudnessThreshold() ? Room->mLoudFactor : Room->mQuietFactor;
  return Radius;
}

void UGloamAIAlertManager::Alert(BYTE _Mode, UGloamAIEventStimulus* _Event, AActor* _Instigator) {
  if (!mStrategy || !mManager) return;
  // Taken before the strategy runs, so that reactions it sets off cannot change the severity used
  // by Propagate.
  const BYTE Severity = AlarmSeverity(_Event, _Instigator);
  TArray<APawn*> Alerted;
  // Mode 0 runs the strategy alone, 1 runs Propagate alone, and other values run both.
  if (mAlertMode != 1) {
    if (UGloamAIAlertStrategySector* Sector = Cast<UGloamAIAlertStrategySector>(mStrategy)) Sector->mMode = _Mode;
    mStrategy->Alert(Alerted, _Event, _Instigator);
  }
  if (mAlertMode != 0 && (_Event || _Instigator)) Propagate(Severity, Alerted, _Event, _Instigator);
}

void UGloamAIAlertManager::Propagate(BYTE _Severity, const TArray<APawn*>& _Alerted, UGloamAIEventStimulus* _Event,
                                     AActor* _Instigator) {
  const FLOAT Radius = AlertRadius(_Instigator);
  // With no event the instigator is dereferenced, which is why Alert calls this only when one of
  // the two is there.
  const FVector Location = _Event ? _Event->mLocation : _Instigator->Location;
  UBOOL bFound = FALSE;
  FVector RoomPoint = Location;
  const INT RoomId = GetRoomIDAtLocation(Location, bFound, RoomPoint);
  TArray<FGloamRoomListener> Entries;
  mManager->GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), Entries, Location, Radius, RoomId);
  mManager->GatherRoomActorsOfClass(AGloamCritterBase::StaticClass(), Entries, Location, Radius, RoomId);

  // Each listener gets a stimulus of its own: one queued object shared by all would end with the
  // last listener's strength and path.
  auto MakeStimulus = [&](AActor* _Listener) {
    UGloamAIEventStimulus* Stimulus =
        _Event ? ConstructObject<UGloamAIEventStimulus>(_Event->GetClass(), _Listener, NAME_None, RF_NoFlags, _Event)
               : ConstructObject<UGloamAIEventStimulus>(_Listener);
    if (!_Event) Stimulus->mInstigator = _Instigator;
    Stimulus->mSeverity = _Severity;
    return Stimulus;
  };
  for (const FGloamRoomListener& Entry : Entries) {
    if (!Entry.mListener || Entry.mListener == _Instigator) continue;
    // Turns a percentage into a fraction, 40 into 0.4, which each listener then weighs by its own
    // curve or strength rule.
    const FLOAT Propagation = Entry.mPercentage / 100.f;
    if (auto* NPC = Cast<AGloamPawn_NPC>(Entry.mListener)) {
      if (NPC->IsPendingKillActor() || NPC->IsDead() || !NPC->CanHear() || _Alerted.ContainsItem(NPC)) continue;
      UGloamAIEventStimulus* Stimulus = MakeStimulus(NPC);
      if (!_Event) Stimulus->InitEvent(NPC, AlertStimulusType, Location, RoomPoint, RoomId);
      Stimulus->mPathValue = Entry.mPathValue;
      Stimulus->mStrength = NPC->EvaluateDifficultyCurve(Stimulus->mType, Propagation);
      NPC->SendStimulusEvent(Stimulus);
    } else if (auto* Critter = Cast<AGloamCritterBase>(Entry.mListener); IsLiveActor(Critter)) {
      UGloamAIEventStimulus* Stimulus = MakeStimulus(Critter);
      if (!_Event) Stimulus->InitEvent(Critter, AlertStimulusType, Location, RoomPoint, RoomId);
      Stimulus->mPathValue = Entry.mPathValue;
      Stimulus->mStrength = Critter->GetStimulusStrength(Stimulus->mType, Propagation);
      Critter->ReactToStimulus(Stimulus);
    }
  }

  // The stage gets the caller's own event with its severity untouched; _Severity goes only into
  // the listeners' copies and into an event built here.
  UGloamAIEventStimulus* Event = _Event;
  if (!Event) {
    Event = ConstructObject<UGloamAIEventStimulus>(_Instigator ? (UObject*)_Instigator : GetTransientPackage());
    if (auto* NPC = Cast<AGloamPawn_NPC>(_Instigator)) Event->InitEvent(NPC, AlertStimulusType, Location, RoomPoint, RoomId);
    else if (auto* Lite = Cast<AGloamNPCLite>(_Instigator)) Event->InitEvent(Lite, AlertStimulusType, Location, RoomPoint, RoomId);
    else if (auto* Critter = Cast<AGloamCritterBase>(_Instigator)) Event->InitEvent(Critter, AlertStimulusType, Location, RoomPoint, RoomId);
    else {
      Event->mType = AlertStimulusType;
      Event->mLocation = Location;
    }
    // Set after InitEvent, so that nothing it fills in can override these two.
    Event->mSeverity = _Severity;
    Event->mInstigator = _Instigator;
  }
  if (mManager->Stage) mManager->Stage->ProcessStimulusEvent(Event, Cast<APawn>(_Instigator), FALSE);
}
