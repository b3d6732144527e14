// A post-process chain: the effects drawn after the scene, in order. A player's chain is found on
// its local player; effects are looked up by name and switched on and off in game.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UMaterialInterface;
class UPostProcessEffect;
struct FPostProcessSettings;
struct FSceneView;

// An effect's frame on the rendering thread: made on the game thread from the view's settings,
// drawn once and deleted there.
class FPostProcessSceneProxy {
public:
  explicit FPostProcessSceneProxy(const UPostProcessEffect* InEffect);
  virtual ~FPostProcessSceneProxy() = default;
  // Draws the effect over the view; TRUE when it drew.
  virtual UBOOL Render(const FSceneView& View) = 0;

  const UPostProcessEffect* Effect = nullptr;
  // The depth priority group it draws after.
  BYTE DepthPriorityGroup = 1;
  // The last shown effect of its group: it draws into the view's output.
  UBOOL bFinalEffectInGroup = FALSE;
};

class UPostProcessEffect : public UObject {
  DECLARE_CLASS(UPostProcessEffect, UObject, CLASS_Abstract, Engine)

public:
  FName EffectName;
  // Drawn in game while set.
  BITFIELD bShowInGame : 1 = 1;
  // Drawn in the editor's views while set.
  BITFIELD bShowInEditor : 1 = 1;
  // The depth priority group (ESceneDepthPriorityGroup) after which it draws.
  BYTE SceneDPG = 1;

  // Whether the view draws it: in game, its in-game switch.
  virtual UBOOL IsShown(const FSceneView* View) const;
  // Its frame's proxy from the view's settings (null: nothing drawn this frame); the caller owns it.
  virtual FPostProcessSceneProxy* CreateSceneProxy(const FPostProcessSettings* WorldSettings);
};

// An effect drawn with a material over the whole view.
class UMaterialEffect : public UPostProcessEffect {
  DECLARE_CLASS(UMaterialEffect, UPostProcessEffect, 0, Engine)

public:
  UMaterialInterface* Material = nullptr;
};

class UPostProcessChain : public UObject {
  DECLARE_CLASS(UPostProcessChain, UObject, 0, Engine)

public:
  TArray<UPostProcessEffect*> Effects;

  // The first effect of that name; null when none.
  UPostProcessEffect* FindPostProcessEffect(FName EffectName) const;
  // The frame's proxies of the effects the view shows, in chain order, each knowing whether it is
  // the last of its group. The caller owns them.
  TArray<FPostProcessSceneProxy*> CreateSceneProxies(const FSceneView& View, const FPostProcessSettings* Settings);
};
