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

// Flags of a path's nodes: a piece of a path built from several ends at the node.
inline constexpr std::uint32_t PathNodeEnd = 1u << 0;

// A computed path: its way points (start, corners, end), the polygons it crosses and its cost.
// A path a user lays or edits may be closed: its last node is then a closing node repeating the
// node before it, and the follower stops there.
struct Path {
  int Id = -1;
  std::vector<Vec3> Nodes;
  std::vector<PolyRef> Polys;
  float Cost = 0.f;
  // The path objects it crosses, in path order.
  std::vector<PathObjectStep> PathObjectSteps;
  // Per node when not empty; a path without them has no node flags.
  std::vector<std::uint32_t> NodeFlags;
  bool bClosed = false;
  bool IsEmpty() const { return Nodes.empty(); }

  // The nodes without the closing node.
  int GetNodeCount() const { return int(Nodes.size()) - (bClosed && !Nodes.empty() ? 1 : 0); }
  std::uint32_t GetNodeFlags(int Index) const;
  void AddNodeFlags(int Index, std::uint32_t Flags);
  // Empties it (steps, flags and the closing node too).
  void Clear();
  // Appends a node to an open path (a closed one is opened first).
  void AddNode(const Vec3& Node, std::uint32_t Flags = 0);
  // Adds the closing node; nothing on an empty or closed path.
  void Close();
  // Appends Source's nodes First..End-1 (never its closing node) with their flags, and the
  // path-object steps whose entry and exit both come along, at their new indices: a crossing cut in
  // two would drive the bot along a link it does not stand at.
  void AppendNodes(const Path& Source, int First, int End);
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
  // Whether a search may take the segment at all (every one by default).
  virtual bool AcceptsSegment(const Vec3& From, const Vec3& To, std::uint32_t TerrainMask) const;
  // Once before each search that uses it: what it measures against may have moved since the last.
  virtual void BeginSearch() const {}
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
