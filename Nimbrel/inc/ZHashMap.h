// The library's hash map: a power-of-two number of trees, so lookups stay logarithmic in a bucket
// even under a poor hash. The hash of a key belongs to the instantiation (ZKeyHash below).
#pragma once

#include "ZHash.h"
#include "ZTree.h"

#include <cstdint>

template <typename K>
struct ZKeyHash {
  static uint32_t Hash(const K& _Key) { return _Key.GetHash(); }
};
template <>
struct ZKeyHash<uint64_t> {
  static uint32_t Hash(uint64_t _Key) { return HashKey64(_Key); }
};

template <typename K, typename V, typename Hasher = ZKeyHash<K>, typename Traits = ZKeyTraits<K>>
class ZHashMap : public ZObject {
public:
  using Tree = ZTree<K, V, Traits>;

  class Iterator {
  public:
    bool IsEnd() const { return mTreeIt.IsEnd(); }
    const K& Key() const { return mTreeIt.Key(); }
    V& Value() const { return mTreeIt.Value(); }
    uint32_t Bucket() const { return mBucket; }
    void Next() {
      mTreeIt.Next();
      SkipEmpty();
    }

  private:
    friend class ZHashMap;
    Iterator(const ZHashMap* _Map, uint32_t _Bucket, const typename Tree::Iterator& _It)
        : mMap(_Map), mBucket(_Bucket), mTreeIt(_It) {}
    void SkipEmpty() {
      while (mTreeIt.IsEnd() && mBucket + 1 < mMap->mBucketCount) mTreeIt = mMap->mBuckets[++mBucket].Begin();
    }
    const ZHashMap* mMap;
    uint32_t mBucket;
    typename Tree::Iterator mTreeIt;
  };

  // The bucket count must be a power of two; every map of the library has 16.
  explicit ZHashMap(uint32_t _Buckets = 16) : mBucketCount(_Buckets) { mBuckets = new Tree[mBucketCount]; }
  ~ZHashMap() override { delete[] mBuckets; }
  ZHashMap(const ZHashMap&) = delete;
  ZHashMap& operator=(const ZHashMap&) = delete;

  uint64_t Count() const { return mTotal; }
  uint32_t BucketCount() const { return mBucketCount; }
  uint32_t BucketOf(const K& _Key) const { return Hasher::Hash(_Key) & (mBucketCount - 1); }

  void Insert(const K& _Key, const V& _Value) {
    Tree& Bucket = mBuckets[BucketOf(_Key)];
    mTotal -= Bucket.Count();
    Bucket.Insert(_Key, _Value);
    mTotal += Bucket.Count();
  }
  Iterator Find(const K& _Key) const {
    const uint32_t Bucket = BucketOf(_Key);
    typename Tree::Iterator It = mBuckets[Bucket].Find(_Key);
    if (It.IsEnd()) return End();
    return Iterator(this, Bucket, It);
  }
  // Null when the key is absent.
  V* FindValue(const K& _Key) const {
    typename Tree::Iterator It = mBuckets[BucketOf(_Key)].Find(_Key);
    return It.IsEnd() ? nullptr : &It.Value();
  }
  // The iterator moves on to the next entry.
  void Erase(Iterator& _It) {
    if (_It.IsEnd()) return;
    mBuckets[_It.mBucket].Erase(_It.mTreeIt);
    --mTotal;
    _It.SkipEmpty();
  }
  void Clear() {
    delete[] mBuckets;
    mBuckets = new Tree[mBucketCount];
    mTotal = 0;
  }

  Iterator Begin() const {
    Iterator It(this, 0, mBuckets[0].Begin());
    It.SkipEmpty();
    return It;
  }
  Iterator End() const { return Iterator(this, mBucketCount - 1, mBuckets[mBucketCount - 1].End()); }

private:
  Tree* mBuckets;
  uint32_t mBucketCount;
  uint64_t mTotal = 0;
};
