// The alternate-gameplay set-ups and the post-process node on a running game with the hero, his
// player camera and a smart object whose "Lock" group holds the set-up and post-process data: what
// the enable run spawns and pushes, that a second one adds nothing, what the disable run takes
// back, and the hero, camera and sound changes of lock picking and peeking.
#include "BehaviorTree/Actions/GSOBActionAlternateGameplayNodes.h"
#include "3C/GloamCameraAimComponent.h"
#include "Camera/GloamCamera.h"
#include "Camera/GloamCameraFirstPerson.h"
#include "Camera/GloamCameraThirdPerson.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOPickLockGameplayActor.h"
#include "GloamCloakComponent.h"
#include "GloamHelpers.h"
#include "GloamHeroHeldItems.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HitsTestSupport.h"
#include "UnLightComponent.h"
#include "UnPrefab.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

namespace {

// Drives the alternate-gameplay and post-process nodes against a hero with a controller, a camera
// and a smart object, and checks what each run leaves behind. The group name "Lock" joins the
// parts: the request event, the set-up data and the property list that stores an effect's handle
// all carry it. A test adds its data, starts a node through the stack's root frame and then reads
// the spawned actor, the effect manager, the hero and the camera. Removed effects stay in the
// manager while they blend out, so a test must run a manager update before it can see that state.
FName AltName(const TCHAR* _Name) { return FName(_Name); }

// Compares each axis within 0.05 units, which absorbs the rounding of rotations turned into
// matrices and back.
void ExpectNear(const FVector& _Actual, const FVector& _Expected, const char* _What) {
  EXPECT_NEAR(_Actual.X, _Expected.X, 0.05f) << _What;
  EXPECT_NEAR(_Actual.Y, _Expected.Y, 0.05f) << _What;
  EXPECT_NEAR(_Actual.Z, _Expected.Z, 0.05f) << _What;
}

class GSOBActionAlternateGameplayTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    ASSERT_TRUE(Game->PostProcessManagerWrapper);
    Effects = Game->PostProcessManagerWrapper->mEffectManager;
    // The nodes' effects are read from this manager, so it has to be the one the global accessor
    // returns; otherwise the tests would look at the wrong list.
    ASSERT_EQ(GetPostProcessEffectManager(), Effects);

    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Player = Hero->FindGloamPlayerController();
    ASSERT_TRUE(Player);
    // The controller must also be the one found as the local player's, since the tests put their
    // camera on this one.
    ASSERT_EQ(GetLocalGloamPlayerController(), Player);
    HeroMesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(HeroMesh);
    Hero->Mesh = HeroMesh;
    // Slots 3, 6 and 7 are the ones lock picking hides. Slot 4 is filled as well, to show that it
    // is left alone.
    for (const BYTE Slot : {3, 4, 6, 7}) {
      Hero->mHeldItems[Slot] = ConstructObject<UStaticMeshComponent>(Hero);
      Hero->AttachComponent(Hero->mHeldItems[Slot]);
    }

    Camera = Level->Spawn<AGloamCamera>(FVector(0, 0, 150));
    ASSERT_TRUE(Camera);
    Camera->CameraCache.POV.Location = FVector(0.f, 0.f, 150.f);
    // A yaw of 16384 is a quarter of the 65536 units in a full turn, so the camera looks along +Y.
    // The view is written straight into the cache, as no camera update runs here.
    Camera->CameraCache.POV.Rotation = FRotator(0, 16384, 0);
    Player->PlayerCamera = Camera;
    Lockpick = ConstructObject<UGloamCameraLockpick>(Camera);
    Camera->Behaviors[3] = Lockpick;
    Driven = ConstructObject<UGloamCameraSmartObjectDriven>(Camera);
    Camera->Behaviors[GLOAMCAMERA_SmartObjectDrivenSlot] = Driven;

    SmartObject = Level->Spawn<AGloamSmartObject>(FVector(200.f, 0.f, 50.f));
    ASSERT_TRUE(SmartObject);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    SmartObject->mSystemComponent = Component;
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    auto* LockList = new FGSOPropertyList(AltName(TEXT("Lock")));
    // The property starts at 0, the value that stands for no effect; the post-process node stores
    // the handle of its pushed effect here.
    LockList->AddValue(new FGSOPropertyInt(FName(NAME_mPostProcessHandle), 0));
    Component->mDataSystem->AddProperty(LockList);

    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    Event.mSource = Hero;
    Event.mGroupName = AltName(TEXT("Lock"));
    Event.mExecutionMode = SOEVENTMODE_KeptOnMainFlow;
  }

  // The set-up data of the "Lock" group, of the template class and its instance class.
  template <class TInstance> TInstance* AddSetup(UClass* _TemplateClass) {
    // The set-up data comes in two parts, a template with the group name and an instance that
    // holds what a run spawned and pushed. The tests read the instance, and each part goes into
    // its own list on the component.
    auto* Template = ConstructObject<UGSOConfigDataSetupAlternateGameplay>(_TemplateClass, SmartObject);
    Template->mGroupName = AltName(TEXT("Lock"));
    Template->mInstanceClass = TInstance::StaticClass();
    Component->mConfigDataList.AddItem(Template);
    auto* Setup = ConstructObject<TInstance>(SmartObject);
    Setup->SetTemplate(Template);
    Component->mConfigDataInstances.AddItem(Setup);
    // The priority 4 shows up in the manager as 516, because the nodes add the smart objects' base
    // of 512.
    Setup->mPostProcessPriority = 4;
    return Setup;
  }
  // Only the colour correction group is switched on, so a pushed preset adds exactly one colour
  // correction layer.
  UGSOPostProcessPreset* MakePreset(FLOAT _Hold, FLOAT _BlendOut) {
    auto* Preset = ConstructObject<UGSOPostProcessPreset>(Level->GetPackage());
    Preset->mHoldTime = _Hold;
    Preset->mBlendOutTime = _BlendOut;
    Preset->mEffectSettings.ColorCorrection.Flags = 1;
    return Preset;
  }
  // A prefab of a mesh actor with a spot light at _Other, then the root archetype of the class at _Root.
  UPrefab* MakePrefab(UClass* _RootClass, const FVector& _Root, const FVector& _Other) {
    // The mesh actor goes in before the root, so the root archetype has to be found by its class
    // and not by its place in the list. A null root class leaves the prefab without a root.
    auto* Prefab = ConstructObject<UPrefab>(Level->GetPackage());
    auto* Other = ConstructObject<AActor>(AStaticMeshActor::StaticClass(), Level->GetPackage(), NAME_None, RF_ArchetypeObject);
    Other->Location = _Other;
    EXPECT_EQ(Other->Components.Num(), 1) << "the mesh actor's own mesh";
    // The added light gives the archetype a second component of another kind, so the tests can
    // check that more than the mesh is carried over.
    Other->Components.AddItem(ConstructObject<USpotLightComponent>(Other));
    Prefab->PrefabArchetypes.AddItem(Other);
    if (_RootClass) {
      auto* Root = ConstructObject<AActor>(_RootClass, Level->GetPackage(), NAME_None, RF_ArchetypeObject);
      Root->Location = _Root;
      Prefab->PrefabArchetypes.AddItem(Root);
    }
    return Prefab;
  }

  // Starts the node as the flow's awaited node; TRUE when it completed at once.
  UBOOL Start(UGSOBActionNode* _Node) {
    // The root frame is cleared and filled again each time, so a test can run enable and disable
    // nodes one after another on the same stack. The event is passed by pointer, and a change to
    // its group name takes effect at the next start.
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    Root->Clear();
    Root->Event = &Event;
    Root->ActiveNode = _Node;
    Stack->PushFrame(_Node->GetFrameType(), _Node);
    _Node->Update(Instance, Stack, 0.f);
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  template <class T> T* Node(UBOOL _bEnable) {
    T* Action = ConstructObject<T>(UObject::GetTransientPackage());
    Action->mEnable = _bEnable ? 1 : 0;
    return Action;
  }
  // The handles of the entries at the smart objects' priorities.
  TArray<INT> OurEffects() const {
    TArray<INT> Ours;
    // The base priority is a single bit, 512, so masking picks out the smart objects' entries: 519
    // and 516 pass, while an effect added with default parameters does not. Entries that are still
    // blending out are counted too.
    for (const auto& Pair : Effects->mEffects) {
      if ((Pair.Value.mPriority & GSOALTGAMEPLAY_EffectPriorityBase) != 0) Ours.AddItem(Pair.Key);
    }
    return Ours;
  }
  // A frame of the hero's view: removals become blend-outs.
  void Settle() {
    FPostProcessSettings View;
    // The step of 0.01 s is far shorter than the blend-outs of 0.5 and 0.75 s used here, so the
    // entry is still there to be examined afterwards.
    Effects->Update(0.01f, Hero, View);
  }
  INT HandleProperty() const {
    // The cast is unchecked and the result is used at once: it relies on SetUp having added an int
    // property of this name to the "Lock" list.
    return static_cast<FGSOPropertyInt*>(Component->mDataSystem->FindPropertyInList(AltName(TEXT("Lock")), FName(NAME_mPostProcessHandle)))->Value;
  }
  // The copy of an archetype's component of the class on the spawned root.
  template <class T> static T* CarriedOf(AActor* _Root) {
    // Returns the first component of the class or null. The prefabs here hold one mesh and one
    // light, so the first is the only one expected.
    for (UActorComponent* Part : _Root->Components) {
      if (auto* Found = Cast<T>(Part)) return Found;
    }
    return nullptr;
  }
  UBOOL HeldItemHidden(BYTE _Slot) const { return Cast<UPrimitiveComponent>(Hero->mHeldItems[_Slot])->HiddenGame; }

  FGloamPostProcessEffectManager* Effects = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  USkeletalMeshComponent* HeroMesh = nullptr;
  AGloamCamera* Camera = nullptr;
  UGloamCameraLockpick* Lockpick = nullptr;
  UGloamCameraSmartObjectDriven* Driven = nullptr;
  AGloamSmartObject* SmartObject = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectActionRequestEvent Event;
};

TEST(GloamPostProcessEffectManagerHandles, NoEffectIsGivenTheHandleZero) {
  // Smart objects keep handles in int properties whose 0 means "no effect".
  FGloamPostProcessEffectManager Manager;
  // The handle goes in as 0 and must come back changed, or a stored handle could not be told from
  // an empty property.
  INT Handle = 0;
  Manager.AddEffect(Handle, nullptr, FGloamPostProcessBlendParams());
  EXPECT_NE(Handle, 0);
  EXPECT_TRUE(Manager.IsEffectInactive(0));
}

// The handle stored in the object's property decides everything: a push with a handle in place
// adds nothing, and a remove acts on that handle and resets it to 0.
TEST_F(GSOBActionAlternateGameplayTest, ThePostProcessNodePushesOneEffectAndRemovesItByTheStoredHandle) {
  auto* Data = ConstructObject<UGSOConfigDataPostProcess>(SmartObject);
  Data->mGroupName = AltName(TEXT("Lock"));
  FGSOPostProcessEntry Entry;
  Entry.mIdentifier = AltName(TEXT("Keyhole"));
  Entry.mEffectPriority = 7;
  Entry.mEffectHoldTime = 3.f;
  Entry.mEffectBlendOutTime = 0.75f;
  Entry.mEffectSettings.Eye.Flags = 1;
  Entry.mEffectSettings.EyeFadeDistance.Flags = 0;  // on in a fresh block
  Data->mPostProcessList.AddItem(Entry);
  Component->mConfigDataList.AddItem(Data);

  auto* Push = ConstructObject<UGSOBActionSetupPostProcessNode>(UObject::GetTransientPackage());
  Push->mPostProcessName = AltName(TEXT("Keyhole"));
  Push->mSetupType = SOPOSTPROCESS_Push;
  auto* Remove = ConstructObject<UGSOBActionSetupPostProcessNode>(UObject::GetTransientPackage());
  Remove->mPostProcessName = AltName(TEXT("Keyhole"));
  Remove->mSetupType = SOPOSTPROCESS_Remove;

  // Removing with nothing pushed removes nothing, not even another effect.
  INT Other = -1;
  // This effect has no link to the smart object. It has to survive each remove, including the one
  // made while the stored handle is still 0.
  Effects->AddEffect(Other, nullptr, FGloamPostProcessBlendParams());
  EXPECT_TRUE(Start(Remove));
  EXPECT_FALSE(Effects->IsEffectInactive(Other));

  EXPECT_TRUE(Start(Push));
  EXPECT_TRUE(Start(Push)) << "a second push completes";
  const TArray<INT> Pushed = OurEffects();
  ASSERT_EQ(Pushed.Num(), 1) << "one effect however often it is pushed";
  EXPECT_EQ(HandleProperty(), Pushed(0));
  const FGloamPostProcessEffectEntry* Entry0 = Effects->FindEffect(Pushed(0));
  EXPECT_EQ(Entry0->mContext, nullptr);
  // The entry's own priority of 7 is added to the base, giving 519.
  EXPECT_EQ(Entry0->mPriority, 512 + 7);
  EXPECT_FLOAT_EQ(Entry0->mDuration, 3.f);
  EXPECT_FLOAT_EQ(Entry0->mBlendInTime, 0.f);
  EXPECT_STREQ(*Entry0->mName, "Eye") << "its switched-on groups, the last of them naming it";
  EXPECT_EQ(Effects->mEyeLayers.Num(), 1);

  EXPECT_TRUE(Start(Remove));
  // The property returns to 0 at once, though the effect itself lives on in the manager until its
  // blend-out ends. That is why the handle is taken from the saved list below.
  EXPECT_EQ(HandleProperty(), 0);
  const FGloamPostProcessEffectEntry* Leaving = Effects->FindEffect(Pushed(0));
  ASSERT_TRUE(Leaving);
  Settle();
  EXPECT_EQ(Leaving->mState, EGloamPostProcessEffectState::BlendingOut);
  EXPECT_FLOAT_EQ(Leaving->mBlendOutTime, 0.75f);
  EXPECT_FALSE(Effects->IsEffectInactive(Other));

  // A name the data does not hold, or a kind the node does not know, does nothing.
  Push->mPostProcessName = AltName(TEXT("Elsewhere"));
  EXPECT_TRUE(Start(Push));
  // 5 is neither push nor remove. The node still completes, so bad data cannot stall the flow.
  Remove->mSetupType = 5;
  Remove->mPostProcessName = AltName(TEXT("Keyhole"));
  EXPECT_TRUE(Start(Remove));
  EXPECT_EQ(HandleProperty(), 0);
  EXPECT_EQ(OurEffects().Num(), 1) << "only the one blending out";

  FString Description;
  Push->mSetupType = SOPOSTPROCESS_Remove;
  Push->GetDescription(Description);
  // The name in the text is not that of the effect: the node asks for "Elsewhere" at this point,
  // while the text says "None".
  EXPECT_EQ(Description, FString(TEXT("\"None\", \"SOPostProcessSetupType_Remove\"")));
}

TEST_F(GSOBActionAlternateGameplayTest, TheEnableRunSpawnsThePrefabAndPushesTheEffectOnceAndTheDisableRunTakesThemBack) {
  auto* Setup = AddSetup<UGSOConfigDataSetupAlternateGameplayInstance>(UGSOConfigDataSetupAlternateGameplay::StaticClass());
  // The root stands at (10, 0, 0) and the mesh actor at (30, 5, 0), so the carried parts must sit
  // at the difference, (20, 5, 0), from the spawned root.
  Setup->mPrefab = MakePrefab(AGSOPrefabActor::StaticClass(), FVector(10.f, 0.f, 0.f), FVector(30.f, 5.f, 0.f));
  Setup->mPostProcess = MakePreset(0.f, 0.5f);

  EXPECT_TRUE(Start(Node<UGSOBActionSetupAlternateGameplay>(TRUE)));
  AGSOPrefabActor* Spawned = Setup->mSpawnedPrefabActor;
  ASSERT_TRUE(Spawned);
  // The spawned actor is made from an archetype but must not be one itself.
  EXPECT_FALSE(Spawned->IsTemplate());
  EXPECT_EQ(Spawned->Owner, SmartObject);
  ExpectNear(Spawned->Location, FVector(10.f, 0.f, 0.f), "the base anchor is the identity");
  // The other archetype's mesh rides on the root where it stood beside the root archetype.
  UStaticMeshComponent* Carried = CarriedOf<UStaticMeshComponent>(Spawned);
  ASSERT_TRUE(Carried);
  EXPECT_EQ(Carried->GetOuter(), Spawned);
  ExpectNear(Carried->Translation, FVector(20.f, 5.f, 0.f), "beside the root");
  EXPECT_TRUE(Carried->IsAttached());
  USpotLightComponent* Light = CarriedOf<USpotLightComponent>(Spawned);
  ASSERT_TRUE(Light);
  ExpectNear(Light->Translation, FVector(20.f, 5.f, 0.f), "the light beside the root");

  TArray<INT> Pushed = OurEffects();
  ASSERT_EQ(Pushed.Num(), 1);
  EXPECT_EQ(Pushed(0), Setup->mPostProcessHandle);
  EXPECT_EQ(Effects->FindEffect(Pushed(0))->mContext, Hero);
  EXPECT_EQ(Effects->FindEffect(Pushed(0))->mPriority, 512 + 4);
  EXPECT_EQ(Effects->mColorCorrectionLayers.Num(), 1);

  // Again while both are there: no second prefab, no second effect.
  EXPECT_TRUE(Start(Node<UGSOBActionSetupAlternateGameplay>(TRUE)));
  // The instance remembers its actor and its effect handle, and these keep a repeated enable run
  // from doubling either.
  EXPECT_EQ(Setup->mSpawnedPrefabActor, Spawned);
  EXPECT_EQ(OurEffects().Num(), 1);

  EXPECT_TRUE(Start(Node<UGSOBActionSetupAlternateGameplay>(FALSE)));
  EXPECT_EQ(Setup->mSpawnedPrefabActor, nullptr);
  EXPECT_TRUE(Spawned->IsPendingKill());
  // The entry is looked up by the handle saved before the disable run, so the check does not
  // depend on what the instance keeps afterwards.
  const FGloamPostProcessEffectEntry* Leaving = Effects->FindEffect(Pushed(0));
  ASSERT_TRUE(Leaving);
  Settle();
  EXPECT_EQ(Leaving->mState, EGloamPostProcessEffectState::BlendingOut);
  EXPECT_FLOAT_EQ(Leaving->mBlendOutTime, 0.5f);

  // Enabled again, it spawns anew.
  EXPECT_TRUE(Start(Node<UGSOBActionSetupAlternateGameplay>(TRUE)));
  // Clearing the actor on the disable run is what allows this second spawn; the new actor must not
  // be the one already marked for deletion.
  EXPECT_TRUE(Setup->mSpawnedPrefabActor && Setup->mSpawnedPrefabActor != Spawned);
}

// The prefab and the effect are handled apart: a prefab that cannot be spawned does not hold back
// the effect.
TEST_F(GSOBActionAlternateGameplayTest, APrefabWithoutARootArchetypeSpawnsNothingButTheEffectIsPushed) {
  auto* Setup = AddSetup<UGSOConfigDataSetupAlternateGameplayInstance>(UGSOConfigDataSetupAlternateGameplay::StaticClass());
  Setup->mPrefab = MakePrefab(nullptr, FVector(), FVector(30.f, 5.f, 0.f));
  Setup->mPostProcess = MakePreset(0.f, 0.f);
  EXPECT_TRUE(Start(Node<UGSOBActionSetupAlternateGameplay>(TRUE)));
  EXPECT_EQ(Setup->mSpawnedPrefabActor, nullptr);
  EXPECT_EQ(OurEffects().Num(), 1);
  // Without data the action still completes.
  Event.mGroupName = AltName(TEXT("Elsewhere"));
  EXPECT_TRUE(Start(Node<UGSOBActionSetupAlternateGameplay>(FALSE)));
  EXPECT_EQ(OurEffects().Num(), 1);
}

TEST_F(GSOBActionAlternateGameplayTest, LockPickingPlacesTheLockBeforeTheCameraAndHidesTheHeroWhileItLasts) {
  auto* Setup = AddSetup<UGSOConfigDataSetupAlternateGameplayInstance>(UGSOConfigDataSetupAlternateGameplay::StaticClass());
  // Both archetypes share X and Y and differ by 10 in Z, so the mesh must end up straight above
  // the lock wherever the lock is placed.
  Setup->mPrefab = MakePrefab(AGSOPickLockGameplayActor::StaticClass(), FVector(20.f, 0.f, 0.f), FVector(20.f, 0.f, 10.f));
  UGloamCloakComponent* Cloak = Hero->mCloakComponent;
  ASSERT_TRUE(Cloak);
  // Hide requests are counted, so the checks compare with the count at the start instead of
  // assuming it is 0.
  const INT HideCount = Cloak->HideCount;

  // Twice: the second run spawns nothing and adds no second hide request.
  for (INT Run = 0; Run < 2; ++Run) {
    EXPECT_TRUE(Start(Node<UGSOBActionSetupLockpickGameplay>(TRUE)));
    EXPECT_EQ(Cloak->HideCount, HideCount + 1) << Run;
  }
  auto* Lock = Cast<AGSOPickLockGameplayActor>(Setup->mSpawnedPrefabActor);
  ASSERT_TRUE(Lock);
  // 20 ahead of a camera at (0, 0, 150) that looks along +Y.
  ExpectNear(Lock->Location, FVector(0.f, 20.f, 150.f), "before the camera");
  EXPECT_EQ(Lock->Rotation.Yaw, 16384);
  EXPECT_EQ(Lockpick->mLockpickObject, Lock);
  // Placed against the root whatever the anchor: 10 above it.
  ASSERT_TRUE(CarriedOf<UStaticMeshComponent>(Lock));
  // The offset is in the lock's own frame, so neither the camera's turn nor its position shows in
  // it.
  ExpectNear(CarriedOf<UStaticMeshComponent>(Lock)->Translation, FVector(0.f, 0.f, 10.f), "above the lock");
  EXPECT_TRUE(Hero->IsInAlternateGameplay());
  EXPECT_TRUE(HeroMesh->HiddenGame);
  for (const BYTE Slot : {3, 6, 7}) EXPECT_TRUE(HeldItemHidden(Slot)) << (INT)Slot;
  EXPECT_FALSE(HeldItemHidden(4));

  EXPECT_TRUE(Start(Node<UGSOBActionSetupLockpickGameplay>(FALSE)));
  EXPECT_TRUE(Lock->IsPendingKill());
  EXPECT_EQ(Lockpick->mLockpickObject, nullptr);
  EXPECT_FALSE(Hero->IsInAlternateGameplay());
  EXPECT_FALSE(HeroMesh->HiddenGame);
  for (const BYTE Slot : {3, 6, 7}) EXPECT_FALSE(HeldItemHidden(Slot)) << (INT)Slot;
  // Two enable runs added one request, so a single disable run brings the count back to where it
  // began.
  EXPECT_EQ(Cloak->HideCount, HideCount);
}

TEST_F(GSOBActionAlternateGameplayTest, LockPickingWithAnotherPrefabOrNothingSpawnedStillSwitchesTheHero) {
  auto* Setup = AddSetup<UGSOConfigDataSetupAlternateGameplayInstance>(UGSOConfigDataSetupAlternateGameplay::StaticClass());
  // The root is a plain prefab actor: it is spawned, but it is not of the class that the
  // lock-picking camera takes.
  Setup->mPrefab = MakePrefab(AGSOPrefabActor::StaticClass(), FVector(20.f, 0.f, 0.f), FVector());
  UGloamCloakComponent* Cloak = Hero->mCloakComponent;
  ASSERT_TRUE(Cloak);
  // Someone else hides the cloak effect meanwhile.
  Cloak->UpdateHideCloakEffectCount(FALSE);
  // The baseline is read after the other request was added. The node may take back only its own,
  // so the count must return to this value and not below it.
  const INT HideCount = Cloak->HideCount;

  EXPECT_TRUE(Start(Node<UGSOBActionSetupLockpickGameplay>(TRUE)));
  ASSERT_TRUE(Setup->mSpawnedPrefabActor);
  EXPECT_EQ(Lockpick->mLockpickObject, nullptr) << "not a lock-picking actor";
  EXPECT_TRUE(Hero->IsInAlternateGameplay());
  EXPECT_TRUE(HeroMesh->HiddenGame);
  EXPECT_TRUE(Start(Node<UGSOBActionSetupLockpickGameplay>(FALSE)));
  EXPECT_EQ(Cloak->HideCount, HideCount);

  // A disable run with nothing to undo shows the hero and clears the camera, and takes back no
  // hide request it never added.
  HeroMesh->SetHiddenGame(TRUE);
  // The hidden mesh and the camera's object are set by hand, with no enable run behind them, to
  // show that the disable run resets both regardless.
  Lockpick->mLockpickObject = SmartObject;
  EXPECT_TRUE(Start(Node<UGSOBActionSetupLockpickGameplay>(FALSE)));
  EXPECT_FALSE(HeroMesh->HiddenGame);
  EXPECT_EQ(Lockpick->mLockpickObject, nullptr);
  EXPECT_EQ(Cloak->HideCount, HideCount);
}

TEST_F(GSOBActionAlternateGameplayTest, PeekingAimsTheObjectViewFromTheOffsetInTheHerosFrameAndSwitchesTheSoundState) {
  auto* Setup = AddSetup<UGSOConfigDataSetupVoyeurismInstance>(UGSOConfigDataSetupVoyeurism::StaticClass());
  Setup->mCameraOffset = FVector(10.f, 20.f, 30.f);
  Setup->mPostProcess = MakePreset(0.f, 0.f);
  // The hero faces +Y.
  Hero->Rotation = FRotator(0, 16384, 0);
  // The rotation was written directly to the actor, so the mesh's matrix is rebuilt by hand to
  // face the same way.
  HeroMesh->LocalToWorld = FRotationTranslationMatrix(Hero->Rotation, Hero->Location);
  // This orbit distance comes back below as the 100 added to the target's X.
  BlendedFloatSet(Driven->mOrbit.Distance, 100.f, 0.f);
  ASSERT_TRUE(Hero->mCameraAimComponent);

  auto* Peek = Node<UGSOBActionSetupVoyeurismGameplay>(TRUE);
  EXPECT_TRUE(Start(Peek));
  // The prefab's frame: the hero's rotation at the object moved by the offset turned with the hero.
  const FMatrix Anchor = Peek->GetAnchorTransform(Instance, Stack);
  // With the hero facing +Y, forward is +Y and right is -X, so the offset (10, 20, 30) becomes
  // (-20, 10, 30) in the world. Added to the object at (200, 0, 50), it gives (180, 10, 80).
  ExpectNear(Anchor.GetOrigin(), FVector(180.f, 10.f, 80.f), "the anchor");
  EXPECT_EQ(Anchor.Rotator().Yaw, 16384);
  EXPECT_TRUE(Driven->mbActive);
  EXPECT_EQ(AK::Headless::GetState(GSOVoyeurismStateGroup), GSOVoyeurismStateOn);
  EXPECT_EQ(Hero->mCameraAimComponent->RotationMode, 2);
  EXPECT_EQ(OurEffects().Num(), 1);
  // The object lies 200 along world X: 200 to the hero's left, none ahead.
  const FLOAT Below = SmartObject->Location.Z - Hero->Location.Z;
  // In the hero's frame X is 0 ahead + 10 offset + 100 orbit distance = 110, and Y is -200 + 20 =
  // -180, since right counts as positive.
  ExpectNear(Driven->mTargetOffset, FVector(0.f + 10.f + 100.f, -200.f + 20.f, Below + 30.f), "the view's target");

  EXPECT_TRUE(Start(Node<UGSOBActionSetupVoyeurismGameplay>(FALSE)));
  EXPECT_FALSE(Driven->mbActive);
  EXPECT_EQ(AK::Headless::GetState(GSOVoyeurismStateGroup), GSOVoyeurismStateOff);
  EXPECT_EQ(Hero->mCameraAimComponent->RotationMode, 1);
  // The preset has no blend-out time and no manager update is run here. The handle is read from
  // the instance after the disable run, and a handle of 0 counts as inactive too.
  EXPECT_TRUE(Effects->IsEffectInactive(Setup->mPostProcessHandle));
}

}  // namespace
