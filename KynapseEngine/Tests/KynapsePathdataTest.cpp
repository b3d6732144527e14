/*
 * Drives the pathdata actor through a real navigation world and checks what its kit databases hold
 * afterwards. Each test cooks a small floor into a blob, puts it in an actor's entry under a
 * family name, and adds or removes the actor by hand, by level streaming or by the start of play.
 * Two results are compared throughout: the entry's LoadState and the database found under the
 * family's name. They must change together, so a refused blob leaves the entry unloaded and the
 * database without data.
 */
#include <gtest/gtest.h>

#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapsePathdata.h"
#include "KynapsePathdataTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnShaderPlatform.h"
#include "UnWorldInfo.h"

namespace {

class KynapsePathdataTest : public FKynapsePathdataFixture {};

TEST_F(KynapsePathdataTest, AddingTwiceLoadsOnceAndRemovingTwiceUnloadsOnce) {
  AKynapsePathdata* Pathdata = SpawnPathdata(TEXT("Guards"), CookFloor(1));
  ASSERT_EQ(FindDatabase(TEXT("Guards")), nullptr) << "a family the world does not list has no database yet";
  INT Told = 0;
  FHookRegistration Listening = AKynapsePathdata::OnNavigationDataChanged.Add([&](UKynapseWorld* _World) {
    EXPECT_EQ(_World, Navigation);
    ++Told;
  });

  EXPECT_EQ(Pathdata->AddToKynapseWorld(Navigation), 1);
  EXPECT_EQ(Told, 1);
  // The lookup ignores case: the family was spawned as "Guards" and is found as "guards".
  Ky::Database* Database = FindDatabase(TEXT("guards"));
  ASSERT_NE(Database, nullptr) << "made on add";
  EXPECT_EQ(Pathdata->Pathdata[0].LoadState, KPLS_Loaded);
  EXPECT_EQ(Database->GetLoadedCount(), 1);
  // The revision moves when data goes in or out, so an equal number after the second add proves
  // that nothing was reloaded, which a loaded count of 1 alone would not show.
  const INT Revision = Database->GetDataRevision();
  Pathdata->AddToKynapseWorld(Navigation);
  EXPECT_EQ(Database->GetDataRevision(), Revision) << "a second add while loaded does nothing";
  EXPECT_EQ(Told, 1) << "nor tells anyone";

  EXPECT_EQ(Pathdata->RemoveFromKynapseWorld(Navigation), 1);
  EXPECT_EQ(Pathdata->Pathdata[0].LoadState, KPLS_NotLoaded);
  EXPECT_FALSE(Database->HasData());
  const INT Removed = Database->GetDataRevision();
  Pathdata->RemoveFromKynapseWorld(Navigation);
  EXPECT_EQ(Database->GetDataRevision(), Removed) << "a remove while not loaded does nothing";
  EXPECT_EQ(Told, 2) << "the remove told once";

  // A family whose database is missing: removal does nothing, and makes none.
  AKynapsePathdata* Other = SpawnPathdata(TEXT("Rats"), CookFloor(2));
  // The state is forced without any add, so the entry claims to be loaded while its family has no
  // database. The removal must then leave even the state as it was.
  Other->Pathdata[0].LoadState = KPLS_Loaded;
  Other->RemoveFromKynapseWorld(Navigation);
  EXPECT_EQ(FindDatabase(TEXT("Rats")), nullptr);
  EXPECT_EQ(Other->Pathdata[0].LoadState, KPLS_Loaded);
}

TEST_F(KynapsePathdataTest, ARefusedBlobLeavesTheEntryUnloaded) {
  const TArray<BYTE> Good = CookFloor(3);
  TArray<BYTE> Truncated = Good;
  Truncated.Remove(Truncated.Num() - 1);
  TArray<BYTE> OtherVersion = Good;
  // Only one byte changes and the length stays right, so the refusal cannot come from a size
  // check. The cast wraps 255 to 0, which still differs from the cooked value.
  OtherVersion[4] = (BYTE)(OtherVersion[4] + 1);
  const struct {
    const TCHAR* What;
    TArray<BYTE> Blob;
  } Cases[] = {{TEXT("empty"), TArray<BYTE>()},
               {TEXT("truncated by a byte"), Truncated},
               {TEXT("another version"), OtherVersion}};
  for (const auto& Case : Cases) {
    // All cases share the family "Guards" and so one database. The good blob after the loop
    // therefore also shows that earlier refusals do not block a later load.
    AKynapsePathdata* Pathdata = SpawnPathdata(TEXT("Guards"), Case.Blob);
    Pathdata->AddToKynapseWorld(Navigation);
    EXPECT_EQ(Pathdata->Pathdata[0].LoadState, KPLS_NotLoaded) << Case.What;
    Ky::Database* Database = FindDatabase(TEXT("Guards"));
    ASSERT_NE(Database, nullptr);
    EXPECT_FALSE(Database->HasData()) << Case.What;
  }
  AKynapsePathdata* Pathdata = SpawnPathdata(TEXT("Guards"), Good);
  Pathdata->AddToKynapseWorld(Navigation);
  EXPECT_EQ(Pathdata->Pathdata[0].LoadState, KPLS_Loaded) << "the blob they were made from";
}

TEST_F(KynapsePathdataTest, ShaderPlatformsFourToEightLoadTheAlternativeBlob) {
  // The platform setting outlives the fixture, so it is put back at the end for the tests that
  // follow.
  const EShaderPlatform Saved = GetRHIShaderPlatform();
  const struct {
    EShaderPlatform Platform;
    INT LoadState;
  } Cases[] = {{SP_PCD3D_SM3, KPLS_NotLoaded}, {SP_PCD3D_SM4, KPLS_LoadedAlt}, {SP_PCMANTLE, KPLS_LoadedAlt},
               {SP_PCOGL, KPLS_NotLoaded}};
  for (const auto& Case : Cases) {
    SetRHIShaderPlatform(Case.Platform);
    // Only the alternative blob is there.
    AKynapsePathdata* Pathdata = SpawnPathdata(TEXT("Guards"), TArray<BYTE>());
    // With the main blob empty, a platform that picks the main one ends as not loaded, and one
    // that picks this blob ends as KPLS_LoadedAlt. The state alone tells which blob was chosen.
    Pathdata->Pathdata[0].PathdataBlobAlt = CookFloor(4);
    Pathdata->AddToKynapseWorld(Navigation);
    EXPECT_EQ(Pathdata->Pathdata[0].LoadState, Case.LoadState) << (INT)Case.Platform;
    Pathdata->RemoveFromKynapseWorld(Navigation);
    EXPECT_EQ(Pathdata->Pathdata[0].LoadState, KPLS_NotLoaded);
  }
  SetRHIShaderPlatform(Saved);
}

TEST_F(KynapsePathdataTest, TheKitKeepsItsOwnCopyOfTheLoadedData) {
  AKynapsePathdata* Pathdata = SpawnPathdata(TEXT("Guards"), CookFloor(5));
  Pathdata->AddToKynapseWorld(Navigation);
  // The actor's blob goes (as it does when the actor is destroyed); the mesh stays usable.
  for (BYTE& Byte : Pathdata->Pathdata[0].PathdataBlob) Byte = 0xCD;
  Pathdata->Pathdata[0].PathdataBlob.Empty();
  Pathdata->Pathdata[0].PathdataBlob.Shrink();
  Level.GetWorld()->DestroyActor(Pathdata);
  Ky::Database* Database = FindDatabase(TEXT("Guards"));
  ASSERT_NE(Database, nullptr);
  Ky::NavPoint Point;
  // A point 10 units above the floor and well within its half size of 1000, so Locate can only
  // miss it if the mesh itself is damaged.
  const FVector Kit = KyEngineToKit(FVector(100, 100, 10));
  EXPECT_EQ(Database->Locate(Ky::Vec3(Kit.X, Kit.Y, Kit.Z), Point), Ky::LocateStatus::Inside);
  EXPECT_TRUE(Database->HasData()) << "destroying the actor takes nothing out of the kit";
}

TEST_F(KynapsePathdataTest, StreamingUsesTheLevelsFirstLivePathdataAndBeginPlayThePersistentOnes) {
  // Spawned first on purpose: a search that did not pass over destroyed actors would return this
  // one instead of Live.
  AKynapsePathdata* Doomed = SpawnPathdata(TEXT("Guards"), CookFloor(6));
  AKynapsePathdata* Live = SpawnPathdata(TEXT("Guards"), CookFloor(7));
  Level.GetWorld()->DestroyActor(Doomed);
  EXPECT_EQ(FindLevelPathdata(Level.GetLevel(), FALSE), Live);

  OnLevelStreamed(Level.GetLevel(), FALSE);
  EXPECT_EQ(Live->Pathdata[0].LoadState, KPLS_Loaded);
  OnLevelStreamed(Level.GetLevel(), TRUE);
  EXPECT_EQ(Live->Pathdata[0].LoadState, KPLS_NotLoaded);

  // Play begins in the persistent level: it pours its data in by itself.
  Live->PostBeginPlay();
  EXPECT_EQ(Live->Pathdata[0].LoadState, KPLS_Loaded);

  // Without a navigation world nothing happens.
  Live->RemoveFromKynapseWorld(Navigation);
  Level.GetWorldInfo()->KynapseWorld = nullptr;
  OnLevelStreamed(Level.GetLevel(), FALSE);
  Live->PostBeginPlay();
  EXPECT_EQ(Live->Pathdata[0].LoadState, KPLS_NotLoaded);
}

}  // namespace
