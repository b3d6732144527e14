// The menu frame's decoration: help line, background image, breadcrumbs, tilt and particle drift.
#include "GloamUIData.h"
#include "Menus/GloamUIMenu.h"
#include "UnVector.h"

namespace {

// A tween's props object: the ease's name and the values.
UGFxObject* MakeTweenProps(UGloamUIMenu* _Menu, BYTE _Ease, std::initializer_list<std::pair<const TCHAR*, FLOAT>> _Values,
                           const TCHAR* _Callback = nullptr) {
  FUIDataMap Props;
  const FString Ease = GetTweenEaseName(_Ease);
  // An ease without a name leaves TweenType out of the props altogether.
  if (!Ease.IsEmpty()) SetUIDataString(Props, TEXT("TweenType"), Ease);
  for (const auto& Value : _Values) SetUIDataNumber(Props, Value.first, Value.second);
  if (_Callback) SetUIDataString(Props, TEXT("callback"), _Callback);
  return CreateUIDataObject(Props, _Menu->mMoviePlayer);
}

}  // namespace

// Empty text hides the line and leaves the old text in the field; the next non-empty text replaces
// it before the clip is shown again.
void UGloamUIMenu::SetHelpText(const FString& _Text, UBOOL _bTranslate) {
  if (!mHelpFieldClip) return;
  if (_Text.IsEmpty()) {
    mHelpFieldClip->SetVisible(FALSE);
    return;
  }
  // The text goes to the inner text field if the clip has one, otherwise to the clip itself.
  if (UGFxObject* Field = mHelpFieldClip->GetObject(TEXT("textField"))) Field->SetText(_bTranslate ? Translate(_Text) : _Text);
  else mHelpFieldClip->SetText(_bTranslate ? Translate(_Text) : _Text);
  mHelpFieldClip->SetVisible(TRUE);
}

void UGloamUIMenu::SetBackgroundImage(const FString& _Path, UBOOL _bForce) {
  if (!_bForce && _Path == mBackgroundImagePath) return;  // FString compares without regard to case
  // Stored even when the clip does not exist yet; WidgetInitialized applies it once the clip
  // reports in.
  mBackgroundImagePath = _Path;
  if (mBackgroundImageClip) mBackgroundImageClip->SetString(TEXT("source"), _Path);
}

// Without a stacker nothing is recorded and the result is FALSE, so a caller should not count on a
// matching crumb to pop.
UBOOL UGloamUIMenu::PushBreadcrumb(const FString& _Key) {
  if (!mBreadcrumbStacker) return FALSE;
  FBreadcrumb Entry;
  Entry.Key = _Key;
  mBreadcrumbs.AddItem(Entry);
  // The newest is not shown while others are.
  const INT Shown = mBreadcrumbs.Num() > 1 ? mBreadcrumbs.Num() - 1 : mBreadcrumbs.Num();
  UGFxObject* Stack = CreateMovieArray();
  // With one crumb, index 0 is shown. With two it is still only index 0, and with three it is 0
  // and 1. A crumb thus usually gets its clip, and its translation, only when the next one is
  // pushed.
  for (INT Index = 0; Index < Shown; ++Index) {
    FBreadcrumb& Crumb = mBreadcrumbs(Index);
    if (!Crumb.Clip) {
      Crumb.Clip = mBreadcrumbStacker->AttachMovie(TEXT("BreadcrumbsTxt"), FString::Printf(TEXT("breadcrumbTxt%i_mc"), Index));
      if (Crumb.Clip) Crumb.Clip->SetText(Translate(Crumb.Key));
    }
    if (!Crumb.Clip) continue;
    Crumb.Clip->SetVisible(TRUE);
    if (Stack) Stack->SetElement(Index, FASValue::Object(Crumb.Clip));
  }
  mBreadcrumbStacker->SetObject(TEXT("stack"), Stack);
  return TRUE;
}

UBOOL UGloamUIMenu::PopBreadcrumb() {
  if (mBreadcrumbs.Num() == 0 || !mBreadcrumbStacker) return FALSE;
  // The last crumb may never have been shown and then has no clip to remove.
  if (UGFxObject* Clip = mBreadcrumbs.Last().Clip) mBreadcrumbStacker->Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(Clip)});
  mBreadcrumbs.Pop();
  const INT Remaining = mBreadcrumbs.Num();
  for (INT Index = 0; Index < Remaining; ++Index) {
    // Same rule as in PushBreadcrumb: going from three crumbs to two shows index 0 and hides index
    // 1, and going to one shows index 0. Hidden clips are kept, and a later push reuses them.
    const UBOOL bVisible = Remaining > 1 ? Index < Remaining - 1 : Index < Remaining;
    if (UGFxObject* Clip = mBreadcrumbs(Index).Clip) Clip->SetVisible(bVisible);
  }
  return TRUE;
}

void UGloamUIMenu::TiltWithList(INT _LastIndex, INT _SelectedIndex, UBOOL _bAnimated) {
  if (_LastIndex < 0 || _SelectedIndex < 0 || _SelectedIndex > _LastIndex || !mRotationHolder || !mTiltSettings) return;
  // _LastIndex is a zero-based index, so the row count is one more. With a limit of 5, a last
  // index of 4 is still short and 5 is long.
  const UBOOL bLong = _LastIndex + 1 > mTiltSettings->ShortListItemLimit;
  const INT Min = bLong ? mTiltSettings->LongListMinAngle : mTiltSettings->ShortListMinAngle;
  const INT Max = bLong ? mTiltSettings->LongListMaxAngle : mTiltSettings->ShortListMaxAngle;
  // A single row would divide by zero, so it takes the minimum angle. With angles from -6 to 6,
  // row 1 of last index 4 gives 0.25 and an angle of -3.
  const FLOAT Fraction = _LastIndex == 0 ? 0.f : Clamp((FLOAT)_SelectedIndex / (FLOAT)_LastIndex, 0.f, 1.f);
  const FLOAT Angle = (FLOAT)Min + (FLOAT)(Max - Min) * Fraction;
  // Stored before the tween starts, because UpdateCounterTilt reads it when the callback arrives.
  mListTiltAngle = Angle;
  if (Angle == mRotationHolder->GetFloat(TEXT("rotationX"))) return;
  if (_bAnimated) {
    // The counter-tilted clips are not part of the tween; they are set in one step by
    // OnTiltWithListCompleted.
    TweenTo(mRotationHolder, TEXT("TiltWithList"), mTiltSettings->Duration,
            MakeTweenProps(this, mTiltSettings->Ease, {{TEXT("rotationX"), Angle}}, TEXT("OnTiltWithListCompleted")), this);
    return;
  }
  mRotationHolder->SetFloat(TEXT("rotationX"), Angle);
  UpdateCounterTilt();
}

void UGloamUIMenu::OnTiltWithListCompleted() { UpdateCounterTilt(); }

void UGloamUIMenu::ResetListTilt(UBOOL _bAnimated) {
  // The stored angle is zeroed below even while the tween still runs, so a second reset in that
  // time does nothing.
  if (!mRotationHolder || mListTiltAngle == 0.f) return;
  if (_bAnimated) {
    FUIDataMap Props;
    SetUIDataNumber(Props, TEXT("rotationX"), 0.f);
    TweenTo(mRotationHolder, TEXT("ResetListTilt"), 0.2f, CreateUIDataObject(Props, mMoviePlayer), nullptr);
  } else {
    mRotationHolder->SetFloat(TEXT("rotationX"), 0.f);
  }
  mListTiltAngle = 0.f;
}

void UGloamUIMenu::ApplyHorizontalTilt() {
  if (!mRotationHolder) return;
  // Without settings the angle is 0, which also makes a later ResetHorizontalTilt return early.
  mHorizontalTiltAngle = mTiltSettings ? (FLOAT)mTiltSettings->HorizontalAngle : 0.f;
  mRotationHolder->SetFloat(TEXT("rotationY"), mHorizontalTiltAngle);
}

void UGloamUIMenu::ResetHorizontalTilt() {
  if (!mRotationHolder || mHorizontalTiltAngle == 0.f) return;
  mRotationHolder->SetFloat(TEXT("rotationY"), 0.f);
  mHorizontalTiltAngle = 0.f;
}

// Turns the listed clips by the opposite of the stored angle, so a list tilt of 3 gives them -3.
void UGloamUIMenu::UpdateCounterTilt() {
  if (mListTiltAngle != 0.f)
    for (UGFxObject* Clip : mCounterTiltClipsX)
      if (Clip) Clip->SetFloat(TEXT("rotationX"), -mListTiltAngle);
  if (mHorizontalTiltAngle != 0.f)
    for (UGFxObject* Clip : mCounterTiltClipsY)
      if (Clip) Clip->SetFloat(TEXT("rotationY"), -mHorizontalTiltAngle);
}

void UGloamUIMenu::ShiftParticlesWithList(INT _LastIndex, UBOOL _bReverse) {
  if (mParticleGenerators.Num() == 0 || _LastIndex <= 0 || !mShiftParticlesSettings) return;
  // The step is a whole number: a range of 100 over a last index of 3 gives 33. The guard above
  // rules out a last index of 0 and with it a division by zero.
  INT Step = (mShiftParticlesSettings->ListShiftMax - mShiftParticlesSettings->ListShiftMin) / _LastIndex;
  if (_bReverse) Step = -Step;
  for (UGloamUIParticleGenerator* Generator : mParticleGenerators) {
    if (!Generator) continue;
    // The target is relative to the Y reported at the time of the call, so successive calls add
    // up.
    TweenTo(Generator, TEXT("ShiftParticlesWithList"), mShiftParticlesSettings->ListDuration,
            MakeTweenProps(this, mShiftParticlesSettings->ListEase, {{TEXT("y"), Generator->GetDisplayY() + (FLOAT)Step}}), nullptr);
  }
}

// With a factor of 0.5, a delta of (10, -4) moves each generator by 5 in x and -2 in y. Both axes
// share one tween, so they run with the same ease and duration.
void UGloamUIMenu::ShiftParticlesWithDelta(const FVector2D& _Delta, FLOAT _Duration) {
  if (!mShiftParticlesSettings) return;
  const FLOAT Factor = mShiftParticlesSettings->DeltaFactor;
  for (UGloamUIParticleGenerator* Generator : mParticleGenerators) {
    if (!Generator) continue;
    TweenTo(Generator, TEXT("ShiftParticlesWithDelta"), _Duration,
            MakeTweenProps(this, mShiftParticlesSettings->DeltaEase,
                           {{TEXT("x"), Generator->GetDisplayX() + Factor * _Delta.X}, {TEXT("y"), Generator->GetDisplayY() + Factor * _Delta.Y}}),
            nullptr);
  }
}
