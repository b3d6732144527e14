// The player nodes of a carried object: holding it for good (persistent pickup), and holding,
// aiming and throwing a breakable.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"

class AGSOBreakable;
class UGSOGameplaySettingsThrow;

class UGSOBActionPersistentPickupPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionPersistentPickupPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

protected:
  void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame) override;
  void OnAnimationEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                        FName _Event, UBOOL _bAnimationEnd) override;
};

class UGSOBActionThrowPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionThrowPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  UGSOGameplaySettingsThrow* mSettings = nullptr;

  INT GetFrameType() const override { return GSOFRAME_Throw; }
  // The hero's view, raised by the launch angle: the direction the object leaves in.
  FVector ComputeLaunchDirection(const FGSOBehaviorThrowFrame& _Frame) const;
  // The settings in use: the node's, else the class defaults.
  const UGSOGameplaySettingsThrow& GetSettings() const;

protected:
  void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame) override;
  void OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                      FLOAT _DeltaTime) override;
  void OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) override;
  UBOOL OnInputAction(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame, FName _Action) override;
  void OnAnimationEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                        FName _Event, UBOOL _bAnimationEnd) override;

private:
  // Enables or disables input actions through the hero's 3C component manager, in order.
  void SetActions(const FComplexInteractionFrame& _Frame, UBOOL _bEnable, std::initializer_list<const TCHAR*> _Actions) const;
  void UpdateAimDisplay(FGSOBehaviorThrowFrame& _Frame) const;
  void Release(FGSOBehaviorThrowFrame& _Frame, AGSOBreakable* _Object) const;
  // Hides the aim display and clears its path.
  static void HideAimDisplay(FGSOBehaviorThrowFrame& _Frame);
};
