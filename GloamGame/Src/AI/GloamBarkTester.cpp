/*
 * Registers an actor class with three editable properties and two bark interfaces for reflection.
 */
#include "GloamBarkTester.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(ABarkTester) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamBarkRequesterInterface);
  IMPLEMENTS(IGloamBarkListenerInterface);
  PROPERTY(BarkCategories, CPF_Edit);
  PROPERTY(BarkLines, CPF_Edit);
  PROPERTY(VoiceName, CPF_Edit);
}
