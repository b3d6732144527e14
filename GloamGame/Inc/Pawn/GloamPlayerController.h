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
  // Forgets every key held: the engine's player input, then the state of every key the player
  // bound on the keyboard and mouse.
  virtual void FlushPlayerInput();
};
