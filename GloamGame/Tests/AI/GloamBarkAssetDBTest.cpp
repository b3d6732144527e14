// Bark tables: the index's saved form across versions and byte orders, refusing damaged counts,
// cooking, the lookup the voices make, the guards' shipped tables and the bark targets.
#include "GameContent.h"
#include "GloamBarkAssetDB.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "Planning/GloamGOAPAction.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnArchiveMemory.h"
#include "UnContentRegistry.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each call makes a separate object in the transient package, so a test can save from one database
// and load into another without the two sharing an index.
UGloamBarkAssetDB* NewDatabase() { return ConstructObject<UGloamBarkAssetDB>(UObject::GetTransientPackage()); }

// The values are chosen so that a misread shows. The four bytes of mValue all differ, which
// exposes a swapped or shifted read, and the extra bytes run 1, 2, 3, 4, so a byte read from the
// data can be told from one left at its default of 0.
FGloamBarkRecord MakeRecord(BYTE _Prefix, WORD _Line, BYTE _Level) {
  FGloamBarkRecord Record;
  Record.mPrefixIndex = _Prefix;
  Record.mLineNumber = _Line;
  Record.mLevel = _Level;
  Record.mValue = 0xA1B2C3D4u;
  Record.mByteValue = 9;
  for (INT i = 0; i < 4; ++i) Record.mExtraBytes[i] = (BYTE)(i + 1);
  return Record;
}

// The records go in as listed, and the tests that read mRecords by position rely on that order.
// The list is put straight into the index, so no loading is involved.
void AddList(UGloamBarkAssetDB* _Database, INT _Key, std::initializer_list<FGloamBarkRecord> _Records, BYTE _Flag = 0) {
  FGloamBarkList List;
  for (const FGloamBarkRecord& Record : _Records) List.mRecords.AddItem(Record);
  List.mFlag = _Flag;
  _Database->mBarkIndex.Set(_Key, List);
}

// The version and the byte order have to be set before the index is written, because both shape
// the bytes. The check is an EXPECT since gtest's ASSERT macros return without a value and so
// cannot stand in a function that returns one.
TArray<BYTE> Save(UGloamBarkAssetDB* _Database, INT _Version, UBOOL _bSwap = FALSE) {
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes, TRUE);
  Writer.SetVer(_Version);
  Writer.SetByteSwapping(_bSwap);
  EXPECT_TRUE(_Database->SerializeBarkIndex(Writer));
  return Bytes;
}

// The version and swap flag must be those the bytes were saved with. Success needs both signs: the
// call returns true and the reader carries no error, so a read past the end that only raised the
// error flag still counts as a failure.
UBOOL Load(UGloamBarkAssetDB* _Database, const TArray<BYTE>& _Bytes, INT _Version, UBOOL _bSwap = FALSE) {
  FMemoryReader Reader(_Bytes, TRUE);
  Reader.SetVer(_Version);
  Reader.SetByteSwapping(_bSwap);
  return _Database->SerializeBarkIndex(Reader) && !Reader.IsError();
}

// Writes the low byte first, which is the unswapped layout the reader expects here: 42 becomes 42,
// 0, 0, 0 and -1 becomes four bytes of 0xFF. The cast to DWORD keeps the shifts of a negative
// value unsigned.
void AppendInt(TArray<BYTE>& _Bytes, INT _Value) {
  for (INT i = 0; i < 4; ++i) _Bytes.AddItem((BYTE)(((DWORD)_Value >> (8 * i)) & 0xFF));
}

// "(1,2,3)", the text form content gives a byte array.
FString ByteListText(const TArray<BYTE>& _Bytes) {
  std::string Text = "(";
  // The comma goes before every element but the first, so an empty array gives "()".
  // std::to_string takes the byte as a number, so 200 is written as three digits and not as one
  // character.
  for (INT i = 0; i < _Bytes.Num(); ++i) Text += (i ? "," : "") + std::to_string(_Bytes(i));
  return FString((Text + ")").c_str());
}

// Matches a part of a line, so a test need not repeat the whole message. Only what was logged
// during the capture's lifetime can be found, so the capture has to exist before the call under
// test.
UBOOL LogHas(const FScopedLogCapture& _Log, const TCHAR* _Text) {
  for (const FOutputDeviceMemory::FLine& Line : _Log.GetLines()) {
    if (Line.Text.InStr(_Text) != INDEX_NONE) return TRUE;
  }
  return FALSE;
}

TEST(GloamBarkAssetDBTest, RecordsOfVersion105LoadTheirLastFourBytesAsDefaultsAndLaterVersionsReadThem) {
  // The sizes add up as list count 4, key 4, record count 4, two records and the flag byte. A
  // record takes 1 + 2 + 1 + 4 + 1 = 9 bytes in version 105 and four more, 13, in version 106,
  // which makes 31 and 39 bytes in all.
  struct FCase {
    INT Version;
    INT Bytes;
    BYTE Extra0;
  } const Cases[] = {{105, 4 + 4 + 4 + 2 * 9 + 1, 0}, {106, 4 + 4 + 4 + 2 * 13 + 1, 1}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Version);
    UGloamBarkAssetDB* Saved = NewDatabase();
    // Line number 300 does not fit in one byte, so losing the upper half of the WORD would show
    // when it is read back.
    AddList(Saved, 0x1234, {MakeRecord(1, 7, 2), MakeRecord(0, 300, 1)}, 5);
    const TArray<BYTE> Bytes = Save(Saved, Case.Version);
    EXPECT_EQ(Bytes.Num(), Case.Bytes);

    UGloamBarkAssetDB* Loaded = NewDatabase();
    // This list under another key is there to be lost: if loading merged into the index, key 99
    // would still be found.
    AddList(Loaded, 99, {MakeRecord(0, 1, 1)});
    ASSERT_TRUE(Load(Loaded, Bytes, Case.Version));
    EXPECT_EQ(Loaded->FindBarks(99), nullptr) << "loading empties the index first";
    const FGloamBarkList* List = Loaded->FindBarks(0x1234);
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->mRecords.Num(), 2);
    EXPECT_EQ(List->mFlag, 5);
    // The second record is the telling one. Taking 13 bytes for a 9-byte record would still fill
    // the first record's leading fields correctly but would start the second one four bytes late.
    const FGloamBarkRecord& Second = List->mRecords(1);
    EXPECT_EQ(Second.mLineNumber, 300);
    EXPECT_EQ(Second.mLevel, 1);
    EXPECT_EQ(Second.mValue, 0xA1B2C3D4u);
    EXPECT_EQ(Second.mByteValue, 9);
    EXPECT_EQ(Second.mExtraBytes[0], Case.Extra0);
    // Extra0 also tells whether the version stores the extra bytes: the last of them is 4 when
    // they were read and 0 when they were defaulted.
    EXPECT_EQ(Second.mExtraBytes[3], Case.Extra0 ? 4 : 0);
  }
}

TEST(GloamBarkAssetDBTest, AnEmptyIndexSavesAsOneZeroAndByteSwappingSwapsEachValueWhole) {
  // An empty index is its element count alone, four zero bytes with nothing after them.
  EXPECT_EQ(Save(NewDatabase(), 106), (TArray<BYTE>{0, 0, 0, 0}));

  UGloamBarkAssetDB* Saved = NewDatabase();
  AddList(Saved, 0x01020304, {MakeRecord(2, 0x0A0B, 3)});
  const TArray<BYTE> Swapped = Save(Saved, 106, TRUE);
  // Guards the reads below, the furthest of which is at offset 13.
  ASSERT_GE(Swapped.Num(), 14);
  // The count of 1 has its high byte first, and so has the key after it. Swapping the stream as
  // one block, instead of value by value, would also reverse the order of the fields.
  EXPECT_EQ((TArray<BYTE>{Swapped(0), Swapped(1), Swapped(2), Swapped(3)}), (TArray<BYTE>{0, 0, 0, 1}));
  EXPECT_EQ((TArray<BYTE>{Swapped(4), Swapped(5), Swapped(6), Swapped(7)}), (TArray<BYTE>{1, 2, 3, 4}));
  // The record after the record count: its index byte, then its line number high byte first.
  EXPECT_EQ(Swapped(12), 2);
  // Offset 13 follows 4 bytes of list count, 4 of key, 4 of record count and the one-byte prefix
  // index. A single byte has nothing to swap, so the prefix index reads the same in both orders.
  EXPECT_EQ(Swapped(13), 0x0A);

  UGloamBarkAssetDB* Loaded = NewDatabase();
  ASSERT_TRUE(Load(Loaded, Swapped, 106, TRUE));
  const FGloamBarkList* List = Loaded->FindBarks(0x01020304);
  ASSERT_TRUE(List && List->mRecords.Num() == 1);
  EXPECT_EQ(List->mRecords(0).mLineNumber, 0x0A0B);
  EXPECT_EQ(List->mRecords(0).mValue, 0xA1B2C3D4u);
}

TEST(GloamBarkAssetDBTest, TheHashIsRebuiltAfterLoadingForTheElementCount) {
  // The pairs sit around the steps: 3 elements still give a hash size of 1 while 4 give 16, and 18
  // are already enough to need 32.
  const std::pair<INT, INT> Sizes[] = {{0, 1}, {3, 1}, {4, 16}, {10, 16}, {18, 32}};
  for (const auto& [Count, Expected] : Sizes) EXPECT_EQ(UGloamBarkAssetDB::ComputeIndexHashSize(Count), Expected) << Count;

  UGloamBarkAssetDB* Saved = NewDatabase();
  for (INT Key = 1; Key <= 10; ++Key) AddList(Saved, Key, {MakeRecord(0, (WORD)Key, 1)});
  UGloamBarkAssetDB* Loaded = NewDatabase();
  ASSERT_TRUE(Load(Loaded, Save(Saved, 106), 106));
  EXPECT_EQ(Loaded->mBarkIndex.Num(), 10);
  // Ten elements give 16, as in the table above. The size follows from the number of lists loaded
  // and is no part of the saved bytes whose sizes the first test adds up.
  EXPECT_EQ(Loaded->mIndexHashSize, 16);
}

// A count the bytes left cannot hold (or a negative one) would reserve without bound: the index
// is refused whole and the package reported damaged.
TEST(GloamBarkAssetDBTest, ACorruptCountRefusesTheIndexAndReportsThePackageDamaged) {
  TArray<BYTE> NegativeElements;
  AppendInt(NegativeElements, -1);
  TArray<BYTE> HugeElements;
  // The largest INT with no data behind it: the count is positive, so a test for negative values
  // alone would let it through.
  AppendInt(HugeElements, 0x7FFFFFFF);
  TArray<BYTE> NegativeRecords;
  AppendInt(NegativeRecords, 1);
  AppendInt(NegativeRecords, 42);
  // The element count and the key are sound here, so the refusal has to come from the record count
  // inside the first list.
  AppendInt(NegativeRecords, -5);
  TArray<BYTE> HugeRecords;
  AppendInt(HugeRecords, 1);
  AppendInt(HugeRecords, 42);
  // 100000 records would need far more than the 20 bytes that follow, even at the 9 bytes of the
  // older record.
  AppendInt(HugeRecords, 100000);
  for (INT i = 0; i < 20; ++i) HugeRecords.AddItem(0);
  // One whole record, then the data ends before the list's flag byte.
  TArray<BYTE> Truncated;
  AppendInt(Truncated, 1);
  AppendInt(Truncated, 42);
  AppendInt(Truncated, 1);
  // Thirteen bytes are one whole record in the longer layout, so 25 bytes are present where 26 are
  // needed. Neither count is out of proportion; the data simply runs out at the flag.
  for (INT i = 0; i < 13; ++i) Truncated.AddItem(0);

  const std::pair<const char*, const TArray<BYTE>*> Cases[] = {{"negative element count", &NegativeElements},
                                                               {"element count past the data", &HugeElements},
                                                               {"negative record count", &NegativeRecords},
                                                               {"record count past the data", &HugeRecords},
                                                               {"records cut short", &Truncated}};
  for (const auto& [Name, Bytes] : Cases) {
    SCOPED_TRACE(Name);
    UGloamBarkAssetDB* Database = NewDatabase();
    // The index starts with one list, so the check for zero elements below proves that a refused
    // load leaves neither old nor half-read lists behind.
    AddList(Database, 7, {MakeRecord(0, 1, 1)});
    // Has to be created before the index is read, or the damage report would be missed.
    FScopedLogCapture Log;
    FMemoryReader Reader(*Bytes, TRUE);
    EXPECT_FALSE(Database->SerializeBarkIndex(Reader));
    // The archive's own error flag is raised as well as the call returning false, so code that
    // looks only at the reader learns of the damage too.
    EXPECT_TRUE(Reader.IsError());
    EXPECT_EQ(Database->mBarkIndex.Num(), 0);
    EXPECT_TRUE(LogHas(Log, TEXT("is damaged")));
  }
}

// Content packages carry the index as bytes, read once the package is in with the package's
// file version; a damaged one loads the rest of the package.
TEST(GloamBarkAssetDBTest, APackageLoadsItsIndexAtItsFileVersionAndNamesItselfWhenItIsDamaged) {
  UGloamBarkAssetDB* Source = NewDatabase();
  AddList(Source, 0x55, {MakeRecord(0, 12, 2)});
  TArray<BYTE> Damaged;
  // Claims 1000 lists in a block that ends right after the count.
  AppendInt(Damaged, 1000);

  UPackage* Package = UPackage::CreatePackage(TEXT("BarkDBOldPackage"));
  ASSERT_TRUE(Package);
  // Must come before LoadPackage, since the index bytes are read with the package's version. The
  // bytes below were saved as 105; read as 106, the single 9-byte record would be taken for 13
  // bytes.
  Package->SetFileVersion(105);
  FContentPackage& Content = FContentRegistry::Get().DefinePackage(TEXT("BarkDBOldPackage"));
  Content.AddObject(TEXT("GloamBarkAssetDB"), TEXT("Good"))
      .Set(TEXT("mNamePrefixes"), TEXT("(\"Guard_Alert\")"))
      .Set(TEXT("mCookedBarkIndex"), *ByteListText(Save(Source, 105)));
  Content.AddObject(TEXT("GloamBarkAssetDB"), TEXT("Bad")).Set(TEXT("mCookedBarkIndex"), *ByteListText(Damaged));
  FScopedLogCapture Log;
  // Loading has to give back the package created above, because that object carries the file
  // version.
  ASSERT_EQ(UObject::LoadPackage(nullptr, TEXT("BarkDBOldPackage"), LOAD_None), Package);

  auto* Good = FindObject<UGloamBarkAssetDB>(Package, TEXT("Good"));
  auto* Bad = FindObject<UGloamBarkAssetDB>(Package, TEXT("Bad"));
  ASSERT_TRUE(Good && Bad);
  const FGloamBarkList* List = Good->FindBarks(0x55);
  ASSERT_TRUE(List && List->mRecords.Num() == 1);
  // MakeRecord set this byte to 1, but version 105 does not store it, so 0 shows the version used
  // in reading.
  EXPECT_EQ(List->mRecords(0).mExtraBytes[0], 0) << "read as version 105";
  EXPECT_EQ(Bad->mBarkIndex.Num(), 0);
  EXPECT_TRUE(LogHas(Log, TEXT("Package BarkDBOldPackage is damaged")));
  // The registry is shared by the whole process, so the definition is taken out again for the
  // tests that follow. A failed ASSERT above returns before this line and leaves it in.
  FContentRegistry::Get().RemovePackageDefinition(TEXT("BarkDBOldPackage"));
}

TEST(GloamBarkAssetDBTest, CookingStripsTheEditorArraysOnlyForTargetsWithin0x78C) {
  // 0x78C has the bits 0x4, 0x8, 0x80, 0x100, 0x200 and 0x400. The masks 0x1, 0x70 and 0x800 share
  // none of them and strip nothing; 0x4 and 0x400 are its lowest and highest bits. All bits set
  // strips too, so one shared bit is enough even with others outside the mask.
  const std::pair<DWORD, UBOOL> Cases[] = {{0x1, FALSE}, {0x70, FALSE}, {0x800, FALSE}, {0x4, TRUE},
                                           {0x400, TRUE}, {0xFFFFFFFF, TRUE}};
  for (const auto& [Mask, bStripped] : Cases) {
    SCOPED_TRACE(Mask);
    UGloamBarkAssetDB* Database = NewDatabase();
    FGloamBarkAssetEntry Entry;
    Entry.mEditorData = {1, 2};
    Entry.mData = {3};
    Database->mEntries.AddItem(Entry);
    // Two entries, so that stripping only the first would fail.
    Database->mEntries.AddItem(Entry);
    Database->StripEditorData(Mask);
    for (const FGloamBarkAssetEntry& Cooked : Database->mEntries) {
      EXPECT_EQ(Cooked.mEditorData.Num(), bStripped ? 0 : 2);
      // mData is kept for every mask; only mEditorData depends on the target.
      EXPECT_EQ(Cooked.mData.Num(), 1);
    }
  }
}

TEST(GloamBarkAssetDBTest, TheLookupKeepsRecordsAtTheLevelOrAboveAndNamesThemByPrefixAndLine) {
  UGloamBarkAssetDB* First = NewDatabase();
  First->mNamePrefixes = {FString(TEXT("Guard_Alert")), FString(TEXT("Guard_Idle"))};
  // The levels are 2, 1 and 3, and the last record points at prefix 5 in a list of two, which must
  // give an empty prefix and not an out-of-range read.
  AddList(First, 0x40, {MakeRecord(1, 7, 2), MakeRecord(0, 8, 1), MakeRecord(5, 9, 3)});
  UGloamBarkAssetDB* Second = NewDatabase();
  Second->mNamePrefixes = {FString(TEXT("Archer"))};
  AddList(Second, 0x40, {MakeRecord(0, 21, 2)});
  const TArray<UGloamBarkAssetDB*> Databases = {First, nullptr, Second};

  TArray<FGloamBarkRecordName> Names;
  EXPECT_EQ(FindBarkRecords(Databases, 0x40, 2, &Names), 3);
  ASSERT_EQ(Names.Num(), 3);
  EXPECT_EQ(Names(0).mPrefix, FString(TEXT("Guard_Idle")));
  EXPECT_EQ(Names(0).mLine, FString(TEXT("7")));
  EXPECT_EQ(Names(1).mPrefix, FString()) << "a prefix index past the list names no prefix";
  EXPECT_EQ(Names(1).mLine, FString(TEXT("9")));
  EXPECT_EQ(Names(2).mPrefix, FString(TEXT("Archer")));
  EXPECT_EQ(FindBarkRecords(Databases, 0x40, 1), 4);
  EXPECT_EQ(FindBarkRecords(Databases, 0x40, 4), 0);
  EXPECT_EQ(FindBarkRecords(Databases, 0x41, 0), 0);
  EXPECT_EQ(First->GetSourceName(), FString());
}

TEST(GloamBarkAssetDBTest, TheSourceNameIsTheSourcesFirstFieldWhenThatIsAString) {
  UGloamBarkAssetDB* Database = NewDatabase();
  // The source need not be a bark class: a goal serves here because its first field is a string.
  auto* Named = ConstructObject<UGloamGOAPGoal>(UObject::GetTransientPackage());
  Named->mName = TEXT("Barks_Guards");
  Database->mSource = Named;
  EXPECT_EQ(Database->GetSourceName(), FString(TEXT("Barks_Guards")));
  Named->mName = TEXT("Changed");
  EXPECT_EQ(Database->GetSourceName(), FString(TEXT("Changed"))) << "read at each call";
  Database->mSource = ConstructObject<UGloamAIBarkSettings>(UObject::GetTransientPackage());
  EXPECT_EQ(Database->GetSourceName(), FString()) << "its first field is no string";
}

TEST(GloamBarkAssetDBTest, GetBarkTargetChoosesByFeedbackTypeAndItsFields) {
  UGloamAIBarkSettings* Settings = ConstructObject<UGloamAIBarkSettings>(UObject::GetTransientPackage());
  UObject* General = ConstructObject<UGloamAIBarkSettings>(UObject::GetTransientPackage());
  UObject* Subject11 = ConstructObject<UGloamAIBarkSettings>(UObject::GetTransientPackage());
  UObject* Reaction = ConstructObject<UGloamAIBarkSettings>(UObject::GetTransientPackage());
  Settings->mType2Target = General;
  Settings->mType2Subject11Target = Subject11;
  Settings->mType1And3Target = Reaction;
  // Type 2 picks its special target at value 11 and the general one otherwise. Type 3 needs role 1
  // and state 2 together, while type 1 gets the same target at state 2 with role 0. Type 5 gets
  // nothing even though every other field would match.
  struct FCase {
    BYTE Type, Value2, Role, State;
    UObject* Expected;
  } const Cases[] = {{2, 11, 0, 0, Subject11}, {2, 3, 0, 0, General},  {3, 0, 1, 2, Reaction},
                     {3, 0, 1, 1, nullptr},    {3, 0, 2, 2, nullptr},  {1, 0, 0, 2, Reaction},
                     {1, 0, 0, 3, nullptr},    {5, 11, 1, 2, nullptr}};
  for (const FCase& Case : Cases) {
    FGloamBarkParams Params;
    Params.FeedbackType = Case.Type;
    Params.Type2Value = Case.Value2;
    Params.ExchangeRole = Case.Role;
    Params.SpeakerState = Case.State;
    EXPECT_EQ(Settings->GetBarkTarget(Params), Case.Expected)
        << "type " << (INT)Case.Type << " value " << (INT)Case.Value2 << " role " << (INT)Case.Role << " state "
        << (INT)Case.State;
  }
}

// The guards' package ships a table the running game loads by name; the voices find its lines.
TEST(GloamBarkAssetDBTest, TheGuardsPackageShipsBarkSettingsAndATableTheVoicesFindLinesIn) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  for (const TCHAR* Path : {TEXT("Guard_NPC.GuardDefinition"), TEXT("Guard_NPC.RouteGuardDefinition")}) {
    auto* Definition = LoadObject<UGloamNPCDefinition>(nullptr, Path);
    ASSERT_TRUE(Definition) << Path;
    EXPECT_NE(Definition->mBarkSettings, nullptr) << Path;
  }
  TArray<FString> Names = {FString(TEXT("Guard_NPC.GuardBarks")), FString(TEXT("Guard_NPC.NoSuchBarks"))};
  TArray<UGloamBarkAssetDB*> Databases;
  // The second name matches no object. It is dropped and not kept as a null entry, which is why
  // one database is expected for two names.
  LoadBarkDatabases(Names, Databases);
  ASSERT_EQ(Databases.Num(), 1);
  UGloamBarkAssetDB* Guards = Databases(0);
  // Without this an empty table would pass the loop below without a single check.
  ASSERT_GT(Guards->mBarkIndex.Num(), 0);

  // Every shipped line names a prefix of the table.
  for (const auto& Pair : Guards->mBarkIndex) {
    TArray<FGloamBarkRecordName> Lines;
    // Level 0 excludes no record, so the lookup must return as many lines as the list holds.
    EXPECT_EQ(FindBarkRecords(Databases, Pair.Key, 0, &Lines), Pair.Value.mRecords.Num());
    for (const FGloamBarkRecordName& Line : Lines) EXPECT_FALSE(Line.mPrefix.IsEmpty()) << Pair.Key;
  }
}

// A voice searches only the tables of its own voice set: on the built-in map the guard's spawn
// point gives his voice the guards' definition, whose table has the alert's first call even with
// the game info's preloaded list emptied, while the civilian, whose spawn point names no voice set,
// finds no guard's line and his request carries no key.
TEST(GloamBarkAssetDBTest, OnTheBuiltInMapAVoiceSearchesOnlyTheTablesOfItsSpawnPointsVoiceSet) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_EQ(ShippedBarkDatabaseNames().Num(), 1);
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  // Waits for the voice and not just the pawn, because the checks below read through mBarkVoice.
  const auto HasVoice = [](AGloamPawn_NPC* _NPC) { return _NPC->mBarkVoice != nullptr; };
  AGloamPawn_NPC* Guard = Map.WaitForSpawnedNPC(Map.Level.FindActor<AActor>(TEXT("GuardSpawner")), 1.f / 30.f, HasVoice);
  AGloamPawn_NPC* Civilian =
      Map.WaitForSpawnedNPC(Map.Level.FindActor<AActor>(TEXT("CivilianSpawner")), 1.f / 30.f, HasVoice);
  ASSERT_TRUE(Guard && Civilian);

  UGloamBarkVoice* GuardVoice = Guard->mBarkVoice;
  ASSERT_EQ(GuardVoice->DefinitionNames.Num(), 1);
  EXPECT_EQ(GuardVoice->DefinitionNames(0), FString(TEXT("Guard_NPC.GuardVoice")));
  ASSERT_EQ(GuardVoice->Databases.Num(), 1);
  ASSERT_TRUE(GuardVoice->Databases(0));
  EXPECT_EQ(GuardVoice->Databases(0)->GetPathName(), FString(TEXT("Guard_NPC.GuardBarks")));
  EXPECT_EQ(Civilian->mBarkVoice->Databases.Num(), 0);

  // With the game's list empty, a line can only come from the databases the voice itself holds.
  Map.Game->BarkDatabases.Empty();
  FGloamBarkParams Call;
  Call.SetGeneric(3, 3, 1, 2);
  // The search may start at level 2 and go down to 1. The request below stays at 2, so the guards'
  // table has the line at the detailed level.
  Call.ContextualLevel = 2;
  Call.MinContextualLevel = 1;
  FGloamBarkLine Line;
  EXPECT_TRUE(GuardVoice->SelectLine(Call.BuildContextKey(), 1, Line));
  EXPECT_EQ(Line.GroupName, FString(TEXT("Guard_Alert")));
  // Both lines are accepted because the voice draws among the matching ones.
  EXPECT_TRUE(Line.LineName == TEXT("1") || Line.LineName == TEXT("2")) << *Line.LineName;
  EXPECT_EQ(Line.LocalizationFile, FString(TEXT("GuardBarks")));
  UGloamAIBarkRequest* Found = Call.CreateBarkRequest(Guard, nullptr);
  ASSERT_TRUE(Found);
  EXPECT_EQ(Found->Params.ContextKey, Call.BuildContextKey());
  EXPECT_EQ(Found->Params.ContextualLevel, 2);

  EXPECT_FALSE(Civilian->mBarkVoice->SelectLine(Call.BuildContextKey(), 1, Line));
  UGloamAIBarkRequest* Unfound = Call.CreateBarkRequest(Civilian, nullptr);
  ASSERT_TRUE(Unfound);
  // Key 0 marks a request without a line; the request object is still made.
  EXPECT_EQ(Unfound->Params.ContextKey, 0);
}

}  // namespace
