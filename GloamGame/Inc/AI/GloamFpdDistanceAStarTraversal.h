// The AI behaviours' distance traversal (kit class "GloamFpdDistanceAStarTraversal", base
// "AstarTraversal"): while the kit's search expands the path graph from a start, it records for
// each of its target nodes the lowest path cost with which the search reached it, so that one
// search gives the path distances to many targets.
#pragma once

#include "KyAgents.h"
#include "UnArray.h"

struct FGloamFpdDistanceTarget {
  Ky::Vec3 mPosition;
  // The target's node: its graph and its index there.
  const Ky::Database* mGraph = nullptr;
  INT mNodeIndex = -1;
  // Work space of the caller; a resize does not keep it.
  INT mScratch = 0;
  FLOAT mBestCost = Ky::LargestFloat;
};

class FGloamFpdDistanceAStarTraversal : public Ky::AstarTraversal {
public:
  ~FGloamFpdDistanceAStarTraversal() override;
  static const Ky::ClassInfo* StaticClass();
  const Ky::ClassInfo* GetClass() const override;
  void SetOwner(void* _Owner) override;

  // 0 when the count is unchanged; else a new array of that many records (kit memory) keeping the
  // first records of the old one: Ky::ErrorOutOfMemory, the array unchanged, when it cannot be had;
  // Ky::ErrorInvalidArgument for a negative count.
  INT Resize(INT _Count);
  INT GetTargetCount() const { return mTargetCount; }
  FGloamFpdDistanceTarget& GetTarget(INT _Index) { return mTargets[_Index]; }
  const FGloamFpdDistanceTarget& GetTarget(INT _Index) const { return mTargets[_Index]; }

protected:
  VisitResult OnVisitNode(const Ky::GraphNode& _Node) override;

private:
  FGloamFpdDistanceTarget* mTargets = nullptr;
  INT mTargetCount = 0;
};

// The kit's factory of the class (what the registry calls by name).
Ky::Object* CreateGloamFpdDistanceAStarTraversal();
// Enters the class in the kit's class registry (once; again does nothing).
void RegisterGloamFpdDistanceAStarTraversal();

// The navigation service's path distances: one search over the graph from the start, within the
// cost limit, gives the path cost of each target's polygon (Ky::LargestFloat for one off the mesh or never
// reached). Ok, or the kit's failure (the start off the mesh, no memory).
INT ComputePathDistances(const Ky::Database& _Graph, const Ky::Vec3& _Start, const TArray<Ky::Vec3>& _Targets,
                         TArray<FLOAT>& _OutCosts, FLOAT _CostLimit = Ky::LargestFloat);
