// The debug menu's registry: a tree of categories ("UI.Screens") holding tunable options (booleans,
// choices from a list, float and integer sliders, selectable items, and switches that run command
// files), each with the callbacks that hear its changes. Held by the running game info; gameplay
// systems register their options, the debug menu screen and "SETCHEATVALUE" change them.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

enum ECheatMenuParamType : BYTE {
  CHEATPARAM_Bool = 0,
  CHEATPARAM_Enum = 1,
  CHEATPARAM_Range = 2,
  CHEATPARAM_Numeric = 3,
  CHEATPARAM_SelectableItem = 4,
  CHEATPARAM_ConsoleCmd = 5,
};

// An object and the name of one of its script functions.
struct FCheatMenuCallback {
  UObject* Object = nullptr;
  FName Function;
};

// One option. The value lives in the record (bOwnsValue) or in a variable of its owner.
struct FCheatMenuParameter {
  BYTE Kind = CHEATPARAM_Bool;
  FString Name;
  TArray<FCheatMenuCallback> Callbacks;
  UBOOL bOwnsValue = FALSE;
  // Bool and ConsoleCmd.
  UBOOL* BoolValue = nullptr;
  // Enum.
  BYTE EnumIndex = 0;
  TArray<FString> Values;
  // Range.
  FLOAT* RangeValue = nullptr;
  FLOAT RangeMinimum = 0.f;
  FLOAT RangeMaximum = 0.f;
  FLOAT RangeSnapInterval = 0.f;
  // Numeric.
  INT NumericValue = 0;
  INT NumericMinimum = 0;
  INT NumericMaximum = 0;
  INT NumericSnapInterval = 0;
  // ConsoleCmd: the command files run when switched on and off.
  FString OnFile;
  FString OffFile;
  // What the owned values are kept in.
  UBOOL OwnedBool = FALSE;
  FLOAT OwnedFloat = 0.f;

  UBOOL GetBool() const { return BoolValue && *BoolValue; }
  FLOAT GetRange() const { return RangeValue ? *RangeValue : 0.f; }
};

struct FCheatMenuCategory {
  FString Name;
  TArray<FCheatMenuCategory*> Children;
  TArray<FCheatMenuParameter*> Parameters;
};

class UGloamCheatMenuBase : public UObject {
  DECLARE_CLASS(UGloamCheatMenuBase, UObject, CLASS_Config, GloamGame)

public:
  UObject* DefaultCallbackTarget = nullptr;
  NOT_REFLECTED TArray<FCheatMenuCategory*> Categories;
  // Bound only for the duration of one callback's call.
  SCRIPT_DELEGATE(void, OnCheatMenuEnumParamChanged, (BYTE _Index, const FString& _Value, const FString& _Category, const FString& _Name))
  SCRIPT_DELEGATE(void, OnCheatMenuBoolParamChanged, (UBOOL _bValue, const FString& _Category, const FString& _Name))
  SCRIPT_DELEGATE(void, OnCheatMenuRangeParamChanged, (FLOAT _Value, const FString& _Category, const FString& _Name))
  SCRIPT_DELEGATE(void, OnCheatMenuNumericParamChanged, (INT _Value, const FString& _Category, const FString& _Name))
  SCRIPT_DELEGATE(void, OnCheatMenuSelectableItemActivated, (const FString& _Category, const FString& _Name))
  SCRIPT_DELEGATE(void, OnCheatMenuConsoleCmdParamChanged, (UBOOL _bValue, const FString& _Category, const FString& _Name))

  // -- Script natives, in their slot order -----------------------------------------------------
  SCRIPT_NATIVE(void, AddCategory, (const FString& _Path))
  SCRIPT_NATIVE(void, RemoveCategory, (const FString& _Path))
  SCRIPT_NATIVE(void, AddBoolParameter,
                (const FString& _Category, const FString& _Name, UBOOL _bValue, UObject* _CallbackObject, FName _CallbackFunction))
  SCRIPT_NATIVE(UBOOL, GetBoolValue, (const FString& _Category, const FString& _Name))
  SCRIPT_NATIVE(void, SetBoolValue, (const FString& _Category, const FString& _Name, UBOOL _bValue))
  SCRIPT_NATIVE(void, AddConsoleCmdParameter, (const FString& _Category, const FString& _Name, const FString& _OnFile, const FString& _OffFile))
  SCRIPT_NATIVE(UBOOL, GetConsoleCmdValue, (const FString& _Category, const FString& _Name))
  SCRIPT_NATIVE(void, SetConsoleCmdValue, (const FString& _Category, const FString& _Name, UBOOL _bValue))
  SCRIPT_NATIVE(void, AddEnumParameter,
                (const FString& _Category, const FString& _Name, const TArray<FString>& _Values, BYTE _Index, UObject* _CallbackObject,
                 FName _CallbackFunction))
  SCRIPT_NATIVE(FString, GetEnumValue, (const FString& _Category, const FString& _Name))
  SCRIPT_NATIVE(void, SetEnumValue, (const FString& _Category, const FString& _Name, const FString& _Value))
  SCRIPT_NATIVE(void, AddRangeParameter,
                (const FString& _Category, const FString& _Name, FLOAT _Minimum, FLOAT _Maximum, FLOAT _SnapInterval, FLOAT _Value,
                 UObject* _CallbackObject, FName _CallbackFunction))
  SCRIPT_NATIVE(FLOAT, GetRangeValue, (const FString& _Category, const FString& _Name))
  SCRIPT_NATIVE(void, SetRangeValue, (const FString& _Category, const FString& _Name, FLOAT _Value))
  SCRIPT_NATIVE(void, AddNumericParameter,
                (const FString& _Category, const FString& _Name, INT _Minimum, INT _Maximum, INT _SnapInterval, INT _Value,
                 UObject* _CallbackObject, FName _CallbackFunction))
  SCRIPT_NATIVE(INT, GetNumericValue, (const FString& _Category, const FString& _Name))
  SCRIPT_NATIVE(void, SetNumericValue, (const FString& _Category, const FString& _Name, INT _Value))
  SCRIPT_NATIVE(void, AddSelectableItem, (const FString& _Category, const FString& _Name, UObject* _CallbackObject, FName _CallbackFunction))
  SCRIPT_NATIVE(void, ExecuteDelegates, (const FString& _Category, const FString& _Name))
  SCRIPT_NATIVE(void, AddCallback, (const FString& _Category, const FString& _Name, UObject* _CallbackObject, FName _CallbackFunction))
  SCRIPT_NATIVE(void, RemoveParameter, (const FString& _Category, const FString& _Name))
  SCRIPT_NATIVE(UBOOL, IsScreenMessageEnabled, ())
  SCRIPT_NATIVE(void, DoOnCheatMenuConsoleCmdParamChanged, (UBOOL _bValue, const FString& _Category, const FString& _Name))

  // -- Native only -----------------------------------------------------------------------------
  // Options bound to a variable of the caller (which must outlive the option or remove it).
  void RegisterBoolOption(const FString& _Category, const FString& _Name, UBOOL* _Variable, UObject* _CallbackObject, FName _CallbackFunction);
  void RegisterRangeOption(const FString& _Category, const FString& _Name, FLOAT _Minimum, FLOAT _Maximum, FLOAT _SnapInterval,
                           FLOAT* _Variable, UObject* _CallbackObject, FName _CallbackFunction);
  // Sets an option from a console argument text ("value=..."); a selectable item is executed.
  // FALSE when the category, the option or a well-formed value is missing.
  UBOOL ApplyCheatCommand(const FString& _Category, const FString& _Name, const FString& _Arguments);
  FCheatMenuCategory* FindCategory(const FString& _Path) const;
  // The option of any kind; null when missing.
  FCheatMenuParameter* FindParameter(const FString& _Category, const FString& _Name) const;
  // Every category and option goes.
  void ClearEntries();
  // The object a callback that names none (or the manager) answers to.
  virtual UObject* GetDefaultCallbackTarget() { return DefaultCallbackTarget ? DefaultCallbackTarget : this; }

  void BeginDestroy() override;

private:
  FCheatMenuParameter* FindParameterOfKind(const FString& _Category, const FString& _Name, BYTE _Kind) const;
  // The category of the path, made with its missing parents.
  FCheatMenuCategory* MakeCategory(const FString& _Path);
  // Appends the record to its category; with a callback the owner hears the starting value once.
  void AddParameterRecord(const FString& _Category, FCheatMenuParameter* _Parameter, UObject* _CallbackObject, FName _CallbackFunction,
                          UBOOL _bInvoke);
  void RemoveParameterRecord(const FString& _Category, const FCheatMenuParameter* _Parameter);
  void InvokeCallback(const FString& _Category, const FCheatMenuParameter& _Parameter, const FCheatMenuCallback& _Callback);
  void InvokeCallbacks(const FString& _Category, const FCheatMenuParameter& _Parameter);
};

// The engine's switch for on-screen warning messages, and the value it returns to when the debug
// menu closes.
extern UBOOL GScreenMessagesEnabled;
extern UBOOL GScreenMessagesRestoreValue;
