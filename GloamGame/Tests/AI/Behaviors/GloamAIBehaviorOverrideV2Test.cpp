// The general override reaction: how requests are classed, which reaction state a request leads
// to, what a further request does to the running reaction, which further events it lets through,
// a timed and a stun reaction from start to finish, and the builder that makes it.
#include "Behaviors/GloamAIBehaviorDead.h"
#include "Behaviors/GloamAIBehaviorOverrideV2.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorTrickyGloamOverride.h"
#include "Behaviors/GloamOverrideHsm.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GameStateMachineBase.h"
#include "GloamAIController.h"
#include "GloamAIDamageSystem.h"
#include "GloamAIEventOverride.h"
#include "GloamAIPuppetController.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_NPC.h"
#include "GSODoor.h"
#include "GloamPawn_NPCListeners.h"
#include "HeldAnimationTestSupport.h"
#include "Planning/GloamGOAPAction.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the override events the NPC is sent.
class UOverrideV2TestRecorder : public UObject {
  DECLARE_CLASS(UOverrideV2TestRecorder, UObject, 0, OverrideV2Test)

public:
  // Types in order of arrival, kept as a list so that a test can check how many events came as
  // well as which.
  std::vector<BYTE> mOverrideTypes;
  SCRIPT_NATIVE(void, Override, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
// The native is registered under the name Override, and SetUp binds the listener's delegate by
// that same name, so the two must change together.
IMPLEMENT_CLASS(UOverrideV2TestRecorder) { NATIVE(Override); }
void UOverrideV2TestRecorder::Override(UObject* _Event, AGloamPawn_NPC*) {
  // An event of another class, or a null one, fails the cast and leaves no entry.
  if (auto* Event = Cast<UGloamAIEventOverride>(_Event)) mOverrideTypes.push_back(Event->mType);
}

// Made on use: names cannot exist before the name table.
#define ChokeArrow FName(TEXT("Consumables_ChokeArrow"))
#define ExplosiveArrow FName(TEXT("Consumables_ExplosiveArrow"))
#define MagnesiumFlare FName(TEXT("Consumables_MagnesiumFlare"))

// Gives each test its own level with one NPC, its controller, a behaviour manager and a listener
// that reports override events to Recorder. Event builds a request without sending it, Make turns
// it into an initialised behaviour, Run also starts that and steps it once, and Tick carries it on
// through time. Tests that need one behaviour to replace another go through Manager instead of
// Run.
class GloamAIBehaviorOverrideV2Test : public testing::Test {
protected:
  void SetUp() override {
    RegisterHeldTestAnimation();
    // SetUp runs before each test while the package registry outlives the fixture, so the class is
    // registered just the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("OverrideV2Test"))) {
      UObject::StaticRegisterNativePackage(TEXT("OverrideV2Test"), [](FNativePackageContents& P) { P.Class<UOverrideV2TestRecorder>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    // The fatal assertion ends SetUp here, before the null pawn would be dereferenced on the next
    // line.
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    // The manager is tied to the controller by Init and then hung on the controller, so that
    // behaviours and controller meet the same manager the tests drive.
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Recorder = ConstructObject<UOverrideV2TestRecorder>(Pawn);
    auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(Pawn);
    Listener->__OnNewOverride__Delegate.Bind(Recorder, FName(TEXT("Override")));
    Pawn->AddAIEventListener(Listener);
  }

  // Fills in the fields of the hit that the reaction reads: the reason travels as WeaponId, the
  // flags as mHitFlags and the duration as mHoldTime. With the default duration of 0 a timed
  // reaction falls back on its own base time.
  UGloamAIEventOverride* Event(BYTE _Type, FName _Reason = NAME_None, DWORD _EventFlags = 0, FLOAT _Duration = 0.f) {
    auto* Override = ConstructObject<UGloamAIEventOverride>(Pawn);
    Override->mType = _Type;
    Override->mHit.WeaponId = _Reason;
    Override->mHit.mHitFlags = _EventFlags;
    Override->mHit.mHoldTime = _Duration;
    return Override;
  }
  UGloamAIBehaviorOverrideV2* Make(UGloamAIEventOverride* _Event) {
    auto* Behavior = Cast<UGloamAIBehaviorOverrideV2>(ConstructPooledObject(Pawn, UGloamAIBehaviorOverrideV2::StaticClass()));
    // The request has to be in place before Init, because Init starts the state machine from it
    // and puts the override state on the pawn. With a null request no machine is started.
    Behavior->OverrideEvent = _Event;
    Behavior->Init(Controller);
    return Behavior;
  }
  // Starts it and lets the root choose its reaction state.
  UGloamAIBehaviorOverrideV2* Run(UGloamAIEventOverride* _Event) {
    UGloamAIBehaviorOverrideV2* Behavior = Make(_Event);
    Behavior->Start();
    // Start alone does not settle the reaction: this first step is where the root moves on to the
    // stun, timed or plain state.
    Behavior->StepMachine();
    return Behavior;
  }
  // Answers false while there is no machine. One state can count as being in another: a stun may
  // also answer for the timed state, so tests that mean a timed reaction and no stun ask for both.
  template <class S> static UBOOL IsIn(UGloamAIBehaviorOverrideV2* _Behavior) {
    return _Behavior->mMachine && _Behavior->mMachine->IsInState(S::StaticStateTypeId());
  }
  void Tick(UGloamAIBehaviorOverrideV2* _Behavior, FLOAT _DeltaTime) {
    // The pawn's action requests advance before the behaviour, so the behaviour sees them as they
    // are in this frame. Once it has ended it is left alone, which lets a loop run past the end.
    Pawn->UpdateActionRequests(_DeltaTime);
    if (!_Behavior->IsEnded()) _Behavior->Update(_DeltaTime);
  }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UOverrideV2TestRecorder* Recorder = nullptr;
};

// Checks two mappings in a row: type, reason and flags give a kind, and the kind gives the pawn's
// state. Type 59 gives kind 5 and state 2, but with ChokeArrow as its reason it gives kind 12 and
// state 22. Different kinds may share a state: 0, 2 and 11 all lead to 18.
TEST_F(GloamAIBehaviorOverrideV2Test, RequestsAreClassedIntoOverrideKindsAndPawnStates) {
  struct FCase {
    BYTE Type;
    FName Reason;
    DWORD EventFlags;
    INT Kind;
    BYTE State;
  } const Cases[] = {
      {60, NAME_None, 0, 6, 1},
      {60, ChokeArrow, 0, 6, 1},  // the kind byte wins over the reason
      {59, ChokeArrow, 0, 12, 22},
      {59, NAME_None, 0, 5, 2},
      {61, MagnesiumFlare, 0, 5, 2},
      {61, ExplosiveArrow, 1u << 15, 11, 18},  // the reason wins over the event flag
      {58, NAME_None, 1u << 15, 2, 18},
      {77, NAME_None, 1u << 15, 2, 18},  // and the event flag over kind byte 77
      {77, NAME_None, 0, 13, 23},
      {64, NAME_None, 0, 3, 3},
      {73, NAME_None, 0, 9, 21},
      {74, NAME_None, 0, 10, 22},
      {76, NAME_None, 0, 12, 22},
      {78, NAME_None, 0, 14, 24},
      {58, NAME_None, 0, 0, 18},
  };
  for (const FCase& Case : Cases) {
    UGloamAIEventOverride* Request = Event(Case.Type, Case.Reason, Case.EventFlags);
    EXPECT_EQ(OverrideKindFor(FOverrideRequestView::Of(Request)), Case.Kind) << (INT)Case.Type;
    UGloamAIBehaviorOverrideV2* Behavior = Make(Request);
    ASSERT_TRUE(Behavior->IsMachineStarted());
    // The state is on the pawn after Make, with no Start. The pawn is shared by the rows and
    // nothing resets it between them, so each request has to overwrite what the one before it
    // left.
    EXPECT_EQ(Pawn->mOverrideState, Case.State) << (INT)Case.Type;
  }
  // These are the kinds below 14 that no row above produces, so their state is asked for directly.
  for (INT Kind : {1, 4, 7, 8}) EXPECT_EQ(OverrideStateFor(Kind), 17) << Kind;
}

TEST_F(GloamAIBehaviorOverrideV2Test, WithoutARequestNoMachineStartsAndTheBehaviourIsAborted) {
  UGloamAIBehaviorOverrideV2* Behavior = Make(nullptr);
  EXPECT_FALSE(Behavior->IsMachineStarted());
  EXPECT_EQ(Behavior->Context, nullptr);
  // Start is refused without a machine, and the pawn keeps the state 0 it was spawned with.
  Behavior->Start();
  EXPECT_FALSE(Behavior->IsStarted());
  EXPECT_EQ(Pawn->mOverrideState, 0) << "nothing to react to";
}

TEST_F(GloamAIBehaviorOverrideV2Test, TheRootPicksTheStunTheTimedOrThePlainReaction) {
  struct FCase {
    BYTE Type;
    FName Reason;
    // Bit 4 marks a hit from behind. It turns types 64 and 59 from timed to plain, but leaves 77
    // timed.
    DWORD Options;
    int Expected;  // 0 plain, 1 timed, 2 stun
  } const Cases[] = {
      {60, NAME_None, 0, 2},       {78, NAME_None, 0, 2},       {64, NAME_None, 0, 1},
      {64, NAME_None, 1u << 4, 0},  // kind 3 from behind
      {59, NAME_None, 0, 1},        {59, NAME_None, 1u << 4, 0},  // kind 5 from behind
      {77, NAME_None, 1u << 4, 1},  // kind 13 is timed from any side
      {58, NAME_None, 0, 0},        {73, NAME_None, 0, 0},
  };
  for (const FCase& Case : Cases) {
    UGloamAIEventOverride* Request = Event(Case.Type, Case.Reason);
    // Set before Run, since the root reads the options in the step that Run makes.
    Request->mOverrideOptions = Case.Options;
    UGloamAIBehaviorOverrideV2* Behavior = Run(Request);
    EXPECT_EQ(IsIn<OverrideStunState>(Behavior), Case.Expected == 2) << (INT)Case.Type;
    // The stun is ruled out explicitly, so that a row expecting 1 cannot pass on a stun that also
    // answers for the timed state.
    EXPECT_EQ(IsIn<OverrideTimedAnimState>(Behavior) && !IsIn<OverrideStunState>(Behavior), Case.Expected == 1)
        << (INT)Case.Type;
    EXPECT_EQ(IsIn<OverrideAnimState>(Behavior), Case.Expected == 0) << (INT)Case.Type;
    Behavior->Abort();
  }
}

// The outcome depends on the new request's type and kind, on the state the pawn is in and on what
// sort of NPC it is. Type 64, for instance, extends the reaction in state 3, restarts it in state
// 18 and does nothing in state 2.
TEST_F(GloamAIBehaviorOverrideV2Test, AFurtherRequestExtendsRestartsOrOnlySignalsTheRunningReaction) {
  enum EOutcome { Nothing, Restart, Extend, Signal };
  struct FCase {
    const char* Name;
    BYTE Running;
    BYTE PawnState;  // set after the running request applied its own
    BYTE NPCKind;
    BYTE New;
    // Bit 15 turns a type 58 request from kind 0 into kind 2, which changes its outcome from a
    // restart to a mere signal.
    DWORD NewEventFlags;
    EOutcome Outcome;
  } const Cases[] = {
      {"64 in state 3", 64, 3, 0, 64, 0, Extend},
      {"64 in state 3 with bit 0", 64, 3, 0, 64, 1, Extend},
      {"64 in state 18", 58, 18, 0, 64, 0, Restart},
      {"64 in state 2", 59, 2, 0, 64, 0, Nothing},
      {"58 of kind 0", 64, 3, 0, 58, 0, Restart},
      {"58 of kind 2", 64, 3, 0, 58, 1u << 15, Signal},
      {"73 on a boss not crippled", 64, 3, 8, 73, 0, Nothing},
      {"74 on a boss not crippled", 64, 3, 8, 74, 0, Nothing},
      {"73 on another pawn", 64, 3, 0, 73, 0, Restart},
      {"74 on another pawn", 64, 3, 0, 74, 0, Restart},
      {"61", 64, 3, 0, 61, 0, Nothing},
      {"77", 64, 3, 0, 77, 0, Nothing},
  };
  for (const FCase& Case : Cases) {
    Pawn->mNPCKind = Case.NPCKind;
    UGloamAIEventOverride* Running = Event(Case.Running, NAME_None, 0, 1.f);
    UGloamAIBehaviorOverrideV2* Behavior = Run(Running);
    FOverrideHsmContext* Context = Behavior->Context;
    ASSERT_TRUE(Context) << Case.Name;
    // Run has already applied the running request's own state, so the row's state goes in
    // afterwards or it would be overwritten.
    Pawn->mOverrideState = Case.PawnState;
    // A value that neither request carries: the running one has 1 and the new one 3. Afterwards 3
    // means extended, and 0.4 means the time was not touched.
    Context->ReactionTime = 0.4f;
    const INT EventsBefore = Context->GetDamageRequest().mEventCount;
    UGloamAIEventOverride* New = Event(Case.New, NAME_None, Case.NewEventFlags, 3.f);
    // This just marks a restart and swaps the request. The machine is not stepped here, so
    // bRestart can still be read below.
    Context->OnNewRequest(New);
    EXPECT_EQ(Context->bRestart, Case.Outcome == Restart ? 1 : 0) << Case.Name;
    EXPECT_EQ(Behavior->OverrideEvent, Case.Outcome == Restart ? New : Running) << Case.Name;
    EXPECT_FLOAT_EQ(Context->ReactionTime, Case.Outcome == Extend ? 3.f : 0.4f) << Case.Name;
    const INT Sent = Context->GetDamageRequest().mEventCount - EventsBefore;
    // An extension also signals when the new request has event flags: type 64 with bit 0 both sets
    // the time to 3 and sends one event, while without flags it sends none.
    EXPECT_EQ(Sent, Case.Outcome == Signal || (Case.Outcome == Extend && Case.NewEventFlags) ? 1 : 0) << Case.Name;
    if (Sent) { EXPECT_EQ(Context->GetDamageRequest().mEventKind, 8); }
    Behavior->Abort();
  }
  Pawn->mNPCKind = 0;
}

TEST_F(GloamAIBehaviorOverrideV2Test, ALightHitOnACrippledPawnShortensTheStunAndARestartReachesTheRoot) {
  UGloamAIBehaviorOverrideV2* Behavior = Run(Event(60, NAME_None, 0, 4.f));
  FOverrideHsmContext* Context = Behavior->Context;
  ASSERT_TRUE(IsIn<OverrideStunState>(Behavior));
  EXPECT_EQ(Pawn->mOverrideState, 1);
  EXPECT_FLOAT_EQ(Context->ReactionTime, 4.f);
  // In state 1 a type 73 request neither restarts nor replaces the stun. It takes the
  // RecoveryFactor share off the reaction time, here off the 4 seconds of the first request.
  Context->OnNewRequest(Event(73));
  EXPECT_FLOAT_EQ(Context->ReactionTime, 4.f * (1.f - FOverrideHsmContext::RecoveryFactor));
  EXPECT_EQ(Context->bRestart, 0);

  // A restart: the stun gives its hold back and the new request's reaction runs.
  Pawn->mOverrideState = 18;
  Context->OnNewRequest(Event(64, NAME_None, 0, 2.f));
  // One step is enough for the whole change: the stun is left, the root clears bRestart, the pawn
  // gets state 3 and the new request's 2 seconds become the reaction time.
  Behavior->StepMachine();
  EXPECT_FALSE(IsIn<OverrideStunState>(Behavior));
  EXPECT_TRUE(IsIn<OverrideTimedAnimState>(Behavior));
  EXPECT_EQ(Context->bRestart, 0) << "the root clears it";
  EXPECT_EQ(Pawn->mOverrideState, 3);
  EXPECT_FLOAT_EQ(Context->ReactionTime, 2.f);
  Behavior->Abort();
}

TEST_F(GloamAIBehaviorOverrideV2Test, AFlaresReactionTimeWithoutADurationVariesAroundHalfASecond) {
  // A fixed seed gives the same draws on each run, so the check on their spread cannot fail by
  // chance now and then.
  appSrand(7);
  // The request carries no duration, so the base of 0.5 seconds is scaled by a random factor
  // between 1 minus and 1 plus the variation.
  const FLOAT Low = 0.5f * (1.f - FOverrideHsmContext::ReactionTimeVariation);
  const FLOAT High = 0.5f * (1.f + FOverrideHsmContext::ReactionTimeVariation);
  FLOAT Least = 10.f, Most = 0.f;
  for (INT Run = 0; Run < 20; ++Run) {
    // The loop counter hides the fixture's Run, hence the explicit this.
    UGloamAIBehaviorOverrideV2* Behavior = this->Run(Event(61, MagnesiumFlare));
    ASSERT_TRUE(IsIn<OverrideTimedAnimState>(Behavior));
    const FLOAT Time = Behavior->Context->ReactionTime;
    EXPECT_GE(Time, Low);
    EXPECT_LE(Time, High);
    Least = Min(Least, Time);
    Most = Max(Most, Time);
    Behavior->Abort();
  }
  EXPECT_GT(Most - Least, 0.01f) << "drawn, not fixed";
  // Any other timed kind takes the base as it is.
  UGloamAIBehaviorOverrideV2* Behavior = Run(Event(64));
  EXPECT_FLOAT_EQ(Behavior->Context->ReactionTime, 0.5f);
}

// The answer depends on both the running request and the new one. A type 63 event is dropped
// during an explosive reaction but let through during a type 60 one.
TEST_F(GloamAIBehaviorOverrideV2Test, FurtherEventsAreLetThroughOrDroppedByTheRunningReaction) {
  struct FCase {
    const char* Name;
    BYTE Running;
    FName Reason;
    BYTE NPCKind;
    FLOAT Health;
    BYTE New;
    // 0 lets the event through and 2 drops it.
    INT Answer;
  } const Cases[] = {
      {"explosive, 69", 61, ExplosiveArrow, 0, 1.f, 69, 0},
      {"explosive, 63", 61, ExplosiveArrow, 0, 1.f, 63, 2},
      {"explosive, 61", 61, ExplosiveArrow, 0, 1.f, 61, 2},
      {"explosive, 67", 61, ExplosiveArrow, 0, 1.f, 67, 2},
      {"60, 63", 60, NAME_None, 0, 1.f, 63, 0},
      {"60, 61", 60, NAME_None, 0, 1.f, 61, 2},
      {"60, 65", 60, NAME_None, 0, 1.f, 65, 0},
      {"61, 61", 61, NAME_None, 0, 1.f, 61, 0},
      {"any, 58", 61, NAME_None, 0, 1.f, 58, 2},
      {"boss 65, 65", 65, NAME_None, 8, 1.f, 65, 2},
      {"boss 78 without health, 78", 78, NAME_None, 8, 0.f, 78, 0},
      {"boss 78 with health, 78", 78, NAME_None, 8, 1.f, 78, 2},
      {"boss 78 without health, 61", 78, NAME_None, 8, 0.f, 61, 2},
  };
  // Supplies the health that the type 78 rows turn on: on a boss with health 0 a second 78 gets
  // through, with health 1 it is dropped. A 61 is dropped even at health 0.
  Pawn->mDamageSystem = ConstructObject<UGloamAIDamageSystem>(Pawn);
  for (const FCase& Case : Cases) {
    Pawn->mNPCKind = Case.NPCKind;
    Pawn->mDamageSystem->mHealth = Case.Health;
    // Make is enough here, as the reaction answers for further events from its initialised state
    // without being started.
    UGloamAIBehaviorOverrideV2* Behavior = Make(Event(Case.Running, Case.Reason));
    EXPECT_EQ(Behavior->HandleOverrideEvent(Event(Case.New)), Case.Answer) << Case.Name;
    Behavior->Abort();
  }
  Pawn->mNPCKind = 0;
  Pawn->mDamageSystem = nullptr;
}

TEST_F(GloamAIBehaviorOverrideV2Test, CompletingLeavesTheInteractionUnlessTheSmartObjectTookTheReaction) {
  auto* Object = Level.Spawn<AGSODoor>(FVector(200, 0, 100));
  ASSERT_NE(Object, nullptr);
  for (const UBOOL bKeptBySmartObject : {FALSE, TRUE}) {
    // This flag alone differs between the two rounds: without it Complete asks the interaction to
    // leave, with it the interaction stays.
    Pawn->mAIFlags = bKeptBySmartObject ? AGloamPawn_NPC::NPCAI_ReactionInSmartObject : 0u;
    Pawn->mInteractingSmartObject = Object;
    // A new interaction for each round, so that a leave request from the first round cannot show
    // up in the second.
    Pawn->mCurrentInteractionRequest = ConstructObject<UGloamPawnARInteract>(Pawn);
    UGloamAIBehaviorOverrideV2* Behavior = Run(Event(58));
    Behavior->Complete(0);
    EXPECT_EQ(Pawn->mCurrentInteractionRequest->IsLeaveRequested(), !bKeptBySmartObject) << bKeptBySmartObject;
  }
  Pawn->mAIFlags = 0;
  Pawn->mInteractingSmartObject = nullptr;
  Pawn->mCurrentInteractionRequest = nullptr;
}

TEST_F(GloamAIBehaviorOverrideV2Test, AKillingRequestKeepsTheOverrideStateAtTheEndEvenWhenDropped) {
  UGloamAIBehaviorOverrideV2* Behavior = Make(Event(61, ExplosiveArrow));
  EXPECT_EQ(Behavior->HandleOverrideEvent(Event(67)), 2);
  // The type 67 event was answered with 2, yet it has cleared the flag that would make End reset
  // the pawn's state. The state 18 of the explosive request therefore outlasts the behaviour.
  EXPECT_EQ(Behavior->OverrideFlags & UGloamAIBehaviorOverrideV2::OVERRIDEV2_RestoreAtEnd, 0u);
  Behavior->End();
  EXPECT_EQ(Pawn->mOverrideState, 18);

  UGloamAIBehaviorOverrideV2* Kept = Make(Event(61));
  // An event that does not kill leaves the restore flag set. End then puts the state to 0, and not
  // back to the 18 the pawn had before this behaviour was made.
  EXPECT_EQ(Kept->HandleOverrideEvent(Event(61)), 0);
  Kept->End();
  EXPECT_EQ(Pawn->mOverrideState, 0) << "given back";
}

TEST_F(GloamAIBehaviorOverrideV2Test, ATimedReactionHoldsItsAnimationUntilTheReactionTimeRunsOutThenSucceeds) {
  UGloamAIBehaviorOverrideV2* Behavior = Run(Event(64, NAME_None, 0, 1.f));
  ASSERT_TRUE(IsIn<OverrideTimedAnimState>(Behavior));
  for (INT Frame = 0; Frame < 8; ++Frame) Tick(Behavior, 0.1f);
  // The recover state is entered well before the time is up and is where the waiting happens, so
  // being in it does not mean that the reaction is over.
  EXPECT_TRUE(IsIn<OverrideRecoverState>(Behavior)) << "0.8 s of 1 s";
  EXPECT_FALSE(Behavior->IsSucceeded());
  // Set at 0.8 seconds, before the reaction time runs out. The next five frames take the clock to
  // 1.3 seconds, past the limit, so it is this flag that holds the reaction back.
  Pawn->mStateFlags |= 0x4000;
  for (INT Frame = 0; Frame < 5; ++Frame) Tick(Behavior, 0.1f);
  EXPECT_TRUE(IsIn<OverrideRecoverState>(Behavior)) << "a staggered pawn does not recover yet";
  Pawn->mStateFlags &= ~0x4000u;
  // With the flag gone the time has already run out, so the reaction has to succeed within these
  // few frames.
  for (INT Frame = 0; Frame < 5 && !Behavior->IsEnded(); ++Frame) Tick(Behavior, 0.1f);
  EXPECT_TRUE(Behavior->IsSucceeded());
}

TEST_F(GloamAIBehaviorOverrideV2Test, AStunHoldsTheHitRecordsAndOpensThePawnUntilItEnds) {
  Pawn->mDamageSystem = ConstructObject<UGloamAIDamageSystem>(Pawn);
  // The damage system has to be on the pawn and initialised before the stun starts, as the stun
  // sets its hold flag there.
  Pawn->mDamageSystem->Init(Pawn);
  UGloamAIBehaviorOverrideV2* Behavior = Run(Event(60, NAME_None, 0, 0.3f));
  ASSERT_TRUE(IsIn<OverrideStunState>(Behavior));
  EXPECT_TRUE(Pawn->mDamageSystem->mFlags & UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords);
  EXPECT_TRUE(Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_Vulnerable);
  // Bit 0 is checked by itself, so other takedown bits may hold whatever value they like.
  EXPECT_TRUE(Pawn->mTakedownEnableMask & 1u);
  EXPECT_EQ(Pawn->mBodyPosition, 2);
  // Ten frames make one second, ample for a stun of 0.3 seconds. The loop leaves early when the
  // behaviour ends, and a stun that hung would fail the check below instead of looping on.
  for (INT Frame = 0; Frame < 10 && !Behavior->IsEnded(); ++Frame) Tick(Behavior, 0.1f);
  EXPECT_TRUE(Behavior->IsSucceeded());
  // What the stun set at its start has to be undone by its end: the hold, the vulnerable flag, the
  // takedown bit and the body position.
  EXPECT_FALSE(Pawn->mDamageSystem->mFlags & UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords);
  EXPECT_FALSE(Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_Vulnerable);
  EXPECT_FALSE(Pawn->mTakedownEnableMask & 1u);
  EXPECT_EQ(Pawn->mBodyPosition, 0);
}

TEST_F(GloamAIBehaviorOverrideV2Test, AStunCutShortByAnotherBehaviourGivesThePawnBack) {
  Pawn->mDamageSystem = ConstructObject<UGloamAIDamageSystem>(Pawn);
  Pawn->mDamageSystem->Init(Pawn);
  // Five seconds are far more than the two updates of 0.1 seconds below, so the stun cannot run
  // out by itself and has to be cut short.
  UGloamAIBehaviorOverrideV2* Stun = Make(Event(60, NAME_None, 0, 5.f));
  Manager->StartBehavior(Stun);
  Manager->Update(0.1f);
  ASSERT_TRUE(IsIn<OverrideStunState>(Stun));
  ASSERT_TRUE(Pawn->mDamageSystem->mFlags & UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords);
  // The new behaviour is made, and so has put its own state on the pawn, before the manager takes
  // it up. The stun's clean-up must work even though the stun did not reach its normal end.
  Manager->StartBehavior(Make(Event(58)));
  Manager->Update(0.1f);
  EXPECT_FALSE(Pawn->mDamageSystem->mFlags & UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords);
  EXPECT_FALSE(Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_Vulnerable);
  EXPECT_EQ(Pawn->mBodyPosition, 0);
  Manager->DestroyAllBehaviors();

  // Aborted, as when the NPC's AI is torn down, the same.
  Manager->StartBehavior(Make(Event(60, NAME_None, 0, 5.f)));
  Manager->Update(0.1f);
  ASSERT_TRUE(Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_Vulnerable);
  Manager->DestroyAllBehaviors();
  EXPECT_FALSE(Pawn->mDamageSystem->mFlags & UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords);
  EXPECT_FALSE(Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_Vulnerable);
  EXPECT_EQ(Pawn->mBodyPosition, 0);
}

TEST_F(GloamAIBehaviorOverrideV2Test, AStandingBossIsStunnedWithoutOpeningItsGuard) {
  Pawn->mNPCKind = AGloamPawn_NPC::NPCKIND_Boss;
  Pawn->mDamageSystem = ConstructObject<UGloamAIDamageSystem>(Pawn);
  // Health above 0 is what makes the boss count as standing. The hit records are still held, but
  // the vulnerable flag and the body position stay as they were.
  Pawn->mDamageSystem->mHealth = 5.f;
  UGloamAIBehaviorOverrideV2* Behavior = Run(Event(60, NAME_None, 0, 1.f));
  ASSERT_TRUE(IsIn<OverrideStunState>(Behavior));
  EXPECT_TRUE(Pawn->mDamageSystem->mFlags & UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords);
  EXPECT_FALSE(Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_Vulnerable);
  EXPECT_EQ(Pawn->mBodyPosition, 0);
  Behavior->Abort();
  Pawn->mNPCKind = 0;
}

TEST_F(GloamAIBehaviorOverrideV2Test, AHitFromBehindIsSeenAsSuch) {
  // With no rotation the pawn faces along positive X, so the angles in the table can be read
  // straight from the axes.
  Pawn->Rotation = FRotator(0, 0, 0);
  struct FCase {
    FVector Push;
    // Measured from the pawn's facing to where the blow came from, which is opposite to the push.
    // A push of (0, -1, 0) came from positive Y, the right, and gives HALF_PI; a push of (-1, 1,
    // 0) came from the front left and gives -PI / 4. A hit square from the side counts as from
    // behind, one at 45 degrees to the front does not.
    FLOAT Angle;
    INT bBehind;
  } const Cases[] = {
      {FVector(-1, 0, 0), 0.f, 0},          // pushed back: struck from the front
      {FVector(1, 0, 0), PI, 1},            // pushed forward: struck from behind
      {FVector(0, -1, 0), HALF_PI, 1},      // from the right-hand side
      {FVector(0, 1, 0), -HALF_PI, 1},      // from the left
      {FVector(-1, 1, 0), -PI / 4.f, 0},
  };
  for (const FCase& Case : Cases) {
    UGloamAIEventOverride* Request = Event(58);
    // The length of the push should have no bearing on the angle, so it is neither 1 nor the same
    // for the diagonal row.
    Request->mHit.HitDirection = Case.Push * 30.f;
    UGloamAIBehaviorOverrideV2* Behavior = Run(Request);
    const FGloamNPCDamageRequest& Damage = Behavior->Context->GetDamageRequest();
    EXPECT_NEAR(Damage.mHitAngle, Case.Angle, 1e-3f) << Case.Push.X << "," << Case.Push.Y;
    EXPECT_EQ(Damage.mbFromBehind, Case.bBehind) << Case.Push.X << "," << Case.Push.Y;
    EXPECT_EQ(Damage.mMode, 3);
    Behavior->Abort();
  }
}

TEST_F(GloamAIBehaviorOverrideV2Test, TheBuilderMakesTheReactionForTheKindsWithoutABehaviourOfTheirOwn) {
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToOverride>(Pawn);
  Builder->SetController(Controller);
  auto Build = [&](BYTE _Type) {
    auto* Step = ConstructObject<UGGA_ReactToOverride>(Pawn);
    Step->mOverrideEventType = _Type;
    // The step names the type and also carries an event of that type, which the builder has to
    // hand over before it initialises the behaviour.
    Step->mOverrideEvent = Event(_Type);
    return Builder->Build(Step);
  };
  for (BYTE Type : {58, 59, 60, 64, 73, 74, 76, 77, 78}) {
    auto* Behavior = Cast<UGloamAIBehaviorOverrideV2>(Build(Type));
    ASSERT_TRUE(Behavior) << (INT)Type;
    EXPECT_TRUE(Behavior->IsMachineStarted()) << "the event was there before Init";
    // Types 59 and 64 carry the bit of value 2 on top of the 4 that the other types listed here
    // have too.
    EXPECT_EQ(Behavior->OverrideFlags, Type == 59 || Type == 64 ? 6u : 4u) << (INT)Type;
    Behavior->Abort();
  }
  // 57 and 79 lie just outside the lowest and highest type in the list above, and the builder
  // answers them with null.
  EXPECT_EQ(Build(57), nullptr);
  EXPECT_EQ(Build(79), nullptr);
  // For an ordinary NPC type 65 means death. The same request gives a boss an override reaction,
  // so the NPC kind has to be set before Build.
  EXPECT_TRUE(Cast<UGloamAIBehaviorDead>(Build(65)));
  Pawn->mNPCKind = AGloamPawn_NPC::NPCKIND_Boss;
  EXPECT_TRUE(Cast<UGloamAIBehaviorOverrideV2>(Build(65))) << "a boss reacts to a kind-65 blow";
  Pawn->mNPCKind = 0;
}

TEST_F(GloamAIBehaviorOverrideV2Test, ATrickPlaysItsAnimationAndOnlyADeadlyTrickKillsTheNPCAfterIt) {
  constexpr BYTE TrickSlot = 5;
  UGloamCustomAction* Animation = ConstructObject<UHeldTestAnimation>(Pawn);
  // The event's mBehaviorParam is the index into this array, so the animation must sit in the slot
  // that the event names.
  Pawn->mCustomActions[TrickSlot] = Animation;
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToOverride>(Pawn);
  Builder->SetController(Controller);
  for (const UBOOL bDeadly : {FALSE, TRUE}) {
    // Both rounds share the recorder and the pawn, so the events and the dying mark of an earlier
    // round are cleared first.
    Recorder->mOverrideTypes.clear();
    Pawn->SetIsDying(FALSE);
    auto* Step = ConstructObject<UGGA_ReactToOverride>(Pawn);
    Step->mOverrideEventType = 66;
    Step->mOverrideEvent = Event(66);
    Step->mOverrideEvent->mBehaviorParam = TrickSlot;
    auto* Trick = Cast<UGloamAIBehaviorTrickyGloamOverride>(Builder->Build(Step));
    ASSERT_TRUE(Trick);
    EXPECT_EQ(Trick->TrickAnimation, TrickSlot);
    EXPECT_EQ(Trick->mOverrideEvent, Step->mOverrideEvent);
    EXPECT_EQ(Trick->HandleOverrideEvent(Event(67)), 0) << "a kill still gets through";
    EXPECT_EQ(Trick->HandleOverrideEvent(Event(61)), 2);
    // Set before the trick is started: the pawn is already marked as dying after the first update,
    // while the animation is still running.
    if (bDeadly) Trick->TrickFlags |= UGloamAIBehaviorTrickyGloamOverride::TRICK_Kills;
    Manager->StartBehavior(Trick);
    Manager->Update(0.1f);
    auto* Play = Trick->AnimBehavior;
    ASSERT_TRUE(Play);
    EXPECT_EQ(Play->mAnimation, Animation);
    EXPECT_EQ(Pawn->IsDying(), bDeadly);
    EXPECT_FALSE(Trick->IsSucceeded()) << "the animation still plays";
    // The test ends the animation by hand, and the updates that follow give the trick time to
    // notice, finish and let go of its animation behaviour.
    Play->Complete(0);
    for (INT Pass = 0; Pass < 4; ++Pass) Manager->Update(0.1f);
    EXPECT_TRUE(Trick->IsSucceeded() || Trick->IsEnded());
    EXPECT_EQ(Trick->AnimBehavior, nullptr);
    // The whole list is compared, so a deadly trick must send exactly one type 67 event and a
    // harmless one none.
    const std::vector<BYTE> Expected = bDeadly ? std::vector<BYTE>{67} : std::vector<BYTE>{};
    EXPECT_EQ(Recorder->mOverrideTypes, Expected) << (bDeadly ? "deadly" : "harmless");
    Manager->DestroyAllBehaviors();
  }
}

}  // namespace

#undef ChokeArrow
#undef ExplosiveArrow
#undef MagnesiumFlare
