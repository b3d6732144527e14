// The conditions on the smart object's own state: the switch's toggle modes, the handwheel's
// flags and loop limit, containers with and without content, special loot of pick-ups and
// stashes (also when the data found is not a pick-up instance), the asset's raw result, the
// configuration-data lookup and its editor choices, the state names, the mesh kinds, the
// streaming volume's readiness and the parameter texts.
#include "BehaviorTree/Conditions/GSOBConditionObjectState.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLevelStreamingVolume.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataToggleSwitch.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOObjectContainer.h"
#include "GSOPickUpObject.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNames.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnLevel.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnStreaming.h"
#include "UnVolume.h"

#include "../../Data/SmartObjectDataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class GSOBConditionObjectStateTest : public testing::Test {
protected:
  // The level builder is created before SetUp runs, since the actors spawned there need a level.
  GSOBConditionObjectStateTest() : Level(TEXT("ObjectStateConditionsMap")) {}

  // Done here and not in the constructor because ASSERT_TRUE returns from the function on failure,
  // which gtest does not allow in a constructor.
  void SetUp() override {
    // Saved before the assertion, because gtest calls TearDown even when SetUp fails. A later save
    // would let TearDown write null over the global.
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Object = Spawn<AGSOObjectContainer>(FVector(100, 0, 50));
    Component = Object->mSystemComponent;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    // The instance leads to the object's component through Owner. A test that switches to another
    // object has to change this as well as Object and Component.
    Instance->Owner = Component;
    // The event's group applies when a condition names none of its own, so most tests put their
    // data under "Lid" and leave mGroupName alone.
    Event.mGroupName = N(TEXT("Lid"));
  }
  // Puts the global back so that no later test finds the game info that was spawned in this
  // fixture's level.
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }

  // A smart object that has finished its start of play, with a component of its own.
  template <class T>
  T* Spawn(const FVector& _Location) {
    auto* Spawned = Level.Spawn<T>(_Location);
    // The component belongs to the actor. It and the fields below are set by hand, which gives the
    // finished state without running the start of play.
    Spawned->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Spawned);
    Spawned->mSmartObjectFlags |= SOF_ConstructionValid;
    Spawned->mInitStage = SOSTAGE_Complete;
    Spawned->bHasBegunPlay = TRUE;
    // Takes the actor off the list of those still waiting for initialization, to agree with the
    // stage and flags just set.
    AController::RemovePendingInitialization(Spawned);
    return Spawned;
  }
  // Configuration data of the group on the object, and its placement's instance.
  template <class TTemplate, class TInstance>
  TInstance* AddData(AGloamSmartObject* _Object, const TCHAR* _Group) {
    UGloamSmartObjectSystemComponent* Target = _Object->mSystemComponent;
    auto* Template = ConstructObject<TTemplate>(_Object);
    Template->mGroupName = N(_Group);
    // Names the instance class that goes with this template, so that the template and the instance
    // made below agree.
    Template->mInstanceClass = TInstance::StaticClass();
    auto* Data = ConstructObject<TInstance>(_Object);
    // Links the instance to its template. Some values live on the template, and a condition
    // reaches them from the instance through this link.
    Data->SetTemplate(Template);
    // The template and the instance go into separate lists. The lists need not have the same
    // length, since AddTemplate extends the first one alone.
    Target->mConfigDataList.AddItem(Template);
    Target->mConfigDataInstances.AddItem(Data);
    // The list holds this same pointer, so a test can change the instance's fields later and the
    // next check sees the new values.
    return Data;
  }
  template <class TTemplate>
  TTemplate* AddTemplate(AGloamSmartObject* _Object, const TCHAR* _Group) {
    // No instance is made and no instance class is set, so a lookup in this group finds the
    // template without any placement values.
    auto* Template = ConstructObject<TTemplate>(_Object);
    Template->mGroupName = N(_Group);
    _Object->mSystemComponent->mConfigDataList.AddItem(Template);
    return Template;
  }
  // A bool value in the group's property list.
  FGSOPropertyBool* AddBool(FName _Name, UBOOL _bValue) {
    // The data system is created on first use. Objects without properties keep a null one, so
    // conditions also meet that state.
    if (!Component->mDataSystem) Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    // Each call makes a further list for "Lid". The returned value is the one inside the list, so
    // writing its Value field changes what the conditions read.
    auto* List = new FGSOPropertyList(N(TEXT("Lid")));
    auto* Value = new FGSOPropertyBool(_Name, _bValue ? 1 : 0);
    List->AddValue(Value);
    Component->mDataSystem->AddProperty(List);
    return Value;
  }
  template <class T>
  T* New() {
    return ConstructObject<T>(UObject::GetTransientPackage());
  }
  // Raw takes the result before mNot is applied, while Check includes the negation. Both read
  // Instance and Object at the time of the call, so a test may replace them midway.
  UBOOL Raw(UGSOBCondition* _Condition) { return _Condition->Evaluate(Instance, &Event, Object); }
  UBOOL Check(UGSOBCondition* _Condition) { return _Condition->CheckCondition(Instance, &Event, Object); }

  // Being special is no property of the item. An item counts as special when a collection of the
  // game's item database lists it, so a plain item is simply left out of the collections.
  UGloamInventoryItemSettings* MakeItem(UBOOL _bSpecial) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage());
    if (_bSpecial) {
      // The database and its first collection are made once and then shared, so that several
      // special items end up in the same collection.
      if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Level.GetPackage());
      if (Game->ItemDatabase->mCollections.Num() == 0) Game->ItemDatabase->mCollections.AddItem(New<UGSOCollection>());
      Game->ItemDatabase->mCollections[0]->mItems.AddItem(Item);
    }
    return Item;
  }
  // The count defaults to 1. Zero still makes a valid entry in the pick-up test, while a negative
  // count does not.
  static FGSOLootEntry Loot(UGloamInventoryItemSettings* _Item, INT _Count = 1) {
    FGSOLootEntry Entry;
    Entry.mItem = _Item;
    Entry.mCount = _Count;
    return Entry;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  // A container actor, because the stash test needs its mLastTakenObject. The other tests use it
  // as an ordinary smart object.
  AGSOObjectContainer* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  FGloamSmartObjectEvent Event;
};

TEST_F(GSOBConditionObjectStateTest, ASwitchCanBeToggledByItsModeAndItsToggledValue) {
  auto* Switch = AddData<UGSOConfigDataToggleSwitch, UGSOConfigDataToggleSwitchInstance>(Object, TEXT("Lid"));
  FGSOPropertyBool* Toggled = AddBool(FName(NAME_mToggled), FALSE);
  auto* Condition = New<UGSOBConditionSwitchCanBeToggle>();
  // Mode 0 allows a toggle only while the value is FALSE, mode 1 allows it in both states, and
  // mode 2 and the unlisted 7 allow it in neither.
  const struct {
    BYTE Mode;
    UBOOL bToggled;
    UBOOL bExpected;
  } Cases[] = {
      {0, FALSE, TRUE}, {0, TRUE, FALSE}, {1, FALSE, TRUE}, {1, TRUE, TRUE}, {2, FALSE, FALSE}, {2, TRUE, FALSE}, {7, FALSE, FALSE},
  };
  for (const auto& Case : Cases) {
    Switch->mToggleMode = Case.Mode;
    // Writes into the property already in the data system, so no new list is needed for each row.
    Toggled->Value = Case.bToggled ? 1 : 0;
    EXPECT_EQ(Check(Condition), Case.bExpected) << "mode " << INT(Case.Mode) << ", toggled " << Case.bToggled;
  }
  // Mode 1 passes with either value in "Lid", so the failure that follows comes from the other
  // group.
  Switch->mToggleMode = 1;
  Condition->mGroupName = N(TEXT("Drawer"));
  EXPECT_FALSE(Check(Condition)) << "no \"mToggled\" and no switch in that group";
}

TEST_F(GSOBConditionObjectStateTest, ASwitchNeedsItsToggledValueAsABoolAndItsData) {
  auto* Condition = New<UGSOBConditionSwitchCanBeToggle>();
  // The bool is present from the start, so the next two failures come from the switch data and not
  // from a missing value.
  AddBool(FName(NAME_mToggled), FALSE);
  EXPECT_FALSE(Check(Condition)) << "no switch data";
  // A template alone (no placement instance) carries no toggle mode.
  AddTemplate<UGSOConfigDataToggleSwitch>(Object, TEXT("Lid"));
  EXPECT_FALSE(Check(Condition));

  // A second object is needed because the first already has a bool of that name in "Lid". Object,
  // Component and the instance's owner all move over, or Check would mix the two objects.
  AGSOObjectContainer* Other = Spawn<AGSOObjectContainer>(FVector(300, 0, 50));
  Object = Other;
  Component = Other->mSystemComponent;
  Instance->Owner = Component;
  AddData<UGSOConfigDataToggleSwitch, UGSOConfigDataToggleSwitchInstance>(Other, TEXT("Lid"));
  Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
  auto* List = new FGSOPropertyList(N(TEXT("Lid")));
  // The name and the group are right and the value is 0, so the property's type is the one thing
  // that differs from a usable FALSE.
  List->AddValue(new FGSOPropertyInt(FName(NAME_mToggled), 0));
  Component->mDataSystem->AddProperty(List);
  EXPECT_FALSE(Check(Condition)) << "an int \"mToggled\" is not read as false";
}

TEST_F(GSOBConditionObjectStateTest, TheSwitchBehaviourComparesTheInstancesByte) {
  auto* Condition = New<UGSOBConditionSwitchBehavior>();
  // The wanted value is 2. It is compared first without data, then with 1 and finally with 2, so
  // neither missing data nor a merely nonzero byte can pass.
  Condition->mSpecialBehavior = 2;
  EXPECT_FALSE(Check(Condition));
  auto* Switch = AddData<UGSOConfigDataToggleSwitch, UGSOConfigDataToggleSwitchInstance>(Object, TEXT("Lid"));
  Switch->mSpecialBehavior = 1;
  EXPECT_FALSE(Check(Condition));
  Switch->mSpecialBehavior = 2;
  EXPECT_TRUE(Check(Condition));
}

TEST_F(GSOBConditionObjectStateTest, TheHandwheelLoopsOnlyAtALimitOfZeroAndReadsItsFlags) {
  auto* Looping = New<UGSOBConditionIsHandwheelLooping>();
  auto* AutoComplete = New<UGSOBConditionIsHandwheelAutoComplete>();
  auto* FirstReset = New<UGSOBConditionIsHandwheelResetOnCancellation>();
  // The selector picks one of two flags: set, it reads HANDWHEEL_ResetOnCancellation; clear, as in
  // SecondReset, it reads HANDWHEEL_ResetOnCancellationSecond.
  FirstReset->bResetSelector = 1;
  auto* SecondReset = New<UGSOBConditionIsHandwheelResetOnCancellation>();
  // The casts give the braced list a single element type, which the range loop needs in order to
  // deduce it.
  for (UGSOBCondition* Condition :
       {(UGSOBCondition*)Looping, (UGSOBCondition*)AutoComplete, (UGSOBCondition*)FirstReset, (UGSOBCondition*)SecondReset}) {
    EXPECT_FALSE(Check(Condition)) << *Condition->GetClass()->GetName() << " without a handwheel";
  }
  auto* Handwheel = AddData<UGSOConfigDataHandwheel, UGSOConfigDataHandwheelInstance>(Object, TEXT("Lid"));
  // The comparison with zero is exact. Negative zero equals zero and loops, one millionth would
  // pass under a tolerance but fails here, and NAN equals nothing, so it does not loop.
  const struct {
    FLOAT Limit;
    UBOOL bLoops;
  } Limits[] = {{0.f, TRUE}, {-0.f, TRUE}, {1e-6f, FALSE}, {-1e-6f, FALSE}, {-3.f, FALSE}, {720.f, FALSE}, {NAN, FALSE}};
  for (const auto& Case : Limits) {
    Handwheel->mTurnTarget = Case.Limit;
    EXPECT_EQ(Check(Looping), Case.bLoops) << Case.Limit;
  }
  // Each row sets at most one flag, so a condition that reads a neighbouring bit shows up at once.
  // The noise flag must move none of the three conditions.
  const struct {
    DWORD Flags;
    UBOOL bAuto, bFirst, bSecond;
  } Flags[] = {
      {0, FALSE, FALSE, FALSE},
      {UGSOConfigDataHandwheelInstance::HANDWHEEL_MakesNoise, FALSE, FALSE, FALSE},
      {UGSOConfigDataHandwheelInstance::HANDWHEEL_AutoComplete, TRUE, FALSE, FALSE},
      {UGSOConfigDataHandwheelInstance::HANDWHEEL_ResetOnCancellation, FALSE, TRUE, FALSE},
      {UGSOConfigDataHandwheelInstance::HANDWHEEL_ResetOnCancellationSecond, FALSE, FALSE, TRUE},
  };
  for (const auto& Case : Flags) {
    Handwheel->mHandwheelFlags = Case.Flags;
    EXPECT_EQ(Check(AutoComplete), Case.bAuto) << Case.Flags;
    EXPECT_EQ(Check(FirstReset), Case.bFirst) << Case.Flags;
    EXPECT_EQ(Check(SecondReset), Case.bSecond) << Case.Flags;
  }
}

TEST_F(GSOBConditionObjectStateTest, TheFrameSearchSlidesOnlyWithItsFlag) {
  auto* Condition = New<UGSOBConditionFrameSearchSlideOnCompletion>();
  EXPECT_FALSE(Check(Condition));
  auto* FrameSearch = AddData<UGSOConfigDataFrameSearch, UGSOConfigDataFrameSearchInstance>(Object, TEXT("Lid"));
  // The data exists now but its flag has not been set, which separates this case from the missing
  // data before it.
  EXPECT_FALSE(Check(Condition));
  FrameSearch->mFrameSearchFlags = UGSOConfigDataFrameSearchInstance::FRAMESEARCH_SlideOnCompletion;
  EXPECT_TRUE(Check(Condition));
}

TEST_F(GSOBConditionObjectStateTest, ContainerConditionsNeedTheContainerAndReadItsContent) {
  auto* Empty = New<UGSOBConditionContainerIsEmpty>();
  auto* HoldsObject = New<UGSOBConditionContainerContainSmartObject>();
  auto* IsStash = New<UGSOBConditionContainerType>();
  IsStash->mContainerType = SOContainerType_Stash;
  auto* Narrative = New<UGSOBConditionContainerContainNarrativeObject>();
  // Being empty also needs a container: without data the empty condition is FALSE, not TRUE. The
  // narrative condition is left out here and checked further down.
  for (UGSOBCondition* Condition : {(UGSOBCondition*)Empty, (UGSOBCondition*)HoldsObject, (UGSOBCondition*)IsStash}) {
    EXPECT_FALSE(Raw(Condition)) << *Condition->GetClass()->GetName() << " without a container";
  }

  auto* Container = AddData<UGSOConfigDataContainer, UGSOConfigDataContainerInstance>(Object, TEXT("Lid"));
  EXPECT_TRUE(Raw(Empty));
  EXPECT_FALSE(Raw(HoldsObject));
  EXPECT_FALSE(Raw(IsStash)) << "type 0";
  // The container type is a value of the template, not of the instance, so the test goes through
  // mTemplate to set it.
  Cast<UGSOConfigDataContainer>(Container->mTemplate)->mContainerType = SOContainerType_Stash;
  EXPECT_TRUE(Raw(IsStash));

  // An entry without its object is still an entry.
  Container->mObjectList.AddItem(FGSOContainedObject{N(TEXT("Socket")), nullptr});
  // The two conditions look at different things. Empty counts entries, so one with a null object
  // is enough to make it FALSE, while HoldsObject wants an entry with an object.
  EXPECT_FALSE(Raw(Empty));
  EXPECT_FALSE(Raw(HoldsObject));
  // The entry with the null object stays in front, so the TRUE below shows that the search goes on
  // past it.
  Container->mObjectList.AddItem(FGSOContainedObject{N(TEXT("Socket")), Spawn<AGSOPickUpObject>(FVector(0, 200, 50))});
  EXPECT_TRUE(Raw(HoldsObject));
  // The container now holds an object, and the answer is still FALSE: this condition does not
  // depend on the content.
  EXPECT_FALSE(Raw(Narrative)) << "never";

  Empty->mGroupName = N(TEXT("Drawer"));
  EXPECT_FALSE(Raw(Empty)) << "no container in that group";
}

TEST_F(GSOBConditionObjectStateTest, SpecialLootIsAValidLootEntryOfALootCollection) {
  auto* Condition = New<UGSOBConditionPickUpIsASpecialLoot>();
  EXPECT_FALSE(Check(Condition)) << "no pick-up data";
  auto* PickUp = AddData<UGSOConfigDataPickUp, UGSOConfigDataPickUpInstance>(Object, TEXT("Lid"));
  EXPECT_FALSE(Check(Condition)) << "no loot";
  UGloamInventoryItemSettings* Special = MakeItem(TRUE);
  PickUp->mInventoryItems.AddItem(Loot(MakeItem(FALSE)));
  // Neither entry counts so far: the first item is in no collection, and the second is special but
  // has a count of -1.
  PickUp->mInventoryItems.AddItem(Loot(Special, -1));
  EXPECT_FALSE(Check(Condition)) << "the special entry has a negative count";
  // The same item with a count of 0 is valid and decides the result, although two entries that do
  // not count stand before it.
  PickUp->mInventoryItems.AddItem(Loot(Special, 0));
  EXPECT_TRUE(Check(Condition));
  // The entries are unchanged. The result turns because the collections are read at each check and
  // not remembered with the item.
  Game->ItemDatabase->mCollections.Empty();
  EXPECT_FALSE(Check(Condition)) << "no collection holds it any more";
}

TEST_F(GSOBConditionObjectStateTest, StashContentIsItsFirstEntryElseTheObjectLastTakenOut) {
  auto* Condition = New<UGSOBConditionStashContentIsSpecialLoot>();
  EXPECT_FALSE(Check(Condition)) << "no stash";
  auto* Stash = AddData<UGSOConfigDataStashContainer, UGSOConfigDataStashContainerInstance>(Object, TEXT("Lid"));
  EXPECT_FALSE(Check(Condition)) << "nothing in it, nothing taken out";

  AGSOPickUpObject* Special = Spawn<AGSOPickUpObject>(FVector(0, 200, 50));
  // The content's loot is looked up in its own "Default" group, not in the "Lid" group of the
  // event. The count of -1 would disqualify the entry in the pick-up condition but has no effect
  // here.
  AddData<UGSOConfigDataPickUp, UGSOConfigDataPickUpInstance>(Special, TEXT("Default"))->mInventoryItems.AddItem(Loot(MakeItem(TRUE), -1));
  AGSOPickUpObject* Plain = Spawn<AGSOPickUpObject>(FVector(0, 300, 50));
  AddData<UGSOConfigDataPickUp, UGSOConfigDataPickUpInstance>(Plain, TEXT("Default"))->mInventoryItems.AddItem(Loot(MakeItem(FALSE)));

  // Used while the stash has no entries. As soon as one is added, that entry decides and this
  // object is no longer considered.
  Object->mLastTakenObject = Special;
  EXPECT_TRUE(Check(Condition)) << "the last object taken out; its entries are not tested for validity";
  Stash->mObjectList.AddItem(FGSOContainedObject{N(TEXT("Socket")), Plain});
  EXPECT_FALSE(Check(Condition)) << "the first entry wins over the last object taken out";
  Stash->mObjectList[0].mObject = Special;
  EXPECT_TRUE(Check(Condition));
  // mLastTakenObject still points to the special pick-up, so FALSE shows that the fallback depends
  // on an empty list and not on a missing object.
  Stash->mObjectList[0].mObject = nullptr;
  EXPECT_FALSE(Check(Condition)) << "an entry without its object: nothing to inspect";
}

TEST_F(GSOBConditionObjectStateTest, ContentDataThatIsNotAPickUpInstanceReadsAsNone) {
  auto* Stash = AddData<UGSOConfigDataStashContainer, UGSOConfigDataStashContainerInstance>(Object, TEXT("Lid"));
  // The content's "Default" pick-up data without a placement instance: the lookup hands back the
  // template itself, which has no loot to read.
  AGSOPickUpObject* Content = Spawn<AGSOPickUpObject>(FVector(0, 200, 50));
  AddTemplate<UGSOConfigDataPickUp>(Content, TEXT("Default"));
  // Makes sure that the lookup finds something. Without this, the FALSE at the end could just as
  // well come from missing data.
  ASSERT_TRUE(Content->FindConfigDataType(UGSOConfigDataPickUp::StaticClass(), N(TEXT("Default"))));
  Stash->mObjectList.AddItem(FGSOContainedObject{N(TEXT("Socket")), Content});
  // Fills the database with a collection, so that the special-loot test has something to search
  // and the result rests on the content's data.
  MakeItem(TRUE);
  EXPECT_FALSE(Check(New<UGSOBConditionStashContentIsSpecialLoot>()));
}

TEST_F(GSOBConditionObjectStateTest, AnAssetIsEvaluatedRawWithoutItsOwnNegation) {
  // An empty container makes this condition's raw result TRUE, which is the value the asset should
  // pass on throughout.
  auto* Holds = New<UGSOBConditionContainerIsEmpty>();
  AddData<UGSOConfigDataContainer, UGSOConfigDataContainerInstance>(Object, TEXT("Lid"));
  auto* Asset = New<UGSOBConditionAsset>();
  EXPECT_FALSE(Check(Asset)) << "no reference";
  Asset->mConditionAsset = Holds;
  EXPECT_TRUE(Check(Asset));
  Holds->mNot = 1;
  EXPECT_TRUE(Check(Asset)) << "the referenced mNot has no effect";
  // One negation applies, so TRUE becomes FALSE. If the referenced mNot counted as well, the two
  // would cancel out and this check would give TRUE.
  Asset->mNot = 1;
  EXPECT_FALSE(Check(Asset)) << "the asset's own does";
}

TEST_F(GSOBConditionObjectStateTest, ConfigurationDataIsLookedUpAmongTheTemplatesOfTheGroup) {
  auto* Condition = New<UGSOBConditionContainConfigData>();
  EXPECT_FALSE(Check(Condition)) << "no reference";
  AddData<UGSOConfigDataContainer, UGSOConfigDataContainerInstance>(Object, TEXT("Lid"));
  AddTemplate<UGSOConfigDataHitArea>(Object, TEXT("Drawer"));
  // A class reference must match a template in the named group. A reference that is an object and
  // not a class accepts any data there: the hit area object passes in "Lid", which holds just a
  // container, and fails in "Cellar", which holds nothing.
  const struct {
    UObject* Reference;
    const TCHAR* Group;
    UBOOL bExpected;
  } Cases[] = {
      {UGSOConfigDataContainer::StaticClass(), TEXT("Lid"), TRUE},
      {UGSOConfigDataHitArea::StaticClass(), TEXT("Lid"), FALSE},
      {UGSOConfigDataHitArea::StaticClass(), TEXT("Drawer"), TRUE},
      // The instance class is not what the templates are.
      {UGSOConfigDataContainerInstance::StaticClass(), TEXT("Lid"), FALSE},
      // Not a class: any data of the group.
      {New<UGSOConfigDataHitArea>(), TEXT("Lid"), TRUE},
      {New<UGSOConfigDataHitArea>(), TEXT("Cellar"), FALSE},
  };
  for (const auto& Case : Cases) {
    Condition->mConfigDataClass = Case.Reference;
    Condition->mGroupName = N(Case.Group);
    EXPECT_EQ(Check(Condition), Case.bExpected) << *Case.Reference->GetName() << " in " << Case.Group;
  }
}

TEST_F(GSOBConditionObjectStateTest, TheConfigurationDataChoicesAreTheTemplateClasses) {
  TArray<FString> Choices;
  // The property argument is null, so the list has to be built without it.
  New<UGSOBConditionContainConfigData>()->GetPropertyValueChoices(nullptr, Choices);
  // Class names are offered without the C++ prefix, so UGSOConfigDataContainer is looked for as
  // "GSOConfigDataContainer".
  auto Offers = [&](const TCHAR* _Name) { return Choices.ContainsItem(FString(_Name)); };
  EXPECT_TRUE(Offers(TEXT("GSOConfigDataContainer")));
  EXPECT_TRUE(Offers(TEXT("GSOConfigDataToggleSwitch")));
  EXPECT_TRUE(Offers(TEXT("GSOConfigDataReference")));
  EXPECT_FALSE(Offers(TEXT("GSOConfigData"))) << "the base";
  EXPECT_FALSE(Offers(TEXT("GSOConfigDataInstance")));
  EXPECT_FALSE(Offers(TEXT("GSOConfigDataToggleSwitchInstance")));
}

TEST_F(GSOBConditionObjectStateTest, StateNamesComeFromTheGlobalInstanceAndNoneNeverMatches) {
  auto* Global = AddData<UGSOConfigDataGlobal, UGSOConfigDataGlobalInstance>(Object, TEXT("Lid"));
  // The condition's state and the data's names are all None at first. They would compare equal, so
  // the FALSE below needs a test for None before the comparison.
  auto* Init = New<UGSOBConditionInitStateId>();
  auto* Secure = New<UGSOBConditionSecureStateId>();
  EXPECT_FALSE(Check(Init)) << "None against None";
  EXPECT_FALSE(Check(Secure));
  Global->mInitialStateName = N(TEXT("Open"));
  Global->mSecureStateName = N(TEXT("Locked"));
  Init->mStateId = N(TEXT("Open"));
  // Set to the initial state's name on purpose: a secure condition that read the wrong field of
  // the data would pass.
  Secure->mStateId = N(TEXT("Open"));
  EXPECT_TRUE(Check(Init));
  EXPECT_FALSE(Check(Secure));
  // The text is the same but the number is 2, so the whole name is compared, unlike a state
  // request in an event, which carries the index alone.
  Init->mStateId = FName(TEXT("Open"), 2);
  EXPECT_FALSE(Check(Init)) << "the name's number counts";
}

TEST_F(GSOBConditionObjectStateTest, GroupsCompareTheEffectiveOrTheTargetedGroup) {
  Object->mGroups.AddZeroed(2);
  Object->mGroups[0].mGroupName = N(TEXT("Lid"));
  Object->mGroups[1].mGroupName = N(TEXT("Drawer"));
  // An index into mGroups, so 1 stands for "Drawer" while the event's group remains "Lid".
  Object->mTargetedGroupIndex = 1;
  auto* Current = New<UGSOBConditionCurrentGroup>();
  Current->mExpectedGroupName = N(TEXT("Lid"));
  EXPECT_TRUE(Check(Current)) << "the event's group";
  Current->mGroupName = N(TEXT("Drawer"));
  EXPECT_FALSE(Check(Current)) << "its own group wins over the event's";
  auto* Targeted = New<UGSOBConditionTargetedGroup>();
  Targeted->mExpectedGroupName = N(TEXT("Drawer"));
  // Set to a group other than the targeted one, so the TRUE below cannot come from the condition's
  // own group name.
  Targeted->mGroupName = N(TEXT("Lid"));
  EXPECT_TRUE(Check(Targeted)) << "mGroupName plays no part";
  Object->mTargetedGroupIndex = 0;
  EXPECT_FALSE(Check(Targeted));
}

TEST_F(GSOBConditionObjectStateTest, TheMeshTypeTellsStaticFromSkeletalMeshes) {
  Object->mGroups.AddZeroed(2);
  Object->mGroups[0].mGroupName = N(TEXT("Lid"));
  Object->mGroups[0].mMeshComponent = ConstructObject<UStaticMeshComponent>(Object);
  Object->mGroups[1].mGroupName = N(TEXT("Drawer"));
  Object->mGroups[1].mMeshComponent = ConstructObject<USkeletalMeshComponent>(Object);
  auto* Condition = New<UGSOBConditionMeshType>();
  // Type 0 asks for a static mesh and type 1 for a skeletal one. Type 2 matches neither, and a
  // group that the object does not have fails even for type 0.
  const struct {
    const TCHAR* Group;
    BYTE Type;
    UBOOL bExpected;
  } Cases[] = {
      {TEXT("Lid"), 0, TRUE},    {TEXT("Lid"), 1, FALSE},    {TEXT("Drawer"), 0, FALSE},
      {TEXT("Drawer"), 1, TRUE}, {TEXT("Drawer"), 2, FALSE}, {TEXT("Cellar"), 0, FALSE},
  };
  for (const auto& Case : Cases) {
    Condition->mGroupName = N(Case.Group);
    Condition->mMeshType = Case.Type;
    EXPECT_EQ(Check(Condition), Case.bExpected) << Case.Group << " " << INT(Case.Type);
  }
}

TEST_F(GSOBConditionObjectStateTest, AStreamingVolumeIsReadyWhenEveryListedLevelIsLoadedAndInPlay) {
  auto* Condition = New<UGSOBConditionLevelStreamingVolume>();
  auto* Data = AddData<UGSOConfigDataLevelStreamingVolume, UGSOConfigDataLevelStreamingVolumeInstance>(Object, TEXT("Lid"));
  EXPECT_FALSE(Check(Condition)) << "no volume named";
  // An actor of the base class, so a reference that is set but has the wrong type fails like a
  // missing one.
  Data->mStreamingVolume = Level.Spawn<AVolume>(FVector(0, 0, 0));
  EXPECT_FALSE(Check(Condition)) << "not a streaming volume";
  auto* Volume = Level.Spawn<ALevelStreamingVolume>(FVector(0, 0, 0));
  ASSERT_TRUE(Volume);
  Data->mStreamingVolume = Volume;
  EXPECT_TRUE(Check(Condition)) << "no level to wait for";

  auto* Streamed = New<ULevelStreamingKismet>();
  // The null entry stays in the list to the end. The volume still becomes ready further down, so
  // such an entry is passed over and does not block it.
  Volume->StreamingLevels.AddItem(nullptr);
  Volume->StreamingLevels.AddItem(Streamed);
  EXPECT_FALSE(Check(Condition)) << "not asked to load, nothing loaded";
  Streamed->bShouldBeLoaded = 1;
  EXPECT_FALSE(Check(Condition)) << "asked, but not loaded";
  // The request flag and the loaded level are both needed. With no actors in the level there is
  // nothing left to wait for.
  Streamed->LoadedLevel = New<ULevel>();
  EXPECT_TRUE(Check(Condition)) << "an empty loaded level";
  AActor* Waiting = Level.Spawn<AGSOPickUpObject>(FVector(0, 400, 50));
  // Spawned straight through the level and not through the fixture's Spawn, so the flag is set by
  // hand to hold the level back.
  Waiting->bHasBegunPlay = FALSE;
  Streamed->LoadedLevel->Actors.AddItem(Object);
  // A null in the actor list must neither crash the check nor count as an actor that is still
  // waiting.
  Streamed->LoadedLevel->Actors.AddItem(nullptr);
  Streamed->LoadedLevel->Actors.AddItem(Waiting);
  EXPECT_FALSE(Check(Condition)) << "one actor has not begun play";
  Waiting->bHasBegunPlay = TRUE;
  EXPECT_TRUE(Check(Condition));
  // The level is still loaded and its actors are in play, so FALSE here rests on the withdrawn
  // request alone.
  Streamed->bShouldBeLoaded = 0;
  EXPECT_FALSE(Check(Condition));
}

TEST_F(GSOBConditionObjectStateTest, ASensorsStatusIsItsEnabledBitAndFalseWhenNotFound) {
  auto* Descriptor = ConstructObject<UGSOComponentInstanceElementalSensorDescriptor>(Object);
  Descriptor->mNameId = N(TEXT("Wick"));
  Descriptor->mSensorList.AddZeroed(2);
  Descriptor->mSensorList[0].mElementKind = 1;
  Descriptor->mSensorList[1].mElementKind = 2;
  for (INT Point = 0; Point < 2; ++Point) {
    // A sensor carries no element of its own. Its point index selects the descriptor's entry, so
    // point 0 is element 1 and point 1 is element 2.
    FGloamSOElementSensor Sensor;
    Sensor.mPointIndex = Point;
    Sensor.mDescriptor = Descriptor;
    // Element 1 is enabled and element 2 is disabled, which lets the table tell a disabled sensor
    // from one that is not there.
    Sensor.mFlags = Point == 0 ? DWORD(SOSENSOR_Enabled) : 0u;
    Object->mElementSensors.AddItem(Sensor);
  }
  auto* Condition = New<UGSOBConditionElementalSensorStatus>();
  // The found status is compared with bStatus. Element 3 has no sensor and counts as off, so it
  // passes when FALSE is wanted and fails when TRUE is. "Fuse" names no sensor and is treated the
  // same way.
  const struct {
    const TCHAR* Sensor;
    BYTE Element;
    UBOOL bStatus;
    UBOOL bExpected;
  } Cases[] = {
      {TEXT("Wick"), 1, TRUE, TRUE},  {TEXT("Wick"), 1, FALSE, FALSE}, {TEXT("Wick"), 2, TRUE, FALSE}, {TEXT("Wick"), 2, FALSE, TRUE},
      {TEXT("Wick"), 3, FALSE, TRUE}, {TEXT("Wick"), 3, TRUE, FALSE},  {TEXT("Fuse"), 1, TRUE, FALSE},
  };
  for (const auto& Case : Cases) {
    Condition->mSensorName = N(Case.Sensor);
    Condition->mElementalType = Case.Element;
    Condition->bStatus = Case.bStatus ? 1 : 0;
    EXPECT_EQ(Check(Condition), Case.bExpected) << Case.Sensor << " " << INT(Case.Element) << " " << Case.bStatus;
  }
}

TEST_F(GSOBConditionObjectStateTest, TheParameterTexts) {
  auto* Init = New<UGSOBConditionInitStateId>();
  Init->mStateId = N(TEXT("Open"));
  auto* Asset = New<UGSOBConditionAsset>();
  auto* Config = New<UGSOBConditionContainConfigData>();
  auto* Sensor = New<UGSOBConditionElementalSensorStatus>();
  Sensor->mSensorName = N(TEXT("Wick"));
  // Past the enumeration's values, so this part of the text becomes "None" while the sensor's name
  // and status are still written.
  Sensor->mElementalType = 200;
  Sensor->bStatus = 1;
  auto* Mesh = New<UGSOBConditionMeshType>();
  Mesh->mMeshType = 200;
  // Asset and Config have no reference yet and show "None" in quotes, whereas a condition without
  // parameters gives an empty text.
  const struct {
    UGSOBCondition* Condition;
    const char* Expected;
  } Cases[] = {
      {Init, "\"Open\""},   {Asset, "\"None\""},
      {Config, "\"None\""}, {Sensor, "\"Wick\" \"None\", 1"},
      {Mesh, "\"None\""},   {New<UGSOBConditionContainerIsEmpty>(), ""},
  };
  for (const auto& Case : Cases) EXPECT_EQ(std::string(*Case.Condition->GetParamsString()), Case.Expected);
  // The same object now has a reference, and the text changes from "None" to the name of the
  // class.
  Config->mConfigDataClass = UGSOConfigDataHandwheel::StaticClass();
  EXPECT_EQ(std::string(*Config->GetParamsString()), "\"GSOConfigDataHandwheel\"");
  Asset->mConditionAsset = Init;
  // An asset is written with its full path, not just its name, so the expected text is built from
  // the object that is referenced.
  EXPECT_EQ(Asset->GetParamsString(), FString::Printf(TEXT("\"%s\""), *Init->GetPathName()));
}

}  // namespace
