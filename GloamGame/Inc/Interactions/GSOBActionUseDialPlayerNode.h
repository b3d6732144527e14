// The safe with numbered dials: the hero's hand rests on one dial; the player moves it to the next
// or the previous dial and turns the dial under it one number up or down. The safe is open when
// every dial shows its digit of the code, and the node then completes by itself. Each dial keeps
// its angle in its own mesh's properties, so the dials keep their numbers when the player leaves.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOSafeDialFrame.h"

class FNativePackageContents;

// Number _Number of a dial of _Positions positions sits at this angle, in degrees within [0, 360):
// number 0 at 0, the numbers growing the negative way.
FLOAT GetDialNumberAngle(INT _Number, INT _Positions);
// The number a dial of _Positions positions shows at _Angle degrees (nearest, halves up).
INT GetDialNumberAt(FLOAT _Angle, INT _Positions);

class UGSOBActionUseDialPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionUseDialPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_SafeDial; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  UBOOL ProvidesViewLocation() const override { return FALSE; }
  UBOOL AllowsFreeLook() const override { return FALSE; }

  // The node's frame on that stack; null when it does not run there.
  FGSOSafeDialFrame* FindSafeDialFrame(const UGSOBehaviorExecutionStack* _Stack) const;

protected:
  // The hand's reach to another dial goes out, across and in, one animation end at a time.
  void OnAnimationEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                        FName _Event, UBOOL _bAnimationEnd) override;
};

void RegisterSmartObjectSafeDialNatives(FNativePackageContents& P);
