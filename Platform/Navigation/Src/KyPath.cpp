/*
 * Gives a path search its neutral defaults and edits a path's node list. The defaults price a
 * segment by its length and accept whatever they are asked. Cost grows by the straight distance to
 * a node as it is added, and NodeFlags may stay empty until a flag needs storing, which
 * GetNodeFlags reads as zero.
 */
#include "KyPath.h"

#include <algorithm>

namespace Ky {

float Constraint::GetCost(const Vec3& From, const Vec3& To, std::uint32_t) const { return (To - From).Size(); }

float Constraint::GetCostFactor(const Vec3&, const Vec3&, std::uint32_t) const { return 1.f; }

bool Constraint::AcceptsSegment(const Vec3&, const Vec3&, std::uint32_t) const { return true; }

bool Constraint::IsPathAcceptable(const Path&, double) { return true; }

std::uint32_t Path::GetNodeFlags(int Index) const {
  return Index >= 0 && std::size_t(Index) < NodeFlags.size() ? NodeFlags[std::size_t(Index)] : 0u;
}

void Path::AddNodeFlags(int Index, std::uint32_t Flags) {
  if (Index < 0 || std::size_t(Index) >= Nodes.size()) return;
  NodeFlags.resize(Nodes.size(), 0u);
  NodeFlags[std::size_t(Index)] |= Flags;
}

void Path::Clear() {
  Nodes.clear();
  Polys.clear();
  PathObjectSteps.clear();
  NodeFlags.clear();
  Cost = 0.f;
  bClosed = false;
}

void Path::AddNode(const Vec3& Node, std::uint32_t Flags) {
  if (bClosed) {
    Nodes.pop_back();
    if (NodeFlags.size() > Nodes.size()) NodeFlags.pop_back();
    bClosed = false;
  }
  if (!Nodes.empty()) Cost += (Node - Nodes.back()).Size();
  Nodes.push_back(Node);
  // The first flagged node fills in zeros for those before it: flags F on a third node give 0, 0,
  // F.
  if (Flags || !NodeFlags.empty()) {
    NodeFlags.resize(Nodes.size() - 1, 0u);
    NodeFlags.push_back(Flags);
  }
  // Corridors belong to searched paths; an edited one has none.
  Polys.clear();
}

void Path::Close() {
  if (bClosed || Nodes.empty()) return;
  Nodes.push_back(Nodes.back());
  if (!NodeFlags.empty()) NodeFlags.resize(Nodes.size(), 0u);
  bClosed = true;
}

void Path::AppendNodes(const Path& Source, int First, int End) {
  First = std::max(First, 0);
  End = std::min(End, Source.GetNodeCount());
  if (First >= End) return;
  // The closing node has to go before Offset is taken, or the moved steps would point one node too
  // far.
  if (bClosed) {
    Nodes.pop_back();
    if (NodeFlags.size() > Nodes.size()) NodeFlags.pop_back();
    bClosed = false;
  }
  const int Offset = int(Nodes.size()) - First;
  for (int Index = First; Index < End; ++Index) AddNode(Source.Nodes[std::size_t(Index)], Source.GetNodeFlags(Index));
  for (const PathObjectStep& Step : Source.PathObjectSteps) {
    // A step spans its entry node and the one after, so both must be copied. With 3 nodes here and
    // First 2, Offset is 1 and a step at node 2 moves to 3.
    if (Step.NodeIndex < First || Step.NodeIndex + 1 >= End) continue;
    PathObjectStep Moved = Step;
    Moved.NodeIndex += Offset;
    PathObjectSteps.push_back(Moved);
  }
}

}  // namespace Ky
