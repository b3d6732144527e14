/*
 * Stores UI values under string keys and copies them into a GFx object for a movie. The setters
 * share one lookup that ignores case and resets the found entry, so nothing of a former type is
 * left when the new type and value are written. ApplyUIDataValues picks the object's setter by the
 * stored type.
 */
#include "GloamUIData.h"

#include "UnCString.h"
#include "UnGFxObjects.h"

namespace {

FUIDataValue& SetUIData(FUIDataMap& _Map, const FString& _Key) {
  // The first entry of the key in any case keeps its place and its spelling.
  for (FUIDataMap::TIterator It(_Map); It; ++It)
    if (It.Key() == _Key || appStricmp(*It.Key(), *_Key) == 0) return It.Value() = FUIDataValue();
  return _Map.Set(_Key, FUIDataValue());
}

}  // namespace

void SetUIDataString(FUIDataMap& _Map, const FString& _Key, const FString& _Value) {
  FUIDataValue& Value = SetUIData(_Map, _Key);
  Value.Type = UIDATA_String;
  Value.String = _Value;
}

void SetUIDataNumber(FUIDataMap& _Map, const FString& _Key, FLOAT _Value) {
  FUIDataValue& Value = SetUIData(_Map, _Key);
  Value.Type = UIDATA_Number;
  Value.Number = _Value;
}

void SetUIDataBool(FUIDataMap& _Map, const FString& _Key, UBOOL _bValue) {
  FUIDataValue& Value = SetUIData(_Map, _Key);
  Value.Type = UIDATA_Boolean;
  Value.bValue = _bValue ? TRUE : FALSE;
}

// The result points into the map itself, so don't hold it across a later change of the map. Null
// means that no key matches in any case.
const FUIDataValue* FindUIData(const FUIDataMap& _Map, const FString& _Key) {
  for (FUIDataMap::TConstIterator It(_Map); It; ++It)
    if (appStricmp(*It.Key(), *_Key) == 0) return &It.Value();
  return nullptr;
}

UGFxObject* CreateUIDataObject(const FUIDataMap& _Map, UGFxMoviePlayer* _Movie) {
  // An empty map gives null and not an empty object, so callers must check before they assign it.
  if (!_Movie || _Map.Num() == 0) return nullptr;
  UGFxObject* Object = _Movie->CreateObject(TEXT("Object"));
  ApplyUIDataValues(_Map, Object);
  return Object;
}

void ApplyUIDataValues(const FUIDataMap& _Map, UGFxObject* _Object) {
  if (!_Object) return;
  for (FUIDataMap::TConstIterator It(_Map); It; ++It) {
    const FUIDataValue& Value = It.Value();
    switch (Value.Type) {
      case UIDATA_Number: _Object->SetFloat(It.Key(), Value.Number); break;
      case UIDATA_String: _Object->SetString(It.Key(), Value.String); break;
      case UIDATA_Boolean: _Object->SetBool(It.Key(), Value.bValue); break;
      default: break;
    }
  }
}
