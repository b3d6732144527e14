// Archives over memory that know objects and names: references travel as path names and names
// as text, so the bytes mean the same in another process. Duplication uses them; records that
// outlive a run (checkpoints) can too.
#pragma once

#include "CoreTypes.h"
#include "UnArchiveMemory.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

#include <type_traits>

class FObjectWriter : public FMemoryWriter {
public:
  explicit FObjectWriter(TArray<BYTE>& InBytes, UBOOL bIsPersistent = FALSE) : FMemoryWriter(InBytes, bIsPersistent) {}
  // Writes Object's state (its Serialize) into the bytes.
  FObjectWriter(UObject* Object, TArray<BYTE>& InBytes);

  // The name's text and number.
  FArchive& operator<<(FName& N) override;
  // The object's path name; an empty text for null and for an object pending kill.
  FArchive& operator<<(UObject*& Object) override;

protected:
  // The path written for Object (a duplicate's writer maps objects to their copies).
  virtual FString PathFor(UObject* Object);
};

class FObjectReader : public FMemoryReader {
public:
  explicit FObjectReader(const TArray<BYTE>& InBytes, UBOOL bIsPersistent = FALSE) : FMemoryReader(InBytes, bIsPersistent) {}
  // Reads the bytes into Object's state (its Serialize).
  FObjectReader(UObject* Object, const TArray<BYTE>& InBytes);

  FArchive& operator<<(FName& N) override;
  // The object at the path (found, or resolved through GObjectPathResolver); null when it is
  // gone, which is not an error.
  FArchive& operator<<(UObject*& Object) override;
};

// A reference typed as a subclass travels as a UObject*, through any archive (so TArray<T*> and
// TMap<K, T*> serialise too). What comes back must be a T: anything else is dropped with a
// warning, as reflected references do.
void appWarnDroppedReference(const UObject* Object, const UClass* ExpectedClass);

template <class T>
  requires(std::is_base_of_v<UObject, T> && !std::is_same_v<T, UObject>)
FArchive& operator<<(FArchive& Ar, T*& Object) {
  UObject* Base = Object;
  Ar << Base;
  if (Base != Object) {
    T* Typed = Cast<T>(Base);
    if (Base && !Typed) appWarnDroppedReference(Base, T::StaticClass());
    Object = Typed;
  }
  return Ar;
}
