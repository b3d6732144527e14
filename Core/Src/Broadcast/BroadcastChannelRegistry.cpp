/*
 * Turns text such as BROADCAST_CHANNEL_ID(2,3,4) into a channel number, taking each part as a
 * number or as the name of an enum entry. RegisterEnums must run first: it resolves the configured
 * enum names into a map on the class default object, and ParseChannel reads that map whichever
 * instance it is called on. The map is not saved but refilled after property initialisation and
 * after load, and its enums are reported to the garbage collector.
 */
#include "Broadcast/BroadcastChannelRegistry.h"

#include "NumericText.h"
#include "UnArchive.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

#include <climits>

IMPLEMENT_STRUCT(FBroadcastEnumEntry, Broadcast) {
  PROPERTY(Key);
  PROPERTY(EnumName);
}

IMPLEMENT_CLASS(UBroadcastChannelRegistry) {
  PROPERTY(EnumEntries);
  NATIVE(ParseChannel);
}

namespace {

const TCHAR ChannelPrefix[] = TEXT("BROADCAST_CHANNEL_ID(");
// Leaves out the terminating zero.
constexpr INT ChannelPrefixLen = (INT)ARRAY_COUNT(ChannelPrefix) - 1;

struct FChannelLevel {
  const TCHAR* Word;
  INT Shift;
};
// In the order the tokens are read: 2,3,4 gives 0x02030004.
const FChannelLevel ChannelLevels[] = {{TEXT("SystemID_"), 24}, {TEXT("ComponentID_"), 16}, {TEXT("MessageID_"), 0}};

// The leading sign and digits, saturating; "-" alone is 0.
SQWORD LeadingInteger(const TCHAR* _Text) {
  const TCHAR* Cursor = _Text;
  const bool bNegative = *Cursor == '-';
  if (bNegative) ++Cursor;
  SQWORD Value = 0;
  for (; appIsDigit(*Cursor); ++Cursor) {
    // Stops growing once INT_MAX is reached, so a long run of digits cannot overflow the 64-bit
    // value.
    if (Value < (SQWORD)INT_MAX) Value = Value * 10 + (*Cursor - '0');
  }
  return bNegative ? -Value : Value;
}


}  // namespace

UBroadcastChannelRegistry* UBroadcastChannelRegistry::GetDefault() {
  return StaticClass()->GetDefaultObject<UBroadcastChannelRegistry>();
}

void UBroadcastChannelRegistry::RegisterEnums() {
  UBroadcastChannelRegistry* Default = GetDefault();
  for (const FBroadcastEnumEntry& Entry : EnumEntries) {
    UObject* Found = StaticFindObject(nullptr, ANY_PACKAGE, *Entry.EnumName.ToString());
    UEnum* Enum = ExactCast<UEnum>(Found);
    // A configured name that finds no object, or one that is not exactly a UEnum, is a fatal
    // error.
    if (!Enum) appErrorf("Cast of %s to UEnum failed", Found ? *Found->GetFullName() : "NULL");
    // The first enum registered for a key stays, so running this again changes nothing.
    if (!Default->EnumsByKey.HasKey(Entry.Key)) Default->EnumsByKey.Set(Entry.Key, Enum);
  }
}

UBOOL UBroadcastChannelRegistry::ParseChannel(const FString& Text, INT& Channel) {
  if (Text.Len() <= ChannelPrefixLen || appStrnicmp(*Text, ChannelPrefix, ChannelPrefixLen) != 0 ||
      Text[Text.Len() - 1] != ')') {
    return FALSE;
  }
  const UBroadcastChannelRegistry* Default = GetDefault();
  FString Inner = Text.Mid(ChannelPrefixLen, Text.Len() - ChannelPrefixLen - 1);
  DWORD Sum = 0;
  // Channel is written level by level, so a failed parse can leave a partial value: "2,300" inside
  // the brackets returns FALSE with 0x02000000.
  Channel = 0;
  FName Key(TEXT("EBroadcastSystemID"));
  FString Prefix;
  for (const FChannelLevel& Level : ChannelLevels) {
    FString Token;
    const INT Comma = Inner.InStr(TEXT(","));
    const UBOOL bLast = Comma == INDEX_NONE;
    if (bLast) {
      Token = Inner;
    } else {
      Token = Inner.Left(Comma);
      Inner = Inner.Mid(Comma + 1);
    }
    // Only leading blanks go: a trailing one becomes part of the entry name.
    Token.Trim();

    DWORD Value = 0;
    if (IsNumericText(*Token)) {
      const SQWORD Number = LeadingInteger(*Token);
      if (Number < 0 || Number > 255) return FALSE;
      Value = (DWORD)Number;
      // A number names no entry, so it cannot select the enum for the next level.
      Key = FName();
    } else {
      // Earlier named tokens become part of the name. Tokens Audio and Mixer look up
      // BroadcastSystemID_Audio, then BroadcastAudioComponentID_Mixer.
      const FString EntryText = FString(TEXT("Broadcast")) + Prefix + Level.Word + Token;
      // Looked up, never added; a text too long for a name cannot name an entry.
      const FName Entry =
          EntryText.LenChars() <= FName::MaxNameLength ? FName(*EntryText, FNAME_Find) : FName();
      // An unknown name leaves the value 0 and parsing goes on, while a known name that is missing
      // from the enum fails.
      if (!Entry.IsNone()) {
        if (UEnum* const* Enum = Default->EnumsByKey.Find(Key)) {
          const INT Position = *Enum ? (*Enum)->FindEnumIndex(Entry) : INDEX_NONE;
          if (Position == INDEX_NONE) return FALSE;
          Value = (DWORD)Position;
        }
      }
      // The entry found here is the key of the next level's enum; position 0 selects none.
      Key = Value != 0 ? Entry : FName();
      Prefix += Token;
    }
    Sum += Value << Level.Shift;
    Channel = (INT)Sum;
    // Levels with no token stay zero.
    if (bLast) return TRUE;
  }
  return TRUE;
}

void UBroadcastChannelRegistry::PostLoad() {
  Super::PostLoad();
  RegisterEnums();
}

void UBroadcastChannelRegistry::PostInitProperties() {
  Super::PostInitProperties();
  RegisterEnums();
}

void UBroadcastChannelRegistry::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Only reference collection needs the map; ordinary saving and loading skip it.
  if (!Ar.IsObjectReferenceCollector()) return;
  for (TMap<FName, UEnum*>::TIterator It(EnumsByKey); It; ++It) {
    UObject* Enum = It.Value();
    Ar << Enum;
  }
}

void UBroadcastChannelRegistry::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Keeps the enums alive while the map points to them.
  for (TMap<FName, UEnum*>::TIterator It(EnumsByKey); It; ++It) ObjectArray.AddItem(It.Value());
}
