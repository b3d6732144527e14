// Light components: the state a renderer would draw with (brightness, colour, shadows, radius and
// cones), kept and changed here for the game's code to read; nothing is lit on this platform.
#pragma once

#include "UnColor.h"
#include "UnComponent.h"
#include "UnGuid.h"
#include "UnRotator.h"
#include "UnVector.h"

class UMaterialInterface;

// The bits of a light's flag word (GetLightFlags).
inline constexpr DWORD LIGHTFLAG_Enabled = 0x1;
inline constexpr DWORD LIGHTFLAG_CastStaticShadows = 0x4;
// The shadow-casting flag the visibility tests require before they trace toward the light.
inline constexpr DWORD LIGHTFLAG_CastShadows = 0x20;
inline constexpr DWORD LIGHTFLAG_ExcludedFromSensors = 0x80;
// The light is bounded by volumes.
inline constexpr DWORD LIGHTFLAG_UseVolumes = 0x1000;

// Lighting channels a light lights in (ULightComponent::LightingChannels).
inline constexpr DWORD LIGHTCHANNEL_Initialized = 0x1;
inline constexpr DWORD LIGHTCHANNEL_BSP = 0x2;
inline constexpr DWORD LIGHTCHANNEL_Static = 0x4;
inline constexpr DWORD LIGHTCHANNEL_Dynamic = 0x8;
// A channel the game keeps off the hero's own lighting sum.
inline constexpr DWORD LIGHTCHANNEL_Unnamed1 = 0x100;

// What a light lights (ULightComponent::LightType).
enum ELightType : BYTE {
  LIGHTTYPE_UserSelected = 0,
  LIGHTTYPE_Dynamic = 1,
  LIGHTTYPE_Static = 2,
  LIGHTTYPE_DynamicAndStatic = 3,
};

// How far the rays toward a light without a place (directional, sky) reach.
inline constexpr FLOAT LIGHT_DistantTraceLength = 100000.f;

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
  BYTE LightType = LIGHTTYPE_DynamicAndStatic;
  DWORD LightingChannels = LIGHTCHANNEL_Initialized | LIGHTCHANNEL_BSP | LIGHTCHANNEL_Static | LIGHTCHANNEL_Dynamic;
  // Bounded by volumes, and how many.
  BITFIELD bUseVolumes : 1 = 0;
  INT NumVolumes = 0;

  // The light's world place and direction (its parent's, while attached).
  // Where it shines from: its own offset (point lights) carried by its parent's transform.
  FVector GetOrigin() const { return GetParentToWorld().TransformFVector(GetLocalTranslation()); }
  virtual FVector GetLocalTranslation() const { return FVector(0.f, 0.f, 0.f); }
  FVector GetDirection() const { return GetParentToWorld().GetUnitAxis(AXIS_X); }

  void SetEnabled(UBOOL bNewEnabled) { bEnabled = bNewEnabled ? 1 : 0; }
  void SetLightProperties(FLOAT NewBrightness, const FColor& NewLightColor);
  // Whether a point can receive light from it: enabled, and (for lights with a reach) in reach.
  virtual UBOOL AffectsPoint(const FVector& /*Point*/) const { return bEnabled; }
  // The light's colour as it reaches the point (brightness times colour, faded by the light's
  // reach); black where it does not reach.
  virtual FLinearColor GetDirectIntensity(const FVector& Point) const;

  // The flag word of the bits above, from the light's switches.
  DWORD GetLightFlags() const;
  // The light's place as a homogeneous vector: (origin, 1), or (direction toward the light, 0) for
  // a light without a place.
  virtual FVector4 GetPosition() const { return FVector4(GetOrigin(), 1.f); }
  // Where a ray from the point toward the light ends.
  virtual FVector GetTraceEnd(const FVector& /*Point*/) const { return GetOrigin(); }
  // How much of the light reaches the point: 1 in full, 0 out of reach.
  virtual FLOAT GetAttenuation(const FVector& Point) const { return AffectsPoint(Point) ? 1.f : 0.f; }
  // Its colour times its brightness, before attenuation.
  FLinearColor GetColorAt(const FVector& /*Point*/) const { return FLinearColor(LightColor) * Brightness; }
  // Whether its shadowing and lighting can be baked: it has an owner that never moves.
  UBOOL HasStaticShadowing() const;

  void PostInitProperties() override;

  // Game additions.
  // The identities' hashes as the cook stored them (the map check compares them in cooked games).
  DWORD LightGuidHash = 0;
  DWORD LightmapGuidHash = 0;
  // Kept out of the light the hero's sensors receive.
  BITFIELD bExcludedFromSensors : 1 = 0;
  // What the lighting build left it (a smart object's lights get them from its built data),
  // opaque here.
  DWORD BuiltLightingValues[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  BITFIELD bBuiltLightingFlag : 1 = 0;

protected:
  // Attached in a world, the light is in one of the world's light lists.
  void Attach() override;
  void Detach() override;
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
  // Its offset from its parent (a prefab's lights and lights that follow a fire move it).
  FVector Translation;

  FVector GetLocalTranslation() const override { return Translation; }

  UBOOL AffectsPoint(const FVector& Point) const override;
  // Falls off as (1 - (distance / radius)^2)^FalloffExponent.
  FLinearColor GetDirectIntensity(const FVector& Point) const override;
  FLOAT GetAttenuation(const FVector& Point) const override;
};

class USpotLightComponent : public UPointLightComponent {
  DECLARE_CLASS(USpotLightComponent, UPointLightComponent, 0, Engine)

public:
  // Degrees from the axis: full light inside the inner cone, none outside the outer.
  FLOAT InnerConeAngle = 0.f;
  FLOAT OuterConeAngle = 44.f;
  // The light's own direction relative to its owner (a prefab's lights carry one).
  FRotator Rotation;

  UBOOL AffectsPoint(const FVector& Point) const override;
};

// Shines along its direction from far away: every point is in reach.
class UDirectionalLightComponent : public ULightComponent {
  DECLARE_CLASS(UDirectionalLightComponent, ULightComponent, 0, Engine)

public:
  FVector4 GetPosition() const override { return FVector4(-GetDirection(), 0.f); }
  FVector GetTraceEnd(const FVector& Point) const override { return Point - GetDirection() * LIGHT_DistantTraceLength; }
};

// The sky's even light from above: it reaches every point and casts no shadow.
class USkyLightComponent : public ULightComponent {
  DECLARE_CLASS(USkyLightComponent, ULightComponent, 0, Engine)

public:
  USkyLightComponent() { CastShadows = CastStaticShadows = CastDynamicShadows = 0; }
  FVector4 GetPosition() const override { return FVector4(0.f, 0.f, 1.f, 0.f); }
  FVector GetTraceEnd(const FVector& Point) const override {
    return Point + FVector(0.f, 0.f, LIGHT_DistantTraceLength);
  }
};
