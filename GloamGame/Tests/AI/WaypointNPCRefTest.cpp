// NPC reference actors: the type value the editor takes from the typed name, the definitions of
// the type's package (at once when it is in, after the loader's report when not), what stays when
// nothing matches, and a reference gone before its package arrived.
#include "WaypointNPCRef.h"

#include <gtest/gtest.h>

#include "GloamNPCDefinitionPackages.h"
#include "GloamNPCSkinningDefinition.h"
#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "WaypointAttribute_SpawnPoint.h"

// Counts the times it is marked modified.
class ATestNPCRef : public AWaypointNPCRef {
  DECLARE_CLASS(ATestNPCRef, AWaypointNPCRef, 0, WaypointNPCRefTest)

public:
  NOT_REFLECTED INT mModifies = 0;
  UBOOL Modify(UBOOL _bAlwaysMarkDirty = FALSE) override {
    ++mModifies;
    return Super::Modify(_bAlwaysMarkDirty);
  }
};
IMPLEMENT_CLASS(ATestNPCRef) {}

namespace {

class WaypointNPCRefTest : public testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("WaypointNPCRefTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("WaypointNPCRefTest"), [](FNativePackageContents& P) { P.Class<ATestNPCRef>(); });
    }
    bWasEditor = GIsEditor;
    // A package name of each test's own: one loaded by an earlier test is not in already.
    static INT Counter = 0;
    PackageName = FString::Printf(TEXT("NPCRefTest_NPC%d"), Counter++);
    FContentPackage& Package = FContentRegistry::Get().DefinePackage(*PackageName);
    Package.AddObject(UGloamNPCSkinningDefinition::StaticClass(), TEXT("Skin"));
    Package.AddObject(UGloamNPCAnimationDefinition::StaticClass(), TEXT("Anims"));

    List = ConstructObject<UGloamNPCDefinitionPackages>();
    List->AddToRoot();
    List->mNPCDefinitionPackages.Empty();
    FGloamNPCDefinitionPackage Entry;
    Entry.mType = FName(TEXT("NPCDT_Guard"));
    Entry.mPackageName = PackageName;
    Entry.mDefinitionName = TEXT("Skin");
    Entry.mSecondAssetName = TEXT("Anims");
    Entry.mFourthName = TEXT("CityGuard");
    List->mNPCDefinitionPackages.AddItem(Entry);

    Ref = ConstructObject<ATestNPCRef>();
    Ref->AddToRoot();
    Ref->mDefinitionList = List;
    Ref->mNPCTypeName = TEXT("cityguard");
  }
  void TearDown() override {
    GIsEditor = bWasEditor;
    FAsyncPackageLoader::Get().CancelAsyncLoading();
    if (Ref) {
      FAsyncPackageRegistry::Get().Unregister(Ref);
      Ref->RemoveFromRoot();
    }
    List->RemoveFromRoot();
    UObject::CollectGarbage();
    FContentRegistry::Get().RemovePackageDefinition(*PackageName);
  }

  UPackage* Load() const { return UObject::LoadPackage(nullptr, *PackageName, LOAD_None); }
  FString RefPackageName() const {
    FString Name = TEXT("stale");
    Ref->GetNPCPackageName(Name);
    return Name;
  }

  UBOOL bWasEditor = FALSE;
  FString PackageName;
  UGloamNPCDefinitionPackages* List = nullptr;
  ATestNPCRef* Ref = nullptr;
};

TEST_F(WaypointNPCRefTest, InTheEditorTheTypedNameGivesTheTypeAndALoadedPackageItsDefinitionsAtOnce) {
  GIsEditor = TRUE;
  UPackage* Package = Load();
  ASSERT_TRUE(Package);
  Ref->ResolveNPCDefinitions();
  EXPECT_EQ(Ref->mNPCDefinitionType, NPCDT_Guard) << "the name matches without regard to case";
  EXPECT_EQ(Ref->mSkinningDefinition, FindObject<UGloamNPCSkinningDefinitionBase>(Package, TEXT("Skin")));
  EXPECT_EQ(Ref->mAnimationDefinition, FindObject<UGloamNPCAnimationDefinitionBase>(Package, TEXT("Anims")));
  EXPECT_TRUE(Ref->mSkinningDefinition && Ref->mAnimationDefinition);
  EXPECT_TRUE(Ref->HasNPCDefinition());
  EXPECT_EQ(RefPackageName(), PackageName);
  EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Ref)) << "nothing to load";
  EXPECT_GT(Ref->mModifies, 0);

  // Nothing changed: nothing marked.
  Ref->mModifies = 0;
  Ref->ResolveNPCDefinitions();
  EXPECT_EQ(Ref->mModifies, 0);

  // Outside the editor the stored type holds, whatever the name says.
  GIsEditor = FALSE;
  Ref->mNPCTypeName = TEXT("Nobody");
  Ref->mNPCDefinitionType = NPCDT_None;
  Ref->ResolveNPCDefinitions();
  EXPECT_EQ(Ref->mNPCDefinitionType, NPCDT_None);
  EXPECT_EQ(Ref->mModifies, 0);
}

TEST_F(WaypointNPCRefTest, ANameNoEntryHasOrAnEnumeratorTheTypesLackLeavesTheDefinitionsAsTheyWere) {
  GIsEditor = TRUE;
  UPackage* Package = Load();
  ASSERT_TRUE(Package);
  Ref->ResolveNPCDefinitions();
  UGloamNPCSkinningDefinitionBase* Skin = Ref->mSkinningDefinition;
  UGloamNPCAnimationDefinitionBase* Anims = Ref->mAnimationDefinition;
  ASSERT_TRUE(Skin && Anims);

  // Renamed so that no entry matches: the type and definitions stay.
  Ref->mNPCTypeName = TEXT("Nobody");
  Ref->mModifies = 0;
  Ref->ResolveNPCDefinitions();
  EXPECT_EQ(Ref->mNPCDefinitionType, NPCDT_Guard);
  EXPECT_EQ(Ref->mSkinningDefinition, Skin);
  EXPECT_EQ(Ref->mModifies, 0);

  // An entry whose enumerator the enumeration lacks: type 255, which no entry answers to.
  List->mNPCDefinitionPackages(0).mType = FName(TEXT("NPCDT_Dragon"));
  Ref->mNPCTypeName = TEXT("CityGuard");
  Ref->ResolveNPCDefinitions();
  EXPECT_EQ(Ref->mNPCDefinitionType, AWaypointNPCRef::NPCTYPE_Unknown);
  EXPECT_EQ(RefPackageName(), TEXT(""));
  EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Ref)) << "the loader refuses an empty name";
  EXPECT_EQ(Ref->mSkinningDefinition, Skin);
  EXPECT_EQ(Ref->mAnimationDefinition, Anims);
  EXPECT_TRUE(Ref->HasNPCDefinition());
}

TEST_F(WaypointNPCRefTest, APackageNotInIsAskedForAndTheDefinitionsFollowTheLoadersReport) {
  Ref->mNPCDefinitionType = NPCDT_Guard;
  Ref->ResolveNPCDefinitions();
  EXPECT_FALSE(Ref->HasNPCDefinition());
  EXPECT_FALSE(Ref->mAnimationDefinition);
  EXPECT_TRUE(FAsyncPackageRegistry::Get().IsRegistered(Ref));
  EXPECT_EQ(Ref->GetAsyncPackageName(), PackageName);

  FlushAsyncLoading();
  UPackage* Package = FindObject<UPackage>(nullptr, *PackageName);
  ASSERT_TRUE(Package);
  EXPECT_TRUE(Ref->HasNPCDefinition());
  EXPECT_EQ(Ref->mSkinningDefinition, FindObject<UGloamNPCSkinningDefinitionBase>(Package, TEXT("Skin")));
  EXPECT_EQ(Ref->mAnimationDefinition, FindObject<UGloamNPCAnimationDefinitionBase>(Package, TEXT("Anims")));
  EXPECT_EQ(Ref->mModifies, 0) << "only the editor marks it";

  // The package released: the definitions stay.
  Ref->OnPackageUnloaded(Package);
  EXPECT_TRUE(Ref->HasNPCDefinition());
  EXPECT_TRUE(Ref->mAnimationDefinition);
}

TEST_F(WaypointNPCRefTest, AReferenceGoneBeforeItsPackageArrivedIsNotTold) {
  Ref->mNPCDefinitionType = NPCDT_Guard;
  Ref->ResolveNPCDefinitions();
  ASSERT_TRUE(FAsyncPackageRegistry::Get().IsRegistered(Ref));
  IAsyncLoadingInterface* Listener = Ref;
  Ref->RemoveFromRoot();
  Ref = nullptr;
  UObject::CollectGarbage();
  EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Listener));
  EXPECT_EQ(FAsyncPackageRegistry::Get().GetReferenceCount(PackageName), 0);
  // A report to the reference that went would read freed memory.
  FlushAsyncLoading();
}

}  // namespace
