// The HUD's hold-to-take-down gauge (UI kind 16): shown over the target's takedown point while
// the player holds the takedown input, filled as the hold time runs.
#pragma once

#include "GloamUIComponentManager.h"
#include "UnMath.h"

inline constexpr INT GLOAMUI_HUDTakedown = 16;

class UGloamUIHUDTakedown : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIHUDTakedown, UGloamUIComponent, 0, GloamGame)

public:
  BITFIELD mbShown : 1 = 0;
  INT mSteps = 0;
  // The gauge's fill, 0 to 1.
  FLOAT mValue = 0.f;
  // Where in the world the gauge stands.
  FVector mWorldPosition;

  UGloamUIHUDTakedown() { Kind = GLOAMUI_HUDTakedown; }
  virtual void Show(INT _Steps, FLOAT _Value);
  virtual void SetValue(FLOAT _Value) { mValue = Clamp(_Value, 0.f, 1.f); }
  virtual void SetWorldPosition(const FVector& _Position) { mWorldPosition = _Position; }
  // Plays its outro.
  virtual void Hide() { mbShown = 0; }
};
