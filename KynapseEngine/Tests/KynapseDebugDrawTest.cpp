/*
 * Follows the navigation debug commands from the typed word to what is drawn. A command flips a
 * switch in one global state; the next drawing step then makes or drops the mesh records of a
 * component attached to the world info, and a scene proxy renders them. The records point at
 * render entries that they do not own, so a record has to go no later than its entry. Since the
 * state outlasts a test, the fixture destroys it before and after each one. The obstacle dump is
 * the exception among the commands: it writes a file at once.
 */
#include <gtest/gtest.h>

#include "KynapseDebugDraw.h"
#include "KynapsePathDataRenderingComponent.h"
#include "KynapsePathdataTestSupport.h"
#include "NullRHI.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "RecordingPDI.h"
#include "UnFile.h"
#include "UnOutputDevice.h"

#include <filesystem>
#include <unistd.h>

namespace {

class KynapseDebugDrawTest : public FKynapsePathdataFixture {
protected:
  void SetUp() override {
    FKynapsePathdataFixture::SetUp();
    DestroyKynapseDebugDrawState();
    SavedWorld = GWorld;
    // Neither the command nor the drawing step is handed a world, so both depend on the global one
    // being the test level.
    GWorld = Level.GetWorld();
  }
  void TearDown() override {
    // Destroyed while the global still names the test level, whose world info the component may be
    // attached to; only then is the old world put back.
    DestroyKynapseDebugDrawState();
    GWorld = SavedWorld;
  }
  UBOOL Exec(const TCHAR* _Command) { return KynapseDebugExec(_Command, *GNull); }
  // Searches what is attached to the world info at this moment. Null therefore means detached, not
  // destroyed: a pointer kept from earlier may still name the component.
  UKynapsePathDataRenderingComponent* AttachedComponent() const {
    for (UActorComponent* Component : Level.GetWorldInfo()->Components) {
      if (auto* Rendering = Cast<UKynapsePathDataRenderingComponent>(Component)) return Rendering;
    }
    return nullptr;
  }
  // The navigation tick's drawing step.
  void Draw() { DrawNavigationDebug(); }

  UWorld* SavedWorld = nullptr;
};

TEST_F(KynapseDebugDrawTest, EveryWordFlipsItsSwitchAndUnknownWordsAreNotTaken) {
  // Pairs each command with a pointer to the switch it has to flip, so one loop covers them all.
  // Among the spellings are one in lower case, one with leading blanks and one with a family name
  // after the word.
  const struct {
    const TCHAR* Command;
    INT KynapseDebugDrawState::*Switch;
  } Cases[] = {{TEXT("KyDrawNavMesh"), &KynapseDebugDrawState::DrawNavMesh},
               {TEXT("kydrawgraph"), &KynapseDebugDrawState::DrawGraph},
               {TEXT("KyDrawLPF"), &KynapseDebugDrawState::DrawLPF},
               {TEXT("KyDrawBot"), &KynapseDebugDrawState::DrawBot},
               {TEXT("KyDrawBody"), &KynapseDebugDrawState::DrawBody},
               {TEXT("KyDrawObstacles"), &KynapseDebugDrawState::DrawObstacles},
               {TEXT("KyDrawPathObjects"), &KynapseDebugDrawState::DrawPathObjects},
               {TEXT("KyDrawConnectivity"), &KynapseDebugDrawState::DrawConnectivity},
               {TEXT("KyDrawAdditionalGraphOnly"), &KynapseDebugDrawState::DrawAdditionalGraphOnly},
               {TEXT("  KyDrawLockedEdges Guards"), &KynapseDebugDrawState::DrawLockedEdges}};
  // Each command runs twice, 0 to 1 and back to 0, so a case starts from the state in which the
  // table began.
  for (const auto& Case : Cases) {
    EXPECT_TRUE(Exec(Case.Command)) << Case.Command;
    EXPECT_EQ(GetKynapseDebugDrawState().*Case.Switch, 1) << Case.Command;
    EXPECT_TRUE(Exec(Case.Command)) << Case.Command;
    EXPECT_EQ(GetKynapseDebugDrawState().*Case.Switch, 0) << Case.Command;
  }
  // The whole word has to match: neither a longer word that begins with a known one nor a mere
  // prefix is taken. The false result tells the caller that the command is still unhandled.
  for (const TCHAR* Unknown : {TEXT("KyDrawNavMeshes"), TEXT("KyDraw"), TEXT("STAT KYNAPSE"), TEXT("")}) {
    EXPECT_FALSE(Exec(Unknown)) << Unknown;
  }
  EXPECT_EQ(GetKynapseDebugDrawState().NavMeshDirty, 1) << "the mesh view is rebuilt at the next draw";
}

TEST_F(KynapseDebugDrawTest, ANameNoDatabaseBearsEmptiesTheSelectionAndAllGraphsDraw) {
  SpawnPathdata(TEXT("Guards"), CookFloor(1))->AddToKynapseWorld(Navigation);
  // The family is found although the case differs from the name of its database.
  EXPECT_TRUE(Exec(TEXT("KyDrawGraph GUARDS")));
  EXPECT_EQ(GetKynapseDebugDrawState().SelectedFamily, FString(TEXT("GUARDS")));
  EXPECT_TRUE(Exec(TEXT("KyDrawGraph Nobody")));
  EXPECT_EQ(GetKynapseDebugDrawState().SelectedFamily, FString());
  EXPECT_EQ(GetKynapseDebugDrawState().DrawGraph, 0) << "the toggle flips whatever the selection";

  // Without a navigation world the selection stays.
  GetKynapseDebugDrawState().SelectedFamily = TEXT("Guards");
  // With no navigation world there is no list of databases to check the name against, so the old
  // selection is left alone. The switch is flipped all the same.
  Level.GetWorldInfo()->KynapseWorld = nullptr;
  EXPECT_TRUE(Exec(TEXT("KyDrawGraph Nobody")));
  EXPECT_EQ(GetKynapseDebugDrawState().SelectedFamily, FString(TEXT("Guards")));
}

TEST_F(KynapseDebugDrawTest, TheNavMeshWordShowsARecordPerDatabaseThenTakesThemAway) {
  Navigation->PathdataFamilies.AddItem(GetFamily(TEXT("Guards")));
  Navigation->PathdataFamilies.AddItem(GetFamily(TEXT("Rats")));
  // A null family in the list is passed over: three items give two records, in the order of the
  // families.
  Navigation->PathdataFamilies.AddItem(nullptr);
  SpawnPathdata(TEXT("Guards"), CookFloor(1))->AddToKynapseWorld(Navigation);
  SpawnPathdata(TEXT("Rats"), CookFloor(2, 500.f))->AddToKynapseWorld(Navigation);

  EXPECT_TRUE(Exec(TEXT("KyDrawNavMesh")));
  Draw();
  UKynapsePathDataRenderingComponent* Component = AttachedComponent();
  ASSERT_NE(Component, nullptr);
  EXPECT_EQ(Component->GetFName(), FName(TEXT("KynapsePathDataRenderingComponent")));
  EXPECT_EQ(Component->GetOuter(), Level.GetWorldInfo());
  ASSERT_EQ(Component->mRecords.Num(), 2);
  EXPECT_EQ(Component->mRecords[0].Family, GetFamily(TEXT("Guards")));
  const FKynapseRenderEntry* Entry = Component->mRecords[0].Entry;
  ASSERT_GT(Entry->Vertices.Num(), 0);
  // Corners are not shared between triangles, so the vertex count is a multiple of three.
  EXPECT_EQ(Entry->Vertices.Num() % 3, 0);
  // The floor's triangles come back in engine space, inside the floor.
  EXPECT_GE(Entry->BoundsMin.X, -1000.f);
  EXPECT_LE(Entry->BoundsMax.Y, 1000.f);
  // Tells the units apart: left in the kit's scale, the floor would span about a hundredth of this
  // and fail.
  EXPECT_GT(Entry->BoundsMax.X - Entry->BoundsMin.X, 1500.f);
  EXPECT_NEAR(Entry->BoundsMax.Z, 0.f, 30.f);
  // A box extent is half a side, so a width above 1500 gives more than 700 here.
  EXPECT_GT(Component->Bounds.BoxExtent.X, 700.f) << "the bounds take in the records";

  EXPECT_TRUE(Exec(TEXT("KyDrawNavMesh")));
  Draw();
  EXPECT_EQ(AttachedComponent(), nullptr);
  // The detached component is still there but holds no record, so nothing in it refers to the old
  // entries.
  EXPECT_EQ(Component->mRecords.Num(), 0);
  EXPECT_FALSE(GetKynapseDebugDrawState().AnyToggleOn());

  // Drawn again: the same component, its records made afresh.
  EXPECT_TRUE(Exec(TEXT("KyDrawNavMesh")));
  Draw();
  EXPECT_EQ(AttachedComponent(), Component);
  EXPECT_EQ(Component->mRecords.Num(), 2);
}

TEST_F(KynapseDebugDrawTest, PathdataComingOrGoingWhileShownDropsItsRecord) {
  Navigation->PathdataFamilies.AddItem(GetFamily(TEXT("Guards")));
  Navigation->PathdataFamilies.AddItem(GetFamily(TEXT("Rats")));
  AKynapsePathdata* Guards = SpawnPathdata(TEXT("Guards"), CookFloor(1));
  AKynapsePathdata* Rats = SpawnPathdata(TEXT("Rats"), CookFloor(2));
  Guards->AddToKynapseWorld(Navigation);
  Rats->AddToKynapseWorld(Navigation);
  Exec(TEXT("KyDrawNavMesh"));
  Draw();
  ASSERT_EQ(AttachedComponent()->mRecords.Num(), 2);

  // Takes effect without a drawing step: the record of the removed database goes at once, while
  // that of the other family stays.
  Guards->RemoveFromKynapseWorld(Navigation);
  UKynapsePathDataRenderingComponent* Component = AttachedComponent();
  ASSERT_NE(Component, nullptr) << "attached again";
  ASSERT_EQ(Component->mRecords.Num(), 1);
  EXPECT_EQ(Component->mRecords[0].Family, GetFamily(TEXT("Rats")));
  // Coming back is not symmetrical with going: the database is in the world again, but its record
  // waits for a new draw.
  Guards->AddToKynapseWorld(Navigation);
  EXPECT_EQ(Component->mRecords.Num(), 1) << "until the mesh is drawn again";
}

TEST_F(KynapseDebugDrawTest, AResetKeepsOnlyTheGraphEdgeSwitches) {
  for (const TCHAR* Command : {TEXT("KyDrawNavMesh"), TEXT("KyDrawGraph"), TEXT("KyDrawBot"), TEXT("KyDrawObstacles"),
                               TEXT("KyDrawAdditionalGraphOnly"), TEXT("KyDrawLockedEdges"), TEXT("KyDrawConnectivity")}) {
    Exec(Command);
  }
  SpawnPathdata(TEXT("Guards"), CookFloor(1))->AddToKynapseWorld(Navigation);
  Navigation->PathdataFamilies.AddItem(GetFamily(TEXT("Guards")));
  Draw();
  UKynapsePathDataRenderingComponent* Component = AttachedComponent();
  ASSERT_NE(Component, nullptr);
  ASSERT_EQ(Component->mRecords.Num(), 1);
  ResetDebugDraw();
  const KynapseDebugDrawState& State = GetKynapseDebugDrawState();
  // The switches hold 0 or 1, so a sum of zero proves that each of them is off.
  EXPECT_EQ(State.DrawNavMesh + State.NavMeshDirty + State.DrawGraph + State.DrawBot + State.DrawObstacles +
                State.DrawConnectivity + State.DrawLPF + State.DrawBody + State.DrawPathObjects,
            0);
  EXPECT_EQ(State.DrawAdditionalGraphOnly, 1);
  EXPECT_EQ(State.DrawLockedEdges, 1);
  EXPECT_EQ(State.RenderEntries.Num(), 0);
  // No record keeps an entry that went.
  EXPECT_EQ(Component->mRecords.Num(), 0);
  EXPECT_EQ(AttachedComponent(), nullptr);
  // Both calls have to cope with a component left without records and with all drawing switched
  // off.
  Component->UpdateBounds();
  Draw();
}

TEST_F(KynapseDebugDrawTest, TheProxyDrawsEachRecordWithItsFamilysColourInvertedOnRequest) {
  UKynapsePathdataFamily* Guards = GetFamily(TEXT("Guards"));
  Guards->FamilyColor = FColor(200, 100, 50, 255);
  Guards->bInvertColor = 1;
  // Lives on the stack, so its record has to be removed from the component before the test ends.
  FKynapseRenderEntry Entry;
  Entry.AddTriangle(FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 100, 0), FColor(1, 2, 3, 4), FColor(1, 2, 3, 4),
                    FColor(1, 2, 3, 4));
  Entry.AddTriangle(FVector(0, 0, 0), FVector(0, 100, 0), FVector(-100, 0, 0), FColor(1, 2, 3, 4), FColor(1, 2, 3, 4),
                    FColor(1, 2, 3, 4));
  UKynapsePathDataRenderingComponent* Component =
      ConstructObject<UKynapsePathDataRenderingComponent>(Level.GetWorldInfo());
  Component->AddRecord(&Entry, Guards);
  Component->UpdateBounds();
  // The corners span -100 to 100 in X, 0 to 100 in Y and nothing in Z; half of each side gives
  // 100, 50, 0.
  EXPECT_EQ(Component->Bounds.BoxExtent, FVector(100, 50, 0));

  // Started before the proxy is made, since the record's vertex and index resources are created
  // for rendering.
  RHIInit(TRUE);
  FKynapsePathDataSceneProxy* Proxy = static_cast<FKynapsePathDataSceneProxy*>(Component->CreateSceneProxy());
  FRecordingPDI PDI;
  FSceneView View;
  Proxy->DrawDynamicElements(&PDI, &View, Proxy->GetDepthPriorityGroup(&View));
  // One mesh for the whole record, with both triangles in it.
  ASSERT_EQ(PDI.Meshes.size(), 1u);
  EXPECT_EQ(PDI.Meshes[0].NumPrimitives, 2u);
  FLinearColor Color;
  ASSERT_TRUE(PDI.Meshes[0].MaterialRenderProxy->GetVectorValue(FName(TEXT("FamilyColor")), &Color));
  // Inversion takes each channel from 255: 200, 100, 50 becomes 55, 155, 205. The family's colour
  // reaches the material as a parameter; the vertices keep their own.
  EXPECT_NEAR(Color.R, 55.f / 255.f, 1e-4f);
  EXPECT_NEAR(Color.G, 155.f / 255.f, 1e-4f);
  EXPECT_NEAR(Color.B, 205.f / 255.f, 1e-4f);
  const FKynapsePathDataRenderRecord* Record = Component->FindRecord(&Entry);
  ASSERT_NE(Record, nullptr);
  ASSERT_TRUE(Record->Resources->IsCreated());
  EXPECT_EQ(Record->Resources->GetIndices(), TArray<DWORD>({0, 1, 2, 3, 4, 5}));
  // Red, green and blue are passed on, but the alpha of 4 is replaced by 255.
  EXPECT_EQ(Record->Resources->GetVertices()[0].Color, FColor(1, 2, 3, 255));
  EXPECT_EQ(Record->Resources->GetVertices()[0].TangentZ.Z, 255);
  // The test asked for this proxy directly and gave it to no scene, so it deletes it itself.
  delete Proxy;

  RemoveRenderEntry(Component, &Entry);
  // Removing an entry that has no record any more does nothing, so callers need not check first.
  RemoveRenderEntry(Component, &Entry);
  EXPECT_EQ(Component->mRecords.Num(), 0);
  Component->UpdateBounds();
  EXPECT_EQ(Component->Bounds.SphereRadius, 0.f);
  // Lets the queued rendering work finish before the RHI under it is shut down.
  FlushRenderingCommands();
  RHIExit();
}

TEST_F(KynapseDebugDrawTest, TheObstacleDumpGoesToTheGamesLogFolderAndIsTakenOnceWritten) {
  // The process id keeps test runs that go on at the same time out of each other's folders.
  const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("gloam_kydump_" + std::to_string(getpid()));
  std::filesystem::create_directories(Root / "a" / "b");
  const FString SavedBase = appBaseDir();
  // The dump folder is found two levels above the base directory, so a base of a/b under the root
  // leads to GloamGame/Logs/Kynapse under the root.
  appSetBaseDir(*(FString((Root / "a" / "b").string().c_str()) + TEXT("/")));
  const FString Expected = FString((Root / "GloamGame" / "Logs" / "Kynapse").string().c_str()) + TEXT("/");
  EXPECT_EQ(GetDumpDirectory(), Expected);

  Level.GetWorldInfo()->KynapseWorld = nullptr;
  // Here the result tells whether the file was written, whereas the drawing words are taken even
  // without a navigation world.
  EXPECT_FALSE(Exec(TEXT("KyDumpObstaclesToFile")));
  EXPECT_FALSE(std::filesystem::exists(Root / "GloamGame" / "Logs" / "Kynapse" / "Kynapse.obstacles"));
  Level.GetWorldInfo()->KynapseWorld = Navigation;
  // The test never made the log folder, so the dump has to create it on the way.
  EXPECT_TRUE(Exec(TEXT("KyDumpObstaclesToFile"))) << "written: the command was done";
  EXPECT_TRUE(std::filesystem::exists(Root / "GloamGame" / "Logs" / "Kynapse" / "Kynapse.obstacles"));

  // The base directory belongs to the whole process and would mislead later tests if it kept
  // naming a removed folder.
  appSetBaseDir(*SavedBase);
  std::filesystem::remove_all(Root);
}

}  // namespace
