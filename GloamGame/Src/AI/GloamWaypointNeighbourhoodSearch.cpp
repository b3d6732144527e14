/*
 * Explores the waypoint graph from the query's start and gathers the waypoints reached, with their
 * path lengths. The query steers it: Visit judges an entry, Neighbours lists where it leads and
 * EdgeCost prices each step. Open is a stack of indexes into Entries, worked deepest first, so a
 * shorter path may turn up later and reopen an entry. Each waypoint holds a single entry pointer
 * and stamp for all searches, so a query callback must not start another search.
 */
#include "GloamWaypointNeighbourhoodSearch.h"

#include "UnRandom.h"
#include "UnTemplate.h"
#include "Waypoint.h"

#include <algorithm>

namespace {

// Shared by every waypoint search: a waypoint carrying the current value has an entry in the
// running search.
INT GWaypointSearchStamp = 0;

FGloamWaypointSearchEntry CopyForResult(const FGloamWaypointSearchEntry& _Entry) {
  FGloamWaypointSearchEntry Copy = _Entry;
  // The parent lies in stack memory that is released when the search returns, so results must not
  // keep it.
  Copy.mParent = nullptr;
  return Copy;
}

}  // namespace

EGloamWaypointVisit FGloamWaypointQuery::Visit(const FGloamWaypointSearchEntry& _Entry) {
  // An entry past the limit is kept but leads no further: with a limit of 100, a waypoint at 90
  // can still add one at 130, whose own neighbours are not explored from there.
  return _Entry.mPathLength <= mUpperLength ? WAYPOINTVISIT_Expand : WAYPOINTVISIT_KeepOnly;
}

void FGloamWaypointQuery::Neighbours(const FGloamWaypointSearchEntry& _Entry, TGloamStackList<AWaypoint*>& _OutList) {
  const AWaypointInvestigation* Waypoint = Cast<AWaypointInvestigation>(_Entry.mWaypoint);
  if (!Waypoint) return;
  for (AWaypointInvestigation* Next : Waypoint->mNeighbours) {
    if (Next && !Next->IsPendingKillActor()) _OutList.Add(Next);
  }
}

EGloamWaypointEdge FGloamWaypointQuery::EdgeCost(const FGloamWaypointSearchEntry& _Entry, AWaypoint* _Waypoint,
                                                 FLOAT& _OutLength) {
  // The default cost is the straight distance between the two waypoints.
  _OutLength = (_Waypoint->Location - _Entry.mWaypoint->Location).Size();
  return WAYPOINTEDGE_Normal;
}

UBOOL SearchWaypointNeighbourhood(UGloamAIManager* /*_AIManager*/, FGloamWaypointQuery& _Query) {
  AWaypoint* Start = _Query.mStart;
  if (!Start) return FALSE;

  FMemStack& Mem = GetThreadMemStack();
  // The mark releases every entry and list when the function returns, on whichever path.
  FMemMark Mark(Mem);
  // A new stamp makes what earlier searches left on waypoints count as unvisited, with no need to
  // reset them.
  const INT Stamp = ++GWaypointSearchStamp;
  TGloamStackList<FGloamWaypointSearchEntry*> Entries(Mem, 64);
  TGloamStackList<INT> Open(Mem, 64);
  TGloamStackList<AWaypoint*> Links(Mem, 16);

  auto Bind = [&](FGloamWaypointSearchEntry* _Entry, AWaypoint* _Waypoint) {
    _Entry->mIndex = Entries.Num();
    _Entry->mWaypoint = _Waypoint;
    _Waypoint->mSearchEntry = _Entry;
    _Waypoint->mSearchStamp = Stamp;
    Entries.Add(_Entry);
  };
  // The entries' references leave with the stack memory they point to.
  auto Unbind = [&]() {
    for (FGloamWaypointSearchEntry* Entry : Entries) Entry->mWaypoint->mSearchEntry = nullptr;
  };

  FGloamWaypointSearchEntry* First = new (Mem) FGloamWaypointSearchEntry;
  First->mClosed = 1;
  Bind(First, Start);
  Open.Add(0);

  // The deepest open entry goes first. What is pushed lies one hop deeper than the entry being
  // expanded, which is the deepest, so the list stays sorted but for open entries relaxed in place.
  UBOOL bResort = FALSE;
  while (Open.Num()) {
    if (bResort) {
      std::sort(Open.begin(), Open.end(), [&](INT _A, INT _B) { return Entries[_A]->mHops < Entries[_B]->mHops; });
      bResort = FALSE;
    }
    // Pop takes from the end, where the ascending order by hops puts the deepest entry.
    FGloamWaypointSearchEntry* Entry = Entries[Open.Pop()];
    Entry->mClosed = 1;

    const EGloamWaypointVisit Verdict = _Query.Visit(*Entry);
    // A kept entry stays in Entries and so reaches the results. Stop also goes on to collect
    // everything reached so far, including entries still open, whereas Answer adds its own entry
    // alone.
    if (Verdict == WAYPOINTVISIT_KeepOnly) continue;
    if (Verdict == WAYPOINTVISIT_Stop) break;
    if (Verdict == WAYPOINTVISIT_Answer) {
      _Query.mResults.AddItem(CopyForResult(*Entry));
      Unbind();
      return TRUE;
    }
    // The entry is left out of the results, but paths through it are still followed.
    if (Verdict == WAYPOINTVISIT_ExcludeAndExpand) Entry->mExclusion = WAYPOINTEXCLUSION_Visit;

    Links.Empty();
    _Query.Neighbours(*Entry, Links);
    for (AWaypoint* Waypoint : Links) {
      if (!Waypoint) continue;
      FLOAT Length = 0.f;
      const EGloamWaypointEdge Edge = _Query.EdgeCost(*Entry, Waypoint, Length);
      if (Edge == WAYPOINTEDGE_None) continue;
      const FLOAT Candidate = Entry->mPathLength + Length;
      if (Waypoint->mSearchStamp == Stamp && Waypoint->mSearchEntry) {
        FGloamWaypointSearchEntry* Known = Waypoint->mSearchEntry;
        // Only a strictly shorter path counts; accepting an equal one would let a loop of zero
        // length reopen entries forever.
        if (!(Candidate < Known->mPathLength)) continue;
        // A shorter way in over a normal edge lifts a conditional exclusion; one set by Visit
        // stays.
        if (Edge == WAYPOINTEDGE_Normal && Known->mExclusion == WAYPOINTEXCLUSION_Conditional)
          Known->mExclusion = WAYPOINTEXCLUSION_None;
        Known->mPathLength = Candidate;
        Known->mHops = Entry->mHops + 1;
        Known->mParent = Entry;
        // A closed entry is reopened so that its neighbours gain from the shorter path, and at one
        // hop below the current entry it belongs on top. An entry still open keeps its place
        // although its depth may have changed, hence the sort.
        if (Known->mClosed) {
          Known->mClosed = 0;
          Open.Add(Known->mIndex);
        } else {
          bResort = TRUE;
        }
        continue;
      }
      FGloamWaypointSearchEntry* Reached = new (Mem) FGloamWaypointSearchEntry;
      Reached->mExclusion = Edge == WAYPOINTEDGE_Conditional ? WAYPOINTEXCLUSION_Conditional : WAYPOINTEXCLUSION_None;
      Reached->mPathLength = Candidate;
      Reached->mHops = Entry->mHops + 1;
      Reached->mParent = Entry;
      Bind(Reached, Waypoint);
      Open.Add(Reached->mIndex);
    }
  }

  // Entries are in the order they were first reached, which the results keep unless shuffled.
  for (const FGloamWaypointSearchEntry* Entry : Entries) {
    if (Entry->mExclusion == WAYPOINTEXCLUSION_None) _Query.mResults.AddItem(CopyForResult(*Entry));
  }
  if (_Query.mbShuffle) {
    TArray<FGloamWaypointSearchEntry>& Results = _Query.mResults;
    const INT Count = Results.Num();
    for (INT i = 0; i < Count; ++i) {
      // Picks from the slots not yet settled: with 4 results and i = 1, j is 0 to 2 and slot 1
      // receives one of slots 1 to 3.
      const INT j = appRand() % (Count - i);
      if (j != 0) Exchange(Results[i], Results[i + j]);
    }
  }
  // This has to run before the mark frees the entries. The result is TRUE even when nothing was
  // collected; only a missing start gives FALSE.
  Unbind();
  return TRUE;
}
