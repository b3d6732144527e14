// The hero's body interaction with a smart object: the slot reserved and the interaction asked
// for on entry, the end reported by the smart object taking the hero back to walking, a refused
// slot, the mode's input rows with their cancellations, and the checkpoint record.
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOInteractionSlot.h"
#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOInteractants.h"
#include "GSOLogicImplementor.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectListeners.h"
#include "UnClassBuilder.h"
#include "3C/Gloam3CDefaultState.h"
#include "Checkpoint/GloamRecordArchives.h"
#include "Data/GSOConfigDataGlobal.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroScenarioFixture.h"
#include "MoveRouteTestSupport.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "Moves/Gloam3CInteraction.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "UnStaticMeshComponent.h"

#include <cmath>
#include <limits>

// A logic that takes every request and cancellation it is asked about, and counts them.
class UInteractionMoveTestLogic : public UGSOLogicImplementor {
  DECLARE_CLASS(UInteractionMoveTestLogic, UGSOLogicImplementor, 0, InteractionMoveTest)

public:
  // Running totals over the whole test; a test that repeats interactions compares against an
  // earlier reading instead of an absolute number.
  INT Requests = 0;
  INT Cancellations = 0;
  void ProcessActionEvent(FGloamSmartObjectEvent*, FName, FGloamSORequestResult& _Result) override {
    ++Requests;
    // Result code 0 stands for an accepted request, so with this logic in place a refusal has to
    // come from somewhere else, such as the slot.
    _Result.InitRequestResult(0, 0, nullptr, 0, 0);
  }
  void ProcessCancelEvent(FGloamSmartObjectCancelEvent*, const FGSOGroupEntry*, FGloamSORequestResult& _Result) override {
    ++Cancellations;
    _Result.InitRequestResult(0, 0, nullptr, 0, 0);
  }
};
IMPLEMENT_CLASS(UInteractionMoveTestLogic) {}

// A complex interaction as a smart object's tree runs it: it limits the view, gives a view offset
// from the hero's look and his rotation, takes one input, and says what a checkpoint keeps.
class UInteractionMoveTestComplexNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UInteractionMoveTestComplexNode, UGSOBActionComplexInteractionNodeBase, 0, InteractionMoveTest)

public:
  // The switches a test flips before a save: whether the interaction still runs, and whether a
  // load may put the hero back where he stood.
  UBOOL bInProgress = TRUE;
  UBOOL bResume = TRUE;
  INT ViewAsks = 0;
  TArray<FName> Inputs;
  UBOOL ProvidesViewRotation() const override { return TRUE; }
  UBOOL ProvidesViewLimits() const override { return TRUE; }
  // Allows 8192 units, 45 degrees, each way in pitch and yaw. The flag is OR-ed in, so other bits
  // the caller has set survive.
  void GetViewLimits(FViewLimits& _OutLimits) const override {
    _OutLimits.PitchMin = _OutLimits.YawMin = -8192;
    _OutLimits.PitchMax = _OutLimits.YawMax = 8192;
    _OutLimits.Flags |= VIEWLIMITS_Set;
  }
  FVector GetViewLocation(FVector& _OutLocation, FLOAT, FLOAT& _LookX, FLOAT&, AGloamPawn_Hero*) override {
    ++ViewAsks;
    // Puts the hero's look into X, so a look of 2 gives (2, 0, 5) and the test can see that the
    // current input reached the node. The same vector goes out through the parameter and the
    // return value.
    return _OutLocation = FVector(_LookX, 0.f, 5.f);
  }
  FRotator GetViewRotation(FRotator& _OutRotation, FLOAT, FRotator& _HeroRotation, AGloamPawn_Hero*) override {
    // Echoes the hero's own rotation, so following the node's view does not turn him.
    return _OutRotation = _HeroRotation;
  }
  UBOOL HandlePlayerEvent(const FGameStateEvent& _Event, UGSOBehaviorExecutionStack*, UGSOBehaviorTreeInstance*) override {
    // The cast gives null for events that are not input actions; those are neither recorded nor
    // handled.
    const FGloam3CInputActionEvent* Input = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
    // Recorded before the decision below, so Inputs shows what reached the node even when the node
    // does not consume it.
    if (Input) Inputs.AddItem(Input->mAction);
    return Input && Input->mAction == FName(TEXT("PickLockProbe"));
  }
  UBOOL IsInProgress(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) const override { return bInProgress; }
  UBOOL GetCheckpointResumeFlag() const override { return bResume; }
};
IMPLEMENT_CLASS(UInteractionMoveTestComplexNode) {}

namespace {

// Built on each call rather than kept as a namespace-level constant, so no FName is constructed
// during static initialisation.
FName DefaultGroupName() { return FName(TEXT("Default")); }

// Builds a smart object by hand that is just complete enough to accept the hero. A test starts
// with StartInteraction, plays the object's part with ReportStart and ReportEnd, and steps frames
// so that the machine can act on the reports.
class InteractionMoveTest : public FHeroScenarioFixture {
 protected:
  // The order follows the references: the object first, then its body and group, then the system
  // component with slot, logic and config, and last the Target that points at the finished object.
  void SetUp() override {
    FHeroScenarioFixture::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("InteractionMoveTest"),
                                         [](FNativePackageContents& P) {
                                           P.Class<UInteractionMoveTestLogic>();
                                           P.Class<UInteractionMoveTestComplexNode>();
                                         });
    Request = GetInteractionRequest(Manager->Controller);
    ASSERT_TRUE(Request) << "entry 3 is the interaction request";
    SmartObject = Level.Spawn<AGloamSmartObject>(FVector(120.f, 0.f, 90.f));
    ASSERT_TRUE(SmartObject);
    // A built object in play, its start of play passed: the interface refuses requests to anything
    // less.
    SmartObject->mSmartObjectFlags |= SOF_ConstructionValid;
    SmartObject->bHasBegunPlay = TRUE;
    SmartObject->mInitStage = SOSTAGE_Complete;
    UStaticMeshComponent* Body = ConstructObject<UStaticMeshComponent>(SmartObject);
    SmartObject->AttachComponent(Body);
    // Its one group is interactible (layer 0 set and on).
    FGloamSOComponentEntry Entry;
    // The component entry and the mesh group below carry the same name and the same component.
    // Config and Target use that name too; a mismatch in one of them would leave the action
    // without its group.
    Entry.mName = DefaultGroupName();
    Entry.mComponent = Body;
    Entry.mFlags = SOENTRY_Interactive;
    SmartObject->mComponentList.AddItem(Entry);
    FGloamSOMeshGroup Group;
    Group.mGroupName = Entry.mName;
    Group.mMeshComponent = Body;
    Group.mGroupFlags = SOGROUP_Targetable | SOGROUP_MainMesh;
    SmartObject->mGroups.AddItem(Group);
    // 0x3 sets the two lowest bits, which are the set bit and the on bit of layer 0.
    SmartObject->mInteractivityLayers.AddItem(0x3);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    SmartObject->mSystemComponent = Component;
    // The slot hands out the tickets. Several tests look at its ticket list directly to see
    // whether a reservation was made or given back.
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    Logic = ConstructObject<UInteractionMoveTestLogic>(Component);
    Component->mLogicImplementor = Logic;
    Config = ConstructObject<UGSOConfigDataGlobal>(SmartObject);
    // Must equal the action name StartInteraction requests, since this config entry links that
    // input to the object's group.
    Config->mInputActionName = FName(TEXT("Interact"));
    Config->mGroupName = DefaultGroupName();
    Component->mConfigDataList.AddItem(Config);
    Target.mTargetActor = SmartObject;
    Target.mTargetMesh = Body;
    Target.mGroupName = DefaultGroupName();
    Target.mInterface = TScriptInterface<IGloamSmartObjectInterface>(SmartObject);
    // Stops here if the hand-built object is incomplete, instead of letting each test fail later
    // with an interaction that did not start.
    ASSERT_TRUE(Target.IsValidTarget());
  }

  // The player presses "Interact" at the prepared object; the machine takes it on the next frame.
  void StartInteraction(INT _Mode = 1) {
    // Written before the action is requested, because the mode is taken over into the request when
    // the interaction is entered.
    Config->mInteractionMode = _Mode;
    Manager->Controller->InteractionName = FName(TEXT("Interact"));
    Request->NextName = FName(TEXT("Interact"));  // keeps the entry over the frame's clear
    Request->AddActionEntry(FName(TEXT("Interact")), Target);
    Step();  // the machine stands in its default state
    // A non-fatal check: callers that depend on the interaction assert InInteraction() themselves,
    // and the refused-slot test goes on to expect that it is gone.
    EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Interact"))));
    Step();
  }
  // The smart object's results reach the hero through his result listener: a start (code 0,
  // status 0), then an end (code 1).
  void Report(BYTE _Code) {
    FGloamSmartObjectActionRequestEvent Event;
    // Ties the report to the hero's current ticket, so a report has to be made while that ticket
    // is still held.
    Event.mRequest = Request->Ticket;
    FGloamSORequestResult Result;
    Result.InitRequestResult(_Code, 0, nullptr, 0, 0);
    // Iterates over a copy, because an end report makes the hero's listener leave mResultListeners
    // while the loop is still running.
    const TArray<UGloamSmartObjectResultListener*> Listeners = Component->mResultListeners;
    for (UGloamSmartObjectResultListener* Listener : Listeners) Listener->NotifyResult(SmartObject, Event, Result);
  }
  void ReportStart() { Report(0); }
  void ReportEnd() { Report(1); }
  UObject* SlotUser() const { return Component->mInteractionSlot->GetCurrentInteractant(); }
  UBOOL Press(const TCHAR* _Action) { return Manager->RequestAction(FName(_Action)); }
  UBOOL InInteraction() const { return In(FGloam3CInteractionState::StaticStateTypeId()); }
  UBOOL InDefault() const { return In(FGloam3CDefaultState::StaticStateTypeId()); }
  // A complex interaction bound to the hero's 3C controller, as its start does.
  UInteractionMoveTestComplexNode* BindComplexNode() {
    auto* Node = ConstructObject<UInteractionMoveTestComplexNode>(UObject::GetTransientPackage());
    // Binding sets the controller's move kind and view limits immediately, with no frame needed in
    // between. Passing three nulls unbinds.
    Manager->Controller->SetComplexInteraction(Node, ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage()),
                                               ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage()));
    return Node;
  }
  // Searches the machine's states for the interaction state, and returns null when the hero is not
  // in one.
  FGloam3CInteractionState* State() const {
    for (INT Index = 0; Index < Manager->StateMachine->GetNumStates(); ++Index) {
      FGameState* Each = Manager->StateMachine->GetState(Index);
      // The type id must match exactly before the static_cast; empty entries are passed over.
      if (Each && Each->GetStateTypeId() == FGloam3CInteractionState::StaticStateTypeId()) {
        return static_cast<FGloam3CInteractionState*>(Each);
      }
    }
    return nullptr;
  }

  FGloam3CInteractionRequest* Request = nullptr;
  AGloamSmartObject* SmartObject = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UInteractionMoveTestLogic* Logic = nullptr;
  UGSOConfigDataGlobal* Config = nullptr;
  FGloam3CActionData Target;
};

TEST_F(InteractionMoveTest, TheSlotIsReservedAndAskedForAndTheReportedEndReturnsToWalking) {
  StartInteraction();
  ASSERT_TRUE(InInteraction());
  ASSERT_TRUE(Request->Ticket);
  // The ticket is in the slot's own list, which proves a real reservation rather than just a
  // pointer kept by the hero.
  EXPECT_TRUE(Component->mInteractionSlot->mTickets.ContainsItem(Request->Ticket));
  EXPECT_EQ(Request->Ticket->mInteractant, Hero);
  EXPECT_EQ(Logic->Requests, 1) << "the request was probed";
  // Entry asks the logic first and then leaves one request waiting. Nothing here ticks the object
  // through it, so the test supplies the results itself.
  EXPECT_EQ(Component->mPendingRequests.Num(), 1) << "and queued for the object's next tick";
  EXPECT_EQ(Request->Mode, 1);
  ASSERT_TRUE(Request->ResultListener);
  EXPECT_TRUE(Component->mResultListeners.ContainsItem(Request->ResultListener));
  EXPECT_TRUE(State()->AcceptedInputs.ContainsItem(FName(TEXT("CrossOver")))) << "mode 1 lets the traversals in";

  ReportStart();
  // The name and the move kind are set by the reported start, not by entering the state.
  EXPECT_EQ(Request->StartName, FName(TEXT("Interact")));
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, GLOAM_InteractionMoveKind);
  Step();
  EXPECT_TRUE(InInteraction()) << "nothing ends it before the smart object says so";

  ReportEnd();
  // The release happens inside the report: ticket, slot entry, listener and move kind are already
  // gone before a frame has run. The state itself is left on the next Step.
  EXPECT_FALSE(Request->Ticket) << "the end releases the slot";
  EXPECT_EQ(Component->mInteractionSlot->mTickets.Num(), 0);
  EXPECT_FALSE(Component->mResultListeners.ContainsItem(Request->ResultListener));
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);
  Step();
  EXPECT_FALSE(InInteraction());
  EXPECT_TRUE(InDefault());
}

TEST_F(InteractionMoveTest, ARefusedSlotEndsTheInteractionAtOnceWithNothingLeftRegistered) {
  AGSOInteractantKismet* Other = Level.Spawn<AGSOInteractantKismet>(FVector(-200.f, 0.f, 90.f));
  ASSERT_TRUE(Other);
  // The slot must be taken before the hero asks, so that his own reservation is the one that
  // fails.
  ASSERT_TRUE(Component->mInteractionSlot->CreateTicket(Other, 0, 0, NAME_None, DefaultGroupName())) << "someone else holds the slot";
  StartInteraction();
  Step();
  EXPECT_FALSE(InInteraction());
  EXPECT_TRUE(InDefault());
  // With no ticket the entry stops before asking the logic, so no request is counted and no
  // listener stays behind.
  EXPECT_EQ(Logic->Requests, 0);
  EXPECT_EQ(Component->mResultListeners.Num(), 0);
}

TEST_F(InteractionMoveTest, ModeOneInputsAreConsumedOrCancelAsTheirRowSays) {
  const struct {
    const TCHAR* Action;
    // What RequestAction returns. It is independent of bCancels: JumpDown comes back unconsumed
    // and yet raises the cancellation count, while Crouch_Enter is consumed and cancels nothing.
    UBOOL bConsumed;
    UBOOL bCancels;
  } Cases[] = {
      {TEXT("Crouch_Enter"), TRUE, FALSE},
      {TEXT("InteractNegativeFeedback"), FALSE, FALSE},
      // Accepted in mode 1 but nobody answers them: they cancel with mode 2 and no transition.
      {TEXT("JumpDown"), FALSE, TRUE},
      {TEXT("GapJump"), FALSE, TRUE},
      // The hero stands on the floor: no fall clearance, so nothing happens.
      {TEXT("Fall"), FALSE, FALSE},
      {TEXT("Cancel"), FALSE, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Action);
    // Each row plays a full interaction from the default state and back, so no row depends on what
    // the one before left.
    StartInteraction();
    ReportStart();
    ASSERT_TRUE(InInteraction());
    // The logic counts across all rows, so only the growth since this point tells whether this
    // input cancelled.
    const INT Before = Logic->Cancellations;
    EXPECT_EQ(Press(Case.Action), Case.bConsumed);
    EXPECT_EQ(Logic->Cancellations > Before, Case.bCancels);
    // A taken cancellation ends the interaction when the smart object reports it.
    if (Case.bCancels) ReportEnd();
    Step();
    EXPECT_EQ(InInteraction(), !Case.bCancels);
    // An input that did not cancel leaves the interaction running, and it has to be ended here or
    // the next row could not start.
    if (!Case.bCancels) {
      ReportEnd();
      Step();
    }
    ASSERT_TRUE(InDefault());
  }
}

TEST_F(InteractionMoveTest, AnAcceptedCancellationKeepsItsTransitionUntilTheInteractionEnds) {
  // A leaf that stays where it is stands in for the ghost move.
  const FScopedRoute Ghost(ROUTE_Ghost, FGloam3CRoute{Gloam3CFactory<FGloam3CInteractionHoldState>(),
                                                      FGloam3CInteractionHoldState::StaticStateTypeId()});
  StartInteraction();
  ReportStart();
  EXPECT_FALSE(Press(TEXT("GhostMode_Toggle"))) << "the ghost row leaves the action unconsumed";
  FGloam3CInteractionState* Interaction = State();
  ASSERT_TRUE(Interaction);
  // The cancellation was accepted although the press came back unconsumed, so the flag is what
  // shows that it is under way.
  EXPECT_TRUE(Interaction->Cancelling);
  Step();
  EXPECT_TRUE(InInteraction()) << "the transition waits for the end";
  // The same press gives FALSE the first time and TRUE now, because a transition is already being
  // kept.
  EXPECT_TRUE(Press(TEXT("GhostMode_Toggle"))) << "while cancelling, a pending transition counts as handled";
  // The report releases the kept transition, and the following frame takes it. Without one kept,
  // the same report leads back to the default state.
  ReportEnd();
  Step();
  EXPECT_FALSE(InInteraction());
  EXPECT_TRUE(In(FGloam3CInteractionHoldState::StaticStateTypeId())) << "the kept transition, not the default state";
}

TEST_F(InteractionMoveTest, AFinishedBlendHandsOverToHoldingStillWhereTheHeroEndedUp) {
  StartInteraction();
  ReportStart();
  FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(Manager->Controller);
  ASSERT_TRUE(Blend);
  // At 30 frames a second, 0.1 seconds is three frames. The Step(6) below runs for 0.2 seconds and
  // so covers the blend and the handover to the hold state.
  Blend->Duration = 0.1f;
  Blend->TargetLocation = Hero->Location + FVector(20.f, 0.f, 0.f);
  Blend->TargetRotation = Hero->Rotation;
  // Setting the phase is how a move is asked for within a running interaction; the next frame
  // pushes the matching state and resets the phase to None.
  Request->Phase = INTERACTIONPHASE_Blend;
  Step();
  EXPECT_TRUE(In(FGloam3CBlendedMoveState::StaticStateTypeId()));
  EXPECT_EQ(Request->Phase, INTERACTIONPHASE_None) << "a pushed phase is spent";
  Step(6);
  EXPECT_FALSE(In(FGloam3CBlendedMoveState::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CInteractionHoldState::StaticStateTypeId()));
  EXPECT_NEAR(Request->SavedLocation.X, Hero->Location.X, 0.01f) << "where the blend left him";
  // Rules out that the hero's starting place was saved: he stands near X = 0 and the blend takes
  // him 20 units forward.
  EXPECT_GT(Request->SavedLocation.X, 19.f);
  EXPECT_TRUE(InInteraction());
}

TEST_F(InteractionMoveTest, ASmartObjectsApproachPhaseWalksTheHeroOnTheScriptedMove) {
  StartInteraction();
  ReportStart();
  FGloam3CScriptedMove* Scripted = GetScriptedMove(Manager->Controller);
  ASSERT_TRUE(Scripted);
  // Clears the blended location and rotation before a new target is set, so the move starts from
  // the values given here.
  Scripted->ResetBlendedLocationRotation();
  // This target is given for the feet, whereas the blended move in the test above takes its target
  // from Hero->Location.
  Scripted->TargetLocation = Hero->GetFeetLocation() + FVector(20.f, 0.f, 0.f);
  Scripted->TargetRotation = Hero->Rotation;
  Scripted->Duration = 0.1f;
  // The phase below is the same one the blended move uses; this flag is what makes the machine
  // choose the scripted move instead.
  Scripted->bApproachRequested = TRUE;
  Request->Phase = INTERACTIONPHASE_Blend;
  Step();
  EXPECT_TRUE(In(FGloam3CScriptedMoveState::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CBlendedMoveState::StaticStateTypeId()));
  EXPECT_FALSE(Scripted->bApproachRequested) << "the request is taken once";
  // Ten frames are a third of a second, well past the 0.1 second duration, so both the move and
  // the change to the hold state are done.
  Step(10);
  EXPECT_FALSE(In(FGloam3CScriptedMoveState::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CInteractionHoldState::StaticStateTypeId())) << "placed: the hero holds still";
  EXPECT_GT(Request->SavedLocation.X, 19.f) << "where the move left him";
  EXPECT_TRUE(InInteraction());
}

TEST_F(InteractionMoveTest, AStartedTicketStaysWithItsUserUntilItEnds) {
  // Goes straight to the object's interface without entering the hero's interaction state, so the
  // ticket's life is tested apart from the state machine.
  UGSOInteractionSlotTicket* Ticket = SmartObject->ReserveInteractionSlot(Hero, 2, 0, NAME_None, DefaultGroupName());
  ASSERT_TRUE(Ticket);
  ASSERT_TRUE(SmartObject->RequestInteraction(Ticket, FALSE).ResultMatchesMode(0));
  // Starting is the turning point: from here on a release request leaves the ticket in place.
  Component->mInteractionSlot->StartTicket(Ticket);
  SmartObject->ReleaseInteractionSlot(Hero, Ticket);
  EXPECT_EQ(SlotUser(), Hero) << "the running ticket is not released";
  // Asks with the same mode and group as the hero's ticket, so the difference that remains is the
  // user asking.
  EXPECT_FALSE(SmartObject->CanReserveInteractionSlot(Level.Spawn<AGSOInteractantKismet>(FVector(0, 0, 0)), 2, 0, NAME_None,
                                                      DefaultGroupName()))
      << "one user at a time";
}

// -- The checkpoint record -------------------------------------------------------------------

struct FInteractionRecord {
  FName Name;
  // An INT rather than a UBOOL member because the record stores it as an integer field ahead of
  // the location.
  INT bMoveHero = 1;
  FVector Location;
  FRotator Rotation;
  AActor* Actor = nullptr;
  // Written as given, with no attached entries behind it, so any value above zero promises more
  // data than the record holds.
  INT AttachedCount = 0;
};

// The record's layout, written the way a save lays it down.
TArray<BYTE> WriteRecord(const FInteractionRecord& _Record) {
  TArray<BYTE> Bytes;
  // The archive's operators take references they could write to, which is why the const record's
  // fields are copied into locals first.
  FRecordArchiveWriter Ar(Bytes);
  FName Name = _Record.Name;
  INT bMoveHero = _Record.bMoveHero;
  FVector Location = _Record.Location;
  FRotator Rotation = _Record.Rotation;
  // Name, flag, three location floats and three rotation integers. The order is the format: a
  // change in what the request saves has to be repeated here, or the hand-written records stop
  // matching.
  Ar << Name << bMoveHero << Location.X << Location.Y << Location.Z << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
  UObject* Actor = _Record.Actor;
  UObject* None = nullptr;
  // The actor is written a second time as the object behind the target's interface; the load must
  // resolve both to the same smart object.
  UObject* Interface = _Record.Actor;
  FVector Zero;
  DWORD Flags = 0;
  // -1 marks that no index is given.
  INT Index = -1;
  FName NoName;
  FLOAT Radius = 0.f;
  Ar << Actor << None << Interface << Zero.X << Zero.Y << Zero.Z << Flags << Index << Zero.X << Zero.Y << Zero.Z;
  Ar << NoName << Index << NoName << Zero.X << Zero.Y << Zero.Z << Radius;
  Ar << Name;
  // The count is the last field, which is what lets the truncation case below damage it alone.
  INT Count = _Record.AttachedCount;
  Ar << Count;
  return Bytes;
}

TEST_F(InteractionMoveTest, ASavedInteractionComesBackByReferenceAndDamagedRecordsAreRefused) {
  {
    // Written by the request itself: a plain interaction keeps where the hero stood.
    Request->SavedLocation = FVector(40.f, 50.f, 90.f);
    TArray<BYTE> Bytes;
    FRecordArchiveWriter Writer(Bytes);
    Request->SaveCheckpoint(Writer);
    FRecordArchiveReader Reader(Bytes);
    // No interaction name was active at the save, so the load moves the hero but sets up nothing
    // to resume.
    EXPECT_TRUE(Request->LoadCheckpoint(Reader));
    EXPECT_EQ(Hero->Location, FVector(40.f, 50.f, 90.f));
    EXPECT_TRUE(Manager->Controller->InteractionName.IsNone());
  }
  {
    const TArray<BYTE> Bytes = WriteRecord({FName(TEXT("Interact")), 1, FVector(10.f, 0.f, 90.f), FRotator(0, 4000, 0), SmartObject, 0});
    FRecordArchiveReader Reader(Bytes);
    ASSERT_TRUE(Request->LoadCheckpoint(Reader));
    EXPECT_EQ(Manager->Controller->InteractionName, FName(TEXT("Interact")));
    const FGloam3CActionEntry* Entry = Request->FindActionEntry(FName(TEXT("Interact")));
    // A fatal check, because the entry is dereferenced right after it.
    ASSERT_TRUE(Entry);
    EXPECT_EQ(Entry->Data.mTargetActor, SmartObject) << "the object found again by its path";
    EXPECT_EQ(Entry->Data.mInterface.GetObject(), SmartObject);
    // Marks the request as coming from a record, next to the action entry that was rebuilt for it.
    EXPECT_EQ(Request->Restored, 1);
    // The saved yaw arrives as the controller's desired rotation.
    EXPECT_EQ(Manager->Controller->DesiredRotation.Yaw, 4000);
  }
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const struct {
    const char* Name;
    FInteractionRecord Record;
  } Damaged[] = {
      {"a location that is not a number", {FName(), 1, FVector(NaN, 0.f, 90.f), FRotator(), nullptr, 0}},
      {"a location outside the world", {FName(), 1, FVector(1e9f, 0.f, 90.f), FRotator(), nullptr, 0}},
      {"a negative attached count", {FName(), 1, FVector(0.f, 0.f, 90.f), FRotator(), nullptr, -1}},
      {"an attached count past the record", {FName(), 1, FVector(0.f, 0.f, 90.f), FRotator(), nullptr, 1 << 30}},
  };
  for (const auto& Case : Damaged) {
    // Puts the hero at a known place first, since the valid records above have moved him; the
    // check after the load can then show that a refused record did not.
    Hero->SetLocation(FVector(0.f, 0.f, 90.f));
    const TArray<BYTE> Bytes = WriteRecord(Case.Record);
    FRecordArchiveReader Reader(Bytes);
    // The location cases must fail on range and validity checks, the count cases on the count. A
    // count of 1 << 30, over a billion, has to be refused against the record's size before
    // anything is allocated or read for it.
    EXPECT_FALSE(Request->LoadCheckpoint(Reader)) << Case.Name;
    EXPECT_EQ(Hero->Location, FVector(0.f, 0.f, 90.f)) << Case.Name;
  }
  TArray<BYTE> Truncated = WriteRecord({FName(), 1, FVector(0.f, 0.f, 90.f), FRotator(), nullptr, 0});
  // Drops two of the four bytes of the final count, so everything before it reads normally and the
  // failure comes at the very end. A load that applied fields as it read them would already have
  // moved the hero by then.
  Truncated.Remove(Truncated.Num() - 2, 2);
  FRecordArchiveReader Reader(Truncated);
  EXPECT_FALSE(Request->LoadCheckpoint(Reader)) << "a cut record";
}

TEST_F(InteractionMoveTest, AComplexInteractionHoldsItsKindLimitsTheViewAndHearsWhatTheModeLeaves) {
  StartInteraction(2);
  ASSERT_TRUE(InInteraction());
  FGloam3CController* Controller = Manager->Controller;
  // Bound before the start is reported, so that the report has a complex move kind to preserve.
  UInteractionMoveTestComplexNode* Node = BindComplexNode();
  EXPECT_EQ(Controller->CurrentMoveKind, GLOAM_PlayerInteractionMoveKind);
  EXPECT_EQ(Controller->ViewLimits[0], -8192);
  // The limits run pitch minimum, pitch maximum, yaw minimum, yaw maximum; checking the first and
  // the last covers one of each pair.
  EXPECT_EQ(Controller->ViewLimits[3], 8192);
  EXPECT_TRUE(Controller->ViewFlags & 1u);
  ReportStart();
  EXPECT_EQ(Controller->CurrentMoveKind, GLOAM_PlayerInteractionMoveKind) << "the reported start keeps the complex kind";

  Hero->InteractionLookX = 2.f;
  Step();
  // Compares the masked value with both bits together, since a plain truth test would pass with
  // just one of them set.
  EXPECT_EQ(Request->ComplexViewFlags & (COMPLEXVIEW_Location | COMPLEXVIEW_Rotation), COMPLEXVIEW_Location | COMPLEXVIEW_Rotation);
  EXPECT_EQ(Request->ComplexViewLocation, FVector(2.f, 0.f, 5.f)) << "asked each frame with the hero's look";
  EXPECT_EQ(Request->ComplexViewRotation, Hero->Rotation);
  // In the follow phase the object drives the hero: its view location his velocity, its view
  // rotation his rotation.
  Request->Phase = INTERACTIONPHASE_Follow;
  Step(2);
  // The node's vector is used unchanged as a velocity in this phase: the look of 2 becomes 2 units
  // along X.
  EXPECT_EQ(Controller->DesiredVelocity, FVector(2.f, 0.f, 5.f));
  EXPECT_EQ(Controller->DesiredRotation, Hero->Rotation);
  Press(TEXT("PickLockProbe"));
  EXPECT_TRUE(Node->Inputs.ContainsItem(FName(TEXT("PickLockProbe")))) << "an input the mode does not route";
  // Emptied so that the next check sees what the Cancel press alone brings.
  Node->Inputs.Empty();
  Press(TEXT("Cancel"));
  EXPECT_FALSE(Node->Inputs.ContainsItem(FName(TEXT("Cancel")))) << "the mode's own input stays the mode's";

  // A node that is going away is no longer asked.
  Node->MarkPendingKill();
  // Read after the node has been marked, so the comparison covers just the frame that follows.
  const INT Asked = Node->ViewAsks;
  Step();
  EXPECT_EQ(Node->ViewAsks, Asked);
  // The mark is taken off again before the node is unbound below.
  Node->ClearFlags(RF_PendingKill);

  Controller->SetComplexInteraction(nullptr, nullptr, nullptr);
  // The smart object's interaction is still running and its start was reported, so unbinding falls
  // back to the plain interaction kind and not to 0.
  EXPECT_EQ(Controller->CurrentMoveKind, GLOAM_InteractionMoveKind);
  EXPECT_EQ(Request->PlayerInteraction, nullptr);
  INT Limits[4];
  // Copies the limits as unbinding left them, before ResetViewLimits writes the settings' own
  // values for the comparison.
  for (INT Index = 0; Index < 4; ++Index) Limits[Index] = Controller->ViewLimits[Index];
  Controller->ResetViewLimits();
  for (INT Index = 0; Index < 4; ++Index) EXPECT_EQ(Limits[Index], Controller->ViewLimits[Index]) << "the settings' limits back";
  // Excludes the case where the settings happened to equal the node's limits, in which the
  // comparison above would prove nothing.
  EXPECT_NE(Limits[0], -8192);
}

TEST_F(InteractionMoveTest, AnUnboundComplexInteractionLeavesAnotherMovesKind) {
  BindComplexNode();
  // Overwrites the kind that binding set, as if another move had taken over in the meantime.
  // Unbinding may replace the complex kind it finds, but not this one.
  Manager->Controller->CurrentMoveKind = 5;
  Manager->Controller->SetComplexInteraction(nullptr, nullptr, nullptr);
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 5);
}

TEST_F(InteractionMoveTest, ACheckpointDuringAComplexInteractionKeepsItsResumeFlag) {
  // The hero goes back where he stood before the interaction unless the interaction says no; one
  // that is no longer in progress is saved as a plain interaction, which always does.
  const struct {
    // The resume flag counts only while the node is in progress: the third row has bResume FALSE
    // like the first, yet the hero moves because the save treats him as being in a plain
    // interaction.
    UBOOL bInProgress, bResume, bMoves;
  } Cases[] = {{TRUE, FALSE, FALSE}, {TRUE, TRUE, TRUE}, {FALSE, FALSE, TRUE}};
  for (const auto& Case : Cases) {
    // Each row starts away from the saved point, so standing there after the load means that the
    // load moved him.
    Hero->SetLocation(FVector(0.f, 0.f, 90.f));
    UInteractionMoveTestComplexNode* Node = BindComplexNode();
    // Both switches are set before SaveCheckpoint, because the answer is stored in the record when
    // it is written.
    Node->bInProgress = Case.bInProgress;
    Node->bResume = Case.bResume;
    Request->SavedLocation = FVector(40.f, 50.f, 90.f);
    TArray<BYTE> Bytes;
    FRecordArchiveWriter Writer(Bytes);
    Request->SaveCheckpoint(Writer);
    FRecordArchiveReader Reader(Bytes);
    EXPECT_TRUE(Request->LoadCheckpoint(Reader));
    // The load succeeds in all three rows; what differs is the place. The two flags are printed
    // side by side to name the row that failed.
    EXPECT_EQ(Hero->Location == FVector(40.f, 50.f, 90.f), Case.bMoves) << Case.bInProgress << Case.bResume;
  }
}

}  // namespace
