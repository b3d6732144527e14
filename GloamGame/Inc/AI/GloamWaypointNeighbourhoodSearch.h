// The waypoint neighbourhood search: every waypoint reachable from a start waypoint within a path
// length, found by label correction over the waypoint links, with its bookkeeping on the
// waypoints themselves and its work memory on the game thread's memory stack.
#pragma once

#include "FMemStack.h"
#include "UnArray.h"

#include <cstring>

class AWaypoint;
class UGloamAIManager;

// One waypoint a search reached. The search's own entries live only while it runs; the copies in
// a query's results have no parent.
struct FGloamWaypointSearchEntry {
  INT mIndex = 0;
  // 1 once expanded (and for the start), 0 while waiting to be.
  INT mClosed = 0;
  INT mExclusion = 0;
  AWaypoint* mWaypoint = nullptr;
  FGloamWaypointSearchEntry* mParent = nullptr;
  FLOAT mPathLength = 0.f;
  INT mHops = 0;
};

enum EGloamWaypointExclusion : INT {
  WAYPOINTEXCLUSION_None = 0,
  // Left out of the result by the query, still expanded.
  WAYPOINTEXCLUSION_Visit = 1,
  // Reached only through conditional edges so far.
  WAYPOINTEXCLUSION_Conditional = 2,
};

// A growable list of plain values on a memory stack: the search's work lists. A full list moves
// to a block twice its size; the old block goes back with the stack's mark.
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

// What the query says of an entry taken from the open list.
enum EGloamWaypointVisit : INT {
  WAYPOINTVISIT_Expand = 0,
  WAYPOINTVISIT_ExcludeAndExpand = 1,
  WAYPOINTVISIT_KeepOnly = 2,
  WAYPOINTVISIT_Stop = 3,
  WAYPOINTVISIT_Answer = 4,
};

enum EGloamWaypointEdge : INT {
  WAYPOINTEDGE_None = 0,
  WAYPOINTEDGE_Normal = 1,
  // Its end is reached only on a condition: what lies behind it counts once a normal path leads there.
  WAYPOINTEDGE_Conditional = 2,
};

// A waypoint query: what to search and where the results go. The plain query walks the waypoints'
// links with their straight-line lengths and expands what lies within the upper length; searches
// that want another shape derive from it.
struct FGloamWaypointQuery {
  AWaypoint* mStart = nullptr;
  UBOOL mbShuffle = FALSE;
  // Appended to by every search; never emptied by one.
  TArray<FGloamWaypointSearchEntry> mResults;
  FLOAT mLowerLength = 0.f;
  FLOAT mUpperLength = 0.f;
  INT mValue = 0;

  FGloamWaypointQuery() = default;
  FGloamWaypointQuery(AWaypoint* _Start, FLOAT _LowerLength, FLOAT _UpperLength, INT _Value, UBOOL _bShuffle)
      : mStart(_Start), mbShuffle(_bShuffle), mLowerLength(_LowerLength), mUpperLength(_UpperLength), mValue(_Value) {}
  virtual ~FGloamWaypointQuery() = default;

  virtual EGloamWaypointVisit Visit(const FGloamWaypointSearchEntry& _Entry);
  // The live waypoints linked from the entry's waypoint, appended to _OutList.
  virtual void Neighbours(const FGloamWaypointSearchEntry& _Entry, TGloamStackList<AWaypoint*>& _OutList);
  virtual EGloamWaypointEdge EdgeCost(const FGloamWaypointSearchEntry& _Entry, AWaypoint* _Waypoint, FLOAT& _OutLength);
};

// Appends the waypoints the query's search reaches to its results; FALSE only without a start
// waypoint. Waypoints first reached beyond the upper length are kept (they are not expanded).
// One search at a time, on the game thread: the searches share the waypoints' bookkeeping.
UBOOL SearchWaypointNeighbourhood(UGloamAIManager* _AIManager, FGloamWaypointQuery& _Query);
