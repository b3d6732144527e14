// The hero works a medallion lock: four concentric rings of eight positions, 45 degrees apart. He
// selects a ring, turns it one position at a time and tries the combination; the lock is solved
// when every ring stands at its solution. The puzzle's state lives in the object's properties, so
// a medallion left half-turned keeps its rings and level scripts can read and set them.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOMedallionFrame.h"

class FNativePackageContents;
class UAnimNotify_AnimationEvent;
class UGSOConfigDataMedallionInsertInstance;

class UGSOBActionUseMedallionPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionUseMedallionPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_Medallion; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  // The end of a button animation brings the hands back to idle.
  void OnInteractantAnimEnd(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack) override;
  UBOOL ProvidesViewLocation() const override { return FALSE; }
  UBOOL AllowsFreeLook() const override { return FALSE; }
  UBOOL IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const override {
    (void)_Instance, (void)_Stack;
    return FALSE;
  }
  // The hands pressed the ring button ("MedallionRingActivate"): the selected ring becomes active.
  SCRIPT_NATIVE(void, OnMedallionAnimationEvent, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))

  // The node's frame on that stack; null when it does not run there.
  FGSOMedallionFrame* FindMedallionFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  // The object's entry for the node's group; null when it has none.
  UGSOConfigDataMedallionInsertInstance* FindMedallionEntry(const UGSOBehaviorTreeInstance* _Instance,
                                                            const UGSOBehaviorExecutionStack* _Stack) const;

  // Degrees of a position, and the position nearest an angle (halves upwards, 0 to 7).
  static FLOAT PositionAngle(INT _Position);
  static INT AnglePosition(FLOAT _Degrees);
  // The ring selected by a press up or down from ring _Ring.
  static INT RingAbove(INT _Ring);
  static INT RingBelow(INT _Ring);
  // "mMedallionSucceeded": no ring turning and each at its solution.
  void CheckCombination(UGSOBehaviorTreeInstance* _Instance, const FGSOMedallionFrame& _Frame,
                        const UGSOConfigDataMedallionInsertInstance& _Entry) const;

private:
  // Binds every handle of the frame; FALSE when one of them finds no property.
  UBOOL BindProperties(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FGSOMedallionFrame& _Frame) const;
  // The hands' input in idle: a ring selected, turned, or the combination tried. TRUE when the
  // combination was tried: the node completes at the end of the tick.
  UBOOL InputStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGSOMedallionFrame& _Frame, INT _ActiveRing);
  void FocusSoundStep(UGSOBehaviorTreeInstance* _Instance, FGSOMedallionFrame& _Frame, FLOAT _DeltaTime) const;
};

void RegisterSmartObjectMedallionNatives(FNativePackageContents& P);
