// Level scripting: a focus moment. The first input forces the bow's crosshair on through the
// quick-time event manager (with cursor and crosshair placed at the screen position when asked)
// and puts the moment's widget on the focus HUD; the second ends both.
#pragma once

#include "UnSequence.h"
#include "UnVector.h"

class UGloamUIFocusMoment;

class UGloamSeqAct_FocusMoment : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_FocusMoment, USequenceAction, CLASS_Config, GloamGame)

public:
  // "Start" and "Stop".
  UGloamSeqAct_FocusMoment();
  BITFIELD bUseScreenPosition : 1 = 0;
  // Fractions of the screen's width and height.
  FVector2D mScreenPosition = FVector2D(0.f, 0.f);
  // The widget's action label (its kind; 8: none) and size in pixels.
  INT mMomentKind = 8;
  FLOAT mWidgetSize = 64.f;
  UGloamUIFocusMoment* mWidget = nullptr;

  void Activated() override;
};
