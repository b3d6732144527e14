// The focus machine played as the hero plays it: the meter clamps and announces what was asked,
// the gain events pay by their witnesses, the gain region refills a low meter after its delay, an
// empty meter refuses the button, plain sight slows the world and pushes its eye-flagged look at
// the focus priority, combat focus yields to an interaction, marksman focus charges each arrow
// once, the dilation tables and the combat conversions; and the focus-vision sounds.
#include "3C/Gloam3CComponentManager.h"
#include "BusLogTestSupport.h"
#include "DifficultyTestSupport.h"
#include "FocusTestSupport.h"
#include "GloamActionMapManager.h"
#include "GloamEyeComponent.h"
#include "GloamFXEvent.h"
#include "GloamFocusModeSettings.h"
#include "GloamFocusStates.h"
#include "GloamFocusVisionSoundFxManager.h"
#include "GloamInteractionComponent.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "TimeDilationManager.h"
#include "UnArchiveMemory.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixture for the focus tests. SetUp builds a game, a player-controlled hero and a settings object
// with round numbers, so that expected meters can be worked out by hand. Tests then write the
// context's FocusValue directly, drive the state machine through Tick or the focus helpers, and
// read the result from the context, the machine's description or the broadcast log.
class FocusModeStatesTest : public FWorldLifeTest {
protected:
  // The base SetUp runs first because the game and the spawns below need its Level. The settings
  // are handed to the component before BeginPlay is called here, and BeginPlay is called just when
  // spawning has not already produced a state machine.
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Focus = Hero->mFocusComponent;
    ASSERT_TRUE(Focus);
    Settings = ConstructObject<UGloamFocusModeSettings>(Game);
    Settings->MaxFocus = 100.f;
    Settings->TheEyeDrainRate = 10.f;
    Settings->TheEyeTimeDilation = 0.8f;
    Settings->RegenThreshold = 20.f;
    Settings->RegenDelay = 1.f;
    Settings->RegenRate = 2.f;
    Settings->WitnessRadius = 500.f;
    Settings->ProximityRadius = 300.f;
    // Amounts[0] is paid when nobody sees the deed and Amounts[1] when a witness does, so an
    // unseen lock is worth 5 and a seen one 1.
    Settings->LockpickGain.Amounts[0] = 5.f;
    Settings->LockpickGain.Amounts[1] = 1.f;
    Settings->PickpocketGain.Amounts[0] = 6.f;
    Settings->PickpocketGain.Amounts[1] = 2.f;
    Settings->TakedownGain.Amounts[0] = 7.f;
    Settings->TakedownGain.Amounts[1] = 3.f;
    Settings->FrameSearchGainA.Amounts[0] = 8.f;
    Settings->FrameSearchGainB.Amounts[0] = 9.f;
    Settings->MarksmanShotCost = 10.f;
    Focus->mSettings = Settings;
    OwnFocusUpgradeOf(Hero, &UGloamUpgrades::mFocusUpgrade, TEXT("Upgrades_Focus_Test"));
    if (!Focus->mStateMachine) Focus->BeginPlay();
    ASSERT_TRUE(Focus->mFocusContext);
    // A full meter and a tick of no length let the machine settle before the test body starts.
    // Tests rely on this: one asserts FocusReady as its very first step.
    Context().FocusValue = 100.f;
    Tick(0.f);
  }

  // Dereferences the component's context without a check, so it may be used only after SetUp has
  // asserted that the context exists.
  FGloamFocusModeContext& Context() const { return *Focus->mFocusContext; }
  // Updates the focus machine directly instead of ticking the world. World time therefore stays
  // where it was, and tests that need a later clock must set it themselves.
  void Tick(FLOAT _DeltaTime) { Focus->mStateMachine->Tick(_DeltaTime); }
  // Searches the machine's printed description for the name as a substring. Several regions can be
  // listed at once, so a caller may add the region's prefix, as in "FocusGainRoot: HsmEmptyState",
  // to say which one is meant.
  UBOOL InState(const TCHAR* _Name) const {
    TArray<FString> Lines;
    DescribeGameStateMachines(GLOAM_FocusMachineName, Lines);
    for (const FString& Line : Lines) {
      if (Line.InStr(_Name) != INDEX_NONE) return TRUE;
    }
    return FALSE;
  }
  // The pawn gets no controller class and is registered with the test game explicitly after the
  // spawn.
  AGloamPawn_NPC* SpawnNPC(const FVector& _Location) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_Location, 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    Game->RegisterPawn(NPC);
    return NPC;
  }
  // Sends a gain through the same dispatch path as other focus events. The pawn is the victim,
  // where there is one, and the byte selects the kind of a frame search.
  void Gain(EGloamFocusGainKind _Kind, AActor* _Pawn = nullptr, BYTE _Byte = 0) {
    Focus->DispatchFocusEvent(FGloamFocusGainEvent(_Kind, _Pawn, _Byte));
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamFocusModeComponent* Focus = nullptr;
  UGloamFocusModeSettings* Settings = nullptr;
};

TEST_F(FocusModeStatesTest, TheMeterIsClampedAndTheRequestedChangeIsAnnounced) {
  FBusLog Bus({BROADCAST_FocusChanged});
  // Stored is what the meter must hold after the clamp to 0..100. NaN is listed because it fails
  // ordinary comparisons; it has to end as 0 and not stay in the meter.
  const struct {
    const char* Name;
    FLOAT Start, Requested, Stored;
  } Cases[] = {
      {"below 0", 10.f, -5.f, 0.f},
      {"above the maximum", 90.f, 103.f, 100.f},
      {"NaN", 50.f, std::nanf(""), 0.f},
      {"inside", 40.f, 60.f, 60.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Context().FocusValue = Case.Start;
    // Counted anew for each case because the log keeps the messages of the earlier ones.
    const size_t Before = Bus.Heard.size();
    Context().SetFocus(Case.Requested, 0);
    EXPECT_FLOAT_EQ(Context().FocusValue, Case.Stored);
    EXPECT_EQ(Bus.Heard.size(), Before + 1) << "one message for every request";
  }
}

// Binds a functor to the broadcast to read the value it carries, which the message count in the
// previous test cannot show.
TEST_F(FocusModeStatesTest, TheMessageCarriesTheWholeRequestedChange) {
  UBroadcastSubscriber* Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
  Subscriber->bReceiveInOuter = 0;
  // Rooting keeps the subscriber and receiver from being garbage collected while the test holds
  // them through plain local pointers. Both are unrooted again below.
  Subscriber->AddToRoot();
  Subscriber->Subscribe(BROADCAST_FocusChanged);
  UBroadcastFunctorReceiver* Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
  Receiver->AddToRoot();
  std::vector<FLOAT> Values;
  Receiver->Bind(
      Subscriber, [](const FBroadcastMessage* _Message, void* _Out) {
        // The receiver passes back the address of Values given to Bind. A message without a first
        // value is recorded as 0, which would fail the expectations below rather than crash.
        static_cast<std::vector<FLOAT>*>(_Out)->push_back(_Message->GetValue(0) ? _Message->GetValue(0)->GetFloat() : 0.f);
      },
      &Values, FALSE);
  Context().FocusValue = 10.f;
  Context().SetFocus(-5.f, 0);
  Context().FocusValue = 97.f;
  Context().SetFocus(103.f, 0);
  // Unbinding and unrooting come before the ASSERT, which returns from the test on failure and
  // would otherwise skip them and leave the receiver pointing at a dead local vector.
  Receiver->Unbind();
  Subscriber->UnsubscribeAll();
  Receiver->RemoveFromRoot();
  Subscriber->RemoveFromRoot();
  ASSERT_EQ(Values.size(), 2u);
  // The request goes from 10 to -5, a change of -15, although the stored meter falls by 10 and
  // stops at 0.
  EXPECT_FLOAT_EQ(Values[0], -15.f);
  EXPECT_FLOAT_EQ(Values[1], 6.f) << "what was asked, not the 3 the maximum let in";
}

TEST_F(FocusModeStatesTest, GainEventsPayByTheirWitnessesAndSomeWaitForFocusToBeOff) {
  AGloamPawn_NPC* Robbed = SpawnNPC(FVector(200, 0, 90));
  AGloamPawn_NPC* Witness = SpawnNPC(FVector(-300, 0, 90));
  Witness->bHidden = FALSE;
  // A lock pays nothing while focus is on, but a takedown still pays its 7. The frame searches
  // take 8 from FrameSearchGainA for byte 0 and 9 from FrameSearchGainB for byte 1; byte 2 matches
  // neither and pays nothing.
  const struct {
    const char* Name;
    EGloamFocusGainKind Kind;
    AActor* Pawn;
    BYTE Byte;
    UBOOL bWitness, bFocusOn;
    FLOAT Granted;
  } Cases[] = {
      {"a lock, unseen", FOCUSGAIN_LockPicked, nullptr, 0, FALSE, FALSE, 5.f},
      {"a lock, seen", FOCUSGAIN_LockPicked, nullptr, 0, TRUE, FALSE, 1.f},
      {"a lock in focus", FOCUSGAIN_LockPicked, nullptr, 0, TRUE, TRUE, 0.f},
      {"a pocket: the robbed pawn is no witness", FOCUSGAIN_Pickpocketed, Robbed, 0, FALSE, FALSE, 6.f},
      {"a pocket with a witness", FOCUSGAIN_Pickpocketed, Robbed, 0, TRUE, FALSE, 2.f},
      {"a takedown in focus", FOCUSGAIN_Takedown, Robbed, 0, FALSE, TRUE, 7.f},
      {"a frame search, kind 0", FOCUSGAIN_FrameSearched, nullptr, 0, FALSE, FALSE, 8.f},
      {"a frame search, kind 1", FOCUSGAIN_FrameSearched, nullptr, 1, FALSE, FALSE, 9.f},
      {"a frame search, kind 2", FOCUSGAIN_FrameSearched, nullptr, 2, FALSE, FALSE, 0.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // At 300 units from the hero the witness is inside WitnessRadius 500; at (-900, 900) he is
    // about 1273 units away and sees nothing.
    Witness->SetLocation(Case.bWitness ? FVector(-300, 0, 90) : FVector(-900, 900, 90));
    // The robbed pawn stands by only when the event carries him.
    Robbed->SetLocation(Case.Pawn ? FVector(200, 0, 90) : FVector(900, -900, 90));
    // The meter is written twice. The first write makes sure that focus has something to run on
    // when it is switched on; the second discards whatever the switch did to the meter, so the
    // difference measured below is the gain alone.
    Context().FocusValue = 50.f;
    SetFocusActive(Focus, Case.bFocusOn);
    Context().FocusValue = 50.f;
    Gain(Case.Kind, Case.Pawn, Case.Byte);
    EXPECT_FLOAT_EQ(Context().FocusValue, 50.f + Case.Granted);
  }
}

// Uses RegenThreshold 20, RegenDelay 1 second and RegenRate 2 a second. A meter of 10 is under the
// threshold, so the gain region leaves its empty state for the delay and then for the refill.
TEST_F(FocusModeStatesTest, ALowMeterRefillsAfterTheDelayAndAFullOneRests) {
  EXPECT_TRUE(InState(TEXT("FocusGainRoot: HsmEmptyState")));
  Context().FocusValue = 10.f;
  Tick(0.5f);
  EXPECT_TRUE(InState(TEXT("FocusRegenDelay")));
  // Together with the first tick this makes 0.9 seconds, still under the delay of 1.
  Tick(0.4f);
  EXPECT_FLOAT_EQ(Context().FocusValue, 10.f) << "still waiting";
  Tick(0.2f);  // the delay's second is over
  Tick(0.5f);
  EXPECT_TRUE(InState(TEXT("FocusRegen")));
  EXPECT_GT(Context().FocusValue, 10.f);
  EXPECT_FLOAT_EQ(Focus->GetFocusRate(), 2.f);
  // The refill is measured from here because the exact share of the earlier ticks that was paid
  // out is not fixed by this test. One second at rate 2 must add exactly 2.
  const FLOAT Before = Context().FocusValue;
  Tick(1.f);
  EXPECT_FLOAT_EQ(Context().FocusValue, Before + 2.f);
}

TEST_F(FocusModeStatesTest, AnEmptyMeterRefusesTheButton) {
  UGloamEyeComponent* Eye = Hero->mEyeComponent;
  ASSERT_TRUE(Eye);
  Context().FocusValue = 0.f;
  // A tick of no length is enough to reach FocusDepleted, since the change depends on the meter
  // and not on elapsed time. It must come before the press, so that the press is heard by the
  // depleted state.
  Tick(0.f);
  EXPECT_TRUE(InState(TEXT("FocusDepleted")));
  PressFocusButton(Focus);
  EXPECT_FALSE(Focus->IsFocusModeActive());
  EXPECT_TRUE(Eye->mFlags & 0x40u) << "the refusal";
}

// The player's input lets through only the actions some state offers: the button must be offered
// while a state hears it, and never while focus is idle.
TEST_F(FocusModeStatesTest, TheStatesThatHearTheButtonOfferItToThePlayersInput) {
  // Asks the machine the way the input filter does: the request refers to Names, the states that
  // hear the event add their actions, and the list is read after the dispatch. It starts empty on
  // every call, so an earlier offer cannot leak in.
  auto Offered = [&] {
    TArray<FName> Names;
    Focus->DispatchFocusEvent(FGloam3CInputFilterRequest(Names));
    return Names.ContainsItem(FName(TEXT("ToggleFocusMode"))) != 0;
  };
  ASSERT_TRUE(InState(TEXT("FocusReady")));
  EXPECT_TRUE(Offered()) << "ready";
  Context().FocusValue = 0.f;
  Tick(0.f);
  ASSERT_TRUE(InState(TEXT("FocusDepleted")));
  EXPECT_TRUE(Offered()) << "depleted: the press plays the refusal";
  // The refilled meter needs a tick to take the machine out of FocusDepleted, where switching
  // focus on would be refused.
  Context().FocusValue = 100.f;
  Tick(0.f);
  SetFocusActive(Focus, TRUE);
  EXPECT_TRUE(Offered()) << "on: a press ends it";
  SetFocusActive(Focus, FALSE);
  // Starting the hero's death is what sends the machine to FocusIdle here, with the meter still
  // above zero.
  Hero->mHeroFlags |= HEROFLAG_DeathStarted;
  Tick(0.f);
  ASSERT_TRUE(InState(TEXT("FocusIdle")));
  EXPECT_FALSE(Offered());
  Hero->mHeroFlags &= ~HEROFLAG_DeathStarted;
}

// Combat focus holds the melee attack at the focus machine's own lock level of the player's action
// map: leaving it releases that level only, and a held action is never reported pressed.
TEST_F(FocusModeStatesTest, CombatFocusLocksTheMeleeAttackAtItsOwnLevelOnly) {
  auto* Controller = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(Controller);
  if (!Controller->mActionMapManager) Controller->mActionMapManager = ConstructObject<UGloamActionMapManager>(Controller);
  UGloamActionMapManager* Map = Controller->mActionMapManager;
  const FName Melee(TEXT("MeleeAttack"));
  // A value of 1 counts as pressed until some level locks the action. The value is not touched
  // again, so the later change of WasPressed comes from the lock alone.
  Map->SetActionValue(Melee, 1.f);
  EXPECT_TRUE(Focus->mInputHandler.WasPressed(Melee));
  Map->LockAction(Melee, ACTIONLOCK_Script);
  EXPECT_FALSE(Focus->mInputHandler.WasPressed(Melee)) << "locked";
  SetFocusCombat(Focus, TRUE);
  // LockFlags holds one bit for each lock level. Combat focus adds its own bit beside the
  // script's, and leaving it must clear that bit and no other; clearing the whole field would free
  // an action that a script still holds.
  EXPECT_EQ(Map->mActionMap.Find(Melee)->LockFlags, (1u << ACTIONLOCK_Script) | (1u << ACTIONLOCK_3C_HSM));
  SetFocusCombat(Focus, FALSE);
  EXPECT_EQ(Map->mActionMap.Find(Melee)->LockFlags, 1u << ACTIONLOCK_Script) << "the script's lock stays";
}

// Follows focus through switching on, one second of drain and switching off, and checks that each
// effect on the world, the controller and the post process is undone at the end.
TEST_F(FocusModeStatesTest, PlainSightSlowsTheWorldDrainsByTheDifficultyAndPushesItsEyeLook) {
  FBusLog Bus({BROADCAST_FocusAbilityChanged});
  UGloamDifficultySettings* Level_ = ApplyTestDifficultyLevel(Game->DifficultyManager);
  // Doubles the drain: TheEyeDrainRate 10 times 2 gives 20 a second, shown as a rate of -20.
  Level_->GPSettings->FocusCostScale1 = 2.f;
  SetFocusActive(Focus, TRUE);
  ASSERT_TRUE(IsFocusTheEyeActive(Hero));
  EXPECT_EQ(Bus.Heard, (std::vector<FBusHeard>{{BROADCAST_FocusAbilityChanged, 1, 0, 1}}));

  AWorldInfo* Info = Level->GetWorld()->GetWorldInfo();
  // The world's factor is written when the manager applies its dilations, so this call has to come
  // before the reading, both here and after focus ends.
  Game->TimeDilationManager->ApplyCustomTimeDilations(0.f);
  EXPECT_FLOAT_EQ(Info->CustomTimeDilation, 0.8f);
  auto* Controller = Cast<AGloamPlayerController>(Hero->Controller);
  EXPECT_FLOAT_EQ(Controller->mFocusTimeDilation, 0.8f);

  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  ASSERT_TRUE(Effects);
  // The context keeps the handle of the look it pushed, and the entry and its eye layer are both
  // found through it. The handle returns to -1 when the look is removed.
  const FGloamPostProcessEffectEntry* Entry = Effects->FindEffect(Context().ModePostProcessHandle);
  ASSERT_TRUE(Entry);
  EXPECT_EQ(Entry->mPriority, FOCUS_PostProcessPriority);
  const FGloamPostProcessEyeParams* Eye = Effects->FindLayerParams<FGloamPostProcessEyeParams>(Context().ModePostProcessHandle);
  ASSERT_TRUE(Eye);
  // The mask limits the check to the two lowest flags, leaving the others free to change.
  EXPECT_EQ(Eye->Flags & 0x3u, 0x3u);
  EXPECT_FLOAT_EQ(Eye->Value3, 1.f);

  const FLOAT Before = Context().FocusValue;
  Tick(1.f);
  EXPECT_FLOAT_EQ(Context().FocusValue, Before - 20.f) << "10 a second, twice at this level";
  EXPECT_FLOAT_EQ(Focus->GetFocusRate(), -20.f);

  SetFocusActive(Focus, FALSE);
  Game->TimeDilationManager->ApplyCustomTimeDilations(0.f);
  EXPECT_FLOAT_EQ(Info->CustomTimeDilation, 1.f);
  EXPECT_FLOAT_EQ(Controller->mFocusTimeDilation, 1.f);
  EXPECT_EQ(Context().ModePostProcessHandle, -1);
  EXPECT_EQ(Bus.Heard.back(), (FBusHeard{BROADCAST_FocusAbilityChanged, 0, 0, 1}));
}

TEST_F(FocusModeStatesTest, CombatFocusWinsOnlyWhileTheHeroIsNotInteracting) {
  OwnFocusUpgradeOf(Hero, &UGloamUpgrades::mCombatFocusUpgrade, TEXT("Upgrades_Focus_Combat"));
  Settings->mCombatTargetGatherRadius = 1000.f;
  // The keep radius is larger than the gather radius, and the foe at 300 units is well inside
  // both.
  Settings->mCombatTargetKeepRadius = 1200.f;
  // An NPC to fight, with a focus point.
  AGloamPawn_NPC* Foe = SpawnNPC(FVector(300, 0, 90));
  // The foe becomes a candidate through this flag together with a focus point that is in his list
  // and names him as its NPC.
  Foe->mStateFlags |= AGloamPawn_NPC::NPCSTATE_FocusTargetable;
  auto* Point = ConstructObject<UGloamFocusImpactPoint>(Foe);
  Point->mNPC = Foe;
  Foe->mFocusImpactPoints.AddItem(Point);
  AGloamSmartObject* Lock = Level->Spawn<AGloamSmartObject>(FVector(100, 0, 90));
  ASSERT_TRUE(Lock && Hero->mInteractionComponent);
  // The interaction is set up by writing the component's fields directly, so no real query has to
  // find the lock.
  Hero->mInteractionComponent->mbActiveQuery = 1;
  Hero->mInteractionComponent->mCurrentObject = Lock;
  Hero->mInteractionComponent->mActionName = FName(TEXT("Unlock"));
  SetFocusActive(Focus, TRUE);
  FBusLog Bus({0x02020011});  // the combat strike's start
  // The target is chosen by hand before the ticks, so the strike is held back by the interaction
  // and not by a missing choice.
  Context().CombatTarget = Point;
  Tick(0.f);
  Tick(0.f);
  // Proves that something was highlighted. Without this check the refusal below could pass simply
  // because there was nobody to fight.
  ASSERT_GT(Context().HighlightedActors.Num(), 0);
  EXPECT_FALSE(IsFocusCombatActive(Hero)) << "the hero interacts";
  EXPECT_TRUE(IsFocusTheEyeActive(Hero)) << "a lock without picking data is no lockpick focus";
  EXPECT_TRUE(Bus.Heard.empty());
  // Once he lets go, the chosen point is struck at once (no indicator to wait for).
  Hero->mInteractionComponent->mbActiveQuery = 0;
  Tick(0.f);
  Tick(0.f);
  EXPECT_EQ(Bus.Heard.size(), 1u) << "the combat strike";
}

// Marksman focus follows the aiming flag: it takes over while the hero aims, and stopping clears
// the mark on the arrows and puts the projectile prediction back to -1.
TEST_F(FocusModeStatesTest, MarksmanFocusChargesEachArrowOnceAndTracksIt) {
  OwnFocusUpgradeOf(Hero, &UGloamUpgrades::mMarksmanFocusUpgrade, TEXT("Upgrades_Focus_Marksman"));
  ASSERT_TRUE(Hero->mMarksmanComponent);
  Hero->mMarksmanComponent->mbAiming = 1;
  SetFocusActive(Focus, TRUE);
  Tick(0.f);
  ASSERT_TRUE(IsFocusMarksmanActive(Hero));
  EXPECT_FLOAT_EQ(Hero->mProjectilePrediction, 0.1f);
  AGloamProjectile* Arrows[2] = {Level->Spawn<AGloamProjectile>(FVector(0, 0, 200)), Level->Spawn<AGloamProjectile>(FVector(0, 0, 220))};
  ASSERT_TRUE(Arrows[0] && Arrows[1]);
  // Set after the mode change so that no earlier drain counts. Two arrows at MarksmanShotCost 10
  // take the meter from 80 to 60.
  Context().FocusValue = 80.f;
  for (AGloamProjectile* Arrow : Arrows) Focus->DispatchFocusEvent(FGloamProjectileFiredEvent(Arrow));
  EXPECT_FLOAT_EQ(Context().FocusValue, 60.f);
  ASSERT_EQ(Context().TrackedProjectiles.Num(), 2);
  EXPECT_TRUE(Arrows[0]->mProjectileFlags & AGloamProjectile::PROJECTILEFLAG_FocusMarksman);
  // A hidden arrow is no longer tracked once the lists are pruned.
  Arrows[1]->bHidden = TRUE;
  // The tracked list is pruned on this event, not at the moment an arrow is hidden, so the event
  // has to be sent by hand before counting.
  UGloam3CComponentManager::SendGarbageCollectEvent();
  EXPECT_EQ(Context().TrackedProjectiles.Num(), 1);

  Hero->mMarksmanComponent->mbAiming = 0;
  Tick(0.f);
  EXPECT_FALSE(IsFocusMarksmanActive(Hero));
  EXPECT_FALSE(Arrows[0]->mProjectileFlags & AGloamProjectile::PROJECTILEFLAG_FocusMarksman);
  EXPECT_FLOAT_EQ(Hero->mProjectilePrediction, -1.f);
}

// The table has one entry more than there are upgrades: index 0 is for no level, index 1 for the
// first and index 2 for the second.
TEST_F(FocusModeStatesTest, ADilationTableTakesTheEntryAfterTheLastOwnedLevel) {
  UGloamUpgradeManagerBase* Upgrades = GiveFocusUpgrades(Hero);
  TArray<FLOAT> Table;
  for (const FLOAT Factor : {0.5f, 0.4f, 0.3f}) Table.AddItem(Factor);
  for (const TCHAR* Name : {TEXT("Upgrades_Focus_Time_1"), TEXT("Upgrades_Focus_Time_2")}) {
    Upgrades->mUpgrades->mTimeDilationUpgrades.AddItem(ConstructObject<UGloamInventoryItemSettings>(Hero, FName(Name)));
  }
  EXPECT_FLOAT_EQ(GetFocusDilationFromTable(Context(), Table), 0.5f) << "no level owned";
  // Adds just the second upgrade and leaves the first unowned. The last owned level decides, so
  // the result is entry 2, 0.3, and not the 0.4 that counting owned upgrades would give. An empty
  // table means no slowing, 1.
  Upgrades->mInventory->AddItem(Upgrades->mUpgrades->mTimeDilationUpgrades(1), 1, FALSE);
  EXPECT_FLOAT_EQ(GetFocusDilationFromTable(Context(), Table), 0.3f);
  EXPECT_FLOAT_EQ(GetFocusDilationFromTable(Context(), TArray<FLOAT>()), 1.f);
}

// Degrees become rotation units at 65536 to the full turn: 45 gives 8192, and -200 gives -36408
// after truncation. The second argument says whether the limit is a maximum, which decides the end
// at which it saturates.
TEST(FocusCombatConversionsTest, LimitsSaturateAndTheTurnIsCapped) {
  EXPECT_EQ(ConvertCombatLimit(-200.f, FALSE), -32768) << "-36408 is below -32767";
  EXPECT_EQ(ConvertCombatLimit(200.f, TRUE), 32767);
  EXPECT_EQ(ConvertCombatLimit(-200.f, TRUE), -36408) << "a maximum is only capped above";
  EXPECT_EQ(ConvertCombatLimit(45.f, FALSE), 8192);
  const struct {
    INT Yaw;
    FLOAT Rate, Max, Time;
  } Turns[] = {{16384, 180.f, 0.3f, 0.3f}, {-16384, 360.f, 0.3f, 0.25f}, {16384, 0.f, 0.3f, 0.3f}, {0, 180.f, 0.3f, 0.f}};
  for (const auto& Turn : Turns) {
    SCOPED_TRACE(Turn.Yaw);
    EXPECT_NEAR(GetCombatTurnTime(Turn.Yaw, Turn.Rate, Turn.Max), Turn.Time, 1e-4f);
  }
}

// -- The focus-vision sounds -------------------------------------------------------------------------

class FocusVisionSoundsTest : public FocusModeStatesTest {
protected:
  // Adds the sound manager's settings to the focus fixture and places an NPC 300 units away,
  // inside the vision range of 500. The manager must already know the hero, because the focus
  // component set him during the base SetUp.
  void SetUp() override {
    FocusModeStatesTest::SetUp();
    Sounds = Game->FocusVisionSoundFxManager;
    ASSERT_TRUE(Sounds);
    EXPECT_EQ(Sounds->mHero, Hero) << "the focus component names its hero";
    Sounds->mSettings = ConstructObject<UGloamFocusVisionSoundFxSettings>(Game);
    // Named settings objects serve as sound templates, since Played looks at nothing but the
    // template's name.
    Sounds->mSettings->NoticeSound = ConstructObject<UGloamFocusVisionSoundFxSettings>(Game, FName(TEXT("Notice")));
    Sounds->mSettings->AttentionSound1 = ConstructObject<UGloamFocusVisionSoundFxSettings>(Game, FName(TEXT("Attention1")));
    Sounds->mSettings->RepeatTime = 2.f;
    Sounds->mSettings->RangeMargin = 100.f;
    GiveFocusUpgrades(Hero)->mUpgrades->mFocusVisionRange = 500.f;
    Sounds->SetActive(TRUE);
    NPC = SpawnNPC(FVector(300, 0, 90));
  }
  // Sets the world clock to an absolute time and ticks with no delta, so the manager's waits are
  // measured on the clock. Successive calls in a test should go forward in time.
  void TickAt(FLOAT _Now) {
    Level->GetWorld()->GetWorldInfo()->TimeSeconds = _Now;
    Sounds->Tick(0.f);
  }
  // Counts the effect events present in the world with this template name. The number is a running
  // total for the test, not the sounds of the latest tick.
  INT Played(const TCHAR* _Template) const {
    INT Count = 0;
    for (FActorIterator It(Level->GetWorld()); It; ++It) {
      const auto* Event = Cast<AGloamFXEvent>(*It);
      Count += Event && Event->mTemplate && Event->mTemplate->GetName() == _Template;
    }
    return Count;
  }

  UGloamFocusVisionSoundFxManager* Sounds = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
};

// With RepeatTime 2, the tick at 1 is too early and the one at 2.5 plays. Idle and 900 units away,
// the NPC is flagged out of range at 3 but his record stays until 2.5 + 2 = 4.5, so the tick at
// 4.6 drops it.
TEST_F(FocusVisionSoundsTest, ASpeakerIsHeardAfterTheRepeatTimeAndDroppedOnceIdleOutOfRange) {
  SetNPCFocusSoundState(NPC, FOCUSSOUNDSTATE_Speaking, FName(TEXT("Bone-Head")));
  ASSERT_TRUE(Sounds->FindRecord(NPC));
  TickAt(1.f);
  EXPECT_EQ(Played(TEXT("Attention1")), 0) << "not yet the repeat time since 0";
  TickAt(2.5f);
  EXPECT_EQ(Played(TEXT("Attention1")), 1);
  SetNPCFocusSoundIdle(NPC);
  NPC->SetLocation(FVector(900, 0, 90));
  TickAt(3.f);
  ASSERT_TRUE(Sounds->FindRecord(NPC)) << "out of range, still tracked";
  EXPECT_FALSE(Sounds->FindRecord(NPC)->RecordFlags & FGloamFocusSoundRecord::RECORD_InRange);
  TickAt(4.6f);
  EXPECT_FALSE(Sounds->FindRecord(NPC)) << "the repeat time after its last sound";
}

TEST_F(FocusVisionSoundsTest, AFootstepReArmsTheNoticeOnlyOfATrackedNPCInRange) {
  SetNPCFocusSoundState(NPC, FOCUSSOUNDSTATE_Notice, FName(TEXT("Bone-L-Foot")));
  EXPECT_FALSE(Sounds->FindRecord(NPC)) << "untracked";
  // Unlike the notice, this state creates a record for an untracked NPC. The tick after it handles
  // him at 300 units, so the second notice finds him tracked and in range.
  SetNPCFocusSoundState(NPC, FOCUSSOUNDSTATE_CritterReaction, NAME_None);
  TickAt(1.f);
  SetNPCFocusSoundIdle(NPC);
  SetNPCFocusSoundState(NPC, FOCUSSOUNDSTATE_Notice, FName(TEXT("Bone-L-Foot")));
  ASSERT_TRUE(Sounds->FindRecord(NPC));
  EXPECT_EQ(Sounds->FindRecord(NPC)->State, FOCUSSOUNDSTATE_Notice);
  TickAt(1.5f);
  EXPECT_EQ(Played(TEXT("Notice")), 1);
  // A notice is played once: sounding it returns the record to idle.
  EXPECT_EQ(Sounds->FindRecord(NPC)->State, FOCUSSOUNDSTATE_Idle);
  // The foot's sound point keeps the foot's place at the NPC's feet height.
  const FVector Point = UGloamFocusVisionSoundFxManager::GetSoundPoint(NPC, FName(TEXT("Bone-L-Foot")));
  // CollisionHeight is half the cylinder's height and Location is its centre, so the difference is
  // the level of the feet.
  EXPECT_FLOAT_EQ(Point.Z, NPC->Location.Z - NPC->CylinderComponent->CollisionHeight);
}

TEST_F(FocusVisionSoundsTest, NoRecordSurvivesACheckpointLoadAndASaveKeepsThemWithoutTheirSocket) {
  SetNPCFocusSoundState(NPC, FOCUSSOUNDSTATE_Speaking, FName(TEXT("Bone-Head")));
  TickAt(2.5f);
  // Copied by value because PreLoadCheckpoint empties the records, after which a pointer from
  // FindRecord would no longer be valid.
  const FGloamFocusSoundRecord Saved = *Sounds->FindRecord(NPC);

  // A save game with the NPC at index 1 of its object table.
  struct FTableWriter : FMemoryWriter {
    FTableWriter(TArray<BYTE>& _Bytes, UObject* _Object) : FMemoryWriter(_Bytes, TRUE), Object(_Object) {}
    // Object references are written as a table index: 1 for the NPC and 0 for anything else, null
    // included. The reader below must use the same mapping, or the record would come back under no
    // NPC.
    FArchive& operator<<(UObject*& _Value) override {
      INT Index = _Value == Object ? 1 : 0;
      return *this << Index;
    }
    UObject* Object;
  };
  struct FTableReader : FMemoryReader {
    FTableReader(const TArray<BYTE>& _Bytes, UObject* _Object) : FMemoryReader(_Bytes, TRUE), Object(_Object) {}
    FArchive& operator<<(UObject*& _Value) override {
      INT Index = 0;
      *this << Index;
      _Value = Index == 1 ? Object : nullptr;
      return *this;
    }
    UObject* Object;
  };
  TArray<BYTE> Bytes;
  FTableWriter Writer(Bytes, NPC);
  Sounds->Serialize(Writer);

  Sounds->PreLoadCheckpoint();
  EXPECT_EQ(Sounds->mRecords.Num(), 0);
  EXPECT_FALSE(Sounds->IsActive());

  FTableReader Reader(Bytes, NPC);
  // The same Serialize call both saves and loads, depending on the archive. Loading happens after
  // the records were cleared, so what is found below can come only from the bytes.
  Sounds->Serialize(Reader);
  ASSERT_FALSE(Reader.IsError());
  const FGloamFocusSoundRecord* Loaded = Sounds->FindRecord(NPC);
  ASSERT_TRUE(Loaded);
  EXPECT_EQ(Loaded->State, Saved.State);
  EXPECT_FLOAT_EQ(Loaded->LastTime, Saved.LastTime);
  EXPECT_EQ(Loaded->RecordFlags, Saved.RecordFlags);
  EXPECT_EQ(Loaded->SoundSocket, NAME_None) << "the socket is not stored";
}

}  // namespace
