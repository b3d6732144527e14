/*
 * Lets a level script switch the game engine's persistency on or off, or reset it for a list of
 * level names. Both actions fetch the persistency object when activated and do nothing if the
 * engine has none.
 */
#include "GloamSeqAct_Persistency.h"

#include "Persistency.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"

IMPLEMENT_CLASS(UGloamSeqAct_Persistency) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamSeqAct_PersistencyReset) {
  CONFIG(Engine);
  PROPERTY(mLevelList, CPF_Edit);
  PROPERTY(mLevelNames, CPF_Edit);
  PROPERTY_BOOL(bKeepListedLevels, CPF_Edit);
}

UGloamSeqAct_Persistency::UGloamSeqAct_Persistency() {
  InputLinks(0).LinkDesc = TEXT("Activate");
  AddInputLink(TEXT("Deactivate"));
}

void UGloamSeqAct_Persistency::Activated() {
  Super::Activated();
  UPersistency* Persistency = UGameEngine::GetPersistency();
  if (!Persistency) return;
  // Activate is tested first and wins when both inputs have an impulse.
  if (InputLinks(0).bHasImpulse) Persistency->Activate();
  else if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) Persistency->Deactivate();
}

void UGloamSeqAct_PersistencyReset::Activated() {
  Super::Activated();
  if (UPersistency* Persistency = UGameEngine::GetPersistency()) Persistency->ResetLevels(mLevelNames, bKeepListedLevels);
}
