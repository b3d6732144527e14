// A screen of the menus. What the input asks of it so far: whether its view may be turned by
// dragging with the mouse (a journal item's 3D model). Menu screens know the menu that shows them.
#pragma once

#include "UnObject.h"

class UGloamUIMenu;

class UGloamUIMenuScreen : public UObject {
  DECLARE_CLASS(UGloamUIMenuScreen, UObject, 0, GloamGame)

public:
  BITFIELD mbAllowsDragging : 1 = 0;
  UGloamUIMenu* mMenu = nullptr;

  virtual UBOOL AllowsDragging() const { return mbAllowsDragging; }
  // The screen is shown by its menu.
  virtual void OnScreenOpened() {}
  virtual void Tick(FLOAT /*DeltaTime*/) {}
};
