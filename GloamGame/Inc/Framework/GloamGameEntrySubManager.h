// The game info's part that takes the player from the front end into the game proper; level
// scripts ask it through their enter-game action.
#pragma once

#include "UnObject.h"

class UGloamGameEntrySubManager : public UObject {
  DECLARE_CLASS(UGloamGameEntrySubManager, UObject, 0, GloamGame)

public:
  // What entering takes belongs to the game flow that owns the sub-manager; the base does nothing.
  virtual void EnterGame();
};
