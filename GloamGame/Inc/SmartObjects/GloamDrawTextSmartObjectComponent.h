// Lines of debug text drawn above a smart object while it is on screen (the behaviour and
// property dumps the smart-object manager's switches turn on).
#pragma once

#include "GloamHUD.h"

class UGloamDrawTextSmartObjectComponent : public UGloamDebugDrawComponent {
  DECLARE_CLASS(UGloamDrawTextSmartObjectComponent, UGloamDebugDrawComponent, 0, GloamGame)

public:
  FLOAT mLineHeight = 12.f;

  // Drawn centred on the owner's projected location when it was rendered in the last 0.1 s; the
  // lines whose time is up leave afterwards.
  void DrawDebug(UCanvas* _Canvas) override;
};
