// A scratch list a per-frame pass fills, lent from a store kept from call to call, so that the
// pass allocates only while the store grows. A pass nested in another (the store already lent)
// gets an empty list of its own; the store takes the list back when the loan ends.
#pragma once

#include "UnArray.h"

#include <utility>

template <typename T>
class TLentArray {
public:
  explicit TLentArray(TArray<T>& _Store) : Store(_Store), List(std::move(_Store)) { List.Reset(); }
  ~TLentArray() { Store = std::move(List); }
  TLentArray(const TLentArray&) = delete;
  TLentArray& operator=(const TLentArray&) = delete;

  TArray<T>& operator*() { return List; }
  TArray<T>* operator->() { return &List; }

private:
  TArray<T>& Store;
  TArray<T> List;
};
