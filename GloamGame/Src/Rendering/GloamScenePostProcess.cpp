/*
 * Draws the game's own post process for each local player: fog, the pan, the player's effect chain
 * and bloom. When the world has been drawn, a listener builds a view per player, fills it from the
 * map's settings, blends enabled effects over that and makes the scene proxies. A render command
 * then receives the view and input by value, draws in a fixed order and deletes the proxies. A
 * second listener moves the pan on at the end of the world's tick, so both listeners work on the
 * same settings object.
 */
#include "GloamScenePostProcess.h"

#include "GloamGameVolumes.h"
#include "GloamMapInfo.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "RHIRecordedPiece.h"
#include "RenderingThread.h"
#include "ScenePostProcess.h"
#include "UnCamera.h"
#include "UnControllerPlayer.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnPawn.h"
#include "UnPostProcessChain.h"
#include "UnSceneProxy.h"
#include "UnThreading.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamWorldPostProcessSettings) {
  PROPERTY_BOOL(bFog, CPF_Edit);
  PROPERTY(Fog, CPF_Edit);
  PROPERTY_BOOL(bLocalizedFog, CPF_Edit);
  PROPERTY_BOOL(bLayeredFog, CPF_Edit);
  PROPERTY(FogLayerCount, CPF_Edit);
  PROPERTY_BOOL(bFogSecondTransform, CPF_Edit);
  PROPERTY(FogTiling, CPF_Edit);
  PROPERTY(FogColor, CPF_Edit);
  PROPERTY_BOOL(bLensDOF, CPF_Edit);
  PROPERTY(LensFocusDistance, CPF_Edit);
  PROPERTY(LensFocusRange, CPF_Edit);
  PROPERTY(LensBackgroundBlur, CPF_Edit);
  PROPERTY(LensForegroundBlur, CPF_Edit);
  PROPERTY_INT(PanEffectFlags, CPF_Edit);
  PROPERTY(PanProgress, CPF_Edit);
  PROPERTY(PanProgressPerSecond, CPF_Edit);
  PROPERTY(PanDirectionA, CPF_Edit);
  PROPERTY(PanDirectionB, CPF_Edit);
  PROPERTY_INT(SimpleDOFFlags, CPF_Edit);
  PROPERTY(SimpleDOFStrength0, CPF_Edit);
  PROPERTY(SimpleDOFStrength1, CPF_Edit);
  PROPERTY_INT(BloomFlags, CPF_Edit);
  PROPERTY(BloomStrength, CPF_Edit);
}

// Takes a snapshot of the pan: the progress is copied as it stands now, so a proxy made from the
// record does not see later steps, and a new record is needed each frame.
FGloamPanSettings UGloamWorldPostProcessSettings::GetPanSettings() const {
  FGloamPanSettings Pan;
  Pan.EffectFlags = PanEffectFlags;
  Pan.Progress = PanProgress;
  for (INT i = 0; i < 2; ++i) {
    Pan.A.Direction[i] = PanDirectionA[i];
    Pan.B.Direction[i] = PanDirectionB[i];
  }
  return Pan;
}

// Moves only while bit 0 of the flags is set, and stops at 1. With progress 0.9, a rate of 0.5 per
// second and a step of 0.5 s, the sum is 1.15 and the pan lands on exactly 1; after that the calls
// change nothing.
void UGloamWorldPostProcessSettings::Advance(FLOAT _DeltaSeconds) {
  if ((PanEffectFlags & 1) && PanProgress < 1.f) PanProgress = Min(PanProgress + PanProgressPerSecond * _DeltaSeconds, 1.f);
}

// Gives null when the world, its map info or the settings are missing, so callers must test the
// result. The pointer is not const because the tick listener advances the pan through it.
UGloamWorldPostProcessSettings* GetWorldPostProcessSettings(const UWorld* _World) {
  const UGloamMapInfo* MapInfo = _World ? GetGloamMapInfo(_World->GetWorldInfo()) : nullptr;
  return MapInfo ? MapInfo->PostProcessSettings : nullptr;
}

// Fills just the layered fog and bloom records. This is the map's own bloom; the per-frame path
// later replaces it with the blended one.
FGloamViewPostProcessInput MakeViewPostProcessInput(const UGloamWorldPostProcessSettings& _Settings) {
  FGloamViewPostProcessInput Input;
  Input.LayeredFog.NumLayers = _Settings.FogLayerCount;
  Input.LayeredFog.bSecondTransform = _Settings.bFogSecondTransform;
  Input.LayeredFog.Tiling = _Settings.FogTiling;
  Input.LayeredFog.DefaultColor = _Settings.FogColor;
  Input.Bloom.Flags = _Settings.BloomFlags;
  Input.Bloom.Value3 = _Settings.BloomStrength;
  return Input;
}

// Bloom and the simple depth of field are overwritten in any case, flags included. Fog and lens
// depth of field are written only when their switches are on, and otherwise keep what the block
// already held.
void ApplyWorldPostProcessBase(const UGloamWorldPostProcessSettings& _Settings, FPostProcessSettings& _Block) {
  _Block.Bloom = MakeViewPostProcessInput(_Settings).Bloom;
  if (_Settings.bFog) _Block.Fog = _Settings.Fog;
  if (_Settings.bLensDOF) {
    _Block.DOF.Flags = 1;
    _Block.DOF.FocusDistance = _Settings.LensFocusDistance;
    _Block.DOF.BlurStart = _Settings.LensFocusRange;
    _Block.DOF.BackgroundIntensity = _Settings.LensBackgroundBlur;
    _Block.DOF.ForegroundIntensity = _Settings.LensForegroundBlur;
  }
  _Block.DOFSimple.Flags = _Settings.SimpleDOFFlags;
  _Block.DOFSimple.Value1 = _Settings.SimpleDOFStrength0;
  _Block.DOFSimple.Value2 = _Settings.SimpleDOFStrength1;
}

// Sets the switches alone; the fog's values reach the view through its settings block. Null
// settings leave the view's switches as they were.
void ApplyWorldFogToView(const UGloamWorldPostProcessSettings* _Settings, FSceneView& _View) {
  if (!_Settings) return;
  _View.bGloamFog = _Settings->bFog;
  _View.bGloamLocalizedFog = _Settings->bLocalizedFog;
  _View.bGloamLayeredFog = _Settings->bLayeredFog;
}

void GatherIndoorFogVolumes(UWorld* _World, FSceneView& _View) {
  // List and flag are reset before the world is tested, so a null world also leaves a view that
  // plainly has no volumes. The flag is true exactly when the list has an entry.
  _View.IndoorFogVolumes.Empty();
  _View.bHasIndoorFogVolumes = FALSE;
  if (!_World) return;
  for (TActorIterator<AGloamFogVolume> It(_World); It; ++It) {
    const AGloamFogVolume* Volume = *It;
    if (Volume->IsPendingKillActor() || !(Volume->mFogSettings.Mask & FGloamPostProcessFogParams::FOGMASK_Indoor)) {
      continue;
    }
    // The bounds are stored in the view itself, so they travel with it into the render command.
    _View.IndoorFogVolumes.AddItem(Volume->GetComponentsBoundingBox());
    _View.bHasIndoorFogVolumes = TRUE;
  }
}

FGloamViewPostProcessResult RenderGloamViewPostProcess(const FSceneView& _View, const FGloamViewPostProcessInput& _Input,
                                                      FGloamPanEffectSceneProxy* _PanProxy,
                                                      const TArray<FPostProcessSceneProxy*>& _ChainProxies) {
  FGloamViewPostProcessResult Result;
  // The layered fog follows the settings when they change (a clamped count is told once).
  static FGloamLayeredFogSettings LastConfigured;
  static UBOOL bConfigured = FALSE;
  // Configure runs on the first call and then only when one of these four values differs from the
  // last request. The request is remembered as it came in, so a layer count that gets clamped does
  // not look like a change on the next frame.
  if (!bConfigured || LastConfigured.NumLayers != _Input.LayeredFog.NumLayers ||
      LastConfigured.Tiling != _Input.LayeredFog.Tiling ||
      LastConfigured.bSecondTransform != _Input.LayeredFog.bSecondTransform ||
      !(LastConfigured.DefaultColor == _Input.LayeredFog.DefaultColor)) {
    GGloamLayeredFog.Configure(_Input.LayeredFog);
    LastConfigured = _Input.LayeredFog;
    bConfigured = TRUE;
  }
  BeginRenderingThreadFrame();
  GGloamLayeredFog.BeginFrame();
  GGloamLayeredFog.Setup(_View);
  // The fog state update and pass of the world group fill the view's fog values for the frame.
  FSceneView View = _View;
  // The fog passes write into the local copy through this pointer. Pan, chain and bloom are handed
  // the same copy, so the fog has to run before them if they are to see its values.
  const TArray<FSceneView*> Views = {&View};
  DispatchFogStateUpdate(SDPG_World, Views);
  EGloamFogKind Kind = FOG_INDOOR;
  Result.bFog = DispatchFogPass(SDPG_World, Views, &Kind);
  Result.FogKind = Kind;
  Result.bLayeredFog = GGloamLayeredFog.Draw(View);
  if (_PanProxy) Result.bPan = _PanProxy->Render(View);
  // The chain is recorded under index 1 on the first deferred thread and runs here as its command
  // list (drawn directly while multithreaded recording is off).
  DrawRecordedPiece(1, [&] {
    // The piece captures View and Result by reference and so has to finish before this function
    // returns. Null proxies are skipped, and only those whose Render reports true are counted.
    for (FPostProcessSceneProxy* Proxy : _ChainProxies) {
      if (Proxy && Proxy->Render(View)) ++Result.NumChainEffects;
    }
  });
  RenderGloamBloom(View, _Input.Bloom);
  EndRenderingThreadFrame();
  return Result;
}

void BlendViewPostProcessEffects(FSceneView& _View, const UWorld* _World) {
  // Starting from a default block means that a record which neither the world nor an effect writes
  // stays at its default.
  _View.PostProcessSettings = FPostProcessSettings();
  // The world's records are the view's own block, which enabled effects then blend over.
  if (const UGloamWorldPostProcessSettings* Settings = GetWorldPostProcessSettings(_World)) {
    ApplyWorldPostProcessBase(*Settings, _View.PostProcessSettings);
  }
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  // Leaving here still keeps the world's base values in the block; just the blending of effects is
  // skipped. The manager is updated on the game thread only.
  if (!Effects || !IsInGameThread()) return;
  const AWorldInfo* Info = _World ? _World->GetWorldInfo() : nullptr;
  Effects->Update(Info ? Info->DeltaSeconds : 0.f, GGloamViewContextPawn, _View.PostProcessSettings);
}

UBOOL EnqueueGloamViewPostProcess(ULocalPlayer* _Player) {
  // FALSE means that nothing was queued. The checks come before the view is built because the code
  // below uses the player's controller without testing it again.
  if (!_Player || !_Player->Actor || _Player->Actor->IsPendingKillActor() || !GIsRHIInitialized) return FALSE;
  UGloamWorldPostProcessSettings* Settings = GetWorldPostProcessSettings(_Player->Actor->GetWorld());
  if (!Settings) return FALSE;
  FVector ViewLocation;
  FRotator ViewRotation;
  _Player->Actor->GetPlayerViewPoint(ViewLocation, ViewRotation);
  FSceneView View;
  View.SetViewPoint(ViewLocation, ViewRotation);
  View.FOV = _Player->Actor->GetFOVAngle();
  View.ViewRect = _Player->LastViewRect;
  // The view is rebuilt on each call, so the player's address serves as an id that stays the same
  // from frame to frame.
  View.ViewStateId = (QWORD)(PTRINT)_Player;
  if (const AWorldInfo* Info = _Player->Actor->GetWorld() ? _Player->Actor->GetWorld()->GetWorldInfo() : nullptr) {
    View.CurrentWorldTime = Info->TimeSeconds;
  }
  ApplyWorldFogToView(Settings, View);
  GatherIndoorFogVolumes(_Player->Actor->GetWorld(), View);
  BlendViewPostProcessEffects(View, _Player->Actor->GetWorld());

  // Proxies made from here on are freed by the render command alone. A new early return between
  // this line and the enqueue would have to delete them itself.
  FGloamPanEffectSceneProxy* PanProxy = nullptr;
  if (_Player->PlayerPostProcess) {
    for (UPostProcessEffect* Effect : _Player->PlayerPostProcess->Effects) {
      if (const auto* Pan = Cast<UGloamPostProcessEffectPan>(Effect); Pan && Pan->bShowInGame) {
        const FGloamPanSettings PanSettings = Settings->GetPanSettings();
        PanProxy = Pan->CreateSceneProxy(&PanSettings);
        // The first pan effect in the chain that is shown in game wins; later ones are not looked
        // at.
        break;
      }
    }
  }
  // The chain's effects take their frame from the view's blended block (the pan, from the world's
  // pan block above, makes no proxy here).
  TArray<FPostProcessSceneProxy*> ChainProxies;
  if (_Player->PlayerPostProcess) {
    ChainProxies = _Player->PlayerPostProcess->CreateSceneProxies(View, &View.PostProcessSettings);
  }
  FGloamViewPostProcessInput Input = MakeViewPostProcessInput(*Settings);
  // The effects may have changed the bloom while blending, so the blended record replaces the
  // map's own.
  Input.Bloom = View.PostProcessSettings.Bloom;
  // View and input are captured by value because the locals are gone by the time the command runs.
  // The proxies are captured as pointers, and the command owns them: it deletes them once the
  // drawing is done.
  EnqueueRenderCommand(TEXT("GloamViewPostProcess"), [View, Input, PanProxy, ChainProxies]() {
    RenderGloamViewPostProcess(View, Input, PanProxy, ChainProxies);
    delete PanProxy;
    for (FPostProcessSceneProxy* Proxy : ChainProxies) delete Proxy;
  });
  return TRUE;
}

void ListenToGloamScenePostProcess() {
  // The static's initializer runs once, so calling this function again does not add the listeners
  // a second time.
  static const bool bInstalled = [] {
    UGameViewportClient::OnWorldDrawn.AddPermanent([](UGameViewportClient* _Client, FViewport*, FCanvas*) {
      if (_Client->bDisableWorldRendering) return;
      for (ULocalPlayer* Player : _Client->GamePlayers) EnqueueGloamViewPostProcess(Player);
    });
    // The level moves the pan on with the world's time.
    UWorld::OnEndTick.AddPermanent([](UWorld* _World, ELevelTick, FLOAT _DeltaSeconds, UBOOL) {
      if (UGloamWorldPostProcessSettings* Settings = GetWorldPostProcessSettings(_World)) Settings->Advance(_DeltaSeconds);
    });
    return true;
  }();
  (void)bInstalled;
}
