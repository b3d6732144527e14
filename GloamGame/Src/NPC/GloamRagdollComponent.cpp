#include "GloamRagdollComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamRagdollComponent) {
  PROPERTY(mCurrentState, CPF_Transient);
  PROPERTY(mRequestedStates, CPF_Transient);
  PROPERTY_BOOL(mbPhysicsBound, CPF_Transient);
  PROPERTY(mLastRequest, CPF_Transient);
}

void UGloamRagdollComponent::SetRagdollState(const FGloamRagdollState& _State) {
  const INT Priority = Min<INT>(_State.Priority, NumPriorities - 1);
  mRequestedStates[Priority] = _State.State;
  FGloamRagdollState Winner;
  for (INT Index = NumPriorities - 1; Index >= 0; --Index) {
    if (mRequestedStates[Index] == GLOAMPAWN_NoRagdollState) continue;
    Winner.State = mRequestedStates[Index];
    Winner.Priority = (BYTE)Index;
    break;
  }
  mCurrentState = Winner;
  mbPhysicsBound = Winner.State != GLOAMPAWN_NoRagdollState;
}

void UGloamRagdollComponent::ReleasePhysicsBinding() { mbPhysicsBound = FALSE; }

void UGloamRagdollComponent::Request(INT _A, INT _B, INT _C) {
  mLastRequest[0] = _A;
  mLastRequest[1] = _B;
  mLastRequest[2] = _C;
}
