// The controller of the game's NPCs: what the rest of the game asks of it so far.
#pragma once

#include "UnController.h"

class AGloamAIController : public AAIController {
  DECLARE_CLASS(AGloamAIController, AAIController, 0, GloamGame)

public:
  // The AI container the NPC is in now (a value of the script enumeration "EContainerID"; the AI's
  // container manager sets it).
  BYTE mContainerId = 0;
  virtual BYTE GetContainerId() const { return mContainerId; }

  // Makes its pawn's navigation bot a dummy (kept for the kit only, not following the pawn) or a
  // follower again, through the pawn's last bot handle.
  void SetNavigationDummy(UBOOL _bDummy);
};

class UGloamAIAlarmGauge;

// The controller that drives an NPC puppeted by its AI: it holds the NPC's alarm gauge.
class AGloamAIPuppetController : public AGloamAIController {
  DECLARE_CLASS(AGloamAIPuppetController, AGloamAIController, 0, GloamGame)

public:
  UGloamAIAlarmGauge* mAlarmGauge = nullptr;
};
