// Bulk data: the stream form and its round trips, the lock rules, damaged streams, and bulk data
// kept by an object.
#include "PackageTestClasses.h"

#include "CoreTestHelpers.h"
#include "UnArchiveMemory.h"
#include "UnErrors.h"
#include "UnMem.h"
#include "UnObjArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Works only on empty bulk data: the first Lock is expected to give null because there are no
// elements yet. The write lock has to come before Realloc, which reports a fatal error without
// one, and the pointer to fill is the one Realloc returns.
template <class T>
void Fill(FUntypedBulkData& Data, const std::vector<T>& Values) {
  T* Elements = static_cast<T*>(Data.Lock(LOCK_READ_WRITE));
  EXPECT_EQ(Elements, nullptr);
  Elements = static_cast<T*>(Data.Realloc((INT)Values.size()));
  // An empty vector may have a null data pointer, and memcpy must not get null even for zero
  // bytes.
  if (!Values.empty()) memcpy(Elements, Values.data(), Values.size() * sizeof(T));
  Data.Unlock();
}

// Copies the elements out while the read lock is held, so the result outlives the lock. Empty data
// lock to null with a count of 0, and the range from null to null + 0 gives an empty vector.
template <class T>
std::vector<T> Contents(FUntypedBulkData& Data) {
  const T* Elements = static_cast<const T*>(Data.Lock(LOCK_READ_ONLY));
  std::vector<T> Result(Elements, Elements + Data.GetElementCount());
  Data.Unlock();
  return Result;
}

TEST(BulkData, TheStreamFormIsFlagsCountSizeAndTheElementsInTheArchivesByteOrder) {
  FIntBulkData Data;
  Fill<INT>(Data, {0x01020304, -1});
  for (const bool bSwap : {false, true}) {
    TArray<BYTE> Bytes;
    FMemoryWriter Writer(Bytes);
    Writer.SetByteSwapping(bSwap);
    Data.Serialize(Writer, nullptr);
    // Flags 0, count 2, size 8 (two INTs of 4 bytes), then the elements. 0x01020304 shows the byte
    // order; -1 reads the same in both.
    const std::vector<BYTE> Little = {0, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::vector<BYTE> Big = {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 8, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ToVector(Bytes), bSwap ? Big : Little);
    // Counts the element bytes only, not the 12 bytes of flags, count and size before them.
    EXPECT_EQ(Data.GetBulkDataSizeOnDisk(), 8);

    FIntBulkData Loaded;
    FMemoryReader Reader(Bytes);
    // Nothing in these 20 bytes tells the byte order, so the reader must be set the same way as
    // the writer.
    Reader.SetByteSwapping(bSwap);
    Loaded.Serialize(Reader, nullptr);
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Contents<INT>(Loaded), (std::vector<INT>{0x01020304, -1}));
  }
}

TEST(BulkData, RoundTripsKeepTheElementsWhateverTheFlags) {
  std::vector<BYTE> Pattern(5000);
  // Six of seven bytes are zero, so that compression surely gains. The others hold the low byte of
  // their index: 7 at 7, but 3 at 259.
  for (size_t i = 0; i < Pattern.size(); ++i) Pattern[i] = (BYTE)(i % 7 == 0 ? i : 0);
  struct FCase {
    DWORD Flags;
    size_t Count;
  };
  const FCase Cases[] = {
      {BULKDATA_None, 0},
      {BULKDATA_None, 5000},
      {BULKDATA_SerializeCompressedZLIB, 5000},
      {BULKDATA_SerializeCompressedLZO, 5000},
      {BULKDATA_SerializeCompressedLZO, 0},
      {BULKDATA_ForceSingleElementSerialization, 5000},
      {BULKDATA_ForceSingleElementSerialization | BULKDATA_SerializeCompressedZLIB, 5000},
  };
  for (const FCase& Case : Cases) {
    FByteBulkData Data;
    Data.SetBulkDataFlags(Case.Flags);
    Fill<BYTE>(Data, std::vector<BYTE>(Pattern.begin(), Pattern.begin() + (PTRINT)Case.Count));
    TArray<BYTE> Bytes;
    FMemoryWriter Writer(Bytes);
    Data.Serialize(Writer, nullptr);
    // Empty data are left out because no size can be less than a count of 0.
    if (Case.Flags & BULKDATA_SerializeCompressed && Case.Count > 0) {
      EXPECT_LT(Data.GetBulkDataSizeOnDisk(), (INT)Case.Count) << Case.Flags;
    }
    // The 12 bytes are the three 4-byte header fields, so 5000 uncompressed bytes make a stream of
    // 5012.
    EXPECT_EQ(Bytes.Num(), 12 + Data.GetBulkDataSizeOnDisk()) << Case.Flags;

    FByteBulkData Loaded;
    FMemoryReader Reader(Bytes);
    Loaded.Serialize(Reader, nullptr);
    EXPECT_FALSE(Reader.IsError()) << Case.Flags;
    // A load has to use up its exact share of the stream, or whatever is serialised next would
    // start at the wrong byte.
    EXPECT_TRUE(Reader.AtEnd()) << Case.Flags;
    EXPECT_EQ(Loaded.GetSavedBulkDataFlags(), Case.Flags);
    EXPECT_EQ(Loaded.GetElementCount(), (INT)Case.Count);
    EXPECT_EQ(Contents<BYTE>(Loaded), std::vector<BYTE>(Pattern.begin(), Pattern.begin() + (PTRINT)Case.Count))
        << Case.Flags;
  }
}

TEST(BulkData, ReallocKeepsTheFirstElementsAndZeroesNewOnes) {
  FWordBulkData Data;
  Fill<WORD>(Data, {1, 2, 3});
  Data.Lock(LOCK_READ_WRITE);
  WORD* Grown = static_cast<WORD*>(Data.Realloc(5));
  EXPECT_EQ((std::vector<WORD>(Grown, Grown + 5)), (std::vector<WORD>{1, 2, 3, 0, 0}));
  // Both resizes happen under one write lock. Grown is not used from here on, since a resize may
  // give another block.
  Data.Realloc(2);
  Data.Unlock();
  EXPECT_EQ(Contents<WORD>(Data), (std::vector<WORD>{1, 2}));
  EXPECT_EQ(Data.GetBulkDataSize(), 4);

  FWordBulkData Copy(Data);
  EXPECT_EQ(Contents<WORD>(Copy), (std::vector<WORD>{1, 2}));
  // With a null destination GetCopy allocates the block itself, and the caller has to free it with
  // appFree.
  void* Dest = nullptr;
  Data.GetCopy(&Dest);
  ASSERT_TRUE(Dest);
  EXPECT_EQ(static_cast<WORD*>(Dest)[1], 2);
  appFree(Dest);
  Data.RemoveBulkData();
  EXPECT_EQ(Data.GetElementCount(), 0);
  // Locking empty data gives null but still takes the lock, so the Unlock below is needed and
  // legal.
  EXPECT_EQ(Data.Lock(LOCK_READ_ONLY), nullptr);
  Data.Unlock();
}

TEST(BulkData, LockRulesAreEnforced) {
  struct FCase {
    const char* Name;
    // A plain function pointer, so the lambdas capture nothing and get their data as the argument.
    void (*Body)(FByteBulkData& Data);
    const char* Report;
  };
  const FCase Cases[] = {
      {"lock twice",
       [](FByteBulkData& D) {
         D.Lock(LOCK_READ_ONLY);
         D.Lock(LOCK_READ_ONLY);
       },
       "locked again"},
      {"unlock unlocked", [](FByteBulkData& D) { D.Unlock(); }, "was not locked"},
      {"resize under a read lock",
       [](FByteBulkData& D) {
         D.Lock(LOCK_READ_ONLY);
         D.Realloc(4);
       },
       "locked for writing"},
      {"resize unlocked", [](FByteBulkData& D) { D.Realloc(4); }, "locked for writing"},
      {"negative size",
       [](FByteBulkData& D) {
         D.Lock(LOCK_READ_WRITE);
         D.Realloc(-1);
       },
       "cannot hold -1"},
      {"unknown lock", [](FByteBulkData& D) { D.Lock(3); }, "cannot be locked with flags 3"},
      {"serialise locked",
       [](FByteBulkData& D) {
         TArray<BYTE> Bytes;
         FMemoryWriter Writer(Bytes);
         D.Lock(LOCK_READ_ONLY);
         D.Serialize(Writer, nullptr);
       },
       "serialised while it is locked"},
      {"copy locked",
       [](FByteBulkData& D) {
         D.Lock(LOCK_READ_ONLY);
         FByteBulkData Copy(D);
       },
       "copied while it is locked"},
      {"remove locked",
       [](FByteBulkData& D) {
         D.Lock(LOCK_READ_WRITE);
         D.RemoveBulkData();
       },
       "removed while it is locked"},
  };
  for (const FCase& Case : Cases) {
    // Each case needs fresh data: the bodies that take a lock never release it, and a leftover
    // lock would make the next case report the wrong error.
    FByteBulkData Data;
    const std::string Report = appCaptureFatalReport([&] { Case.Body(Data); });
    EXPECT_NE(Report.find(Case.Report), std::string::npos) << Case.Name << ": " << Report;
  }
  // Destroyed while locked: allowed (a bank's data stays locked until it is unloaded).
  auto* Locked = new FByteBulkData;
  Fill<BYTE>(*Locked, {1});
  Locked->Lock(LOCK_READ_ONLY);
  // The data are on the heap so that the destructor runs inside the capture; a local would be
  // destroyed only after it.
  EXPECT_EQ(appCaptureFatalReport([&] { delete Locked; }), "");
}

TEST(BulkData, DamagedStreamsLoadAsEmptyWithTheError) {
  FByteBulkData Source;
  Source.SetBulkDataFlags(BULKDATA_SerializeCompressedZLIB);
  Fill<BYTE>(Source, std::vector<BYTE>(300, 7));
  TArray<BYTE> Good;
  FMemoryWriter Writer(Good);
  Source.Serialize(Writer, nullptr);

  // Builds a header with no element bytes behind it, so a size above 0 promises more than the
  // stream has.
  auto Header = [](DWORD Flags, INT Count, INT Size) {
    TArray<BYTE> Bytes;
    FMemoryWriter W(Bytes);
    W << Flags << Count << Size;
    return Bytes;
  };
  std::vector<TArray<BYTE>> Damaged;
  Damaged.push_back(Header(0, -1, 0));       // negative count
  Damaged.push_back(Header(0, 4, 3));        // size not the count's
  Damaged.push_back(Header(0, 1000, 1000));  // more than the archive holds
  Damaged.push_back(Header(0, 0x7FFFFFFF, 0x7FFFFFFF));
  Damaged.push_back(Header(BULKDATA_SerializeCompressedZLIB, 0, 4));
  TArray<BYTE> Cut = Good;
  // The header still gives the full compressed size, which is now 3 bytes more than what follows.
  Cut.Remove(Cut.Num() - 3, 3);
  Damaged.push_back(Cut);
  TArray<BYTE> Corrupt = Good;
  // The header ends at byte 11, so this flips every bit of the third compressed byte and leaves
  // flags, count and size intact.
  Corrupt(14) ^= 0xFF;
  Damaged.push_back(Corrupt);
  TArray<BYTE> WrongCount = Good;
  // Byte 4 is the low byte of the count in the unswapped form. 300 is 0x012C, and 200 (0xC8) in
  // its place makes 0x01C8, or 456, while the data still unpack to 300 bytes.
  WrongCount(4) = 200;
  Damaged.push_back(WrongCount);

  for (size_t i = 0; i < Damaged.size(); ++i) {
    FByteBulkData Loaded;
    // Starting with three elements shows that a failed load drops the old contents and does not
    // just leave a new object empty.
    Fill<BYTE>(Loaded, {1, 2, 3});
    FMemoryReader Reader(Damaged[i]);
    Loaded.Serialize(Reader, nullptr);
    EXPECT_TRUE(Reader.IsError()) << i;
    EXPECT_EQ(Loaded.GetElementCount(), 0) << i;
    EXPECT_FALSE(Loaded.IsLocked()) << i;
  }
}

using BulkDataObjectTest = FContentTest;

TEST_F(BulkDataObjectTest, AnObjectsBulkDataTravelsWithItAndCollectionIgnoresIt) {
  UPackageTestAsset* Source = ConstructObject<UPackageTestAsset>(INVALID_OBJECT, FName(TEXT("BulkSource")));
  Source->Value = 6;
  Fill<BYTE>(Source->Payload, {9, 8, 7});
  TArray<BYTE> Bytes;
  // The constructor does the whole serialisation: Bytes goes straight to the reader below, whose
  // constructor loads Target in the same way.
  FObjectWriter Writer(Source, Bytes);
  UPackageTestAsset* Target = ConstructObject<UPackageTestAsset>(INVALID_OBJECT, FName(TEXT("BulkTarget")));
  FObjectReader Reader(Target, Bytes);
  EXPECT_FALSE(Reader.IsError());
  EXPECT_EQ(Target->Value, 6);
  EXPECT_EQ(Contents<BYTE>(Target->Payload), (std::vector<BYTE>{9, 8, 7}));

  UPackageTestAsset* Copy =
      Cast<UPackageTestAsset>(UObject::StaticDuplicateObject(Source, INVALID_OBJECT, TEXT("BulkCopy")));
  ASSERT_TRUE(Copy);
  EXPECT_EQ(Contents<BYTE>(Copy->Payload), (std::vector<BYTE>{9, 8, 7}));
  // Nothing else here keeps Source alive through the collection, and it is still used afterwards.
  Source->AddToRoot();
  // Serialising locked bulk data is a fatal error, so holding the lock proves that the collector
  // does not serialise the payload on its way through the object.
  Source->Payload.Lock(LOCK_READ_ONLY);
  UObject::CollectGarbage();
  Source->Payload.Unlock();
  Source->RemoveFromRoot();
}

}  // namespace
