// An animation that always starts and plays until its PlayAnim is ended: what behaviour tests give
// an NPC when only the course of the behaviour matters.
#pragma once

#include "GloamCustomAction.h"

class UHeldTestAnimation : public UGloamCustomAction {
  DECLARE_CLASS(UHeldTestAnimation, UGloamCustomAction, 0, HeldAnimationTest)

public:
  UBOOL Start(INT /*_Index*/) override { return TRUE; }
  void Stop() override {}
};

// Registers the class; each fixture calls it in its set-up.
void RegisterHeldTestAnimation();
