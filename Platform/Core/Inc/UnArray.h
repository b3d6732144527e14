// TArray: the engine's dynamic array with INT indices, over std::vector.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace ContainerPrivate {

// std::vector<bool> packs bits and cannot hand out bool& or bool*, so bools are kept one per byte.
struct FBoolSlot {
  bool Value = false;
  FBoolSlot() = default;
  FBoolSlot(bool InValue) : Value(InValue) {}
};
static_assert(sizeof(FBoolSlot) == sizeof(bool), "bool slots must pack like bool[] for GetData()");

template <class T> struct TArrayStorage {
  using Type = T;
  static T& Get(Type& Slot) { return Slot; }
  static const T& Get(const Type& Slot) { return Slot; }
};
template <> struct TArrayStorage<bool> {
  using Type = FBoolSlot;
  static bool& Get(Type& Slot) { return Slot.Value; }
  static const bool& Get(const Type& Slot) { return Slot.Value; }
};

// Loaded containers never trust their stored count: it must fit in the bytes the archive has left
// (when it knows them) and under this ceiling on memory, and storage grows only as elements arrive.
inline constexpr SQWORD MaxLoadedContainerBytes = SQWORD(1) << 30;
inline constexpr SQWORD LoadChunkBytes = SQWORD(1) << 20;

// The fewest bytes one element can take in an archive: exact for the archive's own scalar types.
template <class T> constexpr SQWORD MinSerializedSize() {
  if constexpr (std::is_same_v<T, bool>) return sizeof(UBOOL);
  else if constexpr (std::is_arithmetic_v<T>) return sizeof(T);
  else return 1;
}

inline UBOOL IsLoadedCountSane(FArchive& Ar, INT Count, SQWORD MinBytesPerElement, SQWORD MemoryPerElement) {
  if (Ar.IsError() || Count < 0) return FALSE;
  const SQWORD Pos = Ar.Tell();
  const SQWORD Size = Ar.TotalSize();
  if (Pos != INDEX_NONE && Size != INDEX_NONE && (SQWORD)Count * MinBytesPerElement > Size - Pos) return FALSE;
  return (SQWORD)Count * MemoryPerElement <= MaxLoadedContainerBytes;
}

// How many elements to reserve before any has been read.
inline INT FirstLoadChunk(INT Count, SQWORD MemoryPerElement) {
  const SQWORD Chunk = LoadChunkBytes / (MemoryPerElement > 0 ? MemoryPerElement : 1);
  return (INT)std::min<SQWORD>(Count, std::max<SQWORD>(Chunk, 1));
}

}  // namespace ContainerPrivate

template <class T> class TArray {
  using StorageOps = ContainerPrivate::TArrayStorage<T>;
  using StorageType = typename StorageOps::Type;

public:
  typedef T ElementType;

  TArray() = default;
  // Value-initialised elements.
  explicit TArray(INT InNum) { Add(InNum); }
  TArray(std::initializer_list<T> List) : Data(List.begin(), List.end()) {}
  TArray(const T* Ptr, INT Count) {
    check(Count >= 0);
    Data.assign(Ptr, Ptr + Count);
  }
  TArray(const TArray&) = default;
  TArray(TArray&&) noexcept = default;
  TArray& operator=(const TArray&) = default;
  TArray& operator=(TArray&&) noexcept = default;

  T* GetData() {
    if constexpr (std::is_same_v<T, bool>) return reinterpret_cast<bool*>(Data.data());
    else return Data.data();
  }
  const T* GetData() const {
    if constexpr (std::is_same_v<T, bool>) return reinterpret_cast<const bool*>(Data.data());
    else return Data.data();
  }
  INT GetTypeSize() const { return (INT)sizeof(T); }
  INT Num() const { return (INT)Data.size(); }
  INT Max() const { return (INT)std::min<size_t>(Data.capacity(), std::numeric_limits<INT>::max()); }
  UBOOL IsValidIndex(INT Index) const { return Index >= 0 && Index < Num(); }

  T& operator()(INT Index) {
    checkSlow(IsValidIndex(Index));
    return StorageOps::Get(Data[(size_t)Index]);
  }
  const T& operator()(INT Index) const {
    checkSlow(IsValidIndex(Index));
    return StorageOps::Get(Data[(size_t)Index]);
  }
  T& operator[](INT Index) { return (*this)(Index); }
  const T& operator[](INT Index) const { return (*this)(Index); }

  T& Last(INT IndexFromEnd = 0) { return (*this)(Num() - IndexFromEnd - 1); }
  const T& Last(INT IndexFromEnd = 0) const { return (*this)(Num() - IndexFromEnd - 1); }
  T& Top() { return Last(); }
  const T& Top() const { return Last(); }

  // Adding. Each returns the index of the (first) new element.
  INT AddItem(const T& Item) {
    Data.push_back(Item);
    return Num() - 1;
  }
  INT AddItem(T&& Item) {
    Data.push_back(std::move(Item));
    return Num() - 1;
  }
  INT Add(INT Count = 1) {
    CheckGrowth(Count);
    const INT Index = Num();
    Data.resize(Data.size() + (size_t)Count);
    return Index;
  }
  // Zero-filled for trivially copyable types (whatever their default constructor says), value-initialised otherwise.
  INT AddZeroed(INT Count = 1) {
    const INT Index = Add(Count);
    ZeroRange(Index, Count);
    return Index;
  }
  INT AddUniqueItem(const T& Item) {
    const INT Index = FindItemIndex(Item);
    return Index != INDEX_NONE ? Index : AddItem(Item);
  }
  INT Push(const T& Item) { return AddItem(Item); }
  INT Push(T&& Item) { return AddItem(std::move(Item)); }

  // Inserts Count value-initialised elements before Index (0..Num).
  void Insert(INT Index, INT Count = 1) {
    check(Index >= 0 && Index <= Num());
    CheckGrowth(Count);
    Data.resize(Data.size() + (size_t)Count);
    std::rotate(Data.begin() + Index, Data.end() - Count, Data.end());
  }
  INT InsertItem(const T& Item, INT Index) {
    check(Index >= 0 && Index <= Num());
    Data.insert(Data.begin() + Index, Item);
    return Index;
  }
  INT InsertItem(T&& Item, INT Index) {
    check(Index >= 0 && Index <= Num());
    Data.insert(Data.begin() + Index, std::move(Item));
    return Index;
  }
  void InsertZeroed(INT Index, INT Count = 1) {
    Insert(Index, Count);
    ZeroRange(Index, Count);
  }

  // Removing. Remove keeps the order of the rest; RemoveSwap fills the gap from the end.
  void Remove(INT Index, INT Count = 1) {
    CheckRange(Index, Count);
    Data.erase(Data.begin() + Index, Data.begin() + Index + Count);
  }
  void RemoveSwap(INT Index, INT Count = 1) {
    CheckRange(Index, Count);
    const INT After = Num() - Index - Count;
    const INT NumToMove = std::min(Count, After);
    std::move(Data.end() - NumToMove, Data.end(), Data.begin() + Index);
    Data.erase(Data.end() - Count, Data.end());
  }
  // Removes every element equal to Item, keeping the order of the rest; returns how many went.
  // Item may be one of this array's own elements.
  INT RemoveItem(const T& Item) {
    const INT First = FindItemIndex(Item);
    if (First == INDEX_NONE) return 0;
    if (!IsOwnElement(Item)) return CompactFrom(First, Item);
    if constexpr (std::is_copy_constructible_v<T>) {
      // Moving would overwrite Item: compare against a copy of it.
      const T Kept(Item);
      return CompactFrom(First, Kept);
    } else {
      // Mark first, move after.
      std::vector<BYTE> Doomed((size_t)(Num() - First));
      for (INT i = First; i < Num(); ++i) Doomed[(size_t)(i - First)] = (*this)(i) == Item;
      INT Write = First;
      for (INT Read = First; Read < Num(); ++Read) {
        if (!Doomed[(size_t)(Read - First)]) {
          if (Write != Read) Data[(size_t)Write] = std::move(Data[(size_t)Read]);
          ++Write;
        }
      }
      const INT Removed = Num() - Write;
      Data.erase(Data.begin() + Write, Data.end());
      return Removed;
    }
  }
  // Removes the first element equal to Item; returns 1, or 0 when there was none.
  INT RemoveSingleItem(const T& Item) {
    const INT Index = FindItemIndex(Item);
    if (Index == INDEX_NONE) return 0;
    Remove(Index);
    return 1;
  }
  // Takes the last element out. With bAllowShrinking the memory shrinks once it is mostly unused.
  T Pop(UBOOL bAllowShrinking = TRUE) {
    check(Num() > 0);
    T Result = std::move(Top());
    Data.pop_back();
    if (bAllowShrinking && Data.capacity() > 16 && Data.size() * 4 < Data.capacity()) Data.shrink_to_fit();
    return Result;
  }

  // Searching, by operator==.
  INT FindItemIndex(const T& Item) const {
    for (INT i = 0; i < Num(); ++i) {
      if ((*this)(i) == Item) return i;
    }
    return INDEX_NONE;
  }
  INT FindLastItemIndex(const T& Item) const {
    for (INT i = Num() - 1; i >= 0; --i) {
      if ((*this)(i) == Item) return i;
    }
    return INDEX_NONE;
  }
  UBOOL FindItem(const T& Item, INT& Index) const {
    Index = FindItemIndex(Item);
    return Index != INDEX_NONE;
  }
  UBOOL ContainsItem(const T& Item) const { return FindItemIndex(Item) != INDEX_NONE; }

  // Memory. Empty frees down to Slack; Reset keeps what is allocated.
  void Empty(INT Slack = 0) {
    Data.clear();
    const size_t Wanted = (size_t)std::max(Slack, 0);
    if (Wanted < Data.capacity()) {
      std::vector<StorageType> Fresh;
      Fresh.reserve(Wanted);
      Data.swap(Fresh);
    } else {
      Data.reserve(Wanted);
    }
  }
  void Reset() { Data.clear(); }
  void Reserve(INT Count) {
    if (Count > 0) Data.reserve((size_t)Count);
  }
  void Shrink() { Data.shrink_to_fit(); }

  // Replaces the contents with Count copies of Value (which may be one of the elements).
  void Init(const T& Value, INT Count) {
    check(Count >= 0);
    const StorageType Copy(Value);
    Data.assign((size_t)Count, Copy);
  }

  void Append(const TArray& Other) {
    if (&Other == this) {
      const size_t Count = Data.size();
      Data.reserve(Count * 2);
      for (size_t i = 0; i < Count; ++i) Data.push_back(Data[i]);
    } else {
      Data.insert(Data.end(), Other.Data.begin(), Other.Data.end());
    }
  }
  void Append(TArray&& Other) {
    if (&Other == this) {
      // Appending an array to itself copies it; elements that cannot be copied cannot do that.
      if constexpr (std::is_copy_constructible_v<T>) Append(static_cast<const TArray&>(Other));
      else check(&Other != this);
    } else if (Data.empty()) {
      Data = std::move(Other.Data);
    } else {
      Data.insert(Data.end(), std::make_move_iterator(Other.Data.begin()), std::make_move_iterator(Other.Data.end()));
      Other.Data.clear();
    }
  }
  TArray& operator+=(const TArray& Other) {
    Append(Other);
    return *this;
  }
  TArray& operator+=(TArray&& Other) {
    Append(std::move(Other));
    return *this;
  }

  bool operator==(const TArray& Other) const {
    if (Num() != Other.Num()) return false;
    for (INT i = 0; i < Num(); ++i) {
      if (!((*this)(i) == Other(i))) return false;
    }
    return true;
  }

  void Swap(INT A, INT B) {
    check(IsValidIndex(A) && IsValidIndex(B));
    if (A != B) std::swap(Data[(size_t)A], Data[(size_t)B]);
  }
  void SwapItems(INT A, INT B) { Swap(A, B); }

  // Stable: equal elements keep their order, so the result is the same on every platform.
  template <class PredicateType> void Sort(PredicateType Predicate) { std::stable_sort(begin(), end(), Predicate); }
  void Sort() { std::stable_sort(begin(), end()); }

  // Range-for.
  T* begin() { return GetData(); }
  T* end() { return GetData() + Num(); }
  const T* begin() const { return GetData(); }
  const T* end() const { return GetData() + Num(); }

  // Engine-style iterators: for (TArray<T>::TIterator It(A); It; ++It).
  template <bool bConst> class TBaseIterator {
  protected:
    using ArrayType = std::conditional_t<bConst, const TArray, TArray>;
    using ItemType = std::conditional_t<bConst, const T, T>;
    ArrayType& Array;
    INT Index;

  public:
    explicit TBaseIterator(ArrayType& InArray, INT StartIndex = 0) : Array(InArray), Index(StartIndex) {}
    TBaseIterator& operator++() {
      ++Index;
      return *this;
    }
    TBaseIterator& operator--() {
      --Index;
      return *this;
    }
    explicit operator bool() const { return Array.IsValidIndex(Index); }
    ItemType& operator*() const { return Array(Index); }
    ItemType* operator->() const { return &Array(Index); }
    INT GetIndex() const { return Index; }
    void Reset() { Index = 0; }
  };
  class TIterator : public TBaseIterator<false> {
  public:
    using TBaseIterator<false>::TBaseIterator;
    // The next ++ lands on the element that followed the removed one.
    void RemoveCurrent() {
      this->Array.Remove(this->Index);
      --this->Index;
    }
  };
  class TConstIterator : public TBaseIterator<true> {
  public:
    using TBaseIterator<true>::TBaseIterator;
  };

  // Raw-byte serialisation for trivially copyable elements: element size, count, then the bytes.
  void BulkSerialize(FArchive& Ar);

private:
  void CheckGrowth(INT Count) const {
    check(Count >= 0 && Count <= std::numeric_limits<INT>::max() - Num());
  }
  void CheckRange(INT Index, INT Count) const {
    check(Index >= 0 && Count >= 0 && Index <= Num() - Count);
  }
  void ZeroRange(INT Index, INT Count) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (Count > 0) std::memset(static_cast<void*>(&Data[(size_t)Index]), 0, (size_t)Count * sizeof(StorageType));
    }
  }

  UBOOL IsOwnElement(const T& Item) const {
    if (Data.empty()) return FALSE;
    const UPTRINT At = reinterpret_cast<UPTRINT>(&Item);
    const UPTRINT Begin = reinterpret_cast<UPTRINT>(Data.data());
    return At >= Begin && At < Begin + Data.size() * sizeof(StorageType);
  }
  // Drops every element equal to Item from First on, keeping order; Item is not an element.
  INT CompactFrom(INT First, const T& Item) {
    INT Write = First;
    for (INT Read = First; Read < Num(); ++Read) {
      if ((*this)(Read) == Item) continue;
      if (Write != Read) Data[(size_t)Write] = std::move(Data[(size_t)Read]);
      ++Write;
    }
    const INT Removed = Num() - Write;
    Data.erase(Data.begin() + Write, Data.end());
    return Removed;
  }

  std::vector<StorageType> Data;
};

template <class T> FArchive& operator<<(FArchive& Ar, TArray<T>& A) {
  if (Ar.IsLoading()) {
    A.Empty();
    INT Count = 0;
    Ar << Count;
    if (!ContainerPrivate::IsLoadedCountSane(Ar, Count, ContainerPrivate::MinSerializedSize<T>(), sizeof(T))) {
      Ar.SetError();
      return Ar;
    }
    A.Reserve(ContainerPrivate::FirstLoadChunk(Count, sizeof(T)));
    for (INT i = 0; i < Count; ++i) {
      Ar << A(A.Add());
      if (Ar.IsError()) {
        A.Empty();
        return Ar;
      }
    }
  } else {
    INT Count = A.Num();
    Ar << Count;
    for (INT i = 0; i < A.Num(); ++i) Ar << A(i);
  }
  return Ar;
}

template <class T> void TArray<T>::BulkSerialize(FArchive& Ar) {
  static_assert(std::is_trivially_copyable_v<T>, "BulkSerialize copies raw bytes");
  // A byte-swapping archive needs each element through its own operator, where it has one.
  constexpr bool bHasElementOperator = requires(FArchive& A, T& E) { A << E; };
  const bool bPerElement = bHasElementOperator && sizeof(T) > 1 && Ar.IsByteSwapping();

  INT ElementSize = (INT)sizeof(T);
  Ar << ElementSize;
  if (!Ar.IsLoading()) {
    INT Count = Num();
    Ar << Count;
    if constexpr (bHasElementOperator) {
      if (bPerElement) {
        for (INT i = 0; i < Num(); ++i) Ar << (*this)(i);
        return;
      }
    }
    if (Num() > 0) Ar.Serialize(GetData(), (SQWORD)Num() * (SQWORD)sizeof(T));
    return;
  }

  Empty();
  INT Count = 0;
  Ar << Count;
  if (ElementSize != (INT)sizeof(T) || !ContainerPrivate::IsLoadedCountSane(Ar, Count, sizeof(T), sizeof(T))) {
    Ar.SetError();
    return;
  }
  if constexpr (bHasElementOperator) {
    if (bPerElement) {
      Reserve(ContainerPrivate::FirstLoadChunk(Count, sizeof(T)));
      for (INT i = 0; i < Count; ++i) {
        Ar << (*this)(Add());
        if (Ar.IsError()) {
          Empty();
          return;
        }
      }
      return;
    }
  }
  const INT ChunkCount = ContainerPrivate::FirstLoadChunk(Count, sizeof(T));
  for (INT Done = 0; Done < Count;) {
    const INT ThisChunk = std::min(ChunkCount, Count - Done);
    const INT First = Add(ThisChunk);
    if constexpr (std::is_same_v<T, bool>) {
      // Any byte other than 0 or 1 is not a bool; read bytes and convert.
      std::vector<BYTE> Bytes((size_t)ThisChunk);
      Ar.Serialize(Bytes.data(), ThisChunk);
      for (INT i = 0; i < ThisChunk; ++i) (*this)(First + i) = Bytes[(size_t)i] != 0;
    } else {
      Ar.Serialize(GetData() + First, (SQWORD)ThisChunk * (SQWORD)sizeof(T));
    }
    if (Ar.IsError()) {
      Empty();
      return;
    }
    Done += ThisChunk;
  }
}
