// The health gem (UI kind 5): a fill fraction the HUD's gem movie clip shows.
#pragma once

#include "GloamUIComponentManager.h"

inline constexpr INT GLOAMUI_HealthGem = 5;

class UGloamUIGem : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIGem, UGloamUIComponent, 0, GloamGame)

public:
  FLOAT mFill = 1.f;
  // How often the movie clip was told a new fill.
  INT mClipUpdates = 0;

  UGloamUIGem() { mKind = GLOAMUI_HealthGem; }
  // An unchanged fill does nothing; else the movie clip follows.
  virtual void SetFill(FLOAT _Fill);
};
