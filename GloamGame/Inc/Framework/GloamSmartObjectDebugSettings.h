// The switches of the behaviour-tree debug views, held by the running game.
#pragma once

#include "UnObject.h"

enum : DWORD {
  // Each logic implementor draws its group-to-tree lines.
  GSODEBUGVIEW_GroupTrees = 0x1,
  // Every flow and node draws its lines.
  GSODEBUGVIEW_Flows = 0x2,
  // Cleared by the behaviour-tree implementor after an action-event probe.
  GSODEBUGVIEW_ProbeMark = 0x10,
  // The puzzles (medallion, safe dial, combination lock) start solved.
  GSODEBUG_PuzzlesStartSolved = 0x1000,
};

class UGloamSmartObjectDebugSettings : public UObject {
  DECLARE_CLASS(UGloamSmartObjectDebugSettings, UObject, 0, GloamGame)

public:
  DWORD mFlags = 0;
};
