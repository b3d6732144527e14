// The level-script actions on NPCs, run through a level's sequence as a designer links them: they
// wait for their NPCs' AI, then kill, switch senses, movement definitions, collision ignores,
// calm-down and containers, test deaths, and make a debug bark.
#include "BarkTestSupport.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAIContainerManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_NPCActions.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnLevel.h"
#include "UnMapCheck.h"
#include "UnObjArchive.h"
#include "UnSequenceVariables.h"
#include "UnTargetPoint.h"
#include "WaypointNPCSpawner.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// An NPC that keeps what it is sent.
class ANPCActionsTestNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(ANPCActionsTestNPC, AGloamPawn_NPC, 0, GloamSeqActNPCActionsTest)

public:
  // Both kinds of event share this record. An override leaves Reaction and Escalation at 0, and a
  // stimulus leaves Options at 0, so a test should only read the fields its kind fills.
  struct FSent {
    BYTE Type;
    DWORD Options;
    AActor* Source;
    BYTE Reaction;
    BYTE Escalation;
  };
  std::vector<FSent> Overrides;
  std::vector<FSent> Stimuli;
  // The base version is not called, so the event stops here. What a test then finds changed on the
  // NPC was done by the action itself, not by the NPC answering the event.
  void SendOverrideEvent(UGloamAIEventOverride* _Event) override {
    Overrides.push_back({_Event->mType, _Event->mOverrideOptions, _Event->mSource, 0, 0});
  }
  void SendStimulusEvent(UGloamAIEventStimulus* _Event) override {
    Stimuli.push_back({_Event->mType, 0, _Event->mSource, _Event->mReactionByte, _Event->mEscalationByte});
  }
};
IMPLEMENT_CLASS(ANPCActionsTestNPC) {}

// Counts the impulses that reach it.
class USeqAct_NPCActionsTestCounter : public USequenceAction {
  DECLARE_CLASS(USeqAct_NPCActionsTestCounter, USequenceAction, 0, GloamSeqActNPCActionsTest)

public:
  // Nothing resets this, so it is the total since the counter was made, not the count of the last
  // step.
  INT Count = 0;
  USeqAct_NPCActionsTestCounter() { bCallHandler = 0; }
  void Activated() override { ++Count; }
};
IMPLEMENT_CLASS(USeqAct_NPCActionsTestCounter) {}

// An object with no content of its own: the tests only compare pointers to it.
class UNPCActionsTestMovementDefinition : public UObject {
  DECLARE_CLASS(UNPCActionsTestMovementDefinition, UObject, 0, GloamSeqActNPCActionsTest)
};
IMPLEMENT_CLASS(UNPCActionsTestMovementDefinition) {}

namespace {

using NPC = ANPCActionsTestNPC;

class GloamSeqActNPCActionsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before every test while the registration outlives a single test, so the package
    // is registered only when it is not there yet.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamSeqActNPCActionsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamSeqActNPCActionsTest"), [](FNativePackageContents& P) {
        P.Class<ANPCActionsTestNPC>();
        P.Class<USeqAct_NPCActionsTestCounter>();
        P.Class<UNPCActionsTestMovementDefinition>();
      });
    }
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    // Main is both the outer of the ops the tests add and the sequence that Step runs. An op
    // outside it would never be updated.
    Main = ConstructObject<USequence>(Level->GetLevel(), FName(TEXT("Main_Sequence")));
    Level->GetLevel()->GameSequences.AddItem(Main);
  }

  // An NPC whose AI has started, unless told otherwise.
  NPC* SpawnNPC(UBOOL _bReady = TRUE) {
    // Each NPC gets its own place along X: the first stands at 200, the second at 400. The count
    // goes up before the spawn, so even a failed one uses up its place.
    const FVector At(200.f * (++Spawned), 0.f, 100.f);
    auto* Pawn = Cast<NPC>(Level->SpawnPawn(At, 30.f, 80.f, NAME_None, NPC::StaticClass(), AController::StaticClass()));
    EXPECT_NE(Pawn, nullptr);
    if (!Pawn) return nullptr;
    if (_bReady) Pawn->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
    else Pawn->mNPCFlags3 &= ~AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
    // Past the engine's readiness test, as an NPC whose AI has started is.
    if (_bReady) {
      EXPECT_TRUE(Pawn->InitializeActor());
    }
    return Pawn;
  }
  // The object is constructed inside Main and then also added to its list of objects. Variables,
  // counters and the actions under test all come through here.
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Main);
    EXPECT_TRUE(Main->AddSequenceObject(Object));
    return Object;
  }
  // One object variable per object, linked to the op's link of that description.
  void Link(USequenceOp* _Op, const TCHAR* _Link, std::initializer_list<UObject*> _Objects) {
    for (UObject* Object : _Objects) {
      auto* Var = Add<USeqVar_Object>();
      // A null object is not skipped: it gives a linked variable with an empty value, which the
      // collision test relies on.
      Var->ObjValue = Object;
      EXPECT_TRUE(_Op->LinkVariable(_Link, Var)) << _Link;
    }
  }
  // A counter on each output of the op.
  std::vector<USeqAct_NPCActionsTestCounter*> CountOutputs(USequenceOp* _Op) {
    std::vector<USeqAct_NPCActionsTestCounter*> Counters;
    for (INT Output = 0; Output < _Op->OutputLinks.Num(); ++Output) {
      Counters.push_back(Add<USeqAct_NPCActionsTestCounter>());
      EXPECT_TRUE(_Op->LinkOutput(Output, Counters.back(), 0));
    }
    return Counters;
  }
  // Gives the counts in output order, so {0, 1} means that the second output fired once and the
  // first never did.
  static std::vector<INT> Fired(const std::vector<USeqAct_NPCActionsTestCounter*>& _Counters) {
    std::vector<INT> Counts;
    for (const auto* Counter : _Counters) Counts.push_back(Counter->Count);
    return Counts;
  }
  // Its sequence begins play (it starts waiting), then the level script starts it.
  void Start(USequenceOp* _Op) {
    _Op->Initialize();
    // A failed ASSERT leaves only this helper. The test that called it carries on with an op that
    // was not started.
    ASSERT_TRUE(_Op->ActivateInput(nullptr, 0));
  }
  // Updates the sequence alone, in frames of 0.1 s. Neither pawns nor the bark manager are ticked
  // here, so an NPC becomes ready only when a test makes it so.
  void Step(INT _Frames = 1) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) Main->ExecuteActiveOps(0.1f);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  USequence* Main = nullptr;
  INT Spawned = 0;
};

TEST_F(GloamSeqActNPCActionsTest, AnActionWaitsForEveryNPCsAIAndActsInTheUpdateThatFindsThemAllReady) {
  NPC* Ready = SpawnNPC();
  NPC* Late = SpawnNPC(FALSE);
  auto* Sensors = Add<UGloamSeqAct_SetNPCSensors>();
  Sensors->mVision = UGloamSeqAct_SetNPCSensors::SENSOR_Off;
  // The ready NPC is linked first, so an action that handled its targets one at a time would
  // already have switched it off during the three steps below.
  Link(Sensors, TEXT("Target"), {Ready, Late});
  auto Out = CountOutputs(Sensors);
  Start(Sensors);
  Step(3);
  EXPECT_TRUE(Sensors->bActive);
  EXPECT_TRUE(Ready->IsVisionEnabled()) << "nothing is done before every NPC is ready";
  EXPECT_EQ(Fired(Out), std::vector<INT>({0}));

  Late->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
  // Step does not run the NPC, so the test does by hand what the start of its AI would: first the
  // flag, then the call to those who wait for it.
  Late->CallInitListeners();
  Step(2);
  EXPECT_FALSE(Sensors->bActive);
  EXPECT_FALSE(Ready->IsVisionEnabled());
  EXPECT_FALSE(Late->IsVisionEnabled());
  // One impulse for the whole action, although it had two NPCs and two updates.
  EXPECT_EQ(Fired(Out), std::vector<INT>({1}));
}

TEST_F(GloamSeqActNPCActionsTest, SetDeadSendsTheOverrideOfItsDeathModeAndMarksTheNPC) {
  const struct {
    BYTE DeathMode;
    BYTE Code;
    // Modes 0 and 1 send the same code, 62, and differ only in the option that silences the death
    // bark. Mode 7 stands for values above 2, which are treated like 2.
    UBOOL bNoDeathBark;
  } Modes[] = {{0, 62, TRUE}, {1, 62, FALSE}, {2, 67, FALSE}, {7, 67, FALSE}};
  for (const auto& Each : Modes) {
    // A new victim for each mode, so the single override expected below can only come from this
    // case's action.
    NPC* Victim = SpawnNPC();
    auto* Kill = Add<UGloamSeqAct_SetDead>();
    Kill->DeathMode = Each.DeathMode;
    Link(Kill, TEXT("Target"), {Victim});
    Start(Kill);
    Step();
    ASSERT_EQ(Victim->Overrides.size(), 1u) << INT(Each.DeathMode);
    EXPECT_EQ(Victim->Overrides[0].Type, Each.Code) << INT(Each.DeathMode);
    // Bit 3 of the options, value 8, asks for no death bark. Both sides are turned into plain
    // truth values first, since the masked result is 8 and not 1.
    EXPECT_EQ((Victim->Overrides[0].Options & (1u << 3)) != 0, Each.bNoDeathBark != 0) << INT(Each.DeathMode);
    EXPECT_NE(Victim->mNPCFlags & AGloamPawn_NPC::NPCFLAG_DeathVariant, 0u) << "without ReportKill the death counts as no kill";
    EXPECT_EQ(Victim->mDeathMode, 2) << "straight to a dead body";
    // The mark is left off because mbMarkPawn was not set; the last part of this test sets it and
    // expects the same bit.
    EXPECT_EQ(Victim->mNPCFlags & 0x40u, 0u);
  }

  // Reported, ragdolled and marked; the other NPCs are waited for as well, and a target that is
  // no NPC is passed over.
  NPC* Victim = SpawnNPC();
  NPC* Witness = SpawnNPC(FALSE);
  AActor* Prop = Level->Spawn<ATargetPoint>(FVector(0.f, 500.f, 100.f));
  ASSERT_NE(Prop, nullptr);
  auto* Kill = Add<UGloamSeqAct_SetDead>();
  Kill->ReportKill = 1;
  Kill->mbRagdoll = 1;
  Kill->mbMarkPawn = 1;
  // Starts at 1, which is neither the 2 of a plain kill nor the 0 of a ragdoll, so the 0 expected
  // below must have been written by the action.
  Victim->mDeathMode = 1;
  Link(Kill, TEXT("Target"), {Prop, Victim});
  Link(Kill, TEXT("Other NPCs"), {Witness});
  auto Out = CountOutputs(Kill);
  Start(Kill);
  Step(2);
  EXPECT_TRUE(Victim->Overrides.empty()) << "the witness's AI has not started";
  Witness->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
  Witness->CallInitListeners();
  Step();
  ASSERT_EQ(Victim->Overrides.size(), 1u);
  // The other NPCs only hold the action back until they are ready; they are not killed with the
  // target.
  EXPECT_TRUE(Witness->Overrides.empty());
  EXPECT_EQ(Victim->mNPCFlags & AGloamPawn_NPC::NPCFLAG_DeathVariant, 0u);
  EXPECT_EQ(Victim->mDeathMode, 0);
  EXPECT_NE(Victim->mNPCFlags & 0x40u, 0u);
  EXPECT_EQ(Fired(Out)[0], 1) << "done";
}

TEST_F(GloamSeqActNPCActionsTest, AReportedKillReachesTheStatisticsOnceAndOnlyForANPCNotDeadYet) {
  std::vector<INT> Heard;
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
  auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
  // The lambda captures nothing, so the list reaches it through the user pointer given to Bind.
  Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Heard) {
    static_cast<std::vector<INT>*>(_Heard)->push_back(_Message->Channel);
  }, &Heard, FALSE);
  // Subscribing to 0x02030000 also brings in the channels below it, such as the 0x02030008 that
  // Kills counts.
  Subscriber->Subscribe(0x02030000);
  auto Kills = [&]() { return std::count(Heard.begin(), Heard.end(), 0x02030008); };
  NPC* Alive = SpawnNPC();
  NPC* Dead = SpawnNPC();
  Dead->SetOverrideState(AGloamPawn_NPC::NPCOVERRIDE_Dead);
  ASSERT_NE(Alive->mStatePublisher, nullptr);
  // The order matters because Kills counts everything heard so far: the living NPC brings it to 1,
  // and the dead one must leave it there.
  for (NPC* Victim : {Alive, Dead}) {
    auto* Kill = Add<UGloamSeqAct_SetDead>();
    Kill->ReportKill = 1;
    Link(Kill, TEXT("Target"), {Victim});
    Start(Kill);
    Step();
    EXPECT_EQ(Victim->Overrides.size(), 1u) << "the event goes out either way";
    EXPECT_EQ(Victim->mNPCFlags & AGloamPawn_NPC::NPCFLAG_DeathVariant, 0u);
    EXPECT_EQ(Kills(), 1) << (Victim == Alive ? "alive" : "dead already");
  }
  // The receiver holds a pointer to Heard, a local of this test, so it has to be unbound before
  // the function returns.
  Receiver->Unbind();
  Subscriber->UnsubscribeAll();
}

TEST_F(GloamSeqActNPCActionsTest, SetSensorsSwitchesWhatIsNotLeftAsItIsAndAlwaysFiresItsOutput) {
  using S = UGloamSeqAct_SetNPCSensors;
  // The first two rows start from opposite states to show that Keep really leaves a sense alone.
  // In the third all start on: sight goes off, hearing is told to be on and stays so, and touch is
  // kept.
  const struct {
    BYTE Vision, Hearing, Touch;
    UBOOL bStartOn;
    UBOOL bVision, bHearing, bTouch;
  } Cases[] = {
      {S::SENSOR_Keep, S::SENSOR_Keep, S::SENSOR_Keep, TRUE, TRUE, TRUE, TRUE},
      {S::SENSOR_Keep, S::SENSOR_Keep, S::SENSOR_Keep, FALSE, FALSE, FALSE, FALSE},
      {S::SENSOR_Off, S::SENSOR_On, S::SENSOR_Keep, TRUE, FALSE, TRUE, TRUE},
      {S::SENSOR_On, S::SENSOR_Off, S::SENSOR_On, FALSE, TRUE, FALSE, TRUE},
  };
  for (const auto& Each : Cases) {
    NPC* Guard = SpawnNPC();
    Guard->EnableAllSensors(Each.bStartOn);
    auto* Sensors = Add<S>();
    Sensors->mVision = Each.Vision;
    Sensors->mHearing = Each.Hearing;
    Sensors->mTouch = Each.Touch;
    Link(Sensors, TEXT("Target"), {Guard});
    auto Out = CountOutputs(Sensors);
    Start(Sensors);
    Step(2);
    // Each is a reference into Cases, so its distance from the start of the array is the row
    // number to show on failure.
    const INT Case = INT(&Each - Cases);
    EXPECT_EQ(Guard->IsVisionEnabled() != 0, Each.bVision != 0) << Case;
    EXPECT_EQ(Guard->IsHearingEnabled() != 0, Each.bHearing != 0) << Case;
    EXPECT_EQ(Guard->IsTouchEnabled() != 0, Each.bTouch != 0) << Case;
    EXPECT_EQ(Fired(Out), std::vector<INT>({1})) << Case;
  }

  // Not applied: nothing changes and nothing fires.
  NPC* Guard = SpawnNPC();
  auto* Sensors = Add<S>();
  // This differs from a row of three Keeps, which changes nothing either but still fires the
  // output.
  Sensors->Apply = 0;
  Sensors->mVision = S::SENSOR_Off;
  Link(Sensors, TEXT("Target"), {Guard});
  auto Out = CountOutputs(Sensors);
  Start(Sensors);
  Step(2);
  EXPECT_TRUE(Guard->IsVisionEnabled());
  EXPECT_EQ(Fired(Out), std::vector<INT>({0}));
}

TEST_F(GloamSeqActNPCActionsTest, TheMovementDefinitionIsGivenOrTakenBackThroughItsOwnOutput) {
  UObject* Definition = ConstructObject<UNPCActionsTestMovementDefinition>(Level->GetPackage());
  ASSERT_NE(Definition, nullptr);
  NPC* Guard = SpawnNPC();
  // Every run makes a new action but uses the same guard, so each step starts from what the one
  // before left. The first output answers giving, the second taking back.
  auto Run = [&](UBOOL _bApply, UObject* _Definition) {
    auto* Action = Add<UGloamSeqAct_SetNPCMovementDefinition>();
    Action->Apply = _bApply;
    Action->mMovementDefinition = _Definition;
    Link(Action, TEXT("Target"), {Guard});
    auto Out = CountOutputs(Action);
    Start(Action);
    Step(2);
    return Fired(Out);
  };
  EXPECT_EQ(Run(TRUE, Definition), std::vector<INT>({1, 0}));
  EXPECT_EQ(Guard->mScriptedMovementDefinition, Definition);
  EXPECT_EQ(Run(TRUE, nullptr), std::vector<INT>({0, 0})) << "without a definition it does nothing";
  EXPECT_EQ(Guard->mScriptedMovementDefinition, Definition);
  // The definition is named here too, yet with Apply off the guard ends up with none.
  EXPECT_EQ(Run(FALSE, Definition), std::vector<INT>({0, 1}));
  EXPECT_EQ(Guard->mScriptedMovementDefinition, nullptr);
}

TEST_F(GloamSeqActNPCActionsTest, OldMovementDefinitionActionsNoLongerFireEveryOutputWhenDone) {
  // The two versions lie on either side of the change: data of version 32 loads with the flag
  // cleared, and data of version 33 keeps it as saved.
  const struct {
    INT Version;
    UBOOL bAutoOutputs;
  } Cases[] = {{32, FALSE}, {33, TRUE}};
  for (const auto& Each : Cases) {
    auto* Saved = Add<UGloamSeqAct_SetNPCMovementDefinition>();
    // The flag is on in the saved object for both versions, so the version alone makes the results
    // differ.
    Saved->bAutoActivateOutputLinks = 1;
    TArray<BYTE> Bytes;
    {
      FObjectWriter Writer(Bytes);
      Writer.SetLicenseeVer(Each.Version);
      Saved->Serialize(Writer);
    }
    auto* Loaded = Add<UGloamSeqAct_SetNPCMovementDefinition>();
    FObjectReader Reader(Bytes);
    // The reader must be given the same version as the writer, as Serialize decides by it what to
    // do with the flag.
    Reader.SetLicenseeVer(Each.Version);
    Loaded->Serialize(Reader);
    EXPECT_EQ(Loaded->bAutoActivateOutputLinks != 0, Each.bAutoOutputs != 0) << Each.Version;
  }
}

TEST_F(GloamSeqActNPCActionsTest, CollisionIgnoresAreAddedOnceAndTakenOutOfBothLists) {
  NPC* Guard = SpawnNPC();
  AActor* Crate = Level->Spawn<ATargetPoint>(FVector(0.f, 400.f, 100.f));
  NPC* Other = SpawnNPC();
  auto Run = [&](UBOOL _bEnable, UBOOL _bDisable) {
    auto* Action = Add<UGloamSeqAct_SetNPCCollisionWithActors>();
    Action->Enable = _bEnable;
    Action->Disable = _bDisable;
    // The crate is linked as a target as well, though it is no NPC: the action has to pass over it
    // and still fire.
    Link(Action, TEXT("Target"), {Guard, Crate});
    Link(Action, TEXT("Actors"), {Crate, Other, nullptr});
    auto Out = CountOutputs(Action);
    Start(Action);
    Step(2);
    return Fired(Out)[0];
  };
  ASSERT_NE(Crate, nullptr);
  EXPECT_EQ(Run(FALSE, TRUE), 1);
  // The same request again. Without a check for entries already there, each list would now hold
  // four actors instead of two.
  EXPECT_EQ(Run(FALSE, TRUE), 1);
  const TArray<AActor*> Both = {Crate, Other};
  EXPECT_EQ(Guard->mIgnoredBlockers, Both) << "each once, and no empty entry";
  EXPECT_EQ(Guard->mAvoidanceIgnoreList, Both);
  EXPECT_TRUE(Guard->IgnoreBlockingBy(Crate));

  EXPECT_EQ(Run(TRUE, FALSE), 1);
  EXPECT_EQ(Guard->mIgnoredBlockers.Num(), 0);
  EXPECT_EQ(Guard->mAvoidanceIgnoreList.Num(), 0);
  EXPECT_FALSE(Guard->IgnoreBlockingBy(Crate));
  EXPECT_EQ(Run(FALSE, FALSE), 0) << "neither option: nothing fires";
}

TEST_F(GloamSeqActNPCActionsTest, CalmDownChangesOnlyOnNPCsWhoseMakeUpLetsTheScriptDecide) {
  NPC* Scriptable = SpawnNPC();
  Scriptable->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_CalmDownScriptable;
  NPC* Fixed = SpawnNPC();
  auto* Action = Add<UGloamSeqAct_SetNPCAllowCalmDown>();
  Action->bAllowCalmDown = 0;
  Link(Action, TEXT("Target"), {Scriptable, Fixed});
  auto Out = CountOutputs(Action);
  Start(Action);
  Step(2);
  EXPECT_FALSE(Scriptable->mbAllowCalmDown);
  // The fixed NPC keeps the value it was spawned with, and its refusal does not stop the action
  // from firing its output.
  EXPECT_TRUE(Fixed->mbAllowCalmDown);
  EXPECT_EQ(Fired(Out)[0], 1);
}

TEST_F(GloamSeqActNPCActionsTest, TheContainerActionsSpawnerStandsForItsNPCsInPlaceOfThoseBeforeIt) {
  auto* Spawner = Level->Spawn<AWaypointNPCSpawner>(FVector(0.f, -400.f, 100.f));
  ASSERT_NE(Spawner, nullptr);
  NPC* FromSpawner[2] = {SpawnNPC(), SpawnNPC()};
  Spawner->mSpawnedNPCs = {FromSpawner[0], FromSpawner[1]};
  NPC* Placed = SpawnNPC();
  NPC* Earlier = SpawnNPC();
  auto Gathered = [&](std::initializer_list<UObject*> _Linked) {
    auto* Action = Add<UDEPRECATED_GloamSeqAct_SetNPCContainer>();
    // The targets are set directly and GatherNPCs is called by hand, so no linking, starting or
    // waiting is involved.
    Action->Targets = _Linked;
    TArray<AGloamPawn_NPC*> NPCs;
    Action->GatherNPCs(NPCs);
    return NPCs;
  };
  EXPECT_EQ(Gathered({Spawner, Placed}), TArray<AGloamPawn_NPC*>({FromSpawner[0], FromSpawner[1], Placed}));
  // The spawner comes last, so its two NPCs replace both gathered before it. In the line above,
  // Placed comes after the spawner and is added as the third.
  EXPECT_EQ(Gathered({Earlier, Placed, Spawner}), TArray<AGloamPawn_NPC*>({FromSpawner[0], FromSpawner[1]}));
}

TEST_F(GloamSeqActNPCActionsTest, TheChaseContainerFollowsAStimulusOfTheTargetAndContainersPastTheLastDoNothing) {
  NPC* Chaser = SpawnNPC();
  NPC* Chased = SpawnNPC();
  NPC* Unaware = SpawnNPC();
  Chaser->mTargetPawn = Chased;
  for (NPC* Each : {Chaser, Unaware}) {
    Each->mContainerManager = ConstructObject<UGloamAIContainerManager>(Each);
    // Containers 1 to 6 each get their own number as priority. Container 6 has one too, so its
    // being ignored below is not for want of a priority.
    for (BYTE Container = 1; Container <= 6; ++Container) Each->mContainerManager->mPriorities.Set(Container, Container);
  }
  auto Run = [&](BYTE _Container) {
    auto* Action = Add<UDEPRECATED_GloamSeqAct_SetNPCContainer>();
    Action->Container = _Container;
    Link(Action, TEXT("Target"), {Chaser, Unaware});
    Start(Action);
    Step(2);
  };
  // This runs before container 5 because a request stays on the NPC: afterwards, the id could no
  // longer be compared with 0.
  Run(6);
  EXPECT_TRUE(Chaser->Stimuli.empty());
  EXPECT_EQ(Chaser->GetRequestedContainerId(), 0);

  Run(5);
  ASSERT_EQ(Chaser->Stimuli.size(), 1u);
  EXPECT_EQ(Chaser->Stimuli[0].Type, 30);
  EXPECT_EQ(Chaser->Stimuli[0].Source, Chased);
  EXPECT_EQ(Chaser->Stimuli[0].Reaction, 3);
  EXPECT_EQ(Chaser->Stimuli[0].Escalation, 3);
  EXPECT_EQ(Chaser->GetRequestedContainerId(), 5);
  EXPECT_TRUE(Unaware->Stimuli.empty()) << "without a target there is nothing to perceive";
  // Having no target costs this NPC only the stimulus; the container is requested all the same.
  EXPECT_EQ(Unaware->GetRequestedContainerId(), 5);
}

TEST_F(GloamSeqActNPCActionsTest, TheDeathTestFiresAllDeadOrAllAliveAndAlwaysItsLastOutput) {
  const struct {
    UBOOL bFirstDead, bSecondDead;
    // Expected counts in output order: all dead, all alive, and the one that fires in each case.
    // With one dead and one alive, only the last fires.
    std::vector<INT> Fired;
  } Cases[] = {
      {TRUE, TRUE, {1, 0, 1}},
      {FALSE, FALSE, {0, 1, 1}},
      {TRUE, FALSE, {0, 0, 1}},
  };
  for (const auto& Each : Cases) {
    NPC* First = SpawnNPC();
    NPC* Second = SpawnNPC();
    if (Each.bFirstDead) First->SetOverrideState(AGloamPawn_NPC::NPCOVERRIDE_Dead);
    if (Each.bSecondDead) Second->SetOverrideState(AGloamPawn_NPC::NPCOVERRIDE_Dead);
    auto* Test = Add<UGloamSeqAct_NpcEvalDeath>();
    Link(Test, TEXT("Target"), {First, Second});
    auto Out = CountOutputs(Test);
    Start(Test);
    Step(2);
    EXPECT_EQ(Fired(Out), Each.Fired) << INT(&Each - Cases);
  }
}

TEST_F(GloamSeqActNPCActionsTest, TheDeathTestsEditorCheckNamesAMissingOrUnlinkedNPC) {
  auto* Test = Add<UGloamSeqAct_NpcEvalDeath>();
  Test->ObjName = TEXT("Dead?");
  auto Check = [&]() {
    // The entries are shared by all checks, so those of the previous call would otherwise be
    // counted again.
    FMapCheck::Clear();
    Test->CheckForErrors();
    std::vector<std::string> Messages;
    for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) {
      EXPECT_EQ(Entry.Severity, MCTYPE_ERROR);
      EXPECT_EQ(Entry.Category, FString(TEXT("UnErrorChecking")));
      Messages.push_back(*Entry.Message);
    }
    return Messages;
  };
  const std::string Name = *Test->GetName();
  EXPECT_EQ(Check(), std::vector<std::string>({"[Dead?:" + Name + "] Invalid NPC"}));
  Link(Test, TEXT("Target"), {SpawnNPC()});
  EXPECT_TRUE(Check().empty());
  // This removes the Target link itself, not just the variable on it, and so brings up the other
  // message.
  Test->VariableLinks.Empty();
  EXPECT_EQ(Check(), std::vector<std::string>({"[Dead?:" + Name + "] No NPC"}));
  // Leaves no entries behind for whatever reads the list next.
  FMapCheck::Clear();
}

// Adds a guard with a voice and one line to say, and a bark action already linked to him and to
// its counters, so that a test only has to set the situation and start it.
class GloamSeqActNPCDebugBarkTest : public GloamSeqActNPCActionsTest {
protected:
  void SetUp() override {
    GloamSeqActNPCActionsTest::SetUp();
    ASSERT_NE(Game->BarkManager, nullptr);
    Guard = SpawnNPC();
    Guard->mBarkVoice = ConstructObject<UGloamBarkVoice>(Guard);
    Bark = Add<UGloamSeqAct_NPCDebug_PlayBark>();
    Bark->mContextualLevel = 2;
    Bark->mMinContextualLevel = 1;
    // A kind of bark whose key finds lines: the guard's line for it lasts 0.2 s.
    Bark->mBarkParams.FeedbackType = 2;
    // The key is built from a copy, with the level set to the action's mContextualLevel of 2, so
    // the action's own parameters stay as they are.
    FGloamBarkParams Key = Bark->mBarkParams;
    Key.ContextualLevel = 2;
    Lines.AddLine(Key.BuildContextKey(), 1, 0.2f, 2);
    Lines.GiveTo(Guard->mBarkVoice);
    ASSERT_TRUE(Lines.Start());
    Link(Bark, TEXT("Target"), {Guard});
    Out = CountOutputs(Bark);
  }
  void TearDown() override {
    Lines.Audio.Stop();
    GloamSeqActNPCActionsTest::TearDown();
  }
  // A frame of the game: the bark manager, the voice, then the level script.
  void Frame() {
    // Sound, bark manager, voice and script all advance by the same 0.1 s, so the 0.2 s line lasts
    // about two frames. The script comes last and sees what the others did in this frame.
    FTestBarkLines::Render(0.1f);
    Game->BarkManager->Tick(0.1f);
    Guard->mBarkVoice->Tick(0.1f);
    Step();
  }

  FTestBarkLines Lines;
  NPC* Guard = nullptr;
  UGloamSeqAct_NPCDebug_PlayBark* Bark = nullptr;
  std::vector<USeqAct_NPCActionsTestCounter*> Out;
};

TEST_F(GloamSeqActNPCDebugBarkTest, AGuardPlayingAHigherPriorityLineCannotBarkAndTheActionEndsAtOnce) {
  auto* Playing = ConstructObject<UGloamHeroBarkRequest>(Guard);
  // One above the priority 4 with which the action's own bark is sent, as the next test shows.
  Playing->mDescriptor.PriorityType = 5;
  Playing->mState = UGloamBarkRequestBase::BARKSTATE_Playing;
  // The voice is made to look busy by setting its fields; no sound is played for this.
  Guard->mBarkVoice->CurrentRequest = Playing;
  Guard->mBarkVoice->PlayingId = 1;
  Start(Bark);
  Step();
  // The outputs are started, completed, cancelled and, last, unable to bark. Only the last fires,
  // and no request reaches the manager.
  EXPECT_EQ(Fired(Out), std::vector<INT>({0, 0, 0, 1}));
  EXPECT_FALSE(Bark->bActive);
  EXPECT_EQ(Game->BarkManager->mRequests.Num(), 0);
}

TEST_F(GloamSeqActNPCDebugBarkTest, TheBarkIsSpokenAtPriorityFourAndTheActionFollowsItToItsEnd) {
  Guard->SetBarkingAllowed(TRUE);
  Start(Bark);
  // Step rather than Frame: the bark manager has not ticked yet, so the request is still waiting
  // and can be examined.
  Step();
  ASSERT_NE(Bark->mPendingRequest, nullptr);
  UGloamAIBarkRequest* Request = Bark->mPendingRequest;
  EXPECT_EQ(Request->GetPriorityType(), 4);
  EXPECT_EQ(Request->GetTimingType(), 1);
  EXPECT_EQ(Request->Params.MinContextualLevel, 1);
  EXPECT_EQ(Request->mRequester, Guard);
  // The action listens to its own request, which is how it can follow the bark to its end.
  EXPECT_EQ(Request->mListener, Bark);
  EXPECT_TRUE(Game->BarkManager->mRequests.ContainsItem(Request));

  Frame();
  EXPECT_EQ(Fired(Out), std::vector<INT>({1, 0, 0, 0})) << "started";
  EXPECT_TRUE(Bark->bActive);
  // Five frames are 0.5 s, well over the 0.2 s of the line. The started output stays at 1, as the
  // counts add up over the whole test.
  for (INT Frames = 0; Frames < 5; ++Frames) Frame();
  EXPECT_EQ(Fired(Out), std::vector<INT>({1, 1, 0, 0})) << "completed";
  EXPECT_FALSE(Bark->bActive);
  EXPECT_EQ(Bark->mPendingRequest, nullptr);
}

TEST_F(GloamSeqActNPCDebugBarkTest, ARefusedBarkEndsTheActionAsCancelled) {
  Guard->SetBarkingAllowed(FALSE);
  Start(Bark);
  Step();
  EXPECT_TRUE(Bark->bActive) << "the bark manager has yet to refuse it";
  // The manager refuses the bark in this frame; the extra step after it gives the action one more
  // update in which to fire and finish.
  Frame();
  Step();
  EXPECT_EQ(Fired(Out), std::vector<INT>({0, 0, 1, 0}));
  EXPECT_FALSE(Bark->bActive);
}

}  // namespace
