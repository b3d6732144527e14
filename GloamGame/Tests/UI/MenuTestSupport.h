// A menu's movie as the menu tests need it: the frame's clips under "menu_mc" (background, help
// line, context bar, breadcrumbs, the rotation holder with the screen holder) and a library screen,
// "TestScreen", whose "MenuScreen" has a header with a back button and a list; and an action map
// whose groups and actions the tests name.
#pragma once

#include "GFxMovie.h"
#include "GloamActionMapManager.h"
#include "GloamUITweenableMoviePlayer.h"
#include "Menus/GloamUIMenu.h"
#include "TestMapSupport.h"
#include "UnGFxObjects.h"

#include <initializer_list>

inline UGloamUITweenableMoviePlayer* StartMenuMovie(UObject* _Outer) {
  auto* Movie = ConstructObject<UGloamUITweenableMoviePlayer>(_Outer);
  Movie->Start(TEXT("TestMenu"));
  FGFxMovie& Kit = *Movie->GetMovie();
  FGFxDisplayObject* Root = Kit.GetStage().AddChild(L"menu_mc");
  Root->AddChild(L"bg_mc");
  Root->AddChild(L"helpFieldTxt_mc")->AddChild(L"textField", L"TextField");
  Root->AddChild(L"contextBar_mc");
  Root->AddChild(L"breadcrumbStacker_mc");
  Root->AddChild(L"rotationHolder_mc")->AddChild(L"screenHolder_mc");
  FGFxSymbol Screen;
  Screen.Clips = {L"MenuScreen", L"MenuScreen.header_mc", L"MenuScreen.header_mc.backBtn_mc", L"MenuScreen.list_mc"};
  Kit.AddSymbol(L"TestScreen", Screen);
  return Movie;
}

// Groups of one action each, named after the group.
inline UGloamActionMapManager* MakeMenuActions(UObject* _Outer, std::initializer_list<const TCHAR*> _Groups) {
  auto* Actions = ConstructObject<UGloamActionMapManager>(_Outer);
  for (const TCHAR* Group : _Groups) {
    Actions->mActionMap.Set(FName(Group), FGloamActionMapEntry());
    Actions->mGroupMap.Set(FName(Group), TArray<FName>{FName(Group)});
  }
  return Actions;
}

inline void SetActionValue(UGloamActionMapManager* _Actions, const TCHAR* _Action, FLOAT _Value) {
  if (FGloamActionMapEntry* Entry = _Actions->mActionMap.Find(FName(_Action))) Entry->Value = _Value;
}

// A menu component's shipped configuration in its class's defaults while the test runs.
template <class TComponent> struct FShippedMenuConfig {
  FShippedMenuConfig() {
    Menu = TComponent::StaticClass()->template GetDefaultObject<TComponent>();
    Saved = {Menu->MenuClass, Menu->MenuInfo, Menu->MenuMovieName, Menu->ToggleAction};
    bLoaded = LoadShippedConfig(Menu, TEXT("DefaultUI.ini")) && Menu->MenuInfo && Menu->MenuClass;
  }
  ~FShippedMenuConfig() {
    Menu->MenuClass = Saved.Class;
    Menu->MenuInfo = Saved.Info;
    Menu->MenuMovieName = Saved.MovieName;
    Menu->ToggleAction = Saved.ToggleAction;
  }
  struct FSaved {
    UClass* Class;
    UObject* Info;
    FName MovieName;
    FName ToggleAction;
  };
  TComponent* Menu = nullptr;
  FSaved Saved{};
  UBOOL bLoaded = FALSE;
};

// A menu class's shipped first screen in its defaults while the test runs.
template <class TMenu> struct FShippedInitialScreen {
  FShippedInitialScreen() {
    Menu = TMenu::StaticClass()->template GetDefaultObject<TMenu>();
    Saved = Menu->mInitialScreenClass;
    bLoaded = LoadShippedConfig(Menu, TEXT("DefaultUI.ini")) && Menu->mInitialScreenClass;
  }
  ~FShippedInitialScreen() { Menu->mInitialScreenClass = Saved; }
  TMenu* Menu = nullptr;
  UClass* Saved = nullptr;
  UBOOL bLoaded = FALSE;
};
