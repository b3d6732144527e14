#include "Behaviors/GloamAIBehaviorFSM.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorFSM) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamFSMInterface);
  PROPERTY(mPendingState);
  PROPERTY(mStateMachine);
}

void UGloamAIBehaviorFSM::Init(AGloamAIController* /*_Controller*/) {}
UBOOL UGloamAIBehaviorFSM::Update(FLOAT /*_DeltaTime*/) { return IsSucceeded(); }
void UGloamAIBehaviorFSM::Start() {}
void UGloamAIBehaviorFSM::Complete(INT /*_Result*/) {}
void UGloamAIBehaviorFSM::End() {}
void UGloamAIBehaviorFSM::Abort() {}
UBOOL UGloamAIBehaviorFSM::UpdateFSM(BYTE /*_Kind*/, INT /*_State*/, FLOAT /*_DeltaTime*/) { return FALSE; }
void UGloamAIBehaviorFSM::OnBehaviorEnded(UGloamAIBehavior* /*_Behavior*/, BYTE /*_EndCode*/) {}
void UGloamAIBehaviorFSM::ChangeState(INT /*_State*/, UBOOL /*_bDefer*/) {}
void UGloamAIBehaviorFSM::StopSubBehavior() {}
void UGloamAIBehaviorFSM::ChangeStateUnlessIn(INT _State) {
  if (GetState() != _State) ChangeState(_State, TRUE);
}
UGloamAIBehaviorManager* UGloamAIBehaviorFSM::GetBehaviorManager() const { return nullptr; }
void UGloamAIBehaviorFSM::RegisterAsBehaviorListener() {}
void UGloamAIBehaviorFSM::UnregisterAsBehaviorListener() {}
