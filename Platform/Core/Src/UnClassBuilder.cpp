// The member lists' builder: fields made at registration, offsets assigned at link.
#include "UnClassBuilder.h"

#include "UnCString.h"
#include "UnErrors.h"
#include "UnObjPackage.h"
#include "UnObjPrivate.h"
#include "UnScriptHandlers.h"

#include <bit>
#include <cstring>
#include <vector>

// Turns a native type's member list into reflection fields and later gives the properties their
// place in memory. Registration constructs properties, functions and inner structs and appends
// them to the owner. Linking works against a live object, takes the properties in the order they
// were registered, and sets each one's offset and, for a bool, its bit. FinishLink then checks
// that none was left over and that the list follows memory order. A mistake in a member list ends
// in a failed check or a fatal error that names the culprit, not in an error code.
static_assert(std::endian::native == std::endian::little, "bool bit masks are worked out for little-endian words");

FMemberBuilder::FMemberBuilder(UStruct* InOwner, EMode InMode, BYTE* InLinkContainer, BYTE* InLinkStart, SIZE_T InLinkSize)
    : Owner(InOwner), Mode(InMode), LinkContainer(InLinkContainer), LinkStart(InLinkStart), LinkSize(InLinkSize) {
  check(Owner);
  // Linking needs the address that offsets are measured from as well as the start and size of the
  // object that bounds them; registration needs none of these.
  check(!IsLinking() || (LinkContainer && LinkStart && LinkSize > 0));
}

UProperty* FMemberBuilder::NewProperty(UClass* PropertyClass, UObject* Outer, const TCHAR* Name, QWORD Flags,
                                       INT ArrayDim, INT ElementSize, const void* CppType, UStruct* AddTo, INT Offset) {
  const FName PropertyName(Name);
  // The search names no class, so a property also clashes with a function or inner struct of the
  // same name under that outer.
  if (UObject* Existing = UObject::StaticFindObjectFast(nullptr, Outer, PropertyName)) {
    appErrorf("%s declares two members named %s", *Outer->GetPathName(), *Existing->GetName());
  }
  auto* Property = static_cast<UProperty*>(
      FObjectSystem::ConstructRaw(PropertyClass, Outer, PropertyName, RF_Native | RF_Public, nullptr));
  Property->ArrayDim = ArrayDim;
  Property->ElementSize = ElementSize;
  Property->PropertyFlags = Flags | CPF_Native;
  Property->CppType = CppType;
  Property->Offset = Offset;
  // With AddTo null the property exists under Outer but enters no Children list, so neither the
  // property lists nor linking will meet it.
  if (AddTo) AddTo->AddField(Property);
  return Property;
}

// Finds a class by its C++ name while members are being registered. An object of the right name is
// not enough: the class must also be native and carry exactly that C++ name. The owner's package
// is tried first, then the search runs without a package, and a miss in both is fatal.
UClass* FMemberBuilder::FindForwardClass(const TCHAR* PropertyName, const TCHAR* ClassCppName) const {
  const FName ClassName(*NativeObjectName(ClassCppName, TRUE));
  auto IsIt = [ClassCppName](UObject* Found) {
    UClass* Class = static_cast<UClass*>(Found);
    return Found && Class->NativeNode && appStrcmp(Class->NativeNode->CppName, ClassCppName) == 0;
  };
  // Usually a class of the same package, which is made before any of the package's members.
  UObject* Found = UObject::StaticFindObjectFast(UClass::StaticClass(), Owner->GetOutermost(), ClassName, TRUE);
  if (!IsIt(Found)) Found = UObject::StaticFindObjectFast(UClass::StaticClass(), nullptr, ClassName, TRUE, TRUE);
  if (!IsIt(Found)) {
    appErrorf("%s.%s points at %s, which is not a native class registered before %s", *Owner->GetName(), PropertyName,
              ClassCppName, *Owner->GetOutermost()->GetName());
  }
  return static_cast<UClass*>(Found);
}

void FMemberBuilder::SetConfigName(const TCHAR* ConfigName) {
  UClass* Class = Cast<UClass>(Owner);
  checkf(Class, "CONFIG belongs in a class's member list, not in %s", *Owner->GetName());
  Class->ClassConfigName = FName(ConfigName);
  // This flag is what makes CreateDefaultObject load the config values into the class's default
  // object.
  Class->ClassFlags |= CLASS_Config;
}

void FMemberBuilder::AddInterface(UClass* InterfaceClass, void* (*NativeCast)(UObject*)) {
  UClass* Class = Cast<UClass>(Owner);
  checkf(Class, "IMPLEMENTS belongs in a class's member list, not in %s", *Owner->GetName());
  checkf(InterfaceClass->HasAnyClassFlags(CLASS_Interface), "%s implements %s, which is not an interface class",
         *Class->GetName(), *InterfaceClass->GetName());
  FImplementedInterface Entry;
  Entry.Class = InterfaceClass;
  Entry.NativeCast = NativeCast;
  Class->Interfaces.AddItem(Entry);
  // Function look-ups search the interfaces as well, so misses remembered before this entry was
  // added may no longer hold.
  NoteClassMembersChanged();
}

// The function comes back without parameters. FinishFunction has to run after they are added,
// since it counts them and records the size of their block.
UFunction* FMemberBuilder::NewFunction(const TCHAR* Name, DWORD Flags) {
  const FName FunctionName(Name);
  if (UObject* Existing = UObject::StaticFindObjectFast(nullptr, Owner, FunctionName)) {
    appErrorf("%s declares two members named %s", *Owner->GetPathName(), *Existing->GetName());
  }
  auto* Function = static_cast<UFunction*>(
      FObjectSystem::ConstructRaw(UFunction::StaticClass(), Owner, FunctionName, RF_Native | RF_Public, nullptr));
  Function->FunctionFlags = Flags | FUNC_Defined;
  Owner->AddField(Function);
  return Function;
}

// Takes the names from the text of a parameter list, since C++ types do not carry them. For (const
// TMap<INT, FString>& Map, INT Count) the comma inside the angle brackets is at depth 1 and stays
// in its piece, the next one is at depth 0 and splits, and the result is Map and Count. The number
// of pieces must equal NumArgs.
TArray<FString> FMemberBuilder::ParseParmNames(const TCHAR* FunctionName, const TCHAR* Decl, INT NumArgs) const {
  FString Text(Decl);
  Text.Trim();
  Text.TrimTrailing();
  checkf(Text.Len() >= 2 && Text[0] == '(' && Text[Text.Len() - 1] == ')', "%s.%s: the parameters %s need parentheses",
         *Owner->GetName(), FunctionName, Decl);
  const FString Inner = Text.Mid(1, Text.Len() - 2);

  // Parameters end at the commas outside brackets.
  TArray<FString> Pieces;
  FString Piece;
  INT Depth = 0;
  for (INT i = 0; i < Inner.Len(); ++i) {
    const TCHAR C = Inner[i];
    if (C == '<' || C == '(' || C == '[') ++Depth;
    if (C == '>' || C == ')' || C == ']') --Depth;
    if (C == ',' && Depth == 0) {
      Pieces.AddItem(Piece);
      Piece.Empty();
    } else {
      Piece += C;
    }
  }
  Piece.Trim();
  // Both () and (void) mean no parameters, but only when no comma came before. After a comma an
  // empty last piece is kept, so that a stray comma fails a check instead of passing unnoticed.
  if (!(Pieces.Num() == 0 && (Piece.IsEmpty() || Piece == "void"))) Pieces.AddItem(Piece);
  checkf(Pieces.Num() == NumArgs, "%s.%s: %d parameters are declared but %d named in %s", *Owner->GetName(),
         FunctionName, NumArgs, Pieces.Num(), Decl);

  TArray<FString> Names;
  for (INT i = 0; i < Pieces.Num(); ++i) {
    FString Declaration = Pieces[i];
    Declaration.Trim();
    Declaration.TrimTrailing();
    // Scans back from the end over letters, digits and underscores. For INT Count it stops at the
    // blank and yields Count; for a bare INT it reaches the start, which the check below rejects,
    // as a type must stand before the name.
    INT Start = Declaration.Len();
    while (Start > 0 && (appIsAlnum(Declaration[Start - 1]) || Declaration[Start - 1] == '_')) --Start;
    const FString ParmName = Declaration.Mid(Start);
    checkf(!ParmName.IsEmpty() && Start > 0 && !appIsDigit(ParmName[0]), "%s.%s: parameter %d (%s) has no name",
           *Owner->GetName(), FunctionName, i + 1, *Declaration);
    Names.AddItem(ParmName);
  }
  return Names;
}

void FMemberBuilder::FinishFunction(UFunction* Function, INT ParmsSize, INT Alignment, INT ReturnValueOffset,
                                    FNativeFunction Native) {
  Function->ParmsSize = ParmsSize;
  Function->SetPropertiesSize(ParmsSize, Alignment);
  Function->ReturnValueOffset = ReturnValueOffset;
  Function->NumParms = 0;
  for (UField* Field : Function->GetChildren()) {
    // Only fields flagged as parameters count, so other properties of the function do not raise
    // NumParms.
    if (UProperty* Property = Cast<UProperty>(Field); Property && Property->HasAnyPropertyFlags(CPF_Parm)) ++Function->NumParms;
  }
  UClass* Class = Function->GetOwnerClass();
  // A body given here is registered under the class and function name. Without one, a body already
  // registered under those names is attached, and the function becomes native only if one is
  // found.
  if (Native) {
    RegisterNativeFunction(Class, Function->GetFName(), Native);
  } else if (Class) {
    // A body registered by name before the class was.
    if (FNativeFunction Found = FindNativeFunction(Class->GetFName(), Function->GetFName())) {
      Function->Func = Found;
      Function->FunctionFlags |= FUNC_Native;
      NoteScriptBindingsChanged();
    }
  }
}

void FMemberBuilder::SetNativeSerializer(void (*Serialize)(FArchive&, void*)) {
  UScriptStruct* Struct = Cast<UScriptStruct>(Owner);
  checkf(Struct, "NATIVE_SERIALIZE belongs in a struct's member list, not in %s", *Owner->GetName());
  Struct->SetNativeSerializer(Serialize);
}

// Gives the owner class a struct of its own under this name. It takes its layout, native functions
// and properties from Declared through InitAsInnerStruct, so Declared must already have its size
// and native functions.
void FMemberBuilder::NewInnerStruct(const TCHAR* Name, UScriptStruct* Declared) {
  checkf(Owner->IsA(UClass::StaticClass()), "INNER_STRUCT belongs in a class's member list, not in %s",
         *Owner->GetName());
  const FName StructName(Name);
  if (UObject* Existing = UObject::StaticFindObjectFast(nullptr, Owner, StructName)) {
    appErrorf("%s declares two members named %s", *Owner->GetPathName(), *Existing->GetName());
  }
  auto* Struct = static_cast<UScriptStruct*>(
      FObjectSystem::ConstructRaw(UScriptStruct::StaticClass(), Owner, StructName, RF_Native | RF_Public, nullptr));
  Struct->InitAsInnerStruct(Declared);
  Owner->AddField(Struct);
}

// The next own property, which must be the one of that name.
static UProperty* NextOwnProperty(UStruct* Owner, INT& NextLink, const TCHAR* Name) {
  // Functions and inner structs share the Children list and are passed over. NextLink moves on
  // with each call, so properties must be linked in the order in which they were registered; the
  // name check, which ignores case, catches a list that differs.
  const TArray<UField*>& Children = Owner->GetChildren();
  while (NextLink < Children.Num() && !Children[NextLink]->IsA(UProperty::StaticClass())) ++NextLink;
  checkf(NextLink < Children.Num(), "%s: %s was not registered", *Owner->GetName(), Name);
  UProperty* Property = static_cast<UProperty*>(Children[NextLink++]);
  checkf(appStricmp(*Property->GetName(), Name) == 0, "%s: %s is linked where %s was registered", *Owner->GetName(), Name,
         *Property->GetName());
  return Property;
}

void FMemberBuilder::LinkProperty(const TCHAR* Name, PTRINT Offset) {
  UProperty* Property = NextOwnProperty(Owner, NextLink, Name);
  // Offsets count from the container but the bound is the end of the whole object. If the
  // container lies 16 bytes after LinkStart and LinkSize is 100, the property must end by offset
  // 84.
  checkf(Offset >= 0 && Offset + Property->GetSize() <= (PTRINT)LinkSize + (LinkStart - LinkContainer),
         "%s: %s lies outside the object's reflected part", *Owner->GetName(), Name);
  Property->Offset = (INT)Offset;
  LinkedOrder.AddItem(Property);
}

void FMemberBuilder::LinkBool(const TCHAR* Name, void* Target, UBOOL (*Get)(void*), void (*Set)(void*, UBOOL)) {
  auto* Property = static_cast<UBoolProperty*>(NextOwnProperty(Owner, NextLink, Name));
  // Flip the bool and see which bit of the object moved.
  const UBOOL bOld = Get(Target);
  // The snapshots cover the whole object, so the setter must change nothing but the bool itself.
  // The old value is put back before the bytes are compared.
  std::vector<BYTE> Before(LinkStart, LinkStart + LinkSize);
  Set(Target, !bOld);
  std::vector<BYTE> After(LinkStart, LinkStart + LinkSize);
  Set(Target, bOld);
  INT ChangedByte = INDEX_NONE;
  for (SIZE_T i = 0; i < LinkSize; ++i) {
    if (Before[i] == After[i]) continue;
    checkf(ChangedByte == INDEX_NONE && std::popcount((unsigned)(BYTE)(Before[i] ^ After[i])) == 1,
           "%s: %s is not a one-bit bool", *Owner->GetName(), Name);
    ChangedByte = (INT)i;
  }
  checkf(ChangedByte != INDEX_NONE, "%s: %s does not change the object", *Owner->GetName(), Name);
  const UPTRINT ByteAddress = (UPTRINT)(LinkStart + ChangedByte);
  const UPTRINT WordAddress = ByteAddress & ~(UPTRINT)3;
  const INT Bit = std::countr_zero((unsigned)(BYTE)(Before[(SIZE_T)ChangedByte] ^ After[(SIZE_T)ChangedByte]));
  Property->Offset = (INT)((PTRINT)WordAddress - (PTRINT)LinkContainer);
  // The mask applies to the aligned 4-byte word around the byte, where a little-endian byte k
  // holds bits 8k to 8k+7. If the container is 4-byte aligned and bit 2 of byte 5 changed, the
  // offset is 4 and the mask is 1 shifted by 1 * 8 + 2, which is 0x400.
  Property->BitMask = 1u << ((ByteAddress & 3) * 8 + (UPTRINT)Bit);
  LinkedOrder.AddItem(Property);
}

void FMemberBuilder::FinishLink() {
  if (!IsLinking()) return;
  // Every own property was reached.
  const TArray<UField*>& Children = Owner->GetChildren();
  // Properties from NextLink on were registered but never linked, so their offsets would be wrong.
  // Other kinds of field have no offset and may remain.
  for (INT i = NextLink; i < Children.Num(); ++i) {
    checkf(!Children[i]->IsA(UProperty::StaticClass()), "%s: %s was registered but not linked", *Owner->GetName(),
           *Children[i]->GetName());
  }
  // Declaration order: each property's bytes after the one before; bools sharing a byte by
  // their bits.
  auto FirstByte = [](const UProperty* P) -> INT {
    // A bool's offset names its word, so the byte comes from the mask: 0x400 is bit 10, and 10 / 8
    // adds 1 to the offset.
    if (const UBoolProperty* B = Cast<UBoolProperty>(P)) return P->Offset + std::countr_zero(B->BitMask) / 8;
    return P->Offset;
  };
  auto EndByte = [&](const UProperty* P) -> INT {
    // A bool takes up just its one byte here, not the whole word, so that a byte-sized member
    // directly after it in the same word still counts as in order.
    return P->IsA(UBoolProperty::StaticClass()) ? FirstByte(P) + 1 : P->Offset + P->GetSize();
  };
  for (INT i = 1; i < LinkedOrder.Num(); ++i) {
    const UProperty* Prev = LinkedOrder[i - 1];
    const UProperty* Cur = LinkedOrder[i];
    const UBoolProperty* PrevBool = Cast<UBoolProperty>(Prev);
    const UBoolProperty* CurBool = Cast<UBoolProperty>(Cur);
    UBOOL bInOrder;
    // Equal offsets mean the same word, where a later bool must have the higher bit. In the other
    // cases a property must start at or after the end of the one before, and gaps for alignment
    // are fine.
    if (PrevBool && CurBool && Prev->Offset == Cur->Offset) bInOrder = CurBool->BitMask > PrevBool->BitMask;
    else bInOrder = FirstByte(Cur) >= EndByte(Prev);
    checkf(bInOrder, "%s: the properties are not listed in declaration order (%s comes before %s)", *Owner->GetName(),
           *Prev->GetName(), *Cur->GetName());
  }
}
