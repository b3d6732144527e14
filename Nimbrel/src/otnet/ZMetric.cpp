/*
 * Keeps a named set of typed values in a map that owns them on the heap. The setters end in Put,
 * which decides between replacing and inserting, while the copy constructor clones the values so
 * that two metrics do not share one. Clear and the destructor free them, and ToText writes the set
 * out as text.
 */
#include "ZMetric.h"

#include "ZClientInfo.h"
#include "ZGameInterface.h"
#include "ZStringBuilder.h"

ZMetric::ZMetric(const char* _Name) : mName(_Name ? _Name : "") {
  // A UUID is set only outside a retail game, the session time in both cases. A copied metric sets
  // neither anew but takes over the source's values.
  if (!ZGameInterface::IsRetailGame()) SetString("s__UUID", ZUuid::Generate().ToString());
  ZClientInfo* Client = ZClientInfo::GetInstance();
  SetInt32("i32__STime", (int32_t)Client->GetSessionTime());
}

ZMetric::ZMetric(const ZMetric& _Other) : ZObject(), mName(_Other.mName) {
  for (ValueMap::Iterator It = _Other.mValues.Begin(); !It.IsEnd(); It.Next()) mValues.Insert(It.Key(), It.Value()->Clone());
}

ZMetric::~ZMetric() { Clear(); }

void ZMetric::Put(const char* _Name, ZTypedValue* _Value) {
  const ZString Name(_Name ? _Name : "");
  ValueMap::Iterator It = mValues.Find(Name);
  // The old value is freed and its slot reused, so a name set twice keeps one entry. The map owns
  // _Value from here on.
  if (!It.IsEnd()) {
    delete It.Value();
    It.Value() = _Value;
    return;
  }
  mValues.Insert(Name, _Value);
}

void ZMetric::SetString(const char* _Name, const char* _Value) { SetString(_Name, ZString(_Value ? _Value : "")); }

void ZMetric::SetString(const char* _Name, const ZString& _Value) {
  ZString Text = _Value.IsNull() ? ZString("") : _Value;
  Text.ReplaceChar('"', '\'', 0, true);
  Put(_Name, new ZStringValue(Text));
}

void ZMetric::SetInt32(const char* _Name, int32_t _Value) { Put(_Name, new ZInt32Value(_Value)); }
void ZMetric::SetInt64(const char* _Name, int64_t _Value) { Put(_Name, new ZInt64Value(_Value)); }
void ZMetric::SetDouble(const char* _Name, double _Value) { Put(_Name, new ZDoubleValue(_Value)); }
void ZMetric::SetValue(const ZString& _Name, const ZTypedValue& _Value) { Put(_Name.CStr(), _Value.Clone()); }

bool ZMetric::Contains(const char* _Name) const { return Find(_Name) != nullptr; }

// The result still belongs to the metric: it is gone after Clear or after the same name is set
// again.
const ZTypedValue* ZMetric::Find(const char* _Name) const {
  ValueMap::Iterator It = mValues.Find(ZString(_Name ? _Name : ""));
  return It.IsEnd() ? nullptr : It.Value();
}

void ZMetric::Clear() {
  for (ValueMap::Iterator It = mValues.Begin(); !It.IsEnd(); It.Next()) delete It.Value();
  mValues.Clear();
}

ZString ZMetric::ToText() const {
  ZStringBuilder Text(512);
  for (ValueMap::Iterator It = mValues.Begin(); !It.IsEnd(); It.Next()) {
    Text.Append(It.Key());
    Text.AppendChar(':');
    Text.Append(It.Value()->ToString());
    Text.AppendChar('\n');
  }
  return Text.ToString();
}
