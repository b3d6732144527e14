// A smart object's groups: interactivity layers (layer 1 over layer 0 by name, each by itself for
// None, a short layer list read as unset), the lookups and the targeted group, the hotspots, the
// highlight in interaction range; and on the test map's chest the "mIsInteractible" property.
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSOLogicImplementor.h"
#include "GameContent.h"
#include "GloamContextualPrompts.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "PlatformManager.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <memory>

// Answers the highlight probe as told and counts the probes.
class UTestHighlightLogic : public UGSOLogicImplementor {
  DECLARE_CLASS(UTestHighlightLogic, UGSOLogicImplementor, 0, SmartObjectGroupsTest)

public:
  UBOOL bHighlight = TRUE;
  INT Probes = 0;
  // Gives the same answer for whatever event and group it is handed, so a highlight test steers
  // the result through bHighlight alone.
  UBOOL ShouldHighlight(FGloamSmartObjectTargetingEvent*, FName) override {
    ++Probes;
    return bHighlight;
  }
  // The groups asked whether they can be targeted, in order; only TargetedGroup says yes.
  TArray<FName> Asked;
  FName TargetedGroup;
  // Notes the group before deciding, so Asked lists refused groups as well as the accepted one.
  // The action name is written into the event on the yes path alone, and the targeting test reads
  // it back from there; a yes therefore needs a valid event.
  UBOOL CanBeTargeted(FGloamSmartObjectTargetingEvent* _Event, FName _GroupName) override {
    Asked.AddItem(_GroupName);
    if (_GroupName != TargetedGroup) return FALSE;
    _Event->mContextualAction = FName(TEXT("OpenLid"));
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestHighlightLogic) {}

namespace {

// gtest builds a new fixture for each test, so groups, layers and recorded questions start empty
// every time. The object is wired by hand: the component holds the logic that gets asked and the
// shared data that lists the hotspots.
class SmartObjectGroupsTest : public testing::Test {
protected:
  SmartObjectGroupsTest() : Level(TEXT("GroupsMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectGroupsTest"), [](FNativePackageContents& P) { P.Class<UTestHighlightLogic>(); });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    Object = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 0));
    // The slow targeting test refuses without this flag and asks the logic nothing; the fast one
    // refuses until bHasBegunPlay is set. Both are set here so that a test can take one away and
    // see the refusal.
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->bHasBegunPlay = 1;
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Logic = ConstructObject<UTestHighlightLogic>(Component);
    Component->mLogicImplementor = Logic;
    Shared = ConstructObject<UGSOComponentSystemDescriptor>(Object);
    // Hotspots are added to this descriptor and read back through the object, so the component
    // must point at it before a test asks for them.
    Component->mSharedData = Shared;
  }

  // A group over a mesh of its own (or the given one) and its layer byte.
  UStaticMeshComponent* AddGroup(const TCHAR* _Name, DWORD _Flags, BYTE _Layers, UStaticMeshComponent* _Mesh = nullptr) {
    FGloamSOMeshGroup Group;
    Group.mGroupName = FName(_Name);
    // Passing a mesh lets two groups share one component, which the lookup by mesh needs for its
    // duplicate case.
    Group.mMeshComponent = _Mesh ? _Mesh : ConstructObject<UStaticMeshComponent>(Object);
    Group.mDescriptorName = FName(_Name);
    Group.mGroupFlags = _Flags;
    Object->mGroups.AddItem(Group);
    // Layer bytes match groups by index, not by name, so both lists grow together here. A group
    // put straight into mGroups gets no byte.
    Object->mInteractivityLayers.AddItem(_Layers);
    return static_cast<UStaticMeshComponent*>(Group.mMeshComponent);
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UTestHighlightLogic* Logic = nullptr;
  UGSOComponentSystemDescriptor* Shared = nullptr;
};

constexpr DWORD Targetable = SOGROUP_Targetable;


// Puts one group at a time through each layer byte and asks twice. By name, layer 1 decides if its
// set bit is on, else layer 0. With None, one layer that is both set and on is enough. For 0xB,
// binary 1011, layer 0 is on and layer 1 is set off: the name gives FALSE, None gives TRUE.
TEST_F(SmartObjectGroupsTest, LayerOneOverridesLayerZeroByNameWhileNoneCountsEachLayer) {
  // Bits per layer n: 2n+1 set, 2n interactible.
  const struct {
    BYTE Layers;
    DWORD Flags;
    UBOOL bByName;
    UBOOL bAny;
  } Cases[] = {
      {0x0, Targetable, FALSE, FALSE},  // never set
      {0x3, Targetable, TRUE, TRUE},    // layer 0 set and on
      {0x1, Targetable, FALSE, FALSE},  // a value without its set bit counts for nothing
      {0x2, Targetable, FALSE, FALSE},  // set, not interactible
      {0xB, Targetable, FALSE, TRUE},   // layer 0 on, layer 1 set off
      {0xE, Targetable, TRUE, TRUE},    // layer 0 set off, layer 1 on
      {0xC, Targetable, TRUE, TRUE},    // layer 1 alone
      {0x30, Targetable, FALSE, FALSE}, // layers 2 and 3 are not evaluated
      {0x3, 0, FALSE, TRUE},            // a group that cannot be targeted has no interactivity by name
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "layers 0x" << std::hex << (INT)Case.Layers << " flags " << Case.Flags);
    // Both lists are emptied together so that the next group and its byte are again at index 0.
    Object->mGroups.Empty();
    Object->mInteractivityLayers.Empty();
    AddGroup(TEXT("Lid"), Case.Flags, Case.Layers);
    EXPECT_EQ(Object->IsInteractible(FName(TEXT("Lid"))), Case.bByName);
    EXPECT_EQ(Object->IsInteractible(NAME_None), Case.bAny);
  }
  // The group itself is still in the table; it is the lack of a byte that makes the answer FALSE.
  Object->mInteractivityLayers.Empty();
  EXPECT_FALSE(Object->IsInteractible(NAME_None)) << "without layers nothing is interactible";
}

TEST_F(SmartObjectGroupsTest, ALayerListShorterThanTheGroupsReadsTheMissingBytesAsUnset) {
  AddGroup(TEXT("Lid"), Targetable, 0x3);
  AddGroup(TEXT("Body"), Targetable, 0);
  AddGroup(TEXT("Handle"), Targetable, 0);
  // Two bytes go and three groups stay, so Body and Handle now lie past the end of the list.
  // Reading them must give unset rather than fail.
  Object->mInteractivityLayers.Pop();
  Object->mInteractivityLayers.Pop();
  EXPECT_FALSE(Object->IsInteractible(FName(TEXT("Handle"))));
  EXPECT_TRUE(Object->IsInteractible(NAME_None));

  // Written, the group gets its byte; the bytes between stay unset.
  Object->SetInteractivityLayer(0, TRUE, TRUE, FName(TEXT("Handle")));
  EXPECT_EQ(Object->mInteractivityLayers, (TArray<BYTE>{0x3, 0x0, 0x3}));
  EXPECT_FALSE(Object->IsInteractible(FName(TEXT("Body"))));
  EXPECT_TRUE(Object->IsInteractible(FName(TEXT("Handle"))));

  Object->mInteractivityLayers.Pop();
  Object->mInteractivityLayers.Pop();
  // The list is down to its first byte again, and this write has to grow it to three. Setting
  // layer 1 to off adds 0x8: the lid goes from 0x3 to 0xB, the other two from nothing to 0x8.
  Object->SetInteractivityLayer(1, TRUE, FALSE, NAME_None);
  EXPECT_EQ(Object->mInteractivityLayers, (TArray<BYTE>{0xB, 0x8, 0x8})) << "None writes every group's byte";
  EXPECT_FALSE(Object->IsInteractible(FName(TEXT("Lid"))));
  // The lid's layer 0 is still on beneath its layer 1, and None counts that layer by itself.
  EXPECT_TRUE(Object->IsInteractible(NAME_None));
}

// The name Lid is there twice, first without the targetable flag, so a write that took the first
// match by name alone would land in byte 0 instead of byte 1.
TEST_F(SmartObjectGroupsTest, SettingALayerTouchesOnlyTheFirstTargetableGroupOfItsName) {
  AddGroup(TEXT("Lid"), 0, 0x0);
  AddGroup(TEXT("Lid"), Targetable, 0x0);
  AddGroup(TEXT("Body"), 0, 0x0);
  Object->SetInteractivityLayer(0, TRUE, TRUE, FName(TEXT("Lid")));
  EXPECT_EQ(Object->mInteractivityLayers, (TArray<BYTE>{0x0, 0x3, 0x0}));
  Object->SetInteractivityLayer(0, TRUE, TRUE, FName(TEXT("Body")));
  Object->SetInteractivityLayer(0, TRUE, TRUE, FName(TEXT("Nowhere")));
  EXPECT_EQ(Object->mInteractivityLayers, (TArray<BYTE>{0x0, 0x3, 0x0})) << "no targetable group of the name: unchanged";
  // Layer 1, then cleared again: layer 0 shows through.
  Object->SetInteractivityLayer(1, TRUE, FALSE, FName(TEXT("Lid")));
  EXPECT_FALSE(Object->IsInteractible(FName(TEXT("Lid"))));
  Object->SetInteractivityLayer(1, FALSE, FALSE, FName(TEXT("Lid")));
  EXPECT_EQ(Object->mInteractivityLayers[1], 0x3);
}

TEST_F(SmartObjectGroupsTest, LookupsAndTheTargetedGroupFollowTheGroupTable) {
  // This local mesh hides the fixture's descriptor of the same name for the rest of the test.
  UStaticMeshComponent* Shared = AddGroup(TEXT("Body"), SOGROUP_MainMesh, 0);
  AddGroup(TEXT("Lid"), 0, 0);
  UStaticMeshComponent* Lid = AddGroup(TEXT("Lid"), Targetable, 0x3);
  // Index 3 uses the mesh of index 0, so a lookup by that mesh has two candidates and must answer
  // Body.
  AddGroup(TEXT("Handle"), SOGROUP_NoHitAttribution | Targetable, 0x3, Shared);

  EXPECT_EQ(Object->GetMesh(FName(TEXT("Lid"))), Object->mGroups[1].mMeshComponent) << "the first of the name";
  EXPECT_EQ(Object->GetTargetableMesh(FName(TEXT("Lid"))), Lid) << "the first targetable one";
  EXPECT_FALSE(Object->GetTargetableMesh(FName(TEXT("Body"))));
  EXPECT_EQ(Object->GetMainMesh(), Shared);
  EXPECT_EQ(Object->GetGroupFromMesh(Shared), FName(TEXT("Body"))) << "the first group over the mesh";
  EXPECT_EQ(Object->GetGroupFromMesh(nullptr), NAME_None);
  FGloamSOMeshGroup Copy;
  EXPECT_TRUE(Object->GetGroup(3, Copy));
  EXPECT_EQ(Copy.mGroupName, FName(TEXT("Handle")));
  // Four groups give the indices 0 to 3, so 4 is the first one out of range.
  EXPECT_FALSE(Object->GetGroup(4, Copy));

  // Targeting by name stops at index 1, the lid that cannot be targeted, while GetTargetableMesh
  // above went on to index 2. The two lookups may thus settle on different groups of one name.
  Object->SetTargetingGroup(FName(TEXT("Lid")));
  EXPECT_EQ(Object->mTargetedGroupIndex, 1) << "the first of the name, whatever its flags";
  EXPECT_EQ(Object->GetTargetedGroup(), FName(TEXT("Lid")));
  Object->SetTargetingGroup(FName(TEXT("Nowhere")));
  EXPECT_EQ(Object->GetTargetedGroup(), NAME_None);
  // A real group is targeted first so that None has something to clear.
  Object->SetTargetingGroup(FName(TEXT("Handle")));
  Object->SetTargetingGroup(NAME_None);
  EXPECT_EQ(Object->mTargetedGroupIndex, SOGROUP_NoneTargeted);
  EXPECT_EQ(Object->GetTargetedGroup(), NAME_None);
}

// Body is asked and refused, Base is skipped because 0x2 means set but not interactible, and Lid
// is accepted, which ends the search before Latch.
TEST_F(SmartObjectGroupsTest, TheSlowTargetingTestAsksTheLogicForEachInteractibleGroupUntilOnePasses) {
  AddGroup(TEXT("Body"), Targetable, 0x3);
  AddGroup(TEXT("Base"), Targetable, 0x2);
  AddGroup(TEXT("Lid"), Targetable, 0x3);
  AddGroup(TEXT("Latch"), Targetable, 0x3);
  Logic->TargetedGroup = FName(TEXT("Lid"));
  FName Action;
  UBOOL bRedirect = FALSE;
  EXPECT_TRUE(Object->IsTargetableSlow(nullptr, 0, Action, bRedirect, nullptr, NAME_None));
  EXPECT_EQ(Logic->Asked, (TArray<FName>{FName(TEXT("Body")), FName(TEXT("Lid"))})) << "not the base, and no further";
  EXPECT_EQ(Action, FName(TEXT("OpenLid")));
  Logic->Asked.Empty();
  // Latch is interactible, so the logic is asked, but it accepts Lid alone. Naming a group does
  // not make the search fall back to the others.
  EXPECT_FALSE(Object->IsTargetableSlow(nullptr, 0, Action, bRedirect, nullptr, FName(TEXT("Latch"))));
  EXPECT_EQ(Logic->Asked, (TArray<FName>{FName(TEXT("Latch"))})) << "the requested group only";
  Logic->Asked.Empty();
  // Body, Lid and Latch are still interactible, so the empty list shows that the flag is checked
  // before the logic is asked.
  Object->mSmartObjectFlags &= ~SOF_ConstructionValid;
  EXPECT_FALSE(Object->IsTargetableSlow(nullptr, 0, Action, bRedirect, nullptr, NAME_None));
  EXPECT_EQ(Logic->Asked.Num(), 0);
}

TEST_F(SmartObjectGroupsTest, TheFastTargetingTestNeedsAnInteractibleGroup) {
  AddGroup(TEXT("Lid"), Targetable, 0x2);
  // Supporting targeting does not depend on the layers: the lid's byte is 0x2, set to off, and the
  // answer is still yes. Being targetable at this moment does depend on them.
  EXPECT_TRUE(Object->SupportTargeting());
  EXPECT_FALSE(Object->IsTargetableFast());
  Object->SetInteractivityLayer(0, TRUE, TRUE, FName(TEXT("Lid")));
  EXPECT_TRUE(Object->IsTargetableFast());
  Object->bHasBegunPlay = 0;
  EXPECT_FALSE(Object->IsTargetableFast()) << "not before the engine has started it";
}

TEST_F(SmartObjectGroupsTest, AHotspotWithoutSocketTakesTheMainMeshBoundsAndAtLeastSixUnits) {
  UStaticMeshComponent* Main = AddGroup(TEXT("Lid"), Targetable | SOGROUP_MainMesh, 0x3);
  FGloamTargetingHotspot Stored;
  // Smaller than every radius tried below, so a result of 1 would mean that the stored radius had
  // been used instead of the bounds.
  Stored.mRadius = 1.f;
  Stored.mGroupName = FName(TEXT("Lid"));
  Stored.mEnableKey = FName(TEXT("Front"));
  Shared->mTargetingHotspots.AddItem(Stored);
  EXPECT_EQ(Object->GetTargetingHotspotCount(), 1);
  // Bounds of 2 are raised to 6, 6 is the limit itself, and 10 passes unchanged.
  for (const FLOAT Radius : {2.f, 6.f, 10.f}) {
    Main->Bounds = FBoxSphereBounds(FVector(5, 6, 7), FVector(1, 1, 1), Radius);
    FGloamTargetingHotspot Hotspot;
    ASSERT_TRUE(Object->GetTargetingHotspot(0, Hotspot));
    EXPECT_EQ(Hotspot.mRadius, Max(Radius, 6.f)) << Radius;
    EXPECT_EQ(Hotspot.mCentre, FVector(5, 6, 7));
    EXPECT_EQ(Hotspot.mEnableKey, FName(TEXT("Front"))) << "the rest as stored";
  }
  FGloamTargetingHotspot Hotspot;
  EXPECT_FALSE(Object->GetTargetingHotspot(1, Hotspot));
  // A socket on a group without a targetable mesh: no hotspot.
  Shared->mTargetingHotspots[0].mName = FName(TEXT("Handle"));
  // The table has no group named Body. The main mesh is still there, but with a socket name given
  // its bounds do not step in.
  Shared->mTargetingHotspots[0].mGroupName = FName(TEXT("Body"));
  EXPECT_FALSE(Object->GetTargetingHotspot(0, Hotspot));
}

// Each mesh has one socket the other lacks, so the resulting centre tells which mesh was used. The
// groups are added without layer bytes; finding a hotspot does not need them.
TEST_F(SmartObjectGroupsTest, AHotspotOnASocketTakesItsPlaceOnTheGroupsMeshElseOnTheMainMesh) {
  auto MakeMesh = [this](const TCHAR* _Socket, const FVector& _At) {
    auto* Asset = ConstructObject<USkeletalMesh>(Object);
    FSocketTransformRecord Socket;
    Socket.SocketName = FName(_Socket);
    Socket.Location = _At;
    Asset->mSocketTransforms.AddItem(Socket);
    auto* Mesh = ConstructObject<USkeletalMeshComponent>(Object);
    Mesh->SetSkeletalMesh(Asset);
    Object->AttachComponent(Mesh);
    return Mesh;
  };
  USkeletalMeshComponent* Body = MakeMesh(TEXT("Rim"), FVector(0, 0, 30));
  USkeletalMeshComponent* Lid = MakeMesh(TEXT("Handle"), FVector(10, 0, 20));
  FGloamSOMeshGroup Group;
  Group.mGroupName = FName(TEXT("Body"));
  Group.mMeshComponent = Body;
  Group.mGroupFlags = SOGROUP_MainMesh;
  Object->mGroups.AddItem(Group);
  // AddItem stored a copy, so the same local can be changed and added again for the lid.
  Group.mGroupName = FName(TEXT("Lid"));
  Group.mMeshComponent = Lid;
  Group.mGroupFlags = Targetable;
  Object->mGroups.AddItem(Group);
  FGloamTargetingHotspot Stored;
  Stored.mRadius = 3.f;
  Stored.mName = FName(TEXT("Handle"));
  Stored.mGroupName = FName(TEXT("Lid"));
  Shared->mTargetingHotspots.AddItem(Stored);
  FGloamTargetingHotspot Hotspot;
  ASSERT_TRUE(Object->GetTargetingHotspot(0, Hotspot));
  EXPECT_EQ(Hotspot.mCentre, Lid->LocalToWorld.TransformFVector(FVector(10, 0, 20)));
  // The minimum of six units belongs to hotspots without a socket; 3 stays 3 here.
  EXPECT_EQ(Hotspot.mRadius, 3.f) << "a socket's hotspot keeps its radius";
  // The lid lacks the socket: the main mesh has it.
  Shared->mTargetingHotspots[0].mName = FName(TEXT("Rim"));
  ASSERT_TRUE(Object->GetTargetingHotspot(0, Hotspot));
  EXPECT_EQ(Hotspot.mCentre, Body->LocalToWorld.TransformFVector(FVector(0, 0, 30)));
  Shared->mTargetingHotspots[0].mName = FName(TEXT("Nowhere"));
  // Neither mesh has this socket, and the main mesh's bounds are not used in its place.
  EXPECT_FALSE(Object->GetTargetingHotspot(0, Hotspot));
}

TEST_F(SmartObjectGroupsTest, TheRangeHighlightNeedsTheOptionAndTheLogicAndReachesTheFollowers) {
  UStaticMeshComponent* Lid = AddGroup(TEXT("Lid"), Targetable | SOGROUP_MainMesh, 0x3);
  FGloamSOMeshGroup Follower;
  Follower.mGroupName = FName(TEXT("Latch"));
  Follower.mMeshComponent = ConstructObject<UStaticMeshComponent>(Object);
  // This name ties the latch to the lid's highlight. Body gets no such name and must stay
  // untouched.
  Follower.mHighlightGroupName = FName(TEXT("Lid"));
  Object->mGroups.AddItem(Follower);
  UStaticMeshComponent* Other = AddGroup(TEXT("Body"), 0, 0);
  auto* Latch = static_cast<UStaticMeshComponent*>(Follower.mMeshComponent);
  FPlatformProfileSettingsData& Profile = UPlatformManager::Get()->GetProfileSettingsData();
  // The profile data is held by reference and outlives this test, so its flags are kept here and
  // put back at the end.
  const DWORD SavedFlags = Profile.HudFlagsB;
  Object->SetTargetingGroup(FName(TEXT("Lid")));
  // The first row meets all three conditions; each later row drops one of them. The order matters
  // for the latch, which is not preset: it is at 1 after the first row, so the 0 in the second
  // shows that it was really reset.
  const struct {
    UBOOL bOption;
    UBOOL bLogic;
    UBOOL bInside;
    FLOAT Shown;
  } Cases[] = {{TRUE, TRUE, TRUE, 1.f}, {FALSE, TRUE, TRUE, 0.f}, {TRUE, FALSE, TRUE, 0.f}, {TRUE, TRUE, FALSE, 0.f}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.bOption << Case.bLogic << Case.bInside);
    Profile.HudFlagsB = Case.bOption ? (SavedFlags | PROFILE_HighlightInteractive) : (SavedFlags & ~PROFILE_HighlightInteractive);
    Logic->bHighlight = Case.bLogic;
    // Half is neither of the expected results, so a missing update shows up in every row.
    Lid->SetFadedParameter(SOPRIMPARAM_InteractionHighlight, 0.5f, 0.f);
    Object->UpdateInteractionHighlight(nullptr, Case.bInside);
    EXPECT_EQ(Lid->RenderParameters[SOPRIMPARAM_InteractionHighlight], Case.Shown) << "set at once and handed over";
    EXPECT_EQ(Latch->RenderParameters[SOPRIMPARAM_InteractionHighlight], Case.Shown) << "its follower too";
    EXPECT_EQ(Other->FadedParameters.Num(), 0);
  }
  // Nothing targeted: nothing changes.
  Lid->SetFadedParameter(SOPRIMPARAM_InteractionHighlight, 0.5f, 0.f);
  Object->SetTargetingGroup(NAME_None);
  Profile.HudFlagsB = SavedFlags | PROFILE_HighlightInteractive;
  Object->UpdateInteractionHighlight(nullptr, TRUE);
  // With no targeted group the update leaves the preset 0.5 alone, even though option, logic and
  // range would all allow the highlight.
  EXPECT_EQ(Lid->RenderParameters[SOPRIMPARAM_InteractionHighlight], 0.5f);
  // EXPECT checks do not leave the test early, so the flags are restored even after one has
  // failed.
  Profile.HudFlagsB = SavedFlags;
}

// The test map's chest: its targetable lid holds "mIsInteractible", which follows its layers.
class SmartObjectGroupsMapTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
    Level = std::make_unique<FTestLevelBuilder>(TEXT("GloamTestMap"));
    ASSERT_TRUE(PopulateLevel(Level->GetWorld(), Level->GetLevel()));
    Game = Level->Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level->GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    // The chest is looked up by name inside the populated level, so the level has to be filled
    // first.
    Chest = Cast<AGloamSmartObject>(UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Level->GetLevel(), TEXT("TestChest")));
    ASSERT_TRUE(Chest);
    ASSERT_TRUE(Chest->IsReadyForInitialization());
  }
  void TearDown() override {
    // The level goes before the base fixture is torn down. TearDown also runs when an ASSERT ended
    // SetUp early; resetting an empty pointer then does nothing.
    Level.reset();
    FSaveTest::TearDown();
  }
  // Reads the lid's stored property rather than working it out from the layers, so the test can
  // compare the two. Returns 0 or 1, or -1 when the property is not found, which keeps a missing
  // property apart from FALSE.
  INT Interactible() {
    FGSOPropertyHandle Handle;
    if (!Chest->FindProperty(Handle, FName(NAME_mIsInteractible), FName(TEXT("Lid")))) return -1;
    return static_cast<FGSOPropertyBool*>(Handle.Value)->Value;
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamSmartObject* Chest = nullptr;
};

// Every change goes through SetInteractivityLayer, and the property is read after it to see that
// it was kept in step.
TEST_F(SmartObjectGroupsMapTest, TheLidsInteractibleValueFollowsItsLayers) {
  ASSERT_EQ(Chest->mInteractivityLayers.Num(), Chest->mGroups.Num()) << "a byte per group";
  EXPECT_EQ(Interactible(), 1) << "layer 0 set at the start of play";
  Chest->SetInteractivityLayer(0, TRUE, TRUE, NAME_None);
  // Layer 1 now hides the lid's layer 0 by name, so the property drops to 0, while None still
  // finds layer 0 on.
  Chest->SetInteractivityLayer(1, TRUE, FALSE, FName(TEXT("Lid")));
  EXPECT_FALSE(Chest->IsInteractible(FName(TEXT("Lid"))));
  EXPECT_TRUE(Chest->IsInteractible(NAME_None));
  EXPECT_EQ(Interactible(), 0);
  Chest->SetInteractivityLayer(1, TRUE, TRUE, FName(TEXT("Body")));
  EXPECT_EQ(Interactible(), 0) << "the body cannot be targeted: nothing changes";
  // None clears layer 1 on every group. The lid's layer 0, switched on above, decides again and
  // the property returns to 1.
  Chest->SetInteractivityLayer(1, FALSE, FALSE, NAME_None);
  EXPECT_EQ(Interactible(), 1);
  // The chest's hotspot has no socket: its lid's bounds, at least six units.
  ASSERT_GE(Chest->GetTargetingHotspotCount(), 1);
  FGloamTargetingHotspot Hotspot;
  ASSERT_TRUE(Chest->GetTargetingHotspot(0, Hotspot));
  EXPECT_GE(Hotspot.mRadius, 6.f);
  EXPECT_EQ(Hotspot.mGroupName, FName(TEXT("Lid")));
  EXPECT_TRUE(Chest->IsTargetingHotspotEnabled(Hotspot.mEnableKey)) << "the player's targeting may take it";
}

}  // namespace
