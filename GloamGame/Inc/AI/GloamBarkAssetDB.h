// Bark tables: the cooked index from a bark key to the lines that can be said for it, and the bark
// part of an NPC definition (whom its barks are aimed at). The game info keeps the databases its
// configuration names; the voices' line lookup walks them.
#pragma once

#include "UnArray.h"
#include "UnMap.h"
#include "UnObject.h"
#include "UnObjStructs.h"
#include "UnString.h"

class FArchive;
struct FGloamBarkParams;

// One line that can be said for a key. Only its layout is fixed here; the bark content gives the
// fields their meaning.
struct FGloamBarkRecord {
  // Index into the database's name prefixes.
  BYTE mPrefixIndex = 0;
  // Shown with the prefix.
  WORD mLineNumber = 0;
  // Compared with the minimum level a lookup asks for.
  BYTE mLevel = 0;
  DWORD mValue = 0;
  BYTE mByteValue = 0;
  // Only data saved after version 105 carries them.
  BYTE mExtraBytes[4] = {0, 0, 0, 0};
};

// The lines of one key, and the key's flag byte.
struct FGloamBarkList {
  TArray<FGloamBarkRecord> mRecords;
  BYTE mFlag = 0;
};

struct FGloamBarkAssetEntry {
  // Only the editor uses it: cooking for a console drops it.
  TArray<INT> mEditorData;
  TArray<INT> mData;
  INT mValue = 0;
};
DECLARE_STRUCT(FGloamBarkAssetEntry)

// A record as a lookup names it: the name prefix at its index and its line number.
struct FGloamBarkRecordName {
  FString mPrefix;
  FString mLine;
};

class UGloamBarkAssetDB : public UObject {
  DECLARE_CLASS(UGloamBarkAssetDB, UObject, CLASS_Config, GloamGame)

public:
  // The target platforms whose cooking drops the editor-only data.
  static constexpr DWORD StrippedPlatforms = 0x78C;
  // Data saved after this version carries the records' four extra bytes.
  static constexpr INT VER_BarkRecordExtraBytes = 105;

  // An object whose first field is a string: the database's source name.
  UObject* mSource = nullptr;
  TArray<INT> mFirstList;
  TArray<FGloamBarkAssetEntry> mEntries;
  TArray<INT> mThirdList;
  // The cooked lookup table; Serialize reads and writes it.
  NOT_REFLECTED TMap<INT, FGloamBarkList> mBarkIndex;
  // Indexed by a record's prefix index.
  TArray<FString> mNamePrefixes;
  // The index as content packages carry it: the bytes Serialize writes for it, read into the index
  // once the package is in (then emptied).
  TArray<BYTE> mCookedBarkIndex;
  // The index's hash size as last rebuilt after loading.
  NOT_REFLECTED INT mIndexHashSize = 1;
  // Where its lines' sound-event names are looked up (a localisation file; empty: none), and the
  // facial animations its lines are said with (none: said without).
  FString mLocalizationFile;
  class UFaceFXAnimSet* mFaceFXAnimSet = nullptr;

  void Serialize(FArchive& Ar) override;
  void PostLoad() override;
  void BeginDestroy() override;

  // Cooking: a target among StrippedPlatforms gets no editor-only data.
  void StripEditorData(DWORD _PlatformMask);
  // The source object's string; empty without a source.
  FString GetSourceName() const;
  static UBOOL IsRecordAllowed(const FGloamBarkRecord& _Record, INT _MinimumLevel) {
    return (INT)_Record.mLevel >= _MinimumLevel;
  }
  // The name prefix at the record's index (empty past the list) and its line number.
  FGloamBarkRecordName DescribeRecord(const FGloamBarkRecord& _Record) const;
  const FGloamBarkList* FindBarks(INT _Key) const { return mBarkIndex.Find(_Key); }

  // The index alone, in its saved form. A count the data cannot hold refuses the whole index: it
  // is left empty, the archive in error, and the damage reported. FALSE then.
  UBOOL SerializeBarkIndex(FArchive& Ar);
  // 1 under 4 elements, else the smallest power of two above half the count plus 7.
  static INT ComputeIndexHashSize(INT _Count);
};

// The records the databases list for the key at the level or above, in database order; each is
// named into _Out when given. Null databases are skipped. The number found.
INT FindBarkRecords(const TArray<UGloamBarkAssetDB*>& _Databases, INT _Key, INT _MinimumLevel,
                    TArray<FGloamBarkRecordName>* _Out = nullptr);
// The databases of those full names ("Package.Object") found or loaded, each once; names that
// give none are skipped.
void LoadBarkDatabases(const TArray<FString>& _Names, TArray<UGloamBarkAssetDB*>& _Out);

// The bark part of an NPC definition: the objects its barks are aimed at.
class UGloamAIBarkSettings : public UObject {
  DECLARE_CLASS(UGloamAIBarkSettings, UObject, CLASS_Config, GloamGame)

public:
  // Type-2 barks in general, type-2 barks about subject 11, and type-1 and type-3 barks.
  UObject* mType2Target = nullptr;
  UObject* mType2Subject11Target = nullptr;
  UObject* mType1And3Target = nullptr;

  // Chosen by the parameters' feedback type; none for the types without a target.
  UObject* GetBarkTarget(const FGloamBarkParams& _Params) const;
};
