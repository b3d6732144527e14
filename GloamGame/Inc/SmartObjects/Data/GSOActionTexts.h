// Small text records of the smart-object data: the texts of one of the player's actions looked up
// by its key byte, and a kind's text record.
#pragma once

#include "UnArray.h"
#include "UnString.h"

// The five texts of one action.
struct FGSOActionTexts {
  FString Texts[5];
};

// One entry of a table of the player's actions.
struct FGSOActionTextsEntry {
  BYTE Key = 0;
  FGSOActionTexts Texts;
};

// A copy of the first entry's texts with that key; five empty texts when there is none.
FGSOActionTexts FindActionTexts(const TArray<FGSOActionTextsEntry>& _Table, BYTE _Key);

// A kind, a value and a text.
struct FGSOKindTextRecord {
  BYTE Kind = 0;
  BYTE Value = 0;
  FString Text;
};

// The record takes the text's storage over; _Text is left empty.
FGSOKindTextRecord MakeKindTextRecord(BYTE _Kind, BYTE _Value, FString& _Text);
