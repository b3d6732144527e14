/*
 * Runs a round gauge divided into segments, with a main value for progress and a sum value for the
 * segments completed. SetSegments stores the fractions and shows the element, and they wait there
 * until OnContentLoaded supplies the gauge and calls Refresh.
 */
#include "GloamUIPickPocket.h"

#include "Widgets/GFxGauge.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUITimerComponent) {}

IMPLEMENT_CLASS(UGloamUIPickPocket) {
  PROPERTY(mGauge, CPF_Transient);
  PROPERTY_BOOL(mbShownForInteraction, CPF_Transient);
  PROPERTY(mMarkerLocation, CPF_Transient);
  PROPERTY(mSegments, CPF_Transient);
  PROPERTY(mCurrentSegment, CPF_Transient);
}

void UGloamUIPickPocket::SetSegments(const TArray<FLOAT>& _Fractions) {
  mSegments = _Fractions;
  SetShownForInteraction(TRUE);
  if (mGauge) Refresh();
}

void UGloamUIPickPocket::Refresh() {
  if (!mGauge) return;
  SetMarkerLocation(mMarkerLocation);
  SetProgress(0.f);
  mCurrentSegment = 0;
  mGauge->ClearSeparators();
  // Fractions become angles: 0.25, 0.25 and 0.5 put separators at 0, 90 and 180 degrees.
  FLOAT Start = 0.f;
  for (const FLOAT Fraction : mSegments) {
    mGauge->AddSeparator(Start * 360.f);
    Start += Fraction;
  }
  if (mSegments.Num() > 0) mGauge->PlayLabel(TEXT("_Intro"));
}

void UGloamUIPickPocket::PlayOutro() {
  if (mGauge) mGauge->PlayLabel(TEXT("_Outro"));
  ResetGauge();
  SetShownForInteraction(FALSE);
}

void UGloamUIPickPocket::ResetGauge() {
  if (mGauge) {
    // Progress goes back to zero before the segments are emptied, since SetProgress ignores calls
    // without segments.
    SetProgress(0.f);
    mGauge->ClearSeparators();
  }
  mSegments.Empty();
  mCurrentSegment = 0;
}

void UGloamUIPickPocket::SetProgress(FLOAT _Value) {
  if (!mGauge || mSegments.Num() == 0) return;
  mGauge->SetMainValue(_Value);
  // Here -1 means that the sum value stays as it is.
  FLOAT Sum = -1.f;
  if (_Value == 0.f || _Value == 1.f) {
    Sum = _Value;
  } else {
    // With fractions 0.25, 0.25 and 0.5 and segment 0 current, a value of 0.3 passes 0.25, so the
    // sum becomes 0.25 and segment 1 is current. One call completes at most one segment.
    FLOAT Completed = 0.f;
    for (INT Index = 0; Index <= mCurrentSegment && Index < mSegments.Num(); ++Index) Completed += mSegments(Index);
    if (_Value < Completed) return;
    ++mCurrentSegment;
    Sum = Completed;
  }
  if (Sum != -1.f) mGauge->SetSumValue(Sum);
}

void UGloamUIPickPocket::SetMarkerLocation(const FVector& _Location) {
  // The screen placement of the marker waits for the HUD's off-screen indicator placement.
  mMarkerLocation = _Location;
}

void UGloamUIPickPocket::SetShownForInteraction(UBOOL _bShown) {
  // Acting on real changes alone keeps the added and removed hide locks in balance.
  if ((mbShownForInteraction ? TRUE : FALSE) == (_bShown ? TRUE : FALSE)) return;
  mbShownForInteraction = _bShown ? 1 : 0;
  if (_bShown) {
    RemoveHideLock(UIHIDE_Overlay, 1);
  } else {
    AddHideLock(UIHIDE_Overlay, 1);
  }
}

UBOOL UGloamUIPickPocket::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(TEXT("PickPocket_mc"))) return FALSE;
  UGFxDualGauge* Gauge = Cast<UGFxDualGauge>(_Content);
  if (!Gauge) {
    // A content error: the gauge then shows nothing.
    debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), _Content ? *_Content->GetFullName() : TEXT("NULL"),
           *UGFxDualGauge::StaticClass()->GetName());
    return TRUE;
  }
  mGauge = Gauge;
  mGauge->InitDualGauge();
  Refresh();
  return TRUE;
}
