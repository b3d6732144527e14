// A head focus control: a focus of the head channel that a behaviour owns and starts on a target
// for a while (or without limit), carrying the head settings and the two tuning values the
// focus code reads while it holds the head.
#pragma once

#include "GloamNPCActionTasks.h"

class UGloamFocusControlHead : public UGloamPawn_NPCFocusComponent {
  DECLARE_CLASS(UGloamFocusControlHead, UGloamPawn_NPCFocusComponent, 0, GloamGame)

public:
  enum { NumHeadSettings = 6, NumTuningSettings = 2 };
  // The duration it was started with: seconds, or NoLimit.
  static constexpr FLOAT NoLimit = -1.f;
  FLOAT mDuration = NoLimit;
  FLOAT mHeadSettings[NumHeadSettings] = {};
  FLOAT mTuningSettings[NumTuningSettings] = {};

  // Aims the head at the actor under the name; the owner activates it on the pawn.
  void Start(FName _Name, AActor* _Target, FLOAT _Duration);
};
