// NPC spawners on the built-in map: when they ask for their NPC (mode, revisit, permission, the
// delay, once), the names of their NPCs, the attributes they keep, their listeners, events and
// records, and the on-demand levels their NPC's definitions keep loaded.
#include "GloamAIManager.h"
#include "GloamLevelStreaming.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamOnDemandStreaming.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_NPCActions.h"
#include "GloamSeqEvt_WaypointEvent.h"
#include "GloamSeqEvt_WaypointNPCSpawned.h"
#include "TestMapSupport.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One frame at 30 frames a second, for tests where the number of ticks matters and the exact time
// does not. The delay test steps by quarter seconds instead.
constexpr FLOAT GSpawnerTestFrame = 1.f / 30.f;

// Runs each test on the built-in map with a hero in play. A spawner made here is ticked with the
// level, and the tests read the result from its spawn point's request flag and from the AI
// manager's spawn queue. Pawns are spawned by the tests themselves and handed to the spawner, so
// no test waits for a real spawn.
class WaypointNPCSpawnerTest : public ::testing::Test {
protected:
  // A failed assertion returns from here as a fatal failure, and the test body is then not run. A
  // derived fixture that calls this has to check for that failure itself before it uses the map.
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>(TestRoomMap);
    ASSERT_TRUE(Map->IsReady());
    ASSERT_TRUE(Map->Game->AIManager);
    Map->Level.BeginPlay();
    // The queue keeps what is asked for: nothing is spawned from it.
    Map->Game->AIManager->mSpawnLimit = 0;
    // Shared by the spawn points that MakeSpawner builds, and created in the level's package. The
    // levels fixture fills in its asset packages later.
    Definition = ConstructObject<UGloamNPCDefinition>(Map->Level.GetPackage());
    Definition->mPawnClass = AGloamPawn_NPC::StaticClass();
  }

  UWorld* World() const { return Map->Level.GetWorld(); }
  UGloamAIManager* Manager() const { return Map->Game->AIManager; }

  // A spawner placed as the level's content places one, from a template that holds its spawn
  // point (of the test's definition, with that delay), so that its begin play takes the delay.
  template <class TSpawner = AWaypointNPCSpawner, class TPoint = UWaypointAttribute_SpawnPointNPC>
  TSpawner* MakeSpawner(const TCHAR* _Name, FLOAT _Delay = 0.f, BYTE _Mode = 0) {
    // The template has to be complete before the spawn. Begin play runs within SpawnActor and
    // copies the delay from the spawn point to the spawner, so a delay set on the spawned actor's
    // point would come too late.
    auto* Template = ConstructObject<TSpawner>(Map->Level.GetPackage());
    auto* Point = ConstructObject<TPoint>(Template, FName(TEXT("Point")));
    // The cast leaves spawn points of other classes, such as those of the lite spawner, without a
    // definition.
    if (auto* NPCPoint = Cast<UWaypointAttribute_SpawnPointNPC>(Point)) NPCPoint->mNPCDefinition = Definition;
    Point->mSpawnDelay = _Delay;
    Template->mAttributes.AddItem(Point);
    Template->mSpawnMode = _Mode;
    // The name matters to the naming test, as NPC names are built from its final digits. A failed
    // spawn comes back as null, which callers assert on.
    return Cast<TSpawner>(World()->SpawnActor(TSpawner::StaticClass(), FName(_Name), FVector(400, 400, 100), FRotator(), Template));
  }

  std::unique_ptr<FTestMapWithHero> Map;
  UGloamNPCDefinition* Definition = nullptr;
};

TEST_F(WaypointNPCSpawnerTest, TheSpawnModeDecidesWhenTheSpawnerAsksForItsNPC) {
  const struct {
    const char* Case;
    BYTE Mode;
    // Bit n stands for revisit n, so 0x6 (0b110) admits revisits 1 and 2. A current value of 1 <<
    // 1 shares a bit with it; 1 << 3, which is 8, shares none.
    DWORD RevisitMask;
    // The permission that mode 1 waits for. In mode 3 it does not stand in for a matching revisit:
    // the row with TRUE and a soft revisit value of 0 expects no request.
    UBOOL bEnabled;
    INT SoftRevisitValue;  // the world's one-hot mask of the current soft revisit
    UBOOL bAsks;
  } Cases[] = {
      {"mode 0, always", 0, 0, FALSE, 0, TRUE},
      {"mode 3, revisit 0 not in 0b0110", 3, 0x6, FALSE, 1 << 0, FALSE},
      {"mode 3, revisit 1", 3, 0x6, FALSE, 1 << 1, TRUE},
      {"mode 3, revisit 2", 3, 0x6, FALSE, 1 << 2, TRUE},
      {"mode 3, revisit 3", 3, 0x6, FALSE, 1 << 3, FALSE},
      {"mode 3, outside any revisit", 3, 0x6, FALSE, 0, FALSE},
      {"mode 3 needs no permission", 3, 0x6, TRUE, 0, FALSE},
      {"mode 1 without permission", 1, 0, FALSE, 0, FALSE},
      {"mode 1 with permission", 1, 0, TRUE, 0, TRUE},
      {"mode 7 with permission", 7, 0, TRUE, 0, TRUE},
  };
  INT Index = 0;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Case);
    // Spawners of earlier rows stay in the world and may ask once this value changes. The checks
    // below therefore look at this row's own spawn point and not at the length of the queue.
    World()->GetWorldInfo()->mCurrentSoftRevisitValue = Case.SoftRevisitValue;
    auto* Spawner = MakeSpawner(*FString::Printf(TEXT("ModeSpawner%d"), Index++), 0.f, Case.Mode);
    ASSERT_TRUE(Spawner);
    // The mask and the permission are set after the spawn but before the first tick, so the
    // spawner's first decision already sees them.
    Spawner->mRevisitMask = Case.RevisitMask;
    Spawner->mSpawnEnabled = Case.bEnabled;
    Map->Level.Tick(GSpawnerTestFrame, 3);
    UWaypointAttribute_SpawnPoint* Point = Spawner->FindSpawnPoint();
    // Comparing both sides with 0 turns the UBOOLs into truth values, so two different non-zero
    // values still count as equal.
    EXPECT_EQ(Point->mRequested != 0, Case.bAsks != 0);
    EXPECT_EQ(Manager()->mSpawnQueue.ContainsItem(Point) != 0, Case.bAsks != 0);
  }
}

TEST_F(WaypointNPCSpawnerTest, ADelayOf2Point5AsksOnceInTheFirstTickAfter2Point5Seconds) {
  // Quarter seconds add up exactly.
  constexpr FLOAT Step = 0.25f;
  // With steps of 0.25 s, ten ticks bring 2.5 down to exactly 0, and the next tick finds no delay
  // left and asks. Thirtieths of a second would round, and the tick count could be off by one.
  AWaypointNPCSpawner* Spawner = MakeSpawner(TEXT("DelaySpawner"), 2.5f);
  ASSERT_TRUE(Spawner);
  EXPECT_EQ(Spawner->mSpawnDelay, 2.5f) << "taken from its spawn point at begin play";
  UWaypointAttribute_SpawnPoint* Point = Spawner->FindSpawnPoint();
  INT Ticks = 0;
  // The bound of 40 ticks, 10 s of game time, makes a spawner that never asks fail the test
  // instead of hanging it.
  while (!Point->mRequested && Ticks < 40) {
    Map->Level.Tick(Step);
    ++Ticks;
  }
  EXPECT_EQ(Ticks, 11) << "ten ticks count 2.5 s down, the eleventh asks";
  EXPECT_EQ(Spawner->mSpawnDelay, 0.f);
  EXPECT_TRUE(Manager()->mSpawnQueue.ContainsItem(Point));

  // The NPC may take frames to come: the spawner does not ask again meanwhile.
  Manager()->RemoveSpawnRequest(Point);
  // With the request taken out of the queue by hand, a second one would show up there. The spawn
  // point's request flag is left as it was, and five more ticks must add nothing.
  Map->Level.Tick(Step, 5);
  EXPECT_FALSE(Manager()->mSpawnQueue.ContainsItem(Point));
}

TEST_F(WaypointNPCSpawnerTest, ASpawnerWithoutSpawnPointNeverAsksAndKeepsNoDelay) {
  // Spawned without a template, so it has no spawn point to take a delay from.
  auto* Spawner = Cast<AWaypointNPCSpawner>(World()->SpawnActor(AWaypointNPCSpawner::StaticClass(), FName(TEXT("Empty")), FVector(400, 400, 100)));
  ASSERT_TRUE(Spawner);
  EXPECT_EQ(Spawner->mSpawnDelay, 0.f);
  Map->Level.Tick(GSpawnerTestFrame, 3);
  // Compares owners instead of expecting an empty queue, so a request from another spawner would
  // not fail the test.
  for (UWaypointAttribute_SpawnPoint* Queued : Manager()->mSpawnQueue) EXPECT_NE(Queued->GetOwnerSpawner(), Spawner);
  EXPECT_FALSE(Spawner->IsActorInitialized()) << "it waits for a spawn point";
  EXPECT_EQ(Spawner->mSpawnDelay, 0.f);
  EXPECT_FALSE(Spawner->IsSpawnPointArmed());

  // An unarmed spawn point is not asked for either.
  AWaypointNPCSpawner* Unarmed = MakeSpawner(TEXT("Unarmed"));
  ASSERT_TRUE(Unarmed);
  // Disarmed before the first tick. This spawner is in mode 0 with no delay and would otherwise
  // ask within these three ticks.
  Unarmed->FindSpawnPoint()->mArmed = 0;
  Map->Level.Tick(GSpawnerTestFrame, 3);
  EXPECT_FALSE(Unarmed->FindSpawnPoint()->mRequested);
}

// A name is the prefix, the spawner's number and a two-digit count: TestSpawner12 gives NPC_ + 12
// + 00, then 01. Without digits the number is 0, hence NPC_000. The 14 digits of 12345678901234
// leave 678901234 after the modulo, and the count follows that.
TEST_F(WaypointNPCSpawnerTest, NamesComeFromTheSpawnersFinalDigitsAndHandedBackNamesComeFirst) {
  const struct {
    const TCHAR* Spawner;
    UBOOL bLite;
    const TCHAR* First;
    const TCHAR* Second;
  } Cases[] = {
      {TEXT("TestSpawner12"), FALSE, TEXT("NPC_1200"), TEXT("NPC_1201")},
      {TEXT("TestSpawner"), FALSE, TEXT("NPC_000"), TEXT("NPC_001")},
      // Digits past 32 bits: their value modulo 10^9.
      {TEXT("TestSpawner12345678901234"), FALSE, TEXT("NPC_67890123400"), TEXT("NPC_67890123401")},
      {TEXT("TestLiteSpawner5"), TRUE, TEXT("NPCLite_500"), TEXT("NPCLite_501")},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Spawner);
    // The two calls return pointers to different classes, so one is cast to the common base to
    // give the conditional a single type.
    AWaypointNPCSpawnerBase* Spawner = Case.bLite ? static_cast<AWaypointNPCSpawnerBase*>(MakeSpawner<AWaypointNPCSpawnerLite, UWaypointAttribute_SpawnPointNPCLite>(Case.Spawner))
                                                  : MakeSpawner(Case.Spawner);
    ASSERT_TRUE(Spawner);
    FString Name;
    Spawner->GetSpawnedNPCName(Name);
    EXPECT_EQ(Name, Case.First);
    Spawner->GetSpawnedNPCName(Name);
    EXPECT_EQ(Name, Case.Second);
    EXPECT_EQ(Spawner->mSpawnCount, 2);
  }

  // A handed-back name is the next one, the count stays; names queue up from the last.
  AWaypointNPCSpawner* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("TestSpawner12"));
  // The spawner from the first row, whose count already stands at 2.
  ASSERT_TRUE(Spawner);
  Spawner->mNPCNames.AddItem(TEXT("NPC_1200"));
  Spawner->mNPCNames.AddItem(TEXT("NPC_1201"));
  FString Name;
  // Handed-back names are taken from the end of the array, so 1201 comes out before 1200, and
  // neither raises the count.
  Spawner->GetSpawnedNPCName(Name);
  EXPECT_EQ(Name, TEXT("NPC_1201"));
  Spawner->GetSpawnedNPCName(Name);
  EXPECT_EQ(Name, TEXT("NPC_1200"));
  EXPECT_EQ(Spawner->mSpawnCount, 2);
  EXPECT_EQ(Spawner->mNPCNames.Num(), 0);

  // A name an actor of the level holds is passed over: the spawn would fail under it.
  ASSERT_TRUE(Map->Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, FName(TEXT("NPC_1202"))));
  // With the handed-back names used up, the count of 2 gives NPC_1202, which the pawn holds. The
  // spawner goes on to 1203, and the passed-over number is counted too, so the count ends at 4.
  Spawner->GetSpawnedNPCName(Name);
  EXPECT_EQ(Name, TEXT("NPC_1203"));
  EXPECT_EQ(Spawner->mSpawnCount, 4);
}

TEST_F(WaypointNPCSpawnerTest, SpawnPointsAreFoundByClassFromAnIndexAndByNameWithoutRegardToCase) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(TEXT("FindSpawner"));
  ASSERT_TRUE(Spawner);
  auto* Duty = ConstructObject<UWaypointAttribute_Duty>(Spawner);
  auto* Second = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner, FName(TEXT("guard_a")));
  // Fetched before the list is replaced below, as the spawner's original point has to go back into
  // it.
  UWaypointAttribute_SpawnPoint* First = Spawner->FindSpawnPoint();
  // The duty at position 0 makes a search from 0 step over an attribute that is not a spawn point.
  Spawner->mAttributes = {Duty, First, Second};

  // The index is both input and output: the search starts at it and writes back the position
  // found, here 0 in and 1 out. Starting at 3, the length of the list, finds nothing.
  INT Index = 0;
  EXPECT_EQ(Spawner->FindSpawnPoint(Index), First);
  EXPECT_EQ(Index, 1);
  Index = 2;
  EXPECT_EQ(Spawner->FindSpawnPoint(Index), Second);
  EXPECT_EQ(Index, 2);
  Index = 3;
  EXPECT_EQ(Spawner->FindSpawnPoint(Index), nullptr);

  EXPECT_EQ(Spawner->FindSpawnPointByName(TEXT("GUARD_A")), Second);
  // The spawned spawner's point still bears the name its template's point was given, "Point".
  EXPECT_EQ(Spawner->FindSpawnPointByName(TEXT("point")), First);
  EXPECT_EQ(Spawner->FindSpawnPointByName(TEXT("guard_b")), nullptr);
}

TEST_F(WaypointNPCSpawnerTest, EachSpawnerKindKeepsOnlyItsOwnSpawnPoints) {
  AWaypointNPCSpawner* Full = MakeSpawner(TEXT("FullSpawner"));
  auto* Lite = MakeSpawner<AWaypointNPCSpawnerLite, UWaypointAttribute_SpawnPointNPCLite>(TEXT("LiteSpawner"));
  ASSERT_TRUE(Full && Lite);
  auto* Duty = ConstructObject<UWaypointAttribute_Duty>(Full);
  auto* NPCPoint = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Full);
  auto* LitePoint = ConstructObject<UWaypointAttribute_SpawnPointNPCLite>(Full);
  auto* Other = ConstructObject<UWaypointAttribute>(Full);
  // Each kind refuses the other's spawn points, and both accept a plain attribute and a null
  // entry. The lite spawner also refuses duties outright, while the full one passes them on.
  EXPECT_FALSE(Lite->IsAttributeValid(Duty));
  EXPECT_FALSE(Lite->IsAttributeValid(NPCPoint));
  EXPECT_TRUE(Lite->IsAttributeValid(LitePoint));
  EXPECT_TRUE(Lite->IsAttributeValid(Other));
  EXPECT_TRUE(Lite->IsAttributeValid(nullptr));
  EXPECT_FALSE(Full->IsAttributeValid(LitePoint));
  EXPECT_TRUE(Full->IsAttributeValid(NPCPoint));
  EXPECT_TRUE(Full->IsAttributeValid(Other));
  EXPECT_TRUE(Full->IsAttributeValid(nullptr));
  // A duty goes to the waypoint's own rule: kept when it is the spawner's occupation.
  EXPECT_EQ(Full->IsAttributeValid(Duty), Full->AWaypoint::IsAttributeValid(Duty));
}

TEST_F(WaypointNPCSpawnerTest, ListenersAreToldOnceOfTheNextNPCAndNoMore) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(TEXT("ListenSpawner"));
  ASSERT_TRUE(Spawner);
  auto* First = ConstructObject<UGloamSeqAct_SetDead>(Map->Level.GetPackage());
  auto* Second = ConstructObject<UGloamSeqAct_SetDead>(Map->Level.GetPackage());
  // Waiting works from both ends: the action lists the spawner among its waited actors, and the
  // spawner lists the action among its listeners. The report of an NPC has to clear both.
  First->WaitForActorInitialization(Spawner);
  Second->WaitForActorInitialization(Spawner);
  ASSERT_EQ(Spawner->mInitListeners.Num(), 2);
  auto* NPC = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(FVector(600, 400, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
  ASSERT_TRUE(NPC);

  Spawner->AddSpawnedNPC(NPC);
  EXPECT_EQ(First->mWaitedActors.Num(), 0);
  EXPECT_EQ(Second->mWaitedActors.Num(), 0);
  EXPECT_EQ(Spawner->mInitListeners.Num(), 0);

  // One that comes after waits for the next NPC.
  auto* Late = ConstructObject<UGloamSeqAct_SetDead>(Map->Level.GetPackage());
  Late->WaitForActorInitialization(Spawner);
  EXPECT_EQ(Late->mWaitedActors.Num(), 1);
  // The same pawn serves as the next NPC, since the call is what releases the listeners.
  Spawner->AddSpawnedNPC(NPC);
  EXPECT_EQ(Late->mWaitedActors.Num(), 0);
}

TEST_F(WaypointNPCSpawnerTest, RemovingAnNPCFillsEachGapWithTheLastEntry) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(TEXT("RemoveSpawner"));
  ASSERT_TRUE(Spawner);
  AGloamPawn_NPC* NPCs[3];
  for (INT Index = 0; Index < 3; ++Index) {
    // Placed 200 units apart with a radius of 30, so the pawns do not overlap.
    NPCs[Index] = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(FVector(600, 200 * Index, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
    ASSERT_TRUE(NPCs[Index]);
  }
  // Removing NPC 0 from {0, 1, 0, 2} first moves the last entry into position 0, giving {2, 1, 0}.
  // The second match is then the last entry and drops off, which leaves {2, 1}. The order of the
  // list is not kept.
  Spawner->mSpawnedNPCs = {NPCs[0], NPCs[1], NPCs[0], NPCs[2]};
  EXPECT_EQ(Spawner->RemoveSpawnedNPC(NPCs[0]), 2);
  ASSERT_EQ(Spawner->mSpawnedNPCs.Num(), 2);
  EXPECT_EQ(Spawner->mSpawnedNPCs(0), NPCs[2]);
  EXPECT_EQ(Spawner->mSpawnedNPCs(1), NPCs[1]);
  EXPECT_EQ(Spawner->RemoveSpawnedNPC(NPCs[0]), 0);
}

TEST_F(WaypointNPCSpawnerTest, ItsNPCFiresOnlyItsNPCSpawnedEventsAndStopsIt) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(TEXT("EventSpawner"));
  ASSERT_TRUE(Spawner);
  auto* Sequence = ConstructObject<USequence>(Map->Level.GetPackage());
  auto* Spawned = ConstructObject<UGloamSeqEvt_WaypointNPCSpawned>(Sequence);
  auto* Other = ConstructObject<UGloamSeqEvt_WaypointEvent>(Sequence);
  // The casts give the braced list one element type. The plain waypoint event is registered first,
  // so the spawner has to get past an event of the wrong class to reach the right one.
  for (USequenceEvent* Event : {static_cast<USequenceEvent*>(Other), static_cast<USequenceEvent*>(Spawned)}) {
    Event->ParentSequence = Sequence;
    // Set before RegisterEvent, which enters the event in its originator's GeneratedEvents.
    Event->Originator = Spawner;
    Event->RegisterEvent();
  }
  ASSERT_EQ(Spawner->GeneratedEvents.Num(), 2);
  auto* NPC = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(FVector(600, 400, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
  ASSERT_TRUE(NPC);

  Spawner->OnNPCSpawned(NPC);
  EXPECT_TRUE(Spawner->mSpawned);
  EXPECT_TRUE(Spawner->bTickIsDisabled);
  EXPECT_EQ(Spawned->TriggerCount, 1);
  EXPECT_EQ(Spawned->Originator, Spawner);
  // The NPC is handed over in mSpawnedNPC; the instigator stays empty.
  EXPECT_EQ(Spawned->Instigator, nullptr);
  EXPECT_EQ(Spawned->mSpawnedNPC, NPC);
  EXPECT_EQ(Other->TriggerCount, 0);
}

TEST_F(WaypointNPCSpawnerTest, RearmingWaitsForPermissionAndARecordKeepsTheSpawnState) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(TEXT("RecordSpawner"));
  ASSERT_TRUE(Spawner);
  Map->Level.Tick(GSpawnerTestFrame, 2);
  UWaypointAttribute_SpawnPoint* Point = Spawner->FindSpawnPoint();
  ASSERT_TRUE(Point->mRequested);
  // Stands in for the NPC's arrival, as the spawn limit of 0 keeps the queue from producing one.
  Spawner->SetSpawned(TRUE);

  // Rearming hands back the spawn point, clears the spawned state and the request, turns the tick
  // on again and changes mode 0 to mode 1. That change is why the spawner, which asked freely
  // before, now waits for permission.
  EXPECT_EQ(Spawner->Rearm(), Point);
  EXPECT_EQ(Spawner->mSpawnMode, 1);
  EXPECT_FALSE(Spawner->mSpawned || Spawner->bTickIsDisabled || Point->mRequested);
  Manager()->mSpawnQueue.Empty();
  Map->Level.Tick(GSpawnerTestFrame, 2);
  EXPECT_FALSE(Point->mRequested) << "no permission yet";
  Spawner->mSpawnEnabled = 1;
  Map->Level.Tick(GSpawnerTestFrame, 2);
  EXPECT_TRUE(Point->mRequested);

  // The record's other bits stay as they are.
  Spawner->SetSpawned(TRUE);
  Spawner->mSpawnDelay = 0.75f;
  FWaypointNPCSpawnerRecord Record;
  // The upper bits are filled beforehand to show that they survive. Bit 0 of each field carries
  // the state, spawned in one and enabled in the other, so 0xF0 becomes 0xF1.
  Record.mSpawnFlags = 0xF0;
  Record.mEnableFlags = 0xF0;
  Spawner->CreateCheckpointRecord(Record);
  EXPECT_EQ(Record.mSpawnFlags, 0xF1u);
  EXPECT_EQ(Record.mSpawnDelay, 0.75f);
  EXPECT_EQ(Record.mEnableFlags, 0xF1u);

  // A spawner saved spawned loads with its tick off and asks for nothing.
  AWaypointNPCSpawner* Loaded = MakeSpawner(TEXT("LoadedSpawner"));
  ASSERT_TRUE(Loaded);
  // Applied to a fresh mode 0 spawner without delay, which would ask in its first ticks if the
  // record did not stop it.
  Loaded->ApplyCheckpointRecord(Record);
  EXPECT_TRUE(Loaded->mSpawned);
  EXPECT_TRUE(Loaded->mSpawnEnabled);
  EXPECT_EQ(Loaded->mSpawnDelay, 0.75f);
  EXPECT_TRUE(Loaded->bTickIsDisabled);
  // Forty frames are about 1.33 s, longer than the restored delay of 0.75 s, so the delay alone
  // cannot explain the missing request.
  Map->Level.Tick(GSpawnerTestFrame, 40);
  EXPECT_FALSE(Loaded->FindSpawnPoint()->mRequested);
}

// The on-demand levels of the world, by package name.
class WaypointNPCSpawnerLevelsTest : public WaypointNPCSpawnerTest {
protected:
  void SetUp() override {
    WaypointNPCSpawnerTest::SetUp();
    // An assertion in the base SetUp returns only from that function. Without this check the lines
    // below would go on with a map that may not exist.
    if (HasFatalFailure()) return;
    AWorldInfo* Info = World()->GetWorldInfo();
    for (const TCHAR* Name : {TEXT("NPCLevelA"), TEXT("NPCLevelB")}) {
      auto* Level = ConstructObject<UGloamLevelStreamingOnDemand>(Info);
      Level->PackageName = FName(Name);
      Info->StreamingLevels.AddItem(Level);
      Levels.AddItem(Level);
    }
    // Of another kind: never counted.
    auto* Always = ConstructObject<UGloamLevelStreamingAlwaysLoaded>(Info);
    Always->PackageName = FName(TEXT("NPCLevelC"));
    Info->StreamingLevels.AddItem(Always);
    // Together with the skinning definition's package the four entries name A, B, B and A, so both
    // levels occur twice.
    Definition->mAssetPackages[0].mPackageName = FName(TEXT("NPCLevelA"));
    Definition->mAssetPackages[1].mPackageName = FName(TEXT("NPCLevelB"));
    Definition->mAssetPackages[2].mPackageName = FName(TEXT("NPCLevelB"));
    Skinning = ConstructObject<UGloamNPCSkinningDefinition>(Map->Level.GetPackage());
    Skinning->mAssetPackage.mPackageName = FName(TEXT("NPCLevelA"));
  }
  void TearDown() override {
    AWorldInfo* Info = World()->GetWorldInfo();
    // Walks from the end because removing an entry moves the later ones down.
    for (INT Index = Info->StreamingLevels.Num() - 1; Index >= 0; --Index) {
      // An entry may be null; it then gets NAME_None, which matches none of the three names.
      const FName Name = Info->StreamingLevels(Index) ? Info->StreamingLevels(Index)->PackageName : NAME_None;
      if (Name == FName(TEXT("NPCLevelA")) || Name == FName(TEXT("NPCLevelB")) || Name == FName(TEXT("NPCLevelC"))) Info->StreamingLevels.Remove(Index);
    }
  }
  // Index 0 is NPCLevelA and index 1 is NPCLevelB, in the order SetUp added them.
  INT Count(INT _Level) const { return Levels(_Level)->mRequestCount; }

  TArray<UGloamLevelStreamingOnDemand*> Levels;
  UGloamNPCSkinningDefinition* Skinning = nullptr;
};

TEST_F(WaypointNPCSpawnerLevelsTest, LevelsABBAndATakeOneUseCountEachOnAAndB) {
  // A comes from the definition and the skinning, B from two slots of the definition. Each level
  // is still counted once per call.
  AddNPCAssetReferences(nullptr, Definition, Skinning);
  EXPECT_EQ(Count(0), 1);
  EXPECT_EQ(Count(1), 1);
  // A name the world holds no level of is passed over.
  Definition->mAssetPackages[2].mPackageName = FName(TEXT("NPCLevelMissing"));
  AddNPCAssetReferences(nullptr, Definition, Skinning);
  EXPECT_EQ(Count(0), 2);
  EXPECT_EQ(Count(1), 2);
  // The definition changed between the two calls that added, but A, B, B, A and A, B, missing, A
  // both come down to one use of A and one of B. Two releases therefore bring both counts back to
  // 0.
  ReleaseNPCAssetReferences(nullptr, Definition, Skinning);
  ReleaseNPCAssetReferences(nullptr, Definition, Skinning);
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(Count(1), 0);
}

TEST_F(WaypointNPCSpawnerLevelsTest, ASpawnerKeepsItsNPCsLevelsWhileItLives) {
  AWaypointNPCSpawner* Spawner = MakeSpawner(TEXT("LevelSpawner"));
  ASSERT_TRUE(Spawner);
  // Set after the spawn but before the first tick, as the spawner takes its levels when it is
  // initialised in a tick.
  Spawner->FindSpawnPoint()->mSkinningDefinition = Skinning;
  EXPECT_EQ(Count(0), 0) << "not before it is initialised";
  Map->Level.Tick(GSpawnerTestFrame, 2);
  EXPECT_EQ(Count(0), 1);
  EXPECT_EQ(Count(1), 1);
  // Destroying the spawner gives back what it took at initialisation.
  ASSERT_TRUE(World()->DestroyActor(Spawner));
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(Count(1), 0);

  // Without a skinning definition: no counts.
  AWaypointNPCSpawner* Plain = MakeSpawner(TEXT("PlainSpawner"));
  ASSERT_TRUE(Plain);
  Map->Level.Tick(GSpawnerTestFrame, 2);
  ASSERT_TRUE(World()->DestroyActor(Plain));
  // Read after the spawner is gone, so a release without a matching request would show here as
  // well.
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(Count(1), 0);
}

}  // namespace
