/*
 * Finds texts by a byte key, where the first matching entry wins and a miss gives a default
 * record, and builds kind records that take over the caller's string.
 */
#include "Data/GSOActionTexts.h"

#include <utility>

FGSOActionTexts FindActionTexts(const TArray<FGSOActionTextsEntry>& _Table, BYTE _Key) {
  for (const FGSOActionTextsEntry& Entry : _Table) {
    if (Entry.Key == _Key) return Entry.Texts;
  }
  return FGSOActionTexts();
}

FGSOKindTextRecord MakeKindTextRecord(BYTE _Kind, BYTE _Value, FString& _Text) {
  FGSOKindTextRecord Record;
  Record.Kind = _Kind;
  Record.Value = _Value;
  Record.Text = std::move(_Text);
  _Text.Empty();
  return Record;
}
