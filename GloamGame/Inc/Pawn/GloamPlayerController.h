// The game's player controller: what the rest of the game asks of it so far.
#pragma once

#include "UnArray.h"
#include "UnControllerPlayer.h"

class UGloamInputManager;

class AGloamPlayerController : public APlayerController {
  DECLARE_CLASS(AGloamPlayerController, APlayerController, CLASS_Config, GloamGame)

public:
  UGloamInputManager* mInputManager = nullptr;
  // The last objective notification, for the HUD to show.
  INT mLastObjectiveNotificationKind = -1;
  INT mLastObjectiveNotificationValue = 0;
  TArray<UObject*> mLastObjectiveNotificationList;

  // Tells the player of objectives (kind, value, the objects concerned).
  virtual void NotifyObjectives(INT _Kind, INT _Value, const TArray<UObject*>& _List);

  // Console: logs the player's pawn's place and physics mode.
  SCRIPT_NATIVE(void, PawnPhysics, ())
};
