// Light components: the state a renderer would draw with (brightness, colour, shadows, radius and
// cones), kept and changed here for the game's code to read; nothing is lit on this platform.
#pragma once

#include "UnColor.h"
#include "UnComponent.h"
#include "UnGuid.h"
#include "UnVector.h"

class UMaterialInterface;

// A material that modulates a light's brightness over space, tiled by Scale.
class ULightFunction : public UObject {
  DECLARE_CLASS(ULightFunction, UObject, 0, Engine)

public:
  UMaterialInterface* SourceMaterial = nullptr;
  FVector Scale = FVector(1024.f, 1024.f, 1024.f);

  // Game additions: scales what the game derives from the light's brightness (its glows).
  FLOAT mBrightnessFactor = 1.f;
};

class ULightComponent : public UActorComponent {
  DECLARE_CLASS(ULightComponent, UActorComponent, CLASS_Abstract, Engine)

public:
  FLOAT Brightness = 1.f;
  FColor LightColor = FColor(255, 255, 255, 255);
  // The light's identity and that of its baked lighting.
  FGuid LightGuid;
  FGuid LightmapGuid;
  BITFIELD bEnabled : 1 = 1;
  BITFIELD CastShadows : 1 = 1;
  BITFIELD CastStaticShadows : 1 = 1;
  BITFIELD CastDynamicShadows : 1 = 1;
  // Null: the light is even.
  ULightFunction* Function = nullptr;

  // The light's world place and direction (its parent's, while attached).
  FVector GetOrigin() const { return GetParentToWorld().GetOrigin(); }
  FVector GetDirection() const { return GetParentToWorld().GetUnitAxis(AXIS_X); }

  void SetEnabled(UBOOL bNewEnabled) { bEnabled = bNewEnabled ? 1 : 0; }
  void SetLightProperties(FLOAT NewBrightness, const FColor& NewLightColor);
  // Whether a point can receive light from it: enabled, and (for lights with a reach) in reach.
  virtual UBOOL AffectsPoint(const FVector& /*Point*/) const { return bEnabled; }
  // The light's colour as it reaches the point (brightness times colour, faded by the light's
  // reach); black where it does not reach.
  virtual FLinearColor GetDirectIntensity(const FVector& Point) const;

  void PostInitProperties() override;

  // Game additions.
  // The identities' hashes as the cook stored them (the map check compares them in cooked games).
  DWORD LightGuidHash = 0;
  DWORD LightmapGuidHash = 0;
};

// The lighting gathered for the primitives that share it (a moving mesh lit as one); the state
// only, nothing is gathered on this platform.
class ULightEnvironmentComponent : public UActorComponent {
  DECLARE_CLASS(ULightEnvironmentComponent, UActorComponent, 0, Engine)

public:
  BITFIELD bEnabled : 1 = 1;
};

class UPointLightComponent : public ULightComponent {
  DECLARE_CLASS(UPointLightComponent, ULightComponent, 0, Engine)

public:
  FLOAT Radius = 1024.f;
  FLOAT FalloffExponent = 2.f;

  UBOOL AffectsPoint(const FVector& Point) const override;
  // Falls off as (1 - (distance / radius)^2)^FalloffExponent.
  FLinearColor GetDirectIntensity(const FVector& Point) const override;
};

class USpotLightComponent : public UPointLightComponent {
  DECLARE_CLASS(USpotLightComponent, UPointLightComponent, 0, Engine)

public:
  // Degrees from the axis: full light inside the inner cone, none outside the outer.
  FLOAT InnerConeAngle = 0.f;
  FLOAT OuterConeAngle = 44.f;

  UBOOL AffectsPoint(const FVector& Point) const override;
};

class UDirectionalLightComponent : public ULightComponent {
  DECLARE_CLASS(UDirectionalLightComponent, ULightComponent, 0, Engine)
};
