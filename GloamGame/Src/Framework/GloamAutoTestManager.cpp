/*
 * Reports test statistics for a place in the level. Each entry point packs location, rotation and
 * tag into an FTestStatsLocation and sends its figures through that; nothing is kept between
 * calls.
 */
#include "GloamAutoTestManager.h"

#include "TestStatsWriter.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAutoTestManager) {}

namespace {
FTestStatsLocation MakeLocation(const FVector& _Location, const FRotator& _Rotation, const FString& _LocationTag) {
  FTestStatsLocation Location;
  Location.Location = _Location;
  Location.Rotation = _Rotation;
  Location.LocationTag = _LocationTag;
  return Location;
}
}  // namespace

void AGloamAutoTestManager::DoSentinel_GloamAISpatializationAtSpecificLocation(
    const FVector& _SpatializationPoint, const FVector& _Location, const FRotator& _Rotation,
    const FString& _LocationTag, INT _SampleIndex, FName /*_Unused*/) {
  const FTestStatsLocation Location = MakeLocation(_Location, _Rotation, _LocationTag);
  Location.AddIndexStat(_SampleIndex);
  // The zone test looks at the spatialization point, while the record that is sent carries
  // _Location.
  if (IsSpatializationZone(_SpatializationPoint)) Location.SendLocationIsZone();
}

void AGloamAutoTestManager::DoSentinel_GloamAtSpecificLocation(const FVector& _Location, const FRotator& _Rotation,
                                                               const FString& _LocationTag, INT /*_Unused*/) {
  TMap<FString, INT> CountsByLevel;
  TArray<FString> Levels;
  // Without a stats engine the list stays empty, and an empty map is still passed on below.
  if (GTestStatsEngine) GTestStatsEngine->GetLoadedStreamingLevels(Levels);
  // FindRef gives 0 for a level not yet in the map, so repeats add up: A, B, A ends as A 2 and B
  // 1.
  for (const FString& Level : Levels) CountsByLevel.Set(Level, CountsByLevel.FindRef(Level) + 1);
  MakeLocation(_Location, _Rotation, _LocationTag).AddStreamingLevelStats(CountsByLevel);
}

void AGloamAutoTestManager::DoSentinel_GloamAtSpecificLocationRotation(const FVector& _Location,
                                                                       const FRotator& _Rotation,
                                                                       const FString& _LocationTag, INT /*_Unused*/) {
  MakeLocation(_Location, _Rotation, _LocationTag).AddTextureMemoryStats(TEXT("Total"), 0.f, 0);
}
