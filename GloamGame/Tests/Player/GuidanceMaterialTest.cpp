// Guidance materials and the movement code's guidance binding.
#include "GloamGuidanceMaterial.h"
#include "TestLevelBuilder.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

class GuidanceMaterialTest : public testing::Test {
protected:
  // Level is a member with its own initialiser, so its package already exists here. The edge and
  // surface flags have more bits set than Refresh lets through, which makes the masking visible.
  void SetUp() override {
    Owner = ConstructObject<UStaticMeshComponent>(Level.GetPackage());
    ASSERT_NE(Owner, nullptr);
    Record.Owner = Owner;
    Record.Elements[GUIDANCE_Node].AddItem({0x1234, 0x05, 0});
    Record.Elements[GUIDANCE_Edge].AddItem({0x0042, 0x7F, 0});
    Record.Elements[GUIDANCE_Surface].AddItem({0x0007, 0xFF, 0});
  }
  // The registry is shared by the process and keyed by the record's address. The entry must go
  // before the record does, or a later record at the same address could find this test's
  // materials.
  void TearDown() override { FGuidanceMaterialRegistry::Get().Remove(&Record); }
  UGloamGuidanceMaterial* Material(DWORD _Tag, BYTE _Flag) {
    UGloamGuidanceMaterial* Made = ConstructObject<UGloamGuidanceMaterial>(Level.GetPackage());
    Made->GuidanceTag = _Tag;
    Made->GuidanceFlag = _Flag;
    return Made;
  }
  FGloamGuidanceBinding Bind(BYTE _Kind, INT _Index = 0) {
    FGloamGuidanceBinding Binding;
    Binding.Kind = _Kind;
    Binding.Source = &Record;
    Binding.ElementIndex = _Index;
    return Binding;
  }
  FTestLevelBuilder Level{TEXT("GuidanceMap")};
  UObject* Owner = nullptr;
  FGuidanceDataRecord Record;
};

TEST_F(GuidanceMaterialTest, TheBaseAnswersNothingAndTheGamesMaterialItsProperties) {
  UGuidanceMaterial* Plain = ConstructObject<UGuidanceMaterial>(Level.GetPackage());
  INT Param = -5;
  EXPECT_FALSE(Plain->GetGuidanceParam(Param));
  // The -5 shows that a refusal leaves the caller's variable alone and does not write a 0 into it.
  EXPECT_EQ(Param, -5);
  EXPECT_EQ(Plain->GetGuidanceTag(), 0u);
  UGloamGuidanceMaterial* Game = Material(0xCAFE, 3);
  Game->GuidanceParam = 17;
  // Asking through the base pointer proves that the calls are virtual, which code that knows only
  // the base class needs.
  UGuidanceMaterial* AsBase = Game;
  EXPECT_TRUE(AsBase->GetGuidanceParam(Param));
  EXPECT_EQ(Param, 17);
  EXPECT_EQ(AsBase->GetGuidanceTag(), 0xCAFEu);
}

TEST_F(GuidanceMaterialTest, ElementsAnswerTheirOwnValuesWhereNoMaterialIsAssigned) {
  const struct {
    const char* Name;
    BYTE Kind;
    DWORD Tag;
    BYTE Flag;
  } Cases[] = {
      {"node", GUIDANCE_Node, 0x1234, 0x05},
      {"edge: low 6 bits", GUIDANCE_Edge, 0x42, 0x3F},
      {"surface: low 7 bits", GUIDANCE_Surface, 0x07, 0x7F},
      {"kind 3", 3, 0, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FGloamGuidanceBinding Binding = Bind(Case.Kind);
    // A stale tag makes the first Refresh a real change in each case, even for kind 3, which has
    // no elements and answers 0. Refresh returns whether something changed, so the second call
    // must say no. The edge's 0x7F becomes 0x3F and the surface's 0xFF becomes 0x7F.
    Binding.CachedTag = 0x99;
    EXPECT_TRUE(Binding.Refresh(Owner));
    EXPECT_EQ(Binding.CachedTag, Case.Tag);
    EXPECT_EQ(Binding.CachedFlag, Case.Flag);
    EXPECT_FALSE(Binding.Refresh(Owner)) << "nothing changed since";
  }
}

TEST_F(GuidanceMaterialTest, AnAssignedMaterialWinsAndANullEntryFallsBackToTheElement) {
  Record.RecordFlags = FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;
  Record.Elements[GUIDANCE_Node].AddItem({0x0101, 0x01, 0});
  // The entries run parallel to the record's elements: index 0 gets the material, index 1 the null
  // that sends the binding back to its element's 0x0101.
  TArray<UGuidanceMaterial*>& Nodes = FGuidanceMaterialRegistry::Get().FindOrAdd(&Record, GUIDANCE_Node);
  Nodes.AddItem(Material(0xBEEF, 9));
  Nodes.AddItem(nullptr);
  FGloamGuidanceBinding First = Bind(GUIDANCE_Node, 0);
  EXPECT_TRUE(First.Refresh(Owner));
  EXPECT_EQ(First.CachedTag, 0xBEEFu);
  EXPECT_EQ(First.CachedFlag, 9);
  FGloamGuidanceBinding Second = Bind(GUIDANCE_Node, 1);
  EXPECT_TRUE(Second.Refresh(Owner));
  EXPECT_EQ(Second.CachedTag, 0x0101u);

  // Without the record's flag the registry is not asked.
  Record.RecordFlags = 0;
  // The material is still registered, but the cleared flag hides it. The tag goes from 0xBEEF back
  // to the element's 0x1234, which counts as a change.
  EXPECT_TRUE(First.Refresh(Owner));
  EXPECT_EQ(First.CachedTag, 0x1234u);
}

TEST_F(GuidanceMaterialTest, ABindingOfAnotherOwnerOrWithoutASourceChangesNothing) {
  UObject* Other = ConstructObject<UStaticMeshComponent>(Level.GetPackage());
  FGloamGuidanceBinding Binding = Bind(GUIDANCE_Node);
  Binding.CachedTag = 77;
  EXPECT_FALSE(Binding.Refresh(nullptr));
  EXPECT_FALSE(Binding.Refresh(Other));
  Binding.ElementIndex = -1;
  EXPECT_FALSE(Binding.Refresh(Owner));
  Binding.ElementIndex = 5;
  // An index past the end is not refused as -1 is: it reads as 0, so the 77 is overwritten and the
  // change reported.
  EXPECT_TRUE(Binding.Refresh(Owner)) << "an element that is not there reads 0";
  EXPECT_EQ(Binding.CachedTag, 0u);
  Binding.Source = nullptr;
  // Set again because the call before cleared it; only a nonzero tag can show that the missing
  // source left it alone.
  Binding.CachedTag = 77;
  EXPECT_FALSE(Binding.Refresh(Owner));
  EXPECT_EQ(Binding.CachedTag, 77u);
}

}  // namespace
