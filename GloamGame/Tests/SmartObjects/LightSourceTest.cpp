// Light sources, in a room of the test map's torches alone: the torch lit by its tree and put out
// 2 s later, and the bracket that holds a second torch and carries its light; switch requests,
// taking and putting back, the transitions, the light record's radius and the map checks.
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOLogicImplementor.h"
#include "GSOPointLightSource.h"
#include "GloamNames.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestMapSupport.h"
#include "UnClass.h"
#include "UnCurve.h"
#include "Data/GSOComponentDescriptor.h"
#include "UnMapCheck.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The owner set here is the torch the request is about, not the object that receives the call: a
// holder compares it with what it holds, so Request(Torch) and Request(Held) have different
// effects on the same holder.
FGSOBActionNodeEvent Request(AActor* _Object, UBOOL _bPlayer = FALSE) {
  FGSOBActionNodeEvent Event;
  Event.Owner = _Object;
  Event.bPlayer = _bPlayer;
  Event.Group = FName(TEXT("Default"));
  return Event;
}

// Compares whole messages against everything recorded since the last FMapCheck::Clear, so a test
// that changes the data between checks has to clear first, or an older entry could satisfy it.
UBOOL HasMapCheck(const TCHAR* _Message) {
  for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) {
    if (Entry.Message == _Message) return TRUE;
  }
  return FALSE;
}

// Returns a pointer to the property's live value, so a test can write through it as well as read.
// The result is null when the object, its system component or the property is missing, and also
// when the property is not a bool, because the static_cast is valid only after that type check.
FGSOPropertyBool* Bool(AGloamSmartObject* _Object, EName _Name, FName _Group = FName(TEXT("Default"))) {
  FGSOPropertyHandle Handle;
  if (!_Object || !_Object->mSystemComponent || !_Object->mSystemComponent->FindProperty(Handle, FName(_Name), _Group)) return nullptr;
  return Handle.GetValue()->GetType() == GSOPROP_Bool ? static_cast<FGSOPropertyBool*>(Handle.GetValue()) : nullptr;
}

// A missing component counts as off, so a plain EXPECT_FALSE on this also passes for a source
// without a light; assert the component first where that difference matters.
UBOOL IsOn(const UGloamSmartObjectPointLightComponent* _Light) { return _Light && _Light->bEnabled; }

// Each test gets a freshly loaded room and may change its actors. SetUp only finds them: a test
// that needs running objects calls StartAll or starts them itself in the order it wants.
class LightSourceTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    // Both records are static and outlive a test, so leftovers are dropped here. This happens
    // before the map is loaded, which keeps anything reported from loading onwards in the count.
    FMapCheck::Clear();
    UGloamSmartObjectPointLightComponent::ClearRecordedLightRadiusMismatches();
    MapHolder = std::make_unique<FTestMapWithHero>(TEXT("GloamTorchRoom"));
    ASSERT_TRUE(MapHolder->IsReady());
    Torch = Map().Level.FindActor<AGSOPointLightSource>(TEXT("TestTorch"));
    Held = Map().Level.FindActor<AGSOPointLightSource>(TEXT("TestHeldTorch"));
    Holder = Map().Level.FindActor<AGSOPointLightSourceHolder>(TEXT("TestTorchHolder"));
    // A fatal failure in SetUp makes the framework skip the test body, so the tests use these
    // three pointers without checking them again.
    ASSERT_TRUE(Torch && Held && Holder);
  }
  void TearDown() override { MapHolder.reset(); }

  // The held torch starts before its holder, as the map orders them.
  void StartAll() {
    // A braced list in a range-for needs a single element type, hence the casts to the common
    // base.
    for (AGloamSmartObject* Object : {static_cast<AGloamSmartObject*>(Held), static_cast<AGloamSmartObject*>(Holder),
                                      static_cast<AGloamSmartObject*>(Torch)}) {
      // Although it reads like a query, this call is the step by which the tests start an object.
      // A failure returns from StartAll only, and the calling test continues.
      ASSERT_TRUE(Object->IsReadyForInitialization()) << *Object->GetName();
      ASSERT_TRUE(Object->IsConstructionValid()) << *Object->GetName();
    }
  }

  // Owns the map; the actor pointers below are borrowed from it and are dead once TearDown resets
  // it.
  std::unique_ptr<FTestMapWithHero> MapHolder;
  FTestMapWithHero& Map() { return *MapHolder; }
  AGSOPointLightSource* Torch = nullptr;
  AGSOPointLightSource* Held = nullptr;
  AGSOPointLightSourceHolder* Holder = nullptr;
};

TEST_F(LightSourceTest, TheTorchIsLitByItsTreeAndPutOutTwoSecondsLater) {
  StartAll();
  ASSERT_TRUE(Torch->mLightComponent) << "its \"Light\" component";
  ASSERT_TRUE(Bool(Torch, NAME_mIsLit));
  EXPECT_TRUE(Bool(Torch, NAME_mIsLit)->Value);
  EXPECT_TRUE(IsOn(Torch->mLightComponent));
  // 15 steps of 0.1 s make 1.5 s, and the ten that follow reach 2.5 s. Staying half a second clear
  // of the 2 s mark on both sides keeps the result independent of rounding in the summed steps.
  Map().Level.Tick(0.1f, 15);
  EXPECT_TRUE(Bool(Torch, NAME_mIsLit)->Value) << "still burning at 1.5 s";
  Map().Level.Tick(0.1f, 10);
  EXPECT_FALSE(Bool(Torch, NAME_mIsLit)->Value);
  EXPECT_FALSE(IsOn(Torch->mLightComponent));
  EXPECT_FALSE(Bool(Torch, NAME_mWasExtinguishedOnce)->Value) << "its start of play is neither a hit nor a request";
}

TEST_F(LightSourceTest, TheHolderCarriesTheLightOfTheTorchItHolds) {
  StartAll();
  EXPECT_TRUE(Bool(Held, NAME_mIsContained)->Value);
  // The held torch is lit but its own component is off: while it is contained, its lit state shows
  // through the holder's light instead.
  EXPECT_FALSE(IsOn(Held->mLightComponent));
  EXPECT_TRUE(IsOn(Holder->mLightComponent));
  ASSERT_TRUE(Held->GetMainMesh());
  EXPECT_TRUE(Held->GetMainMesh()->HiddenGame);
  // 2.5 s, past the torch's 2 s wait. The held torch's own component was off all along, so the
  // holder going dark shows that the change of lit state is passed on to it.
  Map().Level.Tick(0.1f, 25);
  EXPECT_FALSE(Bool(Held, NAME_mIsLit)->Value) << "its tree put it out";
  EXPECT_FALSE(IsOn(Holder->mLightComponent)) << "and the holder's light with it";
  EXPECT_FALSE(IsOn(Held->mLightComponent));
}

TEST_F(LightSourceTest, AHolderWhoseTorchIsUnlitStartsDark) {
  // StartAll cannot be used here. The torch must be started first so that its property exists,
  // then be set unlit, and only then may the holder start and choose its light from that state.
  ASSERT_TRUE(Held->IsReadyForInitialization());
  ASSERT_TRUE(Bool(Held, NAME_mIsLit));
  Bool(Held, NAME_mIsLit)->Value = 0;
  ASSERT_TRUE(Holder->IsReadyForInitialization());
  ASSERT_TRUE(Holder->mLightComponent);
  EXPECT_FALSE(IsOn(Holder->mLightComponent));
  EXPECT_FALSE(IsOn(Held->mLightComponent));
  EXPECT_TRUE(Bool(Held, NAME_mIsContained)->Value);
}

TEST_F(LightSourceTest, AHeldTorchIgnoresSwitchRequestsAndItsHolderTakesThem) {
  StartAll();
  Held->OnLightSwitchRequest(Request(Held), TRUE);
  EXPECT_FALSE(IsOn(Held->mLightComponent)) << "held, it stays dark";
  // The holder's light is on at this point, so an off request is the one that would show if the
  // holder wrongly accepted a torch it does not contain.
  Holder->OnLightSwitchRequest(Request(Torch), FALSE);
  EXPECT_TRUE(IsOn(Holder->mLightComponent)) << "a torch it does not hold";
  // The same request, now naming the contained torch, is obeyed. Off and on are both tried so that
  // neither result can be just the state left from the start.
  Holder->OnLightSwitchRequest(Request(Held), FALSE);
  EXPECT_FALSE(IsOn(Holder->mLightComponent));
  Holder->OnLightSwitchRequest(Request(Held), TRUE);
  EXPECT_TRUE(IsOn(Holder->mLightComponent));
  Torch->OnLightSwitchRequest(Request(Torch), FALSE);
  EXPECT_FALSE(IsOn(Torch->mLightComponent)) << "a free torch switches itself";
}

TEST_F(LightSourceTest, TakingTheTorchOutMovesTheLightBackAndPuttingItBackReturnsIt) {
  StartAll();
  // Looks up the container through the system component, so the holder has to be started first.
  // The map-check and edit tests reach theirs through the actor's placed instance list.
  auto* Container = Cast<UGSOConfigDataContainerInstance>(
      Holder->mSystemComponent->FindConfigData(UGSOConfigDataContainer::StaticClass(), FName(TEXT("Default")), TRUE));
  ASSERT_TRUE(Container);
  ASSERT_TRUE(Container->ContainsObject(Held));
  // Taking the torch changes several things together: the container entry, the torch's contained
  // flag, the holder's readiness for a put-back, and which of the two lights is on.
  Holder->OnLightTaken(Request(Held));
  EXPECT_FALSE(Container->ContainsObject(Held));
  EXPECT_FALSE(Bool(Held, NAME_mIsContained)->Value);
  EXPECT_TRUE(Bool(Holder, NAME_mAvailableForPutBack)->Value);
  EXPECT_FALSE(IsOn(Holder->mLightComponent));
  EXPECT_TRUE(IsOn(Held->mLightComponent)) << "free again, it shows its own light: it is lit";

  Holder->OnLightPutBack(Request(Held));
  ASSERT_TRUE(Container->ContainsObject(Held));
  // The request names no socket, so the holder has to supply one itself. The entry is read with
  // Last because a torch put back becomes the last of the list.
  EXPECT_EQ(Container->mObjectList.Last().mSocketName, FName(TEXT("Container01")));
  EXPECT_TRUE(Bool(Held, NAME_mIsContained)->Value);
  EXPECT_TRUE(Held->bHidden);
  EXPECT_FALSE(Bool(Holder, NAME_mAvailableForPutBack)->Value);
  EXPECT_TRUE(IsOn(Holder->mLightComponent));
  EXPECT_FALSE(IsOn(Held->mLightComponent));
}

TEST_F(LightSourceTest, ASwitchPlaysTheConfiguredTransitionUnlessThePlayerAsksOrThereIsNone) {
  StartAll();
  UGloamSmartObjectPointLightComponent* Light = Torch->mLightComponent;
  ASSERT_TRUE(Light && Torch->mLightConfig);
  auto* Fade = ConstructObject<UCurve>(Torch);
  // The curve gives a factor for the brightness over time: 1 at the start, 0 after 0.5 s.
  Fade->AddKey(0.f, 1.f);
  Fade->AddKey(0.5f, 0.f);
  // Only the light-off transition is set, which lets the same configuration also cover switching
  // on without one.
  Torch->mLightConfig->mLightOffTransition = Fade;
  // A brightness other than 1 tells the scaled result apart from the bare factor.
  Light->Brightness = 2.f;

  Torch->OnLightSwitchRequest(Request(Torch), FALSE);
  EXPECT_TRUE(Torch->IsLightTransitionRunning());
  EXPECT_TRUE(IsOn(Light)) << "it fades while the transition plays";
  // Halfway along the curve the factor is 0.5, so the brightness is 2 * 0.5 = 1.
  Light->TickTransition(0.25f);
  EXPECT_FLOAT_EQ(Light->Brightness, 1.f);
  // 0.25 + 0.3 = 0.55 s passes the last key at 0.5 s and ends the transition. The brightness
  // returns to 2 although the light is now off, so the next switch-on starts from the full value
  // and not from 0.
  Light->TickTransition(0.3f);
  EXPECT_FALSE(Torch->IsLightTransitionRunning());
  EXPECT_FALSE(IsOn(Light)) << "it ends at a factor of 0";
  EXPECT_FLOAT_EQ(Light->Brightness, 2.f);

  Torch->OnLightSwitchRequest(Request(Torch), TRUE);
  EXPECT_FALSE(Torch->IsLightTransitionRunning()) << "no light-on transition: at once";
  EXPECT_TRUE(IsOn(Light));
  // The same off request that faded above, now with bPlayer set; the curve is still configured, so
  // the player flag alone makes the difference.
  Torch->OnLightSwitchRequest(Request(Torch, TRUE), FALSE);
  EXPECT_FALSE(Torch->IsLightTransitionRunning()) << "the player's switch is at once";
  EXPECT_FALSE(IsOn(Light));
  // The curve belongs to this torch, so it is taken out of the configuration again and nothing
  // there keeps pointing to it.
  Torch->mLightConfig->mLightOffTransition = nullptr;
}

TEST_F(LightSourceTest, AFadingLightKeepsItsSourceTickingWhenNothingElseWould) {
  StartAll();
  // Past the tree's wait, with the lighting settled.
  Map().Level.Tick(1.f / 30.f, 100);
  auto* Fade = ConstructObject<UCurve>(Torch);
  Fade->AddKey(0.f, 1.f);
  Fade->AddKey(0.5f, 0.f);
  // The 100 steps of 1/30 s above come to about 3.3 s, by which time the tree has put the torch
  // out. It is lit again here so that there is something to fade.
  Torch->OnLightSwitchRequest(Request(Torch), TRUE);
  Torch->mLightConfig->mLightOffTransition = Fade;
  // Puts the clock 10 s past the last time the torch was drawn, so being seen recently cannot be
  // what keeps it ticking.
  Map().Level.GetWorldInfo()->TimeSeconds = Torch->LastRenderTime + 10.f;
  // This has to hold before the fade begins; otherwise the later TRUE could have another cause.
  ASSERT_FALSE(Torch->NeedsTicking()) << "unseen and at rest";
  Torch->OnLightSwitchRequest(Request(Torch), FALSE);
  EXPECT_TRUE(Torch->NeedsTicking());
  // One step of 0.6 s outlasts the 0.5 s curve. Ticking the component alone leaves the world clock
  // and the tree where they are.
  Torch->mLightComponent->TickTransition(0.6f);
  EXPECT_FALSE(Torch->NeedsTicking());
  Torch->mLightConfig->mLightOffTransition = nullptr;
}

TEST_F(LightSourceTest, TheLightRadiusComesFromTheOverrideElseTheScaledAndCappedLight) {
  StartAll();
  UGloamSmartObjectPointLightComponent* Light = Torch->mLightComponent;
  ASSERT_TRUE(Light && Torch->mLightConfig);
  struct FCase {
    WORD Override;
    FLOAT Scale, Limit, Expected;
  };
  // With a light radius of 150, a scale of 2 gives 300, and a limit of 200 cuts that to 200. A
  // limit of 0 means no cap and an override of 0 means none; an override of 90 is used as it is,
  // neither scaled nor capped.
  for (const FCase& Case : {FCase{0, 1.f, 0.f, 150.f}, FCase{0, 2.f, 0.f, 300.f}, FCase{0, 2.f, 200.f, 200.f}, FCase{90, 2.f, 200.f, 90.f}}) {
    Torch->mRadiusOverride = Case.Override;
    Torch->mLightConfig->mRadiusScale = Case.Scale;
    Light->mRadiusLimit = Case.Limit;
    EXPECT_FLOAT_EQ(UGloamSmartObjectPointLightComponent::GetLightRadius(Torch), Case.Expected) << Case.Override << " " << Case.Scale;
  }
  // Back to neutral values: with the last case still in place the record below would get 90 and
  // not 150.
  Torch->mRadiusOverride = 0;
  Torch->mLightConfig->mRadiusScale = 1.f;
  Light->mRadiusLimit = 0.f;
  EXPECT_EQ(UGloamSmartObjectPointLightComponent::GetLightRadius(Map().Hero), 0.f) << "no light at all";

  // A placement update moves the record with the light.
  Torch->mLightRecord = FGloamLightRecord();
  // The record was blanked just before, so a matching position and radius can only come from this
  // update.
  Light->ForceUpdate(TRUE);
  EXPECT_EQ(Torch->mLightRecord.mPosition, Light->GetOrigin());
  EXPECT_FLOAT_EQ(Torch->mLightRecord.mRadius, 150.f);
}

TEST_F(LightSourceTest, ALightWithinTwoHundredUnitsOfItsExposedRadiusIsNotRecorded) {
  StartAll();
  auto* Exposed = ConstructObject<UGSOComponentLightExposedDescriptor>(Torch);
  auto* Template = ConstructObject<UPointLightComponent>(Exposed);
  // The radius the check compares against is read from this template, so each case below only has
  // to change that one value.
  Exposed->mComponentTemplate = Template;
  Torch->mExposedDescriptorList.AddItem(Exposed);
  struct FCase {
    FLOAT Exposed, Radius;
    UBOOL bAgrees;
  };
  // An exposed radius of 0 leaves nothing to compare, so even 900 agrees. 340 - 150 = 190 lies
  // within the 200 allowed, while 360 - 150 = 210 does not and is recorded.
  for (const FCase& Case : {FCase{0.f, 900.f, TRUE}, FCase{340.f, 150.f, TRUE}, FCase{360.f, 150.f, FALSE}}) {
    // The record is static and would carry a mismatch from one case into the next.
    UGloamSmartObjectPointLightComponent::ClearRecordedLightRadiusMismatches();
    Template->Radius = Case.Exposed;
    EXPECT_EQ(UGloamSmartObjectPointLightComponent::CheckLightRadius(Torch, Case.Radius), Case.bAgrees) << Case.Exposed;
    EXPECT_EQ(UGloamSmartObjectPointLightComponent::IsLightRadiusMismatchRecorded(Torch), !Case.bAgrees) << Case.Exposed;
  }
  Torch->mExposedDescriptorList.RemoveItem(Exposed);
}

TEST_F(LightSourceTest, TheMapChecksAskForALightConfigurationAndOneContainerOfLightSources) {
  // StartAll is not called: the checks work on the placed data of objects that have not been
  // started. The empty result is the baseline that ties later messages to the changes made below.
  Torch->CheckForErrors();
  Holder->CheckForErrors();
  EXPECT_EQ(FMapCheck::GetEntries().Num(), 0) << "the map's own are sound";

  auto* Bare = Map().Level.Spawn<AGSOPointLightSource>(FVector(0, 0, 0));
  ASSERT_TRUE(Bare);
  // A definition that has no light configuration, so the spawned source has one for the check to
  // miss.
  Bare->mDefinition = Cast<UGloamSmartObjectDefinition>(UObject::StaticFindObject(UGloamSmartObjectDefinition::StaticClass(), nullptr, TEXT("GloamSmartObjects.LootTemplate")));
  ASSERT_TRUE(Bare->mDefinition);
  Bare->CheckForErrors();
  EXPECT_TRUE(HasMapCheck(TEXT("GSOPointLightSource: Missing GSOConfigDataLight")));

  // Relies on the container being the second entry in the map's data; with another order the Cast
  // gives null and the assertion below stops the test.
  auto* Container = Cast<UGSOConfigDataContainerInstance>(Holder->mConfigDataInstanceList[1]);
  ASSERT_TRUE(Container);
  // A copy, not a reference, since the list is changed twice below and restored from it each time.
  const TArray<UGSOConfigDataInstance*> Kept = Holder->mConfigDataInstanceList;
  FMapCheck::Clear();
  Holder->mConfigDataInstanceList.RemoveItem(Container);
  Holder->CheckForErrors();
  EXPECT_TRUE(HasMapCheck(TEXT("GSOPointLightSourceHolder: Missing GSOConfigDataContainer")));
  FMapCheck::Clear();
  Holder->mConfigDataInstanceList = Kept;
  // Adding the same instance again is enough to exceed the limit: the check counts entries, not
  // distinct containers.
  Holder->mConfigDataInstanceList.AddItem(Container);
  Holder->CheckForErrors();
  EXPECT_TRUE(HasMapCheck(TEXT("GSOPointLightSourceHolder: Can only contain 1 GSOConfigDataContainer")));
  FMapCheck::Clear();
  Holder->mConfigDataInstanceList = Kept;
  const TArray<FGSOContainedObject> Objects = Container->mObjectList;
  Container->mObjectList.Empty();
  // One entry of each kind: null at index 0, a proper light source at 1, and an actor of the wrong
  // class at 2.
  for (AActor* Object : {static_cast<AActor*>(nullptr), static_cast<AActor*>(Torch), static_cast<AActor*>(Map().Hero)}) {
    FGSOContainedObject& Entry = Container->mObjectList(Container->mObjectList.AddZeroed());
    Entry.mObject = Object;
  }
  Holder->CheckForErrors();
  // Exactly two, which shows that the torch at index 1 is accepted. A null and a wrong class get
  // different texts.
  EXPECT_EQ(FMapCheck::GetEntries().Num(), 2);
  EXPECT_TRUE(HasMapCheck(TEXT("GSOPointLightSourceHolder: GSOConfigDataContainer contain an invalid object at index 0")));
  // Messages are compared as a whole, so this has to repeat the check's wording letter for letter,
  // spelling included.
  EXPECT_TRUE(HasMapCheck(TEXT("GSOPointLightSourceHolder: GSOConfigDataContainer contain an invalid object at index 2, it can only "
                               "contain GSOPointLightSource smart obejct")));
  Container->mObjectList = Objects;
}

TEST_F(LightSourceTest, AnEditOfTheHoldersContainerMovesTheLightBetweenItAndTheTorch) {
  StartAll();
  auto* Container = Cast<UGSOConfigDataContainerInstance>(Holder->mConfigDataInstanceList[1]);
  ASSERT_TRUE(Container);
  auto* HeldLight = Cast<UGloamSmartObjectPointLightComponent>(Held->FindComponentByName(FName(NAME_Light)));
  auto* HolderLight = Cast<UGloamSmartObjectPointLightComponent>(Holder->FindComponentByName(FName(NAME_Light)));
  ASSERT_TRUE(HeldLight && HolderLight);
  UProperty* List = AGloamSmartObject::StaticClass()->FindPropertyByName(FName(TEXT("mConfigDataInstanceList")));
  ASSERT_TRUE(List);
  FPropertyChangedEvent Event;
  Event.Property = List;

  const TArray<FGSOContainedObject> Objects = Container->mObjectList;
  // Sets the starting state by hand, with the light at the holder, so that both values have to
  // flip for the first edit to pass.
  HeldLight->bEnabled = 0;
  HolderLight->bEnabled = 1;
  // The pre-edit call must come before the list changes: by the time of the post-edit call the
  // list is already empty and no longer tells which torch was in it.
  Holder->PreEditChangeProperty(List);
  Container->mObjectList.Empty();
  Holder->PostEditChangeProperty(Event);
  EXPECT_TRUE(HeldLight->bEnabled) << "taken out, the torch shows its own light";
  EXPECT_FALSE(HolderLight->bEnabled);

  // The reverse edit starts from the state the first one left, so both lights have to change
  // again.
  Holder->PreEditChangeProperty(List);
  Container->mObjectList = Objects;
  Holder->PostEditChangeProperty(Event);
  EXPECT_FALSE(HeldLight->bEnabled) << "put in, it gives its light to the holder";
  EXPECT_TRUE(HolderLight->bEnabled);
}

TEST_F(LightSourceTest, ATreeLeftMidFlowTakesTheEventItsFlowOwnsWithIt) {
  StartAll();
  // 0.5 s is well within the 2 s wait, so the tree is stopped in the middle of its flow with its
  // event still in use.
  Map().Level.Tick(0.1f, 5);
  auto* Logic = Cast<UGSOLogicBTImplementor>(Torch->mSystemComponent->mLogicImplementor);
  // If the cast fails, Instance stays null and the assertion below reports it instead of a crash.
  UGSOBehaviorTreeInstance* Instance = Logic ? Logic->FindInstance(FName(TEXT("Default"))) : nullptr;
  ASSERT_TRUE(Instance);
  UGSOBehaviorExecutionStack* Main = Instance->FindMainStack(GSOFLOW_Main);
  ASSERT_TRUE(Main && Main->GetRootFrame());
  const FGloamSmartObjectEvent* Event = Main->GetRootFrame()->Event;
  ASSERT_TRUE(Event) << "the torch still waits to go out";
  // The ownership mode matters: the expectation below is about an event that belongs to the flow
  // and so has to go with it.
  ASSERT_EQ(Event->mExecutionMode, SOEVENTMODE_OwnedByFlow);
  // Begins destruction directly, without waiting for garbage collection. The memory is not
  // released yet, which is why the stack can still be read on the next line.
  Instance->ConditionalBeginDestroy();
  EXPECT_EQ(Main->GetRootFrame()->Event, nullptr) << "deleted with the instance, not left to leak";
}

}  // namespace
