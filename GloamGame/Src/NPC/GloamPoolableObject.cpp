/*
 * Registers two pool indices and a flags field as transient properties.
 */
#include "GloamPoolableObject.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPoolableObject) {
  PROPERTY(PoolBlockIndex, CPF_Transient);
  PROPERTY(PoolSlotIndex, CPF_Transient);
  PROPERTY_INT(PoolFlags, CPF_Transient);
}
