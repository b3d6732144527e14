// The automated-test manager: an automated run's script walks a camera through a map and, at each
// stop, asks native code to record that place's measurements into the test statistics
// (TestStatsWriter.h). The game adds three such requests; the engine's own class records nothing.
#pragma once

#include "UnActor.h"
#include "UnScript.h"

class AAutoTestManager : public AActor {
  DECLARE_CLASS(AAutoTestManager, AActor, CLASS_Config, Engine)

public:
  AAutoTestManager();

  // Game additions (Engine/Src/AutoTestSentinels.cpp), in the order of their slots: the AI
  // spatialization sample at a point, the level-streaming state at a location, the texture memory
  // at a location. The last parameter of each is not read.
  SCRIPT_NATIVE(void, DoSentinel_GloamAISpatializationAtSpecificLocation,
                (const FVector& SpatializationPoint, const FVector& Location, const FRotator& Rotation,
                 const FString& LocationTag, INT SampleIndex, FName Unused))
  SCRIPT_NATIVE(void, DoSentinel_GloamAtSpecificLocation,
                (const FVector& Location, const FRotator& Rotation, const FString& LocationTag, INT Unused))
  SCRIPT_NATIVE(void, DoSentinel_GloamAtSpecificLocationRotation,
                (const FVector& Location, const FRotator& Rotation, const FString& LocationTag, INT Unused))
};
