// Level scripting: switches of gameplay features: cinematic events for the AI, the eye, targeting
// quick-time events and the player controller's input actions.
#pragma once

#include "GloamQTEInterface.h"
#include "UnName.h"
#include "UnSequence.h"

class UGloamSeqAct_EnableCinematicEvent : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_EnableCinematicEvent, USequenceAction, CLASS_Config, GloamGame)

public:
  BITFIELD bEnableCinematicEvent : 1 = 0;
  void Activated() override;
};

// Input 0 switches the eye on, input 1 off.
class UGloamSeqAct_ToggleTheEye : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ToggleTheEye, USequenceAction, CLASS_Config, GloamGame)

public:
  UGloamSeqAct_ToggleTheEye();
  void Activated() override;
};

// Latent: input 0 starts a targeting event on the target, input 1 stops it; output 0 on either
// input, 1 on success, 2 on failure.
class UGloamSeqAct_TargetingQTE : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_TargetingQTE, USequenceAction, CLASS_Config, GloamGame)

public:
  FGloamTargetingQTESettings mQTESettings;
  BYTE mQTEOption = 0;
  UGloamTargetingQTE* mQTE = nullptr;
  UObject* mQTETarget = nullptr;

  UGloamSeqAct_TargetingQTE();
  void BeginDestroy() override;
  UBOOL UpdateOp(FLOAT DeltaTime) override;
  void Activated() override;
};

// Input 0 adds its names to the hero's player controller's input actions, input 1 removes them.
class UGloamSeqAct_InputActions : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_InputActions, USequenceAction, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  TArray<FName> mInputActionNames;

  UGloamSeqAct_InputActions();
  FString GetDisplayTitle() const override;
  void Activated() override;
};

// Its work is its script's.
class UGloamSeqAct_SetExecutionErrorDebug : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetExecutionErrorDebug, USequenceAction, CLASS_Config, GloamGame)

public:
  INT mValue = 0;
};
