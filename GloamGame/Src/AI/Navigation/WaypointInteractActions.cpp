/*
 * Lets an NPC use a smart object from a waypoint, or stand guard there while going round a list of
 * look-at settings. The interact action asks IsSmartObjectUsable before it offers a move target,
 * starts or agrees to stop the movement, then hands a pooled behaviour to the run. The guard
 * action keeps its place in the list in the context's mLookAtIndex: Start sets it, Update advances
 * it, and Finish and Abort use it to stop the look-at that is current.
 */
#include "Navigation/WaypointInteractActions.h"

#include "ActionLookAtSettings.h"
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "GloamAIController.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UWaypointAction_Interact) {
  PROPERTY(mInteractionName, CPF_Edit);
  PROPERTY(mSmartObject, CPF_Edit);
  PROPERTY(mTimeLimit, CPF_Edit);
  PROPERTY_BOOL(mCheckSecured, CPF_Edit);
  PROPERTY(mLinkedObject, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAction_GuardSpot) {
  PROPERTY_BOOL(mUseNPCDefinitionDefaults, CPF_Edit);
  PROPERTY(mLookAtSettings, CPF_Edit);
}

// -- Interact ------------------------------------------------------------------------------------

namespace {

// The smart-object type codes an interact action reports, in the order they are tested.
constexpr BYTE InteractKindOrder[] = {20, 21, 24, 23, 19, 22};
// The slot kind of a waypoint NPC ("WaypointNPC").
constexpr BYTE WaypointNPCInteractant = 1;

}  // namespace

// Without mCheckSecured an object and an interaction name are enough. With it, the object must
// also be alive and publish a boolean secured property that reads 0; a missing property counts as
// not usable.
UBOOL UWaypointAction_Interact::IsSmartObjectUsable() {
  if (!mSmartObject || mInteractionName == NAME_None) return FALSE;
  if (!mCheckSecured) return TRUE;
  if (mSmartObject->IsPendingKillActor() || mSmartObject->HasAnyFlags(RF_Unreachable)) return FALSE;
  FGSOPropertyHandle Secured;
  if (!mSmartObject->FindProperty(Secured, FName(NAME_mIsSecured), FName(NAME_AI))) return FALSE;
  // A value of another kind says nothing of the secured state: the object is not taken.
  const FGSOPropertyValue* Value = Secured.GetValue();
  if (!Value || Value->GetType() != GSOPROP_Bool) return FALSE;
  // The cast relies on the type test just above, which lets only boolean values through.
  return static_cast<const FGSOPropertyBool*>(Value)->Value == 0;
}

FString UWaypointAction_Interact::GetDescription() const {
  const FName Tag = mSmartObject ? mSmartObject->Tag : NAME_None;
  return FString::Printf(TEXT("%s : %s"), *Tag.ToString(), *mInteractionName.ToString());
}

UBOOL UWaypointAction_Interact::GetMoveTarget(FWaypointLocation& _OutLocation, AActor* _Waypoint) {
  // The base class fills the location first, so every fallback below can return its result as it
  // stands. The slot's placement is copied over only after the lookup has succeeded.
  const UBOOL bBase = Super::GetMoveTarget(_OutLocation, _Waypoint);
  if (!IsSmartObjectUsable()) return bBase;
  FVector Location;
  FRotator Rotation;
  // Without a slot for the name the waypoint's own placement stays.
  if (!mSmartObject->GetInteractionSlotTransform(WaypointNPCInteractant, mInteractionName, Location, Rotation)) return bBase;
  _OutLocation.mLocation = Location;
  _OutLocation.mOrientation = Rotation;
  _OutLocation.mbOrientationValid = 1;
  return TRUE;
}

UBOOL UWaypointAction_Interact::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  // Usability is asked again here, because the object's state may have changed since the move
  // target was worked out.
  if (!NPC || !IsSmartObjectUsable()) return TRUE;
  auto* Behavior = ConstructPooledObject<UGloamAIBehaviorInteract>(NPC);
  if (!Behavior) return TRUE;
  Behavior->Init(Cast<AGloamAIController>(NPC->Controller));
  Behavior->mSmartObject = TScriptInterface<IGloamSmartObjectInterface>(mSmartObject);
  Behavior->mInteractionName = mInteractionName;
  // GetMoveTarget already offers the slot as the place to walk to, so the behaviour is told to
  // skip its own walk near it.
  Behavior->mInteractFlags |= UGloamAIBehaviorInteract::INTERACTFLAG_SkipWalkNearSlot;
  _OutStep.mBehaviorRequest = Behavior;
  _OutStep.mFlags |= FWaypointActionStep::HandedOver;
  _OutStep.NothingToReport = 0;
  return FALSE;
}

// Returns TRUE on every path, so this method never ends the action: passing the limit only sets a
// flag on the NPC's interaction, if it has one. A limit of 0 means none. With a limit of 10, a
// timer of 9.9 does nothing and 10.0 sets the flag.
UBOOL UWaypointAction_Interact::Update(UActionPathExecutionContext* _Context) {
  if (!_Context || mTimeLimit == 0) return TRUE;
  if (_Context->mStartTimer < static_cast<FLOAT>(mTimeLimit)) return TRUE;
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (NPC && NPC->GetWaypointInteraction()) {
    NPC->mWaypointInteraction.mFlags |= AGloamPawn_NPC::FWaypointInteraction::FLAG_TimeLimitExceeded;
  }
  return TRUE;
}

// Read _OutStopKind only when the result is TRUE: the base class gets it before the object is
// tested.
UBOOL UWaypointAction_Interact::StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) {
  return Super::StopsMovement(_Context, _OutStopKind) && IsSmartObjectUsable();
}

// The first supported code in InteractKindOrder wins, not the lowest. An object that supports 19
// and 24 gives 24, because 24 is tested earlier. 0 means no object or none of these codes.
INT UWaypointAction_Interact::GetInteractionKind() {
  if (!mSmartObject) return 0;
  for (const BYTE Kind : InteractKindOrder) {
    if (mSmartObject->IsObjectTypeSupported(Kind)) return Kind;
  }
  return 0;
}

INT UWaypointAction_Interact::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitInteract(this); }
INT UWaypointAction_Interact::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitInteract(const_cast<UWaypointAction_Interact*>(this));
}

// -- Guard spot ----------------------------------------------------------------------------------

UActionLookAtSettingsBase* UWaypointAction_GuardSpot::GetCurrentLookAt(const UActionPathExecutionContext* _Context) const {
  if (!_Context) return nullptr;
  // Unsigned, so the index before the first start (-1) is never in the list.
  const DWORD Index = static_cast<DWORD>(_Context->mLookAtIndex);
  // As an unsigned value -1 becomes 4294967295, so this single comparison covers both ends of the
  // range. With an empty list every index gives null.
  if (Index >= static_cast<DWORD>(mLookAtSettings.Num())) return nullptr;
  return mLookAtSettings(static_cast<INT>(Index));
}

// Animation and first look-at are started side by side. If there is an animation behaviour the
// action stays running whatever the look-at returns; without one the look-at's own result decides.
UBOOL UWaypointAction_GuardSpot::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (!NPC) return TRUE;
  UGloamAIBehaviorCustomAnimation* Behavior = CreateAnimationBehaviour(_Context, NPC, mUseNPCDefinitionDefaults, nullptr);
  if (Behavior) {
    // Guarding lasts until the action is interrupted: the list never plays out.
    HandOverAnimationBehaviour(Behavior, FALSE, _OutStep);
  }
  UBOOL bLookAtDone = TRUE;
  if (mLookAtSettings.Num() > 0 && mLookAtSettings(0)) {
    _Context->mLookAtIndex = 0;
    _Context->mUpdateTimer = 0.f;
    bLookAtDone = mLookAtSettings(0)->OnLookAtStarted(_Context, _OutStep);
  }
  if (Behavior) return FALSE;
  _OutStep.NothingToReport = 0;
  return bLookAtDone;
}

// TRUE keeps the action running. A look-at that is over is stopped before the next one starts, and
// the index wraps: with three entries, 2 is followed by (2 + 1) % 3 = 0. A single entry follows
// itself.
UBOOL UWaypointAction_GuardSpot::Update(UActionPathExecutionContext* _Context) {
  UActionLookAtSettingsBase* Current = GetCurrentLookAt(_Context);
  if (!Current) return TRUE;
  if (Current->OnLookAtUpdate(_Context, Animations.Num() > 0, TRUE)) return TRUE;
  Current->OnLookAtStopped(_Context);
  const INT Next = (_Context->mLookAtIndex + 1) % mLookAtSettings.Num();
  _Context->mUpdateTimer = 0.f;
  _Context->mLookAtIndex = Next;
  UActionLookAtSettingsBase* NextLookAt = mLookAtSettings(Next);
  // An empty entry in the list ends the action, since FALSE means no longer running.
  if (!NextLookAt) return FALSE;
  // OnLookAtStarted needs a step to write to, but Update has none to return, so this one is
  // dropped afterwards.
  FWaypointActionStep Fresh;
  // OnLookAtStarted returns TRUE when it is already done, while Update returns TRUE when still
  // running, hence the negation.
  return !NextLookAt->OnLookAtStarted(_Context, Fresh);
}

void UWaypointAction_GuardSpot::Finish(UActionPathExecutionContext* _Context) {
  Super::Finish(_Context);
  // A run whose index is still -1 has no current look-at, so nothing is stopped for it.
  if (UActionLookAtSettingsBase* Current = GetCurrentLookAt(_Context)) Current->OnLookAtStopped(_Context);
}

void UWaypointAction_GuardSpot::Abort(UActionPathExecutionContext* _Context) {
  Super::Abort(_Context);
  if (UActionLookAtSettingsBase* Current = GetCurrentLookAt(_Context)) Current->OnLookAtStopped(_Context);
}

INT UWaypointAction_GuardSpot::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitGuardSpot(this); }
INT UWaypointAction_GuardSpot::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitGuardSpot(const_cast<UWaypointAction_GuardSpot*>(this));
}
