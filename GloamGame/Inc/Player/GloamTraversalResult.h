// What the hero's walking-traversal sweep found this frame: the edge, the traversal kind it
// allows and where the move leads. The vertical-navigation moves read it.
#pragma once

#include "GloamTraversalEdge.h"

enum EGloamTraversalKind : INT {
  GTK_None = 0,
  GTK_StepUp = 1,
  GTK_Vault = 2,
  GTK_Slide = 3,
  // A window: reached by a step up, or by anything else.
  GTK_WindowStepUp = 4,
  GTK_Window = 5,
  // A corner between two moving edges.
  GTK_Corner = 6,
};

struct FGloamTraversalResult {
  FGloamTraversalEdge Edge;
  FGloamTraversalEdge Neighbour;
  // The reach point's x and y with the top's height (a window: its lower edge's reach point).
  FVector Target;
  FVector EdgePoint;
  FVector ProbeDirection;
  INT Kind = GTK_None;
  FLOAT EdgeHeight = 0.f;
  // Bit 0: the top is reached in the low stance (never for a vault).
  DWORD Flags = 0;
  INT IsHighEdge = 0;
};
