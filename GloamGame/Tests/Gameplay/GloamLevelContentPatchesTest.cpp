// The level content patches: each changes its named actors only in a level of its package, the
// renderer-bound ones only on their renderers; the level-load hook runs them from the
// configuration; the built-in map's waypoint marker is moved as it loads.
#include "GloamIAVComponent.h"
#include "GloamLevelContentPatches.h"
#include "GloamLevelLoadHook.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnEmitter.h"
#include "UnLevelContent.h"
#include "UnShaderPlatform.h"
#include "UnStaticMeshComponent.h"
#include "UnStreaming.h"
#include "UnTargetPoint.h"
#include "UnVolume.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"
#include "Navigation/WaypointMovementActions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Runs the level patches on throwaway levels and compares the named actors before and after. The
// fixture makes one test map the package of every patch, so a level built under that name sets
// them all off and a level under another name none. The hook test swaps in a configuration cache
// instead and lets the level-loaded broadcast do the patching, and the last test loads the
// built-in map with the game's own configuration. The shader platform, GConfig and GGameIni are
// process-wide, so the fixture and FScopedGameConfig each put back what they change.
const TCHAR* const PatchedMap = TEXT("PatchedTestMap");

// The twenty words of a brush element, as the cooked data lays them out.
void ReadWords(const FBrushElement& _Element, FLOAT (&_Out)[20]) { memcpy(_Out, &_Element, sizeof(_Out)); }

// Each test gets a fresh fixture, so changes to Settings don't carry over to the next test; the
// shader platform does, being global.
class GloamLevelContentPatchesTest : public testing::Test {
protected:
  void SetUp() override {
    // One name serves eight settings, so a single level qualifies for all the patches at once. The
    // sub-level names differ from it because they are matched against streaming entries, not
    // against the level itself.
    FName Package(PatchedMap);
    Settings.StreamingVolumeShapesPackage = Settings.TowerStreamingPackage = Settings.WaypointActionResetPackage =
        Settings.WaypointLocationPackage = Settings.EmitterHidingPackage = Settings.IAVPaintingPackage =
            Settings.CinematicLinkPackage = Settings.TriggerVolumeFlagsPackage = Package;
    Settings.TowerSubLevelPackage = FName(TEXT("PatchedTestMap_Tower"));
    Settings.CinematicSubLevelPackage = FName(TEXT("PatchedTestMap_Cine"));
    // Must equal the name of the mesh built in the renderer test, since the painting's entry is
    // picked out by its mesh.
    Settings.IAVPaintingName = FName(TEXT("Painting_Anim"));
  }
  // Runs after a failed assertion in the test body too, so a platform set halfway through a test
  // does not leak into the next one.
  void TearDown() override { SetRHIShaderPlatform(SavedPlatform); }

  // The name matters more than the class here: the patches look their actors up by name, so a
  // wrong suffix leaves the actor unpatched.
  template <class T> T* Spawn(FTestLevelBuilder& _Level, const TCHAR* _Name, const FVector& _At = FVector()) {
    return _Level.Spawn<T>(_At, FRotator(), FName(_Name));
  }
  // Gives each element a 100-unit box at the origin. Those sizes land in words 16 to 18 and the
  // centre in words 12 to 14, so an unpatched element reads 0 in word 12 and 100 in word 18.
  ALevelStreamingVolume* SpawnVolumeWithElements(FTestLevelBuilder& _Level, const TCHAR* _Name, INT _Elements) {
    auto* Volume = Spawn<ALevelStreamingVolume>(_Level, _Name);
    for (INT Index = 0; Index < _Elements; ++Index) {
      FBrushElement Element;
      Element.X = Element.Y = Element.Z = 100.f;
      Volume->BrushComponent->BrushElements.AddItem(Element);
    }
    return Volume;
  }
  // Every patch, in the hook's order.
  void RunAll(FTestLevelBuilder& _Level) {
    // Each patch checks the package by itself, so a test may run all eight and look only at the
    // actors it spawned.
    PatchStreamingVolumeShapes(Settings, _Level.GetWorld(), _Level.GetLevel());
    PatchTowerStreamingFlag(Settings, _Level.GetWorld(), _Level.GetLevel());
    PatchWaypointActionReset(Settings, _Level.GetWorld(), _Level.GetLevel());
    PatchWaypointLocationCopy(Settings, _Level.GetWorld(), _Level.GetLevel());
    PatchEmitterHiding(Settings, _Level.GetWorld(), _Level.GetLevel());
    PatchIAVPaintingEntry(Settings, _Level.GetWorld(), _Level.GetLevel());
    PatchCinematicStreamingLink(Settings, _Level.GetWorld(), _Level.GetLevel());
    PatchTriggerVolumeFlags(Settings, _Level.GetWorld(), _Level.GetLevel());
  }

  FGloamLevelPatchSettings Settings;
  // Read while the fixture is constructed, before SetUp or any test body can change the platform.
  const EShaderPlatform SavedPlatform = GetRHIShaderPlatform();
};

// The names and counts are paired on purpose: _27 with two elements and _59 with one are patched,
// while _28 with three and _29 with two must be left as spawned.
TEST_F(GloamLevelContentPatchesTest, StreamingVolumeShapesGetTheirWordsOnlyWithTheExpectedElementCount) {
  FTestLevelBuilder Level(PatchedMap);
  ALevelStreamingVolume* Two = SpawnVolumeWithElements(Level, TEXT("LevelStreamingVolume_27"), 2);
  ALevelStreamingVolume* Three = SpawnVolumeWithElements(Level, TEXT("LevelStreamingVolume_28"), 3);
  ALevelStreamingVolume* One = SpawnVolumeWithElements(Level, TEXT("LevelStreamingVolume_59"), 1);
  ALevelStreamingVolume* OneButTwo = SpawnVolumeWithElements(Level, TEXT("LevelStreamingVolume_29"), 2);
  PatchStreamingVolumeShapes(Settings, Level.GetWorld(), Level.GetLevel());

  // A word index counts four-byte floats from the start of the element, so word 12 is at byte 48
  // and word 18 at byte 72.
  FLOAT Words[20];
  ReadWords(Two->BrushComponent->BrushElements(1), Words);
  EXPECT_EQ(Words[12], 230.5f);
  EXPECT_EQ(Words[18], 1349.0f);
  EXPECT_EQ(Words[11], 0.f) << "the rest stays";
  ReadWords(Two->BrushComponent->BrushElements(0), Words);
  EXPECT_EQ(Words[12], 0.f) << "only the second element";
  ReadWords(One->BrushComponent->BrushElements(0), Words);
  // These words give the region checked below. The centre is (121, -888, 0) and the full sizes are
  // (100, 2026, 958), so the lower corner is 121 - 50 = 71, -888 - 1013 = -1901 and 0 - 479 =
  // -479.
  EXPECT_EQ(Words[12], 121.0f);
  EXPECT_EQ(Words[13], -888.0f);
  EXPECT_EQ(Words[17], 2026.0f);
  EXPECT_EQ(Words[18], 958.0f);
  EXPECT_EQ(Words[16], 100.f);
  // Re-initialised: the region is the patched box.
  EXPECT_EQ(One->BrushComponent->BrushBox.Min, FVector(121.f - 50.f, -888.f - 1013.f, -479.f));
  // 0 and 100 are the values from spawning, so a patch that skipped the count check would show in
  // one of these elements.
  for (ALevelStreamingVolume* Untouched : {Three, OneButTwo}) {
    for (const FBrushElement& Element : Untouched->BrushComponent->BrushElements) {
      ReadWords(Element, Words);
      EXPECT_EQ(Words[12], 0.f) << *Untouched->GetName();
      EXPECT_EQ(Words[18], 100.f) << *Untouched->GetName();
    }
  }
}

// The two patches read the same platform in opposite ways, so each row checks both: either the
// emitters are hidden and the painting's entry is kept, or the emitters stay visible and the entry
// is reset.
TEST_F(GloamLevelContentPatchesTest, EmitterHidingOnlyOnTheNewerRenderersAndThePaintingEntryOnlyOnTheOlder) {
  struct FCase {
    EShaderPlatform Platform;
    UBOOL bNewer;
  };
  // The newer renderers are not one range of the list: SP_PCOGL comes last and still counts as
  // older.
  const FCase Cases[] = {{SP_PCD3D_SM3, FALSE}, {SP_PS3, FALSE}, {SP_XBOXD3D, FALSE}, {SP_PCD3D_SM4, TRUE},
                         {SP_PCD3D_SM5, TRUE},  {SP_Davadodez, TRUE}, {SP_Duriro, TRUE}, {SP_PCMANTLE, TRUE},
                         {SP_PCOGL, FALSE}};
  auto* Painting = ConstructObject<UStaticMesh>(UObject::GetTransientPackage(), FName(TEXT("Painting_Anim")));
  auto* Frame = ConstructObject<UStaticMesh>(UObject::GetTransientPackage(), FName(TEXT("PaintingFrame")));
  // Kept through the collections of the levels below.
  Painting->AddToRoot();
  Frame->AddToRoot();
  for (const FCase& Case : Cases) {
    // A new level for each row, because bHidden and the entry's reset values would otherwise
    // survive from the row before.
    FTestLevelBuilder Level(PatchedMap);
    auto* Hidden = Spawn<AStaticEmitter>(Level, TEXT("StaticEmitter_2"));
    auto* AlsoHidden = Spawn<AStaticEmitter>(Level, TEXT("StaticEmitter_4"));
    auto* Other = Spawn<AStaticEmitter>(Level, TEXT("StaticEmitter_3"));
    auto* IAV = Spawn<AGloamIAVActor>(Level, TEXT("GloamIAVActor_0"));
    ASSERT_TRUE(Hidden && AlsoHidden && Other && IAV && IAV->IAVComponent);
    // Makes sure the component is in the actor's array whether or not spawning put it there,
    // without listing it twice.
    if (IAV->IAVComponents.Num() == 0) IAV->IAVComponents.AddItem(IAV->IAVComponent);
    TArray<FGloamIAVMeshEntry>& Entries = IAV->IAVComponent->MeshEntries;
    // Emptied first so that index 0 is surely the painting and index 1 the frame in the checks
    // below.
    Entries.Empty();
    for (UStaticMesh* Mesh : {Painting, Frame}) {
      FGloamIAVMeshEntry Entry;
      Entry.Mesh = Mesh;
      // Starts at 2 because the patch writes 0; a starting value of 0 could not show whether the
      // patch ran.
      Entry.LODInUse = 2;
      Entry.BatchingIndex = FGloamIAVMeshEntry::BATCH_NotMergeable;
      Entries.AddItem(Entry);
    }
    // Set before the patches run, as they read the platform at the time of the call.
    SetRHIShaderPlatform(Case.Platform);
    RunAll(Level);
    EXPECT_EQ(Hidden->bHidden, Case.bNewer) << Case.Platform;
    EXPECT_EQ(AlsoHidden->bHidden, Case.bNewer) << Case.Platform;
    // Its number lies between the two hidden ones, so a match on a range or on the base name alone
    // would fail here.
    EXPECT_FALSE(Other->bHidden);
    // On SP_PCD3D_SM3 the entry drops from 2 to 0; on SP_PCD3D_SM5 it keeps its 2.
    EXPECT_EQ(Entries(0).LODInUse, Case.bNewer ? 2 : 0) << Case.Platform;
    EXPECT_EQ(Entries(0).BatchingIndex, Case.bNewer ? FGloamIAVMeshEntry::BATCH_NotMergeable : 0) << Case.Platform;
    EXPECT_EQ(Entries(1).LODInUse, 2) << "another mesh's entry";
  }
  Painting->RemoveFromRoot();
  Frame->RemoveFromRoot();
}

TEST_F(GloamLevelContentPatchesTest, TheOtherPatchesChangeTheirNamedActorsAndEntries) {
  FTestLevelBuilder Level(PatchedMap);
  AWorldInfo* Info = Level.GetWorldInfo();
  // Two suppressed entries differ only in package name, so clearing the flag on the wrong one is
  // noticed.
  auto* Tower = ConstructObject<ULevelStreamingKismet>(Info);
  Tower->PackageName = Settings.TowerSubLevelPackage;
  Tower->bStreamingSuppressed = 1;
  auto* Elsewhere = ConstructObject<ULevelStreamingKismet>(Info);
  Elsewhere->PackageName = FName(TEXT("Elsewhere"));
  Elsewhere->bStreamingSuppressed = 1;
  auto* Cine = ConstructObject<ULevelStreamingKismet>(Info);
  Cine->PackageName = Settings.CinematicSubLevelPackage;
  // The patches are handed just the world and the level, so the entries have to be reachable
  // through the world info's list.
  Info->StreamingLevels.AddItem(Tower);
  Info->StreamingLevels.AddItem(Elsewhere);
  Info->StreamingLevels.AddItem(Cine);

  auto* Waypoint12 = Spawn<AWaypoint>(Level, TEXT("Waypoint_12"));
  auto* Reset = ConstructObject<UWaypointAction_SetMovementDefinition>(Waypoint12);
  // Any non-null object would do; the waypoint is at hand, and the later null check then proves
  // the reset.
  Reset->mMovementDefinition = Waypoint12;
  Waypoint12->mActions.AddItem(Reset);
  // Plain target points under waypoint names: the location copy goes by name and does not need an
  // AWaypoint. _30 is the source and _7 the one that moves.
  auto* From = Spawn<ATargetPoint>(Level, TEXT("Waypoint_30"), FVector(300, 40, 100));
  auto* To = Spawn<ATargetPoint>(Level, TEXT("Waypoint_7"), FVector(-200, 0, 100));
  auto* Volume15 = Spawn<ALevelStreamingVolume>(Level, TEXT("LevelStreamingVolume_15"));
  auto* Volume31 = Spawn<ALevelStreamingVolume>(Level, TEXT("LevelStreamingVolume_31"));
  auto* Trigger = Spawn<ATriggerVolume>(Level, TEXT("TriggerVolume_3"));
  Trigger->TriggerFlags = 0xFF;
  ASSERT_TRUE(Waypoint12 && From && To && Volume15 && Volume31 && Trigger);

  RunAll(Level);
  EXPECT_EQ(Tower->bStreamingSuppressed, 0u);
  EXPECT_EQ(Elsewhere->bStreamingSuppressed, 1u);
  EXPECT_EQ(Reset->mMovementDefinition, nullptr);
  EXPECT_EQ(To->Location, FVector(300, 40, 100));
  // The cinematic link is made in both directions: each volume gets an info entry and a pointer to
  // the sub-level, and the sub-level lists both volumes. The count is asserted first because the
  // following lines index entry 0.
  for (ALevelStreamingVolume* Volume : {Volume15, Volume31}) {
    ASSERT_EQ(Volume->StreamingLevelInfo.Num(), 1);
    EXPECT_EQ(Volume->StreamingLevelInfo(0).mPackageName, Settings.CinematicSubLevelPackage);
    EXPECT_EQ(Volume->StreamingLevelInfo(0).mSetting, 5);
    EXPECT_EQ(Volume->StreamingLevelInfo(0).mLabel, FString());
    EXPECT_EQ(Volume->StreamingLevels, TArray<ULevelStreaming*>({Cine}));
  }
  EXPECT_EQ(Cine->StreamingVolumes, TArray<ALevelStreamingVolume*>({Volume15, Volume31}));
  // 0x1C is bits 2, 3 and 4, so 0xFF becomes 0xE3: those three are cleared and the other five
  // kept.
  EXPECT_EQ(Trigger->TriggerFlags, 0xFFu & ~0x1Cu);
}

TEST_F(GloamLevelContentPatchesTest, ALevelOfAnotherPackageOrAMissingActorChangesNothing) {
  {
    // The actors have the right names and the right element count, so the package name alone must
    // stop the patches.
    FTestLevelBuilder Level(TEXT("SomeOtherMap"));
    ALevelStreamingVolume* Two = SpawnVolumeWithElements(Level, TEXT("LevelStreamingVolume_27"), 2);
    auto* To = Spawn<ATargetPoint>(Level, TEXT("Waypoint_7"), FVector(-200, 0, 100));
    auto* Trigger = Spawn<ATriggerVolume>(Level, TEXT("TriggerVolume_3"));
    auto* Emitter = Spawn<AStaticEmitter>(Level, TEXT("StaticEmitter_2"));
    Trigger->TriggerFlags = 0xFF;
    // A newer renderer, so the emitter would be hidden if only the platform were checked.
    SetRHIShaderPlatform(SP_PCD3D_SM5);
    RunAll(Level);
    FLOAT Words[20];
    ReadWords(Two->BrushComponent->BrushElements(1), Words);
    EXPECT_EQ(Words[12], 0.f);
    EXPECT_EQ(To->Location, FVector(-200, 0, 100));
    EXPECT_EQ(Trigger->TriggerFlags, 0xFFu);
    EXPECT_FALSE(Emitter->bHidden);
  }
  {
    // Only one of the pair: it stays where it is.
    FTestLevelBuilder Level(PatchedMap);
    auto* To = Spawn<ATargetPoint>(Level, TEXT("Waypoint_7"), FVector(-200, 0, 100));
    RunAll(Level);
    EXPECT_EQ(To->Location, FVector(-200, 0, 100));
  }
}

// The Game configuration for a test: a cache of its own, over the file it names (restored after).
class FScopedGameConfig {
public:
  // The old cache is already in SavedConfig when this body runs, because member initialisers come
  // first. GGameIni is a shared buffer, so its text is copied out before it is overwritten.
  explicit FScopedGameConfig(const FString& _File) {
    appStrncpy(SavedGameIni, GGameIni, MAX_INI_FILENAME);
    appStrncpy(GGameIni, *_File, MAX_INI_FILENAME);
    GConfig = &Config;
  }
  // The body runs before the Config member is destroyed, so GConfig is already back on the old
  // cache by the time this one goes away.
  ~FScopedGameConfig() {
    GConfig = SavedConfig;
    appStrncpy(GGameIni, SavedGameIni, MAX_INI_FILENAME);
  }
  FConfigCacheIni Config;

private:
  FConfigCacheIni* const SavedConfig = GConfig;
  TCHAR SavedGameIni[MAX_INI_FILENAME];
};

TEST_F(GloamLevelContentPatchesTest, TheHookPatchesEveryLevelAddedFromTheConfiguredPackages) {
  // The process id keeps test processes running at the same time from sharing a file.
  const std::string File =
      (std::filesystem::temp_directory_path() / ("PatchesTestGame-" + std::to_string(getpid()) + ".ini")).string();
  FScopedGameConfig Game(FString(File.c_str()));
  // GGameIni already holds the test's file name here, so the key goes there. It is the only
  // package set, which is why the emitter package must come out as none.
  Game.Config.SetString(TEXT("GloamGame.GloamLevelContentPatches"), TEXT("WaypointLocationPackage"), PatchedMap, GGameIni);
  FGloamLevelLoadHook* Hook = InstallGloamLevelLoadHook();
  ASSERT_NE(Hook, nullptr);
  EXPECT_EQ(InstallGloamLevelLoadHook(), Hook) << "one for the process";
  FTestLevelBuilder Level(PatchedMap);
  auto* From = Spawn<ATargetPoint>(Level, TEXT("Waypoint_30"), FVector(300, 40, 100));
  auto* To = Spawn<ATargetPoint>(Level, TEXT("Waypoint_7"), FVector(-200, 0, 100));
  // The test calls no patch itself; only the hook's listener on this broadcast can move the
  // waypoint.
  GLevelLoadedHook.Broadcast(Level.GetWorld(), Level.GetLevel());
  EXPECT_EQ(To->Location, From->Location);
  EXPECT_EQ(Hook->mSettings.WaypointLocationPackage, FName(PatchedMap));
  EXPECT_TRUE(Hook->mSettings.EmitterHidingPackage.IsNone()) << "not configured";
  EXPECT_EQ(Hook->LookupText(TEXT("Anything")), FString());
  // What the cache wrote of the test's file on its way out.
  Game.Config.Flush(TRUE);
  // The error code overload does not throw, so a file that cannot be removed does not fail the
  // test.
  std::error_code Ignored;
  std::filesystem::remove(File, Ignored);
}

TEST(TestMapLevelContentPatchTest, TheBuiltInMapsWaypoint7StandsOnWaypoint30OnceLoaded) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // The game's own configuration names the map.
  const FString Ini = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultGame.ini");
  {
    // In place before the map is made, since the waypoint is moved during the load.
    FScopedGameConfig Game(Ini);
    ASSERT_TRUE(Game.Config.LoadFile(*Ini));
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    // Looked up as AActor, so the test does not depend on the class the map gives its waypoints.
    AActor* Seven = Map.Level.FindActor<AActor>(TEXT("Waypoint_7"));
    AActor* Thirty = Map.Level.FindActor<AActor>(TEXT("Waypoint_30"));
    ASSERT_TRUE(Seven && Thirty);
    // Equal locations alone would also hold if _30 had been moved onto _7; the fixed coordinates
    // below rule that out.
    EXPECT_EQ(Seven->Location, Thirty->Location);
    EXPECT_EQ(Thirty->Location, FVector(-950, -150, 100)) << "the one that stays";
  }
}

}  // namespace
