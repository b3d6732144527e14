// The level-script actions and events around spawners, props, critters, light NPCs and the boss
// fight, run through a level's sequence as a designer links them.
#include "Behaviors/GloamAIBehaviorRVKFireExplosiveArrow.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIPuppetController.h"
#include "GloamCritterBase.h"
#include "GloamSecurityCamera.h"
#include "GloamGameInfo.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_NPC_AttachCinematicPropToBone.h"
#include "GloamSeqAct_RVK.h"
#include "GloamSeqAct_SpawnerActions.h"
#include "GloamSeqEvt_ContainerChanged.h"
#include "GloamSeqEvt_NPCEvents.h"
#include "GloamSeqEvt_NpcDead.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnLevel.h"
#include "UnMapCheck.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "WaypointNPCSpawner.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Counts the impulses that reach it.
class USeqAct_NPCScriptingTestCounter : public USequenceAction {
  DECLARE_CLASS(USeqAct_NPCScriptingTestCounter, USequenceAction, 0, GloamSeqActNPCScriptingTest)

public:
  INT Count = 0;
  USeqAct_NPCScriptingTestCounter() { bCallHandler = 0; }
  void Activated() override { ++Count; }
};
IMPLEMENT_CLASS(USeqAct_NPCScriptingTestCounter) {}

namespace {

class GloamSeqActNPCScriptingTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs again for each test while native package registration lasts for the whole
    // process, so the package is registered the first time and skipped from then on.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamSeqActNPCScriptingTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamSeqActNPCScriptingTest"),
                                           [](FNativePackageContents& P) { P.Class<USeqAct_NPCScriptingTestCounter>(); });
    }
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    // Main belongs to the level and is listed in its GameSequences. The helpers below put their
    // ops, variables and events into it, and Step runs it, so an op built outside Main would not
    // be stepped.
    Main = ConstructObject<USequence>(Level->GetLevel(), FName(TEXT("Main_Sequence")));
    Level->GetLevel()->GameSequences.AddItem(Main);
  }
  void TearDown() override {
    // The map check entries are held statically, so they are cleared here to keep one test's
    // messages out of the next.
    FMapCheck::Clear();
    FWorldLifeTest::TearDown();
  }

  // An NPC of the class whose AI has started.
  template <class T = AGloamPawn_NPC> T* SpawnNPC() {
    const FVector At(200.f * (++Spawned), 0.f, 100.f);
    auto* Pawn = Cast<T>(Level->SpawnPawn(At, 30.f, 80.f, NAME_None, T::StaticClass(), AController::StaticClass()));
    EXPECT_NE(Pawn, nullptr);
    if (!Pawn) return nullptr;
    // The flag is raised by hand before InitializeActor, which is expected to succeed right after.
    // The test about waiting for the AI spawns its pawn without these two steps to get an NPC that
    // has not started.
    Pawn->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
    EXPECT_TRUE(Pawn->InitializeActor());
    return Pawn;
  }
  AGloamNPCLite* SpawnLite() {
    auto* Lite = Level->Spawn<AGloamNPCLite>(FVector(-200.f * (++Spawned), 0.f, 100.f));
    EXPECT_NE(Lite, nullptr);
    if (Lite) {
      EXPECT_TRUE(Lite->InitializeActor());
    }
    return Lite;
  }
  // A spawner past its own start, with these NPCs as its own.
  AWaypointNPCSpawner* SpawnerOf(std::initializer_list<AGloamPawn_NPC*> _NPCs) {
    auto* Spawner = Level->Spawn<AWaypointNPCSpawner>(FVector(0.f, -400.f - 100.f * (++Spawned), 100.f));
    EXPECT_NE(Spawner, nullptr);
    if (!Spawner) return nullptr;
    // Marked as started by hand, so the helper gets a spawner past its start without running the
    // spawner's own initialisation.
    Spawner->bActorInitialized = 1;
    for (AGloamPawn_NPC* NPC : _NPCs) {
      Spawner->AddSpawnedNPC(NPC);
      // The link is kept in both directions: the spawner lists the NPC, and the NPC points back so
      // that an action given the NPC can reach its spawner. An NPC passed to two spawners stays in
      // both lists but points back at the later one.
      NPC->mSpawner = Spawner;
    }
    return Spawner;
  }
  AWaypointNPCSpawnerLite* LiteSpawnerOf(std::initializer_list<AGloamNPCLite*> _Lites) {
    auto* Spawner = Level->Spawn<AWaypointNPCSpawnerLite>(FVector(0.f, 400.f + 100.f * (++Spawned), 100.f));
    EXPECT_NE(Spawner, nullptr);
    if (!Spawner) return nullptr;
    Spawner->bActorInitialized = 1;
    // No back pointer is written here, unlike in SpawnerOf: AddSpawnedNPCLite sets the light NPC's
    // Spawner itself, which the light NPC event test checks.
    for (AGloamNPCLite* Lite : _Lites) Spawner->AddSpawnedNPCLite(Lite);
    return Spawner;
  }
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Main);
    EXPECT_TRUE(Main->AddSequenceObject(Object));
    return Object;
  }
  // One object variable per object, linked to the op's link of that description.
  void Link(USequenceOp* _Op, const TCHAR* _Link, std::initializer_list<UObject*> _Objects) {
    // The variables are linked in the order of the list, and several tests depend on that order. A
    // null object still gets a variable, with an empty ObjValue, while an empty list links nothing
    // at all.
    for (UObject* Object : _Objects) {
      auto* Var = Add<USeqVar_Object>();
      Var->ObjValue = Object;
      EXPECT_TRUE(_Op->LinkVariable(_Link, Var)) << _Link;
    }
  }
  // Its sequence begins play, then the inputs fire together.
  void StartAt(USequenceOp* _Op, std::initializer_list<INT> _Inputs = {0}) {
    _Op->Initialize();
    // The inputs are all activated before any Step, so the op finds them together on its first
    // frame. A failed assertion leaves this helper but does not end the calling test.
    for (INT Input : _Inputs) ASSERT_TRUE(_Op->ActivateInput(nullptr, Input));
  }
  void Step(INT _Frames = 1) {
    // Each frame advances the sequence by 0.1 seconds, so Step(3) covers 0.3 seconds in three
    // separate updates.
    for (INT Frame = 0; Frame < _Frames; ++Frame) Main->ExecuteActiveOps(0.1f);
  }
  // The outputs whose impulse is set, cleared as they are read.
  static std::vector<INT> TakeFired(USequenceOp* _Op) {
    std::vector<INT> Fired;
    for (INT Index = 0; Index < _Op->OutputLinks.Num(); ++Index) {
      if (_Op->OutputLinks(Index).bHasImpulse) Fired.push_back(Index);
      // Clearing the impulse makes each call report only what fired since the one before. Outputs
      // 0 and 1 set give {0, 1}, and a second call straight after gives an empty list.
      _Op->OutputLinks(Index).bHasImpulse = 0;
    }
    return Fired;
  }
  // An event of the class attached to the actor, in the level script.
  template <class T> T* Attach(AActor* _Holder) {
    T* Event = Add<T>();
    // The originator goes in before RegisterEvent, so the event already knows its holder when it
    // is registered.
    Event->Originator = _Holder;
    Event->RegisterEvent();
    return Event;
  }
  struct FCheck {
    std::string Message;
    std::string Category;
    EMapCheckSeverity Severity;
  };
  static std::vector<FCheck> CheckErrors(USequenceObject* _Object) {
    // The list is emptied before the check so that older entries are not counted, and again
    // afterwards. The entries are copied into strings in between, because the caller reads them
    // once the list is gone.
    FMapCheck::Clear();
    _Object->CheckForErrors();
    std::vector<FCheck> Found;
    for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) {
      EXPECT_EQ(Entry.Object, _Object);
      Found.push_back({*Entry.Message, *Entry.Category, Entry.Severity});
    }
    FMapCheck::Clear();
    return Found;
  }
  static std::vector<std::string> Messages(const std::vector<FCheck>& _Checks) {
    std::vector<std::string> Out;
    // The order of the reports is kept, so comparing the result with an expected list checks the
    // number of messages and their order as well as their text.
    for (const FCheck& Check : _Checks) Out.push_back(Check.Message);
    return Out;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  USequence* Main = nullptr;
  // Shared by the four spawn helpers and raised before use, so no two of their actors get the same
  // spot. With two NPCs, at X 200 and 400, and then a spawner, the spawner is the third and lands
  // at Y -400 - 300 = -700.
  INT Spawned = 0;
};

// == Despawn ========================================================================================

TEST_F(GloamSeqActNPCScriptingTest, DespawningASpawnerDestroysItsNPCsAndStopsItOrReArmsItWithBitZero) {
  // Both rounds run in the same world, so each builds its own NPCs, spawner and action instead of
  // reusing ones that were already despawned.
  for (const UBOOL bRearm : {FALSE, TRUE}) {
    AGloamPawn_NPC* First = SpawnNPC();
    AGloamPawn_NPC* Second = SpawnNPC();
    AGloamPawn_NPC* Stranger = SpawnNPC();
    AWaypointNPCSpawner* Spawner = SpawnerOf({First, Second});
    ASSERT_TRUE(First && Second && Stranger && Spawner);
    // The spawner starts in the opposite state to the one re-arming should leave: mode Always and
    // enabled. The later checks for Permitted and disabled can then pass only if the action
    // changed both.
    Spawner->mSpawnMode = AWaypointNPCSpawnerBase::SPAWNMODE_Always;
    Spawner->mSpawnEnabled = 1;
    auto* Despawn = Add<UGloamSeqAct_DespawnNPC>();
    Despawn->mDespawnFlags = bRearm ? INT(UGloamSeqAct_DespawnNPC::DESPAWNFLAG_RearmSpawners) : 0;
    // The spawner stands for its NPCs in place of the NPC listed before it.
    Link(Despawn, TEXT("Target"), {Stranger, Spawner});
    StartAt(Despawn);
    Step();
    EXPECT_FALSE(Despawn->bActive) << bRearm;
    EXPECT_TRUE(First->IsPendingKillActor()) << bRearm;
    EXPECT_TRUE(Second->IsPendingKillActor()) << bRearm;
    EXPECT_FALSE(Stranger->IsPendingKillActor()) << bRearm;
    if (bRearm) {
      // Re-arming clears mSpawned as well as mSpawnEnabled, so the spawner counts as not having
      // spawned yet and waits for a spawn action to set mSpawnEnabled again.
      EXPECT_FALSE(Spawner->mSpawned);
      EXPECT_FALSE(Spawner->mSpawnEnabled) << "it waits for permission again";
      EXPECT_EQ(Spawner->mSpawnMode, AWaypointNPCSpawnerBase::SPAWNMODE_Permitted);
    } else {
      // Without the flag the spawner is stopped by being left marked as having spawned.
      EXPECT_TRUE(Spawner->mSpawned) << "it spawns no more";
    }
  }
}

TEST_F(GloamSeqActNPCScriptingTest, DespawningAnNPCOrALightNPCStopsItsSpawnerAndALiteSpawnerStandsForItsLightNPCs) {
  AGloamPawn_NPC* Guard = SpawnNPC();
  AWaypointNPCSpawner* GuardSpawner = SpawnerOf({Guard});
  AGloamNPCLite* Lite = SpawnLite();
  AGloamNPCLite* FromSpawner = SpawnLite();
  AWaypointNPCSpawnerLite* LiteSpawner = LiteSpawnerOf({Lite});
  AWaypointNPCSpawnerLite* OtherLiteSpawner = LiteSpawnerOf({FromSpawner});
  ASSERT_TRUE(Guard && GuardSpawner && Lite && FromSpawner && LiteSpawner && OtherLiteSpawner);
  auto* Despawn = Add<UGloamSeqAct_DespawnNPC>();
  // The order matters. The lite spawner comes last and swaps the light NPCs gathered so far, here
  // Lite, for its own, here FromSpawner. Guard is destroyed all the same, so the swap leaves full
  // NPCs alone, and Lite's own spawner is stopped although Lite survives.
  Link(Despawn, TEXT("Target"), {Guard, Lite, OtherLiteSpawner});
  StartAt(Despawn);
  Step();
  EXPECT_TRUE(Guard->IsPendingKillActor());
  EXPECT_TRUE(GuardSpawner->mSpawned) << "the NPC's spawner";
  EXPECT_TRUE(LiteSpawner->mSpawned) << "the light NPC's spawner";
  EXPECT_TRUE(OtherLiteSpawner->mSpawned);
  EXPECT_TRUE(FromSpawner->IsPendingKillActor());
  EXPECT_FALSE(Lite->IsPendingKillActor()) << "the lite spawner's light NPCs replace those listed before it";
}

TEST_F(GloamSeqActNPCScriptingTest, DespawnWaitsForItsTargetsAIFirst) {
  // Spawned directly rather than through SpawnNPC, which would start the AI and leave the action
  // nothing to wait for.
  auto* Guard = Cast<AGloamPawn_NPC>(
      Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  ASSERT_NE(Guard, nullptr);
  ASSERT_FALSE(Guard->IsActorInitialized());
  auto* Despawn = Add<UGloamSeqAct_DespawnNPC>();
  Link(Despawn, TEXT("Target"), {Guard});
  StartAt(Despawn);
  Step(3);
  EXPECT_FALSE(Guard->IsPendingKillActor());
  EXPECT_TRUE(Despawn->bActive);
  // These are the two steps SpawnNPC takes, done late. The waiting action is not started again: it
  // is still active and destroys the NPC on its next frame.
  Guard->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
  ASSERT_TRUE(Guard->InitializeActor());
  Step();
  EXPECT_TRUE(Guard->IsPendingKillActor());
}

TEST_F(GloamSeqActNPCScriptingTest, TheSpawnerActionsMapChecksNameMissingAndWrongTargets) {
  AWaypointNPCSpawner* Spawner = SpawnerOf({});
  AGloamPawn_NPC* Guard = SpawnNPC();
  ASSERT_TRUE(Spawner && Guard);
  auto* Despawn = Add<UGloamSeqAct_DespawnNPC>();
  Despawn->ObjComment = TEXT("Out");
  // The messages begin with the object's name and its comment in square brackets. An action
  // without a comment keeps the colon, as in the tag of the spawn action further down.
  const std::string Tag = "[" + std::string(*Despawn->GetName()) + ":Out] ";
  const std::vector<FCheck> Missing = CheckErrors(Despawn);
  ASSERT_EQ(Missing.size(), 1u);
  EXPECT_EQ(Missing[0].Message, Tag + "Target NPC missing");
  EXPECT_EQ(Missing[0].Category, "UnErrorChecking");
  EXPECT_EQ(Missing[0].Severity, EMapCheckSeverity(4));
  // Of the four variables linked here, the spawner and the named variable pass, while the NPC and
  // the empty object variable each add one message. That makes two identical texts.
  Link(Despawn, TEXT("Target"), {Spawner, Guard, nullptr});
  Despawn->LinkVariable(TEXT("Target"), Add<USeqVar_Named>());
  const std::string Wrong = Tag + "Wrong target type ( WaypointNPCSpawner or Pawn_NPC variables supported )";
  EXPECT_EQ(Messages(CheckErrors(Despawn)), std::vector<std::string>({Wrong, Wrong})) << "the NPC and the empty one";

  auto* Spawn = Add<UGloamSeqAct_SpawnWaypointNpc>();
  const std::string SpawnTag = "[" + std::string(*Spawn->GetName()) + ":] ";
  EXPECT_EQ(Messages(CheckErrors(Spawn)), std::vector<std::string>({SpawnTag + "Target NPC missing"}));
  // The NPC stands after the empty variable, so its message shows that the check goes on past a
  // null target. The reports follow the order of the links.
  Link(Spawn, TEXT("Target"), {Spawner, nullptr, Guard});
  EXPECT_EQ(Messages(CheckErrors(Spawn)),
            std::vector<std::string>({SpawnTag + "Target Object is NULL",
                                      SpawnTag + "Target " + std::string(*Guard->GetName()) + " is not a WaypointNPCSpawner"}));
}

// == Spawn ==========================================================================================

TEST_F(GloamSeqActNPCScriptingTest, SpawningPermitsEverySpawnerOfItsTargetsAndNothingElse) {
  AWaypointNPCSpawner* First = SpawnerOf({});
  AWaypointNPCSpawnerLite* Second = LiteSpawnerOf({});
  AWaypointNPCSpawner* Unlinked = SpawnerOf({});
  AGloamPawn_NPC* Guard = SpawnNPC();
  ASSERT_TRUE(First && Second && Unlinked && Guard);
  auto* Spawn = Add<UGloamSeqAct_SpawnWaypointNpc>();
  // The NPC is put between the two spawners to show that a target of another kind is passed over
  // without ending the walk, and that full and lite spawners are both permitted.
  Link(Spawn, TEXT("Target"), {First, Guard, Second});
  StartAt(Spawn);
  Step();
  EXPECT_TRUE(First->mSpawnEnabled);
  EXPECT_TRUE(Second->mSpawnEnabled);
  EXPECT_FALSE(Unlinked->mSpawnEnabled);
}

// == Events =========================================================================================

TEST_F(GloamSeqActNPCScriptingTest, ACameraEventFiresTheOutputOfTheCamerasStateAndNothingForAnotherActor) {
  auto* Camera = Level->Spawn<AGloamSecurityCamera>(FVector(0.f, 0.f, 300.f));
  auto* Dog = Level->Spawn<AGloamDog>(FVector(100.f, 0.f, 0.f));
  ASSERT_TRUE(Camera && Dog);
  auto* Event = Attach<UGloamSeqEvt_SecurityCameraStateChanged>(Camera);
  ASSERT_EQ(Event->OutputLinks.Num(), 4);
  ASSERT_TRUE(Camera->mStateMachine && Dog->mStateMachine);
  // States 1 to 4 fire the output one below their number, so state 3 fires output 2. States 0 and
  // 5 lie just outside that range and fire nothing, and CheckActivate then reports failure.
  const struct {
    BYTE State;
    std::vector<INT> Fired;
  } Cases[] = {{1, {0}}, {2, {1}}, {3, {2}}, {4, {3}}, {0, {}}, {5, {}}};
  for (const auto& Case : Cases) {
    Camera->mStateMachine->mCurrentState = Case.State;
    // All four outputs are asked for each time, so it is the camera's state that narrows them down
    // to one.
    const TArray<INT> Asked = {0, 1, 2, 3};
    EXPECT_EQ(Event->CheckActivate(Camera, Camera, FALSE, &Asked) != 0, !Case.Fired.empty()) << INT(Case.State);
    EXPECT_EQ(TakeFired(Event), Case.Fired) << INT(Case.State);
  }
  const INT Count = Event->TriggerCount;
  // State 1 would fire output 0 for a camera. Giving it to the dog shows that the refusal comes
  // from the kind of actor and not from its state; a null instigator is refused too, and neither
  // raises the trigger count.
  Dog->mStateMachine->mCurrentState = 1;
  EXPECT_FALSE(Event->CheckActivate(Camera, Dog));
  EXPECT_FALSE(Event->CheckActivate(Camera, nullptr));
  EXPECT_EQ(Event->TriggerCount, Count);
  EXPECT_TRUE(TakeFired(Event).empty());
}

// The event hangs on the spawner and not on the light NPC, so FireLiteEvent has to reach it
// through the NPC's Spawner.
TEST_F(GloamSeqActNPCScriptingTest, ALightNPCsStateChangeFiresItsSpawnersEventOnTheOutputOfTheState) {
  AGloamNPCLite* Lite = SpawnLite();
  AWaypointNPCSpawnerLite* Spawner = LiteSpawnerOf({Lite});
  ASSERT_TRUE(Lite && Spawner);
  EXPECT_EQ(Lite->Spawner, Spawner);
  auto* Event = Attach<UGloamSeqEvt_NPCLite>(Spawner);
  // The states do not map in one unbroken run. States 3, 4 and 5 give outputs 0, 1 and 2, state 6
  // gives none, and 7 and 8 go on with 3 and 4, so a plain subtraction would be wrong on one side
  // of the gap.
  const struct {
    INT State;
    std::vector<INT> Fired;
  } Cases[] = {{3, {0}}, {4, {1}}, {5, {2}}, {7, {3}}, {6, {}}, {0, {}}, {8, {4}}};
  for (const auto& Case : Cases) {
    Lite->FireLiteEvent(Case.State);
    EXPECT_EQ(TakeFired(Event), Case.Fired) << Case.State;
    EXPECT_EQ(Event->Originator, Spawner);
  }
  // A light NPC without a spawner tells nobody.
  AGloamNPCLite* Placed = SpawnLite();
  ASSERT_NE(Placed, nullptr);
  const INT Count = Event->TriggerCount;
  Placed->FireLiteEvent(3);
  EXPECT_EQ(Event->TriggerCount, Count);
}

TEST_F(GloamSeqActNPCScriptingTest, AContainerChangeWithoutAnOutputFiresNothing) {
  AGloamPawn_NPC* Guard = SpawnNPC();
  AWaypointNPCSpawner* Spawner = SpawnerOf({Guard});
  ASSERT_TRUE(Guard && Spawner);
  auto* Event = Attach<UGloamSeqEvt_ContainerChanged>(Spawner);
  const INT Outputs = Event->OutputLinks.Num();
  // The change number counts from one, so change N fires output N - 1 and the usable range is 1 to
  // the number of outputs. These values lie just outside both ends and must not even count as a
  // trigger.
  for (const INT Change : {0, -1, Outputs + 1}) {
    NotifyContainerChanged(Guard, Change);
    EXPECT_EQ(Event->TriggerCount, 0) << Change;
    EXPECT_TRUE(TakeFired(Event).empty()) << Change;
  }
  // The highest valid change reaches the last output. The change is reported for the NPC, yet the
  // event on its spawner receives it.
  NotifyContainerChanged(Guard, Outputs);
  EXPECT_EQ(TakeFired(Event), std::vector<INT>({Outputs - 1}));
}

TEST_F(GloamSeqActNPCScriptingTest, ADeadEventFiresItsSecondOutputOnlyWithTheExtraFlag) {
  AGloamPawn_NPC* Guard = SpawnNPC();
  AWaypointNPCSpawner* Spawner = SpawnerOf({Guard});
  ASSERT_TRUE(Guard && Spawner);
  auto* Event = Attach<UGloamSeqEvt_NpcDead>(Spawner);
  UGloamSeqEvt_NpcDead::NotifyDead(Guard, FALSE);
  EXPECT_EQ(TakeFired(Event), std::vector<INT>({0}));
  UGloamSeqEvt_NpcDead::NotifyDead(Guard, TRUE);
  // The first output fires for either kind of death and the flag adds the second. The earlier
  // TakeFired cleared the first death's impulse, so both entries here come from the second call
  // alone.
  EXPECT_EQ(TakeFired(Event), std::vector<INT>({0, 1}));
  EXPECT_EQ(Event->Instigator, Guard);
}

// The critter holds the event itself, so unlike the NPC death event this one needs no spawner in
// between.
TEST_F(GloamSeqActNPCScriptingTest, ACritterDeadEventFiresItsOneOutputWithTheCritter) {
  auto* Dog = Level->Spawn<AGloamDog>(FVector(100.f, 0.f, 0.f));
  ASSERT_NE(Dog, nullptr);
  auto* Event = Attach<UGloamSeqEvt_CritterDead>(Dog);
  Event->TriggerCritterDead(Dog);
  EXPECT_EQ(TakeFired(Event), std::vector<INT>({0}));
  EXPECT_EQ(Event->Originator, Dog);
}

// == Boss ===========================================================================================

class GloamSeqActRVKTest : public GloamSeqActNPCScriptingTest {
protected:
  void SetUp() override {
    GloamSeqActNPCScriptingTest::SetUp();
    // The boss gets a puppet controller where the other NPCs get a plain AController, because the
    // arrow test needs an AGloamAIController to carry a behaviour manager.
    Boss = Cast<AGloamPawn_RVK>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None, AGloamPawn_RVK::StaticClass(),
                                                 AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(Boss, nullptr);
    Boss->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
    ASSERT_TRUE(Boss->InitializeActor());
  }
  // Meant for actions that finish at once: after a single frame the action must no longer be
  // active, so one that keeps running would fail here.
  template <class T> T* StartOn(UObject* _Target, std::initializer_list<INT> _Inputs = {0}) {
    T* Action = Add<T>();
    Link(Action, TEXT("Target"), {_Target});
    StartAt(Action, _Inputs);
    Step();
    EXPECT_FALSE(Action->bActive);
    return Action;
  }
  AGloamPawn_RVK* Boss = nullptr;
};

TEST_F(GloamSeqActRVKTest, TheBossIsTheFirstTargetOrTheFirstNPCOfASpawnerThatIsFirst) {
  AGloamPawn_NPC* Guard = SpawnNPC();
  AWaypointNPCSpawner* BossSpawner = SpawnerOf({Boss, Guard});
  // The boss is in two spawners, and its back pointer names this later one. The first spawner
  // still resolves to him, so the answer comes from the spawner's list and not from the pointer.
  AWaypointNPCSpawner* GuardFirst = SpawnerOf({Guard, Boss});
  AWaypointNPCSpawner* Empty = SpawnerOf({});
  ASSERT_TRUE(Guard && BossSpawner && GuardFirst && Empty);
  // Only the front entry counts at both levels. A guard listed before the boss gives null, whether
  // the two are direct targets or the NPCs of one spawner, and so do an empty spawner and an empty
  // target list.
  const struct {
    std::vector<UObject*> Targets;
    AGloamPawn_RVK* Resolved;
  } Cases[] = {
      {{Boss}, Boss},      {{BossSpawner}, Boss}, {{GuardFirst}, nullptr}, {{Empty}, nullptr},
      {{Guard, Boss}, nullptr}, {{}, nullptr},
  };
  for (const auto& Case : Cases) {
    TArray<UObject*> Targets;
    for (UObject* Target : Case.Targets) Targets.AddItem(Target);
    // The distance from the start of the array gives the case's index, which names the failing
    // case in the message.
    EXPECT_EQ(ResolveRVKTarget(Targets), Case.Resolved) << INT(&Case - Cases);
  }
}

TEST_F(GloamSeqActRVKTest, ForcingAPhaseTakesInputOneOverInputZero) {
  // Input 0 forces phase 1 and input 1 forces phase 2. With both set the result is phase 2 in
  // either order, so the choice depends on which inputs are on and not on which came first.
  const struct {
    std::vector<INT> Inputs;
    BYTE Phase;
  } Cases[] = {{{0}, 1}, {{1}, 2}, {{0, 1}, 2}, {{1, 0}, 2}};
  // Without fight settings a boss has no phases to force.
  Boss->mFightSettings = ConstructObject<UGloamAIRVKFightSettings>(Boss);
  for (const auto& Case : Cases) {
    // The same boss serves all the cases, so both fields are reset. Otherwise the phase 2 left by
    // the second case would let the third and fourth pass without the action doing anything.
    Boss->mPhase = 0;
    Boss->mForcedPhase = AGloamPawn_RVK::PHASE_None;
    auto* Force = Add<UGloamSeqAct_RVK_ForcePhaseChange>();
    Link(Force, TEXT("Target"), {SpawnerOf({Boss})});
    Force->Initialize();
    // Written out because StartAt takes an initializer list and the case holds a vector. A failed
    // assertion here ends the test itself.
    for (INT Input : Case.Inputs) ASSERT_TRUE(Force->ActivateInput(nullptr, Input));
    Step();
    EXPECT_FALSE(Force->bActive);
    EXPECT_EQ(Force->mRVK, Boss);
    EXPECT_EQ(Boss->mPhase, Case.Phase) << INT(&Case - Cases);
    EXPECT_EQ(Boss->mForcedPhase, AGloamPawn_RVK::PHASE_None) << "used by the phase update";
  }
}

TEST_F(GloamSeqActRVKTest, AdaptingToATrickTellsTheBossUnlessTheTrickIsNone) {
  auto* Adapt = Add<UGloamSeqAct_RVK_AdaptToTrick>();
  Adapt->mTrick = 2;
  Link(Adapt, TEXT("Target"), {Boss});
  StartAt(Adapt);
  Step();
  // The tricks are kept as a bit mask, so trick 2 sets bit 2 and the mask becomes 4.
  EXPECT_EQ(Boss->mAdaptedTricks, 1u << 2);
  // The trick is left at its default here. If it were treated as an ordinary trick 9, bit 9 would
  // be added and the mask would grow from 4 to 516.
  auto* None = Add<UGloamSeqAct_RVK_AdaptToTrick>();
  Link(None, TEXT("Target"), {Boss});
  StartAt(None);
  Step();
  EXPECT_FALSE(None->bActive);
  EXPECT_EQ(Boss->mAdaptedTricks, 1u << 2) << "trick 9 is none";
}

TEST_F(GloamSeqActRVKTest, TheExplosiveArrowStartsTheBossesArrowBehaviourAtTheTargetOnlyWithBoth) {
  auto* Controller = Cast<AGloamAIController>(Boss->Controller);
  ASSERT_NE(Controller, nullptr);
  // The action hands its behaviour to the controller's manager, so one is built here, tied to the
  // controller with Init and only then installed.
  auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(Boss);
  Behaviors->Init(Controller);
  Controller->mBehaviorManager = Behaviors;
  AActor* Mark = Level->Spawn<AGloamDog>(FVector(800.f, 0.f, 0.f));
  ASSERT_NE(Mark, nullptr);

  auto* NoTarget = StartOn<UGloamSeqAct_RVK_FireExplosiveArrow>(Boss);
  EXPECT_EQ(NoTarget->mBehavior, nullptr);
  auto* NoBoss = Add<UGloamSeqAct_RVK_FireExplosiveArrow>();
  Link(NoBoss, TEXT("Arrow Target"), {Mark});
  // An ordinary NPC is linked as the target: the arrow target is valid this time and the boss is
  // what is lacking, the reverse of the attempt before.
  Link(NoBoss, TEXT("Target"), {SpawnNPC()});
  StartAt(NoBoss);
  Step();
  EXPECT_EQ(NoBoss->mBehavior, nullptr);
  // Read after both incomplete attempts, so neither may have queued or started a behaviour. It
  // also gives the complete attempt below an empty manager to begin with.
  EXPECT_EQ(Behaviors->mPendingBehaviors.Num() + Behaviors->mStartedBehaviors.Num(), 0);

  auto* Fire = Add<UGloamSeqAct_RVK_FireExplosiveArrow>();
  Link(Fire, TEXT("Arrow Target"), {Mark});
  Link(Fire, TEXT("Target"), {Boss});
  StartAt(Fire);
  Step();
  EXPECT_FALSE(Fire->bActive);
  ASSERT_NE(Fire->mBehavior, nullptr);
  EXPECT_EQ(Fire->mBehavior->mTarget, Mark);
  EXPECT_EQ(Fire->mBehavior->mController, Controller);
  // The action is finished by now while its behaviour lives on in the manager. Whether the manager
  // has already started it or still has it waiting is left open, so either list will do.
  EXPECT_TRUE(Behaviors->mPendingBehaviors.ContainsItem(Fire->mBehavior) || Behaviors->mStartedBehaviors.ContainsItem(Fire->mBehavior));
}

TEST_F(GloamSeqActRVKTest, TheBossActionsMapChecksAskForTheirTargets) {
  auto* Fire = Add<UGloamSeqAct_RVK_FireExplosiveArrow>();
  const std::vector<FCheck> Bare = CheckErrors(Fire);
  // With nothing linked both messages appear, the arrow target's first. The links are then added
  // one at a time to show that each removes its own message.
  EXPECT_EQ(Messages(Bare), std::vector<std::string>({"RVK Fire Explosive Arrow needs a valid target actor!",
                                                      "RVK Fire Explosive Arrow needs a valid RVK actor or spawner!"}));
  for (const FCheck& Check : Bare) {
    EXPECT_EQ(Check.Category, "RVKKismetValidation");
    EXPECT_EQ(Check.Severity, EMapCheckSeverity(4));
  }
  Link(Fire, TEXT("Target"), {Boss});
  EXPECT_EQ(Messages(CheckErrors(Fire)), std::vector<std::string>({"RVK Fire Explosive Arrow needs a valid target actor!"}));
  Link(Fire, TEXT("Arrow Target"), {Boss});
  EXPECT_TRUE(CheckErrors(Fire).empty());

  auto* Force = Add<UGloamSeqAct_RVK_ForcePhaseChange>();
  EXPECT_EQ(Messages(CheckErrors(Force)), std::vector<std::string>({"RVK Force Phase Change needs a valid target actor!"}));
  Link(Force, TEXT("Target"), {Boss});
  EXPECT_TRUE(CheckErrors(Force).empty());
}

// == Cinematic props ================================================================================

class GloamSeqActAttachPropTest : public GloamSeqActNPCScriptingTest {
protected:
  void SetUp() override {
    GloamSeqActNPCScriptingTest::SetUp();
    Guard = SpawnNPC();
    ASSERT_NE(Guard, nullptr);
    // The table has two entries, so indices 0 and 1 are valid and 2 is the first one past its end.
    // The two special bones are kept apart from it and are chosen by mode.
    Guard->mPropBoneNames = {FName(TEXT("Bone-Hand")), FName(TEXT("Bone-Head"))};
    Guard->mPropSpecialBones[0] = FName(TEXT("Bone-Back"));
    Guard->mPropSpecialBones[1] = FName(TEXT("Bone-Hip"));
    auto* Asset = ConstructObject<USkeletalMesh>(Guard);
    // The skeleton contains all four bones named in the guard's tables, so in these tests a prop
    // left unattached is not explained by a bone the mesh lacks.
    for (const TCHAR* Bone : {TEXT("Root"), TEXT("Bone-Hand"), TEXT("Bone-Head"), TEXT("Bone-Back"), TEXT("Bone-Hip")}) {
      FMeshBone Entry;
      Entry.Name = FName(Bone);
      Asset->RefSkeleton.AddItem(Entry);
    }
    Body = ConstructObject<USkeletalMeshComponent>(Guard);
    Body->SkeletalMesh = Asset;
    Guard->Mesh = Body;
  }
  // The bone the prop's mesh hangs on; none when it is not on the guard.
  FName AttachedBone(const ASkeletalMeshActor* _Prop) const {
    // The search goes by the prop's own component, so other props hanging on the same body do not
    // affect the answer.
    for (const FSkelMeshAttachment& Attachment : Body->Attachments) {
      if (Attachment.Component == _Prop->SkeletalMeshComponent) return Attachment.BoneName;
    }
    return NAME_None;
  }
  ASkeletalMeshActor* SpawnProp() {
    auto* Prop = Level->Spawn<ASkeletalMeshActor>(FVector(0.f, 0.f, 0.f));
    EXPECT_TRUE(Prop && Prop->SkeletalMeshComponent);
    return Prop;
  }
  // Linked to the guard and the prop, and started.
  UGloamSeqAct_NPC_AttachCinematicPropToBone* AttachProp(AActor* _Prop, BYTE _Mode, BYTE _Index) {
    auto* Action = Add<UGloamSeqAct_NPC_AttachCinematicPropToBone>();
    Action->mAttachMode = _Mode;
    Action->mBoneTableIndex = _Index;
    Link(Action, TEXT("NPC"), {Guard});
    // A missing prop leaves the link without any variable, which is a different case from a
    // variable holding null.
    if (_Prop) Link(Action, TEXT("Prop"), {_Prop});
    StartAt(Action);
    Step();
    return Action;
  }
  AGloamPawn_NPC* Guard = nullptr;
  USkeletalMeshComponent* Body = nullptr;
};

TEST_F(GloamSeqActAttachPropTest, TheModePicksTheBoneAndAnIndexPastTheTableAttachesNothing) {
  // The action stays active only while a cinematic plays. Without this flag the cases that do
  // attach would be over too soon, and the comparison of bActive with the expected bone would
  // fail.
  GCurrentGameInfo->mbInCinematic = 1;
  // Mode 0 looks the index up in the two-entry table, so 2 and 255 find nothing. Mode 1 takes the
  // first special bone whatever the index, here 9. Mode 2 takes the second special bone, and so
  // does the unlisted mode 7.
  const struct {
    BYTE Mode, Index;
    const TCHAR* Bone;
  } Cases[] = {
      {0, 0, TEXT("Bone-Hand")}, {0, 1, TEXT("Bone-Head")}, {0, 2, nullptr}, {0, 255, nullptr},
      {1, 9, TEXT("Bone-Back")}, {2, 0, TEXT("Bone-Hip")},  {7, 0, TEXT("Bone-Hip")},
  };
  for (const auto& Case : Cases) {
    // Each case has its own prop. Those attached earlier stay on the guard, and their actions are
    // stepped again by each later AttachProp, so the cinematic flag has to stay up for the whole
    // loop.
    ASkeletalMeshActor* Prop = SpawnProp();
    ASSERT_NE(Prop, nullptr);
    auto* Action = AttachProp(Prop, Case.Mode, Case.Index);
    const FName Expected = Case.Bone ? FName(Case.Bone) : FName(NAME_None);
    EXPECT_EQ(AttachedBone(Prop), Expected) << INT(Case.Mode) << " " << INT(Case.Index);
    // Nothing attached: done at once, and the prop is left alone.
    EXPECT_EQ(Action->bActive != 0, Case.Bone != nullptr) << INT(Case.Mode) << " " << INT(Case.Index);
    EXPECT_FALSE(Prop->IsPendingKillActor());
  }
  GCurrentGameInfo->mbInCinematic = 0;
}

TEST_F(GloamSeqActAttachPropTest, ThePropStaysWhileTheCinematicPlaysThenIsTakenOffAndDestroyed) {
  ASkeletalMeshActor* Prop = SpawnProp();
  ASSERT_NE(Prop, nullptr);
  ASSERT_NE(GCurrentGameInfo, nullptr);
  GCurrentGameInfo->mbInCinematic = 1;
  auto* Action = AttachProp(Prop, 1, 0);
  EXPECT_EQ(Action->mPropMesh, Prop->SkeletalMeshComponent);
  // Frames alone do not end the action: after three more it still runs and the prop is still on
  // its bone.
  Step(3);
  EXPECT_TRUE(Action->bActive);
  EXPECT_EQ(AttachedBone(Prop), FName(TEXT("Bone-Back")));
  GCurrentGameInfo->mbInCinematic = 0;
  // One frame after the flag drops is enough for the whole clean-up: the mesh comes off, the prop
  // is marked for destruction and the action lets go of its three pointers, so it no longer refers
  // to an actor that is going away.
  Step();
  EXPECT_FALSE(Action->bActive);
  EXPECT_EQ(AttachedBone(Prop), FName(NAME_None));
  EXPECT_TRUE(Prop->IsPendingKillActor());
  EXPECT_EQ(Action->mPropMesh, nullptr);
  EXPECT_EQ(Action->mNPC, nullptr);
  EXPECT_EQ(Action->mProp, nullptr);
}

TEST_F(GloamSeqActAttachPropTest, ADeadNPCOrAMissingPropTakesNothing) {
  // The missing prop is tried first, while the guard is alive. Once he is dead, his state alone
  // would explain a refusal.
  auto* NoProp = AttachProp(nullptr, 1, 0);
  EXPECT_EQ(NoProp->mPropMesh, nullptr);
  EXPECT_FALSE(NoProp->bActive);
  ASkeletalMeshActor* Prop = SpawnProp();
  ASSERT_NE(Prop, nullptr);
  Guard->SetOverrideState(AGloamPawn_NPC::NPCOVERRIDE_Dead);
  // Mode 1 does not depend on the table index, so a bone can be found in both halves of the test.
  // Here the prop is present as well, and it is the guard's override state that differs.
  auto* Dead = AttachProp(Prop, 1, 0);
  EXPECT_EQ(AttachedBone(Prop), FName(NAME_None));
  EXPECT_FALSE(Dead->bActive);
}

}  // namespace
