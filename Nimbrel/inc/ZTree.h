// The library's ordered map: a red-black tree without parent links. Iterators carry the path from
// the root instead, five entries inline and the rest in an array, so that walking a small tree
// allocates nothing.
#pragma once

#include "ZArray.h"
#include "ZObject.h"

#include <cstdint>
#include <utility>

// Key equality and order; a key type with its own compares (ZString) specialises it.
template <typename K>
struct ZKeyTraits {
  static bool Equal(const K& _A, const K& _B) { return _A == _B; }
  static bool Less(const K& _A, const K& _B) { return _A < _B; }
};

template <typename K, typename V, typename Traits = ZKeyTraits<K>>
class ZTree : public ZObject {
public:
  enum : int32_t { Red = 0, Black = 1 };

  struct Node : public ZObject {
    Node(const K& _Key, const V& _Value) : mKey(_Key), mValue(_Value) {}
    Node* mLeft = nullptr;
    Node* mRight = nullptr;
    int32_t mColour = Red;
    K mKey;
    V mValue;
    void Assign(const Node& _Other) {
      mKey = _Other.mKey;
      mValue = _Other.mValue;
    }
    Node* Clone() const {
      Node* Copy = new Node(mKey, mValue);
      Copy->mColour = mColour;
      Copy->mLeft = mLeft ? mLeft->Clone() : nullptr;
      Copy->mRight = mRight ? mRight->Clone() : nullptr;
      return Copy;
    }
  };

  class Iterator {
  public:
    Iterator() = default;
    explicit Iterator(const ZTree* _Tree) : mTree(_Tree) {}
    Iterator(const Iterator& _Other) { *this = _Other; }
    Iterator& operator=(const Iterator& _Other) {
      if (this == &_Other) return *this;
      mTree = _Other.mTree;
      Clear();
      for (uint64_t i = 0; i < _Other.mDepth; ++i) Push(_Other.At(i));
      return *this;
    }
    ~Iterator() { delete mOverflow; }

    bool IsEnd() const { return mDepth == 0; }
    Node* GetNode() const { return mDepth ? At(mDepth - 1) : nullptr; }
    const K& Key() const { return GetNode()->mKey; }
    V& Value() const { return GetNode()->mValue; }
    uint64_t Depth() const { return mDepth; }

    void Next() {
      if (!mDepth) return;
      Node* Current = At(mDepth - 1);
      if (Current->mRight) {
        PushLeftmost(Current->mRight);
        return;
      }
      Node* Child = Pop();
      while (mDepth && At(mDepth - 1)->mRight == Child) Child = Pop();
    }

  private:
    friend class ZTree;
    Node* At(uint64_t _Index) const { return _Index < 5 ? mInline[_Index] : (*mOverflow)[_Index - 5]; }
    void Push(Node* _Node) {
      if (mDepth < 5) {
        mInline[mDepth] = _Node;
      } else {
        if (!mOverflow) mOverflow = new ZArray<Node*>(16);
        if (mOverflow->Count() > mDepth - 5) (*mOverflow)[mDepth - 5] = _Node;
        else mOverflow->Append(_Node);
      }
      ++mDepth;
    }
    Node* Pop() { return At(--mDepth); }
    void Clear() { mDepth = 0; }
    void PushLeftmost(Node* _Node) {
      for (; _Node; _Node = _Node->mLeft) Push(_Node);
    }

    const ZTree* mTree = nullptr;
    uint64_t mDepth = 0;
    Node* mInline[5] = {};
    ZArray<Node*>* mOverflow = nullptr;
  };

  ZTree() = default;
  ZTree(const ZTree& _Other) : ZObject() { CopyFrom(_Other); }
  ZTree& operator=(const ZTree& _Other) {
    if (this != &_Other) {
      Clear();
      CopyFrom(_Other);
    }
    return *this;
  }
  ~ZTree() override { Clear(); }

  uint64_t Count() const { return mCount; }
  Node* Root() const { return mRoot; }

  Iterator Begin() const {
    Iterator It(this);
    It.PushLeftmost(mRoot);
    return It;
  }
  Iterator End() const { return Iterator(this); }

  Iterator Find(const K& _Key) const {
    Iterator It(this);
    for (Node* Current = mRoot; Current;) {
      It.Push(Current);
      if (Traits::Equal(_Key, Current->mKey)) return It;
      Current = Traits::Less(_Key, Current->mKey) ? Current->mLeft : Current->mRight;
    }
    It.Clear();
    return It;
  }

  // An equal key takes the new payload and the node is deleted.
  void Insert(Node* _Node) {
    if (!mRoot) {
      _Node->mColour = Black;
      mRoot = _Node;
      ++mCount;
      return;
    }
    Node* Path[MaxDepth];
    int Depth = 0;
    Node* Current = mRoot;
    for (;;) {
      Path[Depth++] = Current;
      if (Traits::Equal(_Node->mKey, Current->mKey)) {
        Current->Assign(*_Node);
        delete _Node;
        return;
      }
      Node*& Link = Traits::Less(_Node->mKey, Current->mKey) ? Current->mLeft : Current->mRight;
      if (!Link) {
        Link = _Node;
        break;
      }
      Current = Link;
    }
    _Node->mLeft = _Node->mRight = nullptr;
    _Node->mColour = Red;
    Path[Depth++] = _Node;
    ++mCount;
    RebalanceInsert(Path, Depth - 1);
  }
  void Insert(const K& _Key, const V& _Value) { Insert(new Node(_Key, _Value)); }

  // Removes the iterator's node; the iterator moves to the node after it (the end after the last).
  void Erase(Iterator& _It) {
    if (_It.IsEnd()) return;
    Node* Path[MaxDepth];
    int Depth = (int)_It.mDepth;
    for (int i = 0; i < Depth; ++i) Path[i] = _It.At(i);
    Node* Target = Path[Depth - 1];
    Node* Continue;
    if (Target->mLeft && Target->mRight) {
      // The successor's payload moves up; the successor's node goes.
      for (Node* Successor = Target->mRight; Successor; Successor = Successor->mLeft) Path[Depth++] = Successor;
      Target->Assign(*Path[Depth - 1]);
      Continue = Target;
    } else {
      Iterator After(_It);
      After.Next();
      Continue = After.GetNode();
    }
    Node* Unlinked = Path[Depth - 1];
    Node* Child = Unlinked->mLeft ? Unlinked->mLeft : Unlinked->mRight;
    Node* Parent = Depth > 1 ? Path[Depth - 2] : nullptr;
    Replace(Parent, Unlinked, Child);
    if (Unlinked->mColour == Black) RebalanceErase(Path, Depth - 2, Child);
    delete Unlinked;
    --mCount;
    // Rotations move nodes: the path is found again from the root.
    _It.Clear();
    if (Continue) {
      for (Node* Current = mRoot; Current;) {
        _It.Push(Current);
        if (Current == Continue) break;
        Current = Traits::Less(Continue->mKey, Current->mKey) ? Current->mLeft : Current->mRight;
      }
    }
  }

  void Clear() {
    DeleteSubtree(mRoot);
    mRoot = nullptr;
    mCount = 0;
  }

  bool Equals(const ZTree& _Other) const {
    if (this == &_Other) return true;
    if (mCount != _Other.mCount) return false;
    Iterator A = Begin(), B = _Other.Begin();
    for (; !A.IsEnd(); A.Next(), B.Next()) {
      if (!Traits::Equal(A.Key(), B.Key()) || !(A.Value() == B.Value())) return false;
    }
    return true;
  }

private:
  // Red-black trees of 2^64 nodes are at most 128 deep.
  static constexpr int MaxDepth = 130;

  static bool IsRed(const Node* _Node) { return _Node && _Node->mColour == Red; }

  void Replace(Node* _Parent, Node* _Old, Node* _New) {
    if (!_Parent) mRoot = _New;
    else if (_Parent->mLeft == _Old) _Parent->mLeft = _New;
    else _Parent->mRight = _New;
  }
  // The node's right child takes its place under the parent; the new top is returned.
  Node* RotateLeft(Node* _Parent, Node* _Node) {
    Node* Pivot = _Node->mRight;
    _Node->mRight = Pivot->mLeft;
    Pivot->mLeft = _Node;
    Replace(_Parent, _Node, Pivot);
    return Pivot;
  }
  Node* RotateRight(Node* _Parent, Node* _Node) {
    Node* Pivot = _Node->mLeft;
    _Node->mLeft = Pivot->mRight;
    Pivot->mRight = _Node;
    Replace(_Parent, _Node, Pivot);
    return Pivot;
  }

  void RebalanceInsert(Node** _Path, int _Index) {
    Node* X = _Path[_Index];
    while (_Index >= 2 && IsRed(_Path[_Index - 1])) {
      Node* P = _Path[_Index - 1];
      Node* G = _Path[_Index - 2];
      Node* GG = _Index >= 3 ? _Path[_Index - 3] : nullptr;
      const bool bLeft = G->mLeft == P;
      Node* Uncle = bLeft ? G->mRight : G->mLeft;
      if (IsRed(Uncle)) {
        P->mColour = Black;
        Uncle->mColour = Black;
        G->mColour = Red;
        X = G;
        _Index -= 2;
        continue;
      }
      if (bLeft) {
        if (X == P->mRight) P = RotateLeft(G, P);
        P->mColour = Black;
        G->mColour = Red;
        RotateRight(GG, G);
      } else {
        if (X == P->mLeft) P = RotateRight(G, P);
        P->mColour = Black;
        G->mColour = Red;
        RotateLeft(GG, G);
      }
      break;
    }
    mRoot->mColour = Black;
  }

  // X (maybe null) took a black node's place under _Path[_Index] (none when _Index < 0).
  void RebalanceErase(Node** _Path, int _Index, Node* X) {
    while (X != mRoot && !IsRed(X)) {
      Node* P = _Path[_Index];
      Node* GP = _Index >= 1 ? _Path[_Index - 1] : nullptr;
      if (X == P->mLeft) {
        Node* W = P->mRight;
        if (IsRed(W)) {
          W->mColour = Black;
          P->mColour = Red;
          RotateLeft(GP, P);
          // W now stands between the grandparent and P.
          _Path[_Index] = W;
          _Path[++_Index] = P;
          GP = W;
          W = P->mRight;
        }
        if (!IsRed(W->mLeft) && !IsRed(W->mRight)) {
          W->mColour = Red;
          X = P;
          --_Index;
        } else {
          if (!IsRed(W->mRight)) {
            W->mLeft->mColour = Black;
            W->mColour = Red;
            W = RotateRight(P, W);
          }
          W->mColour = P->mColour;
          P->mColour = Black;
          W->mRight->mColour = Black;
          RotateLeft(GP, P);
          X = mRoot;
        }
      } else {
        Node* W = P->mLeft;
        if (IsRed(W)) {
          W->mColour = Black;
          P->mColour = Red;
          RotateRight(GP, P);
          _Path[_Index] = W;
          _Path[++_Index] = P;
          GP = W;
          W = P->mLeft;
        }
        if (!IsRed(W->mLeft) && !IsRed(W->mRight)) {
          W->mColour = Red;
          X = P;
          --_Index;
        } else {
          if (!IsRed(W->mLeft)) {
            W->mRight->mColour = Black;
            W->mColour = Red;
            W = RotateLeft(P, W);
          }
          W->mColour = P->mColour;
          P->mColour = Black;
          W->mLeft->mColour = Black;
          RotateRight(GP, P);
          X = mRoot;
        }
      }
    }
    if (X) X->mColour = Black;
  }

  static void DeleteSubtree(Node* _Node) {
    if (!_Node) return;
    DeleteSubtree(_Node->mLeft);
    DeleteSubtree(_Node->mRight);
    delete _Node;
  }
  void CopyFrom(const ZTree& _Other) {
    mRoot = _Other.mRoot ? _Other.mRoot->Clone() : nullptr;
    mCount = _Other.mCount;
  }

  Node* mRoot = nullptr;
  uint64_t mCount = 0;
};
