// The NPC pawn's perception: the staggered vision pass and the running state it leaves alone, the
// stimuli made of what was sensed and heard, the sensing answers, the configuration lists, the
// deferred notices, bumps, environment points and the override state.
#include "NPCPerceptionTestSupport.h"
#include "WorldLifeTestSupport.h"

#include "GloamAIActor.h"
#include "GloamAIContainerManager.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamCritterBase.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnRandom.h"
#include "UnWorldInfo.h"

#include <cstring>

// Senses every target it is offered with a fixed value, and any point while mbSensePoints is set.
class UTestPerceptionSensor : public UGloamAISensor {
  DECLARE_CLASS(UTestPerceptionSensor, UGloamAISensor, 0, NPCPerceptionTest)

public:
  // The value goes into the sensed entry unchanged, so a test that passes 0.5 reads 0.5 back as
  // the strength of the hero's stimulus. Zero is allowed as well and still produces an entry.
  FLOAT mValue = 1.f;
  BITFIELD mbSensePoints : 1 = 0;
  // Counts calls of Update, whether or not a target was offered or accepted. SensePosition leaves
  // it alone, so a test can tell a point that was sensed from a pass that ran.
  NOT_REFLECTED INT mRuns = 0;

  // Ignores the point and the actor and answers from the flag alone, so with the flag set the
  // first point asked about is already sensed.
  UBOOL SensePosition(UGloamAISensorConfig*, AGloamPawn*, const FMatrix&, const FVector&, AActor*,
                      FGloamAISensorMemo*) override {
    return mbSensePoints;
  }
  // The run is counted before the targets are looked at, so an empty list still counts as a run.
  // Null targets and those ShouldSkipTarget turns down add nothing. The result is 2 once at least
  // one target was added, even with a value of 0, and 0 otherwise.
  INT Update(FLOAT, AGloamPawn* _Npc, const FMatrix&, const TArray<AActor*>& _Targets,
             FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll, UGloamAISensorConfig* _Config) override {
    ++mRuns;
    INT Result = 0;
    for (AActor* Target : _Targets) {
      if (!Target || ShouldSkipTarget(Target, _Config, _bSenseAll, _Npc, _SensedActors)) continue;
      AddSensedActor(Target, Target->Location, mValue, _SensedActors, _Config->mSenseKind);
      Result = 2;
    }
    return Result;
  }
};
IMPLEMENT_CLASS(UTestPerceptionSensor) {
  PROPERTY(mValue);
  PROPERTY_BOOL(mbSensePoints);
}

class NPCPerceptionTest : public FWorldLifeTest {
protected:
  // The base set-up comes first because the game, the level and the pawns depend on it. The hero
  // stands 500 units along X from the NPC at the same height. The recorder is attached last, after
  // the NPC has its definition and sense mode, so a test starts with what the NPC sends from then
  // on.
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The test sensor's class has to be registered before Sensor() constructs an object of it.
    UObject::StaticRegisterNativePackage(TEXT("NPCPerceptionTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestPerceptionSensor>(); });
    // GFrameCounter is global and the tests overwrite it with their own frame numbers, so its
    // value is kept here for TearDown.
    SavedFrame = GFrameCounter;
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_NE(Manager, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(500.f, 0.f, 100.f), 34.f, 86.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(NPC && Hero);
    NPC->Health = 100;
    Manager->mHero = Hero;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    NPC->mSenseMode = 1;
    Events = UNPCEventRecorder::ListenTo(NPC);
  }
  void TearDown() override {
    GFrameCounter = SavedFrame;
    FWorldLifeTest::TearDown();
  }

  // Appends straight to the NPC's working list, so nothing is sorted here; ordering by priority
  // belongs to RebuildSensorLists. The flags are assigned whole, which leaves the configuration
  // enabled and not yet sensing. The kind is the number a test later passes to IsSensedBy.
  UGloamAISensorConfig* AddConfig(UTestPerceptionSensor* _Sensor, BYTE _Kind, FLOAT _Priority = 0.f) {
    auto* Config = ConstructObject<UGloamAISensorConfig>(NPC);
    Config->mConfigFlags = UGloamAISensorConfig::bEnabled;
    Config->mSenseKind = _Kind;
    Config->mPriority = _Priority;
    Config->mSensor = _Sensor;
    NPC->mSensorConfigs.AddItem(Config);
    return Config;
  }
  UTestPerceptionSensor* Sensor(FLOAT _Value) {
    auto* Made = ConstructObject<UTestPerceptionSensor>(NPC);
    Made->mValue = _Value;
    return Made;
  }
  // One frame of the perception.
  void Frame(FLOAT _DeltaSeconds = 0.1f) {
    // The pass runs before the counter moves, so after setting the counter to 30 the first call is
    // frame 30 and the second is frame 31. World time does not advance here; tests that depend on
    // it call SetTime.
    NPC->UpdatePerception(_DeltaSeconds);
    ++GFrameCounter;
  }
  // Writes the world clock directly. No perception runs and the frame counter stays put, so a test
  // can jump many seconds without a vision pass in between.
  void SetTime(FLOAT _Seconds) { NPC->GetWorldInfo()->TimeSeconds = _Seconds; }

  QWORD SavedFrame = 0;
  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UNPCEventRecorder* Events = nullptr;
};

// The six frames are 30 to 35. With period 3 and offset 0 the pass falls on 30 and 33, two runs;
// another offset moves the frames but still leaves two. Periods 1, 0 and -4 all give six runs, so
// a period below 1 must never reach a modulo as it is.
TEST_F(NPCPerceptionTest, TheVisionPassRunsOnOneFrameInItsPeriodAndASmallPeriodCountsAsOne) {
  struct FCase {
    INT Period;
    INT Offset;
    INT Runs;  // of 6 frames starting at frame 30
  } Cases[] = {{3, 0, 2}, {3, 2, 2}, {1, 0, 6}, {0, 0, 6}, {-4, 0, 6}};
  for (const FCase& Case : Cases) {
    // Each case starts with an empty list and a new sensor; otherwise the sensor of the case
    // before would stay configured and its run count would carry over.
    NPC->mSensorConfigs.Empty();
    UTestPerceptionSensor* Eyes = Sensor(0.5f);
    AddConfig(Eyes, 2);
    NPC->mNPCDefinition->mVisionPeriod = Case.Period;
    NPC->mPerceptionFrameOffset = Case.Offset;
    GFrameCounter = 30;
    for (INT i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(Eyes->mRuns, Case.Runs) << Case.Period << " offset " << Case.Offset;
  }
}

TEST_F(NPCPerceptionTest, BetweenVisionFramesTheConfigurationKeepsSensingAndNothingIsSeen) {
  UTestPerceptionSensor* Eyes = Sensor(0.5f);
  UGloamAISensorConfig* Config = AddConfig(Eyes, 2);
  NPC->mNPCDefinition->mVisionPeriod = 3;
  GFrameCounter = 30;
  for (INT i = 0; i < 6; ++i) {
    // Read before the update, and the counter is advanced by hand at the end of the loop instead
    // of through Frame(), so that every expectation in the body refers to the frame that was just
    // processed. Frames 30 and 33 are the vision frames.
    const UBOOL bVisionFrame = GFrameCounter % 3 == 0;
    const size_t Before = Events->StimuliOfType(AISTIMULUS_HeroSeenSenseMode).size();
    NPC->UpdatePerception(0.1f);
    FLOAT Value = -1.f;
    EXPECT_EQ(NPC->IsSensedBy(Hero, 2, Value), bVisionFrame) << GFrameCounter;
    EXPECT_EQ(Events->StimuliOfType(AISTIMULUS_HeroSeenSenseMode).size(), Before + (bVisionFrame ? 1 : 0));
    EXPECT_TRUE(Config->IsSensing()) << "running state kept on frame " << GFrameCounter;
    ++GFrameCounter;
  }
  // The second vision frame, 33, continues the sensing begun on 30 and does not restart it. The
  // four frames between add neither time nor value: all six would have given 0.6 s, while the two
  // vision frames give 0.2 s.
  EXPECT_EQ(Config->mSensingStartFrame, 30u);
  // Two vision frames of 0.1 s and 0.5 each.
  EXPECT_NEAR(Config->mSensedTime, 0.2f, 1e-5f);
  EXPECT_NEAR(Config->mSensedValue, 1.f, 1e-5f);

  const UGloamAIEventStimulus* Seen =
      Cast<UGloamAIEventStimulus>(Events->StimuliOfType(AISTIMULUS_HeroSeenSenseMode).back());
  ASSERT_NE(Seen, nullptr);
  EXPECT_EQ(Seen->mSource, Hero);
  EXPECT_EQ(Seen->mReceiver, NPC);
  EXPECT_FLOAT_EQ(Seen->mStrength, 0.5f);
  EXPECT_EQ(Seen->mSeverity, 1);
  EXPECT_EQ(Seen->mLocation, Hero->Location);
  EXPECT_EQ(NPC->mLastHeroSensedPosition, Hero->Location);
}

// The hero seen every frame makes a sighting stimulus every frame: one of each kind is made once
// and reused, from a new one's values, while nothing keeps it; one its reaction queue still holds
// stays as it is and the next sighting gets a new one.
TEST_F(NPCPerceptionTest, AHeroSightingStimulusIsReusedFromNewValuesWhileNothingKeepsIt) {
  AddConfig(Sensor(0.5f), 2);
  // With a period of 1 every frame is a vision frame, so each Frame() call below makes exactly one
  // sighting to compare.
  NPC->mNPCDefinition->mVisionPeriod = 1;
  // Returns the newest recorded sighting, or null when there is none. The recorder hands out
  // pointers, so comparing two results tells whether the same object was sent again.
  auto Last = [this] {
    const std::vector<UGloamAIEvent*> Seen = Events->StimuliOfType(AISTIMULUS_HeroSeenSenseMode);
    return Seen.empty() ? nullptr : Cast<UGloamAIEventStimulus>(Seen.back());
  };
  Frame();
  UGloamAIEventStimulus* First = Last();
  ASSERT_NE(First, nullptr);
  // What a listener may have written on it.
  First->mDelayCounter = 3;
  // Each of these values differs from what a new stimulus carries, so a field that the reuse
  // forgot to reset would show up in the checks after the next frame.
  First->mFlags = UGloamAIEventStimulus::STIMFLAG_AlsoReportHero;
  First->mRadius = 50.f;
  First->mInstigator = NPC;
  Frame();
  EXPECT_EQ(Last(), First);
  EXPECT_EQ(First->mDelayCounter, 0);
  EXPECT_EQ(First->mFlags, 0u);
  EXPECT_EQ(First->mRadius, 0.f);
  EXPECT_EQ(First->mInstigator, nullptr);
  EXPECT_EQ(First->mSource, Hero);
  EXPECT_EQ(First->mReceiver, NPC);
  EXPECT_EQ(First->mSeverity, 1);
  EXPECT_FLOAT_EQ(First->mStrength, 0.5f);
  EXPECT_EQ(First->mIndex, -1);

  // Putting the stimulus into the event manager's list is what counts as keeping it. That the
  // recorder has already noted it did not prevent the reuse above.
  NPC->mEventManager = ConstructObject<UGloamAIEventManager>(NPC);
  NPC->mEventManager->mStimuli.AddItem(First);
  // The hero is moved so the two sightings have different locations; an overwritten first stimulus
  // would then be noticed.
  Hero->Location += FVector(10.f, 0.f, 0.f);
  Frame();
  UGloamAIEventStimulus* Second = Last();
  ASSERT_NE(Second, nullptr);
  EXPECT_NE(Second, First);
  EXPECT_EQ(Second->mLocation, Hero->Location);
  EXPECT_NE(First->mLocation, Hero->Location) << "the kept one is left as it was";
  NPC->mEventManager->mStimuli.Empty();
  Frame();
  // Once the queue lets go of the first stimulus it is not taken up again: the one made last is
  // now the one being reused.
  EXPECT_EQ(Last(), Second);
}

TEST_F(NPCPerceptionTest, AHeroEntryOfValueZeroIsSensedButMakesNoStimulus) {
  AddConfig(Sensor(0.f), 3);
  Frame();
  FLOAT Value = -1.f;
  // Being sensed depends on the entry for the kind, not on its value, so a value of 0 still
  // answers true. The stimulus and FindSensorSensing both need more than 0 for the hero.
  EXPECT_TRUE(NPC->IsSensedBy(Hero, 3, Value));
  EXPECT_EQ(Value, 0.f);
  EXPECT_TRUE(Events->mStimuli.empty());
  EXPECT_EQ(NPC->FindSensorSensing(Hero), nullptr) << "the hero needs a value above 0";

  // A clear kind bit answers false and leaves the out values alone.
  Value = -1.f;
  FGloamAISensedEntry Entry;
  // 99 and the -1 above are markers that a sensed entry would overwrite; finding them unchanged
  // shows that a false answer wrote nothing.
  Entry.mRoomID = 99;
  EXPECT_FALSE(NPC->IsSensedBy(Hero, 4, Value));
  EXPECT_FALSE(NPC->IsSensedBy(Hero, 4, Entry));
  EXPECT_EQ(Value, -1.f);
  EXPECT_EQ(Entry.mRoomID, 99);
  // Kinds are taken modulo 32.
  EXPECT_TRUE(NPC->IsSensedBy(Hero, 35, Entry));
  EXPECT_EQ(Entry.mPosition, Hero->Location);
  EXPECT_FALSE(NPC->IsSensedBy(nullptr, 3, Value));
}

TEST_F(NPCPerceptionTest, NoGameInfoNoPassesAndVisionOffEmptiesWhatWasSensed) {
  UTestPerceptionSensor* Eyes = Sensor(1.f);
  AddConfig(Eyes, 2);
  Frame();
  ASSERT_EQ(Eyes->mRuns, 1);
  FLOAT Value = 0.f;
  ASSERT_TRUE(NPC->IsSensedBy(Hero, 2, Value));

  // Switching vision off clears the sensed actors within the call itself, without waiting for the
  // next update.
  NPC->EnableVision(FALSE);
  EXPECT_FALSE(NPC->IsSensedBy(Hero, 2, Value)) << "emptied at once";
  Frame();
  EXPECT_EQ(Eyes->mRuns, 1) << "no vision tick while it is off";
  // Vision is back on before the game info is removed, so the missing run below can come only from
  // the null game info.
  NPC->EnableVision(TRUE);

  AGloamGameInfo* Running = GCurrentGameInfo;
  // The pointer is global, so it is put back right after the one frame that needs it gone.
  GCurrentGameInfo = nullptr;
  Frame();
  GCurrentGameInfo = Running;
  EXPECT_EQ(Eyes->mRuns, 1);
  EXPECT_EQ(Events->mStimuli.size(), 1u) << "only the first frame's sighting";
}

// The points are checked before the vision and environment passes. A sensed point sends an
// override event and ends the perception's sensing for that frame, which is why both run counters
// stay at 0 although the ground sensor did answer for the point.
TEST_F(NPCPerceptionTest, ASensedEnvironmentPointSuppressesBothPassesForTheFrame) {
  UTestPerceptionSensor* Eyes = Sensor(1.f);
  AddConfig(Eyes, 2);
  UTestPerceptionSensor* Ground = Sensor(1.f);
  Ground->mbSensePoints = 1;
  auto* EnvConfig = ConstructObject<UGloamAISensorConfig>(NPC);
  EnvConfig->mConfigFlags = UGloamAISensorConfig::bEnabled;
  EnvConfig->mSensor = Ground;
  NPC->mEnvSensorConfigs.AddItem(EnvConfig);
  NPC->mEnvSensePoints.AddItem(FVector(100.f, 0.f, 0.f));
  NPC->mEnvSensePoints.AddItem(FVector(200.f, 0.f, 0.f));

  Frame();
  EXPECT_EQ(Eyes->mRuns, 0);
  EXPECT_EQ(Ground->mRuns, 0) << "the environment pass is skipped too";
  ASSERT_EQ(Events->mOverrides.size(), 1u) << "the first sensed point only";
  EXPECT_EQ(Events->mOverrides[0]->mType, AIOVERRIDE_ImpactFar);
  EXPECT_EQ(Events->mOverrides[0]->mLocation, FVector(100.f, 0.f, 0.f));

  // The points stay in the NPC's list after a frame, so the next frame senses the first one again
  // without it being added. The flag changes only the type of the override sent.
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_EnvPointVariant;
  Frame();
  EXPECT_EQ(Events->mOverrides.back()->mType, AIOVERRIDE_EnvPointVariant);

  // The points are still listed but no longer sensed, so nothing holds back the two passes and
  // each sensor runs once.
  Ground->mbSensePoints = 0;
  Frame();
  EXPECT_EQ(Eyes->mRuns, 1);
  EXPECT_EQ(Ground->mRuns, 1);
}

// The cases sit on the edges of the heard kinds: 8 and 10 are heard while 7 and 11 are not, and 13
// and 18 are heard while 12 and 19 are not.
TEST_F(NPCPerceptionTest, HeroNoisesOfTheHeardKindsBecomeStimuliAtTheNextHearingTick) {
  struct FCase {
    BYTE Kind;
    bool bHeard;
  } Cases[] = {{7, false}, {8, true}, {10, true}, {11, false}, {12, false}, {13, true}, {18, true}, {19, false}};
  for (const FCase& Case : Cases) {
    Events->mStimuli.clear();
    NPC->OnNoiseHeard(Case.Kind, 5.f, 500.f, Hero);
    EXPECT_TRUE(Events->mStimuli.empty()) << "nothing before the tick";
    Frame();
    const auto Heard = Events->StimuliOfType(Case.Kind);
    ASSERT_EQ(Heard.size(), Case.bHeard ? 1u : 0u) << (INT)Case.Kind;
    FLOAT Value = 0.f;
    // The hero is sensed under kind 8 whatever the kind of the noise was: a noise of kind 18 is
    // also found here under 8.
    EXPECT_EQ(NPC->IsSensedBy(Hero, 8, Value), Case.bHeard) << (INT)Case.Kind;
    if (!Case.bHeard) continue;
    const UGloamAIEventStimulus* Stimulus = Cast<UGloamAIEventStimulus>(Heard[0]);
    EXPECT_EQ(Stimulus->mSource, Hero);
    EXPECT_FLOAT_EQ(Stimulus->mStrength, NPC->GetNoiseLoudness(Case.Kind, 5.f));
    FLOAT Distance = 0.f;
    // The detail field carries the bits of the float distance, so they are copied back out; a
    // numeric conversion would give a different number from 500.
    std::memcpy(&Distance, &Stimulus->mDetail, sizeof(Distance));
    EXPECT_EQ(Distance, 500.f);
    EXPECT_TRUE(NPC->mHeardSounds.Num() == 0);
  }
}

TEST_F(NPCPerceptionTest, NoisesOfOneSourceSumAndAreIgnoredWithoutHearingOrSenseMode) {
  NPC->OnNoiseHeard(8, 5.f, 500.f, Hero);
  NPC->OnNoiseHeard(9, 10.f, 1000.f, Hero);
  // Noises are gathered per source, so the two calls share one entry: the loudness adds up while
  // kind and distance stay those of the first.
  const AGloamPawn_NPC::FHeardSound* Heard = NPC->mHeardSounds.Find(Hero);
  ASSERT_NE(Heard, nullptr);
  EXPECT_FLOAT_EQ(Heard->mLoudness, NPC->GetNoiseLoudness(8, 5.f) + NPC->GetNoiseLoudness(9, 10.f));
  EXPECT_EQ(Heard->mKind, 8u) << "the first noise's fields stay";
  EXPECT_EQ(Heard->mDistance, 500.f);
  NPC->mHeardSounds.Empty();

  // Sense mode is restored before hearing is switched off, so each call is refused for one reason
  // alone. The list was emptied above, so a count of 0 means that neither was stored.
  NPC->mSenseMode = 0;
  NPC->OnNoiseHeard(8, 5.f, 500.f, Hero);
  NPC->mSenseMode = 1;
  NPC->EnableHearing(FALSE);
  NPC->OnNoiseHeard(8, 5.f, 500.f, Hero);
  EXPECT_EQ(NPC->mHeardSounds.Num(), 0);
}

// A notice becomes due at 8 seconds, inclusive, and expires at 30, also inclusive: 7.9 waits, 8
// and 20 send the stimulus, 30 and 45 only clear the record. The call answers true in all five
// cases, waiting included, and false for a record that is already cleared.
TEST_F(NPCPerceptionTest, ADeferredNoticeWaitsTurnsIntoOneStimulusOrExpires) {
  // Any placed thing will do (a plain actor is abstract).
  AActor* Noticed = Level->Spawn<AGloamHotspot>(FVector(300.f, 0.f, 0.f));
  ASSERT_NE(Noticed, nullptr);
  struct FCase {
    const char* Name;
    FLOAT Elapsed;
    bool bEvent;
    bool bCleared;
  } Cases[] = {
      {"still waiting", 7.9f, false, false},
      {"exactly the delay", 8.f, true, true},
      {"between delay and expiry", 20.f, true, true},
      {"exactly the expiry", 30.f, false, true},
      {"older than the expiry", 45.f, false, true},
  };
  for (const FCase& Case : Cases) {
    Events->mStimuli.clear();
    FGloamDeferredNotice Notice;
    SetTime(100.f);
    // Fill notes the current world time, so the clock is set to 100 before it and moved on after
    // it; the case of 20 is then processed at 120.
    Notice.Fill(Noticed);
    ASSERT_FALSE(Notice.mName.IsNone());
    SetTime(100.f + Case.Elapsed);
    EXPECT_TRUE(NPC->ProcessDeferredNotice(&Notice)) << Case.Name;
    EXPECT_EQ(Events->StimuliOfType(AISTIMULUS_DeferredNotice).size(), Case.bEvent ? 1u : 0u) << Case.Name;
    EXPECT_EQ(Notice.mName.IsNone(), Case.bCleared) << Case.Name;
    if (Case.bEvent) {
      // Clearing a record resets its name but leaves the position, so it can still be compared
      // with the stimulus.
      EXPECT_EQ(Events->mStimuli[0]->mLocation, Notice.mPosition) << Case.Name;
      EXPECT_EQ(NPC->ProcessDeferredNotice(&Notice), FALSE) << "a cleared record is not handled again";
    }
  }
  // The NPC's own name is not a notice; an alarmed NPC drops it.
  FGloamDeferredNotice Own;
  Own.Fill(NPC);
  EXPECT_FALSE(NPC->ProcessDeferredNotice(&Own));
  FGloamDeferredNotice Late;
  SetTime(100.f);
  Late.Fill(Noticed);
  SetTime(110.f);
  // The notice is 10 seconds old here, inside the span in which it would send its stimulus, so it
  // is the awareness that makes it drop. Dropping counts as handled and clears the record.
  SetNPCAware(NPC, TRUE);
  EXPECT_TRUE(NPC->ProcessDeferredNotice(&Late));
  EXPECT_TRUE(Late.mName.IsNone());
}

TEST_F(NPCPerceptionTest, TheSecondNoticeIsProcessedOnlyWhenTheFirstWasNotHandled) {
  // Any placed thing will do (a plain actor is abstract).
  AActor* Noticed = Level->Spawn<AGloamHotspot>(FVector(300.f, 0.f, 0.f));
  ASSERT_NE(Noticed, nullptr);
  FGloamDeferredNotice First, Second;
  SetTime(10.f);
  Second.Fill(Noticed);
  NPC->mDeferredNotices[0] = &First;
  NPC->mDeferredNotices[1] = &Second;
  // The second record was filled at 10 and is 10 seconds old now, past the delay. The first is
  // still empty and answers false, which lets the second one be tried.
  SetTime(20.f);
  Frame();
  EXPECT_EQ(Events->StimuliOfType(AISTIMULUS_DeferredNotice).size(), 1u) << "the empty first one passes on";
  First.Fill(Noticed);
  Second.Fill(Noticed);
  // Both records were refilled at 20 and are due at 30, but the first answers true, so the second
  // keeps its name and just one stimulus is added.
  SetTime(30.f);
  Frame();
  EXPECT_EQ(Events->StimuliOfType(AISTIMULUS_DeferredNotice).size(), 2u);
  EXPECT_FALSE(Second.mName.IsNone()) << "the first one was handled";
  // The NPC holds plain pointers to records on this function's stack, so they are taken away
  // before the records go out of scope.
  NPC->mDeferredNotices[0] = NPC->mDeferredNotices[1] = nullptr;
}

// The interval is counted from the delta times given to the perception, not from world time. After
// the first bump, 0.3 s is too soon, while 0.3 plus 0.2 reaches the half second and is accepted.
TEST_F(NPCPerceptionTest, BumpStimuliComeAtLeastHalfASecondApart) {
  NPC->NotifyHeroBump(Hero);
  NPC->NotifyHeroBump(Hero);
  ASSERT_EQ(Events->StimuliOfType(AISTIMULUS_HeroBump).size(), 1u);
  const UGloamAIEventStimulus* Bump = Cast<UGloamAIEventStimulus>(Events->mStimuli[0]);
  EXPECT_EQ(Bump->mSource, Hero);
  EXPECT_EQ(Bump->mPosture, 1) << "standing, not running";
  Frame(0.3f);
  NPC->NotifyHeroBump(Hero);
  EXPECT_EQ(Events->StimuliOfType(AISTIMULUS_HeroBump).size(), 1u);
  Frame(0.2f);
  NPC->NotifyHeroBump(Hero);
  EXPECT_EQ(Events->StimuliOfType(AISTIMULUS_HeroBump).size(), 2u);

  // Without touch or a definition nothing is felt.
  Frame(1.f);
  // A whole second has passed since the last accepted bump, so the interval cannot be what refuses
  // the next two. Touch is restored before the definition is removed, to test each condition by
  // itself.
  NPC->EnableTouch(FALSE);
  NPC->NotifyHeroBump(Hero);
  NPC->EnableTouch(TRUE);
  NPC->mNPCDefinition = nullptr;
  NPC->NotifyHeroBump(Hero);
  EXPECT_EQ(Events->StimuliOfType(AISTIMULUS_HeroBump).size(), 2u);
  EXPECT_TRUE(Events->mOverrides.empty());
}

// A change stores the old value as the previous state together with the world time. Setting 3
// again at 9 seconds leaves the time at 5; if it did not, the previous state would also become 3.
TEST_F(NPCPerceptionTest, TheOverrideStateChangesOnlyForANewValueAndEventsReachListenersEvenWhenNull) {
  SetTime(5.f);
  NPC->SetOverrideState(3);
  EXPECT_EQ(NPC->mOverrideState, 3);
  EXPECT_EQ(NPC->mPreviousOverrideState, 0);
  EXPECT_EQ(NPC->mOverrideStateTime, 5.f);
  SetTime(9.f);
  NPC->SetOverrideState(3);
  EXPECT_EQ(NPC->mOverrideStateTime, 5.f) << "the same value changes nothing";
  EXPECT_EQ(NPC->mPreviousOverrideState, 0);

  NPC->SendStimulusEvent(nullptr);
  NPC->SendOverrideEvent(nullptr);
  ASSERT_EQ(Events->mStimuli.size(), 1u);
  EXPECT_EQ(Events->mStimuli[0], nullptr);
  ASSERT_EQ(Events->mOverrides.size(), 1u);
}

TEST_F(NPCPerceptionTest, AwareOnlyInAChaseWithTheAwareBitAndAQuietOverrideState) {
  struct FCase {
    BYTE Container;
    BYTE Override;
    bool bBit;
    bool bAware;
  } Cases[] = {{5, 0, true, true}, {5, 8, true, true}, {5, 9, true, true}, {4, 0, true, false},
               {5, 0, false, false}, {5, 6, true, false}, {1, 0, true, false}};
  SetNPCAware(NPC, TRUE);
  // Container 5, the aware bit and the override state must all agree. Of the override values
  // tried, 0, 8 and 9 let the NPC be aware and 6 does not. The loop writes the three inputs
  // directly, replacing the whole flag word each time.
  for (const FCase& Case : Cases) {
    NPC->mContainerManager->mCurrentContainer = Case.Container;
    NPC->mOverrideState = Case.Override;
    NPC->mNPCFlags2 = Case.bBit ? (DWORD)AGloamPawn_NPC::NPCFLAGS2_Aware : 0u;
    EXPECT_EQ(NPC->IsAware(), Case.bAware) << (INT)Case.Container << "/" << (INT)Case.Override;
  }
}

// The current container's list gives Low, the extra set appends Low and High, and the unique set
// finds High already there and adds Mid once. Sorted by priority that is 5, 3, 1, 1. The
// environment list is built separately and does not mix with it.
TEST_F(NPCPerceptionTest, TheListsComeSortedByPriorityWithUniqueSetsOnceAndSensingEnded) {
  auto* Manager_ = ConstructObject<UGloamAIContainerManager>(NPC);
  NPC->mContainerManager = Manager_;
  Manager_->mCurrentContainer = 1;
  auto Make = [&](FLOAT _Priority) {
    auto* Config = ConstructObject<UGloamAISensorConfig>(NPC);
    Config->mPriority = _Priority;
    return Config;
  };
  UGloamAISensorConfig* Low = Make(1.f);
  UGloamAISensorConfig* Mid = Make(3.f);
  UGloamAISensorConfig* High = Make(5.f);
  UGloamAISensorConfig* Env = Make(2.f);
  Manager_->mSensorConfigs.Set(1, FGloamAISensorConfigList{});
  Manager_->mSensorConfigs.Find(1)->mConfigs.AddItem(Low);
  Manager_->mEnvSensorConfigs.Set(1, FGloamAISensorConfigList{});
  Manager_->mEnvSensorConfigs.Find(1)->mConfigs.AddItem(Env);
  // An extra set is appended as it is, even over the container's own; a unique set adds only
  // what is not there yet, itself included.
  AGloamPawn_NPC::FSensorConfigSet Extra;
  Extra.Kind = 0;
  Extra.Configs.AddItem(Low);
  Extra.Configs.AddItem(High);
  NPC->AddSensorConfigSet(Extra);
  AGloamPawn_NPC::FSensorConfigSet Unique;
  Unique.Kind = 1;
  Unique.Configs.AddItem(High);
  Unique.Configs.AddItem(Mid);
  Unique.Configs.AddItem(Mid);
  NPC->AddSensorConfigSet(Unique);

  // This configuration is in the NPC's old list but in none of the sources, so the rebuild drops
  // it. Its sensing has to be ended first, stamped with the current frame, or it would go on
  // claiming to be sensing.
  UGloamAISensorConfig* WasSensing = Make(0.f);
  WasSensing->mConfigFlags = UGloamAISensorConfig::bSensing;
  NPC->mSensorConfigs.AddItem(WasSensing);
  GFrameCounter = 77;
  NPC->RebuildSensorLists();
  EXPECT_FALSE(WasSensing->IsSensing());
  EXPECT_EQ(WasSensing->mSensingEndFrame, 77u);
  const TArray<UGloamAISensorConfig*> Expected = {High, Mid, Low, Low};
  EXPECT_EQ(NPC->mSensorConfigs, Expected) << "largest priority first; the unique set adds Mid once";
  ASSERT_EQ(NPC->mEnvSensorConfigs.Num(), 1);
  EXPECT_EQ(NPC->mEnvSensorConfigs[0], Env);
}

TEST_F(NPCPerceptionTest, RegisteredDogsAreOfferedToTheEnvironmentSensorsOnListFrames) {
  AGloamDog* Dog = Level->Spawn<AGloamDog>(FVector(200.f, 200.f, 100.f));
  ASSERT_NE(Dog, nullptr);
  Manager->RegisterDog(Dog);
  // Registering the same dog twice leaves one entry, which the count at the end confirms.
  Manager->RegisterDog(Dog);
  UTestPerceptionSensor* Around = Sensor(1.f);
  auto* EnvConfig = ConstructObject<UGloamAISensorConfig>(NPC);
  EnvConfig->mConfigFlags = UGloamAISensorConfig::bEnabled;
  EnvConfig->mSenseKind = 5;
  EnvConfig->mSensor = Around;
  NPC->mEnvSensorConfigs.AddItem(EnvConfig);
  NPC->mNPCDefinition->mEnvListPeriod = 2;
  // With a list period of 2, frame 40 gathers the targets and frame 41 does not, so the dog is
  // sensed on the first and missing on the second.
  GFrameCounter = 40;
  FLOAT Value = 0.f;
  Frame();
  EXPECT_TRUE(NPC->IsSensedBy(Dog, 5, Value)) << "a list frame";
  Frame();
  EXPECT_FALSE(NPC->IsSensedBy(Dog, 5, Value)) << "the list is not rebuilt between";
  EXPECT_EQ(Manager->mDogs.Num(), 1);
}

TEST_F(NPCPerceptionTest, AHeldArrowBlockRanksTheNPCByItsStateTuningAndAReactedOneSendsTheOverride) {
  auto* Data = ConstructObject<UGloamNPCDataSet>(NPC->mNPCDefinition);
  Data->mStateTuningValues[2] = 4.f;
  NPC->mNPCDefinition->mDefaultData = Data;
  NPC->mStrongDefensiveMoodTrigger = ConstructObject<UGloamAISchmittTrigger>(NPC);
  NPC->mStrongDefensiveMoodTrigger->mbOn = 1;
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_Aware;
  NPC->mHero = Hero;
  // The rotation is taken from the NPC towards the hero, because the block depends on facing him;
  // the last part of the test swaps the two locations to turn the NPC away.
  NPC->SetRotation((Hero->Location - NPC->Location).Rotation());
  appSrand(7);
  // Never reacting: the block is held.
  Data->mArrowBlockReactProbability = 2.f;
  NPC->OnArrowHit(TRUE, 3, 0.5f);
  EXPECT_TRUE(NPC->mArrowHitState.mBlockFlags & AGloamPawn_NPC::FArrowHitState::FLAG_Blocked);
  EXPECT_FLOAT_EQ(NPC->mRankingValues[0], 5.f);
  EXPECT_TRUE(NPC->mHitStateFlags & AGloamPawn_NPC::NPCHITSTATE_Blocked);
  EXPECT_TRUE(Events->mOverrides.empty());
  // Always reacting: the block override goes out at the hero instead.
  Data->mArrowBlockReactProbability = 0.f;
  // Reset so that the check for 0 below shows that a reacted block leaves the ranking alone, and
  // is not just reading the value of the held one.
  NPC->mRankingValues[0] = 0.f;
  NPC->OnArrowHit(TRUE, 3, 0.5f);
  ASSERT_EQ(Events->mOverrides.size(), 1u);
  EXPECT_EQ(Events->mOverrides[0]->mType, AIOVERRIDE_ArrowBlocked);
  EXPECT_EQ(NPC->mRankingValues[0], 0.f);
  // Turned away from the hero it does not block.
  NPC->SetRotation((NPC->Location - Hero->Location).Rotation());
  NPC->OnArrowHit(TRUE, 3, 0.5f);
  EXPECT_FALSE(NPC->mArrowHitState.mBlockFlags & AGloamPawn_NPC::FArrowHitState::FLAG_Blocked);
}

TEST_F(NPCPerceptionTest, MoodsTickTheirSwitchesAndACinematicSwitchThatTripsWaitsHalfWayUp) {
  auto Make = [&](FLOAT _Rate, UBOOL _bAuto) {
    auto* Trigger = ConstructObject<UGloamAISchmittTrigger>(NPC);
    Trigger->mLowerThreshold = 0.2f;
    Trigger->mUpperThreshold = 1.f;
    Trigger->mRate = _Rate;
    Trigger->mbAutoChange = _bAuto;
    return Trigger;
  };
  // Over the 0.25 s update the defensive switch rises by 2 times 0.25 to 0.5, below its upper
  // threshold of 1. The cinematic one rises by 4 times 0.25 to exactly 1 and trips. The offensive
  // one has the same rate as the defensive but no automatic change, so it stays at 0.
  NPC->mDefensiveMoodTrigger = Make(2.f, TRUE);
  NPC->mOffensiveMoodTrigger = Make(2.f, FALSE);
  NPC->mCinematicCombatTrigger = Make(4.f, TRUE);
  NPC->mStrongDefensiveMoodTrigger = Make(0.f, FALSE);
  // Starting from 0.5 tells emptying from adding: the result is 0.25, the frame time alone, where
  // adding without emptying would give 0.75.
  NPC->mStrongDefensiveMoodTrigger->mValue = 0.5f;

  NPC->UpdateMoods(0.25f);
  // The defensive switch rose by its rate, not yet on: its automatic change stops with its state.
  EXPECT_FLOAT_EQ(NPC->mDefensiveMoodTrigger->mValue, 0.5f);
  EXPECT_FALSE(NPC->mDefensiveMoodTrigger->mbAutoChange);
  EXPECT_FLOAT_EQ(NPC->mOffensiveMoodTrigger->mValue, 0.f) << "no automatic change";
  // Not aware: the strong switch is emptied, then takes the frame time.
  EXPECT_FLOAT_EQ(NPC->mStrongDefensiveMoodTrigger->mValue, 0.25f);
  // The cinematic switch reached its threshold and tripped: off again, half-way up.
  EXPECT_FALSE(NPC->mCinematicCombatTrigger->mbOn);
  EXPECT_FLOAT_EQ(NPC->mCinematicCombatTrigger->mValue, 0.51f);

  // Aware, and the cinematic switch beyond its threshold times the UI factor without automatic
  // change: registered with the HUD.
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_Aware;
  // Without automatic change the value stays at 0.51 during the next updates, so the UI factor
  // alone decides the outcome.
  NPC->mCinematicCombatTrigger->mbAutoChange = 0;
  auto* Data = ConstructObject<UGloamNPCDataSet>(NPC->mNPCDefinition);
  Data->mUIFactor = 0.5f;
  NPC->mNPCDefinition->mDefaultData = Data;
  NPC->UpdateMoods(0.1f);
  EXPECT_TRUE(NPC->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_UIRegistered);
  // The limit is the upper threshold of 1 times the factor: 0.51 is above 0.5 and registers, but
  // below 0.6, so the next update takes the flag away again.
  Data->mUIFactor = 0.6f;
  NPC->UpdateMoods(0.1f);
  EXPECT_FALSE(NPC->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_UIRegistered);
}
