// The library's circular doubly linked list of item pointers. The list owns its nodes; whether it
// owns the items is the user's business (the library's queues delete theirs before clearing).
#pragma once

#include "ZObject.h"

#include <cstdint>

template <typename T>
class ZList : public ZObject {
public:
  struct Node : public ZObject {
    explicit Node(T* _Item) : mItem(_Item) {}
    Node* mNext = nullptr;
    Node* mPrevious = nullptr;
    T* mItem;
  };

  ZList() = default;
  // New nodes holding the other list's items, in order.
  ZList(const ZList& _Other) : ZObject() { AppendAll(_Other); }
  ZList& operator=(const ZList& _Other) {
    if (this != &_Other) {
      Clear();
      AppendAll(_Other);
    }
    return *this;
  }
  ~ZList() override { Clear(); }

  Node* Head() const { return mHead; }
  Node* Last() const { return mHead ? mHead->mPrevious : nullptr; }
  uint64_t Count() const { return mCount; }
  bool IsEmpty() const { return mCount == 0; }

  // The node becomes the last one.
  Node* Append(Node* _Node) {
    if (!mHead) {
      mHead = _Node;
      _Node->mNext = _Node->mPrevious = _Node;
    } else {
      Node* Tail = mHead->mPrevious;
      _Node->mPrevious = Tail;
      _Node->mNext = mHead;
      Tail->mNext = _Node;
      mHead->mPrevious = _Node;
    }
    ++mCount;
    return _Node;
  }
  Node* Append(T* _Item) { return Append(new Node(_Item)); }
  // Unlinks and deletes the node (not its item).
  void Remove(Node* _Node) {
    if (_Node->mNext == _Node) {
      mHead = nullptr;
    } else {
      _Node->mPrevious->mNext = _Node->mNext;
      _Node->mNext->mPrevious = _Node->mPrevious;
      if (mHead == _Node) mHead = _Node->mNext;
    }
    --mCount;
    delete _Node;
  }
  void Clear() {
    while (mHead) Remove(mHead);
  }
  // Hands every node over to the other list, which must be empty; this one is left empty.
  void MoveTo(ZList& _Other) {
    _Other.mHead = mHead;
    _Other.mCount = mCount;
    mHead = nullptr;
    mCount = 0;
  }

  class Iterator {
  public:
    Iterator(const ZList* _List, bool _bReverse) : mList(_List), mReverse(_bReverse) {
      mNode = _bReverse ? _List->Last() : _List->mHead;
    }
    bool IsEnd() const { return mNode == nullptr; }
    void Next() {
      if (!mNode) return;
      mNode = mReverse ? mNode->mPrevious : mNode->mNext;
      if (mNode == (mReverse ? mList->Last() : mList->mHead)) mNode = nullptr;
    }
    T* Get() const { return mNode->mItem; }
    Node* GetNode() const { return mNode; }

  private:
    const ZList* mList;
    Node* mNode;
    bool mReverse;
  };
  Iterator Begin() const { return Iterator(this, false); }
  Iterator ReverseBegin() const { return Iterator(this, true); }

private:
  void AppendAll(const ZList& _Other) {
    for (Iterator It = _Other.Begin(); !It.IsEnd(); It.Next()) Append(It.Get());
  }

  Node* mHead = nullptr;
  uint64_t mCount = 0;
};
