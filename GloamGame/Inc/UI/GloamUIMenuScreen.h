// A screen of the menus. Menu screens know the menu that shows them; the menu binds a screen's clips
// when it shows it and releases them when the screen goes. What the input asks of a screen so far:
// whether its view may be turned by dragging with the mouse (a journal item's 3D model).
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

class UGFxObject;
class UGloamUIMenu;

class UGloamUIMenuScreen : public UObject {
  DECLARE_CLASS(UGloamUIMenuScreen, UObject, 0, GloamGame)

public:
  BITFIELD mbAllowsDragging : 1 = 0;
  UGloamUIMenu* mMenu = nullptr;
  // The header every main screen has, and its back button; null when not bound.
  UGFxObject* mHeaderClip = nullptr;
  UGFxObject* mBackButtonClip = nullptr;

  virtual UBOOL AllowsDragging() const { return mbAllowsDragging; }
  // The screen is shown by its menu.
  virtual void OnScreenOpened() {}
  virtual void Tick(FLOAT /*DeltaTime*/) {}
  // The screen's clips: the base binds "header_mc" and its "backBtn_mc".
  virtual void BindClips();
  // The screen goes: it forgets its clips.
  virtual void ReleaseClips();
  // The action names of the screen's context bar.
  virtual void FillContextBar(TArray<FName>& /*_Items*/) {}

  // Whether its menu shows it now.
  UBOOL IsActiveScreen() const;
  // A clip of the screen's content (the menu movie's "MenuScreen"); null when there is none.
  UGFxObject* GetScreenClip(const FString& _Name) const;
  // The key's text in the UI's texts.
  FString Translate(const FString& _Key) const;
};
