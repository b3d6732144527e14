// The medallion node on a smart object of its own: the hero selects rings, turns them and tries
// the combination through the action map, the test ending his hand animations and sending the
// ring-button event. What lasts is in the object's properties.
#include "AnimNotifyEvents.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOBActionUseMedallionPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectDebugSettings.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroAimTestSupport.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FName MdName(const TCHAR* _Name) { return FName(_Name); }

constexpr FLOAT MedallionTick = 0.1f;
// A lock level is one bit of an action's LockFlags, so level 6 reads as 64 when no other level
// holds the action.
const DWORD MedallionLevel6 = 1u << 6;

TEST(MedallionRingsTest, PositionsAnglesAndRingSelectionWrap) {
  const struct {
    FLOAT Degrees;
    // Eight positions lie 45 degrees apart and an angle goes to the nearest. 22.4 stays at 0 and
    // 22.5 goes up to 1; 359 rounds to 8, which wraps to 0; -45 is one step back from 0, which is
    // 7.
    INT Position;
  } Angles[] = {{0.f, 0}, {22.4f, 0}, {22.5f, 1}, {100.f, 2}, {112.5f, 3}, {315.f, 7}, {359.f, 0}, {-45.f, 7}};
  for (const auto& Case : Angles) EXPECT_EQ(UGSOBActionUseMedallionPlayerNode::AnglePosition(Case.Degrees), Case.Position) << Case.Degrees;
  EXPECT_EQ(UGSOBActionUseMedallionPlayerNode::PositionAngle(7), 315.f);

  const struct {
    // Rings 0 to 3 wrap round. Anything outside them counts as no ring, so up starts at ring 0 and
    // down at ring 3, whatever the value was.
    INT Ring, Above, Below;
  } Rings[] = {{0, 1, 3}, {2, 3, 1}, {3, 0, 2}, {4, 0, 3}, {5, 0, 3}, {-1, 0, 3}, {-3, 0, 3}};
  for (const auto& Case : Rings) {
    EXPECT_EQ(UGSOBActionUseMedallionPlayerNode::RingAbove(Case.Ring), Case.Above) << Case.Ring;
    EXPECT_EQ(UGSOBActionUseMedallionPlayerNode::RingBelow(Case.Ring), Case.Below) << Case.Ring;
  }
}

// The fixture plays the player, the executor and the animations. Start pushes the node's frame on
// a fresh flow, Tap and Hold set inputs, ActivateRing and EndHands send the animation events, and
// End completes the node and lets the tree finish it. Ring positions live in the frame and are
// lost with it; angles, requested and active ring live in the object's properties and carry over
// from one Start to the next.
class UseMedallionPlayerNodeTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Map = ConstructObject<UGloamActionMapManager>(Player);
    Player->mActionMapManager = Map;
    for (const TCHAR* Action : {TEXT("MedallionSelectRight"), TEXT("MedallionSelectLeft"), TEXT("MedallionSelectUp"),
                                TEXT("MedallionSelectDown"), TEXT("MedallionTryCombination")}) {
      Map->SetActionValue(MdName(Action), 0.f);
    }
    // The group is mapped to its five actions before it is locked by name below.
    Map->mGroupMap.Set(MdName(TEXT("Medallion")), TArray<FName>{MdName(TEXT("MedallionSelectRight")), MdName(TEXT("MedallionSelectLeft")),
                                                                MdName(TEXT("MedallionSelectUp")), MdName(TEXT("MedallionSelectDown")),
                                                                MdName(TEXT("MedallionTryCombination"))});
    // Each of these two groups holds one action of the same name, so LockFlags can look up by
    // action what is locked by group.
    for (const TCHAR* Group : {TEXT("ToolsMenu"), TEXT("UIMiniMap")}) {
      Map->SetActionValue(MdName(Group), 0.f);
      Map->mGroupMap.Set(MdName(Group), TArray<FName>{MdName(Group)});
    }
    // Out of a puzzle the medallion's actions are locked at its level.
    Map->LockGroup(MdName(TEXT("Medallion")), 6);

    Object = Level.Spawn<AGloamSmartObject>(FVector(100.f, 0.f, 90.f));
    ASSERT_TRUE(Object);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();

    Config = ConstructObject<UGSOConfigDataMedallion>(Object);
    Config->mGroupName = MdName(TEXT("Medallion"));
    Config->mInstanceClass = UGSOConfigDataMedallionInsertInstance::StaticClass();
    Entry = ConstructObject<UGSOConfigDataMedallionInsertInstance>(Object);
    Entry->SetTemplate(Config);
    // The initial positions differ from the solution in every ring, so an ordinary first start
    // shows no ring solved.
    const INT Solution[MEDALLION_RingCount] = {1, 0, 7, 4};
    const INT Initial[MEDALLION_RingCount] = {2, 3, 0, 6};
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
      Entry->mSolutionPositions[Ring] = Solution[Ring];
      Entry->mInitialPositions[Ring] = Initial[Ring];
    }
    Component->mConfigDataList.AddItem(Config);
    Component->mConfigDataInstances.AddItem(Entry);
    // The list is added first and then found again by name, because the config adds its properties
    // to the list that the data system holds.
    Component->mDataSystem->AddProperty(new FGSOPropertyList(MdName(TEXT("Medallion"))));
    FGSOPropertyList* List = Component->mDataSystem->FindPropertyList(MdName(TEXT("Medallion")));
    ASSERT_TRUE(List);
    Config->AddRuntimeProperties(*List, Object);

    Node = ConstructObject<UGSOBActionUseMedallionPlayerNode>(UObject::GetTransientPackage());
    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Event.mSource = Hero;
    Event.mGroupName = MdName(TEXT("Medallion"));
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // As the executor starts the action: its frame, then its first update, then the tick that finds
  // the hands idle.
  // Each run on a flow of its own, as the tree gives every request.
  void Start() {
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(2048);
    // The frames of this run live on this stack, so nothing held in a frame reaches the next run.
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.Empty();
    Instance->MainStacks.AddItem(Stack);
    Stack->GetRootFrame()->Event = &Event;
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    Update(0.f);
    Update(0.f);
  }
  void Update(FLOAT _DeltaTime = MedallionTick) { Node->Update(Instance, Stack, _DeltaTime); }
  // The executor's end of a completed node.
  void End() {
    // A try may already have completed the node, and then it is not completed a second time.
    // TickFlow does the actual ending: locks, listeners and the last ring angle are settled there.
    if (!Completed()) Node->CompleteAction(Instance, Stack, TRUE);
    Tree->TickFlow(Instance, Stack, 0.f);
  }
  FGSOMedallionFrame* Frame() const { return Node->FindMedallionFrame(Stack); }
  // The node stops being active when it completes, while its frame may still be there until End.
  UBOOL Completed() const { return !Frame() || Stack->GetRootFrame()->ActiveNode != Node; }

  void Hold(const TCHAR* _Action, FLOAT _Value = 1.f) { Map->SetActionValue(MdName(_Action), _Value); }
  // A tap: held for one tick, then let go.
  void Tap(const TCHAR* _Action) {
    Hold(_Action);
    Update();
    // Let go without another update, so the node sees the input drop on the next one.
    Hold(_Action, 0.f);
  }
  UAnimNotify_OnAnimEndEvent* EndNotify(const TCHAR* _Name) {
    auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
    Notify->mAnimEventName = MdName(_Name);
    return Notify;
  }
  // The hands end their animation, then go back to idle.
  void EndHands(const TCHAR* _Animation) {
    // This reports the end alone. The first update after it takes the hands out of the animation
    // and the second finds them idle, so a press that is still held is carried out before this
    // returns.
    Node->OnInteractantAnimEnd(MdName(_Animation), EndNotify(_Animation), Instance, Stack);
    Update();
    Update();
  }
  // The button selects the requested ring.
  void ActivateRing() { Node->OnMedallionAnimationEvent(MdName(TEXT("MedallionRingActivate")), EndNotify(TEXT("MedallionRingActivate")), Instance, Stack); }
  void SelectUp() {
    // The whole selection in its order: the tap requests a ring, the button event makes it active,
    // and the end of the push frees the hands for the next input.
    Tap(TEXT("MedallionSelectUp"));
    ActivateRing();
    EndHands(TEXT("MedallionPushButton"));
  }
  // A turn, animated to its end.
  void Turn(const TCHAR* _Action) {
    Tap(_Action);
    // Twelve ticks are 1.2 s, enough for the ring to reach its target before the hands are ended.
    for (INT Ticks = 0; Ticks < 12; ++Ticks) Update();
    // A right turn plays the up button and a left turn the down button. The names are compared as
    // FName, because comparing the two text pointers would compare addresses.
    EndHands(FName(_Action) == MdName(TEXT("MedallionSelectRight")) ? TEXT("MedallionTurnButtonUp") : TEXT("MedallionTurnButtonDown"));
  }

  FGSOPropertyValue* Property(const TCHAR* _Name) const {
    return Component->mDataSystem->FindPropertyInList(MdName(TEXT("Medallion")), MdName(_Name));
  }
  INT Int(const TCHAR* _Name) const {
    const FGSOPropertyValue* Value = Property(_Name);
    // A missing property or one of another type gives -999, which none of the expected values
    // equals.
    if (!Value) return -999;
    if (Value->GetType() == GSOPROP_Int) return static_cast<const FGSOPropertyInt*>(Value)->Value;
    if (Value->GetType() == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Value)->Value;
    return -999;
  }
  void SetInt(const TCHAR* _Name, INT _Value) {
    FGSOPropertyValue* Value = Property(_Name);
    // A failed assertion leaves just this helper; the test that called it runs on.
    ASSERT_TRUE(Value);
    if (Value->GetType() == GSOPROP_Int) static_cast<FGSOPropertyInt*>(Value)->Value = _Value;
    if (Value->GetType() == GSOPROP_Bool) static_cast<FGSOPropertyBool*>(Value)->Value = (BYTE)_Value;
  }
  FLOAT Angle(INT _Ring) const {
    // Rings count from 0 here and from 1 in the property names, so ring 0 is mMedallionRing1Angle.
    const TCHAR* Names[] = {TEXT("mMedallionRing1Angle"), TEXT("mMedallionRing2Angle"), TEXT("mMedallionRing3Angle"), TEXT("mMedallionRing4Angle")};
    const FGSOPropertyValue* Value = Property(Names[_Ring]);
    return Value && Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : -999.f;
  }
  void SetAngle(INT _Ring, FLOAT _Degrees) {
    const TCHAR* Names[] = {TEXT("mMedallionRing1Angle"), TEXT("mMedallionRing2Angle"), TEXT("mMedallionRing3Angle"), TEXT("mMedallionRing4Angle")};
    // Written without a null check, so the medallion's properties must already be there, as SetUp
    // leaves them. The frame's ring position is not changed along with the angle.
    static_cast<FGSOPropertyFloat*>(Property(Names[_Ring]))->Value = _Degrees;
  }
  // The action has to be in the map, because the result of Find is used at once. SetUp puts in
  // each action the tests ask about.
  DWORD LockFlags(const TCHAR* _Action) const { return Map->mActionMap.Find(MdName(_Action))->LockFlags; }

  // Taken while the fixture is constructed, before SetUp runs. The debug test puts its own game
  // info in the global, and TearDown undoes that.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  UGloamActionMapManager* Map = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOConfigDataMedallion* Config = nullptr;
  UGSOConfigDataMedallionInsertInstance* Entry = nullptr;
  UGSOBActionUseMedallionPlayerNode* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
};

TEST_F(UseMedallionPlayerNodeTest, TheFirstUseSetsTheInitialPositionsALaterOneStartsFromTheStoredAngles) {
  Start();
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Int(TEXT("mMedallionFirstSetupDone")), 1);
  const INT Initial[MEDALLION_RingCount] = {2, 3, 0, 6};
  for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
    EXPECT_EQ(Frame()->mRingIndex[Ring], Initial[Ring]) << Ring;
    // Positions 2, 3, 0 and 6 give 90, 135, 0 and 270 degrees.
    EXPECT_EQ(Angle(Ring), Initial[Ring] * 45.f) << Ring;
  }
  End();

  // Three of these lie off the 45 degree marks and 112.5 lies halfway between two. 100 / 45 is 2.2
  // and goes to 2, 112.5 goes up to 3, 359 wraps to 0, and 200 / 45 is 4.4 and goes to 4.
  const FLOAT Stored[MEDALLION_RingCount] = {100.f, 112.5f, 359.f, 200.f};
  // Written after End, so that the end of the first run cannot change them.
  for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) SetAngle(Ring, Stored[Ring]);
  Start();
  const INT Rounded[MEDALLION_RingCount] = {2, 3, 0, 4};
  for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
    EXPECT_EQ(Frame()->mRingIndex[Ring], Rounded[Ring]) << Ring;
    // Rounding goes into the frame's position alone and is not written back to the property.
    EXPECT_EQ(Angle(Ring), Stored[Ring]) << "the stored angle is kept, ring " << Ring;
  }
}

TEST_F(UseMedallionPlayerNodeTest, WhileItRunsTheMenusAreLockedAndTheMedallionsActionsFree) {
  Start();
  EXPECT_EQ(LockFlags(TEXT("ToolsMenu")), MedallionLevel6);
  EXPECT_EQ(LockFlags(TEXT("UIMiniMap")), MedallionLevel6);
  // The node turns the locks round: the medallion's group was locked at level 6 by SetUp and is
  // free while it runs, and the menus take that level instead. The end swaps them back.
  EXPECT_EQ(LockFlags(TEXT("MedallionSelectUp")), 0u);
  End();
  EXPECT_EQ(LockFlags(TEXT("ToolsMenu")), 0u);
  EXPECT_EQ(LockFlags(TEXT("UIMiniMap")), 0u);
  EXPECT_EQ(LockFlags(TEXT("MedallionSelectUp")), MedallionLevel6);
}

TEST_F(UseMedallionPlayerNodeTest, WithoutItsEntryTheNodeCompletesAtOnceAndTouchesNothing) {
  // The config stays in its list and just the instance goes, so the node finds no entry for the
  // group.
  Component->mConfigDataInstances.Empty();
  Start();
  EXPECT_TRUE(Completed());
  EXPECT_EQ(Int(TEXT("mMedallionFirstSetupDone")), 0);
  EXPECT_EQ(LockFlags(TEXT("ToolsMenu")), 0u);
  End();
  EXPECT_EQ(LockFlags(TEXT("MedallionSelectUp")), MedallionLevel6) << "the end undoes nothing the start did not do";
  // 5 is the value the active ring has before any ring is selected, so it lies outside 0 to 3.
  EXPECT_EQ(Int(TEXT("mMedallionActiveRing")), 5);
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0);
}

TEST_F(UseMedallionPlayerNodeTest, SelectingWrapsRoundTheFourRingsAndTheButtonMakesTheRingActive) {
  Start();
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 2) << "the base's listener and the medallion's";
  Tap(TEXT("MedallionSelectUp"));
  EXPECT_EQ(Int(TEXT("mMedallionRequestedRing")), 0) << "from no ring, up gives ring 0";
  EXPECT_EQ(Int(TEXT("mMedallionRingChangeInProgress")), 1);
  EXPECT_EQ(Int(TEXT("mMedallionActiveRing")), 5) << "active only once the button is pressed";
  ActivateRing();
  EXPECT_EQ(Int(TEXT("mMedallionActiveRing")), 0);
  EXPECT_EQ(Int(TEXT("mMedallionRingChangeInProgress")), 0);
  EndHands(TEXT("MedallionPushButton"));

  // Set by hand in place of three more selections. The next ring is counted from the requested
  // ring and not from the active one, which is still 0 and would have given ring 1.
  SetInt(TEXT("mMedallionRequestedRing"), 3);
  Tap(TEXT("MedallionSelectUp"));
  EXPECT_EQ(Int(TEXT("mMedallionRequestedRing")), 0) << "ring 3 up gives ring 0";
  ActivateRing();
  EndHands(TEXT("MedallionPushButton"));
  Tap(TEXT("MedallionSelectDown"));
  EXPECT_EQ(Int(TEXT("mMedallionRequestedRing")), 3) << "ring 0 down gives ring 3";

  End();
  // The end takes away both listeners, so a later run does not hear each event twice.
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0);
}

TEST_F(UseMedallionPlayerNodeTest, TurningStepsThePositionRoundAndAnimatesTheAngleTheWayOfTheTurn) {
  Start();
  SelectUp();  // ring 0, at position 2
  // Angle and position are set together so that they agree; the selected ring stood at position 2,
  // which is 90 degrees.
  SetAngle(0, 0.f);
  Frame()->mRingIndex[0] = 0;
  Tap(TEXT("MedallionSelectRight"));
  EXPECT_EQ(Frame()->mRingIndex[0], 7) << "right from 0 gives 7";
  EXPECT_EQ(Int(TEXT("mMedallionRingRotateDir")), 0);
  EXPECT_EQ(Int(TEXT("mMedallionRotateInProgress")), 1);
  Update();
  // From position 0 to 7 the short way goes down from 360 to 315. A turn the long way would start
  // at 0 and still be below 315 here.
  EXPECT_GT(Angle(0), 315.f) << "downwards from 360";
  for (INT Ticks = 0; Ticks < 12; ++Ticks) Update();
  EXPECT_EQ(Int(TEXT("mMedallionRotateInProgress")), 0);
  EXPECT_NEAR(Angle(0), 315.f, 1e-3f);
  EndHands(TEXT("MedallionTurnButtonUp"));

  Turn(TEXT("MedallionSelectLeft"));
  EXPECT_EQ(Frame()->mRingIndex[0], 0) << "left from 7 gives 0";
  EXPECT_EQ(Int(TEXT("mMedallionRingRotateDir")), 1);
  // A left turn from 315 can end at 360, which is the same place as 0, so the angle is taken round
  // the circle before the comparison.
  EXPECT_NEAR(std::fmod(Angle(0), 360.f), 0.f, 1e-3f);
}

TEST_F(UseMedallionPlayerNodeTest, AHeldTurnWaitsForTheRingAndTheHandsThenTurnsAgain) {
  Start();
  SelectUp();
  // Taken from the frame, so the test does not depend on which position the ring starts at; % 8
  // wraps the expected one.
  const INT From = Frame()->mRingIndex[0];
  // Held from here to the end of the test and not tapped, so one press has to give two turns.
  Hold(TEXT("MedallionSelectLeft"));
  Update();
  EXPECT_EQ(Frame()->mRingIndex[0], (From + 1) % 8);
  // After these 1.2 s the ring has arrived, but the hands have not been told that their animation
  // ended, and that alone holds back the second turn.
  for (INT Ticks = 0; Ticks < 12; ++Ticks) Update();
  EXPECT_EQ(Frame()->mRingIndex[0], (From + 1) % 8) << "no second turn while the hands still play the first";
  EndHands(TEXT("MedallionTurnButtonDown"));
  EXPECT_EQ(Frame()->mRingIndex[0], (From + 2) % 8) << "held, the press is carried out once the hands are idle";
}

TEST_F(UseMedallionPlayerNodeTest, NoRingIsTurnedForAnActiveRingOutsideTheFour) {
  Start();
  // 5 is the value for no ring, 4 is the first past the end, 7 lies further out and -1 lies below
  // the range.
  for (const INT Active : {5, 4, 7, -1}) {
    SetInt(TEXT("mMedallionActiveRing"), Active);
    INT Positions[MEDALLION_RingCount];
    FLOAT Angles[MEDALLION_RingCount];
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) Positions[Ring] = Frame()->mRingIndex[Ring], Angles[Ring] = Angle(Ring);
    // The handle's pointer is compared too, so that a change to the frame's own data shows even
    // when the angles still read the same.
    FGSOPropertyValue* const Handle = Frame()->mRingAngles[0].Value;
    Tap(TEXT("MedallionSelectRight"));
    Update();
    EXPECT_EQ(Int(TEXT("mMedallionRotateInProgress")), 0) << Active;
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
      EXPECT_EQ(Frame()->mRingIndex[Ring], Positions[Ring]) << Active;
      EXPECT_EQ(Angle(Ring), Angles[Ring]) << Active;
    }
    EXPECT_EQ(Frame()->mRingAngles[0].Value, Handle) << "the frame's handles are untouched";
    // No hand animation is asked for either, so the hands do not play a turn that did not happen.
    EXPECT_TRUE(Frame()->mPendingAnim.IsNone()) << Active;
  }
}

TEST_F(UseMedallionPlayerNodeTest, TryingChecksTheRingsAndCompletesTheNodeSolvedOrNot) {
  Start();
  const INT Solution[MEDALLION_RingCount] = {1, 0, 7, 4};
  SelectUp();
  // All four positions are put on the solution, then ring 0 is moved one step off it, so a single
  // right turn from 2 to 1 completes the combination.
  for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) Frame()->mRingIndex[Ring] = Solution[Ring];
  Frame()->mRingIndex[0] = 2;
  // Turning ring 0 to its solution, and trying while it still turns.
  Tap(TEXT("MedallionSelectRight"));
  ASSERT_EQ(Frame()->mRingIndex[0], 1);
  // This ends the hands but adds just two ticks, so the ring is still on its way when the try
  // comes.
  EndHands(TEXT("MedallionTurnButtonUp"));
  ASSERT_EQ(Int(TEXT("mMedallionRotateInProgress")), 1);
  Hold(TEXT("MedallionTryCombination"));
  Update();
  // The four positions already match the solution here, so the running turn is the one thing that
  // fails the try.
  EXPECT_EQ(Int(TEXT("mMedallionSucceeded")), 0) << "a ring still turning fails the try";
  EXPECT_TRUE(Completed());
  End();

  // The input has to be let go first, or the next start would find it held and try at once.
  Hold(TEXT("MedallionTryCombination"), 0.f);
  // The first setup is done, so the new run takes its positions from these angles.
  for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) SetAngle(Ring, Solution[Ring] * 45.f);
  Start();
  // Standing on the solution is not enough: the node waits for the player to try.
  EXPECT_FALSE(Completed());
  Hold(TEXT("MedallionTryCombination"));
  Update();
  EXPECT_EQ(Int(TEXT("mMedallionSucceeded")), 1);
  EXPECT_TRUE(Completed());
}

TEST_F(UseMedallionPlayerNodeTest, LeavingMidTurnEndsTheRingAtItsTargetAndLeavesUnturnedRingsAlone) {
  Start();
  SelectUp();
  const FLOAT Before = Angle(0);
  Tap(TEXT("MedallionSelectLeft"));
  Update();
  ASSERT_EQ(Int(TEXT("mMedallionRotateInProgress")), 1);
  End();
  // One step to the left adds 45 degrees. The end puts the ring on its target at once, so no ring
  // is left between two positions.
  EXPECT_NEAR(Angle(0), Before + 45.f, 1e-3f);
  EXPECT_EQ(Int(TEXT("mMedallionActiveRing")), 0);

  // Selected, never turned: the new run's averager holds no target of that ring.
  Start();
  // The requested ring is still 0 from the first run, so up gives ring 1.
  Tap(TEXT("MedallionSelectUp"));
  ActivateRing();
  EndHands(TEXT("MedallionPushButton"));
  const FLOAT Ring1 = Angle(1);
  // The ring must not stand at 0, or an end that wrongly wrote 0 to it would go unseen.
  ASSERT_NE(Ring1, 0.f);
  End();
  EXPECT_EQ(Int(TEXT("mMedallionActiveRing")), 1);
  EXPECT_EQ(Angle(1), Ring1);

  // A requested ring outside the four, even with a turn said to run, leaves every angle alone.
  for (const INT Requested : {-1, 9}) {
    Start();
    FLOAT Angles[MEDALLION_RingCount];
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) Angles[Ring] = Angle(Ring);
    SetInt(TEXT("mMedallionRequestedRing"), Requested);
    // The two values are forced together to make the end believe that a ring outside the four is
    // still turning.
    SetInt(TEXT("mMedallionRotateInProgress"), 1);
    End();
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) EXPECT_EQ(Angle(Ring), Angles[Ring]) << Requested;
    EXPECT_EQ(Int(TEXT("mMedallionSucceeded")), 0) << Requested;
    // The end carries the requested ring over to the active one as it stands, even when it names
    // no ring.
    EXPECT_EQ(Int(TEXT("mMedallionActiveRing")), Requested);
  }
}

TEST_F(UseMedallionPlayerNodeTest, TheMeshFlashesAndShowsTheFoundSymbolsAtTheirSolutionsUntilTheEnd) {
  auto* Mesh = ConstructObject<UStaticMeshComponent>(Object);
  FGloamSOMeshGroup Group;
  // The mesh group has the same name as the medallion's config group, and it is in place before
  // Start so that the parameters can be set there.
  Group.mGroupName = MdName(TEXT("Medallion"));
  Group.mMeshComponent = Mesh;
  Object->mGroups.AddItem(Group);
  // Symbols 1 and 3 belong to rings 0 and 2, whose solutions are 1 and 7.
  SetInt(TEXT("mMedallionSymbol1Found"), 1);
  SetInt(TEXT("mMedallionSymbol3Found"), 1);
  auto Parameter = [&](INT _Index) -> const FMeshParameterFade* {
    for (const FMeshParameterFade& Fade : Mesh->FadedParameters) {
      if (Fade.ParameterIndex == _Index) return &Fade;
    }
    // Null means that the parameter was never set on this mesh, which the tests below tell apart
    // from a value of 0.
    return nullptr;
  };
  Start();
  // Solutions 1, 0, 7, 4: ring 1 on parameter 26, ring 3 on 24.
  const struct {
    INT Index;
    FLOAT Value;
  } Shown[] = {{26, 0.25f}, {25, 0.f}, {24, 1.f}, {23, 0.f}};
  for (const auto& Case : Shown) {
    ASSERT_TRUE(Parameter(Case.Index)) << Case.Index;
    EXPECT_EQ(Parameter(Case.Index)->CurrentValue, Case.Value) << Case.Index;
  }
  ASSERT_TRUE(Parameter(8));
  // The flash starts at full strength and fades to nothing in half a second. No time has passed
  // since the start, so the current value is still 1.
  EXPECT_EQ(Parameter(8)->CurrentValue, 1.f);
  EXPECT_EQ(Parameter(8)->TargetValue, 0.f);
  EXPECT_EQ(Parameter(8)->FadeTime, 0.5f);
  End();
  // The end clears the shown symbols, so they do not stay on the mesh after the player leaves.
  for (const auto& Case : Shown) EXPECT_EQ(Parameter(Case.Index)->CurrentValue, 0.f) << Case.Index;
}

TEST_F(UseMedallionPlayerNodeTest, TheDebugBitStartsItSolved) {
  // The node reads the debug settings through the global, so this test puts a game info of its own
  // there before Start.
  GCurrentGameInfo = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(GCurrentGameInfo);
  GCurrentGameInfo->SmartObjectDebugSettings = ConstructObject<UGloamSmartObjectDebugSettings>(GCurrentGameInfo);
  GCurrentGameInfo->SmartObjectDebugSettings->mFlags = GSODEBUG_PuzzlesStartSolved;
  Start();
  const INT Solution[MEDALLION_RingCount] = {1, 0, 7, 4};
  for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
    // The solution takes the place of the initial positions 2, 3, 0 and 6, in the frame and in the
    // stored angles alike.
    EXPECT_EQ(Frame()->mRingIndex[Ring], Solution[Ring]);
    EXPECT_EQ(Angle(Ring), Solution[Ring] * 45.f);
  }
  // Success is set by the start itself, without a try.
  EXPECT_EQ(Int(TEXT("mMedallionSucceeded")), 1);
}

}  // namespace
