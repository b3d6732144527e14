#include "Navigation/WaypointAnimationActions.h"

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "GloamAIController.h"
#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UWaypointAction_AnimationBase) {
  PROPERTY(Animations, CPF_Edit);
  PROPERTY_INT(AnimationFlags, CPF_Edit);
}

UGloamAIBehaviorCustomAnimation* UWaypointAction_AnimationBase::CreateAnimationBehaviour(
    UActionPathExecutionContext* /*_Context*/, AGloamPawn_NPC* _NPC, UBOOL _bUseDefinitionDefaults,
    const TArray<FWaypointAnimationEntry>* _Entries) {
  if (!_NPC || !mOwner.mObject || !_NPC->mNPCDefinition) return nullptr;
  auto* Controller = Cast<AGloamAIController>(_NPC->Controller);
  auto* Behavior = ConstructPooledObject<UGloamAIBehaviorCustomAnimation>(_NPC);
  if (!Behavior) return nullptr;
  Behavior->Setup(Controller, _Entries ? *_Entries : Animations, _bUseDefinitionDefaults ? 1 : 0, _NPC->mNPCDefinition,
                  (AnimationFlags & ANIMFLAG_KeepMindsetOne) != 0, (AnimationFlags & ANIMFLAG_LoopList) != 0);
  return Behavior;
}

FString UWaypointAction_AnimationBase::GetDescription() const {
  if (Animations.Num() == 0) return FString(TEXT("None"));
  FString Text;
  for (const FWaypointAnimationEntry& Entry : Animations) {
    Text += FString::Printf(TEXT("%s x%d "), Entry.mAnimation ? *Entry.mAnimation->GetName() : TEXT("None"),
                            Entry.mLoopCount);
  }
  return Text;
}

INT UWaypointAction_AnimationBase::GetStopKind(UActionPathExecutionContext* /*_Context*/) {
  if (Animations.Num() == 0 || !Animations(0).mAnimation) return 0;
  return Animations(0).mAnimation->mStopKind;
}
