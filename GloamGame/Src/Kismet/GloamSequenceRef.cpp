/*
 * Declares a class with two editable properties, mSequencePath and mSequence.
 */
#include "GloamSequenceRef.h"

#include "UnClassBuilder.h"
#include "UnSequence.h"

IMPLEMENT_CLASS(UGloamSequenceRef) {
  CONFIG(Engine);
  PROPERTY(mSequencePath, CPF_Edit);
  PROPERTY(mSequence, CPF_Edit);
}
