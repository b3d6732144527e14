// "Takedown HSM": the hero's takedown input finds the target, runs the takedown verozada through
// the game's remote event and returns to searching; the lock, the timed hold and the prompts.
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamMoveState.h"
#include "GloamHero3CEvents.h"
#include "UnAnimSequence.h"
#include "GloamAIEvent.h"
#include "GloamAIEventOverride.h"
#include "GloamActionMapManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamPlayerController.h"
#include "GloamTakedownComponent.h"
#include "GloamTakedownStates.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UI/ContextualActionsTestSupport.h"
#include "GloamUITimerComponent.h"
#include "GloamVerozada.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestFrames.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"
#include "WorldLifeTestSupport.h"

// An NPC that takes regular takedowns, played by the remote event "TD_Regular".
class ATakedownMachineTestNPC : public AGloamPawn_NPC {
  // The same package name as in SetUp, where both test classes are registered.
  DECLARE_CLASS(ATakedownMachineTestNPC, AGloamPawn_NPC, 0, TakedownMachineTest)

public:
  SCRIPT_NATIVE(UBOOL, CanBeTakenDown, ())
  SCRIPT_NATIVE(UBOOL, IsTakedownTypeEnabled, (BYTE _Kind))
  SCRIPT_NATIVE(UBOOL, IsTakedownConfigValid, (BYTE _Kind))
  SCRIPT_NATIVE(FName, GetTakedownKismetEventName, (BYTE _Kind))
  // A second takedown type it takes when targeted (none by default).
  BYTE mTargetedKind = TAKEDOWN_None;
};
IMPLEMENT_CLASS(ATakedownMachineTestNPC) {
  NATIVE(CanBeTakenDown);
  NATIVE(IsTakedownTypeEnabled);
  NATIVE(IsTakedownConfigValid);
  NATIVE(GetTakedownKismetEventName);
}
UBOOL ATakedownMachineTestNPC::CanBeTakenDown() { return TRUE; }
// Regular is enabled at all times; a test adds a second kind by setting mTargetedKind. The
// configuration check below must give the same answer, so that an enabled kind is also a valid
// one.
UBOOL ATakedownMachineTestNPC::IsTakedownTypeEnabled(BYTE _Kind) { return _Kind == TAKEDOWN_Regular || _Kind == mTargetedKind; }
UBOOL ATakedownMachineTestNPC::IsTakedownConfigValid(BYTE _Kind) { return _Kind == TAKEDOWN_Regular || _Kind == mTargetedKind; }
FName ATakedownMachineTestNPC::GetTakedownKismetEventName(BYTE _Kind) {
  // Must match the EventName that SetUp gives the remote event. Other kinds have no event and get
  // NAME_None.
  return _Kind == TAKEDOWN_Regular ? FName(TEXT("TD_Regular")) : NAME_None;
}

// What reached the NPC's event listeners.
class UTakedownOverrideRecorder : public UObject {
  DECLARE_CLASS(UTakedownOverrideRecorder, UObject, 0, TakedownMachineTest)

public:
  // Parallel to mSources: one entry in each for every override received, so Num() is the number of
  // overrides.
  TArray<BYTE> mTypes;
  TArray<AActor*> mSources;
  SCRIPT_NATIVE(void, Overridden, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
IMPLEMENT_CLASS(UTakedownOverrideRecorder) { NATIVE(Overridden); }
void UTakedownOverrideRecorder::Overridden(UObject* _Event, AGloamPawn_NPC* /*_NPC*/) {
  // Events of other classes are dropped here and do not disturb the counts.
  if (auto* Override = Cast<UGloamAIEventOverride>(_Event)) {
    mTypes.AddItem(Override->mType);
    mSources.AddItem(Override->mSource);
  }
}

namespace {

// These tests use the hero's own takedown component, whose state machine already runs. Input goes
// in through the hero's 3C manager and may fill the component's context at once, while states
// change when the component is ticked. Tick advances that component alone: the level, the verozada
// and the 3C machine stand still unless a test moves them.
class TakedownMachineTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("TakedownMachineTest"),
                                         [](FNativePackageContents& P) {
                                           P.Class<ATakedownMachineTestNPC>();
                                           P.Class<UTakedownOverrideRecorder>();
                                         });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    // 80 units in front of the hero at the same height, so it is a valid regular target from the
    // start, under the ranges set below.
    NPC = Cast<ATakedownMachineTestNPC>(Level->SpawnPawn(FVector(80, 0, 100), 30.f, 80.f, NAME_None,
                                                         ATakedownMachineTestNPC::StaticClass(),
                                                         AController::StaticClass()));
    ASSERT_TRUE(Hero && NPC);
    Takedown = Hero->mTakedownComponent;
    ASSERT_NE(Takedown, nullptr);
    Takedown->mRegularRange = 100.f;
    Takedown->mRegularMinHeight = -20.f;
    Takedown->mRegularMaxHeight = 20.f;
    // At 30 frames a second this is 15 frames, the number the timed test counts on.
    Takedown->mTimedHoldTime = 0.5f;
    // Started when the hero's play began.
    ASSERT_NE(Takedown->mStateMachine, nullptr);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
    // Hung on the level and not just constructed, so that the event inside it can be found by
    // name.
    Level->GetLevel()->GameSequences.AddItem(Sequence);
    Event = ConstructObject<USeqEvent_RemoteEvent>(Sequence);
    Event->EventName = FName(TEXT("TD_Regular"));
    Event->bEnabled = TRUE;
    Sequence->AddSequenceObject(Event);
  }

  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Takedown->Tick(Frame30Hz);
  }
  // The input as the player input sends it: through the hero's 3C manager.
  void Press(const TCHAR* _Action) { Hero->m3CComponentManager->RequestAction(FName(_Action)); }
  // Asks by the state's static type id, so no state object is needed.
  template <class TState> UBOOL IsIn() const { return Takedown->IsInTakedownState(TState::StaticStateTypeId()); }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  ATakedownMachineTestNPC* NPC = nullptr;
  UGloamTakedownComponent* Takedown = nullptr;
  USequence* Sequence = nullptr;
  USeqEvent_RemoteEvent* Event = nullptr;
};

TEST_F(TakedownMachineTest, TheRequestRunsTheTakedownVerozadaAndTheMachineSearchesAgainAfterIt) {
  // Brings the machine into searching, the state in which the input below is taken.
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  Press(TEXT("TakedownRequested"));
  // The target is there before the next tick: the input handler finds it itself, and the tick then
  // acts on the request.
  EXPECT_EQ(Takedown->mContext->Target, NPC);
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownCinematicState>());
  EXPECT_EQ(Event->TriggerCount, 1);
  UGloamTakedownVerozadaComponent* Verozada =
      Cast<UGloamTakedownVerozadaComponent>(Game->VerozadaManager->GetKind(VEROZADAKIND_Takedown));
  EXPECT_EQ(Verozada->mState, VEROZADA_Running);
  // The link between the two systems: the verozada component has to know the NPC that the search
  // picked.
  EXPECT_EQ(Verozada->mNPC, NPC);
  EXPECT_EQ(NPC->GetTakedownState(), TAKEDOWN_Regular);

  // Passing time does not end this state; it waits for the verozada, which is ended by hand below.
  Tick(3);
  EXPECT_TRUE(IsIn<FGloamTakedownCinematicState>());
  Game->VerozadaManager->EndCurrentVerozada();
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  // Request and target must both be cleared, or the machine would start the same takedown again
  // while the NPC is still in range.
  EXPECT_EQ(Takedown->mContext->bRequest, 0);
  EXPECT_EQ(Takedown->mContext->Target, nullptr);
}

TEST_F(TakedownMachineTest, TheTakedownPutsItsNPCUnderTheVerozadaOverrideOnceWhenItPlays) {
  auto* Recorder = ConstructObject<UTakedownOverrideRecorder>(NPC);
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(NPC);
  // An override reaches the recorder in three steps: the NPC tells its listener, the listener
  // calls its delegate, and the delegate finds Overridden by name. That is why the function is
  // declared as a script native.
  Listener->__OnNewOverride__Delegate.Bind(Recorder, FName(TEXT("Overridden")));
  NPC->AddAIEventListener(Listener);
  Tick();
  Press(TEXT("TakedownRequested"));
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownCinematicState>());
  ASSERT_EQ(Recorder->mTypes.Num(), 1);
  EXPECT_EQ(Recorder->mTypes(0), AIOVERRIDE_Verozada);
  // The override names the hero as its source, not the verozada or the component.
  EXPECT_EQ(Recorder->mSources(0), Hero);
  Tick(3);
  Game->VerozadaManager->EndCurrentVerozada();
  Tick();
  // Still the one from the start: neither the running frames nor the end of the verozada sends
  // another.
  EXPECT_EQ(Recorder->mTypes.Num(), 1);

  // No remote event plays it: nothing runs, nothing holds the NPC.
  Event->EventName = FName(TEXT("TD_Elsewhere"));
  Tick();
  Press(TEXT("TakedownRequested"));
  Tick(2);
  // The count from the first takedown is unchanged, so the override depends on the event really
  // playing and not on the request.
  EXPECT_EQ(Recorder->mTypes.Num(), 1);
  NPC->RemoveAIEventListener(Listener);
}

TEST_F(TakedownMachineTest, NoTakedownStartsWhileTheActionIsLocked) {
  AGloamPlayerController* Player = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_NE(Player, nullptr);
  // Keeps a manager the controller already has and makes one only if it is missing.
  if (!Player->mActionMapManager) Player->mActionMapManager = ConstructObject<UGloamActionMapManager>(Player);
  const FName Requested(TEXT("TakedownRequested"));
  Player->mActionMapManager->mActionMap.Set(Requested, FGloamActionMapEntry());
  // The unlock below passes the same name and the same 1, so that it takes back this very lock.
  Player->mActionMapManager->LockAction(Requested, 1);
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownLockedState>());
  Press(TEXT("TakedownRequested"));
  // Only "TakedownRequested" is locked, yet the timed input is refused as well: one lock covers
  // both ways to start.
  Press(TEXT("TakedownOnTimer"));
  Tick(5);
  EXPECT_TRUE(IsIn<FGloamTakedownLockedState>());
  EXPECT_EQ(Event->TriggerCount, 0);

  Player->mActionMapManager->UnlockAction(Requested, 1);
  Tick(2);
  // The NPC is still in range, so staying in the search also shows that the inputs sent during the
  // lock were not kept for later.
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
}

TEST_F(TakedownMachineTest, TheTimedHoldFillsTheTimerAndAFrameWithoutItStartsTheCountdownAgain) {
  UGloamUITakedown* Timer = Cast<UGloamUITakedown>(Game->UIComponentManager->GetComponent(GLOAMUI_Takedown));
  ASSERT_NE(Timer, nullptr) << "the game registers the takedown timer";
  Tick();
  // The first press and tick only enter the timed state; the hold is counted from there.
  Press(TEXT("TakedownOnTimer"));
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownTimedState>());
  EXPECT_TRUE(Timer->mbShownForInteraction);
  ASSERT_EQ(Timer->mSegments.Num(), 1);
  EXPECT_FLOAT_EQ(Timer->mSegments(0), 1.f);
  // Held for about half the hold time, then let go for one frame.
  for (INT i = 0; i < 7; ++i) {
    // The input has to come again before each tick, as it does from a held button. Seven frames
    // make about 0.23 s, short of the 0.5 s needed.
    Press(TEXT("TakedownOnTimer"));
    Tick();
  }
  EXPECT_TRUE(IsIn<FGloamTakedownTimedState>());
  // The timer is placed at the target, not at the hero.
  EXPECT_EQ(Timer->mWorldPosition, NPC->Location);
  // The one frame without input. It is enough to leave the timed state and to hide the timer.
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  EXPECT_FALSE(Timer->mbShownForInteraction) << "the timer stopped";
  EXPECT_EQ(Event->TriggerCount, 0);

  // Held again: the countdown starts from 0, and needs the whole hold time again.
  Press(TEXT("TakedownOnTimer"));
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownTimedState>());
  INT Frames = 0;
  // Counts the held frames until the takedown starts. The limit of 40 makes a takedown that does
  // not start a failure instead of an endless loop.
  for (; Frames < 40 && !IsIn<FGloamTakedownCinematicState>(); ++Frames) {
    Press(TEXT("TakedownOnTimer"));
    Tick();
  }
  EXPECT_TRUE(IsIn<FGloamTakedownCinematicState>());
  // The full hold is 0.5 * 30 = 15 frames; 14 leaves room for the tick above that entered the
  // state. Had the 7 earlier frames been kept, about 8 would have been enough.
  EXPECT_GE(Frames, 14) << "0.5 s at 30 Hz from a fresh countdown";
  EXPECT_EQ(Event->TriggerCount, 1);
  EXPECT_FALSE(Timer->mbShownForInteraction);
}

TEST_F(TakedownMachineTest, ADragRequestMarksTheDragOnlyForATargetOfTheDraggableType) {
  Tick();
  Hero->mDragMode = 1;
  // A regular target: an ordinary takedown.
  Press(TEXT("TakedownToDrag"));
  // The drag input still makes a normal request when the target cannot be dragged; only the mark
  // is left off. No tick follows, so the context is read just as the input left it.
  EXPECT_EQ(Takedown->mContext->bRequest, 1);
  EXPECT_EQ(Takedown->mContext->bDrag, 0);

  // Targeted, of the draggable type: the drag is marked.
  Takedown->mContext->bRequest = 0;
  NPC->mTargetedKind = TAKEDOWN_Special;
  ASSERT_NE(Hero->mTargetingComponent, nullptr);
  // Puts the target in directly, without running the targeting. Being targeted matters: the NPC
  // still accepts a regular takedown, but the kind it takes when targeted is chosen before it.
  Hero->mTargetingComponent->mNPCTargetActor = NPC;
  Press(TEXT("TakedownToDrag"));
  EXPECT_EQ(Takedown->mContext->Kind, TAKEDOWN_Special);
  EXPECT_EQ(Takedown->mContext->bRequest, 1);
  EXPECT_EQ(Takedown->mContext->bDrag, 1);
}

TEST_F(TakedownMachineTest, ThePromptShowsOverTheTargetsHeadAndGoes) {
  UGloamUIContextualActionsComponent* Actions = Cast<UGloamUIContextualActionsComponent>(
      Game->UIComponentManager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions));
  ASSERT_NE(Actions, nullptr);
  ASSERT_TRUE(BindContextualActionClips(Actions));
  Tick();
  Takedown->ShowTakedownPrompt();
  // Nothing has been found yet, so there is no head to put a prompt over and the call shows none.
  EXPECT_FALSE(Actions->IsActionRequested(CONTEXTUALACTION_Takedown));
  // Sets the context's target without a tick, which is all the prompt needs.
  Press(TEXT("TakedownRequested"));
  Takedown->ShowTakedownPrompt();
  ASSERT_TRUE(Actions->IsActionRequested(CONTEXTUALACTION_Takedown));
  EXPECT_FALSE(Actions->IsActionRequested(CONTEXTUALACTION_TakedownBoss));
  const FContextualActionEntry* Entry = Actions->FindEntry(CONTEXTUALACTION_Takedown);
  // Both pointers are checked here because the lines below read through them.
  ASSERT_TRUE(Entry && Entry->Container);
  EXPECT_EQ(Entry->State, 0) << "shown whatever the HUD options";
  EXPECT_EQ(Entry->Container->Anchor.Actor, NPC);
  EXPECT_EQ(Entry->Container->Anchor.AttachName, FName(TEXT("Bone-Head")));
  EXPECT_EQ(Entry->Container->Anchor.AttachMode, UIANCHOR_Bone);
  EXPECT_EQ(Actions->InWorldContainers.Num(), 1) << "in the world, not on screen";
  Takedown->HideTakedownPrompt(FALSE);
  EXPECT_FALSE(Actions->IsActionRequested(CONTEXTUALACTION_Takedown));
}

TEST_F(TakedownMachineTest, ASimpleTakedownWaitsForThePassive3CAndEndsWithTheMeleeAttack) {
  Tick();
  // As the search leaves it for a targeted NPC that asks for a simple takedown.
  Takedown->mContext->Target = NPC;
  // Filled in by hand, since this NPC does not enable the simple kind and an input would choose
  // the regular one.
  Takedown->mContext->Kind = TAKEDOWN_Simple;
  Takedown->mContext->bRequest = 1;
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  Tick(2);
  ASSERT_TRUE(IsIn<FGloamTakedownSimpleState>());
  EXPECT_EQ(Manager->mMode, FName(GLOAM3CMODE_Passive));
  // The mode is already passive, but the 3C machine has not been ticked and has not reached its
  // passive state. The strike waits for the state, not for the mode.
  EXPECT_FALSE(IsIn<FGloamTakedownStrikeState>());
  EXPECT_EQ(Event->TriggerCount, 0);

  // The 3C goes passive: the strike starts.
  Manager->StateMachine->PopStates(1, TRUE);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Passive"))));
  // The fixture's Tick does not reach this machine, so it is moved by hand. The takedown's own
  // tick must come after it to see the passive state.
  Manager->StateMachine->Tick(Frame30Hz);
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownStrikeState>());

  // The animation's end, as the hero's notify brings it: back to searching, the 3C mode as it was.
  FAnimNotifyEventRecord Record;
  Record.EventName = FName(TEXT("MeleeAttackAnimEnd"));
  // Holds only a pointer to the record, which therefore has to live until HandleEvent returns.
  FGloam3CEvent_Notify Notify;
  Notify.mEvent = &Record;
  // Sent to the 3C manager and not to the takedown component, so this also covers the passing on
  // of notifies; the next two tests call the component directly.
  Manager->HandleEvent(Notify);
  Tick();
  // The event by itself is not the change of state; the tick after it is.
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  EXPECT_EQ(Manager->mMode, FName(GLOAM3CMODE_Default));
}

TEST_F(TakedownMachineTest, TheStrikeEndsOnTheHitFrameEndWithoutAHit) {
  Tick();
  Takedown->mContext->Target = NPC;
  Takedown->mContext->Kind = TAKEDOWN_Simple;
  Takedown->mContext->bRequest = 1;
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  // The same way into the strike as in the test before: wait for the mode, bring the 3C machine to
  // passive, tick the takedown.
  Tick(2);
  Manager->StateMachine->PopStates(1, TRUE);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Passive"))));
  Manager->StateMachine->Tick(Frame30Hz);
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownStrikeState>());
  Tick(3);
  EXPECT_TRUE(IsIn<FGloamTakedownStrikeState>()) << "only the animation ends it";
  // No hit came before this, so the strike has to end on the notify alone and leave the victim as
  // it was.
  Takedown->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(TEXT("HitFrameEnd"))));
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  EXPECT_EQ(NPC->GetTakedownState(), 0) << "never struck";
  // A strike that missed must still give the hero the default mode back, or he would stay passive.
  EXPECT_EQ(Manager->mMode, FName(GLOAM3CMODE_Default));
}

TEST_F(TakedownMachineTest, TheStrikesHitKnocksTheVictimOutOnce) {
  auto* Recorder = ConstructObject<UTakedownOverrideRecorder>(NPC);
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(NPC);
  Listener->__OnNewOverride__Delegate.Bind(Recorder, FName(TEXT("Overridden")));
  NPC->AddAIEventListener(Listener);
  Tick();
  Takedown->mContext->Target = NPC;
  Takedown->mContext->Kind = TAKEDOWN_Simple;
  Takedown->mContext->bRequest = 1;
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  Tick(2);
  Manager->StateMachine->PopStates(1, TRUE);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Passive"))));
  Manager->StateMachine->Tick(Frame30Hz);
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownStrikeState>());
  const FGloam3CAnimNotifyEvent Hit(nullptr, FName(TEXT("SimpleTakedownHit")));
  EXPECT_NE(Takedown->HandleEvent(Hit), 0);
  // The second hit is still reported as handled. Only its effect is missing, because the victim is
  // already in the struck state.
  EXPECT_NE(Takedown->HandleEvent(Hit), 0);
  EXPECT_EQ(NPC->GetTakedownState(), TAKEDOWNSTATE_Struck);
  ASSERT_EQ(Recorder->mTypes.Num(), 1) << "a second hit on a struck victim sends nothing";
  EXPECT_EQ(Recorder->mTypes(0), AIOVERRIDE_TakedownHit);
  // The hit does not end the strike; the end of the animation does, as it does without a hit.
  Takedown->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(TEXT("MeleeAttackAnimEnd"))));
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  NPC->RemoveAIEventListener(Listener);
}

}  // namespace
