// The hiding spot: the hero stays inside a cupboard or a hollow, may look round within 45 degrees,
// and leaves normally (the tree ends the node) or rushes out with his own button. Hiding and
// leaving go out on the hero's message bus, with the time hidden and the way out.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "Interactions/GSOHidingSpotFrames.h"

// Both holding interactions look round at most this far each way, in pitch and yaw (45 degrees).
inline constexpr INT GSOHOLD_ViewLimit = 8192;

// An override of the hero's rotation control that runs at the start is dropped at once, so the
// interaction's view takes over from where it stands.
void ReleaseRotationOverride(AGloamPawn_Hero* _Hero);
// Plus and minus GSOHOLD_ViewLimit in pitch and yaw, set.
void GetHoldViewLimits(FViewLimits& _OutLimits);

class FNativePackageContents;

class UGSOBActionHidingSpotPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionHidingSpotPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_HidingSpot; }
  UBOOL ProvidesViewLimits() const override { return TRUE; }
  UBOOL AllowsFreeLook() const override { return FALSE; }
  UBOOL UsesAnimListener() const override { return FALSE; }
  void GetViewLimits(FViewLimits& _OutLimits) const override { GetHoldViewLimits(_OutLimits); }

protected:
  void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame) override;
  void OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                      FLOAT _DeltaTime) override;
  void OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) override;
};

// The hiding spot and the assembly line.
void RegisterSmartObjectHidingSpotNatives(FNativePackageContents& P);
