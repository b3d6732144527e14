// The hero's light sensor: sample points placed on his body from bones and offsets, one set per
// posture (normal, vertical navigation), whose lit weights add up to the visibility factor the
// cloak smooths. The hero's light environment (GloamHeroLightEnvironment.h) lights the points.
// The component also registers the "Gameplay.Cloak" debug toggles both halves read.
#pragma once

#include "UnComponent.h"
#include "UnObjBase.h"
#include "UnScript.h"
#include "UnVector.h"

class AGloamPawn_Hero;
class ULightComponent;

// One sample point of the hero's body. The configuration says where it sits (bones, offset,
// projection) and what it is worth; the rest is worked out each time the points are rebuilt.
struct FGloamCloakSensor {
  // The mean of the bones' world positions (computed).
  FVector Base;
  // The projection found geometry: HitPos is where the point is tested (computed).
  BITFIELD bHitValid : 1 = 0;
  FVector HitPos;
  // The sensor takes part this frame (computed).
  BITFIELD bEnabled : 1 = 0;
  // The light it received, summed over the lights (computed by the light environment).
  FLOAT LightValue = 0.f;
  // LocalOffset, turned with the hero when its set says so (computed).
  FVector Offset;
  FVector LocalOffset;
  // What it adds to the visibility factor when lit, and the light above which it is.
  FLOAT Weight = 0.f;
  FLOAT LightThreshold = 0.f;
  // Keep the tested point on the hero's side of nearby geometry.
  BITFIELD bProject : 1 = 0;
  TArray<FName> Bones;
  // When set, its X and Y replace those of Base.
  FName PlanarBone;
};
DECLARE_STRUCT(FGloamCloakSensor)

// The sensors of one posture. Sensors are counted primary first, then secondary: that order gives
// the sensor index the light environment keeps its records by.
struct FGloamCloakSensorSet {
  TArray<FGloamCloakSensor> PrimarySensors;
  TArray<FGloamCloakSensor> SecondarySensors;
  BITFIELD bCopiedFlag : 1 = 0;
  // The sum of the lit sensors' weights at the last tick.
  FLOAT Visibility = 0.f;
  // Offsets are in the hero's frame; a sensor whose projection finds no geometry is left out.
  BITFIELD bRotateWithOwner : 1 = 0;
  BITFIELD bRequireSurface : 1 = 0;

  INT Num() const { return PrimarySensors.Num() + SecondarySensors.Num(); }
  FGloamCloakSensor& GetSensor(INT _Index) {
    return _Index < PrimarySensors.Num() ? PrimarySensors(_Index) : SecondarySensors(_Index - PrimarySensors.Num());
  }
};
DECLARE_STRUCT(FGloamCloakSensorSet)

// The "Gameplay.Cloak" toggles that are process-wide (and the renderer's one of "Rendering").
extern UBOOL GCloakDisableLightingWhenHidden;
extern UBOOL GCloakEnableNormalAttenuation;
extern UBOOL GCloakShowTests;
extern UBOOL GCloakEnableCylinderLightComputing;
extern UBOOL GCloakEnableMarksmanLayerHack;
extern UBOOL GRenderOccludedSMInDepthPass;
extern UBOOL GCloakEnablePreliminaryShapeTest;
extern UBOOL GCloakUpdateSensorsEachFrame;

class UGloamLightSensorComponent : public UActorComponent {
  DECLARE_CLASS(UGloamLightSensorComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : BYTE { SET_Normal = 0, SET_VerticalNavigation = 1 };

  UBOOL bShowCloakSensors = FALSE;
  BYTE CurrentSet = SET_Normal;
  TArray<FGloamCloakSensorSet> SensorSets;
  // Within this many seconds every sensor is tested again against every light.
  FLOAT UpdatePeriod = 0.2f;

  // The current set's visibility; 0 while swimming or without that set.
  SCRIPT_NATIVE(FLOAT, GetVisibilityFactor, ())
  // Appends a copy, then rebinds the light environment's sensors (the sets may have moved).
  virtual void AddSensorSet(const FGloamCloakSensorSet& _Set);
  // Drops every set; the light environment is told its sensors are gone.
  void EmptySensorSets();
  // Hands the hero's light environment the current set's sensors and resets its records.
  virtual void RebindSensors();
  virtual void UpdateSensorBase(FGloamCloakSensor& _Sensor);
  // The point the sensor is tested at; _Reference is the hero's pelvis point.
  virtual FVector GetSensorPosition(FGloamCloakSensor& _Sensor, const FVector& _Reference);
  virtual void ProjectSensor(FGloamCloakSensor& _Sensor, const FVector& _Reference);
  virtual FLOAT GetSensorContribution(const FGloamCloakSensor& _Sensor) const;

  // The light a light gives the point: its luminance there times _Scale, from _PointLightHeight
  // for point lights while cylinder lighting is on, weighted by how much _Direction faces _Facing
  // while the marksman layer hack is on and _Facing has a Z.
  FLOAT ComputeLightContribution(const ULightComponent* _Light, const FVector& _Point, const FVector& _Direction,
                                 FLOAT _PointLightHeight, FLOAT _Scale, const FVector& _Facing) const;

  // The set the tick sums, or null.
  FGloamCloakSensorSet* GetCurrentSet() { return SensorSets.IsValidIndex(CurrentSet) ? &SensorSets(CurrentSet) : nullptr; }
  AGloamPawn_Hero* GetHero() const;

  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;
  void BeginDestroy() override;
};
