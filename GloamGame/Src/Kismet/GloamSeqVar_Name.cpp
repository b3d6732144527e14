/*
 * Declares a level-script variable class with one editable value, NameValue.
 */
#include "GloamSeqVar_Name.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqVar_Name) {
  CONFIG(Engine);
  PROPERTY(NameValue, CPF_Edit);
}
