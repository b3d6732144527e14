// What the readers of the service replies share: the thread's parsing failure and the kinds of
// JSON values they look into.
#pragma once

#include "ZArray.h"
#include "ZErrorRegistry.h"
#include "ZJson.h"
#include "ZResultCode.h"

namespace ORead {

inline bool ParsingFailed() { return ZErrorRegistry::GetThreadLastCode() == ZRESULT_ParsingFailed; }
inline void ParsingFails() { ZErrorRegistry::GetInstance()->SetLastErrorCode(ZRESULT_ParsingFailed, true); }
// A failure left by an earlier reading on this thread is not the next document's.
inline void ClearFailure() { ZErrorRegistry::GetInstance()->SetLastErrorCode(ZRESULT_Ok, false); }

inline const ZJsonObject* ObjectOf(const ZJsonValue* _Value) {
  return _Value && _Value->GetKind() == ZJsonValue::Kind_Object ? _Value->GetObject() : nullptr;
}
inline const ZArray<ZJsonValue*>* ElementsOf(const ZJsonValue* _Value) {
  return _Value && _Value->GetKind() == ZJsonValue::Kind_Array ? &_Value->GetElements() : nullptr;
}
// The text of a member whose value is a text; null when absent or not a text.
inline const ZString* TextOf(const ZJsonObject* _Object, const char* _Name) {
  const ZJsonValue* Value = _Object ? _Object->Find(_Name) : nullptr;
  return Value && Value->GetKind() == ZJsonValue::Kind_Text ? &Value->GetRawText() : nullptr;
}

template <typename T>
void DeleteAll(ZArray<T*>& _Array) {
  for (uint64_t i = 0; i < _Array.Count(); ++i) delete _Array[i];
  _Array.Clear();
}

}  // namespace ORead
