// Configuration data: groups registered by name and aliased by the first reference, the kinds'
// runtime properties, the look-ups of a smart object's configuration data and instances, the
// editor's pairing of instances, the givers' answers, and the validation and debug texts.
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGivers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectManager.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "GloamLevelStreaming.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include "UnClass.h"
#include "UnProp.h"
#include "SmartObjectDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs configuration data through the system component of a smart object and checks which
// properties the kinds declare, how groups share lists, and what the look-ups return. Data made
// with a group name goes through Start, or through Instantiate alone where only objects are looked
// up, and is read back with Group, FindProperty or FindConfigData. Further tests call instances
// and definitions directly for editor pairing, containers, validation, debug text and level
// requests. NamesOf gives a list's names in order, and treats a null list like an empty one.
std::vector<std::string> NamesOf(const FGSOPropertyList* _List) {
  std::vector<std::string> Names;
  for (INT Index = 0; _List && Index < _List->GetCount(); ++Index) Names.push_back(*_List->GetAt(Index)->Name.ToString());
  return Names;
}

// Gives a test a running game, a built smart object and a system component that has received no
// data yet. Group reads mDataSystem without a null check, so Start has to come before it.
class GSOConfigDataTest : public testing::Test {
protected:
  GSOConfigDataTest() : Level(TEXT("ConfigDataMap")) {
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    // Assigned before Init, so that code reaching the game through the world info finds this one.
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    SmartObject = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 50));
    // Built: its interface answers lookups only then.
    SmartObject->mSmartObjectFlags |= SOF_ConstructionValid;
    System = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    // The link goes both ways: the component has the object as its outer, and the object points
    // back to the component, so calls on the object such as FindConfigDataType can reach it.
    SmartObject->mSystemComponent = System;
  }
  // The configuration data's start of play on the smart object.
  void Start(const TArray<UGSOConfigData*>& _ConfigData, const TArray<UGSOConfigDataInstance*>& _Instances = {}) {
    // Instantiate hands over the data and Initialize then starts it, so the order matters.
    // Initialize gets empty lists because these tests give the system no components.
    System->Instantiate(nullptr, _ConfigData, _Instances);
    System->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
  }
  const FGSOPropertyList* Group(const TCHAR* _Name) const { return System->mDataSystem->FindPropertyList(N(_Name)); }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  AGloamSmartObject* SmartObject = nullptr;
  UGloamSmartObjectSystemComponent* System = nullptr;
};

TEST_F(GSOConfigDataTest, GroupsOfOneNameShareAListAndTheFirstReferenceAliasesIt) {
  // The order of these four in Start decides the outcome: the light's properties precede the
  // lock's in the common list, and Door, coming before Gate, gets the alias.
  auto* Light = Make<UGSOConfigDataLight>(SmartObject, TEXT("Default"));
  auto* Lock = Make<UGSOConfigDataPickingLock>(SmartObject, TEXT("Default"));
  auto* Alias = Make<UGSOConfigDataReference>(SmartObject, TEXT("Door"));
  Alias->mReferencedConfigData = Lock;
  auto* Again = Make<UGSOConfigDataReference>(SmartObject, TEXT("Gate"));
  Again->mReferencedConfigData = Lock;
  Start({Light, Lock, Alias, Again});

  const std::vector<std::string> Default = NamesOf(Group(TEXT("Default")));
  // Stops the test on a wrong size, because front and back are undefined on an empty vector.
  ASSERT_EQ(Default.size(), 7u + 10u) << "the light's seven, then the lock's ten";
  EXPECT_EQ(Default.front(), "mIsLit");
  EXPECT_EQ(Default.back(), "mRandomSeedId");
  EXPECT_TRUE(Group(TEXT("Door")));
  EXPECT_EQ(NamesOf(Group(TEXT("Gate"))).size(), 0u) << "only the first reference aliases";
  // The alias covers the lock's own ten properties, not all seventeen of the group the lock shares
  // with the light.
  EXPECT_EQ(NamesOf(Group(TEXT("Door"))).size(), 10u);
  for (const TCHAR* Name : {TEXT("mIsUnlocked"), TEXT("mRandomSeedId")}) {
    FGSOPropertyHandle Own, Aliased;
    ASSERT_TRUE(System->FindProperty(Own, N(Name), N(TEXT("Default")))) << Name;
    ASSERT_TRUE(System->FindProperty(Aliased, N(Name), N(TEXT("Door")))) << Name;
    // Value is a pointer, so equality here means the same storage: a write through Door is seen
    // through Default, not merely an equal starting number.
    EXPECT_EQ(Own.Value, Aliased.Value) << "one value under both names";
  }
  FGSOPropertyHandle Tumbler;
  ASSERT_TRUE(System->FindProperty(Tumbler, N(TEXT("mTumblerLocked")), N(TEXT("Door"))));
  // The value starts at the largest signed 32-bit integer, not at zero. The cast is valid only
  // while the lock declares this property as an int.
  EXPECT_EQ(static_cast<FGSOPropertyInt*>(Tumbler.Value)->Value, 2147483647);
  FGSOPropertyHandle Untouched;
  // Filled with a real pointer beforehand, so that a failed look-up that cleared or replaced it
  // would be noticed.
  Untouched.Value = Tumbler.Value;
  EXPECT_FALSE(System->FindProperty(Untouched, N(TEXT("mNoSuchValue")), N(TEXT("Door"))));
  EXPECT_EQ(Untouched.Value, Tumbler.Value) << "a failed look-up leaves the handle";
  // Every kind's values are saved: the lock's seed comes back in a restored smart object.
  for (INT Index = 0; Index < Group(TEXT("Default"))->GetCount(); ++Index) EXPECT_TRUE(Group(TEXT("Default"))->GetAt(Index)->IsSaved());
  // No data passed to Start names this group, yet it exists, and its first property is not saved.
  // That contrast shows IsSaved does not simply answer true for every property.
  EXPECT_FALSE(Group(TEXT("DefaultSlotProperty"))->GetAt(0)->IsSaved());
}

TEST_F(GSOConfigDataTest, TheKindsDeclareTheirOwnPropertiesInOrder) {
  struct FCase {
    UGSOConfigData* Data;
    std::vector<std::string> Names;
  };
  auto* Global = Make<UGSOConfigDataGlobal>(SmartObject, TEXT("G"));
  auto* Shared = Make<UGSOConfigDataGlobal>(SmartObject, TEXT("S"));
  // Shares with a group that does not exist in this test. The result is an empty list: the global
  // neither declares its usual five properties nor borrows others.
  Shared->mShareGroupProperties = 1;
  Shared->mSharedGroupName = N(TEXT("Nowhere"));
  // Each case has a group name of its own. Two kinds under one name would be appended to one list,
  // as the test above shows, and neither would match its expected names.
  const FCase Cases[] = {
      {Make<UGSOConfigDataMixedAmmo>(SmartObject, TEXT("Ammo")), {"mIsPickedUp", "mIsSecured", "mIsContained", "mGrabType"}},
      {Make<UGSOConfigDataStashContainer>(SmartObject, TEXT("Stash")),
       {"mIsSecured", "mWasAccessed", "mAvailableForPutBack", "mGrabType"}},
      {Make<UGSOConfigDataDial>(SmartObject, TEXT("Dial")), {"mDialSymbolFound", "mDialAngle"}},
      {Make<UGSOConfigDataGameFlow>(SmartObject, TEXT("Flow")), {"mChoiceIndex", "mFirstVisit"}},
      {Make<UGSOConfigDataStation>(SmartObject, TEXT("Shop")),
       {"mLastInteractionTime", "mIsExiting", "mShowMenu", "mInventory", "mLastRevisitIndex"}},
      {Global, {"mObjectAnimStateId", "mObjectForceLastAnimFrame", "mIsInteractible", "mPersistentState", "mAffectTheEye"}},
      {Shared, {}},
  };
  TArray<UGSOConfigData*> All;
  for (const FCase& Case : Cases) All.AddItem(Case.Data);
  Start(All);
  for (const FCase& Case : Cases) {
    EXPECT_EQ(NamesOf(Group(*Case.Data->mGroupName.ToString())), Case.Names) << *Case.Data->GetClass()->GetName();
  }
  FGSOPropertyHandle Choice;
  ASSERT_TRUE(System->FindProperty(Choice, N(TEXT("mChoiceIndex")), N(TEXT("Flow"))));
  // The choice starts at 255, the largest value a byte holds, so a reader cannot take a fresh
  // property for index 0.
  EXPECT_EQ(static_cast<FGSOPropertyByte*>(Choice.Value)->Value, 255);
}

TEST_F(GSOConfigDataTest, AGlobalSharingAnExistingGroupReadsItsValues) {
  auto* Owner = Make<UGSOConfigDataGlobal>(SmartObject, TEXT("Default"));
  auto* Sharing = Make<UGSOConfigDataGlobal>(SmartObject, TEXT("Handle"));
  Sharing->mShareGroupProperties = 1;
  Sharing->mSharedGroupName = N(TEXT("Default"));
  // The owner goes first, so the Default group is there when the sharing global asks for it. The
  // look-up through Handle then ends at the owner's own value.
  Start({Owner, Sharing});
  FGSOPropertyHandle Own, Shared;
  ASSERT_TRUE(System->FindProperty(Own, FName(NAME_mIsInteractible), N(TEXT("Default"))));
  ASSERT_TRUE(System->FindProperty(Shared, FName(NAME_mIsInteractible), N(TEXT("Handle"))));
  EXPECT_EQ(Own.Value, Shared.Value);
}

TEST_F(GSOConfigDataTest, ConfigDataAndInstancesAreFoundByGroupAndReferencesRedirectTheInstanceGroup) {
  auto* Lock = Make<UGSOConfigDataPickingLock>(SmartObject, TEXT("B"));
  // With an instance class set, a look-up that asks for instances can return the instance made
  // below. The light gets no such class and so stands for itself.
  Lock->mInstanceClass = UGSOConfigDataPickingLockInstance::StaticClass();
  auto* Reference = Make<UGSOConfigDataReference>(SmartObject, TEXT("A"));
  Reference->mReferencedConfigData = Lock;
  // The reference sits in group A and names B, so a query for A is answered from B: the instance
  // when the last argument is TRUE, the lock itself when it is FALSE.
  Reference->mReferencedGroupName = N(TEXT("B"));
  auto* Light = Make<UGSOConfigDataLight>(SmartObject, TEXT("Default"));
  auto* Instance = ConstructObject<UGSOConfigDataPickingLockInstance>(SmartObject);
  Instance->SetTemplate(Lock);
  // Instantiate is enough here: these look-ups deal in objects, not property values, so Initialize
  // is left out.
  System->Instantiate(nullptr, {Lock, Reference, Light}, {Instance});

  EXPECT_EQ(System->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), N(TEXT("A")), TRUE), Instance);
  EXPECT_EQ(System->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), N(TEXT("A")), FALSE), Lock);
  EXPECT_EQ(System->FindConfigData(nullptr, NAME_None, TRUE), Light) << "no group: \"Default\"; no instance class: the data";
  // A group match alone is not enough. B holds a lock, so asking it for a light gives null.
  EXPECT_EQ(System->FindConfigData(UGSOConfigDataLight::StaticClass(), N(TEXT("B")), FALSE), nullptr);
  EXPECT_EQ(SmartObject->FindConfigDataType(UGSOConfigDataPickingLock::StaticClass(), N(TEXT("B"))), Instance);
  TArray<UGSOConfigData*> Locks;
  System->CollectConfigData(UGSOConfigDataPickingLock::StaticClass(), Locks, FALSE);
  // One entry, not two or three: the instance stands in for its lock, and the reference to that
  // lock adds nothing.
  EXPECT_EQ(Locks, (TArray<UGSOConfigData*>{Instance}));
  EXPECT_EQ(Instance->GetGroupName(), N(TEXT("B")));
  // The group name comes from the template. Once the template is gone, a refresh gives None and
  // does not keep the old B.
  Instance->mTemplate = nullptr;
  Instance->RefreshGroupName();
  EXPECT_EQ(Instance->GetGroupName(), NAME_None);
}

TEST_F(GSOConfigDataTest, TheEditorPairsInstancesWithTheDefinitionsConfigData) {
  auto* Definition = ConstructObject<UGloamSmartObjectTemplateDefinition>(UObject::GetTransientPackage());
  // Leaves a logic descriptor whose list already holds a global, so the lock added below lands at
  // index 1.
  Definition->InitializeFrom(nullptr);
  UGSOComponentSystemDescriptor* Logic = Definition->mLogicDescriptor;
  auto* Lock = Make<UGSOConfigDataPickingLock>(Logic, TEXT("Lock"));
  Lock->mInstanceClass = UGSOConfigDataPickingLockInstance::StaticClass();
  Logic->mConfigData.AddItem(Lock);
  // Hands out ids by list position, 0 for the global and 1 for the lock.
  // SynchronizeConfigDataInstances depends on them, so this has to run first.
  Logic->OnConfigDataEdited();
  EXPECT_EQ(Logic->mConfigData(0)->mConfigDataId, 0);
  EXPECT_EQ(Lock->mConfigDataId, 1);
  SmartObject->mDefinition = Definition;
  // A stale instance of a configuration data the definition no longer has.
  auto* Stale = ConstructObject<UGSOConfigDataWaitInstance>(SmartObject);
  // Neither entry of the definition has id 7, so synchronizing must remove this instance.
  Stale->mConfigDataId = 7;
  SmartObject->mConfigDataInstanceList.AddItem(Stale);

  SmartObject->SynchronizeConfigDataInstances();
  // One instance is left: the stale one is dropped, the global gets none, and the lock gets one
  // because it names an instance class.
  ASSERT_EQ(SmartObject->mConfigDataInstanceList.Num(), 1) << "the global gets none without its per-placement bit";
  auto* Made = Cast<UGSOConfigDataPickingLockInstance>(SmartObject->mConfigDataInstanceList(0));
  ASSERT_TRUE(Made);
  EXPECT_EQ(Made->mTemplate, Lock);
  EXPECT_EQ(Made->mConfigDataId, 1);
  EXPECT_EQ(Made->mGroupName, N(TEXT("Lock")));
  EXPECT_EQ(Made->GetOuter(), SmartObject);
  // A second run must return the very same object. Replacing it would throw away whatever had been
  // set on this placement.
  SmartObject->SynchronizeConfigDataInstances();
  EXPECT_EQ(SmartObject->mConfigDataInstanceList(0), Made) << "an instance that matches stays";
}

TEST_F(GSOConfigDataTest, AContainerDropsItselfFromItsObjectsAtAnEditAndMarksTheOthers) {
  auto* Container = ConstructObject<UGSOConfigDataContainerInstance>(SmartObject);
  AGloamSmartObject* Coin = Level.Spawn<AGloamSmartObject>(FVector(10, 0, 50));
  Container->AddObject(SmartObject, N(TEXT("Lid")));
  Container->AddObject(Coin, FName(TEXT("Slot"), 3));
  // Coin is already listed under Slot, so this third call adds nothing, even though it gives
  // another name.
  Container->AddObject(Coin, N(TEXT("Other")));
  ASSERT_EQ(Container->mObjectList.Num(), 2) << "an object once";
  UProperty* Object = FindField<UProperty>(TStructTraits<FGSOContainedObject>::StaticStruct(), FName(TEXT("mObject")));
  ASSERT_TRUE(Object);
  // The edit is played in two steps, before and after the change, and both are given the mObject
  // field inside the list's struct, not the list itself.
  Container->PreEditChangeProperty(Object);
  FPropertyChangedEvent Event;
  Event.Property = Object;
  Container->PostEditChangeProperty(Event);
  // The entry is emptied, not removed: Coin keeps index 1. Index 2 lies past the end and gives
  // null as well.
  EXPECT_EQ(Container->GetObjectAt(0), nullptr) << "the container's own smart object";
  EXPECT_EQ(Container->GetObjectAt(1), Coin);
  EXPECT_EQ(Container->GetObjectAt(2), nullptr);
  EXPECT_TRUE(Coin->mSmartObjectFlags & SOF_Contained);
  EXPECT_FALSE(SmartObject->mSmartObjectFlags & SOF_Contained);
}

TEST_F(GSOConfigDataTest, GiversAnswerWhetherTheyLookAtTheHeroAndBreakTheirIdle) {
  struct FCase {
    UClass* Class;
    bool bLooks, bIdle;
  } const Cases[] = {
      {UGSOConfigDataStation::StaticClass(), true, true},
      {UGSOConfigDataObjectiveGiverBase::StaticClass(), false, true},
      {UGSOConfigDataJobGiver::StaticClass(), false, true},
      {UGSOConfigDataSideQuestGiver::StaticClass(), false, true},
      {UGSOConfigDataHollowdames::StaticClass(), false, false},
  };
  for (const FCase& Case : Cases) {
    // The class is known only at run time, so the object comes back untyped and is cast. The
    // assert stops the test before a null giver is used.
    auto* Giver = Cast<UGSOConfigDataGiverBase>(UObject::StaticConstructObject(Case.Class));
    ASSERT_TRUE(Giver);
    // The cast to bool makes any nonzero answer compare equal to true.
    EXPECT_EQ((bool)Giver->CanLookAtHero(), Case.bLooks) << *Case.Class->GetName();
    EXPECT_EQ((bool)Giver->HasIdleBreaker(), Case.bIdle) << *Case.Class->GetName();
  }
}

TEST_F(GSOConfigDataTest, ValidationAppendsEachBrokenRulesTextInOrder) {
  struct FCase {
    const char* What;
    UGSOConfigData* Data;
    std::vector<std::string> Texts;
  };
  auto* NoGroup = Make<UGSOConfigDataOpenable>(SmartObject, TEXT("None"));
  NoGroup->mGroupName = NAME_None;
  auto* Waits = ConstructObject<UGSOConfigDataWaitInstance>(SmartObject);
  auto* BadWait = ConstructObject<UGSOConfigDataWaitInstance>(SmartObject);
  BadWait->mWaitDataList.AddItem(FGSOWaitData{N(TEXT("Long")), 0.f});
  auto* Ammo = ConstructObject<UGSOConfigDataMixedAmmoInstance>(SmartObject);
  Ammo->mInventoryItems.AddItem(FGSOLootEntry());
  auto* Lock = ConstructObject<UGSOConfigDataPickingLock>(SmartObject);
  auto* Slot = ConstructObject<UGSOConfigDataComboLockSlotInstance>(SmartObject);
  // Both ends of the range are allowed: a default of 4 within 0 to 4 gives no message.
  Slot->mSlotDefault = 4;
  Slot->mSlotMin = 0;
  Slot->mSlotMax = 4;
  auto* Verozada = ConstructObject<UGSOConfigDataPlayVerozadaInstance>(SmartObject);
  auto* Global = ConstructObject<UGSOConfigDataGlobal>(SmartObject);
  // 0.5 is below the minimum of 1, and the text shows it as 0 because the fraction is dropped.
  Global->mIdentifyStateChangeDistance = 0.5f;
  Global->mInputActionName = N(TEXT("Interact"));
  auto* Action = ConstructObject<UGSOConfigSubDataAction>(Global);
  // The pair 0, 0 is a player interaction by hand, the combination that calls for the two hand
  // sockets. Neither is set, so both socket messages are expected.
  Action->mInteractions.AddItem(FGSOInteraction{0, 0});
  // The null second child must be reported by its index and not followed. The global's own message
  // comes first, then the action's three, then this one.
  Global->mActionList = {Action, nullptr};
  const FCase Cases[] = {
      {"a missing group", NoGroup,
       {"GSOConfigData: mGroupName must be different than None and should be set to \"Default\" if you don't require "
        "property grouping."}},
      {"an empty wait list", Waits, {"GSOConfigDataWaitInstance: mWaitDataList can't contain 0 items"}},
      {"a wait of no time", BadWait, {"GSOConfigDataWaitInstance: invalid mWaitValue found at index 0 it must be > 0"}},
      {"mixed ammo without difficulties", Ammo,
       {"GSOConfigDataPickUpInstance: mInventoryItems contain an invalid item at index 0",
        "GSOConfigDataMixedAmmoInstance: Empty Difficulty Ammo List"}},
      {"a lock without settings", Lock, {"GSOConfigDataPickingLock: mGPSettings can't be set to None"}},
      {"a slot whose default is its maximum", Slot, {}},
      {"a verozada of nothing", Verozada,
       {"GSOConfigDataPlayVerozada: mKismetEventName can't be empty.",
        "GSOConfigDataPlayVerozada: You must specify a verozada level name.",
        "GSOConfigDataPlayVerozada: You must select a valid Level Streaming Class."}},
      {"a global and its actions", Global,
       {"UGSOConfigDataGlobal: mIdentifyStateChangeDistance must be >= 1, current value: 0",
        "GSOConfigSubDataAction: mNameId must be valid, current value: None",
        "UGSOConfigSubDataAction: mReachPointLeftHandSocketName should contain a valid socket name",
        "UGSOConfigSubDataAction: mReachPointRightHandSocketName should contain a valid socket name",
        "UGSOConfigDataGlobal: mActionList child index 1 is invalid"}},
  };
  for (const FCase& Case : Cases) {
    TArray<FGSOValidationMessage> Messages;
    Case.Data->Validate(Messages);
    EXPECT_EQ(TextsOf(Messages), Case.Texts) << Case.What;
    for (const FGSOValidationMessage& Message : Messages) EXPECT_EQ(Message.Flag, 0) << Case.What;
  }
}

TEST_F(GSOConfigDataTest, TheDumpsWriteTheObjectAndItsActionsWhileTheirSwitchIsOn) {
  // Named explicitly because the dump prints the object's name, which the test compares in full.
  auto* Global = ConstructObject<UGSOConfigDataGlobal>(SmartObject, N(TEXT("ChestGlobal")));
  auto* Action = ConstructObject<UGSOConfigSubDataAction>(Global);
  Action->mNameId = N(TEXT("Shoot"));
  // The first number is who acts and the second how: 0, 1 prints as Player with Arrow and 1, 0 as
  // NPC with Hand. Neither is a player by hand, so validation asks for no sockets.
  Action->mInteractions = {FGSOInteraction{0, 1}, FGSOInteraction{1, 0}};
  Global->mActionList.AddItem(Action);
  TArray<FGSOValidationMessage> Messages;
  Action->Validate(Messages);
  EXPECT_EQ(Messages.Num(), 0) << "no player by hand: no socket rules";

  auto* Draw = ConstructObject<UGloamDebugDrawComponent>(SmartObject);
  Global->DumpDebugText(Draw);
  EXPECT_EQ(Draw->mDebugStrings.Num(), 0);
  // Replaces the whole set of flags, so configuration data is the only switch on during the second
  // dump.
  Game->SmartObjectManager->DebugFlags = GSODEBUG_ConfigData;
  Global->DumpDebugText(Draw);
  // One line for the global and one for its action. The assert guards the indexing that follows.
  ASSERT_EQ(Draw->mDebugStrings.Num(), 2);
  EXPECT_STREQ(*Draw->mDebugStrings(0).mText, "UnrealID: \"ChestGlobal\"");
  EXPECT_STREQ(*Draw->mDebugStrings(1).mText,
               " ActionId: \"Shoot\", Interaction: [Interactant: Player, Method: Arrow, Interactant: NPC, Method: Hand]");
  EXPECT_EQ(Draw->mDebugStrings(1).mColor, FColor(0, 255, 0, 255));
}

TEST_F(GSOConfigDataTest, AVerozadaInstanceKeepsItsLevelRequestedWhileItLives) {
  auto* Streaming = ConstructObject<UGloamLevelStreamingOnDemand>(Level.GetWorld()->GetWorldInfo());
  Streaming->PackageName = N(TEXT("VerozadaLevel"));
  // The instance names its level only by text, so the streaming level must be in the world's list,
  // under that same name, before InitializeRuntime runs.
  Level.GetWorld()->GetWorldInfo()->StreamingLevels.AddItem(Streaming);
  // A static owner or not, the request goes with the instance.
  auto* Verozada = ConstructObject<UGSOConfigDataPlayVerozadaInstance>(SmartObject);
  Verozada->mVerozadaLevelName = TEXT("VerozadaLevel");
  Verozada->InitializeRuntime();
  Verozada->InitializeRuntime();
  EXPECT_EQ(Streaming->mRequestCount, 1) << "one request per instance";
  // The same location is passed here and after the release, so the changed answer comes from the
  // request count and not from the view position.
  EXPECT_TRUE(Streaming->ShouldBeLoaded(FVector()));
  // Begins destruction at once, without waiting for garbage collection, so the release of the
  // request can be checked on the next line.
  Verozada->ConditionalBeginDestroy();
  EXPECT_EQ(Streaming->mRequestCount, 0);
  EXPECT_FALSE(Streaming->ShouldBeLoaded(FVector()));
}

}  // namespace
