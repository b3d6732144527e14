// Light components.
#include "UnLightComponent.h"

#include "UnActor.h"
#include "UnMaterial.h"
#include "UnWorld.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(ULightComponent) {
  PROPERTY(Brightness, CPF_Edit);
  PROPERTY(LightColor, CPF_Edit);
  // Both guids are left out of duplication, so that a copied light does not take over the identity
  // of its source.
  PROPERTY(LightGuid, CPF_DuplicateTransient);
  PROPERTY(LightmapGuid, CPF_DuplicateTransient);
  PROPERTY_BOOL(bEnabled, CPF_Edit);
  PROPERTY_BOOL(CastShadows, CPF_Edit);
  PROPERTY_BOOL(CastStaticShadows, CPF_Edit);
  PROPERTY_BOOL(CastDynamicShadows, CPF_Edit);
  PROPERTY(Function, CPF_Edit | CPF_EditInline);
  PROPERTY(LightType, CPF_Edit);
  PROPERTY_INT(LightingChannels, CPF_Edit);
  PROPERTY_BOOL(bUseVolumes, CPF_Edit);
  PROPERTY(NumVolumes, CPF_Edit);
  // Game additions.
  PROPERTY_INT(LightGuidHash);
  PROPERTY_INT(LightmapGuidHash);
  PROPERTY_BOOL(bExcludedFromSensors, CPF_Edit);
  PROPERTY_INT(BuiltLightingValues, CPF_Transient);
  PROPERTY_BOOL(bBuiltLightingFlag, CPF_Transient);
}

IMPLEMENT_CLASS(USkyLightComponent) {}

IMPLEMENT_CLASS(ULightFunction) {
  PROPERTY(SourceMaterial, CPF_Edit);
  PROPERTY(Scale, CPF_Edit);
  // Game additions.
  PROPERTY(mBrightnessFactor, CPF_Edit);
}

IMPLEMENT_CLASS(ULightEnvironmentComponent) { PROPERTY_BOOL(bEnabled, CPF_Edit); }

void ULightComponent::PostInitProperties() {
  Super::PostInitProperties();
  // Every light placed in a world has an identity of its own; templates keep none.
  if (!IsTemplate()) {
    // Only an invalid guid is replaced; one that already holds a value is kept.
    if (!LightGuid.IsValid()) LightGuid = appCreateGuid();
    if (!LightmapGuid.IsValid()) LightmapGuid = appCreateGuid();
  }
}

// Packs the switches into one word. CastDynamicShadows has no bit here, so a reader of the flags
// cannot see it.
DWORD ULightComponent::GetLightFlags() const {
  return (bEnabled ? LIGHTFLAG_Enabled : 0) | (CastStaticShadows ? LIGHTFLAG_CastStaticShadows : 0) |
         (CastShadows ? LIGHTFLAG_CastShadows : 0) | (bExcludedFromSensors ? LIGHTFLAG_ExcludedFromSensors : 0) |
         (bUseVolumes ? LIGHTFLAG_UseVolumes : 0);
}

// A light without an owning actor gets FALSE. For the others it is enough that the actor is static
// or cannot move.
UBOOL ULightComponent::HasStaticShadowing() const {
  const AActor* OwnerActor = GetOwner();
  return OwnerActor && (OwnerActor->bStatic || !OwnerActor->bMovable);
}

void ULightComponent::Attach() {
  Super::Attach();
  if (UWorld* World = GetWorld()) World->AddLight(this);
}

void ULightComponent::Detach() {
  // Mirrors Attach: the light leaves the world's list before the base class detaches, while
  // GetWorld can still find the world.
  if (UWorld* World = GetWorld()) World->RemoveLight(this);
  Super::Detach();
}

void ULightComponent::SetLightProperties(FLOAT NewBrightness, const FColor& NewLightColor) {
  Brightness = NewBrightness;
  LightColor = NewLightColor;
}

IMPLEMENT_CLASS(UPointLightComponent) {
  PROPERTY(Radius, CPF_Edit);
  PROPERTY(FalloffExponent, CPF_Edit);
  PROPERTY(Translation, CPF_Edit);
}

// The base light has no falloff: a point it affects gets the full colour times Brightness.
FLinearColor ULightComponent::GetDirectIntensity(const FVector& Point) const {
  if (!AffectsPoint(Point)) return FLinearColor::Black;
  return FLinearColor(LightColor) * Brightness;
}

FLinearColor UPointLightComponent::GetDirectIntensity(const FVector& Point) const {
  if (!AffectsPoint(Point) || Radius <= 0.f) return FLinearColor::Black;
  return FLinearColor(LightColor) * (Brightness * GetAttenuation(Point));
}

FLOAT UPointLightComponent::GetAttenuation(const FVector& Point) const {
  if (!AffectsPoint(Point) || Radius <= 0.f) return 0.f;
  // Squared distance over squared radius saves a square root. With Radius 100 and a point 50 away,
  // Ratio is 0.25; a FalloffExponent of 2 then gives 0.75 * 0.75 = 0.5625. The result is 0 at the
  // radius for a positive exponent.
  const FLOAT Ratio = FDistSquared(GetOrigin(), Point) / (Radius * Radius);
  return appPow(Max(0.f, 1.f - Ratio), FalloffExponent);
}

UBOOL UPointLightComponent::AffectsPoint(const FVector& Point) const {
  return Super::AffectsPoint(Point) && FDistSquared(GetOrigin(), Point) <= Radius * Radius;
}

IMPLEMENT_CLASS(USpotLightComponent) {
  PROPERTY(InnerConeAngle, CPF_Edit);
  PROPERTY(OuterConeAngle, CPF_Edit);
  PROPERTY(Rotation, CPF_Edit);
}

UBOOL USpotLightComponent::AffectsPoint(const FVector& Point) const {
  if (!Super::AffectsPoint(Point)) return FALSE;
  const FVector ToPoint = Point - GetOrigin();
  const FLOAT Distance = ToPoint.Size();
  // At the light's own position there is no direction to normalise, and dividing by Distance would
  // fail, so the point counts as lit.
  if (Distance < KINDA_SMALL_NUMBER) return TRUE;
  // The dot product of two unit vectors is the cosine of their angle, and a larger cosine means a
  // smaller angle. At an OuterConeAngle of 60 the limit is 0.5. The clamp to 89 degrees keeps the
  // limit above zero, so points behind the light are never inside.
  const FLOAT CosOuter = appCos(Clamp(OuterConeAngle, 0.f, 89.f) * DEG_TO_RAD);
  return (ToPoint / Distance | GetDirection()) >= CosOuter;
}

IMPLEMENT_CLASS(UDirectionalLightComponent) {}
