#include "GloamCheatMenuBase.h"

#include "UnClassBuilder.h"
#include "UnCommandLine.h"

IMPLEMENT_CLASS(UGloamCheatMenuBase) { PROPERTY(mEntries); }

void UGloamCheatMenuBase::ClearEntries() {
  mEntries.Empty();
  mCategories.Empty();
  mParameters.Empty();
}

void UGloamCheatMenuBase::AddCategory(const FString& _Category) {
  for (const FString& Category : mCategories) {
    if (Category.Equals(_Category)) return;
  }
  mCategories.AddItem(_Category);
}

void UGloamCheatMenuBase::RemoveCategory(const FString& _Category) {
  for (INT Index = mCategories.Num() - 1; Index >= 0; --Index) {
    if (mCategories(Index).Equals(_Category)) mCategories.Remove(Index);
  }
  for (INT Index = mParameters.Num() - 1; Index >= 0; --Index) {
    if (mParameters(Index).Category.Equals(_Category)) mParameters.Remove(Index);
  }
}

FGloamCheatParameter* UGloamCheatMenuBase::FindParameter(const FString& _Category, const FString& _Name) {
  for (FGloamCheatParameter& Parameter : mParameters) {
    if (Parameter.Category.Equals(_Category) && Parameter.Name.Equals(_Name)) return &Parameter;
  }
  return nullptr;
}

void UGloamCheatMenuBase::AddBoolParameter(const FString& _Category, const FString& _Name, UBOOL* _Value) {
  AddCategory(_Category);
  FGloamCheatParameter Parameter;
  Parameter.Category = _Category;
  Parameter.Name = _Name;
  Parameter.Kind = CHEATPARAM_Bool;
  Parameter.BoundValue = _Value;
  mParameters.AddItem(Parameter);
}

void UGloamCheatMenuBase::RemoveParameter(const FString& _Category, const FString& _Name) {
  for (INT Index = mParameters.Num() - 1; Index >= 0; --Index) {
    if (mParameters(Index).Category.Equals(_Category) && mParameters(Index).Name.Equals(_Name)) mParameters.Remove(Index);
  }
}

UBOOL UGloamCheatMenuBase::SetBoolValue(const FString& _Category, const FString& _Name, UBOOL _bValue) {
  FGloamCheatParameter* Parameter = FindParameter(_Category, _Name);
  if (!Parameter || Parameter->Kind != CHEATPARAM_Bool || !Parameter->BoundValue) return FALSE;
  *Parameter->BoundValue = _bValue ? TRUE : FALSE;
  return TRUE;
}

UBOOL UGloamCheatMenuBase::GetBoolValue(const FString& _Category, const FString& _Name) {
  const FGloamCheatParameter* Parameter = FindParameter(_Category, _Name);
  return Parameter && Parameter->Kind == CHEATPARAM_Bool && Parameter->BoundValue && *Parameter->BoundValue;
}

void UGloamCheatMenuBase::AddConsoleCmdParameter(const FString& _Category, const FString& _Name,
                                                 const FString& _OnCommand, const FString& _OffCommand) {
  AddCategory(_Category);
  FGloamCheatParameter Parameter;
  Parameter.Category = _Category;
  Parameter.Name = _Name;
  Parameter.Kind = CHEATPARAM_ConsoleCmd;
  Parameter.OnCommand = _OnCommand;
  Parameter.OffCommand = _OffCommand;
  mParameters.AddItem(Parameter);
}

void UGloamCheatMenuBase::AddEnumParameter(const FString& _Category, const FString& _Name,
                                           const TArray<FString>& _Options, INT _Current, UObject* _CallbackObject,
                                           FName _CallbackFunction) {
  AddCategory(_Category);
  FGloamCheatParameter Parameter;
  Parameter.Category = _Category;
  Parameter.Name = _Name;
  Parameter.Kind = CHEATPARAM_Enum;
  Parameter.Options = _Options;
  Parameter.CurrentOption = _Current;
  Parameter.CallbackObject = _CallbackObject;
  Parameter.CallbackFunction = _CallbackFunction;
  mParameters.AddItem(Parameter);
}

void UGloamCheatMenuBase::AddSelectableItem(const FString& _Category, const FString& _Name, UObject* _CallbackObject,
                                            FName _CallbackFunction) {
  AddCategory(_Category);
  FGloamCheatParameter Parameter;
  Parameter.Category = _Category;
  Parameter.Name = _Name;
  Parameter.Kind = CHEATPARAM_Selectable;
  Parameter.CallbackObject = _CallbackObject;
  Parameter.CallbackFunction = _CallbackFunction;
  mParameters.AddItem(Parameter);
}

UBOOL UGloamCheatMenuBase::SetValueFromText(const FString& _Category, const FString& _Name, const FString& _Text) {
  FGloamCheatParameter* Parameter = FindParameter(_Category, _Name);
  if (!Parameter) return FALSE;
  if (Parameter->Kind == CHEATPARAM_Bool) {
    UBOOL bValue = FALSE;
    if (!ParseUBOOL(*_Text, TEXT("value="), bValue)) return FALSE;
    return SetBoolValue(_Category, _Name, bValue);
  }
  if (Parameter->Kind == CHEATPARAM_Enum) {
    INT Index = 0;
    if (!Parse(*_Text, TEXT("value="), Index) || Index < 0 || Index >= Parameter->Options.Num()) return FALSE;
    Parameter->CurrentOption = Index;
    return TRUE;
  }
  return FALSE;
}
