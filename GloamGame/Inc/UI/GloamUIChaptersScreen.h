// The chapters screen of the main menu: the game's chapters in a list, each opening a second
// chapters screen with its missions; choosing a mission starts its map through the main menu.
#pragma once

#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUIMenuInfo.h"
#include "Menus/GloamUIMenuScreen.h"
#include "UnArray.h"
#include "UnString.h"

class UGFxObject;

struct FGloamChapterMission {
  FString mName;
  // Shown as it stands, and the map the mission starts on.
  FString mLabel;
  FString mDescription;
  QWORD mValue = 0;
};

struct FGloamChapter {
  FString mName;
  FString mLabel;
  TArray<FGloamChapterMission> mMissions;
};

// Filled by whoever opens the screen: with chapters the screen lists them, without it lists the
// missions.
class UGloamUIChaptersScreenData : public UGloamUIMenuScreenData {
  DECLARE_CLASS(UGloamUIChaptersScreenData, UGloamUIMenuScreenData, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamChapter> mChapters;
  NOT_REFLECTED TArray<FGloamChapterMission> mMissions;
};

class UGloamUIChaptersScreen : public UGloamUIMenuScreen, public UGloamUIScreenLeadingToAnotherOneInterface {
  DECLARE_CLASS(UGloamUIChaptersScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  // "List_mc"; null until the movie's widget pass binds it.
  UGFxObject* mListClip = nullptr;
  UGloamUIChaptersScreenData* mScreenData = nullptr;

  // The position of the list's "selectedItem" ((0, 0) without one).
  FVector2D GetLeadingPoint() override;
  // The list's deferred set-up: filled, its selection shown, then the screen shows.
  void OnDeferredCall(UGFxObject* _Widget) override;
  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  // Only chapters data counts; the selection is not taken from the parameter.
  void SetScreenData(UObject* _ScreenData) override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void ClearMovieObjects() override;
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;

  SCRIPT_NATIVE(void, OnListItemPressed, (UGFxObject * _Event))
  // A mission starts its map; a chapter opens a chapters screen of its missions.
  SCRIPT_NATIVE(void, OnListItemClick, (UGFxObject * _Event))
  SCRIPT_NATIVE(void, OnSelectedIndexChanged, (UGFxObject * _Event))
  // A chapter of the list (every entry of a mission list has none).
  UBOOL HasSubList(INT _Index) const;
  void RebuildList();

private:
  void HighlightItem(INT _Index, UBOOL _bHighlight);
};
