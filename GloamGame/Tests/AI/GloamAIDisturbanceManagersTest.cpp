// The disturbance managers: how the global one matches, creates, raises and ages disturbances and
// what it tells the STAGE, and how the local one gates an NPC's stimuli through its trigger.
#include "WorldLifeTestSupport.h"

#include "GloamAIAwarenessManagers.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamAISTAGE.h"
#include "GloamAISchmittTrigger.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnController.h"

#include <initializer_list>
#include <ostream>
#include <vector>

// Records what the STAGE hears of disturbances.
class UDisturbanceManagersTestStage : public UGloamAISTAGE {
  // The last argument names the native package the class belongs to. SetUp registers that package
  // before it constructs a stage.
  DECLARE_CLASS(UDisturbanceManagersTestStage, UGloamAISTAGE, 0, GloamAIDisturbanceManagersTest)

public:
  struct FHeard {
    INT Id;
    // In the tests' expectations 0 is a creation, 1 a hero disturbance given a new position, 2 an
    // NPC sensing the disturbance and 3 its expiry.
    BYTE Kind;
    AGloamPawn_NPC* NPC;
    // TRUE when the report raised the disturbance's severity, as when a noise of severity 1 is
    // heard again at 2.
    UBOOL bRaised;
    // Lets EXPECT_EQ compare whole vectors, so the tests check the order and number of events as
    // well as their content. NPCs are compared by identity.
    friend bool operator==(const FHeard& _A, const FHeard& _B) {
      return _A.Id == _B.Id && _A.Kind == _B.Kind && _A.NPC == _B.NPC && _A.bRaised == _B.bRaised;
    }
    // GoogleTest finds this by argument lookup and uses it in failure messages. Kind is cast
    // because a BYTE would be streamed as a character.
    friend void PrintTo(const FHeard& _Heard, std::ostream* _Out) {
      *_Out << "{id " << _Heard.Id << ", kind " << (INT)_Heard.Kind << ", npc " << _Heard.NPC << ", raised " << _Heard.bRaised
            << "}";
    }
  };
  std::vector<FHeard> Heard;
  // The base class is not called, so events are only recorded. A null disturbance is stored as id
  // -1, and the flag is brought to TRUE or FALSE because the comparison above would treat two
  // different non-zero values as unequal.
  void OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE _EventKind, AGloamPawn_NPC* _NPC, UBOOL _bRaised) override {
    Heard.push_back({_Disturbance ? _Disturbance->Id : -1, _EventKind, _NPC, UBOOL(_bRaised ? TRUE : FALSE)});
  }
};
IMPLEMENT_CLASS(UDisturbanceManagersTestStage) {}

namespace {

using FHeard = UDisturbanceManagersTestStage::FHeard;


class GloamAIDisturbanceManagersTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs for every test but the registration outlives a test, so it is made only once per
    // process.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIDisturbanceManagersTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIDisturbanceManagersTest"),
                                           [](FNativePackageContents& P) { P.Class<UDisturbanceManagersTestStage>(); });
    }
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    AI = Game->AIManager;
    ASSERT_NE(AI, nullptr);
    Global = AI->mGlobalDisturbancesManager;
    ASSERT_NE(Global, nullptr);
    ASSERT_EQ(Global->mManager, AI);
    Stage = ConstructObject<UDisturbanceManagersTestStage>(Game);
    // The recorder goes in before any test reports a stimulus, so no disturbance event is missed.
    AI->Stage = Stage;
    Guard = SpawnGuard(FVector(0.f, 0.f, 100.f));
    Other = SpawnGuard(FVector(300.f, 0.f, 100.f));
    ASSERT_TRUE(Guard && Other);
  }

  // A guard whose data maps noises (3) to hunts (2), the hero's sight (29, 38) to the hero (1),
  // bodies (5) to bodies (4), kinds 22 and 23 to smart-object disturbances (3), 7 to 6 and 73 to 5.
  AGloamPawn_NPC* SpawnGuard(const FVector& _At) {
    // Guards get a plain AController. The test that needs an AI controller spawns an NPC of its
    // own.
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    if (!NPC) return nullptr;
    auto* Definition = ConstructObject<UGloamNPCDefinition>(NPC);
    auto* Data = ConstructObject<UGloamNPCDataSet>(Definition);
    // Each call adds one entry that gives several stimulus kinds the same disturbance type. A kind
    // in none of the lists, such as 60, has no type for this guard.
    auto Map = [&](std::initializer_list<BYTE> _Kinds, BYTE _Type) {
      FGloamNPCDisturbanceType Entry;
      for (BYTE Kind : _Kinds) Entry.mKinds.AddItem(Kind);
      Entry.mType = _Type;
      Data->mDisturbanceTypes.AddItem(Entry);
    };
    Map({3}, 2);
    Map({29, 38}, 1);
    Map({5}, 4);
    Map({22, 23}, 3);
    Map({7}, 6);
    Map({73}, 5);
    Definition->mDefaultData = Data;
    NPC->mNPCDefinition = Definition;
    return NPC;
  }
  AGloamPawn_Hero* SpawnHero(const FVector& _At) {
    auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                        AGloamPlayerController::StaticClass()));
    // The manager learns of the hero only through this assignment, so tests that never call this
    // helper run without one.
    AI->mHero = Hero;
    return Hero;
  }
  UGloamAIEventStimulus* Stimulus(BYTE _Kind, AGloamPawn_NPC* _Receiver, BYTE _Severity, const FVector& _At,
                                  AActor* _Source = nullptr) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(Game);
    Event->mType = _Kind;
    Event->mReceiver = _Receiver;
    Event->mSeverity = _Severity;
    Event->mLocation = _At;
    Event->mSecondLocation = _At + FVector(0.f, 0.f, 10.f);
    Event->mSource = _Source;
    // Fixed values, 4 here and 1 below, that let a test recognise the stimulus's own bytes in a
    // reaction.
    Event->mReactionByte = 4;
    Event->mEscalationByte = 1;
    return Event;
  }
  // Puts a disturbance straight into the global list, so the STAGE hears no creation and the id,
  // timers and location keep their defaults unless the test sets them. The newest is last, which
  // matters to searches that depend on age.
  UGloamAIDisturbance* Listed(BYTE _Type, BYTE _Subtype, AActor* _Source) {
    auto* Disturbance = ConstructObject<UGloamAIDisturbance>(Global);
    Disturbance->Type = _Type;
    Disturbance->Subtype = _Subtype;
    Disturbance->Source = _Source;
    Global->mDisturbances.AddItem(Disturbance);
    return Disturbance;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamAIManager* AI = nullptr;
  UGloamAIGlobalDisturbancesManager* Global = nullptr;
  UDisturbanceManagersTestStage* Stage = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
  AGloamPawn_NPC* Other = nullptr;
};

TEST_F(GloamAIDisturbanceManagersTest, TwoNPCsHearingOneNoiseShareItsDisturbanceAndOnlyTheFirstCreatesIt) {
  const FVector At(100.f, 200.f, 0.f);
  FGloamAIReactionData First;
  // The stimulus's kind 3 becomes the disturbance's subtype, and the guard's data turns it into
  // type 2.
  Global->ReportStimulus(Stimulus(3, Guard, 1, At), First, Guard);
  ASSERT_EQ(Global->GetNumGlobalDisturbances(), 1);
  UGloamAIDisturbance* Noise = Global->mDisturbances(0);
  EXPECT_EQ(Noise->Id, 1);
  EXPECT_EQ(Noise->Type, 2);
  EXPECT_EQ(Noise->Subtype, 3);
  EXPECT_EQ(Noise->Severity, 1);
  EXPECT_EQ(First.mTarget, Noise);
  EXPECT_EQ(First.mMode, 4) << "the stimulus's reaction byte";
  EXPECT_EQ(First.mSecondByte, 1) << "its escalation byte";

  // The same noise to 0.0001, louder for the second NPC.
  FGloamAIReactionData Second;
  // The shift is 0.00005 on two axes, inside the 0.0001 tolerance. The 0.01 used further down is
  // outside it.
  Global->ReportStimulus(Stimulus(3, Other, 2, At + FVector(0.00005f, 0.f, -0.00005f)), Second, Other);
  EXPECT_EQ(Global->GetNumGlobalDisturbances(), 1);
  EXPECT_EQ(Second.mTarget, Noise);
  EXPECT_EQ(Noise->Severity, 2);
  // The creation names no NPC; the guard's sensing follows as a separate event. The second NPC
  // causes no creation, only a sensing marked as raised because the severity went from 1 to 2.
  const std::vector<FHeard> Expected = {{1, 0, nullptr, FALSE}, {1, 2, Guard, FALSE}, {1, 2, Other, TRUE}};
  EXPECT_EQ(Stage->Heard, Expected);

  // A noise a little further off is another thing; the same NPC again is no news.
  Stage->Heard.clear();
  FGloamAIReactionData Third;
  Global->ReportStimulus(Stimulus(3, Other, 1, At + FVector(0.01f, 0.f, 0.f)), Third, Other);
  ASSERT_EQ(Global->GetNumGlobalDisturbances(), 2);
  EXPECT_EQ(Third.mTarget, Global->mDisturbances(1));
  EXPECT_EQ(Global->mDisturbances(1)->Id, 2);
  // This matches the first noise, which this NPC has already sensed, and its severity of 1 is
  // below the 2 already reached. So there is neither a sensing nor a raise to tell.
  Global->ReportStimulus(Stimulus(3, Other, 1, At), Third, Other);
  const std::vector<FHeard> Later = {{2, 0, nullptr, FALSE}, {2, 2, Other, FALSE}};
  EXPECT_EQ(Stage->Heard, Later);
}

TEST_F(GloamAIDisturbanceManagersTest, StimuliThatMakeNoDisturbanceLeaveTheResultAsItWasOrEmpty) {
  // The result is filled beforehand with a target and mode that no report would give, so a result
  // left alone can be told from one that was emptied.
  UObject* const Untouched = Game;
  auto Report = [&](UGloamAIEventStimulus* _Event) {
    FGloamAIReactionData Result;
    Result.mTarget = Untouched;
    Result.mMode = 9;
    Global->ReportStimulus(_Event, Result, Guard);
    return Result;
  };
  // Kind 7 names the disturbance it is about; without an id it says nothing.
  FGloamAIReactionData Result = Report(Stimulus(7, Guard, 2, FVector(0.f, 0.f, 0.f)));
  EXPECT_EQ(Result.mTarget, Untouched);
  EXPECT_EQ(Result.mMode, 9);
  // Severity 0 only refreshes a fresh hero disturbance, and there is none.
  Result = Report(Stimulus(29, Guard, 0, FVector(0.f, 0.f, 0.f)));
  EXPECT_EQ(Result.mTarget, Untouched);
  EXPECT_EQ(Global->GetNumGlobalDisturbances(), 0);
  EXPECT_TRUE(Stage->Heard.empty());

  // A kind the guard's data gives no type: no disturbance, the stimulus's bytes.
  Result = Report(Stimulus(60, Guard, 2, FVector(0.f, 0.f, 0.f)));
  // Unlike the two cases above, the result is written here: the target is cleared and the
  // stimulus's bytes replace the 9.
  EXPECT_EQ(Result.mTarget, nullptr);
  EXPECT_EQ(Result.mMode, 4);
  EXPECT_EQ(Result.mSecondByte, 1);

  // With an id, kind 7 finds the disturbance it names.
  UGloamAIDisturbance* Named = Listed(2, 3, nullptr);
  Named->Id = 42;
  UGloamAIEventStimulus* About = Stimulus(7, Guard, 2, FVector(0.f, 0.f, 0.f));
  About->mDisturbanceId = 42;
  Result = Report(About);
  EXPECT_EQ(Result.mTarget, Named);
  // Only the listed one is there, so the lookup by id did not create another beside it.
  EXPECT_EQ(Global->GetNumGlobalDisturbances(), 1);
}

TEST_F(GloamAIDisturbanceManagersTest, TheHeroDisturbanceIsMadeAtHisFirstReportedPositionAndFollowsHim) {
  Global->ReportHeroPosition(FVector(10.f, 10.f, 0.f));
  EXPECT_EQ(Global->GetNumGlobalDisturbances(), 0) << "no hero, no hero disturbance";

  AGloamPawn_Hero* Hero = SpawnHero(FVector(500.f, 0.f, 100.f));
  ASSERT_NE(Hero, nullptr);
  Global->ReportHeroPosition(FVector(10.f, 20.f, 0.f));
  ASSERT_EQ(Global->GetNumGlobalDisturbances(), 1);
  UGloamAIDisturbance* Disturbance = Global->FindHeroDisturbance();
  ASSERT_NE(Disturbance, nullptr);
  EXPECT_EQ(Disturbance->Type, 1);
  EXPECT_EQ(Disturbance->Subtype, 29);
  EXPECT_EQ(Disturbance->Severity, 3);
  EXPECT_EQ(Disturbance->Source, Hero);
  // The location is the reported position, not the pawn's own (500, 0, 100).
  EXPECT_EQ(Disturbance->Location, FVector(10.f, 20.f, 0.f));
  // The first report gives two events, the creation and then the position. Later reports give only
  // the position.
  const std::vector<FHeard> Created = {{Disturbance->Id, 0, nullptr, FALSE}, {Disturbance->Id, 1, nullptr, FALSE}};
  EXPECT_EQ(Stage->Heard, Created);

  Stage->Heard.clear();
  Global->ReportHeroPosition(FVector(40.f, 20.f, 0.f));
  EXPECT_EQ(Global->GetNumGlobalDisturbances(), 1);
  EXPECT_EQ(Disturbance->Location, FVector(40.f, 20.f, 0.f));
  const std::vector<FHeard> Moved = {{Disturbance->Id, 1, nullptr, FALSE}};
  EXPECT_EQ(Stage->Heard, Moved);
  EXPECT_EQ(Global->GetOrCreateHeroDisturbance(), Disturbance);
}

TEST_F(GloamAIDisturbanceManagersTest, AHeroDisturbanceIsReusedOnlyWhileItsRepeatTimerRuns) {
  UGloamAIDisturbance* Hero = Listed(1, 29, nullptr);
  Hero->Id = 7;
  Hero->RepeatTime = 0.5f;
  // A timer above zero is what makes the disturbance fresh. The test sets it by hand instead of
  // ticking it down.
  Hero->RepeatTimer = 0.5f;
  FGloamAIReactionData Result;
  // Severity 0 moves a fresh one and says so, raising nothing.
  Global->ReportStimulus(Stimulus(29, Guard, 0, FVector(50.f, 0.f, 0.f)), Result, Guard);
  EXPECT_EQ(Result.mTarget, Hero);
  EXPECT_EQ(Hero->Location, FVector(50.f, 0.f, 0.f));
  Global->ReportStimulus(Stimulus(29, Guard, 2, FVector(60.f, 0.f, 0.f)), Result, Guard);
  EXPECT_EQ(Hero->Severity, 2);
  // The first event is the severity 0 report, which files no sensing. The other two come from the
  // severity 2 report: the new position, then the guard's sensing, both marked as raised.
  const std::vector<FHeard> Fresh = {{7, 1, nullptr, FALSE}, {7, 1, nullptr, TRUE}, {7, 2, Guard, TRUE}};
  EXPECT_EQ(Stage->Heard, Fresh);

  // Run out: severity 0 reports nothing, a real sighting makes a new one.
  Stage->Heard.clear();
  Hero->RepeatTime = 0.f;
  Hero->RepeatTimer = 0.f;
  // Cleared because the last report left the old disturbance as target, which would hide whether
  // the next one writes anything.
  Result = FGloamAIReactionData();
  Global->ReportStimulus(Stimulus(29, Guard, 0, FVector(70.f, 0.f, 0.f)), Result, Guard);
  EXPECT_EQ(Result.mTarget, nullptr);
  EXPECT_TRUE(Stage->Heard.empty());
  Global->ReportStimulus(Stimulus(29, Guard, 1, FVector(70.f, 0.f, 0.f)), Result, Guard);
  ASSERT_EQ(Global->GetNumGlobalDisturbances(), 2);
  EXPECT_EQ(Result.mTarget, Global->mDisturbances(1));
  // The old disturbance stays in the list at its last position; the sighting at 70 went to the new
  // one.
  EXPECT_EQ(Hero->Location, FVector(60.f, 0.f, 0.f));
}

TEST_F(GloamAIDisturbanceManagersTest, TheSmartObjectSearchStopsAtTheNewestSourcedDisturbanceOfAnotherSubtype) {
  // Any actors do as sources here.
  AActor* Lamp = Other;
  // A second, different source is needed; only the identity of the actor counts.
  AActor* Chest = SpawnGuard(FVector(0.f, 600.f, 100.f));
  ASSERT_NE(Chest, nullptr);
  UGloamAIDisturbance* LampOut = Listed(3, 22, Lamp);
  // The hold must still be running for a match, and a new disturbance in this test gets no hold
  // unless it is set.
  LampOut->StimulusHoldTimer = 1.f;
  UGloamAIEventStimulus* AtLamp = Stimulus(22, Guard, 1, FVector(0.f, 100.f, 0.f), Lamp);
  // The disturbance was never given the event's position, so it is the source that makes the
  // match.
  EXPECT_EQ(Global->FindMatching(AtLamp), LampOut);

  // Unsourced ones are passed over.
  Listed(3, 23, nullptr);
  EXPECT_EQ(Global->FindMatching(AtLamp), LampOut);
  // A newer sourced one of another subtype hides the older match.
  Listed(3, 23, Chest);
  // Searching from the newest, the first one with a source has subtype 23, not 22. The search ends
  // there and never reaches the lamp's.
  EXPECT_EQ(Global->FindMatching(AtLamp), nullptr);
  // Takes the chest's disturbance out again, so the next checks depend on the hold and the event's
  // source alone.
  Global->mDisturbances.Pop();
  // The right source whose hold ran out is no match either.
  LampOut->StimulusHoldTimer = 0.f;
  EXPECT_EQ(Global->FindMatching(AtLamp), nullptr);
  // Nor does an event without a source match anything.
  LampOut->StimulusHoldTimer = 1.f;
  EXPECT_EQ(Global->FindMatching(Stimulus(22, Guard, 1, FVector(0.f, 100.f, 0.f))), nullptr);
}

TEST_F(GloamAIDisturbanceManagersTest, SourcedTypesMatchBySourceAndABodyMatchesAnNPCsOwnNoiseElsewhere) {
  // Type 5 (an NPC): any disturbance whose source is the event's, unless that source is the receiver.
  UGloamAIDisturbance* AboutOther = Listed(4, 5, Other);
  // Far from the events below, so a match by place cannot stand in for a match by source.
  AboutOther->Location = FVector(900.f, 0.f, 0.f);
  // Kind 73 gives type 5 while the listed disturbance is of type 4: for this type the source alone
  // decides.
  EXPECT_EQ(Global->FindMatching(Stimulus(73, Guard, 1, FVector(0.f, 0.f, 0.f), Other)), AboutOther);
  EXPECT_EQ(Global->FindMatching(Stimulus(73, Other, 1, FVector(0.f, 0.f, 0.f), Other)), nullptr);
  // Type 4 (a body): same type and source; a kind-5 stimulus also matches a body at its spot.
  EXPECT_EQ(Global->FindMatching(Stimulus(5, Guard, 1, FVector(0.f, 0.f, 0.f), Other)), AboutOther);
  // The guard is not this disturbance's source and the spot is 900 away, so neither way of
  // matching applies.
  EXPECT_EQ(Global->FindMatching(Stimulus(5, Guard, 1, FVector(0.f, 0.f, 0.f), Guard)), nullptr);
}

TEST_F(GloamAIDisturbanceManagersTest, TheTickCompactsFirstAndTicksEachLiveDisturbanceOnce) {
  UGloamAIDisturbance* A = Listed(2, 3, nullptr);
  // Empty entries lie between the live ones, giving A, null, B, null, C. Removing entries while
  // walking the list could skip a neighbour or tick it twice, which the hold timers would show.
  Global->mDisturbances.AddItem(nullptr);
  UGloamAIDisturbance* B = Listed(2, 3, nullptr);
  Global->mDisturbances.AddItem(nullptr);
  UGloamAIDisturbance* C = Listed(2, 3, nullptr);
  A->Id = 1;
  B->Id = 2;
  C->Id = 3;
  for (UGloamAIDisturbance* Disturbance : {A, B, C}) Disturbance->StimulusHoldTimer = 1.f;
  // Shorter than the 0.25 tick, so this one expires during it.
  B->ExpiryTimer = 0.1f;

  Global->Tick(0.25f);
  ASSERT_EQ(Global->GetNumGlobalDisturbances(), 2);
  EXPECT_EQ(Global->mDisturbances(0), A);
  EXPECT_EQ(Global->mDisturbances(1), C);
  // 1 - 0.25 = 0.75 for all three. The expiring one is also ticked exactly once before it leaves
  // the list.
  for (UGloamAIDisturbance* Disturbance : {A, B, C}) EXPECT_FLOAT_EQ(Disturbance->StimulusHoldTimer, 0.75f) << Disturbance->Id;
  const std::vector<FHeard> Expired = {{2, 3, nullptr, FALSE}};
  EXPECT_EQ(Stage->Heard, Expired);

  Global->Clear();
  EXPECT_EQ(Global->GetNumGlobalDisturbances(), 0);
}

TEST_F(GloamAIDisturbanceManagersTest, ASuspiciousReportIsAtLeastSeverityTwoAndThreeForAnNPCsAttack) {
  FGloamAIReactionData Result;
  UGloamAIEventStimulus* Noise = Stimulus(3, Guard, 0, FVector(5.f, 5.f, 0.f));
  Noise->mDirection = FVector(1.f, 0.f, 0.f);
  Global->ReportSuspiciousStimulus(Noise, Result, Guard);
  ASSERT_EQ(Global->GetNumGlobalDisturbances(), 1);
  UGloamAIDisturbance* Made = Global->mDisturbances(0);
  EXPECT_EQ(Result.mTarget, Made);
  // The bytes 4 and 1 that the helper put in the stimulus are not carried over here, unlike in
  // ReportStimulus.
  EXPECT_EQ(Result.mMode, 0);
  EXPECT_EQ(Result.mSecondByte, 0);
  // The stimulus came with severity 0, so the 2 is the floor this route applies.
  EXPECT_EQ(Made->Severity, 2);
  EXPECT_EQ(Made->Subtype, 3);
  const std::vector<FHeard> Created = {{Made->Id, 0, nullptr, FALSE}, {Made->Id, 2, Guard, FALSE}};
  EXPECT_EQ(Stage->Heard, Created);

  // An NPC's attack (73) on a disturbance about that NPC raises it to 3, once.
  UGloamAIDisturbance* AboutOther = Listed(5, 73, Other);
  AboutOther->Severity = 1;
  // An override, not a stimulus: it carries no severity of its own, and the manager works from its
  // kind and source.
  auto* Attack = ConstructObject<UGloamAIEventOverride>(Game);
  Attack->mType = 73;
  Attack->mReceiver = Guard;
  Attack->mSource = Other;
  Stage->Heard.clear();
  Global->ReportSuspiciousStimulus(Attack, Result, Guard);
  EXPECT_EQ(Result.mTarget, AboutOther);
  // It goes from 1 straight to 3. The second report, made by another NPC, finds it there and
  // leaves it.
  EXPECT_EQ(AboutOther->Severity, 3);
  Global->ReportSuspiciousStimulus(Attack, Result, Other);
  EXPECT_EQ(AboutOther->Severity, 3);
  EXPECT_TRUE(Stage->Heard.empty()) << "an override's kind files no sense";
}

// The awareness states hand their stimuli and AI events to the NPC's local manager.
TEST_F(GloamAIDisturbanceManagersTest, TheAwarenessStatesReportThroughTheLocalManager) {
  auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 900.f, 100.f), 30.f, 80.f, NAME_None,
                                                    AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
  ASSERT_NE(NPC, nullptr);
  // Sharing the guard's definition gives this NPC the same types, so kind 3 again makes a
  // disturbance of type 2.
  NPC->mNPCDefinition = Guard->mNPCDefinition;
  auto* Controller = Cast<AGloamAIController>(NPC->Controller);
  ASSERT_NE(Controller, nullptr);
  auto* Local = ConstructObject<UGloamAILocalDisturbanceManager>(NPC);
  // Unlike the local manager's own fixture, this one has a real controller, and Init takes the
  // pawn from it.
  Local->Init(Controller);
  ASSERT_EQ(Local->GetPawn(), NPC);
  auto* Mindset = ConstructObject<UGloamAIAwarenessMindsetManager>(NPC);
  Mindset->EnsureAwarenessTrigger();
  // Handing over the local manager links the chain under test: the awareness manager passes a
  // stimulus to it, and it passes the stimulus on to the global one.
  Mindset->Initialize(Controller, 1, Local);
  Controller->mAwarenessMindsetManager = Mindset;

  UGloamAIEventStimulus* Noise = Stimulus(3, NPC, 1, FVector(0.f, 800.f, 0.f));
  FGloamAIReactionData Reaction;
  Mindset->ChooseKnowledgeReaction(Noise, Reaction);
  ASSERT_EQ(Global->GetNumGlobalDisturbances(), 1);
  EXPECT_EQ(Reaction.mTarget, Global->mDisturbances(0));
  EXPECT_EQ(Mindset->GetCurrentLevel(), 2) << "a level-1 stimulus about a disturbance asks for stage 2";
  const std::vector<FHeard> Reported = {{1, 0, nullptr, FALSE}, {1, 2, NPC, FALSE}};
  EXPECT_EQ(Stage->Heard, Reported);

  // Suspicious and busy with the alert's activity 5, the NPC's trigger takes nothing.
  UGloamAIEventStimulus* Footsteps = Stimulus(8, NPC, 0, FVector(0.f, 800.f, 0.f));
  Footsteps->mStrength = 0.25f;
  const FLOAT Before = Local->GetTrigger()->mValue;
  // The same stimulus is sent twice and only the activity changes in between, so the activity
  // alone explains why the first adds nothing and the second adds 0.25.
  NPC->mAlertActivity = 5;
  Local->AccumulateStimulus(Footsteps);
  EXPECT_FLOAT_EQ(Local->GetTrigger()->mValue, Before);
  NPC->mAlertActivity = 1;
  Local->AccumulateStimulus(Footsteps);
  EXPECT_FLOAT_EQ(Local->GetTrigger()->mValue, Before + 0.25f);

  // An AI event goes the suspicious way once there is a hero.
  SpawnHero(FVector(0.f, 1500.f, 100.f));
  auto* Attack = ConstructObject<UGloamAIEventOverride>(Game);
  Attack->mType = 73;
  Attack->mReceiver = NPC;
  Attack->mSource = Other;
  FGloamAIReactionData Suspicious;
  Mindset->ChooseStimulusReaction(Attack, Suspicious);
  ASSERT_EQ(Global->GetNumGlobalDisturbances(), 2);
  EXPECT_EQ(Suspicious.mTarget, Global->mDisturbances(1));
  EXPECT_EQ(Global->mDisturbances(1)->Type, 5);
  // A newly made disturbance gets the floor of 2. The raise to 3 in the test before happened on
  // one that was already listed.
  EXPECT_EQ(Global->mDisturbances(1)->Severity, 2);
}

// == Local manager ====================================================================================

class GloamAILocalDisturbanceManagerTest : public GloamAIDisturbanceManagersTest {
protected:
  void SetUp() override {
    GloamAIDisturbanceManagersTest::SetUp();
    // A failed assertion in the base SetUp returns only from that function. Without this check the
    // code below would go on with a guard that may be null.
    if (HasFatalFailure()) return;
    Local = ConstructObject<UGloamAILocalDisturbanceManager>(Guard);
    Local->Init(nullptr);
    // Set by hand after Init, since there is no controller to take the pawn from.
    Local->mPawn = Guard;
    Trigger = Local->GetTrigger();
    ASSERT_NE(Trigger, nullptr);
  }
  // Strength is what the trigger adds up. Severity is 1 and the place is the origin unless a test
  // changes them.
  UGloamAIEventStimulus* Felt(BYTE _Kind, FLOAT _Strength) {
    UGloamAIEventStimulus* Event = Stimulus(_Kind, Guard, 1, FVector(0.f, 0.f, 0.f));
    Event->mStrength = _Strength;
    return Event;
  }

  UGloamAILocalDisturbanceManager* Local = nullptr;
  UGloamAISchmittTrigger* Trigger = nullptr;
};

TEST_F(GloamAILocalDisturbanceManagerTest, TheTriggerCountsOnlyItsKindsAndWhileOnOnlyTheHerosSight) {
  EXPECT_FLOAT_EQ(Trigger->mUpperThreshold, UGloamAILocalDisturbanceManager::DefaultUpperThreshold);
  struct FCase {
    BYTE Kind;
    UBOOL bOn;
    FLOAT Added;
  };
  // While off, kinds 8, 47 and 29 count, but 3, 38 and 0 do not. While on, 8 and 47 stop counting
  // and 28 to 32 still do.
  const FCase Cases[] = {
      {8, FALSE, 0.25f}, {47, FALSE, 0.25f}, {29, FALSE, 0.25f}, {3, FALSE, 0.f}, {38, FALSE, 0.f}, {0, FALSE, 0.f},
      {8, TRUE, 0.f},    {47, TRUE, 0.f},    {28, TRUE, 0.25f},  {29, TRUE, 0.25f}, {30, TRUE, 0.25f}, {31, TRUE, 0.25f},
      {32, TRUE, 0.25f},
  };
  for (const FCase& Case : Cases) {
    // State and value are set afresh for each case, so no case builds on the one before. A counted
    // stimulus takes 0.1 to 0.35.
    Trigger->mbOn = Case.bOn;
    Trigger->mValue = 0.1f;
    Local->AccumulateStimulus(Felt(Case.Kind, 0.25f));
    EXPECT_FLOAT_EQ(Trigger->mValue, 0.1f + Case.Added) << "kind " << (INT)Case.Kind << (Case.bOn ? " on" : " off");
  }
}

TEST_F(GloamAILocalDisturbanceManagerTest, AFiredTriggerMarksThePawnAndTheTickStartsItOver) {
  // Two such stimuli fill the trigger, one does not.
  const FLOAT Step = 0.6f * Trigger->mUpperThreshold;
  Guard->mStateFlags = 0;
  Local->AccumulateStimulus(Felt(8, Step));
  EXPECT_EQ(Guard->mStateFlags & GLOAM_NPCSTATE_DisturbanceTriggerFired, 0u);
  // The sum is now 1.2 times the upper threshold, so this one switches the trigger on.
  Local->AccumulateStimulus(Felt(8, Step));
  EXPECT_TRUE(Trigger->mbOn);
  EXPECT_FALSE(Trigger->mbChanged) << "the manager takes the switch in";
  EXPECT_NE(Guard->mStateFlags & GLOAM_NPCSTATE_DisturbanceTriggerFired, 0u);
  // No time passes in this tick, so the trigger is switched off by the tick itself and not by
  // decay.
  Local->Tick(0.f);
  EXPECT_FALSE(Trigger->mbOn);
  // Starting over puts the value at the lower threshold, not necessarily at zero.
  EXPECT_FLOAT_EQ(Trigger->mValue, Trigger->mLowerThreshold);
}

TEST_F(GloamAILocalDisturbanceManagerTest, EvaluationGivesSeverityOnlyWhenTheTriggerFiresAndATrialLeavesNoTrace) {
  const FLOAT Step = 0.6f * Trigger->mUpperThreshold;
  // Below the threshold: noticed, but of no severity yet.
  UGloamAIEventStimulus* Glimpse = Felt(29, Step);
  // The return value says whether the stimulus is let through, not whether it matters yet: it is
  // true although the severity is set from 1 to 0.
  EXPECT_TRUE(Local->EvaluateStimulus(Glimpse));
  EXPECT_EQ(Glimpse->mSeverity, 0);
  EXPECT_EQ(Glimpse->mType, 29);
  // The one that fires it takes its effective kind (no target: the hero is only glimpsed).
  UGloamAIEventStimulus* Firing = Felt(29, Step);
  EXPECT_TRUE(Local->EvaluateStimulus(Firing));
  // The kind is rewritten on the event itself, so whoever handles it next sees 28 and not 29.
  EXPECT_EQ(Firing->mType, 28);
  EXPECT_FALSE(Trigger->mbChanged);
  // While on, anything but the hero's sight passes at once.
  UGloamAIEventStimulus* Noise = Felt(8, Step);
  const FLOAT Before = Trigger->mValue;
  EXPECT_TRUE(Local->EvaluateStimulus(Noise));
  // The noise passes without adding to the trigger, because kind 8 does not count while it is on.
  EXPECT_FLOAT_EQ(Trigger->mValue, Before);
  EXPECT_FALSE(Local->EvaluateStimulus(Felt(3, 1.f))) << "a kind the trigger does not count";

  // A trial restores the trigger whatever it did.
  Trigger->Reset(FALSE);
  // The trial's 0.7 would bring this to 1.2. Value, switch and change flag are all checked, since
  // each could be left behind.
  Trigger->mValue = 0.5f;
  UGloamAIEventStimulus* Trial = Felt(8, 0.7f);
  Local->TryStimulus(Trial);
  EXPECT_FLOAT_EQ(Trigger->mValue, 0.5f);
  EXPECT_FALSE(Trigger->mbOn);
  EXPECT_FALSE(Trigger->mbChanged);
  EXPECT_EQ(Trial->mType, 8) << "nor did the trial make it fire for good";
}

TEST_F(GloamAILocalDisturbanceManagerTest, ATrialOfANoiseAHuntHoldsRefusesIsOfNoSeverity) {
  // The hunt holds repeated noises of an NPC it knows of, close by.
  UGloamAIDisturbance* Hunt = Listed(2, 3, nullptr);
  Hunt->StimulusHoldTimer = 1.f;
  // The hold applies to an NPC the hunt already has knowledge of, so the source must be entered
  // here as well as set on the stimulus.
  Hunt->AddKnowledge(Other, ConstructObject<UGAIK_Disturbance>(Other));
  UGloamAIEventStimulus* Again = Felt(3, 0.f);
  Again->mSource = Other;
  Again->mSeverity = 2;
  Local->TryStimulus(Again);
  // The helper places the stimulus at the origin, where the hunt also lies by default, so it is
  // held and its 2 becomes 0.
  EXPECT_EQ(Again->mSeverity, 0);
  UGloamAIEventStimulus* Elsewhere = Felt(3, 0.f);
  Elsewhere->mSource = Other;
  Elsewhere->mSeverity = 2;
  // Same source and same running hold, but 500 away, so the distance alone lets it through.
  Elsewhere->mLocation = FVector(500.f, 0.f, 0.f);
  Local->TryStimulus(Elsewhere);
  EXPECT_EQ(Elsewhere->mSeverity, 2) << "no database to classify it: it keeps what it had";
}

TEST_F(GloamAILocalDisturbanceManagerTest, AReportedStimulusReachesTheLevelsGlobalManager) {
  FGloamAIReactionData Result;
  // With strength 0 it adds nothing to the trigger, so the report below does not depend on the
  // trigger firing.
  UGloamAIEventStimulus* Noise = Felt(3, 0.f);
  Noise->mSeverity = 2;
  Local->OnDisturbanceStimulus(Noise, Result);
  UGloamAIDisturbance* Made = Cast<UGloamAIDisturbance>(Result.mTarget);
  ASSERT_NE(Made, nullptr);
  // The severity set on the stimulus reaches the new disturbance unchanged through both managers.
  EXPECT_EQ(Made->Severity, 2);
  EXPECT_EQ(Global->GetNumGlobalDisturbances(), 1);
}

}  // namespace
