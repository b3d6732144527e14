// Challenge mode: the running challenge's kind and its end. The game info makes the manager when a
// challenge starts (InitializeChallengeMode) and keeps it for its life.
#pragma once

#include "UnObject.h"

class UBroadcastPublisher;

class UGloamChallengeModeManager : public UObject {
  DECLARE_CLASS(UGloamChallengeModeManager, UObject, 0, GloamGame)

public:
  // 0 chain, 1 ghost, 2 timer, 3 no challenge; -1 while none was chosen.
  INT mChallengeType = -1;
  // A challenge of the type runs (started and not yet finished).
  BITFIELD mbRunning : 1 = 0;
  // The last finish asked for the mission recap.
  BITFIELD mbRecapRequested : 1 = 0;
  BITFIELD mbEnded : 1 = 0;
  BYTE mEndReason = 0;
  // The running challenge's score.
  INT mScore = 0;
  // What the challenge announces on the bus (the ghost phases among it); may be none.
  UBroadcastPublisher* mBroadcaster = nullptr;

  // The challenge is over for the reason given.
  virtual void EndChallenge(BYTE _Reason, UBOOL _bFinal);
  // Nothing for no challenge; else the challenge of the type runs.
  void StartChallenge();
  // The running challenge counts as ended, end reason 5.
  void MarkChallengeAborted();
  // Ends the running challenge (an end reason already set stays), with the recap when asked, and
  // announces the end (0x5010002).
  void FinishChallenge(BYTE _Reason, UBOOL _bRecap);
};
