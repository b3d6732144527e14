// The controller's record of its NPC: what it holds without a pawn, the calm state an alerted NPC
// is saved in, the place of an NPC in an interaction slot, and the record's trip through a real
// checkpoint save and load of the built-in map.
#include "Data/GSOInteractionSlot.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamEngine.h"
#include "GloamNPCDefinition.h"
#include "GloamPersistency.h"
#include "GloamPawn_NPC.h"
#include "GloamSaveSlots.h"
#include "GloamSmartObject.h"
#include "SaveTestSupport.h"
#include "ScriptObjectRecord.h"
#include "TestMapSupport.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnLevelContent.h"
#include "UnObjArchive.h"
#include "UnObjPackage.h"
#include "UnWorld.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// A controller whose wanted stance tells the container it was asked for.
class AGloamAIControllerRecordProbe : public AGloamAIPuppetController {
  DECLARE_CLASS(AGloamAIControllerRecordProbe, AGloamAIPuppetController, 0, GloamAIControllerRecordTests)

public:
  FGloamAIStance GetDesiredStance(FGloamAIStance& _OutStance, BYTE _ContainerID) override {
    _OutStance = FGloamAIStance();
    // Encodes the container in the stance: container 1 gives 11 and container 2 gives 12. A
    // recorded stance thus shows which container the controller was asked about.
    _OutStance.mStance = (BYTE)(10 + _ContainerID);
    _OutStance.mFirstHandOut = 1;
    _OutStance.mSecondHandOut = 1;
    return _OutStance;
  }
};

IMPLEMENT_CLASS(AGloamAIControllerRecordProbe) {}

namespace {

// The record as the checkpoint archive holds it: equal bytes, equal records.
TArray<BYTE> RecordBytes(const FGloamAIControllerRecord& _Record) {
  // The struct is found by its script name on the controller class. Serialising through it covers
  // each field the archive would hold, without a list of fields here that needs upkeep.
  UScriptStruct* Struct = FindRecordStruct(AGloamAIController::StaticClass(), FName(TEXT("CheckpointRecord")));
  TArray<BYTE> Bytes;
  if (!Struct) return Bytes;
  FObjectWriter Writer(Bytes, TRUE);
  // SerializeItem takes a pointer it may write through when loading. This archive only saves, so
  // the const record is read and not changed.
  Struct->SerializeItem(Writer, const_cast<FGloamAIControllerRecord*>(&_Record));
  return Bytes;
}

class GloamAIControllerRecordTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    // SetUp runs once per test, while a registered native package stays known for the process, so
    // this is done the first time only.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIControllerRecordTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIControllerRecordTests"),
                                           [](FNativePackageContents& P) { P.Class<AGloamAIControllerRecordProbe>(); });
    }
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    // MapName is virtual and is called here rather than in a constructor, so a derived fixture's
    // choice of map takes effect.
    Map = std::make_unique<FTestMapWithHero>(MapName());
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
  }
  virtual const TCHAR* MapName() const { return TestRoomMap; }
  void TearDown() override {
    // The map goes first, while what the base fixture set up still exists.
    Map.reset();
    FSaveTest::TearDown();
  }

  // A guard past its set-up, its AI built, in container 3.
  AGloamAIControllerRecordProbe* SpawnGuard(const FVector& _At = FVector(400, 400, 100)) {
    auto* NPC = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                          AGloamAIControllerRecordProbe::StaticClass()));
    if (!NPC) return nullptr;
    // Given before Build, so the definition is in place when the controller sets up its NPC.
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    auto* AI = Cast<AGloamAIControllerRecordProbe>(NPC->Controller);
    if (!AI) return nullptr;
    AI->Build();
    // Without this bit the record treats the controller as having no pawn, as the first test shows
    // by clearing it.
    NPC->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
    // Container 3 is recorded unchanged, unlike 4 and 5, which are replaced by a calm one.
    NPC->mContainerManager->mCurrentContainer = 3;
    return AI;
  }

  std::unique_ptr<FTestMapWithHero> Map;
};

TEST_F(GloamAIControllerRecordTest, WithoutAPawnOnlyTheValidBitAndTheSpawnerAreRecorded) {
  auto* AI = Cast<AGloamAIController>(Map->Level.Spawn<AGloamAIControllerRecordProbe>(FVector(0, 0, 100)));
  ASSERT_TRUE(AI);
  FGloamAIControllerRecord Bare;
  AI->CreateCheckpointRecord(Bare);
  FGloamAIControllerRecord Expected;
  Expected.bIsValid = 1;
  // Comparing the bytes covers the whole record: any further field filled without a pawn would
  // make the two differ.
  EXPECT_EQ(RecordBytes(Bare), RecordBytes(Expected));

  auto* Spawner = Map->Level.Spawn<AWaypointNPCSpawner>(FVector(120, -40, 30));
  ASSERT_TRUE(Spawner);
  auto* Point = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner, FName(TEXT("GuardPoint")));
  // The link is set by hand, since the point is constructed directly and not placed with its
  // spawner.
  Point->mOwner = Spawner;
  AI->SetSpawnPoint(Point);
  FGloamAIControllerRecord Spawned;
  AI->CreatePersistentRecord(Spawned);
  EXPECT_TRUE(Spawned.bIsValid);
  EXPECT_FALSE(Spawned.bHasPawnState);
  // The spawner is stored by its full path, so it can be told from a namesake elsewhere, while the
  // point needs only its own name. The location is the spawner's, as there is no pawn to ask.
  EXPECT_EQ(Spawned.mSpawnerName, FName(*Spawner->GetPathName()));
  EXPECT_EQ(Spawned.mSpawnPointName, FName(TEXT("GuardPoint")));
  EXPECT_EQ(Spawned.mLocation, Spawner->Location);

  // A pawn not yet set up counts as none.
  AGloamAIControllerRecordProbe* Guard = SpawnGuard();
  ASSERT_TRUE(Guard);
  // The guard keeps its pawn and its container 3, yet the record has to come out equal to that of
  // a controller without a pawn.
  Guard->GetGloamPawn_NPC()->mNPCFlags3 &= ~AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
  FGloamAIControllerRecord Early;
  Guard->CreatePersistentRecord(Early);
  EXPECT_EQ(RecordBytes(Early), RecordBytes(Expected));
}

TEST_F(GloamAIControllerRecordTest, AnAlertedNPCIsSavedCalmByItsWaypointWithBothHandsEmpty) {
  AGloamAIControllerRecordProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Flagged = Map->Level.Spawn<AWaypoint>(FVector(500, 400, 100));
  auto* Plain = Map->Level.Spawn<AWaypoint>(FVector(600, 400, 100));
  ASSERT_TRUE(Flagged && Plain);
  Flagged->mFlags = 0x1;
  Plain->mFlags = 0x2;
  struct FCase {
    BYTE Container;
    AActor* Waypoint;
    BYTE Expected;
  };
  // Waypoint flag 0x1 leads to container 1 and 0x2 to container 2, whether the NPC was in 4 or 5.
  // Without a waypoint the result is 1.
  const FCase Cases[] = {{4, Flagged, 1}, {5, Flagged, 1}, {4, Plain, 2}, {5, Plain, 2}, {5, nullptr, 1}};
  for (const FCase& Case : Cases) {
    NPC->mContainerManager->mCurrentContainer = Case.Container;
    NPC->mCurrentDutyAnchor = Case.Waypoint;
    // Both hands are filled so that the zeros expected in the record come from saving an alerted
    // NPC and not from hands that were empty anyway.
    NPC->mPropInHand[0] = 1;
    NPC->mPropInHand[1] = 1;
    // Making the record acts on the living NPC too: for an alerted one it switches the senses back
    // on. They are turned off in each case so that this side effect can be seen.
    NPC->EnableVision(FALSE);
    NPC->EnableTouch(FALSE);
    FGloamAIControllerRecord Record;
    AI->CreateCheckpointRecord(Record);
    SCOPED_TRACE(testing::Message() << "container " << (INT)Case.Container << ", waypoint flags "
                                    << (Case.Waypoint ? static_cast<AWaypoint*>(Case.Waypoint)->mFlags : -1));
    EXPECT_TRUE(Record.bHasPawnState);
    EXPECT_EQ(Record.mContainerID, Case.Expected);
    // The stance is asked for with the replaced container, so 11 or 12 is expected. A 14 or 15
    // would mean the alerted container had been used.
    EXPECT_EQ(Record.mStance, 10 + Case.Expected) << "the stance wanted for the restored container";
    EXPECT_EQ(Record.mPawnStateByte, 2);
    EXPECT_EQ(Record.mHandState[0], 0);
    EXPECT_EQ(Record.mHandState[1], 0);
    EXPECT_TRUE(NPC->IsVisionEnabled() && NPC->IsHearingEnabled() && NPC->IsTouchEnabled()) << "its senses are on again";
  }

  // A dead NPC's senses stay as they are.
  NPC->EnableHearing(FALSE);
  // The NPC is still in container 5 from the last case, so being dead is what keeps its hearing
  // off here.
  NPC->Health = 0;
  FGloamAIControllerRecord Dead;
  AI->CreateCheckpointRecord(Dead);
  EXPECT_TRUE(Dead.bIsDead);
  EXPECT_FALSE(NPC->IsHearingEnabled());
  EXPECT_TRUE(NPC->IsVisionEnabled() && NPC->IsTouchEnabled());
  // Alive again, so the next record tests the container alone.
  NPC->Health = 100;

  // Any other container is kept, with the pawn's own hands.
  NPC->mContainerManager->mCurrentContainer = 3;
  // Hand 0 still holds its prop from the last case. With 1 and 0 the two hands differ, and a swap
  // in the record would show.
  NPC->mPropInHand[1] = 0;
  FGloamAIControllerRecord Calm;
  AI->CreateCheckpointRecord(Calm);
  EXPECT_EQ(Calm.mContainerID, 3);
  EXPECT_EQ(Calm.mHandState[0], 1);
  EXPECT_EQ(Calm.mHandState[1], 0);
  // 0 for a container that is kept, against 2 for each alerted case above.
  EXPECT_EQ(Calm.mPawnStateByte, 0);
}

// With the built-in map's chest.
class GloamAIControllerRecordSlotTest : public GloamAIControllerRecordTest {
protected:
  const TCHAR* MapName() const override { return TEXT("GloamTestMap"); }
};

TEST_F(GloamAIControllerRecordSlotTest, AnNPCInAnInteractionSlotIsSavedAtTheSlotRaisedBy50) {
  AGloamAIControllerRecordProbe* AI = SpawnGuard(FVector(-300, 250, 100));
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // The chest comes from the map and is looked up by name, so its interaction slot is the one the
  // level sets up.
  auto* Chest = Cast<AGloamSmartObject>(
      UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Map->Level.GetLevel(), TEXT("TestChest")));
  ASSERT_TRUE(Chest) << "the map places its chest";
  UGSOInteractionSlot* Slot = Chest->GetInteractionSlot();
  ASSERT_TRUE(Slot);
  auto* Ticket = ConstructObject<UGSOInteractionSlotTicket>(Slot);
  // The ticket has to name this NPC as its holder. The second half of the test gives it to the
  // hero, and the slot's place is then no longer used.
  Ticket->mInteractant = NPC;
  Ticket->mLocation = FVector(10.f, 20.f, 30.f);
  // 16384 is a quarter of the 65536 units of a full turn, and so a yaw of 90 degrees that the
  // slot's rotation can be recognised by.
  Ticket->mRotation = FRotator(0, 16384, 0);
  Slot->mCurrentTicket = Ticket;
  NPC->mInteractingSmartObject = Chest;

  FGloamAIControllerRecord InSlot;
  AI->CreatePersistentRecord(InSlot);
  // X and Y come from the ticket unchanged and Z is raised by 50, from 30 to 80. The rotation is
  // taken as it is.
  EXPECT_EQ(InSlot.mLocation, FVector(10.f, 20.f, 80.f));
  EXPECT_EQ(InSlot.mRotation, FRotator(0, 16384, 0));

  // The slot held by another is not the NPC's place: its own is.
  Ticket->mInteractant = Map->Hero;
  FGloamAIControllerRecord Beside;
  AI->CreatePersistentRecord(Beside);
  EXPECT_EQ(Beside.mLocation, NPC->Location);
  EXPECT_EQ(Beside.mRotation, NPC->Rotation);
  // Undoes the links made by hand before the map is torn down.
  Slot->mCurrentTicket = nullptr;
  NPC->mInteractingSmartObject = nullptr;
}

TEST_F(GloamAIControllerRecordTest, ARecordAppliedIsKeptWholeAndMadeAgainEqual) {
  AGloamAIControllerRecordProbe* AI = SpawnGuard();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // Raw bits are set here and in the next line, five in all, to be compared with the named fields
  // of the record below.
  NPC->mNPCFlags |= (1u << 16) | (1u << 15) | (1u << 11);
  NPC->mNPCFlags2 |= (1u << 8) | AGloamPawn_NPC::NPCFLAGS2_AlertDutyFirst;
  NPC->mPropInHand[0] = 1;
  FGloamAIControllerRecord Made;
  AI->CreatePersistentRecord(Made);
  EXPECT_TRUE(Made.bDeathFlag && Made.mFlagAltOverrideEvent && Made.mFlagPawn11 && Made.mFlagDragged && Made.bPawnFlag0);
  // Nothing above sets this one, so it shows that the flags are read one by one and do not simply
  // all come out set.
  EXPECT_FALSE(Made.mFlagDragState);
  // What script alone fills is carried too.
  Made.bOverrideValue = 1;
  Made.mOverrideValue = 0x15;
  Made.mExtraName = FName(TEXT("Extra"));
  FGloamAISkinPartRecord Part;
  // The part has an array inside an array element, which is what the deep-copy check below needs.
  Part.mPartName = TEXT("Helmet");
  Part.mData.AddItem(4);
  Part.mValue = 9;
  Part.mFlag2 = 1;
  Made.mSkinParts.AddItem(Part);

  auto* Fresh = Map->Level.Spawn<AGloamAIControllerRecordProbe>(FVector(0, 0, 100));
  ASSERT_TRUE(Fresh);
  EXPECT_EQ(RecordBytes(Fresh->mRecord), RecordBytes(FGloamAIControllerRecord())) << "a new controller holds none";
  Fresh->ApplyCheckpointRecord(Made);
  EXPECT_EQ(RecordBytes(Fresh->mRecord), RecordBytes(Made));
  // Changed in the source after it was applied. The controller's copy must still hold 4, which a
  // shared inner array would not.
  Made.mSkinParts(0).mData(0) = 5;
  EXPECT_EQ(Fresh->mRecord.mSkinParts(0).mData(0), 4) << "a deep copy";
  EXPECT_FALSE(Fresh->WasRecordedDead());

  // Made again from the same state, every field the filling sets is the same.
  FGloamAIControllerRecord Again;
  AI->CreatePersistentRecord(Again);
  // CreatePersistentRecord does not fill these four, so they are supplied by hand. A difference in
  // the bytes then points to a field that the filling does set.
  Again.bOverrideValue = 1;
  Again.mOverrideValue = 0x15;
  Again.mExtraName = FName(TEXT("Extra"));
  Again.mSkinParts = Fresh->mRecord.mSkinParts;
  EXPECT_EQ(RecordBytes(Again), RecordBytes(Fresh->mRecord));

  NPC->Health = 0;
  FGloamAIControllerRecord Dead;
  AI->CreatePersistentRecord(Dead);
  // A fresh controller without a pawn can answer whether its NPC was dead, because the answer
  // comes from the applied record.
  Fresh->ApplyPersistentRecord(Dead);
  EXPECT_TRUE(Fresh->WasRecordedDead());
}

TEST_F(GloamAIControllerRecordTest, ACheckpointCarriesTheControllersRecordThroughItsArchive) {
  AGloamAIControllerRecordProbe* AI = SpawnGuard(FVector(450, 350, 100));
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // Alerted and without a duty waypoint, the case that is recorded as container 1.
  NPC->mContainerManager->mCurrentContainer = 4;
  // Copied by value before the save, because the guard is moved afterwards and its own location no
  // longer tells where it was.
  const FVector Saved = NPC->Location;
  const FRotator Facing = NPC->Rotation;
  Engine->SetCurrentSaveSlot(2);
  // Files a request only; the service call after it carries the request out. The load below works
  // in the same two steps.
  Engine->SaveCheckpoint(Map->Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(2, SaveKind_Checkpoint)->bPresent);

  // The guard moved on and calmed down before the load.
  Map->Level.GetWorld()->FarMoveActor(NPC, FVector(-200, 300, 100), FALSE, TRUE);
  NPC->mContainerManager->mCurrentContainer = 3;
  // Saving does not fill the live controller's own record, so a valid one found after the load
  // must have come from the archive.
  ASSERT_FALSE(AI->mRecord.bIsValid);
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();

  // The load makes the controller again from its record (the live one goes).
  EXPECT_TRUE(AI->IsPendingKillActor());
  AGloamAIControllerRecordProbe* Respawned = nullptr;
  // The old controller may still be in the actor list, so it is skipped by pointer as well as by
  // its pending-kill state.
  for (AActor* Actor : Map->Level.GetLevel()->Actors) {
    auto* Probe = Cast<AGloamAIControllerRecordProbe>(Actor);
    if (Probe && Probe != AI && !Probe->IsPendingKillActor()) Respawned = Probe;
  }
  ASSERT_NE(Respawned, nullptr);
  EXPECT_TRUE(Respawned->mRecord.bIsValid);
  EXPECT_TRUE(Respawned->mRecord.bHasPawnState);
  // The place from before the move, which shows that the record was made at the save and not from
  // the guard as the load found it.
  EXPECT_EQ(Respawned->mRecord.mLocation, Saved);
  EXPECT_EQ(Respawned->mRecord.mRotation, Facing);
  EXPECT_EQ(Respawned->mRecord.mContainerID, 1) << "saved alerted, restored calm";
  EXPECT_EQ(Respawned->mRecord.mGUID, *NPC->GetPersistenceGuid());
}

TEST_F(GloamAIControllerRecordTest, ALevelStreamedOutAndBackGivesItsControllersTheirRecords) {
  constexpr const TCHAR* StreamedName = TEXT("ControllerRecordStreamed");
  // The level is built empty, so the actor record counted later can belong only to the controller
  // spawned into it here.
  RegisterLevelBuilder(StreamedName, [](UWorld*, ULevel*) {});
  // The persistency as the shipped settings make it.
  auto* Persistency = ConstructObject<UGloamPersistency>(Engine);
  const FString Ini = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultGame.ini");
  // LoadConfig works through the global config, so it is pointed at a local one for this read. It
  // is put back before the assertions: a failing one returns at once and would leave the global
  // pointing at a destroyed local.
  FConfigCacheIni* const SavedConfig = GConfig;
  FConfigCacheIni Config;
  GConfig = &Config;
  const UBOOL bRead = Config.LoadFile(*Ini);
  Persistency->LoadConfig(nullptr, *Ini);
  GConfig = SavedConfig;
  ASSERT_TRUE(bRead) << *Ini;
  // Controllers are recorded on stream-out only if their class is in this list, so the test first
  // makes sure the settings contain it.
  ASSERT_TRUE(Persistency->ActorClassesToRecord.ContainsItem(AGloamAIController::StaticClass()));
  Persistency->Activate();
  Engine->Persistency = Persistency;
  UWorld* World = Map->Level.GetWorld();
  auto AddStreamed = [&] {
    ULevel* Streamed = FindOrCreatePackageLevel(UPackage::CreatePackage(StreamedName));
    EXPECT_TRUE(World->AddLevel(Streamed));
    // Filled only if it has no WorldInfo yet, so a package level that is already populated is not
    // populated a second time.
    if (!Streamed->WorldInfo) PopulateLevel(World, Streamed);
    return Streamed;
  };

  ULevel* Streamed = AddStreamed();
  // Spawned through the map's own level and not into the streamed one, so it stays while the other
  // leaves and its path can still be compared at the end.
  auto* Spawner = Map->Level.Spawn<AWaypointNPCSpawner>(FVector(120, -40, 30));
  ASSERT_TRUE(Spawner);
  auto* Point = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Spawner, FName(TEXT("GuardPoint")));
  Point->mOwner = Spawner;
  // The last argument puts the controller into the streamed level. It has no pawn, so its record
  // holds just the valid bit and the spawner's data.
  auto* AI = Cast<AGloamAIController>(World->SpawnActor(AGloamAIControllerRecordProbe::StaticClass(), FName(TEXT("LeftAI")),
                                                        FVector(), FRotator(), nullptr, TRUE, FALSE, nullptr, nullptr,
                                                        FALSE, Streamed));
  ASSERT_TRUE(AI);
  AI->SetSpawnPoint(Point);

  // Removing the level is what makes the records, so the spawn point has to be set before this
  // line.
  ASSERT_TRUE(World->RemoveLevel(Streamed));
  FLevelRecord* Record = Persistency->FindLevelRecord(FName(StreamedName));
  ASSERT_TRUE(Record);
  EXPECT_EQ(Record->NumActorRecords, 1);
  // The old controller is destroyed, both pointers are cleared and the collection runs, so the
  // controller found after the return cannot be this one.
  World->DestroyActor(AI);
  AI = nullptr;
  Streamed = nullptr;
  UObject::CollectGarbage();

  Streamed = AddStreamed();
  AGloamAIController* Back = nullptr;
  // Searches the streamed level only, which also shows that the controller came back to the level
  // it had left.
  for (AActor* Actor : Streamed->Actors) {
    if (Actor && !Actor->IsPendingKillActor() && Actor->IsA(AGloamAIController::StaticClass())) Back = Cast<AGloamAIController>(Actor);
  }
  ASSERT_TRUE(Back) << "respawned from its record";
  EXPECT_TRUE(Back->mRecord.bIsValid);
  // Recorded without a pawn, so it returns without pawn state, though the record itself is valid.
  EXPECT_FALSE(Back->mRecord.bHasPawnState);
  EXPECT_EQ(Back->mRecord.mSpawnerName, FName(*Spawner->GetPathName()));
  EXPECT_EQ(Back->mRecord.mSpawnPointName, FName(TEXT("GuardPoint")));
  // Detached from the engine and, on the next line, the builder's name is released, so neither
  // carries over into a later test.
  Engine->Persistency = nullptr;
  UnregisterLevelBuilder(StreamedName);
}

}  // namespace
