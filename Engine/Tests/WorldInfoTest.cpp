// The world information's game additions: the map's localisation section, the rebuild flags and
// their setter, the map information after a seamless change, and the map check.
#include "EngineChangesTestClasses.h"

#include "UnArchiveMemory.h"
#include "UnClass.h"
#include "UnCrc.h"
#include "UnMapCheck.h"
#include "UnObjArchive.h"
#include "WorldInfoAdditions.h"

#include <vector>

namespace {

class WorldInfoTest : public testing::Test {
protected:
  void SetUp() override { RegisterEngineChangesTestNatives(); }
  void TearDown() override {
    GIsEditor = FALSE;
    GUseSeekFreeLoading = TRUE;
    if (GWorld && Worlds.ContainsItem(GWorld)) GWorld = nullptr;
    for (UWorld* World : Worlds) World->CleanupWorld();
    FMapCheck::Clear();
    UObject::CollectGarbage();
  }
  AWorldInfo* NewWorldInfo(const TCHAR* _MapName) {
    UWorld* World = UWorld::CreateNew(_MapName, FALSE);
    EXPECT_NE(World, nullptr) << _MapName;
    if (!World) return nullptr;
    Worlds.AddItem(World);
    return World->GetWorldInfo();
  }
  // The map check's entries as "key: message" lines.
  static std::vector<std::string> Entries() {
    std::vector<std::string> Lines;
    for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) Lines.push_back(std::string(*Entry.Key) + ": " + *Entry.Message);
    return Lines;
  }
  TArray<UWorld*> Worlds;
};

TEST_F(WorldInfoTest, TheMapsSectionIsItsNumberWithoutThePlayPrefix) {
  struct FCase {
    const TCHAR* Map;
    UBOOL bEditor;
    const TCHAR* Section;
  };
  const FCase Cases[] = {
      {TEXT("010_A_Persistent"), FALSE, TEXT("Tst_Maps_010")},
      {TEXT("UEDPIE011_A_Persistent"), TRUE, TEXT("Tst_Maps_011")},
      {TEXT("uedpc012_A_Persistent"), FALSE, TEXT("Tst_Maps_012")},
      // Each mode drops only its own prefix.
      {TEXT("UEDPIE013_A_Persistent"), FALSE, TEXT("Tst_Maps_UEDPIE013")},
      {TEXT("UEDPC014_A_Persistent"), TRUE, TEXT("Tst_Maps_UEDPC014")},
      {TEXT("NoUnderscore"), FALSE, TEXT("")},
  };
  for (const FCase& Case : Cases) {
    AWorldInfo* Info = NewWorldInfo(Case.Map);
    ASSERT_NE(Info, nullptr);
    GIsEditor = Case.bEditor;
    EXPECT_EQ(GetMapIniSectionName(Info), Case.Section) << Case.Map;
    GIsEditor = FALSE;
  }
  // After a seamless change the map it committed names the section.
  AWorldInfo* Info = NewWorldInfo(TEXT("020_B_Persistent"));
  Info->CommittedPersistentLevelName = FName(TEXT("030_C_Persistent"));
  EXPECT_EQ(GetMapIniSectionName(Info), "Tst_Maps_030");
}

TEST_F(WorldInfoTest, OldDataNeedsItsSpatializationRebuiltUnlessTheFlagsAreLocked) {
  AWorldInfo* Info = NewWorldInfo(TEXT("WorldInfoFlags"));
  ASSERT_NE(Info, nullptr);
  for (INT Version : {57, 58}) {
    for (UBOOL bLocked : {FALSE, TRUE}) {
      TArray<BYTE> Bytes;
      FObjectWriter Writer(Bytes);
      Writer.SetLicenseeVer(Version);
      Info->bSpatializationNeedsRebuild = 0;
      Info->Serialize(Writer);
      Info->bRebuildFlagsLocked = bLocked;
      FObjectReader Reader(Bytes);
      Reader.SetLicenseeVer(Version);
      Info->Serialize(Reader);
      EXPECT_EQ(Info->bSpatializationNeedsRebuild != 0, Version < 58 && !bLocked) << Version << " " << bLocked;
      Info->bRebuildFlagsLocked = 0;
    }
  }
}

TEST_F(WorldInfoTest, AfterASeamlessChangeTheMapInformationIsTheNewPersistentLevels) {
  AWorldInfo* Current = NewWorldInfo(TEXT("WorldInfoCurrent"));
  AWorldInfo* New = NewWorldInfo(TEXT("WorldInfoNew"));
  Current->SetMapInfo(ConstructObject<UMapInfo>(Current));
  New->SetMapInfo(ConstructObject<UMapInfo>(New));
  EXPECT_EQ(Current->GetMapInfo(), Current->MyMapInfo);

  ULevelStreamingPersistent* Persistent = ConstructObject<ULevelStreamingPersistent>(Current);
  Current->StreamingLevels.AddItem(Persistent);
  EXPECT_EQ(Current->GetMapInfo(), Current->MyMapInfo) << "no level loaded yet";
  Persistent->LoadedLevel = New->GetLevel();
  EXPECT_EQ(Current->GetMapInfo(), New->MyMapInfo);
  // Only the map's persistent entry counts.
  ULevelStreamingKismet* Scripted = ConstructObject<ULevelStreamingKismet>(Current);
  Scripted->LoadedLevel = New->GetLevel();
  Current->StreamingLevels[0] = Scripted;
  EXPECT_EQ(Current->GetMapInfo(), Current->MyMapInfo);
}

TEST_F(WorldInfoTest, TheMapCheckReportsRebuildsInOrderAndASecondWorldInformation) {
  AWorldInfo* Info = NewWorldInfo(TEXT("WorldInfoChecked"));
  GWorld = Worlds.Last();
  Info->KillZ = -1000.f;
  Info->bGuidancesBuilt = 0;
  Info->bNavigationNeedsRebuild = 1;
  Info->bSpatializationNeedsRebuild = 1;
  Info->bDialogBuilt = 0;
  FMapCheck::Clear();
  Info->CheckForErrors();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"RebuildGuidances: Guidances need to be rebuilt!",
                                                 "RebuildKynpaseWorld: Kynapse needs to be rebuilt!",
                                                 "RebuildSpatialization: Spatialization need to be rebuilt!",
                                                 "RebuildDialog: Dialog need to be rebuilt!"}));
  for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) {
    EXPECT_EQ(Entry.Object, nullptr);
    EXPECT_EQ(Entry.Severity, MCTYPE_LightingSeverity);
    EXPECT_EQ(Entry.Category, "UnErrorChecking");
  }

  // Everything built, and the engine's own finding.
  Info->bGuidancesBuilt = 1;
  Info->bNavigationNeedsRebuild = 0;
  Info->bSpatializationNeedsRebuild = 0;
  Info->bDialogBuilt = 1;
  Info->KillZ = GetDefault<AWorldInfo>()->KillZ;
  FMapCheck::Clear();
  Info->CheckForErrors();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"NoKillZ: Map should have KillZ set."}));

  // A level's own world information in a world that runs another: only the duplicate.
  AWorldInfo* Other = NewWorldInfo(TEXT("WorldInfoOther"));
  Other->KillZ = -1000.f;
  FMapCheck::Clear();
  Other->CheckForErrors();
  ASSERT_EQ(Entries(), (std::vector<std::string>{"DuplicateLevelInfo: Duplicate level info!"}));
  EXPECT_EQ(FMapCheck::GetEntries()[0].Object, Other);
  EXPECT_EQ(FMapCheck::GetEntries()[0].Severity, MCTYPE_KillZSeverity);
}

// The engine's CRC over equal-length data is affine: a change whose linear part is zero keeps the
// CRC. The 128 one-bit changes of a GUID span a space of 32 bits, so some combination of at most
// 33 of them is such a change.
FGuid FindCrcPreservingChange() {
  const auto Crc = [](const FGuid& G) {
    const DWORD Words[4] = {G.A, G.B, G.C, G.D};
    return appMemCrc(Words, sizeof(Words), 0);
  };
  const DWORD Zero = Crc(FGuid());
  // Gaussian elimination over the bits' linear parts, tracking which bits make up each row.
  struct FRow {
    DWORD Value;
    FGuid Bits;
  };
  std::vector<FRow> Basis;
  for (INT Bit = 0; Bit < 128; ++Bit) {
    FGuid One;
    DWORD* Words[4] = {&One.A, &One.B, &One.C, &One.D};
    *Words[Bit / 32] = 1u << (Bit % 32);
    FRow Row{Crc(One) ^ Zero, One};
    for (const FRow& Existing : Basis) {
      if ((Row.Value ^ Existing.Value) < Row.Value) {
        Row.Value ^= Existing.Value;
        Row.Bits = FGuid(Row.Bits.A ^ Existing.Bits.A, Row.Bits.B ^ Existing.Bits.B, Row.Bits.C ^ Existing.Bits.C,
                         Row.Bits.D ^ Existing.Bits.D);
      }
    }
    if (Row.Value == 0) return Row.Bits;
    Basis.push_back(Row);
    std::sort(Basis.begin(), Basis.end(), [](const FRow& X, const FRow& Y) { return X.Value > Y.Value; });
  }
  return FGuid();
}

TEST_F(WorldInfoTest, LightIdentitiesClashByTheirHashesEachKindApart) {
  AWorldInfo* Info = NewWorldInfo(TEXT("WorldInfoLights"));
  GWorld = Worlds.Last();
  Info->bGuidancesBuilt = Info->bDialogBuilt = 1;
  Info->KillZ = -1000.f;
  const FGuid Change = FindCrcPreservingChange();
  ASSERT_TRUE(Change.IsValid());
  const FGuid First(0x12345678, 0x9abcdef0, 0x0f1e2d3c, 0x4b5a6978);
  const FGuid Second(First.A ^ Change.A, First.B ^ Change.B, First.C ^ Change.C, First.D ^ Change.D);
  ASSERT_NE(First, Second);

  const auto MakeLight = [](const FGuid& Light, const FGuid& Lightmap) {
    UPointLightComponent* Component = ConstructObject<UPointLightComponent>(UObject::GetTransientPackage());
    Component->LightGuid = Light;
    Component->LightmapGuid = Lightmap;
    return Component;
  };
  // Other lights in memory must not disturb the count.
  for (TObjectIterator<ULightComponent> It; It; ++It) It->LightGuid = It->LightmapGuid = FGuid();
  UPointLightComponent* Pair[2] = {MakeLight(First, FGuid()), MakeLight(Second, FGuid())};
  // One identity as another light's light-map identity: a different kind, no clash.
  MakeLight(FGuid(), First);
  // Uncooked, the identities are hashed here.
  GUseSeekFreeLoading = FALSE;
  FMapCheck::Clear();
  Info->CheckForErrors();
  GUseSeekFreeLoading = TRUE;
  const auto ClashOf = [](const UObject* _Light) {
    return FString::Printf("Hashed LightGuid of lightcomponent (%s) clashes with another Guid!", *_Light->GetPathName());
  };
  const auto Reported = [](const FString& _Message) {
    return std::any_of(FMapCheck::GetEntries().begin(), FMapCheck::GetEntries().end(),
                       [&](const FMapCheckEntry& Entry) { return Entry.Message == _Message; });
  };
  INT Clashes = 0;
  for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) {
    if (Entry.Message.InStr(TEXT("clashes")) == INDEX_NONE) continue;
    ++Clashes;
    EXPECT_EQ(Entry.Key, "RebuildDialog");
    EXPECT_EQ(Entry.Severity, MCTYPE_KillZSeverity);
  }
  EXPECT_EQ(Clashes, 1);
  // Whichever of the pair the walk meets second is the one reported.
  EXPECT_NE(Reported(ClashOf(Pair[0])), Reported(ClashOf(Pair[1])));

  // Cooked, the stored hashes count, and a light without one is not checked.
  FMapCheck::Clear();
  Info->CheckForErrors();
  for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) EXPECT_EQ(Entry.Message.InStr(TEXT("clashes")), INDEX_NONE);
  UPointLightComponent* A = MakeLight(FGuid(), FGuid());
  UPointLightComponent* B = MakeLight(FGuid(), FGuid());
  A->LightmapGuidHash = B->LightmapGuidHash = 77;
  FMapCheck::Clear();
  Info->CheckForErrors();
  EXPECT_NE(Reported(ClashOf(A)), Reported(ClashOf(B)));
}

}  // namespace
