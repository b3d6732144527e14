// The game framework's pawn: the base the game's own characters derive from. It adds nothing to
// the pawn yet; games extend it in their own classes.
#pragma once

#include "UnPawn.h"

class AGamePawn : public APawn {
  DECLARE_CLASS(AGamePawn, APawn, 0, Engine)
};
