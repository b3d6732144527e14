/*
 * Holds a JSON tree, writes it back as text and turns a parsed reply into plain named nodes. A
 * document runs the reader over a stream and is itself the root object the members go into, with
 * new nodes placed in its arena. Objects own their values and values own their elements, whichever
 * memory they sit in. Members stay sorted by bucket and then by name, which lookup, insertion and
 * the reader depend on. The reply classes walk members through OnMember, and failure there travels
 * through the thread's last error code, not through a return value.
 */
#include "ZJson.h"

#include "ZErrorRegistry.h"
#include "ZJsonReader.h"
#include "ZMemoryBuffer.h"
#include "ZResultCode.h"
#include "ZStringBuilder.h"

#include <cstring>
#include <new>

namespace {

// Constant-initialised, so the ids taken during dynamic initialisation always start from it.
int32_t GNextResultTypeId = 0;

bool IsParsingFailed() { return ZErrorRegistry::GetThreadLastCode() == ZRESULT_ParsingFailed; }

}  // namespace

// ---- the arena and the nodes ----

struct ZJsonArena::Chunk {
  Chunk* mNext;
  uint64_t mPad;
};

ZJsonArena::~ZJsonArena() {
  while (mChunks) {
    Chunk* Next = mChunks->mNext;
    Free(mChunks);
    mChunks = Next;
  }
}

// Opens a new chunk and serves the request from its start; what was left of the previous chunk is
// given up. The header counts towards the size: with mNextSize at 4096 and a 16-byte header, 4080
// bytes still fit, while 4081 get a chunk of exactly 4097 and leave mNextSize alone.
void* ZJsonArena::TakeChunk(uint64_t _Size) {
  // Chunks double up to 1 MB, so a small reply costs little and a large one few blocks; a large
  // table gets a chunk of its own.
  uint64_t Size = mNextSize;
  if (Size < _Size + sizeof(Chunk)) Size = _Size + sizeof(Chunk);
  else if (mNextSize < (1u << 20)) mNextSize *= 2;
  Chunk* New = static_cast<Chunk*>(Allocate(Size, "ZJsonArena"));
  if (!New) return nullptr;
  New->mNext = mChunks;
  mChunks = New;
  mAt = reinterpret_cast<uint8_t*>(New + 1) + _Size;
  mEnd = reinterpret_cast<uint8_t*>(New) + Size;
  return New + 1;
}

// Reserves MarkSize bytes in front of the node for the mark that operator delete reads back.
void* ZJsonNode::operator new(size_t _Size) { return Marked(Allocate(_Size + MarkSize, "ZJsonNode"), HeapMark); }

void ZJsonNode::operator delete(void* _Block) {
  if (!_Block) return;
  uint64_t* Mark = reinterpret_cast<uint64_t*>(static_cast<uint8_t*>(_Block) - MarkSize);
  // A node with another mark is left in place: its destructor has run, but its memory did not come
  // from the operator new above.
  if (*Mark == HeapMark) Free(Mark);
}

// ---- values ----

ZJsonValue::ZJsonValue() = default;

ZJsonValue::ZJsonValue(ZJsonObject* _Object) : mKind(Kind_Object), mObject(_Object), mQuoted(0) {}

ZJsonValue::ZJsonValue(const ZString& _Text, bool _bQuoted) : mText(_Text), mQuoted(_bQuoted ? 1 : 0) {}

ZJsonValue::ZJsonValue(ZString&& _Text, bool _bQuoted) : mText(static_cast<ZString&&>(_Text)), mQuoted(_bQuoted ? 1 : 0) {}

ZJsonValue::~ZJsonValue() { Clear(); }

// Puts back the quotes the reader took off. Escapes are stored as they came, so nothing is escaped
// here: the four bytes a\"b give six.
ZString ZJsonValue::GetText() const {
  if (!mQuoted) return mText;
  ZStringBuilder Quoted(mText.Length() + 2);
  Quoted.AppendChar('"');
  Quoted.Append(mText);
  Quoted.AppendChar('"');
  return ZString(Quoted);
}

// Deletes what the value owns but leaves mKind and mQuoted as they were, so a caller that reuses
// the value sets both, as Append and AdoptElements do.
void ZJsonValue::Clear() {
  for (uint64_t i = 0; i < mElements.Count(); ++i) delete mElements[i];
  mElements.Clear();
  delete mObject;
  mObject = nullptr;
  mText = ZString();
}

void ZJsonValue::Append(ZJsonValue* _Element) {
  if (mKind != Kind_Array) {
    Clear();
    mKind = Kind_Array;
    mQuoted = 0;
  }
  mElements.Append(_Element);
}

// Takes ownership of the pointers, not of the array they are passed in. The caller must then
// forget them without deleting, as ReadValue does by rewinding its stack.
void ZJsonValue::AdoptElements(ZJsonValue* const* _Elements, uint64_t _Count) {
  Clear();
  mKind = Kind_Array;
  mQuoted = 0;
  mElements.Reset(_Count);
  mElements.AppendRange(_Elements, _Count);
}

// ---- objects and documents ----

ZJsonObject::~ZJsonObject() {
  Clear();
  if (!mArenaBlock) Free(mMembers);
}

// Two null names are equal, and a null one sorts first: null against "a" gives 0 - 1 = -1.
int32_t ZJsonObject::CompareNames(const ZString& _A, const ZString& _B) {
  if (_A.IsNull() || _B.IsNull()) return (int32_t)!_A.IsNull() - (int32_t)!_B.IsNull();
  const int32_t Text = strcmp(_A.CStr(), _B.CStr());
  if (Text) return Text;
  // Equal up to an embedded zero byte: the bytes after it decide, so the order stays total.
  const uint64_t LengthA = _A.Length(), LengthB = _B.Length();
  // For "a" against "a\0b", strcmp and the one shared byte both tie, so length 1 against 3 gives
  // -1.
  const int32_t Bytes = memcmp(_A.CStr(), _B.CStr(), LengthA < LengthB ? LengthA : LengthB);
  if (Bytes) return Bytes;
  return LengthA < LengthB ? -1 : LengthA > LengthB ? 1 : 0;
}

// This is the order of mMembers. The sort in ZJsonReader::Settle takes the same two steps and must
// change together with it, or the binary search would miss members.
bool ZJsonObject::Precedes(const ZString& _A, const ZString& _B) {
  const uint32_t BucketA = BucketOf(_A), BucketB = BucketOf(_B);
  if (BucketA != BucketB) return BucketA < BucketB;
  return CompareNames(_A, _B) < 0;
}

// Finds the first member that does not precede the name: its own place if present, otherwise the
// place to insert it, which is mCount at the end.
uint64_t ZJsonObject::LowerBound(const ZString& _Name) const {
  uint64_t Low = 0, High = mCount;
  while (Low < High) {
    const uint64_t Middle = Low + (High - Low) / 2;
    if (Precedes(mMembers[Middle].mName, _Name)) Low = Middle + 1;
    else High = Middle;
  }
  return Low;
}

// LowerBound may stop on a different name, so equality is checked. Null means no such member or a
// member without a value, which is what the reader makes of an empty {} or [].
ZJsonValue* ZJsonObject::Find(const ZString& _Name) const {
  const uint64_t At = LowerBound(_Name);
  return At < mCount && mMembers[At].mName.Equals(_Name) ? mMembers[At].mValue : nullptr;
}

ZJsonValue* ZJsonObject::Find(const char* _Name) const { return Find(ZString(_Name)); }

void ZJsonObject::Set(const ZString& _Name, ZJsonValue* _Value) {
  const uint64_t At = LowerBound(_Name);
  if (At < mCount && mMembers[At].mName.Equals(_Name)) {
    if (mMembers[At].mValue != _Value) delete mMembers[At].mValue;
    mMembers[At].mValue = _Value;
    return;
  }
  if (mCount == mCapacity) {
    // TakeBlock gives blocks of the exact size asked for, so odd capacities arrive here: 3 grows
    // to 8, 5 to 10.
    const uint64_t Capacity = mCapacity < 4 ? 8 : mCapacity * 2;
    Member* Grown = static_cast<Member*>(Allocate(Capacity * sizeof(Member), "ZJsonObject::Set"));
    for (uint64_t i = 0; i < mCount; ++i) {
      ::new (static_cast<void*>(Grown + i)) Member{static_cast<ZString&&>(mMembers[i].mName), mMembers[i].mValue};
      mMembers[i].~Member();
    }
    if (!mArenaBlock) Free(mMembers);
    mMembers = Grown;
    mCapacity = Capacity;
    mArenaBlock = 0;
  }
  // Shifts from the end so that no member is overwritten before it has moved. Slot At ends up as
  // raw memory, hence the construction in place below.
  for (uint64_t i = mCount; i > At; --i) {
    ::new (static_cast<void*>(mMembers + i)) Member{static_cast<ZString&&>(mMembers[i - 1].mName), mMembers[i - 1].mValue};
    mMembers[i - 1].~Member();
  }
  ::new (static_cast<void*>(mMembers + At)) Member{_Name, _Value};
  ++mCount;
}

void ZJsonObject::Clear() {
  for (uint64_t i = 0; i < mCount; ++i) {
    delete mMembers[i].mValue;
    mMembers[i].~Member();
  }
  mCount = 0;
}

// Does not carry members over, so the object must be empty; Settle calls it just for an object
// without members. With no arena the block comes from the heap and is freed by the object.
void ZJsonObject::TakeBlock(uint64_t _Count, ZJsonArena* _Arena) {
  if (mCapacity >= _Count) return;
  if (!mArenaBlock) Free(mMembers);
  void* Block = _Arena ? _Arena->Take(_Count * sizeof(Member)) : Allocate(_Count * sizeof(Member), "ZJsonObject");
  mMembers = static_cast<Member*>(Block);
  mCapacity = _Count;
  mArenaBlock = _Arena ? 1 : 0;
}

ZJsonDocument::ZJsonDocument(ZInputStream* _Reader) {
  ZJsonReader Reader(this, &mArena);
  mParsed = Reader.ParseReader(_Reader) ? 1 : 0;
}

ZJsonDocument::ZJsonDocument(const char* _Bytes, uint64_t _Count) {
  ZMemoryBufferChain Bytes;
  ZMemoryBuffer* Node = new ZMemoryBuffer;
  Node->Init(reinterpret_cast<uint8_t*>(const_cast<char*>(_Bytes)), _Count, _Bytes ? _Count : 0, false);
  Bytes.AppendNode(Node);
  ZJsonReader Reader(this, &mArena);
  mParsed = Reader.ParseReader(&Bytes) ? 1 : 0;
}

// ---- the writer ----

void WriteJson(ZStringBuilder* _Builder, const ZJsonObject* _Object) {
  // The result is dropped: after a failure the builder keeps whatever was written up to that
  // point.
  if (_Builder) WriteJsonObject(_Builder, _Object);
}

bool WriteJsonObject(ZStringBuilder* _Builder, const ZJsonObject* _Object) {
  if (!_Builder || !_Object) return false;
  _Builder->AppendChar('{');
  bool bWritten = false;
  // Goes first wherever it sorts; the loop then skips it by pointer.
  const ZJsonValue* Metadata = _Object->Find("__metadata");
  if (Metadata) {
    _Builder->Append("\"__metadata\": ");
    if (!WriteJsonValue(_Builder, Metadata)) return false;
    bWritten = true;
  }
  for (ZJsonObject::Iterator It = _Object->Begin(); !It.IsEnd(); It.Next()) {
    const ZJsonValue* Value = It.Value();
    // A member without a value has nothing to write.
    if (!Value || Value == Metadata) continue;
    // Depends on what was written, not on the position, since skipped members would otherwise
    // leave stray commas.
    if (bWritten) _Builder->AppendChar(',');
    _Builder->AppendChar('"');
    _Builder->Append(It.Key());
    _Builder->Append("\": ");
    if (!WriteJsonValue(_Builder, Value)) return false;
    bWritten = true;
  }
  _Builder->AppendChar('}');
  return true;
}

bool WriteJsonValue(ZStringBuilder* _Builder, const ZJsonValue* _Value) {
  if (!_Builder || !_Value) return false;
  switch (_Value->GetKind()) {
    case ZJsonValue::Kind_Object:
      if (!_Value->GetObject()) {
        ZErrorRegistry::GetInstance()->SetLastErrorCode(ZRESULT_SerializationFailed, true);
        return false;
      }
      return WriteJsonObject(_Builder, _Value->GetObject());
    case ZJsonValue::Kind_Array: return WriteJsonArray(_Builder, _Value);
    default: _Builder->Append(_Value->GetText()); return true;
  }
}

bool WriteJsonArray(ZStringBuilder* _Builder, const ZJsonValue* _Value) {
  if (!_Builder || !_Value) return false;
  _Builder->AppendChar('[');
  const ZArray<ZJsonValue*>& Elements = _Value->GetElements();
  for (uint64_t i = 0; i < Elements.Count(); ++i) {
    if (i) _Builder->AppendChar(',');
    // A null element fails the whole array, while an object skips a member without a value.
    if (!WriteJsonValue(_Builder, Elements[i])) return false;
  }
  _Builder->AppendChar(']');
  return true;
}

// ---- parsed results ----

int32_t ZOResult::NextTypeId() { return GNextResultTypeId++; }

// Within one file, dynamic initialisation follows the order of definition, so ZOResult takes the
// lower id.
const int32_t ZOResult::TypeId = ZOResult::NextTypeId();
const int32_t ZOUntypedReply::TypeId = ZOResult::NextTypeId();

// Passes the members that have a value to OnMember and checks the thread's code after each, as
// OnMember has no result. A ParsingFailed already stored on the thread ends the walk before the
// first member and leaves mValid as it was.
void ZOResult::ReadMembers(const ZJsonObject* _Object) {
  if (!_Object || IsParsingFailed()) return;
  for (ZJsonObject::Iterator It = _Object->Begin(); !It.IsEnd(); It.Next()) {
    if (!It.Value()) continue;
    OnMember(It.Key(), It.Value());
    if (IsParsingFailed()) {
      mValid = 0;
      return;
    }
  }
}

ZOEntityNode::~ZOEntityNode() {
  for (uint64_t i = 0; i < mChildren.Count(); ++i) delete mChildren[i];
}

void ZOEntityNode::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  if (_Name.Equals("__metadata")) return;
  ZOEntityNode* Child;
  if (_Value->GetKind() == ZJsonValue::Kind_Object) {
    Child = new ZOEntityNode(_Name, ZString(""));
    Child->ReadMembers(_Value->GetObject());
    const ZError& Last = ZErrorRegistry::GetInstance()->GetLastError();
    // SetLastErrorCode stores an empty message, so a bare code drops the child; a failure that
    // carries a message keeps it with what it had read.
    if (Last.mCode == ZRESULT_ParsingFailed && Last.mMessage.IsEmpty()) {
      delete Child;
      return;
    }
  } else {
    // An array keeps no text.
    Child = new ZOEntityNode(_Name, _Value->GetRawText());
  }
  mChildren.Append(Child);
}

ZOUntypedReply::ZOUntypedReply(ZInputStream* _Body) {
  ZJsonDocument Document(_Body);
  mValid = Document.IsParsed() ? 1 : 0;
  if (!mValid) return;
  // During construction OnMember resolves to this class, not to an override in a derived one. The
  // nodes must not point into Document, which is gone when the constructor returns.
  ReadMembers(&Document);
  mValid = IsParsingFailed() ? 0 : 1;
}

ZOUntypedReply::~ZOUntypedReply() {
  for (uint64_t i = 0; i < mNodes.Count(); ++i) delete mNodes[i];
}

void ZOUntypedReply::AddObjectNode(const ZJsonObject* _Object) {
  ZOEntityNode* Node = new ZOEntityNode(ZString(""), ZString(""));
  Node->ReadMembers(_Object);
  mNodes.Append(Node);
}

// Turns the member d into nodes and ignores the others. {"d":[{"a":1},"x"]} gives an unnamed node
// with the child a, then a node named element with the text x.
void ZOUntypedReply::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  if (!_Name.Equals("d")) return;
  switch (_Value->GetKind()) {
    case ZJsonValue::Kind_Object: AddObjectNode(_Value->GetObject()); break;
    case ZJsonValue::Kind_Array: {
      const ZArray<ZJsonValue*>& Elements = _Value->GetElements();
      for (uint64_t i = 0; i < Elements.Count(); ++i) {
        const ZJsonValue* Element = Elements[i];
        if (Element->GetKind() == ZJsonValue::Kind_Object) {
          AddObjectNode(Element->GetObject());
        } else if (Element->GetRawText().HasContent()) {
          mNodes.Append(new ZOEntityNode(ZString("element"), Element->GetRawText()));
        }
      }
      break;
    }
    default:
      // A lone text is taken as the one element it would be in an array.
      if (_Value->GetRawText().HasContent()) mNodes.Append(new ZOEntityNode(ZString("element"), _Value->GetRawText()));
      break;
  }
}
