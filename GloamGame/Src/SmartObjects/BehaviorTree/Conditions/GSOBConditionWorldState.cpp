/*
 * Answers behaviour tree questions about the world around a smart object: the NPC that owns it or
 * interacts with it, the alert and chase states, an objective's state and a saved global value.
 * The NPC conditions reach their pawn in two ways, through the event's interactant or through the
 * actor that owns the tree, and small helpers do both walks. The others read managers hung on the
 * current game info. Nothing is cached, so each evaluation reads the present state, and a broken
 * link in the walk gives FALSE.
 */
#include "BehaviorTree/Conditions/GSOBConditionWorldState.h"

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCString.h"

// Passed with the hero's location to the room visit, which looks for NPCs around him.
IMPLEMENT_CLASS(UGSOBConditionNPCPreventInteraction) { PROPERTY(mRadius, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionIsNPCDead) {}
IMPLEMENT_CLASS(UGSOBConditionOwnedByNPC) {}
IMPLEMENT_CLASS(UGSOBConditionNPCHasLoot) {}
IMPLEMENT_CLASS(UGSOBConditionNPCBodyPosition) { PROPERTY(mBodyPosition, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionInteractantNPCContainerID) { PROPERTY(mContainerId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionNPCWaypointTimeLimitExceeded) {}
IMPLEMENT_CLASS(UGSOBConditionAlertMode) {}
IMPLEMENT_CLASS(UGSOBConditionChaseMode) {}
IMPLEMENT_CLASS(UGSOBConditionObjectiveState) {}
IMPLEMENT_CLASS(UGSOBConditionGlobalVariable) {}

void RegisterSmartObjectWorldStateConditionNatives(FNativePackageContents& P) {
  P.Class<UGSOBConditionNPCPreventInteraction>();
  P.Class<UGSOBConditionIsNPCDead>();
  P.Class<UGSOBConditionOwnedByNPC>();
  P.Class<UGSOBConditionNPCHasLoot>();
  P.Class<UGSOBConditionNPCBodyPosition>();
  P.Class<UGSOBConditionInteractantNPCContainerID>();
  P.Class<UGSOBConditionNPCWaypointTimeLimitExceeded>();
  P.Class<UGSOBConditionAlertMode>();
  P.Class<UGSOBConditionChaseMode>();
  P.Class<UGSOBConditionObjectiveState>();
  P.Class<UGSOBConditionGlobalVariable>();
}

namespace {

// The player's pickpocket tree asks this one while the hero flees; it must not stop him there.
// clang-format off
const TCHAR GPickpocketChaseCondition[] = TEXT("LD_000_So_-SubBTreePlayer.Pickpocket_Player-SubBTree:GSOBSelectorNode_1.GSOBConditionalNode_5.GSOBSelectorNode_2.GSOBConditionalNode_2.GSOBConditionChaseMode_1");
// clang-format on

AGloamPawn_NPC* InteractantNPCOf(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) {
  // The interactant comes as an interface pointer, and Cast works on UObject. The dynamic_cast
  // crosses from the one to the other, and an interactant that is not an NPC ends as null.
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  return Interactant ? Cast<AGloamPawn_NPC>(dynamic_cast<UObject*>(Interactant)) : nullptr;
}

AActor* OwnerActorOf(const UGSOBehaviorTreeInstance* _Instance) { return _Instance ? _Instance->GetOwnerActor() : nullptr; }

// The actor that owns the owner actor, in the engine's sense.
AActor* OwningActorOf(const UGSOBehaviorTreeInstance* _Instance) {
  const AActor* Owner = OwnerActorOf(_Instance);
  return Owner ? Owner->Owner : nullptr;
}

FString QuotedWorldEnumValue(const TCHAR* _EnumName, BYTE _Value) {
  return FString::Printf(TEXT("\"%s\""), *SOEventEnumValueName(_EnumName, _Value));
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// NPCs.

UBOOL UGSOBConditionNPCPreventInteraction::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*, IGloamSmartObjectInterface*) {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const UGloamRoomSystem* Rooms = Hero ? GetRoomSystemFromPawn(Hero) : nullptr;
  if (!Rooms) return FALSE;
  INT Room = Hero->GetCurrentRoomId();
  // An id of zero or less is taken as "no current room", and the room is then looked up from the
  // hero's location.
  if (Room <= 0) {
    UBOOL bFound = FALSE;
    FVector Looked;
    Room = GetRoomIDAtLocation(Hero->Location, bFound, Looked);
  }
  // The class filter is what allows the static_cast in the visitor: widening the class passed here
  // would make that cast invalid. The result of the visit is the result of the condition.
  return Rooms->VisitRoomActorsOfClass(Room, AGloamPawn_NPC::StaticClass(), Hero->Location, mRadius, [](AActor* _Actor, FLOAT) {
    const AGloamPawn_NPC* NPC = static_cast<const AGloamPawn_NPC*>(_Actor);
    // The comparison is strict, so an NPC whose awareness is exactly AwareAbove does not count.
    // Dead NPCs are left out whatever their awareness.
    return !NPC->IsDead() && NPC->GetAwarenessState() > AwareAbove;
  });
}

UBOOL UGSOBConditionIsNPCDead::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent*, IGloamSmartObjectInterface*) {
  AActor* Owner = OwnerActorOf(_Instance);
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Owner);
  // The tree may run on the NPC itself or on a smart object the NPC owns. For the second case the
  // walk goes one owner further, and other kinds of actor are not followed.
  if (!NPC && Cast<AGloamSmartObject>(Owner)) NPC = Cast<AGloamPawn_NPC>(Owner->Owner);
  return NPC && NPC->IsDead();
}

UBOOL UGSOBConditionOwnedByNPC::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent*, IGloamSmartObjectInterface*) {
  // Starts at the owner's owner, so an NPC that runs the tree itself does not satisfy this unless
  // another NPC owns it.
  return Cast<AGloamPawn_NPC>(OwningActorOf(_Instance)) != nullptr;
}

UBOOL UGSOBConditionNPCHasLoot::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent*, IGloamSmartObjectInterface*) {
  // The tree's owner must be the NPC itself. Unlike the death test, this does not step from a
  // smart object to the NPC that owns it.
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(OwnerActorOf(_Instance));
  if (!NPC) return FALSE;
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    // One filled slot is enough, and the search stops there.
    if (NPC->GetLootInstance(Slot)) return TRUE;
  }
  return FALSE;
}

UBOOL UGSOBConditionNPCBodyPosition::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                              IGloamSmartObjectInterface*) {
  const AGloamPawn_NPC* NPC = InteractantNPCOf(_Instance, _Event);
  return NPC && NPC->mBodyPosition == mBodyPosition;
}

FString UGSOBConditionNPCBodyPosition::GetParamsString() { return QuotedWorldEnumValue(TEXT("EBodyPosition"), mBodyPosition); }

UBOOL UGSOBConditionInteractantNPCContainerID::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                                        IGloamSmartObjectInterface*) {
  const AGloamPawn_NPC* NPC = InteractantNPCOf(_Instance, _Event);
  // The container is known to the controller, not the pawn, so an NPC without a controller of this
  // class gives FALSE.
  AGloamAIController* Controller = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
  return Controller && Controller->GetCurrentContainerID() == mContainerId;
}

FString UGSOBConditionInteractantNPCContainerID::GetParamsString() {
  // The enum is looked up by name at run time. If it is not loaded, the text stays empty.
  if (!FindObject<UEnum>(ANY_PACKAGE, TEXT("EContainerID"), TRUE)) return FString();
  return QuotedWorldEnumValue(TEXT("EContainerID"), mContainerId);
}

UBOOL UGSOBConditionNPCWaypointTimeLimitExceeded::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                                           IGloamSmartObjectInterface*) {
  const AGloamPawn_NPC* NPC = InteractantNPCOf(_Instance, _Event);
  const AGloamPawn_NPC::FWaypointInteraction* Record = NPC ? NPC->GetWaypointInteraction() : nullptr;
  // The record holds several facts as bits, so the flag is masked out. An NPC without a waypoint
  // interaction has no limit to exceed and gives FALSE.
  return Record && (Record->mFlags & AGloamPawn_NPC::FWaypointInteraction::FLAG_TimeLimitExceeded) != 0;
}

// ----------------------------------------------------------------------------------------------
// The game.

UBOOL UGSOBConditionAlertMode::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*, IGloamSmartObjectInterface*) {
  const UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  return AI && AI->IsAlertModeActive();
}

UBOOL UGSOBConditionChaseMode::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*, IGloamSmartObjectInterface*) {
  // One single node is exempted by its full path, compared without regard to case. Renaming or
  // moving a node on that path changes the string, and the exemption then no longer applies.
  if (appStricmp(*GetPathName(), GPickpocketChaseCondition) == 0) return FALSE;
  return GCurrentGameInfo && GCurrentGameInfo->PollSubManager();
}

UBOOL UGSOBConditionObjectiveState::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                             IGloamSmartObjectInterface*) {
  // The objective and the state it must have come from config data on the object, not from the
  // condition, so the same node can serve many objects.
  const auto* Config = Cast<UGSOConfigDataObjectiveStateInstance>(FindConfigData(UGSOConfigDataObjectiveState::StaticClass(), _Instance, _Event));
  const UGloamObjectiveManager* Objectives = GCurrentGameInfo ? GCurrentGameInfo->mObjectiveManager : nullptr;
  if (!Config || !Objectives) return FALSE;
  const UGloamObjectiveBase* Objective = Objectives->FindObjectiveByReference(FGloamTessitId(Config->mSectionGuid, Config->mUniqueID));
  const FGloamObjectiveRecord* Record = Objectives->GetObjectiveRecordOf(Objective);
  // Equality is required: an objective that has moved on to another state no longer matches.
  return Record && Record->mState == (INT)Config->mState;
}

UBOOL UGSOBConditionGlobalVariable::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                             IGloamSmartObjectInterface*) {
  const UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  const auto* PickUp = Component ? Cast<UGSOConfigDataPickUp>(Component->FindConfigData(UGSOConfigDataPickUp::StaticClass(),
                                                                                           GetEffectiveGroup(_Event), FALSE))
                                 : nullptr;
  const AActor* Owner = OwnerActorOf(_Instance);
  // The pick-up data must ask for the global variable. Without that flag the stored value is not
  // looked at.
  if (!PickUp || !PickUp->mUseGlobalVariable || !Owner || !GCurrentGameInfo) return FALSE;
  // The key is the owner actor's path name, so two placed objects have separate values, and a
  // renamed actor looks under a new key.
  return (UBOOL)GCurrentGameInfo->mLevelScriptGlobals.GetValue(*Owner->GetPathName());
}
