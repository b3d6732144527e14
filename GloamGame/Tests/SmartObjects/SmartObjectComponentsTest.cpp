// The engine components a smart object builds from its mesh descriptors: the collision presets,
// the FaceFX component of a talking mesh, disabled descriptors, and the switch between static
// lighting and the light environment.
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamNPCFaceFXComponent.h"
#include "GloamNames.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamSmartObject.h"
#include "TestLevelBuilder.h"
#include "UnDynamicLightEnvironment.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so a test may change Template freely. It starts with
// no component descriptors: a test adds them first and calls Build last, since the object takes
// its components from the list at Instantiate.
class SmartObjectComponentsTest : public testing::Test {
protected:
  SmartObjectComponentsTest() : Level(TEXT("ComponentsMap")) {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Package = UPackage::CreatePackage(TEXT("ComponentsDefinitions"));
    Template = ConstructObject<UGloamSmartObjectTemplateDefinition>(Package, FName(TEXT("PropTemplate")));
    Template->mVersion = 1;
    Template->mObjectDescriptor = ConstructObject<UGloamSmartObjectDescriptor>(Template);
    // A bare fixture: the definition's own rules are another test's.
    Template->mObjectDescriptor->mFlags = GSOSHARED_SkipDefinitionValidation;
    Template->mLogicDescriptor = ConstructObject<UGSOComponentSystemDescriptor>(Template);
    Template->mLogicDescriptor->mNameId = FName(TEXT("System"));
    Mesh = ConstructObject<UStaticMesh>(Package);
    Mesh->AddBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 20)));
    Mesh->Build();
  }

  // The name doubles as the group name, so each mesh added here has a group of its own that a test
  // can look up by the same string.
  template <class T> T* AddMesh(const TCHAR* _Name, UBOOL _bMain = FALSE) {
    auto* Descriptor = ConstructObject<T>(Template);
    Descriptor->mNameId = FName(_Name);
    Descriptor->mGroupName = FName(_Name);
    // The index is the list's length before the add, so the first mesh gets 0, the second 1. It
    // equals the position in the list, which the variation test relies on when it names index 2.
    Descriptor->mDescriptorIndex = Template->mComponentDescriptorList.Num();
    Descriptor->mMainMesh = _bMain;
    Template->mComponentDescriptorList.AddItem(Descriptor);
    return Descriptor;
  }
  // The list holds the pointer returned here, so a caller may still set fields such as mDisabled
  // or mLightShadowStrategy after the add, provided it does so before Build.
  UGSOComponentStaticMeshDescriptor* AddStatic(const TCHAR* _Name, BYTE _Preset = 1, UBOOL _bMain = FALSE) {
    auto* Descriptor = AddMesh<UGSOComponentStaticMeshDescriptor>(_Name, _bMain);
    Descriptor->mMesh = Mesh;
    Descriptor->mCollisionType = _Preset;
    return Descriptor;
  }
  // The definition has to be in place before Instantiate reads it. The validity check is an
  // EXPECT, so an invalid object is reported but still returned, and the test goes on with it.
  AGloamSmartObject* Build(const FVector& _Location = FVector(0, 0, 100)) {
    AGloamSmartObject* Prop = Level.Spawn<AGloamSmartObject>(_Location);
    Prop->mDefinition = Template;
    Prop->Instantiate(TRUE);
    EXPECT_TRUE(Prop->IsConstructionValid());
    return Prop;
  }
  // Null means either that no entry has the name or that the component is not a primitive, so
  // callers assert the result before using it where the lookup itself is in question.
  static UPrimitiveComponent* Component(AGloamSmartObject* _Prop, const TCHAR* _Name) {
    return Cast<UPrimitiveComponent>(_Prop->FindComponentByName(FName(_Name)));
  }

  FTestLevelBuilder Level;
  UPackage* Package = nullptr;
  UStaticMesh* Mesh = nullptr;
  UGloamSmartObjectTemplateDefinition* Template = nullptr;
};

TEST_F(SmartObjectComponentsTest, EachCollisionPresetGivesItsCollisionWordAndPhysics) {
  struct FCase {
    BYTE Preset;
    DWORD W2;
    UBOOL bCollide, bBlock, bRigidBody, bPhysicsDriven;
    BYTE Physics, Channel;
  };
  // Preset 2 differs from 1 only in being physics driven. Preset 3 adds 0x80000 to their 0x1100
  // and is the one row with rigid body blocking and channel 6. Preset 4 collides without blocking.
  // Preset 5 is preset 0 with interpolating physics, and 9, a value beyond the others, expects
  // exactly what 0 does.
  const FCase Cases[] = {
      {0, 0x20000, FALSE, FALSE, FALSE, FALSE, PHYS_None, 5},
      {1, 0x1100, TRUE, TRUE, FALSE, FALSE, PHYS_None, 5},
      {2, 0x1100, TRUE, TRUE, FALSE, TRUE, PHYS_None, 5},
      {3, 0x81100, TRUE, TRUE, TRUE, TRUE, PHYS_RigidBody, 6},
      {4, 0x20100, TRUE, FALSE, FALSE, FALSE, PHYS_None, 5},
      {5, 0x20000, FALSE, FALSE, FALSE, FALSE, PHYS_Interpolating, 5},
      {9, 0x20000, FALSE, FALSE, FALSE, FALSE, PHYS_None, 5},
  };
  for (const FCase& Case : Cases) {
    // The rows share one template. Without this, the second row would build two descriptors named
    // "Body", and the lookup, which takes the first entry of a key, would return the earlier
    // preset's mesh.
    Template->mComponentDescriptorList.Empty();
    AddStatic(TEXT("Body"), Case.Preset, TRUE);
    AGloamSmartObject* Prop = Build();
    UPrimitiveComponent* Body = Component(Prop, TEXT("Body"));
    // A failed ASSERT leaves the whole test, so the remaining presets are not run. The cast to int
    // makes the message show a number, as a BYTE would print as a character.
    ASSERT_TRUE(Body) << int(Case.Preset);
    // Bit 2 is the static lighting's.
    EXPECT_EQ(Body->PrimitiveFlags2 & ~0x4u, Case.W2) << int(Case.Preset);
    EXPECT_EQ((UBOOL)Body->CollideActors, Case.bCollide) << int(Case.Preset);
    EXPECT_EQ((UBOOL)Body->BlockActors, Case.bBlock) << int(Case.Preset);
    EXPECT_EQ((UBOOL)Body->BlockRigidBody, Case.bRigidBody) << int(Case.Preset);
    // The comparison with zero turns the masked bit into 0 or 1. The bare mask result would not
    // equal TRUE unless the flag happened to be bit 0.
    EXPECT_EQ((Prop->mGameActorFlags & AActor::ACTORFLAG_PhysicsDriven) != 0, Case.bPhysicsDriven) << int(Case.Preset);
    EXPECT_EQ(Prop->Physics, Case.Physics) << int(Case.Preset);
    EXPECT_EQ(Body->RBChannel, Case.Channel) << int(Case.Preset) << ": the base settings' 5 unless the preset sets 6";
  }
}

// The mesh is built with preset 1 while the object is an ordinary instance. It then becomes an
// archetype, and the same descriptor is applied again with a different preset, so whatever changes
// comes from the second call.
TEST_F(SmartObjectComponentsTest, ATemplateKeepsItsCollisionButMirrorsTheReactionBits) {
  AddStatic(TEXT("Body"), 1, TRUE);
  AGloamSmartObject* Prop = Build();
  UPrimitiveComponent* Body = Component(Prop, TEXT("Body"));
  ASSERT_TRUE(Body);
  Prop->SetFlags(RF_ArchetypeObject);
  auto* Descriptor = Cast<UGSOComponentStaticMeshDescriptor>(Template->mComponentDescriptorList[0]);
  // On an ordinary object preset 3 would give 0x81100 and PHYS_RigidBody, so an unchanged 0x1100
  // and PHYS_None show that the collision part was left out.
  Descriptor->mCollisionType = 3;
  Prop->mSmartObjectFlags |= SOF_BreakReaction | SOF_MonostaticReaction;
  Prop->ApplyMeshDescriptor(Descriptor);
  EXPECT_EQ(Body->PrimitiveFlags2 & ~0x4u, 0x1100u) << "preset 1's word stays";
  EXPECT_EQ(Prop->Physics, PHYS_None);
  // The whole word is compared, so a further reaction bit set on the component would fail as well.
  EXPECT_EQ(Body->SmartObjectFlags, (DWORD)(PRIMSO_BreakReaction | PRIMSO_MonostaticReaction));
  Prop->ClearFlags(RF_ArchetypeObject);
}

TEST_F(SmartObjectComponentsTest, ATalkingSkeletalMeshBringsItsFaceFXComponent) {
  AddStatic(TEXT("Base"), 1, TRUE);
  auto* HeadDescriptor = AddMesh<UGSOComponentSkeletalMeshDescriptor>(TEXT("Head"));
  HeadDescriptor->mbFaceFX = TRUE;
  HeadDescriptor->mCollisionType = 1;
  // Arm is the control: the same descriptor type as Head but without mbFaceFX, so any difference
  // between the two comes from that flag.
  AddMesh<UGSOComponentSkeletalMeshDescriptor>(TEXT("Arm"));
  AGloamSmartObject* Prop = Build();
  auto* Head = Cast<UGloamSkeletalMeshComponent>(Prop->FindComponentByName(FName(TEXT("Head"))));
  ASSERT_TRUE(Head) << "a talking mesh is the game's skeletal mesh";
  auto* FaceFX = Cast<UGloamNPCFaceFXComponent>(Prop->FindComponentByName(FName(NAME_FaceFXComponent)));
  ASSERT_TRUE(FaceFX);
  EXPECT_EQ(FaceFX->mFaceMesh, Head);
  EXPECT_TRUE(Prop->mCreatedComponents.ContainsItem(FaceFX));
  // The FaceFX entry has to come before its mesh in the list. A missing entry would give
  // INDEX_NONE, which is also less than Head's index, so this line depends on the ASSERT above
  // having found it.
  EXPECT_LT(Prop->FindComponentIndex(FName(NAME_FaceFXComponent)), Prop->FindComponentIndex(FName(TEXT("Head"))));
  UActorComponent* Arm = Prop->FindComponentByName(FName(TEXT("Arm")));
  ASSERT_TRUE(Arm);
  EXPECT_FALSE(Arm->IsA(UGloamSkeletalMeshComponent::StaticClass()));
  INT FaceFXCount = 0;
  // The comparison yields 0 or 1, so the sum counts the entries with that key, which a lookup by
  // name could not do because it stops at the first.
  for (const FGloamSOComponentEntry& Entry : Prop->mComponentList) FaceFXCount += Entry.mIdentifier == FName(NAME_FaceFXComponent);
  EXPECT_EQ(FaceFXCount, 1) << "only the talking mesh has one";
  // The skeletal base settings, then preset 1's (its flag word gains 0x12000 after losing 0x2000).
  EXPECT_EQ(Head->PrimitiveFlags2 & 0x1640u, 0x1640u);
  // 0x12000 is 0x10000 plus 0x2000, so the bit removed first is set again. This compares the full
  // word, while the checks on the primitive flags look at chosen bits.
  EXPECT_EQ(Head->SkeletalFlags, 0x12000u);
  EXPECT_EQ(Head->PrimitiveFlags1 & 0x20000u, 0x20000u);
}

TEST_F(SmartObjectComponentsTest, ADisabledDescriptorBuildsNothingAndAVariationThatDisablesAGroupDropsIt) {
  AddStatic(TEXT("Lid"), 1, TRUE);
  // A disabled descriptor still takes its place in the template's list: Lid is 0, Hidden 1 and
  // Body 2.
  AddStatic(TEXT("Hidden"))->mDisabled = TRUE;
  AddStatic(TEXT("Body"));
  AGloamSmartObject* Prop = Build();
  EXPECT_FALSE(Prop->FindComponentByName(FName(TEXT("Hidden"))));
  // The two groups are Lid's and Body's; the disabled mesh leaves no group behind either.
  ASSERT_EQ(Prop->mGroups.Num(), 2);

  auto* Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Package, FName(TEXT("NoBody")));
  Variation->mVersion = 1;
  Variation->mDefinitionTemplate = Template;
  // The variation addresses the template's Body with the same name, group and index 2, and sets
  // nothing else but the disabling. Lid has no descriptor here and so is built as the template has
  // it.
  auto* NoBody = ConstructObject<UGSOComponentStaticMeshDescriptor>(Variation);
  NoBody->mNameId = NoBody->mGroupName = FName(TEXT("Body"));
  NoBody->mDescriptorIndex = 2;
  NoBody->mDisabled = TRUE;
  Variation->mComponentDescriptorList.AddItem(NoBody);
  AGloamSmartObject* Varied = Level.Spawn<AGloamSmartObject>(FVector(200, 0, 0));
  Varied->mDefinition = Variation;
  Varied->Instantiate(TRUE);
  ASSERT_EQ(Varied->mGroups.Num(), 1);
  EXPECT_EQ(Varied->mGroups[0].mGroupName, FName(TEXT("Lid")));
  EXPECT_EQ(Varied->FindComponentIndex(FName(TEXT("Body"))), INDEX_NONE);
  // Equal counts catch a component left in the created list after its entry was removed.
  EXPECT_EQ(Varied->mCreatedComponents.Num(), Varied->mComponentList.Num()) << "the body's component went with its entry";
  EXPECT_EQ(Varied->mInteractivityLayers.Num(), 1) << "and its group's interactivity byte";
}

TEST_F(SmartObjectComponentsTest, TheComponentListAnswersByKeyFirstEntryFirst) {
  AddStatic(TEXT("Body"), 1, TRUE);
  AGloamSmartObject* Prop = Build();
  UActorComponent* Body = Prop->FindComponentByName(FName(TEXT("Body")));
  // The output starts with a marker name, so the test can tell a written key from an untouched
  // one. In the second call the marker must survive, which also rules out the output being reset
  // to None.
  FName Key(TEXT("Unchanged"));
  Prop->GetComponentName(Body, Key);
  EXPECT_EQ(Key, FName(TEXT("Body")));
  FName None(TEXT("Unchanged"));
  Prop->GetComponentName(Prop->mLightEnvironment, None);
  EXPECT_EQ(None, FName(TEXT("Unchanged"))) << "a component it does not hold leaves the output";
  UActorComponent* Extra = ConstructObject<UStaticMeshComponent>(Prop);
  // Adding under a key already in use keeps both entries rather than replacing the first.
  Prop->AddComponentEntry(Extra, FName(TEXT("Body")));
  EXPECT_EQ(Prop->FindComponentByName(FName(TEXT("Body"))), Body) << "the first entry of a key wins";
  // One call removes one entry, the first with that key. The lookup then moves on to Extra, and a
  // second call is needed before the key is gone.
  Prop->RemoveComponentEntry(FName(TEXT("Body")));
  EXPECT_EQ(Prop->FindComponentByName(FName(TEXT("Body"))), Extra);
  Prop->RemoveComponentEntry(FName(TEXT("Body")));
  EXPECT_EQ(Prop->FindComponentIndex(FName(TEXT("Body"))), INDEX_NONE);
}

// One static mesh stands beside two dynamic ones of different kinds, a static mesh and a skeletal
// mesh, so the sharing of the environment is checked across both component types.
TEST_F(SmartObjectComponentsTest, LightingModesChooseStaticLightingOrOneSharedLightEnvironment) {
  AddStatic(TEXT("Fixed"), 1, TRUE)->mLightShadowStrategy = GSOLIGHTSHADOW_Static;
  AddStatic(TEXT("Moving"), 1)->mLightShadowStrategy = GSOLIGHTSHADOW_Dynamic;
  AddMesh<UGSOComponentSkeletalMeshDescriptor>(TEXT("Arm"))->mLightShadowStrategy = GSOLIGHTSHADOW_Dynamic;
  AGloamSmartObject* Prop = Build();
  ASSERT_TRUE(Prop->mLightEnvironment) << "made for the dynamic meshes";
  EXPECT_TRUE(Prop->mCreatedComponents.ContainsItem(Prop->mLightEnvironment));
  INT Environments = 0;
  // The engine's list may contain empty slots, so the pointer is tested before IsA.
  for (UActorComponent* Each : Prop->Components) Environments += Each && Each->IsA(UDynamicLightEnvironmentComponent::StaticClass());
  EXPECT_EQ(Environments, 1) << "one for all its meshes";
  UPrimitiveComponent* Fixed = Component(Prop, TEXT("Fixed"));
  UPrimitiveComponent* Moving = Component(Prop, TEXT("Moving"));
  UPrimitiveComponent* Arm = Component(Prop, TEXT("Arm"));
  EXPECT_EQ(Fixed->LightEnvironment, nullptr);
  EXPECT_EQ(Fixed->PrimitiveFlags1 & ((1u << 9) | (1u << 23)), (1u << 9) | (1u << 23)) << "static, shadows of mode 0";
  EXPECT_EQ(Fixed->PrimitiveFlags2 & 0x4u, 0x4u);
  // Both dynamic meshes must point to the very same environment object. Their bit 2 must be clear,
  // the opposite of the static mesh's.
  for (UPrimitiveComponent* Lit : {Moving, Arm}) {
    EXPECT_EQ(Lit->LightEnvironment, Prop->mLightEnvironment);
    EXPECT_EQ(Lit->PrimitiveFlags1 & (1u << 30), 1u << 30);
    EXPECT_EQ(Lit->PrimitiveFlags2 & 0x4u, 0u);
  }
}

TEST_F(SmartObjectComponentsTest, MovingSwitchesTheMeshesToTheLightEnvironmentUntilRestored) {
  AddStatic(TEXT("Body"), 1, TRUE)->mLightShadowStrategy = GSOLIGHTSHADOW_StaticWithEnvironment;
  AGloamSmartObject* Prop = Build();
  ASSERT_TRUE(Prop->mLightEnvironment);
  // The value differs from the 1 expected after the restore, so both the copy to the mesh and its
  // reset are visible.
  Prop->mLightEnvironmentValue = 0.5f;
  UPrimitiveComponent* Body = Component(Prop, TEXT("Body"));
  Prop->UpdateMeshComponentVisibility(FALSE);
  EXPECT_TRUE(Prop->mSmartObjectFlags & SOF_DynamicLightingApplied);
  EXPECT_EQ(Body->LightEnvironment, Prop->mLightEnvironment);
  // Bit 31 is in the mask but not in the expected value, so it has to be clear. Passing TRUE below
  // swaps the pair: bit 31 set, bit 30 clear.
  EXPECT_EQ(Body->PrimitiveFlags1 & ((1u << 30) | (1u << 31) | (1u << 24)), (1u << 30) | (1u << 24));
  EXPECT_EQ(Body->LightEnvironmentValue, 0.5f);
  Prop->UpdateMeshComponentVisibility(TRUE);
  EXPECT_EQ(Body->PrimitiveFlags1 & ((1u << 30) | (1u << 31)), 1u << 31);
  // Restoring undoes the whole switch: the applied flag, the environment pointer, the value and
  // the static lighting bit. A flag left set would stop the next move from switching the mesh.
  Prop->RestoreMeshComponentLighting();
  EXPECT_FALSE(Prop->mSmartObjectFlags & SOF_DynamicLightingApplied) << "the next move switches again";
  EXPECT_EQ(Body->LightEnvironment, nullptr);
  EXPECT_EQ(Body->LightEnvironmentValue, 1.f);
  EXPECT_EQ(Body->PrimitiveFlags2 & 0x4u, 0x4u);
}

}  // namespace
