// The list screens: a screen whose "list_mc" shows entries from a data provider, with the help line
// of the selected entry, the back button and the context bar kept up to date; one with a displayer
// of the selected entry; and the root screens whose entries lead to sub-screens. Also the animated
// counter clip some screens show, and the base of the recap screens after a quest.
#pragma once

#include "Menus/GloamUIMenuScreen.h"

class UGloamUIListScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIListScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  UGFxObject* mListClip = nullptr;
  UGFxObject* mDataProvider = nullptr;
  // An option id whose entry is not enabled (-1: none).
  INT mDisabledIndex = -1;

  // The entries (pure in the base: none).
  virtual void FillDataProvider(UGFxObject* /*_DataProvider*/) {}
  // A new "scaleform.clik.data.DataProvider" filled and handed to the list.
  virtual void RefreshList();
  virtual UBOOL IsEntryEnabled(INT _OptionId) const { return _OptionId >= 0 && _OptionId != mDisabledIndex; }
  // The entry's help key (empty: none).
  virtual FString GetItemKey(INT /*_OptionId*/) const { return FString(); }
  virtual void OnItemClick(UGFxObject* /*_Item*/) {}
  SCRIPT_NATIVE(void, OnListItemClick, (UGFxObject * _Item))

  void UpdateHelp(INT _OptionId);
  void TickActive(FLOAT _DeltaTime) override;
  void GetContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  void SetScreenData(UObject* _ScreenData) override;
  void OnSelectedOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  void BindScreenClips() override;
  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  void OnPostWidgetInit(UGFxObject* _Argument) override;
  void OnActivated() override;
  void OnDeactivated() override;
  void OnClipsCleared() override;
};

// The base of the side-quest and story-mission recaps: coming up it refreshes its back button and
// context bar and tilts the frame with its list (animated); going it refreshes them again.
class UGloamUIQuestRecapScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIQuestRecapScreen, UGloamUIMenuScreen, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  void OnActivated() override;
  void OnDeactivated() override;
};

class UGloamUIListDisplayerScreen : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUIListDisplayerScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  UGFxObject* mDisplayerClip = nullptr;
  UGFxObject* mSelectedElement = nullptr;

  // The selected entry's element, from the data provider (FALSE: none to show).
  virtual UBOOL RefreshSelectedElement();
  virtual void RefreshDisplayer();
  virtual void RefreshListRows() {}
  void RefreshList() override;
  UBOOL OnSelectionMoved(INT _OldIndex, INT _NewIndex) override;
  void OnDeactivated() override;
  void BindScreenClips() override;
  void OnClipsCleared() override;
  void OnResourceLoaded(UGloamObjectReferenceBase* _Reference) override { ForwardToActiveScreens(_Reference); }
  void InvalidateRendererSettings();
};

// A root screen whose entries may open sub-screens; its header's back button is the base's.
class UGloamUIMainScreenWithSubList : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUIMainScreenWithSubList, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  virtual FString GetEntryLabelKey(INT /*_OptionId*/) const { return FString(); }
  virtual UBOOL EntryLeadsToSubScreen(INT /*_OptionId*/) const { return FALSE; }
  // The sub-screen of a pressed entry that leads to one (none in the base).
  virtual void OpenSubScreen(INT /*_OptionId*/) {}
  FString GetItemKey(INT _OptionId) const override { return GetEntryLabelKey(_OptionId); }
  void OnItemClick(UGFxObject* _Item) override;
};

// A number that counts to its value: at once, or as an animated transaction with a label (the clip
// comes in, counts the difference and goes; its outro's end is state 3).
class UGloamUIGFxCounter : public UGFxObject {
  DECLARE_CLASS(UGloamUIGFxCounter, UGFxObject, CLASS_Transient, GloamGame)

public:
  enum : BYTE { COUNTER_Idle = 0, COUNTER_Counting = 1, COUNTER_Finished = 2, COUNTER_OutroEnded = 3 };
  UGFxObject* mTextField = nullptr;
  UGFxObject* mLabelField = nullptr;
  INT mShownValue = 0;
  INT mTargetValue = 0;
  FString mLabel;
  BYTE mState = COUNTER_Idle;
  // Units counted per second of an animated change.
  FLOAT mCountRate = 60.f;
  FLOAT mCountRemainder = 0.f;
  // The values still to count to, after the current.
  TArray<INT> mQueuedValues;

  SCRIPT_NATIVE(void, OnIntroFinished, ())
  SCRIPT_NATIVE(void, OnOutroFinished, ())
  // Binds its text fields and its clip's callbacks.
  void SetUp(UBOOL _bSetUp);
  void SetValue(INT _Value, const FString& _Label, UBOOL _bImmediate);
  void Tick(FLOAT _DeltaTime);
  void Reset();
  // Lets its fields go before the movie does.
  void ReleaseAnimator() {
    mTextField = nullptr;
    mLabelField = nullptr;
  }

private:
  void ShowValue();
};
