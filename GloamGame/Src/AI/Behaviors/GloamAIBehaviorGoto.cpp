#include "Behaviors/GloamAIBehaviorGoto.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGoto) {
  CONFIG(AI);
  PROPERTY(mDestination, CPF_Transient);
  PROPERTY(mFinalDirection, CPF_Transient);
  PROPERTY_INT(mGotoFlags, CPF_Transient);
}

void UGloamAIBehaviorGoto::SetDestination(const FVector& _Location, UBOOL _bFlag) {
  mDestination = _Location;
  if (_bFlag) mGotoFlags |= GOTO_DestinationFlag;
  else mGotoFlags &= ~GOTO_DestinationFlag;
}

void UGloamAIBehaviorGoto::SetFinalDirection(const FVector& _Direction) {
  mFinalDirection = _Direction;
  mGotoFlags |= GOTO_FinalDirectionSet;
}
