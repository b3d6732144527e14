// The makers' changes to the game viewport's draw: an extra back-buffer clear under the port's
// display option, the touching-volume overlay after the world, the HUD canvas sized by display
// region 0, black bars framed by the HUD region when the window driver constrains the aspect, the
// black frame around display region 1 while only the user interface is drawn, and the stats
// overlay.
#pragma once

#include "CoreTypes.h"
#include "UnIntPoint.h"

class APawn;
class FCanvas;
class FRotator;
class FVector;
struct FPortDisplayRegion;

// The rectangle the bars go around under an aspect constraint: the region's width, and its height
// less a margin of (1 - region aspect / reported aspect) x height x 0.5 + 1 at top and bottom.
FIntRect ComputeAspectConstrainedRect(const FPortDisplayRegion& _Region, FLOAT _ReportedAspect);
// The three black tiles around region B (the user interface's) inside region A (the HUD's).
void DrawUserInterfaceFrame(FCanvas* _Canvas, const FPortDisplayRegion& _A, const FPortDisplayRegion& _B);
// The sound listeners of a player's view: 0 at the view, 1 at the pawn (the view without one),
// both with the view's up vector (its vertical part made non-negative) and front vector (right x
// up).
void PlaceSoundListeners(const FVector& _ViewLocation, const FRotator& _ViewRotation, const APawn* _Pawn);
