/*
 * Resolves a dotted text path, such as "Mesh.Items[2].Owner", to the address and property of a
 * value inside a live object. The path is split into segments, and a running state carries the
 * current address, object and type from one segment to the next. A segment is either a property,
 * found through a cached search of the type and its super types, or a function call, whose
 * returned object or structure becomes the new starting point. Returned structures are copied into
 * a buffer owned by the result, so the result must outlive any use of the address it gives.
 */
#include "PropertyPath.h"

#include "UnClass.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnProp.h"
#include "UnString.h"
#include "UnTemplate.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// PropertyLookupCache: (type, name) to the property found, or null for a miss.
std::map<std::pair<const UStruct*, FName>, UProperty*>& PropertyLookupCache() {
  static std::map<std::pair<const UStruct*, FName>, UProperty*> Cache;
  return Cache;
}
// Counts real searches, not calls: looking up the same type and name twice raises it by one.
INT GSearchCount = 0;

// Walks from the type itself up through its super types, so the nearest declaration of a name
// wins. A miss is cached as null too, which is why the early return tests for the entry and not
// for a property.
UProperty* LookupProperty(const UStruct* _Type, FName _Name) {
  auto& Cache = PropertyLookupCache();
  const auto Key = std::make_pair(_Type, _Name);
  if (const auto Found = Cache.find(Key); Found != Cache.end()) return Found->second;
  ++GSearchCount;
  UProperty* Result = nullptr;
  for (const UStruct* Struct = _Type; Struct && !Result; Struct = Struct->GetSuperStruct()) {
    for (UField* Field : Struct->GetChildren()) {
      UProperty* Property = Cast<UProperty>(Field);
      if (Property && Property->GetFName() == _Name) {
        Result = Property;
        break;
      }
    }
  }
  Cache[Key] = Result;
  return Result;
}

struct FResolveState {
  BYTE* Location = nullptr;
  UObject* Object = nullptr;
  const UStruct* Type = nullptr;
  UProperty* Property = nullptr;
  // Location still points at the slot holding the reference. The next segment must first move it
  // to the object itself, since property offsets count from there.
  UBOOL bFollowedObject = FALSE;
  // Set once a value without members is reached; any further segment then fails.
  UBOOL bPlain = FALSE;
};

// Steps 6 and 7 of a value: an object reference is followed, a structure becomes the type.
UBOOL EnterValue(FResolveState& _State, UProperty* _Property) {
  if (UObjectProperty* ObjectProperty = Cast<UObjectProperty>(_Property)) {
    UObject* Referenced = *reinterpret_cast<UObject**>(_State.Location);
    if (!Referenced) return FALSE;
    (void)ObjectProperty;
    // Location stays on the slot, so a path ending here yields the address of the pointer.
    // ResolveFunctionPath relies on this when it reads its target through a UObject**.
    _State.Object = Referenced;
    _State.Type = Referenced->GetClass();
    _State.bFollowedObject = TRUE;
    return TRUE;
  }
  if (UStructProperty* StructProperty = Cast<UStructProperty>(_Property)) {
    _State.Type = StructProperty->Struct;
    return _State.Type != nullptr;
  }
  _State.bPlain = TRUE;
  return TRUE;
}

// Runs the function with initialised parameters, ignoring any text between the parentheses. Only
// an object or structure return can carry the path on; a null object or another return type fails.
UBOOL CallFunctionSegment(FResolveState& _State, UObject* _Object, UFunction* _Function, FResolvedPropertyPath& _Out) {
  UProperty* Return = _Function->GetReturnProperty();
  if (!Return || !_Object) return FALSE;
  std::vector<BYTE> Parms((size_t)Max(_Function->ParmsSize, 1));
  _Function->InitializeParms(Parms.data());
  _Object->ProcessEvent(_Function, Parms.data());
  void* Value = Return->ContainerPtrToValuePtr(Parms.data());
  UBOOL bResolved = FALSE;
  if (Cast<UObjectProperty>(Return)) {
    if (UObject* Result = *reinterpret_cast<UObject**>(Value)) {
      _State.Location = reinterpret_cast<BYTE*>(Result);
      _State.Object = Result;
      _State.Type = Result->GetClass();
      _State.bFollowedObject = TRUE;
      bResolved = TRUE;
    }
  } else if (UStructProperty* StructReturn = Cast<UStructProperty>(Return); StructReturn && StructReturn->Struct) {
    // Held by the result, so that the final location stays valid after the call.
    void* Copy = _Out.AllocateBuffer(StructReturn->Struct);
    StructReturn->Struct->CopyScriptStruct(Copy, Value);
    _State.Location = static_cast<BYTE*>(Copy);
    _State.Type = StructReturn->Struct;
    _State.bFollowedObject = FALSE;
    bResolved = TRUE;
  }
  // Must come after the structure copy, because it destroys the return value inside the parameter
  // block.
  _Function->DestroyParms(Parms.data());
  return bResolved;
}

}  // namespace

// A result owns one buffer at a time: an earlier structure is destroyed before the new one is
// made.
void* FResolvedPropertyPath::AllocateBuffer(UScriptStruct* _Struct) {
  ReleaseBuffer();
  Buffer.AddZeroed(Max(_Struct->GetPropertiesSize(), 1));
  BufferStruct = _Struct;
  _Struct->InitializeStruct(Buffer.GetData());
  return Buffer.GetData();
}

void FResolvedPropertyPath::ReleaseBuffer() {
  // The structure is destroyed while its memory still exists; BufferStruct tells whether there is
  // one.
  if (BufferStruct) BufferStruct->DestroyStruct(Buffer.GetData());
  BufferStruct = nullptr;
  Buffer.Empty();
}

INT GetPropertyLookupSearchCount() { return GSearchCount; }

// Takes "->Func()" on the object itself or "Prop->Func()" on the object Prop refers to. The second
// form resolves "Prop" first, then calls itself with "->Func()" and that object.
UBOOL ResolveFunctionPath(const TCHAR* _Segment, UObject* _Object, UObject*& _OutObject, UFunction*& _OutFunction) {
  _OutObject = _Object;
  _OutFunction = nullptr;
  if (!_Segment || !*_Segment || !_Object) return FALSE;
  const std::string Segment(_Segment);
  const size_t Arrow = Segment.find("->");
  if (Arrow == std::string::npos) return FALSE;
  if (Arrow > 0) {
    FResolvedPropertyPath Before;
    if (!ResolvePropertyPath(Segment.substr(0, Arrow).c_str(), _Object, Before) ||
        !Cast<UObjectProperty>(Before.Property)) {
      return FALSE;
    }
    UObject* Target = *static_cast<UObject**>(Before.Location);
    if (!Target) return FALSE;
    return ResolveFunctionPath(Segment.substr(Arrow).c_str(), Target, _OutObject, _OutFunction);
  }
  // Drops the arrow and everything from the parenthesis on: "->GetOwner()" becomes "GetOwner".
  std::string Name = Segment.substr(2);
  if (const size_t Paren = Name.find('('); Paren != std::string::npos) Name.resize(Paren);
  const FName FunctionName(Name.c_str(), FNAME_Find);
  if (FunctionName == NAME_None) return FALSE;
  _OutFunction = _Object->FindFunction(FunctionName);
  return _OutFunction != nullptr;
}

UBOOL ResolvePropertyPath(const TCHAR* _Path, UObject* _Root, FResolvedPropertyPath& _Out) {
  _Out.Reset();
  if (!_Path || !*_Path || !_Root) return FALSE;
  // The segments, split at every ".".
  std::vector<std::string> Segments(1);
  // "A..B" gives an empty middle segment, which the loop below rejects.
  for (const TCHAR* C = _Path; *C; ++C) {
    if (*C == '.') Segments.emplace_back();
    else Segments.back() += *C;
  }
  if (Segments.size() > 0xFFFF) return FALSE;

  FResolveState State;
  State.Location = reinterpret_cast<BYTE*>(_Root);
  State.Object = _Root;
  State.Type = _Root->GetClass();
  auto Fail = [&_Out]() {
    _Out.Reset();
    return FALSE;
  };
  for (std::string& Segment : Segments) {
    if (Segment.empty() || State.bPlain) return Fail();
    if (State.bFollowedObject) State.Location = reinterpret_cast<BYTE*>(State.Object);
    State.bFollowedObject = FALSE;
    INT Index = 0;
    UBOOL bHasIndex = FALSE;
    // "Items[3]" gives Index 3 and leaves "Items" as the name to look up.
    if (const size_t Bracket = Segment.find('['); Bracket != std::string::npos) {
      bHasIndex = std::sscanf(Segment.c_str() + Bracket, "[%d]", &Index) == 1;
      Segment.resize(Bracket);
    }
    UObject* CallObject = nullptr;
    UFunction* Function = nullptr;
    if (ResolveFunctionPath(Segment.c_str(), _Root, CallObject, Function)) {
      if (!CallFunctionSegment(State, CallObject, Function, _Out)) return Fail();
      // A call yields no property, so a later segment has to supply one.
      State.Property = nullptr;
      continue;
    }
    const FName Name(Segment.c_str(), FNAME_Find);
    if (Name == NAME_None || Segment.empty()) return Fail();
    UProperty* Property = LookupProperty(State.Type, Name);
    if (!Property) return Fail();
    UArrayProperty* ArrayProperty = Cast<UArrayProperty>(Property);
    if (ArrayProperty) {
      // A dynamic array's own value is its header; an index picks an element below.
      State.Location += Property->Offset;
    } else {
      if (Index < 0 || Index >= Property->ArrayDim) return Fail();
      // With Offset 16 and ElementSize 4, index 2 lands 16 + 8 = 24 bytes on. An unindexed
      // property uses index 0.
      State.Location += (SIZE_T)Index * Property->ElementSize + Property->Offset;
    }
    State.Property = Property;
    if (ArrayProperty && bHasIndex) {
      if (Index < 0 || Index >= ArrayProperty->Num(State.Location)) return Fail();
      State.Location = ArrayProperty->GetElement(State.Location, Index);
      // The element's own property replaces the array's, so that EnterValue can follow a reference
      // or enter a structure held in the array.
      State.Property = ArrayProperty->Inner;
    }
    if (!EnterValue(State, State.Property)) return Fail();
  }
  // A path ending with a function call names no property.
  if (!State.Property) return Fail();
  _Out.Location = State.Location;
  _Out.Property = State.Property;
  return TRUE;
}
