// Gauges drawn by timeline clips: the clip's frames run from empty to full and the native side
// picks the frame. A plain gauge clamps a value to its range; a timeline gauge shows the value as a
// frame of its clip; the dual gauge (the pickpocket circle) holds a main and a summed timeline
// gauge and the separator marks between its zones.
#pragma once

#include "UnGFxObjects.h"

class UGFxGauge : public UGFxObject {
  DECLARE_CLASS(UGFxGauge, UGFxObject, CLASS_Transient, GloamGame)

public:
  FLOAT MinValue = 0.f;
  FLOAT MaxValue = 1.f;
  FLOAT Value = 0.f;

  // The stored value is not clamped again.
  void SetRange(FLOAT _Min, FLOAT _Max) {
    MinValue = _Min;
    MaxValue = _Max;
  }
  // Clamped to the range (a value that is no number ends at the minimum); a change updates the
  // clip, the same value leaves it alone.
  void SetValue(FLOAT _Value);
  virtual void UpdateGauge() {}
};

class UGFxTimelineGauge : public UGFxGauge {
  DECLARE_CLASS(UGFxTimelineGauge, UGFxGauge, CLASS_Transient, GloamGame)

public:
  // The clip stops at the value's share of "totalFrames" (halves up, at least frame 1).
  void UpdateGauge() override;
};

class UGFxDualGauge : public UGFxObject {
  DECLARE_CLASS(UGFxDualGauge, UGFxObject, CLASS_Transient, GloamGame)

public:
  INT mSeparatorCount = 0;
  UGFxObject* mSeparatorsHolder = nullptr;
  UGFxTimelineGauge* mMainGauge = nullptr;
  UGFxTimelineGauge* mSumGauge = nullptr;

  // Binds "separatorsHolder_mc" and the two bars under their holders, each a 0-1 gauge.
  void InitDualGauge();
  void SetMainValue(FLOAT _Value) {
    if (mMainGauge) mMainGauge->SetValue(_Value);
  }
  void SetSumValue(FLOAT _Value) {
    if (mSumGauge) mSumGauge->SetValue(_Value);
  }
  // A "PickPocketSeparator" at the angle (degrees from the gauge's top).
  void AddSeparator(FLOAT _Degrees);
  void ClearSeparators();
  void PlayLabel(const FString& _Label) { GotoAndPlay(_Label); }
};
