// The HUD's gem (UI kind 5): the light gem's visibility status (0 visible, 1 hidden but partly lit,
// 2 hidden in the dark), its focus fill, and the health fill, which its movie shows.
#pragma once

#include "GloamUIComponentManager.h"

class UGFxObject;

inline constexpr INT GLOAMUI_HealthGem = 5;

class UGloamUIGem : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIGem, UGloamUIComponent, 0, GloamGame)

public:
  FLOAT mFill = 1.f;
  // How often the movie clip was told a new fill.
  INT mClipUpdates = 0;

  UGloamUIGem() { Kind = GLOAMUI_HealthGem; }
  // An unchanged fill does nothing; else the movie clip follows.
  virtual void SetFill(FLOAT _Fill);

  // The status shown, the focus fill and the kind of focus it stands for.
  INT mVisibilityStatus = 0;
  FLOAT mFocusFill = 0.f;
  INT mFocusKind = 0;
  // The gem's movie clip; null while no movie is up.
  UGFxObject* mMovie = nullptr;

  virtual void SetVisibilityStatus(INT _Status);
  // The two display settings the movie reads (the weapon menus change them while open), and
  // those of the HUD's settings, which they go back to.
  INT mDisplaySettings[2] = {1, 1};
  INT mHUDDisplaySettings[2] = {1, 1};
  // A new fraction is kept and, with the movie up, handed to it as "type" (the kind) and "value".
  virtual void SetFocusFill(FLOAT _Fraction, INT _Kind);
};
