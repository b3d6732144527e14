// Latent AI level-script actions: what they wait for from the start of play, which inputs they
// record, how actors report their AI ready (NPCs, light NPCs), targets destroyed before they
// report, the pawn's request events, and the action that switches light NPCs' states.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAIPuppetController.h"
#include "GloamNPCLite.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_AILatent.h"
#include "GloamSeqAct_ChangeNPCLiteState.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnGC.h"
#include "UnSequenceVariables.h"
#include "UnVolume.h"
#include "WaypointNPCSpawner.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// A latent action that only waits, with as many inputs as a test asks for.
class UAILatentTestAction : public UGloamSeqAct_AILatent {
  // The package named here is the one the fixture registers in SetUp, which has to happen before
  // an object of the class is constructed.
  DECLARE_CLASS(UAILatentTestAction, UGloamSeqAct_AILatent, 0, GloamSeqActAILatentTest)
};
IMPLEMENT_CLASS(UAILatentTestAction) {}

// A light NPC that keeps every state it is asked for.
class AAILatentTestLite : public AGloamNPCLite {
  DECLARE_CLASS(AAILatentTestLite, AGloamNPCLite, 0, GloamSeqActAILatentTest)

public:
  // Requests in the order they came, repeats included, so a test can tell one request from two for
  // the same state.
  std::vector<INT> Asked;
  void RequestLiteState(INT _State) override {
    // Recorded before the base class acts, then passed on, so the state machine still changes as
    // it would for any light NPC.
    Asked.push_back(_State);
    Super::RequestLiteState(_State);
  }
};
IMPLEMENT_CLASS(AAILatentTestLite) {}

// Names the request events it hears.
class UAILatentTestRequestListener : public UObject, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UAILatentTestRequestListener, UObject, 0, GloamSeqActAILatentTest)

public:
  std::vector<const char*> Heard;
  // Each override adds its own name, so Heard shows both which notifications arrived and in what
  // order.
  void OnRequestedActionStarted(UObject*) override { Heard.push_back("Started"); }
  void OnRequestedActionUnnamed1(UObject*) override { Heard.push_back("Unnamed1"); }
  void OnRequestedActionQueued(UObject*) override { Heard.push_back("Queued"); }
  void OnRequestedActionEnded(UObject*) override { Heard.push_back("Ended"); }
  void OnRequestedActionCancelled(UObject*) override { Heard.push_back("Cancelled"); }
  void OnRequestedActionWillNotPlay(UObject*) override { Heard.push_back("WillNotPlay"); }
  void OnRequestedActionUnnamed2(UObject*) override { Heard.push_back("Unnamed2"); }
  void OnRequestedActionError(UObject*) override { Heard.push_back("Error"); }
};
// Deriving from the interface in C++ does not tell the object system about it; IMPLEMENTS enters
// it in the class.
IMPLEMENT_CLASS(UAILatentTestRequestListener) { IMPLEMENTS(IGloamPawnActionRequestListenerInterface); }

namespace {

// Runs latent actions in a started game but drives their sequence by hand. A test adds an action
// to Main, links its targets, lets it begin play with Initialize, fires inputs and then calls
// Step. Step updates only the sequence; actors become ready when the test calls Ready or ticks the
// level, so each test decides which comes first.
class GloamSeqActAILatentTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs for each test while the registration lasts for the whole process, so only the
    // first one registers.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamSeqActAILatentTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamSeqActAILatentTest"), [](FNativePackageContents& P) {
        P.Class<UAILatentTestAction>();
        P.Class<AAILatentTestLite>();
        P.Class<UAILatentTestRequestListener>();
      });
    }
    ASSERT_NE(StartGame(), nullptr);
    Main = ConstructObject<USequence>(Level->GetLevel(), FName(TEXT("Main_Sequence")));
    // The level lists its level scripts here; Main is made with the level as its outer and then
    // added.
    Level->GetLevel()->GameSequences.AddItem(Main);
  }

  // An NPC not ready yet, held by a plain controller: ready with its components.
  AGloamPawn_NPC* SpawnNPC() {
    // The counter spaces the NPCs 200 units apart, at x 200, 400 and so on, well beyond their
    // radius of 30.
    const FVector At(200.f * (++Spawned), 0.f, 100.f);
    auto* Pawn = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    EXPECT_NE(Pawn, nullptr);
    if (Pawn) {
      // The tests rely on this: an actor that is ready already would not be waited for at all.
      EXPECT_FALSE(Pawn->IsActorInitialized());
    }
    return Pawn;
  }
  AAILatentTestLite* SpawnLite() {
    // The same counter with the sign turned, so light NPCs stand on the other side of the origin
    // from the NPCs.
    auto* Lite = Level->Spawn<AAILatentTestLite>(FVector(-200.f * (++Spawned), 0.f, 100.f));
    EXPECT_NE(Lite, nullptr);
    // Without spawn data: its state machine, waiting in state 0.
    if (Lite) Lite->InitFromSpawnData(nullptr);
    return Lite;
  }
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Main);
    EXPECT_TRUE(Main->AddSequenceObject(Object));
    return Object;
  }
  void Link(USequenceOp* _Op, std::initializer_list<UObject*> _Objects) {
    for (UObject* Object : _Objects) {
      // One variable for each object, all on the same connector, so an object passed twice is
      // linked twice.
      auto* Var = Add<USeqVar_Object>();
      Var->ObjValue = Object;
      EXPECT_TRUE(_Op->LinkVariable(TEXT("Target"), Var));
    }
  }
  // Its sequence begins play, then the inputs fire together.
  void StartAt(USequenceOp* _Op, std::initializer_list<INT> _Inputs) {
    // Targets must be linked before this call, because the action gathers the actors it waits for
    // here.
    _Op->Initialize();
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    for (INT Input : _Inputs) ASSERT_TRUE(_Op->ActivateInput(nullptr, Input));
  }
  void Step(INT _Frames = 1) {
    // The world does not tick here, so no actor becomes ready as a side effect of a step.
    for (INT Frame = 0; Frame < _Frames; ++Frame) Main->ExecuteActiveOps(0.1f);
  }
  // Runs the actor's initialisation directly. When it succeeds, the actor reports to its
  // listeners, and each waiting action takes it off its list.
  static UBOOL Ready(AActor* _Actor) { return _Actor->InitializeActor(); }

  USequence* Main = nullptr;
  INT Spawned = 0;
};

TEST_F(GloamSeqActAILatentTest, ItWaitsFromTheStartOfPlayForEachActorWithAnAIOnceAndForNothingElse) {
  AGloamPawn_NPC* First = SpawnNPC();
  AGloamPawn_NPC* Second = SpawnNPC();
  AVolume* Trigger = Level->SpawnVolume(FBox(FVector(-50, -50, 0), FVector(50, 50, 100)));
  ASSERT_TRUE(First && Second && Trigger);
  auto* Action = Add<UAILatentTestAction>();
  auto* List = Add<USeqVar_ObjectList>();
  // The volume has no AI and one entry is unset; neither may end up in the list of waited actors.
  List->ObjList = {First, Trigger, nullptr, Second};
  ASSERT_TRUE(Action->LinkVariable(TEXT("Target"), List));
  // First is now a target twice, through the list and through a variable of its own, yet it must
  // be waited for and registered once.
  Link(Action, {First});
  Action->Initialize();
  EXPECT_EQ(Action->mWaitedActors, TArray<AActor*>({First, Second})) << "before the level script starts it";
  EXPECT_EQ(First->mInitListeners.Num(), 1) << "registered once";
  EXPECT_EQ(Second->mInitListeners.Num(), 1);

  // A notification of another actor changes nothing; each reports once.
  Action->OnActorInitialized(Trigger);
  Action->OnActorInitialized(nullptr);
  EXPECT_EQ(Action->mWaitedActors.Num(), 2);
  ASSERT_TRUE(Action->ActivateInput(nullptr, 0));
  ASSERT_TRUE(Ready(First));
  // Two updates with Second still outstanding: one report out of two does not finish the action.
  Step(2);
  EXPECT_TRUE(Action->bActive);
  EXPECT_EQ(Action->mWaitedActors, TArray<AActor*>({Second}));
  ASSERT_TRUE(Ready(Second));
  // The report also clears the actor's listeners, so it is not left with an action that has
  // finished.
  EXPECT_EQ(Second->mInitListeners.Num(), 0);
  Step();
  EXPECT_FALSE(Action->bActive) << "done in the first update after the last report";
}

TEST_F(GloamSeqActAILatentTest, WithNothingLeftToWaitForItFinishesInItsFirstUpdate) {
  AGloamPawn_NPC* Ready = SpawnNPC();
  // The local variable hides the fixture's function Ready, so the initialisation is called on the
  // actor itself.
  ASSERT_TRUE(Ready && Ready->InitializeActor());
  const struct {
    const char* What;
    std::vector<UObject*> Targets;
  } Cases[] = {{"no target", {}}, {"a target ready already", {Ready}}, {"a target with no AI", {Level->SpawnVolume(FBox(FVector(0, 0, 0), FVector(10, 10, 10)))}}};
  for (const auto& Case : Cases) {
    auto* Action = Add<UAILatentTestAction>();
    for (UObject* Target : Case.Targets) Link(Action, {Target});
    StartAt(Action, {0});
    EXPECT_EQ(Action->mWaitedActors.Num(), 0) << Case.What;
    Step();
    EXPECT_FALSE(Action->bActive) << Case.What;
    // Shows that the action did start: inactive then means finished, not never activated.
    EXPECT_EQ(Action->ActivateCount, 1) << Case.What;
  }
  EXPECT_EQ(Ready->mInitListeners.Num(), 0) << "nothing registers with an actor that is ready";
}

TEST_F(GloamSeqActAILatentTest, ActivationRecordsTheInputsThatFiredWrappingPastTheThirtySecond) {
  // The bit is the input's index modulo 32. Inputs 33 and 34 give bits 1 and 2, 0x2 | 0x4 = 0x6,
  // and input 32 falls on bit 0 just as input 0 does.
  const struct {
    std::vector<INT> Inputs;
    DWORD Mask;
  } Cases[] = {{{0}, 0x1}, {{1}, 0x2}, {{0, 2}, 0x5}, {{31}, 0x80000000u}, {{32}, 0x1}, {{33, 34}, 0x6}};
  for (const auto& Case : Cases) {
    auto* Action = Add<UAILatentTestAction>();
    while (Action->InputLinks.Num() < 35) Action->AddInputLink(TEXT("More"));
    // What the last activation left is not kept.
    Action->mInputMask = 0xFFFFFFFFu;
    Action->Initialize();
    // All inputs fire before the one update below, so they have to be gathered in a single mask.
    for (INT Input : Case.Inputs) ASSERT_TRUE(Action->ActivateInput(nullptr, Input));
    Step();
    EXPECT_EQ(Action->mInputMask, Case.Mask) << Case.Inputs[0];
  }
}

TEST_F(GloamSeqActAILatentTest, ATargetDestroyedBeforeItReportsIsNoLongerWaitedFor) {
  // Both ways a target can go: destroyed but still in memory, and already freed by the collector.
  for (const UBOOL bCollected : {FALSE, TRUE}) {
    AGloamPawn_NPC* Gone = SpawnNPC();
    AGloamPawn_NPC* Staying = SpawnNPC();
    auto* Action = Add<UAILatentTestAction>();
    Link(Action, {Gone, Staying});
    StartAt(Action, {0});
    Step();
    ASSERT_EQ(Action->mWaitedActors.Num(), 2);
    // A destroyed actor never reports, so without the clean-up in the update the action would stay
    // active for ever.
    Level->GetWorld()->DestroyActor(Gone);
    if (bCollected) {
      UObject::CollectGarbage();
      // The list held it as a reference: the collector cleared it instead of leaving it dangling.
      EXPECT_TRUE(Action->mWaitedActors.ContainsItem(nullptr));
    }
    // The update drops entries that are unset or pending kill, and keeps waiting for the rest.
    Step();
    EXPECT_EQ(Action->mWaitedActors, TArray<AActor*>({Staying})) << (bCollected ? "collected" : "pending kill");
    EXPECT_TRUE(Action->bActive) << "the other one has not reported";
    ASSERT_TRUE(Ready(Staying));
    Step();
    EXPECT_FALSE(Action->bActive);
  }
}

TEST_F(GloamSeqActAILatentTest, AnNPCOfTheGameAIIsReadyOnlyOnceItsAIHasStartedAndTellsItsListenersThen) {
  AGloamPawn_NPC* NPC = SpawnNPC();
  auto* AI = Level->Spawn<AGloamAIPuppetController>(FVector(0, 0, 100));
  ASSERT_TRUE(NPC && AI);
  // Held by it as its set-up leaves it (the controller's own steps are its tests').
  NPC->Controller = AI;
  auto* Action = Add<UAILatentTestAction>();
  Link(Action, {NPC});
  Action->Initialize();
  ASSERT_EQ(Action->mWaitedActors.Num(), 1);
  EXPECT_FALSE(NPC->ConditionalInitialize()) << "its components are ready, its AI is not";
  EXPECT_EQ(Action->mWaitedActors.Num(), 1);
  // Set by hand in place of a real start of the AI. It is the one thing that changes between the
  // refused attempt and the successful one.
  NPC->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
  EXPECT_TRUE(NPC->ConditionalInitialize());
  EXPECT_TRUE(NPC->bInitialized);
  EXPECT_EQ(Action->mWaitedActors.Num(), 0);
  EXPECT_EQ(NPC->mInitListeners.Num(), 0);

  auto* Later = Add<UAILatentTestAction>();
  // Called directly, without beginning play: an actor that is ready is neither listed nor given a
  // listener.
  Later->WaitForActorInitialization(NPC);
  EXPECT_EQ(Later->mWaitedActors.Num(), 0) << "ready already";
  EXPECT_EQ(NPC->mInitListeners.Num(), 0);
}

TEST_F(GloamSeqActAILatentTest, ALightNPCWaitsInTheInitialisationPassAndTellsItsListenersWhenReady) {
  AAILatentTestLite* Lite = SpawnLite();
  ASSERT_TRUE(Lite);
  EXPECT_FALSE(Lite->IsActorInitialized());
  auto* Action = Add<UAILatentTestAction>();
  Link(Action, {Lite});
  StartAt(Action, {0});
  Step();
  EXPECT_TRUE(Action->bActive);
  ASSERT_EQ(Lite->InitListeners.Num(), 1);
  // The steps before this updated only the sequence. The world's tick is what runs the pass that
  // initialises waiting actors.
  Level->Tick();
  EXPECT_TRUE(Lite->IsActorInitialized()) << "the world's pass found it ready";
  EXPECT_EQ(Lite->InitListeners.Num(), 0);
  // The report alone does not end the action; it finishes in the next update of its sequence.
  Step();
  EXPECT_FALSE(Action->bActive);
}

TEST_F(GloamSeqActAILatentTest, APawnsRequestEventNReachesTheNthNotificationOnly) {
  auto* Listener = ConstructObject<UAILatentTestRequestListener>(UObject::GetTransientPackage());
  // Ten events for eight notifications: -1 and 8 lie just outside the range and must add nothing,
  // while 0 to 7 give one entry each.
  for (INT Event = -1; Event <= 8; ++Event) NotifyActionRequestListener(Listener, Event, nullptr);
  EXPECT_EQ(Listener->Heard, std::vector<const char*>({"Started", "Unnamed1", "Queued", "Ended", "Cancelled",
                                                       "WillNotPlay", "Unnamed2", "Error"}));
  // No listener at all is allowed; it is enough that the call returns.
  NotifyActionRequestListener(nullptr, 0, nullptr);
}

// == Light NPC states ================================================================================

class GloamSeqActChangeNPCLiteStateTest : public GloamSeqActAILatentTest {
protected:
  // A lite spawner with these light NPCs.
  AWaypointNPCSpawnerLite* SpawnerOf(std::initializer_list<AGloamNPCLite*> _Lites) {
    auto* Spawner = Level->Spawn<AWaypointNPCSpawnerLite>(FVector(0.f, 600.f, 100.f));
    EXPECT_NE(Spawner, nullptr);
    // ASSERT cannot be used in a function that returns a value, so the check above is followed by
    // a return and the tests test the pointer.
    if (!Spawner) return nullptr;
    // Past its own start: it is waited for only until its next NPC, which these tests never bring.
    Spawner->bActorInitialized = 1;
    // Put straight into the spawner's list instead of being spawned, so the order given here is
    // the order in which they are gathered.
    for (AGloamNPCLite* Lite : _Lites) Spawner->mSpawnedNPCLites.AddItem(Lite);
    return Spawner;
  }
  AAILatentTestLite* ReadyLite() {
    AAILatentTestLite* Lite = SpawnLite();
    if (Lite) {
      // Ready before any action begins play, so the action has nothing to wait for and applies its
      // state in the first step.
      EXPECT_TRUE(Ready(Lite));
    }
    return Lite;
  }
  UGloamSeqAct_ChangeNPCLiteState* Change(std::initializer_list<UObject*> _Targets, std::initializer_list<INT> _Inputs) {
    auto* Action = Add<UGloamSeqAct_ChangeNPCLiteState>();
    // The links come before StartAt, whose Initialize reads the targets.
    Link(Action, _Targets);
    StartAt(Action, _Inputs);
    return Action;
  }
};

TEST_F(GloamSeqActChangeNPCLiteStateTest, TheLowestInputThatFiredPicksTheOneStateApplied) {
  // Inputs 0 to 4 stand for states 3, 4, 5, 7 and 8; state 6 has no input. With inputs 3 and 1 the
  // lower one wins although it fired second, which gives state 4.
  const struct {
    std::vector<INT> Inputs;
    INT State;
  } Cases[] = {{{0}, 3}, {{1}, 4}, {{2}, 5}, {{3}, 7}, {{4}, 8}, {{3, 1}, 4}, {{4, 2, 0}, 3}};
  for (const auto& Case : Cases) {
    AAILatentTestLite* Lite = ReadyLite();
    auto* Action = Add<UGloamSeqAct_ChangeNPCLiteState>();
    Link(Action, {Lite});
    Action->Initialize();
    for (INT Input : Case.Inputs) ASSERT_TRUE(Action->ActivateInput(nullptr, Input));
    Step();
    // Exactly one request, even when three inputs fired.
    EXPECT_EQ(Lite->Asked, std::vector<INT>({Case.State})) << Case.Inputs[0];
    EXPECT_EQ(Lite->StateMachine->mNextState, Case.State);
    EXPECT_FALSE(Action->bActive);
  }
}

TEST_F(GloamSeqActChangeNPCLiteStateTest, SpawnersStandForTheirLightNPCsInTheirOrderAndOneListedTwiceHearsTwice) {
  AAILatentTestLite* Own = ReadyLite();
  AAILatentTestLite* Spawned = ReadyLite();
  // Own is in the spawner's list and also a target by itself, which is what makes it hear the
  // request twice.
  AWaypointNPCSpawnerLite* Spawner = SpawnerOf({Spawned, Own});
  AWaypointNPCSpawnerLite* Empty = SpawnerOf({});
  AGloamPawn_NPC* NotLite = SpawnNPC();
  // NotLite has to be ready although it is no light NPC: the action waits for it like for any
  // target with an AI.
  ASSERT_TRUE(Own && Spawned && Spawner && Empty && NotLite && Ready(NotLite));
  UGloamSeqAct_ChangeNPCLiteState* Action = Change({Own, Empty, Spawner, NotLite}, {2});
  TArray<AGloamNPCLite*> Gathered;
  Step();
  Action->GatherNPCLites(Gathered);
  // Own as a target, nothing for Empty, then the spawner's Spawned and Own; NotLite adds nothing.
  EXPECT_EQ(Gathered, TArray<AGloamNPCLite*>({Own, Spawned, Own}));
  EXPECT_EQ(Own->Asked, std::vector<INT>({5, 5}));
  EXPECT_EQ(Spawned->Asked, std::vector<INT>({5}));
  EXPECT_FALSE(Action->bActive);

  // An empty spawner alone: nothing changes, and the action still finishes.
  UGloamSeqAct_ChangeNPCLiteState* Nothing = Change({Empty}, {0});
  Step();
  EXPECT_FALSE(Nothing->bActive);
  // Still the two requests from before: the action with only an empty spawner asked nobody.
  EXPECT_EQ(Own->Asked.size(), 2u);
}

TEST_F(GloamSeqActChangeNPCLiteStateTest, TheDismissedStateCountsAKillOnlyWhenAskedAndForALightNPCNotDismissedYet) {
  std::vector<std::pair<INT, UObject*>> Heard;
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
  auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
  // The functor captures nothing and gets the vector through the untyped pointer given to Bind, so
  // Heard has to live until Unbind.
  Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Heard) {
    // A message may carry no value; it is then recorded with a null object, as the first of the
    // two expected messages is.
    const FBroadcastValue* Value = _Message->GetValue(0);
    static_cast<std::vector<std::pair<INT, UObject*>>*>(_Heard)->push_back({_Message->Channel, Value ? Value->GetObject() : nullptr});
  }, &Heard, FALSE);
  Subscriber->Subscribe(BROADCAST_NPCNews);
  // This subscription also brings in 0x02110002, the second message expected below.
  Subscriber->Subscribe(0x02110000);

  const struct {
    const char* What;
    UBOOL bReportKill;
    UBOOL bDead;
    UBOOL bCounted;
  } Cases[] = {{"not asked", FALSE, FALSE, FALSE}, {"asked", TRUE, FALSE, TRUE}, {"dead already", TRUE, TRUE, FALSE}};
  for (const auto& Case : Cases) {
    // The subscriptions last through all cases, so what an earlier case broadcast has to be
    // cleared.
    Heard.clear();
    AAILatentTestLite* Lite = ReadyLite();
    // Without a subscribed publisher the cases that expect silence would pass for the wrong
    // reason.
    ASSERT_TRUE(Lite->Publisher && Lite->Publisher->IsSubscribed()) << Case.What;
    // A known state to start from: the dismissed NPC must still have 5 afterwards, while the
    // others go from 5 to 8.
    Lite->StateMachine->SetNextState(5, FALSE);
    if (Case.bDead) Lite->LiteFlags |= AGloamNPCLite::LITEFLAG_Dismissed;
    auto* Action = Add<UGloamSeqAct_ChangeNPCLiteState>();
    Action->mbReportKill = Case.bReportKill;
    Link(Action, {Lite});
    StartAt(Action, {4});
    Step();
    // A counted kill is two messages in this order, the first without an object and the second
    // with the light NPC.
    const std::vector<std::pair<INT, UObject*>> Kill = {{0x02030008, nullptr}, {0x02110002, Lite}};
    const std::vector<std::pair<INT, UObject*>> None;
    EXPECT_EQ(Heard, Case.bCounted ? Kill : None) << Case.What;
    EXPECT_EQ(Lite->StateMachine->mNextState, Case.bDead ? 5 : 8) << Case.What << ": a dismissed one keeps its state";
    // The flag goes with the change of state and not with the kill: it is set in the case that
    // reports nothing too, and left alone on an NPC dismissed before.
    EXPECT_EQ((Lite->LiteFlags & AGloamNPCLite::LITEFLAG_LeavesAfterHit) != 0, !Case.bDead) << Case.What;
  }
  // Receiver and subscriber are collected objects that can outlive this function, while Heard is a
  // local; a later message must not reach it.
  Receiver->Unbind();
  Subscriber->UnsubscribeAll();
}

}  // namespace
