// The level scripts' hold on the UI: a fade to black and back, the loading screen, and HUD
// elements hidden and shown by element name (on hide layer 1, which checkpoints keep).
#pragma once

#include "UnName.h"
#include "UnSequence.h"

class UGloamUIComponentManager;

// Input 0 fades back to the picture, input 1 to black; output 0 fires at once, output 1 when
// FadeTime has run out. The hero may be marked in transition and hidden from the AI meanwhile.
class UGloamSeqAct_TransitionScreen : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_TransitionScreen, USequenceAction, CLASS_Config, GloamGame)

public:
  // Below 0: the transition screen's default time (replaced by it as the action runs).
  FLOAT FadeTime = -1.f;
  BITFIELD bMarkHeroInTransition : 1 = 0;
  BITFIELD bHideHeroFromAI : 1 = 0;

  UGloamSeqAct_TransitionScreen();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void DeActivated() override;
  void CleanUp() override;

private:
  void ReleaseHero();
  NOT_REFLECTED UBOOL mbHeroHeld = FALSE;
};

// Input 0 starts the loading screen (with a loading movie of the unique-location quest when
// bPlayMovie), input 1 ends it.
class UGloamSeqAct_LoadingScreen : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_LoadingScreen, USequenceAction, CLASS_Config, GloamGame)

public:
  FLOAT FadeTime = 0.f;
  BITFIELD bPlayMovie : 1 = 0;
  UObject* LocationQuestData = nullptr;
  FName mUniqueLocationQuestName;

  UGloamSeqAct_LoadingScreen();
  void Activated() override;
};

// Input 0 hides the named HUD elements ("All": every HUD component; bExcept: every component but
// the named ones), input 1 shows them again. The subtitles (kind 6) are never touched.
class UGloamSeqAct_HideHUDElements : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_HideHUDElements, USequenceAction, CLASS_Config, GloamGame)

public:
  BITFIELD bExcept : 1 = 0;
  TArray<FName> mElementName;

  UGloamSeqAct_HideHUDElements();
  void Activated() override;
  // The kinds the first input hides and the second shows (A), and those it does the other way
  // round (B), each once.
  void CollectKinds(const UGloamUIComponentManager& _Manager, TArray<INT>& _OutA, TArray<INT>& _OutB) const;
  // "Hide/Show All HUD Elements Except" in except mode.
  FString GetDisplayTitle() const override;
};
