// The frame of the peek (kind 24): the complex interaction's own, nothing more; the peek keeps no
// state of its own.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"

inline constexpr INT GSOFRAME_Voyeur = 24;

struct FGSOVoyeurFrame : FComplexInteractionFrame {
  BYTE GetKind() const override { return GSOFRAME_Voyeur; }
};
