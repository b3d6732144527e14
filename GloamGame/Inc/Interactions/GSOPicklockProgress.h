// What both lock-picking nodes share of a lock: its smart object, its progress properties (read as
// 0 when missing, written through the setter of their kind so that watchers hear of it), the save
// of the frame's progress into them, the picked lock's end (unlocked, told to the hero, published),
// the picking's camera shake and its contextual action.
#pragma once

#include "UnName.h"

class AGloamPawn_Hero;
class AGloamSmartObject;
class UGloamShakeSystemComponent;
class UGloamSmartObjectManager;
class UGloamSmartObjectSystemComponent;
class UGloamUIContextualActionsComponent;
class UGSOBehaviorTreeInstance;
struct FPicklockFrame;

namespace GSOPicklock {

// The camera shake kinds of the picking: on or near the target, and forcing.
inline constexpr INT SpotShakeKind = 5;
inline constexpr INT ForceShakeKind = 6;

UGloamSmartObjectSystemComponent* LockComponent(const UGSOBehaviorTreeInstance* _Instance);
AGloamSmartObject* LockObject(const UGSOBehaviorTreeInstance* _Instance);
UGloamSmartObjectManager* SmartObjectManager();
// A bit of the smart-object manager's debug word; none without a running game.
UBOOL HasDebugFlag(DWORD _Flag);

// A missing property reads as 0 and takes nothing.
INT ReadLockInt(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Name);
FLOAT ReadLockFloat(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Name);
void WriteLockInt(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Name, INT _Value);
void WriteLockFloat(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Name, FLOAT _Value);

// "mCurrentTargetIndex", "mTumblerLocked" (a bit per tumbler still locked, of the first
// _TumblerCount), "mRemainingAttempts" and "mFailProgress" from the frame.
void SaveLockProgress(const UGSOBehaviorTreeInstance* _Instance, FName _Group, const FPicklockFrame& _Frame, INT _TumblerCount);
// The lock is open: "mIsUnlocked", the hero's 3C machine told, and the lock-picked message with
// "mFocusUsed" and "mTimeSpent" when the statistics publisher has subscribers.
void OnLockPicked(const UGSOBehaviorTreeInstance* _Instance, FName _Group, AGloamPawn_Hero* _Hero);

// The frame's hero's shakes; null without them.
UGloamShakeSystemComponent* HeroShakes(const FPicklockFrame& _Frame);
// The picking's shake: that of the frame's kind is replaced when the kind changes, then the
// kind's shake runs at the amplitude (PICKLOCK_NoShake has none).
void ApplyLockShake(FPicklockFrame& _Frame, INT _Kind, FLOAT _Amplitude);
// The contextual-action prompt of the picking, and the HUD's component that shows it.
const FName& PickLockTumblerAction();
UGloamUIContextualActionsComponent* ContextualActions();

}  // namespace GSOPicklock
