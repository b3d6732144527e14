// The list screens: a screen whose "list_mc" shows entries from a data provider, with the help line
// of the selected entry, the back button and the context bar kept up to date; one with a displayer
// of the selected entry; and the root screens whose entries lead to sub-screens. Also the animated
// counter clip some screens show, and the base of the recap screens after a quest.
#pragma once

#include "GloamUIAnimation.h"
#include "GloamUIGFxCounter.h"
#include "Menus/GloamUIMenuScreen.h"
#include "UnVector.h"

// A screen the line layout leads on from: where the line to the next screen starts.
class UGloamUIScreenLeadingToAnotherOneInterface {
public:
  virtual ~UGloamUIScreenLeadingToAnotherOneInterface() = default;
  virtual FVector2D GetLeadingPoint() = 0;
};

class UGloamUIListScreen : public UGloamUIMenuScreen, public UGloamUIScreenLeadingToAnotherOneInterface {
  DECLARE_CLASS(UGloamUIListScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  // "list_mc", once the movie reports it.
  UGFxObject* ListClip = nullptr;
  // A "scaleform.clik.data.DataProvider", made by RefreshList.
  UGFxObject* DataProvider = nullptr;
  // An option id whose entry is not enabled (-1: none).
  INT mDisabledIndex = -1;

  // -- The list's operations, in their slot order ----------------------------------------------
  // The event's "index" and the option id of its "itemData" become the current option.
  SCRIPT_NATIVE(void, OnSelectedIndexChanged, (UGFxObject * _Event))
  SCRIPT_NATIVE(void, OnListItemPressed, (UGFxObject * _Event))
  SCRIPT_NATIVE(void, OnListItemClick, (UGFxObject * _Event))
  SCRIPT_NATIVE(void, OnListItemDataChanged, (UGFxObject * _Event))
  SCRIPT_NATIVE(void, OnSelectionConfirmed, (UGFxObject * _Event))
  // FALSE for a negative id, and for the excluded one (MarkedIndex, when above 0).
  virtual UBOOL HasOptionHelp(INT _OptionId) const;
  // The option's label key (empty: none).
  virtual FString GetOptionLabelKey(INT /*_OptionId*/) const { return FString(); }
  // The key's "<key>_HELP" line, or an empty (hidden) help field.
  virtual void UpdateHelpText(INT _OptionId);
  // The entries; a screen that keeps their number sets EntryCount.
  virtual void FillDataProvider(UGFxObject* _DataProvider);
  virtual void RegisterListEvents();
  virtual void UnregisterListEvents();
  // A new provider, filled and handed to the list; then the current option is read back from it.
  virtual void RefreshList();
  virtual void OnListRefreshed() {}
  virtual void OnDataProviderInvalidated() {}
  virtual UBOOL IsEntryEnabled(INT _OptionId) const { return _OptionId >= 0 && _OptionId != mDisabledIndex; }

  // The list redraws its entries from the provider's objects ("invalidate"); then the hook.
  void InvalidateDataProvider();
  // The "optionID" of an event's "itemData" (or of the object itself without one) when it is a
  // number, else the fallback.
  static INT GetEventOptionId(UGFxObject* _Event, INT _Fallback);

  // The position of the list's "selectedItem" ((0, 0) without one).
  FVector2D GetLeadingPoint() override;

  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  void OnDeferredCall(UGFxObject* _Widget) override;
  UBOOL IsReady() const override { return Super::IsReady() && ListClip; }
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  void SetScreenData(UObject* _ScreenData) override;
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  void BindClips() override;
  // The base's back prompt, then the list's item renderers redraw for the new device.
  void OnInputModeChanged() override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void ClearMovieObjects() override;

protected:
  // The list's index after the pad or the mouse: with the keyboard and mouse a selection at the
  // top follows the list's own.
  void SyncListSelection();
};

// A list screen with a displayer ("displayer_mc") of the confirmed entry.
class UGloamUIListDisplayerScreen : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUIListDisplayerScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  UGFxObject* DisplayerClip = nullptr;
  UGFxObject* DisplayerData = nullptr;

  // The displayer's "data" and "isVisible".
  virtual void ShowDisplayer();
  // Fills the displayer data for the current element; FALSE: nothing to show.
  virtual UBOOL FillDisplayerData() { return FALSE; }
  virtual void RefreshListRows() {}
  virtual void RefreshDisplayer() { ShowDisplayer(); }
  void RefreshList() override;
  void OnSelectionConfirmed(UGFxObject* _Event) override;
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;
  // The base, then "displayer_mc" and a fresh "Object" for the displayer's data.
  void BindClips() override;
  void ClearMovieObjects() override;
  void OnResourceLoaded(UGloamObjectReferenceBase* _Reference) override { ForwardToActiveScreens(_Reference); }
  void InvalidateRendererSettings();
};

// A list whose entries open sub-screens beside it, inside the screen itself; the entry that
// opened the current one stays highlighted, and with journal-style settings the sub-screens sit
// side by side to the right while the content slides left to bring the newest into view.
class UGloamUIMainScreenWithSubList : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUIMainScreenWithSubList, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  // The list clip's "width" and position, read as the list is initialised.
  FLOAT ListWidth = 0.f;
  FLOAT ListX = 0.f;
  FLOAT ListY = 0.f;

  // Whether pressing the entry opened a sub-screen.
  virtual UBOOL OpenSubScreen(INT /*_OptionId*/) { return FALSE; }
  // The in-game root screens' own entry tables.
  virtual FString GetEntryLabelKey(INT /*_OptionId*/) const { return FString(); }
  virtual UBOOL EntryLeadsToSubScreen(INT /*_OptionId*/) const { return FALSE; }

  // The list's "highlightItem" (index, flag).
  void HighlightItem(UBOOL _bHighlighted, INT _Index);

  FString GetOptionLabelKey(INT _OptionId) const override { return GetEntryLabelKey(_OptionId); }
  void OnDeferredCall(UGFxObject* _Widget) override;
  void OnInputModeChanged() override;
  void PlayShowTransition(UGloamUIMenuScreen* _Screen) override;
  void PlayHideTransition(UGloamUIMenuScreen* _Screen) override;
  void OnFocusGained() override;
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;
  void OnListItemPressed(UGFxObject* _Event) override;
  FVector2D GetLeadingPoint() override;

protected:
  // The journal-style settings, or null.
  UGloamUIJournalMSTransitionSettings* GetSlideSettings() const;
  // The member "contextBarContent" of the clip becomes the menu's context bar's (with "update").
  void TakeContextBarContent(UGFxObject* _ContentClip, UBOOL _bUpdate);
  // The content clip moves to the target (at once, or by a tween joining the animation).
  void SlideContent(const FVector2D& _Target, FLOAT _Duration, BYTE _TweenType, UGloamUIScreenAnimation* _Animation);
};
