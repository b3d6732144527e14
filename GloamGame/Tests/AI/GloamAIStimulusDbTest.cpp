// The stimulus database: which band of which entry a distance falls into, how a band's bytes reach
// the event, the kind-specific rules (ambient stimuli, fleeing critters, bosses), the mindset's
// escalation, and the perception value with the hero factor; and the controller's choice of database.
#include "WorldLifeTestSupport.h"

#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAIStimulusDb.h"
#include "GloamAICritterDefinition.h"
#include "GloamCritterBase.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnController.h"

namespace {

FGloamStimulusSeverityBand SeverityBand(FLOAT _Min, FLOAT _Max, BYTE _Severity, BYTE _Reaction, BYTE _Escalation) {
  FGloamStimulusSeverityBand Result;
  Result.MinDistance = _Min;
  Result.MaxDistance = _Max;
  Result.Severity = _Severity;
  Result.ReactionByte = _Reaction;
  Result.EscalationByte = _Escalation;
  return Result;
}

FGloamStimulusSeverityEntry SeverityEntry(std::initializer_list<BYTE> _Kinds, std::initializer_list<FGloamStimulusSeverityBand> _Bands) {
  FGloamStimulusSeverityEntry Result;
  for (BYTE Kind : _Kinds) Result.Kinds.AddItem(Kind);
  for (const FGloamStimulusSeverityBand& Item : _Bands) Result.Bands.AddItem(Item);
  return Result;
}

class GloamAIStimulusDbTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Guard = Spawn<AGloamPawn_NPC>(FVector(0.f, 0.f, 0.f));
    ASSERT_NE(Guard, nullptr);
    Db = ConstructObject<UGloamAIStimulusDb>(Game);
  }

  template <class T> T* Spawn(const FVector& _At) {
    return Cast<T>(Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, T::StaticClass(), AController::StaticClass()));
  }

  // A stimulus of the kind and severity sent from _Distance units along X.
  UGloamAIEventStimulus* Stimulus(BYTE _Kind, BYTE _Severity, FLOAT _Distance) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(Game);
    Event->mType = _Kind;
    Event->mSeverity = _Severity;
    Event->mLocation = FVector(_Distance, 0.f, 0.f);
    return Event;
  }

  struct FBytes {
    INT Severity, Reaction, Escalation;
    bool operator==(const FBytes&) const = default;
  };
  static FBytes BytesOf(const UGloamAIEventStimulus* _Event) {
    return {_Event->mSeverity, _Event->mReactionByte, _Event->mEscalationByte};
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
  UGloamAIStimulusDb* Db = nullptr;
};

TEST_F(GloamAIStimulusDbTest, ADistanceFallsIntoTheFirstCoveringBandOfTheFirstEntryThatHasOne) {
  // Kind 20 has no mindset rule at level 1: what the event gets is the band's.
  Db->mSeverityTable.AddItem(SeverityEntry({20, 21}, {SeverityBand(0.f, 500.f, 1, 4, 0), SeverityBand(500.f, 1000.f, 2, 5, 0)}));
  // A later entry for kind 21 reaches further; kind 20 has none there.
  Db->mSeverityTable.AddItem(SeverityEntry({21}, {SeverityBand(0.f, 5000.f, 3, 6, 1)}));
  struct FCase {
    BYTE Kind;
    FLOAT Distance;
    FBytes Expected;
  } Cases[] = {
      {20, 499.f, {1, 4, 0}},
      {20, 500.f, {2, 5, 0}},
      // Past every band the event keeps what it was sent with.
      {20, 1000.f, {0, 9, 9}},
      {21, 700.f, {2, 5, 0}},
      // The first entry lists the kind but covers nothing there: the next one answers.
      {21, 1000.f, {3, 6, 1}},
      {22, 100.f, {0, 9, 9}},
  };
  for (const FCase& Case : Cases) {
    UGloamAIEventStimulus* Event = Stimulus(Case.Kind, 0, Case.Distance);
    Event->mReactionByte = 9;
    Event->mEscalationByte = 9;
    Db->Classify(1, Guard, Event);
    EXPECT_EQ(BytesOf(Event), Case.Expected) << "kind " << (INT)Case.Kind << " at " << Case.Distance;
  }
  EXPECT_TRUE(Db->HasKind(Stimulus(21, 0, 0.f)));
  EXPECT_FALSE(Db->HasKind(Stimulus(22, 0, 0.f)));
}

TEST_F(GloamAIStimulusDbTest, TheMindsetRaisesSeverityAndEscalation) {
  Db->mSeverityTable.AddItem(SeverityEntry({28, 20, 47}, {SeverityBand(0.f, 1000.f, 1, 2, 0)}));
  struct FCase {
    BYTE Kind;
    INT Mindset;
    FBytes Expected;
  } Cases[] = {
      // A hunting NPC takes a glimpse as the real thing.
      {28, 5, {3, 2, 1}},
      // Kinds without the hunt rule only reach 2, but escalate above level 2.
      {20, 5, {1, 2, 1}},
      {20, 4, {2, 2, 1}},
      {28, 3, {2, 2, 1}},
      // A suspicious NPC escalates only on the kinds that matter to it.
      {47, 2, {1, 2, 1}},
      {20, 2, {1, 2, 0}},
      {28, 1, {1, 2, 0}},
  };
  for (const FCase& Case : Cases) {
    UGloamAIEventStimulus* Event = Stimulus(Case.Kind, 0, 100.f);
    Db->Classify(Case.Mindset, Guard, Event);
    EXPECT_EQ(BytesOf(Event), Case.Expected) << "kind " << (INT)Case.Kind << " at level " << Case.Mindset;
  }
}

TEST_F(GloamAIStimulusDbTest, AnAmbientStimulusKeepsItsSeverityExceptForAFreak) {
  Db->mSeverityTable.AddItem(SeverityEntry({7}, {SeverityBand(0.f, 1000.f, 3, 2, 1)}));
  AGloamPawn_Freak* Freak = Spawn<AGloamPawn_Freak>(FVector(0.f, 500.f, 0.f));
  ASSERT_NE(Freak, nullptr);

  UGloamAIEventStimulus* Sent = Stimulus(7, 2, 100.f);
  Db->Classify(1, Guard, Sent);
  EXPECT_EQ(BytesOf(Sent), (FBytes{2, 2, 1}));

  UGloamAIEventStimulus* ToFreak = Stimulus(7, 2, 100.f);
  ToFreak->mLocation = Freak->Location + FVector(100.f, 0.f, 0.f);
  Db->Classify(1, Freak, ToFreak);
  EXPECT_EQ(BytesOf(ToFreak), (FBytes{3, 2, 1}));

  // Sent without a severity it counts as 1, which only makes the NPC react.
  UGloamAIEventStimulus* Faint = Stimulus(7, 0, 100.f);
  Db->Classify(1, Guard, Faint);
  EXPECT_EQ(BytesOf(Faint), (FBytes{1, 1, 0}));
}

TEST_F(GloamAIStimulusDbTest, ABossWithTheFlagAndAFleeingHarmlessCritterOnlyReact) {
  Db->mSeverityTable.AddItem(SeverityEntry({20, 52}, {SeverityBand(0.f, 1000.f, 2, 3, 1)}));
  AGloamPawn_RVK* Boss = Spawn<AGloamPawn_RVK>(FVector(0.f, 0.f, 0.f));
  ASSERT_NE(Boss, nullptr);
  UGloamAIEventStimulus* Event = Stimulus(20, 0, 100.f);
  Db->Classify(1, Boss, Event);
  EXPECT_EQ(BytesOf(Event), (FBytes{2, 3, 1}));
  Boss->mBossFlags = AGloamPawn_RVK::BOSSFLAG_NoEscalation;
  Event = Stimulus(20, 0, 100.f);
  Db->Classify(1, Boss, Event);
  EXPECT_EQ(BytesOf(Event), (FBytes{2, 1, 0}));

  AGloamCritterBase* Critter = Level->Spawn<AGloamCritterBase>(FVector(100.f, 0.f, 0.f));
  Critter->mDefinition = ConstructObject<UGloamAICritterDefinition>(Critter);
  Critter->mDefinition->meCritterKind = 1;
  Event = Stimulus(52, 0, 100.f);
  Event->mSource = Critter;
  Db->Classify(1, Guard, Event);
  EXPECT_EQ(BytesOf(Event), (FBytes{1, 1, 1}));
  Critter->mDefinition->meCritterKind = 2;
  Event = Stimulus(52, 0, 100.f);
  Event->mSource = Critter;
  Db->Classify(1, Guard, Event);
  EXPECT_EQ(BytesOf(Event), (FBytes{2, 3, 1}));
}

TEST_F(GloamAIStimulusDbTest, TheValueTakesTheHeroFactorOnlyWhileTheHeroIsNoticeableAndNotHunted) {
  FGloamStimulusValueEntry Values;
  Values.Kinds.AddItem(29);
  FGloamStimulusValueBand Near;
  Near.MinDistance = 0.f;
  Near.MaxDistance = 500.f;
  Near.Value = 2.f;
  Near.HeroFactor = 3.f;
  Values.Bands.AddItem(Near);
  Db->mValueTable.AddItem(Values);

  UGloamAIManager* AI = Game->AIManager;
  ASSERT_NE(AI, nullptr);
  FLOAT Value = -1.f;
  EXPECT_FALSE(Db->GetValue(29, Value, 100.f)) << "no hero";
  AI->mHero = Spawn<AGloamPawn_Hero>(FVector(2000.f, 0.f, 0.f));
  ASSERT_NE(AI->mHero, nullptr);
  EXPECT_FALSE(Db->GetValue(29, Value, 500.f));
  EXPECT_FALSE(Db->GetValue(28, Value, 100.f));
  ASSERT_TRUE(Db->GetValue(29, Value, 100.f));
  EXPECT_FLOAT_EQ(Value, 2.f);
  AI->mbHeroNoticeable = TRUE;
  ASSERT_TRUE(Db->GetValue(29, Value, 100.f));
  EXPECT_FLOAT_EQ(Value, 6.f);
  AI->mHero->mChaseState = 2;
  ASSERT_TRUE(Db->GetValue(29, Value, 100.f));
  EXPECT_FLOAT_EQ(Value, 2.f);
}

TEST_F(GloamAIStimulusDbTest, TheControllerClassifiesWithThePawnsDatabaseBeforeItsDefinitions) {
  auto* Controller = Level->Spawn<AGloamAIControllerSTAGEActor>(FVector(0.f, 0.f, 0.f));
  ASSERT_NE(Controller, nullptr);
  // Only its pawn matters here.
  Controller->Pawn = Guard;
  auto* Definition = ConstructObject<UGloamNPCDefinition>(Game);
  Guard->mNPCDefinition = Definition;
  Definition->mStimulusDb = Db;
  Db->mSeverityTable.AddItem(SeverityEntry({29}, {SeverityBand(0.f, 600.f, 3, 1, 0)}));
  auto* Own = ConstructObject<UGloamAIStimulusDb>(Game);
  // The pawn's own database does not know kind 29: the definition's answers for it.
  Own->mSeverityTable.AddItem(SeverityEntry({30}, {SeverityBand(0.f, 600.f, 1, 1, 0)}));
  Guard->mStimulusDb = Own;

  UGloamAIEventStimulus* Seen = Stimulus(29, 0, 100.f);
  Controller->ClassifyStimulus(1, Seen);
  EXPECT_EQ(Seen->mSeverity, 3);
  UGloamAIEventStimulus* Other = Stimulus(30, 0, 100.f);
  Controller->ClassifyStimulus(1, Other);
  EXPECT_EQ(Other->mSeverity, 1);
  UGloamAIEventStimulus* Unknown = Stimulus(31, 0, 100.f);
  Controller->ClassifyStimulus(1, Unknown);
  EXPECT_EQ(Unknown->mSeverity, 0);
}

}  // namespace
