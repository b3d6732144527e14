#include "ZJson.h"

#include "ZErrorRegistry.h"
#include "ZJsonReader.h"
#include "ZMemoryBuffer.h"
#include "ZResultCode.h"
#include "ZStringBuilder.h"

namespace {

// Constant-initialised, so the ids taken during dynamic initialisation always start from it.
int32_t GNextResultTypeId = 0;

bool IsParsingFailed() { return ZErrorRegistry::GetInstance()->GetLastError().mCode == ZRESULT_ParsingFailed; }

}  // namespace

// ---- values ----

ZJsonValue::ZJsonValue() = default;

ZJsonValue::ZJsonValue(ZJsonObject* _Object) : mKind(Kind_Object), mObject(_Object), mQuoted(0) {}

ZJsonValue::ZJsonValue(const ZString& _Text, bool _bQuoted) : mText(_Text), mQuoted(_bQuoted ? 1 : 0) {}

ZJsonValue::~ZJsonValue() { Clear(); }

ZString ZJsonValue::GetText() const {
  if (!mQuoted) return mText;
  ZStringBuilder Quoted(mText.Length() + 2);
  Quoted.AppendChar('"');
  Quoted.Append(mText);
  Quoted.AppendChar('"');
  return ZString(Quoted);
}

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

// ---- objects and documents ----

ZJsonValue* ZJsonObject::Find(const ZString& _Name) const {
  ZJsonValue** Found = mMembers.FindValue(_Name);
  return Found ? *Found : nullptr;
}

ZJsonValue* ZJsonObject::Find(const char* _Name) const { return Find(ZString(_Name)); }

void ZJsonObject::Set(const ZString& _Name, ZJsonValue* _Value) {
  if (ZJsonValue** Found = mMembers.FindValue(_Name)) {
    if (*Found != _Value) delete *Found;
    *Found = _Value;
    return;
  }
  mMembers.Insert(_Name, _Value);
}

void ZJsonObject::Clear() {
  for (Map::Iterator It = mMembers.Begin(); !It.IsEnd(); It.Next()) delete It.Value();
  mMembers.Clear();
}

ZJsonDocument::ZJsonDocument(ZInputStream* _Reader) {
  ZJsonReader Reader(this);
  mParsed = Reader.ParseReader(_Reader) ? 1 : 0;
}

ZJsonDocument::ZJsonDocument(const char* _Bytes, uint64_t _Count) {
  ZMemoryBufferChain Bytes;
  ZMemoryBuffer* Node = new ZMemoryBuffer;
  Node->Init(reinterpret_cast<uint8_t*>(const_cast<char*>(_Bytes)), _Count, _Bytes ? _Count : 0, false);
  Bytes.AppendNode(Node);
  ZJsonReader Reader(this);
  mParsed = Reader.ParseReader(&Bytes) ? 1 : 0;
}

// ---- the writer ----

void WriteJson(ZStringBuilder* _Builder, const ZJsonObject* _Object) {
  if (_Builder) WriteJsonObject(_Builder, _Object);
}

bool WriteJsonObject(ZStringBuilder* _Builder, const ZJsonObject* _Object) {
  if (!_Builder || !_Object) return false;
  _Builder->AppendChar('{');
  bool bWritten = false;
  const ZJsonValue* Metadata = _Object->Find("__metadata");
  if (Metadata) {
    _Builder->Append("\"__metadata\": ");
    if (!WriteJsonValue(_Builder, Metadata)) return false;
    bWritten = true;
  }
  for (ZJsonObject::Map::Iterator It = _Object->Begin(); !It.IsEnd(); It.Next()) {
    const ZJsonValue* Value = It.Value();
    // A member without a value has nothing to write.
    if (!Value || Value == Metadata) continue;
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
    if (!WriteJsonValue(_Builder, Elements[i])) return false;
  }
  _Builder->AppendChar(']');
  return true;
}

// ---- parsed results ----

int32_t ZOResult::NextTypeId() { return GNextResultTypeId++; }

const int32_t ZOResult::TypeId = ZOResult::NextTypeId();
const int32_t ZOUntypedReply::TypeId = ZOResult::NextTypeId();

void ZOResult::ReadMembers(const ZJsonObject* _Object) {
  if (!_Object || IsParsingFailed()) return;
  for (ZJsonObject::Map::Iterator It = _Object->Begin(); !It.IsEnd(); It.Next()) {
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
