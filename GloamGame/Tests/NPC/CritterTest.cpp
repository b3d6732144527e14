// Critters: their state machine and what moves it (triggers, stimuli, hits), their records, the
// stance the animation tree reads, and the birds' random thresholds.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "CritterFixture.h"
#include "GloamAICritterDefinition.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamCritterBase.h"
#include "GloamElements.h"
#include "GloamHitReactionSettings.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSeqEvt_NPCEvents.h"
#include "UnRandom.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "WorldLifeTestSupport.h"

#include <string>
#include <vector>

namespace {

// Gives each test a running game with an AI manager, a way to spawn critters and an optional
// listener on the message bus. The tests work in two steps: a hit, stimulus or trigger value first
// changes the critter's triggers or asks for a state, and the state itself changes when its
// machine next updates, through Level->Tick() or Run. Triggers can therefore be checked straight
// after a call, but states need an update first.
class CritterTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    ASSERT_NE(Game->AIManager, nullptr);
  }
  void TearDown() override {
    // The receiver holds a pointer to Heard, a member of this fixture, so it is unbound before the
    // world is torn down and Heard goes away. Both pointers are null in tests that never listen.
    if (Receiver) Receiver->Unbind();
    if (Subscriber) Subscriber->UnsubscribeAll();
    FWorldLifeTest::TearDown();
  }

  // A critter of the kind with a body, its triggers switching at 1, initialised (state 1 once its
  // machine has run) unless asked not to be.
  template <class T = AGloamDog> T* SpawnCritter(BYTE _Kind = 1, BYTE _SavedState = AGloamCritterBase::CRITTERSTATE_None,
                                                 UBOOL _bRun = TRUE) {
    FCritterSetUp SetUp;
    SetUp.Kind = _Kind;
    SetUp.SavedState = _SavedState;
    // Initialisation is left to Run or to the caller. With it on, the helper would already have
    // used up the saved state and Run would initialise the critter a second time.
    SetUp.bInitialise = FALSE;
    // Spawned is raised before it is used, so critters stand in a row at x = 200, 400 and so on,
    // and do not overlap.
    T* Critter = SpawnTestCritter<T>(*Level, FVector(200.f * (++Spawned), 0.f, 50.f), FRotator(), SetUp);
    EXPECT_NE(Critter, nullptr);
    // Without the run the caller gets a critter whose saved state is set but not yet used, and
    // whose thresholds can still be changed before initialisation.
    if (Critter && _bRun) Run(Critter);
    return Critter;
  }
  void Run(AGloamCritterBase* _Critter) {
    // The initialisation pass the world runs at its next frame.
    EXPECT_TRUE(_Critter->InitializeActor());
    // InitializeActor only asks for a state; this update enters it. A step of 0 seconds keeps
    // time-based trigger rates out of the result.
    _Critter->mStateMachine->Update(0.f);
  }
  INT StanceOf(AGloamCritterBase* _Critter) {
    // No state maps to stance -1, so a variable that was never written fails the comparison
    // instead of passing by chance.
    INT Stance = -1;
    _Critter->mMesh->GetAnimVariableInt(FName(TEXT("CritterStance")), Stance);
    return Stance;
  }
  UGloamAIEventStimulus* Stimulus(AGloamCritterBase* _To, BYTE _Type, BYTE _Level, FLOAT _Strength, AActor* _Source) {
    auto* Made = ConstructObject<UGloamAIEventStimulus>(Game);
    // Both positions are the receiving critter's own. The instigator is not set here; a test that
    // needs one fills it in afterwards.
    Made->InitEvent(_To, _Type, _To->Location, _To->Location, -1);
    Made->mSeverity = _Level;
    Made->mStrength = _Strength;
    Made->mSource = _Source;
    return Made;
  }
  FGloamHitDescription Hit(AGloamCritterBase* _Victim, FLOAT _Damage, DWORD _Flags, AActor* _Instigator = nullptr) {
    FGloamHitDescription Made;
    // The hit lands on the victim's collision component and counts as a projectile, a type
    // critters react to. The melee case overwrites the type on the finished description.
    Made.HitComponent = _Victim->CollisionComponent;
    Made.mInstigator = _Instigator;
    Made.mHitFlags = _Flags;
    Made.SetDamage(_Damage);
    Made.SetHitTypes(1u << HT_Projectile);
    return Made;
  }
  AGloamPawn_Hero* SpawnHero() {
    return Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 300, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  }
  void ListenToCritters() {
    // Has to be called before the change a test wants to hear. Critters spawned earlier have
    // already entered their first state, so that change is not in Heard.
    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      // The context is the address of Heard passed to Bind below. The compiler cannot check this
      // cast, so the two types must be changed together.
      auto* Out = static_cast<std::vector<std::pair<UObject*, INT>>*>(_Context);
      const FBroadcastValue* Object = _Message->GetValue(0);
      const FBroadcastValue* Value = _Message->GetValue(1);
      // The subscription is to 0x020C0000, and this picks out one channel beneath it. Messages
      // with another channel or value count are dropped before their values are read.
      if (_Message->Channel == 0x020C0001 && _Message->ValueCount == 2 && Object && Value)
        Out->push_back({Object->GetObject(), Value->GetInteger()});
    }, &Heard, FALSE);
    Subscriber->Subscribe(0x020C0000);
  }

  AGloamGameInfo* Game = nullptr;
  INT Spawned = 0;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  std::vector<std::pair<UObject*, INT>> Heard;
};

TEST_F(CritterTest, TheTriggersMoveItThroughCalmNervousAndAlarmedAndItIsTrackedAtLevel2MeanwhileAndTheStanceFollows) {
  AGloamDog* Dog = SpawnCritter();
  ASSERT_NE(Dog, nullptr);
  EXPECT_EQ(Dog->GetCritterState(), 1);
  EXPECT_EQ(Game->FindTrackedActor(Dog), nullptr);
  // The fixture sets the upper threshold to 1, so adding 1 switches the trigger on exactly at its
  // limit. The state is still 1 until the tick.
  Dog->mNervousTrigger->AddValue(1.f);
  Level->Tick();
  EXPECT_EQ(Dog->GetCritterState(), 2);
  ASSERT_NE(Game->FindTrackedActor(Dog), nullptr);
  EXPECT_EQ(Game->FindTrackedActor(Dog)->mLevel, 2);
  EXPECT_EQ(StanceOf(Dog), 2);
  Dog->mFearTrigger->AddValue(1.f);
  Level->Tick();
  EXPECT_EQ(Dog->GetCritterState(), 3);
  EXPECT_EQ(Dog->mAlarmCount, 1);
  ASSERT_NE(Game->FindTrackedActor(Dog), nullptr) << "alarmed: tracked again at level 2";
  EXPECT_EQ(StanceOf(Dog), 3);
  // Both triggers are cleared before a single tick, so the machine has to take two transitions, 3
  // to 2 and 2 to 1, within one update.
  Dog->mFearTrigger->SetValue(0.f);
  Dog->mNervousTrigger->SetValue(0.f);
  Level->Tick();
  EXPECT_EQ(Dog->GetCritterState(), 1) << "fear off: nervous, and nervous off: calm, in one update";
  EXPECT_EQ(Game->FindTrackedActor(Dog), nullptr);
}

TEST_F(CritterTest, TheStanceShowsRemovedAsDeadAndStunnedAsCalm) {
  // Pairs of state and expected stance. The two differ for state 5, shown as 4, and state 6, shown
  // as 1.
  const INT Cases[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {6, 1}};
  for (const auto& Case : Cases) EXPECT_EQ(AGloamCritterBase::GetStanceForState(Case[0]), Case[1]) << Case[0];
  AGloamDog* Dog = SpawnCritter();
  ASSERT_NE(Dog, nullptr);
  // Asks for state 5; the state and the stance are both read after the tick that carries it out.
  Dog->Remove();
  Level->Tick();
  EXPECT_EQ(Dog->GetCritterState(), 5);
  EXPECT_EQ(StanceOf(Dog), 4) << "written by the tick";
  EXPECT_FALSE(Dog->IsAlive());
}

TEST_F(CritterTest, ASavedStateIsEnteredAtInitialisationAndOneOutsideTheStatesStartsItCalm) {
  const struct {
    BYTE Saved;
    INT Expected;
  } Cases[] = {{3, 3}, {2, 2}, {6, 6}, {7, 1}, {0, 1}, {9, 1}, {255, 1}};
  for (const auto& Case : Cases) {
    AGloamDog* Dog = SpawnCritter(1, Case.Saved, FALSE);
    ASSERT_NE(Dog, nullptr);
    ASSERT_TRUE(Dog->InitializeActor());
    // The machine has not updated yet, so the wanted state is read from mNextState. Values outside
    // 1 to 6, such as 0, 9 and 255, must come out as 1.
    EXPECT_EQ(Dog->mStateMachine->mNextState, Case.Expected) << INT(Case.Saved);
    // After use the field holds 7, which is itself outside the valid states, so a further
    // initialisation would start the critter calm.
    EXPECT_EQ(Dog->mSavedState, 7) << "used up";
  }
  // Entered, not just asked for: its alarm counts (its triggers, off, then let it calm down).
  AGloamDog* Alarmed = SpawnCritter(1, 3);
  EXPECT_EQ(Alarmed->mAlarmCount, 1);

  // A record of any 32-bit state: one outside 1 to 6 comes back calm, and the flags keep bits 0 and 1.
  AGloamDog* Saved = SpawnCritter();
  // Bit 2 is set on purpose: saving masks 0x7 down to 0x3. Loading applies the same mask, as the
  // 0xFF record below shows.
  Saved->mCritterFlags = 0x7;
  FGloamCritterRecord Record;
  Saved->CreateCheckpointRecord(Record);
  EXPECT_EQ(Record.mState, 1);
  EXPECT_EQ(Record.mFlags, 0x3u);
  for (const auto& [State, Expected] : {std::pair{3, 3}, {-5, 1}, {7, 1}, {100000, 1}, {4, 4}}) {
    AGloamDog* Loaded = SpawnCritter(1, AGloamCritterBase::CRITTERSTATE_None, FALSE);
    FGloamCritterRecord In;
    In.mState = State;
    In.mFlags = 0xFFu;
    // The record has to be applied before InitializeActor, which is where the restored state is
    // turned into the machine's next state.
    Loaded->ApplyCheckpointRecord(In);
    EXPECT_EQ(Loaded->mCritterFlags & 0xFFu, 0x3u);
    ASSERT_TRUE(Loaded->InitializeActor());
    EXPECT_EQ(Loaded->mStateMachine->mNextState, Expected) << State;
  }
}

TEST_F(CritterTest, TwoAlarmsOfOneOtherCritterWithAnUnchangedCountMakeItReactOnce) {
  AGloamDog* Dog = SpawnCritter();
  AGloamDog* Other = SpawnCritter();
  ASSERT_TRUE(Dog && Other);
  Dog->mFearTrigger->AddValue(1.f);
  Run(Dog);
  ASSERT_EQ(Dog->GetCritterState(), 3);
  // The count is set by hand, so the other critter need not really be alarmed. The reacting dog
  // stores this number per critter and compares it with the next stimulus.
  Other->mAlarmCount = 2;
  // Writing the fields directly resets the trigger, and no machine update follows, so the dog
  // stays in state 3 and a later switch-on can come only from the stimulus.
  Dog->mFearTrigger->mbOn = 0;
  Dog->mFearTrigger->mValue = 0.f;
  Dog->ReactToStimulus(Stimulus(Dog, 52, 2, 0.f, Other));
  EXPECT_TRUE(Dog->mFearTrigger->mbOn) << "the first alarm frightens it";
  EXPECT_EQ(Dog->mKnownAlarms.FindRef(Other), 2);
  Dog->mFearTrigger->mbOn = 0;
  Dog->mFearTrigger->mValue = 0.f;
  // Type 53 carries the same count, 2, as the type 52 stimulus before it. Both types share the
  // stored count, so nothing happens.
  Dog->ReactToStimulus(Stimulus(Dog, 53, 2, 0.f, Other));
  EXPECT_FALSE(Dog->mFearTrigger->mbOn) << "the same alarm again";
  // The count is now 3 while the dog remembers 2, and that difference makes it a new alarm.
  ++Other->mAlarmCount;
  Dog->ReactToStimulus(Stimulus(Dog, 52, 2, 0.f, Other));
  EXPECT_TRUE(Dog->mFearTrigger->mbOn) << "a new alarm";
}

TEST_F(CritterTest, StimulusLevelsForceTheTriggersAndAStrengthFillsTheOnesThatAreOff) {
  AGloamDog* Dog = SpawnCritter(2);
  ASSERT_NE(Dog, nullptr);
  // A lower threshold other than 0 shows how forcing works: 0.2 plus the difference of 0.8 puts
  // the value exactly at the upper threshold of 1.
  Dog->mNervousTrigger->mLowerThreshold = 0.2f;
  Dog->ReactToStimulus(Stimulus(Dog, 8, 1, 0.f, nullptr));
  EXPECT_TRUE(Dog->mNervousTrigger->mbOn);
  EXPECT_FLOAT_EQ(Dog->mNervousTrigger->mValue, 1.f) << "from the lower threshold by the difference";
  EXPECT_FALSE(Dog->mFearTrigger->mbOn);
  // Level 0 forces nothing, so the strength is what counts. Nervousness is on and stays at 1,
  // while fear is off and takes the 0.4, too little to switch it on.
  Dog->ReactToStimulus(Stimulus(Dog, 8, 0, 0.4f, nullptr));
  EXPECT_FLOAT_EQ(Dog->mNervousTrigger->mValue, 1.f) << "an on trigger takes no strength";
  EXPECT_FLOAT_EQ(Dog->mFearTrigger->mValue, 0.4f);
  // A type-7 stimulus forcing fear marks the critter; entering calm or nervous clears it.
  Dog->ReactToStimulus(Stimulus(Dog, 7, 3, 0.f, nullptr));
  EXPECT_TRUE(Dog->mFearTrigger->mbOn);
  EXPECT_TRUE(Dog->mCritterFlags & AGloamCritterBase::CRITTERFLAG_ForcedFear);
  // Nervous or alarmed, a level-1 stimulus without strength counts as level 2.
  AGloamDog* Nervous = SpawnCritter(2);
  Nervous->mNervousTrigger->AddValue(1.f);
  Run(Nervous);
  ASSERT_EQ(Nervous->GetCritterState(), 2);
  // The same stimulus made the calm dog above merely nervous. Because this one is already nervous,
  // it counts as level 2 and forces fear.
  Nervous->ReactToStimulus(Stimulus(Nervous, 8, 1, 0.f, nullptr));
  EXPECT_TRUE(Nervous->mFearTrigger->mbOn);
  // A kind-1 critter ignores type 7.
  AGloamDog* Kind1 = SpawnCritter(1);
  // The same stimulus frightened the kind-2 dog above, so the kind is what makes the difference
  // here.
  Kind1->ReactToStimulus(Stimulus(Kind1, 7, 3, 0.f, nullptr));
  EXPECT_FALSE(Kind1->mFearTrigger->mbOn);
}

TEST_F(CritterTest, AType7StimulusOfTheNPCBusyWithTheCritterIsIgnored) {
  auto* NPC = Level->Spawn<AGloamPawn_NPC>(FVector(0.f, -300.f, 50.f));
  ASSERT_NE(NPC, nullptr);
  auto* Interaction = ConstructObject<UGloamPawnARInteract>(NPC);
  const struct {
    const char* Name;
    UBOOL bBusy;
    UBOOL bWithThisOne;
    UBOOL bAfraid;
  } Cases[] = {
      {"busy with this critter", TRUE, TRUE, FALSE},
      {"busy with another actor", TRUE, FALSE, TRUE},
      {"not interacting", FALSE, FALSE, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AGloamDog* Dog = SpawnCritter(2);
    ASSERT_NE(Dog, nullptr);
    // Any actor other than the dog will do for the second case, so the NPC itself stands in.
    Interaction->mSmartObjectActor = Case.bWithThisOne ? static_cast<AActor*>(Dog) : NPC;
    // In the last case the request is null although the interaction object still names an actor:
    // the request decides whether the NPC is busy.
    NPC->mCurrentInteractionRequest = Case.bBusy ? Interaction : nullptr;
    UGloamAIEventStimulus* Made = Stimulus(Dog, 7, 3, 0.f, NPC);
    Made->mInstigator = NPC;
    Dog->ReactToStimulus(Made);
    EXPECT_EQ(Dog->mFearTrigger->mbOn != 0, Case.bAfraid != 0);
  }
  NPC->mCurrentInteractionRequest = nullptr;
}

TEST_F(CritterTest, ADamagingHitKillsItFiresItsDeadEventAndListsItDead) {
  AGloamDog* Dog = SpawnCritter();
  ASSERT_NE(Dog, nullptr);
  auto* Main = ConstructObject<USequence>(Level->GetLevel(), FName(TEXT("Main_Sequence")));
  Level->GetLevel()->GameSequences.AddItem(Main);
  auto* Dead = ConstructObject<UGloamSeqEvt_CritterDead>(Main);
  ASSERT_TRUE(Main->AddSequenceObject(Dead));
  // Ties the event to this dog, and is therefore set before the event is registered.
  Dead->Originator = Dog;
  Dead->RegisterEvent();
  ListenToCritters();
  Dog->OnHitReceived(Hit(Dog, 10.f, 0));
  // The impulse is already there before any tick, so the kill fires the event at once, while state
  // 4 and the dead list are checked after the update.
  EXPECT_TRUE(Dead->OutputLinks(0).bHasImpulse) << "fired by the kill";
  Level->Tick();
  EXPECT_EQ(Dog->GetCritterState(), 4);
  EXPECT_TRUE(Game->AIManager->mDeadCritters.ContainsItem(Dog));
  // A dead critter stays in the general list as well as the dead one. Destroying it takes it out
  // of both.
  EXPECT_TRUE(Game->AIManager->mCritters.ContainsItem(Dog));
  EXPECT_FALSE(Dog->IsAlive());
  // Dead, it is killed no more.
  Dead->OutputLinks(0).bHasImpulse = 0;
  // The impulse was cleared by hand just before, so a second firing would show here.
  Dog->Kill();
  EXPECT_FALSE(Dead->OutputLinks(0).bHasImpulse);
  // Entering death went out on the bus: the critter and the state.
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].first, Dog);
  EXPECT_EQ(Heard[0].second, 4);
  Dog->Destroy();
  EXPECT_FALSE(Game->AIManager->mDeadCritters.ContainsItem(Dog));
  EXPECT_FALSE(Game->AIManager->mCritters.ContainsItem(Dog));
}

TEST_F(CritterTest, AHitOfTheHarmlessKindsOnAKind2CritterFrightensItWhenTheHeroCausedIt) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_NE(Hero, nullptr);
  // For kind 2, flags 0x40 and 0x100 stop the damage from killing, and fear follows when the hero
  // is the instigator. Kind 1 dies from the same 0x100 hit. A hit without damage frightens even
  // kind 1, and 0x800 stuns although 0x100 is set too.
  const struct {
    const char* Name;
    BYTE Kind;
    DWORD Flags;
    FLOAT Damage;
    AActor* Instigator;
    INT State;
    UBOOL bAfraid;
  } Cases[] = {
      {"kind 2 with 0x100 by the hero", 2, 0x100, 10.f, Hero, 1, TRUE},
      {"kind 2 with 0x40, no one behind it", 2, 0x40, 10.f, nullptr, 1, FALSE},
      {"kind 1 with 0x100 dies", 1, 0x100, 10.f, Hero, 4, FALSE},
      {"kind 2 without the flags dies", 2, 0x1, 10.f, Hero, 4, FALSE},
      {"no damage: fear", 1, 0, 0.f, Hero, 1, TRUE},
      {"the stun flag", 2, 0x800 | 0x100, 10.f, nullptr, 6, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AGloamDog* Dog = SpawnCritter(Case.Kind);
    ASSERT_NE(Dog, nullptr);
    Dog->mFearTrigger->mUpperThreshold = 0.8f;
    Dog->OnHitReceived(Hit(Dog, Case.Damage, Case.Flags, Case.Instigator));
    EXPECT_EQ(Dog->mFearTrigger->mbOn != 0, Case.bAfraid != 0);
    Level->Tick();
    // The table gives the state without the effect of fear. Where the trigger came on, the tick
    // also moves the dog to 3, so state 1 with bAfraid is expected as 3.
    EXPECT_EQ(Dog->GetCritterState(), Case.State == 1 && Case.bAfraid ? 3 : Case.State);
  }
  // A melee blow is no hit type a critter reacts to.
  AGloamDog* Dog = SpawnCritter();
  FGloamHitDescription Blow = Hit(Dog, 10.f, 0, Hero);
  Blow.SetHitTypes(1u << HT_Melee);
  // Refused by type alone: the blow carries 10 damage and comes from the hero, and the dog still
  // stays calm.
  EXPECT_FALSE(Dog->OnHitReceived(Blow));
  Level->Tick();
  EXPECT_EQ(Dog->GetCritterState(), 1);
}

TEST_F(CritterTest, ADeadlyElementKillsItAndAStunningOneStunsItWhileAlive) {
  // A manager the game already has is kept, and its settings are replaced by the test's own.
  if (!Game->ElementInteractionManager)
    Game->ElementInteractionManager = ConstructObject<UGloamElementInteractionManager>(Game);
  auto* Settings = ConstructObject<UGloamElementInteractionSettings>(Game);
  Game->ElementInteractionManager->mSettings = Settings;
  // Elements 5 (deadly, 0x400) and 1 (stunning, 0x800); element 0 does nothing.
  Settings->mEntries[5].Hits.Bits = 0x400;
  Settings->mEntries[1].Hits.Bits = 0x800;
  const struct {
    DWORD Mask;
    INT State;
  } Cases[] = {{1u << 5, 4}, {1u << 1, 6}, {1u << 0, 1}};
  for (const auto& Case : Cases) {
    AGloamDog* Dog = SpawnCritter();
    ASSERT_NE(Dog, nullptr);
    // The probe reports a change from no elements to the given mask, in which bit n stands for
    // element n: 1 << 5 is element 5 and asks for state 4.
    Dog->OnProbeAggregateChange(FGloamElementState(), FGloamElementState::Make(Case.Mask));
    Level->Tick();
    EXPECT_EQ(Dog->GetCritterState(), Case.State) << Case.Mask;
  }
}

TEST_F(CritterTest, ABirdsRandomExtraIsAFractionOfTheGamesRandomStream) {
  // Left uninitialised so that its thresholds can be set and the random stream seeded before
  // initialisation draws from it.
  AGloamBird* Bird = SpawnCritter<AGloamBird>(1, AGloamCritterBase::CRITTERSTATE_None, FALSE);
  ASSERT_NE(Bird, nullptr);
  Bird->mNervousUpperThreshold = 2.f;
  Bird->mNervousUpperThresholdRandom = 1.f;
  Bird->mFearRate = -0.5f;
  appSrand(11);
  const FLOAT First = (FLOAT)appRand() / 32767.f;
  // Seeding again with 11 replays the stream, so the bird draws the number just read into First.
  // This holds as long as the nervous extra is the first draw of the initialisation.
  appSrand(11);
  Run(Bird);
  EXPECT_FLOAT_EQ(Bird->mNervousTrigger->mUpperThreshold, 2.f + First);
  EXPECT_FLOAT_EQ(Bird->mFearTrigger->mUpperThreshold, 1.f) << "0 keeps the definition's";
  EXPECT_FLOAT_EQ(Bird->mFearTrigger->mRate, -0.5f);
  Bird->Scare();
  EXPECT_TRUE(Bird->mFearTrigger->mbOn);
}

TEST_F(CritterTest, WithoutPerceptionItNeverSeesTheHeroButASightPieFillsBothTriggersByItsStrength) {
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_NE(Hero, nullptr);
  Hero->SetLocation(FVector(300.f, 0.f, 100.f));
  AGloamDog* Blind = SpawnCritter();
  FCritterSetUp Seeing;
  Seeing.bSight = TRUE;
  // Spawned at the origin facing along +X, with the hero 300 units ahead. The reach is 600 units,
  // and the 120-degree opening leaves 60 degrees to either side.
  AGloamDog* Dog = SpawnTestCritter<AGloamDog>(*Level, FVector(0.f, 0.f, 50.f), FRotator(), Seeing);
  ASSERT_TRUE(Blind && Dog);
  Blind->SenseHero(1.f);
  EXPECT_EQ(Blind->mNervousTrigger->mValue, 0.f);
  Dog->SenseHero(0.5f);
  // 3 m away: 1.5 * (1 - 3/10) a second, for half a second.
  EXPECT_NEAR(Dog->mNervousTrigger->mValue, 0.525f, 1e-4f);
  // The 50 units between their heights do not count: a distance measured through them would give
  // about 0.522, outside the tolerance.
  EXPECT_NEAR(Dog->mFearTrigger->mValue, 0.525f, 1e-4f);
  // Behind it he is not seen.
  Hero->SetLocation(FVector(-300.f, 0.f, 100.f));
  Dog->SenseHero(0.5f);
  EXPECT_NEAR(Dog->mNervousTrigger->mValue, 0.525f, 1e-4f);
  // Turned round it sees him again; carried out of its reach it does not.
  Dog->SetRotation(FRotator(0, 32768, 0));
  // A yaw of 32768 is half of the 65536 units in a full turn, so the dog now looks along -X,
  // towards the hero at -300.
  Dog->SenseHero(0.5f);
  EXPECT_GT(Dog->mNervousTrigger->mValue, 0.6f);
  const FLOAT Seen = Dog->mNervousTrigger->mValue;
  Dog->SetLocation(FVector(2000.f, 0.f, 50.f));
  Dog->SenseHero(0.5f);
  EXPECT_EQ(Dog->mNervousTrigger->mValue, Seen);
  // 9 m away he is past its reach, until the dog is made twice as big; its pie raised far above
  // it then misses him again.
  Dog->SetLocation(FVector(600.f, 0.f, 50.f));
  Dog->SenseHero(0.5f);
  EXPECT_EQ(Dog->mNervousTrigger->mValue, Seen);
  // The hero is 900 units away. At scale 1 the reach is 600; at scale 2 it becomes 1200 and takes
  // him in.
  Dog->DrawScale = 2.f;
  Dog->SenseHero(0.5f);
  EXPECT_GT(Dog->mNervousTrigger->mValue, Seen);
  const FLOAT SeenBig = Dog->mNervousTrigger->mValue;
  Dog->mPerception->mSensor->mOffset = FVector(0.f, 0.f, 400.f);
  Dog->SenseHero(0.5f);
  EXPECT_EQ(Dog->mNervousTrigger->mValue, SeenBig);
}

}  // namespace

namespace {

TEST_F(CritterTest, OnlyAPlacedDogHasAPersistentIdentityNotItsDefaultNorOneInsideAnArchetype) {
  AGloamDog* Placed = SpawnCritter();
  ASSERT_NE(Placed->GetPersistenceGuid(), nullptr);
  // Compares addresses: the call hands out the dog's own member and not a copy.
  EXPECT_EQ(Placed->GetPersistenceGuid(), &Placed->mGuid);
  EXPECT_EQ(Cast<AGloamDog>(AGloamDog::StaticClass()->GetDefaultObject())->GetPersistenceGuid(), nullptr);
  auto* Archetype = Cast<AGloamDog>(UObject::StaticConstructObject(AGloamDog::StaticClass(), UObject::GetTransientPackage(),
                                                                  NAME_None, RF_ArchetypeObject));
  ASSERT_TRUE(Archetype && Archetype->HasAnyFlags(RF_ArchetypeObject));
  EXPECT_EQ(Archetype->GetPersistenceGuid(), nullptr);
  auto* Inside = Cast<AGloamDog>(UObject::StaticConstructObject(AGloamDog::StaticClass(), Archetype));
  ASSERT_NE(Inside, nullptr);
  // The inner dog carries no archetype flag itself, so looking at its own flags is not enough; the
  // null answer has to come from its outer.
  EXPECT_FALSE(Inside->HasAnyFlags(RF_ArchetypeObject));
  EXPECT_EQ(Inside->GetPersistenceGuid(), nullptr) << "its outer is a template";
}

}  // namespace
