// Skinning definitions with kits: upgrades on load, section resolution, the section-name check,
// effect material variants, cooking, the generic equipment templates, the choice of a kit outfit
// and dressing in it.
#include "GSOMarkerKinds.h"
#include "GloamAIControllerRecord.h"
#include "GloamKitDefinition.h"
#include "GloamNPCSkinningBuilder.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnMaterial.h"
#include "UnObjArchive.h"
#include "UnObjPackage.h"
#include "UnRandom.h"
#include "UnShaderPlatform.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

namespace {

// Scopes may be nested: a test that makes Older and then Current unwinds them in reverse, so
// Current puts back SM3 and Older puts back the platform from before the test.
struct FScopedKitShaderPlatform {
  // A member initializer runs before the constructor's body, so this reads the old platform before
  // the new one is set.
  const EShaderPlatform Saved = GetRHIShaderPlatform();
  explicit FScopedKitShaderPlatform(EShaderPlatform _Platform) { SetRHIShaderPlatform(_Platform); }
  ~FScopedKitShaderPlatform() { SetRHIShaderPlatform(Saved); }
};

FName N(const TCHAR* _Name) { return FName(_Name); }

// The fixture makes only a package with meshes and materials. Tests that dress an actor build
// their own level.
class NPCKitDefinitionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // This package name is the first half of the mesh and material paths expected in the skin part
    // records.
    Package = UPackage::CreatePackage(TEXT("KitTestParts"));
    Body = MakeMesh(TEXT("KitBody"));
    Hat = MakeMesh(TEXT("KitHat"));
    Hood = MakeMesh(TEXT("KitHood"));
    Base = MakeMesh(TEXT("KitBase"));
    Cloth = ConstructObject<UMaterial>(Package, N(TEXT("KitCloth")));
    Felt = ConstructObject<UMaterial>(Package, N(TEXT("KitFelt")));
    // Named like KitFelt with _RFX added and placed in the same package, so it is found as the
    // felt's effect variant. KitCloth gets no such sibling, which gives the tests both cases.
    FeltEffect = ConstructObject<UMaterial>(Package, N(TEXT("KitFelt_RFX")));
    // A fixed seed makes the draw for the first kit part the same on every run.
    appSrand(1);
  }

  USkeletalMesh* MakeMesh(const TCHAR* _Name) {
    auto* Mesh = ConstructObject<USkeletalMesh>(Package, FName(_Name));
    Mesh->AddBone(N(TEXT("Root")), NAME_None, FVector());
    // The hooded outfit hangs its hood from this bone, so every mesh that serves as the main mesh
    // there needs it.
    Mesh->AddBone(N(TEXT("Head")), N(TEXT("Root")), FVector(0, 0, 160));
    return Mesh;
  }
  // Without a material the section's list stays empty instead of holding a null entry. The hood is
  // made this way.
  static FGloamKitSection Section(const TCHAR* _Name, USkeletalMesh* _Mesh, UMaterialInterface* _Material = nullptr) {
    FGloamKitSection Made;
    Made.mName = N(_Name);
    Made.mMesh = _Mesh;
    if (_Material) Made.mMaterials.AddItem(_Material);
    return Made;
  }
  // The bone is written to every section of the part, the first included. For "Hooded" the body
  // carries "Head" as well, yet it becomes the main mesh and hangs from nothing.
  static FGloamKitPart Part(const TCHAR* _Name, std::initializer_list<const TCHAR*> _Sections, DWORD _Flags = 0,
                            const TCHAR* _Bone = nullptr) {
    FGloamKitPart Made;
    Made.mName = N(_Name);
    Made.mFlags = _Flags;
    for (const TCHAR* Name : _Sections) {
      FGloamKitSectionRef Reference;
      // Only the name is filled in. The index and the resolved pointer come later, from
      // ResolveSections.
      Reference.mSectionName = N(Name);
      if (_Bone) Reference.mAttachBone = N(_Bone);
      Made.mSections.AddItem(Reference);
    }
    return Made;
  }
  // Sections Body, Hat and Hood; outfits "Hatted" (body and hat) and "Hooded" (body and hood, the
  // hood hung from the head).
  UGloamKitDefinition* MakeKit(UObject* _Outer) {
    // The tests count on this order: sections Body 0, Hat 1 and Hood 2, outfits Hatted 0 and
    // Hooded 1.
    auto* Kit = ConstructObject<UGloamKitDefinition>(_Outer);
    Kit->mSectionList.AddItem(Section(TEXT("Body"), Body, Cloth));
    Kit->mSectionList.AddItem(Section(TEXT("Hat"), Hat, Felt));
    Kit->mSectionList.AddItem(Section(TEXT("Hood"), Hood));
    Kit->mParts.AddItem(Part(TEXT("Hatted"), {TEXT("Body"), TEXT("Hat")}));
    Kit->mParts.AddItem(Part(TEXT("Hooded"), {TEXT("Body"), TEXT("Hood")}, 0, TEXT("Head")));
    return Kit;
  }
  // Resolved parts point straight into the kit's mSectionList, so add sections before calling
  // this: a growing array may move its elements and leave the pointers behind.
  UGloamNPCSkinningDefinition* MakeDefinition(UGloamKitDefinition* _Kit) {
    auto* Definition = ConstructObject<UGloamNPCSkinningDefinition>(Package);
    Definition->mOptions = UGloamNPCSkinningDefinition::SKINOPT_Enabled;
    Definition->mDefaultSkeletalMesh = Base;
    Definition->mKitDefinition = _Kit;
    if (_Kit) _Kit->ResolveSections();
    return Definition;
  }

  UPackage* Package = nullptr;
  USkeletalMesh* Body = nullptr;
  USkeletalMesh* Hat = nullptr;
  USkeletalMesh* Hood = nullptr;
  USkeletalMesh* Base = nullptr;
  UMaterial* Cloth = nullptr;
  UMaterial* Felt = nullptr;
  UMaterial* FeltEffect = nullptr;
};

TEST_F(NPCKitDefinitionTest, OlderDataIsUpgradedAsItLoads) {
  // The versions sit at the limits. 119 still has its dressing option replaced by 2, while 120
  // keeps the saved 7. At 38 the old-data option is added as well.
  struct FCase {
    INT Version;
    DWORD ExpectedOptions;
    BYTE ExpectedDressingOption;
  } const Cases[] = {
      {38, UGloamNPCSkinningDefinition::SKINOPT_Enabled | UGloamNPCSkinningDefinition::SKINOPT_OldData, 2},
      {119, UGloamNPCSkinningDefinition::SKINOPT_Enabled, 2},
      {120, UGloamNPCSkinningDefinition::SKINOPT_Enabled, 7},
  };
  for (const FCase& Case : Cases) {
    UGloamNPCSkinningDefinition* Saved = MakeDefinition(nullptr);
    // 7 differs from the upgraded value 2, so the result shows whether the saved value was kept or
    // replaced.
    Saved->mDressingOption = 7;
    TArray<BYTE> Bytes;
    {
      FObjectWriter Writer(Bytes);
      // Writer and reader get the same version, so that both follow the same layout if
      // serialization depends on it.
      Writer.SetLicenseeVer(Case.Version);
      Saved->Serialize(Writer);
    }
    auto* Loaded = ConstructObject<UGloamNPCSkinningDefinition>(Package);
    FObjectReader Reader(Bytes);
    Reader.SetLicenseeVer(Case.Version);
    Loaded->Serialize(Reader);
    EXPECT_EQ(Loaded->mOptions, Case.ExpectedOptions) << "version " << Case.Version;
    EXPECT_EQ(Loaded->mDressingOption, Case.ExpectedDressingOption) << "version " << Case.Version;
  }
}

TEST_F(NPCKitDefinitionTest, ResolutionStopsAtTheFirstMissingSectionAndSkipsPartsTheRendererCannotShow) {
  FScopedKitShaderPlatform Older(SP_PCD3D_SM3);
  auto* Kit = ConstructObject<UGloamKitDefinition>(Package);
  Kit->mSectionList.AddItem(Section(TEXT("Body"), Body));
  Kit->mSectionList.AddItem(Section(TEXT("Hat"), Hat));
  // On the older renderer this first part is passed over and does not stop the resolution: the
  // broken part after it is still reached.
  Kit->mParts.AddItem(Part(TEXT("CurrentGen"), {TEXT("Hat")}, FGloamKitPart::KITPART_CurrentGenOnly));
  Kit->mParts.AddItem(Part(TEXT("Broken"), {TEXT("Body"), TEXT("Missing")}));
  Kit->mParts.AddItem(Part(TEXT("Later"), {TEXT("Hat")}));
  // What the skipped and the later outfit had before.
  const FGloamKitSection Stale;
  Kit->mParts(0).mResolvedSections.AddItem(&Stale);
  Kit->mParts(2).mResolvedSections.AddItem(&Stale);

  // Made without the kit, because MakeDefinition would resolve it at once. Here PostLoad has to do
  // that.
  UGloamNPCSkinningDefinition* Definition = MakeDefinition(nullptr);
  Definition->mKitDefinition = Kit;
  Definition->PostLoad();

  const FGloamKitPart& CurrentGen = Kit->mParts(0);
  ASSERT_EQ(CurrentGen.mResolvedSections.Num(), 1);
  EXPECT_EQ(CurrentGen.mResolvedSections(0), &Stale) << "an older renderer leaves a current-generation outfit alone";
  const FGloamKitPart& Broken = Kit->mParts(1);
  // The missing section leaves a null entry instead of shortening the list, so code that reads a
  // part after a failed resolution must expect a null.
  ASSERT_EQ(Broken.mResolvedSections.Num(), 2);
  EXPECT_EQ(Broken.mResolvedSections(0), &Kit->mSectionList(0));
  EXPECT_EQ(Broken.mSections(0).mSectionIndex, 0);
  EXPECT_EQ(Broken.mResolvedSections(1), nullptr);
  ASSERT_EQ(Kit->mParts(2).mResolvedSections.Num(), 1);
  EXPECT_EQ(Kit->mParts(2).mResolvedSections(0), &Stale) << "resolution stopped at the missing section";

  // A current-generation renderer resolves the first outfit too.
  FScopedKitShaderPlatform Current(SP_PCD3D_SM5);
  // The result is still false because "Broken" still names a missing section, but the first part
  // was resolved before that point and now points to the hat instead of the stale section.
  EXPECT_FALSE(Kit->ResolveSections());
  EXPECT_EQ(Kit->mParts(0).mResolvedSections(0), &Kit->mSectionList(1));
}

TEST_F(NPCKitDefinitionTest, EnteringASectionNameNotInTheListShowsTheMessageOncePerChange) {
  UGloamKitDefinition* Kit = MakeKit(Package);
  // One map for one edited object, giving the array index under each property name.
  TArray<TMap<FString, INT>> Indices(1);
  FPropertyChangedEvent Edit;
  Edit.ArrayIndicesPerObject = &Indices;
  // The member property is the outer array of the kit and the property is the inner one, which
  // belongs to the part struct. Together with the indices they lead to the edited entry.
  Edit.MemberProperty = FindField<UProperty>(Kit->GetClass(), TEXT("mParts"));
  Edit.Property = FindField<UProperty>(TStructTraits<FGloamKitPart>::StaticStruct(), TEXT("mSections"));
  ASSERT_TRUE(Edit.MemberProperty && Edit.Property);
  // Both indices are 1, which leads to mParts(1).mSections(1), the hood of "Hooded".
  Indices[0].Set(FString(TEXT("mParts")), 1);
  Indices[0].Set(FString(TEXT("mSections")), 1);
  // The tests compare with this count, so boxes shown earlier do not matter.
  const size_t Before = GetShownMessageBoxes().size();

  Kit->PostEditChangeProperty(Edit);
  EXPECT_EQ(GetShownMessageBoxes().size(), Before) << "Hood is a section of the kit";

  Kit->mParts(1).mSections(1).mSectionName = N(TEXT("Cape"));
  Kit->PostEditChangeProperty(Edit);
  std::vector<std::string> Shown = GetShownMessageBoxes();
  ASSERT_EQ(Shown.size(), Before + 1);
  EXPECT_EQ(Shown.back(), "Gloam: Invalid section name specified, please chose a name from the section list.");
  EXPECT_EQ(Kit->mParts(1).mSections(1).mSectionName, N(TEXT("Cape"))) << "the change itself stays";
  // The flag is down again once the message has been shown. Left up, it would silence the message
  // for every later change.
  EXPECT_EQ(Kit->mKitFlags & UGloamKitDefinition::KITFLAG_ValidationMessageUp, 0u);

  // While the message is up, a further notification shows nothing.
  Kit->mKitFlags |= UGloamKitDefinition::KITFLAG_ValidationMessageUp;
  Kit->PostEditChangeProperty(Edit);
  // Cleared again, or the silence of the two checks below could come from the flag instead of from
  // their own cause.
  Kit->mKitFlags = 0;
  // An empty name, and a change that is not a value set, show nothing either.
  Edit.ChangeType = PCT_ArrayInsert;
  Kit->PostEditChangeProperty(Edit);
  // The type goes back to what it was, so that only the empty name can explain the silence this
  // time.
  Edit.ChangeType = PCT_Unspecified;
  Kit->mParts(1).mSections(1).mSectionName = NAME_None;
  Kit->PostEditChangeProperty(Edit);
  EXPECT_EQ(GetShownMessageBoxes().size(), Before + 1);
}

TEST_F(NPCKitDefinitionTest, AMaterialWithAnEffectSiblingInItsPackageIsReplacedByIt) {
  TArray<UMaterialInterface*> Materials;
  Materials.AddItem(Felt);
  // A null entry stays null in its place. The result keeps the length and order of the input, so
  // index i still means the same material slot.
  Materials.AddItem(nullptr);
  Materials.AddItem(Cloth);
  TArray<UMaterialInterface*> Variants;
  GetEffectMaterialVariants(Materials, Variants);
  ASSERT_EQ(Variants.Num(), 3);
  EXPECT_EQ(Variants(0), FeltEffect);
  EXPECT_EQ(Variants(1), nullptr);
  EXPECT_EQ(Variants(2), Cloth) << "no KitCloth_RFX";
}

TEST_F(NPCKitDefinitionTest, CookingDropsSectionMeshesOnlyOfAKitInTheDefinitionsOwnPackage) {
  UPackage* Shared = UPackage::CreatePackage(TEXT("KitTestShared"));
  // The section meshes depend on the kit's package alone. The base mesh goes only when the kit is
  // the definition's own and there is a combined mesh: the first case lacks the mesh, the third
  // the kit.
  struct FCase {
    UBOOL bOwnKit;
    UBOOL bCombinedMesh;
    UBOOL bSectionsDropped;
    UBOOL bBaseDropped;
  } const Cases[] = {
      {TRUE, FALSE, TRUE, FALSE},
      {TRUE, TRUE, TRUE, TRUE},
      {FALSE, TRUE, FALSE, FALSE},
  };
  for (const FCase& Case : Cases) {
    // All cases share these meshes and cooking may mark them transient. Without the reset, the
    // third case would see the marks left by the second.
    Body->ClearFlags(RF_Transient);
    Base->ClearFlags(RF_Transient);
    // The outer decides which package the kit belongs to, and that is the only difference between
    // an own and a shared kit here.
    UGloamKitDefinition* Kit = MakeKit(Case.bOwnKit ? static_cast<UObject*>(Package) : Shared);
    UGloamNPCSkinningDefinition* Definition = MakeDefinition(Kit);
    // Which mesh it is does not matter, only that the field is not null.
    if (Case.bCombinedMesh) Definition->mCombinedMesh = Hat;
    Definition->Cook();
    EXPECT_EQ(Kit->mSectionList(0).mMesh == nullptr, Case.bSectionsDropped) << Case.bOwnKit << Case.bCombinedMesh;
    EXPECT_EQ(Body->HasAnyFlags(RF_Transient), Case.bSectionsDropped);
    EXPECT_EQ(Definition->mDefaultSkeletalMesh == nullptr, Case.bBaseDropped) << Case.bOwnKit << Case.bCombinedMesh;
    EXPECT_EQ(Base->HasAnyFlags(RF_Transient), Case.bBaseDropped);
  }
}

TEST_F(NPCKitDefinitionTest, TheGenericEquipmentTemplatesAreFoundByFullNameWhenLoaded) {
  // Must be made before the templates exist: a definition looks for them as it is created, as the
  // one made after them shows.
  UGloamNPCSkinningDefinition* Before = MakeDefinition(nullptr);
  EXPECT_EQ(Before->mGenericHelmet, nullptr) << "not loaded";
  UPackage* Templates = UPackage::CreatePackage(TEXT("PROG_AI_SO"));
  auto* Helmet = ConstructObject<AGSONPCEquipment>(Templates, N(TEXT("Generic-Helmet")), RF_ArchetypeObject);
  auto* Sword = ConstructObject<AGSONPCEquipment>(Templates, N(TEXT("Generic-SkeletalMesh-Weapon")), RF_ArchetypeObject);
  ASSERT_TRUE(Helmet && Sword);
  UGloamNPCSkinningDefinition* After = MakeDefinition(nullptr);
  EXPECT_EQ(After->mGenericHelmet, Helmet);
  EXPECT_EQ(After->mGenericSkeletalMeshWeapon, Sword);
  // No template of this name was made. The missing one stays null and does not keep the other two
  // from being found.
  EXPECT_EQ(After->mGenericStaticMeshWeapon, nullptr);
  // A definition made too early does not pick up the templates by itself, it has to search again.
  Before->FindGenericEquipmentTemplates();
  EXPECT_EQ(Before->mGenericHelmet, Helmet);
  // Marked for removal, so that definitions made later do not find these templates.
  Helmet->MarkPendingKill();
  Sword->MarkPendingKill();
}

TEST_F(NPCKitDefinitionTest, APartIsChosenByNameElseAfterTheLastPickedOnePassingOverPartsTheRendererCannotShow) {
  FScopedKitShaderPlatform Older(SP_PCD3D_SM3);
  UGloamKitDefinition* Kit = MakeKit(Package);
  // Added as part 2 and before MakeDefinition, so the turn runs over three parts of which this
  // renderer can show 0 and 1.
  Kit->mParts.AddItem(Part(TEXT("Gilded"), {TEXT("Body")}, FGloamKitPart::KITPART_CurrentGenOnly));
  UGloamNPCSkinningDefinition* Definition = MakeDefinition(Kit);
  // The turn starts one after the last pick and wraps. From 1 it comes to 2, which is Gilded and
  // passed over, and then to 0. Asking for Gilded with last pick 0 falls back to the same turn and
  // gives 1, and the unknown "Cape" with last pick 1 gives 0.
  struct FCase {
    INT LastPicked;
    const TCHAR* Requested;
    INT Expected;
  } const Cases[] = {
      {0, nullptr, 1},
      {1, nullptr, 0} /* the current-generation part is passed over */,
      {2, nullptr, 0},
      {0, TEXT("Hatted"), 0},
      {0, TEXT("Gilded"), 1} /* not on this renderer: the next one instead */,
      {1, TEXT("Cape"), 0} /* no such part */,
  };
  for (const FCase& Case : Cases) {
    // Set anew for each case, since every successful choice overwrites it.
    Definition->mLastPickedPart = Case.LastPicked;
    EXPECT_TRUE(ChooseKitPart(Definition, Case.Requested ? N(Case.Requested) : NAME_None));
    EXPECT_EQ(Definition->mChosenPart, Case.Expected) << Case.LastPicked << " " << (Case.Requested ? Case.Requested : "");
    EXPECT_EQ(Definition->mLastPickedPart, Case.Expected);
  }

  // The first time, a draw picks the start: successive choices still go in turn.
  Definition->mLastPickedPart = INDEX_NONE;
  ASSERT_TRUE(ChooseKitPart(Definition, NAME_None));
  const INT First = Definition->mChosenPart;
  ASSERT_TRUE(ChooseKitPart(Definition, NAME_None));
  // Only parts 0 and 1 can be shown, so the next choice is the other one, whichever the draw gave.
  // The check does not depend on the random number.
  EXPECT_EQ(Definition->mChosenPart, 1 - First);

  // The kit flag clear: nothing to choose, and no failure.
  Definition->mOptions = 0;
  // Set to a value that no choice gives, so that an unchanged field can be told from a picked one.
  Definition->mChosenPart = INDEX_NONE;
  EXPECT_TRUE(ChooseKitPart(Definition, NAME_None));
  EXPECT_EQ(Definition->mChosenPart, INDEX_NONE);
  // No kit, or a kit without outfits: failure.
  Definition->mOptions = UGloamNPCSkinningDefinition::SKINOPT_Enabled;
  Definition->mKitDefinition = nullptr;
  EXPECT_FALSE(ChooseKitPart(Definition, NAME_None));
  Definition->mKitDefinition = ConstructObject<UGloamKitDefinition>(Package);
  EXPECT_FALSE(ChooseKitPart(Definition, NAME_None));
}

TEST_F(NPCKitDefinitionTest, AKitOfOnlyCurrentGenerationPartsOnAnOlderRendererStopsAfterOneTurnAndFails) {
  FScopedKitShaderPlatform Older(SP_PCD3D_SM3);
  auto* Kit = ConstructObject<UGloamKitDefinition>(Package);
  Kit->mSectionList.AddItem(Section(TEXT("Body"), Body));
  Kit->mParts.AddItem(Part(TEXT("A"), {TEXT("Body")}, FGloamKitPart::KITPART_CurrentGenOnly));
  Kit->mParts.AddItem(Part(TEXT("B"), {TEXT("Body")}, FGloamKitPart::KITPART_CurrentGenOnly));
  UGloamNPCSkinningDefinition* Definition = MakeDefinition(Kit);
  // The search starts at part 1, comes round to part 0 and has then seen both. It must end there,
  // or it would go round for ever. Asking for "A" by name does not get past the renderer check
  // either.
  Definition->mLastPickedPart = 0;
  EXPECT_FALSE(ChooseKitPart(Definition, N(TEXT("A"))));
  EXPECT_EQ(Definition->mLastPickedPart, 0) << "nothing picked";

  // Dressing in it fails and shows the base mesh with its own materials.
  FTestLevelBuilder Level(TEXT("KitFailMap"));
  auto* Actor = Level.Spawn<ASkeletalMeshActor>(FVector());
  USkeletalMeshComponent* Main = Actor->SkeletalMeshComponent;
  // The component starts with another mesh and a material of its own, so the checks show that
  // failure really puts the base mesh on and removes the old material.
  Main->SetSkeletalMesh(Body);
  Main->SetMaterial(0, Cloth);
  // False does not mean that nothing happened: the component has been changed to the base mesh and
  // the chosen part reset.
  EXPECT_FALSE(ApplySkinningDefinition(Main, Definition, nullptr, Actor));
  EXPECT_EQ(Main->SkeletalMesh, Base);
  EXPECT_EQ(Main->GetMaterial(0), nullptr);
  EXPECT_EQ(Definition->mChosenPart, INDEX_NONE);

  // On a current-generation renderer (which resolves those outfits as the definition loads) it dresses.
  FScopedKitShaderPlatform Current(SP_PCD3D_SM5);
  // Needed before dressing: under the older renderer the parts were passed over and have no
  // resolved sections yet.
  Definition->PostLoad();
  EXPECT_TRUE(ApplySkinningDefinition(Main, Definition, nullptr, Actor));
  EXPECT_EQ(Main->SkeletalMesh, Body);
}

TEST_F(NPCKitDefinitionTest, APartsFirstSectionIsTheMainMeshAndTheOthersPoseWithItOrHangFromTheirBone) {
  UGloamKitDefinition* Kit = MakeKit(Package);
  UGloamNPCSkinningDefinition* Definition = MakeDefinition(Kit);
  FTestLevelBuilder Level(TEXT("KitDressMap"));

  auto* NPC = Level.Spawn<AGloamPawn_NPC>(FVector(0, 0, 100));
  ASSERT_NE(NPC, nullptr);
  auto* Main = ConstructObject<USkeletalMeshComponent>(NPC);
  NPC->Mesh = Main;
  NPC->AttachComponent(Main);
  // Receives only the additional components. The main one is not in it, so an outfit of two
  // sections gives one entry.
  TArray<USkeletalMeshComponent*> Parts;
  // Asked for its effect variants: the hat's felt has one.
  ASSERT_TRUE(ApplySkinningDefinition(Main, Definition, nullptr, NPC, &Parts, N(TEXT("Hatted")), TRUE));
  EXPECT_EQ(Definition->mChosenPart, 0);
  EXPECT_EQ(Main->SkeletalMesh, Body);
  // The cloth has no effect sibling, so the body keeps it even though effect variants were asked
  // for.
  EXPECT_EQ(Main->GetMaterial(0), Cloth);
  ASSERT_EQ(Parts.Num(), 1);
  EXPECT_EQ(Parts(0)->SkeletalMesh, Hat);
  EXPECT_EQ(Parts(0)->GetMaterial(0), FeltEffect);
  // A section without a bone takes its pose from the main component.
  EXPECT_EQ(Parts(0)->ParentAnimComponent, Main);
  EXPECT_TRUE(NPC->Components.ContainsItem(Parts(0)));
  // Unlike Parts, the record also has an entry for the main mesh, so the hat is at index 1 here
  // and at index 0 there.
  ASSERT_EQ(NPC->mSkinParts.Num(), 2);
  EXPECT_EQ(NPC->mSkinParts(1).mMeshPath, FString(TEXT("KitTestParts.KitHat")));
  ASSERT_EQ(NPC->mSkinParts(1).mMaterialPaths.Num(), 1);
  // The record names the effect material actually worn, not the KitFelt of the section.
  EXPECT_EQ(NPC->mSkinParts(1).mMaterialPaths(0), FString(TEXT("KitTestParts.KitFelt_RFX")));

  // The next dressing goes on to the next outfit: the hood hangs from the head.
  Parts.Empty();
  ASSERT_TRUE(ApplySkinningDefinition(Main, Definition, nullptr, NPC, &Parts));
  EXPECT_EQ(Definition->mChosenPart, 1);
  ASSERT_EQ(Parts.Num(), 1);
  EXPECT_EQ(Parts(0)->SkeletalMesh, Hood);
  EXPECT_TRUE(Main->IsComponentAttached(Parts(0), N(TEXT("Head"))));
  // For a hanging section mPartName holds the bone, which dressing from the record needs to hang
  // the hood in the same place.
  EXPECT_EQ(NPC->mSkinParts(1).mPartName, FString(TEXT("Head")));

  // Dressed again from its record, it wears the same.
  TArray<FGloamAISkinPartRecord> Saved = NPC->mSkinParts;
  auto* Again = Level.Spawn<AGloamPawn_NPC>(FVector(300, 0, 100));
  auto* AgainMain = ConstructObject<USkeletalMeshComponent>(Again);
  Again->Mesh = AgainMain;
  Again->AttachComponent(AgainMain);
  Parts.Empty();
  // Without the record the turn would go on from part 1 to part 0 and give the hat. The hood shows
  // that the record decides, not the turn.
  ASSERT_TRUE(ApplySkinningDefinition(AgainMain, Definition, &Saved, Again, &Parts));
  EXPECT_EQ(AgainMain->SkeletalMesh, Body);
  ASSERT_EQ(Parts.Num(), 1);
  EXPECT_EQ(Parts(0)->SkeletalMesh, Hood);
  EXPECT_TRUE(AgainMain->IsComponentAttached(Parts(0), N(TEXT("Head"))));
}

}  // namespace
