// The game's automated-test manager. Its script walks a camera through the sentinel points placed
// in the levels (GetTravelLocations lists them, once per location) and, at each stop, records
// that place's measurements into the test statistics: the levels streamed in there, the texture
// memory per texture group, and the AI spatialization sample (and whether the point is a zone of
// the AI's spatialization data). Reaching a point fires its "sentinel point reached" level-script
// events.
#pragma once

#include "UnAutoTestManager.h"
#include "UnSequence.h"

class AGloamSentinelPoint;

// The level-script event a sentinel point fires when the run reaches it.
class UGloamSeqEvt_SentinelPointReach : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_SentinelPointReach, USequenceEvent, 0, GloamGame)
};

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

  // The travel lists, indexed by location index (a location's place in _OutLocations): the
  // locations of the enabled sentinel points that belong to no other point, with what their links,
  // chains and children reach; the indices in the order first met; per location the point's label,
  // its flag bits 1 and 2 and its value. Also refills the process's location map.
  SCRIPT_NATIVE(void, GetTravelLocations,
                (TArray<FVector>& _OutLocations, TArray<INT>& _OutOrder, TArray<FString>& _OutNames,
                 TArray<UBOOL>& _OutFlags1, TArray<UBOOL>& _OutFlags2, TArray<INT>& _OutValues))
  // Fires the sentinel-reached events of the point mapped at that location.
  SCRIPT_NATIVE(void, SentinelPointReachEvent, (const FVector& _Location, AActor* _Instigator))

  // The 64-bit values of the last GetTravelLocations (script sees their low words).
  const TArray<QWORD>& GetTravelValues() const { return mTravelValues; }

  // The point the location map holds at exactly that location; null when none.
  static AGloamSentinelPoint* FindSentinelPoint(const FVector& _Location);
  // Whether the point is a zone of the AI's spatialization data: a mapped point with its zone bit.
  virtual UBOOL IsSpatializationZone(const FVector& _Point) const;

private:
  NOT_REFLECTED TArray<QWORD> mTravelValues;
};
