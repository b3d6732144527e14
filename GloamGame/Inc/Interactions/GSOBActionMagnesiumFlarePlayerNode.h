// The use of a magnesium flare: the hero takes it in hand, readies it and throws it. The node opens
// and closes the input actions that lead from one step to the next, and once the throw animation
// ends it spawns the flare's effect at the hero, takes the flares out of the inventory and ends.
// It runs on the throw's frame: the timer re-arms the throw, the flags say thrown and ready.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"

class AGloamSmartObject;
class UGSOGameplaySettingsThrow;

// The flare's flags in the frame's throw flags.
inline constexpr DWORD GSOFLARE_Thrown = 0x2;
inline constexpr DWORD GSOFLARE_Ready = 0x4;
// The analog throw counts as fully pressed this close to 1.
inline constexpr FLOAT GSOFLARE_FullPressTolerance = 0.0001f;

class UGSOBActionMagnesiumFlarePlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionMagnesiumFlarePlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  // Its swap delay is the flare's re-arm delay.
  UGSOGameplaySettingsThrow* mThrowSettings = nullptr;
  // The smart object's FX-event component that lists the flare's effects, and the effect to spawn.
  FName mFXEventComponentName;
  FName mFXEventName;
  INT mUnused = 0;

  INT GetFrameType() const override { return GSOFRAME_Throw; }
  UBOOL ProvidesViewLocation() const override { return FALSE; }
  UBOOL AllowsFreeLook() const override { return FALSE; }
  // The settings' swap delay (the class defaults' without settings).
  FLOAT GetRearmDelay() const;
  // Whether an analog trigger value counts as fully pressed.
  static UBOOL IsFullyPressed(FLOAT _Value) { return Abs(_Value - 1.f) < GSOFLARE_FullPressTolerance; }
  // The flare's effects of the owner's FX-event component at the hero; the number spawned.
  INT SpawnFlareEffect(AGloamSmartObject* _Owner, AGloamPawn_Hero* _Hero) const;

protected:
  void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame) override;
  void OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                      FLOAT _DeltaTime) override;
  void OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) override;
  UBOOL OnInputAction(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame, FName _Action) override;
  void OnAnimationEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                        FName _Event, UBOOL _bAnimationEnd) override;

private:
  // The stack the node runs on, kept by the hooks that have none.
  UGSOBehaviorExecutionStack* FindStack(UGSOBehaviorTreeInstance* _Instance, const FComplexInteractionFrame& _Frame) const;
};

class FNativePackageContents;
void RegisterSmartObjectMagnesiumFlareNatives(FNativePackageContents& P);
