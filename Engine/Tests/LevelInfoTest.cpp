// Level information, the level's game data and the levels' tickability.
#include "EngineChangesTestClasses.h"

#include "ScopedEngineConfig.h"
#include "UnClass.h"
#include "UnObjArchive.h"
#include "UnProp.h"

namespace {

// Worlds made by LoadLevel or by a test itself have to be put into Worlds, since TearDown cleans
// up just those before it collects garbage.
class LevelInfoTest : public testing::Test {
protected:
  void SetUp() override {
    // The test classes are registered before the setting names one of them, as the class is looked
    // up by that name.
    RegisterEngineChangesTestNatives();
    Config.Set(TEXT("Engine.Level"), TEXT("LevelInfoUserClass"), TEXT("EngineChangesTest.TestLevelInfo"));
  }
  void TearDown() override {
    for (UWorld* World : Worlds) World->CleanupWorld();
    UObject::CollectGarbage();
  }
  // A world of that name whose persistent level's content is in, as a map load leaves it.
  ULevel* LoadLevel(const TCHAR* _Name) {
    UWorld* World = UWorld::CreateNew(_Name, FALSE);
    if (!World) {
      // ADD_FAILURE is used because the ASSERT macros return without a value and cannot stand in a
      // function that returns a pointer.
      ADD_FAILURE() << "no world " << _Name;
      return nullptr;
    }
    Worlds.AddItem(World);
    EXPECT_TRUE(PopulateLevel(World, World->PersistentLevel));
    return World->PersistentLevel;
  }
  FScopedEngineConfig Config;
  TArray<UWorld*> Worlds;
};

// A name counts when it starts with "000_Verozada-", in upper or lower case, even if nothing
// follows the hyphen.
TEST_F(LevelInfoTest, VerozadaLevelsLoadUntickable) {
  struct FCase {
    const TCHAR* Name;
    UBOOL bTickable;
  };
  const FCase Cases[] = {
      {TEXT("000_Verozada-Intro"), FALSE},
      {TEXT("000_vErOzAdA-Outro"), FALSE},
      {TEXT("000_Verozada-"), FALSE},
      {TEXT("000_Verozada_Intro"), TRUE},  // the prefix ends with its hyphen
      {TEXT("000_Verozada"), TRUE},
      {TEXT("010_A_Persistent"), TRUE},
  };
  for (const FCase& Case : Cases) {
    ULevel* Level = LoadLevel(Case.Name);
    ASSERT_NE(Level, nullptr);
    EXPECT_EQ(Level->bIsTickable, Case.bTickable) << Case.Name;
  }
}

TEST_F(LevelInfoTest, EveryLevelHasAnInformationOfTheConfiguredClass) {
  UWorld* World = UWorld::CreateNew(TEXT("LevelInfoMade"), FALSE);
  Worlds.AddItem(World);
  ULevel* Level = World->PersistentLevel;
  ASSERT_NE(Level->LevelInfo, nullptr) << "made with the level";
  EXPECT_EQ(Level->LevelInfo->GetClass(), UTestLevelInfo::StaticClass());
  EXPECT_EQ(Level->LevelInfo->GetOuter(), Level);
  EXPECT_TRUE(Level->bIsTickable);

  // A level whose data held none gets one once its content is in.
  Level->LevelInfo = nullptr;
  ASSERT_TRUE(PopulateLevel(World, Level));
  ASSERT_NE(Level->LevelInfo, nullptr);
  EXPECT_EQ(Level->LevelInfo->GetClass(), UTestLevelInfo::StaticClass());

  // Without a loadable configured class, the engine's.
  Config.Set(TEXT("Engine.Level"), TEXT("LevelInfoUserClass"), TEXT("EngineChangesTest.NoSuchLevelInfo"));
  EXPECT_EQ(GetLevelInfoUserClass(), ULevelInfo::StaticClass());
}

TEST_F(LevelInfoTest, EntriesSavedWithOneValueLoadWithItInAllFour) {
  ULevelInfo* Info = ConstructObject<ULevelInfo>(UObject::GetTransientPackage());
  FLevelInfoEntry Entry;
  Entry.Key = 31;
  Entry.Values[0] = 7;
  Info->LevelInfoEntries.AddItem(Entry);
  // The two versions lie on either side of the change: at 74 the 7 comes back in all four places,
  // at 75 the entry comes back as 7, 0, 0, 0.
  for (INT Version : {74, 75}) {
    TArray<BYTE> Bytes;
    FObjectWriter Writer(Bytes);
    // Writer and reader get the same version, since the layout of the bytes depends on it.
    Writer.SetLicenseeVer(Version);
    Info->Serialize(Writer);
    ULevelInfo* Loaded = ConstructObject<ULevelInfo>(UObject::GetTransientPackage());
    FObjectReader Reader(Bytes);
    Reader.SetLicenseeVer(Version);
    Loaded->Serialize(Reader);
    ASSERT_EQ(Loaded->LevelInfoEntries.Num(), 1);
    const FLevelInfoEntry& Got = Loaded->LevelInfoEntries[0];
    EXPECT_EQ(Got.Key, 31);
    const INT Rest = Version < 75 ? 7 : 0;
    EXPECT_EQ(Got.Values[0], 7);
    EXPECT_EQ(Got.Values[1], Rest) << Version;
    EXPECT_EQ(Got.Values[2], Rest) << Version;
    EXPECT_EQ(Got.Values[3], Rest) << Version;
  }
}

TEST_F(LevelInfoTest, TheLevelsDataCarriesItsInformationByVersion) {
  UWorld* World = UWorld::CreateNew(TEXT("LevelInfoSaved"), FALSE);
  Worlds.AddItem(World);
  ULevel* Level = World->PersistentLevel;
  // The engine's own class, as older data holds it, with a setting of each kind.
  ULevelInfo* Old = ConstructObject<ULevelInfo>(Level);
  // The object is of the engine's class and not of the configured one, so a replacement on reading
  // shows in its class.
  Old->bLevelInfoFlag1 = 1;
  Old->bDiscardLightVolume = 1;
  Old->bIsCityHub = 1;
  Old->LevelInfoEntries.AddItem(FLevelInfoEntry{5, {1, 2, 3, 4}});
  Level->LevelInfo = Old;
  // Both members name one object, so each of the two reads can be checked against Old on its own.
  Level->mLevelExtraObject = Old;

  struct FCase {
    INT Version;
    UBOOL bInfoRead, bExtraRead, bReplaced;
  };
  // 12 and 13 are neighbours and fix where the information starts to be read. At 13 and 44 the
  // object read is exchanged for one of the configured class, at 69 it is kept; 44 and 69 are
  // samples, not the exact limits.
  const FCase Cases[] = {{12, FALSE, FALSE, FALSE}, {13, TRUE, FALSE, TRUE}, {44, TRUE, TRUE, TRUE}, {69, TRUE, TRUE, FALSE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Version);
    TArray<BYTE> Bytes;
    FObjectWriter Writer(Bytes);
    Writer.SetLicenseeVer(Case.Version);
    Level->SerializeGameAdditions(Writer);
    ULevel* Loaded = ConstructObject<ULevel>(UObject::GetTransientPackage());
    FObjectReader Reader(Bytes);
    Reader.SetLicenseeVer(Case.Version);
    Loaded->SerializeGameAdditions(Reader);
    // Reading has to stop exactly where writing did, or data following these items would be read
    // from the wrong place.
    EXPECT_EQ(Reader.Tell(), Bytes.Num()) << "every item written is read";
    EXPECT_EQ(Loaded->mLevelExtraObject, Case.bExtraRead ? Old : nullptr);
    if (!Case.bInfoRead) {
      // A level made by ConstructObject starts without an information, unlike one from CreateNew,
      // so null shows that nothing was read.
      EXPECT_EQ(Loaded->LevelInfo, nullptr);
      continue;
    }
    ASSERT_NE(Loaded->LevelInfo, nullptr);
    if (!Case.bReplaced) {
      EXPECT_EQ(Loaded->LevelInfo, Old);
      continue;
    }
    // The user class takes the entries and the carried flag; the rest keeps its defaults.
    ULevelInfo* New = Loaded->LevelInfo;
    EXPECT_EQ(New->GetClass(), UTestLevelInfo::StaticClass());
    EXPECT_EQ(New->GetOuter(), Loaded);
    EXPECT_TRUE(New->bLevelInfoFlag1);
    EXPECT_FALSE(New->bDiscardLightVolume);
    EXPECT_FALSE(New->bIsCityHub);
    ASSERT_EQ(New->LevelInfoEntries.Num(), 1);
    // The last of the values 1, 2, 3, 4 shows that the entry came over with more than its first
    // value.
    EXPECT_EQ(New->LevelInfoEntries[0].Values[3], 4);
  }
}

TEST_F(LevelInfoTest, SavingALevelDropsItsLightVolumeWhenItsInformationSaysSo) {
  ULevel* Level = LoadLevel(TEXT("LevelInfoLight"));
  for (UBOOL bDiscard : {FALSE, TRUE}) {
    // The first pass keeps the volume, so the second uses it again rather than allocate another
    // and lose the first.
    Level->PrecomputedLightVolume = Level->PrecomputedLightVolume ? Level->PrecomputedLightVolume : new FPrecomputedLightVolume;
    Level->LevelInfo->bDiscardLightVolume = bDiscard;
    Level->PreSave();
    EXPECT_EQ(Level->PrecomputedLightVolume == nullptr, bDiscard != 0);
  }
}

TEST_F(LevelInfoTest, TheCityHubFlagMarksTheLevelsStaticMeshes) {
  ULevel* Level = LoadLevel(TEXT("LevelInfoHub"));
  UWorld* World = Worlds.Last();
  // The level is passed as the last argument, so that the actor lands among those its flag marks.
  AStaticMeshActor* Mesh = Cast<AStaticMeshActor>(World->SpawnActor(AStaticMeshActor::StaticClass(), NAME_None, FVector(),
                                                                    FRotator(), nullptr, TRUE, FALSE, nullptr, nullptr,
                                                                    TRUE, Level));
  ASSERT_NE(Mesh, nullptr);
  FPropertyChangedEvent Changed;
  Changed.Property = ULevelInfo::StaticClass()->FindPropertyByName(FName(TEXT("bIsCityHub")));
  ASSERT_NE(Changed.Property, nullptr);

  // An information outside any level marks nothing.
  ULevelInfo* Loose = ConstructObject<ULevelInfo>(UObject::GetTransientPackage());
  Loose->bIsCityHub = 1;
  // The loose information is tried first, while the mesh is still unmarked; later a wrong mark
  // could not be told from a right one.
  Loose->PostEditChangeProperty(Changed);
  EXPECT_FALSE(Mesh->StaticMeshComponent->bCityHubMesh);

  Level->LevelInfo->bIsCityHub = 1;
  Level->LevelInfo->PostEditChangeProperty(Changed);
  EXPECT_TRUE(Mesh->StaticMeshComponent->bCityHubMesh);
  // The flag works both ways: clearing it takes the mark off the meshes again.
  Level->LevelInfo->bIsCityHub = 0;
  Level->LevelInfo->PostEditChangeProperty(Changed);
  EXPECT_FALSE(Mesh->StaticMeshComponent->bCityHubMesh);
}

}  // namespace
