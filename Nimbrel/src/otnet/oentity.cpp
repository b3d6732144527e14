#include "ZOEntity.h"

#include "OReading.h"
#include "ZBase64.h"
#include "ZDateTime.h"
#include "ZErrorRegistry.h"
#include "ZOMetadata.h"
#include "ZResultCode.h"
#include "ZStringBuilder.h"
#include "ZTypedValue.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <strings.h>

const int32_t ZOEntity::TypeId = ZOResult::NextTypeId();
const int32_t ZOEntityCollection::TypeId = ZOResult::NextTypeId();

namespace {

using namespace ORead;


template <typename T>
T* FindIgnoringCase(const ZArray<T*>& _Array, const char* _Name) {
  if (!_Name) return nullptr;
  for (uint64_t i = 0; i < _Array.Count(); ++i) {
    if (_Array[i]->GetName().EqualsIgnoreCase(_Name)) return _Array[i];
  }
  return nullptr;
}

// The text between a prefix and the last character; false without the prefix.
bool Unwrap(const ZString& _Text, const char* _Prefix, ZString& _Out) {
  const uint64_t Length = strlen(_Prefix);
  if (!_Text.StartsWith(_Prefix) || _Text.Length() < Length + 1) return false;
  _Out = Length + 1 == _Text.Length() ? ZString("") : _Text.Slice(Length, _Text.Length() - Length - 1);
  return true;
}

bool DropLast(const ZString& _Text, ZString& _Out) {
  if (_Text.Length() < 2) {
    _Out = ZString("");
    return true;
  }
  _Out = _Text.Slice(0, _Text.Length() - 1);
  return true;
}

ZString TextMember(const ZJsonObject* _Object, const char* _Name) {
  const ZJsonValue* Value = _Object ? _Object->Find(_Name) : nullptr;
  return Value && Value->GetKind() == ZJsonValue::Kind_Text ? Value->GetRawText() : ZString();
}

}  // namespace

// ---- property values ----

ZOPropertyValue::ZOPropertyValue(const ZOProperty* _Property, const ZString& _BasePath, const ZOMetadata* _Metadata)
    : mType(_Property->mType), mProperty(_Property), mName(_Property->mName), mMetadata(_Metadata) {
  mSecondText = _BasePath;
  mValid = 1;
}

ZOPropertyValue::ZOPropertyValue(const ZString& _Name, const ZString& _BasePath, const ZOMetadata* _Metadata)
    : mType(TypeFromKey(_Name.CStr())), mName(_Name), mMetadata(_Metadata) {
  mSecondText = _BasePath;
  mValid = 1;
}

ZOPropertyValue::~ZOPropertyValue() { DeleteAll(mChildren); }

void ZOPropertyValue::Reset() {
  switch (mType) {
    case EDM_Null: break;
    case EDM_Binary: case EDM_String: mValue = ZString(""); break;
    case EDM_Boolean: mValue = ZString("false"); break;
    case EDM_Byte: mValue = ZString("00"); break;
    case EDM_DateTime: mValue = ZDateTime::Now().ToIso8601(); break;
    case EDM_DateTimeOffset: mValue = ZDateTime::Now().ToIso8601() + "Z"; break;
    case EDM_Decimal: case EDM_Double: case EDM_Single: mValue = ZString("0.0"); break;
    case EDM_Guid: mValue = ZUuid::Generate().ToString(); break;
    case EDM_Int16: case EDM_Int32: case EDM_Int64: case EDM_SByte: mValue = ZString("0"); break;
    case EDM_Time: mValue = ZDateTime::Now().ToTimeOfDay(); break;
    case EDM_Complex:
      for (uint64_t i = 0; i < mChildren.Count(); ++i) mChildren[i]->Reset();
      break;
    default: break;
  }
}

void ZOPropertyValue::OnValue(const ZString& _Name, ZJsonValue* _Value) {
  if (const ZJsonObject* Object = ObjectOf(_Value)) {
    const ZJsonObject* Metadata = ObjectOf(Object->Find("__metadata"));
    if (!Metadata) {
      ParsingFails();
      return;
    }
    // The client's metadata types the members; without it the value keeps no children.
    if (!mMetadata) return;
    const ZOComplexType* Type = mMetadata->FindComplexType(TextMember(Metadata, "type"));
    for (ZJsonObject::Iterator It = Object->Begin(); !It.IsEnd(); It.Next()) {
      if (!It.Value() || It.Key().Equals("__metadata")) continue;
      const ZOProperty* Property = Type ? Type->FindProperty(It.Key()) : nullptr;
      ZOPropertyValue* Child = Property ? new ZOPropertyValue(Property, mSecondText, mMetadata)
                                        : new ZOPropertyValue(It.Key(), mSecondText, mMetadata);
      Child->OnValue(It.Key(), It.Value());
      mChildren.Append(Child);
      if (ParsingFailed()) return;
    }
    return;
  }
  (void)_Name;
  const ZString& Text = _Value->GetRawText();
  mValue = Text;
  if (Text.Equals("null")) {
    mNull = 1;
    return;
  }
  bool bAccepted = true;
  switch (mType) {
    case EDM_DateTime: {
      const int64_t Open = Text.Find('(');
      const int64_t Close = Text.FindLast(')');
      bAccepted = Text.StartsWith("\\/Date") && Open > 0 && Close > Open;
      if (bAccepted) {
        const ZString Number = Close > Open + 1 ? Text.Slice((uint64_t)Open + 1, (uint64_t)(Close - Open - 1)) : ZString("");
        mValue = ZDateTime(Number.ToInt64() / 1000).ToIso8601();
      }
      break;
    }
    case EDM_DateTimeOffset: bAccepted = Unwrap(Text, "datetimeoffset'", mValue); break;
    case EDM_Decimal: bAccepted = (Text.EndsWith("M") || Text.EndsWith("m")) && DropLast(Text, mValue); break;
    case EDM_Guid: bAccepted = Unwrap(Text, "guid'", mValue); break;
    case EDM_Single: bAccepted = Text.EndsWith("f") && DropLast(Text, mValue); break;
    case EDM_Time: bAccepted = Unwrap(Text, "time'", mValue); break;
    default: break;
  }
  if (!bAccepted) ParsingFails();
}

void ZOPropertyValue::WriteJson(ZJsonObject* _Target, int32_t _Flags) const {
  if (!_Target) return;
  if (mNull) {
    _Target->Set(mName, new ZJsonValue(ZString("null"), false));
    return;
  }
  if (mType == EDM_Complex) {
    ZJsonObject* Members = new ZJsonObject;
    ZJsonObject* Metadata = new ZJsonObject;
    const ZString Type = mProperty ? mProperty->GetQualifiedName() : mName + "_complex";
    Metadata->Set(ZString("type"), new ZJsonValue(Type, true));
    Members->Set(ZString("__metadata"), new ZJsonValue(Metadata));
    for (uint64_t i = 0; i < mChildren.Count(); ++i) mChildren[i]->WriteJson(Members, _Flags);
    _Target->Set(mName, new ZJsonValue(Members));
    return;
  }
  ZString Wire = mValue;
  bool bQuoted = true;
  switch (mType) {
    case EDM_DateTime: {
      char Text[64];
      snprintf(Text, sizeof(Text), "\\/Date(%" PRId64 ")\\/", ZDateTime(mValue.CStr()).ToEpochSeconds() * 1000);
      Wire = ZString(Text);
      break;
    }
    case EDM_DateTimeOffset: Wire = ZString("datetimeoffset'") + mValue + "'"; break;
    case EDM_Decimal: Wire = mValue + "m"; break;
    case EDM_Guid: Wire = ZString("guid'") + mValue + "'"; break;
    case EDM_Single: Wire = mValue + "f"; break;
    case EDM_Time: Wire = ZString("time'") + mValue + "'"; break;
    case EDM_Null: case EDM_Boolean: case EDM_Int16: case EDM_Int32: bQuoted = false; break;
    default: break;
  }
  _Target->Set(mName, new ZJsonValue(Wire, bQuoted));
}

ZOPropertyValue* ZOPropertyValue::GetChild(const char* _Name) const { return FindIgnoringCase(mChildren, _Name); }

bool ZOPropertyValue::GetString(char* _Destination, uint32_t* _InOutSize) const {
  if (mType != EDM_String || mNull || mValue.IsEmpty() || !_InOutSize) return false;
  const uint32_t Needed = (uint32_t)mValue.Length() + 1;
  const bool bFits = _Destination && *_InOutSize >= Needed;
  if (bFits) memcpy(_Destination, mValue.CStr(), Needed);
  *_InOutSize = Needed;
  return bFits;
}

bool ZOPropertyValue::GetInt32(int32_t* _Out) const {
  if (mType != EDM_Int32 || mNull || mValue.IsNull() || !_Out) return false;
  const int64_t Value = mValue.ToInt64();
  if (Value < INT32_MIN || Value > INT32_MAX) return false;
  *_Out = (int32_t)Value;
  return true;
}

bool ZOPropertyValue::GetInt64(int64_t* _Out) const {
  if (mType != EDM_Int64 || mNull || mValue.IsNull() || !_Out) return false;
  *_Out = mValue.ToInt64();
  return true;
}

int32_t ZOPropertyValue::GetBinarySize() const {
  if (mType != EDM_Binary || mNull || mValue.Length() % 4) return 0;
  int32_t Size = (int32_t)(mValue.Length() / 4 * 3);
  if (mValue.EndsWith("==")) Size -= 2;
  else if (mValue.EndsWith("=")) Size -= 1;
  return Size;
}

bool ZOPropertyValue::GetBinary(uint8_t* _Destination, int32_t _Size) const {
  if (!_Destination || !_Size || mType != EDM_Binary || mNull || _Size != GetBinarySize()) return false;
  ZArray<uint8_t> Bytes;
  if (!ZBase64Decode(mValue.CStr(), &Bytes) || (int32_t)Bytes.Count() != _Size) return false;
  memcpy(_Destination, Bytes.Data(), (size_t)_Size);
  return true;
}

// ---- links ----

ZONavigationLink::ZONavigationLink(const ZString& _Name, const ZString& _RelativeUri, const ZONavigationProperty* _Property,
                                   const ZString& _BasePath)
    : mName(_Name), mRelativeUri(_RelativeUri), mProperty(_Property) {
  mSecondText = _BasePath;
  mValid = 1;
}

// ---- entities ----

void ZOEntity::SetTexts(const ZString& _RequestUrl) {
  mRequestUrl = _RequestUrl;
  const int64_t Slash = mRequestUrl.FindLast('/');
  mSecondText = Slash >= 0 ? mRequestUrl.Slice(0, (uint64_t)Slash + 1) : ZString("");
}

ZOEntity::ZOEntity(ZInputStream* _Body, const ZUrl& _RequestUrl, const ZString& _ServiceUrl, const ZOMetadata* _Metadata)
    : mServiceUrl(_ServiceUrl), mMetadata(_Metadata) {
  SetTexts(_RequestUrl.ToString());
  if (!mMetadata) return;
  mEntityType = mMetadata->GetResultType(_RequestUrl);
  if (!mEntityType) return;
  ClearFailure();
  ZJsonDocument Document(_Body);
  mValid = Document.IsParsed() ? 1 : 0;
  if (mValid) ReadMembers(&Document);
}

ZOEntity::ZOEntity(const ZOEntityType* _Type, const ZString& _RequestUrl, const ZString& _ServiceUrl,
                   const ZOMetadata* _Metadata)
    : mEntityType(_Type), mServiceUrl(_ServiceUrl), mMetadata(_Metadata) {
  SetTexts(_RequestUrl);
  mValid = 1;
}

ZOEntity::~ZOEntity() {
  DeleteAll(mProperties);
  DeleteAll(mLinks);
}

void ZOEntity::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  if (_Name.Equals("d")) {
    const ZJsonObject* Object = ObjectOf(_Value);
    if (!Object) {
      ParsingFails();
      return;
    }
    const ZJsonObject* Results = ObjectOf(Object->Find("results"));
    ReadMembers(Results ? Results : Object);
    return;
  }
  if (_Name.Equals("__metadata")) {
    const ZJsonObject* Metadata = ObjectOf(_Value);
    const ZString ETag = TextMember(Metadata, "etag");
    if (!ETag.IsNull()) {
      // The wire's \" pairs lose their backslash.
      ZStringBuilder Plain(ETag.Length());
      for (uint64_t i = 0; i < ETag.Length(); ++i) {
        if (ETag.CStr()[i] == '\\' && i + 1 < ETag.Length() && ETag.CStr()[i + 1] == '"') continue;
        Plain.AppendChar(ETag.CStr()[i]);
      }
      mETag = Plain.ToString();
    }
    const ZString Uri = TextMember(Metadata, "uri");
    if (!Uri.IsNull()) mText = Uri;
    return;
  }
  if (_Name.StartsWith("__")) return;
  if (const ZJsonObject* Object = ObjectOf(_Value)) {
    if (const ZJsonValue* Deferred = Object->Find("__deferred")) {
      const ZONavigationProperty* Navigation = mEntityType ? mEntityType->FindNavigationProperty(_Name) : nullptr;
      if (!Navigation) return;
      const ZString Uri = ZUrl(TextMember(ObjectOf(Deferred), "uri").CStr()).ToString();
      if (mMetadata && Uri.Length() >= mServiceUrl.Length()) {
        mLinks.Append(new ZONavigationLink(_Name, Uri.Mid(mServiceUrl.Length()), Navigation, mSecondText));
      }
      return;
    }
  }
  const ZOProperty* Property = mEntityType ? mEntityType->FindProperty(_Name) : nullptr;
  ZOPropertyValue* Value = Property ? new ZOPropertyValue(Property, mSecondText, mMetadata)
                                    : new ZOPropertyValue(_Name, mSecondText, mMetadata);
  // Only an object value keeps the default text; any other value replaces it.
  if (ObjectOf(_Value)) Value->Reset();
  Value->OnValue(_Name, _Value);
  mProperties.Append(Value);
}

void ZOEntity::WriteJson(ZJsonObject* _Target, int32_t _Flags) const {
  if (!_Target) return;
  ZJsonObject* Metadata = new ZJsonObject;
  if (HasETag()) {
    ZStringBuilder Escaped(mETag.Length() + 8);
    for (uint64_t i = 0; i < mETag.Length(); ++i) {
      if (mETag.CStr()[i] == '"') Escaped.AppendChar('\\');
      Escaped.AppendChar(mETag.CStr()[i]);
    }
    Metadata->Set(ZString("etag"), new ZJsonValue(Escaped.ToString(), true));
  }
  if (mEntityType) Metadata->Set(ZString("type"), new ZJsonValue(mEntityType->GetQualifiedName(), true));
  if (mText.HasContent()) Metadata->Set(ZString("uri"), new ZJsonValue(mText, true));
  if (Metadata->Count()) _Target->Set(ZString("__metadata"), new ZJsonValue(Metadata));
  else delete Metadata;
  for (uint64_t i = 0; i < mProperties.Count(); ++i) mProperties[i]->WriteJson(_Target, _Flags);
}

ZOPropertyValue* ZOEntity::GetProperty(const char* _Name) const { return FindIgnoringCase(mProperties, _Name); }

// ---- collections ----

ZOEntityCollection::ZOEntityCollection(ZInputStream* _Body, const ZUrl& _RequestUrl, const ZString& _ServiceUrl,
                                       const ZOMetadata* _Metadata)
    : mRequestUrl(_RequestUrl), mRequestUrlText(_RequestUrl.ToString()), mMetadata(_Metadata) {
  if (!mMetadata) return;
  mEntityType = mMetadata->GetResultType(_RequestUrl);
  mSecondText = _ServiceUrl;
  if (!mEntityType) return;
  ClearFailure();
  ZJsonDocument Document(_Body);
  if (!Document.IsParsed()) return;
  mValid = 1;
  ReadMembers(&Document);
  mValid = ParsingFailed() ? 0 : 1;
}

ZOEntityCollection::~ZOEntityCollection() { DeleteAll(mEntities); }

void ZOEntityCollection::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  if (!_Name.Equals("d")) return;
  const ZArray<ZJsonValue*>* List = nullptr;
  if (const ZJsonObject* Object = ObjectOf(_Value)) {
    const ZJsonValue* Results = Object->Find("results");
    if (Results && Results->GetKind() == ZJsonValue::Kind_Array) List = &Results->GetElements();
    const ZString Count = TextMember(Object, "__count");
    if (!Count.IsNull()) mTotalCount = Count.ToInt64();
  } else if (_Value->GetKind() == ZJsonValue::Kind_Array) {
    List = &_Value->GetElements();
  }
  for (uint64_t i = 0; List && i < List->Count(); ++i) {
    const ZJsonObject* Element = ObjectOf((*List)[i]);
    if (!Element) continue;
    ZOEntity* Entity = new ZOEntity(mEntityType, mRequestUrlText, mSecondText, mMetadata);
    Entity->ReadMembers(Element);
    mEntities.Append(Entity);
    if (ParsingFailed()) return;
  }
}
