// The environment probe's debug texts: the names of a guidance point's flag bits, as the probe's
// debug display writes them beside each node.
#pragma once

#include "CoreTypes.h"
#include "UnObjBase.h"
#include "UnString.h"

struct FGloamTraversalEdge;

// The guidance flag bits by number; content names them, the debug texts show those names.
enum EGuidanceFlags : BYTE {
  GF_LedgeOrPipe = 0,
  GF_Claw = 1,
  GF_Railing = 2,
  GF_Rail = 3,
  GF_Corner = 4,
  GF_Ledge = 5,
  GF_VerticalNavigation = 6,
  GF_Hand = 7,
  GF_Reserved8 = 8,
  GF_Rope = 9,
  GF_Reserved10 = 10,
  GF_MAX = 11,
};
DECLARE_ENUM(EGuidanceFlags)

inline constexpr INT GuidanceFlagCount = GF_MAX;

// The names of the mask's set bits among the first eleven, in bit order, separated by spaces.
FString GetGuidanceFlagNames(DWORD _Mask);
// A point's debug text: its flag names, then "!" when a runtime override gave its material and
// "M" when it is the element its source has selected.
FString GetPointDebugText(const FGloamTraversalEdge& _Point);
// Writes that text at the point, for this frame.
void DrawPointDebugText(const FGloamTraversalEdge& _Point);
