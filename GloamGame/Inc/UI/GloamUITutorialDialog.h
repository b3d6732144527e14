// The HUD's tutorials: a tutorial is a UGloamTutorialData whose goal and objective the objective
// manager tracks. The component hears the objective manager's messages on the bus, queues the
// tutorial whose objective became active (one on screen, at most one waiting) and shows it in its
// widget "TutorialDialog_mc", or as a modal pop-up through the dialog manager when the tutorial
// asks for that; the objective's completion or failure shows the result, and holding the skip action
// for a second skips it.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamMissionData.h"
#include "GloamUIHUDComponent.h"
#include "UnGFxObjects.h"

class UAkEvent;
class UGFxTimelineGauge;

class UBroadcastSubscriber;
class UGloamObjectiveBase;
class UGloamObjectiveGoal;

inline constexpr INT GLOAMUI_TutorialDialog = 3;

// The dialog's sounds: as a tutorial shows, and as its result does.
class UGloamUITutorialDialogSettings : public UObject {
  DECLARE_CLASS(UGloamUITutorialDialogSettings, UObject, 0, GloamGame)

public:
  UAkEvent* mShowSound = nullptr;
  UAkEvent* mResultSound = nullptr;
};

class UGloamUITutorialDialog : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUITutorialDialog, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  // Bits of State and PendingState.
  enum : DWORD {
    TUTORIALSTATE_Done = 0x1,
    TUTORIALSTATE_CloseRequested = 0x2,
    TUTORIALSTATE_PopUp = 0x4,
    TUTORIALSTATE_All = 0x7,
  };

  // The skip gauge and a close request are looked at every frame.
  UGloamUITutorialDialog() {
    Kind = GLOAMUI_TutorialDialog;
    bAlwaysUpdate = 1;
  }

  UGFxObject* DialogClip = nullptr;
  UGFxObject* TitleText = nullptr;
  UGFxObject* DescText = nullptr;
  UGFxObject* ResultTitleText = nullptr;
  UGFxTimelineGauge* SkipGauge = nullptr;
  FString CompleteText;
  FString FailText;
  BITFIELD bSkipped : 1 = 0;
  UGloamObjectiveGoal* CurrentGoal = nullptr;
  UGloamObjectiveBase* CurrentObjective = nullptr;
  DWORD State = 0;
  UGloamObjectiveGoal* PendingGoal = nullptr;
  UGloamObjectiveBase* PendingObjective = nullptr;
  DWORD PendingState = 0;
  UGloamUITutorialDialogSettings* mSettings = nullptr;
  // Hears the objective manager's messages.
  UBroadcastSubscriber* mSubscriber = nullptr;

  UBOOL HasCurrentPair() const { return CurrentGoal && CurrentObjective; }
  UBOOL HasPendingPair() const { return PendingGoal && PendingObjective; }

  // -- HUD component --------------------------------------------------------------------------------
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  // The tutorial shown goes with the movie.
  void Clean() override;
  // A pending close, then the hold-to-skip gauge.
  void Update(FLOAT _DeltaTime) override;

  // -- The tutorials --------------------------------------------------------------------------------
  // The object fills the current pair, or waits in the pending pair while a pair is on screen (a
  // complete pending pair drops it); TRUE when it went to the current pair.
  UBOOL QueueTutorial(UGloamObjectiveBase* _Object, UBOOL _bIsGoal);
  void ShowNextTutorial();
  // The result sound (not for a pop-up), the result title and "complete" or "fail"; without the
  // clip the close waits for it.
  void ShowTutorialResult(UBOOL _bSuccess);
  void WriteTexts();
  // The texts of the current tutorial, then "stepOut".
  virtual void RefreshTutorialText();
  // The widget unloads and the current tutorial goes; the queued one shows.
  virtual void CloseTutorialDialog();
  void ShowPopUp();
  void ReleaseTutorialTexture();
  UGloamTutorialData* GetCurrentTutorial() const;

  // -- Movie callbacks ------------------------------------------------------------------------------
  SCRIPT_NATIVE(void, OnIntroFinished, ())
  SCRIPT_NATIVE(void, OnOutroFinished, ())
  // The pop-up was confirmed.
  SCRIPT_NATIVE(void, OnDialogConfirmationEvent, (BYTE _Result))

  // -- BroadcastReceiver ----------------------------------------------------------------------------
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  void PostInitProperties() override;
  void BeginDestroy() override;

private:
  void PlayLabel(const TCHAR* _Label);
  void PostSound(UAkEvent* _Event);
  void ForgetClips();
  void OnObjectiveActive(UGloamObjectiveBase* _Object);
};
