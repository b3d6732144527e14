#include "Behaviors/GloamAIBehaviorTest.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorTestFalseComplete) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAIBehaviorTestLatentCancel) {
  CONFIG(Engine);
  PROPERTY(mCancelDelay);
}
IMPLEMENT_CLASS(UGloamAIBehaviorTestNeverComplete) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAIBehaviorTestSwitchStates) {
  CONFIG(Engine);
  PROPERTY(mTimer);
  PROPERTY(mMaxWaitTime);
}

void UGloamAIBehaviorTestFalseComplete::Start() { UGloamAIBehaviorFSM::Start(); }
void UGloamAIBehaviorTestFalseComplete::Complete(INT _Result) { UGloamAIBehaviorFSM::Complete(_Result); }
UBOOL UGloamAIBehaviorTestFalseComplete::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
}

void UGloamAIBehaviorTestLatentCancel::Start() { UGloamAIBehaviorFSM::Start(); }
void UGloamAIBehaviorTestLatentCancel::Complete(INT /*_Result*/) {}
UBOOL UGloamAIBehaviorTestLatentCancel::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
}

void UGloamAIBehaviorTestNeverComplete::Start() { UGloamAIBehaviorFSM::Start(); }
void UGloamAIBehaviorTestNeverComplete::Complete(INT /*_Result*/) {}

void UGloamAIBehaviorTestSwitchStates::Start() { UGloamAIBehaviorFSM::Start(); }
UBOOL UGloamAIBehaviorTestSwitchStates::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
}
