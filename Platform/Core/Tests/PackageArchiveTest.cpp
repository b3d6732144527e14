// The fixed-size memory writer, and typed object references in containers through the object
// archives.
#include "PackageTestClasses.h"

#include "UnArchiveFixed.h"
#include "UnGC.h"
#include "UnObjArchive.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FixedSizeMemoryWriter, WritesWhatFitsAndNothingAfterAWriteThatDoesNot) {
  BYTE Buffer[8];
  memset(Buffer, 0xEE, sizeof(Buffer));
  FFixedSizeMemoryWriter Writer(Buffer, 6);
  EXPECT_EQ(Writer.GetArchiveName(), "FFixedSizeMemoryWriter");
  EXPECT_TRUE(Writer.IsSaving());
  INT First = 0x04030201;
  Writer << First;
  EXPECT_FALSE(Writer.IsError());
  EXPECT_EQ(Writer.Num(), 4);

  FScopedLogCapture Log;
  INT Second = 0x08070605;
  Writer << Second;
  EXPECT_TRUE(Writer.IsError());
  EXPECT_TRUE(Log.Contains(TEXT("FFixedSizeMemoryWriter: 4 bytes at 4 do not fit in its 6")));
  // A smaller field that would fit is refused too: it would land where the lost one belonged.
  BYTE Third = 0x09;
  Writer << Third;
  EXPECT_EQ(Writer.Num(), 4);
  EXPECT_EQ(Log.Num(), 1);
  EXPECT_FALSE(Writer.Close());
  EXPECT_EQ((std::vector<BYTE>(Buffer, Buffer + 8)), (std::vector<BYTE>{1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}));

  // Exactly full is not an error; no buffer takes nothing.
  BYTE Exact[4];
  FFixedSizeMemoryWriter Full(Exact, 4);
  Full << First;
  EXPECT_FALSE(Full.IsError());
  EXPECT_EQ(Full.GetCapacity(), 4);
  FFixedSizeMemoryWriter None(nullptr, 16);
  None << Third;
  EXPECT_TRUE(None.IsError());
  EXPECT_EQ(None.GetCapacity(), 0);
}

using TypedReferenceTest = FContentTest;

TEST_F(TypedReferenceTest, ArraysAndMapsOfTypedReferencesTravelByPathAndDropWhatIsNotTheirClass) {
  UPackage* Package = UPackage::CreatePackage(TEXT("TypedRefs"));
  UTestThing* A = ConstructObject<UTestThing>(Package, FName(TEXT("A")));
  UTestThing* B = ConstructObject<UTestThing>(Package, FName(TEXT("B")));
  UPackageTestAsset* Other = ConstructObject<UPackageTestAsset>(Package, FName(TEXT("Other")));

  TArray<UTestThing*> Things;
  Things.AddItem(A);
  Things.AddItem(nullptr);
  Things.AddItem(B);
  TMap<FName, UTestThing*> ByName;
  ByName.Set(FName(TEXT("First")), B);
  TArray<BYTE> Bytes;
  FObjectWriter Writer(Bytes);
  Writer << Things << ByName;

  TArray<UTestThing*> LoadedThings;
  TMap<FName, UTestThing*> LoadedByName;
  FObjectReader Reader(Bytes);
  Reader << LoadedThings << LoadedByName;
  EXPECT_FALSE(Reader.IsError());
  ASSERT_EQ(LoadedThings.Num(), 3);
  EXPECT_EQ(LoadedThings[0], A);
  EXPECT_EQ(LoadedThings[1], nullptr);
  EXPECT_EQ(LoadedThings[2], B);
  EXPECT_EQ(LoadedByName.FindRef(FName(TEXT("First"))), B);

  // A reference saved as any object and read back as a TestThing keeps only TestThings.
  TArray<UObject*> Mixed;
  Mixed.AddItem(Other);
  Mixed.AddItem(A);
  TArray<BYTE> MixedBytes;
  FObjectWriter MixedWriter(MixedBytes);
  MixedWriter << Mixed;
  FScopedLogCapture Log;
  FObjectReader MixedReader(MixedBytes);
  MixedReader << LoadedThings;
  ASSERT_EQ(LoadedThings.Num(), 2);
  EXPECT_EQ(LoadedThings[0], nullptr);
  EXPECT_EQ(LoadedThings[1], A);
  EXPECT_TRUE(Log.Contains(TEXT("PackageTestAsset TypedRefs.Other is not a TestThing and is dropped")));

  // Collectors see typed references.
  TArray<UObject*> Found;
  FArchiveObjectReferenceCollector Collector(&Found);
  Collector << Things;
  EXPECT_EQ(Found.Num(), 2);
  EXPECT_EQ(Found.FindItemIndex(A) != INDEX_NONE, true);
}

}  // namespace
