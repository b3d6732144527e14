// The obstacle service of a kit world: obstacles that paths go round, each an outline in the ground
// plane (kit space) at a base height, with a height, a layer mask, a velocity and the user object it
// stands for. Databases registered with it take its obstacles into their path searches.
#pragma once

#include "KyCore.h"

namespace Ky {

class Database;

// An obstacle's outline: vertices all at the base height, and its height.
struct ObstacleShape {
  std::vector<Vec3> Vertices;
  float Height = 0.f;
};

struct Obstacle {
  std::uint32_t LayerMask = 0;
  void* User = nullptr;
  ObstacleShape Shape;
  Vec3 Velocity;
  // Whether it is in the world, and how often it was given a shape.
  bool bInWorld = false;
  int NumUpdates = 0;
};

class ObstacleManager {
public:
  ObstacleManager() = default;
  ObstacleManager(const ObstacleManager&) = delete;
  ObstacleManager& operator=(const ObstacleManager&) = delete;
  ~ObstacleManager();

  Obstacle* CreateObstacle(std::uint32_t LayerMask, void* User);
  // Once per obstacle; again does nothing.
  void AddObstacle(Obstacle* InObstacle);
  void UpdateObstacle(Obstacle* InObstacle, const ObstacleShape& Shape, const Vec3& Velocity);
  void RemoveObstacle(Obstacle* InObstacle);
  // Frees an obstacle the manager made (removing it first); others are left alone.
  void DestroyObstacle(Obstacle* InObstacle);
  // Frees every obstacle it made.
  void DestroyAll();

  // The obstacles in the world, in the order they were added.
  const std::vector<Obstacle*>& GetObstacles() const { return InWorld; }

  // Databases whose searches the obstacles block; once each.
  void RegisterDatabase(Database* InDatabase);
  void UnregisterDatabase(Database* InDatabase);
  bool IsRegistered(const Database* InDatabase) const;
  // Whether the segment [From, To] crosses an obstacle in the world whose layers meet LayerMask
  // (heights overlapping the segment's).
  bool IsSegmentBlocked(const Vec3& From, const Vec3& To, std::uint32_t LayerMask = 0xFFFFFFFFu) const;
  // The obstacle-layer test: the obstacles in the world whose layers meet LayerMask and whose
  // outline holds Point (seen from above, its height within half a metre of the obstacle's span),
  // into Out (emptied first).
  void FindObstaclesAt(const Vec3& Point, std::uint32_t LayerMask, std::vector<const Obstacle*>& Out) const;

  // The debug drawing of at most Limit obstacles (nothing without a debug-draw interface).
  void Draw(int Limit) const;
  // Writes the obstacles in the world, one per line, to the file (its folders made as needed; '\\'
  // separators taken as '/'); false when it cannot be written.
  bool WriteToFile(const char* Path) const;

private:
  std::vector<Obstacle*> Made;
  std::vector<Obstacle*> InWorld;
  std::vector<Database*> Databases;
};

}  // namespace Ky
