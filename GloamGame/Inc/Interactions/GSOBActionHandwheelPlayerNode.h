// The handwheel: the hero turns a wheel (a valve, a winch) by circling the interaction stick. Each
// tick the smoothed stick's change of angle becomes a part of a turn, limited to the wheel's
// rates, that moves "mTurnCounter" between 0 and the wheel's turn target; turning past the far end
// plays a failure animation and puts the counter back at that end. The wheel's state lives in its
// smart-object properties, so the tree and the level script see it and a later run goes on from it.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOHandwheelFrame.h"

class FNativePackageContents;
class UAnimNotify_AnimationEvent;
class UGloamAudioCueDescription;
class UGSOConfigDataHandwheel;
class UGSOConfigDataHandwheelInstance;

// The global game parameter of the wheel's turning sound, and how it moves to a new value.
inline constexpr DWORD HANDWHEEL_TurnSpeedRTPC = 0x4A4F6CA9;
inline constexpr INT HANDWHEEL_TurnSpeedTransitionMs = 80;
// The camera shake of a fast turn.
inline constexpr INT HANDWHEEL_ShakeKind = 7;
// A turn of less than this (in turns) is no turn.
inline constexpr FLOAT HANDWHEEL_StillTurn = 0.0001f;

class UGSOBActionHandwheelPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionHandwheelPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  // The noise the wheel makes for the AI when turned fast (its enabled bit, radius and kind).
  UGloamAudioCueDescription* mTurnNoiseEvent = nullptr;

  INT GetFrameType() const override { return GSOFRAME_Handwheel; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  // The end of a failure animation lets the wheel turn again.
  void OnInteractantAnimEnd(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack) override;

  // The node's frame on that stack; null when it does not run there.
  FHandwheelFrame* FindHandwheelFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  static UGSOConfigDataHandwheelInstance* GetConfiguration(const FHandwheelFrame& _Frame);
  static UGSOConfigDataHandwheel* GetTemplate(const FHandwheelFrame& _Frame);

  // -- The stick's turn ---------------------------------------------------------------------------
  // The stick smoothed from the last tick's (_Previous) toward this tick's, with a 1/6 s lag.
  static FVector2D SmoothStick(const FVector2D& _Previous, const FVector2D& _Stick, FLOAT _DeltaTime);
  // Turns from one stick direction to the next, the short way round; clockwise is positive.
  static FLOAT GetTurnAmount(const FVector2D& _From, const FVector2D& _To);
  // A turn of _MaxRate turns a second at most and of _Threshold at least, once it reaches that.
  static FLOAT LimitTurnRate(FLOAT _Turn, FLOAT _DeltaTime, FLOAT _MaxRate, FLOAT _Threshold);

  // -- The wheel ----------------------------------------------------------------------------------
  UBOOL CanTurn(const FHandwheelFrame& _Frame, FLOAT _Turn) const;
  UBOOL IsComplete(const FHandwheelFrame& _Frame) const;
  UBOOL IsAtRest(const FHandwheelFrame& _Frame) const;
  void UpdateCompletion(UGSOBehaviorTreeInstance* _Instance, FHandwheelFrame& _Frame) const;
  void UpdateWheelPositions(UGSOBehaviorTreeInstance* _Instance, FHandwheelFrame& _Frame) const;
  // The camera shake, the AI noise and the turning sound of a turn of _Turn this tick.
  void UpdateTurnFeedback(UGSOBehaviorTreeInstance* _Instance, FHandwheelFrame& _Frame, FLOAT _DeltaTime, FLOAT _Turn) const;
  static void SetTurnSpeedParameter(FLOAT _Value);

  // The shake's scale and the sound's value of a turn of _Turn turns where _MaxTurn is the most a
  // tick allows and _ShakeTurn the turn the shake starts above.
  static FLOAT GetShakeScale(FLOAT _Turn, FLOAT _MaxTurn, FLOAT _ShakeTurn);
  static FLOAT GetTurnSpeedValue(FLOAT _Turn, FLOAT _MaxTurn);

private:
  void TurnStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FHandwheelFrame& _Frame, FLOAT _DeltaTime,
                FLOAT _Turn, UBOOL _bStill, FLOAT _SmoothedLength, FLOAT _PreviousLength);
};

void RegisterSmartObjectHandwheelNatives(FNativePackageContents& P);
