// The world's post-process settings (a map's, through its map information) and the renderer's
// post-process step that draws each player's view after the scene: fog, layered fog, the pan
// effect, the effects of the player's post-process chain (from the view's blended settings, whose
// base the world's depth of field and bloom give) and the bloom.
#pragma once

#include "GloamDepthOfFieldRendering.h"
#include "GloamFogRendering.h"
#include "GloamPostProcessPasses.h"
#include "UnObject.h"

class UGameViewportClient;
class ULocalPlayer;
class UWorld;
struct FSceneView;

class UGloamWorldPostProcessSettings : public UObject {
  DECLARE_CLASS(UGloamWorldPostProcessSettings, UObject, 0, GloamGame)

public:
  // Fog: the view's base fog record while bFog is on (the layered fog draws with it too).
  UBOOL bFog = FALSE;
  FGloamPostProcessFogParams Fog;
  UBOOL bLocalizedFog = FALSE;
  UBOOL bLayeredFog = FALSE;
  // The renderer's layer count and its second transform (at most 7 layers are drawn).
  INT FogLayerCount = 4;
  UBOOL bFogSecondTransform = FALSE;
  FLOAT FogTiling = 4.f;
  FLinearColor FogColor = FLinearColor(0.5f, 0.5f, 0.55f, 1.f);
  // The lens depth of field of the view's base block: on, focus distance, blur start and the two
  // blur intensities.
  UBOOL bLensDOF = FALSE;
  FLOAT LensFocusDistance = 500.f;
  FLOAT LensFocusRange = 1000.f;
  FLOAT LensBackgroundBlur = 0.f;
  FLOAT LensForegroundBlur = 0.f;
  // The pan block's switch, its progress and how fast the level moves it on (per second).
  DWORD PanEffectFlags = 0;
  FLOAT PanProgress = 0.f;
  FLOAT PanProgressPerSecond = 0.f;
  FLOAT PanDirectionA[2] = {1.f, 0.f};
  FLOAT PanDirectionB[2] = {0.f, 1.f};
  // The uber pass's simple depth of field: flags (bit 0) and the two strengths.
  DWORD SimpleDOFFlags = 0;
  FLOAT SimpleDOFStrength0 = 0.f;
  FLOAT SimpleDOFStrength1 = 0.f;
  // The bloom block.
  DWORD BloomFlags = 0;
  FLOAT BloomStrength = 2.f;

  FGloamPanSettings GetPanSettings() const;
  // Moves the pan's progress on by the level's rate.
  void Advance(FLOAT _DeltaSeconds);
};

// The world's settings through its map information; null without.
UGloamWorldPostProcessSettings* GetWorldPostProcessSettings(const UWorld* _World);

// What the post-process step of one view is given, copied on the game thread.
struct FGloamViewPostProcessInput {
  FGloamLayeredFogSettings LayeredFog;
  FGloamPostProcessBloomParams Bloom;
};
FGloamViewPostProcessInput MakeViewPostProcessInput(const UGloamWorldPostProcessSettings& _Settings);
// The world's records the view's block starts from, before the effects blend over it.
void ApplyWorldPostProcessBase(const UGloamWorldPostProcessSettings& _Settings, FPostProcessSettings& _Block);

// What one view's step drew.
struct FGloamViewPostProcessResult {
  UBOOL bFog = FALSE;
  DWORD FogKind = 0;
  UBOOL bLayeredFog = FALSE;
  UBOOL bPan = FALSE;
  // The chain's proxies that drew.
  INT NumChainEffects = 0;
};

// Fills the view's fog additions from the settings.
void ApplyWorldFogToView(const UGloamWorldPostProcessSettings* _Settings, FSceneView& _View);
// The boxes of the world's indoor fog volumes (those whose fog overrides the indoor group).
void GatherIndoorFogVolumes(UWorld* _World, FSceneView& _View);
// The view's step on the rendering thread; the pan proxy and the chain's proxies (owned by the
// caller) may be null or empty.
FGloamViewPostProcessResult RenderGloamViewPostProcess(const FSceneView& _View, const FGloamViewPostProcessInput& _Input,
                                                      FGloamPanEffectSceneProxy* _PanProxy,
                                                      const TArray<FPostProcessSceneProxy*>& _ChainProxies = {});
// The view's post-process settings on the game thread: a fresh block with the world's base records,
// into which the running game's effect stack blends its live effects (with the world's frame time
// and the view context pawn).
void BlendViewPostProcessEffects(FSceneView& _View, const UWorld* _World);
// The step for a player's view of its world: settings copied, the pan's proxy made from the chain's
// pan effect, the chain's proxies from the view's block, and the passes enqueued for the rendering
// thread. FALSE without settings or view.
UBOOL EnqueueGloamViewPostProcess(ULocalPlayer* _Player);
// The game viewport's draw runs the step for each player after the world.
void ListenToGloamScenePostProcess();
