/*
 * Runs a countdown that level script can start, stop, pause and extend. Activation loads the start
 * value, then each update reads the input impulses, takes off the elapsed time, writes the
 * remaining time to linked floats at intervals and ends the action at zero.
 */
#include "GloamSeqAct_IncrementTimer.h"

#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamSeqAct_IncrementTimer) {
  CONFIG(Engine);
  PROPERTY_BOOL(bRunning);
  PROPERTY(StartValue, CPF_Edit);
  PROPERTY(Increment, CPF_Edit);
  PROPERTY(ReportInterval, CPF_Edit);
  PROPERTY(ActivationTime);
  PROPERTY(ReportCountdown);
  PROPERTY(CurrentValue);
}

UGloamSeqAct_IncrementTimer::UGloamSeqAct_IncrementTimer() {
  bCallHandler = 0;
  // Stopping ends the action without its "Time Out": the update fires what it means.
  bAutoActivateOutputLinks = 0;
  InputLinks[0].LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
  AddInputLink(TEXT("Pause"));
  AddInputLink(TEXT("Add Time"));
  OutputLinks[0].LinkDesc = TEXT("Time Out");
  AddOutputLink(TEXT("Report"));
  AddOutputLink(TEXT("Time Added"));
  AddVariableLink(TEXT("RemainingTime"), USeqVar_Float::StaticClass(), NAME_None, TRUE);
}

FLOAT UGloamSeqAct_IncrementTimer::WorldTime() const {
  const AWorldInfo* Info = GetWorldInfo();
  return Info ? Info->TimeSeconds : 0.f;
}

void UGloamSeqAct_IncrementTimer::Activated() {
  Super::Activated();
  CurrentValue = StartValue;
  ActivationTime = WorldTime();
}

UBOOL UGloamSeqAct_IncrementTimer::UpdateOp(FLOAT _DeltaTime) {
  auto Impulse = [this](INT _Input) { return InputLinks.IsValidIndex(_Input) && InputLinks[_Input].bHasImpulse; };
  if (Impulse(INPUT_Start)) {
    bRunning = 1;
  } else if (Impulse(INPUT_Stop)) {
    bRunning = 0;
    return TRUE;
  } else if (Impulse(INPUT_Pause)) {
    // Pausing keeps the action active and CurrentValue intact, while Stop above ends it.
    bRunning = 0;
  }
  if (!bRunning) return FALSE;
  // The tick of activation itself is not counted. Without a world info both times are 0, so the
  // countdown does not move.
  if (WorldTime() == ActivationTime) return FALSE;

  if (Impulse(INPUT_AddTime)) {
    CurrentValue += Increment;
    ActivateOutputLink(OUTPUT_TimeAdded);
  }
  CurrentValue -= _DeltaTime;
  ReportCountdown -= _DeltaTime;
  if (ReportCountdown <= 0.f) {
    TArray<FLOAT*> Remaining;
    GetFloatVars(Remaining, TEXT("RemainingTime"));
    for (FLOAT* Value : Remaining) *Value = CurrentValue;
    ActivateOutputLink(OUTPUT_Report);
    // Overshoot is dropped: with an interval of 1 and ticks of 0.4 the report comes after 1.2
    // seconds, and the next wait is again a full 1.
    ReportCountdown = ReportInterval;
  }
  if (CurrentValue <= 0.f) {
    ActivateOutputLink(OUTPUT_TimeOut);
    return TRUE;
  }
  return FALSE;
}
