// Glows of scattered light round lamps, torches and windows: one camera-facing quad per sub-light,
// with a radius, a colour, an optional flicker, fades by distance, and a material fed per draw.
// A glow may take its colour, brightness and radius from a point light of its actor.
#pragma once

#include "UnActor.h"
#include "UnMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"

class UCurve;
class UPointLightComponent;

// The glows' shared settings: how close a camera may come before the quad turns to face it, and
// the materials of near and far glows.
class UGloamLightScatteringSettings : public UObject {
  DECLARE_CLASS(UGloamLightScatteringSettings, UObject, 0, GloamGame)

public:
  // In glow radii, from the point just before the near clipping plane.
  FLOAT mInnerSphereFactor = 1.f;
  UMaterialInterface* mNearMaterial = nullptr;
  UMaterialInterface* mFarMaterial = nullptr;
};

class UGloamLightScatteringComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamLightScatteringComponent, UPrimitiveComponent, CLASS_Config, GloamGame)

public:
  // The flags word.
  BITFIELD mVisible : 1 = 1;
  // The radius counts in radii of the attached light.
  BITFIELD mRadiusRelativeToLight : 1 = 0;
  // Colour and brightness come from the attached light.
  BITFIELD mColorFromLight : 1 = 0;
  // Drawn only on the shader-model-5 path.
  BITFIELD mShaderModel5Only : 1 = 0;
  UMaterialInterface* mMaterial = nullptr;
  // Alpha is the intensity.
  FLinearColor mGlowColor = FLinearColor(1.f, 1.f, 1.f, 1.f);
  // Handed to the material unchanged (ParamPacked's z and w).
  FLOAT mPackedParam0 = 0.f;
  FLOAT mPackedParam1 = 0.f;
  // In glow radii from the camera: the glow fades in from the near start to full visibility,
  // and out from there to the far end.
  FLOAT mNearFadeStart = 0.f;
  FLOAT mFarFadeEnd = 0.f;
  FLOAT mFullVisibilityDistance = 0.f;
  // Hundreds of world units, or radii of the attached light with mRadiusRelativeToLight.
  FLOAT mGlowRadius = 1.f;
  // Scales the intensity over its length, looped; none: steady.
  UCurve* mFlickerCurve = nullptr;
  // Where in the flicker it starts (0..1); negative: anywhere.
  FLOAT mStartPhase = -1.f;
  // Local positions (x, y, z) and per-light flicker phase offsets (w).
  TArray<FVector4> mSubLights;
  // The first point light of the owner, found when attaching.
  UPointLightComponent* mAttachedLight = nullptr;
  // -1 until the first proxy is made.
  FLOAT mCurrentPhase = -1.f;
  UGloamLightScatteringSettings* mSettings = nullptr;

  // The colour (alpha: the intensity) and radius in world units the glow has now.
  void GetGlowColourAndRadius(FLinearColor& _OutColour, FLOAT& _OutRadius) const;
  void UpdateBounds() override;
  void GetUsedMaterials(TArray<UMaterialInterface*>& _OutMaterials) const override;
  // Null while hidden, shader-model-5 only off that path, without sub-lights or without a material.
  FPrimitiveSceneProxy* CreateSceneProxy() override;

protected:
  void Attach() override;
};

// A glow material's render proxy with the three parameters of one draw; everything else is the
// parent's. Made per draw on the rendering thread's frame memory.
class FGloamLightScatteringMaterialProxy : public FMaterialRenderProxy {
public:
  FGloamLightScatteringMaterialProxy(const FMaterialRenderProxy* _Parent, const FLinearColor& _GlowColor,
                                     const FLinearColor& _Packed, const FLinearColor& _CamToLight);

  UBOOL GetVectorValue(FName _ParameterName, FLinearColor* _OutValue) const override;
  const FMaterialRenderProxy* GetParent() const { return mParent; }

private:
  const FMaterialRenderProxy* mParent;
  FLinearColor mParamGlowColor;
  FLinearColor mParamPacked;
  FLinearColor mParamCamToLight;
};

class FGloamLightScatteringSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FGloamLightScatteringSceneProxy(const UGloamLightScatteringComponent* _Component);

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  // One quad per sub-light that shows: its local-to-world takes the unit quad (corners at x and y
  // of -1 and 1) onto the glow, its axes scaled by the radius.
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override { return sizeof(*this) + GetAllocatedSize(); }

  FLOAT GetGlowRadius() const { return mGlowRadius; }
  const FLinearColor& GetGlowColor() const { return mGlowColor; }

private:
  const UGloamLightScatteringComponent* mComponent;
  const UPointLightComponent* mAttachedLight;
  UMaterialInterface* mMaterial;
  FLOAT mGlowRadius = 0.f;
  FLinearColor mGlowColor;
  FMaterialViewRelevance mMaterialViewRelevance;
};

struct FGloamLightScatteringEntry {
  class UGloamLightScatteringComponent* mComponent = nullptr;
};
DECLARE_STRUCT(FGloamLightScatteringEntry)

// Holds many glows: its component update attaches each entry's glow with this actor as owner and
// an identity transform (the glows are placed in the world by themselves).
class AGloamLightScatteringCollectionActor : public AActor {
  DECLARE_CLASS(AGloamLightScatteringCollectionActor, AActor, 0, GloamGame)

public:
  TArray<FGloamLightScatteringEntry> mEntries;

  void UpdateComponents() override;
  void ClearComponents() override;
};

// Lends the engine's light-scattering actors (AGloamLightScattering) the glow radius of this
// component, which their scale tool changes.
void InstallLightScatteringRadius();
