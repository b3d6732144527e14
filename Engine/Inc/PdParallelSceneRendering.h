// The PC port's parallel scene-pass recording: one scene pass of a view is cut into fifteen pass
// lists, recorded at once by the rendering thread and up to four workers ("RenderingThread:
// Deferred", one render-command ring each) through their per-thread contexts, and executed in list
// order on the rendering thread. Divisible lists are shared out through claim counters, lists 12 to
// 14 have a single recorder; the back end keeps the lists' recording marks and completion.
#pragma once

#include "CoreTypes.h"
#include "GloamMultiLights.h"
#include "GloamShadowAtlas.h"
#include "RHI.h"
#include "RenderCommandRing.h"
#include "UnSceneRendering.h"

#include <map>

// The pass lists.
enum EScenePassList : INT {
  SPL_PrePassSetup = 0,
  SPL_PrePassStatic = 1,
  SPL_MultiLights1Setup = 2,
  SPL_MultiLights1Static = 3,
  SPL_MultiLights1Equal = 4,
  SPL_MultiLights1EqualSecond = 5,
  SPL_MultiLights2Setup = 6,
  SPL_MultiLights2Static = 7,
  SPL_BasePassSetup = 8,
  SPL_BasePassStatic = 9,
  SPL_WholeSceneShadows = 10,
  SPL_AfterOpaque = 11,
  SPL_FocusVision = 12,
  SPL_Translucency = 13,
  SPL_TranslucencySecond = 14,
};
// The order a worker visits the lists while the Mantle device exists.
extern const INT PassListVisitOrder[NumScenePassLists];
// The claim-counter pair of a divisible list (its counters are 2p and 2p + 1), -1 for a plain one.
INT GetPassListCounterPair(INT _List);
// The PassKind a list is recorded with, and whether it is recorded in the supersampled set.
INT GetPassListPassKind(INT _List);
UBOOL IsPassListSupersampled(INT _List);
// The view's render flag that gates the focus-vision targets and list 12.
enum : DWORD { VIEWFLAG_FocusVision = 8 };

// ---- the workers ----

enum { MaxSceneRecordingWorkers = MaxSceneRecordingThreads - 1 };
// Ring 0 to 3: worker k runs ring k - 1.
FRenderCommandRing& GetSceneRecordingRing(INT _Ring);
// Starts workers 1 to _NumWorkers (at most four; nothing under the core's single-threaded mode)
// with their rings; each sets its thread index, marks itself a rendering worker and runs its
// ring's commands in order, waiting up to 16 ms for more, the commands taken under one lock.
// Starting again while some run adds none.
void StartSceneRecordingWorkerThreads(INT _NumWorkers);
void StopSceneRecordingWorkerThreads();
INT GetNumSceneRecordingWorkers();
// The threads that record the next pass: RenderContextCount, but never more than the
// workers that run (plus the rendering thread), so no command goes to a ring nobody serves.
INT GetActiveSceneRecordingThreads();

// The worker's command: its share of the pass, then one recorder fewer.
class FRecordScenePassesCommand final : public FRingRenderCommand {
public:
  explicit FRecordScenePassesCommand(FSceneRenderer* _Renderer) : Renderer(_Renderer) {}
  void Execute() override;
  const TCHAR* DescribeCommand() const override { return TEXT("FRecordScenePassesCommand"); }

private:
  FSceneRenderer* Renderer;
};

// ---- the frame's data ----

// A light of the scene as the multi-light shaders read it.
class FGloamSceneLightSource : public FMultiLightSource {
public:
  FGloamSceneLightSource(const FSceneLight& _Light, INT _Index) : Light(_Light), Index(_Index) {}
  FVector GetPosition() const override { return Light.Position; }
  FMatrix GetWorldToLight() const override { return Light.WorldToLight; }
  void GetContactHardeningSizes(FLOAT& _OutA, FLOAT& _OutB) const override {
    _OutA = Light.SourceRadius;
    _OutB = Light.Radius;
  }
  UBOOL WantsContactHardeningShadows() const override { return Light.bCastShadow; }
  INT GetSceneIndex() const override { return Index; }

private:
  FSceneLight Light;
  INT Index;
};

struct FGloamSceneFrame {
  TArray<FGloamSceneLightSource> LightSources;
  TArray<FMultiLightShadowRecord> ShadowRecords;
  // The whole-scene shadows and their lights, and the view's shadow-caster element list.
  TArray<FGloamProjectedShadow> Shadows;
  TArray<INT> ShadowLights;
  TArray<FGloamShadowCasterElement> ShadowCasterElements;
  // Per primitive: its light group (combination MLA_NoLight without lights) and its shadow row.
  TArray<FMultiLightGroup> LightGroups;
  TArray<INT> ShadowRows;
  // The bound shader states of the combinations and rows drawn, made on the rendering thread.
  std::map<INT, FBoundShaderStateRHIRef> CombinationStates;
  std::map<INT, FBoundShaderStateRHIRef> ShadowRowStates;
  // What the passes drew (tests): the combinations bound, the rows bound.
  std::atomic<INT> NumMultiLightDraws{0};
  std::atomic<INT> NumMultiShadowDraws{0};
  // The work lists of the last renderer's first views, emptied, handed to the next renderer's.
  enum { NumKeptViews = 2 };
  TArray<FSceneDrawElement> SpareWorkLists[NumKeptViews][NumViewClaimCounters];
};
// Lights, groups, shadows and their layout for the renderer's first view.
void BuildGloamSceneFrame(FSceneRenderer& _Renderer);
// The list's work lists of the view (published by the caller as they are built).
void BuildPassListWorkLists(FSceneRenderer& _Renderer, FViewInfo& _View, INT _List);

// ---- the pass ----

// One scene pass of the renderer's first view with the pass lists (the caller has reset the back
// end's bookkeeping and the view's recording words).
void RenderScenePassParallel(FSceneRenderer& _Renderer, INT _PassCode);
// A worker's share of the pass.
void RecordScenePasses(FSceneRenderer& _Renderer);
// Lists 12 to 14: waits, unless the Mantle device exists, until the list is recorded, then submits it.
void SubmitWhenRecorded(FSceneRenderer& _Renderer, INT _List);
// A list's targets and states, and one element drawn as the list draws it (both paths share them).
void SetUpPassList(FSceneRenderer& _Renderer, INT _List);
void DrawPassListElement(FSceneRenderer& _Renderer, INT _List, const FSceneDrawElement& _Element);
// Records the calling thread's share of a list (the pass-recording functions).
void RecordPassList(FSceneRenderer& _Renderer, INT _List);
// The Mantle device exists (the port renders with Mantle).
UBOOL IsMantleRendering();
// Records list L on the calling thread's recording context, and submits it on its thread context.
void RecordPassListOnThread(FSceneRenderer& _Renderer, INT _List);
void SubmitPassList(INT _List);
// The rendering thread's frame memory takes pushes from several threads while workers record
// (installed before each pass, removed at its end).
void BeginSceneRecordingFrameAllocation();
void EndSceneRecordingFrameAllocation();
// Whole-scene shadows of the first pass: their casters gathered.
void GatherWholeSceneShadowCasters(FSceneRenderer& _Renderer);
