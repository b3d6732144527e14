// The Freak's weakness, alert cut and engage range, and the boss's phases, tricks, set-up and
// per-difficulty settings, on pawns spawned into a bare world (the test map has neither).
#include "GameStateMachineBase.h"
#include "GloamAIActor.h"
#include "GloamAIRVKLightSource.h"
#include "GloamAISchmittTrigger.h"
#include "GloamCameraAnimComponent.h"
#include "GloamDifficultyManager.h"
#include "GloamElements.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_RVK.h"
#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "UnController.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "WorldLifeTestSupport.h"

namespace {

// An empty camera state whose type id is all that matters. The hero's camera component is told to
// test for this id, so a machine resting in the state makes the camera count as active.
class FFreakTestCameraState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FFreakTestCameraState(FGameStateMachine& _Machine, QWORD /*_Context*/) : FGameState(_Machine) {}
};

// Spawns Freaks and bosses under a plain controller and sets their definition, health and settings
// by hand. A test then calls single steps such as UpdatePhase or TickSpecial itself instead of
// ticking the level, so what changes comes from the call under test. Script events are wired to
// the boss by hand and read through TakeImpulses.
class FreakAndBossTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Main = ConstructObject<USequence>(Level->GetLevel(), FName(TEXT("Main_Sequence")));
    Level->GetLevel()->GameSequences.AddItem(Main);
  }
  void TearDown() override {
    // The component only borrows the address of CameraMachine, which belongs to this fixture.
    // Clearing it first keeps the world's teardown from using the machine through the hero.
    if (Hero && Hero->mCameraAnimComponent) Hero->mCameraAnimComponent->mStateMachine = nullptr;
    FWorldLifeTest::TearDown();
  }
  template <class T> T* Spawn(const FVector& _At) {
    return Cast<T>(Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, T::StaticClass(), AController::StaticClass()));
  }
  // A Freak of health HealthMax 100 with a Freak definition of the threshold.
  AGloamPawn_Freak* SpawnFreak(FLOAT _Threshold) {
    auto* Freak = Spawn<AGloamPawn_Freak>(FVector(0.f, 0.f, 100.f));
    auto* Definition = ConstructObject<UGloamNPCDefinitionFreak>(Freak);
    Definition->mWeakenedThreshold = _Threshold;
    Freak->mNPCDefinition = Definition;
    // A maximum of 100 lets thresholds be read as percentages: 0.3 means 30 health.
    Freak->HealthMax = 100;
    Freak->Health = 100;
    return Freak;
  }
  // The hero, his camera state active (the test his camera-inactive query answers false to).
  void SpawnHeroWithActiveCamera() {
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(2000.f, 0.f, 100.f), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Hero->mCameraAnimComponent = ConstructObject<UGloamCameraAnimComponent>(Hero);
    Hero->mCameraAnimComponent->mStateMachine = &CameraMachine;
    // Must be the id of the state the machine starts in on the next line, or the hero's camera
    // would count as inactive and the last assertion here would fail.
    Hero->mCameraAnimComponent->mTestedStateTypeId = FFreakTestCameraState::StaticStateTypeId();
    CameraMachine.Start(FGameStateMachineDesc{&ConstructGameState<FFreakTestCameraState>}, nullptr, 1024);
    ASSERT_FALSE(Hero->IsCameraStateInactive());
  }
  // An event of the class on the boss, in the level's script.
  template <class T> T* AddBossEvent(AGloamPawn_RVK* _Boss) {
    T* Event = ConstructObject<T>(Main);
    // The event is entered by hand in both places: the sequence that holds it and the boss's list
    // of events that can fire.
    Event->ParentSequence = Main;
    Event->Originator = _Boss;
    Main->SequenceObjects.AddItem(Event);
    _Boss->GeneratedEvents.AddItem(Event);
    return Event;
  }
  // The outputs that carry an impulse, lowest first, and clears them.
  static TArray<INT> TakeImpulses(USequenceOp* _Op) {
    TArray<INT> Out;
    for (INT Index = 0; Index < _Op->OutputLinks.Num(); ++Index) {
      if (_Op->OutputLinks(Index).bHasImpulse) Out.AddItem(Index);
      // Clearing while reading means that a later call reports just the impulses fired since this
      // one, so a test can check several steps on the same event.
      _Op->OutputLinks(Index).bHasImpulse = 0;
    }
    return Out;
  }
  AGloamPawn_RVK* SpawnBoss(FLOAT _SecondThreshold) {
    auto* Boss = Spawn<AGloamPawn_RVK>(FVector(400.f, 0.f, 100.f));
    Boss->mFightSettings = ConstructObject<UGloamAIRVKFightSettings>(Boss);
    // The threshold of record 1 decides when phase 0 ends. Phase 2 needs no value here; the tests
    // reach it with no health left.
    Boss->mFightSettings->mPhaseSettings[1].mHealthThreshold = _SecondThreshold;
    Boss->HealthMax = 100;
    Boss->Health = 100;
    return Boss;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  USequence* Main = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  FGameStateMachine CameraMachine;
};

TEST_F(FreakAndBossTest, AFreakIsWeakenedFromExactlyItsThresholdShareOfItsHealthDown) {
  AGloamPawn_Freak* Freak = SpawnFreak(0.3f);
  ASSERT_NE(Freak, nullptr);
  // With a threshold of 0.3 the limit is 30 health, and the limit itself counts: 31 is not
  // weakened, 30 is.
  const struct {
    INT Health;
    UBOOL bWeakened;
  } Cases[] = {{31, FALSE}, {30, TRUE}, {0, TRUE}};
  for (const auto& Case : Cases) {
    Freak->Health = Case.Health;
    EXPECT_EQ(Freak->IsWithinFreakThreshold(), Case.bWeakened) << Case.Health;
  }
  Freak->Health = 100;
  Freak->mFreakFlags |= AGloamPawn_Freak::FREAKFLAG_WeakenedLatched;
  EXPECT_TRUE(Freak->IsWithinFreakThreshold()) << "latched for good";
  // The definition is checked ahead of the latch: the flag is still set, yet a plain NPC
  // definition gives FALSE.
  Freak->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Freak);
  EXPECT_FALSE(Freak->IsWithinFreakThreshold()) << "without a Freak definition never weakened";
}

TEST_F(FreakAndBossTest, TheFirstWeakeningLatchesAndSwitchesItsFirstTriggersOff) {
  AGloamPawn_Freak* Freak = SpawnFreak(0.5f);
  ASSERT_NE(Freak, nullptr);
  // Creates the alert and perception triggers; index 0 of each set is what the first weakening
  // switches off.
  Freak->mAlertData.CreateTriggerSets(Freak);
  UGloamAISchmittTrigger* Alert = Freak->mAlertData.mAlertTriggers[0];
  UGloamAISchmittTrigger* Perception = Freak->mAlertData.mPerceptionTriggers[0];
  ASSERT_TRUE(Alert && Perception);
  Freak->mAIFlags |= 0x400;
  // Reaching the upper threshold switches a trigger on. Both must be on beforehand, or finding
  // them off after the tick would prove nothing.
  Alert->SetValue(Alert->mUpperThreshold);
  Perception->SetValue(Perception->mUpperThreshold);
  ASSERT_TRUE(Alert->mbOn && Perception->mbOn);
  // 40 lies below the limit of 50, so the next tick finds the Freak weakened for the first time
  // and sets the latch.
  Freak->Health = 40;
  Freak->TickSpecial(0.1f);
  EXPECT_TRUE(Freak->mFreakFlags & AGloamPawn_Freak::FREAKFLAG_WeakenedLatched);
  EXPECT_FALSE(Freak->mFreakFlags & AGloamPawn_Freak::FREAKFLAG_WeakenedHighlightPending) << "the highlight's chance is this update";
  EXPECT_FALSE(Alert->mbOn);
  EXPECT_FALSE(Perception->mbOn);
  Freak->Health = 100;
  EXPECT_TRUE(Freak->IsWithinFreakThreshold()) << "healed, still weakened";
}

TEST_F(FreakAndBossTest, EachSwitchOnOfTheFirstAlertIsCutBackOnceInTheSameUpdate) {
  // A threshold of 0 at full health keeps the Freak from being weakened, which would switch the
  // same trigger off and hide the cut.
  AGloamPawn_Freak* Freak = SpawnFreak(0.f);
  ASSERT_NE(Freak, nullptr);
  auto* Alert = ConstructObject<UGloamAISchmittTrigger>(Freak);
  Alert->mUpperThreshold = 1.f;
  Alert->mLowerThreshold = 0.3f;
  Freak->mAlertData.mAlertTriggers[0] = Alert;
  // The cut works in two steps: a tick that finds the trigger off arms it, and a later tick that
  // finds it on cuts the value and uses the arming up.
  Freak->TickSpecial(0.1f);
  ASSERT_TRUE(Freak->mFreakFlags & AGloamPawn_Freak::FREAKFLAG_AlertCutArmed) << "off: armed";

  Alert->SetValue(1.f);
  Freak->TickSpecial(0.1f);
  EXPECT_FLOAT_EQ(Alert->mValue, 0.35f);
  // The cut leaves 0.35, just above the lower threshold of 0.3. The trigger never goes off, so
  // nothing arms again and the next value of 1 is left alone.
  EXPECT_TRUE(Alert->mbOn) << "above its lower threshold it stays on";
  Alert->SetValue(1.f);
  Freak->TickSpecial(0.1f);
  EXPECT_FLOAT_EQ(Alert->mValue, 1.f) << "not again while it stayed on";

  Alert->SetValue(0.f);
  // This tick sees the trigger off and arms the cut again. Without it the rise to 1 below would
  // not be cut.
  Freak->TickSpecial(0.1f);
  Alert->SetValue(1.f);
  Freak->TickSpecial(0.1f);
  EXPECT_FLOAT_EQ(Alert->mValue, 0.35f) << "cut again after it was off";
}

TEST_F(FreakAndBossTest, AFreakThatIsNotWeakenedEngagesBelow700UnitsWhileTheHeroCameraIsActive) {
  AGloamPawn_Freak* Freak = SpawnFreak(0.3f);
  ASSERT_NE(Freak, nullptr);
  const FVector At699 = Freak->Location + FVector(699.f, 0.f, 0.f);
  // The limit is exclusive: 699 units is in range, 700 is not.
  const FVector At700 = Freak->Location + FVector(700.f, 0.f, 0.f);
  EXPECT_FALSE(Freak->IsInEngageRange(At699, FALSE)) << "no hero";
  SpawnHeroWithActiveCamera();
  // The Freak works from its own hero pointer, so the hero has to be assigned to it here.
  Freak->mHero = Hero;
  EXPECT_TRUE(Freak->IsInEngageRange(At699, FALSE));
  EXPECT_FALSE(Freak->IsInEngageRange(At700, FALSE));
  // 10 is below the limit of 30, so the Freak is weakened and the distance accepted a moment ago
  // is now refused.
  Freak->Health = 10;
  EXPECT_FALSE(Freak->IsInEngageRange(At699, FALSE)) << "weakened";
}

TEST_F(FreakAndBossTest, AFreakCountsAsInASpecialStateOnlyIn2And3AndIn6WhenAskedTo) {
  AGloamPawn_Freak* Freak = SpawnFreak(0.3f);
  ASSERT_NE(Freak, nullptr);
  // Without the flag just 2 and 3 count. State 6 is in the list to show that it needs the flag set
  // below.
  for (BYTE State : {2, 3, 6, 8, 16, 21, 22}) {
    Freak->mOverrideState = State;
    EXPECT_EQ(Freak->IsInSpecialState(), State == 2 || State == 3) << (INT)State;
  }
  Freak->mFreakFlags |= AGloamPawn_Freak::FREAKFLAG_SpecialStateCounts;
  Freak->mOverrideState = 6;
  EXPECT_TRUE(Freak->IsInSpecialState());
  // Counting as in a special state also makes the Freak turn this event kind down.
  EXPECT_FALSE(Freak->AcceptsEventKind(1));
}

TEST_F(FreakAndBossTest, TheBossPhaseRisesByHealthOrByForceAndFiresThePhaseEventOnItsLink) {
  AGloamPawn_RVK* Boss = SpawnBoss(0.5f);
  ASSERT_NE(Boss, nullptr);
  auto* Changed = AddBossEvent<UGloamSeqEvt_RVK_PhaseChanged>(Boss);

  // 50 of 100 is exactly 0.5, and the share has to fall below the threshold, so 49 is the first
  // health that changes the phase.
  Boss->Health = 50;
  EXPECT_FALSE(Boss->UpdatePhase()) << "at the threshold: phase 0";
  EXPECT_EQ(TakeImpulses(Changed).Num(), 0);
  Boss->Health = 49;
  EXPECT_TRUE(Boss->UpdatePhase());
  EXPECT_EQ(Boss->mPhase, 1);
  // The output is the new phase minus 1: entering phase 1 fires output 0, and entering phase 2
  // fires output 1.
  EXPECT_EQ(TakeImpulses(Changed), TArray<INT>({0}));

  // A forced phase equal to his stays asked for; the computed phase applies.
  Boss->mForcedPhase = 1;
  Boss->Health = 0;
  EXPECT_TRUE(Boss->UpdatePhase());
  EXPECT_EQ(Boss->mPhase, 2);
  EXPECT_EQ(TakeImpulses(Changed), TArray<INT>({1}));

  // Below his phase: used up, nothing changes.
  Boss->ForcePhase(1);
  EXPECT_EQ(Boss->mPhase, 2);
  // The request for phase 1 is dropped, not kept for later, and no event goes out because the
  // phase did not change.
  EXPECT_EQ(Boss->mForcedPhase, 3);
  EXPECT_EQ(TakeImpulses(Changed).Num(), 0);
}

TEST_F(FreakAndBossTest, AMaximumHealthNotAbove0CountsAsNoHealthLeft) {
  AGloamPawn_RVK* Boss = SpawnBoss(0.5f);
  ASSERT_NE(Boss, nullptr);
  // A maximum of 0 must not be divided by. The share counts as 0 although Health is 50, and the
  // boss goes from phase 0 straight to 2.
  Boss->HealthMax = 0;
  Boss->Health = 50;
  EXPECT_TRUE(Boss->UpdatePhase());
  EXPECT_EQ(Boss->mPhase, 2);
}

TEST_F(FreakAndBossTest, ATrickFiresItsAdaptedEventOnceAndTricksOutsideTheBitSetAreRefused) {
  AGloamPawn_RVK* Boss = SpawnBoss(0.5f);
  ASSERT_NE(Boss, nullptr);
  auto* Adapted = AddBossEvent<UGloamSeqEvt_RVK_AdaptedToTrick>(Boss);
  EXPECT_TRUE(Boss->AdaptToTrick(5));
  // The output index is the trick number itself, unlike the phase event, which subtracts 1.
  EXPECT_EQ(TakeImpulses(Adapted), TArray<INT>({5}));
  EXPECT_FALSE(Boss->AdaptToTrick(5));
  EXPECT_EQ(TakeImpulses(Adapted).Num(), 0) << "no second event";
  // The adapted tricks are kept in 32 bits, so valid numbers run from 0 to 31. 32 is the first one
  // too high.
  for (INT Trick : {-1, 32, 200}) EXPECT_FALSE(Boss->AdaptToTrick(Trick)) << Trick;
  EXPECT_EQ(Boss->mAdaptedTricks, 1u << 5);

  // The trick a hit is.
  const struct {
    DWORD Types;
    const TCHAR* Item;
    INT Trick;
  } Cases[] = {{0x1000 | 0x8 | 0x200, TEXT("Consumables_ChokeArrow"), 2}, {0, TEXT("Consumables_ChokeArrow"), 3},
               {0, TEXT("Consumables_PhosphorusArrow"), 8},         {0x8 | 0x200 | 0x800, nullptr, 5},
               {0x8 | 0x800 | 0x400, nullptr, 6},                     {0x8 | 0x400, nullptr, 7},
               {0x200, nullptr, -1},                                  {0x8, nullptr, -1}};
  // Type bits and weapon name both take part: the choke arrow is trick 2 with bits 0x1208 but
  // trick 3 without any. Among the hits without an item, 0x400 with 0x800 gives 6 and without it
  // 7. A single 0x8 or 0x200 is no trick and gives -1, a number AdaptToTrick refuses.
  for (const auto& Case : Cases) {
    FGloamHitDescription Hit;
    Hit.SetHitTypes(Case.Types);
    if (Case.Item) Hit.WeaponId = FName(Case.Item);
    EXPECT_EQ(AGloamPawn_RVK::GetHitTrick(Hit), Case.Trick) << Case.Types;
  }
}

TEST_F(FreakAndBossTest, TheBossSetUpRepeatedUntilHeIsReadySpawnsOneHotspot) {
  AGloamPawn_RVK* Boss = SpawnBoss(0.5f);
  ASSERT_NE(Boss, nullptr);
  Boss->mFightSettings->mLightOutTime = 4.f;
  // His AI is not initialised: the NPC's step answers FALSE and the engine tries again.
  Boss->Controller = nullptr;
  // The trigger is supplied beforehand, so the set-up fills in the values of an existing one.
  Boss->mLightOutTrigger = ConstructObject<UGloamAISchmittTrigger>(Boss);
  // The answer is ignored, as it is expected to be FALSE. The boss's own part of the set-up still
  // runs on every attempt, so it has to be repeatable.
  Boss->IsReadyForInitialization();
  AGloamHotspot* First = Boss->mHotspot;
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->Owner, Boss);
  Boss->IsReadyForInitialization();
  EXPECT_EQ(Boss->mHotspot, First);
  INT Hotspots = 0;
  // Counts the live hotspots in the level. The pointer check above would not notice a second one
  // that was spawned and then forgotten.
  for (AActor* Actor : Level->GetLevel()->Actors) Hotspots += Cast<AGloamHotspot>(Actor) && !Actor->IsPendingKillActor();
  EXPECT_EQ(Hotspots, 1);
  EXPECT_EQ(Boss->mLightOutTrigger->mUpperThreshold, 4.f);
  // The light-out time becomes the upper threshold and the value falls at a rate of 1, so a value
  // of 4 takes 4 seconds to drain to 0.
  EXPECT_EQ(Boss->mLightOutTrigger->mRate, -1.f);
  EXPECT_FALSE(Boss->mLightOutTrigger->mbOn);
}

TEST_F(FreakAndBossTest, TheBossTakesHisPerDifficultySettingsFromThePhaseEntryAndNoneWhenItLacksTheLevel) {
  AGloamPawn_RVK* Boss = SpawnBoss(0.5f);
  ASSERT_NE(Boss, nullptr);
  // From here on this local hides the fixture's level of the same name, so nothing more can be
  // spawned through it in this test.
  const INT Level = GetCurrentDifficultyIndex();
  ASSERT_GE(Level, 0);
  // Fills the lists up to and including the current difficulty, whatever it is: at index 2 each
  // list gets three entries.
  for (INT Index = 0; Index <= Level; ++Index) {
    Boss->mFightSettings->mPhaseSettings[0].mDifficultyEntries.AddItem(FGloamRVKDifficultyEntry{0.1f});
    Boss->mFightSettings->mPhaseSettings[1].mDifficultyEntries.AddItem(FGloamRVKDifficultyEntry{0.9f});
  }
  const struct {
    BYTE Phase;
    FLOAT Chance;
  } Cases[] = {{0, 0.1f}, {1, 0.9f}, {2, 0.9f}};
  // Phase 2 has no record of its own and reads record 1, which is why it expects 0.9 as well.
  for (const auto& Case : Cases) {
    Boss->mPhase = Case.Phase;
    ASSERT_NE(Boss->GetBossDifficultySettings(), nullptr) << (INT)Case.Phase;
    EXPECT_EQ(Boss->GetBossDifficultySettings()->mAttackChance, Case.Chance) << (INT)Case.Phase;
  }

  // Their data, or the definition's where the settings have none for the level.
  auto* Definition = ConstructObject<UGloamNPCDefinition>(Boss);
  Definition->mDefaultData = ConstructObject<UGloamNPCDataSet>(Definition);
  Boss->mNPCDefinition = Definition;
  auto* PhaseData = ConstructObject<UGloamNPCDataSet>(Boss);
  Boss->mFightSettings->mPhaseSettings[1].mDifficultyEntries(Level).mData = PhaseData;
  // The phase is still 2 from the loop above, so the entry just changed in record 1 is the one in
  // use.
  EXPECT_EQ(Boss->GetNPCData(), PhaseData);
  // With the list empty there is no entry for this difficulty. The settings lookup gives null, and
  // the data falls back to the definition's default.
  Boss->mFightSettings->mPhaseSettings[1].mDifficultyEntries.Empty();
  EXPECT_EQ(Boss->GetBossDifficultySettings(), nullptr);
  EXPECT_EQ(Boss->GetNPCData(), Definition->mDefaultData);
}

// What reaches his light's probe through the element grid: by its settings' flag word 0x80 puts
// the light out always, 0x100 only while it is lit or still out; out, it stays out for LightOutTime.
// His skinning's body set-up, on a mesh of his own.
void GiveBody(AGloamPawn_RVK* _Boss) {
  // The mesh is made just once, but the set-up below runs on every call. A second call therefore
  // repeats the set-up on the same mesh.
  if (!_Boss->Mesh) {
    _Boss->Mesh = ConstructObject<USkeletalMeshComponent>(_Boss);
    _Boss->AttachComponent(_Boss->Mesh);
  }
  _Boss->OnBodyMeshSetUp(_Boss->Mesh);
}

TEST_F(FreakAndBossTest, AnElementAtHisLightsProbePutsTheLightOutByItsSettingsFlags) {
  UGloamElementInteractionManager* Grid = UGloamElementInteractionManager::GetCurrent();
  ASSERT_NE(Grid, nullptr);
  Grid->mSettings = ConstructObject<UGloamElementInteractionSettings>(Grid);
  // His class's defaults bring the light, as his content does.
  auto* Defaults = AGloamPawn_RVK::StaticClass()->GetDefaultObject<AGloamPawn_RVK>();
  // The class defaults are shared by every boss created afterwards, so the old template is kept
  // here and put back at the end of the test.
  AGloamAIRVKLightSource* const SavedTemplate = Defaults->mLightSourceTemplate;
  Defaults->mLightSourceTemplate = ConstructObject<AGloamAIRVKLightSource>(Level->GetPackage(), NAME_None, RF_ArchetypeObject);
  // The index ties two places together: the settings entry that holds the flags and the counter
  // raised in the grid change.
  constexpr INT Water = 7;
  const struct {
    DWORD Flags;
    UBOOL bLit;
    UBOOL bStillOut;
    UBOOL bPutOut;
  } Cases[] = {
      {0x80, TRUE, FALSE, TRUE},   {0x80, FALSE, FALSE, TRUE},  {0x100, TRUE, FALSE, TRUE},
      {0x100, FALSE, TRUE, TRUE},  {0x100, FALSE, FALSE, FALSE}, {0x40, TRUE, FALSE, FALSE},
  };
  FLOAT X = 400.f;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "flags " << Case.Flags << " lit " << Case.bLit << " still out " << Case.bStillOut);
    Grid->mSettings->mEntries[Water].Hits.Bits = Case.Flags;
    // Each case gets a new boss 300 units further on, so that he starts without the light state or
    // element of the case before.
    auto* Boss = Spawn<AGloamPawn_RVK>(FVector(X += 300.f, 0.f, 100.f));
    ASSERT_NE(Boss, nullptr);
    Boss->mFightSettings = ConstructObject<UGloamAIRVKFightSettings>(Boss);
    Boss->mFightSettings->mLightOutTime = 4.f;
    // Prepares the light-out trigger with its threshold of 4, which the still-out case below needs
    // in order to switch it on.
    Boss->IsReadyForInitialization();
    EXPECT_EQ(Boss->mLightSource, nullptr) << "his light comes with his body";
    GiveBody(Boss);
    ASSERT_NE(Boss->mLightSource, nullptr);
    ASSERT_NE(Boss->mElementProbe, nullptr);
    ASSERT_GE(Boss->mLightProbeIndex, 0);
    Boss->mLightSource->SetLightEnabled(Case.bLit);
    if (Case.bStillOut) {
      Boss->mLightOutTrigger->SetValue(4.f);
      // Draining for one second takes the value from 4 to 3, so finding 4 at the end proves that
      // the element restarted the full time.
      Boss->mLightOutTrigger->Tick(1.f);
      ASSERT_TRUE(Boss->mLightOutTrigger->mbOn);
    }
    Grid->Tick(0.f);
    TArray<FGloamElementCellCoords> Cells;
    // The change is aimed at the one cell that holds the light's probe, read after the grid has
    // ticked with this boss present.
    Cells.AddItem(Boss->mElementProbe->mProbes[Boss->mLightProbeIndex].mCell);
    FGloamElementChange Change;
    Change.Counters[Water] = 1;
    ASSERT_TRUE(Grid->QueueChange(Cells, Change));
    // The order matters: the grid first applies the queued change, and the probe then picks it up
    // and passes it on to the boss.
    Grid->Tick(0.f);
    Boss->mElementProbe->Tick(0.f);
    // The light is on afterwards just where it was lit and the flags did not put it out, as with
    // 0x40.
    EXPECT_EQ(Boss->IsLightOn(), Case.bLit && !Case.bPutOut);
    // A light that was already out keeps its trigger on, and one put out in the dark by 0x80 gets
    // it switched on too.
    EXPECT_EQ((UBOOL)Boss->mLightOutTrigger->mbOn, Case.bPutOut || Case.bStillOut);
    if (Case.bPutOut) { EXPECT_EQ(Boss->mLightOutTrigger->mValue, 4.f); }
  }
  // A second body set-up gives a second light.
  auto* Boss = Spawn<AGloamPawn_RVK>(FVector(X += 300.f, 0.f, 100.f));
  ASSERT_NE(Boss, nullptr);
  GiveBody(Boss);
  AGloamAIRVKLightSource* First = Boss->mLightSource;
  GiveBody(Boss);
  EXPECT_TRUE(First && Boss->mLightSource && Boss->mLightSource != First);
  Defaults->mLightSourceTemplate = SavedTemplate;
}

TEST_F(FreakAndBossTest, ShotsCountDownToZeroAndTheCooldownRunsWhilePositive) {
  AGloamPawn_RVK* Boss = SpawnBoss(0.5f);
  ASSERT_NE(Boss, nullptr);
  Boss->CountShot();
  EXPECT_EQ(Boss->mShotCounter, 0);
  Boss->mShotCooldownPeriod = 0.5f;
  Boss->RestartShotCooldown();
  EXPECT_TRUE(Boss->HasShotCooldown());
  Boss->TickSpecial(0.3f);
  // The first tick leaves 0.2, still positive, so this one subtracts its full 0.3 and ends at
  // -0.1. From there the cool-down no longer runs, as the third tick shows.
  Boss->TickSpecial(0.3f);
  EXPECT_FALSE(Boss->HasShotCooldown());
  EXPECT_FLOAT_EQ(Boss->mShotCooldown, -0.1f) << "it may end below 0";
  Boss->TickSpecial(0.3f);
  EXPECT_FLOAT_EQ(Boss->mShotCooldown, -0.1f);
}

}  // namespace

TEST_F(FreakAndBossTest, OverrideState6IsDeadNotCrippledAndOnlyAFreakLiesInert) {
  AGloamPawn_Freak* Freak = SpawnFreak(0.5f);
  auto* NPC = Spawn<AGloamPawn_NPC>(FVector(0.f, 300.f, 100.f));
  ASSERT_TRUE(Freak && NPC);
  for (AGloamPawn_NPC* Pawn : {(AGloamPawn_NPC*)Freak, NPC}) {
    Pawn->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
    // Lying inert needs this physics mode as well as the dead state: the same Freak set to falling
    // below is not inert.
    Pawn->SetPhysics(PHYS_None);
    EXPECT_TRUE(Pawn->IsDead());
    EXPECT_FALSE(Pawn->IsCrippled());
  }
  EXPECT_TRUE(Freak->IsFreakInertState());
  EXPECT_FALSE(NPC->IsFreakInertState());
  Freak->SetPhysics(PHYS_Falling);
  EXPECT_FALSE(Freak->IsFreakInertState()) << "still falling";

  // Dead, his body fades out and is removed once the fade is full and his countdown is over.
  Freak->mDeathCountdown = 2.5f;
  // Three ticks make 1.5 s, and the fourth fills the fade at 2 s with 0.5 s of the countdown left.
  // The fifth brings the countdown to 0, and with both conditions met the body is removed.
  for (INT Tick = 0; Tick < 3; ++Tick) Freak->TickSpecial(0.5f);
  EXPECT_FALSE(Freak->IsPendingKillActor()) << "still fading";
  Freak->TickSpecial(0.5f);
  EXPECT_FLOAT_EQ(Freak->mDeathValue, 1.f);
  EXPECT_FALSE(Freak->IsPendingKillActor()) << "faded out, his countdown still running";
  Freak->TickSpecial(0.5f);
  EXPECT_TRUE(Freak->IsPendingKillActor());

  // The countdown runs down with his tick while positive.
  NPC->mCountdown = 0.05f;
  EXPECT_TRUE(NPC->IsCountdownActive());
  // The step of 0.1 is longer than the 0.05 left, so a single tick ends the countdown.
  NPC->TickSpecial(0.1f);
  EXPECT_FALSE(NPC->IsCountdownActive());
}
