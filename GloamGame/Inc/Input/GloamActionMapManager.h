// The action map manager: game code asks for actions, never for buttons. One manager per player
// turns the chosen control scheme into one entry per action, each holding the action's binding
// expression over controller inputs, and adds on top: locks at seven levels (so that several
// systems can block the same action independently), groups and meta groups that lock many actions
// at once, input buffering that keeps a released action alive for a while, a fade-in weight per
// action driven by a curve, Script-level locks kept in checkpoints, the binding texts the UI shows,
// and a status dump. The player input updates it once per frame; the keyboard and mouse add their
// share through the input settings.
//
// It also answers conditions written over action names ("Sprint > 0.5 & !Crouch"), which the
// action maps' own checks use.
#pragma once

#include "ConditionExpression.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class FArchive;
class FOutputDevice;
class UCurve;
class UGloamActionMapScheme;
class UGloamActionMapSchemeList;
class UGloamInputManager;

// Lock levels: bit numbers of an action's lock word. The script enum "ELockLevel" gives each a
// display name ("Lock Level Weapon Menu"), by which the cheats name them.
enum ELockLevel : BYTE {
  ACTIONLOCK_System = 0,
  ACTIONLOCK_3C = 1,
  ACTIONLOCK_3C_HSM = 2,
  ACTIONLOCK_Script = 3,
  ACTIONLOCK_Debug = 4,
  ACTIONLOCK_UI = 5,
  ACTIONLOCK_Gameplay = 6,
  ACTIONLOCK_WeaponMenu = 7,
  ACTIONLOCK_MAX = 8,
};
DECLARE_ENUM(ELockLevel)
using EGloamActionLockLevel = ELockLevel;

// The profile's value that stores the scheme index.
inline constexpr INT PROFILE_ActionMapSchemeValue = 19;

struct FGloamActionMapEntry {
  FConditionNodePtr Binding;
  DWORD LockFlags = 0;
  // The current (buffered) value.
  FLOAT Value = 0.f;
  // How long a released action keeps its last value; 0 is no buffering.
  FLOAT BufferTime = 0.f;
  // The running countdown; -1 while idle.
  FLOAT BufferRemaining = -1.f;
  // Fade-in weight multiplied into the analog value.
  FLOAT Weight = 1.f;
  FLOAT FilterTime = 0.f;
  UCurve* FilterCurve = nullptr;
};

class UGloamActionMapManager : public UObject {
  DECLARE_CLASS(UGloamActionMapManager, UObject, CLASS_Config, GloamGame)

public:
  UGloamActionMapSchemeList* mActionMapSchemeList = nullptr;
  UGloamActionMapScheme* mCurrentScheme = nullptr;
  NOT_REFLECTED TMap<FName, FGloamActionMapEntry> mActionMap;
  NOT_REFLECTED TMap<FName, TArray<FName>> mGroupMap;
  NOT_REFLECTED TMap<FName, TArray<FName>> mMetaGroupMap;
  UGloamInputManager* mInputManager = nullptr;
  BITFIELD mbBufferingEnabled : 1 = 1;
  BITFIELD mbResetBufferedPending : 1 = 0;
  // Where Initialize loads the scheme list from when none is set ("Package.Object").
  FString mActionMapSchemeListPath = TEXT("GloamControls.ActionMapSchemeList");

  // -- Script natives ---------------------------------------------------------------------------
  // Takes the input manager, selects the profile's scheme and builds the group tables.
  SCRIPT_NATIVE(void, Initialize, (UGloamInputManager* _InputManager))
  // GetAnalogAction above 1e-4.
  SCRIPT_NATIVE(UBOOL, IsActionRequested, (FName _Action))
  // 0 while locked; else weight times value, the keyboard and mouse having their say.
  SCRIPT_NATIVE(FLOAT, GetAnalogAction, (FName _Action))
  SCRIPT_NATIVE(void, LockMetaGroup, (FName _MetaGroup, BYTE _Level))
  SCRIPT_NATIVE(void, UnlockMetaGroup, (FName _MetaGroup, BYTE _Level))
  SCRIPT_NATIVE(void, LockGroup, (FName _Group, BYTE _Level))
  SCRIPT_NATIVE(void, UnlockGroup, (FName _Group, BYTE _Level))
  SCRIPT_NATIVE(void, LockAction, (FName _Action, BYTE _Level))
  SCRIPT_NATIVE(void, UnlockAction, (FName _Action, BYTE _Level))
  SCRIPT_NATIVE(UBOOL, IsGroupLocked, (FName _Group))
  SCRIPT_NATIVE(UBOOL, IsActionLocked, (FName _Action))
  SCRIPT_NATIVE(UBOOL, IsActionAvailable, (FName _Action))
  SCRIPT_NATIVE(void, LockGroups, (const TArray<FName>& _Groups, BYTE _Level))
  SCRIPT_NATIVE(void, UnlockGroups, (const TArray<FName>& _Groups, BYTE _Level))
  SCRIPT_NATIVE(void, LockAllGroups, (BYTE _Level))
  SCRIPT_NATIVE(void, UnlockAllGroups, (BYTE _Level))
  // Every group locked at the level, the listed ones unlocked at it (and the reverse).
  SCRIPT_NATIVE(void, LockAllGroupsExcept, (const TArray<FName>& _Groups, BYTE _Level))
  SCRIPT_NATIVE(void, UnlockAllGroupsExcept, (const TArray<FName>& _Groups, BYTE _Level))
  SCRIPT_NATIVE(void, LockActions, (const TArray<FName>& _Actions, BYTE _Level))
  SCRIPT_NATIVE(void, UnlockActions, (const TArray<FName>& _Actions, BYTE _Level))
  // TRUE when the list is not empty and every one is locked.
  SCRIPT_NATIVE(UBOOL, IsGroupsLocked, (const TArray<FName>& _Groups))
  SCRIPT_NATIVE(UBOOL, IsActionsLocked, (const TArray<FName>& _Actions))
  SCRIPT_NATIVE(void, SetActionBuffer, (FName _Action, FLOAT _Seconds))
  SCRIPT_NATIVE(void, ResetAllActionBuffers, ())
  // The buffered values end at the next update.
  SCRIPT_NATIVE(void, ResetAllCurrentlyBufferedActions, ())
  SCRIPT_NATIVE(void, SetActionFilter, (FName _Action, UCurve* _Curve))
  SCRIPT_NATIVE(void, ResetAllActionFilters, ())
  // The groups (those named in the filter, separated by spaces; all for an empty one) with their
  // actions' lock levels, to the log.
  SCRIPT_NATIVE(void, LogStatus, (const FString& _Filter))
  // The actions' lock words, of which only the Script level is kept.
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (TArray<BYTE>& _Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (const TArray<BYTE>& _Record))
  // Clamped to the schemes there are; stored in the profile; the bus is told.
  SCRIPT_NATIVE(void, SetActionMapScheme, (INT _Index))
  SCRIPT_NATIVE(void, UpdateRemotePlayActionMapScheme, ())

  // -- Further operations ------------------------------------------------------------------------
  // Once per frame: fade-in weights, binding values, buffering, then the input settings' frame.
  virtual void UpdateActionMap(FLOAT _DeltaTime);
  virtual void UnlockAllActions();
  // All actions for a group of None, else the group's.
  virtual void GetActionNames(TArray<FName>& _OutNames, FName _Group) const;
  // The binding's description, or (while the keyboard and mouse are in use, unless forced) the
  // key text of the input settings.
  virtual void GetActionBindingText(FString& _OutText, FName _Action, UBOOL _bIncludeState, UBOOL _bForceBinding);
  // Per key the action shares in the current scheme, that key's other actions.
  virtual void GetActionsSharingKeys(FName _Action, TArray<FName>& _OutActions) const;
  // Rebuilds the entries from the scheme; the locks survive.
  void ApplyScheme(UGloamActionMapScheme* _Scheme);

  // -- Conditions over actions --------------------------------------------------------------------
  // Defines the action (without a binding) when new.
  void SetActionValue(FName _Action, FLOAT _Value);
  // 0 for an action the map does not hold.
  FLOAT GetActionValue(FName _Action) const;
  UBOOL HasAction(FName _Action) const { return mActionMap.Find(_Action) != nullptr; }
  // The condition's tree, or null when the text holds none. Every identifier must name an action:
  // one that does not is reported ("Input actions \"%s\" doesn't exist!") and gives no condition.
  FConditionNodePtr ParseActionCondition(const FString& _Condition);
  // The condition's value now; 0 when it does not parse.
  FLOAT EvaluateActionCondition(const FString& _Condition);

  // Both report the filter curves (and what the bindings refer to).
  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;
  void Serialize(FArchive& Ar) override;
  void BeginDestroy() override;

private:
  void SetLockBit(const TArray<FName>& _Actions, BYTE _Level, UBOOL _bLocked);
  void WriteLocks(TArray<BYTE>& _Record, DWORD _Mask);
  void ReadLocks(const TArray<BYTE>& _Record);
};

// The player's action map manager (the local player controller's); null without one.
UGloamActionMapManager* GetPlayerActionMapManager();
// The front end's (its menu game info's); null elsewhere.
UGloamActionMapManager* GetFrontEndActionMapManager();
