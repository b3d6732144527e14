// The level-script actions on smart objects: they wait for targets still starting, then request
// states and interactions (one running request per action id and object, through the game's
// registry), set interactivity and puzzle properties, move combination-lock slots and pick up.
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamGameInfo.h"
#include "GloamLevelScriptTickets.h"
#include "GloamSeqAct_SOBase.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnSequenceVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Drives the level-script actions one by one, calling their activation and update by hand instead
// of running a level. The fixture puts its own game info, with a fresh ticket registry, in the
// global pointer, and each test builds actions through MakeAction, linked to a target that is
// already started. Run gives an action one update; the test then reads which outputs fired, what
// the target noted in Calls, and which entries, tickets and listeners are left. Interactions never
// end by themselves here: a test calls Finish on the target, which tells the registered listeners.
extern AGloamGameInfo* GCurrentGameInfo;

namespace {

// The result owns its characters, so a noted call does not depend on the name or its temporary
// string.
std::string Str(FName _Name) { return std::string(*_Name.ToString()); }

// A smart object that answers the actions' requests as the test sets it and notes them.
class ATestActionTarget : public AGloamSmartObject {
  // The last argument must be the package name that the fixture registers, or the class would not
  // belong to it.
  DECLARE_CLASS(ATestActionTarget, AGloamSmartObject, 0, SOActionTests)

public:
  // The requests in the order they came, compared as whole lists. RequestInteraction, the result
  // listener calls and the lookups add nothing here, so expected lists leave them out.
  std::vector<std::string> Calls;
  // Backs FindProperty; while it is null, every lookup fails.
  UGloamSmartObjectDataSystem* Data = nullptr;
  // Reserved and not yet released, so an empty array after a test step means that no slot was
  // leaked.
  TArray<UGSOInteractionSlotTicket*> Tickets;
  TArray<UGloamSmartObjectResultListener*> Listeners;
  // Stays null except in the combination-lock test, and is only given out for the group "Lock".
  UGSOConfigDataComboLockInstance* Lock = nullptr;
  UBOOL bRefuseReservation = FALSE;
  // Put into the result of RequestInteraction: the tests use 0 for an accepted request and 4 for a
  // refused one.
  BYTE RequestStatus = 0;
  BYTE CancelStatus = 0;
  // Incremented before use, so the first ticket is 1 and 0 remains free to mean no ticket, as
  // Finish uses it.
  QWORD NextTicketId = 0;

  UGSOInteractionSlotTicket* ReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE _Method, FName _ActionId,
                                                    FName _Group) override {
    // Noted before the refusal below, so a refused attempt still shows in Calls. The order is
    // action id, group, slot kind, method; to_string prints the bytes as numbers, not as
    // characters.
    Calls.push_back("Reserve " + Str(_ActionId) + " " + Str(_Group) + " " + std::to_string(_SlotKind) + " " + std::to_string(_Method));
    if (bRefuseReservation) return nullptr;
    auto* Ticket = ConstructObject<UGSOInteractionSlotTicket>(this);
    Ticket->mInteractant = _Interactant;
    Ticket->mActionId = _ActionId;
    Ticket->mGroupName = _Group;
    Ticket->mTicketId = ++NextTicketId;
    Tickets.AddItem(Ticket);
    return Ticket;
  }
  void ReleaseInteractionSlot(UObject* _Interactant, UGSOInteractionSlotTicket* _Ticket) override {
    // The cast shows who gives the slot back: a caller other than the ticket registry is noted as
    // "?", which makes a comparison with the expected list fail.
    Calls.push_back(std::string("Release ") + (Cast<UGloamLevelScriptTicketRegistry>(_Interactant) ? "by the registry" : "?"));
    Tickets.RemoveItem(_Ticket);
  }
  FGloamSORequestResult RequestInteraction(UGSOInteractionSlotTicket* _Ticket, UBOOL) override {
    FGloamSORequestResult Result;
    // The ticket's id goes into the result, which ties the answer to the reservation it belongs
    // to.
    Result.InitRequestResult(0, RequestStatus, this, _Ticket->mTicketId, 0);
    return Result;
  }
  FGloamSORequestResult RequestInteractionCancellation(UGSOInteractionSlotTicket* _Ticket, BYTE _CancelType, BYTE _Mode) override {
    // Only noted: the ticket is neither released nor marked, so the same one can be cancelled
    // again in a later round.
    Calls.push_back("Cancel " + std::to_string(_Ticket->mTicketId) + " " + std::to_string(_CancelType) + " " + std::to_string(_Mode));
    FGloamSORequestResult Result;
    Result.InitRequestResult(0, CancelStatus, this, _Ticket->mTicketId, 0);
    return Result;
  }
  // AddUniqueItem gives the index of the new or the existing item, so registering twice keeps one
  // entry and still returns TRUE.
  UBOOL RegisterResultListener(UGloamSmartObjectResultListener* _Listener) override { return Listeners.AddUniqueItem(_Listener) >= 0; }
  // RemoveItem gives the number removed, so an unknown listener returns FALSE.
  UBOOL UnregisterResultListener(UGloamSmartObjectResultListener* _Listener) override { return Listeners.RemoveItem(_Listener) > 0; }
  FGloamSORequestResult RequestState(INT _State, UObject* _Source, FName _Group, BYTE _Mode) override {
    // The state comes as a name index and is turned back into a name to be readable. The suffix
    // appears only for a source that is not null.
    Calls.push_back("State " + Str(FName(static_cast<EName>(_State))) + " " + Str(_Group) + " " + std::to_string(_Mode) +
                    (_Source ? " with a source" : ""));
    return FGloamSORequestResult();
  }
  void SetInteractivityLayer(INT _Layer, UBOOL _bSet, UBOOL _bInteractible, FName _Group) override {
    Calls.push_back("Layer " + std::to_string(_Layer) + " " + std::to_string(_bSet) + " " + std::to_string(_bInteractible) + " " + Str(_Group));
  }
  void SetSOTickingPolicy(UBOOL _bTick) override { Calls.push_back("Ticking " + std::to_string(_bTick)); }
  void RegisterInitListener(const FScriptInterface& _Listener) override {
    Calls.push_back("Listen");
    // Kept as well as noted, so that a later unregistration has something to remove and returns a
    // true count.
    mInitListeners.AddUniqueItem(_Listener);
  }
  INT UnregisterInitListener(const FScriptInterface& _Listener) override {
    Calls.push_back("Unlisten");
    return mInitListeners.RemoveItem(_Listener);
  }
  UBOOL FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) override {
    // The list key picks the property list and the name picks the value in it. When either is
    // absent the handle is left untouched and the caller gets FALSE.
    FGSOPropertyValue* Value = Data ? Data->FindPropertyInList(_ListKey, _PropertyName) : nullptr;
    if (!Value) return FALSE;
    _OutHandle.Init(this, Data, Value);
    return TRUE;
  }
  UGSOConfigData* FindConfigDataType(UClass* _Class, FName _Group) override {
    return _Class == UGSOConfigDataComboLock::StaticClass() && _Group == FName(TEXT("Lock")) ? Lock : nullptr;
  }

  // The running interaction ends: the listeners hear it as the smart object tells them.
  void Finish(UBOOL _bCompleted) {
    FGloamSORequestResult Result;
    // A completed interaction is reported as 2 with status 0, a failed one as 0 with status 4. The
    // id is that of the oldest ticket still held, or 0 when there is none.
    Result.InitRequestResult(_bCompleted ? 2 : 0, _bCompleted ? 0 : 4, this, Tickets.Num() ? Tickets(0)->mTicketId : 0, 0);
    // A copy, because listeners unregister while they are being told: after a completed request
    // the test finds Listeners empty. Walking the member itself would mean iterating over an array
    // that shrinks.
    const TArray<UGloamSmartObjectResultListener*> Heard = Listeners;
    for (UGloamSmartObjectResultListener* Listener : Heard) {
      if (_bCompleted) Listener->delegateOnInteractionCompleted(this, Result);
      else Listener->delegateOnInteractionFailed(this, Result);
    }
  }
};
IMPLEMENT_CLASS(ATestActionTarget) {}

class UTestPicker : public UObject, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UTestPicker, UObject, 0, SOActionTests)

public:
  // Kept in the order of the calls, which the pick-up test checks against the order of the linked
  // targets.
  TArray<AActor*> PickedUp;
  BYTE GetInteractantType() override { return 2; }
  void OnPickUpObject(AActor* _Object) override { PickedUp.AddItem(_Object); }
};
// Inheriting the interface in C++ does not tell the class object about it; this entry does.
IMPLEMENT_CLASS(UTestPicker) { IMPLEMENTS(IGloamSmartObjectInteractant); }

class GloamSeqActSOActionsTest : public testing::Test {
protected:
  GloamSeqActSOActionsTest() : Level(TEXT("SOActionMap")) {
    // Has to come before MakeTarget below, which spawns one of these classes.
    UObject::StaticRegisterNativePackage(TEXT("SOActionTests"), [](FNativePackageContents& P) {
      P.Class<ATestActionTarget>();
      P.Class<UTestPicker>();
    });
    // Saved before it is overwritten, so that the destructor can put back whatever was there, null
    // included.
    SavedGameInfo = GCurrentGameInfo;
    GCurrentGameInfo = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    GCurrentGameInfo->LevelScriptTickets = ConstructObject<UGloamLevelScriptTicketRegistry>(GCurrentGameInfo);
    Target = MakeTarget();
    Sequence = ConstructObject<USequence>(Level.GetPackage());
  }
  // The body runs before the members are destroyed, so the global pointer has left this level's
  // game info by the time Level goes.
  ~GloamSeqActSOActionsTest() override { GCurrentGameInfo = SavedGameInfo; }

  // Gives a target that counts as fully started, so an action can act on it in its first update.
  // Tests that need one still starting set mInitStage back afterwards.
  ATestActionTarget* MakeTarget() {
    auto* Object = Level.Spawn<ATestActionTarget>(FVector(0, 0, 0));
    Object->bHasBegunPlay = 1;
    Object->mInitStage = SOSTAGE_Complete;
    // The stages are set by hand here, so the object is taken off the pending list instead of
    // waiting there to be initialized.
    AController::RemovePendingInitialization(Object);
    Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->Data = ConstructObject<UGloamSmartObjectDataSystem>(Object);
    // All three properties start at 0, so setting one to 1 is a real change. The names are the
    // ones the puzzle actions look up in the group "Lid".
    auto* Lid = new FGSOPropertyList(FName(TEXT("Lid")));
    Lid->AddValue(new FGSOPropertyBool(FName(TEXT("mMedallionSymbol3Found")), 0));
    Lid->AddValue(new FGSOPropertyInt(FName(TEXT("mDialSymbolFound")), 0));
    Lid->AddValue(new FGSOPropertyBool(FName(TEXT("mComboOverrideActive")), 0));
    Object->Data->AddProperty(Lid);
    return Object;
  }
  template <class T> T* MakeAction(FName _Group, std::initializer_list<AActor*> _Targets) {
    T* Action = ConstructObject<T>(Sequence);
    // The action is not added through AddSequenceObject, so its parent is set by hand.
    Action->ParentSequence = Sequence;
    Action->mGroupName = _Group;
    for (AActor* Actor : _Targets) {
      auto* Variable = ConstructObject<USeqVar_Object>(Sequence);
      Variable->ObjValue = Actor;
      // One variable for each actor, linked in the order given. A failed link is reported but does
      // not stop the test, since EXPECT also works in a function that returns a value.
      EXPECT_TRUE(Action->LinkVariable(TEXT("Target"), Variable));
    }
    return Action;
  }
  // Activated, then updated once: TRUE when it is done.
  static UBOOL Run(USequenceOp* _Action) {
    // DeActivated is not called here, so an action keeps its running state after Run; a test that
    // wants a fresh start calls it itself.
    _Action->Activated();
    return _Action->UpdateOp(0.f);
  }
  // Indices of the fired links in ascending order. An empty result means that the action has not
  // left through any output.
  static std::vector<INT> Outputs(const USequenceOp* _Action) {
    std::vector<INT> Fired;
    for (INT i = 0; i < _Action->OutputLinks.Num(); ++i) {
      if (_Action->OutputLinks[i].bHasImpulse) Fired.push_back(i);
    }
    return Fired;
  }
  // Nothing in these tests consumes the impulses, so an action that is run again needs this first,
  // or the earlier output would be counted with the new one.
  static void ClearOutputs(USequenceOp* _Action) {
    for (FSeqOpOutputLink& Link : _Action->OutputLinks) Link.bHasImpulse = 0;
  }
  // Read through the global pointer each time, the same place where the actions find it.
  UGloamLevelScriptTicketRegistry* Registry() const { return GCurrentGameInfo->LevelScriptTickets; }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGameInfo = nullptr;
  ATestActionTarget* Target = nullptr;
  USequence* Sequence = nullptr;
};

// Made when a test runs: names wait for the name table.
FName Default() { return FName(TEXT("Default")); }
FName OpenAction() { return FName(TEXT("Open")); }

TEST_F(GloamSeqActSOActionsTest, ASecondRequestOfARunningActionIsRefused) {
  // Two separate action objects with the same id and target, so it is the shared registry and not
  // a flag inside one action that refuses the second.
  auto* First = MakeAction<UGloamSeqAct_SORequestAction>(Default(), {Target});
  First->mActionId = OpenAction();
  auto* Second = MakeAction<UGloamSeqAct_SORequestAction>(Default(), {Target});
  Second->mActionId = OpenAction();

  EXPECT_TRUE(Run(First));
  // Without bWaitForResult the action leaves through output 0 as soon as the request is accepted,
  // while the interaction itself is still running.
  EXPECT_EQ(Outputs(First), std::vector<INT>{0}) << "requested, not waiting";
  EXPECT_EQ(Target->Calls, std::vector<std::string>{"Reserve Open Default 2 2"});
  ASSERT_EQ(Registry()->mEntries.Num(), 1);
  // The listener outlives the finished action: it is how the end of the interaction gets back to
  // the registry.
  EXPECT_EQ(Target->Listeners.Num(), 1);

  EXPECT_TRUE(Run(Second));
  EXPECT_EQ(Outputs(Second), std::vector<INT>{1});
  EXPECT_EQ(Target->Calls.size(), 1u) << "no second reservation";

  // Once the first one's interaction completed, its ticket leaves and the action may run again.
  Target->Finish(TRUE);
  // The end of the interaction has to clear all four places: the registry's entry, the target's
  // ticket, the listener and the action's own list. An entry left behind would go on refusing this
  // id.
  EXPECT_EQ(Registry()->mEntries.Num(), 0);
  EXPECT_EQ(Target->Tickets.Num(), 0);
  EXPECT_EQ(Target->Listeners.Num(), 0);
  EXPECT_EQ(First->mTickets.Num(), 0);
  // Removes the impulse of the refusal, so that the last check sees only output 0 from the new
  // run.
  ClearOutputs(Second);
  Second->DeActivated();
  EXPECT_TRUE(Run(Second));
  EXPECT_EQ(Outputs(Second), std::vector<INT>{0});
}

TEST_F(GloamSeqActSOActionsTest, AWaitingRequestEndsWithItsInteraction) {
  // Both rounds use the same target, so each must leave no ticket or entry behind, or the next
  // request would be refused.
  for (const UBOOL bCompleted : {TRUE, FALSE}) {
    auto* Action = MakeAction<UGloamSeqAct_SORequestAction>(Default(), {Target});
    Action->mActionId = OpenAction();
    Action->bWaitForResult = 1;
    EXPECT_FALSE(Run(Action));
    // The flag keeps later updates from requesting again; the next update leaves Calls at one
    // entry.
    EXPECT_TRUE(Action->bRequestSent);
    EXPECT_FALSE(Action->UpdateOp(0.f)) << "still running";
    EXPECT_EQ(Outputs(Action), std::vector<INT>{});
    EXPECT_EQ(Target->Calls.size(), 1u) << "requested once";

    Target->Finish(bCompleted);
    // A failure used to leave it waiting for good: it ends through "Refused".
    EXPECT_TRUE(Action->UpdateOp(0.f)) << (bCompleted ? "completed" : "failed");
    // Completion leaves through output 0 and failure through output 1, in the first update after
    // the listener was told.
    EXPECT_EQ(Outputs(Action), std::vector<INT>{bCompleted ? 0 : 1});
    EXPECT_EQ(Registry()->mEntries.Num(), 0);
    EXPECT_EQ(Target->Tickets.Num(), 0);
    Action->DeActivated();
    // DeActivated resets all three flags; one left set would make the next activation skip its
    // request or end on an old result.
    EXPECT_FALSE(Action->bRequestSent || Action->bResultReceived || Action->bResultFailed);
    Target->Calls.clear();
  }
}

TEST_F(GloamSeqActSOActionsTest, ARefusedRequestGivesItsSlotBack) {
  auto* Action = MakeAction<UGloamSeqAct_SORequestAction>(Default(), {Target});
  Action->mActionId = OpenAction();
  Action->bWaitForResult = 1;

  // First refusal: no ticket is handed out, so there is nothing to release. The action ends at
  // once although it was set to wait for a result.
  Target->bRefuseReservation = TRUE;
  EXPECT_TRUE(Run(Action));
  EXPECT_EQ(Outputs(Action), std::vector<INT>{1});

  ClearOutputs(Action);
  Target->Calls.clear();
  Target->bRefuseReservation = FALSE;
  // Second refusal: the slot is reserved, but the request on it is turned down. Now a ticket
  // exists and has to go back.
  Target->RequestStatus = 4;
  EXPECT_TRUE(Run(Action));
  EXPECT_EQ(Outputs(Action), std::vector<INT>{1});
  // The release must come from the registry, not from the action.
  EXPECT_EQ(Target->Calls, (std::vector<std::string>{"Reserve Open Default 2 2", "Release by the registry"}));
  EXPECT_EQ(Registry()->mEntries.Num(), 0);
  EXPECT_EQ(Target->Listeners.Num(), 0);
}

TEST_F(GloamSeqActSOActionsTest, ATargetStillStartingIsWaitedFor) {
  // Undoes what MakeTarget set, so the action finds a target that it may not use yet.
  Target->mInitStage = SOSTAGE_NotStarted;
  auto* Action = MakeAction<UGloamSeqAct_SORequestState>(Default(), {Target});
  Action->mStateName = FName(TEXT("Opened"));
  EXPECT_FALSE(Run(Action));
  EXPECT_EQ(Target->Calls, std::vector<std::string>{"Listen"});
  // A second update while waiting must not register again; the full list below still has a single
  // "Listen".
  EXPECT_FALSE(Action->UpdateOp(0.f));

  // The action is told by hand, as no initialization runs here. The update after it unregisters
  // first and only then sends the state.
  Action->OnSmartObjectInitialized(Target);
  Target->mInitStage = SOSTAGE_Complete;
  EXPECT_TRUE(Action->UpdateOp(0.f));
  // The 2 is the request mode, and the missing suffix shows that the action passes no source.
  EXPECT_EQ(Target->Calls, (std::vector<std::string>{"Listen", "Unlisten", "State Opened Default 2"}));

  // One destroyed before it started keeps the action waiting.
  ATestActionTarget* Doomed = MakeTarget();
  Doomed->mInitStage = SOSTAGE_NotStarted;
  auto* Waiting = MakeAction<UGloamSeqAct_SOSetInteractibility>(Default(), {Doomed});
  EXPECT_FALSE(Run(Waiting));
  Doomed->bDeleteMe = 1;
  EXPECT_FALSE(Waiting->UpdateOp(0.f));
}

TEST_F(GloamSeqActSOActionsTest, InteractivityAndCancellationReachTheTarget) {
  auto* Interactibility = MakeAction<UGloamSeqAct_SOSetInteractibility>(FName(TEXT("Lid")), {Target});
  Interactibility->bInteractible = 1;
  EXPECT_TRUE(Run(Interactibility));
  // Layer 0 is set (1) and made interactible (1) for the group, and then ticking is switched on;
  // the order is part of the check.
  EXPECT_EQ(Target->Calls, (std::vector<std::string>{"Layer 0 1 1 Lid", "Ticking 1"}));

  // Nothing running in the group: nothing to cancel.
  auto* Cancel = MakeAction<UGloamSeqAct_SORequestCancel>(FName(TEXT("Lid")), {Target});
  EXPECT_TRUE(Run(Cancel));
  EXPECT_EQ(Outputs(Cancel), std::vector<INT>{1});

  UGSOInteractionSlot* Slot = Target->GetInteractionSlot();
  // The ticket is put straight into the slot, past ReserveInteractionSlot, so the registry knows
  // nothing of it: the action has to find it through the target's slot.
  Slot->mCurrentTicket = ConstructObject<UGSOInteractionSlotTicket>(Slot);
  Slot->mCurrentTicket->mInteractant = Target;
  Slot->mCurrentTicket->mGroupName = FName(TEXT("Lid"));
  // An easily recognised id that comes back in "Cancel 7 1 2", followed by the cancel type and the
  // mode.
  Slot->mCurrentTicket->mTicketId = 7;
  // Status 0 leaves through output 0 and status 4 through output 1. The ticket stays in the slot
  // between rounds, since the target only notes the call.
  for (const BYTE Status : {BYTE(0), BYTE(4)}) {
    Target->Calls.clear();
    Target->CancelStatus = Status;
    ClearOutputs(Cancel);
    EXPECT_TRUE(Run(Cancel));
    EXPECT_EQ(Target->Calls, std::vector<std::string>{"Cancel 7 1 2"});
    EXPECT_EQ(Outputs(Cancel), std::vector<INT>{Status == 0 ? 0 : 1});
  }
}

TEST_F(GloamSeqActSOActionsTest, PuzzleActionsSetTheirPropertyOnce) {
  const FName Lid(TEXT("Lid"));
  auto* Receiver = ConstructObject<UGloamSeqEvt_MedallionSucceeded>(Sequence);
  Receiver->ParentSequence = Sequence;
  // Originator, group and property name are set to match what the medallion action changes, so the
  // trigger count shows whether that change was told.
  Receiver->Originator = Target;
  Receiver->mGroupName = Lid;
  Receiver->mPropertyName = FName(TEXT("mMedallionSymbol3Found"));
  // Zero means no limit, so the second count below stays at 1 because nothing was told, not
  // because the event was used up.
  Receiver->MaxTriggerCount = 0;
  Receiver->RegisterEvent();

  auto* Medallion = MakeAction<UGloamSeqAct_SOMedallionSymbolFound>(Lid, {Target});
  // The index counts from 0 and the property names from 1, so index 2 sets mMedallionSymbol3Found.
  Medallion->mSymbolIndex = 2;
  EXPECT_TRUE(Run(Medallion));
  const auto* Symbol = static_cast<FGSOPropertyBool*>(Target->Data->FindPropertyInList(Lid, FName(TEXT("mMedallionSymbol3Found"))));
  EXPECT_EQ(Symbol->Value, 1);
  EXPECT_EQ(Symbol->LastValue, 0);
  EXPECT_EQ(Receiver->TriggerCount, 1) << "the change is told";
  EXPECT_TRUE(Run(Medallion));
  EXPECT_EQ(Receiver->TriggerCount, 1) << "an equal value changes nothing";
  // The target has no property for this index. The action still finishes instead of waiting or
  // failing.
  Medallion->mSymbolIndex = 4;
  EXPECT_TRUE(Run(Medallion));

  auto* Dial = MakeAction<UGloamSeqAct_SODialSymbolFound>(Lid, {Target});
  EXPECT_TRUE(Run(Dial));
  EXPECT_EQ(static_cast<FGSOPropertyInt*>(Target->Data->FindPropertyInList(Lid, FName(TEXT("mDialSymbolFound"))))->Value, 1)
      << "an integer property takes 1";

  auto* Override = MakeAction<UGloamSeqAct_SOComboLockOverride>(Lid, {Target});
  Override->bOverrideActive = 1;
  EXPECT_TRUE(Run(Override));
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Target->Data->FindPropertyInList(Lid, FName(TEXT("mComboOverrideActive"))))->Value, 1);
}

TEST_F(GloamSeqActSOActionsTest, ComboLockSlotsStepAndTellTheirEvents) {
  // A lock "Lock" with one slot, group "Dial0", 0 to 9.
  auto* Definition = ConstructObject<UGloamSmartObjectTemplateDefinition>(Level.GetPackage());
  Definition->mLogicDescriptor = ConstructObject<UGSOComponentSystemDescriptor>(Definition);
  auto* SlotData = ConstructObject<UGSOConfigDataComboLockSlot>(Definition->mLogicDescriptor);
  // The same name has to appear in three places: here, in the lock's mSlotGroupList and as the key
  // of the property list that holds the slot's state.
  SlotData->mGroupName = FName(TEXT("Dial0"));
  SlotData->mInstanceClass = UGSOConfigDataComboLockSlotInstance::StaticClass();
  Definition->mLogicDescriptor->mConfigData.AddItem(SlotData);
  Target->mDefinition = Definition;
  auto* Slot = ConstructObject<UGSOConfigDataComboLockSlotInstance>(Target);
  Slot->SetTemplate(SlotData);
  Slot->mSlotMin = 0;
  Slot->mSlotMax = 9;
  Target->mConfigDataInstanceList.AddItem(Slot);
  auto* LockData = ConstructObject<UGSOConfigDataComboLock>(Level.GetPackage());
  LockData->mSlotGroupList.AddItem(FName(TEXT("Dial0")));
  Target->Lock = ConstructObject<UGSOConfigDataComboLockInstance>(Target);
  Target->Lock->SetTemplate(LockData);
  // Bounds the slot index: with 1, only index 0 is a slot.
  Target->Lock->mSlotCount = 1;
  auto* Dial = new FGSOPropertyList(FName(TEXT("Dial0")));
  // Starts at the top of the range, so a single step of 1 already reaches the limit.
  Dial->AddValue(new FGSOPropertyInt(FName(TEXT("mComboSlotState")), 9));
  Target->Data->AddProperty(Dial);
  auto* State = static_cast<FGSOPropertyInt*>(Target->Data->FindPropertyInList(FName(TEXT("Dial0")), FName(TEXT("mComboSlotState"))));
  auto* Moved = ConstructObject<UGloamSeqEvt_SOEventReceiverComboLockStateChange>(Sequence);
  Moved->ParentSequence = Sequence;
  Moved->Originator = Target;
  // The event listens on the lock's group, not on the slot's "Dial0".
  Moved->mGroupName = FName(TEXT("Lock"));
  Moved->MaxTriggerCount = 0;
  Moved->RegisterEvent();

  auto* Inc = MakeAction<UGloamSeqAct_SOComboLockIncState>(FName(TEXT("Lock")), {Target});
  Inc->mIncrement = 1;
  EXPECT_TRUE(Run(Inc));
  EXPECT_EQ(State->Value, 9) << "no wrap: it stays at the end";
  // The step is told although the value stays at 9; setting a state that is already current,
  // further down, is not.
  EXPECT_EQ(Moved->TriggerCount, 1);
  // With wrapping, 9 + 1 passes the maximum and comes round to the minimum, 0.
  Slot->mSlotWrap = 1;
  EXPECT_TRUE(Run(Inc));
  EXPECT_EQ(State->Value, 0);
  EXPECT_EQ(Inc->mNewState, 0);
  EXPECT_EQ(Moved->mNewState, 0);
  // The step as asked for, 1, and not the difference between 9 and 0.
  EXPECT_EQ(Moved->mDirection, 1);
  EXPECT_EQ(Moved->mChangedByPlayer, 0);

  auto* Set = MakeAction<UGloamSeqAct_SOComboLockSetState>(FName(TEXT("Lock")), {Target});
  Set->mState = 0;
  // Compared with the count so far, so this check does not depend on how many steps came before
  // it.
  const INT Told = Moved->TriggerCount;
  EXPECT_TRUE(Run(Set));
  EXPECT_EQ(Moved->TriggerCount, Told) << "setting the current state tells nobody";
  Set->mState = 6;
  EXPECT_TRUE(Run(Set));
  EXPECT_EQ(State->Value, 6);
  EXPECT_EQ(State->LastValue, 0);
  // Not merely a sign: the jump from 0 to 6 is told as 6.
  EXPECT_EQ(Moved->mDirection, 6);

  auto* Get = MakeAction<UGloamSeqAct_SOComboLockGetState>(FName(TEXT("Lock")), {Target});
  EXPECT_TRUE(Run(Get));
  EXPECT_EQ(Get->mState, 6);

  // A slot index past the lock's slots reads and writes nothing.
  Get->mState = -1;
  Get->mSlotIndex = 1;
  EXPECT_TRUE(Run(Get));
  EXPECT_EQ(Get->mState, -1);
}

TEST_F(GloamSeqActSOActionsTest, APickUpHandsTheTargetsToTheInteractant) {
  ATestActionTarget* Other = MakeTarget();
  auto* Picker = ConstructObject<UTestPicker>(Level.GetPackage());
  auto* Action = MakeAction<UGloamSeqAct_SOSimulatePickUp>(Default(), {Target, Other});
  // The picker is a plain object and not an actor; it is reached only through its interactant
  // interface.
  Action->mInteractant = Picker;
  EXPECT_TRUE(Run(Action));
  // Stops the test here when the count is wrong, because the next lines index the array.
  ASSERT_EQ(Picker->PickedUp.Num(), 2);
  EXPECT_EQ(Picker->PickedUp(0), Target);
  EXPECT_EQ(Picker->PickedUp(1), Other);
}

TEST_F(GloamSeqActSOActionsTest, TheEditorOffersTheTargetsGroupsStatesAndLevelScriptActions) {
  auto* Definition = ConstructObject<UGloamSmartObjectTemplateDefinition>(Level.GetPackage());
  Definition->mLogicDescriptor = ConstructObject<UGSOComponentSystemDescriptor>(Definition);
  auto* Global = ConstructObject<UGSOConfigDataGlobal>(Definition->mLogicDescriptor);
  Global->mGroupName = FName(TEXT("Lid"));
  Global->mStateNameList.AddItem(FName(TEXT("Shut")));
  Global->mStateNameList.AddItem(FName(TEXT("Opened")));
  // The two actions differ in name and interactant type only, both using method 2, so the type
  // alone decides which one is offered: "Open" with type 2 and not "PickLock" with type 0.
  for (const BYTE Interactant : {BYTE(0), BYTE(2)}) {
    auto* Action = ConstructObject<UGSOConfigSubDataAction>(Global);
    Action->mNameId = FName(Interactant == 2 ? TEXT("Open") : TEXT("PickLock"));
    FGSOInteraction& Interaction = Action->mInteractions(Action->mInteractions.Add());
    Interaction.mInteractantType = Interactant;
    Interaction.mInteractionMethod = 2;
    Global->mActionList.AddItem(Action);
  }
  Definition->mLogicDescriptor->mConfigData.AddItem(Global);
  Target->mDefinition = Definition;
  auto Choices = [](UObject* _Action, const TCHAR* _Property) {
    TArray<FString> Offered;
    // Asks through the property found by name on the class, so a misspelt name here would look up
    // nothing.
    _Action->GetPropertyValueChoices(_Action->GetClass()->FindPropertyByName(FName(_Property)), Offered);
    std::vector<std::string> Out;
    for (const FString& Choice : Offered) Out.push_back(std::string(*Choice));
    return Out;
  };

  auto* State = MakeAction<UGloamSeqAct_SORequestState>(FName(TEXT("Lid")), {Target});
  // "Default" is offered besides the definition's own group, although no config data names it.
  EXPECT_EQ(Choices(State, TEXT("mGroupName")), (std::vector<std::string>{"Default", "Lid"}));
  // "None" comes first, then the states in the order they were added to the group's list.
  EXPECT_EQ(Choices(State, TEXT("mStateName")), (std::vector<std::string>{"None", "Shut", "Opened"}));
  auto* Request = MakeAction<UGloamSeqAct_SORequestAction>(FName(TEXT("Lid")), {Target});
  EXPECT_EQ(Choices(Request, TEXT("mActionId")), (std::vector<std::string>{"None", "Open"})) << "only what a level script may run";

  // Targets of different classes share no definition to offer.
  auto* Mixed = MakeAction<UGloamSeqAct_SORequestState>(FName(TEXT("Lid")), {Target, Level.Spawn<AGloamSmartObject>(FVector(0, 0, 0))});
  // Only "None" is left, and "Lid" is not offered even though one of the two targets has it.
  EXPECT_EQ(Choices(Mixed, TEXT("mGroupName")), std::vector<std::string>{"None"});
}

}  // namespace
