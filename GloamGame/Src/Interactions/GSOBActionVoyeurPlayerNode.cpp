/*
 * Runs a player node that announces its start and end as behavior tree events and supplies a
 * limited view based on a pawn's rotation. Start and end both go through SendVoyeurEvent, with the
 * values 1 and 0. If the start's event cannot be sent, the node completes at once.
 */
#include "GSOBActionVoyeurPlayerNode.h"

#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOBActionVoyeurPlayerNode) {}

UBOOL UGSOBActionVoyeurPlayerNode::SendVoyeurEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                   INT _Value) const {
  // Each missing piece, from the owner to the setup's prefab and the local controller, leads to
  // FALSE with no event sent.
  AActor* Owner = _Instance ? _Instance->GetOwnerActor() : nullptr;
  IGloamSmartObjectInterface* SmartObject = Owner ? InterfaceCast<IGloamSmartObjectInterface>(Owner) : nullptr;
  if (!SmartObject) return FALSE;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  auto* Setup = Cast<UGSOConfigDataSetupVoyeurismInstance>(SmartObject->FindConfigDataType(UGSOConfigDataSetupVoyeurism::StaticClass(), Group));
  if (!Setup || !Setup->mPrefab || !GetLocalGloamPlayerController()) return FALSE;
  // &_Value points to this function's own parameter, so the pointer is valid only until
  // SendVoyeurEvent returns.
  _Instance->NotifyEvent(_Stack, GSONOTIFY_Voyeur, Group, Owner, &_Value);
  return TRUE;
}

void UGSOBActionVoyeurPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  // The base may have ended the node already (no frame).
  if (!FindPlayerFrame(_Stack)) return;
  if (!SendVoyeurEvent(_Instance, _Stack, 1)) CompletePlayerNode(_Instance, _Stack, TRUE);
}

void UGSOBActionVoyeurPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Sent before the base ends the node. The result is ignored: if a required piece is missing, the
  // end simply goes unannounced.
  SendVoyeurEvent(_Instance, _Stack, 0);
  Super::OnActionEnd(_Instance, _Stack);
}

FRotator UGSOBActionVoyeurPlayerNode::GetViewRotation(FRotator& _OutRotation, FLOAT /*_DeltaTime*/, FRotator& /*_HeroRotation*/,
                                                      AGloamPawn_Hero* _Hero) {
  // The wider pawn type lets the local controller's pawn stand in when no hero is passed.
  const APawn* Pawn = _Hero;
  if (!Pawn) {
    const AGloamPlayerController* Controller = GetLocalGloamPlayerController();
    Pawn = Controller ? Controller->Pawn : nullptr;
  }
  return _OutRotation = Pawn ? Pawn->Rotation : FRotator();
}

void UGSOBActionVoyeurPlayerNode::GetViewLimits(FViewLimits& _OutLimits) const {
  _OutLimits.PitchMin = -GSOVOYEUR_ViewLimit;
  _OutLimits.PitchMax = GSOVOYEUR_ViewLimit;
  _OutLimits.YawMin = -GSOVOYEUR_ViewLimit;
  _OutLimits.YawMax = GSOVOYEUR_ViewLimit;
  // The flag is added with |=, so other bits already set in the limits are kept.
  _OutLimits.Flags |= VIEWLIMITS_Set;
}

void RegisterSmartObjectVoyeurNatives(FNativePackageContents& P) { P.Class<UGSOBActionVoyeurPlayerNode>(); }
