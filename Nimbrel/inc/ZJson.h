// The library's JSON tree: values that are texts (kept as the token stood, escapes undecoded),
// objects or arrays; objects mapping member names to values, walked as a hash map of 16 trees
// would walk them (by bucket, then by name, not in document order); the document that the reader
// fills, whose nodes live in its arena; the writer; and the base of every object parsed from a
// service reply, with its run-time type test and the untyped reply.
#pragma once

#include "ZArray.h"
#include "ZObject.h"
#include "ZString.h"

#include <cstddef>
#include <cstdint>
#include <new>

class ZInputStream;
class ZJsonObject;
class ZStringBuilder;

// The blocks of a parsed document's values, objects and member tables: one block of many nodes
// instead of an allocation each, all freed with the document.
class ZJsonArena : public ZObject {
public:
  ZJsonArena() = default;
  ~ZJsonArena() override;
  ZJsonArena(const ZJsonArena&) = delete;
  ZJsonArena& operator=(const ZJsonArena&) = delete;

  // 16-byte aligned; never moves, lives until the arena does.
  void* Take(uint64_t _Size) {
    _Size = (_Size + 15) & ~uint64_t(15);
    if ((uint64_t)(mEnd - mAt) < _Size) return TakeChunk(_Size);
    void* Block = mAt;
    mAt += _Size;
    return Block;
  }

private:
  struct Chunk;
  void* TakeChunk(uint64_t _Size);
  Chunk* mChunks = nullptr;
  uint8_t* mAt = nullptr;
  uint8_t* mEnd = nullptr;
  uint64_t mNextSize = 16384;
};

// Values and objects are made on the library's heap or in a document's arena; deleting one runs
// its destructor either way and gives back heap blocks only, so every owner can simply delete.
class ZJsonNode : public ZObject {
public:
  static void* operator new(size_t _Size);
  static void* operator new(size_t _Size, ZJsonArena* _Arena) {
    if (!_Arena) return operator new(_Size);
    return Marked(_Arena->Take(_Size + MarkSize), ArenaMark);
  }
  static void operator delete(void* _Block);
  static void operator delete(void* _Block, ZJsonArena*) { operator delete(_Block); }

private:
  // The mark before every node says whose block it is.
  static constexpr uint64_t HeapMark = 0x4A534F4E48454150ull;
  static constexpr uint64_t ArenaMark = 0x4A534F4E4152454Eull;
  static constexpr uint64_t MarkSize = 16;
  static void* Marked(void* _Block, uint64_t _Mark) {
    if (!_Block) return nullptr;
    *static_cast<uint64_t*>(_Block) = _Mark;
    return static_cast<uint8_t*>(_Block) + MarkSize;
  }
};

class ZJsonValue : public ZJsonNode {
public:
  enum EKind : int32_t { Kind_Text = 0, Kind_Object = 1, Kind_Array = 2 };

  // Empty: a quoted text without text (the reader starts arrays from it).
  ZJsonValue();
  // Adopts the object.
  explicit ZJsonValue(ZJsonObject* _Object);
  ZJsonValue(const ZString& _Text, bool _bQuoted);
  ZJsonValue(ZString&& _Text, bool _bQuoted);
  ~ZJsonValue() override;
  ZJsonValue(const ZJsonValue&) = delete;
  ZJsonValue& operator=(const ZJsonValue&) = delete;

  int32_t GetKind() const { return mKind; }
  bool IsQuoted() const { return mQuoted != 0; }
  // The text as stored (between the quotes of a string).
  const ZString& GetRawText() const { return mText; }
  // The text form: with its double quotes again when it was quoted.
  ZString GetText() const;
  ZJsonObject* GetObject() const { return mObject; }
  const ZArray<ZJsonValue*>& GetElements() const { return mElements; }
  // Makes the value an array first when it is not one (whatever it held is dropped), then
  // appends the element, which it adopts.
  void Append(ZJsonValue* _Element);
  void Clear();

private:
  friend class ZJsonReader;
  // The reader's whole array at once, in one block of its size.
  void AdoptElements(ZJsonValue* const* _Elements, uint64_t _Count);

  int32_t mKind = Kind_Text;
  ZString mText;
  // Grown by the first element: most values are no arrays.
  ZArray<ZJsonValue*> mElements;
  ZJsonObject* mObject = nullptr;
  uint8_t mQuoted = 1;
};

// The members are kept in one block ordered as a map of 16 buckets (the low four bits of the name's
// hash) of name-ordered trees would walk them: by bucket, then by name, not in document order.
class ZJsonObject : public ZJsonNode {
public:
  static constexpr uint32_t BucketCount = 16;

  struct Member {
    ZString mName;
    ZJsonValue* mValue;
  };

  class Iterator {
  public:
    bool IsEnd() const { return mIndex >= mObject->mCount; }
    const ZString& Key() const { return mObject->mMembers[mIndex].mName; }
    ZJsonValue* Value() const { return mObject->mMembers[mIndex].mValue; }
    uint32_t Bucket() const { return BucketOf(Key()); }
    void Next() { ++mIndex; }

  private:
    friend class ZJsonObject;
    explicit Iterator(const ZJsonObject* _Object) : mObject(_Object) {}
    const ZJsonObject* mObject;
    uint64_t mIndex = 0;
  };

  ZJsonObject() = default;
  ~ZJsonObject() override;
  ZJsonObject(const ZJsonObject&) = delete;
  ZJsonObject& operator=(const ZJsonObject&) = delete;

  static uint32_t BucketOf(const ZString& _Name) { return _Name.GetHash() & (BucketCount - 1); }
  // The walking order of members: by bucket, then by name as the library's strings order them.
  static bool Precedes(const ZString& _A, const ZString& _B);
  // The order of names within a bucket, below, equal or above 0.
  static int32_t CompareNames(const ZString& _A, const ZString& _B);

  // Exact name, with case; null when absent or set without a value.
  ZJsonValue* Find(const char* _Name) const;
  ZJsonValue* Find(const ZString& _Name) const;
  // Inserts or replaces (the replaced value is deleted); the object adopts the value, which may
  // be null (a member without a value).
  void Set(const ZString& _Name, ZJsonValue* _Value);
  void Clear();
  uint64_t Count() const { return mCount; }
  // Buckets in index order, names in order within one.
  Iterator Begin() const { return Iterator(this); }

private:
  friend class ZJsonReader;
  // Where the name is or would go.
  uint64_t LowerBound(const ZString& _Name) const;
  // For the reader, on an empty object: a block of exactly that many members in the arena (the
  // heap without one), then the members appended already in walking order, no name twice.
  void TakeBlock(uint64_t _Count, ZJsonArena* _Arena);
  void AppendInOrder(ZString&& _Name, ZJsonValue* _Value) {
    ::new (static_cast<void*>(mMembers + mCount)) Member{static_cast<ZString&&>(_Name), _Value};
    ++mCount;
  }

  Member* mMembers = nullptr;
  uint64_t mCount = 0;
  uint64_t mCapacity = 0;
  // The block is an arena's: it is never freed here.
  uint8_t mArenaBlock = 0;
};

class ZJsonDocument : public ZJsonObject {
public:
  // Empty, not parsed.
  ZJsonDocument() = default;
  // Reads the reader's JSON object (UTF-8).
  explicit ZJsonDocument(ZInputStream* _Reader);
  // Reads the bytes' JSON object (UTF-8).
  ZJsonDocument(const char* _Bytes, uint64_t _Count);
  // The members go before the arena that holds them.
  ~ZJsonDocument() override { Clear(); }
  bool IsParsed() const { return mParsed != 0; }

private:
  ZJsonArena mArena;
  uint8_t mParsed = 0;
};

// The writer. Texts and names go out as stored, so what was read comes back with its escapes. An
// object without members is written as "{}". False when a value cannot be written (an object
// value without its object: result 6, "Serialization failed").
void WriteJson(ZStringBuilder* _Builder, const ZJsonObject* _Object);
bool WriteJsonObject(ZStringBuilder* _Builder, const ZJsonObject* _Object);
bool WriteJsonValue(ZStringBuilder* _Builder, const ZJsonValue* _Value);
bool WriteJsonArray(ZStringBuilder* _Builder, const ZJsonValue* _Value);

// The base of every object parsed from a service reply.
class ZOResult : public ZObject {
public:
  static const int32_t TypeId;
  // The process-wide counter each class takes its id from at program start.
  static int32_t NextTypeId();

  ZOResult() = default;
  ~ZOResult() override = default;
  // True for the class's own id and for ZOResult's.
  virtual bool IsKindOf(int32_t _TypeId) const { return _TypeId == TypeId; }
  virtual void OnRead() {}
  virtual void OnMember(const ZString& _Name, ZJsonValue* _Value) = 0;

  // Walks the members with a value; a "Parsing failed" (7) of the calling thread stops the walk
  // and makes the result invalid (it does nothing when one is pending already).
  void ReadMembers(const ZJsonObject* _Object);
  bool IsValid() const { return mValid != 0; }

protected:
  ZString mText;
  ZString mSecondText;
  uint8_t mValid = 0;
};

// A node of an untyped reply: a name, a value text, and the children an object member gives.
class ZOEntityNode : public ZOResult {
public:
  ZOEntityNode(const ZString& _Name, const ZString& _Value) : mName(_Name), mValue(_Value) {}
  ~ZOEntityNode() override;
  bool IsKindOf(int32_t _TypeId) const override { return ZOResult::IsKindOf(_TypeId); }
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;

  const ZString& GetName() const { return mName; }
  const ZString& GetValue() const { return mValue; }
  const ZArray<ZOEntityNode*>& GetChildren() const { return mChildren; }

private:
  ZString mName;
  ZString mValue;
  ZArray<ZOEntityNode*> mChildren{16};
};

// The reply of an operation whose result is neither an entity nor a collection: the nodes of its
// "d" member.
class ZOUntypedReply : public ZOResult {
public:
  static const int32_t TypeId;

  explicit ZOUntypedReply(ZInputStream* _Body);
  ~ZOUntypedReply() override;
  bool IsKindOf(int32_t _TypeId) const override { return _TypeId == TypeId || ZOResult::IsKindOf(_TypeId); }
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;

  const ZArray<ZOEntityNode*>& GetNodes() const { return mNodes; }

private:
  void AddObjectNode(const ZJsonObject* _Object);

  ZArray<ZOEntityNode*> mNodes{16};
};
