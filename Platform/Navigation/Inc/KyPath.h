// Paths and their costs: the cost hook a search asks for each segment (a constraint), the result of
// a search, and what a search is asked.
#pragma once

#include "KyCore.h"

namespace Ky {

using PolyRef = std::uint64_t;

// Path objects (KyPathObjects.h): a stretch of a path crossed along a path object's link, from
// Nodes[NodeIndex] (its entry) to Nodes[NodeIndex + 1] (its exit).
class PathObject;
struct PathObjectStep {
  int NodeIndex = 0;
  PathObject* Object = nullptr;
  int Link = -1;
};

// A computed path: its way points (start, corners, end), the polygons it crosses and its cost.
struct Path {
  int Id = -1;
  std::vector<Vec3> Nodes;
  std::vector<PolyRef> Polys;
  float Cost = 0.f;
  // The path objects it crosses, in path order.
  std::vector<PathObjectStep> PathObjectSteps;
  bool IsEmpty() const { return Nodes.empty(); }
};

// The cost of moving along a segment. The base class is plain length; subclasses (danger areas,
// the player's surroundings) weigh segments, and may also refuse a path already being followed.
class Constraint : public Object {
public:
  // The cost of the segment From -> To over ground of the given terrain mask.
  virtual float GetCost(const Vec3& From, const Vec3& To, std::uint32_t TerrainMask) const;
  // A factor applied on top of the search constraint's cost (player constraints); 1 by default.
  virtual float GetCostFactor(const Vec3& From, const Vec3& To, std::uint32_t TerrainMask) const;
  // Whether a path being followed is still acceptable at time Now (seconds of the world's clock);
  // false asks for a new search.
  virtual bool IsPathAcceptable(const Path& InPath, double Now);
};

// What a search is asked.
struct PathQuery {
  Vec3 Start, End;
  // The cost per segment: plain length when null (the search then needs no virtual call).
  const Constraint* Cost = nullptr;
  // An extra factor per segment (the bot's player constraint); none when null.
  const Constraint* CostFactor = nullptr;
  // Polygons whose terrain mask shares no bit with this are not crossed.
  std::uint32_t AllowedTerrain = 0xFFFFFFFFu;
  // How far (metres) from the mesh the ends may lie: horizontal and vertical half-extents.
  float HorizontalReach = 1.f;
  float VerticalReach = 2.f;
  // A search gives up after this many polygons (0: no limit).
  int MaxVisited = 0;
};

}  // namespace Ky
