// The custom hardest mode: up to thirteen extra rules ("switches") on a game. The manager keeps the
// switch set, answers whether a save kind or an item is allowed, turns rule-breaking messages into
// a mission failure and runs the failure: an instant save in iron-man mode, then the fail sequence
// (which locks the player's input, turns the hero's cinematic camera toward the failure, slows the
// game down, tints the picture and, at its end, opens the death menu) or the death menu at once.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "Camera/BlendedValues.h"
#include "GloamManager.h"
#include "UnTick.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

// The input lock level the fail sequence holds while it runs.
inline constexpr INT CUSTOMHARDEST_InputLockLevel = 9;
// The engine's game-state flag the sequence sets while it runs: word 10, bit 1.
inline constexpr INT CUSTOMHARDEST_StateWord = 10;
inline constexpr DWORD CUSTOMHARDEST_StateBit = 1;

class UGloamPostProcessEffectDesc;

class UGloamCustomHardestModeFailSequence : public UObject {
  DECLARE_CLASS(UGloamCustomHardestModeFailSequence, UObject, 0, GloamGame)

public:
  enum : DWORD { FAILFLAG_Running = 0x1, FAILFLAG_DeathMenu = 0x2 };

  DWORD mFlags = 0;
  FLOAT mElapsed = 0.f;
  FLOAT mDuration = 3.f;
  FLOAT mLookDelay = 0.2f;
  FLOAT mSlowMotionStart = 0.f;
  FLOAT mEffectStart = 0.1f;
  FLOAT mLookBlendTime = 0.6f;
  FLOAT mSlowMotionBlendTime = 1.f;
  FLOAT mSlowMotionTarget = 0.2f;
  FVector mFailLocation;
  NOT_REFLECTED FBlendedFloat mTimeDilation{1.f};
  INT mEffectHandle = -1;
  // Its "ColorCorrection" layer tints the picture.
  UGloamPostProcessEffectDesc* mEffectTemplate = nullptr;
  TArray<FName> mInputLockNames;

  // Ignored while running.
  virtual void Start(const FVector& _Location, UBOOL _bDeathMenuFlag);
  // Ignored unless running: lock, flag, time dilation and effect go in one call.
  virtual void Stop();
  // Every frame from the manager: the camera turns once, the slow motion blends in, the effect
  // comes in on its crossing frame and, at the duration, the death menu opens.
  virtual void Update(FLOAT _DeltaTime);
  UBOOL IsRunning() const { return (mFlags & FAILFLAG_Running) != 0; }

  void BeginDestroy() override;
};

// The custom hardest mode's switches, by bit; a switch's name is its enumerator's without "CHM_".
enum ECustomHardestMode : INT {
  CHM_SaveChaptersOnly = 0,
  CHM_IronMan = 1,
  CHM_NoUpgrades = 2,
  CHM_SpecialityArrowsOnly = 3,
  CHM_NoFocus = 4,
  CHM_NoRessource = 5,
  CHM_NoTakedown = 6,
  CHM_DreskEthics = 7,
  CHM_ZeroHealthLoss = 8,
  CHM_Ghost = 9,
  CHM_ExpensiveTools = 10,
  CHM_NoReticle = 11,
  CHM_Sludge = 12,
  CHM_Count = 13,
};

class UGloamInventoryItemSettings;
class UGloamDifficultySettings;
class UObjectReferencer;
class UTexture;

// A group of switches as the front end lists them: its header's keys and its switches (bit i:
// switch i).
struct FGloamCustomHardestCategory {
  FString LabelKey;
  FString DescriptionKey;
  INT OptionSet = 0;
};
DECLARE_STRUCT(FGloamCustomHardestCategory)

// What the switches are worth and the values some of them apply.
class UGloamCustomModeSwitchesSettings : public UObject {
  DECLARE_CLASS(UGloamCustomModeSwitchesSettings, UObject, CLASS_Config, GloamGame)

public:
  INT SwitchPoints[CHM_Count] = {};
  // Consumable prices are multiplied by it while ExpensiveTools is on.
  FLOAT ExpensiveToolsPriceFactor = 1.f;
  // The only arrows usable while SpecialityArrowsOnly is on.
  TArray<UObject*> AllowedArrows;
  // The hero's movement speeds are multiplied by it while Sludge is on.
  FLOAT SludgeSpeedFactor = 1.f;
  // The front end's presentation data.
  TArray<UObject*> SwitchTextures;
  TArray<FString> SwitchDescriptions;
  // The mode's entry in the front end's difficulty list, and the groups its screen lists.
  FString NameKey;
  FString DescriptionKey;
  TArray<FString> BulletPointKeys;
  UTexture* Texture = nullptr;
  TArray<FGloamCustomHardestCategory> Categories;
};

class UGloamCustomHardestModeManager : public UGloamManager, public BroadcastReceiver, public FTickableObject {
  DECLARE_CLASS(UGloamCustomHardestModeManager, UGloamManager, CLASS_Config, GloamGame)

public:
  // Bit n: switch n is on; bits 13 to 31 stay clear.
  DWORD mSwitches = 0;
  // Script's own.
  INT mScriptWords[2] = {0, 0};
  UGloamCustomModeSwitchesSettings* mSwitchesSettings = nullptr;
  // The upgrades still allowed under NoUpgrades.
  UObjectReferencer* mAllowedUpgrades = nullptr;
  // Bit 0: the mission was failed in iron-man mode; it stays for the rest of the game.
  enum : DWORD { FAILSTATE_IronManFailed = 0x1 };
  DWORD mFailState = 0;
  UGloamCustomHardestModeFailSequence* mFailSequence = nullptr;
  // A broken rule failed the chapter: the death menu offers no load.
  BITFIELD mbNoLoadFromDeathMenu : 1 = 0;
  // Hears the rule-breaking messages for the manager.
  UBroadcastSubscriber* mSubscriber = nullptr;

  // A manager (not its template) makes its fail sequence.
  void PostInitProperties() override;

  // Each switch in bit order takes its bit of the mask.
  SCRIPT_NATIVE(void, Initialize, (INT Mask))
  SCRIPT_NATIVE(void, SetCHM_SaveChaptersOnly, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_IronMan, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_NoUpgrades, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_SpecialityArrowsOnly, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_NoFocus, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_NoRessource, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_NoTakedown, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_DreskEthics, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_ZeroHealthLoss, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_Ghost, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_ExpensiveTools, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_NoReticle, (UBOOL bOn))
  SCRIPT_NATIVE(void, SetCHM_Sludge, (UBOOL bOn))
  // Kind 2 (the game menu's save) on the transition map, and kind 3 (a quick save) outside the hub
  // only without SaveChaptersOnly; every other kind always.
  SCRIPT_NATIVE(UBOOL, IsSaveTypeAllowed, (BYTE SaveKind))
  // A fail sequence does not outlive the checkpoint it was failed before.
  void PreLoadCheckpoint() override;
  void WriteCheckpointData(FArchive& Ar) override { SerializeCheckpoint(Ar); }
  void ReadCheckpointData(FArchive& Ar) override { SerializeCheckpoint(Ar); }

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  // While the fail sequence runs.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;

  // A bit outside 0 to 12 is off.
  UBOOL IsSwitchOn(INT _Bit) const { return _Bit >= 0 && _Bit < CHM_Count && ((mSwitches >> _Bit) & 1); }
  // The option as the menus and the moves name it.
  UBOOL TestBitInFlagArray(INT _Option) const { return IsSwitchOn(_Option); }
  // Writes the switch (sending its message through the game info's publisher) when it changes.
  void SetSwitch(INT _Bit, UBOOL _bOn);
  // Whether the restrictions of the switches let the item be bought, used or applied.
  UBOOL IsItemAllowed(const UObject* _Item) const;
  // The switch's points at a level (its multiplier, 1 without a level), truncated; 0 above bit 12.
  INT GetSwitchPoints(INT _Bit, const UGloamDifficultySettings* _Level) const;
  // The sum of the points of the word's switches, each truncated on its own.
  INT GetTotalPoints(DWORD _Switches, const UGloamDifficultySettings* _Level) const;
  // The iron-man save, then the fail sequence at the place, or without one the death menu.
  virtual void FailMission(const FVector& _Location, UBOOL _bDeathMenuFlag);
  // The switches the front end's custom hardest screen starts from.
  static DWORD GetDefaultSwitches();
  // The defaults' switch settings (the mode's definition); null without them.
  static UGloamCustomModeSwitchesSettings* GetDefinition();
  void SetUpMessages();

private:
  void SerializeCheckpoint(FArchive& Ar);
  void StopFailSequence();
};

// The running game's custom hardest switch; off without a running game or its manager.
UBOOL IsCustomHardestSwitchOn(INT _Bit);
// What Sludge multiplies the hero's speeds by (1 while it is off).
FLOAT GetCustomHardestSpeedFactor();

// Opens the death menu (kind 28) with the flag as its bit 0; FALSE without a running game's menu.
UBOOL OpenDeathMenuWithFlag(UBOOL _bFlag);
