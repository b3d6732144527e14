// The library's growable array. Elements live in one block from the library allocator; growing
// makes room for half as many again as needed, at least 8.
#pragma once

#include "ZHash.h"
#include "ZObject.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class ZArray : public ZObject, public ZHashable {
public:
  explicit ZArray(uint64_t _Capacity = 0) { Reserve(_Capacity); }
  ZArray(const ZArray& _Other) : ZObject(), ZHashable() {
    Reserve(_Other.mCount);
    for (uint64_t i = 0; i < _Other.mCount; ++i) Append(_Other.mElements[i]);
  }
  ZArray& operator=(const ZArray& _Other) {
    if (this != &_Other) {
      Clear();
      Reserve(_Other.mCount);
      for (uint64_t i = 0; i < _Other.mCount; ++i) Append(_Other.mElements[i]);
    }
    return *this;
  }
  ~ZArray() override {
    Clear();
    Free(mElements);
  }

  uint64_t Count() const { return mCount; }
  uint64_t Capacity() const { return mCapacity; }
  bool IsEmpty() const { return mCount == 0; }
  T& operator[](uint64_t _Index) { return mElements[_Index]; }
  const T& operator[](uint64_t _Index) const { return mElements[_Index]; }
  T* Data() { return mElements; }
  const T* Data() const { return mElements; }

  void Reserve(uint64_t _Count) {
    if (_Count <= mCapacity) return;
    uint64_t NewCapacity = _Count + _Count / 2;
    if (NewCapacity < 8) NewCapacity = 8;
    T* NewElements = static_cast<T*>(Allocate(NewCapacity * sizeof(T), "ZArray::Reserve"));
    for (uint64_t i = 0; i < mCount; ++i) {
      ::new (static_cast<void*>(NewElements + i)) T(std::move(mElements[i]));
      mElements[i].~T();
    }
    Free(mElements);
    mElements = NewElements;
    mCapacity = NewCapacity;
  }
  void Append(const T& _Element) {
    if (mCount == mCapacity) {
      // The element may live in this array: copy it before the block moves.
      T Copy(_Element);
      Reserve(mCount + 1);
      ::new (static_cast<void*>(mElements + mCount)) T(std::move(Copy));
    } else {
      ::new (static_cast<void*>(mElements + mCount)) T(_Element);
    }
    ++mCount;
  }
  // Copies of the items after the last element; the items may not live in this array.
  void AppendRange(const T* _Items, uint64_t _Count) {
    Reserve(mCount + _Count);
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (_Count) memcpy(static_cast<void*>(mElements + mCount), _Items, _Count * sizeof(T));
    } else {
      for (uint64_t i = 0; i < _Count; ++i) ::new (static_cast<void*>(mElements + mCount + i)) T(_Items[i]);
    }
    mCount += _Count;
  }
  // Later elements move down by one; an index at or past the count changes nothing.
  virtual void RemoveAt(uint64_t _Index) {
    if (_Index >= mCount) return;
    for (uint64_t i = _Index; i + 1 < mCount; ++i) mElements[i] = std::move(mElements[i + 1]);
    mElements[--mCount].~T();
  }
  void Clear() {
    for (uint64_t i = 0; i < mCount; ++i) mElements[i].~T();
    mCount = 0;
  }
  // Empty, with a block of exactly that many elements.
  void Reset(uint64_t _Capacity) {
    Clear();
    Free(mElements);
    mElements = _Capacity ? static_cast<T*>(Allocate(_Capacity * sizeof(T), "ZArray::Reset")) : nullptr;
    mCapacity = _Capacity;
  }

  // The elements' hashes combined in order.
  uint32_t GetHash() const override {
    uint32_t Hash = 0;
    for (uint64_t i = 0; i < mCount; ++i) Hash = HashMix(Hash, ElementHash(mElements[i]));
    return HashFinish(Hash);
  }

  class Iterator {
  public:
    explicit Iterator(ZArray* _Array) : mArray(_Array) {}
    bool IsEnd() const { return mIndex >= mArray->mCount; }
    // From the end it starts over.
    void Next() { mIndex = IsEnd() ? 0 : mIndex + 1; }
    T& Get() const { return mArray->mElements[mIndex]; }
    uint64_t Index() const { return mIndex; }
    // The next element takes this one's place, so the iterator stays where it is.
    void RemoveCurrent() { mArray->RemoveAt(mIndex); }

  private:
    ZArray* mArray;
    uint64_t mIndex = 0;
  };
  Iterator Begin() { return Iterator(this); }

private:
  static uint32_t ElementHash(const T& _Element) {
    if constexpr (std::is_pointer_v<T>) {
      return HashKey64(reinterpret_cast<uint64_t>(_Element));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
      const uint8_t Byte = static_cast<uint8_t>(_Element);
      return HashFinish(HashBytes(0, &Byte, 1));
    } else if constexpr (std::is_base_of_v<ZHashable, T>) {
      return _Element.GetHash();
    } else {
      return HashFinish(HashBytes(0, &_Element, sizeof(T)));
    }
  }

  uint64_t mCapacity = 0;
  uint64_t mCount = 0;
  T* mElements = nullptr;
};
