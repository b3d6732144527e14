// The searches over the investigation waypoints' graph: outward from a start waypoint along the
// next and previous links, by path cost (the investigation and the disturbances), by radius (the
// involved alert and the perception's look-ups) or by squared length, with the bookkeeping on the
// waypoints themselves and the work memory on the game thread's memory stack; the interest raise
// applied to a cost-limited search's results, and the look-up of a waypoint near a place.
#pragma once

#include "FMemStack.h"
#include "UnArray.h"
#include "UnVector.h"

#include <cstring>

class AWaypointInvestigation;

// One waypoint a search reached. The search's own nodes live only while it runs; a query's results
// are copies (their parent points into the finished search: compare it, never follow it).
struct FGloamInvestigationSearchNode {
  INT mIndex = -1;
  // 1 while not in the open list.
  INT mClosed = 1;
  INT mState = 0;
  AWaypointInvestigation* mWaypoint = nullptr;
  FGloamInvestigationSearchNode* mParent = nullptr;
  FLOAT mCost = 0.f;
  INT mHops = 0;
};

enum EGloamInvestigationNodeState : INT {
  INVESTIGATIONNODE_Normal = 0,
  // Left out of the results by the node test, still expanded.
  INVESTIGATIONNODE_LeftOut = 1,
  // Reached only through marked edges so far.
  INVESTIGATIONNODE_Marked = 2,
};

// What a query says of a node taken from the open list.
enum EGloamInvestigationNodeTest : INT {
  INVESTIGATIONTEST_Expand = 0,
  INVESTIGATIONTEST_ExpandLeftOut = 1,
  INVESTIGATIONTEST_Skip = 2,
  INVESTIGATIONTEST_Abort = 3,
  INVESTIGATIONTEST_Answer = 4,
};

enum EGloamInvestigationEdge : INT {
  INVESTIGATIONEDGE_Ignore = 0,
  INVESTIGATIONEDGE_Normal = 1,
  // What lies behind it counts once a normal edge leads there too.
  INVESTIGATIONEDGE_Marked = 2,
};

// A growable list of plain values on a memory stack: the search's work lists. A full list moves to
// a block twice its size; the old block goes back with the stack's mark.
template <class T> class TGloamStackList {
public:
  explicit TGloamStackList(FMemStack& _Mem, INT _Max = 16) : mMem(_Mem), mData(_Mem.New<T>(_Max)), mMax(_Max) {}
  TGloamStackList(const TGloamStackList&) = delete;
  TGloamStackList& operator=(const TGloamStackList&) = delete;

  void Add(const T& _Item) {
    if (mNum == mMax) {
      T* Grown = mMem.New<T>(mMax * 2);
      memcpy(Grown, mData, sizeof(T) * mNum);
      mData = Grown;
      mMax *= 2;
    }
    mData[mNum++] = _Item;
  }
  // Once, as AddUniqueItem.
  void AddUnique(const T& _Item) {
    for (INT i = 0; i < mNum; ++i) {
      if (mData[i] == _Item) return;
    }
    Add(_Item);
  }
  T Pop() { return mData[--mNum]; }
  void Empty() { mNum = 0; }
  INT Num() const { return mNum; }
  T& operator[](INT _Index) { return mData[_Index]; }
  const T& operator[](INT _Index) const { return mData[_Index]; }
  T* begin() { return mData; }
  T* end() { return mData + mNum; }

private:
  FMemStack& mMem;
  T* mData;
  INT mNum = 0;
  INT mMax;
};

// A search query: where it starts and where its results go. Each kind answers the node test and
// the edge cost and says how the open list is taken.
struct FGloamInvestigationQuery {
  AWaypointInvestigation* mStart = nullptr;
  UBOOL mbShuffle = FALSE;
  // Appended to by every search; never emptied by one.
  TArray<FGloamInvestigationSearchNode> mResults;

  FGloamInvestigationQuery() = default;
  FGloamInvestigationQuery(AWaypointInvestigation* _Start, UBOOL _bShuffle) : mStart(_Start), mbShuffle(_bShuffle) {}
  virtual ~FGloamInvestigationQuery() = default;

  virtual EGloamInvestigationNodeTest TestNode(const FGloamInvestigationSearchNode& /*_Node*/) { return INVESTIGATIONTEST_Expand; }
  virtual EGloamInvestigationEdge GetEdgeCost(const FGloamInvestigationSearchNode& _Node, AWaypointInvestigation* _Neighbour,
                                              FLOAT& _OutCost) = 0;
  // TRUE: the deepest open node goes first; FALSE: the most recently opened (a stack).
  virtual UBOOL TakesDeepestFirst() const { return FALSE; }
  // SearchInvestigationGraph's loop made for the query's kind: the kinds below run it without a
  // virtual call per edge.
  virtual UBOOL RunSearch();
};

// Every waypoint within the cost limit along the links, and those first reached beyond it; the
// interest raise reads its low distance.
struct FGloamInvestigationCostQuery final : FGloamInvestigationQuery {
  FLOAT mLowDistance = 0.f;
  FLOAT mCostLimit = 0.f;
  UBOOL mbBoostOnly = FALSE;

  FGloamInvestigationCostQuery() = default;
  FGloamInvestigationCostQuery(AWaypointInvestigation* _Start, FLOAT _Low, FLOAT _Limit, UBOOL _bBoostOnly, UBOOL _bShuffle)
      : FGloamInvestigationQuery(_Start, _bShuffle), mLowDistance(_Low), mCostLimit(_Limit), mbBoostOnly(_bBoostOnly) {}

  EGloamInvestigationNodeTest TestNode(const FGloamInvestigationSearchNode& _Node) override;
  EGloamInvestigationEdge GetEdgeCost(const FGloamInvestigationSearchNode& _Node, AWaypointInvestigation* _Neighbour,
                                      FLOAT& _OutCost) override;
  UBOOL TakesDeepestFirst() const override { return TRUE; }
  UBOOL RunSearch() override;
};

// Every waypoint whose shortest way along the links is within the maximum distance, with its exact
// cost. The location is its callers' (the start's); the search does not read it.
struct FGloamInvestigationRadiusQuery final : FGloamInvestigationQuery {
  FVector mLocation;
  FLOAT mMaxDistance = 0.f;

  FGloamInvestigationRadiusQuery() = default;
  FGloamInvestigationRadiusQuery(AWaypointInvestigation* _Start, const FVector& _Location, FLOAT _MaxDistance)
      : FGloamInvestigationQuery(_Start, FALSE), mLocation(_Location), mMaxDistance(_MaxDistance) {}

  EGloamInvestigationEdge GetEdgeCost(const FGloamInvestigationSearchNode& _Node, AWaypointInvestigation* _Neighbour,
                                      FLOAT& _OutCost) override;
  UBOOL RunSearch() override;
};

// Every waypoint linked to the start, costed by squared lengths. The value is its caller's.
struct FGloamInvestigationPlainQuery final : FGloamInvestigationQuery {
  INT mValue = 0;

  FGloamInvestigationPlainQuery() = default;
  FGloamInvestigationPlainQuery(AWaypointInvestigation* _Start, INT _Value) : FGloamInvestigationQuery(_Start, FALSE), mValue(_Value) {}

  EGloamInvestigationEdge GetEdgeCost(const FGloamInvestigationSearchNode& _Node, AWaypointInvestigation* _Neighbour,
                                      FLOAT& _OutCost) override;
  UBOOL RunSearch() override;
};

// Appends the nodes of state 0 the search reaches to the query's results, in the order they were
// first reached (shuffled when asked); FALSE only without a start waypoint. One search at a time,
// on the game thread: the searches share the waypoints' bookkeeping.
UBOOL SearchInvestigationGraph(FGloamInvestigationQuery& _Query);

// The investigation waypoints a search goes on to from the node's: its next and previous ones,
// blocked ones included, linked ones not.
void ExpandNode(const FGloamInvestigationSearchNode& _Node, TGloamStackList<AWaypointInvestigation*>& _OutNeighbours);

// Raises the interest of a result of the cost-limited search (nothing for one nearer than its low
// distance): its boost with a boost-only query, else through each of its enabled investigation
// attributes, by the scale falling linearly from the low distance to 0 at the cost limit.
void RaiseInvestigationInterest(const FGloamInvestigationCostQuery& _Query, const FGloamInvestigationSearchNode& _Result,
                                FLOAT _Scale, BYTE _Kind);

// The first investigation waypoint the AI manager lists within the radius of the location in the
// room (the room at the location for 0 or less), nearest first; null when none.
AWaypointInvestigation* FindInvestigationWaypointNear(const FVector& _Location, INT _RoomId, FLOAT _Radius);
// The same around the pawn the AI manager tracks (the hero); null without one.
AWaypointInvestigation* FindInvestigationWaypointNearTrackedPawn(FLOAT _Radius);
