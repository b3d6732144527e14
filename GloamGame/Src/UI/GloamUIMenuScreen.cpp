#include "GloamUIMenuScreen.h"

#include "GloamUIMenu.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIMenuScreen) {
  PROPERTY_BOOL(mbAllowsDragging);
  PROPERTY(mMenu);
}
