// Waypoint variables and the actions over them (counter, set, level-script event, duty switch), the
// busy mark those actions hold for their context, and the level-script variables that read and
// write a waypoint's variable.
#include "GloamAIManager.h"
#include "GloamAINPCObjects.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqVar_WaypointAttribute.h"
#include "GloamWaypointVariableActions.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnContentRegistry.h"
#include "UnContentText.h"
#include "UnLevelContent.h"
#include "UnOutputDevice.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnSequence.h"
#include "Waypoint.h"
#include "Navigation/WaypointPatrol.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD Startable = UWaypointAction::ACTIONFLAG_CanStart;
// The mask is 8 and applies to the game-state word that BusyFlag reads.
constexpr DWORD AIBusyBit = 1u << 3;

// Shared setup for the variable tests: a started game, whose AI manager counts the busy holds, and
// two waypoints. Own carries the actions under test, while Other serves as a distant target or
// duty. A test places a variable with Variable, starts an action on a context from NewContext, and
// checks the outcome through Running, because actions work on the running copy and not on the
// object that was placed.
class GloamWaypointVariablesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->AIManager);
    Own = NewWaypoint(FVector(0, 0, 50));
    Other = NewWaypoint(FVector(400, 0, 50));
    ASSERT_TRUE(Own && Other);
  }

  AWaypoint* NewWaypoint(const FVector& _At) {
    AWaypoint* Waypoint = Level->Spawn<AWaypoint>(_At);
    // Contexts made by NewContext take over Own's action path, so a waypoint needs one before a
    // context is built.
    if (Waypoint) Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level->GetPackage());
    return Waypoint;
  }

  // Returns the placed object itself. The tests set its starting value straight away, before an
  // action or Running asks for the running copy.
  template <class T> T* Variable(AWaypoint* _Waypoint, const TCHAR* _Name) {
    T* New = ConstructObject<T>(_Waypoint);
    New->mVariableName = FName(_Name);
    _Waypoint->AddWaypointAttribute(New);
    return New;
  }

  // What the route's actions see of the variable: its running copy.
  template <class T> T* Running(AWaypoint* _Waypoint, const TCHAR* _Name) {
    // The cast gives null if the attribute of that name is of another kind than T.
    return Cast<T>(_Waypoint->GetWaypointAttribute(_Waypoint->FindAttribute(FName(_Name)), TRUE));
  }

  template <class T> T* Action(DWORD _Flags = Startable) {
    T* New = ConstructObject<T>(Own);
    New->ActionFlags = _Flags;
    // Counter and SetVariable fall back on the owner's variables when they have no target
    // waypoint, so the action must know its owner before it starts.
    New->SetOwnerWaypoint(FGloamWaypointRef{Own, Own});
    return New;
  }

  // With a null NPC the context has no pawns, which is enough for actions that only touch
  // variables.
  UActionPathExecutionContext* NewContext(AGloamPawn_NPC* _NPC) {
    UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Level->GetPackage());
    Context->mActionPath = Own->mActionPath;
    if (_NPC) Context->mPawns.AddItem(_NPC);
    return Context;
  }

  // A test that needs a second NPC has to pass another position, or both would be spawned on the
  // same spot.
  AGloamPawn_NPC* NPC(const FVector& _At = FVector(100, 0, 90)) {
    return Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  }

  UBOOL BusyFlag() const { return (Engine->mGameStateFlags[12] & AIBusyBit) != 0; }

  AWorldLifeTestGameInfo* Game = nullptr;
  AWaypoint* Own = nullptr;
  AWaypoint* Other = nullptr;
};

// -- The variables ------------------------------------------------------------------------------

TEST_F(GloamWaypointVariablesTest, EachKindShowsItsValueAsTheToolsDo) {
  auto* Int = Variable<UWaypointVariableAttributeInt>(Own, TEXT("I"));
  auto* Float = Variable<UWaypointVariableAttributeFloat>(Own, TEXT("F"));
  auto* Bool = Variable<UWaypointVariableAttributeBool>(Own, TEXT("B"));
  auto* Plain = Variable<UWaypointVariableAttribute>(Own, TEXT("P"));
  Int->mValue = -7;
  Float->mValue = 2.5f;
  Bool->mValue = TRUE;
  EXPECT_EQ(Int->GetValueText(), FString(TEXT("-7")));
  // Floats are shown with six decimals, so 2.5 becomes 2.500000.
  EXPECT_EQ(Float->GetValueText(), FString(TEXT("2.500000")));
  EXPECT_EQ(Bool->GetValueText(), FString()) << "neither 0 nor 1";
  Bool->mValue = FALSE;
  EXPECT_EQ(Bool->GetValueText(), FString());
  // The base variable, which has no typed value, and the duty attribute both read None. That
  // differs from the Bool above, whose text is empty for either value.
  EXPECT_EQ(Plain->GetValueText(), FString(TEXT("None")));
  EXPECT_EQ(ConstructObject<UWaypointAttribute_Duty>(Own)->GetValueText(), FString(TEXT("None")));
}

// -- Counter and SetVariable --------------------------------------------------------------------

TEST_F(GloamWaypointVariablesTest, ACounterRaisesOnlyAnIntVariableAndReportsOnlyThen) {
  Variable<UWaypointVariableAttributeInt>(Own, TEXT("Int"))->mValue = 4;
  Variable<UWaypointVariableAttributeFloat>(Own, TEXT("Float"))->mValue = 1.5f;
  Variable<UWaypointVariableAttributeBool>(Own, TEXT("Bool"))->mValue = TRUE;
  UActionPathExecutionContext* Context = NewContext(nullptr);
  struct FCase {
    const TCHAR* Name;
    UBOOL bCounts;
  } const Cases[] = {{TEXT("Int"), TRUE}, {TEXT("Float"), FALSE}, {TEXT("Bool"), FALSE}, {TEXT("Missing"), FALSE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto* Counter = Action<UWaypointAction_Counter>();
    Counter->mVariableName = FName(Case.Name);
    FWaypointActionStep Step;
    EXPECT_TRUE(Counter->Start(Context, Step));
    // NothingToReport is 0 only for the Int. The other three, including the name that does not
    // exist, leave it at 1, yet Start still answers true for them, so a counter without a usable
    // variable does not hold up the route.
    EXPECT_EQ(Step.NothingToReport, Case.bCounts ? 0 : 1);
    EXPECT_EQ(Step.mFlags, 0u);
  }
  // Four counters ran but only the one naming Int raised it, from 4 to 5.
  EXPECT_EQ(Running<UWaypointVariableAttributeInt>(Own, TEXT("Int"))->mValue, 5);
  EXPECT_FLOAT_EQ(Running<UWaypointVariableAttributeFloat>(Own, TEXT("Float"))->mValue, 1.5f);
  EXPECT_TRUE(Running<UWaypointVariableAttributeBool>(Own, TEXT("Bool"))->mValue);

  // A target waypoint's variable, not the own one of the same name.
  Variable<UWaypointVariableAttributeInt>(Other, TEXT("Int"))->mValue = 10;
  auto* Remote = Action<UWaypointAction_Counter>();
  Remote->mVariableName = FName(TEXT("Int"));
  Remote->mTargetWaypoint = Other;
  FWaypointActionStep Step;
  Remote->Start(Context, Step);
  // The target's variable goes from 10 to 11, while the one of the same name on the owner stays at
  // the 5 it reached above.
  EXPECT_EQ(Running<UWaypointVariableAttributeInt>(Other, TEXT("Int"))->mValue, 11);
  EXPECT_EQ(Running<UWaypointVariableAttributeInt>(Own, TEXT("Int"))->mValue, 5);
  EXPECT_EQ(Remote->GetDebugText(), FString(TEXT("Target: Int")));

  // An actor that is no waypoint has no variables.
  Remote->mTargetWaypoint = Level->Spawn<AWaypointPatrol>(FVector(0, 300, 100));
  // A new step, so the report checked below can only come from this start and not from an earlier
  // one.
  FWaypointActionStep Elsewhere;
  Remote->Start(Context, Elsewhere);
  EXPECT_EQ(Elsewhere.NothingToReport, 1);
  EXPECT_EQ(Running<UWaypointVariableAttributeInt>(Own, TEXT("Int"))->mValue, 5) << "no fall-back on the own waypoint";
}

// A target, once set, is the only place searched. If it lacks the variable, the action reports
// nothing and does not turn to its owner.
TEST_F(GloamWaypointVariablesTest, SetVariableGivesEachKindItsValueAndATargetWithoutTheVariableNothing) {
  Variable<UWaypointVariableAttributeInt>(Own, TEXT("Int"))->mValue = 4;
  Variable<UWaypointVariableAttributeFloat>(Own, TEXT("Float"))->mValue = 1.5f;
  Variable<UWaypointVariableAttributeBool>(Own, TEXT("Bool"))->mValue = TRUE;
  UActionPathExecutionContext* Context = NewContext(nullptr);
  // Fills in the int and the float value for every call, so each variable has to pick the field of
  // its own kind; a Bool takes its value from a bit in the flags instead.
  auto Set = [&](const TCHAR* _Name, AActor* _Target, DWORD _Flags, FWaypointActionStep& _Step) {
    auto* Setter = Action<UWaypointAction_SetVariable>();
    Setter->mVariableName = FName(_Name);
    Setter->mTargetWaypoint = _Target;
    Setter->mFlags = _Flags;
    Setter->mIntValue = 9;
    Setter->mFloatValue = -3.25f;
    return Setter->Start(Context, _Step);
  };
  FWaypointActionStep Step;
  EXPECT_TRUE(Set(TEXT("Int"), Other, UWaypointAction_SetVariable::SETFLAG_BoolValue, Step)) << "the target has no such variable";
  EXPECT_EQ(Step.NothingToReport, 1);
  EXPECT_EQ(Running<UWaypointVariableAttributeInt>(Own, TEXT("Int"))->mValue, 4) << "the own waypoint's is not the target's";

  for (const TCHAR* Name : {TEXT("Int"), TEXT("Float"), TEXT("Bool")}) {
    // One step per variable, so the report of one cannot hide a missing report from the next.
    FWaypointActionStep Each;
    // Bit 4 clear: the Bool becomes false; the other bits are not the value.
    EXPECT_TRUE(Set(Name, nullptr, ~UWaypointAction_SetVariable::SETFLAG_BoolValue, Each));
    EXPECT_EQ(Each.NothingToReport, 0) << Name;
  }
  // The same setter values end up differently by kind: the Int goes from 4 to 9, the Float from
  // 1.5 to -3.25 and the Bool from true to false.
  EXPECT_EQ(Running<UWaypointVariableAttributeInt>(Own, TEXT("Int"))->mValue, 9);
  EXPECT_FLOAT_EQ(Running<UWaypointVariableAttributeFloat>(Own, TEXT("Float"))->mValue, -3.25f);
  EXPECT_FALSE(Running<UWaypointVariableAttributeBool>(Own, TEXT("Bool"))->mValue);
  // Now only the value bit is set, the exact reverse of the mask used in the loop, and the Bool
  // turns true again.
  Set(TEXT("Bool"), nullptr, UWaypointAction_SetVariable::SETFLAG_BoolValue, Step);
  EXPECT_TRUE(Running<UWaypointVariableAttributeBool>(Own, TEXT("Bool"))->mValue);
}

// -- The busy mark ------------------------------------------------------------------------------

TEST_F(GloamWaypointVariablesTest, BusyActionsOnTwoNPCsHoldTheGameStateBitUntilBothContextsAreReleased) {
  Variable<UWaypointVariableAttributeInt>(Own, TEXT("Int"));
  UActionPathExecutionContext* First = NewContext(NPC());
  UActionPathExecutionContext* Second = NewContext(NPC(FVector(-100, 0, 90)));
  // The routine lock flag is what makes Start take the busy mark for its context; the free counter
  // at the end of the test lacks it.
  auto* Counter = Action<UWaypointAction_Counter>(Startable | UWaypointAction::ACTIONFLAG_RoutineLock);
  Counter->mVariableName = FName(TEXT("Int"));
  FWaypointActionStep Step;
  Counter->Start(First, Step);
  // Starting again on the same context must not add a second hold, since that context gives back
  // only one when it is released.
  Counter->Start(First, Step);
  EXPECT_EQ(Game->AIManager->EngineStateHolds, 1) << "a context holds the mark once";
  EXPECT_TRUE(First->HasFlag(UActionPathExecutionContext::CTXFLAG_RoutineLock));
  EXPECT_TRUE(First->HasFlag(UActionPathExecutionContext::CTXFLAG_Started));
  Counter->Start(Second, Step);
  EXPECT_EQ(Game->AIManager->EngineStateHolds, 2);
  // The bit is shared by the contexts while the manager counts the holds: it stays set as long as
  // the count is above 0 and is cleared when the last hold goes.
  EXPECT_TRUE(BusyFlag());

  SetBusy(First, FALSE);
  SetBusy(First, FALSE);
  EXPECT_EQ(Game->AIManager->EngineStateHolds, 1) << "released twice, counted once";
  EXPECT_FALSE(First->HasFlag(UActionPathExecutionContext::CTXFLAG_RoutineLock));
  EXPECT_TRUE(BusyFlag()) << "the second context still holds it";
  // Reset gives the mark back by itself, so a context that is reset needs no separate release.
  Second->Reset();
  EXPECT_EQ(Game->AIManager->EngineStateHolds, 0);
  EXPECT_FALSE(BusyFlag());
  // A release after the reset finds no mark on the context, so the count stays at 0 instead of
  // going below it.
  SetBusy(Second, FALSE);
  EXPECT_EQ(Game->AIManager->EngineStateHolds, 0);

  // Without bit 3 nothing is held.
  auto* Free = Action<UWaypointAction_Counter>();
  Free->Start(First, Step);
  EXPECT_EQ(Game->AIManager->EngineStateHolds, 0);
  EXPECT_FALSE(BusyFlag());
}

// -- Dispatch, the event and the duty switch ------------------------------------------------------

// Names the visitor operation each action reaches.
class FRecordingVisitor : public WaypointActionVisitor {
public:
  // Holds the last operation reached; the test empties it between two calls.
  FString Last;
  // The general operation leaves a name that no case expects, so an action that falls back on it
  // instead of its own operation fails the test.
  INT Visit(UWaypointAction* /*_Action*/) override { return Note(TEXT("Visit")); }
  INT VisitCounter(UWaypointAction* /*_Action*/) override { return Note(TEXT("Counter")); }
  INT VisitKismet(UWaypointAction* /*_Action*/) override { return Note(TEXT("Kismet")); }
  INT VisitSetVariable(UWaypointAction* /*_Action*/) override { return Note(TEXT("SetVariable")); }
  INT VisitSwitchDuty(UWaypointAction* /*_Action*/) override { return Note(TEXT("SwitchDuty")); }

private:
  INT Note(const TCHAR* _What) {
    Last = _What;
    return 1;
  }
};

// Accept exists for const and non-const actions, and the two overloads must lead to the same
// visitor operation. The cast below picks the const one.
TEST_F(GloamWaypointVariablesTest, EachActionReachesItsOwnVisitorOperationThroughBothAccepts) {
  struct FCase {
    UWaypointAction* Action;
    const TCHAR* Expected;
  } const Cases[] = {
      {Action<UWaypointAction_Counter>(), TEXT("Counter")},
      {Action<UWaypointAction_Kismet>(), TEXT("Kismet")},
      {Action<UWaypointAction_SetVariable>(), TEXT("SetVariable")},
      {Action<UWaypointAction_SwitchDuty>(), TEXT("SwitchDuty")},
  };
  for (const FCase& Case : Cases) {
    FRecordingVisitor Visitor;
    Case.Action->Accept(Visitor);
    EXPECT_EQ(Visitor.Last, FString(Case.Expected));
    // Without this the name left by the first Accept would satisfy the second check even if the
    // const overload did nothing.
    Visitor.Last.Empty();
    static_cast<const UWaypointAction*>(Case.Action)->Accept(Visitor);
    EXPECT_EQ(Visitor.Last, FString(Case.Expected));
  }
  // Entry 1 is the level-script action, which has no event here and therefore reads None.
  EXPECT_EQ(Cases[1].Action->GetDebugText(), FString(TEXT("None")));
}

TEST_F(GloamWaypointVariablesTest, EditingAKismetActionLabelsItsEventAndClearsTheEventsFirings) {
  auto* Kismet = Action<UWaypointAction_Kismet>();
  FPropertyChangedEvent Edit;
  // The first edit comes while mEvent is still null and must get through without an event to
  // label.
  Kismet->PostEditChangeProperty(Edit);
  Kismet->mEvent = ConstructObject<USequenceEvent>(Level->GetPackage());
  Kismet->mEvent->TriggerCount = 3;
  Kismet->mEvent->ActivationTime = 12.f;
  // The counts set above stand for earlier firings. After an edit the event starts afresh, with
  // both its trigger count and its activation time back at 0.
  Kismet->PostEditChangeProperty(Edit);
  EXPECT_EQ(Kismet->mEvent->ObjComment, Kismet->GetName());
  EXPECT_EQ(Kismet->mEvent->TriggerCount, 0);
  EXPECT_FLOAT_EQ(Kismet->mEvent->ActivationTime, 0.f);
}

// The false answer from Start must not be taken by the executor as "not finished yet". The counter
// is placed behind the empty action to show that the sequence moves past it.
TEST_F(GloamWaypointVariablesTest, AnEventlessKismetActionAnswersFalseYetTheWaypointsActionsGoOn) {
  auto* Kismet = Action<UWaypointAction_Kismet>();
  auto* Counter = Action<UWaypointAction_Counter>();
  Counter->mVariableName = FName(TEXT("Int"));
  Variable<UWaypointVariableAttributeInt>(Own, TEXT("Int"));
  FWaypointActionStep Step;
  UActionPathExecutionContext* Context = NewContext(NPC());
  EXPECT_FALSE(Kismet->Start(Context, Step));
  EXPECT_EQ(Step.NothingToReport, 1);

  Own->mActions.AddItem(Kismet);
  Own->mActions.AddItem(Counter);
  TArray<FWaypointActionStep> Steps;
  WaypointActionExecutor Executor(Context, Steps);
  Executor.Begin(Own);
  UBOOL bDone = FALSE;
  // The limit of five rounds turns a stalled sequence into a failed check instead of an endless
  // loop.
  for (INT Round = 0; Round < 5 && !bDone; ++Round) bDone = Executor.Step();
  EXPECT_TRUE(bDone) << "a routine must not stall on an action with nothing to fire";
  // The variable started at 0, so a 1 means the counter behind the empty action ran, and ran
  // exactly once.
  EXPECT_EQ(Running<UWaypointVariableAttributeInt>(Own, TEXT("Int"))->mValue, 1);
}

// Taking new duties ends the old patrol on both sides: the guard drops his patrol pointer and the
// patrol drops him as a member. The patrol he left is kept in mPreviousPatrol.
TEST_F(GloamWaypointVariablesTest, SwitchDutyLeavesThePatrolTakesTheDutiesAndHandsTheRoutineOver) {
  AGloamPawn_NPC* Guard = NPC();
  ASSERT_TRUE(Guard);
  // The duties are written into this container, so the guard needs one before the switch starts.
  Guard->mDutyContainer = ConstructObject<UGloamAIDutyContainer>(Guard);
  AWaypointPatrol* Patrol = Level->Spawn<AWaypointPatrol>(FVector(0, 0, 100));
  ASSERT_TRUE(Patrol && Patrol->AddMember(Guard));
  // The test sets the guard's own pointer as well as the membership, because both are checked
  // after the switch.
  Guard->mPatrol = Patrol;
  auto* Switch = Action<UWaypointAction_SwitchDuty>();
  // Slot 0 names its duty by waypoint and slot 2 by name; the checks below read each back in the
  // same form from the same slot.
  Switch->mDutySet.mDuties[0].mDutyWaypoint = Other;
  Switch->mDutySet.mDuties[2].mDutyName = FName(TEXT("Alerted"));

  FWaypointActionStep Step;
  EXPECT_TRUE(Switch->Start(NewContext(Guard), Step));
  EXPECT_EQ(Guard->mDutyContainer->GetDuty(0), Other);
  EXPECT_EQ(Guard->mDutyContainer->GetDutyName(2), FName(TEXT("Alerted")));
  EXPECT_EQ(Guard->mPatrol, nullptr);
  EXPECT_EQ(Guard->mPreviousPatrol, Patrol);
  EXPECT_FALSE(Patrol->Members.ContainsItem(Guard));
  // Masked, so the check asks only for the handover bit and says nothing about other flags in the
  // step.
  EXPECT_EQ(Step.mFlags & FWaypointActionStep::HandedOver, FWaypointActionStep::HandedOver);
  EXPECT_EQ(Step.NothingToReport, 3);

  // A guard on his way out is left alone.
  AGloamPawn_NPC* Leaving = NPC(FVector(-200, 0, 90));
  Leaving->mDutyContainer = ConstructObject<UGloamAIDutyContainer>(Leaving);
  Leaving->bDeleteMe = 1;
  FWaypointActionStep Untouched;
  // The same action as before, but for a pawn marked for deletion: Start still answers true, while
  // the duties and the step's flags stay untouched.
  EXPECT_TRUE(Switch->Start(NewContext(Leaving), Untouched));
  EXPECT_EQ(Leaving->mDutyContainer->GetDuty(0), nullptr);
  EXPECT_EQ(Untouched.mFlags, 0u);
  EXPECT_EQ(Untouched.NothingToReport, 1);
  Leaving->bDeleteMe = 0;
}

// -- The level-script variables -----------------------------------------------------------------

TEST_F(GloamWaypointVariablesTest, AVariableWithoutItsAttributeOfItsKindSharesItsClassFallback) {
  // The only attribute on the waypoint is a Float, so an Int variable naming it has the right name
  // but the wrong kind.
  Variable<UWaypointVariableAttributeFloat>(Own, TEXT("Speed"))->mValue = 3.f;
  auto* Missing = ConstructObject<UGloamSeqVar_WaypointIntAttribute>(Level->GetPackage());
  Missing->mWaypoint = Own;
  Missing->mAttributeName = FName(TEXT("Nothing"));
  auto* OtherKind = ConstructObject<UGloamSeqVar_WaypointIntAttribute>(Level->GetPackage());
  OtherKind->mWaypoint = Own;
  OtherKind->mAttributeName = FName(TEXT("Speed"));
  auto* NoWaypoint = ConstructObject<UGloamSeqVar_WaypointIntAttribute>(Level->GetPackage());
  // The three ways of finding nothing, an unknown name, an attribute of another kind and no
  // waypoint at all, end at the same address, so GetRef always has something to point to in these
  // cases.
  ASSERT_EQ(Missing->GetRef(), OtherKind->GetRef());
  ASSERT_EQ(Missing->GetRef(), NoWaypoint->GetRef());
  *Missing->GetRef() = 77;
  // The 77 was written through Missing and is read through OtherKind. Because the fallback
  // outlives these objects, it is set back to 0 below, or the value would carry over to later
  // users of the class.
  EXPECT_EQ(*OtherKind->GetRef(), 77);
  // The write through a variable of the wrong kind went to the fallback and left the Float alone.
  EXPECT_FLOAT_EQ(Running<UWaypointVariableAttributeFloat>(Own, TEXT("Speed"))->mValue, 3.f);
  *Missing->GetRef() = 0;

  // Each kind has its own.
  auto* MissingFloat = ConstructObject<UGloamSeqVar_WaypointFloatAttribute>(Level->GetPackage());
  auto* MissingBool = ConstructObject<UGloamSeqVar_WaypointBoolAttribute>(Level->GetPackage());
  MissingBool->mWaypoint = Own;
  MissingBool->mAttributeName = FName(TEXT("Speed"));
  // This one has no waypoint, whereas the Bool names a Float attribute; both must end at the
  // static fallback of their own class.
  EXPECT_EQ(MissingFloat->GetFloatRef(), &UGloamSeqVar_WaypointFloatAttribute::GFallbackValue);
  EXPECT_EQ(MissingBool->GetBoolRef(), &UGloamSeqVar_WaypointBoolAttribute::GFallbackValue);
  // A write without an attribute stamps nothing.
  MissingBool->NotifyValueChanged();
  // Still 0, so the notification did not stamp the attribute that shares the name but not the
  // kind.
  EXPECT_EQ(Running<UWaypointVariableAttributeFloat>(Own, TEXT("Speed"))->mLastWriteTime, 0.0);
}

TEST_F(GloamWaypointVariablesTest, AWriteThroughTheVariableReachesTheAttributeACounterSeesAndIsStamped) {
  FScopedFakeClock Clock;
  // The clock is fixed before the write, so the time stamp can be compared with an exact value.
  Clock.SetSeconds(250.5);
  Variable<UWaypointVariableAttributeInt>(Own, TEXT("Rounds"))->mValue = 2;
  Variable<UWaypointVariableAttributeFloat>(Own, TEXT("Speed"));
  Variable<UWaypointVariableAttributeBool>(Own, TEXT("Seen"));
  auto* Rounds = ConstructObject<UGloamSeqVar_WaypointIntAttribute>(Level->GetPackage());
  Rounds->mWaypoint = Own;
  Rounds->mAttributeName = FName(TEXT("Rounds"));
  EXPECT_EQ(*Rounds->GetRef(), 2);

  // As an op publishes its value: written, then told.
  const INT Written = 40;
  // WriteValue stores the value and NotifyValueChanged follows it, in that order, so whatever
  // reacts to the notification finds the new value in place.
  Rounds->WriteValue(0, nullptr, &Written);
  Rounds->NotifyValueChanged();
  auto* Attribute = Running<UWaypointVariableAttributeInt>(Own, TEXT("Rounds"));
  EXPECT_EQ(Attribute->mValue, 40);
  // The stamp is the clock time plus 16777216, here 16777466.5. It has to stay a double: at that
  // size a float can no longer hold the half second.
  EXPECT_DOUBLE_EQ(Attribute->mLastWriteTime, 250.5 + 16777216.0);

  auto* Counter = Action<UWaypointAction_Counter>();
  Counter->mVariableName = FName(TEXT("Rounds"));
  FWaypointActionStep Step;
  Counter->Start(NewContext(nullptr), Step);
  // The counter raised the attribute from 40 to 41 and the level-script variable sees it at once,
  // because GetRef points into the running attribute and keeps no copy.
  EXPECT_EQ(*Rounds->GetRef(), 41);
  EXPECT_EQ(Rounds->GetValueStr(), FString(TEXT("41")));

  auto* Speed = ConstructObject<UGloamSeqVar_WaypointFloatAttribute>(Level->GetPackage());
  Speed->mWaypoint = Own;
  Speed->mAttributeName = FName(TEXT("Speed"));
  auto* Seen = ConstructObject<UGloamSeqVar_WaypointBoolAttribute>(Level->GetPackage());
  Seen->mWaypoint = Own;
  Seen->mAttributeName = FName(TEXT("Seen"));
  *Speed->GetFloatRef() = 1.75f;
  *Seen->GetBoolRef() = TRUE;
  // These two values were written straight through the returned references, without a
  // notification, and still arrive in the attributes.
  EXPECT_FLOAT_EQ(Running<UWaypointVariableAttributeFloat>(Own, TEXT("Speed"))->mValue, 1.75f);
  EXPECT_TRUE(Running<UWaypointVariableAttributeBool>(Own, TEXT("Seen"))->mValue);
}

// A package of the given file version holding one variable of each kind with an old and a new name.
UPackage* LoadVersionedPackage(const TCHAR* _Name, INT _Version) {
  UPackage* Package = UPackage::CreatePackage(_Name);
  if (!Package) return nullptr;
  // The version must be set before the load at the end, since the loaded objects decide by it
  // which name they keep.
  Package->SetFileVersion(_Version);
  FContentPackage& Content = FContentRegistry::Get().DefinePackage(_Name);
  for (const TCHAR* Class : {TEXT("GloamSeqVar_WaypointIntAttribute"), TEXT("GloamSeqVar_WaypointFloatAttribute"),
                             TEXT("GloamSeqVar_WaypointBoolAttribute")}) {
    // Each object is named after its class, which is how the test finds it again. Both names are
    // filled in, so the result shows which of them won.
    Content.AddObject(Class, Class).Set(TEXT("mAttributeName"), TEXT("Current")).Set(TEXT("mOldAttributeName"), TEXT("Former"));
  }
  return UObject::LoadPackage(nullptr, _Name, LOAD_None);
}

// The two cases sit on either side of the limit: version 96 takes the old name over the current
// one, and version 97 ignores the old name even though it is filled in.
TEST_F(GloamWaypointVariablesTest, APackageOlderThanVersion97MovesTheOldNameOnLoad) {
  struct FCase {
    const TCHAR* Package;
    INT Version;
    const TCHAR* Expected;
  } const Cases[] = {{TEXT("VarsVersion96"), 96, TEXT("Former")}, {TEXT("VarsVersion97"), 97, TEXT("Current")}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Package);
    UPackage* Package = LoadVersionedPackage(Case.Package, Case.Version);
    ASSERT_TRUE(Package);
    auto* Int = FindObject<UGloamSeqVar_WaypointIntAttribute>(Package, TEXT("GloamSeqVar_WaypointIntAttribute"));
    auto* Float = FindObject<UGloamSeqVar_WaypointFloatAttribute>(Package, TEXT("GloamSeqVar_WaypointFloatAttribute"));
    auto* Bool = FindObject<UGloamSeqVar_WaypointBoolAttribute>(Package, TEXT("GloamSeqVar_WaypointBoolAttribute"));
    ASSERT_TRUE(Int && Float && Bool);
    EXPECT_EQ(Int->mAttributeName, FName(Case.Expected));
    EXPECT_EQ(Float->mAttributeName, FName(Case.Expected));
    EXPECT_EQ(Bool->mAttributeName, FName(Case.Expected));
    // The registry is shared by the whole test program, so the definition is taken out again once
    // the case is done.
    FContentRegistry::Get().RemovePackageDefinition(Case.Package);
  }
}


// -- Written in a map's content -----------------------------------------------------------------

// A route of two waypoints as a level designer writes it: A counts its laps and fires a script
// event, B counts A's laps from afar; the script logs A's count through the level-script variable.
const char* const RouteMapText = R"(
object Waypoint VarsA
{
    Location = (X=0,Y=0,Z=100)
    mNextWaypoints = (VarsRouteMap.VarsB)
    mAttributes = (VarsRouteMap.VarsA.Rounds)
    mActions = (VarsRouteMap.VarsA.Count,VarsRouteMap.VarsA.Fire)
    object WaypointVariableAttributeInt Rounds
    {
        mVariableName = Rounds
    }
    object WaypointAction_Counter Count
    {
        ActionFlags = 2
        mVariableName = Rounds
    }
    object WaypointAction_Kismet Fire
    {
        ActionFlags = 2
        mEvent = VarsRouteMap.Main_Sequence.Reached
    }
}
object Waypoint VarsB
{
    Location = (X=300,Y=0,Z=100)
    mPreviousWaypoints = (VarsRouteMap.VarsA)
    mActions = (VarsRouteMap.VarsB.CountA)
    object WaypointAction_Counter CountA
    {
        ActionFlags = 2
        mVariableName = Rounds
        mTargetWaypoint = VarsRouteMap.VarsA
    }
}
object Sequence Main_Sequence
{
    object SequenceEvent Reached
    {
        MaxTriggerCount = 0
        OutputLinks(0) = (Links=((LinkedOp=VarsRouteMap.Main_Sequence.Say)))
    }
    object SeqAct_Log Say
    {
        LogMessage = "Rounds"
        VariableLinks(4) = (LinkedVariables=(VarsRouteMap.Main_Sequence.RoundsVar))
    }
    object GloamSeqVar_WaypointIntAttribute RoundsVar
    {
        mAttributeName = Rounds
        mWaypoint = VarsRouteMap.VarsA
    }
}
)";

// Runs the waypoint's actions to their end for the context.
UBOOL RunActions(AWaypoint* _Waypoint, UActionPathExecutionContext* _Context) {
  // The executor is given this list to work with, so it is declared first and outlives the
  // executor.
  TArray<FWaypointActionStep> Steps;
  WaypointActionExecutor Executor(_Context, Steps);
  Executor.Begin(_Waypoint);
  // Ten rounds at most: actions that do not finish make the function answer false instead of
  // hanging the test.
  for (INT Round = 0; Round < 10; ++Round) {
    if (Executor.Step()) return TRUE;
  }
  return FALSE;
}

// Follows the route from text to script: the text is parsed into a package definition, the package
// is loaded, and the level is filled with its own copies of the placed objects. Running the
// actions then has to change those copies and set off the level's sequence, while the loaded
// content stays as it was written.
TEST(GloamWaypointVariablesContentTest, APlacedRoutesActionsCountItsOwnVariableAndFireTheLevelsScript) {
  FContentPackage& Package = FContentRegistry::Get().DefinePackage(TEXT("VarsRouteMap"));
  FString Error;
  ASSERT_TRUE(appParseContentText(RouteMapText, TEXT("VarsRouteMap"), Package, Error)) << *Error;
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("VarsRouteMap"), LOAD_None));
  {
    // The level lives in an inner block, so it is torn down before the package definition it was
    // filled from is removed.
    FTestLevelBuilder Level(TEXT("VarsRouteMap"));
    ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
    AWaypoint* A = Cast<AWaypoint>(UObject::StaticFindObjectFast(nullptr, Level.GetLevel(), FName(TEXT("VarsA"))));
    AWaypoint* B = Cast<AWaypoint>(UObject::StaticFindObjectFast(nullptr, Level.GetLevel(), FName(TEXT("VarsB"))));
    ASSERT_TRUE(A && B && A->GetActionPath());
    ASSERT_EQ(A->mActions.Num(), 2);
    for (UWaypointAction* Action : A->mActions) {
      ASSERT_TRUE(Action);
      // An action still belonging to the content's waypoint would count on the shared design
      // object instead of the one in this level.
      EXPECT_EQ(Action->GetOuter(), A) << "the placed waypoint has its own actions";
      EXPECT_EQ(Action->GetOwnerObject(), A);
    }
    // References between waypoints must be carried over as well: B's target has to be the A placed
    // in this level, or its count would go to another object.
    EXPECT_EQ(Cast<UWaypointAction_Counter>(B->mActions(0))->mTargetWaypoint, A);
    auto* Fire = Cast<UWaypointAction_Kismet>(A->mActions(1));
    ASSERT_TRUE(Fire && Fire->mEvent);
    EXPECT_EQ(Fire->mEvent->GetLevel(), Level.GetLevel()) << "the level's copy of the event";

    UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    Context->mActionPath = A->GetActionPath();
    APawn* Guard = Level.SpawnPawn(FVector(0, 200, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr);
    ASSERT_TRUE(Guard);
    Context->mPawns.AddItem(Guard);
    Level.BeginPlay();
    FScopedLogCapture Log;
    // B runs first and raises A's variable from afar to 1. A then raises it to 2 and only after
    // that fires its event, because Count stands before Fire in its action list.
    ASSERT_TRUE(RunActions(B, Context));
    ASSERT_TRUE(RunActions(A, Context));
    // The tick lets the sequence run from the event to its log action; the text is looked for only
    // afterwards.
    Level.Tick();
    // The 2 shows that the level-script variable read the running value after both counts. On
    // failure the captured log is printed.
    EXPECT_NE(Log.GetText().InStr(TEXT("Rounds 2")), INDEX_NONE) << *Log.GetText();
    // The event was fired by an action, and its instigator is the pawn taken from the context.
    EXPECT_EQ(Fire->mEvent->Instigator, Guard);
    auto* Rounds = Cast<UWaypointVariableAttributeInt>(A->GetWaypointAttribute(A->FindAttribute(FName(TEXT("Rounds"))), TRUE));
    ASSERT_TRUE(Rounds);
    EXPECT_EQ(Rounds->mValue, 2);
    // Looked up by its full path in the package, this is the loaded object and not the copy in the
    // level. Had the counters written to it, the next level filled from this content would start
    // at 2.
    auto* Template = FindObject<UWaypointVariableAttributeInt>(nullptr, TEXT("VarsRouteMap.VarsA.Rounds"));
    ASSERT_TRUE(Template);
    EXPECT_EQ(Template->mValue, 0) << "the content keeps its designed value";
  }
  FContentRegistry::Get().RemovePackageDefinition(TEXT("VarsRouteMap"));
}

}  // namespace
