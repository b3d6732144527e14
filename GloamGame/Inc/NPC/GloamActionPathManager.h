// The NPCs' action paths: the routes an NPC takes to the place of an action, cached per bank (two
// banks of nine) with the paths still to compute. A level coming or going resets it, since the
// cached routes may cross it.
#pragma once

#include "UnArray.h"
#include "UnMath.h"
#include "UnObject.h"

class AActor;

struct FGloamActionPathEntry {
  AActor* mActor = nullptr;
  FVector mDestination;
  TArray<FVector> mPoints;
};
DECLARE_STRUCT(FGloamActionPathEntry)

class UGloamActionPathManager : public UObject {
  DECLARE_CLASS(UGloamActionPathManager, UObject, 0, GloamGame)

public:
  enum { BankCount = 2, EntriesPerBank = 9 };
  FGloamActionPathEntry mCachedPaths[BankCount * EntriesPerBank];
  // The paths asked for and not computed yet.
  TArray<FGloamActionPathEntry> mPendingPaths;

  // Forgets every cached and pending path; the pending list keeps its room.
  void Reset();
};
