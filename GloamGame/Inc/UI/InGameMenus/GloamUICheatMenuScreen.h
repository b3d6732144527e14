// The debug menu's screen: it browses the debug-menu manager's tree of categories and options from
// its "MenuScreen" object, sets options as the player changes them, and keeps on-screen warnings off
// while it is shown. Its screen data opens it on the level selection.
#pragma once

#include "Menus/GloamUIMenuInfo.h"
#include "Menus/GloamUIMenuScreen.h"

class UGloamCheatMenuBase;

class UGloamUICheatMenuScreenData : public UGloamUIMenuScreenData {
  DECLARE_CLASS(UGloamUICheatMenuScreenData, UGloamUIMenuScreenData, CLASS_Config, GloamGame)

public:
  BITFIELD bOpenLevelSelection : 1 = 0;
};

class UGloamUICheatMenuScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUICheatMenuScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  // The open category, its names joined by "."; empty at the root.
  FString CurrentPath;
  // Handed to the leaderboard screen it opens (set by script).
  UObject* LeaderboardScreenData = nullptr;
  BITFIELD bOpenLevelSelection : 1 = 0;

  SCRIPT_NATIVE(void, OnListItemClick, (UGFxObject * _Item))
  SCRIPT_NATIVE(void, OnListItemDataChanged, (UGFxObject * _Item))
  SCRIPT_NATIVE(void, GoToStealthChallengeLeaderboardScreen, ())

  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void OnDeferredCall(UGFxObject* _Argument) override;
  void ShowAnimated() override;
  void OnHideAnimationEnded() override;
  void ClearMovieObjects() override;
  // Back climbs one category unless the movie says the screen may go.
  UBOOL IsBackLocked() const override;
  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;

  // Opens a child of the current category (the root for an empty name) on the movie.
  void OpenCategory(const FString& _Name);
  // The movie's entries of a category path.
  UGFxObject* BuildList(const FString& _Path);

private:
  UGloamCheatMenuBase* GetManager() const;
  void RestoreScreenMessages();
  BITFIELD mbMessagesHeld : 1 = 0;
};
