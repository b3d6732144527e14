// A cinematic's NPC finds its type's definitions, waits for its package, and lets go of its
// request once when it goes.
#include "GloamMatineeNPC.h"
#include "GloamNPCDefinitionPackages.h"
#include "GloamNPCSkinningDefinition.h"
#include "TestLevelBuilder.h"
#include "UnAsyncLoading.h"
#include "UnClass.h"
#include "UnContentRegistry.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

// Tests how a cinematic's NPC gets its definitions, from the table lookup to the release of its
// package request. The fixture swaps in eight type names, and AddType writes a table entry and a
// package made in code. The tests then spawn an NPC, set its type, call LoadDefinitions and flush
// the async loader when the package should arrive. The definitions table, the type enum and the
// package registries are shared by the whole process, so TearDown puts back or removes what a test
// changed.
class MatineeNPCTest : public testing::Test {
protected:
  void SetUp() override {
    Table = UGloamNPCDefinitionPackages::StaticClass()->GetDefaultObject<UGloamNPCDefinitionPackages>();
    // A full copy, because AddType appends to the shared table and one of the tests empties it.
    Saved = Table->mNPCDefinitionPackages;
    Types = FindObject<UEnum>(ANY_PACKAGE, TEXT("ENPCDefinitionType"), TRUE);
    // Enough type names for the cases, the game's own back after.
    for (INT Index = 0; Types && Index < Types->NumEnums(); ++Index) {
      SavedNames.AddItem(Types->GetEnum(Index));
      SavedDisplay.AddItem(Types->GetDisplayNameMetaData(Index));
    }
    TArray<FName> Names;
    TArray<FString> Display;
    for (INT Index = 0; Index < 8; ++Index) {
      // Table entries are found by the type's name. Names made up here can't match the entries
      // that the table already holds.
      Names.AddItem(FName(*FString::Printf(TEXT("MatineeTestType%d"), Index)));
      Display.AddItem(FString());
    }
    if (Types) Types->SetEnums(Names, Display);
  }
  void TearDown() override {
    // Loading is stopped first, so that no open load is left looking for a package whose
    // definition is removed next.
    FAsyncPackageLoader::Get().CancelAsyncLoading();
    for (const FString& Name : Defined) FContentRegistry::Get().RemovePackageDefinition(*Name);
    Table->mNPCDefinitionPackages = Saved;
    if (Types) Types->SetEnums(SavedNames, SavedDisplay);
  }
  // An entry of the table for a type; its package made in code, with the definitions named.
  void AddType(INT _Type, const TCHAR* _Package, const TCHAR* _AnimationName, UBOOL _bDefine = TRUE) {
    FGloamNPCDefinitionPackage Entry;
    // The table holds the name and not the number: 5 is stored as MatineeTestType5. A number past
    // the end of the enum has no name and is stored as NAME_None.
    Entry.mType = _Type < Types->NumEnums() ? Types->GetEnum(_Type) : FName(NAME_None);
    Entry.mPackageName = _Package;
    Entry.mDefinitionName = TEXT("Skin");
    Entry.mSecondAssetName = _AnimationName;
    Table->mNPCDefinitionPackages.AddItem(Entry);
    // Without this step there is a table entry but no package behind it.
    if (!_bDefine) return;
    FContentPackage& Package = FContentRegistry::Get().DefinePackage(_Package);
    Package.AddObject(UGloamNPCSkinningDefinition::StaticClass(), TEXT("Skin"));
    Package.AddObject(UGloamNPCAnimationDefinition::StaticClass(), TEXT("Anims"));
    // Remembered for TearDown, which would otherwise leave the package defined for the tests that
    // follow.
    Defined.push_back(_Package);
  }
  AGloamMatineeNPC* Spawn(BYTE _Type) {
    auto* NPC = Level.Spawn<AGloamMatineeNPC>(FVector());
    // The type is set after the spawn, so a test has to call LoadDefinitions itself once it is
    // known.
    NPC->eNPCType = _Type;
    return NPC;
  }

  FTestLevelBuilder Level{TEXT("MatineeNPCTestLevel")};
  UGloamNPCDefinitionPackages* Table = nullptr;
  TArray<FGloamNPCDefinitionPackage> Saved;
  UEnum* Types = nullptr;
  TArray<FName> SavedNames;
  TArray<FString> SavedDisplay;
  std::vector<FString> Defined;
};

TEST_F(MatineeNPCTest, TypesZeroAndSeventyAreNone) {
  ASSERT_TRUE(Types && Types->NumEnums() > 5);
  AddType(5, TEXT("MatineeNPCNoneTest"), TEXT(""));
  if (Types->NumEnums() > 70) AddType(70, TEXT("MatineeNPCNoneTest"), TEXT(""), FALSE);
  // Type 0 is inside the enum and 70 is past the eight names set up here. Both must end without a
  // package name, a request or a count.
  for (const BYTE Type : {BYTE(0), BYTE(70)}) {
    AGloamMatineeNPC* NPC = Spawn(Type);
    EXPECT_TRUE(NPC->GetPackageName().IsEmpty()) << Type;
    NPC->LoadDefinitions();
    EXPECT_FALSE(NPC->HasRequest()) << Type;
    EXPECT_EQ(NPC->mPackageRequestCount, 0) << Type;
    EXPECT_FALSE(NPC->IsReadyForInitialization()) << "nothing to dress it with";
  }
  // The same table does give type 5 its package, so the empty names above come from the types and
  // not from a failed setup.
  EXPECT_EQ(Spawn(5)->GetPackageName(), FString(TEXT("MatineeNPCNoneTest")));
}

TEST_F(MatineeNPCTest, ItWaitsForItsPackageThenIsDressedAndAOneCharacterNameAsksForNoAnimations) {
  ASSERT_TRUE(Types && Types->NumEnums() > 6);
  AddType(5, TEXT("MatineeNPCStreamTest"), TEXT("Anims"));
  // The package holds no object called "x". An NPC that waited for one would not become ready, so
  // the short name must be taken as no animation at all.
  AddType(6, TEXT("MatineeNPCNoAnimTest"), TEXT("x"));
  AGloamMatineeNPC* NPC = Spawn(5);
  NPC->LoadDefinitions();
  ASSERT_TRUE(NPC->HasRequest());
  // The name comes from the table and is known at once, while the object stays null until the
  // package has loaded.
  EXPECT_EQ(NPC->SkinningDefinitionName, FString(TEXT("Skin")));
  EXPECT_FALSE(NPC->SkinningDefinition);
  EXPECT_FALSE(NPC->IsReadyForInitialization()) << "not before the package streams in";
  // The open request holds one reference on the package, which is what the release tests below
  // count down.
  EXPECT_EQ(FAsyncPackageRegistry::Get().GetReferenceCount(TEXT("MatineeNPCStreamTest")), 1);

  // Finishes the load within the call. The NPC gets its definitions from the answer to its
  // request, with no second call to LoadDefinitions.
  FAsyncPackageLoader::Get().FlushAsyncLoading();
  EXPECT_TRUE(NPC->SkinningDefinition) << "dressed once it arrived";
  EXPECT_TRUE(NPC->AnimationDefinition);
  EXPECT_TRUE(NPC->IsReadyForInitialization());

  // A name of one character is no animation definition: the skinning alone makes it ready.
  AGloamMatineeNPC* Plain = Spawn(6);
  Plain->LoadDefinitions();
  FAsyncPackageLoader::Get().FlushAsyncLoading();
  EXPECT_TRUE(Plain->SkinningDefinition);
  EXPECT_FALSE(Plain->AnimationDefinition);
  EXPECT_TRUE(Plain->IsReadyForInitialization());
}

TEST_F(MatineeNPCTest, GoingWithAnOpenRequestReleasesItOnce) {
  ASSERT_TRUE(Types && Types->NumEnums() > 5);
  AddType(5, TEXT("MatineeNPCReleaseTest"), TEXT(""));
  AGloamMatineeNPC* NPC = Spawn(5);
  NPC->LoadDefinitions();
  // The second call finds the request open and must not add another. Two references with one
  // release would keep the package held.
  NPC->LoadDefinitions();
  EXPECT_EQ(NPC->mPackageRequestCount, 1) << "one request however often it asks";
  FAsyncPackageRegistry& Registry = FAsyncPackageRegistry::Get();
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("MatineeNPCReleaseTest")), 1);
  // Starts the actor's destruction directly instead of waiting for a garbage collection. The
  // object's memory is still there afterwards, so its fields can be read below.
  NPC->ConditionalBeginDestroy();
  EXPECT_EQ(NPC->mReleasedRequests, 1);
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("MatineeNPCReleaseTest")), 0);
  EXPECT_FALSE(NPC->HasRequest());
}

// The registry keeps the request's address: one left behind by a dead actor is answered for the
// next actor made at that address (and keeps its package held).
TEST_F(MatineeNPCTest, GoingAfterItsTypeNoLongerNamesThePackageStillReleasesTheRequest) {
  ASSERT_TRUE(Types && Types->NumEnums() > 5);
  FAsyncPackageRegistry& Registry = FAsyncPackageRegistry::Get();
  for (const UBOOL bTableChanged : {FALSE, TRUE}) {
    SCOPED_TRACE(bTableChanged ? "the table lost the entry" : "the type became none");
    // Each round uses a package of its own, so a reference left by the first can't show up in the
    // second's count.
    const FString Package = bTableChanged ? TEXT("MatineeNPCOrphanTableTest") : TEXT("MatineeNPCOrphanTypeTest");
    Table->mNPCDefinitionPackages.Empty();
    AddType(5, *Package, TEXT(""));
    AGloamMatineeNPC* NPC = Spawn(5);
    NPC->LoadDefinitions();
    ASSERT_TRUE(Registry.IsRegistered(&NPC->mRequest));
    if (bTableChanged) Table->mNPCDefinitionPackages.Empty();
    else NPC->eNPCType = 0;
    // From here the package name can't be looked up again. The release has to go by what the NPC
    // kept when it made the request.
    ASSERT_TRUE(NPC->GetPackageName().IsEmpty());
    NPC->ConditionalBeginDestroy();
    // The registry is asked by the request's address, which must be gone from it before the
    // actor's memory can be used again.
    EXPECT_FALSE(Registry.IsRegistered(&NPC->mRequest));
    EXPECT_EQ(Registry.GetReferenceCount(Package), 0);
    EXPECT_EQ(NPC->mReleasedRequests, 1);
    EXPECT_FALSE(NPC->HasRequest());
  }
}

}  // namespace
