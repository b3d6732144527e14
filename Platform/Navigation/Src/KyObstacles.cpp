/*
 * Keeps a world's obstacles as upright prisms, a ground outline plus a height, and answers whether
 * one stands on a line or at a point. Made owns the objects and InWorld points at the ones that
 * count, so an obstacle is created, added, updated, then removed or destroyed. The queries, the
 * debug drawing and the file dump read InWorld alone. The queries filter by layer bits, then by
 * height, and leave the costlier outline tests for last.
 */
#include "KyObstacles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "KyDebugDraw.h"
#include "KyInternal.h"

namespace Ky {

ObstacleManager::~ObstacleManager() { DestroyAll(); }

Obstacle* ObstacleManager::CreateObstacle(std::uint32_t LayerMask, void* User) {
  Obstacle* New = new Obstacle;
  New->LayerMask = LayerMask;
  New->User = User;
  Made.push_back(New);
  return New;
}

void ObstacleManager::AddObstacle(Obstacle* InObstacle) {
  if (!InObstacle || InObstacle->bInWorld) return;
  InObstacle->bInWorld = true;
  InWorld.push_back(InObstacle);
}

void ObstacleManager::UpdateObstacle(Obstacle* InObstacle, const ObstacleShape& Shape, const Vec3& Velocity) {
  if (!InObstacle) return;
  InObstacle->Shape = Shape;
  InObstacle->Velocity = Velocity;
  ++InObstacle->NumUpdates;
}

void ObstacleManager::RemoveObstacle(Obstacle* InObstacle) {
  if (!InObstacle || !InObstacle->bInWorld) return;
  InObstacle->bInWorld = false;
  InWorld.erase(std::remove(InWorld.begin(), InWorld.end(), InObstacle), InWorld.end());
}

// Looks the pointer up in Made by value before touching it, so null or an already destroyed
// pointer does nothing. RemoveObstacle reads the object and so comes before the delete; it changes
// InWorld and leaves Found valid.
void ObstacleManager::DestroyObstacle(Obstacle* InObstacle) {
  auto Found = std::find(Made.begin(), Made.end(), InObstacle);
  if (!InObstacle || Found == Made.end()) return;
  RemoveObstacle(InObstacle);
  Made.erase(Found);
  delete InObstacle;
}

void ObstacleManager::DestroyAll() {
  for (Obstacle* Each : Made) delete Each;
  Made.clear();
  InWorld.clear();
}

void ObstacleManager::RegisterDatabase(Database* InDatabase) {
  if (InDatabase && !IsRegistered(InDatabase)) Databases.push_back(InDatabase);
}

void ObstacleManager::UnregisterDatabase(Database* InDatabase) {
  Databases.erase(std::remove(Databases.begin(), Databases.end(), InDatabase), Databases.end());
}

bool ObstacleManager::IsRegistered(const Database* InDatabase) const {
  return std::find(Databases.begin(), Databases.end(), InDatabase) != Databases.end();
}

// Whether 2-D segments [A, B] and [C, D] cross (touching counts).
bool SegmentsCross2D(const Vec3& A, const Vec3& B, const Vec3& C, const Vec3& D) {
  auto Cross = [](const Vec3& O, const Vec3& P, const Vec3& Q) {
    return (P.X - O.X) * (Q.Y - O.Y) - (P.Y - O.Y) * (Q.X - O.X);
  };
  // The sign of a value tells on which side of a line a point lies. With A (0,0), B (2,2), C
  // (0,2), D (2,0) they are -4, 4, 4, -4: both pairs differ in sign, so the segments cross.
  const float D1 = Cross(C, D, A), D2 = Cross(C, D, B), D3 = Cross(A, B, C), D4 = Cross(A, B, D);
  if (((D1 > 0.f && D2 < 0.f) || (D1 < 0.f && D2 > 0.f)) && ((D3 > 0.f && D4 < 0.f) || (D3 < 0.f && D4 > 0.f))) return true;
  auto OnSegment = [](const Vec3& P, const Vec3& Q, const Vec3& R) {
    return std::min(P.X, Q.X) <= R.X && R.X <= std::max(P.X, Q.X) && std::min(P.Y, Q.Y) <= R.Y && R.Y <= std::max(P.Y, Q.Y);
  };
  // A zero puts the end point on the other segment's line; the box test then decides whether it is
  // within the segment.
  return (D1 == 0.f && OnSegment(C, D, A)) || (D2 == 0.f && OnSegment(C, D, B)) || (D3 == 0.f && OnSegment(A, B, C)) ||
         (D4 == 0.f && OnSegment(A, B, D));
}

bool InsidePolygon2D(const std::vector<Vec3>& Polygon, const Vec3& Point) {
  bool bInside = false;
  // An empty polygon makes J wrap round, but the loop body does not run and the answer is false.
  for (std::size_t I = 0, J = Polygon.size() - 1; I < Polygon.size(); J = I++) {
    const Vec3& A = Polygon[I];
    const Vec3& B = Polygon[J];
    // Counts the edges to the right of the point; an odd count is inside. Lying on different sides
    // in Y also means A.Y and B.Y differ, so the division is never by zero.
    if ((A.Y > Point.Y) != (B.Y > Point.Y) && Point.X < (B.X - A.X) * (Point.Y - A.Y) / (B.Y - A.Y) + A.X) bInside = !bInside;
  }
  return bInside;
}

bool ObstacleManager::IsSegmentBlocked(const Vec3& From, const Vec3& To, std::uint32_t LayerMask) const {
  for (const Obstacle* Each : InWorld) {
    const std::vector<Vec3>& Outline = Each->Shape.Vertices;
    if (!(Each->LayerMask & LayerMask) || Outline.size() < 3) continue;
    const float Base = Outline[0].Z;
    const float Low = std::min(From.Z, To.Z), High = std::max(From.Z, To.Z);
    // Compares the segment's whole height range with the prism: base 0 and height 2 do not block a
    // segment from Z 3 to 5.
    if (High < Base || Low > Base + Each->Shape.Height) continue;
    // Catches a segment wholly inside, which crosses no edge.
    if (InsidePolygon2D(Outline, From) || InsidePolygon2D(Outline, To)) return true;
    for (std::size_t I = 0; I < Outline.size(); ++I) {
      if (SegmentsCross2D(From, To, Outline[I], Outline[(I + 1) % Outline.size()])) return true;
    }
  }
  return false;
}

void ObstacleManager::FindObstaclesAt(const Vec3& Point, std::uint32_t LayerMask, std::vector<const Obstacle*>& Out) const {
  Out.clear();
  // Ground points lie a little above or below an obstacle's base as the mesh and its outline round them.
  constexpr float HeightReach = 0.5f;
  for (const Obstacle* Each : InWorld) {
    const std::vector<Vec3>& Outline = Each->Shape.Vertices;
    if (!(Each->LayerMask & LayerMask) || Outline.size() < 3) continue;
    const float Base = Outline[0].Z;
    // Base 10 and height 2 accept Z from 9.5 to 12.5.
    if (Point.Z < Base - HeightReach || Point.Z > Base + Each->Shape.Height + HeightReach) continue;
    if (InsidePolygon2D(Outline, Point)) Out.push_back(Each);
  }
}

void ObstacleManager::Draw(int Limit) const {
  DebugDrawInterface* Draw = GetDebugDrawInterface();
  if (!Draw) return;
  int Count = 0;
  for (const Obstacle* Each : InWorld) {
    if (Count++ >= Limit) break;
    const std::vector<Vec3>& Outline = Each->Shape.Vertices;
    const Vec3 Up(0.f, 0.f, Each->Shape.Height);
    for (std::size_t I = 0; I < Outline.size(); ++I) {
      const Vec3& A = Outline[I];
      const Vec3& B = Outline[(I + 1) % Outline.size()];
      Draw->Line(A, B, Color{255, 0, 0, 255});
      Draw->Line(A + Up, B + Up, Color{255, 0, 0, 255});
      Draw->Line(A, A + Up, Color{255, 0, 0, 255});
    }
  }
}

bool ObstacleManager::WriteToFile(const char* Path) const {
  if (!Path || !*Path) return false;
  // Windows' separators, as the user's game folder names them, are '/' here.
  std::string Portable(Path);
  std::replace(Portable.begin(), Portable.end(), '\\', '/');
  std::error_code Error;
  const std::filesystem::path FilePath(Portable);
  // The error-code form does not throw; a folder that can't be made shows up as a failed open
  // below.
  if (FilePath.has_parent_path()) std::filesystem::create_directories(FilePath.parent_path(), Error);
  std::FILE* File = std::fopen(Portable.c_str(), "w");
  if (!File) return false;
  std::fprintf(File, "obstacles %d\n", int(InWorld.size()));
  for (const Obstacle* Each : InWorld) {
    // %g keeps six significant digits, so 12345.678 is written as 12345.7.
    std::fprintf(File, "obstacle layers 0x%08x height %g velocity %g %g %g vertices %d", unsigned(Each->LayerMask),
                 double(Each->Shape.Height), double(Each->Velocity.X), double(Each->Velocity.Y), double(Each->Velocity.Z),
                 int(Each->Shape.Vertices.size()));
    for (const Vec3& Vertex : Each->Shape.Vertices)
      std::fprintf(File, " %g %g %g", double(Vertex.X), double(Vertex.Y), double(Vertex.Z));
    std::fprintf(File, "\n");
  }
  // fclose writes out what is still buffered, so a full disk may show first here.
  return std::fclose(File) == 0;
}

}  // namespace Ky
