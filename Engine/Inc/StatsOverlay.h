// The stats overlay a game viewport draws over its frame (DrawEngineStatsOverlay): the map
// warnings, the statistics column (unit times with the draw calls and free memory, the navigation
// timings), the level-streaming status page, the persistency and NPC-type pages, and the watched
// properties (their names may be property paths). The command-line switch "goldtooth" hides all of
// it. Game thread only, once per drawn game viewport a frame.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnColor.h"
#include "UnHook.h"
#include "UnName.h"
#include "UnRotator.h"
#include "UnString.h"
#include "UnVector.h"

class FCanvas;
class FViewport;
class UCanvas;
class UClass;
class UObject;

// "STAT UNIT", "STAT UNITMAX": the unit-time rows and their maximum column.
extern UBOOL GShowUnitStats;
extern UBOOL GShowUnitMaxStats;
// Whether the engine shows screen messages and map warnings (the engine's settings).
extern UBOOL GAreScreenMessagesEnabled;
extern UBOOL GSuppressMapWarnings;

// The engine's own map-warning states (the renderer's and the map build's).
struct FEngineMapWarnings {
  UBOOL bOutOfTextureMemory = FALSE;
  // Lighting needs a rebuild: the two unbuilt counts, and when unbuilt lighting was last met
  // (seconds of appSeconds; the line turns red for a second after).
  UBOOL bLightingNeedsRebuild = FALSE;
  INT NumUnbuiltLightingA = 0;
  INT NumUnbuiltLightingB = 0;
  DOUBLE LastUnbuiltLightingTime = -1000.0;
  UBOOL bMapHasPathingErrors = FALSE;
  UBOOL bLevelStreamingFrozen = FALSE;
  // The colour-grading blender's debug text (none when empty).
  FString ColorGradingText;
};
extern FEngineMapWarnings GEngineMapWarnings;

// The unit times the rows show, in milliseconds (the loop's; GPU below 0 when unknown).
struct FUnitStatTimes {
  FLOAT FrameMs = 0.f;
  FLOAT GameMs = 0.f;
  FLOAT DrawMs = 0.f;
  FLOAT GpuMs = -1.f;
};
extern FUnitStatTimes GUnitStatTimes;

// The engine allocator's report: three figures, the third the free bytes. An allocator exists when
// a listener answers.
extern TMulticastHook<bool(QWORD& _OutUsed, QWORD& _OutReserved, QWORD& _OutFree)> GAllocatorReportHook;
// The navigation world's timings (seconds): the listener that knows the world's kind answers.
extern TMulticastHook<bool(UObject* _NavigationWorld, FLOAT& _OutCurrentTime, FLOAT& _OutLastUpdate,
                           FLOAT& _OutLastAsyncUpdate)>
    GNavigationTimingsHook;

// An entry of the watched-property list ("DISPLAYALL <class> <name>", "DISPLAY <object> <name>").
struct FWatchedProperty {
  UObject* Object = nullptr;
  UClass* Class = nullptr;
  FName PropertyName;
  UBOOL bSpecial = FALSE;
  UBOOL bSkipTemplates = TRUE;
};
TArray<FWatchedProperty>& GetWatchedProperties();

// Row colours of the unit times and of the free memory (megabytes).
FColor GetUnitTimeColor(FLOAT _Milliseconds);
FColor GetFreeMemoryColor(FLOAT _Megabytes);

void DrawEngineStatsOverlay(FViewport* _Viewport, FCanvas* _Canvas, UCanvas* _CanvasObject,
                            TArray<FWatchedProperty>& _WatchedProperties, const FVector& _ViewLocation,
                            const FRotator& _ViewRotation);
INT DrawUnitStatRows(FViewport* _Viewport, FCanvas* _Canvas, INT _X, INT _Y, QWORD _FreeMemoryBytes);
INT DrawKynapseTimings(FViewport* _Viewport, FCanvas* _Canvas, INT _X, INT _Y);
// The level-streaming status page; the lowest line position used (_Y when it is off).
INT DrawLevelStreamingStatus(FViewport* _Viewport, FCanvas* _Canvas, INT _X, INT _Y);
