// NPC spawning on the built-in map: the spawn queue that spawns a controller per queued spawn point, the
// pawn each controller spawns for itself (its name, GUID and spawn-point data), a restored
// controller finding its spawn point again, the spawn failure and the despawn.
#include "ActionLookAtSettings.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_NPC.h"
#include "HitsTestSupport.h"
#include "TestMapSupport.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The frame step, in seconds, that the tests on the built-in map pass to Level.Tick. One such step
// is enough for a freshly spawned controller to run its readiness test and spawn its pawn.
constexpr FLOAT GSpawnFrame = 1.f / 30.f;

// GoogleTest builds a new fixture object for each test, so every test gets its own map and AI
// manager. SetUp leaves play unbegun, which lets a test place and fill in its spawners first and
// then call BeginPlayUnqueued.
class GloamAIControllerSpawnTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The order matters: the content has to be there before the map is built, and the map has to
    // be ready before Game is read. A failed ASSERT in SetUp keeps the test body from running, so
    // the tests use Map without checking it.
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>(TestRoomMap);
    ASSERT_TRUE(Map->IsReady());
    ASSERT_TRUE(Map->Game->AIManager);
  }

  // Play begins with no spawn waiting: the tests spawn their controllers themselves.
  void BeginPlayUnqueued() {
    Map->Level.BeginPlay();
    // Emptying comes after BeginPlay, because spawn points may queue themselves while play begins.
    // Done earlier, their requests would stay and upset the tests that count the queue.
    Map->Game->AIManager->mSpawnQueue.Empty();
  }

  // Passing nullptr gives a definition that has no pawn class, which is a different case from a
  // spawn point that has no definition at all; the failure test uses both.
  UGloamNPCDefinition* MakeDefinition(UClass* _PawnClass = AGloamPawn_NPC::StaticClass()) {
    auto* Definition = ConstructObject<UGloamNPCDefinition>(Map->Level.GetPackage());
    Definition->mPawnClass = _PawnClass;
    return Definition;
  }

  // A spawner with spawn points of that definition, named "Point0", "Point1", ..., placed as the
  // level's content places one: from a template that holds its points, so that its begin play at
  // its spawn finds them, makes them its own and queues them.
  AWaypointNPCSpawner* MakeSpawner(const FVector& _At, INT _Points, UGloamNPCDefinition* _Definition) {
    auto* Template = ConstructObject<AWaypointNPCSpawner>(Map->Level.GetPackage());
    for (INT Index = 0; Index < _Points; ++Index) {
      // The names serve as lookup keys: with _Points = 2 they are Point0 and Point1, and the
      // restored controller's record asks for Point1. The template is the outer, so several
      // spawners can use the same names without a clash.
      auto* Point = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Template, FName(*FString::Printf(TEXT("Point%d"), Index)));
      Point->mNPCDefinition = _Definition;
      Template->mAttributes.AddItem(Point);
    }
    // The yaw of 16384 is a quarter turn, as a full turn is 65536 units. Being nonzero, it lets a
    // test tell a pawn that took the spawner's rotation from one left at the default.
    return Cast<AWaypointNPCSpawner>(Map->Level.GetWorld()->SpawnActor(AWaypointNPCSpawner::StaticClass(), NAME_None, _At,
                                                                       FRotator(0, 16384, 0), Template));
  }

  // Reads the point from the placed spawner and not from the template, so the flags seen are those
  // of the point that really spawns. The index has to be below the count given to MakeSpawner.
  UWaypointAttribute_SpawnPointNPC* PointOf(AWaypointNPCSpawnerBase* _Spawner, INT _Index) {
    return Cast<UWaypointAttribute_SpawnPointNPC>(_Spawner->mAttributes(_Index));
  }

  static UBOOL IsSpawned(const UWaypointAttribute_SpawnPointNPC* _Point) {
    return (_Point->mStateFlags & UWaypointAttribute_SpawnPointNPC::SPAWNPOINTSTATE_Spawned) != 0;
  }

  // A controller of the spawn point, its pawn spawned at its first readiness test.
  AGloamAIController* SpawnNPC(UWaypointAttribute_SpawnPointNPC* _Point) {
    // The point must already have an owner, since the spawner is reached through it; a point made
    // by hand needs mOwner set first. A returned controller does not prove that its pawn spawned,
    // so callers check the pawn themselves.
    AGloamAIController* AI = _Point->GetOwnerSpawner()->SpawnController(_Point);
    if (AI) Map->Level.Tick(GSpawnFrame);
    return AI;
  }

  std::unique_ptr<FTestMapWithHero> Map;
};

TEST_F(GloamAIControllerSpawnTest, TheSpawnQueueSpawnsAControllerPerSpawnPointWithinTheSpawnLimit) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(FVector(400, 400, 100), 3, MakeDefinition());
  ASSERT_TRUE(Spawner);
  UGloamAIManager* Manager = Map->Game->AIManager;
  BeginPlayUnqueued();
  for (INT Index = 0; Index < 3; ++Index) Manager->AddSpawnRequest(PointOf(Spawner, Index));
  // A repeated request for a point that is still waiting is dropped: four calls leave three
  // entries.
  Manager->AddSpawnRequest(PointOf(Spawner, 0));
  ASSERT_EQ(Manager->mSpawnQueue.Num(), 3) << "each spawn point once";
  EXPECT_EQ(PointOf(Spawner, 0)->GetOwnerSpawner(), Spawner) << "its spawn points are its own";

  // With a limit of 2 and three points waiting, the first tick spawns for Point0 and Point1 and
  // leaves Point2 queued. Requests are served in the order they were added.
  Manager->mSpawnLimit = 2;
  Manager->TickSpawnQueue();
  EXPECT_EQ(Manager->mSpawnCount, 2);
  EXPECT_EQ(Manager->mSpawnQueue.Num(), 1);
  TArray<AGloamAIController*> Controllers;
  for (TObjectIterator<AGloamAIController> It; It; ++It) {
    // The iterator walks every loaded controller, class templates and those of the map's own
    // spawners included, so the owner comparison picks out this test's. mSpawnPoint is tested
    // first because a controller may have none.
    if (!It->IsTemplate() && It->mSpawnPoint && It->mSpawnPoint->GetOwnerSpawner() == Spawner) Controllers.AddItem(*It);
  }
  ASSERT_EQ(Controllers.Num(), 2);
  EXPECT_TRUE(IsSpawned(PointOf(Spawner, 0)));
  EXPECT_TRUE(IsSpawned(PointOf(Spawner, 1)));
  EXPECT_FALSE(IsSpawned(PointOf(Spawner, 2)));
  for (AGloamAIController* AI : Controllers) {
    EXPECT_TRUE(AI->IsA(AGloamAIPuppetController::StaticClass())) << "the default controller class";
    EXPECT_EQ(AI->Location, Spawner->Location);
    EXPECT_EQ(AI->Pawn, nullptr) << "the pawn comes with the readiness test";
  }

  Manager->TickSpawnQueue();
  // The count is that of the latest tick and no running total: it reads 1 here, not 3.
  EXPECT_EQ(Manager->mSpawnCount, 1);
  EXPECT_EQ(Manager->mSpawnQueue.Num(), 0);
  EXPECT_TRUE(IsSpawned(PointOf(Spawner, 2)));

  // Each controller spawns its own pawn, under a name of its own.
  Map->Level.Tick(GSpawnFrame);
  TArray<FName> Names;
  for (TObjectIterator<AGloamAIController> It; It; ++It) {
    if (It->IsTemplate() || !It->mSpawnPoint || It->mSpawnPoint->GetOwnerSpawner() != Spawner) continue;
    AGloamPawn_NPC* NPC = It->GetGloamPawn_NPC();
    ASSERT_TRUE(NPC);
    EXPECT_EQ(NPC->Controller, *It);
    EXPECT_FALSE(Names.ContainsItem(NPC->GetFName()));
    Names.AddItem(NPC->GetFName());
  }
  // The ASSERT and EXPECT lines in the loop check nothing if the loop finds no controller, so the
  // total of 3 is what proves that each one was visited.
  EXPECT_EQ(Names.Num(), 3);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 3);

  // A spawn point whose NPC has its controller leaves the queue without spawning (the map's own
  // spawners asked for theirs as the level ticked).
  Manager->mSpawnQueue.Empty();
  Manager->AddSpawnRequest(PointOf(Spawner, 0));
  Manager->TickSpawnQueue();
  // The request is used up although nothing spawns, so a point that is already served cannot block
  // the queue or count towards the limit.
  EXPECT_EQ(Manager->mSpawnCount, 0);
  EXPECT_EQ(Manager->mSpawnQueue.Num(), 0);
}

TEST_F(GloamAIControllerSpawnTest, ASpawnedPawnTakesItsSpawnersGuidAndItsSpawnPointsData) {
  UGloamNPCDefinition* Definition = MakeDefinition();
  Definition->mLookAtSettingsTemplate = ConstructObject<UActionLookAtSettings>(Definition);
  auto* Skinning = ConstructObject<UGloamNPCSkinningDefinition>(Map->Level.GetPackage());
  auto* Replacement = ConstructObject<UGloamNPCSkinningDefinition>(Map->Level.GetPackage());
  Skinning->mReplacementDefinition = Replacement;
  auto* Animation = ConstructObject<UGloamNPCAnimationDefinition>(Map->Level.GetPackage());
  // The spawner's point is given no definition, so that the only way to reach one is through the
  // skinning definition's default.
  AWaypointNPCSpawner* Spawner = MakeSpawner(FVector(400, 400, 100), 1, nullptr);
  ASSERT_TRUE(Spawner);
  // The GUID and the point's data are set before SpawnNPC, because the pawn takes them over while
  // it spawns.
  Spawner->mGuid = FGuid(1, 2, 3, 4);
  UWaypointAttribute_SpawnPointNPC* Point = PointOf(Spawner, 0);
  // No definition of its own: the skinning's default.
  Skinning->mDefaultNPCDefinition = Definition;
  Point->mSkinningDefinition = Skinning;
  Point->mAnimationDefinition = Animation;
  Point->mPawnByte = 9;
  Point->mFlags2 = UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_SnapToSlot | UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_NoReward |
                   UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_Bit3;
  BeginPlayUnqueued();

  AGloamAIController* AI = SpawnNPC(Point);
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  ASSERT_TRUE(NPC);
  EXPECT_EQ(NPC->Location.X, 400.f);
  EXPECT_EQ(NPC->Location.Y, 400.f);
  EXPECT_EQ(NPC->Rotation.Yaw, 16384) << "its spawner's place";
  EXPECT_EQ(NPC->Owner, Spawner);
  EXPECT_EQ(NPC->mSpawner, Spawner);
  EXPECT_TRUE(Spawner->mSpawnedNPCs.ContainsItem(NPC));
  EXPECT_EQ(*NPC->GetPersistenceGuid(), FGuid(1, 2, 3, 4));
  EXPECT_TRUE(Map->Game->AIManager->mNPCs.ContainsItem(NPC));
  EXPECT_EQ(NPC->mNPCDefinition, Definition);
  // The point names Skinning, but the pawn ends up with the definition that Skinning names as its
  // replacement.
  EXPECT_EQ(NPC->mSkinningDefinition, Replacement);
  EXPECT_EQ(NPC->mAnimationDefinition, Animation);
  EXPECT_EQ(NPC->mSpawnPointByte, 9);
  EXPECT_TRUE(NPC->mNPCFlags2 & (1u << 22));
  // Comparing the masked value with both bits requires both to be set; a plain truth test would
  // pass with just one.
  EXPECT_EQ(NPC->mNPCFlags & ((1u << 20) | (1u << 21)), (1u << 20) | (1u << 21));
  ASSERT_TRUE(NPC->mLookAtSettings);
  // The pawn holds settings of its own, made from the definition's template: the outer is the pawn
  // and the archetype is the template. Changing one pawn's settings therefore leaves the shared
  // template alone.
  EXPECT_EQ(NPC->mLookAtSettings->GetOuter(), NPC);
  EXPECT_EQ(NPC->mLookAtSettings->GetArchetype(), Definition->mLookAtSettingsTemplate);
  EXPECT_TRUE(AI->mBehaviorManager) << "possessed and built";

  // Only bits 0, 2 and 3 of the word are copied.
  auto* Other = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner, FName(TEXT("Other")));
  // This point is made by hand and is not in the spawner's attribute list, so its owner is set
  // here for SpawnNPC to find the spawner.
  Other->mOwner = Spawner;
  Other->mNPCDefinition = Definition;
  // The inverted word sets every bit except the three that are copied, so a copy from any wrong
  // bit would show up in the pawn's flags below.
  Other->mFlags2 = ~(UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_SnapToSlot | UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_NoReward |
                     UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_Bit3);
  AGloamAIController* OtherAI = SpawnNPC(Other);
  ASSERT_TRUE(OtherAI && OtherAI->GetGloamPawn_NPC());
  EXPECT_FALSE(OtherAI->GetGloamPawn_NPC()->mNPCFlags2 & (1u << 22));
  EXPECT_FALSE(OtherAI->GetGloamPawn_NPC()->mNPCFlags & ((1u << 20) | (1u << 21)));
}

TEST_F(GloamAIControllerSpawnTest, ARestoredControllerFindsItsSpawnPointByNameAndSpawnsAtTheSavedPlace) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(FVector(400, 400, 100), 2, MakeDefinition());
  ASSERT_TRUE(Spawner);
  BeginPlayUnqueued();

  FGloamAIControllerRecord Record;
  Record.bIsValid = 1;
  Record.mSpawnerName = FName(*Spawner->GetPathName());
  Record.mSpawnPointName = FName(TEXT("Point1"));
  // The saved place differs both from the spawner's (400, 400) and from the (0, 0) where the
  // controller is spawned, so the pawn's position shows which of the three was used.
  Record.mLocation = FVector(-200, 500, 100);
  Record.mRotation = FRotator(0, -16384, 0);
  Record.mGUID = FGuid(5, 6, 7, 8);
  for (INT Word = 0; Word < 4; ++Word) Record.mPawnID[Word] = 10 + Word;
  auto* AI = Cast<AGloamAIController>(Map->Level.Spawn<AGloamAIPuppetController>(FVector(0, 0, 100)));
  ASSERT_TRUE(AI);
  AI->ApplyCheckpointRecord(Record);
  // The claim is already there before any tick: applying the record makes it, which keeps the
  // point from being given to another controller before the pawn exists.
  EXPECT_TRUE(Spawner->IsSpawnPointClaimed(PointOf(Spawner, 1))) << "the point its record names is taken";
  EXPECT_FALSE(Spawner->IsSpawnPointClaimed(PointOf(Spawner, 0)));

  Map->Level.Tick(GSpawnFrame);
  EXPECT_EQ(AI->mSpawnPoint, PointOf(Spawner, 1));
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  ASSERT_TRUE(NPC);
  EXPECT_EQ(NPC->Location.X, -200.f);
  EXPECT_EQ(NPC->Location.Y, 500.f);
  EXPECT_EQ(NPC->Rotation.Yaw, -16384);
  EXPECT_EQ(*NPC->GetPersistenceGuid(), FGuid(5, 6, 7, 8)) << "the spawner has none: the record's";
  for (INT Word = 0; Word < 4; ++Word) EXPECT_EQ(NPC->mPawnID[Word], 10 + Word);

  // A record naming no spawner of the loaded levels spawns nothing, again and again.
  Record.mSpawnerName = FName(TEXT("GloamTestMap.NoSuchSpawner"));
  auto* Lost = Cast<AGloamAIController>(Map->Level.Spawn<AGloamAIPuppetController>(FVector(0, 0, 100)));
  ASSERT_TRUE(Lost);
  Lost->ApplyCheckpointRecord(Record);
  Map->Level.Tick(GSpawnFrame, 3);
  EXPECT_FALSE(Lost->mSpawnPoint);
  EXPECT_FALSE(Lost->Pawn);
  // Not finding the spawn point leaves the controller alive to try again, unlike a pawn spawn that
  // fails, which destroys the controller.
  EXPECT_FALSE(Lost->IsPendingKillActor());
}

TEST_F(GloamAIControllerSpawnTest, AnAllZeroGuidIsGeneratedOnlyWhileTheAIManagerExists) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(FVector(400, 400, 100), 2, MakeDefinition());
  ASSERT_TRUE(Spawner);
  BeginPlayUnqueued();
  UGloamAIManager* Manager = Map->Game->AIManager;

  AGloamAIController* With = SpawnNPC(PointOf(Spawner, 0));
  ASSERT_TRUE(With && With->GetGloamPawn_NPC());
  EXPECT_TRUE(With->GetGloamPawn_NPC()->GetPersistenceGuid()->IsValid());
  EXPECT_NE(*With->GetGloamPawn_NPC()->GetPersistenceGuid(), Spawner->mGuid);

  Map->Game->AIManager = nullptr;
  AGloamAIController* Without = SpawnNPC(PointOf(Spawner, 1));
  // The manager is put back before the next ASSERT, because a failing ASSERT leaves the test at
  // once and the map would then be torn down without its manager.
  Map->Game->AIManager = Manager;
  ASSERT_TRUE(Without && Without->GetGloamPawn_NPC());
  EXPECT_FALSE(Without->GetGloamPawn_NPC()->GetPersistenceGuid()->IsValid());
}

TEST_F(GloamAIControllerSpawnTest, ASpawnThatGivesNoNPCPawnDestroysTheController) {
  const struct {
    const TCHAR* Case;
    UClass* PawnClass;
    UBOOL bDefinition;
  } Cases[] = {
      {TEXT("a pawn class that is no NPC pawn"), APawn::StaticClass(), TRUE},
      {TEXT("no pawn class"), nullptr, TRUE},
      {TEXT("no definition"), nullptr, FALSE},
  };
  BeginPlayUnqueued();
  FLOAT Y = 0.f;
  for (const auto& Case : Cases) {
    // Y grows by 200 with each case, giving 200, 400 and 600, so the spawners stand apart from one
    // another.
    AWaypointNPCSpawner* Spawner = MakeSpawner(FVector(400, Y += 200.f, 100), 1, Case.bDefinition ? MakeDefinition(Case.PawnClass) : nullptr);
    ASSERT_TRUE(Spawner) << Case.Case;
    AGloamAIController* AI = Spawner->SpawnController(PointOf(Spawner, 0));
    ASSERT_TRUE(AI) << Case.Case;
    // SpawnPawn is called directly instead of through a tick, so the outcome can be checked before
    // anything else in the level runs.
    AI->SpawnPawn();
    EXPECT_TRUE(AI->IsPendingKillActor()) << Case.Case;
    EXPECT_FALSE(AI->Pawn) << Case.Case;
    for (TObjectIterator<APawn> It; It; ++It) {
      // In the first case an actor of the wrong class can really be spawned, so it must be
      // destroyed along with the controller. A pawn that is pending kill is accepted, as it stays
      // in memory until garbage collection.
      EXPECT_FALSE(It->Owner == Spawner && !It->IsPendingKillActor()) << Case.Case << ": nothing of it stays";
    }
  }
}

TEST_F(GloamAIControllerSpawnTest, ADespawnedPawnsNameGoesToTheSpawnersNextPawn) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(FVector(400, 400, 100), 1, MakeDefinition());
  ASSERT_TRUE(Spawner);
  BeginPlayUnqueued();
  UWaypointAttribute_SpawnPointNPC* Point = PointOf(Spawner, 0);
  AGloamAIController* AI = SpawnNPC(Point);
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  ASSERT_TRUE(NPC);
  const FName Name = NPC->GetFName();
  ASSERT_TRUE(IsSpawned(Point));
  // The request and the spawned state are set by hand so that the checks after the despawn can see
  // them being cleared.
  Point->mRequested = 1;
  Spawner->SetSpawned(TRUE);
  const INT Count = Spawner->mSpawnCount;

  AI->DespawnPawn();
  EXPECT_TRUE(NPC->IsPendingKillActor());
  // A destroyed actor keeps its object name until it is collected. Renaming it at once is what
  // lets the next pawn take the old name without waiting for that.
  EXPECT_NE(NPC->GetFName(), Name) << "the name is free at once";
  // The spawner waits again, with permission.
  EXPECT_TRUE(Spawner->mSpawnEnabled);
  EXPECT_FALSE(Spawner->mSpawned);
  EXPECT_FALSE(Spawner->bTickIsDisabled);
  EXPECT_FALSE(Point->mRequested);
  EXPECT_FALSE(Spawner->mSpawnedNPCs.ContainsItem(NPC));
  ASSERT_EQ(Spawner->mNPCNames.Num(), 1);
  EXPECT_FALSE(IsSpawned(Point));

  // The controller outlives its despawned pawn and spawns the next one, which takes the waiting
  // name out of mNPCNames. The spawner's count stays put, as no new name has to be numbered.
  AI->SpawnPawn();
  ASSERT_TRUE(AI->GetGloamPawn_NPC());
  EXPECT_NE(AI->GetGloamPawn_NPC(), NPC);
  EXPECT_EQ(AI->GetGloamPawn_NPC()->GetFName(), Name);
  EXPECT_EQ(Spawner->mNPCNames.Num(), 0);
  EXPECT_EQ(Spawner->mSpawnCount, Count) << "a handed-back name numbers nothing";
}

TEST_F(GloamAIControllerSpawnTest, ADespawnThatFailsKeepsThePawnAndItsName) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(FVector(400, 400, 100), 1, MakeDefinition());
  ASSERT_TRUE(Spawner);
  BeginPlayUnqueued();
  UWaypointAttribute_SpawnPointNPC* Point = PointOf(Spawner, 0);
  AGloamAIController* AI = SpawnNPC(Point);
  ASSERT_TRUE(AI && AI->GetGloamPawn_NPC());
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  const FName Name = NPC->GetFName();
  // The world refuses to destroy a no-delete actor.
  NPC->bNoDelete = 1;

  AI->DespawnPawn();
  EXPECT_FALSE(NPC->IsPendingKillActor());
  // A refused destroy must leave no half-finished despawn: the pawn keeps its name, its controller
  // and its place in the spawner's list, and no name is handed back that a second pawn could then
  // share.
  EXPECT_EQ(NPC->GetFName(), Name);
  EXPECT_EQ(AI->GetGloamPawn_NPC(), NPC);
  EXPECT_FALSE(Spawner->mSpawnEnabled);
  EXPECT_EQ(Spawner->mNPCNames.Num(), 0);
  EXPECT_TRUE(Spawner->mSpawnedNPCs.ContainsItem(NPC));
  EXPECT_TRUE(IsSpawned(Point));
  NPC->bNoDelete = 0;
}

// With the game's audio device running: the pawn's skinning switch.
class GloamAIControllerSpawnSoundTest : public FHitsTest {};

// Each case expects exactly one switch call, even the one without a skinning definition, so the
// switch is set whether or not the point has a skinning.
TEST_F(GloamAIControllerSpawnSoundTest, ThePawnsSkinningSwitchTakesTheSkinningsSoundName) {
  const struct {
    const TCHAR* SoundName;
    UBOOL bSkinning;
  } Cases[] = {{TEXT("Guard_Heavy"), TRUE}, {TEXT(""), TRUE}, {TEXT(""), FALSE}};
  FLOAT X = 0.f;
  for (const auto& Case : Cases) {
    auto* Definition = ConstructObject<UGloamNPCDefinition>(Level->GetPackage());
    Definition->mPawnClass = AGloamPawn_NPC::StaticClass();
    auto* Spawner = Level->Spawn<AWaypointNPCSpawner>(FVector(X += 300.f, 0, 100));
    ASSERT_TRUE(Spawner);
    auto* Point = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner);
    // The spawner is placed without a template, so its point is built by hand and gets its owner
    // here, before SpawnController is called.
    Point->mOwner = Spawner;
    Point->mNPCDefinition = Definition;
    if (Case.bSkinning) {
      auto* Skinning = ConstructObject<UGloamNPCSkinningDefinition>(Level->GetPackage());
      Skinning->mSoundName = Case.SoundName;
      Point->mSkinningDefinition = Skinning;
    }
    AGloamAIController* AI = Spawner->SpawnController(Point);
    ASSERT_TRUE(AI);
    // Cleared after the controller is made and just before the pawn spawns, so the recorded calls
    // are those of SpawnPawn alone.
    AK::Headless::ClearCalls();
    AI->SpawnPawn();
    ASSERT_TRUE(AI->GetGloamPawn_NPC()) << Case.SoundName;
    INT Found = 0;
    for (const AK::Headless::FCall& Call : CallsOf(AK::Headless::ECallKind::SetSwitch)) {
      // Other switches may be set during the same spawn; only calls with this id are counted.
      if (Call.Id != 0xBF3B55DDu) continue;
      ++Found;
      EXPECT_EQ(Call.State, AK::SoundEngine::GetIDFromString(Case.SoundName)) << Case.SoundName;
    }
    // Without this count the case would pass when no matching call was made, because the check in
    // the loop would never run.
    EXPECT_EQ(Found, 1) << Case.SoundName;
  }
}

TEST_F(GloamAIControllerSpawnSoundTest, AReplacedSkinningsSwitchIsTheReplacementsSoundName) {
  auto* Definition = ConstructObject<UGloamNPCDefinition>(Level->GetPackage());
  Definition->mPawnClass = AGloamPawn_NPC::StaticClass();
  auto* Spawner = Level->Spawn<AWaypointNPCSpawner>(FVector(300, 0, 100));
  ASSERT_TRUE(Spawner);
  auto* Point = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner);
  Point->mOwner = Spawner;
  Point->mNPCDefinition = Definition;
  auto* Skinning = ConstructObject<UGloamNPCSkinningDefinition>(Level->GetPackage());
  // The two definitions have different sound names, so the recorded state tells which of them was
  // used.
  Skinning->mSoundName = TEXT("Guard_Light");
  Skinning->mReplacementDefinition = ConstructObject<UGloamNPCSkinningDefinition>(Level->GetPackage());
  Skinning->mReplacementDefinition->mSoundName = TEXT("Guard_Heavy");
  Point->mSkinningDefinition = Skinning;
  AGloamAIController* AI = Spawner->SpawnController(Point);
  ASSERT_TRUE(AI);
  AK::Headless::ClearCalls();
  AI->SpawnPawn();
  ASSERT_TRUE(AI->GetGloamPawn_NPC());
  EXPECT_EQ(AI->GetGloamPawn_NPC()->mSkinningDefinition, Skinning->mReplacementDefinition);
  std::vector<AK::Headless::FCall> Switches;
  for (const AK::Headless::FCall& Call : CallsOf(AK::Headless::ECallKind::SetSwitch)) {
    if (Call.Id == 0xBF3B55DDu) Switches.push_back(Call);
  }
  // Exactly one call also rules out a switch set first from the replaced skinning and then
  // corrected. It has to be an ASSERT, because the next line indexes the first element.
  ASSERT_EQ(Switches.size(), 1u);
  EXPECT_EQ(Switches[0].State, AK::SoundEngine::GetIDFromString(TEXT("Guard_Heavy")));
}

}  // namespace
