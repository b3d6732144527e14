#include "GloamChallengeModeManager.h"
#include "Broadcast/BroadcastPublisher.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamChallengeModeManager) {
  PROPERTY(mChallengeType);
  PROPERTY_BOOL(mbEnded);
  PROPERTY(mEndReason);
  PROPERTY(mScore);
  PROPERTY(mBroadcaster);
}

void UGloamChallengeModeManager::EndChallenge(BYTE _Reason, UBOOL /*_bFinal*/) {
  mbEnded = 1;
  mEndReason = _Reason;
}
