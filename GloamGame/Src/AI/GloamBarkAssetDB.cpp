/*
 * Keeps an index from an integer key to lists of bark records and answers lookups over several
 * such databases. The index is saved in a compact form of its own, read either straight from the
 * package by Serialize or from a cooked byte array in PostLoad; one routine handles both. Stored
 * counts are checked against the bytes left, and a damaged index is dropped whole. Records hold a
 * prefix index and a line number, which are turned into names only when a lookup asks for them.
 * The bark settings at the end pick a target object from feedback parameters.
 */
#include "GloamBarkAssetDB.h"

#include "GloamBarkParams.h"
#include "UnArchive.h"
#include "UnArchiveMemory.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnFaceFX.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnProp.h"

#include <bit>

IMPLEMENT_STRUCT(FGloamBarkAssetEntry, GloamGame) {
  PROPERTY(mEditorData, CPF_Edit);
  PROPERTY(mData, CPF_Edit);
  PROPERTY(mValue, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamBarkAssetDB) {
  CONFIG(Engine);
  PROPERTY(mSource, CPF_Edit);
  PROPERTY(mFirstList);
  PROPERTY(mEntries, CPF_Edit);
  PROPERTY(mThirdList);
  PROPERTY(mNamePrefixes, CPF_Edit);
  // Saved through Serialize's index, not as a property.
  PROPERTY(mCookedBarkIndex, CPF_Transient);
  PROPERTY(mLocalizationFile, CPF_Edit);
  PROPERTY(mFaceFXAnimSet, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIBarkSettings) {
  CONFIG(Engine);
  PROPERTY(mType2Target, CPF_Edit);
  PROPERTY(mType2Subject11Target, CPF_Edit);
  PROPERTY(mType1And3Target, CPF_Edit);
}

namespace {

// The fewest bytes an index element and a record take in the saved form.
constexpr SQWORD MinElementBytes = sizeof(INT) + sizeof(INT) + 1;
SQWORD RecordBytes(const FArchive& _Ar) {
  // Mirrors the fields of SerializeRecord: 9 bytes, or 13 in archives that carry the extra bytes.
  // A field added there has to be counted here, or the count check gets the wrong size.
  return 1 + 2 + 1 + 4 + 1 + (_Ar.Ver() > UGloamBarkAssetDB::VER_BarkRecordExtraBytes ? 4 : 0);
}

// A stored count must be one the bytes left could hold; an archive that does not know its size
// is trusted no further than not negative, and nothing is reserved ahead for it.
UBOOL IsCountPlausible(FArchive& _Ar, INT _Count, SQWORD _MinBytes, INT& _OutReserve) {
  _OutReserve = 0;
  if (_Count < 0) return FALSE;
  const SQWORD Pos = _Ar.Tell();
  const SQWORD Size = _Ar.TotalSize();
  if (Pos == INDEX_NONE || Size == INDEX_NONE) return TRUE;
  // Multiplied in 64 bits, so a huge count can't wrap round and pass. With 100 bytes left and 9
  // per record, 11 records (99) are accepted and 12 (108) refused.
  if ((SQWORD)_Count * _MinBytes > Size - Pos) return FALSE;
  _OutReserve = _Count;
  return TRUE;
}

void SerializeRecord(FArchive& _Ar, FGloamBarkRecord& _Record) {
  _Ar << _Record.mPrefixIndex << _Record.mLineNumber << _Record.mLevel << _Record.mValue << _Record.mByteValue;
  // Older archives end the record here, and mExtraBytes keeps what the record was constructed
  // with.
  if (_Ar.Ver() <= UGloamBarkAssetDB::VER_BarkRecordExtraBytes) return;
  for (BYTE& Byte : _Record.mExtraBytes) _Ar << Byte;
}

}  // namespace

// == Database ========================================================================================

INT UGloamBarkAssetDB::ComputeIndexHashSize(INT _Count) {
  if (_Count < 4) return 1;
  // Always a power of two: 4 to 17 elements give 16, and 18 gives 18 / 2 + 7 = 16, doubled to 32.
  return (INT)std::bit_floor((DWORD)(_Count / 2 + 7)) << 1;
}

// The layout is the element count, then for each element its key, record count, records and flag.
// The saving and loading halves must keep the same order.
UBOOL UGloamBarkAssetDB::SerializeBarkIndex(FArchive& Ar) {
  if (!Ar.IsLoading()) {
    INT Count = mBarkIndex.Num();
    Ar << Count;
    for (auto& Pair : mBarkIndex) {
      INT Key = Pair.Key;
      INT Records = Pair.Value.mRecords.Num();
      Ar << Key << Records;
      for (FGloamBarkRecord& Record : Pair.Value.mRecords) SerializeRecord(Ar, Record);
      Ar << Pair.Value.mFlag;
    }
    return !Ar.IsError();
  }

  mBarkIndex.Empty();
  // Each failure ends here, so callers find either the full index or an empty one with hash size
  // 1, and the archive is marked as failed.
  const auto Refuse = [&](const TCHAR* _What, INT _Count) {
    mBarkIndex.Empty();
    mIndexHashSize = 1;
    Ar.SetError();
    const UPackage* Package = GetOutermost();
    warnf(TEXT("Package %s is damaged: the bark database %s gives %s %d"),
          Package ? *Package->GetName() : TEXT("None"), *GetName(), _What, _Count);
    return FALSE;
  };
  INT Count = 0;
  Ar << Count;
  INT Reserve = 0;
  if (Ar.IsError() || !IsCountPlausible(Ar, Count, MinElementBytes, Reserve)) return Refuse(TEXT("an element count of"), Count);
  mBarkIndex.Reserve(Reserve);
  for (INT Element = 0; Element < Count; ++Element) {
    INT Key = 0;
    INT Records = 0;
    Ar << Key << Records;
    if (Ar.IsError() || !IsCountPlausible(Ar, Records, RecordBytes(Ar), Reserve)) {
      return Refuse(TEXT("a record count of"), Records);
    }
    FGloamBarkList List;
    List.mRecords.Reserve(Reserve);
    // Stops at the first read error rather than running through a large count; the error is
    // reported after the flag.
    for (INT Index = 0; Index < Records && !Ar.IsError(); ++Index) {
      FGloamBarkRecord Record;
      SerializeRecord(Ar, Record);
      List.mRecords.AddItem(Record);
    }
    Ar << List.mFlag;
    // Checked before the list is stored, so a half-read list never enters the index.
    if (Ar.IsError()) return Refuse(TEXT("more data than it holds after element"), Element);
    mBarkIndex.Set(Key, std::move(List));
  }
  // Taken from the map, not from Count: a key that occurs twice fills only one element.
  mIndexHashSize = ComputeIndexHashSize(mBarkIndex.Num());
  return TRUE;
}

void UGloamBarkAssetDB::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // The index references no objects.
  if (Ar.IsObjectReferenceCollector()) return;
  SerializeBarkIndex(Ar);
}

void UGloamBarkAssetDB::PostLoad() {
  Super::PostLoad();
  // With no cooked bytes the index read by Serialize stays; otherwise the cooked one replaces it.
  if (mCookedBarkIndex.Num() == 0) return;
  FMemoryReader Reader(mCookedBarkIndex, TRUE);
  const UPackage* Package = GetOutermost();
  // The byte array has no version of its own. Without the package's version the reader could take
  // records for the wrong length, 9 bytes instead of 13 or the reverse.
  Reader.SetVer(Package ? Package->GetFileVersion() : GPackageFileVersion);
  SerializeBarkIndex(Reader);
  // The bytes are only needed for decoding, so their memory is given back.
  mCookedBarkIndex.Empty();
}

void UGloamBarkAssetDB::BeginDestroy() {
  mFirstList.Empty();
  mEntries.Empty();
  mThirdList.Empty();
  mBarkIndex.Empty();
  mNamePrefixes.Empty();
  mCookedBarkIndex.Empty();
  Super::BeginDestroy();
}

void UGloamBarkAssetDB::StripEditorData(DWORD _PlatformMask) {
  if (!(_PlatformMask & StrippedPlatforms)) return;
  for (FGloamBarkAssetEntry& Entry : mEntries) Entry.mEditorData.Empty();
}

FString UGloamBarkAssetDB::GetSourceName() const {
  if (!mSource) return FString();
  // The source's first field, when it is a string.
  TFieldIterator<UProperty> It(mSource->GetClass());
  const UStrProperty* First = It ? Cast<UStrProperty>(*It) : nullptr;
  if (!First) return FString();
  return *First->ContainerPtrToValuePtr<FString>(mSource);
}

FGloamBarkRecordName UGloamBarkAssetDB::DescribeRecord(const FGloamBarkRecord& _Record) const {
  FGloamBarkRecordName Name;
  // An index outside the prefix list leaves the prefix empty; the line number is still filled in.
  if (mNamePrefixes.IsValidIndex(_Record.mPrefixIndex)) Name.mPrefix = mNamePrefixes(_Record.mPrefixIndex);
  Name.mLine = FString::Printf(TEXT("%d"), (INT)_Record.mLineNumber);
  return Name;
}

// == Lookup ==========================================================================================

INT FindBarkRecords(const TArray<UGloamBarkAssetDB*>& _Databases, INT _Key, INT _MinimumLevel,
                    TArray<FGloamBarkRecordName>* _Out) {
  // _Out may be null when only the number is wanted. Names are appended in database order behind
  // whatever it already holds, and the result counts just the new ones.
  INT Found = 0;
  for (const UGloamBarkAssetDB* Database : _Databases) {
    const FGloamBarkList* List = Database ? Database->FindBarks(_Key) : nullptr;
    if (!List) continue;
    for (const FGloamBarkRecord& Record : List->mRecords) {
      if (!UGloamBarkAssetDB::IsRecordAllowed(Record, _MinimumLevel)) continue;
      ++Found;
      if (_Out) _Out->AddItem(Database->DescribeRecord(Record));
    }
  }
  return Found;
}

void LoadBarkDatabases(const TArray<FString>& _Names, TArray<UGloamBarkAssetDB*>& _Out) {
  for (const FString& Name : _Names) {
    UObject* Found = UObject::StaticLoadObject(UGloamBarkAssetDB::StaticClass(), nullptr, *Name);
    // Names that don't load, or load as something else, are skipped. Adding uniquely matters
    // because a database listed twice would have its records counted twice in FindBarkRecords.
    if (UGloamBarkAssetDB* Database = Cast<UGloamBarkAssetDB>(Found)) _Out.AddUniqueItem(Database);
  }
}

// == Bark settings ===================================================================================

UObject* UGloamAIBarkSettings::GetBarkTarget(const FGloamBarkParams& _Params) const {
  // Type 2 is settled here alone; the speaker's state and role play no part in it.
  if (_Params.FeedbackType == 2) return _Params.Type2Value == 11 ? mType2Subject11Target : mType2Target;
  const UBOOL bAnsweringType3 = _Params.FeedbackType == 3 && _Params.ExchangeRole == 1 && _Params.SpeakerState == 2;
  const UBOOL bType1 = _Params.FeedbackType == 1 && _Params.SpeakerState < 3;
  // The condition covers both cases: type 3 needs exchange role 1 and speaker state 2, type 1 any
  // speaker state below 3. Everything else gets null, so callers must expect no target.
  return bAnsweringType3 || bType1 ? mType1And3Target : nullptr;
}
