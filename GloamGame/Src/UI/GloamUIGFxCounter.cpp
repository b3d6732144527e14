/*
 * Runs a counter clip that counts up or down to new values and pops up the size of the changes.
 * SetValue queues values and deltas; UpdateCounter takes the next value once the number has
 * settled and lets UpdateTransactions attach the pop-ups at an interval. The clip goes from hidden
 * through intro, shown and outro, and counting happens only while it is shown, so it waits for the
 * callbacks bound in Init. Init also creates the number, so it has to run before values can
 * animate.
 */
#include "GloamUIGFxCounter.h"

#include "GloamUIHelpers.h"
#include "UnClassBuilder.h"
#include "UnMath.h"

IMPLEMENT_CLASS(UGloamUIGFxCounter) {
  CONFIG(Engine);
  PROPERTY(State, CPF_Transient);
  PROPERTY(CurrentValue, CPF_Transient);
  PROPERTY(LastSetValue, CPF_Transient);
  PROPERTY(PendingValues, CPF_Transient);
  PROPERTY(TransactionTimer, CPF_Transient);
  PROPERTY(TransactionInterval);
  PROPERTY(TransactionSymbol);
  PROPERTY(PendingDeltas, CPF_Transient);
  PROPERTY_INT(CounterFlags, CPF_Transient);
  PROPERTY(OutroDelay);
  PROPERTY(OutroTimer, CPF_Transient);
  PROPERTY(CounterText, CPF_Transient);
  PROPERTY(TransactionHolder, CPF_Transient);
  PROPERTY(DescriptionText, CPF_Transient);
  NATIVE(OnIntroFinished);
  NATIVE(OnOutroFinished);
}

// -- The number ------------------------------------------------------------------------------------

FAnimatedNumber::FAnimatedNumber(UGFxObject* _TextField) : TextField(_TextField) {
  if (TextField) TextField->SetText(TEXT("0"));
}

void FAnimatedNumber::SetDurations(FLOAT _MinDuration, FLOAT _MaxDuration, FLOAT _FullDurationDelta) {
  MinDuration = _MinDuration;
  MaxDuration = _MaxDuration;
  FullDurationDelta = _FullDurationDelta;
}

void FAnimatedNumber::SetTarget(INT _Value, UBOOL _bImmediate) {
  if (appTrunc(Current) == _Value) return;
  Target = (FLOAT)_Value;
  if (_bImmediate) {
    Current = Target;
    Refresh();
    return;
  }
  const FLOAT Delta = Target - Current;
  const FLOAT Distance = Abs(Delta);
  // The duration grows linearly with the distance and stops at the maximum. With the 0.25, 1 and
  // 50 set in Init, a change of 25 takes 0.75 * 25 / 50 + 0.25 = 0.625 seconds, so Rate is 40 per
  // second; a change of 50 or more takes one second.
  const FLOAT Duration = Distance >= FullDurationDelta ? MaxDuration
                                                       : (MaxDuration - MinDuration) * Distance / FullDurationDelta + MinDuration;
  Rate = Delta / Duration;
  bIncreasing = Target > Current ? 1 : 0;
}

UBOOL FAnimatedNumber::Tick(FLOAT _DeltaTime) {
  if (Target == Current) return FALSE;
  Current += _DeltaTime * Rate;
  // A frame's step can overshoot, so the value is pinned to Target in the direction of travel.
  // That also makes the equality test above hold on the next tick.
  if ((bIncreasing && Current >= Target) || (!bIncreasing && Current <= Target)) Current = Target;
  if (TextField) Refresh();
  // The frame of arrival still reports TRUE, so UpdateCounter starts the next queued value one
  // tick later.
  return TRUE;
}

void FAnimatedNumber::Refresh() {
  if (TextField) TextField->SetText(FString::Printf(TEXT("%d"), appTrunc(Current)));
}

void FAnimatedNumber::Reset() {
  Current = Target = Rate = 0.f;
  bIncreasing = 0;
  if (TextField) TextField->SetText(TEXT("0"));
}

// -- The counter clip --------------------------------------------------------------------------------

UGloamUIGFxCounter::~UGloamUIGFxCounter() {
  delete Number;
  Number = nullptr;
}

void UGloamUIGFxCounter::Init(UBOOL _bAutoHide) {
  if (_bAutoHide) CounterFlags |= COUNTERFLAG_AutoHide;
  else CounterFlags &= ~COUNTERFLAG_AutoHide;
  SetFunction(TEXT("onIntroFinished"), this, FName(TEXT("OnIntroFinished")));
  SetFunction(TEXT("onOutroFinished"), this, FName(TEXT("OnOutroFinished")));
  UGFxObject* CounterClip = GetObject(TEXT("counterTxt_mc"), UGFxObject::StaticClass());
  CounterText = CounterClip ? CounterClip->GetObject(TEXT("textField"), UGFxObject::StaticClass()) : nullptr;
  TransactionHolder = GetObject(TEXT("transactionHolder_mc"), UGFxObject::StaticClass());
  DescriptionText = GetObject(TEXT("descTxt_mc"), UGFxObject::StaticClass());
  // The number is a plain C++ object owned by this clip, so an earlier one goes first when Init
  // runs again; deleting null does nothing.
  delete Number;
  Number = new FAnimatedNumber(CounterText);
  Number->SetDurations(0.25f, 1.f, 50.f);
  // An auto-hiding counter waits for SetValue to start its intro.
  if (!_bAutoHide) PlayIntro();
}

void UGloamUIGFxCounter::SetValue(INT _Value, const FString& _Description, UBOOL _bImmediate) {
  if (_bImmediate) {
    CurrentValue = LastSetValue = _Value;
    if (Number) Number->SetTarget(_Value, TRUE);
    return;
  }
  // Deltas are measured from the last queued value, not from the one on screen: starting at 100,
  // the values 150 and 120 queue +50 and -30.
  const INT Last = PendingValues.Num() > 0 ? PendingValues.Last() : CurrentValue;
  PendingDeltas.AddItem(_Value - Last);
  PendingValues.AddItem(_Value);
  if (DescriptionText) SetGFxTextFieldText(DescriptionText, _Description);
  if (State == COUNTER_Hidden) {
    PlayIntro();
  } else {
    // A counter about to hide stays for this value.
    CounterFlags &= ~COUNTERFLAG_Finished;
    OutroTimer = 0.f;
  }
}

void UGloamUIGFxCounter::ResetClip() {
  GotoAndStop(TEXT("_Init"));
  State = COUNTER_Hidden;
  OutroTimer = 0.f;
  CounterFlags &= ~COUNTERFLAG_Finished;
}

void UGloamUIGFxCounter::PlayIntro() {
  State = COUNTER_Intro;
  GotoAndPlay(TEXT("_Intro"));
}

void UGloamUIGFxCounter::PlayOutro() {
  State = COUNTER_Outro;
  GotoAndPlay(TEXT("_Outro"));
}

void UGloamUIGFxCounter::OnIntroFinished() { State = COUNTER_Shown; }

void UGloamUIGFxCounter::OnOutroFinished() {
  State = COUNTER_Hidden;
  // Values that came in during the outro have not been counted, as UpdateCounter does nothing
  // unless the clip is shown, so they bring it back.
  if (PendingValues.Num() > 0) PlayIntro();
}

void UGloamUIGFxCounter::UpdateCounter(FLOAT _DeltaTime) {
  if (State != COUNTER_Shown) return;
  if (IsFinished()) {
    if (!IsAutoHide()) return;
    OutroTimer += _DeltaTime;
    if (OutroTimer >= OutroDelay) {
      OutroTimer = 0.f;
      CounterFlags &= ~COUNTERFLAG_Finished;
      PlayOutro();
    }
    return;
  }
  if (Number && !Number->Tick(_DeltaTime)) {
    if (PendingValues.Num() > 0) {
      CurrentValue = PendingValues(0);
      PendingValues.Remove(0);
      Number->SetTarget(CurrentValue, FALSE);
      // The pop-up of this change may come at once.
      TransactionTimer = TransactionInterval;
    } else if (PendingDeltas.Num() == 0) {
      // Finished needs a settled number and both queues empty; otherwise the outro could start
      // with pop-ups still due.
      CounterFlags |= COUNTERFLAG_Finished;
    }
  }
  UpdateTransactions(_DeltaTime);
}

void UGloamUIGFxCounter::UpdateTransactions(FLOAT _DeltaTime) {
  if (!TransactionHolder || PendingDeltas.Num() == 0) return;
  TransactionTimer += _DeltaTime;
  if (TransactionTimer < TransactionInterval) return;
  TransactionTimer = 0.f;
  const INT Delta = PendingDeltas(0);
  PendingDeltas.Remove(0);
  UGFxObject* Popup = TransactionHolder->AttachMovie(TransactionSymbol, TEXT("transactionInst"), -1, UGFxObject::StaticClass());
  if (!Popup) return;
  SetGFxTextFieldText(Popup->GetObject(TEXT("deltaTxt_mc"), UGFxObject::StaticClass()), FString::Printf(TEXT("%d"), Delta));
  Popup->GotoAndPlay(Delta < 0 ? TEXT("_NegativeAnim") : TEXT("_PositiveAnim"));
}

void UGloamUIGFxCounter::ReleaseAnimator() {
  CounterText = nullptr;
  TransactionHolder = nullptr;
  DescriptionText = nullptr;
  // The number outlives the clips and, with a null text field, goes on counting without drawing.
  if (Number) Number->TextField = nullptr;
}
