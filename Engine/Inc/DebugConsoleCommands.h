// The makers' debug commands: "KYNAPSE_REBUILD" (the navigation rooms' geometry, in the editor),
// the game's show-flag table for "SHOW" with its debug sub-commands ("ORIENTATION", "BONES",
// "PREPHYSBONES", "PHYSICREACTION"), and "SHOWTOUCHINGVOLUMES" with the overlay it switches on.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

class AActor;
class FCanvas;
class FViewport;
class UGameViewportClient;

struct FShowFlagEntry {
  const TCHAR* Keyword;
  INT Flag;
};
// The "SHOW" table, in its search order.
const TArray<FShowFlagEntry>& GetShowFlagTable();
// The flags the game renders by default (outside the editor "SHOW" cannot change them).
UBOOL IsDefaultShowFlag(INT _Flag);
// The client's flag: its own words once a command set one, else the default set.
UBOOL IsShowFlagSet(const UGameViewportClient* _Client, INT _Flag);

// The debug state the "SHOW" sub-commands keep for the run.
struct FShowDebugState {
  FString PawnFilter;
  TArray<FName> BoneNames;
  UBOOL bShowAllBones = FALSE;
  UBOOL bPrePhysicsBones = FALSE;
  // Skeletal-mesh component name to the bone indices of BoneNames (-1 for a name it lacks).
  TArray<FString> BoneMapKeys;
  TArray<TArray<INT>> BoneMapValues;
};
FShowDebugState& GetShowDebugState();

// The touching-volume overlay: the names watched ("HERO" or actor names) and the volumes listed
// for the last entry drawn.
TArray<FString>& GetTouchingVolumeWatchList();
TArray<AActor*>& GetPreviouslyListedVolumes();
// Draws the overlay while the client's touching-volume flag is set and a name is watched.
void DrawTouchingVolumeOverlay(UGameViewportClient* _Client, FViewport* _Viewport, FCanvas* _Canvas);
