// The dynamic light environment: a moving actor's lighting, gathered at intervals rather than per
// primitive. Its state keeps the lights that reach the owner, tests how visible each is from a set
// of sample points, and gives the lighting scale that multiplies the owner's lighting.
//
// The state is made when the component attaches; a game that wants its own kind of state for a
// component answers OnCreateState. Its operations are virtual so that such a state can replace
// the sample points, the per-light visibility test and the debug drawing.
#pragma once

#include "UnArray.h"
#include "UnHook.h"
#include "UnLightComponent.h"

class FDebugDrawRecorder;
class FDynamicLightEnvironmentState;
class FOutputDevice;
class UDynamicLightEnvironmentComponent;

// What a state keeps per light of its own (made by CreateLightData).
class FLightEnvironmentLightData {
public:
  virtual ~FLightEnvironmentLightData() = default;
};

// One recorded visibility test: the sample point, where the ray ended, and what it found.
struct FLightEnvironmentDebugTest {
  enum EKind : INT {
    KIND_Reached = 0,
    KIND_Blocked = 1,
    KIND_NoShadows = 3,
  };
  FVector Start;
  FVector End;
  INT Kind = KIND_Reached;
};
static_assert(sizeof(FLightEnvironmentDebugTest) == 28, "a debug test record is 28 bytes");

// The engine's light-environment debugging, switched by the "LIGHTENV" console command:
// "Visibility" records and draws the visibility tests, "ForceUpdate" updates every environment on
// every tick, "Debug <owner>" records the tests of that owner's environment only.
struct FLightEnvironmentDebugSettings {
  UBOOL bShowVisibility = FALSE;
  UBOOL bForceUpdate = FALSE;
  UDynamicLightEnvironmentComponent* DebugComponent = nullptr;

  // Whether the environment records its tests now.
  UBOOL ShouldRecordTests(const UDynamicLightEnvironmentComponent* Component) const {
    return bShowVisibility && (!DebugComponent || DebugComponent == Component);
  }
};
extern FLightEnvironmentDebugSettings GLightEnvironmentDebug;

class FDynamicLightEnvironmentState {
public:
  struct FLightEntry {
    ULightComponent* Light = nullptr;
    FLightEnvironmentLightData* Data = nullptr;
    // The last visibility test's answer (0: unseen, 1: fully seen).
    FLOAT Visibility = 0.f;
  };

  explicit FDynamicLightEnvironmentState(UDynamicLightEnvironmentComponent* InComponent) : Component(InComponent) {}
  FDynamicLightEnvironmentState(const FDynamicLightEnvironmentState&) = delete;
  FDynamicLightEnvironmentState& operator=(const FDynamicLightEnvironmentState&) = delete;

  // The per-light data of a light that enters the environment (the base keeps none).
  virtual FLightEnvironmentLightData* CreateLightData() { return nullptr; }
  virtual ~FDynamicLightEnvironmentState();
  // The points the visibility tests start from (the base: the owner's location).
  virtual void BuildSamplePoints();
  // One update at the world time: the lights that reach the owner, the sample points, then each
  // light's visibility.
  virtual void UpdateEnvironment(FLOAT WorldTime);
  // The recorded tests as lines (reached green, blocked red, without shadows yellow).
  virtual void DrawDebug(FDebugDrawRecorder& Recorder);
  // How visible the light is from the sample points: the share of them a ray toward it leaves
  // clear; 1 for a light that casts no shadow.
  virtual FLOAT ComputeLightVisibility(ULightComponent* Light, FLightEnvironmentLightData* LightData,
                                       FLOAT WorldTime);

  // Whether the light reaches the owner at all (enabled, lighting dynamic objects, in reach).
  UBOOL IsRelevantLight(const ULightComponent* Light) const;
  // Drops every light entry (their data with them).
  void ClearLights();

  // Told after each light's visibility test, with the light and the number of sample points
  // it was tested from.
  static TMulticastHook<void(ULightComponent*, INT)> OnLightTested;

  UDynamicLightEnvironmentComponent* Component;
  TArray<FLightEntry> LightEntries;
  TArray<FVector> SamplePoints;
  // The relevant lights an update lists, kept for their storage.
  TArray<ULightComponent*> RelevantStore;
  TArray<FLightEnvironmentDebugTest> DebugTests;
  // Multiplies the owner's lighting.
  FLOAT LightingScale = 1.f;
};

class UDynamicLightEnvironmentComponent : public ULightEnvironmentComponent {
  DECLARE_CLASS(UDynamicLightEnvironmentComponent, ULightEnvironmentComponent, 0, Engine)

public:
  // Seconds between updates (0 while "ForceUpdate" is on).
  FLOAT UpdateInterval = 0.1f;
  FLOAT LastUpdateTime = -1.f;
  // The updates it has had (up to 255): its first few settle its lighting.
  BYTE SettleCount = 0;

  FDynamicLightEnvironmentState* GetState() const { return State; }
  // The interval in force.
  FLOAT GetEffectiveUpdateInterval() const { return GLightEnvironmentDebug.bForceUpdate ? 0.f : UpdateInterval; }
  // Updates the environment now (the tick does when the interval has passed).
  void UpdateNow();

  // The state a component gets when it attaches without one: the first listener that sets it
  // takes it; else the engine's own.
  static TMulticastHook<bool(UDynamicLightEnvironmentComponent* Component, FDynamicLightEnvironmentState*& OutState)>
      OnCreateState;

  void Tick(FLOAT DeltaSeconds) override;
  void BeginDestroy() override;

protected:
  void Attach() override;

private:
  NOT_REFLECTED FDynamicLightEnvironmentState* State = nullptr;
};

// "LIGHTENV ..." (see FLightEnvironmentDebugSettings). FALSE for another command.
UBOOL ExecLightEnvironmentCommand(const TCHAR* Cmd, FOutputDevice& Ar);
