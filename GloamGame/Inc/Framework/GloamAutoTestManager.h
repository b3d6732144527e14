// The game's automated-test manager: its sentinels record, for the camera's place, the levels
// streamed in there, the texture memory, and the AI spatialization sample (and whether the point
// is a zone of the AI's spatialization data) into the test statistics.
//
// The headless renderer keeps no texture pool, so the texture memory is one "Total" line of
// nothing; no AI spatialization data exists yet, so no point is a zone.
#pragma once

#include "UnAutoTestManager.h"

class AGloamAutoTestManager : public AAutoTestManager {
  DECLARE_CLASS(AGloamAutoTestManager, AAutoTestManager, CLASS_Config, GloamGame)

public:
  void DoSentinel_GloamAISpatializationAtSpecificLocation(const FVector& _SpatializationPoint, const FVector& _Location,
                                                          const FRotator& _Rotation, const FString& _LocationTag,
                                                          INT _SampleIndex, FName _Unused) override;
  void DoSentinel_GloamAtSpecificLocation(const FVector& _Location, const FRotator& _Rotation,
                                          const FString& _LocationTag, INT _Unused) override;
  void DoSentinel_GloamAtSpecificLocationRotation(const FVector& _Location, const FRotator& _Rotation,
                                                  const FString& _LocationTag, INT _Unused) override;

  // Whether the point is a zone of the AI's spatialization data.
  virtual UBOOL IsSpatializationZone(const FVector& /*_Point*/) const { return FALSE; }
};
