/*
 * Renders a scene pass as a set of pass lists, recorded by the rendering thread and its workers
 * together and submitted in a fixed order. BuildGloamSceneFrame prepares the lights, shadows and
 * shader states that recorders later read. RenderScenePassParallel queues one command per worker,
 * builds and publishes the work lists and runs the ordered sequence, while each worker goes
 * through RecordScenePasses. Threads divide a list by claiming element indices from atomic
 * counters, where -1 means the list isn't built yet. The renderer and its view must outlive the
 * recorders, so the pass ends by waiting for them.
 */
#include "PdParallelSceneRendering.h"

#include "GloamRenderPassSupport.h"
#include "GloamShaderRegistry.h"
#include "PdRenderSwitches.h"
#include "PdShaderPlatform.h"
#include "PortServices.h"
#include "RHIRecordedPiece.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "SceneRenderingStates.h"
#include "UnMathBase.h"
#include "UnSync.h"
#include "UnThreading.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// The order in which recorders walk the lists under Mantle. Each starts at its own place: context
// 1 with list 8, context 2 with list 14. Each list number must occur once, because the walk in
// RecordScenePasses goes on until it has visited them all.
const INT PassListVisitOrder[NumScenePassLists] = {8, 14, 13, 12, 11, 9, 7, 6, 5, 4, 3, 2, 1, 0, 10};

// Pair p stands for work lists 2p and 2p + 1 and for the claim counters with the same indices.
// List 5 has pair 3 and so uses 6 and 7. The value -1 marks a list without work lists, and is also
// the answer for a number out of range.
INT GetPassListCounterPair(INT _List) {
  static const INT Pairs[NumScenePassLists] = {-1, 0, -1, 1, 2, 3, -1, 4, -1, 5, 6, 7, 8, 9, 10};
  return _List >= 0 && _List < NumScenePassLists ? Pairs[_List] : -1;
}

// These values have to agree with those RenderPassSequence sets on the rendering thread: -1 for
// the prepass, 1 for the multi-light lists, 2 for the base pass and 0 for the rest.
INT GetPassListPassKind(INT _List) {
  static const INT Kinds[NumScenePassLists] = {-1, -1, 1, 1, 1, 1, 1, 1, 2, 2, 0, 0, 0, 0, 0};
  return _List >= 0 && _List < NumScenePassLists ? Kinds[_List] : 0;
}

// The shadow atlas is drawn before supersampling is switched on, and focus vision and translucency
// come after the supersampled scene has been resolved.
UBOOL IsPassListSupersampled(INT _List) {
  return _List != SPL_WholeSceneShadows && _List != SPL_FocusVision && _List != SPL_Translucency &&
         _List != SPL_TranslucencySecond;
}

UBOOL IsMantleRendering() { return GetPortServices().GetMantleDevice() != nullptr; }

namespace {

// The last renderer's frame, emptied, for the next one: its lists keep their memory, and it holds
// no RHI resource while it waits.
struct FSpareGloamFrame {
  // Holds at most one frame. It is taken and put back with an exchange, so two renderers can't get
  // the same one.
  std::atomic<FGloamSceneFrame*> Frame{nullptr};
  ~FSpareGloamFrame() { delete Frame.exchange(nullptr); }
};
FSpareGloamFrame GSpareGloamFrame;

void EmptyGloamFrame(FGloamSceneFrame& _Frame) {
  _Frame.LightSources.Reset();
  _Frame.ShadowRecords.Reset();
  _Frame.Shadows.Reset();
  _Frame.ShadowLights.Reset();
  _Frame.ShadowCasterElements.Reset();
  _Frame.LightGroups.Reset();
  _Frame.ShadowRows.Reset();
  _Frame.CombinationStates.clear();
  _Frame.ShadowRowStates.clear();
  _Frame.NumMultiLightDraws = 0;
  _Frame.NumMultiShadowDraws = 0;
}

}  // namespace

// Parks the frame for the next renderer instead of deleting it. The work lists' memory moves from
// the views into the frame, where Frame() finds it again.
void FSceneRenderer::DeleteGloamFrame() {
  if (!GloamFrame) return;
  EmptyGloamFrame(*GloamFrame);
  for (INT View = 0; View < Min<INT>(Views.Num(), FGloamSceneFrame::NumKeptViews); ++View) {
    for (INT List = 0; List < NumViewClaimCounters; ++List) {
      TArray<FSceneDrawElement>& Spare = GloamFrame->SpareWorkLists[View][List];
      Spare.Reset();
      if (Views[View]) std::swap(Spare, Views[View]->WorkLists[List]);
      // After the swap this is the view's old list with its elements still in it; only its memory
      // is wanted.
      Spare.Reset();
    }
  }
  // A frame that was parked already is deleted, so the latest one stays.
  delete GSpareGloamFrame.Frame.exchange(GloamFrame);
  GloamFrame = nullptr;
}

// ---- the workers ----

namespace {

std::mutex GRingReadLock;
// Allocations from the rendering thread's frame stack while workers record.
std::mutex GFrameAllocatorLock;

// One recording thread. Its index starts at 1, because context 0 belongs to the rendering thread,
// and it reads the ring numbered one lower.
class FSceneRecordingWorker : public FRunnable {
public:
  explicit FSceneRecordingWorker(INT _Index) : Index(_Index) {}
  UBOOL Init() override {
    // This state is per thread, so it has to be set in Init, which runs on the new thread, and not
    // in the constructor.
    FPerThreadRenderState& State = GetPerThreadRenderState();
    State.ContextIndex = Index;
    State.CurrentContext = nullptr;
    SetRenderingWorkerThread(TRUE);
    return TRUE;
  }
  DWORD Run() override {
    FRenderCommandRing& Ring = GetSceneRecordingRing(Index - 1);
    while (!bStopping.load()) Ring.RunCommands(16, &GRingReadLock);
    Ring.RunCommands(0, &GRingReadLock);
    return 0;
  }
  void Stop() override {
    // The flag is set before the wake-up; the other way round, the thread could wake, find no stop
    // and wait again.
    bStopping.store(true);
    GetSceneRecordingRing(Index - 1).Wake();
  }
  void Exit() override { SetRenderingWorkerThread(FALSE); }

private:
  INT Index;
  std::atomic<bool> bStopping{false};
};

struct FWorkerSlot {
  std::unique_ptr<FSceneRecordingWorker> Runnable;
  FRunnableThread* Thread = nullptr;
};
FWorkerSlot GWorkers[MaxSceneRecordingWorkers];
std::atomic<INT> GNumWorkers{0};

}  // namespace

FRenderCommandRing& GetSceneRecordingRing(INT _Ring) {
  // All rings are made on the first call, by whichever thread comes first, and are never deleted,
  // so a command can be queued whether or not its worker runs yet.
  static FRenderCommandRing* Rings[MaxSceneRecordingWorkers] = {};
  static std::once_flag Made;
  std::call_once(Made, [] {
    for (FRenderCommandRing*& Ring : Rings) Ring = new FRenderCommandRing(64 * 1024);
  });
  // A number out of range falls on the nearest ring.
  return *Rings[Clamp(_Ring, 0, (INT)MaxSceneRecordingWorkers - 1)];
}

namespace {
// A recorded piece of the frame, run on a worker's ring.
class FRecordedPieceCommand final : public FRingRenderCommand {
public:
  explicit FRecordedPieceCommand(std::function<void()>&& _Work) : Work(std::move(_Work)) {}
  void Execute() override { Work(); }
  const TCHAR* DescribeCommand() const override { return TEXT("FRecordedPieceCommand"); }

private:
  std::function<void()> Work;
};

// The workers as the engine's deferred recording threads: none may record while "TOGGLEDRC"
// switched multithreaded recording off or one context is all there is.
class FSceneWorkerRecordingThreads final : public FDeferredRecordingThreads {
public:
  // One context is kept for the rendering thread: with 4 contexts and 6 workers this gives 3.
  INT GetNumThreads() const override {
    if (GParallelSceneRenderDisabled != 0 || RenderContextCount <= 1) return 0;
    return Min(GetNumSceneRecordingWorkers(), (INT)RenderContextCount - 1);
  }
  // Threads are counted from 1 here and rings from 0.
  void Run(INT _Thread, std::function<void()>&& _Work) override {
    GetSceneRecordingRing(_Thread - 1).Enqueue<FRecordedPieceCommand>(std::move(_Work));
  }
};
FSceneWorkerRecordingThreads GSceneWorkerRecordingThreads;
}  // namespace

// Starts workers until the wanted number runs. A later call only adds: with 2 running and 4 wanted
// it fills slots 2 and 3, and a smaller number stops none. Nothing is started in single-threaded
// mode.
void StartSceneRecordingWorkerThreads(INT _NumWorkers) {
  if (GThreadingSingleThreaded) return;
  SetDeferredRecordingThreads(&GSceneWorkerRecordingThreads);
  const INT Wanted = Clamp(_NumWorkers, 0, (INT)MaxSceneRecordingWorkers);
  for (INT Slot = GNumWorkers.load(); Slot < Wanted; ++Slot) {
    FWorkerSlot& Worker = GWorkers[Slot];
    Worker.Runnable = std::make_unique<FSceneRecordingWorker>(Slot + 1);
    Worker.Thread = FRunnableThread::Create(Worker.Runnable.get(), TEXT("RenderingThread: Deferred"), FALSE, FALSE, 0,
                                            TPri_AboveNormal);
    if (!Worker.Thread) {
      // If a thread can't be made, those already running are kept and the count still covers
      // filled slots without a gap.
      Worker.Runnable.reset();
      break;
    }
    GNumWorkers.store(Slot + 1);
  }
}

// Asks each worker to stop and waits for its thread before deleting either object, since the
// thread runs the runnable's code until it ends.
void StopSceneRecordingWorkerThreads() {
  for (INT Slot = GNumWorkers.load() - 1; Slot >= 0; --Slot) {
    FWorkerSlot& Worker = GWorkers[Slot];
    if (Worker.Runnable) Worker.Runnable->Stop();
    if (Worker.Thread) {
      Worker.Thread->WaitForCompletion();
      delete Worker.Thread;
    }
    Worker.Thread = nullptr;
    Worker.Runnable.reset();
  }
  GNumWorkers.store(0);
  // Takes the registration back only if it is still this one, so a replacement set by others
  // stays.
  if (GetDeferredRecordingThreads() == &GSceneWorkerRecordingThreads) SetDeferredRecordingThreads(nullptr);
}

INT GetNumSceneRecordingWorkers() { return GNumWorkers.load(); }

// Counts the rendering thread too, so the result is at least 1. With RenderContextCount 6, 4
// contexts in the back end and 2 workers, Min(4, 2 + 1) gives 3.
INT GetActiveSceneRecordingThreads() {
  // "DRC_THREADS" may ask for more than the back end made contexts for.
  const INT Contexts = GDynamicRHI ? GDynamicRHI->GetRenderContextCount() : 1;
  return Clamp(Min(Min(RenderContextCount, Contexts), GetNumSceneRecordingWorkers() + 1), 1,
               (INT)MaxSceneRecordingThreads);
}

void FRecordScenePassesCommand::Execute() {
  RecordScenePasses(*Renderer);
  // fetch_sub returns the count before the subtraction, so 1 means this was the last recorder.
  // Under Mantle the rendering thread waits for the event; otherwise it polls the counter, and no
  // trigger is needed.
  if (GPendingSceneRecorders.fetch_sub(1) == 1 && IsMantleRendering() && GSceneRecordersDone) {
    GSceneRecordersDone->Trigger();
  }
}

// ---- the frame's data ----

namespace {

// Returns the renderer's frame, taking the parked one or making a new one on first use. That first
// use has to happen on one thread. RenderScenePassParallel ensures it by building a work list
// before it queues the workers' commands.
FGloamSceneFrame& Frame(FSceneRenderer& _Renderer) {
  if (!_Renderer.GloamFrame) {
    FGloamSceneFrame* Spare = GSpareGloamFrame.Frame.exchange(nullptr);
    _Renderer.GloamFrame = Spare ? Spare : new FGloamSceneFrame();
    // The new views' lists are empty: they take the memory of the last renderer's.
    for (INT View = 0; Spare && View < Min<INT>(_Renderer.Views.Num(), FGloamSceneFrame::NumKeptViews); ++View) {
      for (INT List = 0; List < NumViewClaimCounters; ++List) {
        TArray<FSceneDrawElement>& Lists = _Renderer.Views[View]->WorkLists[List];
        if (Lists.Num() == 0) std::swap(Lists, Spare->SpareWorkLists[View][List]);
      }
    }
  }
  return *_Renderer.GloamFrame;
}

// The light-kind code of a light: a spot light or not, with the shadow of its kind when it has one.
BYTE GetLightCode(const FSceneLight& _Light, UBOOL _bShadowed) {
  // These values are compared with the codes in MultiLightCombinationTable, so the two have to be
  // changed together.
  if (_Light.bSpot) return _bShadowed ? 113 : 17;
  return _bShadowed ? 33 : 1;
}

// Puts the lights into the slot order of the table entry, which can differ from their order by
// distance. With light codes 1, 17, 1, 0 and an entry of 17, 1, 1, 0, the slots get lights 1, 0
// and 2. Among equal codes the nearer light goes first.
void AssignGroupSlots(FMultiLightGroup& _Group, const BYTE _Codes[4], const FMultiLightSource* const _Lights[4]) {
  const FMultiLightCombination& Entry = MultiLightCombinationTable[_Group.Combination];
  UBOOL bUsed[4] = {FALSE, FALSE, FALSE, FALSE};
  for (INT Slot = 0; Slot < 4; ++Slot) {
    if (Entry.Codes[Slot] == 0) continue;
    for (INT Light = 0; Light < 4; ++Light) {
      // bUsed keeps a light from filling two slots that have the same code.
      if (!bUsed[Light] && _Lights[Light] && _Codes[Light] == Entry.Codes[Slot]) {
        _Group.Records[Slot].Light = _Lights[Light];
        _Group.Records[Slot].Flags = MLGF_FirstMapping;
        bUsed[Light] = TRUE;
        break;
      }
    }
  }
}

FBoundShaderStateRHIRef MakeQuadBoundState(FShader* _VertexShader, FShader* _PixelShader) {
  DWORD Strides[MaxVertexElementCount] = {};
  return RHICreateBoundShaderState(GetGloamQuadVertexDeclaration(), Strides,
                                   _VertexShader ? _VertexShader->GetVertexShader() : nullptr,
                                   _PixelShader ? _PixelShader->GetPixelShader() : nullptr);
}

// Each row's shader is a type of its own, so a row known only at run time needs this switch. Rows
// without a case get the shader for no light.
FShader* FindMultiShadowShader(INT _Row) {
  FGlobalShaderMap* Map = GetGlobalShaderMap(GetRHIShaderPlatform());
  switch (_Row) {
    case MSP_0Ortho_1Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_0Ortho_1Persp>>();
    case MSP_0Ortho_2Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_0Ortho_2Persp>>();
    case MSP_0Ortho_3Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_0Ortho_3Persp>>();
    case MSP_0Ortho_4Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_0Ortho_4Persp>>();
    case MSP_1Ortho_0Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_1Ortho_0Persp>>();
    case MSP_1Ortho_1Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_1Ortho_1Persp>>();
    case MSP_1Ortho_2Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_1Ortho_2Persp>>();
    case MSP_1Ortho_3Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_1Ortho_3Persp>>();
    case MSP_2Ortho_0Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_2Ortho_0Persp>>();
    case MSP_2Ortho_1Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_2Ortho_1Persp>>();
    case MSP_2Ortho_2Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_2Ortho_2Persp>>();
    case MSP_3Ortho_0Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_3Ortho_0Persp>>();
    case MSP_3Ortho_1Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_3Ortho_1Persp>>();
    case MSP_4Ortho_0Persp: return Map->GetShader<TMultiShadowsPS_Global<MSP_4Ortho_0Persp>>();
    default: return Map->GetShader<TMultiShadowsPS_Global<MSP_NoLight>>();
  }
}

}  // namespace

// Computes what the recorders later only read: light sources, shadows, each primitive's light
// group and shadow row, and the shader states. It has to finish before a pass is recorded. The
// groups keep pointers into LightSources, so that array must not change before the next build.
void BuildGloamSceneFrame(FSceneRenderer& _Renderer) {
  InitMultiLightCombinationTable();
  FGloamSceneFrame& F = Frame(_Renderer);
  const FSceneSnapshot& Scene = _Renderer.Scene;
  F.LightSources.Reset();
  for (INT Index = 0; Index < Scene.Lights.Num(); ++Index) F.LightSources.AddItem(FGloamSceneLightSource(Scene.Lights[Index], Index));
  F.ShadowRecords.Reset();
  // One record per scene light, with the same index. Lights without a shadow keep a zeroed record.
  F.ShadowRecords.AddZeroed(Scene.Lights.Num());

  // Whole-scene shadows: one perspective shadow per shadow-casting local light, while the atlas
  // has cells for them.
  F.Shadows.Reset();
  F.ShadowLights.Reset();
  const INT CellSize = (INT)GetShadowAtlasCellSize();
  // A cell size of 0 gives no columns and therefore no shadows. Cells of 1024 in an area of 4096
  // by 2048 give 4 columns and 2 rows, so at most 8 lights get a shadow, the first ones in scene
  // order.
  const INT Columns = CellSize > 0 ? (INT)(GetShadowAtlasMainWidth() / (UINT)CellSize) : 0;
  const INT Rows = CellSize > 0 ? (INT)(GetShadowAtlasHeight() / (UINT)CellSize) : 0;
  for (INT Index = 0; Index < Scene.Lights.Num() && F.Shadows.Num() < Columns * Rows; ++Index) {
    const FSceneLight& Light = Scene.Lights[Index];
    if (!Light.bCastShadow || Light.bDirectional || Light.Radius <= 1.f) continue;
    FGloamProjectedShadow Shadow;
    SetupPointLightShadow(Shadow, Light.Position, 1.f, Light.Radius);
    F.Shadows.AddItem(Shadow);
    // Runs parallel to Shadows: entry i is the scene index of the light that owns shadow i.
    F.ShadowLights.AddItem(Index);
  }
  FGloamShadowLayout Layout;
  Layout.ReferencePoint = _Renderer.Views.Num() ? _Renderer.Views[0]->View->ViewOrigin : FVector();
  for (INT Index = 0; Index < F.Shadows.Num(); ++Index) {
    FGloamShadowLayoutLight LayoutLight;
    LayoutLight.CellSize = CellSize;
    LayoutLight.SourceRadius = Scene.Lights[F.ShadowLights[Index]].SourceRadius;
    LayoutLight.bContactHardening = TRUE;
    // Cells are filled row by row. With 4 columns of 1024, shadow 5 starts at X = (5 % 4) * 1024 =
    // 1024 and Y = (5 / 4) * 1024 = 1024.
    LayoutLight.GroupA.OriginX = (Index % Max(Columns, 1)) * CellSize;
    LayoutLight.GroupA.OriginY = (Index / Max(Columns, 1)) * CellSize;
    // The layout keeps pointers into F.Shadows, which is why this is a second loop: adding more
    // shadows could move the array.
    LayoutLight.GroupA.Shadows.AddItem(&F.Shadows[Index]);
    Layout.Lights.AddItem(LayoutLight);
  }
  LayoutWholeSceneShadows(Layout);
  for (INT Index = 0; Index < F.Shadows.Num(); ++Index) {
    const FGloamProjectedShadow& Shadow = F.Shadows[Index];
    // From shadow order back to light order, since the recorders look these records up by light.
    FMultiLightShadowRecord& Record = F.ShadowRecords[F.ShadowLights[Index]];
    Record.ShadowMatrix = Shadow.ShadowMatrices[0];
    Record.DepthScale = Shadow.DepthScale;
    Record.DepthOffset = Shadow.DepthOffset;
    Record.MappingP = FVector4(Shadow.AtlasScaleBias[0], Shadow.AtlasScaleBias[1], Shadow.AtlasScaleBias[2],
                               Shadow.AtlasScaleBias[3]);
    Record.MappingQ = Record.MappingP;
  }

  // Each primitive's light group (its four nearest lights) and shadow row.
  F.LightGroups.Reset();
  F.ShadowRows.Reset();
  // Indexed by primitive, as the work lists' elements are.
  F.LightGroups.AddZeroed(Scene.Primitives.Num());
  F.ShadowRows.AddZeroed(Scene.Primitives.Num());
  // One list for every primitive of the frame (a primitive meets a few lights).
  TArray<INT> Lights;
  for (INT Index = 0; Index < Scene.Primitives.Num(); ++Index) {
    const FScenePrimitive& Primitive = Scene.Primitives[Index];
    Lights.Reset();
    for (INT Light = 0; Light < Scene.Lights.Num(); ++Light) {
      // Directional lights never enter a group.
      if (!Scene.Lights[Light].bDirectional && Scene.Lights[Light].AffectsSphere(Primitive.Origin, Primitive.SphereRadius)) {
        Lights.AddItem(Light);
      }
    }
    // Nearest first, equal distances in light order: an insertion sort, stable and without the
    // buffer a stable sort takes.
    for (INT Sorted = 1; Sorted < Lights.Num(); ++Sorted) {
      const INT Light = Lights[Sorted];
      const FLOAT Distance = (Scene.Lights[Light].Position - Primitive.Origin).SizeSquared();
      INT At = Sorted;
      // The strict comparison stops at an equal distance, which is what keeps ties in light order.
      // Squared distances sort like the distances themselves and need no root.
      while (At > 0 && Distance < (Scene.Lights[Lights[At - 1]].Position - Primitive.Origin).SizeSquared()) {
        Lights[At] = Lights[At - 1];
        --At;
      }
      Lights[At] = Light;
    }
    BYTE Codes[4] = {0, 0, 0, 0};
    const FMultiLightSource* Sources[4] = {nullptr, nullptr, nullptr, nullptr};
    FMultiShadowCollection Collection;
    // Lights beyond the four nearest are ignored, and a primitive with fewer leaves the remaining
    // codes at 0.
    for (INT Slot = 0; Slot < Min(Lights.Num(), 4); ++Slot) {
      const INT Light = Lights[Slot];
      // Only the two nearest lights may shade a primitive with their shadow. One in slot 2 or 3
      // gets the code without a shadow, even if it has a cell in the atlas.
      const UBOOL bShadowed = F.ShadowLights.FindItemIndex(Light) != INDEX_NONE && Slot < 2;
      Codes[Slot] = GetLightCode(Scene.Lights[Light], bShadowed);
      Sources[Slot] = &F.LightSources[Light];
      if (bShadowed) Collection.Add(&F.ShadowRecords[Light], 1.f, FALSE);
    }
    FMultiLightGroup& Group = F.LightGroups[Index];
    Group = FMultiLightGroup();
    Group.Combination = FindMultiLightCombination(Codes);
    AssignGroupSlots(Group, Codes, Sources);
    // A collection the table lacks (more than four shadows) draws as no row.
    const INT Row = Collection.GetRow();
    F.ShadowRows[Index] = Row >= 0 && Row < MSA_NumRows ? Row : (INT)MSA_NoShadow;
  }

  // The bound shader states the lists draw with, made here, once, rather than by the workers.
  F.CombinationStates.clear();
  F.ShadowRowStates.clear();
  FGlobalShaderMap* Map = GetGlobalShaderMap(GetRHIShaderPlatform());
  FShader* VertexShader = Map->GetShader<TMultiLightsVS_Global<MLVF_Local>>();
  for (INT Index = 0; Index < Scene.Primitives.Num(); ++Index) {
    const INT Combination = F.LightGroups[Index].Combination;
    // One state per combination in use, however many primitives share it. Both maps are complete
    // before recording, because DrawPassListElement searches them from several threads without a
    // lock.
    if (Combination != MLA_NoLight && !F.CombinationStates.count(Combination)) {
      F.CombinationStates[Combination] = MakeQuadBoundState(VertexShader, Map->GetShader<FMultiLightsPS_Global>((DWORD)Combination));
    }
    const INT Row = F.ShadowRows[Index];
    if (!F.ShadowRowStates.count(Row)) F.ShadowRowStates[Row] = MakeQuadBoundState(VertexShader, FindMultiShadowShader(Row));
  }
}

// Fills one element array for the whole frame, shadow after shadow. It needs the shadows and
// ShadowLights of BuildGloamSceneFrame.
void GatherWholeSceneShadowCasters(FSceneRenderer& _Renderer) {
  FGloamSceneFrame& F = Frame(_Renderer);
  F.ShadowCasterElements.Empty();
  // The casters are gathered every frame: their lists (each caster's too) are kept by the thread
  // from light to light and frame to frame.
  thread_local TArray<FGloamShadowCasterPrimitive> Casters;
  thread_local TArray<FGloamShadowCasterPrimitive> Spare;
  for (INT Index = 0; Index < F.Shadows.Num(); ++Index) {
    const FSceneLight& Light = _Renderer.Scene.Lights[F.ShadowLights[Index]];
    // The casters of the previous light go to Spare with their element lists emptied, and are
    // handed out again below instead of being allocated.
    for (FGloamShadowCasterPrimitive& Used : Casters) {
      Used.Elements.Reset();
      Spare.AddItem(std::move(Used));
    }
    Casters.Reset();
    for (const FScenePrimitive& Primitive : _Renderer.Scene.Primitives) {
      if (!Light.AffectsSphere(Primitive.Origin, Primitive.SphereRadius)) continue;
      FGloamShadowCasterElement Element;
      Element.NumPrimitives = Primitive.NumTriangles;
      // A primitive that casts no shadow is still passed on, with flags of 0.
      Element.Flags = Primitive.bCastShadow ? (DWORD)SHADOWCASTER_CastsShadow : 0u;
      // FALSE keeps the array from shrinking, so its memory serves the next light too.
      if (Spare.Num() > 0) Casters.AddItem(Spare.Pop(FALSE));
      else Casters.AddItem(FGloamShadowCasterPrimitive());
      Casters.Last().Elements.AddItem(Element);
    }
    GatherShadowCasters(F.Shadows[Index], Casters, F.ShadowCasterElements);
  }
}

// ---- work lists ----

namespace {

// The first half takes the odd element: 5 elements give 3 and 2, in their old order. The outputs
// are emptied first, so neither may be the input.
void Split(const TArray<FSceneDrawElement>& _Elements, TArray<FSceneDrawElement>& _First,
           TArray<FSceneDrawElement>& _Second) {
  _First.Reset();
  _Second.Reset();
  const INT Half = (_Elements.Num() + 1) / 2;
  for (INT Index = 0; Index < _Elements.Num(); ++Index) (Index < Half ? _First : _Second).AddItem(_Elements[Index]);
}

template <class FKeep> void KeepIf(TArray<FSceneDrawElement>& _Elements, const FKeep& _Keep) {
  // In place, in order.
  INT Kept = 0;
  for (INT Index = 0; Index < _Elements.Num(); ++Index) {
    if (_Keep(_Elements[Index])) _Elements[Kept++] = _Elements[Index];
  }
  // The kept elements were moved to the front; what follows them is old content.
  if (Kept < _Elements.Num()) _Elements.Remove(Kept, _Elements.Num() - Kept);
}

}  // namespace

// Fills the two work lists of a pass list's pair and does nothing for a list without one. It has
// to run before Publish opens the counters, since recorders read the lists without a lock from
// then on.
void BuildPassListWorkLists(FSceneRenderer& _Renderer, FViewInfo& _View, INT _List) {
  const INT Pair = GetPassListCounterPair(_List);
  if (Pair < 0) return;
  TArray<FSceneDrawElement>& A = _View.WorkLists[2 * Pair];
  TArray<FSceneDrawElement>& B = _View.WorkLists[2 * Pair + 1];
  A.Reset();
  B.Reset();
  // The lists a pass list is split from, kept by each recording thread from frame to frame.
  thread_local TArray<FSceneDrawElement> First, Second;
  First.Reset();
  Second.Reset();
  FGloamSceneFrame& F = Frame(_Renderer);
  const FSceneSnapshot& Scene = _Renderer.Scene;
  auto IsWorld = [&](const FSceneDrawElement& _Element) {
    return Scene.Primitives[_Element.PrimitiveIndex].DepthPriorityGroup != SDPG_Foreground;
  };
  switch (_List) {
    case SPL_PrePassStatic:
    case SPL_MultiLights1Static:
    case SPL_MultiLights2Static:
    case SPL_BasePassStatic:
      _Renderer.GetStaticElements(_View, VVS_Opaque, A);
      _Renderer.GetStaticElements(_View, VVS_Masked, B);
      if (_List == SPL_MultiLights2Static) {
        // The shadow attenuation of the primitives that take shadows.
        auto Shadowed = [&](const FSceneDrawElement& _Element) {
          // Works on the row BuildGloamSceneFrame stored for the primitive.
          return F.ShadowRows[_Element.PrimitiveIndex] != MSA_NoShadow;
        };
        KeepIf(A, Shadowed);
        KeepIf(B, Shadowed);
      }
      break;
    case SPL_MultiLights1Equal:
    case SPL_MultiLights1EqualSecond: {
      TArray<FSceneDrawElement>& Lit = First;
      _Renderer.GetStaticElements(_View, _List == SPL_MultiLights1Equal ? VVS_Opaque : VVS_Masked, Lit);
      KeepIf(Lit, [&](const FSceneDrawElement& _Element) {
        return F.LightGroups[_Element.PrimitiveIndex].Combination != MLA_NoLight;
      });
      // There is one kind of element here, so it is halved to give both claim counters work.
      Split(Lit, A, B);
      break;
    }
    case SPL_WholeSceneShadows:
      for (INT Index = 0; Index < F.Shadows.Num(); ++Index) {
        // A shadow the layout found no place for is not drawn.
        if (!F.Shadows[Index].HasAtlasCell()) continue;
        FSceneDrawElement Element;
        // In this list the field holds a shadow's index and not a primitive's. DrawPassListElement
        // reads it the same way.
        Element.PrimitiveIndex = Index;
        A.AddItem(Element);
      }
      break;
    case SPL_AfterOpaque:
      // B stays empty, which leaves its counter free: RecordDivisible uses it to choose the thread
      // for the one-time copy.
      _Renderer.GetStaticElements(_View, VVS_Masked, A);
      break;
    case SPL_FocusVision: {
      TArray<FSceneDrawElement>& All = First;
      TArray<FSceneDrawElement>& Focus = Second;
      _Renderer.GetStaticElements(_View, VVS_Opaque, All);
      _Renderer.GetStaticElements(_View, VVS_Translucent, Focus);
      // The translucent elements go after the opaque ones, and both KeepIf and Split keep that
      // order.
      for (const FSceneDrawElement& Element : Focus) All.AddItem(Element);
      KeepIf(All, [&](const FSceneDrawElement& _Element) { return Scene.Primitives[_Element.PrimitiveIndex].bFocusVision; });
      Split(All, A, B);
      break;
    }
    case SPL_Translucency:
    case SPL_TranslucencySecond: {
      TArray<FSceneDrawElement>& Translucent = First;
      _Renderer.GetStaticElements(_View, VVS_Translucent, Translucent);
      const UBOOL bWorld = _List == SPL_Translucency;
      // The first translucency list takes the primitives outside the foreground group and the
      // second takes those in it, so each element lands in exactly one.
      KeepIf(Translucent, [&](const FSceneDrawElement& _Element) { return IsWorld(_Element) == (bWorld != FALSE); });
      Split(Translucent, A, B);
      break;
    }
    default: break;
  }
}

// ---- recording a list ----

namespace {

// Recording works on the first view alone. RenderScenePassParallel returns early for a renderer
// without views, so this index is valid.
FViewInfo& FirstView(FSceneRenderer& _Renderer) { return *_Renderer.Views[0]; }

void BindSceneColorTargets(const FViewInfo& _View, UBOOL _bGBuffers) {
  FSceneRenderTargets& T = GSceneRenderTargets;
  RHISetRenderTarget(T.GetSceneColorSurface(), T.GetSurface(SRT_SceneDepthZ));
  if (_bGBuffers) {
    RHISetRenderTargetSlot(T.GetSurface(SRT_WorldNormalGBuffer), 1);
    RHISetRenderTargetSlot(T.GetSurface(SRT_LitReflectionGBuffer), 2);
    // The fourth target is bound only for views with focus vision.
    if (_View.View->RenderFlags & VIEWFLAG_FocusVision) RHISetRenderTargetSlot(T.GetSurface(SRT_FocusVisionBuffer), 3);
  }
  RHISetViewport(0, 0, 0.f, T.GetBufferSizeX(), T.GetBufferSizeY(), 1.f);
}

void UnbindFurtherTargets() {
  // Slots 1 to 3 are those BindSceneColorTargets may fill.
  for (UINT Index = 1; Index < 4; ++Index) RHISetRenderTargetSlot(nullptr, Index);
}

}  // namespace

// The targets and states a share of the list starts from: each recording context begins clean.
void SetUpPassList(FSceneRenderer& _Renderer, INT _List) {
  FSceneRenderTargets& T = GSceneRenderTargets;
  const FViewInfo& View = FirstView(_Renderer);
  const UINT X = T.GetBufferSizeX(), Y = T.GetBufferSizeY();
  FBlendStateInitializerRHI Additive;
  Additive.ColorDestBlendFactor = BF_One;
  // Set for each list, because a recording context doesn't take over what another thread set.
  RHISetViewUniformParameters(*View.View, View.View->TranslatedViewProjectionMatrix, -View.View->ViewOrigin);
  switch (_List) {
    case SPL_PrePassSetup:
    case SPL_PrePassStatic:
      _Renderer.BeginRenderingPrePass();
      break;
    case SPL_MultiLights1Setup:
    case SPL_MultiLights1Static:
    case SPL_MultiLights1Equal:
    case SPL_MultiLights1EqualSecond:
    case SPL_MultiLights2Setup:
    case SPL_MultiLights2Static: {
      // Relies on the order of the list numbers: those up to SPL_MultiLights1EqualSecond draw to
      // the first layer and the later ones to the second.
      const INT Kind = _List <= SPL_MultiLights1EqualSecond ? SRT_MultiLights1 : SRT_MultiLights2;
      RHISetRenderTarget(T.GetSurface(Kind), T.GetSurface(SRT_SceneDepthZ));
      RHISetViewport(0, 0, 0.f, X, Y, 1.f);
      RHISetBlendState(GetSceneBlendState(Additive));
      break;
    }
    case SPL_BasePassSetup:
    case SPL_BasePassStatic:
      BindSceneColorTargets(View, TRUE);
      RHISetBlendState(GetSceneBlendState(FBlendStateInitializerRHI()));
      break;
    case SPL_WholeSceneShadows:
      RHISetRenderTarget(T.GetEntry(SRT_WholeSceneShadowDepthColor, 0).Surface,
                         T.GetEntry(SRT_WholeSceneShadowDepthZ, 0).Surface);
      RHISetDepthState(GetCommonDepthStencilState(CDS_WriteLessEqual));
      break;
    case SPL_AfterOpaque:
      BindSceneColorTargets(View, FALSE);
      RHISetDepthState(GetCommonDepthStencilState(CDS_NoWriteLessEqual));
      break;
    case SPL_FocusVision:
      RHISetRenderTarget(T.GetSurface(SRT_FocusVisionBuffer), T.GetSurface(SRT_SceneDepthZ));
      RHISetViewport(0, 0, 0.f, X, Y, 1.f);
      break;
    default:
      BindSceneColorTargets(View, FALSE);
      RHISetDepthState(GetCommonDepthStencilState(CDS_NoWriteLessEqual));
      break;
  }
}

// Draws one claimed element. The targets and the blend state must come from SetUpPassList on the
// same context, as only the shader state, its parameters and some depth states are set here.
void DrawPassListElement(FSceneRenderer& _Renderer, INT _List, const FSceneDrawElement& _Element) {
  FGloamSceneFrame& F = Frame(_Renderer);
  switch (_List) {
    case SPL_MultiLights1Equal:
    case SPL_MultiLights1EqualSecond: {
      const FMultiLightGroup& Group = F.LightGroups[_Element.PrimitiveIndex];
      const auto State = F.CombinationStates.find(Group.Combination);
      if (State != F.CombinationStates.end()) RHISetBoundShaderState(State->second);
      FGlobalShaderMap* Map = RHILoadGlobalShaderMap();
      if (const FMultiLightsPS_Global* Shader = Map->GetShader<FMultiLightsPS_Global>((DWORD)Group.Combination)) {
        Shader->CombinationParameters.Set(Group, F.ShadowRecords, nullptr, 0);
      }
      // An atomic addition, since several threads may draw elements of the same list.
      F.NumMultiLightDraws.fetch_add(1);
      DrawStaticMeshElement(_Element);
      break;
    }
    case SPL_MultiLights2Static: {
      const auto State = F.ShadowRowStates.find(F.ShadowRows[_Element.PrimitiveIndex]);
      if (State != F.ShadowRowStates.end()) RHISetBoundShaderState(State->second);
      F.NumMultiShadowDraws.fetch_add(1);
      DrawStaticMeshElement(_Element);
      break;
    }
    case SPL_WholeSceneShadows:
      // The index is a shadow's here, so it is tested against the shadows before use.
      if (_Element.PrimitiveIndex >= 0 && _Element.PrimitiveIndex < F.Shadows.Num()) {
        RenderShadowDepths(F.Shadows[_Element.PrimitiveIndex], F.ShadowCasterElements, 0, F.ShadowCasterElements.Num());
      }
      break;
    case SPL_AfterOpaque:
    case SPL_Translucency:
    case SPL_TranslucencySecond:
      RHISetDepthState(GetCommonDepthStencilState(CDS_NoWriteLessEqual));
      RHIDrawPrimitive(PT_TriangleList, 0, _Element.NumPrimitives);
      break;
    default:
      DrawStaticMeshElement(_Element);
      break;
  }
}

namespace {

// Returns once the counter leaves -1. Any other value counts as published, even the 100 that
// stands for no work. If the list is never published this never returns, so recorders must skip
// lists that the pass leaves out.
void WaitForPublished(const std::atomic<INT>& _Counter) {
  while (_Counter.load() == -1) std::this_thread::sleep_for(std::chrono::milliseconds(0));
}

FThreadRenderContext* ThreadContext(INT _Index) {
  return GDynamicRHI ? GDynamicRHI->GetThreadRenderContext(_Index) : nullptr;
}

void BeginList(INT _List, UBOOL& _bOutRecording) {
  FThreadRenderContext* Context = GetPerThreadRenderState().CurrentContext;
  // Without a context the draws go out directly and recording always goes on. With one, the
  // context decides, and FALSE makes the caller leave the list alone.
  _bOutRecording = Context ? Context->BeginCommandList(_List) : TRUE;
}

void EndList() {
  if (FThreadRenderContext* Context = GetPerThreadRenderState().CurrentContext) Context->EndCommandList();
}

// Records this thread's share of a list. Several threads may run it for the same list at once,
// each with its own context, and the counters decide who draws which element.
void RecordDivisible(FSceneRenderer& _Renderer, INT _List, UBOOL _bTakeAll) {
  FViewInfo& View = FirstView(_Renderer);
  const INT Pair = GetPassListCounterPair(_List);
  const INT NumWorkLists = _List == SPL_WholeSceneShadows || _List == SPL_AfterOpaque ? 1 : 2;
  // Waits for both counters, even for a list with one work list, as Publish opens them together
  // and the second may still be claimed below.
  for (INT Work = 0; Work < 2; ++Work) WaitForPublished(View.ClaimCounters[2 * Pair + Work]);
  UBOOL bRecording = FALSE;
  BeginList(_List, bRecording);
  if (!bRecording) return;
  SetUpPassList(_Renderer, _List);
  for (INT Work = 0; Work < NumWorkLists; ++Work) {
    const TArray<FSceneDrawElement>& Elements = View.WorkLists[2 * Pair + Work];
    std::atomic<INT>& Counter = View.ClaimCounters[2 * Pair + Work];
    for (;;) {
      // Each index goes to one thread only. With 3 elements and two threads, indices 0 to 2 are
      // drawn; the next two claims give 3 and 4, and end both loops. The counter may therefore
      // pass the number of elements.
      const INT Index = Counter.fetch_add(1);
      if (Index < 0 || Index >= Elements.Num()) break;
      DrawPassListElement(_Renderer, _List, Elements[Index]);
    }
    (void)_bTakeAll;
  }
  // The after-opaque step's one-time part: the thread whose claim on the second counter is 0.
  if (_List == SPL_AfterOpaque && View.ClaimCounters[2 * Pair + 1].fetch_add(1) == 0) {
    if (FSurfaceRHIRef Depth = GSceneRenderTargets.GetSurface(SRT_SceneDepthZFloat)) RHICopyToResolveTarget(Depth, TRUE);
  }
  // Unbinds the further targets that SetUpPassList bound for the base pass before the list is
  // closed.
  if (_List == SPL_BasePassStatic) UnbindFurtherTargets();
  EndList();
}

// Handles lists without work lists, so there is no counter to wait for. On a worker this only sets
// up targets and states.
void RecordPlain(FSceneRenderer& _Renderer, INT _List) {
  UBOOL bRecording = FALSE;
  BeginList(_List, bRecording);
  if (!bRecording) return;
  SetUpPassList(_Renderer, _List);
  // The dynamic primitives are the rendering thread's: their proxies are not made to be drawn by
  // several threads at once.
  if (GetPerThreadRenderState().ContextIndex == 0 && (_List == SPL_BasePassSetup || _List == SPL_PrePassSetup)) {
    // Context 0 is the rendering thread's, so these proxies are drawn by that thread alone.
    _Renderer.DrawDynamicPrimitives(FirstView(_Renderer), SDPG_World);
  }
  if (_List == SPL_BasePassSetup) UnbindFurtherTargets();
  EndList();
}

// Lets one thread record the whole list. The state goes from -1 for idle to 1 while recording and
// 2 when done; a thread that finds anything but -1 returns at once without waiting.
void RecordSingleRecorder(FSceneRenderer& _Renderer, INT _List) {
  FViewInfo& View = FirstView(_Renderer);
  std::atomic<INT>& State = View.SingleRecorderStates[_List - FirstSingleRecorderPassList];
  INT Idle = -1;
  if (!State.compare_exchange_strong(Idle, 1)) return;
  RecordDivisible(_Renderer, _List, TRUE);
  // Set after the list has been ended, since SubmitWhenRecorded takes 2 as leave to submit.
  State.exchange(2);
}

}  // namespace

void RecordPassList(FSceneRenderer& _Renderer, INT _List) {
  // This test comes first because these lists have a counter pair as well and would otherwise be
  // shared out between threads.
  if (_List >= FirstSingleRecorderPassList) {
    RecordSingleRecorder(_Renderer, _List);
  } else if (GetPassListCounterPair(_List) >= 0) {
    RecordDivisible(_Renderer, _List, FALSE);
  } else {
    RecordPlain(_Renderer, _List);
  }
}

// Records on a second context of the thread and then goes back to its direct one. The second
// contexts follow the first ones, so thread 0 records on the context numbered
// MaxSceneRecordingThreads.
void RecordPassListOnThread(FSceneRenderer& _Renderer, INT _List) {
  FPerThreadRenderState& State = GetPerThreadRenderState();
  FThreadRenderContext* Thread = ThreadContext(State.ContextIndex);
  State.CurrentContext = ThreadContext(State.ContextIndex + MaxSceneRecordingThreads);
  RecordPassList(_Renderer, _List);
  State.CurrentContext = Thread;
}

void SubmitPassList(INT _List) {
  if (FThreadRenderContext* Context = GetPerThreadRenderState().CurrentContext) Context->SubmitCommandList(_List);
}

// Submits a list that one thread recorded whole, perhaps a worker. Without Mantle it must wait for
// that thread; with Mantle a list that comes late is held back and flushed at the end of the pass.
// Numbers outside the range have no state and are ignored.
void SubmitWhenRecorded(FSceneRenderer& _Renderer, INT _List) {
  if (_List < FirstSingleRecorderPassList || _List >= NumScenePassLists) return;
  if (!IsMantleRendering()) {
    const std::atomic<INT>& State = FirstView(_Renderer).SingleRecorderStates[_List - FirstSingleRecorderPassList];
    while (State.load() != 2) std::this_thread::sleep_for(std::chrono::milliseconds(0));
  }
  SubmitPassList(_List);
}

// ---- the worker's share ----

namespace {

UBOOL IsListRecordedInPass(const FSceneRenderer& _Renderer, INT _List, INT _PassCode) {
  // These tests must agree with which lists RenderScenePassParallel publishes: a recorder let into
  // an unpublished list would wait without end.
  if (_List == SPL_WholeSceneShadows) return (_PassCode & SPC_FirstPassMask) != 0;
  if (_List == SPL_AfterOpaque) return (_PassCode & SPC_VRShared) == 0;
  if (_List == SPL_FocusVision) return (_Renderer.Views[0]->View->RenderFlags & VIEWFLAG_FocusVision) != 0;
  return TRUE;
}

void SetListState(INT _List) {
  FPerThreadRenderState& State = GetPerThreadRenderState();
  State.RenderPassIndex = GetPassListPassKind(_List);
  State.bSupersampled = IsPassListSupersampled(_List) && GetPortServices().GetSSAAFactor() != 1.f ? 1 : 0;
}

// Threads 0 to 3 count one each, thread 4 counts 256.
INT CountRecorders(DWORD _Marks) {
  // Each thread has two bits, and the mask keeps the lower one. Marks of 0x105 have bits 0, 2 and
  // 8 set, so threads 0 and 1 add 2, thread 4 adds 256, and the result is 258.
  const DWORD Recording = _Marks & 0x55555555u;
  INT Count = 0;
  for (INT Thread = 0; Thread < 4; ++Thread) Count += (Recording >> (2 * Thread)) & 1u;
  // Counting this thread as 256 keeps the others off its list until the walk in RecordScenePasses
  // reaches lap 256.
  Count += (INT)((Recording >> 8) & 1u) * 256;
  return Count;
}

// A worker's command lists: each list the rendering thread submits in this pass, in its order of
// submission, is built by the first worker that claims it; the rendering thread replays the rest.
void FinishSubmittedPassLists(FSceneRenderer& _Renderer, INT _PassCode) {
  FPerThreadRenderState& State = GetPerThreadRenderState();
  // The rendering thread, context 0, has nothing to finish here and returns.
  FThreadRenderContext* Direct = State.ContextIndex > 0 ? ThreadContext(State.ContextIndex) : nullptr;
  if (!Direct) return;
  // Has to follow the order of submission in RenderPassSequence.
  static const INT SubmissionOrder[] = {
      SPL_WholeSceneShadows, SPL_PrePassSetup,       SPL_PrePassStatic,     SPL_MultiLights1Setup,
      SPL_MultiLights1Static, SPL_MultiLights1Equal, SPL_MultiLights1EqualSecond, SPL_MultiLights2Setup,
      SPL_MultiLights2Static, SPL_AfterOpaque,       SPL_BasePassSetup,     SPL_BasePassStatic,
      SPL_FocusVision,       SPL_Translucency,       SPL_TranslucencySecond};
  State.CurrentContext = Direct;
  for (INT List : SubmissionOrder) {
    // The VR shared pass ends after the base pass: nothing later is submitted.
    if ((_PassCode & SPC_VRShared) && List >= SPL_FocusVision) continue;
    // The same test as for recording, so a list left out of this pass is not finished either.
    if (IsListRecordedInPass(_Renderer, List, _PassCode)) Direct->FinishCommandList(List);
  }
}

}  // namespace

// A recorder's whole share of a pass. Under Mantle it walks the lists, choosing those with few
// recorders; otherwise it takes them in a fixed order on its second context and then finishes the
// submitted ones. GScenePassCode must be set before this runs.
void RecordScenePasses(FSceneRenderer& _Renderer) {
  GSceneRenderTargets.UpdateSupersampledTargets();
  FPerThreadRenderState& State = GetPerThreadRenderState();
  const INT PassCode = GScenePassCode;
  if (IsMantleRendering()) {
    State.CurrentContext = ThreadContext(State.ContextIndex);
    DWORD Visited = 0;
    // Goes round until the bit of each list is set in Visited. A list that is skipped for being
    // busy keeps its bit clear and is met again on the next lap.
    for (INT I = State.ContextIndex - 1; Visited != (1u << NumScenePassLists) - 1; ++I) {
      // The second modulo keeps the index from going negative: context 0 starts with I = -1, which
      // becomes 14 and gives list 10.
      const INT List = PassListVisitOrder[((I % NumScenePassLists) + NumScenePassLists) % NumScenePassLists];
      const INT Lap = I / NumScenePassLists;
      if (Visited & (1u << List)) continue;
      const DWORD Marks = GDynamicRHI ? GDynamicRHI->GetPassListRecordingMarks(List) : 0;
      // On lap 0 a list with any recorder is passed over, on lap 1 one recorder is accepted, and
      // so on. This spreads the threads over the lists before they share one.
      if (CountRecorders(Marks) > Lap) continue;
      SetListState(List);
      // List 12 is replayed, not recorded, here: the rendering thread records it.
      if (List != SPL_FocusVision && IsListRecordedInPass(_Renderer, List, PassCode)) RecordPassList(_Renderer, List);
      // Also set for a list that isn't recorded in this pass, or the loop would not end.
      Visited |= 1u << List;
    }
  } else {
    State.CurrentContext = ThreadContext(State.ContextIndex + MaxSceneRecordingThreads);
    const UBOOL bSupersampled = GetPortServices().GetSSAAFactor() != 1.f;
    auto Record = [&](INT _List, INT _PassKind, UBOOL _bSupersampled) {
      State.RenderPassIndex = _PassKind;
      State.bSupersampled = _bSupersampled ? 1 : 0;
      RecordPassList(_Renderer, _List);
    };
    // This order may differ from that of submission, since each list is recorded by itself, starts
    // with its own setup and is submitted by the rendering thread.
    if (PassCode & SPC_FirstPassMask) Record(SPL_WholeSceneShadows, 0, FALSE);
    Record(SPL_BasePassSetup, 2, bSupersampled);
    Record(SPL_Translucency, 0, FALSE);
    Record(SPL_TranslucencySecond, 0, FALSE);
    Record(SPL_PrePassSetup, -1, bSupersampled);
    Record(SPL_PrePassStatic, -1, bSupersampled);
    for (INT List = SPL_MultiLights1Setup; List <= SPL_MultiLights2Static; ++List) Record(List, 1, bSupersampled);
    if (!(PassCode & SPC_VRShared)) Record(SPL_AfterOpaque, 0, bSupersampled);
    Record(SPL_BasePassStatic, 2, bSupersampled);
    if (_Renderer.Views[0]->View->RenderFlags & VIEWFLAG_FocusVision) Record(SPL_FocusVision, 0, bSupersampled);
    FinishSubmittedPassLists(_Renderer, PassCode);
  }
  // Clears the per-thread state so that the thread's next command doesn't inherit the last list's.
  State.RenderPassIndex = 0;
  State.bSupersampled = 0;
  State.CurrentContext = nullptr;
}

// ---- the rendering thread's pass ----

namespace {

// Opens both counters of a pair to the recorders. Value 0 makes the first claim return element 0.
void Publish(FViewInfo& _View, INT _List, INT _Value = 0) {
  const INT Pair = GetPassListCounterPair(_List);
  if (Pair < 0) return;
  _View.ClaimCounters[2 * Pair].store(_Value);
  _View.ClaimCounters[2 * Pair + 1].store(_Value);
}

void BuildAndPublish(FSceneRenderer& _Renderer, FViewInfo& _View, INT _List) {
  // Has to come before Publish: a recorder that sees the counter change reads the lists at once.
  BuildPassListWorkLists(_Renderer, _View, _List);
  Publish(_View, _List);
}

void ClearMultiLightTargets() {
  for (INT Kind : {(INT)SRT_MultiLights1, (INT)SRT_MultiLights2}) {
    RHISetRenderTarget(GSceneRenderTargets.GetSurface(Kind), nullptr);
    RHIClear(TRUE, FLinearColor::White, FALSE, 0.f, FALSE, 0);
  }
}

void FinishTarget(INT _Kind) {
  if (FSurfaceRHIRef Surface = GSceneRenderTargets.GetSurface(_Kind)) RHICopyToResolveTarget(Surface, FALSE);
}

// B: the rendering thread records its shares and submits every list in order.
void RenderPassSequence(FSceneRenderer& _Renderer, INT _PassCode) {
  // Recording is shared with the workers, but submission happens here alone, so the frame's order
  // doesn't depend on which thread was faster.
  FPerThreadRenderState& State = GetPerThreadRenderState();
  FViewInfo& View = FirstView(_Renderer);
  const UBOOL bSupersampling = GetPortServices().GetSSAAFactor() != 1.f;
  auto RecordAndSubmit = [&](INT _List) {
    RecordPassListOnThread(_Renderer, _List);
    SubmitPassList(_List);
  };

  // 1. The shadow atlas.
  State.bSupersampled = 0;
  if (_PassCode & SPC_FirstPassMask) {
    // The atlas is begun and ended around the submission, when the recorded draws reach the
    // device.
    BeginShadowAtlas();
    RecordAndSubmit(SPL_WholeSceneShadows);
    EndShadowAtlas();
  }
  // 2, 3, 4.
  GSceneRenderTargets.UpdateSupersampledTargets();
  State.bSupersampled = bSupersampling ? 1 : 0;
  if (GDynamicRHI && GDynamicRHI->GetAfrGpuCount() > 1) ClearMultiLightTargets();
  auto BeginSceneColor = [&] {
    if (_PassCode & SPC_BeginsSceneColorMask) {
      _Renderer.BeginRenderingSceneColor();
    } else {
      BindSceneColorTargets(View, FALSE);
    }
  };
  BeginSceneColor();
  // 5. The prepass.
  State.RenderPassIndex = -1;
  _Renderer.BeginRenderingPrePass();
  RecordPassListOnThread(_Renderer, SPL_PrePassSetup);
  RecordPassListOnThread(_Renderer, SPL_PrePassStatic);
  SubmitPassList(SPL_PrePassSetup);
  _Renderer.BeginRenderingPrePass();
  SubmitPassList(SPL_PrePassStatic);
  _Renderer.FinishRenderingPrePass();
  // 6. The multi-light layers.
  State.RenderPassIndex = 1;
  RecordPassListOnThread(_Renderer, SPL_MultiLights1Setup);
  RecordPassListOnThread(_Renderer, SPL_MultiLights1Static);
  SubmitPassList(SPL_MultiLights1Setup);
  SubmitPassList(SPL_MultiLights1Static);
  RecordPassListOnThread(_Renderer, SPL_MultiLights1Equal);
  RecordPassListOnThread(_Renderer, SPL_MultiLights1EqualSecond);
  SubmitPassList(SPL_MultiLights1Equal);
  SubmitPassList(SPL_MultiLights1EqualSecond);
  // The first layer is finished once its last list has been submitted, and not before.
  FinishTarget(SRT_MultiLights1);
  RecordPassListOnThread(_Renderer, SPL_MultiLights2Setup);
  RecordPassListOnThread(_Renderer, SPL_MultiLights2Static);
  SubmitPassList(SPL_MultiLights2Setup);
  SubmitPassList(SPL_MultiLights2Static);
  FinishTarget(SRT_MultiLights2);
  // 7. The step after the opaque passes.
  State.RenderPassIndex = 0;
  if (!(_PassCode & SPC_VRShared)) {
    RecordAndSubmit(SPL_AfterOpaque);
  }
  BindSceneColorTargets(View, FALSE);
  // 8. The base pass with its further targets.
  BeginSceneColor();
  BindSceneColorTargets(View, TRUE);
  State.RenderPassIndex = 2;
  RecordPassListOnThread(_Renderer, SPL_BasePassSetup);
  RecordPassListOnThread(_Renderer, SPL_BasePassStatic);
  SubmitPassList(SPL_BasePassSetup);
  BindSceneColorTargets(View, TRUE);
  SubmitPassList(SPL_BasePassStatic);
  UnbindFurtherTargets();
  State.RenderPassIndex = 0;
  // 9. The VR shared pass ends here.
  if (_PassCode & SPC_VRShared) {
    _Renderer.FinishRenderingSceneColor();
    // The base pass may have drawn to this target in slot 3, so it is finished here, as this pass
    // ends before the focus-vision list.
    if (View.View->RenderFlags & VIEWFLAG_FocusVision) FinishTarget(SRT_FocusVisionBuffer);
    return;
  }
  // 10. The engine's remaining steps: the scene colour's end and the resolve, the lights with the
  // focus-vision list after them, then translucency.
  _Renderer.FinishRenderingSceneColor();
  if (State.bSupersampled == 1) {
    // Switched off before the resolve, so that the lists after it draw to the normal targets.
    State.bSupersampled = 0;
    GSceneRenderTargets.ResolveSupersampledScene();
  }
  if (View.View->RenderFlags & VIEWFLAG_FocusVision) {
    // Returns at once if a worker has claimed the list; the next call then waits for that worker
    // before it submits.
    RecordPassListOnThread(_Renderer, SPL_FocusVision);
    SubmitWhenRecorded(_Renderer, SPL_FocusVision);
  }
  BindSceneColorTargets(View, FALSE);
  RecordPassListOnThread(_Renderer, SPL_Translucency);
  SubmitWhenRecorded(_Renderer, SPL_Translucency);
  RecordPassListOnThread(_Renderer, SPL_TranslucencySecond);
  SubmitWhenRecorded(_Renderer, SPL_TranslucencySecond);
  _Renderer.FinishRenderingSceneColor();
  // 11.
  if (!IsMantleRendering() && (_PassCode & SPC_LastPassMask)) _Renderer.ClearOcclusionQueryBatches(View);
}

}  // namespace

// Runs one pass from building the work lists to the last recorder's end, on the rendering thread.
// BuildGloamSceneFrame must have prepared the frame. On return no worker uses the renderer any
// more, and the thread draws directly again.
void RenderScenePassParallel(FSceneRenderer& _Renderer, INT _PassCode) {
  if (_Renderer.Views.Num() == 0) return;
  FViewInfo& View = FirstView(_Renderer);
  FPerThreadRenderState& State = GetPerThreadRenderState();
  // Stored before the commands are queued, as the workers read it in RecordScenePasses.
  GScenePassCode = _PassCode;
  // 2.
  GSceneRenderTargets.UpdateSupersampledTargets();
  // 3. List 4's work lists need no visibility output.
  BuildAndPublish(_Renderer, View, SPL_MultiLights1Equal);
  // 4. The workers' commands.
  const INT NumThreads = GetActiveSceneRecordingThreads();
  // Raised by the full number before the first command is queued. Counting one at a time would let
  // a fast worker reach zero while others are still to come. With 4 threads this adds 3; the
  // rendering thread isn't counted.
  GPendingSceneRecorders.fetch_add(NumThreads - 1);
  for (INT Ring = 0; Ring < NumThreads - 1; ++Ring) GetSceneRecordingRing(Ring).Enqueue<FRecordScenePassesCommand>(&_Renderer);
  // 5. The first pass of a frame gathers the shadow casters.
  if (_PassCode & SPC_FirstPassMask) {
    // The workers may be running already. They stop at this list's counters until it is published,
    // so the casters are complete before one is drawn.
    GatherWholeSceneShadowCasters(_Renderer);
    BuildAndPublish(_Renderer, View, SPL_WholeSceneShadows);
  }
  // 6. The other work lists, each published once built.
  const UBOOL bSupersampling = GetPortServices().GetSSAAFactor() != 1.f;
  State.RenderPassIndex = -1;
  // The pass state is set as it will be for drawing while the matching lists are built.
  State.bSupersampled = bSupersampling ? 1 : 0;
  BuildAndPublish(_Renderer, View, SPL_PrePassStatic);
  State.RenderPassIndex = 1;
  BuildAndPublish(_Renderer, View, SPL_MultiLights1Static);
  BuildAndPublish(_Renderer, View, SPL_MultiLights2Static);
  BuildAndPublish(_Renderer, View, SPL_MultiLights1EqualSecond);
  State.RenderPassIndex = 2;
  BuildAndPublish(_Renderer, View, SPL_BasePassStatic);
  State.RenderPassIndex = 0;
  if (_PassCode & SPC_VRShared) {
    // Nothing to do for the after-opaque step: nobody claims an element or its one-time part.
    Publish(View, SPL_AfterOpaque, 100);
  } else {
    BuildAndPublish(_Renderer, View, SPL_AfterOpaque);
  }
  State.bSupersampled = 0;
  // Unpublished without the flag. The recorders and RenderPassSequence test the same flag and
  // never wait for it.
  if (View.View->RenderFlags & VIEWFLAG_FocusVision) BuildAndPublish(_Renderer, View, SPL_FocusVision);
  BuildAndPublish(_Renderer, View, SPL_Translucency);
  BuildAndPublish(_Renderer, View, SPL_TranslucencySecond);
  // 7. The rendering thread's own draws take the view's constants too.
  RHISetViewUniformParameters(*View.View, View.View->TranslatedViewProjectionMatrix, -View.View->ViewOrigin);
  RenderPassSequence(_Renderer, _PassCode);
  // 8. The workers are done before the renderer and the view may go.
  if (IsMantleRendering()) {
    // With one thread no command was queued and nothing would trigger the event, so the wait would
    // not end.
    if (NumThreads > 1 && GSceneRecordersDone) {
      GSceneRecordersDone->Wait();
      // Ready for the next pass, which waits on the same event.
      GSceneRecordersDone->Reset();
    }
    // A list recorded after its submission was held back: every list is complete now.
    if (FThreadRenderContext* Context = ThreadContext(0)) Context->FlushCommandLists();
    if (_PassCode & SPC_LastPassMask) _Renderer.ClearOcclusionQueryBatches(View);
  } else {
    while (GPendingSceneRecorders.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(0));
  }
  // 9.
  EndSceneRecordingFrameAllocation();
  // The sequence leaves its last pass state behind; later drawing expects the neutral values.
  State.RenderPassIndex = 0;
  State.bSupersampled = 0;
  // What the rendering thread draws next goes to the device straight again.
  if (FThreadRenderContext* Context = ThreadContext(0)) Context->FlushCommandLists();
  State.CurrentContext = nullptr;
  // 10.
  if (!(_PassCode & SPC_VRShared)) _Renderer.RenderTextureVisualisation();
}

// The frame allocator's redirection while workers record.
void BeginSceneRecordingFrameAllocation() { GRenderingThreadMemStack.SetPushLock(&GFrameAllocatorLock); }
// Passing null takes the lock off the stack. This is right only when no recorder allocates from it
// any more, which is why RenderScenePassParallel calls it after its wait.
void EndSceneRecordingFrameAllocation() { GRenderingThreadMemStack.SetPushLock(nullptr); }
