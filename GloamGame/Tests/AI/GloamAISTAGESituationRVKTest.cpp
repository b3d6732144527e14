// The boss fight: who it takes, how it drives the boss's fight record, its barks and its end.
#include "WorldLifeTestSupport.h"

#include "GloamAIAwarenessManagers.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamAISTAGESituationRVK.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamVerozada.h"
#include "UnCanvas.h"
#include "UnHUDCanvas.h"
#include "UnObjPackage.h"

#include <string>
#include <vector>

namespace {

// Fixture for a running game with one hero and a STAGE. Tests either go through the STAGE's own
// boss template or use RunningFight, which builds a private one, and then step the fight with
// Update so that its timers can be followed exactly.
class GloamAISTAGESituationRVKTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage);
    Stage = Manager->Stage;
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Manager->mHero = Hero;
  }

  // An NPC of the class at mindset level 5 under a STAGE-actor controller, of NPC kind 8 (the boss's).
  AGloamPawn_NPC* Spawn(UClass* _Class, const FVector& _At, BYTE _Kind = AGloamPawn_NPC::NPCKIND_Boss) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, _Class, AGloamAIControllerSTAGEActor::StaticClass()));
    if (!NPC) return nullptr;
    NPC->bInitialized = TRUE;
    // The kind is the boss's by default for any class passed in, so a plain NPC can carry it too.
    // The first test relies on this to show that the class decides, not the kind.
    NPC->mNPCKind = _Kind;
    NPC->mCombatClass = AGloamPawn_NPC::COMBATCLASS_Melee;
    auto* Controller = Cast<AGloamAIController>(NPC->Controller);
    Controller->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(NPC);
    Controller->mAwarenessMindsetManager->EnsureAwarenessTrigger();
    Controller->mAwarenessMindsetManager->Initialize(Controller, 5, nullptr);
    NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    NPC->mKnowledgeHolder->Init(NPC);
    // The entry is added by hand under the name the tests later read and write, since the end of a
    // fight is checked by this flag.
    NPC->mKnowledgeHolder->AddKnowledge(FName(TEXT("AreaCleared")), ConstructObject<UGAIK_Bool>(NPC));
    return NPC;
  }
  AGloamPawn_RVK* SpawnBoss(const FVector& _At) { return Cast<AGloamPawn_RVK>(Spawn(AGloamPawn_RVK::StaticClass(), _At)); }
  UGloamAISTAGESituationRVK* Template() const { return Cast<UGloamAISTAGESituationRVK>(Stage->mBossTemplate); }
  // A running fight as the STAGE makes one from its template.
  UGloamAISTAGESituationRVK* RunningFight(std::initializer_list<AGloamPawn_NPC*> _NPCs) {
    // This template is separate from the one the STAGE holds, so the STAGE neither lists nor ticks
    // the fight. The order matters: flag, Initialize, recruit, create the instance, and Start
    // last.
    auto* Template = ConstructObject<UGloamAISTAGESituationRVK>(UObject::GetTransientPackage());
    Template->mSituationFlags |= UGloamAISTAGESituation::SITUATION_Template;
    Template->Initialize(Stage);
    for (AGloamPawn_NPC* NPC : _NPCs) Template->RecruitNPC(NPC);
    auto* Fight = Cast<UGloamAISTAGESituationRVK>(Template->CreateInstance());
    if (!Fight) return nullptr;
    Fight->Initialize(Stage);
    Fight->Start();
    return Fight;
  }
  UGloamFocusCombatVerozadaComponent* FocusCombat() const {
    return Cast<UGloamFocusCombatVerozadaComponent>(Game->VerozadaManager->GetKind(VEROZADAKIND_FocusCombat));
  }
  static std::vector<std::string> DebugLines(UGloamAISTAGESituation* _Situation) {
    // The situation draws its debug text into a frame owned by this function. The items come back
    // in drawing order, so a line's index is its place on the display.
    FCanvas Frame(nullptr);
    UCanvas* Canvas = ConstructObject<UCanvas>();
    Canvas->Init(&Frame, 1280, 720);
    FLOAT Position = 0.f;
    _Situation->DisplayDebug(Canvas, Position, 10.f);
    std::vector<std::string> Lines;
    for (const FCanvasItem& Item : Frame.GetItems()) Lines.push_back(Item.Text.GetStdString());
    return Lines;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  UGloamAISTAGE* Stage = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
};

TEST_F(GloamAISTAGESituationRVKTest, OnlyABossPawnAtLevelFiveIsTakenAndTheSTAGERunsTheFightInsteadOfAChase) {
  ASSERT_TRUE(Template());
  EXPECT_TRUE(Stage->mTemplates.ContainsItem(Template())) << "listed with the chases";
  AGloamPawn_NPC* Guard = Spawn(AGloamPawn_NPC::StaticClass(), FVector(300.f, 0.f, 100.f));
  AGloamPawn_RVK* Excluded = SpawnBoss(FVector(0.f, 300.f, 100.f));
  AGloamPawn_RVK* Boss = SpawnBoss(FVector(-300.f, 0.f, 100.f));
  ASSERT_TRUE(Guard && Excluded && Boss);
  // The exclusion must be in place before the level change is reported below, because that report
  // is what makes the templates take an NPC.
  Cast<AGloamAIControllerSTAGEActor>(Excluded->Controller)->SetExcludedFromStage(TRUE);

  // Each reaches level 5 (its container changes to 5).
  for (AGloamPawn_NPC* NPC : {(AGloamPawn_NPC*)Guard, (AGloamPawn_NPC*)Excluded, (AGloamPawn_NPC*)Boss}) {
    Stage->OnContainerChanged(4, 5, NPC);
  }
  EXPECT_EQ(Template()->mParticipants, TArray<AGloamPawn_NPC*>({Boss})) << "a non-boss of kind 8 and a boss the STAGE test refuses stay out";
  EXPECT_FALSE(Stage->mChaseTemplate->mParticipants.ContainsItem(Boss)) << "the chase leaves the boss alone";
  EXPECT_TRUE(Stage->mChaseTemplate->mParticipants.ContainsItem(Guard));

  // Only the boss is left for the STAGE to start a situation for.
  Stage->mChaseTemplate->Reset();
  Stage->mFreakChaseTemplate->Reset();
  Stage->Tick(0.1f);
  UGloamAISTAGESituationRVK* Fight = nullptr;
  for (UGloamAISTAGESituation* Running : Stage->mRunning) {
    if (!Fight) Fight = Cast<UGloamAISTAGESituationRVK>(Running);
  }
  EXPECT_EQ(Stage->mRunning.Num(), 1);
  ASSERT_NE(Fight, nullptr) << "the boss fight runs";
  EXPECT_EQ(Fight->mParticipants, TArray<AGloamPawn_NPC*>({Boss}));
  EXPECT_EQ(Fight->mBoss, Boss);
  EXPECT_EQ(Fight->mOutcome, UGloamAISTAGESituationRVK::OUTCOME_Running);
  // Participants move from the template to the fight when it is created. The template is empty
  // again and can recruit for another one.
  EXPECT_EQ(Template()->mParticipants.Num(), 0) << "the template handed him on";
  EXPECT_EQ(Boss->GetSituationRole(Fight->mKind), UGloamAISTAGESituationRVK::ROLE_Fighting);
  EXPECT_EQ(Boss->mFightStage, 1);
  EXPECT_EQ(Boss->mFightSubStage, 1);
  EXPECT_EQ(Boss->mCombatRank, AGloamPawn_NPC::COMBATRANK_Primary) << "ranked as a lone ranged chaser, so his own fight runs";
  EXPECT_EQ(Boss->mAttackOrder, AGloamPawn_NPC::ATTACKORDER_Attack);
  EXPECT_EQ(Manager->mChaserCount, 1);
  EXPECT_EQ(Hero->mChaseState, 1) << "hunted, not perceived";
  EXPECT_EQ(Stage->GetGlobalAwarenessLevel(), 5);
}

TEST_F(GloamAISTAGESituationRVKTest, WhileAFocusCombatSequencePlaysTheAttackValueShrinksEveryFrameAndTheDebugShowsIt) {
  AGloamPawn_RVK* Boss = SpawnBoss(FVector(300.f, 0.f, 100.f));
  UGloamAISTAGESituationRVK* Fight = RunningFight({Boss});
  ASSERT_NE(Fight, nullptr);
  ASSERT_TRUE(FocusCombat());
  ASSERT_EQ(FocusCombat()->mListeners.Num(), 1) << "the fight listens to the focus-combat sequences";
  ASSERT_EQ(FocusCombat()->mListeners(0), Fight->mCinematicListener);

  // A value of 1 makes the factor easy to read. The update without a sequence must leave it alone.
  Boss->mAttackReadiness = 1.f;
  Fight->Update(0.1f);
  EXPECT_FLOAT_EQ(Boss->mAttackReadiness, 1.f) << "no sequence: untouched";
  // The test calls the listener's delegate directly in place of a real sequence. From here until
  // the end call, each update multiplies the value by 0.33: 1, then 0.33, then 0.1089.
  FocusCombat()->mListeners(0)->delegateOnFocusCombatVerozadaSequenceStart();
  Fight->Update(0.1f);
  EXPECT_FLOAT_EQ(Boss->mAttackReadiness, 0.33f);
  Fight->Update(0.1f);
  EXPECT_FLOAT_EQ(Boss->mAttackReadiness, 0.33f * 0.33f);
  const std::vector<std::string> Lines = DebugLines(Fight);
  ASSERT_GE(Lines.size(), 5u);
  EXPECT_EQ(Lines[0], "   Freak Level enabled: 0");
  // The phase is shown one higher than mPhase, so the first phase, stored as 0, reads 1.
  EXPECT_EQ(Lines[1], "   RVK Phase: 1");
  EXPECT_EQ(Lines[4], "   Forbid Attack: 1");

  // The end of the sequence stops the shrinking but does not restore the value, which stays at
  // 0.1089.
  FocusCombat()->mListeners(0)->delegateOnFocusCombatVerozadaSequenceEnd();
  Fight->Update(0.1f);
  EXPECT_FLOAT_EQ(Boss->mAttackReadiness, 0.33f * 0.33f);
  EXPECT_EQ(DebugLines(Fight)[4], "   Forbid Attack: 0");

  // The end takes the listener off the component.
  Fight->Reset();
  EXPECT_EQ(FocusCombat()->mListeners.Num(), 0);
  EXPECT_EQ(Fight->mCinematicListener, nullptr);
}

TEST_F(GloamAISTAGESituationRVKTest, AFeedbackSevenBarkIsAllowedOnceAndAgainOnlyAfterTheHeroIsPerceivedAgain) {
  AGloamPawn_RVK* Boss = SpawnBoss(FVector(300.f, 0.f, 100.f));
  UGloamAISTAGESituationRVK* Fight = RunningFight({Boss});
  ASSERT_NE(Fight, nullptr);
  FGloamBarkParams Low;
  Low.ForcedCategory = 3;
  FGloamBarkParams Plain;
  Plain.ForcedCategory = 4;
  // Seven differs from Plain in the feedback type alone, and both are forced to category 4. Any
  // difference in the answers therefore comes from the type 7 rule and not from the category gate.
  FGloamBarkParams Seven = Plain;
  Seven.FeedbackType = 7;
  ASSERT_LT(FGloamBarkParams::GetBarkCategory(Low), 4);
  ASSERT_GE(FGloamBarkParams::GetBarkCategory(Seven), 4);

  EXPECT_EQ(Fight->CanPlayBark(Low, Boss), 2);
  EXPECT_EQ(Fight->CanPlayBark(Plain, Boss), 1);
  EXPECT_EQ(Fight->CanPlayBark(Seven, Boss), 1);
  // The allowed call before this one used up the single allowance. Plain barks do not draw on it,
  // so they still pass afterwards.
  EXPECT_EQ(Fight->CanPlayBark(Seven, Boss), 2);
  EXPECT_EQ(Fight->CanPlayBark(Plain, Boss), 1);

  // Not perceived: still refused.
  Fight->Update(0.1f);
  EXPECT_EQ(Fight->CanPlayBark(Seven, Boss), 2);

  // His disturbance trigger fired and his senses caught him (his boss byte's bit 1, which the
  // fight clears): perceived again.
  Boss->mStateFlags |= GLOAM_NPCSTATE_DisturbanceTriggerFired;
  Boss->mBossFlags |= AGloamPawn_RVK::BOSSFLAG_HeroSensed;
  // The timer is set low so that its restart can be seen. Without a sighting, this step of 0.1
  // would leave 0.1.
  Fight->mLostTimer = 0.2f;
  Fight->Update(0.1f);
  // The fight clears the sensed bit as it uses it, so one sighting counts once and the senses must
  // set it again for the next.
  EXPECT_FALSE(Boss->mBossFlags & AGloamPawn_RVK::BOSSFLAG_HeroSensed);
  EXPECT_EQ(Hero->mChaseState, 2);
  EXPECT_FLOAT_EQ(Fight->mLostTimer, Fight->mLostTimeBase) << "the lost timer starts again";
  EXPECT_EQ(Fight->CanPlayBark(Seven, Boss), 1);
  EXPECT_EQ(Fight->CanPlayBark(Seven, Boss), 2);
}

TEST_F(GloamAISTAGESituationRVKTest, ResetMarksEveryReleasedParticipantsAreaClearedWhateverTheOutcome) {
  AGloamPawn_RVK* First = SpawnBoss(FVector(300.f, 0.f, 100.f));
  AGloamPawn_RVK* Second = SpawnBoss(FVector(-300.f, 0.f, 100.f));
  UGloamAISTAGESituationRVK* Fight = RunningFight({First, Second});
  ASSERT_NE(Fight, nullptr);
  ASSERT_EQ(Fight->mParticipants.Num(), 2);
  // The template's own reset, as it handed them on, marked them already.
  EXPECT_TRUE(First->GetBoolKnowledge(FName(TEXT("AreaCleared"))));
  // The flags are cleared here so that a TRUE further down can only come from the fight's own
  // reset and not from the template's.
  for (AGloamPawn_RVK* Boss : {First, Second}) Boss->SetBoolKnowledge(FName(TEXT("AreaCleared")), FALSE);

  // Still running (the outcome is 1) when the STAGE resets it.
  Fight->Update(0.1f);
  ASSERT_EQ(Fight->mOutcome, UGloamAISTAGESituationRVK::OUTCOME_Running);
  // The reset comes from outside while the outcome is still running. It has to finish the fight,
  // release both bosses and clear their fight records all the same.
  Fight->Reset();
  EXPECT_TRUE(Fight->IsFinished());
  EXPECT_EQ(Fight->mParticipants.Num(), 0);
  for (AGloamPawn_RVK* Boss : {First, Second}) {
    EXPECT_TRUE(Boss->GetBoolKnowledge(FName(TEXT("AreaCleared"))));
    EXPECT_EQ(Boss->GetSituationRole(Fight->mKind), 0);
    EXPECT_EQ(Boss->mFightSubStage, 0) << "his fight record was reset";
    EXPECT_EQ(Boss->mCombatRank, 0);
    EXPECT_EQ(Boss->mAttackOrder, 0);
  }
  EXPECT_EQ(Hero->mChaseState, 0);
  EXPECT_FALSE(Game->ChaseManager->IsChaseActive());

  // The boss falls out of level 5: the fight ends by itself with outcome 2, and marks him too.
  AGloamPawn_RVK* Third = SpawnBoss(FVector(0.f, 300.f, 100.f));
  UGloamAISTAGESituationRVK* Next = RunningFight({Third});
  ASSERT_NE(Next, nullptr);
  // Dropping the boss to level 4 leaves the fight without a participant at its next update, so it
  // ends from within, with no call to Reset here.
  Cast<AGloamAIController>(Third->Controller)->mAwarenessMindsetManager->Initialize(Cast<AGloamAIController>(Third->Controller), 4, nullptr);
  EXPECT_TRUE(Next->Update(0.1f));
  EXPECT_EQ(Next->mOutcome, UGloamAISTAGESituationRVK::OUTCOME_Ended);
  EXPECT_EQ(Game->ChaseManager->mState, UGloamAISTAGESituationRVK::OUTCOME_Ended);
}

TEST_F(GloamAISTAGESituationRVKTest, TheLostTimerWaitsWhileTheActivityGraceRunsThenTheHeroIsLostAndTheFightGivesUp) {
  AGloamPawn_RVK* Boss = SpawnBoss(FVector(300.f, 0.f, 100.f));
  UGloamAISTAGESituationRVK* Fight = RunningFight({Boss});
  ASSERT_NE(Fight, nullptr);
  // The fight has already started, so the running timer is set together with its base. Changing
  // the base alone would not touch the countdown under way.
  Fight->mLostTimeBase = Fight->mLostTimer = 1.f;
  Fight->mGiveUpDelay = 2.f;
  Fight->mActivityGraceDelay = 0.5f;
  Fight->mFlags |= UGloamAISTAGESituationRVK::BOSSSIT_HeroActivity21;

  // The first update starts the grace at its full 0.5. The second leaves 0.1 and the third goes to
  // -0.3, and only that one takes its step off the lost timer: 1 - 0.4 = 0.6.
  Fight->Update(0.4f);
  EXPECT_FLOAT_EQ(Fight->mActivityGraceTimer, 0.5f) << "the grace starts";
  EXPECT_FLOAT_EQ(Fight->mLostTimer, 1.f);
  Fight->Update(0.4f);
  EXPECT_FLOAT_EQ(Fight->mLostTimer, 1.f) << "not while the grace runs";
  Fight->Update(0.4f);
  ASSERT_LT(Fight->mActivityGraceTimer, 0.f);
  EXPECT_NEAR(Fight->mLostTimer, 0.6f, 1e-5f);
  // Only a sighting refreshes the activity bit; without it the grace does not start again.
  Fight->mFlags &= ~UGloamAISTAGESituationRVK::BOSSSIT_HeroActivity21;
  Fight->Update(0.4f);
  EXPECT_NEAR(Fight->mLostTimer, 0.2f, 1e-5f);
  EXPECT_FALSE(Manager->mbHeroLost);
  Fight->Update(0.4f);
  EXPECT_LT(Fight->mLostTimer, 0.f);
  EXPECT_TRUE(Manager->mbHeroLost);

  // The give-up delay of 2 has 1 second left after this step and is at -0.1 after the next, which
  // ends the fight.
  Fight->Update(1.f);
  EXPECT_FALSE(Fight->IsFinished());
  EXPECT_TRUE(Fight->Update(1.1f)) << "the give-up timer ran out";
  EXPECT_EQ(Fight->mOutcome, UGloamAISTAGESituationRVK::OUTCOME_Ended);
  EXPECT_TRUE(Boss->GetBoolKnowledge(FName(TEXT("AreaCleared"))));
}

TEST_F(GloamAISTAGESituationRVKTest, TheAttackDrawFollowsThePhasesDifficultyEntryEveryFrame) {
  AGloamPawn_RVK* Boss = SpawnBoss(FVector(300.f, 0.f, 100.f));
  UGloamAISTAGESituationRVK* Fight = RunningFight({Boss});
  ASSERT_NE(Fight, nullptr);
  const DWORD Draw = AGloamPawn_NPC::FIGHTFLAG_AttackDraw;
  // Whatever the boss's content gives his class.
  Boss->mFightSettings = nullptr;
  Fight->Update(0.1f);
  EXPECT_FALSE(Boss->mFightFlags & Draw) << "no fight settings: no chance";

  // Phase 0 reads the first entry (always), later phases the second (never), at every difficulty.
  Boss->mFightSettings = ConstructObject<UGloamAIRVKFightSettings>(Boss);
  // The chances lie outside the range from 0 to 1 on purpose: 2 lets any draw succeed and -1 lets
  // none, so a random draw gives a fixed result.
  const FLOAT Chances[] = {2.f, -1.f};
  for (INT Index = 0; Index < 2; ++Index) {
    FGloamRVKPhaseSettings& Phase = Boss->mFightSettings->mPhaseSettings[Index];
    // Eight equal entries are filled in so that the result does not depend on which difficulty the
    // game is running at.
    for (INT Difficulty = 0; Difficulty < 8; ++Difficulty) Phase.mDifficultyEntries.AddItem(FGloamRVKDifficultyEntry{Chances[Index]});
  }
  for (INT Frame = 0; Frame < 3; ++Frame) {
    // The flag is cleared before each update, so finding it set shows that the draw was made again
    // in that very frame.
    Boss->mFightFlags &= ~Draw;
    Fight->Update(0.1f);
    EXPECT_TRUE(Boss->mFightFlags & Draw);
  }
  Boss->mPhase = 2;
  EXPECT_EQ(DebugLines(Fight)[1], "   RVK Phase: 3");
  // The flag is still set from the last frame of the loop, so this update has to clear it as well
  // as fail the draw. Phase 2 reads the second entry, where the chance is -1.
  Fight->Update(0.1f);
  EXPECT_FALSE(Boss->mFightFlags & Draw);
}

}  // namespace
