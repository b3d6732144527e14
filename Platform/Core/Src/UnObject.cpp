// UObject: identity, the object table and name hash, construction, look-up, renaming and
// iteration.
#include "UnObject.h"

#include "UnCString.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"
#include "UnMap.h"
#include "UnObjPackage.h"
#include "UnObjPrivate.h"
#include "UnOutputDevice.h"
#include "UnProp.h"

#include <cstdarg>

// Picks one of two messages. If the object system is up and the package is registered, the item
// itself is missing from that package's registration; otherwise it was used before its package was
// registered.
void appFailUnregisteredNative(const TCHAR* Kind, const TCHAR* CppName, const TCHAR* PackageName) {
  if (UObject::IsInitialized() && UObject::IsNativePackageRegistered(PackageName)) {
    appErrorf("The %s %s of package %s was never registered: name it in the registration of %s", Kind, CppName,
              PackageName, PackageName);
  }
  appErrorf("The %s %s is used before its package %s was registered (UObject::StaticRegisterNativePackage)", Kind,
            CppName, PackageName);
}

// Either argument may be null and then prints as NULL. The strings behind the names are
// temporaries that live until the call has ended.
void appFailCast(const UObject* Src, const UClass* ToClass) {
  appErrorf("Cast of %s to %s failed", Src ? *Src->GetFullName() : "NULL", ToClass ? *ToClass->GetName() : "NULL");
}

// Formats the text once and sends it to the caller's device, or to GWarn when Error is null. In
// both cases the event is NAME_Error.
void ReportObjectError(FOutputDevice* Error, const TCHAR* Format, ...) {
  va_list Args;
  va_start(Args, Format);
  const FString Text = FString::PrintfV(Format, Args);
  va_end(Args);
  if (Error) Error->Log(NAME_Error, Text);
  else GWarn->Log(NAME_Error, Text);
}

// Keeps what follows the last "::" and, if asked, drops one leading character: "UObject" gives
// "Object", and "Outer::EKind" gives "Kind". An empty remainder is left alone, so the result never
// starts beyond the terminator.
FString NativeObjectName(const TCHAR* CppName, UBOOL bStripPrefix) {
  const TCHAR* Start = CppName;
  for (const TCHAR* P = CppName; *P; ++P) {
    if (P[0] == ':' && P[1] == ':') Start = P + 2;
  }
  return FString(bStripPrefix && *Start ? Start + 1 : Start);
}

// ----------------------------------------------------------------------------------------------
// The table.

FObjectSystem& FObjectSystem::Get() {
  // Never destroyed: objects may be looked at while the process exits.
  static FObjectSystem* System = new FObjectSystem;
  return *System;
}

// The name's index fills the upper 32 bits and its number the lower: index 5 with number 2 gives
// 0x0000000500000002. Going through DWORD keeps a negative number from sign-extending over the
// index bits.
static QWORD HashKey(FName Name) { return ((QWORD)(DWORD)Name.GetIndex() << 32) | (DWORD)Name.GetNumber(); }

// Takes the requested slot, else a free one, else grows the table by one. The object's Name must
// be set already, because the last step files it under that name.
void FObjectSystem::AddObject(UObject* Object, INT ReuseIndex) {
  INT Index = ReuseIndex;
  if (Index != INDEX_NONE) {
    // A requested slot must already be empty. RemoveObject listed it as available when the former
    // object died, so it is taken off that list here; otherwise a later object would be given the
    // same slot.
    check(Index < (INT)Objects.size() && Objects[(size_t)Index] == nullptr);
    Available.erase(Index);
  } else if (!Available.empty()) {
    Index = *Available.begin();
    Available.erase(Available.begin());
  } else {
    Index = (INT)Objects.size();
    Objects.push_back(nullptr);
  }
  Objects[(size_t)Index] = Object;
  Object->Index = Index;
  HashObject(Object);
}

// Undoes AddObject. The slot is set to null and not erased, so the indices of the other objects
// hold and readers of the table must expect gaps. Resetting Index makes a second call do nothing.
void FObjectSystem::RemoveObject(UObject* Object) {
  if (Object->Index == INDEX_NONE) return;
  UnhashObject(Object);
  Objects[(size_t)Object->Index] = nullptr;
  Available.insert(Object->Index);
  Object->Index = INDEX_NONE;
}

// Objects of the same name under different outers share a bucket, in the order they were added.
// Duplicates are not looked for: an object hashed twice is listed twice, and UnhashObject takes
// out one entry.
void FObjectSystem::HashObject(UObject* Object) { Hash[HashKey(Object->Name)].push_back(Object); }

// Finds the bucket through the object's current name, so it must run before that name changes. An
// object that is not listed is ignored.
void FObjectSystem::UnhashObject(UObject* Object) {
  auto It = Hash.find(HashKey(Object->Name));
  if (It == Hash.end()) return;
  std::pmr::vector<UObject*>& Bucket = It->second;
  for (size_t i = 0; i < Bucket.size(); ++i) {
    if (Bucket[i] == Object) {
      Bucket.erase(Bucket.begin() + (PTRINT)i);
      break;
    }
  }
  // Dropping empty buckets keeps names no longer in use from piling up in the table, and lets
  // FindBucket answer null for them.
  if (Bucket.empty()) Hash.erase(It);
}

// The result points into the live table. Hashing or unhashing an object of this name can move the
// bucket's elements or remove the bucket, so don't keep the pointer across such a call.
const std::pmr::vector<UObject*>* FObjectSystem::FindBucket(FName Name) const {
  auto It = Hash.find(HashKey(Name));
  return It == Hash.end() ? nullptr : &It->second;
}

// The order matters: unhash under the old name, change the fields, hash under the new one.
// Changing Name first would leave a stale entry in the old bucket. Conflicts and loops are not
// checked here; Rename does that before calling.
void FObjectSystem::SetOuterAndName(UObject* Object, UObject* NewOuter, FName NewName) {
  FObjectSystem& System = Get();
  System.UnhashObject(Object);
  Object->Outer = NewOuter;
  Object->Name = NewName;
  System.HashObject(Object);
}

// ----------------------------------------------------------------------------------------------
// UObject.

IMPLEMENT_CLASS(UObject) {}

// The constructor has no parameters, so ConstructRaw leaves them in Pending. A plain new finds
// Pending null and fails the check.
UObject::UObject() {
  FObjectSystem& System = FObjectSystem::Get();
  checkf(System.Pending, "Objects are made with StaticConstructObject or ConstructObject<T>, never with new");
  // Copied and cleared at once, so one set of arguments serves one object. Constructors of derived
  // classes, which run after this one, can then construct further objects with a Pending of their
  // own.
  const FObjectInitializer Init = *System.Pending;
  System.Pending = nullptr;
  Class = Init.Class;
  Outer = Init.Outer;
  Name = Init.Name;
  ObjectFlags = Init.Flags;
  ObjectArchetype = Init.Archetype;
  // From here on look-ups and iterators can find the object, although the derived constructors
  // have not run yet.
  System.AddObject(this, Init.ReuseIndex);
}

// Frees the slot and the hash entry. StaticConstructObject relies on this when it destroys an
// object in place and then asks for the same index.
UObject::~UObject() { FObjectSystem::Get().RemoveObject(this); }

// With package P holding A, A holding B and B holding C, the chain is C, B, A, P and the result is
// "P.A:B.C". The colon follows A because A is not a package but its outer is.
FString UObject::GetPathName(const UObject* StopOuter) const {
  if (this == StopOuter) return FString("None");
  // Outers first: collect the chain, then write it from the outermost down.
  TArray<const UObject*> Chain;
  // If StopOuter is not among the outers, the walk runs to the top and the full path results.
  for (const UObject* O = this; O && O != StopOuter; O = O->Outer) Chain.AddItem(O);
  FString Result;
  for (INT i = Chain.Num() - 1; i >= 0; --i) {
    const UObject* O = Chain[i];
    Result += O->GetName();
    if (i > 0) {
      // ':' after an object that sits directly in a package without being one.
      const UBOOL bPackage = O->Class && O->Class->IsChildOf(UPackage::StaticClass());
      const UBOOL bInPackage = O->Outer && O->Outer->Class && O->Outer->Class->IsChildOf(UPackage::StaticClass());
      Result += (!bPackage && bInPackage) ? ':' : '.';
    }
  }
  return Result;
}

// Class name, a space, then the path, such as "Foo P.A". The class may still be null, which prints
// as None.
FString UObject::GetFullName(const UObject* StopOuter) const {
  return (Class ? Class->GetName() : FString("None")) + " " + GetPathName(StopOuter);
}

// An object without an outer is its own top. The result is null when the top object is not a
// package, so callers must test it, as MarkPackageDirty does.
UPackage* UObject::GetOutermost() const {
  const UObject* Top = this;
  while (Top->Outer) Top = Top->Outer;
  return const_cast<UPackage*>(Cast<UPackage>(Top));
}

// The outers are asked too, so a sub-object of a template counts as a template even when it lacks
// the flag itself.
UBOOL UObject::IsTemplate(EObjectFlags TemplateTypes) const {
  for (const UObject* O = this; O; O = O->Outer) {
    if (O->HasAnyFlags(TemplateTypes)) return TRUE;
  }
  return FALSE;
}

// Climbs from the object's class through its super classes. A null SomeBase gives FALSE, not "any
// class", so code with an optional class filter has to test for null first.
UBOOL UObject::IsA(const UClass* SomeBase) const {
  if (!SomeBase) return FALSE;
  for (const UClass* C = Class; C; C = C->GetSuperClass()) {
    if (C == SomeBase) return TRUE;
  }
  return FALSE;
}

// Starts at the outer, so an object is not in itself; callers that must rule that out as well
// compare the pointers separately. A null SomeOuter gives FALSE.
UBOOL UObject::IsIn(const UObject* SomeOuter) const {
  for (const UObject* O = Outer; O; O = O->Outer) {
    if (O == SomeOuter) return TRUE;
  }
  return FALSE;
}

// Searches from the object's own class upwards, and an entry for a derived interface also answers
// for its base. The first match decides: if it has no NativeCast the result is null and no further
// entry is tried.
void* UObject::GetInterfaceAddress(UClass* InterfaceClass) {
  if (!InterfaceClass) return nullptr;
  for (const UClass* C = Class; C; C = C->GetSuperClass()) {
    for (const FImplementedInterface& Entry : C->Interfaces) {
      if (Entry.Class && Entry.Class->IsChildOf(InterfaceClass)) return Entry.NativeCast ? Entry.NativeCast(this) : nullptr;
    }
  }
  return nullptr;
}

void UObject::PostEditChangeProperty(FPropertyChangedEvent& /*PropertyChangedEvent*/) {}

// ObjectIteratorIndex selects which object's map to search. INDEX_NONE means there is no list, no
// map for that object, or no entry for the property.
INT FPropertyChangedEvent::GetArrayIndex(const FString& PropertyName) const {
  if (!ArrayIndicesPerObject || !ArrayIndicesPerObject->IsValidIndex(ObjectIteratorIndex)) return INDEX_NONE;
  const INT* Index = (*ArrayIndicesPerObject)[ObjectIteratorIndex].Find(PropertyName);
  return Index ? *Index : INDEX_NONE;
}

void UObject::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  if (Property && Property->IsA(UNameProperty::StaticClass())) OutChoices.AddItem(TEXT("None"));
}

UBOOL UObject::Modify(UBOOL bAlwaysMarkDirty) {
  if (bAlwaysMarkDirty) MarkPackageDirty();
  return FALSE;
}

// The flag proves to ConditionalBeginDestroy that a chain of overrides reached this base version.
// An override that does not call its super class leaves it unset.
void UObject::BeginDestroy() { SetFlags(RF_DebugBeginDestroyed); }

void UObject::FinishDestroy() { SetFlags(RF_DebugFinishDestroyed); }

// RF_BeginDestroyed is set before the virtual call, so a repeated or nested call returns at once.
// The debug flag is cleared first, so that finding it afterwards proves this very call reached
// UObject::BeginDestroy.
void UObject::ConditionalBeginDestroy() {
  if (HasAnyFlags(RF_BeginDestroyed)) return;
  SetFlags(RF_BeginDestroyed);
  ClearFlags(RF_DebugBeginDestroyed);
  BeginDestroy();
  checkf(HasAnyFlags(RF_DebugBeginDestroyed), "%s failed to route BeginDestroy to its super class", *GetFullName());
}

// Same scheme as ConditionalBeginDestroy with its own pair of flags. It does not check that
// BeginDestroy ran; the caller keeps that order.
void UObject::ConditionalFinishDestroy() {
  if (HasAnyFlags(RF_FinishDestroyed)) return;
  SetFlags(RF_FinishDestroyed);
  ClearFlags(RF_DebugFinishDestroyed);
  FinishDestroy();
  checkf(HasAnyFlags(RF_DebugFinishDestroyed), "%s failed to route FinishDestroy to its super class", *GetFullName());
}

// The flag is cleared before PostLoad runs, so a call that comes back here from inside PostLoad
// does not start it again.
void UObject::ConditionalPostLoad() {
  if (!HasAnyFlags(RF_NeedPostLoad)) return;
  ClearFlags(RF_NeedPostLoad);
  PostLoad();
}

void UObject::AddReferencedObjects(TArray<UObject*>& /*ObjectArray*/) {}

UBOOL UObject::IsProbing(FName /*ProbeName*/) { return TRUE; }

void UObject::MarkPackageDirty(UBOOL bDirty) const {
  if (UPackage* Package = GetOutermost()) Package->SetDirtyFlag(bDirty);
}

// A null object reads "None" in all three helpers, so they can be used directly as message
// arguments.
FString GetNameSafe(const UObject* Object) { return Object ? Object->GetName() : FString("None"); }
FString GetPathNameSafe(const UObject* Object) { return Object ? Object->GetPathName() : FString("None"); }
FString GetFullNameSafe(const UObject* Object) { return Object ? Object->GetFullName() : FString("None"); }

// ----------------------------------------------------------------------------------------------
// Names.

UBOOL UObject::IsValidObjectName(const TCHAR* InName, FString* OutReason, UBOOL bAllowBraces) {
  // Stores the reason if the caller wants one and yields FALSE, so every test below can refuse in
  // a single return.
  auto Fail = [OutReason](const FString& Reason) {
    if (OutReason) *OutReason = Reason;
    return FALSE;
  };
  if (!InName || !*InName) return Fail("the name is empty");
  // The comparison ignores case, so "none" and "NONE" are refused too.
  if (appStricmp(InName, "None") == 0) return Fail("None names no object");
  if (FString(InName).LenChars() > FName::MaxNameLength) return Fail("the name is too long");
  // Holds '.' and ':', which StaticFindObject splits paths at, and the space, which GetFullName
  // puts between class and path. Braces are listed as well, but the loop lets them pass when
  // bAllowBraces is set.
  static const TCHAR Invalid[] = "\"' ,/.:|&!@#(){}[]=;^%$`\t\r\n";
  for (const TCHAR* P = InName; *P; ++P) {
    if (bAllowBraces && (*P == '{' || *P == '}')) continue;
    // The BYTE cast matters where TCHAR is signed: bytes from 0x80 up would be negative and be
    // taken for control characters.
    if ((BYTE)*P < 0x20 || appStrchr(Invalid, *P)) return Fail(FString::Printf("'%c' may not appear in a name", *P));
  }
  return TRUE;
}

// Tries numbers from the class's own counter until one is free in InOuter. The counter moves on
// with every try, so later calls don't begin again at numbers already tested.
FName UObject::MakeUniqueObjectName(UObject* InOuter, UClass* InClass) {
  check(InClass);
  // The class's own text, read in the table (objects are made during play: no copy of it).
  const FName ClassName = InClass->GetFName();
  // The entry's text lacks the name's number, so it serves as the base only for a class name
  // without one. Otherwise the full spelling is used, and Spelled must outlive Base, which points
  // into it.
  const FNameEntry* Entry = ClassName.GetNumber() == 0 ? FName::GetEntry(ClassName.GetIndex()) : nullptr;
  const FString Spelled = Entry ? FString() : InClass->GetName();
  const TCHAR* const Base = Entry ? Entry->GetText() : *Spelled;
  for (;;) {
    const INT Number = InClass->ClassUnique++;
    // Number 0 marks a name without a number, so the counter is shifted by one: counter 0 gives
    // number 1, counter 7 gives number 8.
    const FName Candidate(Base, Number + 1);
    // No class filter is given, since an object of any class under this outer blocks the name.
    if (!StaticFindObjectFast(nullptr, InOuter, Candidate)) return Candidate;
  }
}

// ----------------------------------------------------------------------------------------------
// Construction.

UObject* FObjectSystem::ConstructRaw(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, UObject* Archetype,
                                     INT ReuseIndex, void* Storage) {
  FObjectSystem& System = Get();
  FObjectInitializer Init;
  Init.Class = Class;
  Init.Outer = Outer;
  Init.Name = Name;
  Init.Flags = Flags;
  Init.Archetype = Archetype;
  Init.ReuseIndex = ReuseIndex;
  // Init lives on this stack frame, so Pending must not point at it after the return. FRestore
  // puts the former value back on every way out, including an exception.
  FObjectInitializer* const Saved = System.Pending;
  System.Pending = &Init;
  struct FRestore {
    FObjectSystem& System;
    FObjectInitializer* Saved;
    ~FRestore() { System.Pending = Saved; }
  } Restore{System, Saved};
  const FNativeClassNode* Node = Class->NativeNode;
  // With Storage the object is built at that address, in the memory of the one it replaces.
  UObject* Object = Storage ? Node->ConstructAt(Storage) : Node->Construct();
  // The UObject constructor clears Pending; a value still here means it never ran.
  check(System.Pending == nullptr);
  // Runs after the C++ constructors but before StaticConstructObject copies the archetype, so
  // property values set here can be overwritten by that copy.
  if (Class->ClassConstructor) Class->ClassConstructor(Object);
  return Object;
}

// The property list comes from the new object's class. Both block sizes are passed because the
// template may be of another class and hence of another size.
void FObjectSystem::InitProperties(UObject* Object, UObject* Template) {
  if (!Template || Template == Object) return;
  UObject::InitProperties(Object, Object->GetClass()->GetPropertiesSize(), Template,
                          Template->GetClass()->GetPropertiesSize(), Object->GetClass()->GetProperties());
}

void UObject::InitProperties(UObject* Object, INT DataSize, const UObject* Defaults, INT DefaultsSize,
                             const TArray<UProperty*>& Properties) {
  if (!Object || !Defaults || Defaults == Object) return;
  BYTE* const DestBase = reinterpret_cast<BYTE*>(Object);
  const BYTE* const SrcBase = reinterpret_cast<const BYTE*>(Defaults);
  for (UProperty* Property : Properties) {
    // An unlinked property reports itself.
    if (Property->Offset == INDEX_NONE) [[unlikely]] Property->ContainerPtrToValuePtr(Object);
    // Only what both blocks hold.
    const INT End = Property->Offset + Property->GetSize();
    // A property at offset 96 with size 8 ends at 104; if either block is only 100 bytes long it
    // is skipped, which prevents reading or writing beyond it.
    if (End > DataSize || End > DefaultsSize) continue;
    BYTE* Dest = DestBase + Property->Offset;
    const BYTE* Src = SrcBase + Property->Offset;
    // Only an object property (or its class kind) can hold the template's own sub-object.
    const FName Kind = Property->GetID();
    if (Kind == NAME_ObjectProperty || Kind == NAME_ClassProperty) {
      // A template's own sub-object is not shared: the new object keeps what it made.
      for (INT i = 0; i < Property->ArrayDim; ++i) {
        UObject* Value = *reinterpret_cast<UObject* const*>(Src + (SIZE_T)i * Property->ElementSize);
        // A pointer to the template itself is skipped as well. All other values are copied, null
        // included, so a null in the template clears what the constructor put there.
        if (Value && (Value == Defaults || Value->IsIn(Defaults))) continue;
        Property->CopySingleValue(Dest + (SIZE_T)i * Property->ElementSize, Src + (SIZE_T)i * Property->ElementSize);
      }
    } else if (Property->ArrayDim == 1) {
      Property->CopySingleValue(Dest, Src);
    } else {
      Property->CopyCompleteValue(Dest, Src);
    }
  }
}

// Checks the request, settles outer and name, replaces an object of that name if allowed, then
// builds and initialises the new one. Each refusal is reported and returns null before any
// existing object is touched.
UObject* UObject::StaticConstructObject(UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags,
                                        UObject* Template, FOutputDevice* Error) {
  CheckObjectThread();
  FObjectSystem& System = FObjectSystem::Get();
  if (!System.bInitialized) appErrorf("StaticConstructObject before UObject::StaticInit");
  if (!InClass) {
    ReportObjectError(Error, "StaticConstructObject: no class given");
    return nullptr;
  }
  if (!InClass->CanConstruct()) {
    ReportObjectError(Error, "Cannot construct an object of the abstract class %s", *InClass->GetName());
    return nullptr;
  }
  // Needed as the archetype when no Template is given, but a class without a default object is
  // refused in either case.
  UObject* DefaultObject = InClass->GetDefaultObject();
  if (!DefaultObject) {
    ReportObjectError(Error, "Cannot construct an object of class %s: it has no default object", *InClass->GetName());
    return nullptr;
  }
  if (Template && !Template->IsA(InClass)) {
    ReportObjectError(Error, "Cannot construct a %s from the template %s, which is not one", *InClass->GetName(),
                      *Template->GetFullName());
    return nullptr;
  }
  UObject* Outer = InOuter;
  // A package may stay without an outer; other objects without one go to the transient package.
  // This is settled before the name, because both the unique name and the search for an existing
  // object depend on the outer.
  if (Outer == INVALID_OBJECT || (!Outer && !InClass->IsChildOf(UPackage::StaticClass()))) Outer = System.TransientPackage;

  FName Name = InName;
  if (Name.IsNone()) {
    Name = MakeUniqueObjectName(Outer, InClass);
  } else {
    FString Reason;
    if (!IsValidObjectName(*Name.ToString(), &Reason, TRUE)) {
      ReportObjectError(Error, "Cannot construct a %s named '%s': %s", *InClass->GetName(), *Name.ToString(), *Reason);
      return nullptr;
    }
  }

  // Callers cannot set the internal flags themselves.
  EObjectFlags Flags = InFlags & ~RF_Internal;
  INT ReuseIndex = INDEX_NONE;
  void* Storage = nullptr;
  if (UObject* Existing = StaticFindObjectFast(nullptr, Outer, Name)) {
    // The name is taken: an object of the same class is replaced where it stands, so that
    // pointers to it stay valid; anything else is refused.
    if (Existing->GetClass() != InClass || Existing->HasAnyFlags(RF_ClassDefaultObject | RF_Native | RF_BeginDestroyed) ||
        Existing == Template || Existing == Outer || (Outer && Outer->IsIn(Existing))) {
      // Also refused are replacing the template or one of the new object's outers, since that
      // would destroy an object this call still needs.
      ReportObjectError(Error, "Cannot construct %s %s: the name is taken by %s", *InClass->GetName(),
                        *Name.ToString(), *Existing->GetFullName());
      return nullptr;
    }
    // A rooted object stays rooted through the replacement; its other flags are not carried over.
    Flags |= Existing->GetFlags() & RF_RootSet;
    Existing->ConditionalBeginDestroy();
    Existing->ConditionalFinishDestroy();
    // Index and address are read while the object still lives: its destructor resets Index to
    // INDEX_NONE.
    ReuseIndex = Existing->GetIndex();
    Storage = InClass->NativeNode->MostDerived(Existing);
    // Destroys without freeing the memory, which ConstructRaw then builds in. It also empties the
    // table slot, as AddObject demands for a reused index.
    Existing->~UObject();
  }

  UObject* Archetype = Template ? Template : DefaultObject;
  UObject* Result = FObjectSystem::ConstructRaw(InClass, Outer, Name, Flags, Archetype, ReuseIndex, Storage);
  FObjectSystem::InitProperties(Result, Archetype);
  // Config values go on top of the archetype's, so this has to follow the copy. PostInitProperties
  // comes last and sees the final values.
  if (InClass->HasAnyClassFlags(CLASS_PerObjectConfig)) Result->LoadConfig();
  Result->PostInitProperties();
  return Result;
}

// ----------------------------------------------------------------------------------------------
// Look-up.

UObject* UObject::StaticFindObjectFast(UClass* InClass, UObject* InOuter, FName InName, UBOOL ExactClass,
                                       UBOOL bAnyPackage) {
  if (InName.IsNone()) return nullptr;
  const std::pmr::vector<UObject*>* Bucket = FObjectSystem::Get().FindBucket(InName);
  if (!Bucket) return nullptr;
  for (UObject* Object : *Bucket) {
    // Unreachable objects are passed over, so their names count as free and a new object can share
    // the bucket with a doomed one.
    if (Object->HasAnyFlags(RF_Unreachable)) continue;
    // A null InOuter does not mean "anywhere": it matches objects without an outer. bAnyPackage
    // lifts the test.
    if (!bAnyPackage && Object->Outer != InOuter) continue;
    if (InClass && (ExactClass ? Object->Class != InClass : !Object->IsA(InClass))) continue;
    return Object;
  }
  return nullptr;
}

// Resolves a path from the left. For "P.A:B" with a null InOuter it finds P at the top level, then
// A in P, then B in A. Both separators are treated alike.
UObject* UObject::StaticFindObject(UClass* InClass, UObject* InOuter, const TCHAR* InName, UBOOL ExactClass) {
  if (!InName) return nullptr;
  // The path is read in place, a name at a time: look-ups run every frame, so none allocates
  // unless a name is longer than any the engine makes.
  const TCHAR* Begin = InName;
  while (*Begin && appIsWhitespace(*Begin)) ++Begin;
  const TCHAR* End = Begin + appStrlen(Begin);
  while (End > Begin && appIsWhitespace(End[-1])) --End;
  const INT Length = INT(End - Begin);
  if (Length == 0 || (Length == 4 && appStrnicmp(Begin, TEXT("None"), 4) == 0)) return nullptr;

  // The names along the path, outermost first; an empty one names nothing.
  INT PartCount = 1;
  for (const TCHAR* P = Begin; P < End; ++P) {
    if (*P == '.' || *P == ':') {
      // Refuses ".A", "A..B" and "A.". The test against Begin comes first, so P[-1] is not read
      // before the start.
      if (P == Begin || P[-1] == '.' || P[-1] == ':' || P + 1 == End) return nullptr;
      ++PartCount;
    }
  }
  // FNAME_Find looks a name up without adding it, so a text that is not yet a name gives None. Up
  // to 1023 characters fit the buffer with their terminator; longer parts take the allocating way.
  auto FindName = [](const TCHAR* From, const TCHAR* To) {
    constexpr SIZE_T BufferSize = 1024;
    TCHAR Buffer[BufferSize];
    const SIZE_T Count = SIZE_T(To - From);
    if (Count < BufferSize) {
      appMemcpy(Buffer, From, Count * sizeof(TCHAR));
      Buffer[Count] = 0;
      return FName(Buffer, FNAME_Find);
    }
    return FName(*FString(std::string_view(From, Count)), FNAME_Find);
  };

  const UBOOL bAnyPackage = InOuter == ANY_PACKAGE;
  // A single name may match under any outer. A longer path given with ANY_PACKAGE must instead
  // start at an object without an outer.
  if (bAnyPackage && PartCount == 1) {
    return StaticFindObjectFast(InClass, nullptr, FindName(Begin, End), ExactClass, TRUE);
  }
  UObject* Outer = bAnyPackage ? nullptr : InOuter;
  const TCHAR* PartBegin = Begin;
  for (INT i = 0; i < PartCount; ++i) {
    const TCHAR* PartEnd = PartBegin;
    while (PartEnd < End && *PartEnd != '.' && *PartEnd != ':') ++PartEnd;
    const FName PartName = FindName(PartBegin, PartEnd);
    if (PartName.IsNone()) return nullptr;
    const UBOOL bLast = i == PartCount - 1;
    // Class and exactness apply to the last part; the outers on the way may be of any class.
    UObject* Found = StaticFindObjectFast(bLast ? InClass : nullptr, Outer, PartName, bLast && ExactClass, FALSE);
    if (!Found) return nullptr;
    Outer = Found;
    PartBegin = PartEnd + 1;
  }
  return Outer;
}

// In the message a null InOuter shows as "None." before the name, while ANY_PACKAGE shows no outer
// at all.
UObject* UObject::StaticFindObjectChecked(UClass* InClass, UObject* InOuter, const TCHAR* InName, UBOOL ExactClass) {
  UObject* Result = StaticFindObject(InClass, InOuter, InName, ExactClass);
  if (!Result) {
    appErrorf("Failed to find object '%s %s%s%s'", InClass ? *InClass->GetName() : "Object",
              InOuter == ANY_PACKAGE ? "" : *GetPathNameSafe(InOuter), InOuter == ANY_PACKAGE ? "" : ".",
              InName ? InName : "");
  }
  return Result;
}

// ----------------------------------------------------------------------------------------------
// Renaming.

UBOOL UObject::Rename(const TCHAR* NewName, UObject* NewOuter, DWORD Flags) {
  CheckObjectThread();
  const FName TargetName = NewName ? FName(NewName) : Name;
  // Null keeps the present outer, so it cannot be used to ask for none.
  UObject* TargetOuter = NewOuter ? NewOuter : Outer;
  if (TargetOuter == INVALID_OBJECT) TargetOuter = FObjectSystem::Get().TransientPackage;
  FString Reason;
  if (NewName && !IsValidObjectName(NewName, &Reason)) {
    ReportObjectError(nullptr, "Cannot rename %s to '%s': %s", *GetFullName(), NewName, *Reason);
    return FALSE;
  }
  if (HasAnyFlags(RF_ClassDefaultObject | RF_Native)) {
    ReportObjectError(nullptr, "Cannot rename %s: default and native objects keep their names", *GetFullName());
    return FALSE;
  }
  // Moving an object into itself or one of its own contents would close the outer chain into a
  // ring, and walks such as GetOutermost would not end.
  if (TargetOuter == this || (TargetOuter && TargetOuter->IsIn(this))) {
    ReportObjectError(nullptr, "Cannot rename %s into itself", *GetFullName());
    return FALSE;
  }
  if (!TargetOuter && !Class->IsChildOf(UPackage::StaticClass())) {
    ReportObjectError(nullptr, "Cannot rename %s: only packages have no outer", *GetFullName());
    return FALSE;
  }
  UObject* Existing = StaticFindObjectFast(nullptr, TargetOuter, TargetName);
  // Finding the object itself is no conflict: it already has that name and outer.
  if (Existing && Existing != this) {
    ReportObjectError(nullptr, "Cannot rename %s: %s already exists", *GetFullName(), *Existing->GetFullName());
    return FALSE;
  }
  // A test run stops after all the checks and before any change.
  if (Flags & REN_Test) return TRUE;
  // Marked before and after the move, because the object may leave one package for another and
  // both have then changed.
  if (!(Flags & REN_DoNotDirty)) MarkPackageDirty();
  FObjectSystem::SetOuterAndName(this, TargetOuter, TargetName);
  if (!(Flags & REN_DoNotDirty)) MarkPackageDirty();
  PostRename();
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Table access and iteration.

INT UObject::GetObjectArrayNum() { return (INT)FObjectSystem::Get().Objects.size(); }

// Null means out of range or a free slot. GetObjectArrayNum counts free slots too, so a loop over
// the indices must test each result.
UObject* UObject::GetIndexedObject(INT InIndex) {
  const std::vector<UObject*>& Objects = FObjectSystem::Get().Objects;
  return InIndex >= 0 && InIndex < (INT)Objects.size() ? Objects[(size_t)InIndex] : nullptr;
}

UPackage* UObject::GetTransientPackage() { return FObjectSystem::Get().TransientPackage; }

UBOOL UObject::IsInitialized() { return FObjectSystem::Get().bInitialized; }

FObjectIterator::FObjectIterator(UClass* InClass) : FilterClass(InClass) { Advance(); }

// Reads the table anew on each step, so objects may be made or destroyed between steps. New ones
// in higher slots are still visited, those in slots already passed are not. A null Object marks
// the end.
void FObjectIterator::Advance() {
  const std::vector<UObject*>& Objects = FObjectSystem::Get().Objects;
  Object = nullptr;
  while (++Index < (INT)Objects.size()) {
    UObject* Candidate = Objects[(size_t)Index];
    if (!Candidate || Candidate->HasAnyFlags(RF_Unreachable)) continue;
    if (FilterClass && !Candidate->IsA(FilterClass)) continue;
    Object = Candidate;
    return;
  }
}
