// An animation notify that blends a character's cloth between its base and alternate
// configurations at a point of an animation, over the notify event's duration.
#pragma once

#include "UnAnimSequence.h"

inline constexpr DWORD SHROUDCONF_AltToBase = 0x1;

class UAnimNotify_SwitchShroudConf : public UAnimNotify {
  DECLARE_CLASS(UAnimNotify_SwitchShroudConf, UAnimNotify, 0, Engine)

public:
  // SHROUDCONF_AltToBase: back from the alternate configuration to the base one.
  DWORD SwitchFlags = 0;
  FLOAT StartTime = 0.f;
  FLOAT Duration = 0.f;

  UBOOL bAltToBase() const { return (SwitchFlags & SHROUDCONF_AltToBase) != 0; }

  void Notify(const FAnimNotifyEventRecord& Record) override;
  FString GetEditorComment() const override;
  FColor GetEditorColor() const override;
  void AnimNotifyEventChanged(const FAnimNotifyEvent& Event) override;
};
