/*
 * Walks the graph of investigation waypoints from a query's start and collects what it reaches,
 * then offers helpers that turn a result into interest on its waypoint or find a waypoint to start
 * from. The query object steers the walk: it judges each node taken from the open list, prices
 * each edge, and receives copies of the nodes in its result array. Nodes live on the thread's
 * memory stack, and waypoints point back at them while a search runs. A shared, growing number
 * tells one search's traces from another's, so waypoints need no clearing beforehand.
 */
#include "Navigation/GloamInvestigationSearch.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "UnPawn.h"
#include "UnRandom.h"
#include "UnTemplate.h"
#include "Waypoint.h"

#include <new>

namespace {

// Shared by every investigation search: a waypoint carrying the running search's number has a node
// in it.
INT GInvestigationSearchStamp = 0;
constexpr INT NodeBlockSize = 32;

UGloamAIManager* RunningAIManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->AIManager : nullptr;
}

FLOAT Distance(const AWaypointInvestigation* _From, const AWaypointInvestigation* _To) {
  return _From == _To ? 0.f : (_To->Location - _From->Location).Size();
}

}  // namespace

// ---- query kinds ----

EGloamInvestigationNodeTest FGloamInvestigationCostQuery::TestNode(const FGloamInvestigationSearchNode& _Node) {
  // The limit is inclusive. A skipped node isn't expanded but keeps its place among the nodes:
  // with a limit of 1000, a neighbour reached at 1100 from a node at 900 can still appear in the
  // results.
  return mCostLimit >= _Node.mCost ? INVESTIGATIONTEST_Expand : INVESTIGATIONTEST_Skip;
}

EGloamInvestigationEdge FGloamInvestigationCostQuery::GetEdgeCost(const FGloamInvestigationSearchNode& _Node,
                                                                  AWaypointInvestigation* _Neighbour, FLOAT& _OutCost) {
  _OutCost = Distance(_Node.mWaypoint, _Neighbour);
  return INVESTIGATIONEDGE_Normal;
}

EGloamInvestigationEdge FGloamInvestigationRadiusQuery::GetEdgeCost(const FGloamInvestigationSearchNode& _Node,
                                                                    AWaypointInvestigation* _Neighbour, FLOAT& _OutCost) {
  _OutCost = Distance(_Node.mWaypoint, _Neighbour);
  // Unlike the cost query, this refuses the edge itself, so no node is made past the limit. Length
  // is summed along the path: with a maximum of 500 and a node at 400, an edge of 100 passes and
  // one of 101 doesn't.
  return mMaxDistance < _Node.mCost + _OutCost ? INVESTIGATIONEDGE_Ignore : INVESTIGATIONEDGE_Normal;
}

EGloamInvestigationEdge FGloamInvestigationPlainQuery::GetEdgeCost(const FGloamInvestigationSearchNode& _Node,
                                                                   AWaypointInvestigation* _Neighbour, FLOAT& _OutCost) {
  // Squared lengths are summed, so totals aren't distances and favour short hops: one hop of 10
  // costs 100, two hops of 5 cost 50.
  _OutCost = _Node.mWaypoint == _Neighbour ? 0.f : (_Neighbour->Location - _Node.mWaypoint->Location).SizeSquared();
  return INVESTIGATIONEDGE_Normal;
}

// ---- the search ----

void ExpandNode(const FGloamInvestigationSearchNode& _Node, TGloamStackList<AWaypointInvestigation*>& _OutNeighbours) {
  // GatherNeighbours, blocked waypoints in and linked ones out, into the stack's list.
  if (_Node.mWaypoint)
    _Node.mWaypoint->VisitNeighbours(TRUE, FALSE, [&](AWaypointInvestigation* _Neighbour) { _OutNeighbours.AddUnique(_Neighbour); });
}

namespace {

// Returns FALSE only without a start; TRUE says the search ran, even if it added nothing.
template <class TQuery> UBOOL RunInvestigationSearch(TQuery& _Query) {
  AWaypointInvestigation* Start = _Query.mStart;
  if (!Start) return FALSE;

  FMemStack& Mem = GetThreadMemStack();
  FMemMark Mark(Mem);
  const INT Stamp = ++GInvestigationSearchStamp;
  TGloamStackList<FGloamInvestigationSearchNode*> Nodes(Mem, 64);
  TGloamStackList<INT> Open(Mem, 64);
  TGloamStackList<AWaypointInvestigation*> Neighbours(Mem, 16);

  auto Store = [&](FGloamInvestigationSearchNode* _Node, AWaypointInvestigation* _Waypoint) {
    _Node->mIndex = Nodes.Num();
    _Node->mWaypoint = _Waypoint;
    _Waypoint->mSearchNode = _Node;
    _Waypoint->mSearchStamp = Stamp;
    Nodes.Add(_Node);
  };
  // A node is in the open list exactly while mClosed is 0, which keeps it from being listed twice.
  // Store must come first, since it sets the index pushed here.
  auto OpenNode = [&](FGloamInvestigationSearchNode* _Node) {
    _Node->mClosed = 0;
    Open.Add(_Node->mIndex);
  };
  // The nodes leave with the stack memory the waypoints would point into.
  auto Unlink = [&]() {
    for (FGloamInvestigationSearchNode* Node : Nodes) Node->mWaypoint->mSearchNode = nullptr;
  };

  // Nodes come from the stack a block at a time.
  FGloamInvestigationSearchNode* Block = nullptr;
  INT BlockLeft = 0;
  // Full blocks stay where they are when the next is taken, so node pointers held by waypoints,
  // parents and the loop remain valid as the search grows.
  auto NewNode = [&]() {
    if (BlockLeft == 0) {
      Block = Mem.New<FGloamInvestigationSearchNode>(NodeBlockSize);
      BlockLeft = NodeBlockSize;
    }
    --BlockLeft;
    return new (Block++) FGloamInvestigationSearchNode;
  };

  Store(NewNode(), Start);
  OpenNode(Nodes[0]);

  const UBOOL bDeepestFirst = _Query.TakesDeepestFirst();
  // What is pushed lies one hop deeper than the node expanded, the deepest: the list stays sorted
  // by hops but for open nodes relaxed in place, after which it is sorted again (an insertion sort:
  // nearly sorted, and it keeps equal hops in the order they were opened).
  UBOOL bResort = FALSE;
  while (Open.Num()) {
    if (bDeepestFirst && bResort) {
      // Hops of 1, 3, 2 become 1, 2, 3, and Pop then takes the 3 from the end.
      for (INT i = 1; i < Open.Num(); ++i) {
        const INT Entry = Open[i];
        INT j = i;
        for (; j > 0 && Nodes[Open[j - 1]]->mHops > Nodes[Entry]->mHops; --j) Open[j] = Open[j - 1];
        Open[j] = Entry;
      }
      bResort = FALSE;
    }
    FGloamInvestigationSearchNode* Node = Nodes[Open.Pop()];
    Node->mClosed = 1;

    const EGloamInvestigationNodeTest Verdict = _Query.TestNode(*Node);
    if (Verdict == INVESTIGATIONTEST_Skip) continue;
    // Abort ends only the walk; nodes gathered so far still go through the collection below.
    if (Verdict == INVESTIGATIONTEST_Abort) break;
    if (Verdict == INVESTIGATIONTEST_Answer) {
      // An answer is added alone, whatever its state, and without the shuffle.
      _Query.mResults.AddItem(*Node);
      Unlink();
      return TRUE;
    }
    if (Verdict == INVESTIGATIONTEST_ExpandLeftOut) Node->mState = INVESTIGATIONNODE_LeftOut;

    Neighbours.Empty();
    ExpandNode(*Node, Neighbours);
    for (AWaypointInvestigation* Waypoint : Neighbours) {
      FLOAT EdgeCost = 0.f;
      const EGloamInvestigationEdge Edge = _Query.GetEdgeCost(*Node, Waypoint, EdgeCost);
      if (Edge == INVESTIGATIONEDGE_Ignore) continue;
      const FLOAT Cost = Node->mCost + EdgeCost;
      if (Waypoint->mSearchStamp == Stamp && Waypoint->mSearchNode) {
        FGloamInvestigationSearchNode* Known = Waypoint->mSearchNode;
        // Only a strictly lower cost goes on. Accepting equal costs would let a loop of
        // zero-length edges reopen its nodes forever.
        if (!(Cost < Known->mCost)) continue;
        // A marked node becomes normal only through a cheaper normal edge; a left-out node stays
        // left out.
        if (Edge == INVESTIGATIONEDGE_Normal && Known->mState == INVESTIGATIONNODE_Marked) Known->mState = INVESTIGATIONNODE_Normal;
        Known->mCost = Cost;
        Known->mHops = Node->mHops + 1;
        Known->mParent = Node;
        // Reopening passes the saving on: if a closed node drops from 10 to 7, expanding it again
        // takes a neighbour 5 away from 15 to 12.
        if (Known->mClosed) OpenNode(Known);
        else bResort = TRUE;
        continue;
      }
      FGloamInvestigationSearchNode* Reached = NewNode();
      Reached->mState = Edge == INVESTIGATIONEDGE_Marked ? INVESTIGATIONNODE_Marked : INVESTIGATIONNODE_Normal;
      Reached->mCost = Cost;
      Reached->mHops = Node->mHops + 1;
      Reached->mParent = Node;
      Store(Reached, Waypoint);
      OpenNode(Reached);
    }
  }

  TArray<FGloamInvestigationSearchNode>& Results = _Query.mResults;
  // Results already in the query are kept, and the shuffle touches only those from here on.
  const INT First = Results.Num();
  Results.Reserve(First + Nodes.Num());
  for (const FGloamInvestigationSearchNode* Node : Nodes) {
    if (Node->mState == INVESTIGATIONNODE_Normal) Results.AddItem(*Node);
  }
  if (_Query.mbShuffle) {
    const INT Count = Results.Num() - First;
    for (INT i = 0; i < Count; ++i) {
      // Draws from the entries not yet placed: with 5 results and i at 3, j is 0 or 1. The divisor
      // never falls below 1.
      const INT j = appRand() % (Count - i);
      if (j != 0) Exchange(Results[First + i], Results[First + i + j]);
    }
  }
  Unlink();
  return TRUE;
}

}  // namespace

// Each query kind runs the template on its own type, so TestNode and GetEdgeCost are looked up
// from that type.
UBOOL FGloamInvestigationQuery::RunSearch() { return RunInvestigationSearch(*this); }
UBOOL FGloamInvestigationCostQuery::RunSearch() { return RunInvestigationSearch(*this); }
UBOOL FGloamInvestigationRadiusQuery::RunSearch() { return RunInvestigationSearch(*this); }
UBOOL FGloamInvestigationPlainQuery::RunSearch() { return RunInvestigationSearch(*this); }

UBOOL SearchInvestigationGraph(FGloamInvestigationQuery& _Query) { return _Query.RunSearch(); }

// ---- interest ----

void RaiseInvestigationInterest(const FGloamInvestigationCostQuery& _Query, const FGloamInvestigationSearchNode& _Result,
                                FLOAT _Scale, BYTE _Kind) {
  AWaypointInvestigation* Waypoint = _Result.mWaypoint;
  if (!Waypoint || _Query.mLowDistance > _Result.mCost) return;
  if (_Query.mbBoostOnly) {
    Waypoint->SetBoost(TRUE);
    return;
  }
  // With the low distance at the limit the fall has no width: the whole scale up to it, nothing
  // beyond.
  const FLOAT Width = _Query.mCostLimit - _Query.mLowDistance;
  // Falls evenly from 1 at the low distance to 0 at the limit: with 200 and 1000, a cost of 600
  // gives 0.5, and a scale of 0.4 then adds 0.2.
  const FLOAT Share = Width > 0.f ? 1.f - (_Result.mCost - _Query.mLowDistance) / Width
                                  : (_Result.mCost <= _Query.mCostLimit ? 1.f : 0.f);
  TArray<UWaypointAttribute*> Attributes;
  Waypoint->GetWaypointAttributes(Attributes);
  for (UWaypointAttribute* Attribute : Attributes) {
    const auto* Investigation = Cast<UWaypointAttribute_Investigation>(Attribute);
    if (!Investigation || !Investigation->mbEnabled) continue;
    // Runs once for each enabled investigation attribute, so two of them add the share twice, up
    // to the cap of 1.
    Waypoint->SetInterest(Min(Waypoint->GetInterest() + Share * _Scale, 1.f), _Kind);
  }
}

// ---- look-ups ----

AWaypointInvestigation* FindInvestigationWaypointNear(const FVector& _Location, INT _RoomId, FLOAT _Radius) {
  UGloamAIManager* Manager = RunningAIManager();
  if (!Manager) return nullptr;
  // At most 64 a call, nearest first.
  TArray<FGloamRoomListener> Found;
  // Room ids of zero or below are all passed as -1.
  Manager->GatherRoomActorsOfClass(AWaypointInvestigation::StaticClass(), Found, _Location, _Radius, _RoomId > 0 ? _RoomId : -1);
  return Found.Num() ? Cast<AWaypointInvestigation>(Found(0).mListener) : nullptr;
}

// Searches around the manager's hero, in the hero's current room; null when there is no game,
// manager or hero.
AWaypointInvestigation* FindInvestigationWaypointNearTrackedPawn(FLOAT _Radius) {
  UGloamAIManager* Manager = RunningAIManager();
  const AGloamPawn* Tracked = Manager ? Manager->mHero : nullptr;
  if (!Tracked) return nullptr;
  return FindInvestigationWaypointNear(Tracked->Location, Tracked->GetCurrentRoomId(), _Radius);
}
