// A circular gauge of two bars over one clip: the main bar runs smoothly, the sum bar shows what is
// completed, and separators mark where the segments meet.
#pragma once

#include "UnGFxObjects.h"

class UGFxDualGauge : public UGFxObject {
  DECLARE_CLASS(UGFxDualGauge, UGFxObject, CLASS_Transient, GloamGame)

public:
  UGFxObject* mSeparatorsHolder = nullptr;
  UGFxObject* mProgressBarMain = nullptr;
  UGFxObject* mProgressBarSum = nullptr;
  // The bars' own "bar_mc" children; a bar without one is moved itself.
  UGFxObject* mMainHolder = nullptr;
  UGFxObject* mSumHolder = nullptr;
  // Separators made since the last clear, for their instance names.
  INT mSeparatorCount = 0;

  // Binds "separatorsHolder_mc", "progressBarMain_mc", "progressBarSum_mc" and their holders.
  void Init();
  // A bar's value 0..1 is its holder's "rotation" over the full turn, in degrees.
  void SetMainValue(FLOAT _Value);
  void SetSumValue(FLOAT _Value);
  // A "PickPocketSeparator" under the separators' holder, turned to the angle.
  void AddSeparator(FLOAT _Degrees);
  void ClearSeparators();
  void PlayLabel(const FString& _Label) { GotoAndPlay(_Label); }

private:
  static void SetBar(UGFxObject* _Bar, UGFxObject* _Holder, FLOAT _Value);
};
