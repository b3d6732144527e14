// The game's screen effects of a post-process chain that draw from one blended record each: the
// blind and cloak effects (a designer's material over the view, driven by its parameters) and the
// cloak chase (intensity, gain and desaturation in one global-shader pass).
#pragma once

#include "UnPostProcessChain.h"
#include "UnPostProcessSettings.h"

class UMaterialInstanceConstant;
class UMaterialInterface;

class UGloamPostProcessEffectBlind : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectBlind, UPostProcessEffect, 0, GloamGame)

public:
  UMaterialInterface* Material = nullptr;
  // The scalar parameter that receives the Amount.
  FName ParameterName;
  // The effect's own copy of Material, whose parameters each frame sets.
  NOT_REFLECTED UMaterialInstanceConstant* MaterialInstance = nullptr;

  void PostLoad() override;
  // Null without an instance, without settings, with the record off or its Amount at most 0.001.
  FPostProcessSceneProxy* CreateSceneProxy(const FPostProcessSettings* _WorldSettings) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
};

class FGloamPostProcessSceneProxyBlind : public FPostProcessSceneProxy {
public:
  FGloamPostProcessSceneProxyBlind(const UGloamPostProcessEffectBlind* _Effect,
                                   const FGloamPostProcessBlindParams& _Params)
      : FPostProcessSceneProxy(_Effect), mParams(_Params) {}
  UBOOL Render(const FSceneView& _View) override;
  FGloamPostProcessBlindParams mParams;
};

class UGloamPostProcessEffectCloak : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectCloak, UPostProcessEffect, 0, GloamGame)

public:
  UMaterialInterface* Material = nullptr;
  FName AmountParameter;
  FName Scalar1Parameter;
  FName Scalar2Parameter;
  FName Scalar3Parameter;
  FName Scalar4Parameter;
  FName IntensityVectorParameter;
  FName TintParameter;
  // Always receives 1.0.
  FName OneParameter;
  NOT_REFLECTED UMaterialInstanceConstant* MaterialInstance = nullptr;

  void PostLoad() override;
  FPostProcessSceneProxy* CreateSceneProxy(const FPostProcessSettings* _WorldSettings) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
};

class FGloamPostProcessSceneProxyCloak : public FPostProcessSceneProxy {
public:
  FGloamPostProcessSceneProxyCloak(const UGloamPostProcessEffectCloak* _Effect,
                                   const FGloamPostProcessCloakParams& _Params)
      : FPostProcessSceneProxy(_Effect), mParams(_Params) {}
  UBOOL Render(const FSceneView& _View) override;
  FGloamPostProcessCloakParams mParams;
};

class UGloamPostProcessEffectCloakChase : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectCloakChase, UPostProcessEffect, 0, GloamGame)

public:
  ~UGloamPostProcessEffectCloakChase() override = default;
  // With settings: a proxy while the record's Intensity is above 0; in the editor without settings
  // a preview one.
  FPostProcessSceneProxy* CreateSceneProxy(const FPostProcessSettings* _WorldSettings) override;
};

class FGloamPostProcessSceneProxyCloakChase : public FPostProcessSceneProxy {
public:
  FGloamPostProcessSceneProxyCloakChase(const UGloamPostProcessEffectCloakChase* _Effect,
                                        const FGloamPostProcessCloakChaseParams& _Params)
      : FPostProcessSceneProxy(_Effect), mParams(_Params) {}
  UBOOL Render(const FSceneView& _View) override;
  FGloamPostProcessCloakChaseParams mParams;
};

// FXAA while the port's "FXAA" setting is on.
class UGloamPostProcessEffectFXAA : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectFXAA, UPostProcessEffect, 0, GloamGame)

public:
  UBOOL IsShown(const FSceneView* _View) const override;
  FPostProcessSceneProxy* CreateSceneProxy(const FPostProcessSettings* _WorldSettings) override;
};

class FGloamPostProcessSceneProxyFXAA : public FPostProcessSceneProxy {
public:
  using FPostProcessSceneProxy::FPostProcessSceneProxy;
  UBOOL Render(const FSceneView& _View) override;
};

class UGloamPostProcessEffectRadialblur : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectRadialblur, UPostProcessEffect, 0, GloamGame)

public:
  // Null without settings, with the record off, its Intensity at most 0.05, or in a tiled shot.
  FPostProcessSceneProxy* CreateSceneProxy(const FPostProcessSettings* _WorldSettings) override;
};

class FGloamPostProcessSceneProxyRadialblur : public FPostProcessSceneProxy {
public:
  FGloamPostProcessSceneProxyRadialblur(const UGloamPostProcessEffectRadialblur* _Effect,
                                        const FGloamPostProcessRadialblurParams& _Params)
      : FPostProcessSceneProxy(_Effect), mParams(_Params) {}
  UBOOL Render(const FSceneView& _View) override;
  FGloamPostProcessRadialblurParams mParams;
};

// Lens distortion; a chain may hold one per variant, and the record's mask bit 0 names the one
// that draws.
class UGloamPostProcessEffectLens : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectLens, UPostProcessEffect, 0, GloamGame)

public:
  UMaterialInstanceConstant* PlainMaterial = nullptr;
  UMaterialInstanceConstant* AberrationMaterial = nullptr;
  BITFIELD Variant : 1 = 0;

  FPostProcessSceneProxy* CreateSceneProxy(const FPostProcessSettings* _WorldSettings) override;
};

class FGloamPostProcessSceneProxyLens : public FPostProcessSceneProxy {
public:
  FGloamPostProcessSceneProxyLens(const UGloamPostProcessEffectLens* _Effect,
                                  const FGloamPostProcessLensParams& _Params)
      : FPostProcessSceneProxy(_Effect), mParams(_Params) {}
  UBOOL Render(const FSceneView& _View) override;
  // The material the last render drew.
  const UMaterialInstanceConstant* mDrawnMaterial = nullptr;
  FGloamPostProcessLensParams mParams;
};

// Effects that stand in a chain without a proxy of their own: their records are read by other
// passes of the renderer. The NPC eye effect is never shown.
class UGloamPostProcessEffectEye : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectEye, UPostProcessEffect, 0, GloamGame)
};

class UGloamPostProcessEffectEyeNpc : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectEyeNpc, UPostProcessEffect, 0, GloamGame)

public:
  UBOOL IsShown(const FSceneView*) const override { return FALSE; }
};

class UGloamPostProcessEffectMotionBlurFake : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectMotionBlurFake, UPostProcessEffect, 0, GloamGame)
};
