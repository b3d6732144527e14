// TMap and TMultiMap: hashed maps that iterate in insertion order.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnArray.h"
#include "UnSet.h"

#include <algorithm>
#include <type_traits>
#include <utility>

// One entry of a map. Iteration hands these out; change the Value, never the Key.
template <class KeyType, class ValueType> struct TPair {
  KeyType Key;
  ValueType Value;
};

template <class InKeyType, class InValueType, bool bInAllowDuplicateKeys> struct TMapKeyFuncs {
  typedef InKeyType KeyType;
  static constexpr bool bAllowDuplicateKeys = bInAllowDuplicateKeys;
  static const KeyType& GetSetKey(const TPair<KeyType, InValueType>& Pair) { return Pair.Key; }
  static bool Matches(const KeyType& A, const KeyType& B) { return A == B; }
  static DWORD GetKeyHash(const KeyType& Key) { return GetTypeHash(Key); }
};

// What TMap and TMultiMap share. Keys compare with == and hash with GetTypeHash; the order of
// iteration is the order in which keys were added, and removal keeps the order of the rest.
template <class InKeyType, class InValueType, class KeyFuncs> class TMapBase {
public:
  typedef InKeyType KeyType;
  typedef InValueType ValueType;
  typedef TPair<KeyType, ValueType> FPair;

  INT Num() const { return Pairs.Num(); }
  void Empty(INT ExpectedNum = 0) { Pairs.Empty(ExpectedNum); }
  void Reset() { Pairs.Reset(); }
  void Reserve(INT Count) { Pairs.Reserve(Count); }

  // With several values under the key (TMultiMap), the most recently added one.
  ValueType* Find(const KeyType& Key) {
    FPair* Pair = Pairs.Find(Key);
    return Pair ? &Pair->Value : nullptr;
  }
  const ValueType* Find(const KeyType& Key) const {
    const FPair* Pair = Pairs.Find(Key);
    return Pair ? &Pair->Value : nullptr;
  }
  // A copy of the value, or a value-initialised one (0, null) when the key is missing.
  ValueType FindRef(const KeyType& Key) const {
    const ValueType* Value = Find(Key);
    return Value ? *Value : ValueType();
  }
  UBOOL HasKey(const KeyType& Key) const { return Pairs.Contains(Key); }
  // The first key, in iteration order, whose value equals Value; a linear search.
  const KeyType* FindKey(const ValueType& Value) const {
    for (const FPair& Pair : Pairs) {
      if (Pair.Value == Value) return &Pair.Key;
    }
    return nullptr;
  }

  // Replace the contents of Out, in iteration order.
  void GenerateKeyArray(TArray<KeyType>& Out) const {
    Out.Empty(Num());
    for (const FPair& Pair : Pairs) Out.AddItem(Pair.Key);
  }
  void GenerateValueArray(TArray<ValueType>& Out) const {
    Out.Empty(Num());
    for (const FPair& Pair : Pairs) Out.AddItem(Pair.Value);
  }

  // Engine-style iteration: for (TMap<K, V>::TIterator It(Map); It; ++It) It.Key(), It.Value().
  // Removing the current pair is allowed while iterating; adding is not.
  template <bool bConst> class TBaseIterator {
  protected:
    using ElementSetType = TSet<FPair, KeyFuncs>;
    using SetIteratorType =
        std::conditional_t<bConst, typename ElementSetType::TConstIterator, typename ElementSetType::TIterator>;
    using MapType = std::conditional_t<bConst, const TMapBase, TMapBase>;
    using PairType = std::conditional_t<bConst, const FPair, FPair>;
    using ItemValueType = std::conditional_t<bConst, const ValueType, ValueType>;
    SetIteratorType It;

  public:
    explicit TBaseIterator(MapType& Map) : It(Map.Pairs) {}
    explicit TBaseIterator(const SetIteratorType& InIt) : It(InIt) {}
    TBaseIterator& operator++() {
      ++It;
      return *this;
    }
    explicit operator bool() const { return (bool)It; }
    PairType& operator*() const { return *It; }
    PairType* operator->() const { return &*It; }
    const KeyType& Key() const { return It->Key; }
    ItemValueType& Value() const { return It->Value; }
    bool operator==(const TBaseIterator& Other) const { return It == Other.It; }
  };
  class TIterator : public TBaseIterator<false> {
  public:
    using TBaseIterator<false>::TBaseIterator;
    void RemoveCurrent() { this->It.RemoveCurrent(); }
  };
  class TConstIterator : public TBaseIterator<true> {
  public:
    using TBaseIterator<true>::TBaseIterator;
  };

  // Range-for gives the pairs: for (auto& Pair : Map) Pair.Key, Pair.Value.
  TIterator begin() { return TIterator(Pairs.begin()); }
  TIterator end() { return TIterator(Pairs.end()); }
  TConstIterator begin() const { return TConstIterator(Pairs.begin()); }
  TConstIterator end() const { return TConstIterator(Pairs.end()); }

protected:
  // A count, then each key and value; AddPair puts a loaded pair in.
  template <class AddPairType> static FArchive& SerializePairs(FArchive& Ar, TMapBase& Map, AddPairType AddPair) {
    if (!Ar.IsLoading()) {
      INT Count = Map.Num();
      Ar << Count;
      for (FPair& Pair : Map.Pairs) Ar << Pair.Key << Pair.Value;
      return Ar;
    }
    Map.Empty();
    INT Count = 0;
    Ar << Count;
    constexpr SQWORD MinBytes =
        ContainerPrivate::MinSerializedSize<KeyType>() + ContainerPrivate::MinSerializedSize<ValueType>();
    if (!ContainerPrivate::IsLoadedCountSane(Ar, Count, MinBytes, sizeof(FPair))) {
      Ar.SetError();
      return Ar;
    }
    Map.Reserve(ContainerPrivate::FirstLoadChunk(Count, sizeof(FPair)));
    for (INT i = 0; i < Count; ++i) {
      KeyType Key{};
      ValueType Value{};
      Ar << Key << Value;
      if (Ar.IsError()) {
        Map.Empty();
        return Ar;
      }
      AddPair(std::move(Key), std::move(Value));
    }
    return Ar;
  }

  TSet<FPair, KeyFuncs> Pairs;
};

// One value per key.
template <class KeyType, class ValueType>
class TMap : public TMapBase<KeyType, ValueType, TMapKeyFuncs<KeyType, ValueType, false>> {
  using KeyFuncs = TMapKeyFuncs<KeyType, ValueType, false>;
  using Super = TMapBase<KeyType, ValueType, KeyFuncs>;

public:
  // Adds the pair, or replaces the value of a key already there (which keeps its key and place).
  ValueType& Set(KeyType Key, ValueType Value) {
    const DWORD Hash = KeyFuncs::GetKeyHash(Key);
    const INT Existing = this->Pairs.FindIndex(Key, Hash);
    if (Existing != INDEX_NONE) {
      ValueType& Slot = this->Pairs[FSetElementId::FromInteger(Existing)].Value;
      Slot = std::move(Value);
      return Slot;
    }
    const INT Index = this->Pairs.AddNew(typename Super::FPair{std::move(Key), std::move(Value)}, Hash);
    return this->Pairs[FSetElementId::FromInteger(Index)].Value;
  }
  // Returns 1 when the key was there, else 0.
  INT Remove(const KeyType& Key) { return this->Pairs.Remove(Key); }
  ValueType& FindChecked(const KeyType& Key) {
    ValueType* Value = this->Find(Key);
    check(Value != nullptr);
    return *Value;
  }
  const ValueType& FindChecked(const KeyType& Key) const {
    const ValueType* Value = this->Find(Key);
    check(Value != nullptr);
    return *Value;
  }

  friend FArchive& operator<<(FArchive& Ar, TMap& Map) {
    return Super::SerializePairs(Ar, Map, [&Map](KeyType&& Key, ValueType&& Value) {
      Map.Set(std::move(Key), std::move(Value));
    });
  }
};

// Any number of values per key, duplicates included.
template <class KeyType, class ValueType>
class TMultiMap : public TMapBase<KeyType, ValueType, TMapKeyFuncs<KeyType, ValueType, true>> {
  using KeyFuncs = TMapKeyFuncs<KeyType, ValueType, true>;
  using Super = TMapBase<KeyType, ValueType, KeyFuncs>;

public:
  using Super::Num;

  ValueType& Add(KeyType Key, ValueType Value) {
    const DWORD Hash = KeyFuncs::GetKeyHash(Key);
    const INT Index = this->Pairs.AddNew(typename Super::FPair{std::move(Key), std::move(Value)}, Hash);
    return this->Pairs[FSetElementId::FromInteger(Index)].Value;
  }

  // Appends the values under Key to Out: most recently added first, or in the order they were
  // added with bMaintainOrder.
  void MultiFind(const KeyType& Key, TArray<ValueType>& Out, UBOOL bMaintainOrder = FALSE) const {
    const INT First = Out.Num();
    this->Pairs.ForEachIndexWithKey(Key, [&](INT Index) {
      Out.AddItem(this->Pairs[FSetElementId::FromInteger(Index)].Value);
    });
    if (bMaintainOrder) std::reverse(Out.GetData() + First, Out.GetData() + Out.Num());
  }
  INT Num(const KeyType& Key) const {
    INT Count = 0;
    this->Pairs.ForEachIndexWithKey(Key, [&Count](INT) { ++Count; });
    return Count;
  }
  INT MultiFindNum(const KeyType& Key) const { return Num(Key); }

  // The most recently added value under Key that equals Value.
  ValueType* FindPair(const KeyType& Key, const ValueType& Value) {
    ValueType* Found = nullptr;
    this->Pairs.ForEachIndexWithKey(Key, [&](INT Index) {
      ValueType& Candidate = this->Pairs[FSetElementId::FromInteger(Index)].Value;
      if (!Found && Candidate == Value) Found = &Candidate;
    });
    return Found;
  }
  const ValueType* FindPair(const KeyType& Key, const ValueType& Value) const {
    return const_cast<TMultiMap*>(this)->FindPair(Key, Value);
  }

  // Both return how many pairs went; Key and Value may belong to a pair being removed.
  INT RemovePair(const KeyType& Key, const ValueType& Value) {
    return this->Pairs.RemoveMatching(Key, [&Value](const typename Super::FPair& Pair) { return Pair.Value == Value; });
  }
  INT Remove(const KeyType& Key) { return this->Pairs.Remove(Key); }

  friend FArchive& operator<<(FArchive& Ar, TMultiMap& Map) {
    return Super::SerializePairs(Ar, Map, [&Map](KeyType&& Key, ValueType&& Value) {
      Map.Add(std::move(Key), std::move(Value));
    });
  }
};
