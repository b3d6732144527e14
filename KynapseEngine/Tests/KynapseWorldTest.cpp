/*
 * Runs a UKynapseWorld through creation, rebuild, ticking, shutdown, loading and saving, and then
 * tests the bridges, the unit conversions, body handles and a level load. The world tests mostly
 * follow one path: MakeWorld fills in the settings, CreateKitWorld turns them into a kit world,
 * and the checks read the outcome back through GetKitWorld. The settings therefore have to be in
 * place before CreateKitWorld is called. The kit, GIsEditor, the loaded-world count, the list of
 * shown message boxes and the content registry are shared by the whole process, so the tests
 * compare against earlier values or put things back.
 */
#include <gtest/gtest.h>

#include "KyNavigation.h"
#include "UnPawn.h"
#include "KynapseBridges.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseWorldServices.h"
#include "TestLevelBuilder.h"
#include "UnCoreGlobals.h"
#include "UnMem.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnProp.h"
#include "UnWorldInfo.h"
#include "WinWindow.h"

#include <cstring>

namespace {

// The package becomes the object's outer. FName ignores case, so two families named "Guards" and
// "guards" need different packages to exist as separate objects.
UKynapsePathdataFamily* MakeFamily(const TCHAR* _Package, const TCHAR* _Name) {
  UPackage* Package = UPackage::CreatePackage(_Package);
  return ConstructObject<UKynapsePathdataFamily>(Package, FName(_Name));
}

// Leaves the kit world unmade, so that a caller can still change limits or add services before it
// calls CreateKitWorld. Null entries in _Families are passed on as they are.
UKynapseWorld* MakeWorld(const TArray<UKynapsePathdataFamily*>& _Families) {
  UKynapseWorld* World = ConstructObject<UKynapseWorld>(UObject::GetTransientPackage());
  World->TimeSlicingTaskCapacity = 8;
  World->TimeSlicingSlotCount = 4;
  World->PathdataFamilies = _Families;
  return World;
}

// A blob of one 20 m square of floor.
std::vector<unsigned char> CookFloor() {
  Ky::CookInput Input;
  // The corners run counter-clockwise seen from above, and both triangles keep that winding while
  // sharing the diagonal from vertex 0 to vertex 2.
  Input.Vertices = {Ky::Vec3(0, 0, 0), Ky::Vec3(20, 0, 0), Ky::Vec3(20, 20, 0), Ky::Vec3(0, 20, 0)};
  Input.Triangles = {0, 1, 2, 0, 2, 3};
  // One mask for each triangle, with every bit set.
  Input.TriangleMasks = {~0u, ~0u};
  std::vector<unsigned char> Blob;
  // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns void
  // and this one returns the blob.
  EXPECT_TRUE(Ky::CookPathdata(Input, Blob));
  return Blob;
}

// Five entries come down to two databases: the nulls are skipped and "guards" joins the database
// "Guards" already made. The first spelling is the one kept, and databases are numbered in the
// order their families first appear.
TEST(KynapseWorldTest, FamiliesNamedAlikeButForCaseShareOneDatabase) {
  UKynapsePathdataFamily* Guards = MakeFamily(TEXT("NavFamiliesA"), TEXT("Guards"));
  UKynapsePathdataFamily* LowerGuards = MakeFamily(TEXT("NavFamiliesB"), TEXT("guards"));
  UKynapsePathdataFamily* Rats = MakeFamily(TEXT("NavFamiliesA"), TEXT("Rats"));
  UKynapseWorld* World = MakeWorld({nullptr, Guards, LowerGuards, nullptr, Rats});
  World->CreateKitWorld();
  ASSERT_NE(World->GetKitWorld(), nullptr);
  Ky::DatabaseManager& Databases = World->GetKitWorld()->GetDatabaseManager();
  ASSERT_EQ(Databases.GetDatabaseCount(), 2);
  EXPECT_EQ(Databases.GetDatabase(0)->GetName(), "Guards");
  EXPECT_EQ(Databases.GetDatabase(1)->GetName(), "Rats");
  // A third spelling shows that lookup ignores case too, and not just creation.
  EXPECT_EQ(Databases.FindDatabase("GUARDS"), Databases.GetDatabase(0));

  // Only null entries: a kit world without databases.
  UKynapseWorld* Empty = MakeWorld({nullptr, nullptr});
  Empty->CreateKitWorld();
  ASSERT_NE(Empty->GetKitWorld(), nullptr);
  EXPECT_EQ(Empty->GetKitWorld()->GetDatabaseManager().GetDatabaseCount(), 0);
}

// The two timed tasks get their limits; a table too small for the second, or a refused
// configuration (negative budget), leaves those tasks out and the world set up all the same.
TEST(KynapseWorldTest, TimedTasksAreLimitedOnlyWhenTheTableTookThem) {
  // With room for 16 tasks both are found, with room for 1 just the path computation is, and with
  // a budget of -1 neither is.
  struct FCase {
    DWORD Capacity;
    FLOAT Budget;
    bool bComputePath;
    bool bFollowPath;
  } Cases[] = {{16, 0.f, true, true}, {1, 0.f, true, false}, {16, -1.f, false, false}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << Case.Capacity << ", budget " << Case.Budget);
    UKynapseWorld* World = MakeWorld({MakeFamily(TEXT("NavTasks"), TEXT("Guards"))});
    World->TimeSlicingTaskCapacity = Case.Capacity;
    World->TimeSlicingBudget = Case.Budget;
    World->ComputePathMaxTime = 0.004f;
    World->FollowPathMaxTime = 0.002f;
    // A service is added so that each case can also show that services still start when the task
    // table is short or was refused.
    World->Services.AddItem(ConstructObject<UKynapsePointLockManager>(World));
    World->CreateKitWorld();
    ASSERT_NE(World->GetKitWorld(), nullptr);
    Ky::TimeManager& Time = World->GetKitWorld()->GetTimeManager();
    // FindTask gives the index in the table, or -1 for a task that is not there. The path
    // computation is expected at 0 and path following at 1, so the order in which they enter the
    // table matters here.
    EXPECT_EQ(Time.FindTask("PathFinder::ComputePath"), Case.bComputePath ? 0 : -1);
    if (!Case.bComputePath) {
      // A refused configuration has to leave the table empty, not partly filled.
      EXPECT_EQ(Time.GetTaskCount(), 0);
    }
    if (Case.bComputePath) {
      EXPECT_FLOAT_EQ(Time.GetTaskTimeLimit(Time.FindTask("PathFinder::ComputePath")), 0.004f);
    }
    EXPECT_EQ(Time.FindTask("PathFinder::FollowPath"), Case.bFollowPath ? 1 : -1);
    if (Case.bFollowPath) {
      EXPECT_FLOAT_EQ(Time.GetTaskTimeLimit(Time.FindTask("PathFinder::FollowPath")), 0.002f);
      // The world sets no limit for this task, so it reads 0 beside the 0.004 and 0.002 of the
      // other two.
      EXPECT_FLOAT_EQ(Time.GetTaskTimeLimit(Time.FindTask("FollowComputeRealDestination")), 0.f);
    }
    // Checked in all three cases: the database, the point lock service and the path object service
    // do not depend on how the timed tasks fared.
    EXPECT_EQ(World->GetKitWorld()->GetDatabaseManager().GetDatabaseCount(), 1);
    EXPECT_NE(World->GetKitWorld()->GetPointLockService(), nullptr);
    EXPECT_NE(World->GetKitWorld()->FindService(Ky::ServiceKind::PathObject), nullptr);
  }
}

TEST(KynapseWorldTest, ServicesStartInOrderPastANullEntryAndTheParameterRisesOnlyWhenAsked) {
  for (const UBOOL bRaise : {FALSE, TRUE}) {
    // A fresh world for each pass, so that the raised parameter of one cannot show up in the
    // other.
    UKynapseWorld* World = MakeWorld({});
    auto* BodyInfo = ConstructObject<UKynapseBodyInfoManager>(World);
    BodyInfo->BodyInfoUpdateValue = 0.75f;
    auto* Gaps = ConstructObject<UKynapseGapManager>(World);
    auto* PointLocks = ConstructObject<UKynapsePointLockManager>(World);
    // The null sits between two real services, which shows that start-up goes on past it and does
    // not stop there.
    World->Services = {BodyInfo, nullptr, Gaps, PointLocks};
    World->bRaiseKitParameter = bRaise;
    World->CreateKitWorld();
    Ky::World* KitWorld = World->GetKitWorld();
    ASSERT_NE(KitWorld, nullptr);
    EXPECT_FLOAT_EQ(KitWorld->GetParameter(), bRaise ? 20.f : 1.f);

    auto* BodyInfoService = KitWorld->FindService<Ky::BodyInfoService>(Ky::ServiceKind::BodyInfo);
    ASSERT_NE(BodyInfoService, nullptr);
    // The manager object and the kit world have to refer to the same service, so the pointers are
    // compared as well as the settings.
    EXPECT_EQ(BodyInfo->mKitObject, BodyInfoService);
    EXPECT_TRUE(BodyInfoService->bConfigured);
    // 0.75 was set on the manager above. The other numbers are not set by this test, so they pin
    // what start-up hands to the service by itself.
    EXPECT_FLOAT_EQ(BodyInfoService->UpdateValue, 0.75f);
    EXPECT_FLOAT_EQ(BodyInfoService->Smoothing, 0.9f);
    EXPECT_FLOAT_EQ(BodyInfoService->Params.First, 10.f);
    EXPECT_FLOAT_EQ(BodyInfoService->Params.Second, 0.3f);
    EXPECT_FLOAT_EQ(BodyInfoService->Rec.First, 0.5f);
    EXPECT_FLOAT_EQ(BodyInfoService->Rec.Second, 5.f);
    EXPECT_EQ(BodyInfoService->Rec.Count, 4);
    EXPECT_FALSE(BodyInfoService->bFlagValue);

    EXPECT_EQ(Gaps->mKitObject, KitWorld->GetGapService());
    // Two null pointers would also pass the comparison above, so the gap service is checked for
    // existence separately.
    EXPECT_NE(Gaps->mKitObject, nullptr);

    Ky::PointLockService* PointLockService = KitWorld->GetPointLockService();
    ASSERT_NE(PointLockService, nullptr);
    // The last service stands behind the null entry, so finding it configured proves that the
    // whole list was walked.
    EXPECT_EQ(PointLocks->mKitObject, PointLockService);
    EXPECT_EQ(PointLockService->MaxCount, 5);
    EXPECT_FLOAT_EQ(PointLockService->LockRadius, 5.f);
    EXPECT_FLOAT_EQ(PointLockService->LockTolerance, 0.25f);
    EXPECT_FLOAT_EQ(PointLockService->Rec.First, 0.025f);
    EXPECT_FLOAT_EQ(PointLockService->Rec.Second, 0.5f);
    EXPECT_TRUE(PointLockService->Rec.bFlag);
  }
}

TEST(KynapseWorldTest, AMapChangeRebuildsTheKitWorldWithEmptyDatabases) {
  UKynapseWorld* World = MakeWorld({MakeFamily(TEXT("NavRebuild"), TEXT("Guards"))});
  World->Services.AddItem(ConstructObject<UKynapsePointLockManager>(World));
  World->CreateKitWorld();
  Ky::World* Before = World->GetKitWorld();
  ASSERT_NE(Before, nullptr);
  const std::vector<unsigned char> Blob = CookFloor();
  Ky::PathdataDescriptor Descriptor;
  ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
  // The family is "Guards"; the lower-case lookup relies on the same case-blind search as the
  // family test.
  Ky::Database* Guards = Before->GetDatabaseManager().FindDatabase("guards");
  ASSERT_NE(Guards, nullptr);
  ASSERT_GE(Guards->AddPathdata(Descriptor), 0);
  // Without this the later check for an empty database would prove nothing, since a database that
  // never took the data would pass it as well.
  ASSERT_TRUE(Guards->HasData());

  // The rebuild replaces the kit world, so Before and Guards must not be used from here on. The
  // new world is recognised by its empty database and not by its address, which an allocator may
  // hand out twice.
  UKynapseWorld::RebuildKitWorld(World);
  Ky::World* After = World->GetKitWorld();
  ASSERT_NE(After, nullptr);
  ASSERT_EQ(After->GetDatabaseManager().GetDatabaseCount(), 1);
  EXPECT_FALSE(After->GetDatabaseManager().GetDatabase(0)->HasData()) << "till the pathdata adds itself again";
  EXPECT_EQ(World->Services(0)->mKitObject, After->GetPointLockService()) << "services start again";
  EXPECT_FALSE(After->GetEngine()->IsAsyncPaused()) << "the next frame finds the kit running";

  // Without a kit world, or a world, nothing happens.
  UKynapseWorld* Bare = MakeWorld({});
  // CreateKitWorld was never called on this world, and a rebuild must not make up for that: it
  // replaces a kit world but does not create a first one.
  UKynapseWorld::RebuildKitWorld(Bare);
  EXPECT_EQ(Bare->GetKitWorld(), nullptr);
  UKynapseWorld::RebuildKitWorld(nullptr);
}

TEST(KynapseWorldTest, EachFrameAdvancesTheKitClockAndLeavesItRunning) {
  FTestLevelBuilder Level;
  UKynapseWorld* World = MakeWorld({});
  World->CreateKitWorld();
  // GetCurrentKynapseWorld goes by this reference in the level's world info, so it has to be set
  // before the lookup.
  Level.GetWorldInfo()->KynapseWorld = World;
  EXPECT_EQ(GetCurrentKynapseWorld(), World);
  World->TickNavigation(Level.GetWorld(), 0.25f);
  World->TickNavigation(Level.GetWorld(), 0.5f);
  // Last and Async start at -1, a value the checks below reject, so a call that left them
  // unwritten would fail.
  FLOAT Current = 0.f, Last = -1.f, Async = -1.f;
  ASSERT_TRUE(World->GetKitTimings(Current, Last, Async));
  // The clock adds up the frame times: 0.25 + 0.5 = 0.75, which floats hold exactly.
  EXPECT_FLOAT_EQ(Current, 0.75f);
  EXPECT_GE(Last, 0.f);
  EXPECT_GE(Async, 0.f);
  EXPECT_FALSE(World->GetKitWorld()->GetEngine()->IsAsyncPaused());
  // Another kind of object is no navigation world.
  Level.GetWorldInfo()->KynapseWorld = UObject::GetTransientPackage();
  // The reference can hold any object, so the lookup has to test its class; the transient package
  // gives null.
  EXPECT_EQ(GetCurrentKynapseWorld(), nullptr);
}

TEST(KynapseWorldTest, ShuttingTheKitDownLetsGoOfItsWorldsAndTheNextUseStartsItAgain) {
  UKynapseWorld* World = MakeWorld({});
  auto* PointLocks = ConstructObject<UKynapsePointLockManager>(World);
  World->Services = {PointLocks};
  World->CreateKitWorld();
  ASSERT_NE(World->GetKitWorld(), nullptr);
  // World itself lives on. The shutdown clears its kit world and the kit object of its service, so
  // neither keeps a pointer into the kit that has gone.
  ShutdownKynapse();
  EXPECT_FALSE(IsKynapseInitialized());
  EXPECT_FALSE(Ky::IsInitialized());
  EXPECT_EQ(World->GetKitWorld(), nullptr);
  EXPECT_EQ(PointLocks->mKitObject, nullptr);
  // With no kit world left, a tick has to return harmlessly even when it is given no engine world.
  World->TickNavigation(nullptr, 0.1f);

  // Asking for the context is what starts the kit again. The engine and the memory, ray cast and
  // log bridges must then be back in place.
  KynapseContext& Context = GetKynapseContext();
  EXPECT_TRUE(IsKynapseInitialized());
  EXPECT_NE(Context.mKitEngine, nullptr);
  EXPECT_NE(Ky::GetMemoryBridge(), nullptr);
  EXPECT_NE(Ky::GetRayCastBridge(), nullptr);
  EXPECT_NE(Ky::GetLogSink(), nullptr);
  // The kit world is asked for again explicitly, and the service, still listed in World, has to
  // start a second time with it.
  World->CreateKitWorld();
  EXPECT_NE(World->GetKitWorld(), nullptr);
  EXPECT_EQ(PointLocks->mKitObject, World->GetKitWorld()->GetPointLockService());
}

TEST(KynapseWorldTest, LoadingAWorldCountsItAndBuildsItsKitWorld) {
  UKynapseWorld* World = MakeWorld({MakeFamily(TEXT("NavLoad"), TEXT("Guards"))});
  // The counter is static and other tests may have raised it, so the growth is compared and not
  // the total.
  const INT Before = UKynapseWorld::LoadedWorldCount;
  // CreateKitWorld is not called here: PostLoad alone has to produce the kit world checked below.
  World->PostLoad();
  EXPECT_EQ(UKynapseWorld::LoadedWorldCount, Before + 1);
  ASSERT_NE(World->GetKitWorld(), nullptr);
  EXPECT_EQ(World->GetKitWorld()->GetDatabaseManager().GetDatabaseCount(), 1);
}

// The editor warns about a world without families when it is saved and when its families are
// emptied; nothing is blocked.
TEST(KynapseWorldTest, TheEditorWarnsOfAWorldWithoutFamilies) {
  // Kept so that the last line of the test can put it back, as the flag is global to the process.
  const UBOOL bWasEditor = GIsEditor;
  GIsEditor = TRUE;
  UPackage* Package = UPackage::CreatePackage(TEXT("NavEditorChecks"));
  UKynapseWorld* World = ConstructObject<UKynapseWorld>(Package, FName(TEXT("World")));
  // The array has one entry but no family. The warning must therefore look at the entries and not
  // just at the array's length.
  World->PathdataFamilies = {nullptr};
  // Boxes pile up over the whole run, so each check looks at how many were added and reads the
  // newest one.
  const size_t Shown = GetShownMessageBoxes().size();
  World->PreSave();
  std::vector<std::string> Boxes = GetShownMessageBoxes();
  ASSERT_EQ(Boxes.size(), Shown + 1);
  // Searched as a substring, so text around it does not matter. It names the package first and
  // then the full path of the world object.
  EXPECT_NE(Boxes.back().find("The package you are saving [NavEditorChecks] is invalid. No PathDataFamilies are "
                              "defined in it.\nAs a consequence,\n\n *AI WILL NOT WORK FOR ANY LEVEL*!!!\n\nTo fix it, "
                              "please add a reference to PathdataFamily assets in this actor [NavEditorChecks.World]"),
            std::string::npos)
      << Boxes.back();

  UProperty* Families = FindField<UProperty>(UKynapseWorld::StaticClass(), TEXT("PathdataFamilies"));
  ASSERT_NE(Families, nullptr);
  // Both numeric change types warn while no family is left, and removing an entry stays quiet. The
  // last case repeats change type 1 with a family present and expects silence.
  struct FCase {
    DWORD ChangeType;
    UBOOL bFamily;
    bool bWarns;
  } Cases[] = {{1, FALSE, true}, {32, FALSE, true}, {PCT_ArrayRemove, FALSE, false}, {1, TRUE, false}};
  for (const FCase& Case : Cases) {
    World->PathdataFamilies = {nullptr};
    // The null stays in front, so the array is [null, Guards]: one real family is enough to
    // prevent the warning.
    if (Case.bFamily) World->PathdataFamilies.AddItem(MakeFamily(TEXT("NavEditorChecks"), TEXT("Guards")));
    FPropertyChangedEvent Event;
    Event.Property = Families;
    Event.ChangeType = Case.ChangeType;
    const size_t Before = GetShownMessageBoxes().size();
    World->PostEditChangeProperty(Event);
    Boxes = GetShownMessageBoxes();
    ASSERT_EQ(Boxes.size(), Before + (Case.bWarns ? 1 : 0)) << "change " << Case.ChangeType;
    if (Case.bWarns) {
      EXPECT_NE(Boxes.back().find("It is forbidden to leave the KynapseWorld PathDataFamilies\narray empty or filled "
                                  "with None values.\nDO NOT SAVE YOUR PACKAGE IN THIS STATE!"),
                std::string::npos);
    }
  }
  GIsEditor = bWasEditor;
}

// -- The bridges ------------------------------------------------------------------------------

TEST(KynapseBridgeTest, AnAlignedBlockKeepsItsDistanceWordInsideTheRawBlock) {
  for (const SIZE_T Alignment : {1u, 2u, 4u, 8u, 16u, 64u}) {
    // A single allocation could be aligned by luck, so each alignment is tried eight times.
    for (int Repeat = 0; Repeat < 8; ++Repeat) {
      SCOPED_TRACE(testing::Message() << "alignment " << Alignment);
      BYTE* Address = (BYTE*)KyBridgeAlignedMalloc(Alignment, 24);
      ASSERT_NE(Address, nullptr);
      // Alignments of 1 and 2 are raised to 4, so a request for 1 still has to give an address
      // divisible by 4.
      EXPECT_EQ((UPTRINT)Address % (Alignment < 4 ? 4 : Alignment), 0u);
      DWORD Distance = 0;
      // The four bytes in front of the returned address hold the distance back to the start of the
      // raw block.
      std::memcpy(&Distance, Address - 4, 4);
      EXPECT_GE(Distance, 4u) << "the word lies in the block";
      BYTE* Raw = Address - Distance;
      // With a distance of 16, for example, the raw block must be at least 16 + 24 = 40 bytes
      // long.
      EXPECT_GE(appMallocSize(Raw), Distance + 24) << "the caller's bytes lie in the block";
      // The fill begins at Address, so it leaves the distance word in front of it intact for the
      // free that follows.
      std::memset(Address, 0xAB, 24);
      KyBridgeAlignedFree(Address);
    }
  }
  KyBridgeAlignedFree(nullptr);
}

TEST(KynapseBridgeTest, TheLogLineIsFormattedAndBounded) {
  // The last argument is printed in the first pair of brackets and the one before it in the
  // second, so 2 and 108166 come out as [108166][2].
  EXPECT_EQ(FormatKynapseLogLine("Bot.cpp", 42, "Bot::Initialize", "duplicate name", 2, 108166),
            FString(TEXT(" \"[108166][2] duplicate name\" at Bot.cpp(42) in [Bot::Initialize] :\n")));
  EXPECT_EQ(FormatKynapseLogLine(nullptr, 1, nullptr, "m", 3, 4),
            FString(TEXT(" \"[4][3] m\" at (null)(1) in [(null)] :\n")));
  const std::string Long(5000, 'x');
  const FString Line = FormatKynapseLogLine("F.cpp", 7, "F", Long.c_str(), 1, 2);
  // The 5000-character message is cut at the limit of 2047, which drops the closing quote and the
  // location as well.
  EXPECT_EQ(Line.Len(), 2047);
  EXPECT_EQ(Line.Left(10), FString(TEXT(" \"[2][1] x")));
  // Characters, not bytes: a two-byte character counts once and is never cut in half.
  std::string Wide;
  for (int Index = 0; Index < 3000; ++Index) Wide += "\xC3\xA9";
  const FString WideLine = FormatKynapseLogLine("F.cpp", 7, "F", Wide.c_str(), 1, 2);
  // The prefix takes 9 of the 2047 characters and leaves 2038 for the message. Each of those
  // counts as two in Len(), giving 9 + 4076 = 4085.
  EXPECT_EQ(WideLine.Len(), 9 + 2 * (2047 - 9));
}

TEST(KynapseBridgeTest, RayCastsAskTheEngineInEngineSpace) {
  FTestLevelBuilder Level;
  // A wall across the first axis at 300..320 engine units, 100 high.
  Level.SpawnStaticMeshBox(FBox(FVector(300, -200, 0), FVector(320, 200, 100)));
  const FVector From = KyEngineToKit(FVector(0, 0, 50));
  // The nines are markers: a refused segment must leave the position as it was.
  FVector Position(9, 9, 9), Normal(9, 9, 9);
  EXPECT_FALSE(KyBridgeRayCast(From, From, &Position, &Normal)) << "a segment without length is not clear";
  EXPECT_EQ(Position, FVector(9, 9, 9));
  // False means blocked. At height 50 the segment meets the wall, which reaches up to 100, while
  // the next one runs along the second axis at X = 0 and never gets near it. Both also show that
  // null outputs are accepted.
  EXPECT_FALSE(KyBridgeRayCast(From, KyEngineToKit(FVector(500, 0, 50)), nullptr, nullptr));
  EXPECT_TRUE(KyBridgeRayCast(From, KyEngineToKit(FVector(0, 500, 50)), nullptr, nullptr));
  // A segment passing 30 units above the wall: a half-size of 0.5 is half a unit (taken as it
  // is), 50 reaches the wall.
  const FVector High = KyEngineToKit(FVector(0, 0, 130));
  const FVector HighEnd = KyEngineToKit(FVector(500, 0, 130));
  // The sweep's underside is at 130 - 0.5 = 129.5, clear of the wall top at 100; with 50 it is at
  // 80 and hits. Were 0.5 converted from kit units it would be 50 as well, and this check would
  // fail.
  EXPECT_TRUE(KyBridgeSweep(High, HighEnd, 0.5f, nullptr, nullptr));
  EXPECT_FALSE(KyBridgeSweep(High, HighEnd, 50.f, nullptr, nullptr));
}

TEST(KynapseConversionTest, EngineAndKitSpaceDifferInUnitsAndTheSecondAxis) {
  // Lengths are divided by 100 and the second axis changes sign, while the third keeps its sign.
  EXPECT_EQ(KyEngineToKit(FVector(100, 200, -300)), FVector(1, -2, -3));
  EXPECT_EQ(KyKitToEngine(FVector(1, -2, -3)), FVector(100, 200, -300));
  EXPECT_FLOAT_EQ(KyEngineToKitLength(250.f), 2.5f);
  const FVector Direction = KyEngineToKitDirection(FVector(0, 300, 400));
  // Directions come out with length 1: (0, 300, 400) has length 500, which gives 0.6 and 0.8, and
  // Y is then mirrored.
  EXPECT_NEAR(Direction.Y, -0.6f, 1e-6f);
  EXPECT_NEAR(Direction.Z, 0.8f, 1e-6f);
  // A zero vector has no length to divide by and has to come back as zero.
  EXPECT_EQ(KyEngineToKitDirection(FVector()), FVector());
  const FVector Back = KyKitToEngineDirection(FVector(0, -3, 4));
  EXPECT_NEAR(Back.Y, 0.6f, 1e-6f);
  EXPECT_NEAR(Back.Z, 0.8f, 1e-6f);
}

}  // namespace

namespace {

// A pawn's stand-alone body follows it each frame; a map change, the kit's shutdown or the
// navigation world's end takes the body from its handle before the kit world goes, so it is
// destroyed once.
TEST(KynapseWorldHandlesTest, BodiesFollowTheirPawnsAndHandlesLetGoBeforeTheKitWorldGoes) {
  FTestLevelBuilder Level;
  UKynapseWorld* World = MakeWorld({});
  World->CreateKitWorld();
  // Set before the pawn gets its handle, since attaching the handle is what looks for the kit
  // world and makes the body.
  Level.GetWorldInfo()->KynapseWorld = World;
  APawn* Pawn = Level.Spawn<APawn>(FVector(100, 200, 300));
  ASSERT_NE(Pawn, nullptr);
  UKynapseBodyHandle* Handle = ConstructObject<UKynapseBodyHandle>(Pawn);
  Pawn->AttachComponent(Handle);
  Ky::Body* Body = Handle->GetBody();
  ASSERT_NE(Body, nullptr);
  ASSERT_EQ(World->GetKitWorld()->GetBodies().size(), 1u);

  // Written straight to the field, so the body can only learn of the move from the tick below.
  // -400 becomes -4, and 500 becomes -5 with the second axis mirrored.
  Pawn->Location = FVector(-400, 500, 0);
  World->TickNavigation(Level.GetWorld(), 0.1f);
  EXPECT_FLOAT_EQ(Body->Position.X, -4.f);
  EXPECT_FLOAT_EQ(Body->Position.Y, -5.f);

  UKynapseWorld::RebuildKitWorld(World);
  // Body points into the old kit world and is not read again. The rebuild does not make a new body
  // by itself; CreateKynapseObject has to be called for that.
  EXPECT_EQ(Handle->GetBody(), nullptr);
  EXPECT_TRUE(World->GetKitWorld()->GetBodies().empty());

  Handle->CreateKynapseObject();
  ASSERT_NE(Handle->GetBody(), nullptr);
  ShutdownKynapse();
  EXPECT_EQ(Handle->GetBody(), nullptr) << "the kit engine took the body";
  // The kit world has to come first, because the handle makes its body inside it.
  World->CreateKitWorld();
  Handle->CreateKynapseObject();
  ASSERT_NE(Handle->GetBody(), nullptr);
  World->ConditionalBeginDestroy();
  EXPECT_EQ(Handle->GetBody(), nullptr);
  EXPECT_EQ(World->GetKitWorld(), nullptr);
  // The world has begun its destruction, so the level must not refer to it while it is torn down.
  Level.GetWorldInfo()->KynapseWorld = nullptr;
}

}  // namespace

#include "UnContentRegistry.h"
#include "UnLevelContent.h"

namespace {

// The level's navigation world is loaded before its actors are placed: a placed pawn's body handle
// finds the kit world when it attaches.
TEST(KynapseWorldLoadTest, ALevelsNavigationWorldIsThereWhenItsActorsArePlaced) {
  // The navigation world has a package of its own, and the level refers to it just by name through
  // its world info.
  FContentPackage& Navigation = FContentRegistry::Get().DefinePackage(TEXT("NavPlacedWorld"));
  Navigation.AddObject(TEXT("KynapseWorld"), TEXT("Navigation"));
  FContentPackage& Content = FContentRegistry::Get().DefinePackage(TEXT("NavPlacedLevel"));
  Content.AddObject(TEXT("WorldInfo"), TEXT("WorldInfo"))
      .Set(TEXT("KynapseWorldName"), TEXT("\"NavPlacedWorld.Navigation\""));
  FContentObject& Walker = Content.AddObject(TEXT("Pawn"), TEXT("Walker"));
  // The component entry gives the full path of the sub-object defined on the next line: package,
  // actor, then component.
  Walker.Set(TEXT("Components(0)"), TEXT("NavPlacedLevel.Walker.BodyHandle"));
  Walker.AddSubObject(TEXT("KynapseBodyHandle"), TEXT("BodyHandle"));
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("NavPlacedLevel"), LOAD_None));
  {
    // The inner scope ends the level's life before the package definitions are removed below.
    FTestLevelBuilder Level(TEXT("NavPlacedLevel"));
    // Nothing here calls CreateKitWorld or CreateKynapseObject, so both the kit world and the body
    // have to come from loading and placing.
    ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
    UKynapseWorld* World = GetCurrentKynapseWorld(Level.GetWorld());
    ASSERT_NE(World, nullptr);
    ASSERT_NE(World->GetKitWorld(), nullptr);
    APawn* Placed = Level.FindActor<APawn>(TEXT("Walker"));
    ASSERT_NE(Placed, nullptr);
    UKynapseBodyHandle* Handle = nullptr;
    for (UActorComponent* Component : Placed->Components) {
      if (!Handle) Handle = Cast<UKynapseBodyHandle>(Component);
    }
    ASSERT_NE(Handle, nullptr);
    ASSERT_NE(Handle->GetBody(), nullptr);
    // Having a body is not enough: it must belong to the kit world of this level's navigation
    // world.
    EXPECT_EQ(Handle->GetBody()->GetWorld(), World->GetKitWorld());
  }
  // The registry outlives the test, so the definitions are taken out again.
  FContentRegistry::Get().RemovePackageDefinition(TEXT("NavPlacedLevel"));
  FContentRegistry::Get().RemovePackageDefinition(TEXT("NavPlacedWorld"));
}

}  // namespace
