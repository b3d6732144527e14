/*
 * Turns two fractions into the rotation of two gauge clips in a Flash movie and places separator
 * marks on it; Init has to run first, because the setters and separators do nothing without the
 * clips it looks up.
 */
#include "GFxDualGauge.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGFxDualGauge) {
  PROPERTY(mSeparatorsHolder, CPF_Transient);
  PROPERTY(mProgressBarMain, CPF_Transient);
  PROPERTY(mProgressBarSum, CPF_Transient);
  PROPERTY(mMainHolder, CPF_Transient);
  PROPERTY(mSumHolder, CPF_Transient);
  PROPERTY(mSeparatorCount, CPF_Transient);
}

void UGFxDualGauge::Init() {
  mSeparatorsHolder = GetObject(TEXT("separatorsHolder_mc"));
  mProgressBarMain = GetObject(TEXT("progressBarMain_mc"));
  mProgressBarSum = GetObject(TEXT("progressBarSum_mc"));
  mMainHolder = mProgressBarMain ? mProgressBarMain->GetObject(TEXT("bar_mc")) : nullptr;
  mSumHolder = mProgressBarSum ? mProgressBarSum->GetObject(TEXT("bar_mc")) : nullptr;
  mSeparatorCount = 0;
}

void UGFxDualGauge::SetBar(UGFxObject* _Bar, UGFxObject* _Holder, FLOAT _Value) {
  // The fraction is clamped to 0..1 and spread over a full turn, so 0.25 gives 90 degrees and 1.5
  // gives 360. The inner bar is turned if it was found, else the outer clip.
  if (UGFxObject* Target = _Holder ? _Holder : _Bar) Target->SetFloat(TEXT("rotation"), Clamp(_Value, 0.f, 1.f) * 360.f);
}

void UGFxDualGauge::SetMainValue(FLOAT _Value) { SetBar(mProgressBarMain, mMainHolder, _Value); }

void UGFxDualGauge::SetSumValue(FLOAT _Value) { SetBar(mProgressBarSum, mSumHolder, _Value); }

void UGFxDualGauge::AddSeparator(FLOAT _Degrees) {
  if (!mSeparatorsHolder) return;
  // The running count gives each clip its own name: separator0_mc, separator1_mc and so on.
  UGFxObject* Separator =
      mSeparatorsHolder->AttachMovie(TEXT("PickPocketSeparator"), FString::Printf(TEXT("separator%d_mc"), mSeparatorCount++));
  if (Separator) Separator->SetFloat(TEXT("rotation"), _Degrees);
}

void UGFxDualGauge::ClearSeparators() {
  if (mSeparatorsHolder) mSeparatorsHolder->RemoveChildren();
  mSeparatorCount = 0;
}
