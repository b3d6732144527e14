/*
 * Registers the icon component class and its properties with engine reflection.
 */
#include "GloamMiniMapIconComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamMiniMapIconComponent) {
  PROPERTY_INT(mIconFlags);
  PROPERTY(mIconIndex);
  PROPERTY(mObjectiveKind);
}
