#include "GloamChallengeModeManager.h"
#include "Broadcast/BroadcastPublisher.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamChallengeModeManager) {
  PROPERTY(mChallengeType);
  PROPERTY_BOOL(mbRunning, CPF_Transient);
  PROPERTY_BOOL(mbRecapRequested, CPF_Transient);
  PROPERTY_BOOL(mbEnded);
  PROPERTY(mEndReason);
  PROPERTY(mScore);
  PROPERTY(mBroadcaster);
}

void UGloamChallengeModeManager::StartChallenge() {
  if (mChallengeType == 3 || mChallengeType < 0) return;
  mbRunning = 1;
  mbEnded = 0;
  mEndReason = 0;
}

void UGloamChallengeModeManager::MarkChallengeAborted() {
  if (!mbRunning) return;
  mbEnded = 1;
  mEndReason = 5;
}

void UGloamChallengeModeManager::FinishChallenge(BYTE _Reason, UBOOL _bRecap) {
  if (!mbRunning) return;
  if (!mbEnded) mEndReason = _Reason;
  mbEnded = 1;
  mbRecapRequested = _bRecap ? 1 : 0;
  mbRunning = 0;
  if (mBroadcaster && mBroadcaster->IsSubscribed()) mBroadcaster->PublishEmpty(0x05010002);
}

void UGloamChallengeModeManager::EndChallenge(BYTE _Reason, UBOOL /*_bFinal*/) {
  mbEnded = 1;
  mEndReason = _Reason;
}
