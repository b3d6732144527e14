/*
 * Ranks stimulus types through a fixed table, which GetBestStimulus uses to settle equal
 * severities.
 */
#include "GloamAIEventStimulus.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIEventStimulus) {
  PROPERTY(mSeverity);
  PROPERTY(mReactionByte);
  PROPERTY(mEscalationByte);
  PROPERTY(mPosture);
  PROPERTY(mSubKind);
  PROPERTY(mMotionValue);
  PROPERTY(mInstigator);
  PROPERTY(mAttenuation);
  PROPERTY(mDisturbanceId);
  PROPERTY_INT(mFlags);
  PROPERTY(mDirection);
  PROPERTY(mDelayCounter);
  PROPERTY(mPathValue);
  PROPERTY(mSourceByte);
  PROPERTY(mRadius);
}

namespace {
// One slot for each BYTE value, so a lookup cannot leave the array. Types outside the ranges below
// keep 0: type 12 gives 20, type 19 gives 0.
struct FTypePriorities {
  BYTE Priority[256] = {};
  FTypePriorities() {
    auto Set = [this](INT _First, INT _Last, BYTE _Priority) {
      // Both ends are included, so a single type is written as a range with equal ends.
      for (INT Type = _First; Type <= _Last; ++Type) Priority[Type] = _Priority;
    };
    Set(2, 7, 5);
    Set(8, 18, 20);
    Set(22, 24, 10);
    Set(26, 27, 15);
    Set(28, 28, 20);
    Set(29, 29, 15);
    Set(30, 30, 20);
    Set(33, 33, 10);
    Set(38, 39, 20);
    Set(47, 47, 10);
  }
};
}  // namespace

INT UGloamAIEventStimulus::GetTypePriority(BYTE _Type) {
  // Filled on first use.
  static const FTypePriorities Table;
  return Table.Priority[_Type];
}
