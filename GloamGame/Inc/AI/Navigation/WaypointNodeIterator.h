// The one walk over a route every action path uses: depth first over next-waypoint links, each
// node once; over an investigation graph, the start and then its members from the last to the
// first. It lives on the walking code's stack for one walk.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnArray.h"
#include "UnSet.h"

struct FWaypointNodeIterator {
  enum : INT { MODE_NextLinks = 0, MODE_InvestigationMembers = 1 };

  TArray<IWaypointInterface*> mPending;
  TSet<IWaypointInterface*> mVisited;
  // Null once the walk is over.
  IWaypointInterface* mCurrent = nullptr;
  INT mMode = MODE_NextLinks;

  explicit FWaypointNodeIterator(IWaypointInterface* _Start);

  // Moves to the next node (null at the end).
  void Next();
  IWaypointInterface* GetCurrent() const { return mCurrent; }
  explicit operator bool() const { return mCurrent != nullptr; }

private:
  void PushChildren();
};
