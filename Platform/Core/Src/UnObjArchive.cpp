// The object archives, UObject::Serialize and duplication.
#include "UnObjArchive.h"

#include "UnClass.h"
#include "UnObjPrivate.h"
#include "UnOutputDevice.h"
#include "UnProp.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

// Turns objects into byte buffers and back, with names and object references stored as text, and
// builds object duplication on top of that. Given an object, a writer or reader runs its Serialize
// at once; references travel as path names and are looked up again on reading. Duplication
// constructs every copy first, then writes each original through a writer that redirects
// references to the copies, reads those bytes into the matching copy and finally calls
// PostDuplicate.
FObjectWriter::FObjectWriter(UObject* Object, TArray<BYTE>& InBytes) : FMemoryWriter(InBytes) {
  if (Object) Object->Serialize(*this);
}

FArchive& FObjectWriter::operator<<(FName& N) {
  SerializeNameAsString(*this, N);
  return *this;
}

FString FObjectWriter::PathFor(UObject* Object) { return Object->GetPathName(); }

FArchive& FObjectWriter::operator<<(UObject*& Object) {
  // A null or pending-kill reference is written as an empty path, which the reader turns back into
  // null.
  FString Path = Object && !Object->IsPendingKill() ? PathFor(Object) : FString();
  *this << Path;
  return *this;
}

FObjectReader::FObjectReader(UObject* Object, const TArray<BYTE>& InBytes) : FMemoryReader(InBytes) {
  if (Object) Object->Serialize(*this);
}

FArchive& FObjectReader::operator<<(FName& N) {
  SerializeNameAsString(*this, N);
  return *this;
}

FArchive& FObjectReader::operator<<(UObject*& Object) {
  FString Path;
  *this << Path;
  // The path is looked up among the objects that exist at this moment, so a target must be made
  // before the bytes that refer to it are read.
  Object = !IsError() && !Path.IsEmpty() ? appResolveObjectPath(UObject::StaticClass(), *Path) : nullptr;
  return *this;
}

void appWarnDroppedReference(const UObject* Object, const UClass* ExpectedClass) {
  debugf(NAME_Warning, "%s is not a %s and is dropped", *GetFullNameSafe(Object), *GetNameSafe(ExpectedClass));
}

void UObject::Serialize(FArchive& Ar) {
  // Reflected state, by property; a collector sees the references.
  Class->SerializeTaggedProperties(Ar, reinterpret_cast<BYTE*>(this));
}

// ----------------------------------------------------------------------------------------------
// Duplication.

namespace {

class FDuplicateWriter : public FObjectWriter {
public:
  FDuplicateWriter(TArray<BYTE>& InBytes, const std::unordered_map<UObject*, UObject*>& InMap)
      : FObjectWriter(InBytes), Map(InMap) {}

protected:
  // A reference to something being duplicated is written as its copy's path; one that points
  // outside keeps its own path and stays shared with the original.
  FString PathFor(UObject* Object) override {
    auto It = Map.find(Object);
    return (It != Map.end() ? It->second : Object)->GetPathName();
  }

private:
  const std::unordered_map<UObject*, UObject*>& Map;
};

INT DepthBelow(const UObject* Object, const UObject* Root) {
  INT Depth = 0;
  for (const UObject* O = Object; O && O != Root; O = O->GetOuter()) ++Depth;
  return Depth;
}

}  // namespace

UObject* UObject::StaticDuplicateObject(UObject* Source, UObject* DestOuter, const TCHAR* DestName, EObjectFlags FlagMask,
                                        UClass* DestClass) {
  CheckObjectThread();
  if (!Source) return nullptr;
  UClass* TargetClass = DestClass ? DestClass : Source->GetClass();
  // DestClass can therefore be the source's own class or one of its supers, but not a subclass.
  if (!Source->IsA(TargetClass)) {
    ReportObjectError(nullptr, "Cannot duplicate %s as a %s", *Source->GetFullName(), *TargetClass->GetName());
    return nullptr;
  }
  UObject* Outer = DestOuter && DestOuter != INVALID_OBJECT ? DestOuter : (UObject*)GetTransientPackage();
  if (Outer == Source || Outer->IsIn(Source)) {
    ReportObjectError(nullptr, "Cannot duplicate %s into itself", *Source->GetFullName());
    return nullptr;
  }
  const FName Name = DestName && *DestName ? FName(DestName) : MakeUniqueObjectName(Outer, TargetClass);
  if (UObject* Existing = StaticFindObjectFast(nullptr, Outer, Name)) {
    ReportObjectError(nullptr, "Cannot duplicate %s: %s already exists", *Source->GetFullName(), *Existing->GetFullName());
    return nullptr;
  }

  // The source and everything inside it, outers before what they hold.
  std::vector<UObject*> Sources{Source};
  for (FObjectIterator It; It; ++It) {
    if (It->IsIn(Source) && !It->IsPendingKill()) Sources.push_back(*It);
  }
  // Iteration order may put an object before its outer, so the list is sorted by depth: Source
  // counts 0, its direct children 1, their children 2. The root stays out of the sort and remains
  // first.
  std::stable_sort(Sources.begin() + 1, Sources.end(),
                   [Source](UObject* A, UObject* B) { return DepthBelow(A, Source) < DepthBelow(B, Source); });

  std::unordered_map<UObject*, UObject*> Map;
  std::vector<UObject*> Copies;
  for (UObject* Original : Sources) {
    const UBOOL bRoot = Original == Source;
    UClass* CopyClass = bRoot ? TargetClass : Original->GetClass();
    // Relies on the depth sort: the copy of an outer is in Map before its contents are reached.
    UObject* CopyOuter = bRoot ? Outer : Map[Original->GetOuter()];
    UObject* Archetype = Original->GetArchetype() && Original->GetArchetype()->IsA(CopyClass) ? Original->GetArchetype() : nullptr;
    const EObjectFlags Flags = Original->GetFlags() & FlagMask & RF_Load;
    UObject* Copy = StaticConstructObject(CopyClass, CopyOuter, bRoot ? Name : Original->GetFName(), Flags, Archetype);
    if (!Copy) {
      // Leave nothing half-made behind.
      for (UObject* Made : Copies) Made->MarkPendingKill();
      return nullptr;
    }
    Map[Original] = Copy;
    Copies.push_back(Copy);
  }
  // Needs a second pass because originals may refer to each other in any direction, and each path
  // has to find a finished copy.
  for (UObject* Original : Sources) {
    TArray<BYTE> Bytes;
    FDuplicateWriter Writer(Bytes, Map);
    // Called here and not from a constructor, where the PathFor override would not yet be in
    // effect.
    Original->Serialize(Writer);
    FObjectReader Reader(Bytes);
    Map[Original]->Serialize(Reader);
  }
  for (UObject* Copy : Copies) Copy->PostDuplicate();
  return Map[Source];
}
