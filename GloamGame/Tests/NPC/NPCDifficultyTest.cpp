// The NPC's tuning by difficulty: which data set answers at a level, the curves and the world's
// factor, the event priorities and the freak threshold.
#include "WorldLifeTestSupport.h"

#include "GloamAIManager.h"
#include "GloamAINPCObjects.h"
#include "GloamAISTAGE.h"
#include "GloamDifficultyManager.h"
#include "GloamNPCData.h"
#include "GloamPawn_NPC.h"
#include "UnController.h"
#include "UnDistributions.h"
#include "UnWorldInfo.h"

// An activity map that has noticed the hero in his room or not, as the test says.
class UNoticingActivityMap : public UGloamAIActivityRecognitionMap {
  DECLARE_CLASS(UNoticingActivityMap, UGloamAIActivityRecognitionMap, 0, NPCDifficultyTest)

public:
  UBOOL mbNoticed = FALSE;
  // Answers from the flag alone, so a test needs no room and no hero in it.
  UBOOL CheckHeroRoomState() override { return mbNoticed; }
};
IMPLEMENT_CLASS(UNoticingActivityMap) {}

// A damage system that counts its updates.
class UCountingDamageSystem : public UGloamAIDamageSystem {
  DECLARE_CLASS(UCountingDamageSystem, UGloamAIDamageSystem, 0, NPCDifficultyTest)

public:
  INT mUpdates = 0;
  // Doesn't call the base Tick, so the value a test puts in mHealth stays as it was set.
  void Tick(FLOAT) override { ++mUpdates; }
};
IMPLEMENT_CLASS(UCountingDamageSystem) {}

// Spawns an NPC whose definition has default data and no data by level. Tests add levels with
// SetLevels, choose one with SetLevel and then ask the NPC.
class NPCDifficultyTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("NPCDifficultyTest"), [](FNativePackageContents& P) {
      P.Class<UNoticingActivityMap>();
      P.Class<UCountingDamageSystem>();
    });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    // The started game may have no difficulty manager, and SetLevel writes to it without a check.
    if (!Game->DifficultyManager) Game->DifficultyManager = ConstructObject<UGloamDifficultyManager>(Game);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    Definition = ConstructObject<UGloamNPCDefinition>(NPC);
    Definition->mDefaultData = Data();
    NPC->mNPCDefinition = Definition;
  }
  // Each call makes a separate set, so tests can tell by pointer which one answered.
  UGloamNPCDataSet* Data() { return ConstructObject<UGloamNPCDataSet>(Game); }
  // Writes the index directly, which lets tests use -1 or a level past the data.
  void SetLevel(INT _Level) { Game->DifficultyManager->mCurrentIndex = _Level; }
  // The levels' data, none where null.
  void SetLevels(std::initializer_list<UGloamNPCDataSet*> _Levels) {
    // Emptied first, so a call replaces the levels of the one before. A set's place in the list is
    // its level.
    Definition->mDifficultyData.Empty();
    for (UGloamNPCDataSet* Set : _Levels) Definition->mDifficultyData.AddItem(Set);
  }
  static FGloamNPCCurveEntry Curve(std::initializer_list<BYTE> _Kinds, UDistributionFloat* _Curve) {
    FGloamNPCCurveEntry Entry;
    for (BYTE Kind : _Kinds) Entry.mKinds.AddItem(Kind);
    Entry.mCurve = _Curve;
    return Entry;
  }
  // The value is the same at any input, so the 0 that tests pass to the curve plays no part in the
  // result.
  UDistributionFloat* Constant(FLOAT _Value) {
    auto* Result = ConstructObject<UDistributionFloatConstant>(Game);
    Result->Constant = _Value;
    return Result;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCDefinition* Definition = nullptr;
};

TEST_F(NPCDifficultyTest, TheCurvesDataFallsBackToEasierLevelsThenToTheDefault) {
  UGloamNPCDataSet* Zero = Data();
  UGloamNPCDataSet* Two = Data();
  // Level 1 is left without data to make a gap between two filled levels.
  SetLevels({Zero, nullptr, Two});
  struct FCase {
    INT Level;
    UGloamNPCDataSet* Expected;
  } Cases[] = {
      {0, Zero}, {1, Zero}, {2, Two}, {7, Two} /* past the levels: the highest one below */,
      {-1, Definition->mDefaultData} /* no difficulty */,
  };
  // Level 1 is null and steps down to Zero. Level 7 is past the end, so the search begins at level
  // 2 and finds Two. Level -1 has nothing at or below it and gets the default.
  for (const FCase& Case : Cases) {
    SetLevel(Case.Level);
    EXPECT_EQ(NPC->GetNPCDataForDifficulty(), Case.Expected) << "level " << Case.Level;
  }
  // Every level is null, so the search from 1 runs down past 0 and ends at the default.
  SetLevels({nullptr, nullptr});
  SetLevel(1);
  EXPECT_EQ(NPC->GetNPCDataForDifficulty(), Definition->mDefaultData);
  NPC->mNPCDefinition = nullptr;
  // The default belongs to the definition, so without a definition there is nothing to fall back
  // to.
  EXPECT_EQ(NPC->GetNPCDataForDifficulty(), nullptr);
}

TEST_F(NPCDifficultyTest, TheLevelsDataIsTheCurrentRecordAndDefinitionsThatStopShortStillAnswer) {
  UGloamNPCDataSet* Zero = Data();
  UGloamNPCDataSet* One = Data();
  SetLevels({Zero, One});
  SetLevel(1);
  EXPECT_EQ(NPC->GetNPCData(), One);
  // A definition without a record for the level must not leave its callers without data.
  SetLevel(3);
  // Level 3 is past the two sets, and the last one answers.
  EXPECT_EQ(NPC->GetNPCData(), One);
  SetLevels({});
  EXPECT_EQ(NPC->GetNPCData(), Definition->mDefaultData);
}

TEST_F(NPCDifficultyTest, ACurveIsTheFirstEntryListingTheKindTimesTheWorldsFactor) {
  UGloamNPCDataSet* Set = Definition->mDefaultData;
  // Kind 9 is in two entries. The first gives 2 x 1.5 = 3, where the second would give 7.5; kind 4
  // is only in the second and does give 7.5.
  Set->mCurves.AddItem(Curve({3, 9}, Constant(2.f)));
  Set->mCurves.AddItem(Curve({9, 4}, Constant(5.f)));
  Set->mCurves.AddItem(Curve({6}, nullptr));
  AWorldInfo* Info = NPC->GetWorldInfo();
  ASSERT_NE(Info, nullptr);
  // Any factor other than 1 makes the multiplication visible in the results.
  Info->NPCCurveFactor = 1.5f;
  EXPECT_FLOAT_EQ(NPC->EvaluateDifficultyCurve(9, 0.f), 3.f) << "the first entry listing it";
  EXPECT_FLOAT_EQ(NPC->EvaluateDifficultyCurve(4, 0.f), 7.5f);
  EXPECT_FLOAT_EQ(NPC->EvaluateDifficultyCurve(6, 0.f), 0.f) << "an entry without a curve";
  EXPECT_FLOAT_EQ(NPC->EvaluateDifficultyCurve(7, 0.f), 0.f) << "no entry lists it";
  NPC->mNPCDefinition = nullptr;
  EXPECT_FLOAT_EQ(NPC->EvaluateDifficultyCurve(9, 0.f), 0.f);
}

TEST_F(NPCDifficultyTest, EventPrioritiesComeFromTheDataElseFromTheOverrideDefaults) {
  FGloamNPCEventPriority Listed;
  Listed.mEventTypes.AddItem(62);
  Listed.mEventTypes.AddItem(12);
  Listed.mPriority = 9;
  Definition->mDefaultData->mEventPriorities.AddItem(Listed);
  // Types 62 and 12 come from the entry above, 62 with 9 in place of its default 4. The rest are
  // not listed and get the defaults, which are 0 just outside 58 to 78.
  struct FCase {
    BYTE Type;
    INT Expected;
  } Cases[] = {{62, 9}, {12, 9}, {63, 4}, {67, 4}, {58, 5}, {78, 5}, {57, 0}, {79, 0}};
  for (const FCase& Case : Cases) EXPECT_EQ(NPC->GetEventCategory(Case.Type), Case.Expected) << (INT)Case.Type;
  NPC->mNPCDefinition = nullptr;
  // Type 63 gave 4 a moment ago from an empty match in the data. The defaults come with the data
  // set, so without one the answer is 0.
  EXPECT_EQ(NPC->GetEventCategory(63), 0) << "no data set";
}

TEST_F(NPCDifficultyTest, AFreakIsWithinItsThresholdUpToItsShareOfTheDamageRecordsMaximum) {
  NPC->mDamageSystem = ConstructObject<UGloamAIDamageSystem>(NPC);
  NPC->mDamageSystem->mHealth = 0.3f;
  // Forcing counts only for a freak definition, and the NPC still has the plain one here.
  NPC->mFreakForced = 1;
  EXPECT_FALSE(NPC->IsWithinFreakThreshold()) << "not a freak, even forced";

  auto* Freak = ConstructObject<UGloamNPCDefinitionFreak>(NPC);
  Freak->mWeakenedThreshold = 0.3f;
  Freak->mDefaultData = Data();
  NPC->mNPCDefinition = Freak;
  EXPECT_TRUE(NPC->IsWithinFreakThreshold()) << "forced";
  // With the forcing off, the health alone decides from here on.
  NPC->mFreakForced = 0;
  ASSERT_EQ(NPC->mDamageSystem->GetMaxHealth(), 1.f) << "no combat settings to read";
  EXPECT_TRUE(NPC->IsWithinFreakThreshold()) << "equal to 0.3 x 1";
  // Just above the limit of 0.3 x 1, whereas a health equal to it was still within.
  NPC->mDamageSystem->mHealth = 0.31f;
  EXPECT_FALSE(NPC->IsWithinFreakThreshold());
}

TEST_F(NPCDifficultyTest, TheStateTuningValueFollowsTheVariantTheForcingAndTheHeroNoticedCheck) {
  UGloamNPCDataSet* Set = Definition->mDefaultData;
  // Three different values show which slot was read: 1 when nothing applies, 2 when the hero is
  // noticed, 3 when the value is forced or the variant is 3.
  Set->mStateTuningValues[0] = 1.f;
  Set->mStateTuningValues[1] = 2.f;
  Set->mStateTuningValues[2] = 3.f;
  // No AI manager: the hero counts as not noticed.
  EXPECT_FLOAT_EQ(NPC->GetStateTuningValue(FALSE), 1.f);

  Game->AIManager = ConstructObject<UGloamAIManager>(Game);
  Game->AIManager->Stage = ConstructObject<UGloamAISTAGE>(Game);
  auto* Map = ConstructObject<UNoticingActivityMap>(Game);
  // The check is reached from the manager through its stage to the map, so all three have to exist
  // before the noticed flag counts.
  Game->AIManager->Stage->mActivityMap = Map;
  struct FCase {
    BYTE Variant;
    UBOOL bForce;
    UBOOL bNoticed;
    FLOAT Expected;
  } Cases[] = {
      {0, FALSE, FALSE, 1.f}, {0, FALSE, TRUE, 2.f}, {0, TRUE, FALSE, 3.f},
      {0, TRUE, TRUE, 3.f},   {3, FALSE, TRUE, 3.f}, {2, FALSE, TRUE, 2.f},
  };
  // Forcing comes before noticing: with both set the value is 3, not 2. Variant 3 acts as if
  // forced, while variant 2 follows the noticed flag like variant 0.
  for (const FCase& Case : Cases) {
    NPC->mNPCVariant = Case.Variant;
    Map->mbNoticed = Case.bNoticed;
    EXPECT_FLOAT_EQ(NPC->GetStateTuningValue(Case.bForce), Case.Expected)
        << "variant " << (INT)Case.Variant << " forced " << Case.bForce << " noticed " << Case.bNoticed;
  }
  NPC->mNPCDefinition = nullptr;
  // Without data even a forced request gives 0, not the 3 of the cases above.
  EXPECT_FLOAT_EQ(NPC->GetStateTuningValue(TRUE), 0.f) << "no data";
}

TEST_F(NPCDifficultyTest, TheDamageSystemUpdatesOnlyWhileItHoldsAValue) {
  auto* Damage = ConstructObject<UCountingDamageSystem>(NPC);
  NPC->mDamageSystem = Damage;
  NPC->UpdateDamageSystem(0.1f);
  EXPECT_EQ(Damage->mUpdates, 0) << "at 0";
  // Any value above 0 will do to let the update through; 5 also serves the comparisons below.
  Damage->mHealth = 5.f;
  NPC->UpdateDamageSystem(0.1f);
  EXPECT_EQ(Damage->mUpdates, 1);
  EXPECT_TRUE(NPC->IsDamageBelow(5.5f));
  EXPECT_FALSE(NPC->IsDamageBelow(5.f)) << "equal is not below";
  // Without a damage system the update has to do nothing, and no limit counts as above the value,
  // not even 100.
  NPC->mDamageSystem = nullptr;
  NPC->UpdateDamageSystem(0.1f);
  EXPECT_FALSE(NPC->IsDamageBelow(100.f));
}
