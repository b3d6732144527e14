// Built instance data: what each kind saves by package version, and what it gives the smart
// object's components.
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectServices.h"
#include "SmartObjectDataTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnLightComponent.h"
#include "UnObjArchive.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// Sends built data through an in-memory archive and onto live components, then checks what
// arrives. The fixture's level supplies the package that owns ordinary objects, and one helper
// fills a static mesh instance that the tests share as their sample. Two tests serialize, varying
// the licensee version or the kind of owner, and judge by the loaded fields, the unread byte count
// or the size of the output. The last pairs instances with a smart object's components by name and
// lets ApplyBuiltData carry the values across.
FStaticMeshComponentLODInfo LOD(BYTE _Light) {
  FStaticMeshComponentLODInfo Info;
  Info.LightMapData.AddItem(_Light);
  return Info;
}

class GSOBuiltDataTest : public testing::Test {
protected:
  // Writer and reader get the same version, so both sides take the same version branches. The
  // unread count is total size minus read position: 0 means the load consumed exactly what the
  // save produced, while a field handled on one side alone would leave a remainder or raise the
  // reader's error.
  template <class T> T* SaveAndLoad(T* _Object, INT _Version, EObjectFlags _LoadedFlags = RF_NoFlags, SQWORD* _OutUnread = nullptr) {
    TArray<BYTE> Bytes;
    {
      FObjectWriter Writer(Bytes);
      Writer.SetLicenseeVer(_Version);
      _Object->Serialize(Writer);
    }
    T* Loaded = ConstructObject<T>(Level.GetPackage());
    // The flags must be on before Serialize, because whether a data block is expected in the
    // stream depends on what the loading object is.
    Loaded->SetFlags(_LoadedFlags);
    FObjectReader Reader(Bytes);
    Reader.SetLicenseeVer(_Version);
    Loaded->Serialize(Reader);
    EXPECT_FALSE(Reader.IsError());
    if (_OutUnread) *_OutUnread = Reader.TotalSize() - Reader.Tell();
    return Loaded;
  }
  UGSOBuiltDataInstanceStaticMesh* BuiltMesh() {
    auto* Mesh = ConstructObject<UGSOBuiltDataInstanceStaticMesh>(Level.GetPackage());
    Mesh->ComponentId = N(TEXT("Leaf"));
    // The light values 1, 2 and 3 differ, so a swapped order or a mix-up of the two LOD lists
    // would show after loading.
    Mesh->LODData = {LOD(1), LOD(2)};
    Mesh->LODDataSecond = {LOD(3)};
    Mesh->DataBlock = new FMeshBuiltDataBlock;
    Mesh->DataBlock->Bytes = {7, 8, 9};
    // The two 32-bit halves differ, so a value cut to 32 bits or with its halves swapped fails the
    // comparison.
    Mesh->BuiltValues[0] = 0x1122334455667788ull;
    return Mesh;
  }

  FTestLevelBuilder Level{TEXT("BuiltDataMap")};
};

TEST_F(GSOBuiltDataTest, AStaticMeshReadsWhatItsPackageVersionSaved) {
  // The versions sit in pairs around two thresholds: the data block appears between 59 and 60, the
  // second LOD list between 89 and 90.
  struct FCase {
    INT Version;
    UBOOL bBlock;
    INT SecondLODs;
  } const Cases[] = {{59, FALSE, 0}, {60, TRUE, 0}, {89, TRUE, 0}, {90, TRUE, 1}};
  UGSOBuiltDataInstanceStaticMesh* Mesh = BuiltMesh();
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Version);
    // Starts at -1 so that a count that was never filled in cannot pass for 0.
    SQWORD Unread = -1;
    auto* Loaded = SaveAndLoad(Mesh, Case.Version, RF_NoFlags, &Unread);
    EXPECT_EQ(Unread, 0);
    EXPECT_EQ(Loaded->ComponentId, N(TEXT("Leaf")));
    ASSERT_EQ(Loaded->LODData.Num(), 2);
    EXPECT_EQ(Loaded->LODData(1).LightMapData(0), 2);
    EXPECT_EQ(Loaded->LODDataSecond.Num(), Case.SecondLODs);
    // Fatal on mismatch, since the block is dereferenced next when one is expected.
    ASSERT_EQ(Loaded->DataBlock != nullptr, Case.bBlock);
    if (Case.bBlock) {
      EXPECT_EQ(Loaded->DataBlock->Bytes.Num(), 3);
    }
    EXPECT_EQ(Loaded->BuiltValues[0], 0x1122334455667788ull);
  }
}

TEST_F(GSOBuiltDataTest, DefaultsAndArchetypesNeverCarryADataBlock) {
  UGSOBuiltDataInstanceStaticMesh* Archetype = BuiltMesh();
  Archetype->SetFlags(RF_ArchetypeObject);
  SQWORD Unread = -1;
  auto* Loaded = SaveAndLoad(Archetype, 148, RF_ArchetypeObject, &Unread);
  EXPECT_EQ(Unread, 0) << "none written, none read";
  EXPECT_EQ(Loaded->DataBlock, nullptr);
  // Version 148 is past both thresholds, so the second list survives and the missing block is due
  // to the archetype flag alone.
  EXPECT_EQ(Loaded->LODDataSecond.Num(), 1);

  // Inside a default object too.
  auto* Skeletal = ConstructObject<UGSOBuiltDataInstanceSkeletalMesh>(UGSOBuiltDataInstanceSkeletalMesh::StaticClass()->GetDefaultObject());
  Skeletal->DataBlock = new FMeshBuiltDataBlock;
  TArray<BYTE> Bytes;
  FObjectWriter Writer(Bytes);
  Skeletal->Serialize(Writer);
  // An equal object in an ordinary package is the yardstick: both hold a fresh block, so the
  // shorter output under the default object means its block was left out.
  auto* Plain = ConstructObject<UGSOBuiltDataInstanceSkeletalMesh>(Level.GetPackage());
  Plain->DataBlock = new FMeshBuiltDataBlock;
  TArray<BYTE> PlainBytes;
  FObjectWriter PlainWriter(PlainBytes);
  Plain->Serialize(PlainWriter);
  EXPECT_LT(Bytes.Num(), PlainBytes.Num());
}

TEST_F(GSOBuiltDataTest, TheSmartObjectsComponentsTakeTheirBuiltData) {
  AGloamSmartObject* SmartObject = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 50));
  auto* Light = ConstructObject<UPointLightComponent>(SmartObject);
  auto* Leaf = ConstructObject<UStaticMeshComponent>(SmartObject);
  auto* Body = ConstructObject<USkeletalMeshComponent>(SmartObject);
  for (auto [Name, Component] : {std::pair<const TCHAR*, UActorComponent*>{TEXT("Lamp"), Light}, {TEXT("Leaf"), Leaf}, {TEXT("Body"), Body}}) {
    FGloamSOComponentEntry Entry;
    // Both names get the same text, so this test does not tell which of them is matched against
    // ComponentId.
    Entry.mName = Entry.mIdentifier = N(Name);
    Entry.mComponent = Component;
    SmartObject->mComponentList.AddItem(Entry);
  }
  auto* LightData = ConstructObject<UGSOBuiltDataInstanceLight>(SmartObject);
  LightData->ComponentId = N(TEXT("Lamp"));
  for (INT i = 0; i < 10; ++i) LightData->LightValues[i] = 100 + i;
  LightData->LightFlags = 3;
  UGSOBuiltDataInstanceStaticMesh* MeshData = BuiltMesh();
  UObject* Reference = LightData;
  MeshData->BuiltReference = Reference;
  auto* BodyData = ConstructObject<UGSOBuiltDataInstanceSkeletalMesh>(SmartObject);
  BodyData->ComponentId = N(TEXT("Body"));
  BodyData->DataBlock = new FMeshBuiltDataBlock;
  BodyData->DataBlock->Bytes = {4, 2};
  BodyData->BuiltValues[1] = 42;
  // The trailing null entry must be passed over without disturbing the three before it.
  SmartObject->mBuiltDataInstances = {LightData, MeshData, BodyData, nullptr};

  ApplyBuiltData(SmartObject);
  // The light values run from 100 to 109, and checking index 0 and index 9 covers both ends of the
  // copy.
  EXPECT_EQ(Light->BuiltLightingValues[0], 100u);
  EXPECT_EQ(Light->BuiltLightingValues[9], 109u);
  EXPECT_TRUE(Light->bBuiltLightingFlag);
  ASSERT_EQ(Leaf->LODData.Num(), 2);
  EXPECT_EQ(Leaf->LODDataSecond.Num(), 1);
  EXPECT_EQ(Leaf->BuiltReference, Reference);
  EXPECT_EQ(Leaf->BuiltValues[0], 0x1122334455667788ull);
  EXPECT_EQ(Body->BuiltDataBlock.Bytes.Num(), 2);
  EXPECT_EQ(Body->BuiltValues[1], 42u);
  EXPECT_EQ(Body->BuiltReference, nullptr) << "a null reference is not applied";
}

}  // namespace
