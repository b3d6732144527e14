// The navigation's debug views: the console words that switch them ("KyDrawNavMesh", ...), the
// obstacle dump, and the per-frame drawing step of the navigation tick. The navigation mesh of the
// loaded pathdata is drawn by a rendering component on the world information (one record per
// database); the other views go to the kit's own debug drawing, which has no renderer installed
// here, so they draw nothing unless one is supplied.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnBox.h"
#include "UnColor.h"
#include "UnString.h"
#include "UnVector.h"

class FOutputDevice;
class UKynapsePathDataRenderingComponent;

// The triangles of one database's navigation mesh, in engine space, as the kit fills them.
struct FKynapseRenderEntry {
  FVector BoundsMin;
  FVector BoundsMax;
  // Three a triangle.
  TArray<FVector> Vertices;
  TArray<FColor> Colors;
  // Set while a database is linked to this entry (its mesh is shown).
  UBOOL bLinked = FALSE;

  void Clear();
  void AddTriangle(const FVector& _A, const FVector& _B, const FVector& _C, const FColor& _ColorA, const FColor& _ColorB,
                   const FColor& _ColorC);
  void End() {}
  FBox GetBox() const { return Vertices.Num() ? FBox(BoundsMin, BoundsMax) : FBox(); }
};

// What the console words switch. One per process, made on first use.
class KynapseDebugDrawState {
public:
  enum EDrawKind {
    DK_None = 0,
    DK_NavMesh = 1,
    DK_Graph = 2,
    DK_LPF = 3,
    DK_Bot = 4,
    DK_Body = 5,
    DK_Obstacles = 6,
    DK_PathObjects = 7,
    DK_Connectivity = 8,
    DK_AdditionalGraphOnly = 9,
    DK_LockedEdges = 10,
  };

  ~KynapseDebugDrawState();

  // Indexed by the database's index in the kit world; never shrinks but on a reset.
  TArray<FKynapseRenderEntry*> RenderEntries;
  INT DrawNavMesh = 0;
  INT NavMeshDirty = 0;
  INT DrawGraph = 0;
  INT DrawAdditionalGraphOnly = 0;
  INT DrawLockedEdges = 0;
  INT DrawLPF = 0;
  INT DrawBot = 0;
  INT DrawBody = 0;
  INT DrawObstacles = 0;
  INT DrawPathObjects = 0;
  INT DrawConnectivity = 0;
  // The pathdata family drawn alone; empty: all.
  FString SelectedFamily;

  // 1 when the current navigation world has a database of that name. Without a navigation world
  // the selection stays as it was.
  INT SelectFamily(const TCHAR* _Name);
  // 0 (not taken) for DK_None, else flips the kind's switch and answers 1.
  INT ToggleDraw(INT _Kind);
  UBOOL AnyToggleOn() const;
  // The entry of a database index, made (with those before it) when missing.
  FKynapseRenderEntry* GetRenderEntry(INT _DatabaseIndex);
};

// The state, made on first use.
KynapseDebugDrawState& GetKynapseDebugDrawState();
// Null until first use (and again after the kit context was shut down).
KynapseDebugDrawState* FindKynapseDebugDrawState();
// The kit context goes: the state and its entries go.
void DestroyKynapseDebugDrawState();
// A map change: every entry goes and every switch but DrawAdditionalGraphOnly and
// DrawLockedEdges is cleared.
void ResetDebugDraw();
// The navigation tick's drawing step (the current world's views).
void DrawNavigationDebug();
// The console words of the navigation; TRUE when the command was taken.
UBOOL KynapseDebugExec(const TCHAR* _Cmd, FOutputDevice& _Ar);
// Where the obstacle dump goes: the game's "Logs/Kynapse/" folder.
FString GetDumpDirectory();
// Pathdata of the database came or went while its mesh is shown: its record goes until the mesh
// is drawn again.
void DropShownNavMesh(INT _DatabaseIndex);
// Drops a record of the component (and its GPU resources); a missing entry changes nothing.
void RemoveRenderEntry(UKynapsePathDataRenderingComponent* _Component, FKynapseRenderEntry* _Entry);
