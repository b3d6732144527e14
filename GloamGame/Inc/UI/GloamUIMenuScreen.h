// A screen of the in-game menus. What the input asks of it so far: whether its view may be turned by
// dragging with the mouse (a journal item's 3D model).
#pragma once

#include "UnObject.h"

class UGloamUIMenuScreen : public UObject {
  DECLARE_CLASS(UGloamUIMenuScreen, UObject, 0, GloamGame)

public:
  BITFIELD mbAllowsDragging : 1 = 0;

  virtual UBOOL AllowsDragging() const { return mbAllowsDragging; }
};
