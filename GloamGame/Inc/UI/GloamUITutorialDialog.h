// The HUD's tutorials: a tutorial is a UGloamTutorialData whose goal and objective the objective
// manager tracks. The component hears the objective manager's messages on the bus, queues the
// tutorial whose objective became active (one on screen, at most one waiting) and shows it in its
// widget "TutorialDialog_mc", or as a modal pop-up through the dialog manager when the tutorial
// asks for that; the objective's completion or failure shows the result, and holding the skip action
// for a second skips it.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamQuestData.h"
#include "GloamUIHUDComponent.h"
#include "UnGFxObjects.h"

class UBroadcastSubscriber;
class UGloamObjective;
class UGloamObjectiveGoal;

inline constexpr INT GLOAMUI_TutorialDialog = 40;

// A tutorial: the quest data its goal and objective belong to.
class UGloamTutorialData : public UGloamQuestData {
  DECLARE_CLASS(UGloamTutorialData, UGloamQuestData, 0, GloamGame)

public:
  enum : DWORD { TUTORIAL_PopUp = 0x1 };

  DWORD mTutorialFlags = 0;
  // The input description: its key (its text is the key followed by "_txt" in the section) and a
  // text that must be set for the tutorial to have one.
  FString mLocalizationKey;
  FString mInputText;
  // The object whose name is the tutorial's localization section.
  UObject* mLocalizationSection = nullptr;
  // The picture the pop-up shows; none for a text-only tutorial.
  UObject* mTexture = nullptr;

  UBOOL IsPopUp() const { return (mTutorialFlags & TUTORIAL_PopUp) != 0; }
  FString GetSection() const;
  // The tutorial data on the object's outer chain; null when there is none.
  static UGloamTutorialData* FindOwner(const UObject* _Object);
};

// The skip gauge's clip: its value is the clip's "value".
class UGFxTimelineGauge : public UGFxObject {
  DECLARE_CLASS(UGFxTimelineGauge, UGFxObject, CLASS_Transient, GloamGame)

public:
  FLOAT mValue = 0.f;
  void SetValue(FLOAT _Value);
  FLOAT GetValue() const { return mValue; }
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

  UGloamUITutorialDialog() { mKind = GLOAMUI_TutorialDialog; }

  UGFxObject* DialogClip = nullptr;
  UGFxObject* TitleText = nullptr;
  UGFxObject* DescText = nullptr;
  UGFxObject* ResultTitleText = nullptr;
  UGFxTimelineGauge* SkipGauge = nullptr;
  FString CompleteText;
  FString FailText;
  BITFIELD bSkipped : 1 = 0;
  UGloamObjectiveGoal* CurrentGoal = nullptr;
  UGloamObjective* CurrentObjective = nullptr;
  DWORD State = 0;
  UGloamObjectiveGoal* PendingGoal = nullptr;
  UGloamObjective* PendingObjective = nullptr;
  DWORD PendingState = 0;
  // Hears the objective manager's messages.
  UBroadcastSubscriber* mSubscriber = nullptr;

  UBOOL HasCurrentPair() const { return CurrentGoal && CurrentObjective; }
  UBOOL HasPendingPair() const { return PendingGoal && PendingObjective; }

  // -- HUD component --------------------------------------------------------------------------------
  UBOOL OnWidgetInitialized(FName _WidgetName, UGFxObject* _Clip) override;
  void OnWidgetUnloaded(FName _WidgetName) override;
  UBOOL ReleaseMovie() override;
  void Update(FLOAT _DeltaTime) override;

  // -- The tutorials --------------------------------------------------------------------------------
  // The object fills the current pair, or waits in the pending pair while a pair is on screen (a
  // complete pending pair drops it); TRUE when it went to the current pair.
  UBOOL QueueTutorial(UGloamObjective* _Object, UBOOL _bIsGoal);
  void ShowNextTutorial();
  void ShowTutorialResult(UBOOL _bSuccess);
  void WriteTexts();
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
  void ForgetClips();
  void OnObjectiveActive(UGloamObjective* _Object);
};
