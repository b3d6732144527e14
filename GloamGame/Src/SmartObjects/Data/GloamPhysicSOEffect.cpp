/*
 * Registers the effect class, whose effect objects can be edited.
 */
#include "Data/GloamPhysicSOEffect.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPhysicSOEffect) {
  CONFIG(Engine);
  PROPERTY(mEffectObjects, CPF_Edit);
}
