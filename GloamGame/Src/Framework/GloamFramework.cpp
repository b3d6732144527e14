/*
 * Small lookups shared by the gameplay code: achievement names made from list positions, the
 * mission or challenge that encloses an object, and audio descriptors found by id. A failed lookup
 * answers FALSE or null.
 */
#include "GloamFramework.h"

#include "Data/GSOComponentInstance.h"
#include "GloamMissionData.h"
#include "UnClassBuilder.h"

namespace {
const INT GGlobalGameplayMode = 1;
constexpr INT AchievementsPerGroup = 32;
}  // namespace

UBOOL GetAchievementApiName(INT _Position, FString& _Out) {
  // Only -1 is "no achievement", but any negative position would make a name with a negative
  // number that no achievement has.
  if (_Position < 0) return FALSE;
  // Groups count from 1 and places within a group from 0: position 0 gives NEW_ACHIEVEMENT_1_0, 31
  // gives NEW_ACHIEVEMENT_1_31 and 32 gives NEW_ACHIEVEMENT_2_0.
  _Out = FString::Printf(TEXT("NEW_ACHIEVEMENT_%d_%d"), _Position / AchievementsPerGroup + 1,
                         _Position % AchievementsPerGroup);
  return TRUE;
}

INT GetGlobalGameplayMode() { return GGlobalGameplayMode; }

UGloamMissionData* GetOwningMissionData(const UObject* _Object) {
  if (!_Object) return nullptr;
  // The walk starts at the outer, so a mission passed in does not find itself.
  for (UObject* Outer = _Object->GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (UGloamMissionData* Mission = Cast<UGloamMissionData>(Outer)) return Mission;
  }
  return nullptr;
}

UGloamChallengeData* GetOwningChallengeData(const UObject* _Object) {
  if (!_Object) return nullptr;
  for (UObject* Outer = _Object->GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (UGloamChallengeData* Challenge = Cast<UGloamChallengeData>(Outer)) return Challenge;
  }
  return nullptr;
}

UGSOComponentInstanceAudioDescriptor* FindAudioDescriptorById(const TArray<UGSOComponentInstanceDescriptor*>& _Instances,
                                                              FName _Id) {
  for (UGSOComponentInstanceDescriptor* Instance : _Instances) {
    if (!Instance || Instance->mNameId != _Id) continue;
    // An instance of another kind may share the id, so a failed cast continues the search.
    if (UGSOComponentInstanceAudioDescriptor* Descriptor = Cast<UGSOComponentInstanceAudioDescriptor>(Instance)) {
      return Descriptor;
    }
  }
  return nullptr;
}
