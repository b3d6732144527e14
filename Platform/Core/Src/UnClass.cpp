// Fields, structs, script structs, functions, enums, constants and classes; the tagged and
// binary serialisation and text forms of struct values; class default objects and linking.
#include "UnClass.h"

#include "UnArchive.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"
#include "UnMem.h"
#include "UnObjPrivate.h"
#include "UnOutputDevice.h"
#include "UnProp.h"
#include "UnPropText.h"

#include <algorithm>

// Keeps the reflection tree of fields and derives from it, on first use, flat property lists and a
// name table that include the inherited members. Saving, loading, text export and import, and
// comparing of struct values loop over those lists and hand each element to its property. Adding a
// field marks the owner's lists stale and raises a version number that voids remembered failed
// function look-ups. A class's default object is made on first demand, after that of its
// superclass, and it doubles as the object against which the class's member offsets are linked.
IMPLEMENT_CLASS(UField) {}
IMPLEMENT_CLASS(UStruct) {}
IMPLEMENT_CLASS(UScriptStruct) {}
IMPLEMENT_CLASS(UFunction) {}
IMPLEMENT_CLASS(UEnum) {}
IMPLEMENT_CLASS(UConst) {}
IMPLEMENT_CLASS(UClass) {}

// ----------------------------------------------------------------------------------------------
// UField.

UStruct* UField::GetOwnerStruct() const { return Cast<UStruct>(GetOuter()); }

UClass* UField::GetOwnerClass() const {
  // The search starts at the outer, so a class never answers with itself. Outers that are no class
  // are climbed past, which lets a field inside a function find the class around that function.
  for (UObject* O = GetOuter(); O; O = O->GetOuter()) {
    if (UClass* C = Cast<UClass>(O)) return C;
  }
  return nullptr;
}

// ----------------------------------------------------------------------------------------------
// UStruct.

UBOOL UStruct::IsChildOf(const UStruct* Base) const {
  // The walk starts at this, so a struct counts as a child of itself. A null Base gives FALSE,
  // because the loop ends before null is compared.
  for (const UStruct* S = this; S; S = S->SuperStruct) {
    if (S == Base) return TRUE;
  }
  return FALSE;
}

// The lists are only marked stale here and are rebuilt by the next getter or FindField. The note
// about changed members serves UClass::FindFunctionByName, whose remembered misses would otherwise
// hide a function added after a failed look-up.
void UStruct::AddField(UField* Field) {
  Children.AddItem(Field);
  bCachesBuilt = FALSE;
  NoteClassMembersChanged();
}

// Refills the arrays in place. The getters return references to these same arrays, so a field
// added while a caller loops over one, followed by another look-up, rebuilds the list under that
// loop.
void UStruct::BuildCaches() const {
  PropertyLink.Empty();
  RefLink.Empty();
  FieldCache.Empty();
  if (SuperStruct) {
    // Inherited properties come first, in the superclass's own order. Going through its getter
    // builds the superclass's lists when needed, and so on up to the root.
    PropertyLink = SuperStruct->GetProperties();
    RefLink = SuperStruct->GetReferenceProperties();
  }
  for (UField* Field : Children) {
    if (UProperty* Property = Cast<UProperty>(Field)) {
      PropertyLink.AddItem(Property);
      if (Property->ContainsObjectReference()) RefLink.AddItem(Property);
    }
  }
  for (const UStruct* S = this; S; S = S->SuperStruct) {
    for (UField* Field : S->Children) {
      // The walk goes from this struct upwards and the first field of a name stays, so a
      // subclass's field hides an inherited one. If A declares Size and its child B declares Size
      // too, B's table holds B's.
      if (!FieldCache.Find(Field->GetFName())) FieldCache.Set(Field->GetFName(), Field);
    }
  }
  bCachesBuilt = TRUE;
}

const TArray<UProperty*>& UStruct::GetProperties() const {
  if (!bCachesBuilt) BuildCaches();
  return PropertyLink;
}

const TArray<UProperty*>& UStruct::GetReferenceProperties() const {
  if (!bCachesBuilt) BuildCaches();
  return RefLink;
}

UField* UStruct::FindField(FName InName) const {
  if (InName.IsNone()) return nullptr;
  if (!bCachesBuilt) BuildCaches();
  UField* const* Found = FieldCache.Find(InName);
  return Found ? *Found : nullptr;
}

// The look-up stops at the nearest field of that name. If that one is not a property, such as a
// subclass's function hiding an inherited property, the result is null.
UProperty* UStruct::FindPropertyByName(FName InName) const { return Cast<UProperty>(FindField(InName)); }

void UStruct::CopyProperties(BYTE* Dest, const BYTE* Src) const {
  // Carries over reflected properties only, inherited ones included; a member without a property
  // keeps what Dest had.
  for (UProperty* Property : GetProperties()) {
    Property->CopyCompleteValue(Property->ContainerPtrToValuePtr(Dest), Property->ContainerPtrToValuePtr(Src));
  }
}

// Tags: the property's name, kind and extra (struct or enum name) as text, then the index and
// the value's size, and for a bool its value; an end tag has the name None.
namespace {

struct FPropertyTag {
  FName Name;
  FName Type;
  FName Extra;
  INT ArrayIndex = 0;
  INT Size = 0;
  BYTE BoolValue = 0;
};

// _OutSizePos receives the archive's position of the size, for a writer to patch it in later.
void SerializeTagHeader(FArchive& Ar, FPropertyTag& Tag, SQWORD* _OutSizePos = nullptr) {
  SerializeNameAsString(Ar, Tag.Name);
  // The end tag consists of its name alone, so reader and writer both stop here.
  if (Tag.Name.IsNone() || Ar.IsError()) return;
  SerializeNameAsString(Ar, Tag.Type);
  SerializeNameAsString(Ar, Tag.Extra);
  Ar << Tag.ArrayIndex;
  if (_OutSizePos) *_OutSizePos = Ar.Tell();
  Ar << Tag.Size;
  // A bool's value travels in the tag and its Size stays 0, so no value bytes follow to be read or
  // skipped.
  if (Tag.Type == FName(NAME_BoolProperty)) Ar << Tag.BoolValue;
}

// Seeks when the archive knows its position and length, and refuses to pass the end. Otherwise it
// reads the bytes into a scratch buffer and drops them: 600 bytes go as 256, 256 and 88. FALSE
// means a negative count, a skip past the end or an archive error.
UBOOL SkipBytes(FArchive& Ar, INT Count) {
  if (Count < 0) return FALSE;
  const SQWORD Pos = Ar.Tell();
  const SQWORD Total = Ar.TotalSize();
  if (Pos != INDEX_NONE && Total != INDEX_NONE) {
    if (Pos + Count > Total) return FALSE;
    Ar.Seek(Pos + Count);
    return !Ar.IsError();
  }
  BYTE Scratch[256];
  while (Count > 0 && !Ar.IsError()) {
    const INT Chunk = Count < (INT)sizeof(Scratch) ? Count : (INT)sizeof(Scratch);
    Ar.Serialize(Scratch, Chunk);
    Count -= Chunk;
  }
  return !Ar.IsError();
}

}  // namespace

// The archive decides which of three jobs is done: collecting references, loading or saving.
// Loading touches only the elements that have a tag, so Data must already hold the default values
// for those that saving left out as equal to Defaults.
void UStruct::SerializeTaggedProperties(FArchive& Ar, BYTE* Data, const BYTE* Defaults) const {
  if (Ar.IsObjectReferenceCollector()) {
    for (UProperty* Property : GetReferenceProperties()) {
      for (INT i = 0; i < Property->ArrayDim; ++i) Property->SerializeItem(Ar, Property->ContainerPtrToValuePtr(Data, i));
    }
    return;
  }
  if (Ar.IsLoading()) {
    for (;;) {
      FPropertyTag Tag;
      SerializeTagHeader(Ar, Tag);
      if (Ar.IsError() || Tag.Name.IsNone()) return;
      if (Tag.Size < 0) {
        Ar.SetError();
        return;
      }
      UProperty* Property = FindPropertyByName(Tag.Name);
      // Deprecated properties still load, so that old data can be moved to their successors;
      // they are never saved.
      const UBOOL bFits = Property && !Property->HasAnyPropertyFlags(CPF_Transient) && Property->GetID() == Tag.Type &&
                          Property->GetTagExtra() == Tag.Extra && Tag.ArrayIndex >= 0 &&
                          Tag.ArrayIndex < Property->ArrayDim;
      // Kind, extra and index must all match the property as it is now, which keeps bytes written
      // for another kind away from SerializeItem. An element saved with index 5 is skipped once
      // the array has shrunk to 4.
      if (!bFits) {
        // A property that went away or changed kind: its value is skipped.
        if (!SkipBytes(Ar, Tag.Size)) {
          Ar.SetError();
          return;
        }
        continue;
      }
      void* Value = Property->ContainerPtrToValuePtr(Data, Tag.ArrayIndex);
      if (Tag.Type == FName(NAME_BoolProperty)) {
        static_cast<UBoolProperty*>(Property)->SetPropertyValue(Value, Tag.BoolValue != 0);
        continue;
      }
      const SQWORD Start = Ar.Tell();
      const SQWORD Total = Ar.TotalSize();
      // The value's end is where the tag says: past the stream, the tag is damaged.
      if (Start != INDEX_NONE && Total != INDEX_NONE && Start + Tag.Size > Total) {
        Ar.SetError();
        return;
      }
      Property->SerializeItem(Ar, Value);
      if (Ar.IsError()) return;
      // The tag's size, not what the property read, decides where the next tag starts. With Start
      // at 100 and a size of 12, a value that stopped at 108 is followed by a seek to 112, so one
      // odd value does not throw off the tags after it.
      if (Start != INDEX_NONE && Ar.Tell() != Start + Tag.Size) {
        debugf(NAME_Warning, "%s: the saved value of %s took %d bytes, not %lld", *GetName(), *Tag.Name.ToString(),
               Tag.Size, (long long)(Ar.Tell() - Start));
        Ar.Seek(Start + Tag.Size);
        if (Ar.IsError()) return;
      }
    }
  }

  // Saving: sizes are patched in after each value, so the archive must know its position.
  if (Ar.Tell() == INDEX_NONE) {
    debugf(NAME_Error, "%s: tagged properties need an archive that can seek", *GetName());
    Ar.SetError();
    return;
  }
  for (UProperty* Property : GetProperties()) {
    if (Property->HasAnyPropertyFlags(CPF_NoSerialize)) continue;
    for (INT i = 0; i < Property->ArrayDim; ++i) {
      void* Value = Property->ContainerPtrToValuePtr(Data, i);
      // Elements are compared one by one: an array of 4 with a single changed element yields one
      // tag carrying that element's index. Without Defaults no element is left out for being
      // equal.
      if (Defaults && Property->Identical(Value, Property->ContainerPtrToValuePtr(Defaults, i))) continue;
      FPropertyTag Tag;
      Tag.Name = Property->GetFName();
      Tag.Type = Property->GetID();
      Tag.Extra = Property->GetTagExtra();
      Tag.ArrayIndex = i;
      const UBOOL bBool = Tag.Type == FName(NAME_BoolProperty);
      if (bBool) Tag.BoolValue = static_cast<UBoolProperty*>(Property)->GetPropertyValue(Value) ? 1 : 0;
      // The size goes before the value: write the value, then go back for it. Its position is
      // asked of the archive, not worked out from the value's: a chunked archive's positions skip
      // a header where a chunk ends.
      SQWORD SizePos = INDEX_NONE;
      SerializeTagHeader(Ar, Tag, &SizePos);
      if (bBool) continue;
      const SQWORD Start = Ar.Tell();
      Property->SerializeItem(Ar, Value);
      const SQWORD End = Ar.Tell();
      // With Start at 200 and End at 212 the size is 12. It overwrites the 0 that the header
      // wrote, and the seek back to End makes the next tag follow the value.
      INT Size = (INT)(End - Start);
      Ar.Seek(SizePos);
      Ar << Size;
      Ar.Seek(End);
    }
  }
  FName End;
  SerializeNameAsString(Ar, End);
}

// Values go back to back without names or sizes, so a reader needs the same properties in the same
// order and an archive that gives the same answer to IsPersistent. A property added or removed in
// between shifts everything after it.
void UStruct::SerializeBin(FArchive& Ar, BYTE* Data) const {
  const TArray<UProperty*>& Properties = Ar.IsObjectReferenceCollector() ? GetReferenceProperties() : GetProperties();
  for (UProperty* Property : Properties) {
    if (Ar.IsPersistent() && Property->HasAnyPropertyFlags(CPF_NoSerialize)) continue;
    for (INT i = 0; i < Property->ArrayDim && !Ar.IsError(); ++i) {
      Property->SerializeItem(Ar, Property->ContainerPtrToValuePtr(Data, i));
    }
  }
}

// Appends text in the form that ImportProperties reads. If X is 1 and only the second element of a
// two-element array V differs from Defaults, the result is (X=1,V[1]=7); if nothing differs it is
// ().
void UStruct::ExportProperties(FString& Out, const BYTE* Data, const BYTE* Defaults, DWORD PortFlags) const {
  Out += '(';
  UBOOL bFirst = TRUE;
  for (UProperty* Property : GetProperties()) {
    if (Property->HasAnyPropertyFlags(CPF_NoExport)) continue;
    for (INT i = 0; i < Property->ArrayDim; ++i) {
      const void* Value = Property->ContainerPtrToValuePtr(Data, i);
      if (Defaults && Property->Identical(Value, Property->ContainerPtrToValuePtr(Defaults, i))) continue;
      if (!bFirst) Out += ',';
      bFirst = FALSE;
      Out += Property->GetName();
      if (Property->ArrayDim > 1) Out += FString::Printf("[%d]", i);
      Out += '=';
      Property->ExportTextItem(Out, Value, PortFlags | PPF_Delimited);
    }
  }
  Out += ')';
}

// Returns the position just after the closing bracket, or null for malformed text. Values are
// stored as they are read, so after a null return Data may already hold some of the new ones.
// Members that the text does not name keep their values, and of a member named twice the later
// value is stored last.
const TCHAR* UStruct::ImportProperties(const TCHAR* Buffer, BYTE* Data, DWORD PortFlags, FOutputDevice* ErrorText) const {
  const TCHAR* P = PropText::SkipBlanks(Buffer);
  if (*P != '(') return nullptr;
  P = PropText::SkipBlanks(P + 1);
  while (*P != ')') {
    // Name, an optional [index], '='.
    FString MemberName;
    while (appIsAlnum(*P) || *P == '_') MemberName += *P++;
    // This also ends the loop when the text stops early: at the terminating zero no name character
    // is read.
    if (MemberName.IsEmpty()) return nullptr;
    P = PropText::SkipBlanks(P);
    INT ArrayIndex = 0;
    if (*P == '[') {
      TCHAR* End = nullptr;
      ArrayIndex = appStrtoi(P + 1, &End, 10);
      if (!End || *End != ']') return nullptr;
      P = PropText::SkipBlanks(End + 1);
    }
    if (*P != '=') return nullptr;
    P = PropText::SkipBlanks(P + 1);
    // FNAME_Find looks the name up without adding it to the name table, so unknown words in the
    // text do not make the table grow.
    UProperty* Property = FindPropertyByName(FName(*MemberName, FNAME_Find));
    if (!Property || ArrayIndex < 0 || ArrayIndex >= Property->ArrayDim) {
      if (!(PortFlags & PPF_Quiet)) {
        const FString Text = FString::Printf("%s has no member %s[%d]; its value is skipped", *GetName(), *MemberName, ArrayIndex);
        if (ErrorText) ErrorText->Log(NAME_Warning, Text);
        else debugf(NAME_Warning, "%s", *Text);
      }
      P = PropText::SkipValue(P);
    } else {
      P = Property->ImportText(P, Property->ContainerPtrToValuePtr(Data, ArrayIndex), PortFlags | PPF_Delimited, ErrorText);
    }
    if (!P) return nullptr;
    P = PropText::SkipBlanks(P);
    // After a comma the loop condition is tested again, so a comma right before the closing
    // bracket is accepted. A value followed by neither a comma nor a bracket fails the whole
    // import.
    if (*P == ',') {
      P = PropText::SkipBlanks(P + 1);
    } else if (*P != ')') {
      return nullptr;
    }
  }
  return P + 1;
}

// ----------------------------------------------------------------------------------------------
// UScriptStruct.

UScriptStruct::~UScriptStruct() {
  // The struct owns the block that SetNativeOps allocated. Its contents are destructed first,
  // because appFree gives back raw memory and runs no destructor.
  if (Defaults) {
    DestroyStruct(Defaults);
    appFree(Defaults);
  }
}

// Size and alignment must be set before this call, since the block for the default value is
// allocated from them. A size of 0 still gets 1 byte and an alignment of 4 is raised to 16. A
// second call replaces the functions but keeps the block made by the first.
void UScriptStruct::SetNativeOps(void (*InConstruct)(void*), void (*InDestruct)(void*), void (*InCopy)(void*, const void*)) {
  ConstructFn = InConstruct;
  DestructFn = InDestruct;
  CopyFn = InCopy;
  StructFlags |= STRUCT_Native;
  if (!Defaults) {
    Defaults = static_cast<BYTE*>(appMalloc((SIZE_T)Max(PropertiesSize, 1), (DWORD)Max(MinAlignment, 16)));
    InitializeStruct(Defaults);
  }
}

// Taking Declared as the super makes its properties inherited ones, so no field has to be copied.
// The size must come before SetNativeOps, which allocates and constructs this struct's own default
// value with it.
void UScriptStruct::InitAsInnerStruct(UScriptStruct* Declared) {
  SetSuperStruct(Declared);
  SetPropertiesSize(Declared->GetPropertiesSize(), Declared->GetMinAlignment());
  StructFlags = Declared->StructFlags;
  NativeSerialize = Declared->NativeSerialize;
  SetNativeOps(Declared->ConstructFn, Declared->DestructFn, Declared->CopyFn);
}

// Dest is treated as raw memory, with elements PropertiesSize bytes apart: at a size of 12,
// element 2 starts at byte 24. Without a native constructor an element is zeroed.
void UScriptStruct::InitializeStruct(void* Dest, INT ArrayDim) const {
  BYTE* D = static_cast<BYTE*>(Dest);
  for (INT i = 0; i < ArrayDim; ++i) {
    if (ConstructFn) ConstructFn(D + (SIZE_T)i * PropertiesSize);
    else appMemzero(D + (SIZE_T)i * PropertiesSize, (SIZE_T)PropertiesSize);
  }
}

void UScriptStruct::DestroyStruct(void* Dest, INT ArrayDim) const {
  if (!DestructFn) return;
  BYTE* D = static_cast<BYTE*>(Dest);
  for (INT i = 0; i < ArrayDim; ++i) DestructFn(D + (SIZE_T)i * PropertiesSize);
}

void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src, INT ArrayDim) const {
  BYTE* D = static_cast<BYTE*>(Dest);
  const BYTE* S = static_cast<const BYTE*>(Src);
  for (INT i = 0; i < ArrayDim; ++i) {
    // Without a native copy function only the reflected properties are carried over, not the whole
    // element.
    if (CopyFn) CopyFn(D + (SIZE_T)i * PropertiesSize, S + (SIZE_T)i * PropertiesSize);
    else CopyProperties(D + (SIZE_T)i * PropertiesSize, S + (SIZE_T)i * PropertiesSize);
  }
}

// Equality is decided by the reflected properties alone, so padding and members without a property
// do not count. A struct without properties equals any other value of its type.
UBOOL UScriptStruct::CompareScriptStruct(const void* A, const void* B) const {
  for (UProperty* Property : GetProperties()) {
    for (INT i = 0; i < Property->ArrayDim; ++i) {
      if (!Property->Identical(Property->ContainerPtrToValuePtr(A, i), Property->ContainerPtrToValuePtr(B, i))) return FALSE;
    }
  }
  return TRUE;
}

// Collecting references takes the property route even when a native serializer is set, since that
// route visits the reference properties one by one. No defaults are passed on, so a tagged save
// writes elements that still have their default value too.
void UScriptStruct::SerializeItem(FArchive& Ar, void* Value) const {
  if (NativeSerialize && !Ar.IsObjectReferenceCollector()) NativeSerialize(Ar, Value);
  else SerializeTaggedProperties(Ar, static_cast<BYTE*>(Value));
}

// ----------------------------------------------------------------------------------------------
// UFunction.

UProperty* UFunction::GetReturnProperty() const {
  // Null means that none of the function's fields is flagged as the return value.
  for (UField* Field : Children) {
    UProperty* Property = Cast<UProperty>(Field);
    if (Property && Property->HasAnyPropertyFlags(CPF_ReturnParm)) return Property;
  }
  return nullptr;
}

UProperty* UFunction::FindParm(FName ParmName) const {
  for (UField* Field : Children) {
    UProperty* Property = Cast<UProperty>(Field);
    if (Property && Property->GetFName() == ParmName) return Property;
  }
  return nullptr;
}

// Parms must have room for ParmsSize bytes. The block is zeroed first, gaps between the values
// included, and then each property sets up its value; the other order would wipe that work.
// DestroyParms ends the values but leaves the memory to the caller.
void UFunction::InitializeParms(void* Parms) const {
  appMemzero(Parms, (SIZE_T)ParmsSize);
  for (UField* Field : Children) {
    if (UProperty* Property = Cast<UProperty>(Field)) Property->InitializeValue(Property->ContainerPtrToValuePtr(Parms));
  }
}

void UFunction::DestroyParms(void* Parms) const {
  for (UField* Field : Children) {
    if (UProperty* Property = Cast<UProperty>(Field)) Property->DestroyValue(Property->ContainerPtrToValuePtr(Parms));
  }
}

// ----------------------------------------------------------------------------------------------
// UEnum.

FName UEnum::GetEnum(INT Index) const { return Names.IsValidIndex(Index) ? Names[Index] : FName(); }

INT UEnum::FindEnumIndex(FName InName) const { return Names.FindItemIndex(InName); }

// An explicit display name wins. Otherwise the shared prefix and its underscore are cut, so with
// the prefix TEX the name TEX_Red gives Red. A name that does not start that way is returned
// whole, and a bad index gives an empty string.
FString UEnum::GetDisplayName(INT Index) const {
  if (!Names.IsValidIndex(Index)) return FString();
  if (DisplayNames.IsValidIndex(Index) && !DisplayNames[Index].IsEmpty()) return DisplayNames[Index];
  const FString Text = Names[Index].ToString();
  if (!Prefix.IsEmpty() && Text.StartsWith(Prefix + "_")) return Text.Mid(Prefix.Len() + 1);
  return Text;
}

// Common shrinks to what all names start with and is then cut at an underscore, so that letters
// shared by chance drop out: TEX_Red and TEX_Rose share TEX_R, which becomes TEX. With no
// underscore in the shared part, or nothing before it, the enum's own name is the answer.
FString UEnum::GenerateEnumPrefix() const {
  if (Names.Num() == 0) return GetName();
  FString Common = Names[0].ToString();
  for (INT i = 1; i < Names.Num(); ++i) {
    const FString Text = Names[i].ToString();
    INT Length = 0;
    while (Length < Common.Len() && Length < Text.Len() && Common[Length] == Text[Length]) ++Length;
    Common = Common.Left(Length);
  }
  const INT Underscore = Common.InStr("_", TRUE);
  const FString Cut = Underscore != INDEX_NONE ? Common.Left(Underscore) : FString();
  return Cut.IsEmpty() ? GetName() : Cut;
}

void UEnum::SetEnums(const TArray<FName>& InNames, const TArray<FString>& InDisplayNames) {
  Names = InNames;
  DisplayNames = InDisplayNames;
  Prefix.Empty();
  if (Names.Num() == 0) return;
  FString Common = Names[0].ToString();
  for (INT i = 1; i < Names.Num(); ++i) {
    const FString Text = Names[i].ToString();
    INT Length = 0;
    while (Length < Common.Len() && Length < Text.Len() && Common[Length] == Text[Length]) ++Length;
    Common = Common.Left(Length);
  }
  const INT Underscore = Common.InStr("_", TRUE);
  // Without an underscore the shared start is kept as it is, unlike in GenerateEnumPrefix. A lone
  // TEX_Red shares its full name with itself and still gives TEX.
  Prefix = Underscore != INDEX_NONE ? Common.Left(Underscore) : Common;
}

// ----------------------------------------------------------------------------------------------
// UClass.

UBOOL UClass::CanConstruct() const {
  return NativeNode && NativeNode->Construct && !HasAnyClassFlags(CLASS_Abstract | CLASS_Interface);
}

// The result can be null, because a class without a native constructor gets no default object.
UObject* UClass::GetDefaultObject() {
  if (ClassDefaultObject) return ClassDefaultObject;
  return FObjectSystem::CreateDefaultObject(this);
}

UBOOL UClass::ImplementsInterface(const UClass* InterfaceClass) const {
  if (!InterfaceClass) return FALSE;
  // Interfaces listed by a superclass count, and so does one derived from the interface asked for:
  // a class that lists B, where B extends A, also implements A.
  for (const UClass* C = this; C; C = C->GetSuperClass()) {
    for (const FImplementedInterface& Entry : C->Interfaces) {
      if (Entry.Class && Entry.Class->IsChildOf(InterfaceClass)) return TRUE;
    }
  }
  return FALSE;
}

namespace {

// Names a class was asked for and holds no function of: delegates left unbound ask for the same
// ones every frame, and each miss would walk the whole class chain. Only good while the classes'
// members stay as they were when the misses were noted (the version).
struct FFunctionMisses {
  // The global version starts at 1, so a fresh entry counts as outdated and takes over the current
  // version on its first use.
  DWORD Version = 0;
  std::vector<FName> Names;
};
DWORD GClassMembersVersion = 1;
std::unordered_map<const UClass*, FFunctionMisses>& FunctionMisses() {
  // Never destroyed: look-ups may run while statics go at exit.
  static auto* Misses = new std::unordered_map<const UClass*, FFunctionMisses>();
  return *Misses;
}

}  // namespace

void NoteClassMembersChanged() { ++GClassMembersVersion; }

UFunction* UClass::FindFunctionByName(FName InName) const {
  if (InName.IsNone()) return nullptr;
  if (UFunction* const* Cached = FunctionCache.Find(InName)) return *Cached;
  // The reference stays valid while the recursive calls below add entries for interfaces, because
  // an unordered_map does not move its elements when it grows.
  FFunctionMisses& Misses = FunctionMisses()[this];
  if (Misses.Version != GClassMembersVersion) {
    Misses.Version = GClassMembersVersion;
    Misses.Names.clear();
  } else if (std::find(Misses.Names.begin(), Misses.Names.end(), InName) != Misses.Names.end()) {
    return nullptr;
  }
  UFunction* Found = nullptr;
  // The nearest class is searched first, so an override is found before the function it overrides.
  // Interfaces are asked only when no class in the chain has the name.
  for (const UClass* C = this; C && !Found; C = C->GetSuperClass()) {
    for (UField* Field : C->Children) {
      UFunction* Function = Cast<UFunction>(Field);
      if (Function && Function->GetFName() == InName) {
        Found = Function;
        break;
      }
    }
  }
  for (const UClass* C = this; C && !Found; C = C->GetSuperClass()) {
    for (const FImplementedInterface& Entry : C->Interfaces) {
      for (const UClass* I = Entry.Class; I && !Found; I = I->GetSuperClass()) Found = I->FindFunctionByName(InName);
      if (Found) break;
    }
  }
  // A hit stays; a miss holds until a class's members change (registration adds functions while
  // look-ups may already run).
  if (Found) FunctionCache.Set(InName, Found);
  else Misses.Names.push_back(InName);
  return Found;
}

void UClass::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Reports the default object as referenced by its class. One that has not been made yet is left
  // out, not created here.
  if (ClassDefaultObject) ObjectArray.AddItem(ClassDefaultObject);
}

UObject* FObjectSystem::CreateDefaultObject(UClass* Class) {
  CheckObjectThread();
  checkf(!Class->bConstructingDefaultObject, "The default object of %s was asked for while it is being constructed",
         *Class->GetName());
  const FNativeClassNode* Node = Class->NativeNode;
  if (!Node || !Node->Construct) return nullptr;
  UClass* SuperClass = Class->GetSuperClass();
  // This recurses towards the root, so a superclass's default object exists before it is handed to
  // ConstructRaw below. It stays null when the superclass has no native constructor.
  UObject* SuperDefault = SuperClass ? SuperClass->GetDefaultObject() : nullptr;
  // Making the superclass's object runs its PostInitProperties, which may have asked for this
  // class's default object already. A second one must not replace it.
  if (Class->ClassDefaultObject) return Class->ClassDefaultObject;

  Class->bConstructingDefaultObject = TRUE;
  struct FReset {
    // Clears the flag on each way out of the function, including an exception.
    UClass* Class;
    ~FReset() { Class->bConstructingDefaultObject = FALSE; }
  } Reset{Class};
  const FName DefaultName(*(FString("Default__") + Class->GetName()));
  UObject* Default = ConstructRaw(Class, Class->GetOuter(), DefaultName, RF_ClassDefaultObject | RF_Public, SuperDefault);

  // Link the class and any supers not linked yet (abstract ones) against this object, root
  // first, so that every inherited offset is known.
  TArray<UClass*> Chain;
  // Inserting at the front turns the upward walk into a root-first list, and the walk stops at the
  // first linked class. For the chain A, B, C with only A linked, Chain holds B and then C.
  for (UClass* C = Class; C && !C->bLinked; C = C->GetSuperClass()) Chain.InsertItem(C, 0);
  BYTE* Start = static_cast<BYTE*>(Node->MostDerived(Default));
  for (UClass* C : Chain) {
    // Offsets are measured from the object's UObject address, while Start and Size describe the
    // whole native object, which may begin at another address.
    FMemberBuilder Builder(C, FMemberBuilder::Mode_Link, reinterpret_cast<BYTE*>(Default), Start, Node->Size);
    C->NativeNode->RegisterMembers(Builder);
    Builder.FinishLink();
    C->bLinked = TRUE;
  }
  // Must be set before the two calls below. Code in them that asks for the default object then
  // gets this one; otherwise it would come back into this function and fail the check at the top,
  // as the flag is still set.
  Class->ClassDefaultObject = Default;
  if (Class->HasAnyClassFlags(CLASS_Config)) Default->LoadConfig();
  Default->PostInitProperties();
  return Default;
}
