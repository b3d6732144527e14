// The services of smart-object actions: distance classes, hit types, parameter names, the start
// of a throw, the loot test and the deferred world commands (when they run, what they keep alive,
// what they do).
#include "BehaviorTree/GSOBehaviorTree.h"
#include "GloamSmartObjectActionSupport.h"
#include "GloamSmartObjectCommands.h"

#include "3C/GloamPlayerLookAtController.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOLogicImplementor.h"
#include "GloamCamera.h"
#include "GloamCameraModifiers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GSOBreakable.h"
#include "GloamCommandManager.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnAnimTree.h"
#include "UnController.h"
#include "UnPawn.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

FName SupportName(const TCHAR* _Name) { return FName(_Name); }

TEST(SmartObjectActionSupport, DistanceClassesIncludeBothEnds) {
  // Neighbouring classes share their boundary, so one distance can be in two of them: 100 is in 0
  // and 1, 350 in 1 and 2, 1100 in 3 and 4, 1400 in 4 and 5. A match therefore does not rule out
  // the next class. Class -1 takes nothing at 50, though class 0 would.
  const struct {
    INT Class;
    FLOAT Distance;
    bool bIn;
  } Cases[] = {
      {0, 100.f, true},   {1, 100.f, true},     {6, 500.f, false},  {0, 30.f, true},    {0, 29.9f, false},
      {1, 350.f, true},   {2, 350.f, true},     {2, 650.f, true},   {3, 1100.f, true},  {4, 1100.f, true},
      {4, 1400.f, true},  {5, 1400.f, true},    {5, 1700.f, true},  {5, 1700.5f, false}, {3, 649.f, false},
      {-1, 50.f, false},
  };
  for (const auto& Case : Cases) {
    // The double negation turns the engine's integer truth value into a bool, so that any nonzero
    // answer compares equal to true.
    EXPECT_EQ(!!IsInDistanceClass(Case.Class, Case.Distance), Case.bIn) << Case.Class << " " << Case.Distance;
  }
}

TEST(SmartObjectActionSupport, HitTypesAreTestedAsOneWordOfBits) {
  FGloamSmartObjectHitEvent Hit;
  // Bit 31 is the top bit of the 32-bit word. It is set on purpose, as it is the bit a wrongly
  // wrapped index of -1 would land on.
  Hit.mHitDescription.SetHitTypes((1u << HT_Fire) | (1u << 31));
  EXPECT_TRUE(HitTypesIntersect(Hit, 1u << HT_Fire));
  EXPECT_FALSE(HitTypesIntersect(Hit, (1u << HT_Melee) | (1u << HT_Projectile)));
  EXPECT_TRUE(HasHitType(Hit, HT_Fire));
  EXPECT_TRUE(HasHitType(Hit, 31));
  EXPECT_FALSE(HasHitType(Hit, HT_Melee));
  // Past the set's one word nothing is set.
  EXPECT_FALSE(HasHitType(Hit, 32 + HT_Fire));
  // A shift count cut to five bits would turn -1 into 31, and 32 + HT_Fire into HT_Fire. Both of
  // those bits are set in this hit, so only a range check before the shift gives the right answer.
  EXPECT_FALSE(HasHitType(Hit, -1));
}

TEST(SmartObjectActionSupport, ParameterNamesTakeTheQualifierOnlyForPerGroupTrees) {
  // Three owners are compared: a skeletal mesh without an animation tree, one whose tree asks for
  // names by owner, and a static mesh, which has no tree at all. Only the second gets the "//Lid/"
  // prefix.
  auto* Plain = ConstructObject<USkeletalMeshComponent>(UObject::GetTransientPackage());
  auto* PerGroup = ConstructObject<USkeletalMeshComponent>(UObject::GetTransientPackage());
  PerGroup->AnimTreeTemplate = ConstructObject<UAnimTree>(UObject::GetTransientPackage());
  PerGroup->AnimTreeTemplate->bExtendNameFromOwner = TRUE;
  auto* Static = ConstructObject<UStaticMeshComponent>(UObject::GetTransientPackage());
  EXPECT_EQ(GetSmartObjectParameterName(SupportName(TEXT("mOpen")), SupportName(TEXT("Lid")), PerGroup).ToString(), FString(TEXT("//Lid/SmartObject_mOpen")));
  EXPECT_EQ(GetSmartObjectParameterName(SupportName(TEXT("mOpen")), SupportName(TEXT("Lid")), Plain).ToString(), FString(TEXT("SmartObject_mOpen")));
  EXPECT_EQ(GetSmartObjectParameterName(SupportName(TEXT("mOpen")), SupportName(TEXT("Lid")), Static).ToString(), FString(TEXT("SmartObject_mOpen")));
  EXPECT_EQ(GetSmartObjectParameterName(SupportName(TEXT("mOpen")), FName(), PerGroup).ToString(), FString(TEXT("SmartObject_mOpen")))
      << "no qualifier, no prefix";
  // The blackboard keys of the component are the same names.
  EXPECT_EQ(GetSmartObjectParameterName(SupportName(TEXT("mOpen")), SupportName(TEXT("Lid")), PerGroup),
            UGloamSmartObjectSystemComponent::GetBlackboardKey(SupportName(TEXT("mOpen")), SupportName(TEXT("Lid")), TRUE));
}

// A pawn whose interactant side interacts with the test's object.
class ATestLootPawn : public APawn, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(ATestLootPawn, APawn, 0, ActionSupportTest)

public:
  // Null means the pawn is not interacting with anything, which is how it starts out.
  AGloamSmartObject* Object = nullptr;
  AGloamSmartObject* GetInteractingSmartObject() const override { return Object; }
};

}  // namespace

// This records the interface with the class as well as in its C++ bases. A plain APawn has neither
// and serves as the opposite case in the loot test.
IMPLEMENT_CLASS(ATestLootPawn) { IMPLEMENTS(IGloamSmartObjectInteractant); }

namespace {

// Each test gets a fresh breakable that is ready to take commands, and a game info of its own in
// place of the global one. Commands left over are cleared at the end, before the next test can
// tick them.
class SmartObjectActionSupportTest : public testing::Test {
protected:
  SmartObjectActionSupportTest() : Level(TEXT("ActionSupportMap")) {}

  void SetUp() override {
    // SetUp runs before each test, but the package stays registered for the whole process, so only
    // the first run registers it.
    if (!UObject::IsNativePackageRegistered(TEXT("ActionSupportTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("ActionSupportTest"), [](FNativePackageContents& P) { P.Class<ATestLootPawn>(); });
    }
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    GCurrentGameInfo = Game;
    Manager = UGloamCommandManager::Get();
    ASSERT_TRUE(Manager);
    // The place (100, 0, 50) is what the command test compares with to show that the object has
    // not moved yet.
    Object = SpawnReady<AGSOBreakable>(FVector(100, 0, 50));
  }
  void TearDown() override {
    // Pending commands point at objects of this test's level, so they must not be left for a later
    // test to run.
    Manager->ClearCommands();
    GCurrentGameInfo = SavedGameInfo;
  }

  // Configuration data of the object's group, the object valid and with a component.
  template <class T> T* GiveConfigData(const TCHAR* _Group) {
    // The component is made only when it is missing, so repeated calls add their data to the same
    // list. Tests that add instances afterwards rely on this call having made it.
    if (!Object->mSystemComponent) Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    T* Data = ConstructObject<T>(Object);
    Data->mGroupName = SupportName(_Group);
    Object->mSystemComponent->mConfigDataList.AddItem(Data);
    return Data;
  }
  // The object's main mesh, in its group "Body".
  void GiveMainMesh(UPrimitiveComponent* _Mesh) {
    // The flag marks the group as the one that holds the main mesh. Its name "Body" differs from
    // the "Lid" used by the configuration, so a mesh found through it was found as the main mesh
    // and not by a matching name.
    FGloamSOMeshGroup Group;
    Group.mGroupName = SupportName(TEXT("Body"));
    Group.mMeshComponent = _Mesh;
    Group.mGroupFlags = SOGROUP_MainMesh;
    Object->mGroups.AddItem(Group);
  }
  template <class T> T* SpawnReady(const FVector& _Location) {
    T* Spawned = Level.Spawn<T>(_Location);
    // Commands refuse a target whose start of play is not complete. The spawned object is put into
    // that finished state by hand, since no start of play is run for it here.
    Spawned->mInitStage = SOSTAGE_Complete;
    Spawned->bHasBegunPlay = TRUE;
    AController::RemovePendingInitialization(Spawned);
    return Spawned;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamCommandManager* Manager = nullptr;
  AGSOBreakable* Object = nullptr;
};

TEST_F(SmartObjectActionSupportTest, ACommandRunsAfterItsDelayOnlyWhileItsTargetCanStillTakeIt) {
  // Two ticks of 0.25 use up the delay of 0.5 exactly, with no rounding, and the command still has
  // not run. It runs in the tick after that, so one more tick is needed even when the time is just
  // reached.
  Manager->AddCommand(FGloamSetLocationCommand(Object, FVector(5, 6, 7)), 0.5f);
  Manager->Tick(0.25f);
  Manager->Tick(0.25f);
  EXPECT_EQ(Object->Location, FVector(100, 0, 50)) << "not before the delay ran out";
  Manager->Tick(0.25f);
  EXPECT_EQ(Object->Location, FVector(5, 6, 7));

  // A target destroyed, or not yet through its start of play, before the delay ran out.
  auto* Doomed = SpawnReady<AGSOBreakable>(FVector(0, 100, 0));
  auto* Starting = SpawnReady<AGSOBreakable>(FVector(0, 200, 0));
  Starting->mInitStage = SOSTAGE_WaitingForComponents;
  Manager->AddCommand(FGloamSetLocationCommand(Doomed, FVector(1, 1, 1)), 0.1f);
  Manager->AddCommand(FGloamSetLocationCommand(Starting, FVector(1, 1, 1)), 0.1f);
  // Destroyed after its command was accepted, so the refusal has to come from a check at the
  // moment of running and not from one made when the command was added.
  ASSERT_TRUE(Doomed->Destroy());
  // The first tick uses up the delay of 0.1 and the second is the one in which the commands would
  // run.
  Manager->Tick(0.1f);
  Manager->Tick(0.1f);
  EXPECT_EQ(Doomed->Location, FVector(0, 100, 0));
  EXPECT_EQ(Starting->Location, FVector(0, 200, 0));
  // A refused command is not kept for another try, even though the starting object might have
  // become ready later.
  EXPECT_EQ(Manager->mCommands.Num(), 0) << "refused commands are dropped";
  EXPECT_FALSE(FGloamSetLocationCommand(nullptr, FVector()).CanExecute());
}

TEST_F(SmartObjectActionSupportTest, PendingCommandsKeepEveryObjectTheyHoldFromTheCollector) {
  // The manager and the two actors are rooted so that the collector spares them for certain. The
  // components are not, so whether they survive depends on the commands alone.
  Manager->AddToRoot();
  Object->AddToRoot();
  auto* Parent = ConstructObject<USkeletalMeshComponent>(UObject::GetTransientPackage());
  auto* Held = ConstructObject<UStaticMeshComponent>(UObject::GetTransientPackage());
  // Held by nothing, it must be gone afterwards. Without it the test would also pass if the
  // collection had freed nothing.
  auto* Loose = ConstructObject<UStaticMeshComponent>(UObject::GetTransientPackage());
  auto* ParentActor = SpawnReady<AGSOBreakable>(FVector(0, 0, 0));
  ParentActor->AddToRoot();
  // The paths are read before collecting, because a freed component can no longer be asked for its
  // name. The checks below look objects up by path for the same reason.
  const FString ParentName = Parent->GetPathName(), HeldName = Held->GetPathName(), LooseName = Loose->GetPathName();

  FGloamAttachToSocketCommand Attach;
  Attach.mTargetActor = Object;
  Attach.mObject = Held;
  Attach.mObjectMesh = Held;
  Attach.mParentMesh = Parent;
  Attach.mParentActor = ParentActor;
  Attach.mSocketName = SupportName(TEXT("Hand"));
  TArray<UObject*> Reported;
  Attach.CollectReferences(Reported);
  // Five references for four objects: Held is given both as the object and as its mesh and is
  // reported twice. Duplicates are allowed; leaving one out is not.
  EXPECT_EQ(Reported.Num(), 5);
  for (UObject* Expected : {static_cast<UObject*>(Object), static_cast<UObject*>(Held), static_cast<UObject*>(Parent),
                            static_cast<UObject*>(ParentActor)}) {
    EXPECT_NE(Reported.FindItemIndex(Expected), INDEX_NONE) << *Expected->GetName();
  }
  // No tick follows, so with five seconds to wait the command is still pending when the collector
  // runs.
  Manager->AddCommand(Attach, 5.f);
  // A component-only physics command holds its component.
  auto* Body = ConstructObject<UStaticMeshComponent>(UObject::GetTransientPackage());
  const FString BodyName = Body->GetPathName();
  // With no target actor the component is the only thing this command refers to, which is the case
  // where looking at the actor alone would lose it.
  Manager->AddCommand(FGloamEnablePhysicsCommand(nullptr, Body), 5.f);

  UObject::CollectGarbage();
  EXPECT_EQ(UObject::StaticFindObject(USkeletalMeshComponent::StaticClass(), nullptr, *ParentName), Parent);
  EXPECT_EQ(UObject::StaticFindObject(UStaticMeshComponent::StaticClass(), nullptr, *HeldName), Held);
  EXPECT_EQ(UObject::StaticFindObject(UStaticMeshComponent::StaticClass(), nullptr, *BodyName), Body);
  EXPECT_EQ(UObject::StaticFindObject(UStaticMeshComponent::StaticClass(), nullptr, *LooseName), nullptr);
  // The commands go first, while the actors they refer to are still rooted.
  Manager->ClearCommands();
  ParentActor->RemoveFromRoot();
  Object->RemoveFromRoot();
  Manager->RemoveFromRoot();
}

TEST_F(SmartObjectActionSupportTest, PhysicsCommandsSaveAndRestoreTheObjectsPhysicsState) {
  auto* Mesh = ConstructObject<UStaticMeshComponent>(Object);
  Object->AttachComponent(Mesh);
  GiveMainMesh(Mesh);
  ASSERT_EQ(Object->GetMainMesh(), Mesh);
  Object->SetPhysics(PHYS_RigidBody);
  // The top bit is set beforehand, so the test can follow it as it moves into the saved flag and
  // back again.
  Object->mGameActorFlags |= 0x80000000u;

  FGloamDisablePhysicsCommand Disable(Object, nullptr);
  ASSERT_TRUE(Disable.CanExecute());
  Disable.Execute();
  EXPECT_EQ(Object->Physics, PHYS_None);
  // The bit is remembered on the object itself, not in the command. It has to be, because the
  // restore below is done by a separate command that knows nothing of this one.
  EXPECT_TRUE(Object->mSmartObjectFlags & SOF_SavedPhysicsFlag) << "the flag's top bit is kept";
  EXPECT_FALSE(Object->mGameActorFlags & 0x80000000u);

  FGloamEnablePhysicsCommand Enable(Object, nullptr);
  Enable.Execute();
  EXPECT_EQ(Object->Physics, PHYS_RigidBody);
  EXPECT_TRUE(Object->mGameActorFlags & 0x80000000u) << "and given back";

  // A single component is put in the scene once: the mark says it is.
  auto* Loose = ConstructObject<UStaticMeshComponent>(Object);
  // With a null actor the command works on the component alone. It is executed directly here,
  // without the manager and its delay.
  FGloamEnablePhysicsCommand(nullptr, Loose).Execute();
  EXPECT_TRUE(Loose->mMeshFlags & MESHFLAG_PhysicsCommandMark);
  FGloamDisablePhysicsCommand(nullptr, Loose).Execute();
  EXPECT_FALSE(Loose->mMeshFlags & MESHFLAG_PhysicsCommandMark);
}

TEST_F(SmartObjectActionSupportTest, AThrowPlacesTheObjectAndMarksItWithABitOfItsOwn) {
  // Assigned, not added, so that this is the only flag set. The last check can then show that the
  // throw changed no other bit than its own.
  Object->mSmartObjectFlags = SOF_DefinitionFlag;
  auto* Instigator = SpawnReady<AGSOBreakable>(FVector(0, 0, 0));
  StartThrow(Object, FVector(10, 20, 30), FVector(0, 0, 500), -980.f, 3, Instigator);
  EXPECT_EQ(Object->Location, FVector(10, 20, 30));
  EXPECT_EQ(Object->mThrowLocation, FVector(10, 20, 30));
  EXPECT_EQ(Object->mThrowVelocity, FVector(0, 0, 500));
  EXPECT_EQ(Object->mThrowInstigator, Instigator);
  EXPECT_TRUE(Object->mSmartObjectFlags & SOF_Thrown);
  EXPECT_NE(SOF_Thrown, SOF_DefinitionFlag) << "the definition's flag is not the throw's";
  // If the two flags shared a bit, clearing the throw's would also take away the definition's, and
  // the comparison below would fail.
  Object->mSmartObjectFlags &= ~SOF_Thrown;
  EXPECT_EQ(Object->mSmartObjectFlags, SOF_DefinitionFlag);
}

TEST_F(SmartObjectActionSupportTest, TheLootTestLooksAtTheDefaultListOfTheObjectInUse) {
  auto* Config = GiveConfigData<UGSOConfigDataPickUp>(TEXT("Default"));
  // The configuration is only the template. The list that is searched belongs to the instance made
  // from it, which is added to the component separately below.
  Config->mInstanceClass = UGSOConfigDataPickUpInstance::StaticClass();
  auto* Loot = ConstructObject<UGSOConfigDataPickUpInstance>(Object);
  Loot->mGroupName = SupportName(TEXT("Default"));
  Loot->mTemplate = Config;
  auto* Coin = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage());
  auto* Broken = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage());
  auto* Elsewhere = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage());
  FGSOLootEntry Good;
  Good.mItem = Coin;
  FGSOLootEntry Bad;
  Bad.mItem = Broken;
  // The item itself is valid and stands in the list, so only the count of -1 can make the test
  // pass over this entry.
  Bad.mCount = -1;
  Loot->mInventoryItems.AddItem(Good);
  Loot->mInventoryItems.AddItem(Bad);
  Object->mSystemComponent->mConfigDataInstances.AddItem(Loot);

  auto* Bare = Level.Spawn<APawn>(FVector(0, 0, 0));
  EXPECT_FALSE(IsInLootListOfInteractingObject(Bare, Coin)) << "a pawn without an interactant side";
  auto* Pawn = Level.Spawn<ATestLootPawn>(FVector(0, 0, 0));
  EXPECT_FALSE(IsInLootListOfInteractingObject(Pawn, Coin)) << "not interacting";
  // From here on the pawn is using the object. The same coin that was not found a moment ago now
  // is, so the answer hangs on the interaction and not on the pawn alone.
  Pawn->Object = Object;
  EXPECT_TRUE(IsInLootListOfInteractingObject(Pawn, Coin));
  EXPECT_FALSE(IsInLootListOfInteractingObject(Pawn, Broken)) << "an entry with a negative count is no entry";
  EXPECT_FALSE(IsInLootListOfInteractingObject(Pawn, Elsewhere));
  // A null item matches nothing, whatever the list contains.
  EXPECT_FALSE(IsInLootListOfInteractingObject(Pawn, nullptr));
}

TEST_F(SmartObjectActionSupportTest, TheLookAtFollowsTheObjectsEntryAndLetsGoByItsState) {
  // The entry is in the group "Lid", while the only mesh added is in "Body". The look-at therefore
  // has to fall back to the main mesh.
  auto* Data = GiveConfigData<UGSOConfigDataLookAt>(TEXT("Lid"));
  FGSOLookAtEntry Entry;
  Entry.mName = SupportName(TEXT("Peek"));
  Entry.mSocketName = SupportName(TEXT("Knob"));
  Entry.mSettings = 0.25f;
  Data->mEntries.AddItem(Entry);
  auto* Mesh = ConstructObject<UStaticMeshComponent>(Object);
  GiveMainMesh(Mesh);

  auto* Controller = Level.Spawn<AGloamPlayerController>(FVector(0, 0, 100));
  auto* Camera = Level.Spawn<AGloamCamera>(FVector(0, 0, 150));
  ASSERT_TRUE(Controller && Camera);
  Controller->PlayerCamera = Camera;
  auto* Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
  ASSERT_TRUE(Hero && Hero->mLookAtController);
  UGloamPlayerLookAtController* LookAt = Hero->mLookAtController;
  // Other modes only set the mode and the blend.
  StartPlayerLookAt(Hero, Object, SupportName(TEXT("Lid")), SupportName(TEXT("Peek")), 3, 0.4f, TRUE);
  EXPECT_FALSE(LookAt->IsActive());
  // Mode 3 is stored even though no look-at begins, so a set mode does not mean that the
  // controller is active.
  EXPECT_EQ(LookAt->mMode, 3);
  // An entry the object does not have starts nothing.
  StartPlayerLookAt(Hero, Object, SupportName(TEXT("Lid")), SupportName(TEXT("Stare")), 1, 0.5f, TRUE);
  EXPECT_FALSE(LookAt->IsActive());
  StartPlayerLookAt(Hero, Object, SupportName(TEXT("Lid")), SupportName(TEXT("Peek")), 1, 0.5f, TRUE);
  ASSERT_TRUE(LookAt->IsActive());
  EXPECT_EQ(LookAt->mTargetMesh, Mesh) << "the main mesh when no group mesh has the socket's name";
  EXPECT_EQ(LookAt->mTargetSocket, SupportName(TEXT("Knob")));
  EXPECT_FLOAT_EQ(LookAt->mSettingsValue, 0.25f);
  EXPECT_EQ(LookAt->mMode, 1);
  EXPECT_FLOAT_EQ(LookAt->mBlendTime, 0.5f);

  // While it blends it blends out.
  StopPlayerLookAt(Hero, 0.3f, 1.f, FALSE);
  EXPECT_EQ(LookAt->mState, UGloamPlayerLookAtController::LOOKAT_BlendOut);
  // Once it looks it stops at once, holds for the blend-out, the extra time and half a second, and
  // tells the camera.
  Hero->Controller = Controller;
  // Set by hand to reach the looking state without ticking through the blend-in. The same stop
  // call now takes the other path.
  LookAt->mState = UGloamPlayerLookAtController::LOOKAT_Looking;
  StopPlayerLookAt(Hero, 0.3f, 1.f, FALSE);
  EXPECT_EQ(LookAt->mState, UGloamPlayerLookAtController::LOOKAT_Stopped);
  // A blend-out of 0.3, an extra second and the fixed half second make 1.8.
  EXPECT_FLOAT_EQ(LookAt->mEndTime, 1.8f);
  // The hero was given the controller only after the first stop, so this one event belongs to the
  // second.
  ASSERT_EQ(Camera->mQueuedEvents.Num(), 1);
  EXPECT_EQ(Camera->mQueuedEvents[0].mCode, 513);
  EXPECT_FLOAT_EQ(Camera->mQueuedEvents[0].mBlendTime, 0.3f);
  EXPECT_EQ(Camera->mQueuedEvents[0].mFlags, 0x25u);
  // The link was made by hand, without possessing the pawn, so it is taken back by hand as well.
  Hero->Controller = nullptr;
}

TEST_F(SmartObjectActionSupportTest, TheFieldOfViewTakesTheObjectsEntryAndGivesItBack) {
  auto* Data = GiveConfigData<UGSOConfigDataFOV>(TEXT("Lid"));
  FGSOFOVEntry Entry;
  Entry.mName = SupportName(TEXT("Peek"));
  Entry.mFOV = 60.f;
  Data->mEntries.AddItem(Entry);
  auto* Camera = Level.Spawn<AGloamCamera>(FVector(0, 0, 150));
  ASSERT_TRUE(Camera);
  auto* Modifier = Cast<UGloamCameraModifier_FOV>(Camera->CreateCameraModifier(UGloamCameraModifier_FOV::StaticClass()));
  ASSERT_TRUE(Modifier);
  // Switched off at once, so that finding it enabled later shows that applying the entry did it.
  Modifier->DisableModifier(TRUE);

  // The group exists but has no entry of this name, so the modifier has to stay as it is.
  ApplyPlayerFOV(Camera, Object, SupportName(TEXT("Lid")), SupportName(TEXT("Squint")), 0.5f);
  EXPECT_TRUE(Modifier->IsDisabled()) << "no entry, no change";
  ApplyPlayerFOV(Camera, Object, SupportName(TEXT("Lid")), SupportName(TEXT("Peek")), 0.5f);
  EXPECT_FALSE(Modifier->IsDisabled());
  EXPECT_FLOAT_EQ(Modifier->mTargetFOV, 60.f);
  RestorePlayerFOV(Camera, Object, SupportName(TEXT("Lid")), SupportName(TEXT("Peek")), 0.75f);
  EXPECT_FLOAT_EQ(Modifier->mBlendOutTime, 0.75f);
  // Giving the view back may take time to blend out, so a modifier that is still waiting to be
  // disabled is accepted as well as one that already is.
  EXPECT_TRUE(Modifier->bPendingDisable || Modifier->IsDisabled());
}

TEST_F(SmartObjectActionSupportTest, ATreeInstanceIsFoundByWhatItHolds) {
  Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
  Object->mSmartObjectFlags |= SOF_ConstructionValid;
  UGSOBehaviorTreeInstance* Found = nullptr;
  FName Group;
  auto* Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
  // The object is valid and has a component, but nothing on it runs trees yet. The search must
  // answer no instead of relying on an implementor being there.
  EXPECT_FALSE(FindTreeInstanceOf(Object, Tree, Found, Group)) << "no behaviour-tree implementor";
  auto* Implementor = ConstructObject<UGSOLogicBTImplementor>(Object->mSystemComponent);
  Object->mSystemComponent->mLogicImplementor = Implementor;
  auto* Instance = ConstructObject<UGSOBehaviorTreeInstance>(Implementor);
  Instance->Tree = Tree;
  auto* Stack = ConstructObject<UGSOBehaviorExecutionStack>(Instance);
  Instance->SecondStacks.AddItem(Stack);
  // The key is the group name that the search hands back along with the instance.
  Implementor->mTreeInstances.Set(SupportName(TEXT("Lid")), Instance);
  // An instance can be found by its tree, by one of its execution stacks or by itself, and each
  // way has to give the same instance and group.
  for (UObject* Item : {static_cast<UObject*>(Tree), static_cast<UObject*>(Stack), static_cast<UObject*>(Instance)}) {
    // Both results are reset in each round, so that a value left from the round before cannot pass
    // for a new find.
    Found = nullptr;
    Group = FName();
    EXPECT_TRUE(FindTreeInstanceOf(Object, Item, Found, Group)) << *Item->GetName();
    EXPECT_EQ(Found, Instance);
    EXPECT_EQ(Group, SupportName(TEXT("Lid")));
  }
  EXPECT_FALSE(FindTreeInstanceOf(Object, Object, Found, Group));
  // Found still held the instance from the loop, so the null shows that a failed search clears the
  // result and does not leave the old one standing.
  EXPECT_EQ(Found, nullptr);
  Implementor->mTreeInstances.Empty();
}

}  // namespace
