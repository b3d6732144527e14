// The player controller's own work: the movement keys, the shout the NPCs hear, frame stepping,
// checkpoint saves, the hero's map-change and interaction events; and what the player input does
// round an executed or refused action (prompts, crouch, level-script events).
#include "NPCPerceptionTestSupport.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamActionRequest.h"
#include "GloamActionMapManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamEngine.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamNPCLite.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSeqEvt_ActionHandled.h"
#include "GloamUIComponentManager.h"
#include "GloamUIVideoManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UI/ContextualActionsTestSupport.h"
#include "TestLevelBuilder.h"
#include "TestPortServices.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnLevel.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

// Actions held as the test says.
class UTestHeldActionMap : public UGloamActionMapManager {
  DECLARE_CLASS(UTestHeldActionMap, UGloamActionMapManager, CLASS_Transient, PlayerControllerTest)

public:
  // Matching is by exact name, and a name that is not in the set reads as not requested.
  std::set<FName> Held;
  std::map<FName, FLOAT> Analog;
  UBOOL IsActionRequested(FName _Action) override { return Held.count(_Action) != 0; }
  // Looks the axis up with find so that asking about an unset axis adds no entry. A missing axis
  // reads as 0, which is a stick at rest.
  FLOAT GetAnalogAction(FName _Action) override {
    auto It = Analog.find(_Action);
    return It == Analog.end() ? 0.f : It->second;
  }
};
IMPLEMENT_CLASS(UTestHeldActionMap) {}

// Records the hero events and the machine's action events it sees; consumes when told.
class UTestControllerHandler : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UTestControllerHandler, UObject, 0, PlayerControllerTest)

public:
  std::vector<F3CEventTag> Seen;
  // Filled for interaction-started events only, so its indices do not line up with those of Seen.
  std::vector<DWORD> FirstWords;
  std::vector<FName> Actions;
  UBOOL bConsume = FALSE;
  // The type is recorded before the answer is given, so a test sees events that the handler
  // declines as well as those it consumes.
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    Seen.push_back(_Event.GetType());
    if (const auto* Started = _Event.As<FGloam3CInteractionStartedEvent>()) FirstWords.push_back(Started->mRecord[0]);
    return bConsume;
  }
  // Only input action events leave a name in Actions, but the answer covers every state event.
  // With bConsume set, the handler therefore consumes the other kinds too.
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override {
    if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
      Actions.push_back(Action->mAction);
    }
    return bConsume;
  }
};
IMPLEMENT_CLASS(UTestControllerHandler) { IMPLEMENTS(IGloam3CEventHandler); }

// The prompts of a test instead of the running game's HUD.
class UTestPromptInput : public UGloamPlayerInput {
  DECLARE_CLASS(UTestPromptInput, UGloamPlayerInput, CLASS_Transient, PlayerControllerTest)

public:
  UGloamUIContextualActionsComponent* Prompts = nullptr;

protected:
  // Returns null until a test assigns Prompts. The refusal and crouch tests leave it that way
  // because they check no prompts.
  UGloamUIContextualActionsComponent* GetContextualActions() const override { return Prompts; }
};
IMPLEMENT_CLASS(UTestPromptInput) {}

namespace {

// Counts which of the two outcomes the event is told. Both pointers are dereferenced without a
// check, so a test must point them at counters that outlive the event before sending it.
struct FNotifiedEvent : public Gloam3CEvent {
  DECLARE_3C_EVENT_KIND(FNotifiedEvent, Gloam3CEvent)
  INT* Handled = nullptr;
  INT* NotHandled = nullptr;
  void OnHandled(AGloamPawn_Hero*) override { ++*Handled; }
  void OnNotHandled(AGloamPawn_Hero*) override { ++*NotHandled; }
};

// The game's engine object for the test's lifetime.
struct FScopedGloamEngine {
  // The new engine is rooted before it is installed, so garbage collection cannot take it while
  // GEngine refers to it. The earlier engine is remembered for the destructor.
  FScopedGloamEngine() {
    Engine = ConstructObject<UGloamEngine>();
    Engine->AddToRoot();
    Previous = GEngine;
    GEngine = Engine;
  }
  // GEngine is put back before the root is dropped, so the global never refers to an engine that
  // has lost its protection.
  ~FScopedGloamEngine() {
    GEngine = Previous;
    Engine->RemoveFromRoot();
  }
  UGloamEngine* Engine;
  UEngine* Previous;
};

// Each test gets a floor, a hero with 100 health and the controller that possesses him, with the
// key map swapped for one the test fills by hand. There is no game info until a test calls
// StartGame, so the behaviour without a game can be checked too.
class PlayerControllerTest : public testing::Test {
protected:
  void SetUp() override {
    // The package registration outlasts a single test while SetUp runs before each one, hence the
    // check that it happens only once.
    if (!UObject::IsNativePackageRegistered(TEXT("PlayerControllerTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PlayerControllerTest"), [](FNativePackageContents& P) {
        P.Class<UTestHeldActionMap>();
        P.Class<UTestControllerHandler>();
        P.Class<UTestPromptInput>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    // Health matters to the hero events: the map-change test sets it to 0 to show that a dead hero
    // is told nothing.
    Hero->Health = 100;
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    // Replaces the controller's own action map, so what counts as held comes from Keys and not
    // from real input devices.
    Keys = ConstructObject<UTestHeldActionMap>(PC);
    PC->mActionMapManager = Keys;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->Controller);
  }

  // The registry is shared by all tests. Requests registered with this controller as owner and the
  // lists gathered for a frame must go, or a later test would meet entries of a controller that is
  // no longer in use.
  void TearDown() override {
    if (Game) Game->bDeleteMe = 1;
    FActionRequestRegistry::Get().ReleaseOwner(PC);
    FActionRequestRegistry::Get().ClearFrameLists(FALSE);
  }

  // Makes a game info the current one. It is entered in the world info before Init runs, and the
  // GetCurrent check confirms that the lookup finds it.
  void StartGame() {
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Game->GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    ASSERT_EQ(AGloamGameInfo::GetCurrent(), Game);
    // A record that Init has already made is kept, and a new one is built only when there is none.
    // Either way it has to point at this test's hero.
    if (!Game->mHeroRecord) Game->mHeroRecord = ConstructObject<UGloamHeroRecord>(Game);
    Game->mHeroRecord->mHero = Hero;
  }

  // Replaces the whole set instead of adding to it, so Hold({}) releases every key.
  void Hold(std::initializer_list<const TCHAR*> _Names) {
    Keys->Held.clear();
    for (const TCHAR* Name : _Names) Keys->Held.insert(FName(Name));
  }

  FTestLevelBuilder Level{TEXT("PlayerControllerMap")};
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UTestHeldActionMap* Keys = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  AGloamGameInfo* Game = nullptr;
};

TEST_F(PlayerControllerTest, TheMovementKeysGiveANormalisedDirectionSlowedByTheSlowKey) {
  // X is right and Y is forward. Forward with right is (1, 1), which normalises to 1/√2 = 0.7071
  // on each axis, and the slow key scales that by 0.3 to 0.2121. Opposite keys cancel to zero,
  // where there is no length to divide by. A Ghost_KB key combines with a Move_KB key just as two
  // Move_KB keys do.
  struct FCase {
    std::initializer_list<const TCHAR*> Held;
    FLOAT X, Y;
  } Cases[] = {
      {{}, 0.f, 0.f},
      {{TEXT("Move_KB_Forward"), TEXT("Move_KB_Backward")}, 0.f, 0.f},
      {{TEXT("Move_KB_Forward"), TEXT("Move_KB_Right")}, 0.7071f, 0.7071f},
      {{TEXT("Move_KB_Forward"), TEXT("Move_KB_Right"), TEXT("Move_KB_Slow")}, 0.2121f, 0.2121f},
      {{TEXT("Ghost_KB_Backward"), TEXT("Move_KB_Left")}, -0.7071f, -0.7071f},
      {{TEXT("Move_KB_Slow")}, 0.f, 0.f},
  };
  for (const FCase& Case : Cases) {
    Hold(Case.Held);
    const FVector2D Direction = PC->GetKeyboardInputDirection();
    EXPECT_NEAR(Direction.X, Case.X, 1e-4f);
    EXPECT_NEAR(Direction.Y, Case.Y, 1e-4f);
  }
}

TEST_F(PlayerControllerTest, TheSticksComeUnchangedAndTheKeysStandInWhenTheyRest) {
  // The values are chosen for round lengths: 0.6 and 0.8 give sqrt(0.36 + 0.64) = 1 for the move
  // stick, 0.3 and 0.4 give 0.5 for the camera stick.
  Keys->Analog[FName(TEXT("Move_Forward"))] = 0.6f;
  Keys->Analog[FName(TEXT("Move_Strafe"))] = -0.8f;
  Keys->Analog[FName(TEXT("Camera_Yaw"))] = 0.3f;
  Keys->Analog[FName(TEXT("Camera_Pitch"))] = 0.4f;
  PC->ProcessPlayerInput();
  EXPECT_FLOAT_EQ(PC->MoveInputSize, 1.f);
  EXPECT_FLOAT_EQ(PC->CameraInputSize, 0.5f);
  FVector2D Raw, Filtered;
  PC->GetMoveInput(Raw, Filtered, 1.f / 30.f);
  // Strafe lands in X and forward in Y, with sign and size as the stick gave them.
  EXPECT_FLOAT_EQ(Raw.X, -0.8f);
  EXPECT_FLOAT_EQ(Raw.Y, 0.6f);
  // With no analog entries every axis reads 0, so the forward key alone must supply the full value
  // of 1, both raw and filtered.
  Keys->Analog.clear();
  Hold({TEXT("Move_KB_Forward")});
  PC->ProcessPlayerInput();
  PC->GetMoveInput(Raw, Filtered, 1.f / 30.f);
  EXPECT_FLOAT_EQ(Raw.Y, 1.f);
  EXPECT_FLOAT_EQ(Filtered.Y, 1.f);
}

TEST_F(PlayerControllerTest, AShoutIsHeardWithinItsRadiusAtMostOnceASecond) {
  StartGame();
  // Near and Deaf stand at the same distance of 500 units, so hearing is what separates them. Far,
  // at 2500 units, is beyond the shout's radius, while the lite NPC at 1000 units is inside it.
  AGloamPawn_NPC* Near = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(500, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                              AGloamPawn_NPC::StaticClass()));
  AGloamPawn_NPC* Deaf = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 500, 80.5f), 30.f, 80.f, NAME_None,
                                                              AGloamPawn_NPC::StaticClass()));
  AGloamPawn_NPC* Far = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(2500, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                             AGloamPawn_NPC::StaticClass()));
  AGloamNPCLite* Lite = Level.Spawn<AGloamNPCLite>(FVector(-1000, 0, 50));
  ASSERT_TRUE(Near && Deaf && Far && Lite);
  for (AGloamPawn_NPC* NPC : {Near, Deaf, Far}) NPC->Health = 100;
  Deaf->EnableHearing(FALSE);
  UNPCEventRecorder* NearHeard = UNPCEventRecorder::ListenTo(Near);
  UNPCEventRecorder* DeafHeard = UNPCEventRecorder::ListenTo(Deaf);
  UNPCEventRecorder* FarHeard = UNPCEventRecorder::ListenTo(Far);

  // Time moves only through Advance from here on, which makes the one-second limit exact and
  // independent of how fast the test runs.
  FScopedFakeClock Clock;
  PC->Shout();
  ASSERT_EQ(NearHeard->mStimuli.size(), 1u);
  const UGloamAIEventStimulus* Heard = Cast<UGloamAIEventStimulus>(NearHeard->mStimuli[0]);
  ASSERT_NE(Heard, nullptr);
  EXPECT_EQ(Heard->mType, AISTIMULUS_HeroShout);
  EXPECT_EQ(Heard->mInstigator, Hero);
  EXPECT_EQ(Heard->mReceiver, Near);
  EXPECT_EQ(Heard->mLocation, Hero->Location);
  // Strength falls off linearly with distance over the listener's hearing range in metres, at 100
  // units to the metre. With a range of 20, for example, it would be 1 - 5/20 = 0.75.
  EXPECT_NEAR(Heard->mStrength, 1.f - 5.f / Near->mHearingRange, 1e-4f) << "5 metres away";
  EXPECT_EQ(DeafHeard->mStimuli.size(), 0u);
  EXPECT_EQ(FarHeard->mStimuli.size(), 0u);
  // A lite NPC has no event recorder here: the shout shows up in its own pending list, as a noise
  // stimulus and not as a hero shout.
  ASSERT_EQ(Lite->mPendingStimuli.Num(), 1);
  EXPECT_EQ(Lite->mPendingStimuli(0)->mType, AISTIMULUS_NPCLiteNoise);

  struct FCase {
    DOUBLE After;
    size_t Heard;
  } Cases[] = {{0.9, 1}, {0.1, 2}};
  // The advances add up. At 0.9 seconds the shout is refused and the count stays 1; 0.1 later a
  // full second has passed since the first shout and the count becomes 2. The refused shout must
  // not restart the wait, or the last one would be refused as well.
  for (const FCase& Case : Cases) {
    Clock.Advance(Case.After);
    PC->Shout();
    EXPECT_EQ(NearHeard->mStimuli.size(), Case.Heard) << Case.After;
  }
}

TEST_F(PlayerControllerTest, FrameSteppingSetsTheFixedStepAndGivesBackOnlyWhatItTook) {
  FTestPortServices Port;
  IPortServices& Services = GetPortServices();
  // A known starting point, not fixed and at 1/60, which switching off has to bring back.
  Services.SetFixedTimeStep(FALSE, 1.0 / 60.0);
  UBOOL bFixed = FALSE;
  DOUBLE Delta = 0.0;
  // A rate of 0 cannot be turned into a step by division, so the fallback of 0.03333 is expected
  // below.
  PC->FrameStepRate = 0.f;
  PC->ToggleFrameByFrame(TRUE);
  // The second switch-on must not store the step that the first one set. Otherwise switching off
  // would bring back 0.03333 instead of 1/60.
  PC->ToggleFrameByFrame(TRUE);
  Services.GetFixedTimeStep(bFixed, Delta);
  EXPECT_TRUE(bFixed);
  EXPECT_DOUBLE_EQ(Delta, 0.03333);
  PC->ToggleFrameByFrame(FALSE);
  Services.GetFixedTimeStep(bFixed, Delta);
  EXPECT_FALSE(bFixed);
  EXPECT_DOUBLE_EQ(Delta, 1.0 / 60.0) << "the time from before, even after switching on twice";

  // A run's own fixed step (the benchmark's) outlives a controller that never stepped.
  Services.SetFixedTimeStep(TRUE, 0.05);
  PC->ToggleFrameByFrame(FALSE);
  Services.GetFixedTimeStep(bFixed, Delta);
  EXPECT_TRUE(bFixed);
  EXPECT_DOUBLE_EQ(Delta, 0.05);

  // While a display change is under way, switching off leaves the engine's step alone.
  PC->FrameStepRate = 20.f;
  PC->ToggleFrameByFrame(TRUE);
  Port.bPortStateFlag = TRUE;
  PC->ToggleFrameByFrame(FALSE);
  Services.GetFixedTimeStep(bFixed, Delta);
  EXPECT_TRUE(bFixed);
  EXPECT_DOUBLE_EQ(Delta, 1.0 / 20.0);
  // The controller still leaves frame stepping: its flag is cleared even though the engine's step
  // was not touched.
  EXPECT_EQ(PC->mControllerFlags & PCFLAG_FrameByFrame, 0u);
  Services.SetFixedTimeStep(FALSE, 1.0 / 30.0);
}

TEST_F(PlayerControllerTest, APendingStepIsSentToTheEngineOnce) {
  FScopedGloamEngine Scoped;
  Scoped.Engine->InitExecChain();
  INT Sent = 0;
  // Counts the EndOfFrame command and claims it as handled, while other commands get FALSE. The
  // lambda refers to Sent, which is declared first and so is destroyed after the registration.
  FHookRegistration Listening = UEngine::OnExecEngineCommand.Add([&Sent](UEngine*, const TCHAR* _Cmd, FOutputDevice&) {
    if (FString(_Cmd) == TEXT("EndOfFrame")) ++Sent;
    return FString(_Cmd) == TEXT("EndOfFrame");
  });
  // The flag is set by hand to stand for one pending step. The first update sends the command and
  // clears the flag, so the second finds nothing to send.
  PC->mControllerFlags |= PCFLAG_FrameStepPending;
  PC->UpdateFrameByFrame();
  PC->UpdateFrameByFrame();
  EXPECT_EQ(Sent, 1);
  EXPECT_EQ(PC->mControllerFlags & PCFLAG_FrameStepPending, 0u);
}

TEST_F(PlayerControllerTest, NotifiedEventsHearWhetherAnythingConsumedThem) {
  UTestControllerHandler* Handler = ConstructObject<UTestControllerHandler>();
  Manager->AddEventHandler(Handler);
  // Both answers are tried with a fresh event and fresh counters. Exactly one callback must run
  // each time, and the return value must match the handler's answer.
  for (UBOOL bConsume : {TRUE, FALSE}) {
    Handler->bConsume = bConsume;
    INT Handled = 0, NotHandled = 0;
    FNotifiedEvent Event(Hero);
    Event.Handled = &Handled;
    Event.NotHandled = &NotHandled;
    EXPECT_EQ(Manager->HandleEventAndNotify(Event), bConsume);
    EXPECT_EQ(Handled, bConsume ? 1 : 0);
    EXPECT_EQ(NotHandled, bConsume ? 0 : 1);
  }
  Manager->RemoveEventHandler(Handler);
}

TEST_F(PlayerControllerTest, InteractionsAndMapChangesReachTheHerosHandlersOnlyWithALivingHero) {
  UTestControllerHandler* Handler = ConstructObject<UTestControllerHandler>();
  Manager->AddEventHandler(Handler);
  FGloamInteractionRecord Record;
  Record.Words[0] = 0xABCD;
  Handler->bConsume = TRUE;
  // The return value is the handler's own answer, TRUE here and FALSE for the completed event
  // below, while the record's first word must arrive unchanged.
  EXPECT_TRUE(PC->OnInteractionStarted(Record));
  ASSERT_EQ(Handler->FirstWords.size(), 1u);
  EXPECT_EQ(Handler->FirstWords[0], 0xABCDu);
  Handler->bConsume = FALSE;
  EXPECT_FALSE(PC->OnInteractionCompleted(Record));
  EXPECT_EQ(Handler->Seen.back(), FGloam3CInteractionCompletedEvent::StaticType());

  PC->PreCommitMapChange();
  EXPECT_EQ(Handler->Seen.back(), FGloam3CMapChangeEvent::StaticType());
  // Taken after the living hero's event has been recorded, so any growth from here on could only
  // come from the call with zero health.
  const size_t Before = Handler->Seen.size();
  Hero->Health = 0;
  PC->PreCommitMapChange();
  EXPECT_EQ(Handler->Seen.size(), Before) << "a dead hero hears of no map change";
  Manager->RemoveEventHandler(Handler);
}

TEST_F(PlayerControllerTest, PassiveRequestsNeedAHero) {
  EXPECT_TRUE(PC->RequestPassiveAction()) << "the root takes it";
  PC->RequestPassiveActionAndFlag();
  EXPECT_TRUE(PC->mbPassiveRequested);
  // A scripted request takes back the passive flag that the call before it set.
  PC->RequestScriptedAction();
  EXPECT_FALSE(PC->mbPassiveRequested);
  PC->UnPossess();
  // Cleared by hand so that the last check speaks for the call without a hero: a request that
  // nobody takes must not set the flag.
  PC->mbPassiveRequested = FALSE;
  EXPECT_FALSE(PC->RequestPassiveAction());
  PC->RequestPassiveActionAndFlag();
  EXPECT_FALSE(PC->mbPassiveRequested);
}

TEST_F(PlayerControllerTest, TheCheckpointRecordKeepsTheHerosOwnPosture) {
  Hero->SetCrouched(TRUE, TRUE);
  // Makes the pawn's bIsCrouched disagree with the hero's posture. The record must still say
  // crouched, which shows that it reads the posture and not this flag.
  Hero->bIsCrouched = 0;
  FGloamPlayerCheckpointRecord Record;
  PC->CreateCheckpointRecord(Record);
  EXPECT_TRUE(Record.bCrouched);
  // The hero stands up before the record is applied, so the final crouch can only have come from
  // the record.
  Hero->SetCrouched(FALSE, TRUE);
  PC->ApplyCheckpointRecord(Record);
  EXPECT_TRUE(Hero->IsHeroCrouched());
}

TEST_F(PlayerControllerTest, ACheckpointIsSavedAtItsActorOrTheHeroAndNeverInAnUnattendedRun) {
  FScopedGloamEngine Scoped;
  UGloamEngine* Engine = Scoped.Engine;
  // A yaw of 16384 is a quarter turn, since a full turn is 65536 units. A rotation other than zero
  // shows that the actor's own rotation was copied.
  AActor* Spot = Level.Spawn<AGloamNPCLite>(FVector(100, 200, 50), FRotator(0, 16384, 0));
  ASSERT_TRUE(Spot);
  PC->SaveCheckpointWorker(1, Spot, TEXT("AtSpot"));
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Save);
  EXPECT_EQ(Engine->GetCheckpointRequestLocation(), Spot->Location);
  EXPECT_NE(PC->mControllerFlags & PCFLAG_CheckpointAtActor, 0u);
  EXPECT_EQ(PC->CheckpointSpawnRotation, Spot->Rotation);

  Engine->mPendingCheckpointRequest = CheckpointRequest_None;
  // Without an actor the hero's location is used, and the at-actor flag left by the save before
  // must be cleared again.
  PC->SaveCheckpointWorker(1, nullptr, TEXT("AtHero"));
  EXPECT_EQ(Engine->GetCheckpointRequestLocation(), Hero->Location);
  EXPECT_EQ(PC->mControllerFlags & PCFLAG_CheckpointAtActor, 0u);

  Engine->mPendingCheckpointRequest = CheckpointRequest_None;
  const UBOOL bWasUnattended = GIsUnattended;
  GIsUnattended = TRUE;
  PC->SaveCheckpointWorker(1, nullptr, TEXT("Unattended"));
  // The global is put back before anything is checked, so a failing assertion cannot leave later
  // tests in unattended mode.
  GIsUnattended = bWasUnattended;
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_None);
  ASSERT_GT(PC->ClientMessages.Num(), 0);
  EXPECT_EQ(PC->ClientMessages.Last(), FString(TEXT("No checkpoint support in unattended mode!")));
}

TEST_F(PlayerControllerTest, ACheckpointActionSavesOnItsFirstInputUnlessSkippedWhileTheGameIsFlagged) {
  FScopedGloamEngine Scoped;
  UGloamEngine* Engine = Scoped.Engine;
  // A save is skipped only when three things meet: the action carries the skip flag, its kind is
  // 2, and the engine's game flag 0x10 is set. The second row has all three, and each other row
  // lacks one of them, so it saves.
  struct FCase {
    DWORD ActionFlags;
    BYTE Kind;
    DWORD GameFlag;
    UBOOL bSaved;
  } Cases[] = {{0, 2, 0x10, TRUE},
               {CHECKPOINTACT_SkipWhenCheckpointHeld | CHECKPOINTACT_WaitingForSave, 2, 0x10, FALSE},
               {CHECKPOINTACT_SkipWhenCheckpointHeld, 1, 0x10, TRUE},
               {CHECKPOINTACT_SkipWhenCheckpointHeld, 2, 0, TRUE}};
  for (const FCase& Case : Cases) {
    USeqAct_Checkpoint* Action = ConstructObject<USeqAct_Checkpoint>();
    ASSERT_EQ(Action->InputLinks.Num(), 2);
    // Stands for the level script firing the first of the action's two inputs.
    Action->InputLinks(0).bHasImpulse = TRUE;
    Action->mCheckpointFlags = Case.ActionFlags;
    Action->mCheckpointKind = Case.Kind;
    Engine->mPendingCheckpointRequest = CheckpointRequest_None;
    Engine->mGameStateFlags[3] = Case.GameFlag;
    PC->OnCheckpoint(Action);
    EXPECT_EQ(Engine->mPendingCheckpointRequest == CheckpointRequest_Save, Case.bSaved) << Case.ActionFlags;
    // The skipped row starts with the waiting flag set, so finding it clear proves that the skip
    // itself released the action.
    if (!Case.bSaved) {
      EXPECT_EQ(Action->mCheckpointFlags & CHECKPOINTACT_WaitingForSave, 0u);
    }
  }
  Engine->mGameStateFlags[3] = 0;
}

// A global because the registry takes plain function pointers, which cannot capture a local. It
// has to be reset before each use.
INT GActionExecuted = 0;
UBOOL AlwaysAvailable(UObject*, FName) { return TRUE; }
UBOOL NeverAvailable(UObject*, FName) { return FALSE; }
void CountExecuted(UObject*, FName) { ++GActionExecuted; }

TEST_F(PlayerControllerTest, PromptsFollowAvailabilityAndAnExecutedActionsPromptIsUsed) {
  UTestPromptInput* Input = ConstructObject<UTestPromptInput>(PC);
  Input->Prompts = ConstructObject<UGloamUIContextualActionsComponent>(PC);
  ASSERT_TRUE(BindContextualActionClips(Input->Prompts, {TEXT("CA_Shown"), TEXT("CA_Hidden")}));
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  const FName Shown(TEXT("Test_PromptShown")), Hidden(TEXT("Test_PromptHidden"));
  Registry.Register(Shown, PC, &AlwaysAvailable, &ActionRequestPriorityOne, &CountExecuted, FName(TEXT("CA_Shown")));
  // There is no execute callback because this action is never available and so never gets as far
  // as being executed.
  Registry.Register(Hidden, PC, &NeverAvailable, &ActionRequestPriorityOne, nullptr, FName(TEXT("CA_Hidden")));
  PC->RequestedActions.Empty();
  PC->RequestedActions.AddItem(Shown);
  PC->RequestedActions.AddItem(Hidden);
  // Put up by hand beforehand, so the check below shows that an unavailable action's prompt is
  // taken down and not merely never added.
  Input->Prompts->AddAction(FName(TEXT("CA_Hidden")), 0);
  GActionExecuted = 0;
  // No key is held in this first pass. Availability alone must bring the prompt up, and nothing
  // may be executed.
  Hold({});
  Input->InternalPlayerInput(1.f / 30.f);
  EXPECT_TRUE(Input->Prompts->IsActionRequested(FName(TEXT("CA_Shown"))));
  EXPECT_FALSE(Input->Prompts->IsActionRequested(FName(TEXT("CA_Hidden"))));
  EXPECT_EQ(GActionExecuted, 0) << "available but not requested";

  // The root takes no test action: a handler does.
  UTestControllerHandler* Handler = ConstructObject<UTestControllerHandler>();
  Handler->bConsume = TRUE;
  Manager->AddEventHandler(Handler);
  // The events have to sit in a sequence that the level lists, as that is where the input looks
  // for them. Two names are used to show that only the event waiting for the executed action
  // fires.
  USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
  Level.GetLevel()->GameSequences.AddItem(Sequence);
  UGloamSeqEvt_ActionHandled* Event = ConstructObject<UGloamSeqEvt_ActionHandled>(Sequence);
  Sequence->AddSequenceObject(Event);
  Event->mActionName = Shown;
  auto* Other = ConstructObject<UGloamSeqEvt_ActionHandled>(Sequence);
  Sequence->AddSequenceObject(Other);
  Other->mActionName = FName(TEXT("Test_Other"));
  Hold({TEXT("Test_PromptShown")});
  Input->InternalPlayerInput(1.f / 30.f);
  EXPECT_EQ(GActionExecuted, 1);
  EXPECT_FALSE(Input->Prompts->IsActionRequested(FName(TEXT("CA_Shown"))));
  EXPECT_EQ(PromptOutroKind(Input->Prompts, FName(TEXT("CA_Shown"))), CAKIND_Label) << "used, not faded";
  EXPECT_EQ(Event->TriggerCount, 1);
  EXPECT_EQ(Other->TriggerCount, 0) << "waits for another action";
  Manager->RemoveEventHandler(Handler);
}

TEST_F(PlayerControllerTest, ARefusedRequestReachesThePawnSideHandlersButNotTheMachine) {
  UTestPromptInput* Input = ConstructObject<UTestPromptInput>(PC);
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  const FName Refused(TEXT("Test_Refused"));
  // CountExecuted is registered although it must not run, so that a wrongly executed refusal would
  // show up in the counter.
  Registry.Register(Refused, PC, &NeverAvailable, &ActionRequestPriorityOne, &CountExecuted, NAME_None);
  UTestControllerHandler* Handler = ConstructObject<UTestControllerHandler>();
  Manager->AddEventHandler(Handler);
  PC->RequestedActions.Empty();
  PC->RequestedActions.AddItem(Refused);
  GActionExecuted = 0;
  Hold({TEXT("Test_Refused")});
  Input->InternalPlayerInput(1.f / 30.f);
  // One entry means the handler heard of the refused request once, even though the availability
  // check had turned it down.
  ASSERT_EQ(Handler->Actions.size(), 1u);
  EXPECT_EQ(Handler->Actions[0], Refused);
  EXPECT_EQ(GActionExecuted, 0);
  Manager->RemoveEventHandler(Handler);
}

TEST_F(PlayerControllerTest, AnExecutedCrouchMovesTheHerosPosture) {
  UTestPromptInput* Input = ConstructObject<UTestPromptInput>(PC);
  UTestControllerHandler* Handler = ConstructObject<UTestControllerHandler>();
  // An action counts as executed only when something takes it, and here the handler does so in
  // place of the root.
  Handler->bConsume = TRUE;
  Manager->AddEventHandler(Handler);
  struct FCase {
    const TCHAR* Action;
    UBOOL bBefore, bAfter;
  } Cases[] = {{TEXT("Crouch_Enter"), FALSE, TRUE}, {TEXT("Crouch_Exit"), TRUE, FALSE}, {TEXT("Crouch_Hold"), FALSE, TRUE}};
  for (const FCase& Case : Cases) {
    // There is no execute callback, so the change of posture can only come from the input's own
    // treatment of these action names.
    FActionRequestRegistry::Get().Register(FName(Case.Action), PC, &AlwaysAvailable, &ActionRequestPriorityOne, nullptr,
                                           NAME_None);
    // Each case starts from the opposite posture, so a missing change cannot pass unnoticed.
    Hero->SetCrouched(Case.bBefore, TRUE);
    PC->RequestedActions.Empty();
    PC->RequestedActions.AddItem(FName(Case.Action));
    Hold({Case.Action});
    Input->InternalPlayerInput(1.f / 30.f);
    EXPECT_EQ(Hero->IsHeroCrouched(), Case.bAfter) << Case.Action;
  }
  Manager->RemoveEventHandler(Handler);
}

}  // namespace

namespace {

TEST_F(PlayerControllerTest, OnlyAnUninterruptibleVideoKeepsTheGamePaused) {
  EXPECT_TRUE(PC->CanUnpauseVideo()) << "no game";
  StartGame();
  ASSERT_TRUE(Game->UIComponentManager);
  auto* Video = Cast<UGloamUIVideoManager>(
      Game->UIComponentManager->RegisterComponent(UGloamUIVideoManager::StaticClass(), GLOAMUI_VideoManager));
  ASSERT_TRUE(Video);
  Video->Init();
  auto* Movie = ConstructObject<UGloamUIVideo>(Video);
  Video->Video = Movie;
  Video->Mode = GLOAMVIDEOMODE_Video;
  // Unpausing is refused only while the video is playing and also carries the pausing flag. Taking
  // away either one, as the other three rows do, allows it.
  struct FCase {
    INT State;
    UBOOL bUninterruptible, bCanUnpause;
  } Cases[] = {{VIDEOSTATE_Playing, TRUE, FALSE}, {VIDEOSTATE_Playing, FALSE, TRUE}, {VIDEOSTATE_Finished, TRUE, TRUE},
               {VIDEOSTATE_None, TRUE, TRUE}};
  for (const FCase& Case : Cases) {
    // Current and next state are set together so that no transition is left pending between them.
    Video->StateMachine->mCurrentState = Video->StateMachine->mNextState = Case.State;
    Movie->Flags = Case.bUninterruptible ? VIDEOFLAG_PausesGame : 0u;
    EXPECT_EQ(PC->CanUnpauseVideo(), Case.bCanUnpause) << Case.State << " " << Case.bUninterruptible;
  }
}

}  // namespace

namespace {

TEST_F(PlayerControllerTest, TheTablesRulesReadTheHerosPostureBowHoldAndGhostMode) {
  // Fills the registry with the controller's own rules, which the lookups below depend on.
  PC->InitActionRequestDelegates();
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  // An action without an entry counts as unavailable, and the null check has to come before the
  // entry is used.
  auto Available = [&Registry](const TCHAR* _Action) {
    const FActionRequestDelegate* Entry = Registry.Find(FName(_Action));
    return Entry && FActionRequestRegistry::CallIsAvailable(*Entry);
  };
  // The two rows flip all three inputs at once. Crouch enter and exit follow the posture in
  // opposite directions, Bow_Hold is available only without a bow hold, the toggle only in ghost
  // mode, and Bow_Enter in both rows.
  struct FCase {
    UBOOL bCrouched, bBowHold, bGhost;
    UBOOL bCrouchEnter, bCrouchExit, bBowEnter, bBowHoldAvailable, bGhostToggle;
  } Cases[] = {{FALSE, FALSE, FALSE, TRUE, FALSE, TRUE, TRUE, FALSE},
               {TRUE, TRUE, TRUE, FALSE, TRUE, TRUE, FALSE, TRUE}};
  for (const FCase& Case : Cases) {
    Hero->SetCrouched(Case.bCrouched, TRUE);
    Manager->Controller->bBowHold = Case.bBowHold;
    GGloamGhostModeEnabled = Case.bGhost;
    EXPECT_EQ(Available(TEXT("Crouch_Enter")), Case.bCrouchEnter);
    EXPECT_EQ(Available(TEXT("Crouch_Exit")), Case.bCrouchExit);
    EXPECT_EQ(Available(TEXT("Bow_Enter")), Case.bBowEnter);
    EXPECT_EQ(Available(TEXT("Bow_Hold")), Case.bBowHoldAvailable);
    EXPECT_EQ(Available(TEXT("GhostMode_Toggle")), Case.bGhostToggle);
  }
  // Ghost mode is a global and the last row leaves it on, so it must be switched off for the tests
  // that follow.
  GGloamGhostModeEnabled = FALSE;
}

}  // namespace
