// The guards' path-refiner control. A path found for a guard already on his way would send him
// back to its first corner; where it can, this control lets the path begin ahead of him on the
// line he faces instead, then refines it as the kit's standard control does. Its modifier is the
// one the guards' modifier setting names.
#pragma once

#include "KyModifiers.h"
#include "KynapseModifiers.h"

// The control's kit class, "AdjustedStart_PathRefinerControl" among the kit's refiner controls.
// Made by its factory it has the kit's defaults (enable word 2: no adjustment); its modifier
// switches the adjustment on.
class AdjustedStart_PathRefinerControl : public Ky::PathRefiner {
public:
  static constexpr const char* ControlName = "AdjustedStart_PathRefinerControl";
  // Bit 0 of the enable word (RefinerLevel).
  static constexpr int EnableAdjustStart = 1;
  // How far ahead of the bot its facing line reaches: 75 world units, in kit units.
  static constexpr float LookAhead = 0.75f;

  // The start adjustment when it applies, then the standard refine.
  void RefinePath(Ky::Bot& _Bot, Ky::Path& _Path) override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo* StaticClass();

  // The adjustment alone, whatever the enable word: true when the path now starts elsewhere.
  bool AdjustStart(Ky::Bot& _Bot, Ky::Path& _Path) const;
};

// Enters the control in the kit's refiner controls (once; again does nothing).
void RegisterAdjustedStartPathRefinerControl();

// The modifier whose build makes the adjusted-start control, enable word 1.
class UGloamKynapseModifier_PathRefinerControl_AdjustStart : public UKynapseModifierPathRefiningControl_PathRefiner {
  DECLARE_CLASS(UGloamKynapseModifier_PathRefinerControl_AdjustStart, UKynapseModifierPathRefiningControl_PathRefiner,
                CLASS_Config, GloamGame)

public:
  UBOOL CreateNativeModifier() override;
};
