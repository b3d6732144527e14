// The pickpocketing action nodes: the player's focus pickpocket of an NPC's loot slots, and the
// single-loot pickpocket of one pick-up. The AI tells a running pickpocket from other interactions
// by their classes.
#pragma once

#include "Interactions/GSOBActionComplexInteractionNodeBase.h"
#include "Interactions/GSOPickPocketFrames.h"

class UGloamPickPocketAudioSettings;

class UGSOBActionPickPocketPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionPickPocketPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_PickPocket; }
  // Only behind a character that is not aware of the hero.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  UBOOL ProvidesViewLocation() const override { return TRUE; }
  UBOOL AllowsFreeLook() const override { return FALSE; }
  UBOOL UsesAnimListener() const override { return FALSE; }
  UBOOL IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const override {
    (void)_Instance, (void)_Stack;
    return FALSE;
  }

  FPickPocketFrame* FindPickPocketFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  // The remaining slot nearest the middle of the camera's view; -1 when none remains.
  static INT ChooseNextLootSlot(const FPickPocketFrame& _Frame);
  // How far from the view's centre a direction lies: pitch² + yaw² of its normalised difference
  // from the view rotation (roll ignored). A half turn on both axes scores 2^31.
  static QWORD ScoreLootDirection(const FRotator& _Direction, const FRotator& _View);
  // The gauge's progress 0..1 of the current item's timer, the items done counted whole.
  static FLOAT GetGaugeProgress(const FPickPocketFrame& _Frame, INT _SlotsTaken, FLOAT _BaseTime, FLOAT _ExtraTime);

protected:
  void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame) override;
  void OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                      FLOAT _DeltaTime) override;
  void OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) override;

private:
  void AimAtLootSlot(FPickPocketFrame& _Frame) const;
  void UpdateGauge(const FPickPocketFrame& _Frame) const;
};

class UGSOBActionSingleLootPickpocketNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionSingleLootPickpocketNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  // The smart object's FOV and look-at configuration entries applied while the hold runs.
  FName mFOVEntry;
  FName mLookAtEntry;
  BYTE mLookAtFlag = 0;

  INT GetFrameType() const override { return GSOFRAME_SingleLootPickpocket; }
  // A pick-up lying in the world, or carried by a character that is not aware of the hero.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  UBOOL ProvidesViewLocation() const override { return FALSE; }
  UBOOL AllowsFreeLook() const override { return FALSE; }
  UBOOL IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const override {
    (void)_Instance, (void)_Stack;
    return FALSE;
  }

  FSingleLootPickpocketFrame* FindSingleLootFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  // "mPickpocketSucceed" is an integer, byte or boolean property: read and written by its kind.
  static UBOOL IsSucceedSet(const FGSOPropertyHandle& _Succeed);
  static void WriteSucceed(const FGSOPropertyHandle& _Succeed, INT _Value, UObject* _Instigator);

protected:
  void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame) override;
  void OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                      FLOAT _DeltaTime) override;
  void OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) override;
};

// The hero's yaw relative to the victim's, wrapped to -32768..32767.
INT GetPickPocketRelativeYaw(INT _HeroYaw, INT _VictimYaw);
// The point in the victim's frame, as the hero's reach takes it: only its side and height (X 0).
FVector GetPickPocketReachOffset(const FVector& _VictimLocation, const FRotator& _VictimRotation, const FVector& _Point);
// The hero reaches for the point on the victim: his pending action data, aimed at the point, goes
// to his 3C components with the offset.
void SendPickPocketReachEvent(AGloamPawn_Hero* _Hero, const AActor* _Victim, const FVector& _Point);

// The steal's start, end and success sounds, on the hero; an end without its sound stops the start.
void PostPickPocketSound(class UAkEvent* _Event);
void PlayPickPocketEndSound(const UGloamPickPocketAudioSettings* _Audio);
