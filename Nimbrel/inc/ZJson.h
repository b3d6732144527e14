// The library's JSON tree: values that are texts (kept as the token stood, escapes undecoded),
// objects or arrays; objects mapping member names to values in a hash map of 16 trees (so members
// are walked by bucket, then by name, not in document order); the document that the reader fills;
// the writer; and the base of every object parsed from a service reply, with its run-time type
// test and the untyped reply.
#pragma once

#include "ZArray.h"
#include "ZHashMap.h"
#include "ZObject.h"
#include "ZString.h"

#include <cstdint>

class ZInputStream;
class ZJsonObject;
class ZStringBuilder;

class ZJsonValue : public ZObject {
public:
  enum EKind : int32_t { Kind_Text = 0, Kind_Object = 1, Kind_Array = 2 };

  // Empty: a quoted text without text (the reader starts arrays from it).
  ZJsonValue();
  // Adopts the object.
  explicit ZJsonValue(ZJsonObject* _Object);
  ZJsonValue(const ZString& _Text, bool _bQuoted);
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
  int32_t mKind = Kind_Text;
  ZString mText;
  // Grown by the first element: most values are no arrays.
  ZArray<ZJsonValue*> mElements;
  ZJsonObject* mObject = nullptr;
  uint8_t mQuoted = 1;
};

class ZJsonObject : public ZObject {
public:
  using Map = ZHashMap<ZString, ZJsonValue*>;

  ZJsonObject() : mMembers(16) {}
  ~ZJsonObject() override { Clear(); }
  ZJsonObject(const ZJsonObject&) = delete;
  ZJsonObject& operator=(const ZJsonObject&) = delete;

  // Exact name, with case; null when absent or set without a value.
  ZJsonValue* Find(const char* _Name) const;
  ZJsonValue* Find(const ZString& _Name) const;
  // Inserts or replaces (the replaced value is deleted); the object adopts the value, which may
  // be null (a member without a value).
  void Set(const ZString& _Name, ZJsonValue* _Value);
  void Clear();
  uint64_t Count() const { return mMembers.Count(); }
  // Buckets in index order, names in tree order within one.
  Map::Iterator Begin() const { return mMembers.Begin(); }

private:
  Map mMembers;
};

class ZJsonDocument : public ZJsonObject {
public:
  // Empty, not parsed.
  ZJsonDocument() = default;
  // Reads the reader's JSON object (UTF-8).
  explicit ZJsonDocument(ZInputStream* _Reader);
  // Reads the bytes' JSON object (UTF-8).
  ZJsonDocument(const char* _Bytes, uint64_t _Count);
  bool IsParsed() const { return mParsed != 0; }

private:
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
