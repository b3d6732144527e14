// The base of the game's cheat menus: the entries a menu offers, filled by the game info's cheat
// menu set-ups and dropped when the world is cleaned up. Entries are addressed by a category and a
// name; a callback is an object and the name of one of its script functions.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

enum EGloamCheatParameterKind : BYTE {
  CHEATPARAM_Bool = 0,        // bound to a process-wide boolean
  CHEATPARAM_ConsoleCmd = 1,  // runs one command when switched on, another when switched off
  CHEATPARAM_Enum = 2,        // one option of a list; the callback hears the new index
  CHEATPARAM_Selectable = 3,  // an item the player picks; the callback hears its name
};

struct FGloamCheatParameter {
  FString Category;
  FString Name;
  BYTE Kind = CHEATPARAM_Bool;
  // Bool: the value it shows and writes through to.
  UBOOL* BoundValue = nullptr;
  // ConsoleCmd.
  FString OnCommand;
  FString OffCommand;
  // Enum.
  TArray<FString> Options;
  INT CurrentOption = 0;
  // Enum and Selectable.
  UObject* CallbackObject = nullptr;
  FName CallbackFunction;
};

class UGloamCheatMenuBase : public UObject {
  DECLARE_CLASS(UGloamCheatMenuBase, UObject, 0, GloamGame)

public:
  TArray<FString> mEntries;
  NOT_REFLECTED TArray<FString> mCategories;
  NOT_REFLECTED TArray<FGloamCheatParameter> mParameters;

  void AddEntry(const FString& _Entry) { mEntries.AddItem(_Entry); }
  void ClearEntries();

  void AddCategory(const FString& _Category);
  // Removes the category and every parameter in it.
  void RemoveCategory(const FString& _Category);
  void AddBoolParameter(const FString& _Category, const FString& _Name, UBOOL* _Value);
  // Removes the parameter of that category and name (the category stays).
  void RemoveParameter(const FString& _Category, const FString& _Name);
  UBOOL SetBoolValue(const FString& _Category, const FString& _Name, UBOOL _bValue);
  // Whether the boolean option is registered and on.
  UBOOL GetBoolValue(const FString& _Category, const FString& _Name);
  void AddConsoleCmdParameter(const FString& _Category, const FString& _Name, const FString& _OnCommand,
                              const FString& _OffCommand);
  void AddEnumParameter(const FString& _Category, const FString& _Name, const TArray<FString>& _Options, INT _Current,
                        UObject* _CallbackObject, FName _CallbackFunction);
  void AddSelectableItem(const FString& _Category, const FString& _Name, UObject* _CallbackObject,
                         FName _CallbackFunction);
  // Sets a parameter from a text such as "value=1" (booleans: 0 or 1 and the words of
  // ParseUBOOL; enums: the option's index); FALSE when there is no such parameter or the text
  // does not fit it.
  virtual UBOOL SetValueFromText(const FString& _Category, const FString& _Name, const FString& _Text);
  FGloamCheatParameter* FindParameter(const FString& _Category, const FString& _Name);
  // The callback object the level-selection items answer to (the menu itself by default).
  virtual UObject* GetDefaultCallbackTarget() { return this; }
};
