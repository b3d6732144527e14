// TRefCountPtr: a strong reference to an object that counts its own references (AddRef and
// Release, Release deleting the object at zero), as the render-hardware resources do.
#pragma once

#include "CoreTypes.h"

#include <utility>

template <class ReferencedType> class TRefCountPtr {
public:
  typedef ReferencedType* ReferenceType;

  TRefCountPtr() = default;
  TRefCountPtr(std::nullptr_t) {}
  // Takes a new reference unless bAddRef is false (the caller hands over one it holds).
  TRefCountPtr(ReferencedType* InReference, bool bAddRef = true) : Reference(InReference) {
    if (Reference && bAddRef) Reference->AddRef();
  }
  TRefCountPtr(const TRefCountPtr& Copy) : Reference(Copy.Reference) {
    if (Reference) Reference->AddRef();
  }
  TRefCountPtr(TRefCountPtr&& Move) noexcept : Reference(Move.Reference) { Move.Reference = nullptr; }
  // From a reference to a derived kind (a 2D texture where any texture will do).
  template <class OtherType> TRefCountPtr(const TRefCountPtr<OtherType>& Copy) : Reference(Copy.GetReference()) {
    if (Reference) Reference->AddRef();
  }
  ~TRefCountPtr() {
    if (Reference) Reference->Release();
  }

  TRefCountPtr& operator=(ReferencedType* InReference) {
    // AddRef before Release: assigning an object to itself must not delete it.
    ReferencedType* Old = Reference;
    Reference = InReference;
    if (Reference) Reference->AddRef();
    if (Old) Old->Release();
    return *this;
  }
  TRefCountPtr& operator=(const TRefCountPtr& Other) { return *this = Other.Reference; }
  TRefCountPtr& operator=(TRefCountPtr&& Other) noexcept {
    if (this != &Other) {
      ReferencedType* Old = Reference;
      Reference = Other.Reference;
      Other.Reference = nullptr;
      if (Old) Old->Release();
    }
    return *this;
  }

  ReferencedType* operator->() const { return Reference; }
  operator ReferencedType*() const { return Reference; }
  ReferencedType* GetReference() const { return Reference; }
  UBOOL IsValid() const { return Reference != nullptr; }
  void SafeRelease() { *this = nullptr; }
  // Drops the reference held and hands out the slot for a creator to fill with one it owns.
  ReferencedType** GetInitReference() {
    *this = nullptr;
    return &Reference;
  }
  // The object's count, 0 for none.
  DWORD GetRefCount() const {
    if (!Reference) return 0;
    Reference->AddRef();
    return Reference->Release();
  }

  friend bool operator==(const TRefCountPtr& A, const TRefCountPtr& B) { return A.Reference == B.Reference; }
  friend bool operator==(const TRefCountPtr& A, const ReferencedType* B) { return A.Reference == B; }
  friend bool operator==(const TRefCountPtr& A, std::nullptr_t) { return A.Reference == nullptr; }

private:
  ReferencedType* Reference = nullptr;
};
