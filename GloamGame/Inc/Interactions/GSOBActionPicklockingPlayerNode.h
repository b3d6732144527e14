// The hero picks a lock, tumbler by tumbler: the stick turns the pick round the lock, the trigger
// pressed on a tumbler's target zone sets it after a hold time, pressed off it strains the pick
// and costs an attempt; out of attempts, every tumbler locks again. The lock's progress lives in
// its smart-object properties, so a lock left half-picked resumes where the player left it.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOPicklockFrame.h"
#include "GloamHUD.h"
#include "Pawn/Gloam3CEvent.h"

class FNativePackageContents;
class UAnimNotify_AnimationEvent;
class UGSOConfigDataPickingLock;
class UGSOConfigDataPickingLockInstance;
class UGSOGameplaySettingsPicklock;
struct FGSOPicklockSetting;

// Told to the hero's 3C component manager when a lock opens; the hero's focus state knows it by
// its tag.
class FLockpickSucceeded3CEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FLockpickSucceeded3CEvent, Gloam3CEvent)
  DWORD mFlags = 1;
};

// The picking's angle display on the HUD's canvas while the smart objects' debug word has
// GSODEBUG_LockPickAngles: lines from the screen's centre at the pick's angle and the tumblers'
// targets, and the pick's text. The node refills it each tick; each draw uses it up.
class UGSOPicklockDebugDrawComponent : public UGloamDebugDrawComponent {
  DECLARE_CLASS(UGSOPicklockDebugDrawComponent, UGloamDebugDrawComponent, 0, GloamGame)

public:
  struct FLine {
    // Radians; 1 the radius (a tenth of the screen's width).
    FLOAT Angle = 0.f;
    FLOAT Length = 1.f;
    FColor Color;
  };
  NOT_REFLECTED TArray<FLine> mLines;
  FString mText;

  void DrawDebug(UCanvas* _Canvas) override;
};

class UGSOBActionPicklockingPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionPicklockingPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  // The interactant's lock-picking states: at rest, probing, slipping (an attempt lost), a
  // tumbler set.
  FName mRestAnimState;
  FName mProbeAnimState;
  FName mFailAnimState;
  FName mTumblerSetAnimState;

  INT GetFrameType() const override { return GSOFRAME_Picklock; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnInteractantAnimEnd(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack) override;
  // Until the lock is open.
  UBOOL IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const override;

  // The node's frame on that stack; null when it does not run there.
  FPicklockFrame* FindPicklockFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  // Degrees between a tumbler's target and the pick's angle (radians), the short way round.
  static FLOAT GetTargetDistance(FLOAT _TargetDegrees, FLOAT _AngleRadians);
  // The pick is within the current tumbler's tolerance (scaled by _ToleranceFactor) of its target.
  static UBOOL IsOnTargetZone(const FPicklockFrame& _Frame, FLOAT _ToleranceFactor);
  // The difficulty's lock tolerance factor; 1 without a running game.
  static FLOAT GetLockToleranceFactor();

  // The steps of a tick, in the order the tick runs them.
  void InputStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FPicklockFrame& _Frame,
                 const FGSOPicklockSetting& _Setting, FLOAT _DeltaTime);
  void ProgressStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FPicklockFrame& _Frame,
                    const FGSOPicklockSetting& _Setting, FLOAT _DeltaTime);
  void FeedbackStep(FPicklockFrame& _Frame, const FGSOPicklockSetting& _Setting, const UGSOGameplaySettingsPicklock& _Settings);
  void TargetZoneSoundStep(UGSOBehaviorTreeInstance* _Instance, const FPicklockFrame& _Frame);
  void AnimationStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FPicklockFrame& _Frame);
  // The lock's progress into its properties.
  void SaveStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, const FPicklockFrame& _Frame);

private:
  // The lock's instance and its gameplay settings; FALSE when either is missing.
  static UBOOL GetLockData(const FPicklockFrame& _Frame, UGSOConfigDataPickingLockInstance*& _OutInstance,
                           UGSOGameplaySettingsPicklock*& _OutSettings);
  // The interactant's animation state as the object's property holds it; None without one.
  static FName GetInteractantAnimState(const FPicklockFrame& _Frame);
  // Relocks every tumbler and gives the attempts again.
  void RelockAll(FPicklockFrame& _Frame, const FGSOPicklockSetting& _Setting) const;
  void DrawAngleDisplay(const FPicklockFrame& _Frame, FLOAT _ToleranceFactor) const;
};

void RegisterSmartObjectPicklockingNatives(FNativePackageContents& P);
