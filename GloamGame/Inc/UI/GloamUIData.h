// The UI's data maps: named numbers, strings and booleans that become one ActionScript "Object" of
// a movie (a notification's "data", a dialog's texts and buttons, a tween's targets).
#pragma once

#include "UnMap.h"
#include "UnString.h"

class UGFxMoviePlayer;
class UGFxObject;

// Type codes are the UI kit's: 2 number, 4 string, 5 boolean; other types are skipped when the map
// becomes an object.
enum EUIDataType : BYTE {
  UIDATA_Number = 2,
  UIDATA_String = 4,
  UIDATA_Boolean = 5,
};

struct FUIDataValue {
  BYTE Type = 0;
  UBOOL bValue = FALSE;
  FLOAT Number = 0.f;
  FString String;
};

// Key to value; a key is there at most once (compared without regard to case), iteration follows
// insertion.
typedef TMap<FString, FUIDataValue> FUIDataMap;

// Stores the value under the key, replacing the entry of the same key in any case.
void SetUIDataString(FUIDataMap& _Map, const FString& _Key, const FString& _Value);
void SetUIDataNumber(FUIDataMap& _Map, const FString& _Key, FLOAT _Value);
void SetUIDataBool(FUIDataMap& _Map, const FString& _Key, UBOOL _bValue);
// The entry of the key in any case; null when none.
const FUIDataValue* FindUIData(const FUIDataMap& _Map, const FString& _Key);
// A new "Object" of the movie holding the map's values; none for an empty map or without a movie,
// in which case the movie is not asked for anything.
UGFxObject* CreateUIDataObject(const FUIDataMap& _Map, UGFxMoviePlayer* _Movie);
// Sets the number, string and boolean values on the object in map order. Nothing without one.
void ApplyUIDataValues(const FUIDataMap& _Map, UGFxObject* _Object);
