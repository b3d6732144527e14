// Peeking: the hero looks through a keyhole, a crack or a window of a smart object. The node tells
// the object's listeners that the peek starts and stops, so the level script stages what he sees,
// and holds the view turned the hero's way, free to turn 30 degrees each way in pitch and yaw.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOVoyeurFrame.h"

// 30 degrees in rotator units (65536 / 12, truncated).
inline constexpr INT GSOVOYEUR_ViewLimit = 5461;

class UGSOBActionVoyeurPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionVoyeurPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_Voyeur; }
  // The base's start, then the listeners hear the peek start; without the voyeurism set-up the
  // node ends at once.
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  // The listeners hear the peek stop (only with the set-up), then the base's end.
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;

  UBOOL ProvidesViewLocation() const override { return TRUE; }
  UBOOL ProvidesViewRotation() const override { return TRUE; }
  UBOOL ProvidesViewLimits() const override { return TRUE; }
  UBOOL AllowsFreeLook() const override { return FALSE; }
  // The hero's own rotation.
  FRotator GetViewRotation(FRotator& _OutRotation, FLOAT _DeltaTime, FRotator& _HeroRotation, AGloamPawn_Hero* _Hero) override;
  void GetViewLimits(FViewLimits& _OutLimits) const override;

  // Tells the object's listeners the peek's value (1 start, 0 end); FALSE, telling no one, without
  // the voyeurism set-up naming its object or without a local player.
  UBOOL SendVoyeurEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, INT _Value) const;
};

class FNativePackageContents;
void RegisterSmartObjectVoyeurNatives(FNativePackageContents& P);
