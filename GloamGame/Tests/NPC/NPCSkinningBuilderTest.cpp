// Dressing bodies from skinning definitions: which variant is worn, what the main mesh and the
// further parts get, the random extras, and an NPC's saved parts put back on by path.
#include "GloamAIControllerRecord.h"
#include "GloamNPCProps.h"
#include "GloamNPCSkinningBuilder.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshActor.h"
#include "TestLevelBuilder.h"
#include "UnAnimTree.h"
#include "UnMaterial.h"
#include "UnObjPackage.h"
#include "UnPhysicsAsset.h"
#include "UnProp.h"
#include "UnRandom.h"
#include "UnShaderPlatform.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// Seeds whose first draw is exactly 0, and one whose first draw is above 0.
constexpr INT SeedDrawingZero = 20057;
// Together the two seeds test a probability of 0 from both sides: a draw of exactly 0 does not
// exceed it, so the extra is taken, while a larger draw leaves it out.
constexpr INT SeedDrawingAboveZero = 20;

// Sets a shader platform for one scope. Saved is initialised before the constructor's body runs,
// so it holds the earlier platform, and the destructor puts that back even when a failed assertion
// leaves the test early. Without this, one test's platform would change which variants later tests
// may wear.
struct FScopedShaderPlatform {
  const EShaderPlatform Saved = GetRHIShaderPlatform();
  explicit FScopedShaderPlatform(EShaderPlatform _Platform) { SetRHIShaderPlatform(_Platform); }
  ~FScopedShaderPlatform() { SetRHIShaderPlatform(Saved); }
};

// Builds a small package of meshes, materials and animation assets from which the tests assemble
// their definitions. The object names matter, because the tests on saved parts look them up by
// path, such as SkinTestParts.Body. The random seed is fixed in SetUp so that each test starts
// from the same sequence.
class NPCSkinningBuilderTest : public ::testing::Test {
protected:
  void SetUp() override {
    Package = UPackage::CreatePackage(TEXT("SkinTestParts"));
    Body = MakeMesh(TEXT("Body"), TRUE);
    Helmet = MakeMesh(TEXT("Helmet"), TRUE);
    Cloak = MakeMesh(TEXT("Cloak"), FALSE);
    Spare = MakeMesh(TEXT("Spare"), FALSE);
    Cloth = ConstructObject<UMaterial>(Package, FName(TEXT("Cloth")));
    Metal = ConstructObject<UMaterial>(Package, FName(TEXT("Metal")));
    Physics = ConstructObject<UPhysicsAsset>(Package, FName(TEXT("BodyPhysics")));
    Tree = ConstructObject<UAnimTree>(Package, FName(TEXT("BodyTree")));
    Anims = ConstructObject<UAnimSet>(Package, FName(TEXT("BodyAnims")));
    appSrand(1);
  }

  // Root is bone 0, Spine bone 1 and Head bone 2. Head lies 100 + 60 = 160 units above the root in
  // the reference pose. A mesh made without a head also lacks HatSocket, so it can be worn on that
  // socket but cannot carry one.
  USkeletalMesh* MakeMesh(const TCHAR* _Name, UBOOL _bWithHead) {
    auto* Mesh = ConstructObject<USkeletalMesh>(Package, FName(_Name));
    Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Mesh->AddBone(FName(TEXT("Spine")), FName(TEXT("Root")), FVector(0, 0, 100));
    if (_bWithHead) {
      Mesh->AddBone(FName(TEXT("Head")), FName(TEXT("Spine")), FVector(0, 0, 60));
      Mesh->AddSocket(FName(TEXT("HatSocket")), FName(TEXT("Head")));
    }
    return Mesh;
  }

  static FGloamNPCSkinPart Part(USkeletalMesh* _Mesh, UMaterialInterface* _Material = nullptr) {
    FGloamNPCSkinPart Made;
    Made.mMesh = _Mesh;
    if (_Material) Made.mMaterials.AddItem(_Material);
    return Made;
  }
  static FGloamNPCSkinVariant Variant(const TCHAR* _Name, UBOOL _bRestricted, std::initializer_list<FGloamNPCSkinPart> _Parts) {
    FGloamNPCSkinVariant Made;
    Made.mName = FName(_Name);
    Made.mFlags = _bRestricted ? INT(FGloamNPCSkinVariant::SKINVARIANT_Restricted) : 0;
    for (const FGloamNPCSkinPart& Each : _Parts) Made.mParts.AddItem(Each);
    return Made;
  }
  UGloamNPCSkinningDefinition* MakeDefinition() {
    auto* Definition = ConstructObject<UGloamNPCSkinningDefinition>(Package);
    Definition->mOptions = UGloamNPCSkinningDefinition::SKINOPT_Enabled;
    // Spare is in none of the variants that the tests first build, so finding it on the main mesh
    // shows that the default body was used.
    Definition->mDefaultSkeletalMesh = Spare;
    Definition->mDefaultPhysicsAsset = Physics;
    Definition->mAnimTree = Tree;
    Definition->mAnimSets.AddItem(Anims);
    return Definition;
  }
  // A definition of variants A, B and C, each its own body; bit i of _RestrictedMask restricts the ith.
  UGloamNPCSkinningDefinition* MakeThreeVariants(DWORD _RestrictedMask) {
    // For example, the mask 0b101 restricts A and C and leaves only B free. The three meshes
    // differ, and the variants' indices are 0, 1 and 2 in this order.
    UGloamNPCSkinningDefinition* Definition = MakeDefinition();
    Definition->mVariants.AddItem(Variant(TEXT("A"), (_RestrictedMask & 1) != 0, {Part(Body)}));
    Definition->mVariants.AddItem(Variant(TEXT("B"), (_RestrictedMask & 2) != 0, {Part(Helmet)}));
    Definition->mVariants.AddItem(Variant(TEXT("C"), (_RestrictedMask & 4) != 0, {Part(Cloak)}));
    return Definition;
  }

  FTestLevelBuilder Level{TEXT("SkinningMap")};
  UPackage* Package = nullptr;
  USkeletalMesh* Body = nullptr;
  USkeletalMesh* Helmet = nullptr;
  USkeletalMesh* Cloak = nullptr;
  USkeletalMesh* Spare = nullptr;
  UMaterial* Cloth = nullptr;
  UMaterial* Metal = nullptr;
  UPhysicsAsset* Physics = nullptr;
  UAnimTree* Tree = nullptr;
  UAnimSet* Anims = nullptr;
};

TEST_F(NPCSkinningBuilderTest, AVariantOnceChosenIsKeptAndTheNextDrawGoesOnFromTheLastOne) {
  FScopedShaderPlatform LowLevel(SP_PCD3D_SM3);
  UGloamNPCSkinningDefinition* Definition = MakeThreeVariants(0);
  // The draw goes on from the last one: 1 is followed by 2. That result is stored as the chosen
  // variant, so the second call returns it without drawing again.
  Definition->mLastRandomVariant = 1;
  EXPECT_EQ(ChooseSkinningVariant(Definition, NAME_None), 2);
  EXPECT_EQ(ChooseSkinningVariant(Definition, NAME_None), 2) << "re-dressed, it keeps its variant";
  // Only the choice is forgotten, not the last draw. That is 2 by now, and the next index, 3,
  // wraps round to 0.
  Definition->mChosenVariant = INDEX_NONE;
  EXPECT_EQ(ChooseSkinningVariant(Definition, NAME_None), 0) << "after the last one comes the first";
  EXPECT_EQ(Definition->mLastRandomVariant, 0);

  // A key names its variant, whatever was chosen before.
  EXPECT_EQ(ChooseSkinningVariant(Definition, FName(TEXT("B"))), 1);
  // The key also replaces the stored choice, which was 0 before.
  EXPECT_EQ(Definition->mChosenVariant, 1);
}

TEST_F(NPCSkinningBuilderTest, RestrictedVariantsAreWornOnlyOnTheHigherRenderingLevels) {
  // The last draw is set to 1, so each search starts at 2 and goes round. With mask 0b101 on the
  // low level it passes over 2 and 0 and ends at 1. With 0b001 and key A the key is refused and 2,
  // which is free, is taken. With 0b111 the low level finds nothing in one round, while a level
  // that allows restricted variants takes 2 at once.
  struct FCase {
    EShaderPlatform Platform;
    DWORD RestrictedMask;
    const TCHAR* Key;
    INT Expected;
  } const Cases[] = {
      // One unrestricted variant among restricted ones is the one worn.
      {SP_PCD3D_SM3, 0b101, nullptr, 1},
      // A restricted key is not taken below level 4: the draw goes on from the last one instead.
      {SP_PCD3D_SM3, 0b001, TEXT("A"), 2},
      {SP_PCD3D_SM4, 0b001, TEXT("A"), 0},
      {SP_PCMANTLE, 0b111, nullptr, 2},
      {SP_PCOGL, 0b111, nullptr, INDEX_NONE},
      // Every variant restricted and not allowed: one round and no variant, rather than a search
      // that never ends.
      {SP_PCD3D_SM3, 0b111, nullptr, INDEX_NONE},
  };
  for (const FCase& Case : Cases) {
    FScopedShaderPlatform Level(Case.Platform);
    // A definition keeps the variant chosen for it, so each case needs a new one; otherwise the
    // first result would be returned again.
    UGloamNPCSkinningDefinition* Definition = MakeThreeVariants(Case.RestrictedMask);
    Definition->mLastRandomVariant = 1;
    EXPECT_EQ(ChooseSkinningVariant(Definition, Case.Key ? FName(Case.Key) : NAME_None), Case.Expected)
        << "platform " << (INT)Case.Platform << " mask " << Case.RestrictedMask;
  }
}

TEST_F(NPCSkinningBuilderTest, WithoutAVariantToWearTheMainMeshWearsTheDefaultBody) {
  FScopedShaderPlatform LowLevel(SP_PCD3D_SM3);
  auto* Actor = Level.Spawn<ASkeletalMeshActor>(FVector());
  USkeletalMeshComponent* Main = Actor->SkeletalMeshComponent;

  // No variants at all: no draw (nothing to take a remainder of).
  UGloamNPCSkinningDefinition* Empty = MakeDefinition();
  // False means that no variant was worn, not that nothing happened: the default body is still put
  // on the main mesh.
  EXPECT_FALSE(ApplySkinningDefinition(Main, Empty, nullptr, Actor));
  EXPECT_EQ(Main->SkeletalMesh, Spare);

  // Puts another mesh on first, since the main mesh already wears Spare and an unchanged result
  // would prove nothing.
  Main->SetSkeletalMesh(Body);
  EXPECT_FALSE(ApplySkinningDefinition(Main, MakeThreeVariants(0b111), nullptr, Actor));
  EXPECT_EQ(Main->SkeletalMesh, Spare);

  // A definition that is not enabled is taken as it is.
  UGloamNPCSkinningDefinition* Disabled = MakeThreeVariants(0);
  Disabled->mOptions = 0;
  Main->SetSkeletalMesh(Body);
  // Here the call succeeds without touching anything: the mesh put on just before stays, and no
  // variant is drawn or stored.
  EXPECT_TRUE(ApplySkinningDefinition(Main, Disabled, nullptr, Actor));
  EXPECT_EQ(Main->SkeletalMesh, Body);
  EXPECT_EQ(Disabled->mChosenVariant, INDEX_NONE);
}

TEST_F(NPCSkinningBuilderTest, TheFirstPartIsTheMainMeshAndEveryOtherAMeshThatPosesWithIt) {
  UGloamNPCSkinningDefinition* Definition = MakeDefinition();
  // The first part dresses the main mesh itself, so it does not show up in Parts. Only the parts
  // after it get components of their own.
  Definition->mVariants.AddItem(Variant(TEXT("Guard"), FALSE, {Part(Body, Cloth), Part(Helmet, Metal)}));
  Definition->mBaseParts.AddItem(Part(Cloak));
  Definition->mAltBaseParts.AddItem(Part(Helmet));
  auto* Actor = Level.Spawn<ASkeletalMeshActor>(FVector());
  USkeletalMeshComponent* Main = Actor->SkeletalMeshComponent;

  TArray<USkeletalMeshComponent*> Parts;
  ASSERT_TRUE(ApplySkinningDefinition(Main, Definition, nullptr, Actor, &Parts));
  EXPECT_EQ(Main->SkeletalMesh, Body);
  EXPECT_EQ(Main->GetMaterial(0), Cloth);
  EXPECT_EQ(Main->PhysicsAsset, Physics);
  EXPECT_EQ(Main->AnimTreeTemplate, Tree);
  ASSERT_EQ(Main->AnimSets.Num(), 1);
  EXPECT_EQ(Main->AnimSets(0), Anims);
  // The variant's second part, then the normal build's base part.
  ASSERT_EQ(Parts.Num(), 2);
  EXPECT_EQ(Parts(0)->SkeletalMesh, Helmet);
  EXPECT_EQ(Parts(0)->GetMaterial(0), Metal);
  EXPECT_EQ(Parts(1)->SkeletalMesh, Cloak);
  for (USkeletalMeshComponent* Each : Parts) {
    // The main component leads the pose and the shadow of each further part, and the actor's
    // component list holds them all.
    EXPECT_EQ(Each->ParentAnimComponent, Main);
    EXPECT_EQ(Each->ShadowParent, Main);
    EXPECT_TRUE(Actor->Components.ContainsItem(Each));
  }

  // The helmet poses as the body does, bone by bone.
  Main->ResetToRefPose();
  // Bone 2 is Head in both meshes. Its local offset from Spine becomes (10, 0, 60), and with Spine
  // 100 above the root the helmet's head bone must end up at X 10 and Z 160.
  FBoneAtom Bent = Main->LocalAtoms[2];
  Bent.Translation = FVector(10, 0, 60);
  Main->SetBoneAtom(2, Bent);
  Parts(0)->UpdateAnimation(0.f);
  EXPECT_NEAR(Parts(0)->SpaceBases[2].GetOrigin().X, 10.f, 1e-3f);
  EXPECT_NEAR(Parts(0)->SpaceBases[2].GetOrigin().Z, 160.f, 1e-3f);

  // The other build takes the second base set; told to, the main mesh keeps its tree and state.
  Main->SetAnimTreeTemplate(nullptr);
  Main->SetAnimSets(TArray<UAnimSet*>());
  // Emptied by the test, so that the count below covers only the parts of the second call.
  Parts.Empty();
  // The argument TRUE selects the alternative base parts, so the last part is now the helmet
  // instead of the cloak. The variant's own second part comes first in either build.
  ASSERT_TRUE(ApplySkinningDefinition(Main, Definition, nullptr, Actor, &Parts, NAME_None, TRUE,
                                      SKINSKIP_AnimTree | SKINSKIP_KeepState));
  ASSERT_EQ(Parts.Num(), 2);
  EXPECT_EQ(Parts(1)->SkeletalMesh, Helmet);
  EXPECT_EQ(Main->AnimTreeTemplate, nullptr);
  EXPECT_EQ(Main->AnimSets.Num(), 0);
}

TEST_F(NPCSkinningBuilderTest, ARandomExtraIsTakenWhenTheDrawDoesNotExceedItsProbability) {
  // The comparison lets equality through: a probability of 0 still takes the extra on a draw of
  // exactly 0. The same seed, whose draw lies above 0, then fails against 0 and passes against 1.
  struct FCase {
    FLOAT Probability;
    INT Seed;
    UBOOL bTaken;
  } const Cases[] = {
      {0.f, SeedDrawingZero, TRUE},
      {0.f, SeedDrawingAboveZero, FALSE},
      {1.f, SeedDrawingAboveZero, TRUE},
  };
  for (const FCase& Case : Cases) {
    UGloamNPCSkinningDefinition* Definition = MakeDefinition();
    Definition->mVariants.AddItem(Variant(TEXT("Plain"), FALSE, {Part(Body)}));
    // Chosen already, so that the slot's draw is the first one.
    Definition->mChosenVariant = 0;
    FGloamNPCSkinAttachmentSlot Slot;
    Slot.mProbability = Case.Probability;
    Slot.mCandidates.AddItem(Cloak);
    Slot.mSocket = FName(TEXT("HatSocket"));
    Definition->mRandomAttachments.AddItem(Slot);
    // A slot without candidates is passed over, whatever the draw.
    FGloamNPCSkinAttachmentSlot Empty;
    Empty.mProbability = 1.f;
    Definition->mRandomAttachments.AddItem(Empty);

    auto* Actor = Level.Spawn<ASkeletalMeshActor>(FVector());
    TArray<USkeletalMeshComponent*> Parts;
    // Seeded as late as possible, so that building the definition and spawning the actor cannot
    // use up the draw that the case depends on.
    appSrand(Case.Seed);
    ASSERT_TRUE(ApplySkinningDefinition(Actor->SkeletalMeshComponent, Definition, nullptr, Actor, &Parts));
    ASSERT_EQ(Parts.Num(), Case.bTaken ? 1 : 0) << "probability " << Case.Probability << " seed " << Case.Seed;
    if (Case.bTaken) {
      EXPECT_EQ(Parts(0)->SkeletalMesh, Cloak);
      // The slot names a socket, but the attachment is found under the bone that the socket sits
      // on, which is Head for HatSocket.
      EXPECT_TRUE(Actor->SkeletalMeshComponent->IsComponentAttached(Parts(0), FName(TEXT("Head"))));
    }
  }
}

TEST_F(NPCSkinningBuilderTest, AnNPCRecordsWhatItWearsAndIsDressedAgainFromTheRecordByPath) {
  UGloamNPCSkinningDefinition* Definition = MakeDefinition();
  Definition->mVariants.AddItem(Variant(TEXT("Guard"), FALSE, {Part(Body, Cloth), Part(Helmet, Metal)}));
  FGloamNPCSkinAttachmentSlot Slot;
  // A probability of 1 takes the extra on any draw, so this test needs no particular seed.
  Slot.mProbability = 1.f;
  Slot.mCandidates.AddItem(Cloak);
  Slot.mSocket = FName(TEXT("HatSocket"));
  Definition->mRandomAttachments.AddItem(Slot);

  auto* NPC = Level.Spawn<AGloamPawn_NPC>(FVector(0, 0, 100));
  ASSERT_NE(NPC, nullptr);
  // The main mesh component is made and attached by hand, and NPC->Mesh is pointed at it before
  // the dressing begins.
  auto* Main = ConstructObject<USkeletalMeshComponent>(NPC);
  NPC->Mesh = Main;
  NPC->AttachComponent(Main);
  ASSERT_TRUE(ApplySkinningDefinition(Main, Definition, nullptr, NPC));
  // One record for each thing worn, in order: the main mesh, the variant's further part and the
  // extra. The extra's record is marked by mFlag0 and carries its socket name, which is what puts
  // it back in the right place later.
  ASSERT_EQ(NPC->mSkinParts.Num(), 3);
  EXPECT_EQ(NPC->mSkinParts(0).mMeshPath, FString(TEXT("SkinTestParts.Body")));
  ASSERT_EQ(NPC->mSkinParts(0).mMaterialPaths.Num(), 1);
  EXPECT_EQ(NPC->mSkinParts(0).mMaterialPaths(0), FString(TEXT("SkinTestParts.Cloth")));
  EXPECT_EQ(NPC->mSkinParts(1).mMeshPath, FString(TEXT("SkinTestParts.Helmet")));
  EXPECT_EQ(NPC->mSkinParts(2).mMeshPath, FString(TEXT("SkinTestParts.Cloak")));
  EXPECT_TRUE(NPC->mSkinParts(2).mFlag0) << "the extra";
  EXPECT_EQ(NPC->mSkinParts(2).mPartName, FString(TEXT("HatSocket")));
  ASSERT_EQ(NPC->mSocketAttachments.Num(), 1);
  EXPECT_EQ(NPC->mSocketAttachments(0).mMesh, Cloak);

  // Another NPC of the same record wears exactly that, whatever its definition would draw now.
  TArray<FGloamAISkinPartRecord> Saved = NPC->mSkinParts;
  // Both changes would show if the definition were used again: the main mesh would be Spare and
  // there would be no extra. Body and Cloak can therefore only come from the saved records.
  Definition->mVariants(0).mParts(0).mMesh = Spare;
  Definition->mRandomAttachments.Empty();
  auto* Again = Level.Spawn<AGloamPawn_NPC>(FVector(300, 0, 100));
  auto* AgainMain = ConstructObject<USkeletalMeshComponent>(Again);
  Again->Mesh = AgainMain;
  Again->AttachComponent(AgainMain);
  TArray<USkeletalMeshComponent*> Parts;
  ASSERT_TRUE(ApplySkinningDefinition(AgainMain, Definition, &Saved, Again, &Parts));
  EXPECT_EQ(AgainMain->SkeletalMesh, Body);
  EXPECT_EQ(AgainMain->GetMaterial(0), Cloth);
  // Only the helmet is listed as a part here. The cloak, restored as an extra, is found among the
  // pawn's socket attachments instead.
  ASSERT_EQ(Parts.Num(), 1);
  EXPECT_EQ(Parts(0)->SkeletalMesh, Helmet);
  EXPECT_EQ(Parts(0)->GetMaterial(0), Metal);
  ASSERT_EQ(Again->mSocketAttachments.Num(), 1);
  EXPECT_EQ(Again->mSocketAttachments(0).mMesh, Cloak);
}

TEST_F(NPCSkinningBuilderTest, ASavedPathPutsOnlyASkeletalMeshOrAMaterialOnTheBody) {
  UGloamNPCSkinningDefinition* Definition = MakeDefinition();
  Definition->mVariants.AddItem(Variant(TEXT("Guard"), FALSE, {Part(Body)}));
  auto* Actor = Level.Spawn<ASkeletalMeshActor>(FVector());
  USkeletalMeshComponent* Main = Actor->SkeletalMeshComponent;

  TArray<FGloamAISkinPartRecord> Saved;
  // Each of these references is used only until the next AddZeroed, which may move the array's
  // storage. Keep that order when adding records: set all the fields of one before adding the
  // next.
  FGloamAISkinPartRecord& First = Saved(Saved.AddZeroed(1));
  First.mMeshPath = TEXT("SkinTestParts.Body");
  // A material's path in the mesh's place, a mesh's in the material's.
  First.mMaterialPaths.AddItem(TEXT("SkinTestParts.Helmet"));
  First.mMaterialPaths.AddItem(TEXT("SkinTestParts.Metal"));
  FGloamAISkinPartRecord& NotAMesh = Saved(Saved.AddZeroed(1));
  NotAMesh.mMeshPath = TEXT("SkinTestParts.Cloth");
  FGloamAISkinPartRecord& Unknown = Saved(Saved.AddZeroed(1));
  Unknown.mMeshPath = TEXT("NoSuchPackage.Body");
  FGloamAISkinPartRecord& NoPackage = Saved(Saved.AddZeroed(1));
  // A bare object name without a package in front does not find the mesh, although an object named
  // Body exists.
  NoPackage.mMeshPath = TEXT("Body");
  FGloamAISkinPartRecord& Last = Saved(Saved.AddZeroed(1));
  Last.mMeshPath = TEXT("SkinTestParts.Cloak");

  TArray<USkeletalMeshComponent*> Parts;
  // Three of the five records name no usable mesh, which makes the result false, but dressing goes
  // on through the list all the same.
  EXPECT_FALSE(ApplySkinningDefinition(Main, Definition, &Saved, Actor, &Parts)) << "some saved meshes were not found";
  EXPECT_EQ(Main->SkeletalMesh, Body);
  // The path that named a mesh leaves its slot empty but still takes it up, so Metal stays in slot
  // 1 and does not move down to 0.
  EXPECT_EQ(Main->GetMaterial(0), nullptr);
  EXPECT_EQ(Main->GetMaterial(1), Metal);
  ASSERT_EQ(Parts.Num(), 1) << "the entries after the missing ones are still worn";
  EXPECT_EQ(Parts(0)->SkeletalMesh, Cloak);
}

TEST_F(NPCSkinningBuilderTest, APlacedBodyIsDressedAgainWhenItsDefinitionChanges) {
  UGloamNPCSkinningDefinition* Definition = MakeDefinition();
  Definition->mVariants.AddItem(Variant(TEXT("Guard"), FALSE, {Part(Body, Cloth), Part(Helmet)}));
  auto* Actor = Level.Spawn<AGloamSkeletalMeshNPC>(FVector());
  ASSERT_NE(Actor, nullptr);
  USkeletalMeshComponent* Main = Actor->SkeletalMeshComponent;
  // Counts the skeletal mesh components on the actor, which is how the test sees whether old parts
  // were removed: 2 for the main mesh with its helmet, and 1 for the main mesh alone.
  auto CountMeshes = [Actor]() {
    INT Count = 0;
    for (UActorComponent* Component : Actor->Components) Count += Component->IsA(USkeletalMeshComponent::StaticClass()) ? 1 : 0;
    return Count;
  };
  UProperty* DefinitionProperty = FindField<UProperty>(AGloamSkeletalMeshNPC::StaticClass(), TEXT("mSkinningDefinition"));
  UProperty* OtherProperty = FindField<UProperty>(AGloamSkeletalMeshNPC::StaticClass(), TEXT("mSecondaryComponent"));
  ASSERT_TRUE(DefinitionProperty && OtherProperty);

  Actor->mSkinningDefinition = Definition;
  FPropertyChangedEvent Other;
  Other.Property = OtherProperty;
  // The definition is already assigned at this point, so the empty mesh shows that the property
  // named in the event decides and not the state of the actor.
  Actor->PostEditChangeProperty(Other);
  EXPECT_EQ(Main->SkeletalMesh, nullptr) << "another property's change is not the definition's";

  FPropertyChangedEvent Changed;
  Changed.Property = DefinitionProperty;
  Actor->PostEditChangeProperty(Changed);
  EXPECT_EQ(Main->SkeletalMesh, Body);
  EXPECT_FALSE(Main->HiddenGame);
  EXPECT_FALSE(Actor->mSecondaryComponent->HiddenGame);
  EXPECT_EQ(CountMeshes(), 2);
  // A change that names no property dresses it again, the old parts taken off first.
  FPropertyChangedEvent Unnamed;
  // If the helmet from the first dressing were left on, this would count 3 instead of 2.
  Actor->PostEditChangeProperty(Unnamed);
  EXPECT_EQ(CountMeshes(), 2);

  // With no definition left the further part is taken off, while the main and secondary components
  // stay on the actor and are only hidden. The earlier dressing had made both visible.
  Actor->mSkinningDefinition = nullptr;
  Actor->PostEditChangeProperty(Changed);
  EXPECT_EQ(CountMeshes(), 1);
  EXPECT_TRUE(Main->HiddenGame);
  EXPECT_TRUE(Actor->mSecondaryComponent->HiddenGame);
}

}  // namespace
