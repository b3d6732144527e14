// The game's animation-tree editor classes.
#include "GloamAnimNodes.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"

// CPF_Edit is Unreal's flag for a property that can be edited in the editor. A member left out of
// these blocks is not exposed by them.
IMPLEMENT_STRUCT(FGloamAnimChainEntry, GloamGame) {
  PROPERTY(LoopCount, CPF_Edit);
  PROPERTY(BlendTime, CPF_Edit);
  PROPERTY(MinRate, CPF_Edit);
  PROPERTY(MaxRate, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_AnimChain) {
  CONFIG(Engine);
  PROPERTY(ChainEntries, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_BlendByAngleWithDirection) {
  CONFIG(Engine);
  PROPERTY(VariableName, CPF_Edit);
  PROPERTY(TurnCurve, CPF_Edit);
  // Boolean flags are registered with PROPERTY_BOOL and the other members with PROPERTY; a new
  // flag should follow the same split.
  PROPERTY_BOOL(bMirrorBackTurn, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_BlendListWithTransition) {
  CONFIG(Engine);
  PROPERTY(CurrentChild, CPF_Edit);
  PROPERTY(PendingChild, CPF_Edit);
  PROPERTY(TransitionState, CPF_Edit);
  PROPERTY_BOOL(bAllowTransitionSwitch, CPF_Edit);
  PROPERTY(TransitionSwitchBlendTime, CPF_Edit);
  PROPERTY(VariableName, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_Blend2D) {
  CONFIG(Engine);
  PROPERTY(DefaultInput, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_Blend3Way) {
  CONFIG(Engine);
  PROPERTY(BlendTime, CPF_Edit);
  PROPERTY(Direction, CPF_Edit);
  PROPERTY(Threshold, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_Blend6Way) {
  CONFIG(Engine);
  PROPERTY(BlendTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_Blend8Way) {
  CONFIG(Engine);
  PROPERTY(BlendTime1, CPF_Edit);
  PROPERTY(BlendTime2, CPF_Edit);
  PROPERTY(BlendTime3, CPF_Edit);
  PROPERTY(BlendTime4, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_BlendByBoolean) {
  CONFIG(Engine);
  PROPERTY_BOOL(bDefaultValue, CPF_Edit);
  PROPERTY(BlendTime, CPF_Edit);
}
IMPLEMENT_STRUCT(FGloamChildCondition, GloamGame) {
  PROPERTY(Condition, CPF_Edit);
  PROPERTY(BlendTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_BlendByCondition) {
  CONFIG(Engine);
  PROPERTY(ChildConditions, CPF_Edit);
  PROPERTY(TriggerVariable, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_BlendByFloat) {
  CONFIG(Engine);
  PROPERTY(DefaultValue, CPF_Edit);
  PROPERTY(InitialChild, CPF_Edit);
  PROPERTY(BlendTimeUp, CPF_Edit);
  PROPERTY(BlendTimeDown, CPF_Edit);
  PROPERTY(SwitchPoint, CPF_Edit);
  PROPERTY(Thresholds, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_BlendByInteger) {
  CONFIG(Engine);
  PROPERTY(DefaultValue, CPF_Edit);
  PROPERTY(ChildBlendTimes, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_BlendByEnum) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNode_PlantTurn) {
  CONFIG(Engine);
  // The four variable members are names of blackboard entries, not values. The handler skips the
  // work tied to a None name, and a None AngleVariable stops its whole tick.
  PROPERTY(AngleVariable, CPF_Edit);
  PROPERTY(CommandVariable, CPF_Edit);
  PROPERTY(StartPhaseVariable, CPF_Edit);
  PROPERTY(RatioVariable, CPF_Edit);
  // In degrees, the upper end of a full-circle window: 180 accepts angles above -180 up to 180,
  // and 225 those above -135 up to 225.
  PROPERTY(MaxAngle, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_SmartObjectBase) {
  CONFIG(Engine);
  PROPERTY(SwitchBlendTime, CPF_Edit);
}

void UGloamAnimNode_SmartObjectBase::GetChildSources(TArray<FAnimNodeChildSource>& Out) const {
  // Out may already hold sources from the caller, so only those added by the base call are
  // counted.
  const INT First = Out.Num();
  UGloamAnimNode_BlendListWithTransition::GetChildSources(Out);
  const INT Count = Out.Num() - First;
  // Keeps an empty source just before the last one. Sources A, B, C become A, B, empty, C, while a
  // list whose second last name is None stays as it is. Count > 1 ensures that the entry looked at
  // is this node's own. Child indices depend on this order, as the last source moves up by one.
  if (Count > 1 && !Out[Out.Num() - 2].Name.IsNone()) Out.InsertItem(FAnimNodeChildSource(), Out.Num() - 1);
}
IMPLEMENT_CLASS(UGloamAnimNode_SmartObjectBlend) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNode_SmartObjectInteractantBlend) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNode_SmartObjectIsInteractingBlend) { CONFIG(Engine); }
IMPLEMENT_STRUCT(FGloamTransitionListElement, GloamGame) {
  PROPERTY(FromChild, CPF_Edit);
  PROPERTY(ToChild, CPF_Edit);
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(Reserved, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_TransitionList) {
  CONFIG(Engine);
  PROPERTY(Transitions, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_TurnOnSpot) {
  CONFIG(Engine);
  // In seconds; zero makes the weights jump to their target in one tick.
  PROPERTY(BlendDuration, CPF_Edit);
  // Both speeds are in degrees per second. The threshold is where the turn clip reaches full
  // weight, the reference is the yaw speed at which it plays at normal rate.
  PROPERTY(SpeedThreshold, CPF_Edit);
  PROPERTY(ReferenceSpeed, CPF_Edit);
  // Counted in ticks, not seconds, so the smoothing time changes with the frame rate. Values below
  // 1 act as 1.
  PROPERTY(SmoothingFrames, CPF_Edit);
  PROPERTY_BOOL(bScalePlayRate, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNode_TickChildren) {
  CONFIG(Engine);
  PROPERTY(VariableName, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimNodeSequence_RandomStart) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimNodeSlotWithAdditive) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAnimSeq_ByFloat) {
  CONFIG(Engine);
  PROPERTY(VariableName, CPF_Edit);
  PROPERTY(RangeMin, CPF_Edit);
  PROPERTY(RangeMax, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamAnimSeq_PlantAndTurnZero) {
  CONFIG(Engine);
  PROPERTY_BOOL(bAddAnimInfoOffset, CPF_Edit);
  PROPERTY(PhaseLength, CPF_Edit);
}
