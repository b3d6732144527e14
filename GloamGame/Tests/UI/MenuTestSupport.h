// A menu's movie as the menu tests need it: the frame's clips under "menu_mc" (background, help
// line, context bar, breadcrumbs, the rotation holder with the screen holder) and a library screen,
// "TestScreen", whose "MenuScreen" has a header with a back button and a list; and an action map
// whose groups and actions the tests name.
#pragma once

#include "GFxMovie.h"
#include "GloamActionMapManager.h"
#include "GloamUITweenableMoviePlayer.h"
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
