// The controller's configuration and one-time set-up of a spawned NPC on the built-in map: the
// definition copied in, a restored record (dead, alerted, carrying), the bone bodies, and the
// avoidance filter it gives the NPC's navigation bot.
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIActionSelector.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamDifficultyManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "Planning/GloamAIPlanner.h"
#include "GloamAITypedKnowledge.h"
#include "Planning/GloamGOAPAction.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "GloamBarkManager.h"
#include "GloamHotspotManager.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCAIConfig.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamNPCWaypoint.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "Moves/Gloam3CDrag.h"
#include "Sensors/GloamAISensor.h"
#include "Navigation/WaypointPatrol.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <memory>

// A controller of the base's own set-up (no controller kind adds to it).
class AGloamAISetupTestController : public AGloamAIController {
  DECLARE_CLASS(AGloamAISetupTestController, AGloamAIController, 0, GloamAISetupTests)
};
IMPLEMENT_CLASS(AGloamAISetupTestController) {}

// A carried object that notes what the set-up asks of it; a mesh of its own when the test gives one.
class AGloamAISetupTestCarried : public AGloamSmartObject {
  DECLARE_CLASS(AGloamAISetupTestCarried, AGloamSmartObject, 0, GloamAISetupTests)

public:
  // Given by the template: the object makes its mesh when first asked for it.
  INT mHasMesh = 0;
  UPrimitiveComponent* mTestMesh = nullptr;
  // The four arrays grow together, one entry per RequestState call, so index 0 in all of them
  // describes the same request. A test can therefore check both the number of requests and the
  // arguments of the first one.
  TArray<INT> mRequestedStates;
  TArray<FName> mRequestedGroups;
  TArray<UObject*> mRequestSources;
  TArray<BYTE> mRequestModes;
  // Counts the calls that turn ticking on. A call that turns it off leaves the count alone, so 1
  // means one such request was made, not that the object is ticking now.
  INT mTickingOn = 0;
  // Notes the arguments and answers with a default result. The base class is not called, so the
  // request changes no state and the test sees just what the set-up asked for.
  FGloamSORequestResult RequestState(INT _State, UObject* _Source, FName _Group, BYTE _Mode) override {
    mRequestedStates.AddItem(_State);
    mRequestedGroups.AddItem(_Group);
    mRequestSources.AddItem(_Source);
    mRequestModes.AddItem(_Mode);
    return FGloamSORequestResult();
  }
  void SetSOTickingPolicy(UBOOL _bTick) override { mTickingOn += _bTick ? 1 : 0; }
  // Makes the mesh on the first call and returns the same one afterwards, with this object as its
  // outer. While mHasMesh is 0 and no mesh was made, the answer is null, which is how a test gets
  // a carried object without a mesh.
  UPrimitiveComponent* GetMainMesh() override {
    if (mHasMesh && !mTestMesh) mTestMesh = ConstructObject<UStaticMeshComponent>(this);
    return mTestMesh;
  }
};
IMPLEMENT_CLASS(AGloamAISetupTestCarried) {
  // The carried-object test sets this on the template and expects the spawned copy to show the
  // same value, so it has to be a registered property. The mesh pointer below is transient because
  // a mesh belongs to the one object that made it.
  PROPERTY(mHasMesh);
  PROPERTY(mTestMesh, CPF_Transient);
}

namespace {

// SetUp calls this before each test, while a native package stays registered for the whole run of
// the program. The early return makes the second and later calls harmless.
void RegisterSetupTestClasses() {
  if (UObject::IsNativePackageRegistered(TEXT("GloamAISetupTests"))) return;
  UObject::StaticRegisterNativePackage(TEXT("GloamAISetupTests"), [](FNativePackageContents& P) {
    P.Class<AGloamAISetupTestController>();
    P.Class<AGloamAISetupTestCarried>();
  });
}

// Holds a fresh map and the objects a guard is made from. The tests work in stages: fill in
// Definition, Skinning or SpawnPoint, let SpawnGuard spawn the NPC and run Build, adjust the pawn
// or the selector, then call SetupNPC by hand and read the result. What Build reads must be in
// place before SpawnGuard, and what SetupNPC reads may still be set after it, as the tests that
// assign a mesh do.
class GloamAIControllerSetupTest : public ::testing::Test {
protected:
  // The order matters: the test classes are registered before a pawn or object of them can be
  // spawned, and the level begins play before the spawner is put in it. A failed ASSERT here ends
  // SetUp, and gtest then skips the test body, so the tests may use Map without checking it.
  void SetUp() override {
    RegisterSetupTestClasses();
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>(TestRoomMap);
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
    Spawner = Map->Level.Spawn<AWaypointNPCSpawner>(FVector(500, 500, 100));
  }

  // A guard with a definition, a skinning definition and a spawn point of the spawner, built
  // (Configure ran) unless told otherwise; its record applied first when given.
  AGloamAISetupTestController* SpawnGuard(const FGloamAIControllerRecord* _Record = nullptr, UBOOL _bBuild = TRUE,
                                          const FVector& _At = FVector(400, 400, 100)) {
    // The controller class is passed along with the pawn class, so the pawn comes back with its
    // controller and the cast below finds the test's own kind. A failed spawn gives null, which
    // the callers assert on.
    auto* NPC = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                          AGloamAISetupTestController::StaticClass()));
    if (!NPC) return nullptr;
    auto* AI = Cast<AGloamAISetupTestController>(NPC->Controller);
    // Without a Definition from the test the guard gets a blank one of its own, because Configure
    // does nothing for an NPC that has none. Skinning has no such fallback and may be passed on as
    // null.
    NPC->mNPCDefinition = Definition ? Definition : ConstructObject<UGloamNPCDefinition>(NPC);
    NPC->mSkinningDefinition = Skinning;
    // The spawn point is made once and kept in the fixture, so several guards spawned in one test
    // share it unless the test puts a new one in SpawnPoint. Setting mOwner ties it to the
    // spawner, as the tests that make their own also do.
    if (!SpawnPoint) {
      SpawnPoint = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner);
      SpawnPoint->mOwner = Spawner;
    }
    AI->SetSpawnPoint(SpawnPoint);
    // The record has to be applied before Build, since part of it takes effect there: the
    // attachment test finds a recorded missing slot left empty straight after this function, with
    // SetupNPC not yet called.
    if (_Record) AI->ApplyPersistentRecord(*_Record);
    if (_bBuild) AI->Build();
    return AI;
  }

  // A stance table knowing stances 1 to 3.
  UGloamNPCMovementDefinition* MakeStanceTable(UObject* _Outer) {
    // Entries other than the stance number keep their defaults. The start stance requested in the
    // first test, 1, is one of the three known here.
    auto* Table = ConstructObject<UGloamNPCMovementDefinition>(_Outer);
    for (BYTE Stance = 1; Stance <= 3; ++Stance) {
      FGloamNPCStanceEntry Entry;
      Entry.mStance = Stance;
      Table->mEntries.AddItem(Entry);
    }
    return Table;
  }

  // gtest makes a new fixture object for each test, so the map and the pointers below start empty
  // every time and nothing set by one test reaches the next.
  std::unique_ptr<FTestMapWithHero> Map;
  AWaypointNPCSpawner* Spawner = nullptr;
  UWaypointAttribute_SpawnPointNPC* SpawnPoint = nullptr;
  UGloamNPCDefinition* Definition = nullptr;
  UGloamNPCSkinningDefinition* Skinning = nullptr;
};

TEST_F(GloamAIControllerSetupTest, WithoutARecordTheNPCStartsInItsSpawnPointsContainerWithStanceOneRequested) {
  Definition = ConstructObject<UGloamNPCDefinition>(Spawner);
  Definition->mStanceTable = MakeStanceTable(Definition);
  Definition->mNPCVariant = 3;
  Definition->mNPCSubType = 8;
  Definition->mCalmPriority = 10;
  Definition->mSuspiciousPriority = 20;
  // Build is held back because the spawn point is made inside SpawnGuard; the container and the
  // sense switches can be written to it only afterwards, and must be there before Build runs.
  AGloamAISetupTestController* AI = SpawnGuard(nullptr, FALSE);
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  SpawnPoint->mInitialContainerID = 2;
  SpawnPoint->mDefaultSenseSwitches = 0x1;  // vision only
  AI->Build();
  EXPECT_EQ(NPC->mNPCVariant, 3);
  EXPECT_EQ(NPC->mNPCKind, 8);
  EXPECT_EQ(NPC->mConfigured, 1);

  ASSERT_TRUE(AI->SetupNPC());
  EXPECT_TRUE(AI->mIsPawnConfigured);
  EXPECT_EQ(NPC->mInitialContainerID, 2);
  // The container number from the spawn point shows up in three places: the pawn's initial
  // container, the awareness level and the container actually entered. With mInitialContainerID at
  // 2 all three must read 2.
  EXPECT_EQ(AI->mAwarenessMindsetManager->GetCurrentLevel(), 2);
  EXPECT_EQ(AI->GetCurrentContainerID(), 2) << "it entered that container";
  EXPECT_EQ(NPC->mRequestedStance, 1);
  EXPECT_EQ(NPC->mStance, 0) << "requested, not applied";
  EXPECT_TRUE(NPC->IsVisionEnabled());
  EXPECT_FALSE(NPC->IsHearingEnabled());
  EXPECT_FALSE(NPC->IsTouchEnabled());
  EXPECT_EQ(NPC->mHomeLocation, NPC->Location);
  ASSERT_TRUE(NPC->mBarkVoice);
  EXPECT_EQ(NPC->mBarkVoice->GetOuter(), NPC);
  EXPECT_TRUE(NPC->IsBarkingAllowed()) << "a live NPC with its voice may bark";
  EXPECT_FALSE(AI->mCarriedObject);
  EXPECT_EQ(NPC->mBoneBodies.Num(), 0) << "no physics asset, no bone bodies";

  // The phases done stay done: a second call changes nothing set up before.
  NPC->mInitialContainerID = 9;
  // The 9 is a marker that differs from the spawn point's 2. Had the phase run again it would have
  // copied the 2 back, so finding 9 proves it was skipped. The call still returns true because
  // everything is already done.
  EXPECT_TRUE(AI->SetupNPC());
  EXPECT_EQ(NPC->mInitialContainerID, 9);
}

TEST_F(GloamAIControllerSetupTest, WithoutASpawnPointOrDefinitionNothingIsConfiguredOrSetUp) {
  // Spawned by hand, since SpawnGuard would supply the spawn point and the definition whose
  // absence is tested. The first half has a definition but no spawn point, the second a spawn
  // point but no definition, and each lack alone must stop both Configure and SetupNPC.
  auto* NPC = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(FVector(400, 400, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                        AGloamAISetupTestController::StaticClass()));
  ASSERT_TRUE(NPC);
  auto* AI = Cast<AGloamAISetupTestController>(NPC->Controller);
  NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
  AI->Build();
  EXPECT_EQ(NPC->mConfigured, 0);
  EXPECT_FALSE(AI->SetupNPC());
  EXPECT_FALSE(AI->mIsPawnConfigured);

  AI->SetSpawnPoint(ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner));
  NPC->mNPCDefinition = nullptr;
  AI->Configure();
  EXPECT_EQ(NPC->mConfigured, 0);
  EXPECT_FALSE(AI->SetupNPC());
}

TEST_F(GloamAIControllerSetupTest, ARecordedDeadNPCComesBackDeadWithAReactPlanAndNoCarriedObject) {
  Skinning = ConstructObject<UGloamNPCSkinningDefinition>(Spawner);
  // The skinning allows carrying, the spawn point has a template and the record names a fitting
  // class, so everything needed for a carried object is present. Its absence at the end can then
  // come only from the NPC being dead.
  Skinning->mCarryFlags = UGloamNPCSkinningDefinition::SKINCARRY_CarriesObject;
  SpawnPoint = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner);
  SpawnPoint->mOwner = Spawner;
  SpawnPoint->mCarriedObjectTemplate = Map->Level.Spawn<AGloamHotspot>(FVector(0, 0, 5000));
  ASSERT_TRUE(SpawnPoint->mCarriedObjectTemplate);

  FGloamAIControllerRecord Record;
  // The record has to be marked both as valid and as holding pawn state; the dead flag, the timer
  // and the counter are the pawn state being restored. The odd values 2.5 and 4 are chosen unlike
  // a fresh pawn's so that a skipped copy shows.
  Record.bIsValid = 1;
  Record.bHasPawnState = 1;
  Record.bIsDead = 1;
  Record.mContainerID = 1;
  Record.mPawnTimer = 2.5f;
  Record.mPawnCounter = 4;
  Record.mCarriedObjectClassPath = FName(*AGloamHotspot::StaticClass()->GetPathName());
  AGloamAISetupTestController* AI = SpawnGuard(&Record);
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();

  ASSERT_TRUE(AI->SetupNPC());
  EXPECT_EQ(NPC->GetOverrideState(), AGloamPawn_NPC::NPCOVERRIDE_Dead);
  EXPECT_FALSE(NPC->IsVisionEnabled() || NPC->IsHearingEnabled() || NPC->IsTouchEnabled());
  EXPECT_FALSE(NPC->IsBarkingAllowed()) << "the dead are silent";
  EXPECT_EQ(NPC->mPawnTimer, 2.5f);
  EXPECT_EQ(NPC->mPawnCounter, 4);
  EXPECT_FALSE(AI->mCarriedObject) << "a dead NPC carries nothing";
  EXPECT_FALSE(AI->mHasSpawnedCarriedObject);

  // The set-up does not play the reaction itself. It leaves a plan with a single step waiting in
  // the action selector, and the step carries the event that describes the override.
  UGloamAIPlan* Plan = AI->mActionSelector->mPendingReactionPlan;
  ASSERT_TRUE(Plan);
  ASSERT_TRUE(Plan->mGoal);
  EXPECT_EQ(Plan->mGoal->mName, FString(TEXT("React")));
  EXPECT_EQ(Plan->mGoal->mGoalID, 5);
  ASSERT_EQ(Plan->mSteps.Num(), 1);
  auto* Step = Cast<UGGA_ReactToOverride>(Plan->mSteps(0));
  ASSERT_TRUE(Step);
  ASSERT_TRUE(Step->mOverrideEvent);
  // The kind is held twice, in the event and in the step's own mOverrideEventType, and both must
  // agree.
  EXPECT_EQ(Step->mOverrideEvent->mType, 63);
  EXPECT_EQ(Step->mOverrideEventType, 63);
  EXPECT_EQ(Step->mOverrideEvent->mReceiver, NPC);
  EXPECT_EQ(Step->mOverrideFlags, 0u) << "an override not in effect, no options";
}

TEST_F(GloamAIControllerSetupTest, TheReactPlansEventKindAndFlagsFollowTheRecordAndTheEvent) {
  FGloamAIControllerRecord Record;
  Record.bIsValid = 1;
  Record.bHasPawnState = 1;
  Record.bIsDead = 1;
  // The one difference from the previous test's dead record that matters for the event. With the
  // flag clear the kind is 63, with it set 67, and the flag is also expected back on the pawn.
  Record.mFlagAltOverrideEvent = 1;
  AGloamAISetupTestController* AI = SpawnGuard(&Record);
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  ASSERT_TRUE(AI->SetupNPC());
  EXPECT_TRUE(NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_AltOverrideEvent);
  UGloamAIPlan* Plan = AI->mActionSelector->mPendingReactionPlan;
  ASSERT_TRUE(Plan && Plan->mSteps.Num() == 1);
  auto* Step = Cast<UGGA_ReactToOverride>(Plan->mSteps(0));
  ASSERT_TRUE(Step && Step->mOverrideEvent);
  EXPECT_EQ(Step->mOverrideEventType, 67) << "the alternative override flag picks kind 67";
  EXPECT_EQ(Step->mOverrideEvent->mSource, Map->Game->AIManager->mHero);
}

TEST_F(GloamAIControllerSetupTest, ACarriedObjectClassFromTheRecordIsSpawnedOnlyWhenOfTheTemplatesKind) {
  Skinning = ConstructObject<UGloamNPCSkinningDefinition>(Spawner);
  Skinning->mCarryFlags = UGloamNPCSkinningDefinition::SKINCARRY_CarriesObject;
  SpawnPoint = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner);
  SpawnPoint->mOwner = Spawner;
  SpawnPoint->mCarriedObjectTemplate = Map->Level.Spawn<AGloamHotspot>(FVector(0, 0, 5000));
  ASSERT_TRUE(SpawnPoint->mCarriedObjectTemplate);

  struct FCase {
    UClass* Saved;
    UClass* Expected;
  };
  // The saved class must be the template's class or one derived from it. The hotspot and its
  // visible kind pass. AActor is refused although the template is itself an actor, because a
  // parent class is too general; AWaypoint is an actor of another branch; the definition is no
  // actor at all.
  const FCase Cases[] = {
      {AGloamHotspot::StaticClass(), AGloamHotspot::StaticClass()},
      {AGloamHotspotVisible::StaticClass(), AGloamHotspotVisible::StaticClass()},
      {AWaypoint::StaticClass(), nullptr},
      {AActor::StaticClass(), nullptr},
      {UGloamNPCDefinition::StaticClass(), nullptr},
  };
  INT Row = 0;
  for (const FCase& Case : Cases) {
    FGloamAIControllerRecord Record;
    Record.bIsValid = 1;
    Record.bHasPawnState = 1;
    Record.mCarriedObjectClassPath = FName(*Case.Saved->GetPathName());
    // Row moves the guards apart: the five cases stand at X -400, -250, -100, 50 and 200. The
    // Row++ here is the only step forward, so the expression must be evaluated once per case.
    AGloamAISetupTestController* AI = SpawnGuard(&Record, TRUE, FVector(-400.f + 150.f * Row++, -400, 100));
    ASSERT_TRUE(AI);
    SCOPED_TRACE(*Case.Saved->GetName());
    AI->SetupNPC();
    if (Case.Expected) {
      ASSERT_TRUE(AI->mCarriedObject);
      EXPECT_EQ(AI->mCarriedObject->GetClass(), Case.Expected);
      EXPECT_TRUE(AI->mHasSpawnedCarriedObject);
      // The spawned object is owned by the pawn, not by the controller that keeps the pointer to
      // it.
      EXPECT_EQ(AI->mCarriedObject->Owner, AI->GetGloamPawn_NPC());
    } else {
      EXPECT_FALSE(AI->mCarriedObject) << "saved data does not choose what is spawned";
      EXPECT_FALSE(AI->mHasSpawnedCarriedObject);
    }
  }

  // Without a record the template itself is spawned.
  AGloamAISetupTestController* Fresh = SpawnGuard(nullptr, TRUE, FVector(-400, 400, 100));
  ASSERT_TRUE(Fresh);
  EXPECT_TRUE(Fresh->SetupNPC());
  ASSERT_TRUE(Fresh->mCarriedObject);
  EXPECT_EQ(Fresh->mCarriedObject->GetClass(), AGloamHotspot::StaticClass());
}

TEST_F(GloamAIControllerSetupTest, TheCarriedObjectIsAskedIntoItsPickupStateAndWaitedForOnlyWithAMeshOfItsOwn) {
  Skinning = ConstructObject<UGloamNPCSkinningDefinition>(Spawner);
  Skinning->mCarryFlags = UGloamNPCSkinningDefinition::SKINCARRY_CarriesObject;
  auto* Template = Map->Level.Spawn<AGloamAISetupTestCarried>(FVector(0, 0, 5000));
  ASSERT_TRUE(Template);
  for (const UBOOL bMesh : {FALSE, TRUE}) {
    SCOPED_TRACE(bMesh);
    // Set on the template before the guard exists, because the carried object is spawned from the
    // template during SetupNPC and takes the value from there.
    Template->mHasMesh = bMesh;
    SpawnPoint = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner);
    SpawnPoint->mOwner = Spawner;
    SpawnPoint->mCarriedObjectTemplate = Template;
    AGloamAISetupTestController* AI = SpawnGuard(nullptr, TRUE, FVector(-400.f + 200.f * bMesh, 1000, 100));
    ASSERT_TRUE(AI);
    AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
    // The pawn's mesh must be in place before SetupNPC, since the carried object's mesh gets it as
    // its shadow parent during that call.
    NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
    ASSERT_TRUE(AI->SetupNPC());
    auto* Carried = Cast<AGloamAISetupTestCarried>(AI->mCarriedObject);
    ASSERT_TRUE(Carried);
    EXPECT_NE(Carried, Template);
    EXPECT_EQ(Carried->mTickingOn, 1);
    ASSERT_EQ(Carried->mRequestedStates.Num(), 1);
    // RequestState takes its state as an INT, so the name arrives as its index in the name table,
    // and the expected value is built the same way. The group stays a real FName.
    EXPECT_EQ(Carried->mRequestedStates(0), FName(TEXT("Pickup")).GetIndex());
    EXPECT_EQ(Carried->mRequestedGroups(0), FName(TEXT("Default")));
    EXPECT_EQ(Carried->mRequestSources(0), NPC);
    EXPECT_EQ(Carried->mRequestModes(0), 2);
    // Alive already: the wait it started ends within the same call.
    EXPECT_FALSE(AI->mIsWaitingForCarriedObject);
    if (bMesh) {
      ASSERT_TRUE(Carried->mTestMesh);
      EXPECT_EQ(Carried->mTestMesh->ShadowParent, NPC->Mesh);
    }
  }
}

TEST_F(GloamAIControllerSetupTest, ConfigureSortsTheAttacksByOrderKeepingEqualOnesInTheirOrder) {
  Definition = ConstructObject<UGloamNPCDefinition>(Spawner);
  FGloamNPCCombatProfile Profile;
  Profile.mCombatStyle = 4;
  Profile.mCombatLevel = 6;
  // The orders of templates 0 to 3 are 3, 1, 2, 1. Sorted they give templates 1, 3, 2, 0: the two
  // with order 1 come first and keep their listed sequence, so an unstable sort, which might yield
  // 3 before 1, would not do.
  const FLOAT Orders[] = {3.f, 1.f, 2.f, 1.f};
  for (FLOAT Order : Orders) {
    auto* Template = ConstructObject<UGloamNPCAttack>(Definition);
    Template->mOrder = Order;
    Profile.mAttacks.AddItem(Template);
  }
  // A null entry in the list stands for a slot left empty in the data. Five entries go in and four
  // attacks come out, so an attack's index need not match its template's.
  Profile.mAttacks.AddItem(nullptr);
  Definition->mCombatProfiles.AddItem(Profile);
  AGloamAISetupTestController* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();

  EXPECT_EQ(NPC->mCombatStyle, 4);
  EXPECT_EQ(NPC->mCombatLevel, 6);
  ASSERT_EQ(NPC->mAttacks.Num(), 4) << "an empty template makes no attack";
  const INT ExpectedTemplates[] = {1, 3, 2, 0};
  for (INT Index = 0; Index < 4; ++Index) {
    // The NPC's attack is an object of its own, with the pawn as outer, that points back to the
    // shared template. State kept per NPC therefore does not end up in the definition.
    EXPECT_EQ(NPC->mAttacks(Index)->mAttack, Profile.mAttacks(ExpectedTemplates[Index])) << Index;
    EXPECT_EQ(NPC->mAttacks(Index)->GetOuter(), NPC);
  }
}

TEST_F(GloamAIControllerSetupTest, ADifficultyLevelPastTheDefinitionsDataSetsGivesNoAttacks) {
  Definition = ConstructObject<UGloamNPCDefinition>(Spawner);
  FGloamNPCCombatProfile Profile;
  Profile.mCombatLevel = 6;
  Profile.mAttacks.AddItem(ConstructObject<UGloamNPCAttack>(Definition));
  Definition->mCombatProfiles.AddItem(Profile);
  ASSERT_TRUE(Map->Game->DifficultyManager);
  // The difficulty index picks the entry of mCombatProfiles. One entry means index 0 is the last
  // valid one, so 1 is just past the end. It has to be set before SpawnGuard, as the profile is
  // read while the guard is built.
  Map->Game->DifficultyManager->mCurrentIndex = 1;
  AGloamAISetupTestController* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  EXPECT_EQ(NPC->mAttacks.Num(), 0) << "level 1 has no data set, and takes none of level 0's";
  // The level stays at 0 instead of the profile's 6, which shows that the whole profile is passed
  // over and not merely its attacks. The index is not clamped to the last entry.
  EXPECT_EQ(NPC->mCombatLevel, 0);
}

TEST_F(GloamAIControllerSetupTest, TheDefinitionsBuildersComeOnTopOfTheSelectorsOwn) {
  Definition = ConstructObject<UGloamNPCDefinition>(Spawner);
  FGloamAIBuilderClassPair Pair;
  // The builder for hiding is paired with the stance action on purpose: it differs from the
  // selector's own choice for that action, so the class found at the end tells which pair won.
  Pair.mActionClass = UGGA_ChangeStance::StaticClass();
  Pair.mBuilderClass = UGloamAIBehaviorBuilderHide::StaticClass();
  Definition->mBehaviorBuilders.AddItem(Pair);
  // A pair that names an action but no builder. It must not put an empty entry in the way of the
  // selector's own builder for that action.
  FGloamAIBuilderClassPair NoBuilder;
  NoBuilder.mActionClass = UGGA_ClearArea::StaticClass();
  Definition->mBehaviorBuilders.AddItem(NoBuilder);
  AGloamAISetupTestController* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  // The selector's own pairs for both classes, as the engine settings ship them.
  for (UClass* Action : {UGGA_ChangeStance::StaticClass(), UGGA_ClearArea::StaticClass()}) {
    // These pairs are added after Build and before SetupNPC, so the selector's initialisation
    // meets the definition's builders already in place. It may fill the gap for clearing an area
    // but must not replace the one for changing stance.
    FGloamAIBuilderClassPair Own;
    Own.mActionClass = Action;
    Own.mBuilderClass = Action == UGGA_ClearArea::StaticClass() ? UGloamAIBehaviorBuilderClearArea::StaticClass()
                                                                : UGloamAIBehaviorBuilderChangeStance::StaticClass();
    AI->mActionSelector->mBuilderClasses.AddItem(Own);
  }
  ASSERT_TRUE(AI->SetupNPC());
  // mBuilders is keyed by action class, and Find returns a pointer to the stored value or null.
  // Both levels are checked, since an entry could exist and still hold a null builder.
  UGloamAIBehaviorBuilder** Stance = AI->mActionSelector->mBuilders.Find(UGGA_ChangeStance::StaticClass());
  ASSERT_TRUE(Stance && *Stance);
  EXPECT_EQ((*Stance)->GetClass(), UGloamAIBehaviorBuilderHide::StaticClass()) << "the selector's initialisation keeps it";
  EXPECT_EQ((*Stance)->mController, AI);
  // The builder's outer is the pawn while its mController is the AI, so the two links lead to
  // different objects.
  EXPECT_EQ((*Stance)->GetOuter(), AI->GetGloamPawn_NPC());
  UGloamAIBehaviorBuilder** Clear = AI->mActionSelector->mBuilders.Find(UGGA_ClearArea::StaticClass());
  ASSERT_TRUE(Clear && *Clear);
  EXPECT_EQ((*Clear)->GetClass(), UGloamAIBehaviorBuilderClearArea::StaticClass()) << "a pair without a builder leaves the default";
}

TEST_F(GloamAIControllerSetupTest, AnAttachmentSlotMissingInTheRecordOrPastSixGetsNoTemplate) {
  SpawnPoint = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner);
  SpawnPoint->mOwner = Spawner;
  AActor* Templates[3] = {Map->Level.Spawn<AGloamHotspot>(FVector(0, 0, 5000)), Map->Level.Spawn<AGloamHotspot>(FVector(0, 0, 5100)),
                          Map->Level.Spawn<AGloamHotspot>(FVector(0, 0, 5200))};
  // Slot 1 is the ordinary one, slot 3 is marked missing in the record and slot 7 lies past the
  // last usable slot. Just the first may give the pawn a template.
  const BYTE Slots[3] = {1, 3, 7};
  for (INT Index = 0; Index < 3; ++Index) {
    FGloamNPCAttachment Attachment;
    Attachment.mSlot = Slots[Index];
    Attachment.mTemplate = Templates[Index];
    SpawnPoint->mAttachments.AddItem(Attachment);
  }
  FGloamAIControllerRecord Record;
  Record.bIsValid = 1;
  // One bit per slot, counted by the slot number itself: slot 3 is 1 << 3, which is 8. The record
  // is valid but has no pawn state, so the mask counts without bHasPawnState.
  Record.mMissingAttachments = 1 << 3;
  AGloamAISetupTestController* AI = SpawnGuard(&Record);
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // Looks at all slots of the pawn, so a template from slot 7 that landed in some other slot would
  // be noticed too.
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    EXPECT_EQ(NPC->mAttachmentTemplates[Slot], Slot == 1 ? Templates[0] : nullptr) << Slot;
  }
}

TEST_F(GloamAIControllerSetupTest, TheBoneBodyTableHasTheFiveNamedBonesInOrder) {
  AGloamAISetupTestController* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
  auto* Asset = ConstructObject<UPhysicsAsset>(NPC);
  // Bodies out of table order, one bone missing.
  for (const TCHAR* Bone : {TEXT("Bone-R-Foot"), TEXT("Bone-Spine"), TEXT("Bone-Pelvis"), TEXT("Bone-L-Hand"), TEXT("Bone-L-Foot")}) {
    auto* Body = ConstructObject<URB_BodySetup>(Asset);
    Body->BoneName = FName(Bone);
    Asset->BodySetup.AddItem(Body);
  }
  // The bodies are numbered by their place in BodySetup: right foot 0, spine 1, pelvis 2, left
  // hand 3, left foot 4. The asset and the mesh are attached before SetupNPC, which builds the
  // table from them.
  Mesh->PhysicsAsset = Asset;
  NPC->Mesh = Mesh;

  ASSERT_TRUE(AI->SetupNPC());
  ASSERT_EQ(NPC->mBoneBodies.Num(), 5);
  // The table has a fixed order, whatever the order in the asset. The right hand has no body and
  // keeps its place with INDEX_NONE, so the feet do not move up, and the spine's index 1 appears
  // nowhere because that bone is not in the table.
  const INT Expected[] = {2, 3, INDEX_NONE, 4, 0};  // pelvis, left hand, right hand, left foot, right foot
  for (INT Index = 0; Index < 5; ++Index) {
    EXPECT_EQ(NPC->mBoneBodies(Index).mBodyIndex, Expected[Index]) << Index;
    EXPECT_FALSE(NPC->mBoneBodies(Index).mFlagA || NPC->mBoneBodies(Index).mFlagB);
    EXPECT_EQ(NPC->mBoneBodies(Index).mValue, 0u);
  }
}

TEST_F(GloamAIControllerSetupTest, AnNPCSavedAlertedComesBackCalmOrSuspiciousByItsWaypointWithEmptyHands) {
  auto* Flagged = Map->Level.Spawn<AWaypoint>(FVector(500, 400, 100));
  auto* Plain = Map->Level.Spawn<AWaypoint>(FVector(600, 400, 100));
  ASSERT_TRUE(Flagged && Plain);
  // Bit 0x1 is the whole difference between the two waypoints that decides the outcome: an alerted
  // NPC returns to container 1 at the flagged one and to container 2 at the plain one.
  Flagged->mFlags = 0x1;
  struct FCase {
    BYTE Container;
    AWaypoint* Waypoint;
    BYTE Expected;
  };
  const FCase Cases[] = {{4, Flagged, 1}, {5, Flagged, 1}, {4, Plain, 2}, {5, Plain, 2}};
  INT Row = 0;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "container " << (INT)Case.Container << ", flagged " << (Case.Waypoint == Flagged));
    AGloamAISetupTestController* Saved = SpawnGuard(nullptr, TRUE, FVector(-400.f + 150.f * Row, 0, 100));
    ASSERT_TRUE(Saved);
    ASSERT_TRUE(Saved->SetupNPC());
    AGloamPawn_NPC* Before = Saved->GetGloamPawn_NPC();
    // The alerted state is written straight into the pawn and its container manager after a normal
    // set-up, and CreatePersistentRecord then reads it. This way the test covers saving and
    // restoring together without having to raise an alert.
    Before->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
    Before->mContainerManager->mCurrentContainer = Case.Container;
    Before->mCurrentDutyAnchor = Case.Waypoint;
    // Both hands are filled before saving so that the zeros found after restoring mean something;
    // an NPC that never held a prop would have them anyway.
    Before->mPropInHand[0] = 1;
    Before->mPropInHand[1] = 1;
    FGloamAIControllerRecord Record;
    Saved->CreatePersistentRecord(Record);

    // Row advances here and not at the first guard, so the saved and the restored NPC of a case
    // share their X and stand at Y 0 and 200.
    AGloamAISetupTestController* Restored = SpawnGuard(&Record, TRUE, FVector(-400.f + 150.f * Row++, 200, 100));
    ASSERT_TRUE(Restored);
    ASSERT_TRUE(Restored->SetupNPC());
    AGloamPawn_NPC* After = Restored->GetGloamPawn_NPC();
    EXPECT_EQ(After->mInitialContainerID, Case.Expected);
    EXPECT_EQ(After->mPropInHand[0], 0);
    EXPECT_EQ(After->mPropInHand[1], 0);
  }
}

TEST_F(GloamAIControllerSetupTest, TheSpawnPointsTheRecordsAndTheSpawnersDutyFlagsReachThePawnsBits) {
  // The duty attribute hangs on the spawner's own list, not on the spawn point. The flags checked
  // below thus come from three sources: the spawn point's two flag words, the record and this
  // attribute.
  auto* Duty = ConstructObject<UWaypointAttribute_Duty>(Spawner);
  Spawner->mAttributes.AddItem(Duty);
  for (const UBOOL bOn : {TRUE, FALSE}) {
    SCOPED_TRACE(bOn);
    if (!SpawnPoint) {
      SpawnPoint = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner);
      SpawnPoint->mOwner = Spawner;
    }
    // Written anew in each pass, because the spawn point made in the first pass is used again in
    // the second. With bOn false both words are 0 and the pawn's bits must end up clear.
    SpawnPoint->mSkinningFlags = bOn ? (UWaypointAttribute_SpawnPointNPC::SPAWNPOINT_PawnFlag | UWaypointAttribute_SpawnPointNPC::SPAWNPOINT_BarkVoiceFlag) : 0;
    SpawnPoint->mFlags2 = bOn ? INT(UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_Bit4) : 0;
    Duty->mDutyOption = bOn;
    // bIsValid is left unset on purpose: the duty flag is taken from the record even when the
    // record holds nothing saved.
    FGloamAIControllerRecord Record;
    Record.bPawnFlag0 = bOn;
    AGloamAISetupTestController* AI = SpawnGuard(&Record, TRUE, FVector(-400.f + 200.f * bOn, 800, 100));
    ASSERT_TRUE(AI);
    AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
    // Set beforehand: the set-up clears what its sources leave clear.
    NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_SensorFlag7;
    // In the pass with bOn false these bits start set and must end clear, so a set-up that merely
    // added bits would fail. In the other pass they must survive.
    NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_AlertDutyFirst | AGloamPawn_NPC::NPCFLAGS2_DutyAlert | AGloamPawn_NPC::NPCFLAGS2_SpawnPointBit4;
    ASSERT_TRUE(AI->SetupNPC());
    EXPECT_EQ((NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_SensorFlag7) != 0, bOn) << "spawn point bit 3";
    EXPECT_EQ((NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_SpawnPointBit4) != 0, bOn) << "second word bit 4";
    EXPECT_EQ((NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_AlertDutyFirst) != 0, bOn) << "the record's flag, even unrecorded";
    EXPECT_EQ((NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_DutyAlert) != 0, bOn) << "the spawner's duty flag";
    ASSERT_TRUE(NPC->mBarkVoice);
    EXPECT_EQ((UBOOL)NPC->mBarkVoice->mbSpawnPointFlag, bOn);
  }
}

TEST_F(GloamAIControllerSetupTest, TheSkinningsNoHeelFlagSetsTheMeshVariable) {
  for (const BYTE FootFlags : {BYTE(UGloamNPCSkinningDefinition::SKINFOOT_NoHeel), BYTE(0)}) {
    SCOPED_TRACE(FootFlags);
    Skinning = ConstructObject<UGloamNPCSkinningDefinition>(Spawner);
    Skinning->mFootFlags = FootFlags;
    AGloamAISetupTestController* AI = SpawnGuard(nullptr, TRUE, FVector(-400.f + 200.f * FootFlags, 600, 100));
    ASSERT_TRUE(AI);
    auto* Mesh = ConstructObject<USkeletalMeshComponent>(AI->GetGloamPawn_NPC());
    // SpawnGuard gives the pawn no mesh of this test's, so it is assigned before SetupNPC, the
    // call that writes the variable to it.
    AI->GetGloamPawn_NPC()->Mesh = Mesh;
    ASSERT_TRUE(AI->SetupNPC());
    FLOAT Value = 0.f;
    // GetAnimVariable tells whether the variable exists. Without the flag it must not have been
    // created at all, not even with the value 0, and so Value is compared only when the flag is
    // set.
    EXPECT_EQ(Mesh->GetAnimVariable(FName(TEXT("fNoHeelParameter")), Value), FootFlags != 0);
    if (FootFlags) {
      EXPECT_EQ(Value, 1.f);
    }
  }
}

TEST_F(GloamAIControllerSetupTest, ABodySavedInTheHerosHandsIsHandedBackToHisDrag) {
  ASSERT_TRUE(Map->Hero && Map->Hero->m3CComponentManager);
  // The drag request belongs to the hero's 3C controller, not to the NPC. The set-up has to write
  // into it for the hero to hold the body again.
  FGloamDragRequest* Drag = GetDragRequest(Map->Hero->m3CComponentManager->Controller);
  ASSERT_TRUE(Drag);
  // The guard finds the hero through the AI manager, so this has to be set before the guards are
  // spawned; the later check on the NPC's mHero confirms that it did.
  Map->Game->AIManager->mHero = Map->Hero;
  for (const UBOOL bDragged : {FALSE, TRUE}) {
    SCOPED_TRACE(bDragged);
    FGloamAIControllerRecord Record;
    Record.bIsValid = 1;
    Record.bHasPawnState = 1;
    Record.mFlagDragged = bDragged;
    AGloamAISetupTestController* AI = SpawnGuard(&Record, TRUE, FVector(-400.f + 200.f * bDragged, -600, 100));
    ASSERT_TRUE(AI);
    ASSERT_TRUE(AI->SetupNPC());
    AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
    ASSERT_EQ(NPC->mHero, Map->Hero);
    // The hand-over has two sides, the candidate in the drag request and the hero's own drag
    // target. Both must name this NPC when it was saved as dragged, and neither when it was not.
    EXPECT_EQ(Drag->DragCandidate == NPC, bDragged);
    EXPECT_EQ(Map->Hero->mDragTarget == NPC, bDragged);
  }
}

// -- The AI configuration ---------------------------------------------------------------------------

TEST_F(GloamAIControllerSetupTest, AnAIConfigurationReplacesTheSetsOfThePreviousOneAndRebuildsTheSensorLists) {
  AGloamAISetupTestController* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // The two switches decide which of the configuration's lists gets a sensor: the extra ones, the
  // unique ones, both or none. The pawn keeps a separate set for each list.
  auto MakeConfig = [NPC](UBOOL _bExtra, UBOOL _bUnique) {
    auto* Config = ConstructObject<UGloamNPCAIConfig>(NPC);
    if (_bExtra) Config->mExtraSensorConfigs.AddItem(ConstructObject<UGloamAISensorConfig>(NPC));
    if (_bUnique) Config->mUniqueSensorConfigs.AddItem(ConstructObject<UGloamAISensorConfig>(NPC));
    return Config;
  };
  // A set someone else added, not merged yet: a rebuild brings its configuration in.
  auto AddForeignSet = [NPC]() {
    AGloamPawn_NPC::FSensorConfigSet Set;
    UGloamAISensorConfig* Sensor = ConstructObject<UGloamAISensorConfig>(NPC);
    Set.Configs.AddItem(Sensor);
    NPC->AddSensorConfigSet(Set);
    return Sensor;
  };
  UGloamAISensorConfig* First = AddForeignSet();
  // Confirms that adding a set does not merge it by itself. Only with this can the later check for
  // First count as proof of a rebuild.
  ASSERT_FALSE(NPC->mSensorConfigs.ContainsItem(First));

  UGloamNPCAIConfig* Both = MakeConfig(TRUE, TRUE);
  NPC->ApplyAIConfig(Both);
  EXPECT_EQ(NPC->mAIConfig, Both);
  // The foreign set went in first and has index 0, so the configuration's extra set is at index 1.
  // mAIConfigSetIds remembers the extra set's Id at [0] and the unique set's at [1]; with these
  // the next configuration can remove exactly its predecessor's sets.
  ASSERT_EQ(NPC->mExtraSensorConfigs.Num(), 2);
  ASSERT_EQ(NPC->mUniqueSensorConfigs.Num(), 1);
  EXPECT_EQ(NPC->mAIConfigSetIds[0], NPC->mExtraSensorConfigs(1).Id);
  EXPECT_EQ(NPC->mAIConfigSetIds[1], NPC->mUniqueSensorConfigs(0).Id);
  EXPECT_EQ(NPC->mExtraSensorConfigs(1).Configs.Num() + NPC->mUniqueSensorConfigs(0).Configs.Num(), 0) << "the sets start empty";
  EXPECT_TRUE(NPC->mSensorConfigs.ContainsItem(First)) << "adding sets rebuilt the lists";

  // This configuration has no extra sensors. The old extra set goes and no new one comes, so that
  // Id falls back to -1, which stands for no set held, while the unique set is replaced by a new
  // one.
  NPC->ApplyAIConfig(MakeConfig(FALSE, TRUE));
  ASSERT_EQ(NPC->mExtraSensorConfigs.Num(), 1) << "only the other's set is left";
  EXPECT_EQ(NPC->mExtraSensorConfigs(0).Configs(0), First);
  ASSERT_EQ(NPC->mUniqueSensorConfigs.Num(), 1);
  EXPECT_EQ(NPC->mAIConfigSetIds[0], -1);
  EXPECT_EQ(NPC->mAIConfigSetIds[1], NPC->mUniqueSensorConfigs(0).Id);

  // Null is a valid argument: it removes what the last configuration added and leaves the pawn
  // without one.
  NPC->ApplyAIConfig(nullptr);
  EXPECT_EQ(NPC->mAIConfig, nullptr);
  EXPECT_EQ(NPC->mUniqueSensorConfigs.Num(), 0);
  EXPECT_EQ(NPC->mAIConfigSetIds[1], -1);

  // Nothing removed, nothing added: no rebuild.
  UGloamAISensorConfig* Second = AddForeignSet();
  // The pawn holds no configuration sets at this point and the new configuration asks for none.
  // Second staying out of the merged list shows that the lists were not rebuilt for nothing.
  NPC->ApplyAIConfig(MakeConfig(FALSE, FALSE));
  EXPECT_FALSE(NPC->mSensorConfigs.ContainsItem(Second));
}

TEST_F(GloamAIControllerSetupTest, TheMainTickKeepsTheHeadFocusBlockedWhileTheConfigurationAsksForIt) {
  AGloamAISetupTestController* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  UGloamPawn_NPCFocusManagementComponent* Focus = NPC->GetFocusManager();
  ASSERT_TRUE(Focus);
  auto* Blocking = ConstructObject<UGloamNPCAIConfig>(NPC);
  Blocking->mFlags = UGloamNPCAIConfig::AICONFIG_BlockHeadFocus;
  auto* Other = ConstructObject<UGloamNPCAIConfig>(NPC);
  // All flags except the one for the head focus, so the case passes only if the tick tests that
  // single bit and not whether the flags are non-zero.
  Other->mFlags = ~DWORD(UGloamNPCAIConfig::AICONFIG_BlockHeadFocus);
  struct FCase {
    UGloamNPCAIConfig* Config;
    UBOOL bBlocked;
  };
  // A blocking configuration comes before each of the two that release the focus, so both ways out
  // are tested from a blocked state: another configuration without the flag, and no configuration
  // at all.
  const FCase Cases[] = {{Blocking, TRUE}, {Other, FALSE}, {Blocking, TRUE}, {nullptr, FALSE}};
  for (const FCase& Case : Cases) {
    NPC->ApplyAIConfig(Case.Config);
    // ApplyAIConfig does not have to change the focus itself; the block is brought up to date by
    // the main tick, so one tick must pass before looking.
    Map->Level.Tick();
    EXPECT_EQ(Focus->IsChannelSuspended(NPCFOCUS_Head), Case.bBlocked);
    EXPECT_EQ((NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_FocusChannel0Blocked) != 0, Case.bBlocked);
    EXPECT_FALSE(Focus->IsChannelSuspended(NPCFOCUS_Body));
  }
}

// -- The avoidance filter ---------------------------------------------------------------------------

class GloamAIAvoidanceFilterTest : public GloamAIControllerSetupTest {
protected:
  // Gives a built guard whose avoidance flag is on. With the flag clear the filter answers false
  // at once for this NPC, and the rules under test would not be reached.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At) {
    AGloamAISetupTestController* AI = SpawnGuard(nullptr, TRUE, _At);
    if (!AI) return nullptr;
    AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
    NPC->mAIFlags |= AGloamPawn_NPC::NPCAI_AvoidanceEnabled;
    return NPC;
  }
};

TEST_F(GloamAIAvoidanceFilterTest, TheFilterAvoidsOnlyWhatTheRulesLeave) {
  ASSERT_TRUE(GetKynapseContext().mKitEngine) << "the filter asks the kit first";
  AGloamPawn_NPC* Self = SpawnNPC(FVector(-600, 600, 100));
  AGloamPawn_NPC* Other = SpawnNPC(FVector(-450, 600, 100));
  ASSERT_TRUE(Self && Other && Map->Hero);
  auto* Patrol = Map->Level.Spawn<AWaypointPatrol>(FVector(0, 0, 4000));
  ASSERT_TRUE(Patrol);
  auto* Cleared = ConstructObject<UGAIK_Bool>(Self);
  Cleared->mValue = 1;

  KynapseBot This;
  KynapseBot That;
  struct FCase {
    const TCHAR* What;
    // The cases are lambdas without captures, which convert to this plain function pointer.
    // Whatever a case changes therefore has to come in as a parameter, even if most cases leave
    // several of them unused.
    void (*Arrange)(KynapseBot& _This, KynapseBot& _That, AGloamPawn_NPC* _Self, AGloamPawn_NPC* _Other, APawn* _Hero,
                    AWaypointPatrol* _Patrol, UGAIK_Bool* _Cleared);
    bool Expected;
  };
  // A case describes one departure from two plain NPCs that avoid each other. The filter is asked
  // from the side of This about That, and true means that the other is to be avoided.
  const FCase Cases[] = {
      {TEXT("two plain NPCs"), [](KynapseBot&, KynapseBot&, AGloamPawn_NPC*, AGloamPawn_NPC*, APawn*, AWaypointPatrol*, UGAIK_Bool*) {}, true},
      {TEXT("this bot ignores avoidance"),
       [](KynapseBot& _This, KynapseBot&, AGloamPawn_NPC*, AGloamPawn_NPC*, APawn*, AWaypointPatrol*, UGAIK_Bool*) { _This.bIgnoreAvoidance = TRUE; },
       false},
      {TEXT("the other ignores avoidance"),
       [](KynapseBot&, KynapseBot& _That, AGloamPawn_NPC*, AGloamPawn_NPC*, APawn*, AWaypointPatrol*, UGAIK_Bool*) { _That.bIgnoreAvoidance = TRUE; },
       false},
      {TEXT("this bot is no NPC's"),
       [](KynapseBot& _This, KynapseBot&, AGloamPawn_NPC*, AGloamPawn_NPC*, APawn* _Hero, AWaypointPatrol*, UGAIK_Bool*) { _This.Pawn = _Hero; },
       true},
      {TEXT("its avoidance flag is clear"),
       [](KynapseBot&, KynapseBot&, AGloamPawn_NPC* _Self, AGloamPawn_NPC*, APawn*, AWaypointPatrol*, UGAIK_Bool*) {
         _Self->mAIFlags &= ~AGloamPawn_NPC::NPCAI_AvoidanceEnabled;
       },
       false},
      {TEXT("both walk one patrol"),
       [](KynapseBot&, KynapseBot&, AGloamPawn_NPC* _Self, AGloamPawn_NPC* _Other, APawn*, AWaypointPatrol* _Patrol, UGAIK_Bool*) {
         // Sharing a patrol needs the same patrol on both sides. In the plain case both pointers
         // are null, and those equal nulls must not count as a shared patrol; the next case shows
         // that a patrol on one side is not enough either.
         _Self->mPatrol = _Patrol;
         _Other->mPatrol = _Patrol;
       },
       false},
      {TEXT("only this one walks a patrol"),
       [](KynapseBot&, KynapseBot&, AGloamPawn_NPC* _Self, AGloamPawn_NPC*, APawn*, AWaypointPatrol* _Patrol, UGAIK_Bool*) { _Self->mPatrol = _Patrol; },
       true},
      {TEXT("the hero"),
       [](KynapseBot&, KynapseBot& _That, AGloamPawn_NPC*, AGloamPawn_NPC*, APawn* _Hero, AWaypointPatrol*, UGAIK_Bool*) { _That.Pawn = _Hero; },
       true},
      {TEXT("the hero, by the one that cleared the area"),
       [](KynapseBot&, KynapseBot& _That, AGloamPawn_NPC* _Self, AGloamPawn_NPC*, APawn* _Hero, AWaypointPatrol*, UGAIK_Bool* _Cleared) {
         _That.Pawn = _Hero;
         _Self->mGroupRole = 1;
         // Role, kind and variant are all set to 1 here, together with the knowledge that the area
         // is cleared. The plain hero case, with the role at 0, still avoids him.
         _Self->mNPCKind = 1;
         _Self->mNPCVariant = 1;
         _Self->mKnowledgeHolder->AddKnowledge(FName(TEXT("AreaCleared")), _Cleared);
       },
       false},
      {TEXT("the hero, the area not cleared"),
       [](KynapseBot&, KynapseBot& _That, AGloamPawn_NPC* _Self, AGloamPawn_NPC*, APawn* _Hero, AWaypointPatrol*, UGAIK_Bool* _Cleared) {
         _That.Pawn = _Hero;
         _Self->mGroupRole = 1;
         _Self->mNPCKind = 1;
         _Self->mNPCVariant = 1;
         // The same knowledge entry, now with the value 0. The hero is avoided again, so it is the
         // value that counts and not the mere presence of the entry.
         _Cleared->mValue = 0;
         _Self->mKnowledgeHolder->AddKnowledge(FName(TEXT("AreaCleared")), _Cleared);
       },
       true},
      {TEXT("a bot without a pawn"),
       [](KynapseBot&, KynapseBot& _That, AGloamPawn_NPC*, AGloamPawn_NPC*, APawn*, AWaypointPatrol*, UGAIK_Bool*) { _That.Pawn = nullptr; },
       true},
      {TEXT("its partner"),
       [](KynapseBot&, KynapseBot&, AGloamPawn_NPC* _Self, AGloamPawn_NPC* _Other, APawn*, AWaypointPatrol*, UGAIK_Bool*) {
         // Set on this NPC alone; the other does not have to name it back. The ignore list in the
         // next case works from the same side.
         _Self->mAvoidancePartner = _Other;
       },
       false},
      {TEXT("one of its ignore list"),
       [](KynapseBot&, KynapseBot&, AGloamPawn_NPC* _Self, AGloamPawn_NPC* _Other, APawn*, AWaypointPatrol*, UGAIK_Bool*) {
         _Self->mAvoidanceIgnoreList.AddItem(_Other);
       },
       false},
      {TEXT("a dead NPC"),
       [](KynapseBot&, KynapseBot&, AGloamPawn_NPC*, AGloamPawn_NPC* _Other, APawn*, AWaypointPatrol*, UGAIK_Bool*) {
         _Other->SetOverrideState(AGloamPawn_NPC::NPCOVERRIDE_Dead);
       },
       false},
  };
  // The pawns and bots are shared by all cases, so the fields the cases change are put back before
  // Arrange runs. Kind, variant and the added knowledge stay as they were, while mGroupRole
  // returns to 0. A new case that touches another field needs its reset here.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    This.Pawn = Self;
    That.Pawn = Other;
    This.bIgnoreAvoidance = That.bIgnoreAvoidance = FALSE;
    Self->mAIFlags |= AGloamPawn_NPC::NPCAI_AvoidanceEnabled;
    Self->mPatrol = Other->mPatrol = nullptr;
    Self->mGroupRole = 0;
    Self->mAvoidancePartner = nullptr;
    Self->mAvoidanceIgnoreList.Empty();
    // Written directly to the field, which takes back the dead state without going through
    // SetOverrideState.
    Other->mOverrideState = 0;
    Cleared->mValue = 1;
    Case.Arrange(This, That, Self, Other, Map->Hero, Patrol, Cleared);
    EXPECT_EQ(AGloamAIController::AvoidanceFilter(This, That), Case.Expected);
  }
}

TEST_F(GloamAIAvoidanceFilterTest, TheSetUpLeavesTheNPCsPlainNavigationBodyOutOfAvoidance) {
  AGloamAISetupTestController* AI = SpawnGuard(nullptr, TRUE, FVector(-600, 800, 100));
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Handle = ConstructObject<UKynapseBodyHandle>(NPC);
  NPC->AttachComponent(Handle);
  Ky::Body* Body = Handle->GetBody();
  ASSERT_TRUE(Body) << "the map has its navigation world";
  // The body takes part in avoidance before the set-up, so the true after SetupNPC is the set-up's
  // own doing. The handle must be attached first, or there would be no body to look at.
  EXPECT_FALSE(Body->bIgnoreAvoidance);
  ASSERT_TRUE(AI->SetupNPC());
  EXPECT_TRUE(Body->bIgnoreAvoidance);
}

TEST_F(GloamAIAvoidanceFilterTest, ABotWithTheFilterInstalledAsksIt) {
  AGloamPawn_NPC* Self = SpawnNPC(FVector(-600, 600, 100));
  AGloamPawn_NPC* Other = SpawnNPC(FVector(-450, 600, 100));
  ASSERT_TRUE(Self && Other);
  KynapseBot This;
  KynapseBot That;
  This.Pawn = Self;
  That.Pawn = Other;
  // A dead NPC is one the filter refuses. The other stays dead through all the checks, so the
  // change from avoided to not avoided comes from installing the filter and nothing else.
  Other->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  EXPECT_TRUE(This.ShouldAvoid(That)) << "without a filter every bot is avoided";
  This.SetAvoidanceConfig(&AGloamAIController::AvoidanceFilter, 0.62f, 0.35f, 2.f, 2.f);
  EXPECT_FALSE(This.ShouldAvoid(That));
  // The avoidance rules ask through the bodies: another bot's by its filter, a bare body always.
  EXPECT_FALSE(This.AvoidsBody(That.GetBody()));
  // A body that no bot owns. There is no other bot to hand to the filter, so it is avoided even
  // with the filter installed.
  Ky::Body Bare;
  EXPECT_TRUE(This.AvoidsBody(Bare));
}

}  // namespace
