/*
 * Keeps a tree of named categories holding cheat options, and tells registered objects when an
 * option changes. Paths such as "A.B" are resolved from the roots by FindCategory, or completed by
 * MakeCategory when an option is added. A setter finds the option by name and kind, stores the
 * value and then runs its callbacks; text commands pass through ApplyCheatCommand into the same
 * setters. The manager owns the categories and options as raw pointers, so removal must unlink and
 * free them together. A callback may change the tree, so a pointer to an option must not be used
 * after one has run.
 */
#include "GloamCheatMenuBase.h"

#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnCString.h"
#include "UnClassBuilder.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

UBOOL GScreenMessagesEnabled = TRUE;
UBOOL GScreenMessagesRestoreValue = TRUE;

IMPLEMENT_CLASS(UGloamCheatMenuBase) {
  CONFIG(CheatMenuManager);
  PROPERTY(DefaultCallbackTarget);
  // One delegate per kind of option; InvokeCallback binds it to a target for the length of a
  // single call.
  DELEGATE(OnCheatMenuEnumParamChanged);
  DELEGATE(OnCheatMenuBoolParamChanged);
  DELEGATE(OnCheatMenuRangeParamChanged);
  DELEGATE(OnCheatMenuNumericParamChanged);
  DELEGATE(OnCheatMenuSelectableItemActivated);
  DELEGATE(OnCheatMenuConsoleCmdParamChanged);
  NATIVE(AddCategory);
  NATIVE(RemoveCategory);
  NATIVE(AddBoolParameter);
  NATIVE(GetBoolValue);
  NATIVE(SetBoolValue);
  NATIVE(AddConsoleCmdParameter);
  NATIVE(GetConsoleCmdValue);
  NATIVE(SetConsoleCmdValue);
  NATIVE(AddEnumParameter);
  NATIVE(GetEnumValue);
  NATIVE(SetEnumValue);
  NATIVE(AddRangeParameter);
  NATIVE(GetRangeValue);
  NATIVE(SetRangeValue);
  NATIVE(AddNumericParameter);
  NATIVE(GetNumericValue);
  NATIVE(SetNumericValue);
  NATIVE(AddSelectableItem);
  NATIVE(ExecuteDelegates);
  NATIVE(AddCallback);
  NATIVE(RemoveParameter);
  NATIVE(IsScreenMessageEnabled);
  // Reached by name from AddConsoleCmdParameter, so the two names must agree.
  NATIVE(DoOnCheatMenuConsoleCmdParamChanged);
}

namespace {

// Splits "A.B.C" into its names.
TArray<FString> SplitPath(const FString& _Path) {
  TArray<FString> Names;
  FString Rest = _Path;
  FString Head, Tail;
  while (Rest.Split(TEXT("."), &Head, &Tail)) {
    Names.AddItem(Head);
    Rest = Tail;
  }
  // What is left after the last dot is added even when empty, so there is at least one name and
  // MakeCategory has a category to return for any path.
  Names.AddItem(Rest);
  return Names;
}

// Frees the whole branch, children first, with its options. It does not unlink the category, so
// the caller has to take it out of its owner's list.
void DestroyCategory(FCheatMenuCategory* _Category) {
  if (!_Category) return;
  for (FCheatMenuCategory* Child : _Category->Children) DestroyCategory(Child);
  for (FCheatMenuParameter* Parameter : _Category->Parameters) delete Parameter;
  delete _Category;
}

// The text after "value=" up to the first blank (or between quotes); FALSE when there is none.
UBOOL ReadValueText(const FString& _Arguments, FString& _Out) {
  // Found without regard to case; the 6 below is the length of "value=".
  const INT At = _Arguments.InStr(TEXT("value="), FALSE, TRUE);
  if (At == INDEX_NONE) return FALSE;
  FString Rest = _Arguments.Mid(At + 6);
  if (Rest.StartsWith(TEXT("\""))) {
    // Searched from behind the opening quote, so the position is also the length of the text: for
    // "God Mode" in quotes it is 8. A quote that is not closed makes the read fail.
    const INT Close = Rest.Mid(1).InStr(TEXT("\""));
    if (Close == INDEX_NONE) return FALSE;
    _Out = Rest.Mid(1, Close);
    return TRUE;
  }
  INT End = 0;
  while (End < Rest.Len() && Rest[End] != ' ' && Rest[End] != '\t') ++End;
  _Out = Rest.Left(End);
  // An unquoted empty value counts as missing, whereas an empty pair of quotes is accepted as an
  // empty text.
  return _Out.Len() > 0;
}

// The whole text must be one of the words, in any case; otherwise _bOut is left as it was.
UBOOL ParseStrictBool(const FString& _Text, UBOOL& _bOut) {
  static const TCHAR* const Yes[] = {TEXT("1"), TEXT("true"), TEXT("on"), TEXT("yes")};
  static const TCHAR* const No[] = {TEXT("0"), TEXT("false"), TEXT("off"), TEXT("no")};
  for (const TCHAR* Word : Yes)
    if (_Text.Equals(Word, FALSE)) return (_bOut = TRUE), TRUE;
  for (const TCHAR* Word : No)
    if (_Text.Equals(Word, FALSE)) return (_bOut = FALSE), TRUE;
  return FALSE;
}

UBOOL ParseStrictInt(const FString& _Text, INT& _Out) {
  // Cleared first, because strtol sets errno on overflow but does not reset it on success.
  errno = 0;
  char* End = nullptr;
  const long Value = std::strtol(*_Text, &End, 10);
  // Refuses a text without digits, one with something behind the number such as "12x", and a
  // number outside the range of INT. The range is also tested by hand, as long may be wider than
  // INT.
  if (End == *_Text || *End != 0 || errno == ERANGE || Value < INT_MIN || Value > INT_MAX) return FALSE;
  _Out = (INT)Value;
  return TRUE;
}

UBOOL ParseStrictFloat(const FString& _Text, FLOAT& _Out) {
  char* End = nullptr;
  const FLOAT Value = std::strtof(*_Text, &End);
  // Refuses infinity and NaN too, and with them numbers too large for a float, which strtof turns
  // into infinity.
  if (End == *_Text || *End != 0 || !std::isfinite(Value)) return FALSE;
  _Out = Value;
  return TRUE;
}

}  // namespace

void UGloamCheatMenuBase::BeginDestroy() {
  // The entries are plain allocations that nothing else frees, so they go before the base tears
  // the object down.
  ClearEntries();
  Super::BeginDestroy();
}

void UGloamCheatMenuBase::ClearEntries() {
  for (FCheatMenuCategory* Category : Categories) DestroyCategory(Category);
  Categories.Empty();
}

// -- Categories ------------------------------------------------------------------------------------

FCheatMenuCategory* UGloamCheatMenuBase::FindCategory(const FString& _Path) const {
  // Walked in place (options are looked up every frame): each name is the text up to the next dot.
  const TCHAR* Name = *_Path;
  const TCHAR* End = Name;
  while (*End && *End != '.') ++End;
  // Captures Name and End by reference, so the same test serves each part of the path as the two
  // move on. The length is compared first, so "AI" does not match "AIDebug".
  const auto Is = [&](const FCheatMenuCategory* _Category) {
    const INT Len = (INT)(End - Name);
    return _Category && _Category->Name.Len() == Len && (Len == 0 || appStrnicmp(*_Category->Name, Name, Len) == 0);
  };
  FCheatMenuCategory* Current = nullptr;
  // Equal root names: the last one wins.
  for (FCheatMenuCategory* Root : Categories)
    if (Is(Root)) Current = Root;
  // For "AI.Debug" the root search used "AI"; here Name moves behind the dot and "Debug" is looked
  // up among that root's children. A part without a match makes Current null and ends the walk.
  // Among children the first of equal names wins.
  while (Current && *End) {
    Name = End + 1;
    End = Name;
    while (*End && *End != '.') ++End;
    FCheatMenuCategory* Next = nullptr;
    for (FCheatMenuCategory* Child : Current->Children) {
      if (Is(Child)) {
        Next = Child;
        break;
      }
    }
    Current = Next;
  }
  return Current;
}

// Walks the path like FindCategory but creates each missing level on the way, so the result is not
// null. It must choose among equal names as the look-up does, or options would be added where they
// are not found.
FCheatMenuCategory* UGloamCheatMenuBase::MakeCategory(const FString& _Path) {
  const TArray<FString> Names = SplitPath(_Path);
  TArray<FCheatMenuCategory*>* Level = &Categories;
  FCheatMenuCategory* Current = nullptr;
  for (INT Index = 0; Index < Names.Num(); ++Index) {
    FCheatMenuCategory* Found = nullptr;
    for (FCheatMenuCategory* Candidate : *Level) {
      if (Candidate && Candidate->Name.Equals(Names(Index), FALSE)) {
        Found = Candidate;
        // Roots: the last of equal names wins, as the look-up's.
        if (Index > 0) break;
      }
    }
    if (!Found) {
      Found = new FCheatMenuCategory;
      Found->Name = Names(Index);
      Level->AddItem(Found);
    }
    Current = Found;
    // The next level's list sits inside the heap-allocated category, so it stays in place when the
    // list above it grows.
    Level = &Found->Children;
  }
  return Current;
}

void UGloamCheatMenuBase::AddCategory(const FString& _Path) { MakeCategory(_Path); }

void UGloamCheatMenuBase::RemoveCategory(const FString& _Path) {
  FCheatMenuCategory* Category = FindCategory(_Path);
  if (!Category) return;
  const INT LastDot = _Path.InStr(TEXT("."), TRUE);
  // The category is unlinked before it is destroyed, or the tree would keep a dangling pointer.
  // For "A.B.C" the owner is "A.B"; a path without a dot names a root.
  if (LastDot != INDEX_NONE) {
    if (FCheatMenuCategory* Owner = FindCategory(_Path.Left(LastDot))) Owner->Children.RemoveItem(Category);
  } else {
    Categories.RemoveItem(Category);
  }
  DestroyCategory(Category);
}

// -- Options ---------------------------------------------------------------------------------------

FCheatMenuParameter* UGloamCheatMenuBase::FindParameter(const FString& _Category, const FString& _Name) const {
  const FCheatMenuCategory* Category = FindCategory(_Category);
  if (!Category) return nullptr;
  for (FCheatMenuParameter* Parameter : Category->Parameters)
    if (Parameter && Parameter->Name.Equals(_Name, FALSE)) return Parameter;
  return nullptr;
}

// The kind is tested after the search by name, so a first match of another kind gives nullptr even
// if a later one would fit.
FCheatMenuParameter* UGloamCheatMenuBase::FindParameterOfKind(const FString& _Category, const FString& _Name, BYTE _Kind) const {
  FCheatMenuParameter* Parameter = FindParameter(_Category, _Name);
  return Parameter && Parameter->Kind == _Kind ? Parameter : nullptr;
}

// Takes over ownership of _Parameter and creates the category if needed. The callback runs last,
// because it may remove the option and so free the record.
void UGloamCheatMenuBase::AddParameterRecord(const FString& _Category, FCheatMenuParameter* _Parameter, UObject* _CallbackObject,
                                             FName _CallbackFunction, UBOOL _bInvoke) {
  MakeCategory(_Category)->Parameters.AddItem(_Parameter);
  // Without a function the option is registered, but there is nobody to notify.
  if (_CallbackFunction.IsNone()) return;
  const FCheatMenuCallback Callback{_CallbackObject, _CallbackFunction};
  _Parameter->Callbacks.AddItem(Callback);
  // The owner sees the starting state.
  if (_bInvoke) InvokeCallback(_Category, *_Parameter, Callback);
}

void UGloamCheatMenuBase::RemoveParameterRecord(const FString& _Category, const FCheatMenuParameter* _Parameter) {
  FCheatMenuCategory* Category = FindCategory(_Category);
  // A null option is accepted, so RemoveParameter can pass on the result of a search that failed.
  if (!Category || !_Parameter) return;
  // Matched by pointer, not by name, so exactly this record is removed when names repeat.
  const INT Index = Category->Parameters.FindItemIndex(const_cast<FCheatMenuParameter*>(_Parameter));
  if (Index == INDEX_NONE) return;
  delete Category->Parameters(Index);
  Category->Parameters.Remove(Index);
}

void UGloamCheatMenuBase::AddBoolParameter(const FString& _Category, const FString& _Name, UBOOL _bValue, UObject* _CallbackObject,
                                           FName _CallbackFunction) {
  auto* Parameter = new FCheatMenuParameter;
  Parameter->Kind = CHEATPARAM_Bool;
  Parameter->Name = _Name;
  Parameter->bOwnsValue = TRUE;
  Parameter->OwnedBool = _bValue ? TRUE : FALSE;
  // Points into the record itself, so the record must stay at its address and must not be copied.
  Parameter->BoolValue = &Parameter->OwnedBool;
  AddParameterRecord(_Category, Parameter, _CallbackObject, _CallbackFunction, TRUE);
}

// Binds the option to a variable of the caller's instead of a value of its own. The variable must
// live as long as the option does, because each later read and write goes through the pointer.
void UGloamCheatMenuBase::RegisterBoolOption(const FString& _Category, const FString& _Name, UBOOL* _Variable, UObject* _CallbackObject,
                                             FName _CallbackFunction) {
  if (!_Variable) return;
  if (FCheatMenuParameter* Existing = FindParameter(_Category, _Name)) {
    // Registering the same variable again changes nothing, and the callback is not added a second
    // time.
    if (Existing->BoolValue == _Variable) return;
    // The option passes to the new variable with the value it had; another owner's variable may
    // be gone with its owner, so only a value the option kept itself is read.
    if (Existing->Kind == CHEATPARAM_Bool && Existing->bOwnsValue) *_Variable = Existing->GetBool();
    RemoveParameterRecord(_Category, Existing);
  }
  auto* Parameter = new FCheatMenuParameter;
  Parameter->Kind = CHEATPARAM_Bool;
  Parameter->Name = _Name;
  Parameter->BoolValue = _Variable;
  // Without an object the function is dropped too; otherwise InvokeCallback would send the call to
  // the default target.
  AddParameterRecord(_Category, Parameter, _CallbackObject, _CallbackObject ? _CallbackFunction : NAME_None, TRUE);
}

UBOOL UGloamCheatMenuBase::GetBoolValue(const FString& _Category, const FString& _Name) {
  const FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_Bool);
  // An option that is missing or of another kind reads as FALSE.
  return Parameter && Parameter->GetBool();
}

void UGloamCheatMenuBase::SetBoolValue(const FString& _Category, const FString& _Name, UBOOL _bValue) {
  FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_Bool);
  if (!Parameter || !Parameter->BoolValue) return;
  *Parameter->BoolValue = _bValue ? TRUE : FALSE;
  // Called after the value is written, so that a callback reading the option or the variable sees
  // the new state.
  InvokeCallbacks(_Category, *Parameter);
}

void UGloamCheatMenuBase::AddConsoleCmdParameter(const FString& _Category, const FString& _Name, const FString& _OnFile, const FString& _OffFile) {
  // Adding the option again replaces the old record, and with it the old files.
  if (FCheatMenuParameter* Existing = FindParameterOfKind(_Category, _Name, CHEATPARAM_ConsoleCmd)) RemoveParameterRecord(_Category, Existing);
  auto* Parameter = new FCheatMenuParameter;
  Parameter->Kind = CHEATPARAM_ConsoleCmd;
  Parameter->Name = _Name;
  Parameter->bOwnsValue = TRUE;
  Parameter->BoolValue = &Parameter->OwnedBool;
  Parameter->OnFile = _OnFile;
  Parameter->OffFile = _OffFile;
  // Its own callback runs the off file at once.
  AddParameterRecord(_Category, Parameter, this, FName(TEXT("DoOnCheatMenuConsoleCmdParamChanged")), TRUE);
}

UBOOL UGloamCheatMenuBase::GetConsoleCmdValue(const FString& _Category, const FString& _Name) {
  const FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_ConsoleCmd);
  return Parameter && Parameter->GetBool();
}

void UGloamCheatMenuBase::SetConsoleCmdValue(const FString& _Category, const FString& _Name, UBOOL _bValue) {
  FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_ConsoleCmd);
  if (!Parameter) return;
  *Parameter->BoolValue = _bValue ? TRUE : FALSE;
  // The files are not run here: the option's own callback, DoOnCheatMenuConsoleCmdParamChanged,
  // does that.
  InvokeCallbacks(_Category, *Parameter);
}

// Stores the value itself, since it can also be called directly and not just after
// SetConsoleCmdValue. The file is run if there is a local player.
void UGloamCheatMenuBase::DoOnCheatMenuConsoleCmdParamChanged(UBOOL _bValue, const FString& _Category, const FString& _Name) {
  FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_ConsoleCmd);
  if (!Parameter) return;
  *Parameter->BoolValue = _bValue ? TRUE : FALSE;
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
    const FString& File = _bValue ? Parameter->OnFile : Parameter->OffFile;
    // The quotes keep a file name with blanks together as one argument.
    Player->ConsoleCommand(FString::Printf(TEXT("exec \"%s\" noforcebinariesfolder"), *File), TRUE);
  }
}

void UGloamCheatMenuBase::AddEnumParameter(const FString& _Category, const FString& _Name, const TArray<FString>& _Values, BYTE _Index,
                                           UObject* _CallbackObject, FName _CallbackFunction) {
  auto* Parameter = new FCheatMenuParameter;
  Parameter->Kind = CHEATPARAM_Enum;
  Parameter->Name = _Name;
  Parameter->bOwnsValue = TRUE;
  Parameter->Values = _Values;
  // Taken as given; an index outside the list is dealt with on reading.
  Parameter->EnumIndex = _Index;
  AddParameterRecord(_Category, Parameter, _CallbackObject, _CallbackFunction, TRUE);
}

FString UGloamCheatMenuBase::GetEnumValue(const FString& _Category, const FString& _Name) {
  const FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_Enum);
  // Gives "None" for a missing option as well as for an index outside its list.
  return Parameter && Parameter->Values.IsValidIndex(Parameter->EnumIndex) ? Parameter->Values(Parameter->EnumIndex) : FString(TEXT("None"));
}

void UGloamCheatMenuBase::SetEnumValue(const FString& _Category, const FString& _Name, const FString& _Value) {
  FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_Enum);
  if (!Parameter) return;
  // The index is stored in a BYTE, so values beyond position 255 cannot be selected.
  for (INT Index = 0; Index < Parameter->Values.Num() && Index <= 255; ++Index) {
    // Case is ignored and the first match is taken. A text that is not in the list changes nothing
    // and runs no callback.
    if (!Parameter->Values(Index).Equals(_Value, FALSE)) continue;
    Parameter->EnumIndex = (BYTE)Index;
    InvokeCallbacks(_Category, *Parameter);
    return;
  }
}

void UGloamCheatMenuBase::AddRangeParameter(const FString& _Category, const FString& _Name, FLOAT _Minimum, FLOAT _Maximum, FLOAT _SnapInterval,
                                            FLOAT _Value, UObject* _CallbackObject, FName _CallbackFunction) {
  auto* Parameter = new FCheatMenuParameter;
  Parameter->Kind = CHEATPARAM_Range;
  Parameter->Name = _Name;
  Parameter->bOwnsValue = TRUE;
  Parameter->OwnedFloat = _Value;
  Parameter->RangeValue = &Parameter->OwnedFloat;
  // The limits and the snap interval are stored with the option but not applied to the value: with
  // limits 0 and 5, a value of 7 stays 7.
  Parameter->RangeMinimum = _Minimum;
  Parameter->RangeMaximum = _Maximum;
  Parameter->RangeSnapInterval = _SnapInterval;
  AddParameterRecord(_Category, Parameter, _CallbackObject, _CallbackFunction, TRUE);
}

void UGloamCheatMenuBase::RegisterRangeOption(const FString& _Category, const FString& _Name, FLOAT _Minimum, FLOAT _Maximum,
                                              FLOAT _SnapInterval, FLOAT* _Variable, UObject* _CallbackObject, FName _CallbackFunction) {
  if (!_Variable) return;
  auto* Parameter = new FCheatMenuParameter;
  Parameter->Kind = CHEATPARAM_Range;
  Parameter->Name = _Name;
  // The variable's present value is the starting value and is not written here. As with
  // RegisterBoolOption, the variable has to outlive the option.
  Parameter->RangeValue = _Variable;
  Parameter->RangeMinimum = _Minimum;
  Parameter->RangeMaximum = _Maximum;
  Parameter->RangeSnapInterval = _SnapInterval;
  AddParameterRecord(_Category, Parameter, _CallbackObject, _CallbackObject ? _CallbackFunction : NAME_None, TRUE);
}

FLOAT UGloamCheatMenuBase::GetRangeValue(const FString& _Category, const FString& _Name) {
  const FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_Range);
  // A missing option reads as 0, which cannot be told from a real 0.
  return Parameter ? Parameter->GetRange() : 0.f;
}

void UGloamCheatMenuBase::SetRangeValue(const FString& _Category, const FString& _Name, FLOAT _Value) {
  FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_Range);
  if (!Parameter || !Parameter->RangeValue) return;
  *Parameter->RangeValue = _Value;
  InvokeCallbacks(_Category, *Parameter);
}

void UGloamCheatMenuBase::AddNumericParameter(const FString& _Category, const FString& _Name, INT _Minimum, INT _Maximum, INT _SnapInterval,
                                              INT _Value, UObject* _CallbackObject, FName _CallbackFunction) {
  auto* Parameter = new FCheatMenuParameter;
  Parameter->Kind = CHEATPARAM_Numeric;
  Parameter->Name = _Name;
  Parameter->bOwnsValue = TRUE;
  // As with the range options, the value is stored as given, without regard to the limits.
  Parameter->NumericValue = _Value;
  Parameter->NumericMinimum = _Minimum;
  Parameter->NumericMaximum = _Maximum;
  Parameter->NumericSnapInterval = _SnapInterval;
  AddParameterRecord(_Category, Parameter, _CallbackObject, _CallbackFunction, TRUE);
}

INT UGloamCheatMenuBase::GetNumericValue(const FString& _Category, const FString& _Name) {
  const FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_Numeric);
  return Parameter ? Parameter->NumericValue : 0;
}

void UGloamCheatMenuBase::SetNumericValue(const FString& _Category, const FString& _Name, INT _Value) {
  FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_Numeric);
  if (!Parameter) return;
  Parameter->NumericValue = _Value;
  InvokeCallbacks(_Category, *Parameter);
}

void UGloamCheatMenuBase::AddSelectableItem(const FString& _Category, const FString& _Name, UObject* _CallbackObject, FName _CallbackFunction) {
  auto* Parameter = new FCheatMenuParameter;
  Parameter->Kind = CHEATPARAM_SelectableItem;
  Parameter->Name = _Name;
  // Not invoked on registration: an item has no value to report, and the call would count as
  // activating it.
  AddParameterRecord(_Category, Parameter, _CallbackObject, _CallbackFunction, FALSE);
}

void UGloamCheatMenuBase::ExecuteDelegates(const FString& _Category, const FString& _Name) {
  // Activating an item means running its callbacks; options of other kinds are ignored.
  if (const FCheatMenuParameter* Parameter = FindParameterOfKind(_Category, _Name, CHEATPARAM_SelectableItem)) InvokeCallbacks(_Category, *Parameter);
}

void UGloamCheatMenuBase::AddCallback(const FString& _Category, const FString& _Name, UObject* _CallbackObject, FName _CallbackFunction) {
  FCheatMenuParameter* Parameter = FindParameter(_Category, _Name);
  // Here the object is required, unlike on registration, where a missing one stands for the
  // default target.
  if (!Parameter || !_CallbackObject || _CallbackFunction.IsNone()) return;
  const FCheatMenuCallback Callback{_CallbackObject, _CallbackFunction};
  Parameter->Callbacks.AddItem(Callback);
  // A later listener is given the present value at once; for a selectable item the call would set
  // it off.
  if (Parameter->Kind != CHEATPARAM_SelectableItem) InvokeCallback(_Category, *Parameter, Callback);
}

void UGloamCheatMenuBase::RemoveParameter(const FString& _Category, const FString& _Name) {
  RemoveParameterRecord(_Category, FindParameter(_Category, _Name));
}

UBOOL UGloamCheatMenuBase::IsScreenMessageEnabled() { return GScreenMessagesEnabled; }

// Applies a typed command to an option, such as value=on for a boolean. TRUE means that the option
// was found and the text was accepted; on FALSE nothing has changed.
UBOOL UGloamCheatMenuBase::ApplyCheatCommand(const FString& _Category, const FString& _Name, const FString& _Arguments) {
  const FCheatMenuParameter* Parameter = FindParameter(_Category, _Name);
  if (!Parameter) return FALSE;
  // An item takes no value, so the arguments are not read.
  if (Parameter->Kind == CHEATPARAM_SelectableItem) {
    ExecuteDelegates(_Category, _Name);
    return TRUE;
  }
  // A value that is missing or does not read as the kind's sets nothing.
  FString Text;
  if (!ReadValueText(_Arguments, Text)) return FALSE;
  switch (Parameter->Kind) {
  case CHEATPARAM_Bool:
  case CHEATPARAM_ConsoleCmd: {
    UBOOL bValue = FALSE;
    if (!ParseStrictBool(Text, bValue)) return FALSE;
    if (Parameter->Kind == CHEATPARAM_Bool) SetBoolValue(_Category, _Name, bValue);
    else SetConsoleCmdValue(_Category, _Name, bValue);
    return TRUE;
  }
  case CHEATPARAM_Enum: {
    // Looked up here first, because SetEnumValue does not report whether the text was known.
    for (const FString& Value : Parameter->Values) {
      if (!Value.Equals(Text, FALSE)) continue;
      SetEnumValue(_Category, _Name, Text);
      return TRUE;
    }
    return FALSE;
  }
  case CHEATPARAM_Range: {
    FLOAT Value = 0.f;
    if (!ParseStrictFloat(Text, Value)) return FALSE;
    SetRangeValue(_Category, _Name, Value);
    return TRUE;
  }
  case CHEATPARAM_Numeric: {
    INT Value = 0;
    if (!ParseStrictInt(Text, Value)) return FALSE;
    SetNumericValue(_Category, _Name, Value);
    return TRUE;
  }
  default: return FALSE;
  }
}

// -- Callbacks -------------------------------------------------------------------------------------

void UGloamCheatMenuBase::InvokeCallbacks(const FString& _Category, const FCheatMenuParameter& _Parameter) {
  // A callback may register or remove options: the list is walked as it was.
  const TArray<FCheatMenuCallback> Callbacks = _Parameter.Callbacks;
  // Copied, since the callback may free the option the name belongs to.
  const FString Name = _Parameter.Name;
  for (const FCheatMenuCallback& Callback : Callbacks) {
    // Looked up anew before each call, because the one before may have removed the option. If it
    // is gone, the remaining callbacks are dropped; if another took its name, they get that one's
    // value.
    const FCheatMenuParameter* Still = FindParameter(_Category, Name);
    if (!Still) return;
    InvokeCallback(_Category, *Still, Callback);
  }
}

void UGloamCheatMenuBase::InvokeCallback(const FString& _Category, const FCheatMenuParameter& _Parameter, const FCheatMenuCallback& _Callback) {
  UObject* Target = _Callback.Object;
  // A registration naming no object, or the manager, answers to the default target; the console
  // options' own callback stays the manager's.
  if ((!Target || Target == this) && _Parameter.Kind != CHEATPARAM_ConsoleCmd) Target = GetDefaultCallbackTarget();
  // An object about to be destroyed is passed over without an error.
  if (!Target || Target->IsPendingKill()) return;
  const FScriptDelegate Bound(Target, _Callback.Function);
  // A copy again, so the callback gets a name that stays valid even if it removes the option.
  const FString Name = _Parameter.Name;
  switch (_Parameter.Kind) {
  case CHEATPARAM_Bool:
    __OnCheatMenuBoolParamChanged__Delegate = Bound;
    delegateOnCheatMenuBoolParamChanged(_Parameter.GetBool(), _Category, Name);
    // Unbound right after the call, so that the shared delegate does not keep pointing at this
    // target.
    __OnCheatMenuBoolParamChanged__Delegate.Unbind();
    break;
  case CHEATPARAM_Enum: {
    // An index outside the list sends an empty text, where GetEnumValue would give "None".
    const FString Value = _Parameter.Values.IsValidIndex(_Parameter.EnumIndex) ? _Parameter.Values(_Parameter.EnumIndex) : FString();
    __OnCheatMenuEnumParamChanged__Delegate = Bound;
    delegateOnCheatMenuEnumParamChanged(_Parameter.EnumIndex, Value, _Category, Name);
    __OnCheatMenuEnumParamChanged__Delegate.Unbind();
    break;
  }
  case CHEATPARAM_Range:
    __OnCheatMenuRangeParamChanged__Delegate = Bound;
    delegateOnCheatMenuRangeParamChanged(_Parameter.GetRange(), _Category, Name);
    __OnCheatMenuRangeParamChanged__Delegate.Unbind();
    break;
  case CHEATPARAM_Numeric:
    __OnCheatMenuNumericParamChanged__Delegate = Bound;
    delegateOnCheatMenuNumericParamChanged(_Parameter.NumericValue, _Category, Name);
    __OnCheatMenuNumericParamChanged__Delegate.Unbind();
    break;
  case CHEATPARAM_SelectableItem:
    __OnCheatMenuSelectableItemActivated__Delegate = Bound;
    delegateOnCheatMenuSelectableItemActivated(_Category, Name);
    __OnCheatMenuSelectableItemActivated__Delegate.Unbind();
    break;
  case CHEATPARAM_ConsoleCmd:
    __OnCheatMenuConsoleCmdParamChanged__Delegate = Bound;
    delegateOnCheatMenuConsoleCmdParamChanged(_Parameter.GetBool(), _Category, Name);
    __OnCheatMenuConsoleCmdParamChanged__Delegate.Unbind();
    break;
  default: break;
  }
}
