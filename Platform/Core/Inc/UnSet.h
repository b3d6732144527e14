// Hashing for container keys, and TSet: a hashed set that iterates in insertion order.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnArray.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Hashes of the core's scalar types. They are declared ahead of the containers so that dependent
// calls find them; class keys (FString, FName, FGuid, ...) supply their own, found by argument lookup.
// The containers scramble these values themselves, so plain ones are fine here.
template <class T>
  requires std::is_integral_v<T>
constexpr DWORD GetTypeHash(T Value) {
  if constexpr (sizeof(T) > sizeof(DWORD)) return (DWORD)(QWORD)Value + (DWORD)((QWORD)Value >> 32) * 23;
  else return (DWORD)Value;
}
template <class T>
  requires std::is_enum_v<T>
constexpr DWORD GetTypeHash(T Value) {
  return GetTypeHash((std::underlying_type_t<T>)Value);
}
template <class T> inline DWORD GetTypeHash(T* Ptr) {
  // Allocations are aligned, so the low bits say nothing.
  return GetTypeHash((QWORD)((UPTRINT)Ptr >> 4));
}
// +0 and -0 compare equal, so they must hash alike.
inline DWORD GetTypeHash(FLOAT Value) { return Value == 0.0f ? 0u : std::bit_cast<DWORD>(Value); }
inline DWORD GetTypeHash(DOUBLE Value) { return Value == 0.0 ? 0u : GetTypeHash(std::bit_cast<QWORD>(Value)); }

// Folds a further hash into a running one, for keys made of several fields.
constexpr DWORD HashCombine(DWORD Hash, DWORD Other) {
  return Hash ^ (Other + 0x9E3779B9u + (Hash << 6) + (Hash >> 2));
}

// Names an element of a set. Valid until the next Add or Empty (adding may compact the storage).
class FSetElementId {
public:
  FSetElementId() = default;
  static FSetElementId FromInteger(INT Index) {
    FSetElementId Id;
    Id.Index = Index;
    return Id;
  }
  UBOOL IsValidId() const { return Index != INDEX_NONE; }
  INT AsInteger() const { return Index; }
  bool operator==(const FSetElementId&) const = default;

private:
  INT Index = INDEX_NONE;
};

// How a set finds the key in an element, compares and hashes it.
template <class ElementType> struct TDefaultSetKeyFuncs {
  typedef ElementType KeyType;
  static constexpr bool bAllowDuplicateKeys = false;
  static const KeyType& GetSetKey(const ElementType& Element) { return Element; }
  static bool Matches(const KeyType& A, const KeyType& B) { return A == B; }
  static DWORD GetKeyHash(const KeyType& Key) { return GetTypeHash(Key); }
};

template <class KeyType, class ValueType, class KeyFuncs> class TMapBase;
template <class KeyType, class ValueType> class TMap;
template <class KeyType, class ValueType> class TMultiMap;

// Elements live in one array in insertion order; removal leaves a hole so that the others keep
// their order (and their addresses), and an Add compacts the array once holes make up half of it.
// A hash index over the array gives lookups in constant time on average.
template <class InElementType, class KeyFuncs = TDefaultSetKeyFuncs<InElementType>> class TSet {
  // The maps find, add and remove through the set's own hash walks.
  template <class, class, class> friend class TMapBase;
  template <class, class> friend class TMap;
  template <class, class> friend class TMultiMap;

public:
  typedef InElementType ElementType;
  typedef typename KeyFuncs::KeyType KeyType;

  TSet() = default;
  TSet(const TSet&) = default;
  TSet& operator=(const TSet&) = default;
  TSet(TSet&& Other) noexcept { MoveFrom(Other); }
  TSet& operator=(TSet&& Other) noexcept {
    if (this != &Other) MoveFrom(Other);
    return *this;
  }

  INT Num() const { return (INT)Slots.size() - NumFree; }

  void Empty(INT ExpectedNum = 0) {
    std::vector<FSlot>().swap(Slots);
    std::vector<INT>().swap(Buckets);
    NumFree = 0;
    BucketBits = 0;
    Reserve(ExpectedNum);
  }
  // Empty, keeping what is allocated: for a set filled again every frame.
  void Reset() {
    Slots.clear();
    std::fill(Buckets.begin(), Buckets.end(), INDEX_NONE);
    NumFree = 0;
  }
  void Reserve(INT Count) {
    if (Count <= 0) return;
    Slots.reserve((size_t)Count + (size_t)NumFree);
    const size_t Wanted = std::bit_ceil((size_t)std::max(Count, MinBuckets));
    if (Wanted > Buckets.size()) Rehash(Wanted);
  }

  // Adds Element unless an equal key is there already (sets that allow duplicate keys always add).
  // Returns the id of the element now in the set under that key.
  FSetElementId Add(ElementType Element, UBOOL* bIsAlreadyInSet = nullptr) {
    const DWORD Hash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Element));
    if constexpr (!KeyFuncs::bAllowDuplicateKeys) {
      const INT Existing = FindIndex(KeyFuncs::GetSetKey(Element), Hash);
      if (Existing != INDEX_NONE) {
        if (bIsAlreadyInSet) *bIsAlreadyInSet = TRUE;
        return FSetElementId::FromInteger(Existing);
      }
    }
    if (bIsAlreadyInSet) *bIsAlreadyInSet = FALSE;
    return FSetElementId::FromInteger(AddNew(std::move(Element), Hash));
  }

  // With duplicate keys, the most recently added match.
  FSetElementId FindId(const KeyType& Key) const {
    return FSetElementId::FromInteger(FindIndex(Key, KeyFuncs::GetKeyHash(Key)));
  }
  ElementType* Find(const KeyType& Key) {
    const INT Index = FindIndex(Key, KeyFuncs::GetKeyHash(Key));
    return Index != INDEX_NONE ? &*Slots[(size_t)Index].Element : nullptr;
  }
  const ElementType* Find(const KeyType& Key) const { return const_cast<TSet*>(this)->Find(Key); }
  UBOOL Contains(const KeyType& Key) const { return FindIndex(Key, KeyFuncs::GetKeyHash(Key)) != INDEX_NONE; }

  // Removes every element with this key; returns how many went. Key may belong to one of them.
  INT Remove(const KeyType& Key) {
    if constexpr (KeyFuncs::bAllowDuplicateKeys) {
      return RemoveMatching(Key, [](const ElementType&) { return true; });
    } else {
      const INT Index = FindIndex(Key, KeyFuncs::GetKeyHash(Key));
      if (Index == INDEX_NONE) return 0;
      RemoveIndex(Index);
      return 1;
    }
  }
  void Remove(FSetElementId Id) {
    check(IsValidId(Id));
    RemoveIndex(Id.AsInteger());
  }

  UBOOL IsValidId(FSetElementId Id) const {
    const INT Index = Id.AsInteger();
    return Index >= 0 && Index < (INT)Slots.size() && Slots[(size_t)Index].Element.has_value();
  }
  ElementType& operator[](FSetElementId Id) {
    check(IsValidId(Id));
    return *Slots[(size_t)Id.AsInteger()].Element;
  }
  const ElementType& operator[](FSetElementId Id) const { return (*const_cast<TSet*>(this))[Id]; }

  // Iteration in insertion order. Removing the current element (RemoveCurrent, or Remove) is
  // allowed while iterating; adding is not. A set whose elements are their own keys hands them
  // out read-only, since changing one would lose it in the hash.
  template <bool bConst> class TBaseIterator {
    friend class TSet;

  protected:
    using SetType = std::conditional_t<bConst, const TSet, TSet>;
    using ItemType =
        std::conditional_t<bConst || std::is_same_v<ElementType, KeyType>, const ElementType, ElementType>;
    SetType* Set;
    INT Index;

    void SkipHoles() {
      while (Index < (INT)Set->Slots.size() && !Set->Slots[(size_t)Index].Element) ++Index;
    }

  public:
    explicit TBaseIterator(SetType& InSet, INT StartIndex = 0) : Set(&InSet), Index(StartIndex) { SkipHoles(); }
    TBaseIterator& operator++() {
      ++Index;
      SkipHoles();
      return *this;
    }
    explicit operator bool() const { return Index < (INT)Set->Slots.size(); }
    ItemType& operator*() const {
      checkSlow(Set->IsValidId(GetId()));
      return *Set->Slots[(size_t)Index].Element;
    }
    ItemType* operator->() const { return &**this; }
    FSetElementId GetId() const { return FSetElementId::FromInteger(Index); }
    bool operator==(const TBaseIterator& Other) const { return Set == Other.Set && Index == Other.Index; }
  };
  class TIterator : public TBaseIterator<false> {
  public:
    using TBaseIterator<false>::TBaseIterator;
    void RemoveCurrent() { this->Set->Remove(this->GetId()); }
  };
  class TConstIterator : public TBaseIterator<true> {
  public:
    using TBaseIterator<true>::TBaseIterator;
  };

  TIterator begin() { return TIterator(*this); }
  TIterator end() { return TIterator(*this, (INT)Slots.size()); }
  TConstIterator begin() const { return TConstIterator(*this); }
  TConstIterator end() const { return TConstIterator(*this, (INT)Slots.size()); }

  // A count, then each element.
  friend FArchive& operator<<(FArchive& Ar, TSet& Set) {
    if (!Ar.IsLoading()) {
      INT Count = Set.Num();
      Ar << Count;
      for (FSlot& Slot : Set.Slots) {
        if (Slot.Element) Ar << *Slot.Element;
      }
      return Ar;
    }
    Set.Empty();
    INT Count = 0;
    Ar << Count;
    if (!ContainerPrivate::IsLoadedCountSane(Ar, Count, ContainerPrivate::MinSerializedSize<ElementType>(),
                                             sizeof(FSlot))) {
      Ar.SetError();
      return Ar;
    }
    Set.Reserve(ContainerPrivate::FirstLoadChunk(Count, sizeof(FSlot)));
    for (INT i = 0; i < Count; ++i) {
      ElementType Element{};
      Ar << Element;
      if (Ar.IsError()) {
        Set.Empty();
        return Ar;
      }
      Set.Add(std::move(Element));
    }
    return Ar;
  }

private:
  struct FSlot {
    std::optional<ElementType> Element;  // empty: a hole left by a removal
    DWORD Hash = 0;
    INT HashNext = INDEX_NONE;
    FSlot() = default;
    FSlot(ElementType&& InElement, DWORD InHash) : Element(std::in_place, std::move(InElement)), Hash(InHash) {}
  };
  static constexpr INT MinBuckets = 8;

  INT BucketOf(DWORD Hash) const {
    // Fibonacci hashing spreads keys whose own hashes differ only in their high or low bits.
    return (INT)(((QWORD)Hash * 0x9E3779B97F4A7C15ull) >> (64 - BucketBits));
  }
  INT FindIndex(const KeyType& Key, DWORD Hash) const {
    if (Buckets.empty()) return INDEX_NONE;
    for (INT i = Buckets[(size_t)BucketOf(Hash)]; i != INDEX_NONE; i = Slots[(size_t)i].HashNext) {
      const FSlot& Slot = Slots[(size_t)i];
      if (Slot.Hash == Hash && KeyFuncs::Matches(KeyFuncs::GetSetKey(*Slot.Element), Key)) return i;
    }
    return INDEX_NONE;
  }
  // Calls Visit(Index) for each element with this key, most recently added first.
  template <class VisitorType> void ForEachIndexWithKey(const KeyType& Key, VisitorType&& Visit) const {
    if (Buckets.empty()) return;
    const DWORD Hash = KeyFuncs::GetKeyHash(Key);
    for (INT i = Buckets[(size_t)BucketOf(Hash)]; i != INDEX_NONE;) {
      const FSlot& Slot = Slots[(size_t)i];
      const INT Next = Slot.HashNext;
      if (Slot.Hash == Hash && KeyFuncs::Matches(KeyFuncs::GetSetKey(*Slot.Element), Key)) Visit(i);
      i = Next;
    }
  }
  // Finds every match before removing any, since Key may live inside one of them.
  template <class PredicateType> INT RemoveMatching(const KeyType& Key, PredicateType&& Predicate) {
    std::vector<INT> Doomed;
    ForEachIndexWithKey(Key, [&](INT Index) {
      if (Predicate(*Slots[(size_t)Index].Element)) Doomed.push_back(Index);
    });
    for (INT Index : Doomed) RemoveIndex(Index);
    return (INT)Doomed.size();
  }

  INT AddNew(ElementType&& Element, DWORD Hash) {
    if (NumFree >= MinBuckets && NumFree * 2 >= (INT)Slots.size()) Compact();
    check(Slots.size() < (size_t)std::numeric_limits<INT>::max());
    Slots.emplace_back(std::move(Element), Hash);
    const INT Index = (INT)Slots.size() - 1;
    if ((size_t)Num() > Buckets.size()) {
      Rehash(std::bit_ceil((size_t)std::max(Num(), MinBuckets)));
    } else {
      Link(Index);
    }
    return Index;
  }
  void RemoveIndex(INT Index) {
    FSlot& Slot = Slots[(size_t)Index];
    INT* Link = &Buckets[(size_t)BucketOf(Slot.Hash)];
    while (*Link != Index) Link = &Slots[(size_t)*Link].HashNext;
    *Link = Slot.HashNext;
    Slot.HashNext = INDEX_NONE;
    Slot.Element.reset();
    ++NumFree;
  }
  // New elements go to the head of their chain, so every chain runs from newest to oldest.
  void Link(INT Index) {
    INT& Head = Buckets[(size_t)BucketOf(Slots[(size_t)Index].Hash)];
    Slots[(size_t)Index].HashNext = Head;
    Head = Index;
  }
  void Rehash(size_t NumBuckets) {
    Buckets.assign(NumBuckets, INDEX_NONE);
    BucketBits = std::countr_zero(NumBuckets);
    for (INT i = 0; i < (INT)Slots.size(); ++i) {
      if (Slots[(size_t)i].Element) Link(i);
    }
  }
  // Closes the holes, keeping the order of what remains.
  void Compact() {
    size_t Write = 0;
    for (size_t Read = 0; Read < Slots.size(); ++Read) {
      if (!Slots[Read].Element) continue;
      if (Write != Read) {
        Slots[Write].Element.emplace(std::move(*Slots[Read].Element));
        Slots[Write].Hash = Slots[Read].Hash;
        Slots[Read].Element.reset();
      }
      ++Write;
    }
    while (Slots.size() > Write) Slots.pop_back();
    NumFree = 0;
    Rehash(Buckets.size());
  }
  void MoveFrom(TSet& Other) {
    Slots = std::move(Other.Slots);
    Buckets = std::move(Other.Buckets);
    NumFree = std::exchange(Other.NumFree, 0);
    BucketBits = std::exchange(Other.BucketBits, 0);
    Other.Slots.clear();
    Other.Buckets.clear();
  }

  std::vector<FSlot> Slots;
  std::vector<INT> Buckets;  // chain heads; empty until the first Add
  INT NumFree = 0;
  INT BucketBits = 0;
};
