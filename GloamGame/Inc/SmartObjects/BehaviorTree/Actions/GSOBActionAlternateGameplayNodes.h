// The action nodes that switch the player into another way of playing while an interaction lasts
// (lock picking in front of a close-up lock, peeking through a keyhole, a screen effect) and back.
// Each set-up runs twice: with mEnable set it spawns its prefab and pushes its effect, with it
// clear it removes what the enable run left in the object's configuration instance. All complete
// as they start; missing data, manager, controller or hero skip the steps that need them.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "GloamPostProcessEffectManager.h"
#include "UnMatrix.h"

class UGSOConfigDataSetupAlternateGameplayInstance;

// The screen effect of an alternate gameplay (the set-up instance's mPostProcess): how long it
// holds (0: until the disable run), how long it takes to leave, and its layers.
class UGSOPostProcessPreset : public UObject {
  DECLARE_CLASS(UGSOPostProcessPreset, UObject, 0, GloamGame)

public:
  FLOAT mHoldTime = 0.f;
  FLOAT mBlendOutTime = 0.f;
  FPostProcessSettings mEffectSettings;
};

class UGSOBActionSetupAlternateGameplay : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetupAlternateGameplay, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  BITFIELD mEnable : 1 = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  // The frame the prefab is spawned in (row vectors, translation in the last row); the identity
  // here.
  virtual FMatrix GetAnchorTransform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);

protected:
  // The object's set-up instance for the action's group; null without one.
  UGSOConfigDataSetupAlternateGameplayInstance* FindSetupData(UGSOBehaviorTreeInstance* _Instance,
                                                              UGSOBehaviorExecutionStack* _Stack, UClass* _Class) const;

private:
  // The base steps, without the completion.
  void SetupPrefabAndEffect(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  void SpawnPrefab(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                   UGSOConfigDataSetupAlternateGameplayInstance* _Setup);
};

// Places the lock prefab in front of the player's camera, hides the hero and his attachments, and
// hands the lock-picking view its actor.
class UGSOBActionSetupLockpickGameplay : public UGSOBActionSetupAlternateGameplay {
  DECLARE_CLASS(UGSOBActionSetupLockpickGameplay, UGSOBActionSetupAlternateGameplay, CLASS_Config, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  // The player camera's view, or the identity without a local player.
  FMatrix GetAnchorTransform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// Switches the player camera to the object's outside view, aimed from the configured offset, and
// the sound state and the hero's rotation control with it.
class UGSOBActionSetupVoyeurismGameplay : public UGSOBActionSetupAlternateGameplay {
  DECLARE_CLASS(UGSOBActionSetupVoyeurismGameplay, UGSOBActionSetupAlternateGameplay, CLASS_Config, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  // The hero's rotation at the object's location moved by the offset in the hero mesh's frame.
  FMatrix GetAnchorTransform(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// Pushes or removes a named effect of the object's post-process data; the handle of the pushed
// one lives in the group's int property "mPostProcessHandle" (0: none).
class UGSOBActionSetupPostProcessNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetupPostProcessNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  // A value of "SOPostProcessSetupType".
  BYTE mSetupType = 0;
  FName mPostProcessName;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// The values of "SOPostProcessSetupType".
enum SOPostProcessSetupType : BYTE {
  SOPOSTPROCESS_Push = 0,
  SOPOSTPROCESS_Remove = 1,
};
DECLARE_ENUM(SOPostProcessSetupType)

// The alternate gameplays' effects sort above the game's own by this much.
inline constexpr DWORD GSOALTGAMEPLAY_EffectPriorityBase = 512;
// The hero's attachment slots that lock picking hides.
inline constexpr BYTE GSOLockpickHiddenAttachments[] = {3, 6, 7};
// The sound engine's state group of peeking and its two states.
inline constexpr DWORD GSOVoyeurismStateGroup = 0xC5949D75u;
inline constexpr DWORD GSOVoyeurismStateOff = 0x2CA33BDBu;
inline constexpr DWORD GSOVoyeurismStateOn = 0xB992835Au;

class FNativePackageContents;
void RegisterSmartObjectAlternateGameplayNatives(FNativePackageContents& P);
