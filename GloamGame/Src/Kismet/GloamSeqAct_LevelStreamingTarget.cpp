/*
 * Sets the streaming target mode on the world info and, in actor mode, the target actor, taken
 * from the action's variable links.
 */
#include "GloamSeqAct_LevelStreamingTarget.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamSeqAct_LevelStreamingTarget) {
  CONFIG(Engine);
  PROPERTY(mTargetMode, CPF_Edit);
}

void UGloamSeqAct_LevelStreamingTarget::Activated() {
  Super::Activated();
  AWorldInfo* Info = GetWorldInfo();
  if (!Info) return;
  // Cleared first so that the other modes, or a failed search, leave no earlier actor behind.
  Info->StreamingTargetActor = nullptr;
  Info->StreamingTargetMode = mTargetMode;
  if (mTargetMode != MODE_Actor) return;
  AActor* Target = nullptr;
  // Looks at the first variable of each link and stops at the first actor found.
  for (INT Index = 0; Index < VariableLinks.Num() && !Target; ++Index) {
    const FSeqVarLink& Link = VariableLinks(Index);
    USeqVar_Object* Variable = Link.LinkedVariables.Num() > 0 ? Cast<USeqVar_Object>(Link.LinkedVariables(0)) : nullptr;
    UObject** Ref = Variable ? Variable->GetObjectRef(0) : nullptr;
    Target = Ref ? Cast<AActor>(*Ref) : nullptr;
  }
  if (Target) {
    Info->StreamingTargetActor = Target;
    return;
  }
  warnf(TEXT("UGloamSeqAct_LevelStreamingTarget: Specified target is invalid or not an actor"));
  Info->StreamingTargetMode = 0;
}
