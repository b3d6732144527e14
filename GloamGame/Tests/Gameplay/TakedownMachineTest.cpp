// "Takedown HSM": the hero's takedown input finds the target, runs the takedown verozada through
// the game's remote event and returns to searching; the lock, the timed hold and the prompts.
#include "3C/Gloam3CComponentManager.h"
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
#include "GloamUIHUDTakedown.h"
#include "GloamVerozada.h"
#include "TestFrames.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"
#include "WorldLifeTestSupport.h"

// An NPC that takes regular takedowns, played by the remote event "TD_Regular".
class ATakedownMachineTestNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(ATakedownMachineTestNPC, AGloamPawn_NPC, 0, TakedownMachineTest)

public:
  SCRIPT_NATIVE(UBOOL, CanBeTakenDown, ())
  SCRIPT_NATIVE(UBOOL, IsTakedownTypeEnabled, (BYTE _Kind))
  SCRIPT_NATIVE(UBOOL, IsTakedownConfigValid, (BYTE _Kind))
  SCRIPT_NATIVE(FName, GetTakedownKismetEventName, (BYTE _Kind))
};
IMPLEMENT_CLASS(ATakedownMachineTestNPC) {
  NATIVE(CanBeTakenDown);
  NATIVE(IsTakedownTypeEnabled);
  NATIVE(IsTakedownConfigValid);
  NATIVE(GetTakedownKismetEventName);
}
UBOOL ATakedownMachineTestNPC::CanBeTakenDown() { return TRUE; }
UBOOL ATakedownMachineTestNPC::IsTakedownTypeEnabled(BYTE _Kind) { return _Kind == TAKEDOWN_Regular; }
UBOOL ATakedownMachineTestNPC::IsTakedownConfigValid(BYTE _Kind) { return _Kind == TAKEDOWN_Regular; }
FName ATakedownMachineTestNPC::GetTakedownKismetEventName(BYTE _Kind) {
  return _Kind == TAKEDOWN_Regular ? FName(TEXT("TD_Regular")) : NAME_None;
}

// What reached the NPC's event listeners.
class UTakedownOverrideRecorder : public UObject {
  DECLARE_CLASS(UTakedownOverrideRecorder, UObject, 0, TakedownMachineTest)

public:
  TArray<BYTE> mTypes;
  TArray<AActor*> mSources;
  SCRIPT_NATIVE(void, Overridden, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
IMPLEMENT_CLASS(UTakedownOverrideRecorder) { NATIVE(Overridden); }
void UTakedownOverrideRecorder::Overridden(UObject* _Event, AGloamPawn_NPC* /*_NPC*/) {
  if (auto* Override = Cast<UGloamAIEventOverride>(_Event)) {
    mTypes.AddItem(Override->mType);
    mSources.AddItem(Override->mSource);
  }
}

namespace {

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
    NPC = Cast<ATakedownMachineTestNPC>(Level->SpawnPawn(FVector(80, 0, 100), 30.f, 80.f, NAME_None,
                                                         ATakedownMachineTestNPC::StaticClass(),
                                                         AController::StaticClass()));
    ASSERT_TRUE(Hero && NPC);
    Takedown = Hero->mTakedownComponent;
    ASSERT_NE(Takedown, nullptr);
    Takedown->mRegularRange = 100.f;
    Takedown->mRegularMinHeight = -20.f;
    Takedown->mRegularMaxHeight = 20.f;
    Takedown->mTimedHoldTime = 0.5f;
    // Started when the hero's play began.
    ASSERT_NE(Takedown->mStateMachine, nullptr);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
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
  template <class TState> UBOOL IsIn() const { return Takedown->IsInTakedownState(TState::StaticStateTypeId()); }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  ATakedownMachineTestNPC* NPC = nullptr;
  UGloamTakedownComponent* Takedown = nullptr;
  USequence* Sequence = nullptr;
  USeqEvent_RemoteEvent* Event = nullptr;
};

TEST_F(TakedownMachineTest, TheRequestRunsTheTakedownVerozadaAndTheMachineSearchesAgainAfterIt) {
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  Press(TEXT("TakedownRequested"));
  EXPECT_EQ(Takedown->mContext->Target, NPC);
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownVerozadaState>());
  EXPECT_EQ(Event->TriggerCount, 1);
  UGloamTakedownVerozadaComponent* Verozada =
      Cast<UGloamTakedownVerozadaComponent>(Game->VerozadaManager->GetKind(VEROZADAKIND_Takedown));
  EXPECT_EQ(Verozada->mState, VEROZADA_Running);
  EXPECT_EQ(Verozada->mNPC, NPC);
  EXPECT_EQ(NPC->GetTakedownState(), TAKEDOWN_Regular);

  Tick(3);
  EXPECT_TRUE(IsIn<FGloamTakedownVerozadaState>());
  Game->VerozadaManager->EndCurrentVerozada();
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  EXPECT_EQ(Takedown->mContext->bRequest, 0);
  EXPECT_EQ(Takedown->mContext->Target, nullptr);
}

TEST_F(TakedownMachineTest, TheTakedownPutsItsNPCUnderTheVerozadaOverrideOnceWhenItPlays) {
  auto* Recorder = ConstructObject<UTakedownOverrideRecorder>(NPC);
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(NPC);
  Listener->__OnNewOverride__Delegate.Bind(Recorder, FName(TEXT("Overridden")));
  NPC->AddAIEventListener(Listener);
  Tick();
  Press(TEXT("TakedownRequested"));
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownVerozadaState>());
  ASSERT_EQ(Recorder->mTypes.Num(), 1);
  EXPECT_EQ(Recorder->mTypes(0), AIOVERRIDE_Verozada);
  EXPECT_EQ(Recorder->mSources(0), Hero);
  Tick(3);
  Game->VerozadaManager->EndCurrentVerozada();
  Tick();
  EXPECT_EQ(Recorder->mTypes.Num(), 1);

  // No remote event plays it: nothing runs, nothing holds the NPC.
  Event->EventName = FName(TEXT("TD_Elsewhere"));
  Tick();
  Press(TEXT("TakedownRequested"));
  Tick(2);
  EXPECT_EQ(Recorder->mTypes.Num(), 1);
  NPC->RemoveAIEventListener(Listener);
}

TEST_F(TakedownMachineTest, NoTakedownStartsWhileTheActionIsLocked) {
  AGloamPlayerController* Player = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_NE(Player, nullptr);
  if (!Player->mActionMapManager) Player->mActionMapManager = ConstructObject<UGloamActionMapManager>(Player);
  const FName Requested(TEXT("TakedownRequested"));
  Player->mActionMapManager->mActionMap.Set(Requested, FGloamActionMapEntry());
  Player->mActionMapManager->LockAction(Requested, 1);
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownLockedState>());
  Press(TEXT("TakedownRequested"));
  Press(TEXT("TakedownOnTimer"));
  Tick(5);
  EXPECT_TRUE(IsIn<FGloamTakedownLockedState>());
  EXPECT_EQ(Event->TriggerCount, 0);

  Player->mActionMapManager->UnlockAction(Requested, 1);
  Tick(2);
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
}

TEST_F(TakedownMachineTest, TheTimedHoldFillsTheGaugeAndAnEarlyReleaseGoesBackToSearching) {
  UGloamUIHUDTakedown* Gauge =
      Cast<UGloamUIHUDTakedown>(Game->UIComponentManager->RegisterComponent(UGloamUIHUDTakedown::StaticClass(), GLOAMUI_HUDTakedown));
  ASSERT_NE(Gauge, nullptr);
  Tick();
  Press(TEXT("TakedownOnTimer"));
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownTimedState>());
  EXPECT_TRUE(Gauge->mbShown);
  // Held for about half the hold time, then let go.
  for (INT i = 0; i < 7; ++i) {
    Press(TEXT("TakedownOnTimer"));
    Tick();
  }
  EXPECT_TRUE(IsIn<FGloamTakedownTimedState>());
  EXPECT_NEAR(Gauge->mValue, 8 * Frame30Hz / 0.5f, 1e-4f);
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  EXPECT_FALSE(Gauge->mbShown);
  EXPECT_EQ(Event->TriggerCount, 0);

  // Held to the end, the takedown runs.
  Press(TEXT("TakedownOnTimer"));
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownTimedState>());
  for (INT i = 0; i < 20 && !IsIn<FGloamTakedownVerozadaState>(); ++i) {
    Press(TEXT("TakedownOnTimer"));
    Tick();
  }
  EXPECT_TRUE(IsIn<FGloamTakedownVerozadaState>());
  EXPECT_EQ(Event->TriggerCount, 1);
  EXPECT_FALSE(Gauge->mbShown);
}

TEST_F(TakedownMachineTest, ThePromptShowsOverTheTargetsHeadAndGoes) {
  UGloamUIContextualActionsComponent* Actions = Cast<UGloamUIContextualActionsComponent>(
      Game->UIComponentManager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions));
  ASSERT_NE(Actions, nullptr);
  ASSERT_TRUE(BindContextualActionClips(Actions));
  Tick();
  Takedown->ShowTakedownPrompt();
  EXPECT_FALSE(Actions->IsActionRequested(CONTEXTUALACTION_Takedown));
  Press(TEXT("TakedownRequested"));
  Takedown->ShowTakedownPrompt();
  ASSERT_TRUE(Actions->IsActionRequested(CONTEXTUALACTION_Takedown));
  EXPECT_FALSE(Actions->IsActionRequested(CONTEXTUALACTION_TakedownBoss));
  const FContextualActionEntry* Entry = Actions->FindEntry(CONTEXTUALACTION_Takedown);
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
  Takedown->mContext->Kind = TAKEDOWN_Simple;
  Takedown->mContext->bRequest = 1;
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  Tick(2);
  ASSERT_TRUE(IsIn<FGloamTakedownMeleeState>());
  EXPECT_EQ(Manager->mMode, FName(GLOAM3CMODE_Passive));
  EXPECT_FALSE(IsIn<FGloamTakedownMeleeAttackState>());
  EXPECT_EQ(Event->TriggerCount, 0);

  // The 3C goes passive: the attack starts and its animation variables are set.
  Manager->StateMachine->PopStates(1, TRUE);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Passive"))));
  Manager->StateMachine->Tick(Frame30Hz);
  Tick();
  ASSERT_TRUE(IsIn<FGloamTakedownMeleeAttackState>());
  EXPECT_EQ(Hero->GetNamedParameter(FName(TEXT("Melee_bActive"))), 1);
  EXPECT_EQ(Hero->GetNamedParameter(FName(TEXT("MeleeAttack_bActive"))), 1);

  // The animation side ends the attack: back to searching, the 3C mode as it was.
  Hero->SetNamedParameter(FName(TEXT("MeleeAttack_bActive")), 0);
  Tick();
  EXPECT_TRUE(IsIn<FGloamTakedownSearchState>());
  EXPECT_EQ(Manager->mMode, FName(GLOAM3CMODE_Default));
}

}  // namespace
