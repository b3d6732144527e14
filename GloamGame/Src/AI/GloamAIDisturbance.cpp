/*
 * Keeps one remembered disturbance: what caused it, where it is, how severe it is, and which NPCs
 * know of it. Stimuli write its state through UpdateFromStimulus, and RegisterPerception notes per
 * NPC through which sense it was noticed, which GetReactionCategory later turns into a reaction
 * number. Its lifetime hangs on two holders, the knowledge entries and the referrers. When both
 * are gone a short timer runs in Tick and sets the expired flag, and the owner then has to call
 * Cleanup. Type must be set before a stimulus is applied, because the update branches on it.
 */
#include "GloamAIDisturbance.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSODoor.h"
#include "GloamASGPManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"
#include "UnWorld.h"
#include "Waypoint.h"

// KnowledgeByNPC and EntryByNPC are not registered here, which is why AddReferencedObjects has to
// report their contents by hand.
IMPLEMENT_CLASS(UGloamAIDisturbance) {
  CONFIG(AI);
  PROPERTY(Id);
  PROPERTY(Type);
  PROPERTY(Subtype);
  PROPERTY(Severity);
  PROPERTY(bInvestigated);
  PROPERTY(DoorSide);
  PROPERTY(Location);
  PROPERTY(SourceInfo);
  PROPERTY(InvestigateLocation);
  PROPERTY(SourceLocation);
  PROPERTY(Room);
  PROPERTY(CritterKind);
  PROPERTY(Referrers);
  PROPERTY(Source);
  PROPERTY(DoorActionCounter);
  PROPERTY(RepeatTimer);
  PROPERTY_INT(StateFlags);
  PROPERTY(RepeatTime, CPF_Config);
  PROPERTY(ExpiryTimer);
  PROPERTY(PositionManager);
  PROPERTY(PositionClient);
  PROPERTY(PositionedCount);
  PROPERTY(StimulusHoldTimer);
  PROPERTY(LastEntryNPC);
  PROPERTY(HelperActor);
}

// Files the knowledge under its NPC, creating the list on first use. Adding the same knowledge
// twice changes nothing, not even the expiry state.
void UGloamAIDisturbance::AddKnowledge(APawn* _NPC, UGAIK_Disturbance* _Knowledge) {
  if (!_NPC || !_Knowledge) return;
  TArray<UGAIK_Disturbance*>* Known = KnowledgeByNPC.Find(_NPC);
  if (!Known) Known = &KnowledgeByNPC.Set(_NPC, TArray<UGAIK_Disturbance*>());
  if (Known->ContainsItem(_Knowledge)) return;
  Known->AddItem(_Knowledge);
  // Known again: it no longer expires.
  StateFlags &= ~STATE_Expired;
  // A negative timer means disarmed, since Tick counts down only values above zero.
  ExpiryTimer = -1.f;
}

// Undoes AddKnowledge and also takes the NPC out of the position manager if it is still assigned
// to this one. An NPC without a knowledge list here is left alone.
void UGloamAIDisturbance::RemoveKnowledge(APawn* _NPC, UGAIK_Disturbance* _Knowledge) {
  if (!_NPC || !_Knowledge) return;
  TArray<UGAIK_Disturbance*>* Known = KnowledgeByNPC.Find(_NPC);
  if (!Known) return;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_NPC);
  if (PositionManager && NPC && NPC->mPositionManager == PositionManager) {
    PositionManager->RemoveNPC(NPC);
    --PositionedCount;
  }
  const INT Removed = Known->RemoveItem(_Knowledge);
  // With its last knowledge the NPC also loses its entry flags, so a later perception by it counts
  // as a first one again in RegisterPerception.
  if (Removed > 0 && Known->Num() == 0) {
    KnowledgeByNPC.Remove(_NPC);
    EntryByNPC.Remove(_NPC);
  }
  // The countdown starts when neither a referrer nor an NPC holds the disturbance; AddKnowledge or
  // AddReferrer can still stop it.
  if (Referrers.Num() == 0 && KnowledgeByNPC.Num() == 0) ExpiryTimer = 2.f;
}

// Points into the map itself, so a write through the result changes the stored flags. Null means
// the NPC has no entry yet.
BYTE* UGloamAIDisturbance::GetNPCEntryFlags(APawn* _NPC) { return _NPC ? EntryByNPC.Find(_NPC) : nullptr; }

UBOOL UGloamAIDisturbance::IsActorEntryFlagged(APawn* _NPC) const {
  const BYTE* Flags = _NPC ? EntryByNPC.Find(_NPC) : nullptr;
  return Flags && (*Flags & ENTRY_Flagged) != 0;
}

namespace {
const FName& NAME_AIGroup() {
  static const FName Name(TEXT("AI"));
  return Name;
}

// Looks the property up in the "AI" group. Null covers a missing object, an unknown name and an
// invalid handle alike, so callers need a single check.
const FGSOPropertyValue* FindAIProperty(AGloamSmartObject* _Object, const TCHAR* _Name) {
  FGSOPropertyHandle Handle;
  if (!_Object || !_Object->FindProperty(Handle, FName(_Name), NAME_AIGroup()) || !Handle.IsValid()) return nullptr;
  return Handle.GetValue();
}

// Treats a bool, byte or int property as set when it is not zero. A missing property or one of
// another type reads as FALSE.
UBOOL IsAIPropertySet(AGloamSmartObject* _Object, const TCHAR* _Name) {
  const FGSOPropertyValue* Value = FindAIProperty(_Object, _Name);
  if (!Value) return FALSE;
  if (Value->GetType() == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
  if (Value->GetType() == GSOPROP_Byte) return static_cast<const FGSOPropertyByte*>(Value)->Value != 0;
  if (Value->GetType() == GSOPROP_Int) return static_cast<const FGSOPropertyInt*>(Value)->Value != 0;
  return FALSE;
}


// Per stimulus kind, the entry flag a perception through it sets (0: none).
BYTE EntryFlagOfKind(BYTE _Kind) {
  switch (_Kind) {
    case 22: case 23: case 24: case 26: case 27: case 28: case 29: case 30: case 31: case 32: case 34:
      return UGloamAIDisturbance::ENTRY_Seen;
    case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 10:
    case 13: case 14: case 15: case 16: case 17: case 18: case 52: case 53:
      return UGloamAIDisturbance::ENTRY_Heard;
    case 38: case 41: case 42: case 44:
      return UGloamAIDisturbance::ENTRY_Touched;
    case 7: case 50: case 55:
      return UGloamAIDisturbance::ENTRY_Flagged;
    default:
      return 0;
  }
}

constexpr BYTE KIND_CritterSeen = 27;
constexpr BYTE KIND_HuntFirstNoise = 2;
constexpr BYTE KIND_HuntLastNoise = 6;
constexpr FLOAT HoldTime = 1.5f;
constexpr FLOAT ExpiryTime = 2.f;
constexpr FLOAT CritterWaypointRadius = 800.f;
}  // namespace

// Increments before returning, so the first id handed out is 1 and not 0.
INT UGloamAIDisturbance::NextId() {
  static INT Counter = 0;
  return ++Counter;
}

// Applies a stimulus that carries no source info, so the three words are cleared. Type must
// already be set at this point.
void UGloamAIDisturbance::InitFromStimulus(UGloamAIEventStimulus* _Event) {
  if (!_Event) return;
  const INT NoSource[3] = {0, 0, 0};
  UpdateFromStimulus(_Event->mType, _Event->mSeverity, _Event->mLocation, _Event->mSecondLocation, _Event->mRoomID, NoSource,
                     _Event->mSource);
}

// Overwrites subtype, place and source with the newest stimulus, then adds what the type needs:
// door state for 7, the repeat timer for 1, a waypoint for 9. It ends by reopening the disturbance
// for investigation.
void UGloamAIDisturbance::UpdateFromStimulus(BYTE _Subtype, BYTE _Severity, const FVector& _Location,
                                             const FVector& _InvestigateLocation, INT _Room, const INT _SourceInfo[3],
                                             AActor* _SourceActor) {
  Subtype = _Subtype;
  // Severity only climbs here: a stimulus of 2 leaves a disturbance at 3 unchanged, while one of 3
  // lifts it from 2.
  if (_Severity > Severity) Severity = _Severity;
  SetLocation(_Location, _InvestigateLocation, _Room);
  for (INT Index = 0; Index < 3; ++Index) SourceInfo[Index] = _SourceInfo ? _SourceInfo[Index] : 0;
  Source = _SourceActor;
  if (Type == 7) {
    if (AGSODoor* Door = Cast<AGSODoor>(_SourceActor)) ReadDoorState(Door);
  }
  if (Type == 1) RepeatTimer = RepeatTime;
  if (Type == 9) {
    AGloamCritterBase* Critter = Cast<AGloamCritterBase>(_SourceActor);
    if (IsLiveActor(Critter)) {
      // Investigators go to a waypoint near where the critter fled, in its room.
      const UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
      const UGloamRoomSystem* Rooms = AI ? AI->GetRoomLookup() : nullptr;
      UBOOL bFound = FALSE;
      FVector Looked;
      const INT CritterRoom = GetRoomIDAtLocation(Critter->Location, bFound, Looked);
      // If no waypoint is found within 800 units, the location from the stimulus stays. Otherwise
      // all stored positions move to the waypoint, and the room is looked up again to fit it.
      if (AWaypointInvestigation* Waypoint =
              FindInvestigationWaypointNear(Rooms, Critter->Location, CritterRoom, CritterWaypointRadius)) {
        const INT WaypointRoom = GetRoomIDAtLocation(Waypoint->Location, bFound, Looked);
        SetLocation(Waypoint->Location, Waypoint->Location, WaypointRoom);
      }
      // FindMatching compares this kind later, so it is recorded even when no waypoint was found.
      CritterKind = Critter->GetCritterKind();
    }
  }
  bInvestigated = 0;
  StimulusHoldTimer = HoldTime;
}

// Copies the door's action counter, the side acted on and whether it is opening. If neither side
// property is set, DoorSide keeps its earlier value; if both are, the front wins.
void UGloamAIDisturbance::ReadDoorState(AGSODoor* _Door) {
  if (const FGSOPropertyValue* Counter = FindAIProperty(_Door, TEXT("mUniqueActionCounter"))) {
    if (Counter->GetType() == GSOPROP_Int) DoorActionCounter = static_cast<const FGSOPropertyInt*>(Counter)->Value;
  }
  if (IsAIPropertySet(_Door, TEXT("mIsPlayerActionOnFront")))
    DoorSide = 0;
  else if (IsAIPropertySet(_Door, TEXT("mIsPlayerActionOnBack")))
    DoorSide = 1;
  // The flag is set first and cleared only on proof of opening, so a door without that property
  // counts as not opening. GetReactionCategory then gives 13 instead of 12.
  StateFlags |= STATE_DoorNotOpening;
  if (IsAIPropertySet(_Door, TEXT("mIsOpening"))) StateFlags &= ~STATE_DoorNotOpening;
}

void UGloamAIDisturbance::SetLocation(const FVector& _Location, const FVector& _InvestigateLocation, INT _Room) {
  Location = _Location;
  SourceLocation = _Location;
  InvestigateLocation = _InvestigateLocation;
  Room = _Room;
  // For type 1 each new position restarts the repeat timer, which is what keeps the disturbance
  // fresh enough to be matched again.
  if (Type == 1) RepeatTimer = RepeatTime;
}

void UGloamAIDisturbance::Tick(FLOAT _DeltaTime) {
  if (ExpiryTimer > 0.f) {
    ExpiryTimer -= _DeltaTime;
    if (ExpiryTimer <= 0.f) StateFlags |= STATE_Expired;
  }
  if (RepeatTimer > 0.f) RepeatTimer -= _DeltaTime;
  if (StimulusHoldTimer > 0.f) StimulusHoldTimer -= _DeltaTime;
}

// Lets go of everything outside the disturbance. Source is null afterwards, so whoever is told of
// the expiry later can no longer read it.
void UGloamAIDisturbance::Cleanup() {
  Source = nullptr;
  PositionedCount = 0;
  // Nobody may keep pointing at a manager that goes with the disturbance.
  if (PositionManager) PositionManager->RemoveAllNPCs();
  if (HelperActor) {
    AActor* Helper = HelperActor;
    // Cleared before the actor is destroyed, so that anything the destruction calls finds no
    // helper here.
    HelperActor = nullptr;
    if (!Helper->IsPendingKillActor()) {
      if (UWorld* World = Helper->GetWorld()) World->DestroyActor(Helper, FALSE, TRUE);
    }
  }
}

void UGloamAIDisturbance::MarkInvestigated() {
  bInvestigated = 1;
  UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  UBroadcastPublisher* Publisher = AI ? AI->GetAwarenessPublisher() : nullptr;
  if (Publisher && Publisher->IsSubscribed()) Publisher->PublishEmpty(BROADCAST_DisturbanceInvestigated);
}

// Refuses noises made by NPCs who are themselves busy with this type 2 disturbance, so that
// searchers do not alarm each other. Every other stimulus is accepted.
UBOOL UGloamAIDisturbance::AcceptsStimulus(const UGloamAIEventStimulus* _Event) {
  if (Type != 2 || !_Event) return TRUE;
  if (_Event->mType < KIND_HuntFirstNoise || _Event->mType > KIND_HuntLastNoise) return TRUE;
  APawn* SourceNPC = Cast<APawn>(_Event->mSource);
  if (!SourceNPC || !KnowledgeByNPC.Find(SourceNPC)) return TRUE;
  // The distance is squared, so the limit is 100 units. A noise 60 units away with 0.5 seconds of
  // hold left is refused and sets the hold back to 1.5; one 120 units away gives 14400 and is
  // accepted.
  if ((_Event->mLocation - Location).SizeSquared() > 10000.f || StimulusHoldTimer <= 0.f) return TRUE;
  StimulusHoldTimer = HoldTime;
  return FALSE;
}

// Returns the NPC on its first perception only, which callers use to announce it once. Later
// perceptions just add flags, and kinds without a flag leave no entry at all.
APawn* UGloamAIDisturbance::RegisterPerception(APawn* _NPC, const UGloamAIEvent* _Event) {
  if (!_NPC || !_Event) return nullptr;
  const BYTE Flag = EntryFlagOfKind(_Event->mType);
  if (!Flag) return nullptr;
  if (BYTE* Entry = EntryByNPC.Find(_NPC)) {
    // ENTRY_Flagged does not join an entry that already records a sense; it is stored only when
    // nothing else is.
    if (Flag != ENTRY_Flagged || *Entry == 0) *Entry |= Flag;
    return nullptr;
  }
  BYTE NewEntry = Flag;
  if (_Event->mType == KIND_CritterSeen) {
    const AGloamPawn_NPC* SourceNPC = Cast<AGloamPawn_NPC>(_Event->mSource);
    if (SourceNPC && SourceNPC->IsDying()) NewEntry |= ENTRY_DyingNPC;
  }
  EntryByNPC.Set(_NPC, NewEntry);
  LastEntryNPC = _NPC;
  return _NPC;
}

// For type 1 the answer depends on how this NPC noticed it, with sight and touch beating hearing:
// an entry with both Heard and Seen gives 1. An NPC without an entry gets 0.
INT UGloamAIDisturbance::GetReactionCategory(APawn* _NPC) const {
  switch (Type) {
    case 1: {
      const BYTE* Entry = _NPC ? EntryByNPC.Find(_NPC) : nullptr;
      if (!Entry) return 0;
      if (*Entry & (ENTRY_Seen | ENTRY_Touched)) return 1;
      if (*Entry & (ENTRY_Heard | ENTRY_Flagged)) return 2;
      return 0;
    }
    case 2: return 3;
    case 3: return Subtype == 22 ? 5 : 4;
    case 4:
      // One witness of a dying NPC is enough to change the category for whoever asks, not just for
      // that witness.
      for (const auto& Pair : EntryByNPC) {
        if (Pair.Value & ENTRY_DyingNPC) return 10;
      }
      return 8;
    case 5: return 9;
    case 6: return 11;
    case 7: return (StateFlags & STATE_DoorNotOpening) ? 13 : 12;
    case 8: return 14;
    case 9: return 15;
    case 10: return 16;
    case 12: return 18;
    case 13: return 17;
    default: return 0;
  }
}

IGloamSmartObjectInterface* UGloamAIDisturbance::GetSourceSmartObject() const {
  return Source ? InterfaceCast<IGloamSmartObjectInterface>(Source) : nullptr;
}

BYTE UGloamAIDisturbance::GetSourceKind() const {
  IGloamSmartObjectInterface* Object = GetSourceSmartObject();
  if (!Object) return 0;
  // The order decides: an object that supports both 15 and 12 is reported as 15.
  for (const BYTE Kind : {BYTE(15), BYTE(16), BYTE(12)}) {
    if (Object->IsObjectTypeSupported(Kind)) return Kind;
  }
  return 0;
}

BYTE UGloamAIDisturbance::GetSourceRelation(APawn* _NPC) const {
  if (const AGloamPawn_NPC* SourceNPC = Cast<AGloamPawn_NPC>(Source)) {
    // Category 9 belongs to type 5, so this is the NPC that is itself the source of such a
    // disturbance.
    if (SourceNPC == _NPC && GetReactionCategory(_NPC) == 9) return 4;
    return SourceNPC->mNPCKind == 6 ? 1 : 0;
  }
  if (const AGloamCritterBase* Critter = Cast<AGloamCritterBase>(Source)) {
    if (Critter->GetCritterKind() == 1) return 2;
    if (Critter->GetCritterKind() == 2) return 3;
  }
  return 0;
}

void UGloamAIDisturbance::AddReferrer(UObject* _Object) {
  if (!_Object || Referrers.ContainsItem(_Object)) return;
  Referrers.AddItem(_Object);
  StateFlags &= ~STATE_Expired;
  ExpiryTimer = -1.f;
}

void UGloamAIDisturbance::RemoveReferrer(UObject* _Object) {
  // Removing an object that was not a referrer must not restart the expiry countdown.
  if (!_Object || Referrers.RemoveItem(_Object) == 0) return;
  if (Referrers.Num() == 0 && KnowledgeByNPC.Num() == 0) ExpiryTimer = ExpiryTime;
}

// The unset mark is the lowest float in all three axes, so a vector with just one such axis still
// counts as set.
UBOOL UGloamAIDisturbance::HasInvestigateLocation() const {
  constexpr FLOAT Unset = -3.4028235e38f;
  return !(InvestigateLocation.X == Unset && InvestigateLocation.Y == Unset && InvestigateLocation.Z == Unset);
}

// Gives the NPC a place around the disturbance, creating the position manager and its client on
// first need. Without an investigate location it falls back to the NPC's own room location.
FVector UGloamAIDisturbance::GetInvestigatePosition(AGloamPawn_NPC* _NPC, UBOOL _bFirst) {
  if (!_NPC) return Location;
  if (!HasInvestigateLocation()) return _NPC->mRoomLocation;
  if (!PositionManager) {
    PositionClient = ConstructObject<UGloamASGPClientDisturbance>(UGloamASGPClientDisturbance::StaticClass(), this);
    PositionClient->mDisturbance = this;
    PositionManager = ConstructObject<UGloamASGPManager>(UGloamASGPManager::StaticClass(), this);
    PositionManager->Initialize(PositionClient);
  }
  // The count is read before it is raised. The first NPC gets kind 9 if asked for as first, counts
  // up to 2 otherwise get kind 3 on ring 2, and from 3 on NPCs get kind 5 on ring 3.
  if (PositionedCount == 0 && _bFirst) {
    SetPositionKind(_NPC, 9);
    SetPositionRing(_NPC, 2);
  } else if (PositionedCount > 2) {
    SetPositionKind(_NPC, 5);
    SetPositionRing(_NPC, 3);
  } else {
    SetPositionKind(_NPC, 3);
    SetPositionRing(_NPC, 2);
  }
  ++PositionedCount;
  // An NPC is held by one position manager at a time, so it leaves the old one before it joins
  // this one.
  if (_NPC->mPositionManager != PositionManager) {
    if (_NPC->mPositionManager) _NPC->mPositionManager->RemoveNPC(_NPC);
    PositionManager->AddNPC(_NPC);
  }
  PositionClient->UpdateClient();
  FVector Position;
  if (_NPC->ResolveTargetLocation(PositionManager, Position)) return Position;
  // Without a slot position the NPC goes to the spot itself.
  return InvestigateLocation;
}

// Reports the pawns and knowledge held in the two maps to the garbage collector, which cannot find
// them through the registered properties.
void UGloamAIDisturbance::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (auto& Pair : KnowledgeByNPC) {
    if (Pair.Key) _Objects.AddItem(Pair.Key);
    for (UGAIK_Disturbance* Knowledge : Pair.Value) {
      if (Knowledge) _Objects.AddItem(Knowledge);
    }
  }
  for (auto& Pair : EntryByNPC) {
    if (Pair.Key) _Objects.AddItem(Pair.Key);
  }
}
