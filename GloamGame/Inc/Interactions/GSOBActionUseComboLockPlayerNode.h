// The combination lock: slots (wheels, levers, tiles) each holding a state within its own range.
// The player moves between slots and steps the current one up or down; the lock is solved when
// every slot shows its digit of the code. The node animates nothing itself: each change goes to
// the level script through the lock's events, and a level script may take control away (the
// override). It never completes on success: the tree ends it on "mSucceeded".
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOComboLockFrame.h"

class FNativePackageContents;

class UGSOBActionUseComboLockPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionUseComboLockPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_ComboLock; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  UBOOL ProvidesViewLocation() const override { return FALSE; }
  UBOOL AllowsFreeLook() const override { return FALSE; }

  // The node's frame on that stack; null when it does not run there.
  FGSOComboLockFrame* FindComboLockFrame(const UGSOBehaviorExecutionStack* _Stack) const;
};

void RegisterSmartObjectComboLockNatives(FNativePackageContents& P);
