/*
 * Turns the view's blended settings into full-screen effects: blind, cloak, cloak chase, FXAA,
 * radial blur and lens. When the chain asks for proxies, each effect decides whether the frame
 * needs it and answers null if not; FXAA has its test in IsShown instead. A proxy is handed its
 * parameter record and uses it at render time. Blind, cloak and lens set values on a material and
 * draw a quad over the view, while the others call a render pass of their own. Blind and cloak
 * need the material instance that PostLoad makes, and give no proxy without it.
 */
#include "GloamScreenEffects.h"

#include "GloamScreenEffectsRendering.h"
#include "PortServices.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnMaterial.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamPostProcessEffectBlind) {
  PROPERTY(Material, CPF_Edit);
  PROPERTY(ParameterName, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamPostProcessEffectCloak) {
  PROPERTY(Material, CPF_Edit);
  PROPERTY(AmountParameter, CPF_Edit);
  PROPERTY(Scalar1Parameter, CPF_Edit);
  PROPERTY(Scalar2Parameter, CPF_Edit);
  PROPERTY(Scalar3Parameter, CPF_Edit);
  PROPERTY(Scalar4Parameter, CPF_Edit);
  PROPERTY(IntensityVectorParameter, CPF_Edit);
  PROPERTY(TintParameter, CPF_Edit);
  PROPERTY(OneParameter, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamPostProcessEffectCloakChase) {}

namespace {

// The effect's own instance over the content's material, so that each frame's values stay off it.
UMaterialInstanceConstant* MakeEffectInstance(UMaterialInterface* _Material) {
  if (!_Material) return nullptr;
  auto* Instance = ConstructObject<UMaterialInstanceConstant>(UObject::GetTransientPackage());
  if (auto* Source = Cast<UMaterialInstanceConstant>(_Material)) {
    Instance->SetParent(Source->Parent);
    Instance->ScalarParameterValues = Source->ScalarParameterValues;
    Instance->VectorParameterValues = Source->VectorParameterValues;
  } else {
    Instance->SetParent(_Material);
  }
  return Instance;
}

}  // namespace

void UGloamPostProcessEffectBlind::PostLoad() {
  Super::PostLoad();
  MaterialInstance = MakeEffectInstance(Material);
}

// The instance is made at run time and is not among the class's registered properties, so it is
// reported here to keep the garbage collector from freeing it while the effect lives.
void UGloamPostProcessEffectBlind::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  if (MaterialInstance) _Objects.AddItem(MaterialInstance);
}

FPostProcessSceneProxy* UGloamPostProcessEffectBlind::CreateSceneProxy(const FPostProcessSettings* _WorldSettings) {
  if (!MaterialInstance || !_WorldSettings) return nullptr;
  const FGloamPostProcessBlindParams& Blind = _WorldSettings->Blind;
  // Needs bit 0 of the flags and an amount above 0.001. Written as a negated comparison, the test
  // also turns away an amount that is not a number.
  if (!(Blind.Flags & 1) || !(Blind.Amount > 0.001f)) return nullptr;
  return new FGloamPostProcessSceneProxyBlind(this, Blind);
}

UBOOL FGloamPostProcessSceneProxyBlind::Render(const FSceneView& _View) {
  const auto* Blind = static_cast<const UGloamPostProcessEffectBlind*>(Effect);
  // The instance is shared by all proxies of this effect, so the amount is set again right before
  // each draw.
  Blind->MaterialInstance->SetScalarParameterValue(Blind->ParameterName, mParams.Amount);
  DrawViewMaterialQuad(_View, Blind->MaterialInstance->GetRenderProxy(), FALSE);
  return TRUE;
}

void UGloamPostProcessEffectCloak::PostLoad() {
  Super::PostLoad();
  MaterialInstance = MakeEffectInstance(Material);
}

void UGloamPostProcessEffectCloak::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  if (MaterialInstance) _Objects.AddItem(MaterialInstance);
}

FPostProcessSceneProxy* UGloamPostProcessEffectCloak::CreateSceneProxy(const FPostProcessSettings* _WorldSettings) {
  if (!MaterialInstance || !_WorldSettings) return nullptr;
  const FGloamPostProcessCloakParams& Cloak = _WorldSettings->Cloak;
  // The same gate as for blind: an amount of 0.001 or less counts as off, which saves a
  // full-screen draw that would hardly show.
  if (!(Cloak.Flags & 1) || !(Cloak.Amount > 0.001f)) return nullptr;
  return new FGloamPostProcessSceneProxyCloak(this, Cloak);
}

UBOOL FGloamPostProcessSceneProxyCloak::Render(const FSceneView& _View) {
  const auto* Cloak = static_cast<const UGloamPostProcessEffectCloak*>(Effect);
  UMaterialInstanceConstant* Instance = Cloak->MaterialInstance;
  Instance->SetScalarParameterValue(Cloak->AmountParameter, mParams.Amount);
  Instance->SetScalarParameterValue(Cloak->Scalar1Parameter, mParams.Scalar1);
  Instance->SetScalarParameterValue(Cloak->Scalar2Parameter, mParams.Scalar2);
  Instance->SetScalarParameterValue(Cloak->Scalar3Parameter, mParams.Scalar3);
  Instance->SetScalarParameterValue(Cloak->Scalar4Parameter, mParams.Scalar4);
  // The four floats are packed into one colour because the material takes a vector parameter in
  // that form, with V[3] as alpha.
  const FLOAT* V = mParams.IntensityVector;
  Instance->SetVectorParameterValue(Cloak->IntensityVectorParameter, FLinearColor(V[0], V[1], V[2], V[3]));
  Instance->SetVectorParameterValue(Cloak->TintParameter, mParams.TintColor);
  // This parameter gets the fixed value 1 at each draw and does not depend on the blended
  // settings.
  Instance->SetScalarParameterValue(Cloak->OneParameter, 1.f);
  DrawViewMaterialQuad(_View, Instance->GetRenderProxy(), TRUE);
  return TRUE;
}

FPostProcessSceneProxy* UGloamPostProcessEffectCloakChase::CreateSceneProxy(
    const FPostProcessSettings* _WorldSettings) {
  // With settings, the intensity alone decides: anything above 0 makes a proxy. Without settings a
  // proxy is made only in the editor, from the fixed preview values below, so that the effect can
  // be seen there at full intensity.
  if (_WorldSettings) {
    if (!(_WorldSettings->CloakChase.Intensity > 0.f)) return nullptr;
    return new FGloamPostProcessSceneProxyCloakChase(this, _WorldSettings->CloakChase);
  }
  if (!GIsEditor) return nullptr;
  FGloamPostProcessCloakChaseParams Preview;
  Preview.Flags = 1;
  Preview.Weight = 0.f;
  Preview.Intensity = 1.f;
  Preview.Gain = 0.5f;
  Preview.Desaturation = 0.f;
  return new FGloamPostProcessSceneProxyCloakChase(this, Preview);
}

UBOOL FGloamPostProcessSceneProxyCloakChase::Render(const FSceneView& _View) {
  RenderCloakChasePass(_View, mParams, bFinalEffectInGroup);
  return TRUE;
}

IMPLEMENT_CLASS(UGloamPostProcessEffectFXAA) {}
IMPLEMENT_CLASS(UGloamPostProcessEffectRadialblur) {}
IMPLEMENT_CLASS(UGloamPostProcessEffectLens) {
  PROPERTY(PlainMaterial, CPF_Edit);
  PROPERTY(AberrationMaterial, CPF_Edit);
  PROPERTY_BOOL(Variant, CPF_Edit);
}

// The player's option is asked at this point rather than when proxies are made. A setting of 0
// hides the effect even if the base class would show it.
UBOOL UGloamPostProcessEffectFXAA::IsShown(const FSceneView* _View) const {
  return Super::IsShown(_View) && GetPortServices().GetFXAA() != 0;
}

// Uses nothing from the settings, so it makes a proxy even when they are null.
FPostProcessSceneProxy* UGloamPostProcessEffectFXAA::CreateSceneProxy(const FPostProcessSettings*) {
  return new FGloamPostProcessSceneProxyFXAA(this);
}

UBOOL FGloamPostProcessSceneProxyFXAA::Render(const FSceneView& _View) {
  RenderFxaaPass(_View);
  return TRUE;
}

FPostProcessSceneProxy* UGloamPostProcessEffectRadialblur::CreateSceneProxy(
    const FPostProcessSettings* _WorldSettings) {
  // Left out while a tiled screenshot is taken: a blur worked out for each tile by itself would
  // not match across the seams.
  if (!_WorldSettings || GEngineSwitches.TiledShotResolution > 0) return nullptr;
  const FGloamPostProcessRadialblurParams& Radial = _WorldSettings->Radialblur;
  // The threshold is higher than for blind and cloak: 0.05 still counts as off, 0.06 draws.
  if (!(Radial.Flags & 1) || !(Radial.Intensity > 0.05f)) return nullptr;
  return new FGloamPostProcessSceneProxyRadialblur(this, Radial);
}

UBOOL FGloamPostProcessSceneProxyRadialblur::Render(const FSceneView& _View) {
  RenderRadialblurPass(_View, mParams);
  return TRUE;
}

FPostProcessSceneProxy* UGloamPostProcessEffectLens::CreateSceneProxy(const FPostProcessSettings* _WorldSettings) {
  if (!_WorldSettings || GEngineSwitches.TiledShotResolution > 0) return nullptr;
  const FGloamPostProcessLensParams& Lens = _WorldSettings->Lens;
  // Bit 0 of the mask picks which lens effect answers. A mask of 3 gives 1 and matches only an
  // effect with Variant on; a mask of 2 gives 0 and matches only one with Variant off. A chain
  // holding one of each therefore draws just one of them.
  if (!(Lens.Flags & 1) || (Lens.Mask & 1) != (DWORD)Variant) return nullptr;
  return new FGloamPostProcessSceneProxyLens(this, Lens);
}

UBOOL FGloamPostProcessSceneProxyLens::Render(const FSceneView& _View) {
  const auto* Lens = static_cast<const UGloamPostProcessEffectLens*>(Effect);
  // Any aberration strength above 0 selects the aberration material; 0 selects the plain one.
  UMaterialInstanceConstant* Material = mParams.AberrationStrength > 0.f ? Lens->AberrationMaterial : Lens->PlainMaterial;
  // Recorded before the null test, so it also tells when no material was there to draw.
  mDrawnMaterial = Material;
  if (!Material) return TRUE;
  Material->SetScalarParameterValue(FName(TEXT("LensStrength")), mParams.LensStrength);
  Material->SetScalarParameterValue(FName(TEXT("LensSize")), mParams.LensSize);
  Material->SetScalarParameterValue(FName(TEXT("AberrationStrength")), mParams.AberrationStrength);
  DrawViewMaterialQuad(_View, Material->GetRenderProxy(), FALSE, TRUE);
  return TRUE;
}

IMPLEMENT_CLASS(UGloamPostProcessEffectEye) {}
IMPLEMENT_CLASS(UGloamPostProcessEffectEyeNpc) {}
IMPLEMENT_CLASS(UGloamPostProcessEffectMotionBlurFake) {}
