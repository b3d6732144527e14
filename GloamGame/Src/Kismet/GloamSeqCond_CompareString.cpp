/*
 * Compares two strings without regard to case and puts an impulse on output 0 or 1. The links A
 * and B name the same two properties that the comparison reads.
 */
#include "GloamSeqCond_CompareString.h"

#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqCond_CompareString) {
  CONFIG(Engine);
  PROPERTY(mStringA, CPF_Edit);
  PROPERTY(mStringB, CPF_Edit);
}

UGloamSeqCond_CompareString::UGloamSeqCond_CompareString() {
  AddOutputLink(TEXT("Same"));
  AddOutputLink(TEXT("Different"));
  AddVariableLink(TEXT("A"), USeqVar_String::StaticClass(), FName(TEXT("mStringA")));
  AddVariableLink(TEXT("B"), USeqVar_String::StaticClass(), FName(TEXT("mStringB")));
}

void UGloamSeqCond_CompareString::Activated() {
  Super::Activated();
  // appStricmp returns 0 for a match, so "Door" and "DOOR" give output 0.
  const INT Output = appStricmp(*mStringA, *mStringB) == 0 ? 0 : 1;
  // This one fires even a disabled output.
  if (OutputLinks.IsValidIndex(Output)) OutputLinks(Output).bHasImpulse = 1;
}
