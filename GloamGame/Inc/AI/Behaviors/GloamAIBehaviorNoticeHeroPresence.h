// The NPC turns its head toward the hero for as long as the pawn's notice flag asks for it.
#pragma once

#include "GloamAIBehavior.h"

class UGloamFocusControlHead;

class UGloamAIBehaviorNoticeHeroPresence : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorNoticeHeroPresence, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // Made on the first update and kept for the behaviour's life.
  UGloamFocusControlHead* mHeroFocus = nullptr;

  UBOOL Update(FLOAT _DeltaTime) override;
  // Lets go of the head focus, then ends as every behaviour does.
  void End() override;
};
