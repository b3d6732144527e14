/*
 * Drives a round gauge that shows the progress of an interaction divided into segments. StartTimer
 * stores the segment fractions, and Refresh draws them at once or when OnContentLoaded delivers
 * the widget, so a timer may start before its movie is there. SetProgress then moves the main
 * value and raises the sum value as segments are finished. StopTimer empties the segments, after
 * which SetProgress does nothing until the next start.
 */
#include "GloamUITimerComponent.h"

#include "Widgets/GFxGauge.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(UGloamUITimerComponent) {
  PROPERTY(mTimerWidget, CPF_Transient);
  PROPERTY(mWidgetName);
  PROPERTY_BOOL(mbShownForInteraction, CPF_Transient);
  PROPERTY(mWorldPosition, CPF_Transient);
  PROPERTY(mSegments, CPF_Transient);
  PROPERTY(mCurrentSegment, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIPickPocket) {}
IMPLEMENT_CLASS(UGloamUITakedown) {}

UGloamUIPickPocket::UGloamUIPickPocket() {
  Kind = GLOAMUI_PickPocket;
  mWidgetName = FName(TEXT("PickPocket_mc"));
}

UGloamUITakedown::UGloamUITakedown() {
  Kind = GLOAMUI_Takedown;
  mWidgetName = FName(TEXT("Takedown_mc"));
}

UGFxDualGauge* UGloamUITimerComponent::GetGauge() const { return Cast<UGFxDualGauge>(mTimerWidget); }

void UGloamUITimerComponent::StartTimer(const TArray<FLOAT>& _Segments) {
  mSegments = _Segments;
  SetShownForInteraction(TRUE);
  if (mTimerWidget) Refresh();
}

void UGloamUITimerComponent::Refresh() {
  UGFxDualGauge* Gauge = GetGauge();
  if (!Gauge) return;
  SetWorldPosition(mWorldPosition);
  SetProgress(0.f);
  mCurrentSegment = 0;
  Gauge->ClearSeparators();
  FLOAT Start = 0.f;
  // The running sum gives the start of each segment in degrees: fractions 0.25, 0.25 and 0.5 put
  // separators at 0, 90 and 180.
  for (const FLOAT Fraction : mSegments) {
    Gauge->AddSeparator(Start * 360.f);
    Start += Fraction;
  }
  if (mSegments.Num() > 0) Gauge->PlayLabel(TEXT("_Intro"));
}

void UGloamUITimerComponent::StopTimer() {
  if (UGFxDualGauge* Gauge = GetGauge()) Gauge->PlayLabel(TEXT("_Outro"));
  ResetGauge();
  SetShownForInteraction(FALSE);
}

void UGloamUITimerComponent::ResetGauge() {
  if (UGFxDualGauge* Gauge = GetGauge()) {
    // This has to come before mSegments is emptied, because SetProgress returns early when there
    // are no segments.
    SetProgress(0.f);
    Gauge->ClearSeparators();
  }
  mSegments.Empty();
  mCurrentSegment = 0;
}

void UGloamUITimerComponent::SetProgress(FLOAT _Value) {
  UGFxDualGauge* Gauge = GetGauge();
  if (!Gauge || mSegments.Num() == 0) return;
  Gauge->SetMainValue(_Value);
  FLOAT Sum = -1.f;
  if (_Value == 0.f || _Value == 1.f) {
    Sum = _Value;
  } else {
    FLOAT Completed = 0.f;
    // With segments 0.25 and 0.75, a value of 0.3 passes the first end, so the sum becomes 0.25
    // and mCurrentSegment 1. The next end is 1.0, so 0.6 leaves the sum alone. One call finishes
    // at most one segment.
    for (INT Index = 0; Index <= mCurrentSegment && Index < mSegments.Num(); ++Index) Completed += mSegments(Index);
    if (_Value < Completed) return;
    ++mCurrentSegment;
    Sum = Completed;
  }
  if (Sum != -1.f) Gauge->SetSumValue(Sum);
}

void UGloamUITimerComponent::SetWorldPosition(const FVector& _Position) {
  // The screen placement of the marker waits for the HUD's off-screen indicator placement.
  mWorldPosition = _Position;
}

void UGloamUITimerComponent::SetShownForInteraction(UBOOL _bShown) {
  // Both sides are reduced to TRUE or FALSE, so a repeated call with the same state does not add
  // or remove a second hide lock.
  if ((mbShownForInteraction ? TRUE : FALSE) == (_bShown ? TRUE : FALSE)) return;
  mbShownForInteraction = _bShown ? 1 : 0;
  if (_bShown) {
    RemoveHideLock(UIHIDE_Overlay, 1);
  } else {
    AddHideLock(UIHIDE_Overlay, 1);
  }
}

UBOOL UGloamUITimerComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != mWidgetName) return FALSE;
  UGFxDualGauge* Gauge = Cast<UGFxDualGauge>(_Content);
  if (!Gauge) {
    // A content error: the gauge then shows nothing.
    debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), _Content ? *_Content->GetFullName() : TEXT("NULL"),
           *UGFxDualGauge::StaticClass()->GetName());
    // The movie name did match, so the content still counts as handled.
    return TRUE;
  }
  mTimerWidget = Gauge;
  Gauge->InitDualGauge();
  Refresh();
  return TRUE;
}

void UGloamUITimerComponent::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName == mWidgetName) mTimerWidget = nullptr;
}
