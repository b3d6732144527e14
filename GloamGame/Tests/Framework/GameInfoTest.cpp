// The game info: the running game info, checkpoint snapshots and its part of a checkpoint record,
// the switching controller, the world's clean-up and level changes, the upgrade inventories and
// the modes it starts.
#include "WorldLifeTestSupport.h"

#include "ActorRecordSnapshot.h"
#include "CoreSwitches.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "Navigation/ActionPath.h"
#include "Waypoint.h"
#include "GloamBarkManager.h"
#include "GloamChallengeModeManager.h"
#include "GloamCheatMenuBase.h"
#include "GloamGameplayManagers.h"
#include "GloamElements.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamPlayerController.h"
#include "GloamSoundManager.h"
#include "GloamStatsTracker.h"
#include "GloamUIComponentManager.h"
#include "KyDatabase.h"
#include "KynapseEngine.h"
#include "KynapsePathdata.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnController.h"
#include "UnControllerPlayer.h"
#include "UnGameInfo.h"
#include "UnScriptHandlers.h"
#include "UnWorldInfo.h"

#include <limits>

// A manager with a part of its own in the game info's record: one number.
class UGameInfoTestManager : public UGloamManager {
  DECLARE_CLASS(UGameInfoTestManager, UGloamManager, 0, GameInfoTest)

public:
  INT Value = 0;
  // Write and read use the same operator, so the archive's direction decides whether Value is
  // saved or loaded. The number goes in without a name or an owner, which leaves its position in
  // the record as the only thing that ties it to this manager.
  void WriteCheckpointData(FArchive& Ar) override { Ar << Value; }
  void ReadCheckpointData(FArchive& Ar) override { Ar << Value; }
};
IMPLEMENT_CLASS(UGameInfoTestManager) { PROPERTY(Value); }

// A running situation that counts its stops.
class UGameInfoTestSituation : public UGloamAISTAGESituation {
  DECLARE_CLASS(UGameInfoTestSituation, UGloamAISTAGESituation, 0, GameInfoTest)

public:
  INT Stops = 0;
  // Counts before handing on to the base class, so the situation still stops as usual and a second
  // stop of the same situation would show as 2.
  void Stop() override {
    ++Stops;
    UGloamAISTAGESituation::Stop();
  }
};
IMPLEMENT_CLASS(UGameInfoTestSituation) {}

namespace {

// Starts a game for each test. The two classes above are registered first because the tests
// construct them by type.
class GameInfoTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("GameInfoTest"),
                                         [](FNativePackageContents& P) {
                                           P.Class<UGameInfoTestManager>();
                                           P.Class<UGameInfoTestSituation>();
                                         });
    Game = StartGame();
    // A fatal failure in SetUp keeps the test body from running, so the tests use Game without
    // checking it again.
    ASSERT_NE(Game, nullptr);
  }
  // Borrowed from the level that spawned it; the tests never delete it.
  AWorldLifeTestGameInfo* Game = nullptr;
};

TEST_F(GameInfoTest, StartingMakesItTheRunningGameWithItsManagers) {
  EXPECT_EQ(GCurrentGameInfo, Game);
  EXPECT_EQ(AGloamGameInfo::GetCurrent(), Game);
  // Gathered as plain objects because the managers have unrelated types and only their presence
  // matters here.
  const UObject* Managers[] = {Game->SoundManager,         Game->AIManager,
                               Game->ElementInteractionManager, Game->PostProcessManagerWrapper,
                               Game->ChaseManager,         Game->ItemDatabase,
                               Game->FocusUpgradeInventory, Game->GearUpgradeInventory,
                               Game->UIComponentManager,   Game->ActionPathManager,
                               Game->BarkManager,          Game->ShortcutManager};
  for (const UObject* Manager : Managers) {
    EXPECT_NE(Manager, nullptr);
  }
  EXPECT_EQ(Game->ChallengeModeManager, nullptr) << "until a challenge starts";
  EXPECT_NE(Game->GetPostProcessEffectManager(), nullptr) << "the effect stack is there from the start";
  EXPECT_EQ(Game->AudioManager, Engine->mAudioManager);
  EXPECT_EQ(Game->GetStatsTracker(), GetStatsTracker());
  // Players log in with the game's controller.
  Level->Spawn<APlayerStart>(FVector(0, 0, 100));
  // Login reports a refusal through this string and a null result, so the text is printed when the
  // assertion below fails.
  FString Error;
  APlayerController* Player = Game->Login(FString(), FString(), Error);
  ASSERT_NE(Player, nullptr) << *Error;
  EXPECT_TRUE(Player->IsA(AGloamPlayerController::StaticClass()));

  // A game info that is not the world's does not become the running one.
  AWorldLifeTestGameInfo* Other = Level->Spawn<AWorldLifeTestGameInfo>(FVector(0, 0, 0));
  // Init runs while the world info still names Game as its game, and that is what keeps Other from
  // taking over. The challenge map test sets the world info's Game before Init and gets the
  // opposite result.
  Other->Init();
  EXPECT_EQ(GCurrentGameInfo, Game);
  Level->GetWorld()->DestroyActor(Other);
  // Destroying the actor only marks it. The collection takes it down for good, so the check after
  // it also covers what a game info does to the global pointer at the very end of its life.
  UObject::CollectGarbage();
  EXPECT_EQ(GCurrentGameInfo, Game) << "another game info going leaves the running one";
}

// One snapshot per slot; the finder takes the latest not later than the time, the earlier slot on
// a tie.
TEST_F(GameInfoTest, SnapshotsAreFoundByTimeAndANewOneDropsTheLaterOnes) {
  FActorRecordSnapshot* Snapshots[4];
  // The times rise from slot to slot, so no store in the loop drops an earlier one. The second 9
  // is not later than the first, and both stay: only a strictly later time is dropped.
  const FLOAT Times[4] = {5.f, 9.f, 9.f, 12.f};
  for (INT Slot = 0; Slot < 4; ++Slot) {
    Snapshots[Slot] = new FActorRecordSnapshot;
    Game->SetCheckpointSnapshot(Times[Slot], Slot, Snapshots[Slot]);
  }
  // At time 10 the slots with 5, 9 and 9 qualify and 12 does not. The latest of them is 9, held by
  // slots 1 and 2, and the lower slot wins.
  EXPECT_EQ(Game->FindCheckpointSnapshot(10.f), Snapshots[1]);
  // The limit is inclusive: a snapshot taken at exactly 12 is found for 12.
  EXPECT_EQ(Game->FindCheckpointSnapshot(12.f), Snapshots[3]);
  // The earliest snapshot is at 5, so nothing qualifies for 4 and the finder answers null instead
  // of the nearest one.
  EXPECT_EQ(Game->FindCheckpointSnapshot(4.f), nullptr);

  // Clearing a slot leaves the later ones.
  Game->SetCheckpointSnapshot(0.f, 1, nullptr);
  // A null snapshot empties the slot and also resets its time. Although the time passed is 0 and
  // the other slots are later than that, the dropping of later snapshots does not happen for a
  // null one.
  EXPECT_EQ(Game->CheckpointSnapshots[1].Snapshot, nullptr);
  EXPECT_EQ(Game->CheckpointSnapshots[1].Time, 0.f);
  EXPECT_EQ(Game->CheckpointSnapshots[3].Snapshot, Snapshots[3]);
  // The same question as before the clearing now goes to slot 2, the other half of the tie.
  EXPECT_EQ(Game->FindCheckpointSnapshot(10.f), Snapshots[2]);

  // A snapshot at 7 drops those taken at 9 and 12 and keeps the one at 5.
  FActorRecordSnapshot* Seven = new FActorRecordSnapshot;
  Game->SetCheckpointSnapshot(7.f, 1, Seven);
  EXPECT_EQ(Game->CheckpointSnapshots[0].Snapshot, Snapshots[0]);
  EXPECT_EQ(Game->CheckpointSnapshots[1].Snapshot, Seven);
  EXPECT_EQ(Game->CheckpointSnapshots[2].Snapshot, nullptr);
  EXPECT_EQ(Game->CheckpointSnapshots[3].Snapshot, nullptr);
  // Even with a time far ahead only 5 and 7 are left to choose from, so 7 is the latest.
  EXPECT_EQ(Game->FindCheckpointSnapshot(100.f), Seven);

  // A slot time that does not compare counts as later.
  Game->CheckpointSnapshots[0].Time = std::numeric_limits<FLOAT>::quiet_NaN();
  // NaN fails every comparison, so a test for "later than 8" would keep slot 0 for good. The slot
  // is dropped unless its time is known to be 8 or earlier.
  Game->SetCheckpointSnapshot(8.f, 2, new FActorRecordSnapshot);
  EXPECT_EQ(Game->CheckpointSnapshots[0].Snapshot, nullptr);
  // No slot outside the four.
  Game->SetCheckpointSnapshot(1.f, 4, new FActorRecordSnapshot);
  Game->SetCheckpointSnapshot(1.f, -1, new FActorRecordSnapshot);
  // Slots 4 and -1 are ignored. Had either call stored its snapshot at time 1, this search would
  // have found it, since the ones still held were taken later.
  EXPECT_EQ(Game->FindCheckpointSnapshot(1.f), nullptr);
}

TEST_F(GameInfoTest, ItsCheckpointRecordReadsBackInOrder) {
  UGameInfoTestManager* First = ConstructObject<UGameInfoTestManager>(Game);
  UGameInfoTestManager* Second = ConstructObject<UGameInfoTestManager>(Game);
  // The chase manager sits between the two on purpose: Second gets its number back only if the
  // manager before it reads exactly as many bytes as it wrote.
  Game->Managers = {First, ConstructObject<UGloamChaseManager>(Game), Second};
  First->Value = 11;
  Second->Value = 22;
  Game->bCheckpointStateFlag = 1;
  Game->FocusUpgradeInventory->mItemCounts.Set(FName(TEXT("Upgrades_Focus_Sight")), 2);
  Game->GearUpgradeInventory->mItemCounts.Set(FName(TEXT("Item_Flask")), 3);
  // The statistics tracker is reached through a global and not through the game info, so records
  // left in it are cleared before the one this test follows is made.
  GetStatsTracker()->MissionRecords.Empty();
  GetStatsTracker()->GetOrAddRecord(FName(TEXT("Mission40"))).Attempts = 5;
  FGloamGameInfoCheckpointRecord Record;
  Game->CreateCheckpointRecord(Record);
  ASSERT_GT(Record.Bytes.Num(), 0);
  // The flag's byte comes first.
  EXPECT_EQ(Record.Bytes[0], 1);

  // Everything that was saved is changed to another value first. Without this an apply that read
  // nothing would still pass the checks below.
  Game->bCheckpointStateFlag = 0;
  First->Value = Second->Value = 0;
  Game->FocusUpgradeInventory->mItemCounts.Empty();
  Game->GearUpgradeInventory->mItemCounts.Empty();
  GetStatsTracker()->GetOrAddRecord(FName(TEXT("Mission40"))).Attempts = 0;
  Game->ApplyCheckpointRecord(Record);
  EXPECT_TRUE(Game->bCheckpointStateFlag);
  EXPECT_EQ(GetStatsTracker()->GetOrAddRecord(FName(TEXT("Mission40"))).Attempts, 5) << "the statistics' share is between";
  EXPECT_EQ(First->Value, 11);
  EXPECT_EQ(Second->Value, 22);
  EXPECT_EQ(Game->FocusUpgradeInventory->GetItemCount(FName(TEXT("Upgrades_Focus_Sight"))), 2);
  EXPECT_EQ(Game->GearUpgradeInventory->GetItemCount(FName(TEXT("Item_Flask"))), 3);

  // Managers in another order read each other's parts: the order is the format.
  Game->Managers = {Second, First};
  Game->ApplyCheckpointRecord(Record);
  // The record holds 11 and then 22, and the first manager in the list takes the first number. The
  // chase manager is missing from this list and the numbers still line up, so it adds no bytes of
  // its own.
  EXPECT_EQ(Second->Value, 11);
  EXPECT_EQ(First->Value, 22);

  // A record cut short reads no half inventory: the inventory stays as it was.
  FGloamGameInfoCheckpointRecord Short = Record;
  // Keeps bytes 0 and 1, which is the flag and a single byte of what follows it, so the reading
  // runs out long before the inventories.
  Short.Bytes.Remove(2, Short.Bytes.Num() - 2);
  Game->ApplyCheckpointRecord(Short);
  // The 2 was put there by the full record applied earlier. An inventory emptied before its data
  // proved complete would answer 0 here.
  EXPECT_EQ(Game->FocusUpgradeInventory->GetItemCount(FName(TEXT("Upgrades_Focus_Sight"))), 2);
}

TEST_F(GameInfoTest, TheFirstPendingControllerGetsTheNewPawnOnTheNextTick) {
  // Stands in for the script function while this object lives and notes the controller passed to
  // it. That shows both how often the switch is called and for whom.
  FScopedScriptHandler Switch(AWorldLifeTestGameInfo::StaticClass(), FName(TEXT("SwitchToNewPawn")),
                              [](FScriptCallContext& _Call) {
                                Cast<AWorldLifeTestGameInfo>(_Call.GetSelf())
                                    ->Switched.AddItem(_Call.Parm<AController*>(TEXT("_Controller")));
                              });
  AController* First = Level->Spawn<AController>(FVector(0, 0, 100));
  AController* Second = Level->Spawn<AController>(FVector(0, 0, 100));
  // Null is accepted and leaves nothing pending.
  Game->SetPendingSwitchController(nullptr);
  EXPECT_FALSE(Game->HasPendingSwitchController());
  Game->SetPendingSwitchController(First);
  // The first controller keeps its place: a second one neither replaces it nor queues behind it,
  // as the empty second tick below shows.
  Game->SetPendingSwitchController(Second);
  EXPECT_TRUE(Game->HasPendingSwitchController());
  // The setter only remembers the controller; the switch itself is made by the game's tick, which
  // then clears it.
  Level->Tick(0.1f);
  EXPECT_EQ(Game->Switched, TArray<AController*>({First}));
  EXPECT_FALSE(Game->HasPendingSwitchController());
  Level->Tick(0.1f);
  EXPECT_EQ(Game->Switched.Num(), 1);
}

TEST_F(GameInfoTest, UpgradeInventoriesTakeTheirItemsByNamePrefix) {
  struct FCase {
    const TCHAR* Name;
    INT Focus, Gear;
  };
  // The numbers are the expected count in each inventory. "upgrades_gear_Rope" shows that case
  // does not matter, "Item_" counts as gear, and "Upgrades_Other" shows that the first word alone
  // is not enough.
  const FCase Cases[] = {
      {TEXT("Upgrades_Focus_Sight"), 1, 0}, {TEXT("upgrades_gear_Rope"), 0, 1}, {TEXT("Item_Flask"), 0, 1},
      {TEXT("Upgrades_Other"), 0, 0},       {TEXT("Loot_Ring"), 0, 0},
  };
  for (const FCase& Case : Cases) {
    // The settings object carries the same name as its key, so the result does not depend on which
    // of the two is matched.
    Game->ItemDatabase->mItemsByName.Set(FName(Case.Name), ConstructObject<UGloamInventoryItemSettings>(Game->ItemDatabase, FName(Case.Name)));
  }
  // The game has already been started by SetUp, so the counts are cleared to make the 0 and 1
  // below come from this test's calls alone.
  Game->FocusUpgradeInventory->mItemCounts.Empty();
  Game->GearUpgradeInventory->mItemCounts.Empty();
  // The flag is looked at on each call: set, the call leaves both inventories empty; cleared, the
  // same call fills them.
  Game->bSkipUpgradeInventories = 1;
  Game->InitUpgradeInventories();
  EXPECT_EQ(Game->FocusUpgradeInventory->GetTotalItemCount(FString()) + Game->GearUpgradeInventory->GetTotalItemCount(FString()), 0);
  Game->bSkipUpgradeInventories = 0;
  Game->InitUpgradeInventories();
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Game->FocusUpgradeInventory->GetItemCount(FName(Case.Name)), Case.Focus) << Case.Name;
    EXPECT_EQ(Game->GearUpgradeInventory->GetItemCount(FName(Case.Name)), Case.Gear) << Case.Name;
  }
}

TEST_F(GameInfoTest, TheWorldsCleanUpResetsTheManagersItsWayAndEndsTheFrameCatchUp) {
  Game->CheatMenu = ConstructObject<UGloamCheatMenuBase>(Game);
  Game->CheatMenu->AddSelectableItem(TEXT("Level.Shortcuts"), TEXT("Teleport"), Game, NAME_None);
  auto* Waiting = ConstructObject<UGloamHeroBarkRequest>(Game);
  Game->BarkManager->AddRequest(Waiting);
  ASSERT_EQ(Game->BarkManager->mRequests.Num(), 1);
  auto* Situation = ConstructObject<UGameInfoTestSituation>(Game->AIManager);
  // Put straight into the running list, so the stop counted later can come only from the clean-up
  // and no start conditions have to be met.
  Game->AIManager->Stage->mRunning.AddItem(Situation);
  // Cleared first, because the clean-up is expected to set this flag and a flag already set would
  // prove nothing.
  Game->AIManager->Stage->mStageFlags &= ~(DWORD)UGloamAISTAGE::STAGEFLAG_NoAlert;
  Game->UIComponentManager->EnterMenuLayer(1, 0);
  // The game info's managers are reset through the world's own clean-up, not by a direct call, so
  // this also covers the link between the two.
  Level->GetWorld()->CleanupWorld();
  EXPECT_EQ(Game->CheatMenu->Categories.Num(), 0);
  EXPECT_EQ(Game->BarkManager->mRequests.Num(), 0);
  EXPECT_EQ(Waiting->mState, UGloamBarkRequestBase::BARKSTATE_Refused) << "dropped untouched, nobody told";
  // Exactly one stop: the situation is told before it leaves the list, and not told again.
  EXPECT_EQ(Situation->Stops, 1);
  EXPECT_EQ(Game->AIManager->Stage->mRunning.Num(), 0);
  EXPECT_NE(Game->AIManager->Stage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoAlert, 0u);
  EXPECT_EQ(Game->UIComponentManager->mMenuLayers.Num(), 0);
  EXPECT_EQ(Port.CatchUpEnds, 1);
}

TEST_F(GameInfoTest, ALevelsPathDataJoinsAndLeavesTheNavigationWorld) {
  UKynapseWorld* Navigation = ConstructObject<UKynapseWorld>(UObject::GetTransientPackage());
  Navigation->CreateKitWorld();
  // The path data has to find its navigation world through the world info, so the kit world is
  // made and set here before the level change is announced.
  Level->GetWorldInfo()->KynapseWorld = Navigation;
  // A floor of 10 m by 10 m, counter-clockwise from above in the kit's space.
  Ky::CookInput Floor;
  Floor.Vertices = {Ky::Vec3(-5, -5, 0), Ky::Vec3(5, -5, 0), Ky::Vec3(5, 5, 0), Ky::Vec3(-5, 5, 0)};
  // Two triangles share the diagonal from corner 0 to corner 2. The first runs (-5,-5), (5,-5),
  // (5,5), which turns left, so it faces up; each covers 50 of the 100 square metres.
  Floor.Triangles = {0, 1, 2, 0, 2, 3};
  std::vector<unsigned char> Blob;
  ASSERT_TRUE(Ky::CookPathdata(Floor, Blob));
  AKynapsePathdata* PathData = Level->Spawn<AKynapsePathdata>(FVector(0, 0, 100));
  ASSERT_NE(PathData, nullptr);
  FKynapsePathdataEntry Entry;
  // Each entry names its family; this one exists only for this test.
  Entry.Family = ConstructObject<UKynapsePathdataFamily>(UObject::GetTransientPackage(), FName(TEXT("LevelChangeFamily")));
  for (unsigned char Byte : Blob) Entry.PathdataBlob.AddItem(Byte);
  PathData->Pathdata.AddItem(Entry);
  // One waiting path and one cached path that points to an actor. Both must go on a level change,
  // since the actors they refer to may leave with the level.
  Game->ActionPathManager->mPendingPaths.AddItem(FGloamActionPathEntry());
  Game->ActionPathManager->mCachedPaths[17].mActor = PathData;
  // The routes' roots and the records waiting for theirs stay through it.
  AWaypoint* Root = Level->Spawn<AWaypoint>(FVector(0, 0, 100));
  ASSERT_NE(Root, nullptr);
  Game->ActionPathManager->mRegisteredWaypoints.AddItem(Root);
  Game->ActionPathManager->mPendingRecords.Set(FName(TEXT("SomeRoot")), FActionPathRecord());
  // TRUE announces a level that joins, FALSE one that leaves; the load state of the entry follows.
  Game->NotifyLevelChange(TRUE, Level->GetLevel());
  EXPECT_EQ(PathData->Pathdata[0].LoadState, KPLS_Loaded);
  EXPECT_EQ(Game->ActionPathManager->mPendingPaths.Num(), 0);
  EXPECT_EQ(Game->ActionPathManager->mCachedPaths[17].mActor, nullptr);
  EXPECT_EQ(Game->ActionPathManager->mRegisteredWaypoints, (TArray<AWaypoint*>{Root}));
  EXPECT_NE(Game->ActionPathManager->mPendingRecords.Find(FName(TEXT("SomeRoot"))), nullptr);
  Game->NotifyLevelChange(FALSE, Level->GetLevel());
  EXPECT_EQ(PathData->Pathdata[0].LoadState, KPLS_NotLoaded);
}

TEST_F(GameInfoTest, ChallengeModeUnitTestsAndDemoModeFollowTheCommandLine) {
  const FString Saved = appCmdLine();
  appSetCmdLine(TEXT("-unittest -DEMO -CM=Endurance"));
  // The switches have to be reset after each change of the command line, or they would keep
  // answering for the previous one.
  ResetCoreSwitches();
  // The answer comes from the command line; the text passed in does not decide it.
  EXPECT_TRUE(Game->IsUnittestRequested(TEXT("ignored")));
  Game->TryActivateDemoMode();
  EXPECT_TRUE(Game->bDemoModeActivated);
  Game->EndChallengeMode(2);  // no manager yet: nothing
  Game->InitializeChallengeMode();
  ASSERT_NE(Game->ChallengeModeManager, nullptr);
  EXPECT_EQ(Game->ChallengeModeManager->mCurrentChallengeType, 2) << "Endurance is the timer challenge";
  UGloamChallengeModeManager* Manager = Game->ChallengeModeManager;
  Game->InitializeChallengeMode();
  EXPECT_EQ(Game->ChallengeModeManager, Manager) << "once";
  Game->EndChallengeMode(4);
  EXPECT_FALSE(Manager->mContext) << "no challenge runs: nothing to end";
  appSetCmdLine(TEXT("-CM=Timer"));
  ResetCoreSwitches();
  // With a manager present the call does nothing, as checked above, so it is removed to let the
  // new command line be read.
  Game->ChallengeModeManager = nullptr;
  Game->InitializeChallengeMode();
  EXPECT_EQ(Game->ChallengeModeManager->mCurrentChallengeType, CHALLENGE_None) << "\"CM=Timer\" builds no challenge";
  // The command line belongs to the whole process, so the tests after this one need the old text
  // and the switches made from it.
  appSetCmdLine(*Saved);
  ResetCoreSwitches();
  EXPECT_FALSE(Game->IsUnittestRequested(TEXT("")));
}

TEST_F(GameInfoTest, TheChallengeMapsGameStartsChallengeModeAndTheFrontEndsIsNeverTheRunningOne) {
  AGloamChallengeModeGameInfo* Challenge = Level->Spawn<AGloamChallengeModeGameInfo>(FVector(0, 0, 0));
  // Set before Init, because only the world's own game info may become the running one.
  Level->GetWorldInfo()->Game = Challenge;
  Challenge->Init();
  EXPECT_TRUE(Challenge->IsChallengeModeGame());
  EXPECT_FALSE(Game->IsChallengeModeGame());
  // No challenge switch is set on the command line here; Init alone makes the manager for this
  // class.
  EXPECT_NE(Challenge->ChallengeModeManager, nullptr);
  EXPECT_EQ(GCurrentGameInfo, Challenge);

  AGloamMenuGameInfo* Menu = Level->Spawn<AGloamMenuGameInfo>(FVector(0, 0, 0));
  Level->GetWorldInfo()->Game = Menu;
  Menu->Init();
  // Menu is the world's game info at this point, which would be enough for another class, and
  // still the global pointer stays on Challenge.
  EXPECT_EQ(GCurrentGameInfo, Challenge);
}

TEST_F(GameInfoTest, ScreenMessagesTakeTheirDuration) {
  // Two different durations, so a message sent to the wrong device would show.
  AGloamGameInfo::LogScreen(TEXT("Saved"), 10.f);
  AGloamGameInfo::WarnScreen(TEXT("Careful"), 20.f);
  EXPECT_EQ(GetScreenLogDevice().mDisplayDuration, 10.f);
  EXPECT_EQ(GetScreenWarningDevice().mDisplayDuration, 20.f);
}

}  // namespace
