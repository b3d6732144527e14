/*
 * Keeps a value inside a range and shows it as a frame of a movie clip. SetValue limits the value
 * and calls UpdateGauge only when it changed. The dual gauge drives two such bars and a set of
 * separators, and needs InitDualGauge first to find their clips.
 */
#include "Widgets/GFxGauge.h"

#include "UnClassBuilder.h"
#include "UnMath.h"

IMPLEMENT_CLASS(UGFxGauge) {
  PROPERTY(MinValue);
  PROPERTY(MaxValue);
  PROPERTY(Value);
}
IMPLEMENT_CLASS(UGFxTimelineGauge) {}
IMPLEMENT_CLASS(UGFxDualGauge) {
  PROPERTY(mSeparatorCount, CPF_Transient);
  PROPERTY(mSeparatorsHolder, CPF_Transient);
  PROPERTY(mMainGauge, CPF_Transient);
  PROPERTY(mSumGauge, CPF_Transient);
}

void UGFxGauge::SetValue(FLOAT _Value) {
  if (_Value > MaxValue) _Value = MaxValue;
  // The negated test also catches a value that is not a number, which becomes MinValue.
  if (!(MinValue <= _Value)) _Value = MinValue;
  // An unordered comparison counts as equal.
  if (!(_Value < Value || _Value > Value)) return;
  Value = _Value;
  UpdateGauge();
}

// With a range of 0 to 1 and 100 frames, 0.5 gives frame 50. A value of 0.004 rounds to 0 and is
// raised to 1, the first frame of a timeline.
void UGFxTimelineGauge::UpdateGauge() {
  const INT TotalFrames = appTrunc(GetFloat(TEXT("totalFrames")));
  const FLOAT Fraction = (Value - MinValue) / (MaxValue - MinValue);
  const FLOAT Scaled = Fraction * (FLOAT)TotalFrames;
  // An empty range divides by zero: no number, frame 1.
  INT Frame = Scaled == Scaled ? appFloor(Scaled + 0.5f) : 1;
  if (Frame < 1) Frame = 1;
  GotoAndStopI(Frame);
}

namespace {
UGFxTimelineGauge* BindBar(UGFxObject& _Gauge, const TCHAR* _Holder, const TCHAR* _Bar) {
  UGFxObject* Holder = _Gauge.GetObject(_Holder);
  auto* Bar = Holder ? Cast<UGFxTimelineGauge>(Holder->GetObject(_Bar, UGFxTimelineGauge::StaticClass())) : nullptr;
  if (Bar) {
    Bar->MinValue = 0.f;
    Bar->MaxValue = 1.f;
  }
  return Bar;
}
}  // namespace

void UGFxDualGauge::InitDualGauge() {
  mSeparatorsHolder = GetObject(TEXT("separatorsHolder_mc"));
  mMainGauge = BindBar(*this, TEXT("progressBarMainHolder_mc"), TEXT("progressBarMain_mc"));
  mSumGauge = BindBar(*this, TEXT("progressBarSumHolder_mc"), TEXT("progressBarSum_mc"));
}

void UGFxDualGauge::AddSeparator(FLOAT _Degrees) {
  if (!mSeparatorsHolder) return;
  UGFxObject* Separator = mSeparatorsHolder->AttachMovie(TEXT("PickPocketSeparator"), FString(), -1);
  if (!Separator) return;
  ++mSeparatorCount;
  // An angle of 90 degrees leaves the separator unrotated.
  Separator->SetFloat(TEXT("rotation"), _Degrees - 90.f);
}

void UGFxDualGauge::ClearSeparators() {
  if (mSeparatorsHolder && mSeparatorCount > 0) mSeparatorsHolder->Invoke(TEXT("removeChildren"));
  mSeparatorCount = 0;
}
