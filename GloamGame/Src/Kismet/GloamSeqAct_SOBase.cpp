/*
 * Holds level-script actions back until the smart objects they target are initialized, then sends
 * the request to the usable ones. Activated notes the targets that are still initializing and
 * registers the action as their listener. Each UpdateOp first asks IsWaitingForTargets and returns
 * FALSE, which keeps the action running, while any are pending; then it fetches its targets with
 * GetUsableTargets. That order matters, because GetUsableTargets yields nothing while a target is
 * pending. In the editor, the choices for groups and states are read from the definition behind
 * the first target.
 */
#include "GloamSeqAct_SOBase.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyHandle.h"
#include "GloamNames.h"
#include "GloamPropertyForwarding.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnController.h"

IMPLEMENT_CLASS(UGloamSeqAct_SOBase) {
  IMPLEMENTS(IGloamSmartObjectInitializationListener);
  PROPERTY(mGroupName, CPF_Edit);
  PROPERTY(mPendingTargets, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_SORequestState) { PROPERTY(mStateName, CPF_Edit); }
IMPLEMENT_CLASS(UGloamSeqAct_SORequestCancel) {}
IMPLEMENT_CLASS(UGloamSeqAct_SOSetInteractibility) { PROPERTY_BOOL(bInteractible, CPF_Edit); }
IMPLEMENT_CLASS(UGloamSeqAct_SODialSymbolFound) {}
IMPLEMENT_CLASS(UGloamSeqAct_SOMedallionSymbolFound) { PROPERTY_INT(mSymbolIndex, CPF_Edit); }
IMPLEMENT_CLASS(UGloamSeqAct_SOComboLockOverride) { PROPERTY_BOOL(bOverrideActive, CPF_Edit); }
IMPLEMENT_CLASS(UGloamSeqAct_SOSimulatePickUp) { PROPERTY(mInteractant, CPF_Edit); }

namespace {

const TCHAR* const TargetLink = TEXT("Target");

// The group's value of that name on the target; FALSE when it has none.
UBOOL FindGroupProperty(const TScriptInterface<IGloamSmartObjectInterface>& _Target, FGSOPropertyHandle& _OutHandle,
                        FName _Name, FName _Group) {
  return _Target.GetInterface() && _Target->FindProperty(_OutHandle, _Name, _Group);
}

// Stores _NewValue in a boolean property (or an integer one with _bIntegerToo) and tells its
// owner; an equal value, or a property of another kind, changes nothing.
void SetTargetProperty(const TScriptInterface<IGloamSmartObjectInterface>& _Target, FName _Name, FName _Group, INT _NewValue,
                       UBOOL _bIntegerToo) {
  FGSOPropertyHandle Handle;
  if (!FindGroupProperty(_Target, Handle, _Name, _Group) || !Handle.IsValid()) return;
  FGSOPropertyValue* Value = Handle.GetValue();
  if (Value->GetType() == GSOPROP_Bool) {
    auto* Bool = static_cast<FGSOPropertyBool*>(Value);
    // Any value but 0 is stored as 1, so that the comparison below sees 5 and 1 as equal.
    const BYTE New = _NewValue ? 1 : 0;
    // Returns before LastValue is touched, so LastValue keeps the value from before the last real
    // change.
    if (Bool->Value == New) return;
    Bool->LastValue = Bool->Value;
    Bool->Value = New;
  } else if (_bIntegerToo && Value->GetType() == GSOPROP_Int) {
    auto* Int = static_cast<FGSOPropertyInt*>(Value);
    if (Int->Value == _NewValue) return;
    Int->LastValue = Int->Value;
    Int->Value = _NewValue;
  } else {
    return;
  }
  // Reached only after a change, with both values already stored: a step from 0 to 1 shows the
  // owner LastValue 0 and Value 1.
  ForwardToOwnerComponent(Handle, Value);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The base.

UGloamSeqAct_SOBase::UGloamSeqAct_SOBase() {
  // Its targets are driven through their interface, not through a handler of their own.
  bCallHandler = 0;
}

// A static actor counts as ready whether or not it has begun play.
UBOOL UGloamSeqAct_SOBase::IsActorReadyForPlay(const AActor* _Actor) {
  return _Actor && (_Actor->bHasBegunPlay || _Actor->bStatic);
}

// Asks for more than IsActorReadyForPlay: no controller initialization may be pending, and a smart
// object must have reached its complete stage. Actors of other classes have no stage to check and
// pass without one.
UBOOL UGloamSeqAct_SOBase::IsActorInitialized(const AActor* _Actor) {
  if (!IsActorReadyForPlay(_Actor) || AController::IsPendingInitialization(_Actor)) return FALSE;
  const auto* SmartObject = Cast<AGloamSmartObject>(_Actor);
  return !SmartObject || SmartObject->mInitStage == SOSTAGE_Complete;
}

void UGloamSeqAct_SOBase::Activated() {
  Super::Activated();
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TargetLink);
  for (UObject* Object : Objects) {
    auto* Actor = Cast<AActor>(Object);
    auto* Interface = InterfaceCast<IGloamSmartObjectInterface>(Object);
    // Only a target that is in play but not yet initialized is waited for. One that is not in play
    // is passed over here, and GetUsableTargets leaves it out later if it is still not ready.
    if (!Actor || !Interface || !IsActorReadyForPlay(Actor) || IsActorInitialized(Actor)) continue;
    // The two steps belong together: the registration brings the callback, and the list entry
    // keeps the action waiting and lets the callback recognise the object.
    Interface->RegisterInitListener(TScriptInterface<IGloamSmartObjectInitializationListener>(this));
    mPendingTargets.AddItem(Actor);
  }
}

void UGloamSeqAct_SOBase::OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) {
  const INT Index = mPendingTargets.FindItemIndex(_SmartObject);
  // An object that is not being waited for is ignored, for instance one that IsWaitingForTargets
  // has already dropped from the list.
  if (Index == INDEX_NONE) return;
  mPendingTargets.RemoveSwap(Index);
  _SmartObject->UnregisterInitListener(TScriptInterface<IGloamSmartObjectInitializationListener>(this));
}

// Checks the targets' state itself instead of relying on the callback alone, so a target that
// finished without reaching OnSmartObjectInitialized does not hold the action up.
UBOOL UGloamSeqAct_SOBase::IsWaitingForTargets() {
  // Runs from the end because RemoveSwap fills the gap with the last entry, which has then been
  // checked already.
  for (INT i = mPendingTargets.Num() - 1; i >= 0; --i) {
    AActor* Target = mPendingTargets(i);
    if (Target && !Target->IsPendingKillActor() && IsActorInitialized(Target)) mPendingTargets.RemoveSwap(i);
  }
  return mPendingTargets.Num() > 0;
}

void UGloamSeqAct_SOBase::GetUsableTargets(TArray<TScriptInterface<IGloamSmartObjectInterface>>& _OutTargets) const {
  _OutTargets.Empty();
  // An empty result can therefore mean that a target is still pending or that none is usable;
  // callers tell the two apart by asking IsWaitingForTargets first.
  if (mPendingTargets.Num() > 0) return;
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TargetLink);
  for (UObject* Object : Objects) {
    auto* Actor = Cast<AActor>(Object);
    // Tested again at the time of use, since a target may have been destroyed after the action was
    // activated.
    if (!Actor || Actor->IsPendingKillActor() || Actor->HasAnyFlags(RF_Unreachable) || !IsActorInitialized(Actor)) continue;
    TScriptInterface<IGloamSmartObjectInterface> Target(Actor);
    if (Target.GetInterface()) _OutTargets.AddItem(Target);
  }
}

// The first target sets the class, and the others must be of that class or derive from it, so the
// order counts: a base object followed by a derived one passes, the reverse does not. With no
// targets, or a null among them, it returns FALSE and leaves the output null.
UBOOL UGloamSeqAct_SOBase::AllTargetsShareClass(UObject*& _OutFirstTarget) const {
  _OutFirstTarget = nullptr;
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TargetLink);
  if (Objects.Num() == 0 || !Objects(0)) return FALSE;
  for (UObject* Object : Objects) {
    if (!Object || !Object->IsA(Objects(0)->GetClass())) return FALSE;
  }
  _OutFirstTarget = Objects(0);
  return TRUE;
}

// The logic descriptor of the edition definition the first target is built from.
static const UGSOComponentSystemDescriptor* FindFirstTargetLogic(const UGloamSeqAct_SOBase* _Action) {
  UObject* First = nullptr;
  // Targets of mixed classes give null, so the editor does not offer names that might exist on the
  // first target alone.
  return _Action->AllTargetsShareClass(First) ? GetEditionLogicDescriptor(First) : nullptr;
}

// Returns the first global config data whose group name matches; the cast passes over entries of
// other kinds.
UGSOConfigDataGlobal* UGloamSeqAct_SOBase::FindFirstTargetGlobal(FName _Group) const {
  const UGSOComponentSystemDescriptor* Logic = FindFirstTargetLogic(this);
  if (!Logic) return nullptr;
  for (UGSOConfigData* ConfigData : Logic->mConfigData) {
    auto* Global = Cast<UGSOConfigDataGlobal>(ConfigData);
    if (Global && Global->GetGroupName() == _Group) return Global;
  }
  return nullptr;
}

void UGloamSeqAct_SOBase::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  const UGSOComponentSystemDescriptor* Logic = FindFirstTargetLogic(this);
  // The group choices come from the descriptor alone. The base class answers for other properties,
  // and for this one when no descriptor is found.
  if (Logic && Property && Property->GetFName() == FName(TEXT("mGroupName"))) {
    Logic->GetEditorChoices(Property, INDEX_NONE, OutChoices);
    return;
  }
  Super::GetPropertyValueChoices(Property, OutChoices);
}

// ----------------------------------------------------------------------------------------------
// States, cancellations, interactivity.

UBOOL UGloamSeqAct_SORequestState::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  TArray<TScriptInterface<IGloamSmartObjectInterface>> Targets;
  GetUsableTargets(Targets);
  for (const TScriptInterface<IGloamSmartObjectInterface>& Target : Targets) {
    Target->RequestState(mStateName.GetIndex(), nullptr, mGroupName, 2);
  }
  // Also reached without any usable target: the loop is skipped and the action still finishes.
  return TRUE;
}

void UGloamSeqAct_SORequestState::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property || Property->GetFName() != FName(TEXT("mStateName"))) return;
  // The states on offer depend on mGroupName, so the group has to be chosen first.
  if (const UGSOConfigDataGlobal* Global = FindFirstTargetGlobal(mGroupName)) {
    for (const FName& State : Global->mStateNameList) OutChoices.AddItem(State.ToString());
  }
}

UGloamSeqAct_SORequestCancel::UGloamSeqAct_SORequestCancel() {
  // UpdateOp picks the one output that fits the outcome, so the outputs must not fire by
  // themselves at the end.
  bAutoActivateOutputLinks = 0;
  OutputLinks(0).LinkDesc = TEXT("Cancelled");
  AddOutputLink(TEXT("Not Cancelled"));
}

UBOOL UGloamSeqAct_SORequestCancel::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  TArray<TScriptInterface<IGloamSmartObjectInterface>> Targets;
  GetUsableTargets(Targets);
  // Unlike the sibling actions, this one stays active without a usable target and tries again on
  // the next update; neither output fires until then.
  if (Targets.Num() == 0) return FALSE;
  UBOOL bCancelled = FALSE;
  // Only the first usable target is asked, however many are linked.
  auto* SmartObject = Cast<AGloamSmartObject>(Targets(0).GetObject());
  const UGSOInteractionSlot* Slot = SmartObject ? SmartObject->GetInteractionSlot() : nullptr;
  UGSOInteractionSlotTicket* Current = Slot ? Slot->mCurrentTicket : nullptr;
  // A cancellation is requested only when an interactant holds the slot through a ticket of this
  // group. In every other case bCancelled stays FALSE and "Not Cancelled" fires.
  if (Current && Current->mInteractant && Current->mGroupName == mGroupName) {
    bCancelled = Targets(0)->RequestInteractionCancellation(Current, 1, 2).ResultMatchesMode(0);
  }
  ActivateOutputLink(bCancelled ? 0 : 1);
  return TRUE;
}

UBOOL UGloamSeqAct_SOSetInteractibility::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  TArray<TScriptInterface<IGloamSmartObjectInterface>> Targets;
  GetUsableTargets(Targets);
  for (const TScriptInterface<IGloamSmartObjectInterface>& Target : Targets) {
    Target->SetInteractivityLayer(0, TRUE, bInteractible, mGroupName);
    Target->SetSOTickingPolicy(TRUE);
  }
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Puzzle properties.

UBOOL UGloamSeqAct_SODialSymbolFound::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  TArray<TScriptInterface<IGloamSmartObjectInterface>> Targets;
  GetUsableTargets(Targets);
  for (const TScriptInterface<IGloamSmartObjectInterface>& Target : Targets) {
    // The last argument accepts an integer property of this name as well as a boolean one; both
    // end up as 1.
    SetTargetProperty(Target, FName(NAME_mDialSymbolFound), mGroupName, 1, TRUE);
  }
  return TRUE;
}

UBOOL UGloamSeqAct_SOMedallionSymbolFound::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  static const EName Symbols[] = {NAME_mMedallionSymbol1Found, NAME_mMedallionSymbol2Found, NAME_mMedallionSymbol3Found,
                                  NAME_mMedallionSymbol4Found};
  // The index counts from 0: 0 picks the first symbol and 3 the fourth, while -1 or 4 ends the
  // action without touching a target.
  if (mSymbolIndex < 0 || mSymbolIndex >= INT(ARRAY_COUNT(Symbols))) return TRUE;
  TArray<TScriptInterface<IGloamSmartObjectInterface>> Targets;
  GetUsableTargets(Targets);
  for (const TScriptInterface<IGloamSmartObjectInterface>& Target : Targets) {
    SetTargetProperty(Target, FName(Symbols[mSymbolIndex]), mGroupName, 1, TRUE);
  }
  return TRUE;
}

UBOOL UGloamSeqAct_SOComboLockOverride::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  TArray<TScriptInterface<IGloamSmartObjectInterface>> Targets;
  GetUsableTargets(Targets);
  for (const TScriptInterface<IGloamSmartObjectInterface>& Target : Targets) {
    // Only a boolean property is accepted here; an integer one of the same name stays as it is.
    SetTargetProperty(Target, FName(NAME_mComboOverrideActive), mGroupName, bOverrideActive, FALSE);
  }
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Picking up.

UBOOL UGloamSeqAct_SOSimulatePickUp::UpdateOp(FLOAT /*DeltaTime*/) {
  if (IsWaitingForTargets()) return FALSE;
  // An interactant that is an actor must be alive and initialized, just like a target, and the
  // action stays active until it is. Any other object only has to be alive.
  if (auto* Actor = Cast<AActor>(mInteractant)) {
    if (Actor->IsPendingKillActor() || Actor->HasAnyFlags(RF_Unreachable) || !IsActorInitialized(Actor)) return FALSE;
  } else if (mInteractant && (mInteractant->IsPendingKill() || mInteractant->HasAnyFlags(RF_Unreachable))) {
    return FALSE;
  }
  auto* Interactant = InterfaceCast<IGloamSmartObjectInteractant>(mInteractant);
  // A null interactant gets past both checks above and ends the action here, as does an object
  // without the interface, since waiting would not change either.
  if (!Interactant) return TRUE;
  TArray<TScriptInterface<IGloamSmartObjectInterface>> Targets;
  GetUsableTargets(Targets);
  for (const TScriptInterface<IGloamSmartObjectInterface>& Target : Targets) {
    Interactant->OnPickUpObject(Cast<AGloamSmartObject>(Target.GetObject()));
  }
  return TRUE;
}
