#include "Behaviors/GloamAIBehaviorOverride.h"

#include "GloamAIEventOverride.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorOverride) {
  CONFIG(AI);
  PROPERTY(mOverrideEvent);
  PROPERTY(mOverrideState);
  PROPERTY_INT(mOverrideFlags);
}

IMPLEMENT_CLASS(UGloamAIBehaviorOverrideSimple) {
  CONFIG(AI);
  PROPERTY(mAnimationID);
  PROPERTY(mTakedownState);
  PROPERTY_BOOL(mIsVulnerable);
}

void UGloamAIBehaviorOverride::Start() { UGloamAIBehaviorFSM::Start(); }
void UGloamAIBehaviorOverride::End() { UGloamAIBehaviorFSM::End(); }
BYTE UGloamAIBehaviorOverride::GetOverrideBarkContext(BYTE /*_OverrideState*/) { return 1; }
AGloamPawn_NPC* UGloamAIBehaviorOverride::GetRootPawn() const { return nullptr; }
void UGloamAIBehaviorOverride::StartOverrideBark(AGloamPawn_NPC* /*_Pawn*/) {}
void UGloamAIBehaviorOverride::CarryReactionOver(AGloamPawn_NPC* /*_Pawn*/) {}

UGloamCustomAction* UGloamAIBehaviorOverrideSimple::GetOverrideAnimation() { return nullptr; }
void UGloamAIBehaviorOverrideSimple::Start() { UGloamAIBehaviorOverride::Start(); }
UBOOL UGloamAIBehaviorOverrideSimple::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  return UGloamAIBehaviorOverride::UpdateFSM(_Kind, _State, _DeltaTime);
}
void UGloamAIBehaviorOverrideSimple::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorOverride::OnBehaviorEnded(_Behavior, _EndCode);
}
