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
