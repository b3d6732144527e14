// Property paths: a value inside a script object named by text, resolved through the reflection
// data from a root object. A path is segments separated by "."; a segment is a property name with
// an optional index ("Targets[3]"), or a call of a function without parameters ("->GetTarget()",
// "Owner->GetTarget()") whose object or structure result the path goes on in.
//
//   FResolvedPropertyPath Resolved;
//   if (ResolvePropertyPath(TEXT("Camera.Settings.FOV"), Actor, Resolved)) ... Resolved.Location ...
//
// Property look-ups by type and name are cached for the life of the process (misses included), so
// a path evaluated every frame costs map look-ups. Game thread only.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

class UFunction;
class UObject;
class UProperty;
class UScriptStruct;
class UStruct;

// Where a resolved value lies and the property that describes it. A path through a function's
// structure result points into Buffer, which the result owns: the location stays valid while the
// result lives (and is not resolved into again).
struct FResolvedPropertyPath {
  void* Location = nullptr;
  UProperty* Property = nullptr;

  FResolvedPropertyPath() = default;
  FResolvedPropertyPath(const FResolvedPropertyPath&) = delete;
  FResolvedPropertyPath& operator=(const FResolvedPropertyPath&) = delete;
  ~FResolvedPropertyPath() { ReleaseBuffer(); }

  // Holds a value of the structure (default-constructed); an earlier one is released.
  void* AllocateBuffer(UScriptStruct* _Struct);
  void ReleaseBuffer();
  void Reset() {
    Location = nullptr;
    Property = nullptr;
    ReleaseBuffer();
  }

private:
  TArray<BYTE> Buffer;
  UScriptStruct* BufferStruct = nullptr;
};

// TRUE when the whole path resolved; on failure both outputs are empty. A path that ends with a
// function call names no property and fails.
UBOOL ResolvePropertyPath(const TCHAR* _Path, UObject* _Root, FResolvedPropertyPath& _Out);
// TRUE when the segment names a function ("->Name", "->Name()", "Path->Name(..."): the object it
// is called on (_Object, or the object the text before "->" resolves to) and the function.
UBOOL ResolveFunctionPath(const TCHAR* _Segment, UObject* _Object, UObject*& _OutObject, UFunction*& _OutFunction);

// The process-wide cache of property look-ups: the searches made through the types (misses
// included), for tests and statistics.
INT GetPropertyLookupSearchCount();
