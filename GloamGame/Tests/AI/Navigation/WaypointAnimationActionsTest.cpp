// The animating waypoint actions: the base's description and stop kind, the random pick among
// animation lists and the behaviour it hands over, the one-shot animation event, and the extra
// animation set an NPC loads at a waypoint (with the pawn's extra-set lists behind it).
#include "GloamCustomAction.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointAnimationActions.h"
#include "TestLevelBuilder.h"
#include "UnAnimSequence.h"
#include "UnRandom.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

namespace {

// Keeps a copy of each event it is sent, so a test can read the fields after the call that sent
// them has returned. It ignores which component sent the event; the trigger test uses one recorder
// per kind to tell the lists apart.
class FKindedEventRecorder : public IGloamNPCKindedListener {
public:
  void OnKindedEvent(UGloamNPCAnimComponent*, const FGloamNPCKindedEvent& _Event) override { Events.AddItem(_Event); }
  TArray<FGloamNPCKindedEvent> Events;
};

// Runs waypoint actions by calling Start directly with a context and a step, without ticking the
// level. Start returns TRUE when the action is finished at once and FALSE when a behaviour has
// taken over. The step then holds the behaviour request, the HandedOver flag and NothingToReport,
// which is 1 when the action had no effect. What outlasts a call is kept elsewhere: the last
// random choice in the context, the loaded animation set on the NPC.
class WaypointAnimationActionsTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Waypoint = Level.Spawn<AWaypoint>(FVector(0, 0, 50));
    ASSERT_TRUE(Waypoint);
    Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level.GetPackage());
    // No controller class is passed: these actions are tested on the pawn, its definition and its
    // mesh alone.
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(100, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    ASSERT_TRUE(NPC);
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    // The animation set tests read and write NPC->Mesh directly, so one must exist even if the
    // pawn came without it.
    if (!NPC->Mesh) NPC->Mesh = ConstructObject<UGloamSkeletalMeshComponent>(NPC);
    Context = NewContext(NPC);
  }

  // A null NPC gives a context with no pawns, for the case where nobody is there to act. Each new
  // context starts with its own record of the last random choice.
  UActionPathExecutionContext* NewContext(AGloamPawn_NPC* _NPC) {
    UActionPathExecutionContext* New = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    New->mActionPath = Waypoint->mActionPath;
    if (_NPC) New->mPawns.AddItem(_NPC);
    return New;
  }

  // The owner waypoint is set because CreateAnimationBehaviour makes nothing without one. A test
  // that wants an action without an owner constructs it directly.
  template <class T> T* Action() {
    T* New = ConstructObject<T>(Level.GetPackage());
    New->ActionFlags = UWaypointAction::ACTIONFLAG_CanStart;
    New->SetOwnerWaypoint(FGloamWaypointRef{Waypoint, Waypoint});
    return New;
  }

  // A playable entry: an animation of that name and stop kind, one parameter.
  FWaypointAnimationEntry Entry(const TCHAR* _Name, BYTE _StopKind = 0, INT _Repeats = 1) {
    FWaypointAnimationEntry Made;
    Made.mAnimation = ConstructObject<UGloamCustomAction>(Level.GetPackage(), FName(_Name));
    // The object's name matters: GetDescription prints it.
    Made.mAnimation->mStopKind = _StopKind;
    Made.mParameters.AddItem(FName(TEXT("Play")));
    Made.mLoopCount = _Repeats;
    return Made;
  }

  // An empty list is allowed and gives a choice that can be picked but has nothing to play.
  FWaypointAnimationChoice Choice(std::initializer_list<FWaypointAnimationEntry> _Entries) {
    FWaypointAnimationChoice Made;
    for (const FWaypointAnimationEntry& Each : _Entries) Made.Animations.AddItem(Each);
    return Made;
  }

  UAnimSet* Set(const TCHAR* _Name) { return ConstructObject<UAnimSet>(Level.GetPackage(), FName(_Name)); }

  FTestLevelBuilder Level{TEXT("WaypointAnimationActionsMap")};
  AWaypoint* Waypoint = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UActionPathExecutionContext* Context = nullptr;
};

TEST_F(WaypointAnimationActionsTest, TheBaseDescribesItsListAndStopsAsItsFirstAnimation) {
  auto* Random = Action<UWaypointAction_PlayRandomAnim>();
  EXPECT_EQ(Random->GetDescription(), FString(TEXT("None")));
  EXPECT_EQ(Random->GetStopKind(Context), 0);
  // Stop kind 2 and three loops: this gives the "Yawn x3 " part of the description and, as the
  // first entry, the stop kind 2 of the whole list.
  Random->Animations.AddItem(Entry(TEXT("Yawn"), 2, 3));
  // An entry without an animation is not left out of the description; it shows as "None x1 ".
  FWaypointAnimationEntry Empty;
  Empty.mLoopCount = 1;
  Random->Animations.AddItem(Empty);
  EXPECT_EQ(Random->GetDescription(), FString(TEXT("Yawn x3 None x1 ")));
  EXPECT_EQ(Random->GetStopKind(Context), 2);

  // Without an owner waypoint or an NPC definition no behaviour is made.
  EXPECT_TRUE(Random->CreateAnimationBehaviour(Context, NPC, FALSE, nullptr));
  EXPECT_FALSE(Random->CreateAnimationBehaviour(Context, nullptr, FALSE, nullptr));
  UGloamNPCDefinition* Definition = NPC->mNPCDefinition;
  NPC->mNPCDefinition = nullptr;
  EXPECT_FALSE(Random->CreateAnimationBehaviour(Context, NPC, FALSE, nullptr));
  // Put back so that the last check can fail only for want of an owner waypoint.
  NPC->mNPCDefinition = Definition;
  auto* Unowned = ConstructObject<UWaypointAction_PlayRandomAnim>(Level.GetPackage());
  EXPECT_FALSE(Unowned->CreateAnimationBehaviour(Context, NPC, FALSE, nullptr));
}

// From the second run on, the only choice is also the last one made. The rule against repeats must
// give way here, or there would be nothing left to pick.
TEST_F(WaypointAnimationActionsTest, ARandomAnimationOfOneChoiceAlwaysPlaysIt) {
  auto* Random = Action<UWaypointAction_PlayRandomAnim>();
  const FWaypointAnimationEntry Only = Entry(TEXT("Stretch"));
  Random->Choices.AddItem(Choice({Only}));
  for (INT Run = 0; Run < 4; ++Run) {
    // A new step for each run, so a flag or behaviour left by an earlier run cannot satisfy the
    // checks.
    FWaypointActionStep Step;
    EXPECT_FALSE(Random->Start(Context, Step)) << "run " << Run;
    EXPECT_EQ(Context->mLastRandomChoice, 0) << "run " << Run;
    EXPECT_TRUE(Step.mFlags & FWaypointActionStep::HandedOver);
    EXPECT_EQ(Step.NothingToReport, 0);
    auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
    ASSERT_TRUE(Behavior) << "run " << Run;
    ASSERT_EQ(Behavior->mAnimations.Num(), 1);
    // Comparing pointers shows that the behaviour plays the entry's own animation object and not
    // another of the same name.
    EXPECT_EQ(Behavior->mAnimations(0).mAnimation, Only.mAnimation);
    EXPECT_TRUE(Behavior->mFlags & UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd);
    EXPECT_FALSE(Behavior->mFlags & UGloamAIBehaviorCustomAnimation::CANIM_RandomPause);
  }
}

TEST_F(WaypointAnimationActionsTest, ARandomAnimationNeverPicksTheSameChoiceTwiceForOneContext) {
  auto* Random = Action<UWaypointAction_PlayRandomAnim>();
  // With two choices, ruling out the last one leaves exactly one, so after the first pick the runs
  // must alternate.
  for (const TCHAR* Name : {TEXT("A"), TEXT("B")}) Random->Choices.AddItem(Choice({Entry(Name)}));
  appSrand(7);
  INT Seen[2] = {0, 0};
  for (INT Run = 0; Run < 20; ++Run) {
    // This is -1 before the first run, as no choice has been made yet, so both choices are open
    // then.
    const INT Before = Context->mLastRandomChoice;
    FWaypointActionStep Step;
    Random->Start(Context, Step);
    // Fatal, because the index is used on Seen and Choices just below.
    ASSERT_TRUE(Random->Choices.IsValidIndex(Context->mLastRandomChoice));
    EXPECT_NE(Context->mLastRandomChoice, Before) << "run " << Run;
    ++Seen[Context->mLastRandomChoice];
    auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
    ASSERT_TRUE(Behavior);
    // The recorded index and the animation handed over must belong to the same choice; a record
    // that drifted from what plays would break the next pick.
    EXPECT_EQ(Behavior->mAnimations(0).mAnimation, Random->Choices(Context->mLastRandomChoice).Animations(0).mAnimation);
  }
  // Twenty alternating runs give ten each whichever choice came first, so the counts do not depend
  // on the seed.
  EXPECT_EQ(Seen[0], 10);
  EXPECT_EQ(Seen[1], 10);
}

TEST_F(WaypointAnimationActionsTest, ARandomAnimationHandsItsFlagsToTheBehaviour) {
  using UAnim = UWaypointAction_AnimationBase;
  using UCAnim = UGloamAIBehaviorCustomAnimation;
  // StopAtListEnd is expected in each row, even together with LoopList; an animation flag adds one
  // behaviour flag to it and never replaces it.
  const struct {
    DWORD AnimationFlags;
    DWORD Expected;
  } Cases[] = {
      {0, UCAnim::CANIM_StopAtListEnd},
      {UAnim::ANIMFLAG_LoopList, UCAnim::CANIM_StopAtListEnd | UCAnim::CANIM_LoopList},
      {UAnim::ANIMFLAG_KeepMindsetOne, UCAnim::CANIM_StopAtListEnd | UCAnim::CANIM_KeepMindsetOne},
      {UAnim::ANIMFLAG_Bit2, UCAnim::CANIM_StopAtListEnd | UCAnim::CANIM_FinishAnimOnTimeOut},
  };
  // Limits the comparison to the flags this table is about, so other bits of the behaviour's flags
  // do not matter.
  const DWORD Watched = UCAnim::CANIM_KeepMindsetOne | UCAnim::CANIM_LoopList | UCAnim::CANIM_FinishAnimOnTimeOut |
                        UCAnim::CANIM_StopAtListEnd;
  for (const auto& Case : Cases) {
    // The action is new for each row but the context is shared. Its last choice is already 0 from
    // the second row on, which is harmless with a single choice.
    auto* Random = Action<UWaypointAction_PlayRandomAnim>();
    Random->Choices.AddItem(Choice({Entry(TEXT("Look"))}));
    Random->AnimationFlags = Case.AnimationFlags;
    FWaypointActionStep Step;
    Random->Start(Context, Step);
    auto* Behavior = Cast<UCAnim>(Step.mBehaviorRequest);
    ASSERT_TRUE(Behavior) << Case.AnimationFlags;
    EXPECT_EQ(Behavior->mFlags & Watched, Case.Expected) << "animation flags " << Case.AnimationFlags;
  }
}

TEST_F(WaypointAnimationActionsTest, ARandomAnimationWithNothingToPlayFinishesAtOnce) {
  auto* Random = Action<UWaypointAction_PlayRandomAnim>();
  // The base rule would stop the NPC; without choices nothing does.
  Random->ActionFlags |= UWaypointAction::ACTIONFLAG_RequiresMovementStop;
  INT StopKind = -1;
  EXPECT_FALSE(Random->StopsMovement(Context, StopKind));
  FWaypointActionStep Step;
  // Without choices the action finishes and leaves the record at -1, so no index is stored that
  // Choices could not answer.
  EXPECT_TRUE(Random->Start(Context, Step));
  EXPECT_EQ(Context->mLastRandomChoice, -1);

  // An empty list is still the choice made; nothing plays.
  Random->Choices.AddItem(Choice({}));
  EXPECT_TRUE(Random->Start(Context, Step));
  EXPECT_EQ(Context->mLastRandomChoice, 0);
  EXPECT_EQ(Step.mBehaviorRequest, nullptr);
  EXPECT_EQ(Step.NothingToReport, 1);

  // No NPC, or no definition to make the behaviour with.
  Random->Choices(0) = Choice({Entry(TEXT("Wave"))});
  // The choice is recorded even with no NPC in the context, so the record alone does not mean that
  // something played.
  UActionPathExecutionContext* Nobody = NewContext(nullptr);
  EXPECT_TRUE(Random->Start(Nobody, Step));
  EXPECT_EQ(Nobody->mLastRandomChoice, 0);
  NPC->mNPCDefinition = nullptr;
  EXPECT_TRUE(Random->Start(Context, Step));
  EXPECT_EQ(Step.mBehaviorRequest, nullptr);
  EXPECT_FALSE(Step.mFlags & FWaypointActionStep::HandedOver);
}

// Three stop kinds tell the sources apart: 4 comes from the action's own list, 1 from the first
// choice, and the second choice is empty and has none to give.
TEST_F(WaypointAnimationActionsTest, ARandomAnimationStopsAsTheChoiceLastMadeForItsContext) {
  auto* Random = Action<UWaypointAction_PlayRandomAnim>();
  Random->Animations.AddItem(Entry(TEXT("Own"), 4));
  Random->Choices.AddItem(Choice({Entry(TEXT("First"), 1)}));
  Random->Choices.AddItem(Choice({}));
  // No choice made yet, and a choice of an empty list: the action's own list answers.
  EXPECT_EQ(Random->GetStopKind(Context), 4);
  // The record is written by hand instead of through Start, which keeps the random pick out of
  // this test.
  Context->mLastRandomChoice = 1;
  EXPECT_EQ(Random->GetStopKind(Context), 4);
  Context->mLastRandomChoice = 0;
  EXPECT_EQ(Random->GetStopKind(Context), 1);
  // The last choice belongs to the context and not to the action, so the same action answers 4
  // here while the first context still gets 1.
  EXPECT_EQ(Random->GetStopKind(NewContext(NPC)), 4) << "another context made no choice";
}

TEST_F(WaypointAnimationActionsTest, ATriggerActionSendsItsEventUnlessItsKindIsNone) {
  // The component is made by hand, so both links are set: the component to its pawn and the pawn
  // to the component.
  UGloamNPCAnimComponent* Component = ConstructObject<UGloamNPCAnimComponent>(NPC);
  Component->mOwnerPawn = NPC;
  NPC->mAnimComponent = Component;
  FKindedEventRecorder Recorder[UGloamNPCAnimComponent::NumKindedEventKinds];
  for (INT Kind = 0; Kind < UGloamNPCAnimComponent::NumKindedEventKinds; ++Kind) {
    Component->mKindedListeners[Kind].AddItem(&Recorder[Kind]);
  }
  auto* Trigger = Action<UWaypointAction_TriggerAnimEvent>();
  // Both of these kinds count as none: the action still finishes with TRUE, and only
  // NothingToReport shows that it did nothing.
  for (BYTE Kind : {BYTE(0), BYTE(15)}) {
    Trigger->EventKind = Kind;
    FWaypointActionStep Step;
    EXPECT_TRUE(Trigger->Start(Context, Step));
    EXPECT_EQ(Step.NothingToReport, 1) << "kind " << Kind;
  }
  EXPECT_EQ(Recorder[0].Events.Num(), 0);

  Trigger->EventKind = 3;
  Trigger->EventValue = 7.f;
  // The action's single flag reaches the listener as mbFromBehind, and its float value 7 arrives
  // as the event's mValue.
  Trigger->EventFlags = UWaypointAction_TriggerAnimEvent::EVENTFLAG_Flag;
  FWaypointActionStep Step;
  EXPECT_TRUE(Trigger->Start(Context, Step));
  EXPECT_EQ(Step.NothingToReport, 0);
  // Fatal, because the next lines read the first event. A count of exactly one also rules out a
  // second sending.
  ASSERT_EQ(Recorder[3].Events.Num(), 1);
  EXPECT_EQ(Recorder[3].Events(0).mKind, 3);
  EXPECT_EQ(Recorder[3].Events(0).mValue, 7);
  EXPECT_TRUE(Recorder[3].Events(0).mbFromBehind);
}

// Kind and flag are needed together: 9 with the flag stops with kind 3 although the action
// requires no stop, while 9 without it or 4 with it does not stop.
TEST_F(WaypointAnimationActionsTest, ATriggerOfKindNineWithItsFlagStopsTheNPC) {
  const struct {
    BYTE Kind;
    DWORD EventFlags;
    DWORD ActionFlags;
    bool bStops;
    INT StopKind;
  } Cases[] = {
      {9, UWaypointAction_TriggerAnimEvent::EVENTFLAG_Flag, 0, true, 3},
      {9, 0, 0, false, -1},
      {4, UWaypointAction_TriggerAnimEvent::EVENTFLAG_Flag, 0, false, -1},
      // The base rule: a required stop of the action's own stop kind (0).
      {4, 0, UWaypointAction::ACTIONFLAG_RequiresMovementStop, true, 0},
  };
  for (const auto& Case : Cases) {
    auto* Trigger = Action<UWaypointAction_TriggerAnimEvent>();
    Trigger->EventKind = Case.Kind;
    Trigger->EventFlags = Case.EventFlags;
    Trigger->ActionFlags |= Case.ActionFlags;
    // Stays at -1 in the rows that do not stop, which shows that StopsMovement writes the kind
    // only when it returns TRUE.
    INT StopKind = -1;
    // The comparison with 0 turns the UBOOL into a bool, so it can be matched with bStops.
    EXPECT_EQ(Trigger->StopsMovement(Context, StopKind) != 0, Case.bStops) << "kind " << (INT)Case.Kind;
    EXPECT_EQ(StopKind, Case.StopKind) << "kind " << (INT)Case.Kind;
  }
}

// The handle on the NPC is the state all three actions share: -1 means no waypoint set is held,
// another value blocks further loads. An unload goes by that handle alone, which is why the Unload
// action names no set and has no load flag.
TEST_F(WaypointAnimationActionsTest, AnNPCHoldsOneWaypointAnimSetUntilAnUnloadLetsItGo) {
  UAnimSet* Own = Set(TEXT("Own"));
  UAnimSet* First = Set(TEXT("First"));
  UAnimSet* Second = Set(TEXT("Second"));
  NPC->ApplyAnimSetList(TArray<UAnimSet*>{Own});
  auto* Load = Action<UWaypointAction_LoadExtraAnimSet>();
  Load->LoadFlags = UWaypointAction_LoadExtraAnimSet::LOADFLAG_Load;
  Load->AnimSet = First;
  auto* LoadOther = Action<UWaypointAction_LoadExtraAnimSet>();
  LoadOther->LoadFlags = UWaypointAction_LoadExtraAnimSet::LOADFLAG_Load;
  LoadOther->AnimSet = Second;
  auto* Unload = Action<UWaypointAction_LoadExtraAnimSet>();
  // Each of these actions finishes at once, so the return value of Start tells nothing here. The
  // lambda hands back NothingToReport instead: 0 for a change made, 1 for none.
  auto Run = [&](UWaypointAction_LoadExtraAnimSet* _Action) {
    FWaypointActionStep Step;
    EXPECT_TRUE(_Action->Start(Context, Step));
    return Step.NothingToReport;
  };

  EXPECT_EQ(Run(Unload), 1) << "nothing to unload";
  EXPECT_EQ(Run(Load), 0);
  const INT Handle = NPC->mWaypointAnimSetHandle;
  EXPECT_NE(Handle, -1);
  EXPECT_EQ(NPC->Mesh->AnimSets, (TArray<UAnimSet*>{Own, First}));
  // Already holding one: the second stays out.
  EXPECT_EQ(Run(LoadOther), 1);
  EXPECT_EQ(NPC->mWaypointAnimSetHandle, Handle);
  EXPECT_EQ(NPC->Mesh->AnimSets, (TArray<UAnimSet*>{Own, First}));
  // A rebuild of the NPC's own sets keeps the extra one.
  NPC->ApplyAnimSetList(TArray<UAnimSet*>{Own});
  EXPECT_EQ(NPC->Mesh->AnimSets, (TArray<UAnimSet*>{Own, First}));

  EXPECT_EQ(Run(Unload), 0);
  EXPECT_EQ(NPC->mWaypointAnimSetHandle, -1);
  EXPECT_EQ(NPC->Mesh->AnimSets, (TArray<UAnimSet*>{Own}));
  EXPECT_EQ(Run(LoadOther), 0);
  // A new handle for the new load means that an old one kept somewhere cannot remove the wrong
  // set.
  EXPECT_NE(NPC->mWaypointAnimSetHandle, Handle) << "handles are never reused";
  EXPECT_EQ(NPC->Mesh->AnimSets, (TArray<UAnimSet*>{Own, Second}));

  // A load without a set, and an NPC being destroyed, do nothing.
  Run(Unload);
  Load->AnimSet = nullptr;
  EXPECT_EQ(Run(Load), 1);
  Load->AnimSet = First;
  // First is a loadable set again and no handle is held, so the mark for destruction is the only
  // reason left to refuse.
  NPC->bDeleteMe = 1;
  EXPECT_EQ(Run(Load), 1);
  NPC->bDeleteMe = 0;
  EXPECT_EQ(NPC->mWaypointAnimSetHandle, -1);
}

TEST_F(WaypointAnimationActionsTest, ExtraAnimSetListsLeaveThePawnsOwnSetsInPlace) {
  UAnimSet* Own = Set(TEXT("Own"));
  UAnimSet* Lent = Set(TEXT("Lent"));
  NPC->Mesh->SetAnimSets(TArray<UAnimSet*>{Own, Lent});
  // A list lending a set the mesh has already: taking it back leaves the mesh's own copy.
  const INT First = NPC->AddExtraAnimSets(TArray<UAnimSet*>{Own});
  // The null entry is dropped and takes no place in the mesh's list, while Lent is added although
  // the mesh has it already.
  const INT Second = NPC->AddExtraAnimSets(TArray<UAnimSet*>{Lent, nullptr});
  EXPECT_EQ(Second, First + 1);
  EXPECT_EQ(NPC->Mesh->AnimSets, (TArray<UAnimSet*>{Own, Lent, Own, Lent}));
  NPC->RemoveExtraAnimSets(First);
  // The order shows which copy went: taking the first Own would have left Lent, Own, Lent. The
  // mesh's own copies come first and must stay.
  EXPECT_EQ(NPC->Mesh->AnimSets, (TArray<UAnimSet*>{Own, Lent, Lent}));
  // No list has this handle, and the call must change nothing.
  NPC->RemoveExtraAnimSets(99);
  EXPECT_EQ(NPC->Mesh->AnimSets, (TArray<UAnimSet*>{Own, Lent, Lent}));
  NPC->RemoveExtraAnimSets(Second);
  EXPECT_EQ(NPC->Mesh->AnimSets, (TArray<UAnimSet*>{Own, Lent}));
  EXPECT_EQ(NPC->mExtraAnimSets.Num(), 0);
  // Even an empty list uses up a handle, and numbering goes on from the last one although no list
  // remains.
  EXPECT_EQ(NPC->AddExtraAnimSets(TArray<UAnimSet*>()), Second + 1);
}

}  // namespace
