// Navigation data blobs, as a level's pathdata actor carries them: poured into the navigation
// world's database of their family, asked where the ground is, for ways across it and for what
// lies around, and taken out again as the level leaves.
#include "GloamFuzz.h"

#include "FuzzSupport.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapsePathdata.h"
#include "UnWorldInfo.h"

#include <cstring>
#include <vector>

namespace {

// Probes a grid of 5 by 5 points, from -12 to 12 in steps of 6. The seeds' floor ends at 10, so
// the outer points lie off it and the inner nine (-6, 0 and 6 each way) over it.
void AskAround(const Ky::Database& Database) {
  std::vector<Ky::NavPoint> Found;
  for (float X = -12.f; X <= 12.f; X += 6.f) {
    for (float Y = -12.f; Y <= 12.f; Y += 6.f) {
      Ky::NavPoint Point;
      // The nearest ground is asked for only when the point is not inside a polygon. A point that
      // neither call places is left out, so Found may be empty.
      if (Database.Locate(Ky::Vec3(X, Y, 0.5f), Point, 1.f) == Ky::LocateStatus::Inside ||
          Database.FindNearest(Ky::Vec3(X, Y, 0.f), 1.f, 4.f, Point) == Ky::LocateStatus::Hit) {
        Found.push_back(Point);
      }
    }
  }
  // Pairs points from both ends of the list. With nine found, Index 0, 2, 4 and 6 go to 8, 6, 4
  // and 2, so the middle one asks for a way to itself. Adding to Index, instead of subtracting
  // from the unsigned size, keeps an empty list out of the loop.
  for (size_t Index = 0; Index + 1 < Found.size(); Index += 2) {
    const Ky::NavPoint& From = Found[Index];
    const Ky::NavPoint& To = Found[Found.size() - 1 - Index];
    Ky::PathQuery Query;
    Query.Start = From.Position;
    Query.End = To.Position;
    Query.MaxVisited = 4096;
    Ky::Path Path;
    // A negative result means no path, and then there are no polygons to draw a straight path
    // through.
    if (Database.ComputePath(Query, Path) >= 0) {
      std::vector<Ky::Vec3> Points;
      Database.StraightPath(From.Position, To.Position, Path.Polys, Points);
    }
    Database.RayCast(From.Position, To.Position);
    std::vector<Ky::PolyRef> Neighbours;
    Database.GetNeighbours(From.Poly, Neighbours);
    std::vector<Ky::Vec3> Corners;
    Database.GetPolyVertices(From.Poly, Corners);
    std::vector<Ky::Database::OutlineEdge> Outline;
    Database.QueryLitRegionOutline(From, Outline, 64);
  }
  std::vector<Ky::PolyRef> Polys;
  Database.QueryPolys(Ky::Vec3(0.f, 0.f, 0.f), Ky::Vec3(20.f, 20.f, 5.f), Polys);
}

bool RunNavigation(const std::uint8_t* Data, std::size_t Size) {
  FTestLevelBuilder Level(TEXT("FuzzNavigationMap"));
  UKynapsePathdataFamily* Family = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Guards")));
  UKynapseWorld* Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage(), FName(TEXT("Navigation")));
  Navigation->PathdataFamilies.AddItem(Family);
  Navigation->CreateKitWorld();
  Level.GetWorldInfo()->KynapseWorld = Navigation;
  AKynapsePathdata* Pathdata = Level.Spawn<AKynapsePathdata>(FVector(0, 0, 100));
  if (!Pathdata || !Navigation->GetKitWorld()) return false;
  FKynapsePathdataEntry Entry;
  Entry.Family = Family;
  Entry.PathdataBlob.Add((INT)Size);
  if (Size > 0) std::memcpy(Entry.PathdataBlob.GetData(), Data, Size);
  Pathdata->Pathdata.AddItem(Entry);
  Pathdata->AddToKynapseWorld(Navigation);
  // Read from the actor's own array, since AddItem stored a copy and Entry does not see the load.
  // It is kept before the removal below, which ends the blob's stay in the world.
  const bool bLoaded = Pathdata->Pathdata[0].LoadState == KPLS_Loaded;
  if (const Ky::Database* Database = Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase("Guards")) {
    // A refused blob gets no queries, but it still goes through the removal below.
    if (bLoaded) AskAround(*Database);
  }
  Pathdata->RemoveFromKynapseWorld(Navigation);
  return bLoaded;
}

void MakeNavigationSeeds(std::vector<std::string>& OutSeeds) {
  // A floor; the same in tiles, with a raised step and lit ground.
  for (int Variant = 0; Variant < 2; ++Variant) {
    Ky::CookInput Input;
    Input.Vertices = {Ky::Vec3(-10, -10, 0), Ky::Vec3(10, -10, 0), Ky::Vec3(10, 10, 0), Ky::Vec3(-10, 10, 0)};
    // Two triangles sharing the diagonal from corner 0 to corner 2 make up the square floor.
    Input.Triangles = {0, 1, 2, 0, 2, 3};
    Input.TriangleMasks = {1, 1};
    Input.CellSize = 0.3f;
    Input.CellHeight = 0.1f;
    if (Variant == 1) {
      // The new corners take indices 4 to 7, after the floor's four. They form a square of 4 by 4,
      // raised by 0.3, which is three cells of height 0.1.
      Input.Vertices.insert(Input.Vertices.end(),
                            {Ky::Vec3(2, 2, 0.3f), Ky::Vec3(6, 2, 0.3f), Ky::Vec3(6, 6, 0.3f), Ky::Vec3(2, 6, 0.3f)});
      Input.Triangles.insert(Input.Triangles.end(), {4, 5, 6, 4, 6, 7});
      // One mask for each triangle, in their order, so the list grows with the triangles. The lit
      // one is the floor's second, the half where Y is greater than X, which gives the lit outline
      // query something to follow.
      Input.TriangleMasks = {1, 1 | Ky::Database::TerrainLit, 1, 1};
      Input.TileSize = 32;
    }
    std::vector<unsigned char> Blob;
    // A variant that does not cook adds no seed.
    if (Ky::CookPathdata(Input, Blob)) OutSeeds.emplace_back(reinterpret_cast<const char*>(Blob.data()), Blob.size());
  }
}

}  // namespace

extern const FFuzzTarget GFuzzNavigation = {"navigation", RunNavigation, MakeNavigationSeeds};
