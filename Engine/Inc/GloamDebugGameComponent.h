// The world's debug line batcher with named render groups: debug output is grouped by the system
// that drew it, kept for a while after its last record went, and can be shown one group at a
// time. The world makes one in the place of its foreground batcher (on its component update,
// then ResetRenderGroups), ages it each frame and, unless paused, runs UpdateRenderGroups; the
// game's debug-drawing routines record into its current group when it exists.
//
// Records drawn between BeginRenderGroup and EndRenderGroup go to that pending group; the update
// merges the pending groups into the live ones the proxy draws. Life times: a negative one stays,
// any other counts down each tick and the record goes once it drops below zero (so one of 0 is
// drawn for one frame). Shapes are recorded as the lines that draw them.
#pragma once

#include "UnLineBatchComponent.h"

class FCanvas;
class UWorld;

// A world text of a group; a key other than -1 names it, so that drawing it again replaces it.
struct FDebugRenderText {
  INT Key = -1;
  FString Text;
  FVector Location;
  FLinearColor Color;
  FLOAT RemainingLifeTime = 0.f;
  BYTE DepthPriority = SDPG_World;
};

struct FDebugRenderGroup {
  FName Name;
  // The pending group that was current when this one was opened; -1 for none.
  INT Parent = -1;
  // Seconds it survives without records; negative: never removed.
  FLOAT LifeTime = -1.f;
  FLOAT RemainingTime = -1.f;
  TArray<FDebugRenderText> Texts;
  TArray<FBatchedLine> Lines;
  TArray<FBatchedPoint> Points;
  TArray<FBatchedTriangle> Triangles;
  TArray<FBatchedSprite> Sprites;

  UBOOL HasRecords() const {
    return Texts.Num() || Lines.Num() || Points.Num() || Triangles.Num() || Sprites.Num();
  }
  void EmptyRecords();
};

class UGloamDebugGameComponent : public ULineBatchComponent {
  DECLARE_CLASS(UGloamDebugGameComponent, ULineBatchComponent, CLASS_Transient, Engine)

public:
  // The live groups the proxy draws.
  NOT_REFLECTED TArray<FDebugRenderGroup> mRenderGroups;
  // The groups recorded since the last update; the first is the default group.
  NOT_REFLECTED TArray<FDebugRenderGroup> mPendingRenderGroups;
  // The index in mRenderGroups of the only group drawn; -1 draws them all.
  INT mSoloRenderGroup = -1;
  // The index in mPendingRenderGroups of the group new records go to; -1 before the first exists.
  INT mCurrentRenderGroup = -1;

  static const TCHAR* DefaultGroupName() { return TEXT("Default"); }

  // Makes the pending group of that name current, opening it (with that life time) when new.
  void BeginRenderGroup(FName _Name, FLOAT _LifeTime);
  // Closes the group: the one current before it is current again. Nothing for a name not pending.
  void EndRenderGroup(FName _Name);
  void ResetRenderGroups();
  // Merges the pending groups into the live ones and counts down the empty live groups.
  void UpdateRenderGroups(FLOAT _DeltaSeconds);

  // Recording into the current group (the base lists before any group exists).
  void DrawLine(const FVector& _Start, const FVector& _End, const FLinearColor& _Color, BYTE _DepthPriority,
                FLOAT _Thickness, FLOAT _LifeTime);
  void DrawPoint(const FVector& _Position, const FLinearColor& _Color, FLOAT _PointSize, BYTE _DepthPriority,
                 FLOAT _LifeTime);
  void AddText(INT _Key, const FString& _Text, const FVector& _Location, const FLinearColor& _Color, FLOAT _LifeTime,
               BYTE _DepthPriority = SDPG_World);
  // Everything a scratch recorder holds (the shapes it expanded into lines), with its life times.
  void AddRecords(const FDebugDrawRecorder& _Records);

  // The live group of that name; null when none.
  const FDebugRenderGroup* FindRenderGroup(FName _Name) const;

  UBOOL HasContent() const override;
  void Tick(FLOAT _DeltaSeconds) override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;

private:
  FDebugRenderGroup* GetCurrentGroup();
};

// Draws the base lists and the live groups (only the solo group when one is set).
class FGloamDebugGameSceneProxy : public FLineBatcherSceneProxy {
public:
  explicit FGloamDebugGameSceneProxy(const UGloamDebugGameComponent* _Component);

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override;

  // Whether the group at that index is drawn.
  UBOOL IsGroupDrawn(INT _Index) const { return mSoloRenderGroup == -1 || mSoloRenderGroup == _Index; }

  TArray<FDebugRenderGroup> mRenderGroups;
  INT mSoloRenderGroup = -1;
};

// The world's debug game component; null without a world or before its first component update.
UGloamDebugGameComponent* GetDebugGameComponent(const UWorld* _World);
// The world's component update: makes the component when missing (and resets its groups), and
// re-attaches it while it holds anything so that its proxy shows the records.
void UpdateDebugGameComponent(UWorld* _World);
// Once a frame: ages the records and, unless paused, merges the groups.
void TickDebugGameComponent(UWorld* _World, FLOAT _DeltaSeconds, UBOOL _bPaused);
// Draws what the component's proxy shows onto the canvas through the view (nothing before its
// first proxy).
void DrawDebugGameComponent(const UWorld* _World, FCanvas* _Canvas, const FSceneView& _View);
// The world leaves: the component goes with it.
void ReleaseDebugGameComponent(UWorld* _World);
