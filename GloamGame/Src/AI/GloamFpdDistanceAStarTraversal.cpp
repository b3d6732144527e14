/*
 * Measures path costs from one start to many target points with a single graph search.
 * ComputePathDistances makes the search through the class registry, gives it one slot per target
 * with the polygon that target lies on, then runs it. Visited nodes lower the best cost of the
 * slots that name them, and the costs are copied out at the end, so the slots must be sized and
 * filled before the run.
 */
#include "GloamFpdDistanceAStarTraversal.h"

#include "KyDatabase.h"

#include <algorithm>
#include <new>

namespace {

const Ky::ClassInfo* TraversalClass() {
  static const Ky::ClassInfo* Info =
      Ky::ClassRegistry::Register(Ky::ClassKind::Traversal, "GloamFpdDistanceAStarTraversal",
                                  &CreateGloamFpdDistanceAStarTraversal, Ky::AstarTraversal::StaticClass());
  return Info;
}

}  // namespace

Ky::Object* CreateGloamFpdDistanceAStarTraversal() { return new FGloamFpdDistanceAStarTraversal; }

FGloamFpdDistanceAStarTraversal::~FGloamFpdDistanceAStarTraversal() {
  mTargetCount = 0;
  Ky::Free(mTargets);
  mTargets = nullptr;
}

const Ky::ClassInfo* FGloamFpdDistanceAStarTraversal::StaticClass() { return TraversalClass(); }
const Ky::ClassInfo* FGloamFpdDistanceAStarTraversal::GetClass() const { return TraversalClass(); }

void FGloamFpdDistanceAStarTraversal::SetOwner(void* _Owner) { Ky::AstarTraversal::SetOwner(_Owner); }

// The new array is complete before the old one is freed, so a failed allocation leaves the targets
// as they were. Growing from 2 to 5 copies two slots and leaves three at their defaults.
INT FGloamFpdDistanceAStarTraversal::Resize(INT _Count) {
  if (_Count == mTargetCount) return 0;
  if (_Count < 0) return Ky::ErrorInvalidArgument;
  FGloamFpdDistanceTarget* Grown = nullptr;
  if (_Count > 0) {
    void* Block = Ky::Allocate(sizeof(FGloamFpdDistanceTarget) * size_t(_Count));
    if (!Block) return Ky::ErrorOutOfMemory;
    Grown = static_cast<FGloamFpdDistanceTarget*>(Block);
    // The block is raw memory: each slot has to be constructed before old values are assigned to
    // it.
    for (INT Index = 0; Index < _Count; ++Index) new (&Grown[Index]) FGloamFpdDistanceTarget();
    for (INT Index = 0; Index < std::min(_Count, mTargetCount); ++Index) {
      const FGloamFpdDistanceTarget& Old = mTargets[Index];
      FGloamFpdDistanceTarget& New = Grown[Index];
      New.mPosition = Old.mPosition;
      New.mGraph = Old.mGraph;
      New.mNodeIndex = Old.mNodeIndex;
      New.mBestCost = Old.mBestCost;
    }
  }
  Ky::Free(mTargets);
  mTargets = Grown;
  mTargetCount = _Count;
  return 0;
}

Ky::AstarTraversal::VisitResult FGloamFpdDistanceAStarTraversal::OnVisitNode(const Ky::GraphNode& _Node) {
  for (INT Index = 0; Index < mTargetCount; ++Index) {
    FGloamFpdDistanceTarget& Target = mTargets[Index];
    // Several targets may share one polygon, so the loop goes on after a match.
    if (Target.mNodeIndex != _Node.Index || Target.mGraph != _Node.Graph) continue;
    const FLOAT Cost = GetNodeCost(_Node.Index);
    // The negated comparison also replaces a best cost that is NaN.
    if (!(Target.mBestCost <= Cost)) Target.mBestCost = Cost;
  }
  return VisitResult::Continue;
}

void RegisterGloamFpdDistanceAStarTraversal() { TraversalClass(); }

INT ComputePathDistances(const Ky::Database& _Graph, const Ky::Vec3& _Start, const TArray<Ky::Vec3>& _Targets,
                         TArray<FLOAT>& _OutCosts, FLOAT _CostLimit) {
  _OutCosts.Empty();
  // A caller that gets an error back still finds one entry per target, holding the largest float.
  for (INT Index = 0; Index < _Targets.Num(); ++Index) _OutCosts.AddItem(Ky::LargestFloat);
  Ky::Object* Made = Ky::ClassRegistry::Create(Ky::ClassKind::Traversal, "GloamFpdDistanceAStarTraversal");
  auto* Search = dynamic_cast<FGloamFpdDistanceAStarTraversal*>(Made);
  if (!Search) {
    delete Made;
    return Ky::ErrorMissingData;
  }
  INT Result = Search->Resize(_Targets.Num());
  for (INT Index = 0; Result >= 0 && Index < _Targets.Num(); ++Index) {
    FGloamFpdDistanceTarget& Target = Search->GetTarget(Index);
    Target.mPosition = _Targets(Index);
    Ky::NavPoint Point;
    // A point outside the mesh still counts when Locate gave a nearby polygon.
    if (_Graph.Locate(_Targets(Index), Point, 1.f, 2.f) != Ky::LocateStatus::Inside && !Point.Poly) continue;
    Target.mGraph = &_Graph;
    Target.mNodeIndex = _Graph.GetPolyIndex(Point.Poly);
  }
  if (Result >= 0) Result = Search->Initialize(_Graph, _Start, _CostLimit);
  if (Result >= 0) Result = Search->Run();
  if (Result >= 0) {
    for (INT Index = 0; Index < _Targets.Num(); ++Index) _OutCosts(Index) = Search->GetTarget(Index).mBestCost;
  }
  delete Search;
  return Result;
}
