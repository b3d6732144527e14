/*
 * Turns an enum's name and a byte value into display text, building the texts of the whole enum on
 * the first request and answering later ones from a cache.
 */
#include "GloamEnumDisplayName.h"

#include "UnArray.h"
#include "UnClass.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"

namespace {

// By enum name; an entry is never changed once made.
TMap<FName, TArray<FString>>& GetDisplayNameCache() {
  static TMap<FName, TArray<FString>> Cache;
  return Cache;
}

}  // namespace

FString GetEnumDisplayName(const FString& _EnumName, BYTE _Value) {
  if (_EnumName.IsEmpty() || _EnumName.LenChars() > FName::MaxNameLength) return FString();
  const FName Key(*_EnumName);
  TMap<FName, TArray<FString>>& Cache = GetDisplayNameCache();
  const TArray<FString>* Texts = Cache.Find(Key);
  if (!Texts) {
    const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, *_EnumName);
    // Not cached, so an enum that is loaded later can still be found.
    if (!Enum) return FString();
    const FString Prefix = Enum->GenerateEnumPrefix();
    const UBOOL bStrip = !Prefix.Equals(_EnumName);
    // The last value is the generated maximum: it gets no text.
    const INT Count = Enum->NumEnums() - 1;
    TArray<FString> Built;
    for (INT Index = 0; Index < Count; ++Index) {
      FString Text = Enum->GetDisplayNameMetaData(Index);
      if (Text.IsEmpty()) {
        Text = Enum->GetEnum(Index).ToString();
        // The + 1 takes the underscore: with prefix "EMode", "EMode_Fast" becomes "Fast".
        if (bStrip) Text = Text.Mid(Prefix.Len() + 1);
      }
      Built.AddItem(Text);
    }
    Texts = &Cache.Set(Key, Built);
  }
  // The value is used as a position in the list; past its end the text is empty.
  return _Value < Texts->Num() ? (*Texts)[_Value] : FString();
}
