#include "Behaviors/GloamAIBehaviorInteract.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorInteract) {
  PROPERTY(mGotoBehavior, CPF_Transient);
  PROPERTY(mInteractionName);
}

UBOOL UGloamAIBehaviorInteract::IsWalkingOrResting() const {
  static const FName NAME_Sleep(TEXT("Sleep"));
  static const FName NAME_Occupy(TEXT("Occupy"));
  return mGotoBehavior != nullptr || mInteractionName == NAME_Sleep || mInteractionName == NAME_Occupy;
}
