// Level scripting: a countdown in game time. The script can start, stop and pause it and add time
// to it; the remaining time is written to the variables linked as "RemainingTime" every
// ReportInterval seconds, and "Time Out" fires when it has run out.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_IncrementTimer : public USeqAct_Latent {
  DECLARE_CLASS(UGloamSeqAct_IncrementTimer, USeqAct_Latent, CLASS_Config, GloamGame)

public:
  // Inputs and the outputs it fires, by link index.
  enum { INPUT_Start = 0, INPUT_Stop = 1, INPUT_Pause = 2, INPUT_AddTime = 3 };
  enum { OUTPUT_TimeOut = 0, OUTPUT_Report = 2, OUTPUT_TimeAdded = 3 };

  BITFIELD bRunning : 1 = 0;
  FLOAT StartValue = 0.f;
  // Seconds the "Add Time" input adds.
  FLOAT Increment = 0.f;
  FLOAT ReportInterval = 1.f;
  // The world's time when it was activated: that frame does not count down.
  FLOAT ActivationTime = 0.f;
  FLOAT ReportCountdown = 0.f;
  FLOAT CurrentValue = 0.f;

  UGloamSeqAct_IncrementTimer();

  void Activated() override;
  // Done when stopped or run out.
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // Fires nothing itself: the update chose the outputs.
  void DeActivated() override {}

private:
  FLOAT WorldTime() const;
};
