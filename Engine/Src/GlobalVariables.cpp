/*
 * Registers two script classes and frees the manager's records when it is destroyed.
 */
#include "GlobalVariables.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGlobalVariableManager) {
  PROPERTY(mVariables);
  NATIVE(Initialize);
}

IMPLEMENT_CLASS(UGlobalVariable) { PROPERTY(mValue); }

void UGlobalVariableManager::Initialize() {}

void UGlobalVariableManager::BeginDestroy() {
  const INT Held = mEntries.Num();
  // The map holds bare pointers, so emptying it alone would leak the records.
  for (TMap<QWORD, FGlobalVariableRecord*>::TIterator It(mEntries); It; ++It) delete It.Value();
  mEntries.Empty(Held);
  Super::BeginDestroy();
}
