// The built-in map's pathdata: its pathdata actor pours the cooked floor into the navigation
// world's database as play begins, and the mesh covers the room but not the pillar. The fight
// map's adds a gallery whose floor no guard can walk to from the room's.
//
// The blobs are cooked from the maps' geometry by the navigation kit. After changing a room's
// level geometry or static meshes, cook it again into the map's content with
//   GLOAM_SOURCE_DIR=<repo> build-ci/tests/GloamGameTests --gtest_also_run_disabled_tests
//     --gtest_filter='TestMapPathdataTest.DISABLED_CookTheMapsPathdataIntoItsContent'
// (the fight map's: DISABLED_CookTheFightMapsPathdataIntoItsContent; the navigation map's:
// DISABLED_CookTheNavMapsPathdataIntoItsContent).
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapsePathdata.h"
#include "KynapseVolumes.h"
#include "TestMapSupport.h"
#include "UnFile.h"
#include "UnLevel.h"
#include "UnStaticMeshComponent.h"
#include "UnStringConv.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const TCHAR* const PathdataActorName = TEXT("TestMapPathdata");

// The map's walkable and blocking geometry in kit space: the level's triangles and the boxes of
// its static meshes.
void GatherMapGeometry(ULevel& _Level, Ky::CookInput& _Out) {
  auto AddTriangle = [&](const FVector& _A, const FVector& _B, const FVector& _C, DWORD _Mask) {
    // The second axis is mirrored on the way to the kit: the corners go the other way round.
    for (const FVector& Corner : {_A, _C, _B}) {
      const FVector Kit = KyEngineToKit(Corner);
      _Out.Triangles.push_back((int)_Out.Vertices.size());
      _Out.Vertices.push_back(Ky::Vec3(Kit.X, Kit.Y, Kit.Z));
    }
    _Out.TriangleMasks.push_back(_Mask);
  };
  // The level's floor is the main room's: plain ground of the rooms' terrain type.
  const DWORD FloorMask = TerrainTypeToMask(2) | TerrainTypeToMask(30);
  const FCollisionTriangleMesh& Mesh = _Level.Geometry.GetMesh();
  for (const FCollisionTriangle& Triangle : Mesh.GetTriangles()) {
    const FVector& A = Mesh.GetVertices()[Triangle.Vertex[0]];
    const FVector& B = Mesh.GetVertices()[Triangle.Vertex[1]];
    const FVector& C = Mesh.GetVertices()[Triangle.Vertex[2]];
    const UBOOL bFacesUp = Abs(((B - A) ^ (C - A)).SafeNormal().Z) > 0.7f;
    AddTriangle(A, B, C, bFacesUp ? FloorMask : TerrainTypeToMask(2));
  }
  for (AActor* Actor : _Level.Actors) {
    AStaticMeshActor* MeshActor = Cast<AStaticMeshActor>(Actor);
    const UStaticMeshComponent* Component = MeshActor ? MeshActor->StaticMeshComponent : nullptr;
    // A mesh nobody bumps into (a handrail over the floor) is no obstacle.
    if (!Component || !Component->StaticMesh || !Component->BlockActors) continue;
    for (const FBox& Box : Component->StaticMesh->CollisionBoxes) {
      FCollisionTriangleMesh BoxMesh;
      BoxMesh.AddBox(Box);
      for (const FCollisionTriangle& Triangle : BoxMesh.GetTriangles()) {
        AddTriangle(Component->LocalToWorld.TransformFVector(BoxMesh.GetVertices()[Triangle.Vertex[0]]),
                    Component->LocalToWorld.TransformFVector(BoxMesh.GetVertices()[Triangle.Vertex[1]]),
                    Component->LocalToWorld.TransformFVector(BoxMesh.GetVertices()[Triangle.Vertex[2]]),
                    TerrainTypeToMask(2));
      }
    }
  }
  _Out.CellSize = 0.2f;
  _Out.CellHeight = 0.1f;
  _Out.PathdataId = 1;
}

TEST(TestMapPathdataTest, ThePathdataActorLoadsTheCookedRoomAsPlayBegins) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map.Level.GetWorld());
  ASSERT_NE(Navigation, nullptr) << "the world information names the navigation world";
  AKynapsePathdata* Pathdata = Map.Level.FindActor<AKynapsePathdata>(PathdataActorName);
  ASSERT_NE(Pathdata, nullptr);
  ASSERT_EQ(Pathdata->Pathdata.Num(), 1);
  const FKynapsePathdataEntry& Entry = Pathdata->Pathdata[0];
  ASSERT_NE(Entry.Family, nullptr);
  EXPECT_TRUE(Navigation->PathdataFamilies.ContainsItem(Entry.Family)) << "the navigation world's family";
  // In as the level is.
  EXPECT_EQ(Entry.LoadState, KPLS_Loaded);
  Ky::Database* Database = Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase(
      (const ANSICHAR*)FTCHARToANSI(*Entry.Family->GetName()));
  ASSERT_NE(Database, nullptr);
  const struct {
    const TCHAR* Where;
    FVector Point;
    UBOOL bOnMesh;
  } Cases[] = {{TEXT("the middle of the room"), FVector(0, 0, 0), TRUE},
               {TEXT("the players' start"), FVector(-700, 0, 0), TRUE},
               {TEXT("the south-east quarter"), FVector(500, -500, 0), TRUE},
               {TEXT("inside the pillar"), FVector(400, 400, 0), FALSE},
               {TEXT("outside the walls"), FVector(0, 1200, 0), FALSE}};
  for (const auto& Case : Cases) {
    Ky::NavPoint Point;
    const FVector Kit = KyEngineToKit(Case.Point + FVector(0, 0, 20));
    const Ky::LocateStatus Status = Database->Locate(Ky::Vec3(Kit.X, Kit.Y, Kit.Z), Point, 0.f, 0.5f);
    EXPECT_EQ(Status == Ky::LocateStatus::Inside, Case.bOnMesh) << Case.Where;
  }
}

// The cook of a map's content (see the top of the file); it rewrites the blob between the
// markers of the pathdata actor's block (both of its blobs).
void CookMapPathdataIntoItsContent(const TCHAR* _MapName) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map(_MapName);
  ASSERT_TRUE(Map.bLoaded);
  Ky::CookInput Input;
  GatherMapGeometry(*Map.Level.GetLevel(), Input);
  std::vector<unsigned char> Blob;
  ASSERT_TRUE(Ky::CookPathdata(Input, Blob));

  const std::string File =
      std::string(getenv("GLOAM_SOURCE_DIR")) + "/GloamGame/Content/" + (const ANSICHAR*)FTCHARToANSI(_MapName) + ".content";
  std::ifstream In(File);
  std::stringstream Text;
  Text << In.rdbuf();
  const std::string Content = Text.str();
  const std::string Begin = "        PathdataBlob=(\n";
  const std::string End = "    )))\n";
  const size_t BlobStart = Content.find(Begin);
  ASSERT_NE(BlobStart, std::string::npos);
  const size_t BlobEnd = Content.find(End, BlobStart);
  ASSERT_NE(BlobEnd, std::string::npos);
  std::string Bytes;
  for (size_t Index = 0; Index < Blob.size(); ++Index) {
    if (Index % 32 == 0) Bytes += "        ";
    Bytes += std::to_string((unsigned)Blob[Index]);
    if (Index + 1 < Blob.size()) Bytes += ",";
    if (Index % 32 == 31 || Index + 1 == Blob.size()) Bytes += "\n";
  }
  // The alternative blob is the same cook.
  std::ofstream Out(File);
  Out << Content.substr(0, BlobStart + Begin.size()) << Bytes << "    ),\n        PathdataBlobAlt=(\n" << Bytes
      << Content.substr(BlobEnd);
  std::printf("%zu bytes of pathdata written to %s\n", Blob.size(), File.c_str());
}

TEST(TestMapPathdataTest, DISABLED_CookTheMapsPathdataIntoItsContent) { CookMapPathdataIntoItsContent(TEXT("GloamTestMap")); }

TEST(TestMapPathdataTest, DISABLED_CookTheFightMapsPathdataIntoItsContent) { CookMapPathdataIntoItsContent(TEXT("GloamFightMap")); }

TEST(TestMapPathdataTest, DISABLED_CookTheNavMapsPathdataIntoItsContent) { CookMapPathdataIntoItsContent(TEXT("GloamNavMap")); }

// The fight map's gallery: its floor is on the mesh, and no path leads to it from the room's floor
// (where the archer shoots from over the balustrade, which is no obstacle).
TEST(TestMapPathdataTest, TheFightMapsGalleryIsOnTheMeshButNoGuardCanWalkThereFromTheRoom) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map(TEXT("GloamFightMap"));
  ASSERT_TRUE(Map.IsReady());
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map.Level.GetWorld());
  ASSERT_NE(Navigation, nullptr);
  AKynapsePathdata* Pathdata = Map.Level.FindActor<AKynapsePathdata>(TEXT("FightMapPathdata"));
  ASSERT_TRUE(Pathdata && Pathdata->Pathdata.Num() == 1 && Pathdata->Pathdata[0].Family);
  Ky::Database* Database = Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase(
      (const ANSICHAR*)FTCHARToANSI(*Pathdata->Pathdata[0].Family->GetName()));
  ASSERT_NE(Database, nullptr);
  auto KitPoint = [](const FVector& _World) {
    const FVector Kit = KyEngineToKit(_World + FVector(0, 0, 20));
    return Ky::Vec3(Kit.X, Kit.Y, Kit.Z);
  };
  const struct {
    const TCHAR* Where;
    FVector Point;
    UBOOL bOnMesh;
  } Cases[] = {{TEXT("the gallery's floor"), FVector(250, 300, 250), TRUE},
               {TEXT("the floor under the gallery"), FVector(250, 300, 0), FALSE},
               {TEXT("the archer's side of the balustrade"), FVector(-120, 280, 0), TRUE},
               {TEXT("under the balustrade"), FVector(-50, 280, 0), TRUE}};
  for (const auto& Case : Cases) {
    Ky::NavPoint Point;
    EXPECT_EQ(Database->Locate(KitPoint(Case.Point), Point, 0.f, 0.5f) == Ky::LocateStatus::Inside, Case.bOnMesh) << Case.Where;
  }
  Ky::PathQuery Query;
  Query.Start = KitPoint(FVector(-120, 280, 0));
  Query.End = KitPoint(FVector(250, 300, 250));
  Ky::Path Found;
  EXPECT_LT(Database->ComputePath(Query, Found), 0) << "a way up to the gallery";
}

}  // namespace
