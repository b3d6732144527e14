// The hero's own light environment: the engine's dynamic light environment with the light
// sensors' points as its sample points. Per light it tests each sensor (staggered over the light
// sensor's UpdatePeriod), hands the sensors the light they received, and answers the engine a
// visibility that follows the cloak's threshold, so one computation drives both the hero's
// gameplay visibility and how he is lit.
#pragma once

#include "UnDynamicLightEnvironment.h"

class AGloamPawn_Hero;
struct FGloamCloakSensor;

// One sensor against one light.
struct FGloamSensorLightRecord {
  // World time at which the sensor is next tested against the light.
  FLOAT NextTime = 0.f;
  // The light it received at its last test, and whether that test found it lit.
  FLOAT LightValue = 0.f;
  INT bLit = 0;
};

class FGloamSensorLightData : public FLightEnvironmentLightData {
public:
  explicit FGloamSensorLightData(INT _NumSensors) { Records.AddZeroed(_NumSensors); }
  TArray<FGloamSensorLightRecord> Records;
};

class FGloamHeroLightEnvironmentState : public FDynamicLightEnvironmentState {
public:
  FGloamHeroLightEnvironmentState(UDynamicLightEnvironmentComponent* _Component, AGloamPawn_Hero* _Hero)
      : FDynamicLightEnvironmentState(_Component), Hero(_Hero) {}

  FLightEnvironmentLightData* CreateLightData() override { return new FGloamSensorLightData(Sensors.Num()); }
  void BuildSamplePoints() override;
  // The engine's update, then each sensor's light value summed over the lights.
  void UpdateEnvironment(FLOAT _WorldTime) override;
  void DrawDebug(FDebugDrawRecorder& _Recorder) override;
  // 0 when no sensor is lit by the light, else 1 once the lit weights pass the cloak's threshold,
  // else 0.1.
  FLOAT ComputeLightVisibility(ULightComponent* _Light, FLightEnvironmentLightData* _LightData,
                               FLOAT _WorldTime) override;

  // Every sensor is due again: the cursor back to 0, every light's records zeroed, one per sensor.
  void ResetSensorRecords();

  AGloamPawn_Hero* Hero;
  // The scheduling cursor (world seconds).
  FLOAT NextUpdateTime = 0.f;
  // The sensor normal of normal attenuation; zero while it is off.
  FVector Normal;
  // The light sensor's current sensors, primary then secondary (its RebindSensors sets them).
  TArray<FGloamCloakSensor*> Sensors;
};

// Makes the hero's own light environment a FGloamHeroLightEnvironmentState (at start-up).
void RegisterHeroLightEnvironment();
