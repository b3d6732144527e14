// The player and interactant conditions: the interactant type over its four tests (slaves,
// masters and container content must all be in use), the hero's states, the arrow and its
// element, the inventory's caps for a pick-up or a stash's pick-up, and the inventory item.
#include "BehaviorTree/Conditions/GSOBConditionPlayer.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOPickUpObject.h"
#include "GloamFXEvent.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMarksmanComponent.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnPlayerInput.h"

#include "../../Data/SmartObjectDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// A smart object whose current interactant the test chooses.
class ATestUsedObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestUsedObject, AGloamSmartObject, 0, PlayerConditionsTest)

public:
  IGloamSmartObjectInteractant* User = nullptr;
  IGloamSmartObjectInteractant* GetCurrentInteractant() override { return User; }
};
IMPLEMENT_CLASS(ATestUsedObject) {}

// A plain UObject that is not a hero. It can stand both as the event's source and as the User of
// another object, which lets the tests tell "some interactant" from "the hero".
class UTestUser : public UObject, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UTestUser, UObject, 0, PlayerConditionsTest)

public:
  BYTE Type = IT_NPC;
  BYTE GetInteractantType() override { return Type; }
};
IMPLEMENT_CLASS(UTestUser) { IMPLEMENTS(IGloamSmartObjectInteractant); }

// The hero in whichever movement state the test says.
class ATestConditionHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ATestConditionHero, AGloamPawn_Hero, 0, PlayerConditionsTest)

public:
  INT StateKind = 0;
  // Matches a single kind at a time, so giving StateKind one value makes the answer FALSE for the
  // other kinds.
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return _Kind == StateKind; }
};
IMPLEMENT_CLASS(ATestConditionHero) {}

// An implementor that reacts to one element and remembers what it was asked.
class UTestElementReactor : public UObject, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(UTestElementReactor, UObject, 0, PlayerConditionsTest)

public:
  // Equal to the element mask the arrow test gives its water arrow and different from the fire
  // arrow's 1, so the first is accepted and the second refused.
  BYTE Element = 3;
  // A BYTE can never be -1, so this value means that the reactor was not asked at all.
  INT Asked = -1;
  UObject* GetHitReactionObject() override { return this; }
  UBOOL IsReactingToElementType(BYTE _ElementType) override {
    // Recorded before the comparison, so a test can see which element was asked for even when the
    // answer is FALSE.
    Asked = _ElementType;
    return _ElementType == Element;
  }
};
IMPLEMENT_CLASS(UTestElementReactor) { IMPLEMENTS(IGloamHitReactionSystemInterface); }

namespace {

// Not an actor itself. It keeps the smart object apart from its implementor, so the arrow test can
// swap the implementor without building another object in the level.
struct FReactorSmartObject : IGloamSmartObjectInterface {
  UObject* Implementor = nullptr;
  UObject* GetImplementor() override { return Implementor; }
};

class GSOBConditionPlayerTest : public testing::Test {
protected:
  GSOBConditionPlayerTest() : Level(TEXT("PlayerConditionsMap")) {}

  void SetUp() override {
    // SetUp runs before each test, but the package is registered once per process, hence the
    // guard. The name must match the one in the DECLARE_CLASS lines above, and a new test class
    // has to be added to the list here.
    if (!UObject::IsNativePackageRegistered(TEXT("PlayerConditionsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PlayerConditionsTest"), [](FNativePackageContents& P) {
        P.Class<ATestUsedObject>();
        P.Class<UTestUser>();
        P.Class<ATestConditionHero>();
        P.Class<UTestElementReactor>();
      });
    }
    // Spawn must come first, because it creates the system component that the next line reads and
    // that the tree instance then takes as its owner.
    Object = Spawn<ATestUsedObject>(FVector(100, 0, 50));
    Component = Object->mSystemComponent;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Owner = Component;
    // This is the group under which the tests file data that is to be found through the event. The
    // link data uses "Links" instead and is still found.
    Event.mGroupName = N(TEXT("Lid"));
    Player = New<UTestUser>();
    Player->Type = IT_Player;
    NPC = New<UTestUser>();
  }

  // Puts the object by hand into the state of one whose start has finished, without running that
  // start: component, valid construction, completed stage and play begun. The flags matter to the
  // results; the slave test clears bHasBegunPlay on one object and expects the condition to fail.
  template <class T>
  T* Spawn(const FVector& _Location) {
    auto* Spawned = Level.Spawn<T>(_Location);
    Spawned->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Spawned);
    Spawned->mSmartObjectFlags |= SOF_ConstructionValid;
    Spawned->mInitStage = SOSTAGE_Complete;
    Spawned->bHasBegunPlay = TRUE;
    AController::RemovePendingInitialization(Spawned);
    return Spawned;
  }
  // The tree runs on a new object from here on.
  void UseNewObject() {
    // The counter rises before use, so the first call spawns at Y 700 and the second at Y 800,
    // clear of the objects that UsedBy places. Object, Component and the instance's Owner must
    // change together, or Check would pass one object while the tree belongs to another.
    Object = Spawn<ATestUsedObject>(FVector(100, 600 + 100.f * ++Spawned, 50));
    Component = Object->mSystemComponent;
    Instance->Owner = Component;
  }
  // A null user gives an object that nobody uses. Callers pass a different Y for each object so
  // that they do not overlap.
  ATestUsedObject* UsedBy(UTestUser* _User, FLOAT _Y) {
    ATestUsedObject* Used = Spawn<ATestUsedObject>(FVector(0, _Y, 50));
    Used->User = _User;
    return Used;
  }
  // Builds the template and its instance as a pair and files each in its own list of the
  // component. The instance is returned; a test that needs a setting of the template reaches it
  // through mTemplate. Calling it twice on one object adds a second pair and replaces nothing.
  template <class TTemplate, class TInstance>
  TInstance* AddData(AGloamSmartObject* _Object, const TCHAR* _Group) {
    auto* Template = ConstructObject<TTemplate>(_Object);
    Template->mGroupName = N(_Group);
    Template->mInstanceClass = TInstance::StaticClass();
    auto* Data = ConstructObject<TInstance>(_Object);
    Data->SetTemplate(Template);
    _Object->mSystemComponent->mConfigDataList.AddItem(Template);
    _Object->mSystemComponent->mConfigDataInstances.AddItem(Data);
    return Data;
  }
  // The object's link data and its "mIsAMaster" or "mIsASlave", as their start of play makes them.
  void LinkAsMaster(std::initializer_list<AActor*> _Slaves) {
    auto* Data = AddData<UGSOConfigDataObjectMaster, UGSOConfigDataObjectMasterInstance>(Object, TEXT("Links"));
    for (AActor* Slave : _Slaves) Data->mSlaveList.AddItem(Slave);
    // The two arguments may be evaluated in either order. That does no harm, since whichever runs
    // first creates the data system and the other gets the same one.
    Data->mIsAMasterHandle.Init(Object, DataSystem(), AddFlag(FName(NAME_mIsAMaster)));
  }
  void LinkAsSlave(std::initializer_list<AActor*> _Masters) {
    auto* Data = AddData<UGSOConfigDataObjectSlave, UGSOConfigDataObjectSlaveInstance>(Object, TEXT("Links"));
    for (AActor* Master : _Masters) Data->mMasterList.AddItem(Master);
    Data->mIsASlaveHandle.Init(Object, DataSystem(), AddFlag(FName(NAME_mIsASlave)));
  }
  UGloamSmartObjectDataSystem* DataSystem() {
    // Created on first use for the current Component, so after UseNewObject the flags go into a
    // fresh data system and the old object's links do not carry over.
    if (!Component->mDataSystem) Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    return Component->mDataSystem;
  }
  FGSOPropertyBool* AddFlag(FName _Name) {
    // The value sits in a list of the same name, and the list is what the data system receives.
    // The value itself is returned because the link handle is bound to it; 1 means the flag is
    // set.
    auto* List = new FGSOPropertyList(_Name);
    auto* Value = new FGSOPropertyBool(_Name, 1);
    List->AddValue(Value);
    DataSystem()->AddProperty(List);
    return Value;
  }
  // The four switches come in the order interactant, slaves, masters, container content. The calls
  // pass bare TRUE and FALSE, so this order is the key to reading them.
  UGSOBConditionInteractantType* TypeTest(BYTE _Type, UBOOL _bInteractant, UBOOL _bSlaves, UBOOL _bMasters, UBOOL _bContent) {
    auto* Condition = New<UGSOBConditionInteractantType>();
    Condition->mInteractantType = _Type;
    Condition->bCheckInteractant = _bInteractant;
    Condition->bCheckSlaves = _bSlaves;
    Condition->bCheckMasters = _bMasters;
    Condition->bCheckContainerContent = _bContent;
    return Condition;
  }
  ATestConditionHero* SpawnHero() {
    // The result is null if the spawn fails, so callers assert on it before use. The player
    // controller class is needed by the running test, which casts the hero's controller and gives
    // it an input object.
    auto* Hero = Cast<ATestConditionHero>(Level.SpawnPawn(FVector(0, -300, 90.f), 30.f, 86.f, NAME_None, ATestConditionHero::StaticClass(),
                                                          AGloamPlayerController::StaticClass()));
    if (!Hero) return nullptr;
    // The tests write to the inventory and the bow component directly, so both must exist before
    // the hero is returned.
    Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Hero->mMarksmanComponent = ConstructObject<UGloamMarksmanComponent>(Hero);
    return Hero;
  }
  // The name is the part that matters: arrows are matched by it, and the inventory's counts are
  // keyed by it.
  UGloamInventoryItemSettings* MakeItem(const TCHAR* _Name) { return ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), N(_Name)); }
  static FGSOLootEntry Loot(UGloamInventoryItemSettings* _Item) {
    FGSOLootEntry Entry;
    Entry.mItem = _Item;
    return Entry;
  }
  template <class T>
  T* New() {
    return ConstructObject<T>(UObject::GetTransientPackage());
  }
  // Uses whatever Object is at the time of the call, so a condition made before UseNewObject can
  // be checked again on the new object.
  UBOOL Check(UGSOBCondition* _Condition) { return _Condition->CheckCondition(Instance, &Event, Object); }

  FTestLevelBuilder Level;
  ATestUsedObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  FGloamSmartObjectEvent Event;
  UTestUser* Player = nullptr;
  UTestUser* NPC = nullptr;
  INT Spawned = 0;
};

// The switched-on tests are alternatives, and one that holds is enough. In the last case all four
// are on and three fail, yet the result is TRUE; with no switch set nothing can hold and the
// result is FALSE.
TEST_F(GSOBConditionPlayerTest, TheInteractantTypeRunsOnlyTheTestsSwitchedOn) {
  EXPECT_FALSE(Check(TypeTest(IT_Player, FALSE, FALSE, FALSE, FALSE))) << "no switch set";
  Event.mSource = Player;
  EXPECT_TRUE(Check(TypeTest(IT_Player, TRUE, FALSE, FALSE, FALSE)));
  EXPECT_FALSE(Check(TypeTest(IT_NPC, TRUE, FALSE, FALSE, FALSE)));
  // Not a master, not a slave, no container: the other tests fail, the interactant's still holds.
  EXPECT_FALSE(Check(TypeTest(IT_Player, FALSE, TRUE, TRUE, TRUE)));
  EXPECT_TRUE(Check(TypeTest(IT_Player, TRUE, TRUE, TRUE, TRUE)));
}

TEST_F(GSOBConditionPlayerTest, SlavesAndMastersMustAllBeInUseByTheType) {
  auto* Slaves = TypeTest(IT_Player, FALSE, TRUE, FALSE, FALSE);
  auto* Masters = TypeTest(IT_Player, FALSE, FALSE, TRUE, FALSE);
  // An empty list must not count as "all in use", so a master with no slaves fails.
  LinkAsMaster({});
  EXPECT_FALSE(Check(Slaves)) << "a master without slaves";

  ATestUsedObject* ByPlayer = UsedBy(Player, 200);
  ATestUsedObject* ByNPC = UsedBy(NPC, 300);
  // The first object already has master data, so the next case starts on a new one instead of
  // adding a second set of links.
  UseNewObject();
  LinkAsMaster({ByPlayer, UsedBy(Player, 400)});
  EXPECT_TRUE(Check(Slaves));
  EXPECT_FALSE(Check(Masters)) << "a master is no slave";
  ByPlayer->bHasBegunPlay = FALSE;
  EXPECT_FALSE(Check(Slaves)) << "a slave that has not begun play";
  // Restored before the next case, so that the missing user is then the sole reason for the
  // failure.
  ByPlayer->bHasBegunPlay = TRUE;
  ByPlayer->User = nullptr;
  EXPECT_FALSE(Check(Slaves)) << "a slave nobody uses";

  UseNewObject();
  LinkAsSlave({ByNPC});
  EXPECT_FALSE(Check(Masters)) << "the master is used by an NPC";
  // The same link passes once the type asked for is the NPC's, which shows that the failure above
  // came from the type and not from the link.
  EXPECT_TRUE(Check(TypeTest(IT_NPC, FALSE, FALSE, TRUE, FALSE)));
  EXPECT_FALSE(Check(TypeTest(IT_NPC, FALSE, TRUE, FALSE, FALSE))) << "a slave is no master";
}

// One list grows through the whole test. Empty fails, one player object passes, player and nobody
// fails, player and player passes, and a third entry with a null object fails again: such an entry
// is not skipped.
TEST_F(GSOBConditionPlayerTest, ContainerContentMustAllBeInUseByTheType) {
  auto* Content = TypeTest(IT_Player, FALSE, FALSE, FALSE, TRUE);
  auto* Container = AddData<UGSOConfigDataContainer, UGSOConfigDataContainerInstance>(Object, TEXT("Lid"));
  EXPECT_FALSE(Check(Content)) << "an empty container";
  Container->mObjectList.AddItem(FGSOContainedObject{N(TEXT("A")), UsedBy(Player, 200)});
  EXPECT_TRUE(Check(Content));
  Container->mObjectList.AddItem(FGSOContainedObject{N(TEXT("B")), UsedBy(nullptr, 300)});
  EXPECT_FALSE(Check(Content)) << "one used by the player, one by nobody";
  Container->mObjectList[1].mObject = UsedBy(Player, 400);
  EXPECT_TRUE(Check(Content));
  Container->mObjectList.AddItem(FGSOContainedObject{N(TEXT("C")), nullptr});
  EXPECT_FALSE(Check(Content)) << "an entry without its object";
}

TEST_F(GSOBConditionPlayerTest, TheInteractantIsAskedWhetherItCanPickTheObjectUp) {
  // The object here has no pick-up data, and the test hero overrides nothing but its movement
  // state, so the TRUE below is the answer of the hero class itself.
  auto* Condition = New<UGSOBConditionCanPickUpObject>();
  EXPECT_FALSE(Check(Condition)) << "no interactant";
  ATestConditionHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  Event.mSource = Hero;
  EXPECT_TRUE(Check(Condition)) << "the hero picks objects up";
}

TEST_F(GSOBConditionPlayerTest, TheHeroStatesAreAskedOfTheInteractantHero) {
  ATestConditionHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  auto* CornerLocked = New<UGSOBConditionPlayerIsCornerLocked>();
  auto* BowMode = New<UGSOBConditionPlayerBowMode>();
  auto* Running = New<UGSOBConditionPlayerIsRunning>();
  // Set before the first check, so that the failure with Player as source comes from the source
  // not being the hero and not from a wrong state.
  Hero->StateKind = HEROSTATE_CornerLock;
  Event.mSource = Player;
  EXPECT_FALSE(Check(CornerLocked)) << "an interactant that is not the hero";
  Event.mSource = Hero;
  EXPECT_TRUE(Check(CornerLocked));

  // Bow mode needs a marksman state and a draw ratio that is not nearly zero. The two tiny values
  // pin the tolerance: -1e-8 counts as drawn, so the sign is ignored, while 5e-9 counts as zero.
  // The last row has a clear draw of 0.5 but the wrong state.
  const struct {
    INT State;
    FLOAT Aim;
    UBOOL bExpected;
  } Bow[] = {
      {HEROSTATE_MarksmanShot, 0.f, FALSE},  {HEROSTATE_MarksmanShot, 0.5f, TRUE}, {HEROSTATE_MarksmanAim, -1e-8f, TRUE},
      {HEROSTATE_MarksmanAim, 5e-9f, FALSE}, {HEROSTATE_CornerLock, 0.5f, FALSE},
  };
  for (const auto& Case : Bow) {
    Hero->StateKind = Case.State;
    Hero->mMarksmanComponent->mDrawRatio = Case.Aim;
    EXPECT_EQ(Check(BowMode), Case.bExpected) << Case.State << " " << Case.Aim;
  }

  // Checked once before the test gives the controller an input object and once after, with bRun
  // still unset. The hero's state stays at corner lock from the table's last row, so the final
  // TRUE rests on the input alone.
  EXPECT_FALSE(Check(Running));
  auto* Controller = Cast<APlayerController>(Hero->Controller);
  ASSERT_TRUE(Controller);
  Controller->PlayerInput = ConstructObject<UPlayerInput>(Controller);
  EXPECT_FALSE(Check(Running));
  Controller->PlayerInput->bRun = 1;
  EXPECT_TRUE(Check(Running)) << "the run input held";
}

TEST_F(GSOBConditionPlayerTest, ArrowsAreComparedByItemNameAndAskedForTheirElement) {
  ATestConditionHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  UGloamMarksmanComponent* Bow = Hero->mMarksmanComponent;
  // An arrow kind's element is that of its default impact effect.
  auto MakeArrow = [&](const TCHAR* _Item, DWORD _Element) {
    // The element is reached through a chain: the arrow's surface effects, their default row, the
    // impact actor template there, and the element component on that template. Each link built
    // here is needed for the mask to be found.
    auto* Effect = ConstructObject<AActor>(AStaticMeshActor::StaticClass(), Level.GetPackage(), NAME_None, RF_ArchetypeObject);
    auto* Element = ConstructObject<UGloamFXElementInteraction>(Effect);
    Element->mElementMask = _Element;
    Effect->Components.AddItem(Element);
    auto* Surfaces = ConstructObject<UGloamSurfaceDependentEvent>(Level.GetPackage());
    Surfaces->Rows[SURFACE_Default].ImpactActorTemplate = Effect;
    auto* Arrow = ConstructObject<AGloamProjectile>(Level.GetPackage(), NAME_None, RF_ArchetypeObject);
    Arrow->mItemSettings = MakeItem(_Item);
    Arrow->mSurfaceEffects = Surfaces;
    // The bow looks its arrows up in this list by item name. An arrow left out of it, such as the
    // gas arrow below, is unknown to the bow and has no element to ask about.
    Bow->mProjectileArchetypes.AddItem(Arrow);
    return Arrow;
  };
  MakeArrow(TEXT("Consumables_WaterArrow"), 3);
  MakeArrow(TEXT("Consumables_FireArrow"), 1);
  Event.mSource = Hero;

  auto* Current = New<UGSOBConditionPlayerCurrentArrowType>();
  EXPECT_FALSE(Check(Current)) << "no arrow named";
  Current->mArrow = MakeItem(TEXT("Consumables_WaterArrow"));
  EXPECT_FALSE(Check(Current)) << "no arrow selected";
  // The selection is a name and not an item pointer. It stays on the water arrow for the rest of
  // the test, which the fallback cases below depend on.
  Bow->mSelectedArrow = N(TEXT("Consumables_WaterArrow"));
  EXPECT_TRUE(Check(Current));
  Current->mArrow = MakeItem(TEXT("Consumables_FireArrow"));
  EXPECT_FALSE(Check(Current));

  FReactorSmartObject Target;
  auto* Reactor = New<UTestElementReactor>();
  Target.Implementor = Reactor;
  auto* Supported = New<UGSOBConditionPlayerArrowTypeSupportedByHitTypes>();
  Supported->mArrow = MakeItem(TEXT("Consumables_FireArrow"));
  auto Holds = [&]() { return Supported->CheckCondition(Instance, &Event, &Target); };
  // mArrow names the fire arrow but is ignored while bUseArrow is off. The selected water arrow
  // supplies mask 3, the reactor accepts 3, and the condition holds.
  EXPECT_TRUE(Holds()) << "without bUseArrow the hero's water arrow";
  EXPECT_EQ(Reactor->Asked, 3);
  Supported->bUseArrow = 1;
  EXPECT_FALSE(Holds()) << "the fire arrow";
  EXPECT_EQ(Reactor->Asked, 1);
  Supported->mArrow = MakeItem(TEXT("Consumables_GasArrow"));
  // Reset so that the check after the next call proves the reactor was never reached, rather than
  // asked and refusing.
  Reactor->Asked = -1;
  EXPECT_FALSE(Holds()) << "an arrow the bow does not know";
  EXPECT_EQ(Reactor->Asked, -1);
  Supported->mArrow = nullptr;
  EXPECT_TRUE(Holds()) << "bUseArrow without mArrow: the hero's arrow";
  // Any UObject without the hit reaction interface would do here; the bow component is simply at
  // hand.
  Target.Implementor = Hero->mMarksmanComponent;
  EXPECT_FALSE(Holds()) << "an implementor without hit reactions";
}

TEST_F(GSOBConditionPlayerTest, TheArrowChoicesAndTexts) {
  auto* Database = UGloamInventoryItemDatabase::StaticClass()->GetDefaultObject<UGloamInventoryItemDatabase>();
  ASSERT_TRUE(Database);
  // The default object is shared by the whole process, so its arrows are copied here and put back
  // below; otherwise later tests would see this test's two items.
  const TArray<UGloamInventoryItemSettings*> Saved = Database->mArrows;
  Database->mArrows.Empty();
  Database->mArrows.AddItem(MakeItem(TEXT("Consumables_WaterArrow")));
  Database->mArrows.AddItem(MakeItem(TEXT("Consumables_RopeArrow")));
  auto* Current = New<UGSOBConditionPlayerCurrentArrowType>();
  UProperty* Arrow = Current->GetClass()->FindPropertyByName(N(TEXT("mArrow")));
  ASSERT_TRUE(Arrow);
  TArray<FString> Choices;
  Current->GetPropertyValueChoices(Arrow, Choices);
  ASSERT_GE(Choices.Num(), 2);
  // Looked up from the end, because other choices may stand before them. The database's arrows
  // come last and keep their order, so with n choices they are at n - 2 and n - 1.
  EXPECT_EQ(Choices[Choices.Num() - 2], FString(TEXT("Consumables_WaterArrow")));
  EXPECT_EQ(Choices[Choices.Num() - 1], FString(TEXT("Consumables_RopeArrow")));
  TArray<FString> Others;
  // A property other than mArrow must not be offered the arrows.
  Current->GetPropertyValueChoices(Current->GetClass()->FindPropertyByName(N(TEXT("mGroupName"))), Others);
  EXPECT_FALSE(Others.ContainsItem(FString(TEXT("Consumables_RopeArrow"))));
  Database->mArrows = Saved;

  auto* Supported = New<UGSOBConditionPlayerArrowTypeSupportedByHitTypes>();
  // The text is the quoted item name, "None" when no item is set, followed by bUseArrow as 0 or 1.
  // The current-arrow condition has no such switch and gives the name alone.
  EXPECT_EQ(std::string(*Supported->GetParamsString()), "\"None\", 0");
  Supported->mArrow = MakeItem(TEXT("Consumables_WaterArrow"));
  Supported->bUseArrow = 1;
  EXPECT_EQ(std::string(*Supported->GetParamsString()), "\"Consumables_WaterArrow\", 1");
  EXPECT_EQ(std::string(*Current->GetParamsString()), "\"None\"");
}

TEST_F(GSOBConditionPlayerTest, TheInventoryIsFullWhenEveryLootItemIsAtItsCap) {
  auto* Full = New<UGSOBConditionPlayerInventoryFull>();
  auto* PickUp = AddData<UGSOConfigDataPickUp, UGSOConfigDataPickUpInstance>(Object, TEXT("Lid"));
  EXPECT_FALSE(Check(Full)) << "no hero";
  ATestConditionHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  // With no loot there is no item that still fits, so the inventory counts as full. The event has
  // no source here; spawning the hero is enough for the condition to find it.
  EXPECT_TRUE(Check(Full)) << "a pick-up without loot";

  UGloamInventoryItemSettings* Coin = MakeItem(TEXT("Core_Gold"));
  UGloamInventoryItemSettings* Potion = MakeItem(TEXT("Consumables_Potion"));
  PickUp->mInventoryItems.AddItem(Loot(Coin));
  PickUp->mInventoryItems.AddItem(Loot(Potion));
  UGloamInventorySystem* Inventory = Hero->mInventory;
  // A cap and a count are separate entries. The potion is at its cap with 3 of 3, but gold has no
  // cap entry and can always be taken, so the inventory is not full.
  Inventory->mLimitedAmountItemList.AddItem(FGloamItemStack{Potion, 3});
  Inventory->mItemCounts.Set(N(TEXT("Consumables_Potion")), 3);
  EXPECT_FALSE(Check(Full)) << "gold has no cap";
  // Gold now has a cap of 2 and a count of 1, which leaves room for one. Raising the count to 2
  // puts both items at their caps, and only then does the condition hold.
  Inventory->mLimitedAmountItemList.AddItem(FGloamItemStack{Coin, 2});
  Inventory->mItemCounts.Set(N(TEXT("Core_Gold")), 1);
  EXPECT_FALSE(Check(Full)) << "one more gold fits";
  Inventory->mItemCounts.Set(N(TEXT("Core_Gold")), 2);
  EXPECT_TRUE(Check(Full));
}

TEST_F(GSOBConditionPlayerTest, AStashIsFullForItsFirstPickUpObject) {
  ATestConditionHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  auto* Full = New<UGSOBConditionPlayerInventoryFull>();
  // The object's own pick-up is not asked once it has a container.
  AddData<UGSOConfigDataPickUp, UGSOConfigDataPickUpInstance>(Object, TEXT("Lid"));
  // The pick-up above has no loot and would by itself count as full, so the FALSE that follows
  // shows that the container has taken over the decision.
  auto* Stash = AddData<UGSOConfigDataContainer, UGSOConfigDataContainerInstance>(Object, TEXT("Lid"));
  EXPECT_FALSE(Check(Full)) << "container type 0";
  Cast<UGSOConfigDataContainer>(Stash->mTemplate)->mContainerType = SOContainerType_Stash;
  EXPECT_FALSE(Check(Full)) << "no pick-up object in it";

  // This entry is an ordinary smart object and is passed over in the search for a pick-up object,
  // which makes the second entry the one that counts.
  Stash->mObjectList.AddItem(FGSOContainedObject{N(TEXT("A")), UsedBy(nullptr, 200)});
  auto* Content = Spawn<AGSOPickUpObject>(FVector(0, 300, 50));
  Stash->mObjectList.AddItem(FGSOContainedObject{N(TEXT("B")), Content});
  EXPECT_FALSE(Check(Full)) << "the pick-up object has no pick-up data";
  // The contained object's data is looked up in the group "Default", not in the event's "Lid".
  auto* Data = AddData<UGSOConfigDataPickUp, UGSOConfigDataPickUpInstance>(Content, TEXT("Default"));
  EXPECT_TRUE(Check(Full)) << "its pick-up has no loot";
  // A first pick-up object whose "Default" pick-up data is a bare template: no loot to read.
  auto* Bare = Spawn<AGSOPickUpObject>(FVector(0, 500, 50));
  auto* Template = ConstructObject<UGSOConfigDataPickUp>(Bare);
  Template->mGroupName = N(TEXT("Default"));
  Bare->mSystemComponent->mConfigDataList.AddItem(Template);
  // Placed at the front so that it becomes the first pick-up object. The one behind it would still
  // answer TRUE, so the FALSE shows that the search stops at the first and does not go on to the
  // next.
  Stash->mObjectList.InsertItem(FGSOContainedObject{N(TEXT("Z")), Bare}, 0);
  EXPECT_FALSE(Check(Full));
  Stash->mObjectList.Remove(0);
  UGloamInventoryItemSettings* Gold = MakeItem(TEXT("Core_Gold"));
  Data->mInventoryItems.AddItem(Loot(Gold));
  EXPECT_FALSE(Check(Full));
  // A cap of 0 with no count recorded already counts as reached, so the gold does not fit.
  Hero->mInventory->mLimitedAmountItemList.AddItem(FGloamItemStack{Gold, 0});
  EXPECT_TRUE(Check(Full));
}

TEST_F(GSOBConditionPlayerTest, TheInventoryItemIsMItemElseTheConfiguredItem) {
  auto* Condition = New<UGSOBConditionInventoryItem>();
  UGloamInventoryItemSettings* Key = MakeItem(TEXT("Key_Cellar"));
  UGloamInventoryItemSettings* Map = MakeItem(TEXT("Map_Cellar"));
  AddData<UGSOConfigDataInventoryItem, UGSOConfigDataInventoryItemInstance>(Object, TEXT("Lid"))->mItem = Key;
  EXPECT_FALSE(Check(Condition)) << "no hero";
  ATestConditionHero* Hero = SpawnHero();
  ASSERT_TRUE(Hero);
  EXPECT_FALSE(Check(Condition));
  Hero->mInventory->mItemCounts.Set(N(TEXT("Key_Cellar")), 1);
  EXPECT_TRUE(Check(Condition)) << "the configured item";
  Condition->mItem = Map;
  // The key's count is still 1, so falling back to the configured item would have given TRUE.
  EXPECT_FALSE(Check(Condition)) << "mItem set: the configuration is not asked";
  Hero->mInventory->mItemCounts.Set(N(TEXT("Map_Cellar")), 1);
  EXPECT_TRUE(Check(Condition));
  Condition->mItem = nullptr;
  // The condition's own group takes the place of the event's. The key is configured under "Lid",
  // so nothing is found under "Drawer", although the hero still holds the key.
  Condition->mGroupName = N(TEXT("Drawer"));
  EXPECT_FALSE(Check(Condition)) << "no configuration in that group";
}

}  // namespace
