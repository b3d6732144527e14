// The natives the debug cheat menu's script callbacks call: post-process switches, the marketing
// free camera's field of view and depth of field, the HUD's tweak and render modes, debug switches
// of the cloak light test and of the challenge mode, a money cheat, the difficulty, the smart-object
// streaming multiplier and a jump to a level's remote event. Each does nothing without a running
// game unless said otherwise.
#pragma once

#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class UGloamUICheatMenuCBBase : public UObject {
  DECLARE_CLASS(UGloamUICheatMenuCBBase, UObject, CLASS_Transient, GloamGame)
};

class UGloamUICheatMenuCallbacks : public UGloamUICheatMenuCBBase {
  DECLARE_CLASS(UGloamUICheatMenuCallbacks, UGloamUICheatMenuCBBase, CLASS_Transient, GloamGame)

public:
  SCRIPT_NATIVE(void, Set_GCloakLightTestDebug_Variable, (INT _Value))
  // The cheat menu's difficulty choice, as it passes it.
  SCRIPT_NATIVE(void, DifficultyModeChanged, (BYTE _Index, const FString& _Value, const FString& _Category, const FString& _Name))
  // The massive IAV manager's forced instantiation, switched on (non-zero) or off.
  SCRIPT_NATIVE(void, ForceMIAVInstanciation, (INT _bForce))
  // "Marketing.FOV": the free camera's angle and the player camera's overridden field of view.
  SCRIPT_NATIVE(void, OverrideFOV, (UBOOL _bOn))
  // "Marketing.DOF": a depth-of-field effect of its own (made once) and its five settings.
  SCRIPT_NATIVE(void, OverrideDOF, (UBOOL _bOn))
  // The game menu's movie between its own size and a third of it.
  SCRIPT_NATIVE(void, ToggleTweakMode, ())
  // Every "General.PostProcessEffects" "Hide <kind>" switch set to the value, each heard by its own
  // callback.
  SCRIPT_NATIVE(void, HideAllPPE, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideDOF, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideDOFSimple, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideColorCorrection, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideMotionBlur, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideMotionBlurFake, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideBlind, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideLens, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideRadialBlur, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideWind, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideFog, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HidePan, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideBloom, (UBOOL _bHide))
  SCRIPT_NATIVE(void, HideProxyLight, (UBOOL _bHide))
  // 100 "Core_Gold" into the hero's inventory.
  SCRIPT_NATIVE(void, InventorySystemAddMoney, ())
  // 2 hides the HUD elements once more, 0 and 1 give one hide back; the HUD keeps the mode.
  SCRIPT_NATIVE(void, HUDRenderModeChanged, (INT _Mode))
  SCRIPT_NATIVE(void, ToggleDemoMode, ())
  SCRIPT_NATIVE(void, ToggleChallengeSoundFXEnabled, (INT _Value))
  SCRIPT_NATIVE(void, ToggleChallengeConditionHeroSpotted, (INT _Value))
  SCRIPT_NATIVE(void, ToggleChallengeLootMarkerOffset, (INT _Value))
  SCRIPT_NATIVE(void, TogglePlayStyleDebug, ())
  // Closes the game menu and fires the current level's first enabled remote event of that name.
  SCRIPT_NATIVE(void, ActivateLevelChangeRemoteEvent, (FName _EventName))

  // The multiplier clamped into [1, 50], stored, and returned.
  SCRIPT_NATIVE(INT, ChangeSOStreamingAsyncLoadingMultiplier, (INT _Multiplier))
  // The debug menu's "Force MIAV Instanciation" choice: index 1 forces, 0 leaves it to the manager.
  SCRIPT_NATIVE(void, OnForceMIAVInstanciationChanged, (BYTE _Index, const FString& _Value, const FString& _Category, const FString& _Name))
  // A "Marketing.DOF" slider moved: the effect's layer takes the five values.
  SCRIPT_NATIVE(void, OnMarketingDOFChanged, (FLOAT _Value, const FString& _Category, const FString& _Name))

private:
  void SetEffectsHidden(const TCHAR* _TypeName, UBOOL _bHide);
};

// The multiplier a squeeze-through gives the asynchronous loader while it runs (1 until changed).
FLOAT GetSOStreamingAsyncLoadingMultiplier();

// The debug switches the cheat menu sets for their systems.
extern INT GCloakLightTestDebug;
extern INT GChallengeSoundFXEnabled;
extern INT GChallengeDebugHeroSpotted;
extern INT GChallengeDebugLootMarkerOffset;
