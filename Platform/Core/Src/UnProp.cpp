// The property kinds: values, serialisation and text forms.
#include "UnProp.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnCString.h"
#include "UnErrors.h"
#include "UnInterface.h"
#include "UnMem.h"
#include "UnTemplate.h"
#include "UnObjPrivate.h"
#include "UnOutputDevice.h"
#include "UnPropText.h"
#include "UnScript.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

IMPLEMENT_CLASS(UProperty) {}
IMPLEMENT_CLASS(UByteProperty) {}
IMPLEMENT_CLASS(UIntProperty) {}
IMPLEMENT_CLASS(UBoolProperty) {}
IMPLEMENT_CLASS(UFloatProperty) {}
IMPLEMENT_CLASS(UNameProperty) {}
IMPLEMENT_CLASS(UStrProperty) {}
IMPLEMENT_CLASS(UObjectProperty) {}
IMPLEMENT_CLASS(UClassProperty) {}
IMPLEMENT_CLASS(UInterfaceProperty) {}
IMPLEMENT_CLASS(UDelegateProperty) {}
IMPLEMENT_CLASS(UStructProperty) {}
IMPLEMENT_CLASS(UArrayProperty) {}
IMPLEMENT_CLASS(UMapProperty) {}

// Constant-initialised, so handlers can be added from other static constructors, whatever order
// those run in.
constinit TMulticastHook<bool(UClass* Class, const TCHAR* Path, UObject*& OutObject)> GObjectPathResolver;

// Objects already in memory win; the hook is asked only when none is found. What a handler returns
// is checked against Class, and an object of the wrong class counts as not found. A null Class
// takes any object.
UObject* appResolveObjectPath(UClass* Class, const TCHAR* Path) {
  UObject* Found = UObject::StaticFindObject(Class, ANY_PACKAGE, Path);
  if (!Found && GObjectPathResolver.BroadcastUntilHandled(Class, Path, Found)) {
    if (Found && Class && !Found->IsA(Class)) Found = nullptr;
  }
  return Found;
}

namespace {

void ReportImport(FOutputDevice* ErrorText, const FString& Text) {
  if (ErrorText) ErrorText->Log(NAME_Warning, Text);
  else debugf(NAME_Warning, "%s", *Text);
}

// A name or path token, quoted or bare.
const TCHAR* ReadWord(const TCHAR* P, FString& Out, DWORD PortFlags) {
  P = PropText::SkipBlanks(P);
  // A leading quote decides the form whatever the flags are. PPF_Delimited matters only for bare
  // words: arrays and maps add it for their elements, which are followed by a comma or a bracket.
  if (*P == '"') return PropText::ReadQuoted(P, Out);
  return PropText::ReadToken(P, Out, (PortFlags & PPF_Delimited) != 0);
}

void AppendWord(FString& Out, const FString& Word, DWORD PortFlags) {
  // Quotes are added only inside a list and only when the word needs them, so a plain value stays
  // bare. ReadWord takes both forms.
  if ((PortFlags & PPF_Delimited) && PropText::NeedsQuotes(Word)) PropText::AppendQuoted(Out, Word);
  else Out += Word;
}

// An object reference as text: None, a path, or Class'Path'.
const TCHAR* ReadObjectPath(const TCHAR* P, FString& Path, DWORD PortFlags) {
  P = ReadWord(P, Path, PortFlags);
  if (!P) return nullptr;
  const INT Quote = Path.InStr("'");
  // "Class'A.B'" has its quote at 5 and a length of 10, so Mid(6, 3) leaves "A.B". The length test
  // leaves a word with one closing quote, such as "Class'", as it is: the count would be 6 - 5 - 2
  // = -1.
  if (Quote != INDEX_NONE && Path.EndsWith("'") && Path.Len() > Quote + 1) Path = Path.Mid(Quote + 1, Path.Len() - Quote - 2);
  return P;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// UProperty.

void* UProperty::ContainerPtrToValuePtr(void* Container, INT ArrayIndex) const {
  // Offset stays INDEX_NONE until the owner is linked. Going on would give an address just before
  // the container.
  if (Offset == INDEX_NONE) [[unlikely]] {
    appErrorf("%s is used before its owner is linked (its class has no default object yet)", *GetPathName());
  }
  checkSlow(ArrayIndex >= 0 && ArrayIndex < ArrayDim);
  // With Offset 16 and ElementSize 4, index 2 is at byte 16 + 2 * 4 = 24.
  return static_cast<BYTE*>(Container) + Offset + (SIZE_T)ArrayIndex * ElementSize;
}

void UProperty::CheckCppType(const void* Type, SIZE_T Size) const {
  if (const UBoolProperty* Bool = Cast<UBoolProperty>(this)) {
    // A word may be shared with other bools; only a parameter owns its whole word.
    checkf(HasAnyPropertyFlags(CPF_Parm) && Bool->BitMask == 1, "%s is a bool of a shared word: use GetPropertyValue",
           *GetPathName());
  }
  // With a recorded type the match is exact, by the identity of the type pointer. Without one only
  // the size can be compared, which cannot tell an INT from a FLOAT.
  if (CppType) {
    checkf(CppType == Type, "%s is read as a type it was not declared with", *GetPathName());
  } else {
    checkf((INT)Size == ElementSize, "%s is read as a type of another size", *GetPathName());
  }
}

// All zero bytes is the starting value of the plain kinds. Kinds whose values need a constructor,
// such as strings, arrays and maps, override this.
void UProperty::InitializeValue(void* Dest) const { appMemzero(Dest, (SIZE_T)GetSize()); }

// A raw byte copy, right only for values that own nothing. A kind that owns memory or shares its
// word must override it. The test skips a copy onto itself, which memcpy does not allow.
void UProperty::CopySingleValue(void* Dest, const void* Src) const {
  if (Dest != Src) appMemcpy(Dest, Src, (SIZE_T)ElementSize);
}

void UProperty::CopyCompleteValue(void* Dest, const void* Src) const {
  for (INT i = 0; i < ArrayDim; ++i) {
    // Goes through CopySingleValue for each element of a static array, so a kind's own copy rule
    // holds for them all.
    CopySingleValue(static_cast<BYTE*>(Dest) + (SIZE_T)i * ElementSize, static_cast<const BYTE*>(Src) + (SIZE_T)i * ElementSize);
  }
}

// Compares one element, byte for byte. Kinds where equal values can have different bytes, or where
// the bytes hold more than the value, override it.
UBOOL UProperty::Identical(const void* A, const void* B) const { return appMemcmp(A, B, (SIZE_T)ElementSize) == 0; }

// ----------------------------------------------------------------------------------------------
// Numbers and bools.

void UByteProperty::SerializeItem(FArchive& Ar, void* Value) const { Ar << *static_cast<BYTE*>(Value); }

void UByteProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD /*PortFlags*/) const {
  const BYTE Byte = *static_cast<const BYTE*>(Value);
  // A byte beyond the enum's entries is written as a number, so it is not lost: with 3 entries, 7
  // becomes "7".
  if (Enum && Byte < Enum->NumEnums()) ValueStr += Enum->GetEnum(Byte).ToString();
  else ValueStr += appItoa(Byte);
}

const TCHAR* UByteProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  FString Token;
  const TCHAR* P = ReadWord(Buffer, Token, PortFlags);
  if (!P || Token.IsEmpty()) return nullptr;
  // The first character picks the form: a digit means a number, anything else an enum entry. So
  // "-1" is looked up as a name, not read as a negative number.
  if (appIsDigit(Token[0])) {
    TCHAR* End = nullptr;
    // Read as 64 bits so that 300 is seen as 300 and refused, not cut down to 44. *End refuses
    // trailing text, as in "12x".
    const SQWORD Number = appStrtoi64(*Token, &End, 10);
    if (*End || Number < 0 || Number > 255) {
      ReportImport(ErrorText, FString::Printf("%s: '%s' is not a byte", *GetName(), *Token));
      return nullptr;
    }
    *static_cast<BYTE*>(Value) = (BYTE)Number;
    return P;
  }
  const INT Index = Enum ? Enum->FindEnumIndex(FName(*Token, FNAME_Find)) : INDEX_NONE;
  // An entry past 255 has a name but does not fit the byte.
  if (Index == INDEX_NONE || Index > 255) {
    ReportImport(ErrorText, FString::Printf("%s: '%s' is not a value of %s", *GetName(), *Token,
                                            Enum ? *Enum->GetName() : "a byte"));
    return nullptr;
  }
  *static_cast<BYTE*>(Value) = (BYTE)Index;
  return P;
}

FName UByteProperty::GetTagExtra() const { return Enum ? Enum->GetFName() : FName(); }

void UIntProperty::SerializeItem(FArchive& Ar, void* Value) const { Ar << *static_cast<INT*>(Value); }

void UIntProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD /*PortFlags*/) const {
  ValueStr += appItoa(*static_cast<const INT*>(Value));
}

const TCHAR* UIntProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  FString Token;
  const TCHAR* P = ReadWord(Buffer, Token, PortFlags);
  if (!P) return nullptr;
  TCHAR* End = nullptr;
  const SQWORD Number = appStrtoi64(*Token, &End, 10);
  // The wide number makes the range test possible: 2147483648 is refused and does not wrap to a
  // negative value. End == *Token catches text with no digits. Value is written only after every
  // test, so a refused text leaves the old number in place.
  if (Token.IsEmpty() || *End || End == *Token || Number < std::numeric_limits<INT>::min() ||
      Number > std::numeric_limits<INT>::max()) {
    ReportImport(ErrorText, FString::Printf("%s: '%s' is not an integer", *GetName(), *Token));
    return nullptr;
  }
  *static_cast<INT*>(Value) = (INT)Number;
  return P;
}

// BitMask picks this bool's bit out of a 32-bit word that other bools may use. With mask 4, the
// word 5 (binary 101) reads as true.
UBOOL UBoolProperty::GetPropertyValue(const void* Word) const {
  DWORD Bits;
  std::memcpy(&Bits, Word, sizeof(Bits));
  return (Bits & BitMask) != 0;
}

void UBoolProperty::SetPropertyValue(void* Word, UBOOL bValue) const {
  DWORD Bits;
  std::memcpy(&Bits, Word, sizeof(Bits));
  // Only the masked bit changes. Clearing mask 4 in the word 5 leaves 1, so the neighbour in bit 0
  // keeps its value.
  Bits = bValue ? (Bits | BitMask) : (Bits & ~BitMask);
  std::memcpy(Word, &Bits, sizeof(Bits));
}

// Copying the whole word, as the base does, would overwrite the neighbouring bools in Dest.
void UBoolProperty::CopySingleValue(void* Dest, const void* Src) const { SetPropertyValue(Dest, GetPropertyValue(Src)); }

// Compares the one bit: a difference in a neighbour must not make this bool look changed.
UBOOL UBoolProperty::Identical(const void* A, const void* B) const { return GetPropertyValue(A) == GetPropertyValue(B); }

void UBoolProperty::SerializeItem(FArchive& Ar, void* Value) const {
  // The archive gets a whole UBOOL of 1 or 0, whatever the mask is, so saved data does not depend
  // on which bit the bool has.
  UBOOL Bit = GetPropertyValue(Value) ? 1 : 0;
  Ar << Bit;
  // Written back only on loading, through the mask, so the rest of the word is untouched.
  if (Ar.IsLoading()) SetPropertyValue(Value, Bit != 0);
}

void UBoolProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD /*PortFlags*/) const {
  ValueStr += GetPropertyValue(Value) ? "True" : "False";
}

const TCHAR* UBoolProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  FString Token;
  const TCHAR* P = ReadWord(Buffer, Token, PortFlags);
  if (!P) return nullptr;
  static const TCHAR* const Trues[] = {"True", "Yes", "On", "1"};
  static const TCHAR* const Falses[] = {"False", "No", "Off", "0"};
  for (const TCHAR* Word : Trues) {
    if (Token == Word) {
      SetPropertyValue(Value, TRUE);
      return P;
    }
  }
  for (const TCHAR* Word : Falses) {
    if (Token == Word) {
      SetPropertyValue(Value, FALSE);
      return P;
    }
  }
  ReportImport(ErrorText, FString::Printf("%s: '%s' is not True or False", *GetName(), *Token));
  return nullptr;
}

void UFloatProperty::SerializeItem(FArchive& Ar, void* Value) const { Ar << *static_cast<FLOAT*>(Value); }

void UFloatProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD /*PortFlags*/) const {
  char Buffer[64];
  // to_chars gives the shortest digits that identify the float and ignores the locale, so the
  // decimal mark is a point everywhere.
  const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), *static_cast<const FLOAT*>(Value));
  std::string Text(Buffer, Result.ptr);
  // Marks a whole number as a float: 3 comes out as "3" and becomes "3.0". Text with a point, an
  // exponent, inf or nan holds one of these characters and is left alone.
  if (Text.find_first_of(".eni") == std::string::npos) Text += ".0";
  ValueStr += Text.c_str();
}

const TCHAR* UFloatProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  FString Token;
  const TCHAR* P = ReadWord(Buffer, Token, PortFlags);
  if (!P) return nullptr;
  const TCHAR* Start = *Token;
  // from_chars takes a minus but not a plus, so "+1.5" has to start at the "1".
  if (*Start == '+') ++Start;
  const TCHAR* End = *Token + Token.Len();
  if (End > Start && (End[-1] == 'f' || End[-1] == 'F')) --End;
  FLOAT Number = 0.f;
  const auto Result = std::from_chars(Start, End, Number);
  // from_chars stops at the first character it cannot use and still reports success, so the
  // pointer test is what refuses "1.5x". A number out of the float's range comes back as an error
  // code.
  if (Token.IsEmpty() || Result.ec != std::errc() || Result.ptr != End) {
    ReportImport(ErrorText, FString::Printf("%s: '%s' is not a number", *GetName(), *Token));
    return nullptr;
  }
  *static_cast<FLOAT*>(Value) = Number;
  return P;
}

UBOOL UFloatProperty::Identical(const void* A, const void* B) const {
  const FLOAT X = *static_cast<const FLOAT*>(A), Y = *static_cast<const FLOAT*>(B);
  // The first test makes 0.0 and -0.0 equal. The second makes a NaN equal to the same NaN, which
  // == never does; without it such a value would differ even from its own copy.
  return X == Y || std::bit_cast<DWORD>(X) == std::bit_cast<DWORD>(Y);
}

// ----------------------------------------------------------------------------------------------
// Names and strings.

UBOOL UNameProperty::Identical(const void* A, const void* B) const {
  return *static_cast<const FName*>(A) == *static_cast<const FName*>(B);
}

void UNameProperty::SerializeItem(FArchive& Ar, void* Value) const { Ar << *static_cast<FName*>(Value); }

void UNameProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const {
  AppendWord(ValueStr, static_cast<const FName*>(Value)->ToString(), PortFlags);
}

const TCHAR* UNameProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  FString Token;
  const TCHAR* P = ReadWord(Buffer, Token, PortFlags);
  if (!P) return nullptr;
  // Checked before the name is made, so a text that is too long is reported as an import error
  // here.
  if (Token.LenChars() > FName::MaxNameLength) {
    ReportImport(ErrorText, FString::Printf("%s: the name is too long", *GetName()));
    return nullptr;
  }
  *static_cast<FName*>(Value) = FName(*Token);
  return P;
}

void UStrProperty::InitializeValue(void* Dest) const {
  // Dest is raw memory and each element is constructed in place. Calling this on a live string
  // would lose what it owns; DestroyValue is the matching end.
  for (INT i = 0; i < ArrayDim; ++i) new (static_cast<BYTE*>(Dest) + (SIZE_T)i * ElementSize) FString();
}

void UStrProperty::DestroyValue(void* Dest) const {
  for (INT i = 0; i < ArrayDim; ++i) reinterpret_cast<FString*>(static_cast<BYTE*>(Dest) + (SIZE_T)i * ElementSize)->~FString();
}

// Assigns through FString, so Dest must already be constructed. A byte copy would leave two
// strings with the same buffer.
void UStrProperty::CopySingleValue(void* Dest, const void* Src) const {
  *static_cast<FString*>(Dest) = *static_cast<const FString*>(Src);
}

UBOOL UStrProperty::Identical(const void* A, const void* B) const {
  return static_cast<const FString*>(A)->Equals(*static_cast<const FString*>(B), TRUE);
}

void UStrProperty::SerializeItem(FArchive& Ar, void* Value) const { Ar << *static_cast<FString*>(Value); }

void UStrProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const {
  const FString& Text = *static_cast<const FString*>(Value);
  // Always quoted inside a list, even when the text looks plain: an empty string or one with a
  // comma would otherwise blur where the element ends.
  if (PortFlags & PPF_Delimited) PropText::AppendQuoted(ValueStr, Text);
  else ValueStr += Text;
}

const TCHAR* UStrProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* /*ErrorText*/) const {
  FString& Text = *static_cast<FString*>(Value);
  const TCHAR* P = (PortFlags & PPF_Delimited) ? PropText::SkipBlanks(Buffer) : Buffer;
  if (*P == '"') return PropText::ReadQuoted(P, Text);
  if (PortFlags & PPF_Delimited) return PropText::ReadToken(P, Text, TRUE);
  // Outside a list a string that does not start with a quote is the whole rest of the buffer,
  // blanks included, and the returned pointer is at its end.
  Text = P;
  return P + appStrlen(P);
}

// ----------------------------------------------------------------------------------------------
// Objects, classes, interfaces and delegates.

UBOOL UObjectProperty::AcceptsObject(UObject* Object) const { return !PropertyClass || Object->IsA(PropertyClass); }

void UObjectProperty::SerializeItem(FArchive& Ar, void* Value) const {
  UObject*& Object = *static_cast<UObject**>(Value);
  Ar << Object;
  // What an archive hands back must fit the property.
  if (Ar.IsLoading() && Object && !AcceptsObject(Object)) {
    debugf(NAME_Warning, "%s: %s does not fit and is dropped", *GetPathName(), *Object->GetFullName());
    Object = nullptr;
  }
}

void UObjectProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const {
  AppendWord(ValueStr, GetPathNameSafe(*static_cast<UObject* const*>(Value)), PortFlags);
}

const TCHAR* UObjectProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  FString Path;
  const TCHAR* P = ReadObjectPath(Buffer, Path, PortFlags);
  if (!P || Path.IsEmpty()) return nullptr;
  // "None" is a valid value and clears the reference. An empty path is a failure and leaves the
  // value as it was.
  if (Path == "None") {
    *static_cast<UObject**>(Value) = nullptr;
    return P;
  }
  UObject* Object = appResolveObjectPath(PropertyClass, *Path);
  // The resolver knows only PropertyClass, so the property's own test is asked as well.
  if (!Object || !AcceptsObject(Object)) {
    ReportImport(ErrorText, FString::Printf("%s: no %s named '%s'", *GetName(), *GetNameSafe(PropertyClass), *Path));
    return nullptr;
  }
  *static_cast<UObject**>(Value) = Object;
  return P;
}

// Here the object must itself be a class, and with a MetaClass set it must be that class or a
// child of it. Anything that is not a class is refused.
UBOOL UClassProperty::AcceptsObject(UObject* Object) const {
  UClass* Class = Cast<UClass>(Object);
  return Class && (!MetaClass || Class->IsChildOf(MetaClass));
}

void UInterfaceProperty::SerializeItem(FArchive& Ar, void* Value) const {
  FScriptInterface& Interface = *static_cast<FScriptInterface*>(Value);
  // A reference into the holder, so the archive may change the object in place. The native pointer
  // beside it is not serialised and has to be worked out again when the object changes.
  UObject*& Object = Interface.GetObjectRef();
  UObject* const Before = Object;
  Ar << Object;
  // A collector that leaves the object alone leaves its interface too: an untyped holder may keep
  // any of the object's interfaces, not only the first one the class lists.
  if (Ar.IsLoading() || (Ar.IsObjectReferenceCollector() && Object != Before)) {
    void* Native = Object ? Object->GetInterfaceAddress(InterfaceClass) : nullptr;
    // An object without the interface clears both halves, so the holder never keeps an object with
    // a null or foreign native pointer after a load.
    if (Object && !Object->GetClass()->ImplementsInterface(InterfaceClass)) Object = nullptr;
    Interface.SetInterface(Object ? Native : nullptr);
  }
}

void UInterfaceProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const {
  AppendWord(ValueStr, GetPathNameSafe(static_cast<const FScriptInterface*>(Value)->GetObject()), PortFlags);
}

const TCHAR* UInterfaceProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  FString Path;
  const TCHAR* P = ReadObjectPath(Buffer, Path, PortFlags);
  if (!P || Path.IsEmpty()) return nullptr;
  FScriptInterface& Interface = *static_cast<FScriptInterface*>(Value);
  if (Path == "None") {
    Interface = FScriptInterface();
    return P;
  }
  // Searched as any UObject, since an interface is tested by ImplementsInterface and not by IsA.
  UObject* Object = appResolveObjectPath(UObject::StaticClass(), *Path);
  if (!Object || !Object->GetClass()->ImplementsInterface(InterfaceClass)) {
    ReportImport(ErrorText, FString::Printf("%s: no object implementing %s named '%s'", *GetName(),
                                            *GetNameSafe(InterfaceClass), *Path));
    return nullptr;
  }
  Interface = FScriptInterface(Object, Object->GetInterfaceAddress(InterfaceClass));
  return P;
}

void UInterfaceProperty::CopySingleValue(void* Dest, const void* Src) const {
  *static_cast<FScriptInterface*>(Dest) = *static_cast<const FScriptInterface*>(Src);
}

UBOOL UInterfaceProperty::Identical(const void* A, const void* B) const {
  return *static_cast<const FScriptInterface*>(A) == *static_cast<const FScriptInterface*>(B);
}

void UDelegateProperty::SerializeItem(FArchive& Ar, void* Value) const {
  FScriptDelegate& Delegate = *static_cast<FScriptDelegate*>(Value);
  // The target goes through the archive as an object reference, so a collector sees it like any
  // other.
  Ar << Delegate.Object << Delegate.FunctionName;
}

void UDelegateProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const {
  AppendWord(ValueStr, static_cast<const FScriptDelegate*>(Value)->ToString(), PortFlags);
}

const TCHAR* UDelegateProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  FString Text;
  const TCHAR* P = ReadWord(Buffer, Text, PortFlags);
  if (!P || Text.IsEmpty()) return nullptr;
  FScriptDelegate& Delegate = *static_cast<FScriptDelegate*>(Value);
  if (Text == "None") {
    Delegate.Unbind();
    return P;
  }
  const INT Dot = Text.InStr(".", TRUE);
  // "Obj.Run" has its dot at 3, which gives the object "Obj" and the function "Run". Text with no
  // dot, or with the dot first, has no object part and is refused below.
  UObject* Object = Dot > 0 ? appResolveObjectPath(UObject::StaticClass(), *Text.Left(Dot)) : nullptr;
  const FName FunctionName(*Text.Mid(Dot + 1), FNAME_Find);
  // Bound only when the object really has the function, so a failed import leaves the earlier
  // binding.
  if (!Object || FunctionName.IsNone() || !Object->FindFunction(FunctionName)) {
    ReportImport(ErrorText, FString::Printf("%s: '%s' names no function of an object", *GetName(), *Text));
    return nullptr;
  }
  Delegate.Bind(Object, FunctionName);
  return P;
}

void UDelegateProperty::CopySingleValue(void* Dest, const void* Src) const {
  *static_cast<FScriptDelegate*>(Dest) = *static_cast<const FScriptDelegate*>(Src);
}

UBOOL UDelegateProperty::Identical(const void* A, const void* B) const {
  return *static_cast<const FScriptDelegate*>(A) == *static_cast<const FScriptDelegate*>(B);
}

// ----------------------------------------------------------------------------------------------
// Structs.

INT UStructProperty::GetMinAlignment() const { return Struct ? Struct->GetMinAlignment() : 1; }

// The value operations of a struct property are handed on to Struct, which must be set by then.
// Only the alignment, reference and tag queries allow it to be null.
void UStructProperty::InitializeValue(void* Dest) const { Struct->InitializeStruct(Dest, ArrayDim); }

void UStructProperty::DestroyValue(void* Dest) const { Struct->DestroyStruct(Dest, ArrayDim); }

void UStructProperty::CopySingleValue(void* Dest, const void* Src) const {
  // Copying a struct onto itself is skipped before Struct is asked.
  if (Dest != Src) Struct->CopyScriptStruct(Dest, Src);
}

UBOOL UStructProperty::Identical(const void* A, const void* B) const { return Struct->CompareScriptStruct(A, B); }

void UStructProperty::SerializeItem(FArchive& Ar, void* Value) const { Struct->SerializeItem(Ar, Value); }

void UStructProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const {
  Struct->ExportProperties(ValueStr, static_cast<const BYTE*>(Value), nullptr, PortFlags);
}

const TCHAR* UStructProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  return Struct->ImportProperties(Buffer, static_cast<BYTE*>(Value), PortFlags, ErrorText);
}

UBOOL UStructProperty::ContainsObjectReference() const { return Struct && Struct->GetReferenceProperties().Num() > 0; }

FName UStructProperty::GetTagExtra() const { return Struct ? Struct->GetFName() : FName(); }

// ----------------------------------------------------------------------------------------------
// Dynamic arrays.

void UArrayProperty::InitializeValue(void* Dest) const {
  // Ops handles the array without knowing its element type in C++. It constructs an array header
  // in raw memory for each ArrayDim slot; ArrayDim counts these static slots, not the dynamic
  // elements.
  for (INT i = 0; i < ArrayDim; ++i) Ops->Construct(static_cast<BYTE*>(Dest) + (SIZE_T)i * ElementSize);
}

void UArrayProperty::DestroyValue(void* Dest) const {
  for (INT i = 0; i < ArrayDim; ++i) Ops->Destruct(static_cast<BYTE*>(Dest) + (SIZE_T)i * ElementSize);
}

void UArrayProperty::CopySingleValue(void* Dest, const void* Src) const {
  if (Dest != Src) Ops->Copy(Dest, Src);
}

UBOOL UArrayProperty::Identical(const void* A, const void* B) const {
  const INT Count = Ops->Num(A);
  // Equal counts make every index below valid in both arrays. The const_casts are there because
  // GetElement takes a plain pointer; nothing is written.
  if (Count != Ops->Num(B)) return FALSE;
  for (INT i = 0; i < Count; ++i) {
    if (!Inner->Identical(GetElement(const_cast<void*>(A), i), GetElement(const_cast<void*>(B), i))) return FALSE;
  }
  return TRUE;
}

void UArrayProperty::SerializeItem(FArchive& Ar, void* Value) const {
  if (Ar.IsLoading()) {
    INT Count = 0;
    Ar << Count;
    Ops->Resize(Value, 0);
    // The count comes from the data, so it is tested before it is used to allocate. The array is
    // already emptied, so a refused count leaves it empty and the archive in error.
    if (!ContainerPrivate::IsLoadedCountSane(Ar, Count, 1, Inner->ElementSize)) {
      Ar.SetError();
      return;
    }
    Ops->Resize(Value, Count);
    for (INT i = 0; i < Count; ++i) {
      Inner->SerializeItem(Ar, GetElement(Value, i));
      if (Ar.IsError()) {
        // An error part way through discards the elements read so far, so no half-loaded array
        // remains.
        Ops->Resize(Value, 0);
        return;
      }
    }
    return;
  }
  // A local copy: whatever the archive does with Count, the array keeps its size.
  INT Count = Ops->Num(Value);
  Ar << Count;
  for (INT i = 0; i < Count; ++i) Inner->SerializeItem(Ar, GetElement(Value, i));
}

void UArrayProperty::ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const {
  ValueStr += '(';
  const INT Count = Ops->Num(Value);
  for (INT i = 0; i < Count; ++i) {
    if (i > 0) ValueStr += ',';
    // Elements are always written in their delimited form, even when the array itself is not
    // inside a list. Three ints give "(1,2,3)" and no elements give "()".
    Inner->ExportTextItem(ValueStr, GetElement(const_cast<void*>(Value), i), PortFlags | PPF_Delimited);
  }
  ValueStr += ')';
}

const TCHAR* UArrayProperty::ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText) const {
  const TCHAR* P = PropText::SkipBlanks(Buffer);
  if (*P != '(') return nullptr;
  // The old elements go before the text is read, so a failure further on leaves the array with
  // what was read up to then.
  Ops->Resize(Value, 0);
  P = PropText::SkipBlanks(P + 1);
  while (*P != ')') {
    const INT Index = Ops->Num(Value);
    // The element has to be constructed before ImportText can assign to it, and its address is
    // taken only after the resize, which may move the storage.
    Ops->Resize(Value, Index + 1);
    P = Inner->ImportText(P, GetElement(Value, Index), PortFlags | PPF_Delimited, ErrorText);
    if (!P) return nullptr;
    P = PropText::SkipBlanks(P);
    // The loop test comes after the comma is skipped, so "(1,2,)" is read as two elements.
    if (*P == ',') P = PropText::SkipBlanks(P + 1);
    else if (*P != ')') return nullptr;
  }
  return P + 1;
}

// ----------------------------------------------------------------------------------------------
// Maps.

namespace {

// A key value outside any map, for loading and for the collector.
struct FScratchValue {
  const UProperty* Property;
  BYTE* Data;
  explicit FScratchValue(const UProperty* InProperty) : Property(InProperty) {
    // Room for a single element, so Property must have an ArrayDim of 1, since InitializeValue and
    // DestroyValue go over every slot. The block is at least 1 byte and aligned to at least 16.
    Data = static_cast<BYTE*>(appMalloc((SIZE_T)Max(Property->ElementSize, 1), (DWORD)Max(Property->GetMinAlignment(), 16)));
    Property->InitializeValue(Data);
  }
  ~FScratchValue() {
    Property->DestroyValue(Data);
    appFree(Data);
  }
  // Not copyable: two holders of one block would destroy and free it twice.
  FScratchValue(const FScratchValue&) = delete;
  FScratchValue& operator=(const FScratchValue&) = delete;
};

// Context that ForEach hands to the callbacks below. Saving and collecting use Ar, export uses
// Text, PortFlags and Count; the pointer a visit does not use is null.
struct FMapVisit {
  const UMapProperty* Map;
  FArchive* Ar;
  FString* Text;
  DWORD PortFlags;
  INT Count;
};

// The result tells ForEach whether to remove the pair: TRUE drops it, FALSE keeps it.
UBOOL SaveOrCollectPair(void* Context, void* Key, void* Value) {
  FMapVisit& Visit = *static_cast<FMapVisit*>(Context);
  if (Visit.Ar->IsObjectReferenceCollector()) {
    // Keys are hashed: a key the collector clears takes its pair with it.
    FScratchValue Copy(Visit.Map->Key);
    // The collector gets a copy, because a key changed in place would no longer match the hash it
    // is stored under.
    Visit.Map->Key->CopySingleValue(Copy.Data, Key);
    Visit.Map->Key->SerializeItem(*Visit.Ar, Copy.Data);
    // Returns before the value is visited, so a pair that is about to go does not report its
    // value's references.
    if (!Visit.Map->Key->Identical(Copy.Data, Key)) return TRUE;
  } else {
    Visit.Map->Key->SerializeItem(*Visit.Ar, Key);
  }
  Visit.Map->Value->SerializeItem(*Visit.Ar, Value);
  return FALSE;
}

UBOOL ExportPair(void* Context, void* Key, void* Value) {
  FMapVisit& Visit = *static_cast<FMapVisit*>(Context);
  // The count puts a comma before every pair but the first, so two pairs read "((a,1),(b,2))".
  if (Visit.Count++ > 0) *Visit.Text += ',';
  *Visit.Text += '(';
  Visit.Map->Key->ExportTextItem(*Visit.Text, Key, Visit.PortFlags | PPF_Delimited);
  *Visit.Text += ',';
  Visit.Map->Value->ExportTextItem(*Visit.Text, Value, Visit.PortFlags | PPF_Delimited);
  *Visit.Text += ')';
  return FALSE;
}

struct FMapCompare {
  const UMapProperty* Map;
  const void* Other;
  UBOOL bSame;
};

UBOOL ComparePair(void* Context, void* Key, void* Value) {
  FMapCompare& Compare = *static_cast<FMapCompare*>(Context);
  const void* OtherValue = Compare.Map->Ops->Find(Compare.Other, Key);
  // bSame only ever goes from TRUE to FALSE. The walk is not cut short, as a TRUE result would ask
  // for the pair to be removed.
  if (!OtherValue || !Compare.Map->Value->Identical(Value, OtherValue)) Compare.bSame = FALSE;
  return FALSE;
}

}  // namespace

void UMapProperty::InitializeValue(void* Dest) const {
  for (INT i = 0; i < ArrayDim; ++i) Ops->Construct(static_cast<BYTE*>(Dest) + (SIZE_T)i * ElementSize);
}

void UMapProperty::DestroyValue(void* Dest) const {
  for (INT i = 0; i < ArrayDim; ++i) Ops->Destruct(static_cast<BYTE*>(Dest) + (SIZE_T)i * ElementSize);
}

void UMapProperty::CopySingleValue(void* Dest, const void* Src) const {
  if (Dest != Src) Ops->Copy(Dest, Src);
}

UBOOL UMapProperty::Identical(const void* A, const void* B) const {
  // With equal counts and unique keys, finding every pair of A in B is enough; B cannot hold an
  // extra one. The order of the pairs does not matter.
  if (Ops->Num(A) != Ops->Num(B)) return FALSE;
  FMapCompare Compare{this, B, TRUE};
  Ops->ForEach(const_cast<void*>(A), &ComparePair, &Compare);
  return Compare.bSame;
}

void UMapProperty::SerializeItem(FArchive& Ar, void* InValue) const {
  if (Ar.IsLoading()) {
    INT Count = 0;
    Ar << Count;
    Ops->Empty(InValue);
    if (!ContainerPrivate::IsLoadedCountSane(Ar, Count, 2, Key->ElementSize + Value->ElementSize)) {
      Ar.SetError();
      return;
    }
    for (INT i = 0; i < Count; ++i) {
      // The key is read in full outside the map, because its hash, and so its place, depends on
      // the finished value. Each turn starts with a fresh key.
      FScratchValue LoadedKey(Key);
      Key->SerializeItem(Ar, LoadedKey.Data);
      if (Ar.IsError()) break;
      // A key that comes twice finds its first pair again and loads over the value, so the map can
      // end with fewer pairs than Count.
      Value->SerializeItem(Ar, Ops->FindOrAdd(InValue, LoadedKey.Data));
      if (Ar.IsError()) break;
    }
    // As with arrays, a load that fails leaves nothing behind.
    if (Ar.IsError()) Ops->Empty(InValue);
    return;
  }
  INT Count = Ops->Num(InValue);
  // Written before the pairs. It stays true for a saved map because SaveOrCollectPair asks for
  // removal only under a collector.
  Ar << Count;
  FMapVisit Visit{this, &Ar, nullptr, 0, 0};
  Ops->ForEach(InValue, &SaveOrCollectPair, &Visit);
}

void UMapProperty::ExportTextItem(FString& ValueStr, const void* InValue, DWORD PortFlags) const {
  ValueStr += '(';
  FMapVisit Visit{this, nullptr, &ValueStr, PortFlags, 0};
  Ops->ForEach(const_cast<void*>(InValue), &ExportPair, &Visit);
  ValueStr += ')';
}

const TCHAR* UMapProperty::ImportText(const TCHAR* Buffer, void* InValue, DWORD PortFlags, FOutputDevice* ErrorText) const {
  const TCHAR* P = PropText::SkipBlanks(Buffer);
  if (*P != '(') return nullptr;
  // Emptied before parsing, so a text that fails later leaves the pairs read before the failure.
  Ops->Empty(InValue);
  P = PropText::SkipBlanks(P + 1);
  while (*P != ')') {
    // Every pair opens with its own bracket. Text that ends early fails here, so the loop cannot
    // run past the terminator.
    if (*P != '(') return nullptr;
    // For "((a,1),(b,2))" the first turn reads "a" into this key, expects the comma, reads "1"
    // into the map's value and expects the closing bracket. The comma after it leads to the second
    // pair.
    FScratchValue NewKey(Key);
    P = Key->ImportText(P + 1, NewKey.Data, PortFlags | PPF_Delimited, ErrorText);
    if (!P) return nullptr;
    P = PropText::SkipBlanks(P);
    if (*P != ',') return nullptr;
    // The pair is added before its value is parsed, so a bad value leaves the key in the map. A
    // repeated key is given the later value.
    P = Value->ImportText(P + 1, Ops->FindOrAdd(InValue, NewKey.Data), PortFlags | PPF_Delimited, ErrorText);
    if (!P) return nullptr;
    P = PropText::SkipBlanks(P);
    if (*P != ')') return nullptr;
    P = PropText::SkipBlanks(P + 1);
    if (*P == ',') P = PropText::SkipBlanks(P + 1);
    else if (*P != ')') return nullptr;
  }
  return P + 1;
}
