// A level with a navigation world whose kit world exists, and pathdata actors with blobs cooked
// from a flat floor: for the tests of the pathdata and its debug views.
#pragma once

#include <gtest/gtest.h>

#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapsePathdata.h"
#include "TestLevelBuilder.h"
#include "UnStringConv.h"
#include "UnWorldInfo.h"

class FKynapsePathdataFixture : public testing::Test {
protected:
  void SetUp() override {
    Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage());
    Navigation->CreateKitWorld();
    Level.GetWorldInfo()->KynapseWorld = Navigation;
  }

  // A 20 m x 20 m floor round the origin at engine height 0, as a blob of that pathdata id.
  static TArray<BYTE> CookFloor(std::uint32_t _Id, FLOAT _HalfSize = 1000.f) {
    Ky::CookInput Input;
    const FVector Corners[4] = {FVector(-_HalfSize, -_HalfSize, 0), FVector(_HalfSize, -_HalfSize, 0),
                                FVector(_HalfSize, _HalfSize, 0), FVector(-_HalfSize, _HalfSize, 0)};
    for (const FVector& Corner : Corners) {
      const FVector Kit = KyEngineToKit(Corner);
      Input.Vertices.push_back(Ky::Vec3(Kit.X, Kit.Y, Kit.Z));
    }
    // Counter-clockwise seen from above in kit space, whose second axis is mirrored.
    Input.Triangles = {0, 2, 1, 0, 3, 2};
    Input.CellSize = 0.3f;
    Input.CellHeight = 0.1f;
    Input.PathdataId = _Id;
    std::vector<unsigned char> Blob;
    EXPECT_TRUE(Ky::CookPathdata(Input, Blob)) << "the floor cooks";
    TArray<BYTE> Out;
    for (unsigned char Byte : Blob) Out.AddItem(Byte);
    return Out;
  }

  UKynapsePathdataFamily* GetFamily(const TCHAR* _Name) {
    if (UKynapsePathdataFamily* Found = FindObject<UKynapsePathdataFamily>(Level.GetPackage(), _Name)) return Found;
    return ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(_Name));
  }

  AKynapsePathdata* SpawnPathdata(const TCHAR* _FamilyName, const TArray<BYTE>& _Blob) {
    AKynapsePathdata* Pathdata = Level.Spawn<AKynapsePathdata>(FVector(0, 0, 100));
    FKynapsePathdataEntry Entry;
    Entry.Family = GetFamily(_FamilyName);
    Entry.PathdataBlob = _Blob;
    Pathdata->Pathdata.AddItem(Entry);
    return Pathdata;
  }

  Ky::Database* FindDatabase(const TCHAR* _Name) const {
    return Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase((const ANSICHAR*)FTCHARToANSI(_Name));
  }

  FTestLevelBuilder Level;
  UKynapseWorld* Navigation = nullptr;
};
