// The awareness stages: which stage an NPC may be asked for and stepped down to, what the
// stimulus filter consumes, the suspicious state's hold and trial, and the ticks that step the
// suspicious, alert and chase states down.
#include "GloamAIAwarenessManagers.h"
#include "GloamAIAwarenessStages.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAITypedKnowledge.h"
#include "GloamChaseManager.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GSODoor.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others.
namespace GloamAIAwarenessStagesTests {

// Bit 1 of mNPCFlags2. While it is clear the suspicious state holds its trigger up; once it is set
// the trigger fades. The fading test clears it explicitly, because the hold it checks first
// depends on that.
constexpr DWORD SuspicionFadesBit = 1u << 1;

// googletest builds a new fixture for each TEST_F, so the level, the game and its managers start
// afresh and nothing an NPC remembers reaches the next test. The one thing shared between tests is
// the global GCurrentGameInfo, which SetUp replaces and TearDown puts back. The mindset managers
// are driven by hand: a test calls Update itself with the seconds it wants to pass.
class GloamAIAwarenessStagesTest : public testing::Test {
protected:
  // The floor has to be added before Build. A failed ASSERT here skips the test body, but TearDown
  // still runs, so the global is restored in that case too.
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_NE(Game, nullptr);
    Game->CreateManagers();
    GCurrentGameInfo = Game;
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // Sets the definition, type and sub-type before CreateInstances and InitKnowledges run, so the
  // controller is set up with the final values already in place. The type goes to mNPCVariant and
  // the sub-type to mNPCKind. Returns null if the spawn or the cast fails, but takes the
  // controller for granted after that.
  AGloamPawn_NPC* SpawnNPC(UClass* _Class = AGloamPawn_NPC::StaticClass(), BYTE _Type = 0, BYTE _SubType = 0) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, _Class,
                                                     AGloamAIPuppetController::StaticClass()));
    if (!NPC) return nullptr;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    NPC->mNPCVariant = _Type;
    NPC->mNPCKind = _SubType;
    auto* AI = Cast<AGloamAIController>(NPC->Controller);
    AI->CreateInstances();
    AI->InitKnowledges();
    return NPC;
  }

  // Makes a manager of the test's own rather than using one from the controller. A second call for
  // the same NPC gives an independent manager that starts again at the level asked for. Tests use
  // mAwarenessTrigger and mRecord straight afterwards without a null check.
  static UGloamAIAwarenessMindsetManager* MakeMindset(AGloamPawn_NPC* _NPC, BYTE _InitialLevel) {
    auto* AI = Cast<AGloamAIController>(_NPC->Controller);
    auto* Mindset = ConstructObject<UGloamAIAwarenessMindsetManager>(_NPC);
    Mindset->EnsureAwarenessTrigger();
    Mindset->Initialize(AI, _InitialLevel, nullptr);
    return Mindset;
  }

  // Asks the state machine itself. That differs from GetRequestedLevel, which tells what was asked
  // for: a request may need an Update before the machine has moved. Without a machine the answer
  // is false for any stage.
  static UBOOL InStage(const UGloamAIAwarenessMindsetManager* _Mindset, INT _Stage) {
    return _Mindset->mMachine && _Mindset->mMachine->IsInState(GetAwarenessStateTypeId(_Stage));
  }

  // Both locations passed are the NPC's own. The severity, identifier and source are written after
  // InitEvent, so they are what the filter reads whatever InitEvent put there. The filter consumes
  // a stimulus by setting its mType to 0, so a test needs a new one for each try.
  UGloamAIEventStimulus* Stimulus(AGloamPawn_NPC* _NPC, BYTE _Type, BYTE _Level, INT _Identifier = 0, AActor* _Source = nullptr) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(_NPC);
    Event->InitEvent(_NPC, _Type, _NPC->Location, _NPC->Location, 1);
    Event->mSeverity = _Level;
    Event->mDisturbanceId = _Identifier;
    Event->mSource = _Source;
    return Event;
  }

  // Null when the NPC has no knowledge holder, or when the holder has no disturbance entry under
  // the key.
  static UGAIK_Disturbance* Entry(AGloamPawn_NPC* _NPC, const TCHAR* _Key) {
    return _NPC->mKnowledgeHolder ? _NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(_Key)) : nullptr;
  }
  static void SetAreaCleared(AGloamPawn_NPC* _NPC, UBOOL _bCleared) { _NPC->SetBoolKnowledge(FName(TEXT("AreaCleared")), _bCleared); }

  // Fills an entry that must already exist and returns null if it doesn't, which is why callers
  // assert on the result. The level goes on the knowledge entry, while the identifier and type go
  // on the disturbance it holds.
  UGloamAIDisturbance* Hold(AGloamPawn_NPC* _NPC, const TCHAR* _Key, INT _Identifier, BYTE _Level, BYTE _Type = 1) {
    auto* Disturbance = ConstructObject<UGloamAIDisturbance>(_NPC);
    Disturbance->Id = _Identifier;
    Disturbance->Type = _Type;
    UGAIK_Disturbance* Knowledge = Entry(_NPC, _Key);
    if (!Knowledge) return nullptr;
    Knowledge->SetDisturbance(Disturbance);
    Knowledge->mLevel = _Level;
    return Disturbance;
  }

  // A smart object of the class whose AI list holds the properties (booleans false, integers as given).
  template <class T> T* SpawnSmartObject(std::initializer_list<std::pair<const TCHAR*, INT>> _Properties) {
    T* Object = Level.Spawn<T>(FVector(0.f, 300.f, 50.f));
    if (!Object) return nullptr;
    auto* System = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = System;
    auto* Shared = ConstructObject<UGSOComponentSystemDescriptor>(Object);
    // The sign of the value picks the kind: {"mIsSecured", -1} declares a boolean starting at
    // "False", {"mUniqueActionCounter", 5} an integer starting at "5". A negative integer
    // therefore can't be declared this way.
    for (const auto& [Name, Value] : _Properties) {
      FGSOPropertyDeclaration Declaration;
      Declaration.mKind = Value < 0 ? GSOPROP_Bool : GSOPROP_Int;
      Declaration.mListKey = FName(TEXT("AI"));
      Declaration.mName = FName(Name);
      Declaration.mInitialValue = Value < 0 ? FString(TEXT("False")) : FString::Printf(TEXT("%d"), Value);
      Shared->mPropertyDeclarations.AddItem(Declaration);
    }
    // The descriptor must have all its declarations by now, since the component's properties are
    // instantiated from it. The empty arrays mean no configuration data and no component entries.
    System->Instantiate(Shared, TArray<UGSOConfigData*>(), TArray<UGSOConfigDataInstance*>());
    System->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
    // These two marks are set by hand, so the object counts as validly constructed and in play
    // without going through a normal start of play.
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->bHasBegunPlay = 1;
    return Object;
  }
  // Returns -1 when the object has no smart object interface or no such property in its AI list,
  // so a missing property can't pass for a false one, which reads 0. Properties that aren't
  // integers are read through the byte getter.
  static INT AIProperty(AActor* _Object, const TCHAR* _Name) {
    FGSOPropertyHandle Handle;
    auto* Interface = InterfaceCast<IGloamSmartObjectInterface>(_Object);
    if (!Interface || !Interface->FindProperty(Handle, FName(_Name), FName(TEXT("AI")))) return -1;
    return Handle.GetValue()->GetType() == GSOPROP_Int ? Handle.GetIntPropertyValue() : Handle.GetBytePropertyValue();
  }

  // Captured while the fixture is constructed, before SetUp overwrites the global, so TearDown has
  // the earlier value to restore.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
};

TEST_F(GloamAIAwarenessStagesTest, AStageThreeRequestLeavesEveryStateWhereItIs) {
  // Stage 3 is left out because it has no state to start in; the request is tried from each of the
  // four others.
  for (BYTE Stage : {1, 2, 4, 5}) {
    SCOPED_TRACE(testing::Message() << "stage " << (INT)Stage);
    AGloamPawn_NPC* NPC = SpawnNPC();
    ASSERT_NE(NPC, nullptr);
    UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, Stage);
    ASSERT_TRUE(InStage(Mindset, Stage));
    Mindset->ForceMindset(3);
    // The update gives a pending request the chance to take effect. Without it the check would
    // pass even if the request were merely waiting.
    Mindset->Update(0.1f);
    EXPECT_TRUE(InStage(Mindset, Stage));
    EXPECT_EQ(Mindset->GetCurrentLevel(), Stage);
  }
}

TEST_F(GloamAIAwarenessStagesTest, AnNPCOfTypeAndSubTypeOneNeverGetsAChaseRequest) {
  struct FCase {
    BYTE Type, SubType;
    INT Stage;  // what every way of asking for a chase gets
  };
  // The chase is capped at 4 when both numbers are 1. The pairs 1, 2 and 2, 1 share one number
  // with it and still reach 5, so neither number is enough alone.
  const FCase Cases[] = {{1, 1, 4}, {1, 2, 5}, {2, 1, 5}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "type " << (INT)Case.Type << ", sub-type " << (INT)Case.SubType);
    AGloamPawn_NPC* NPC = SpawnNPC(AGloamPawn_NPC::StaticClass(), Case.Type, Case.SubType);
    ASSERT_NE(NPC, nullptr);
    UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 1);

    Mindset->mRecord->RequestStage(5, TRUE);
    EXPECT_EQ(Mindset->GetRequestedLevel(), Case.Stage) << "forced";
    // Forces the request back to 1 between the ways of asking. Otherwise the 4 or 5 left by the
    // last one would satisfy the next check even if that way did nothing.
    Mindset->mRecord->RequestStage(1, TRUE);
    Mindset->mRecord->RaiseToChase();
    EXPECT_EQ(Mindset->GetRequestedLevel(), Case.Stage) << "raised";
    Mindset->mRecord->RequestStage(1, TRUE);

    // A level-3 stimulus with a disturbance, and one without.
    FGloamAIReactionData Reaction;
    Reaction.mTarget = ConstructObject<UGloamAIDisturbance>(NPC);
    Mindset->ChooseKnowledgeReaction(Stimulus(NPC, 29, 3), Reaction);
    EXPECT_EQ(Mindset->GetCurrentLevel(), Case.Stage) << "severe stimulus";
    // A fresh manager at stage 1, since the first one has already been raised by the severe
    // stimulus and could not show what this one does.
    UGloamAIAwarenessMindsetManager* Told = MakeMindset(NPC, 1);
    FGloamAIReactionData Plain;
    Told->ChooseKnowledgeReaction(Stimulus(NPC, 7, 3), Plain);
    EXPECT_EQ(Told->GetCurrentLevel(), Case.Stage) << "told of a chase";
    // The initial stage 5 takes the same way.
    EXPECT_EQ(MakeMindset(NPC, 5)->GetCurrentLevel(), Case.Stage) << "set up chasing";
  }
}

TEST_F(GloamAIAwarenessStagesTest, SteppingDownGoesOneStageDownAndTheBossNeverBelowFour) {
  struct FCase {
    INT From;
    INT Plain;
    INT Boss;
  };
  // From 4 the next stage down is 2, as 3 is passed over, and 1 stays at 1. The boss ends at 4
  // from any start, so for it a step down from 1 or 2 is really a step up.
  const FCase Cases[] = {{1, 1, 4}, {2, 1, 4}, {4, 2, 4}, {5, 4, 4}};
  for (const FCase& Case : Cases) {
    for (const UBOOL bBoss : {FALSE, TRUE}) {
      SCOPED_TRACE(testing::Message() << "from " << Case.From << (bBoss ? ", boss" : ""));
      AGloamPawn_NPC* NPC = bBoss ? SpawnNPC(AGloamPawn_RVK::StaticClass(), 0, 8) : SpawnNPC();
      ASSERT_NE(NPC, nullptr);
      UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, (BYTE)Case.From);
      // Shows that the boss can be set up below 4. The floor of 4 comes in with StepDownStage, not
      // with Initialize.
      ASSERT_EQ(Mindset->GetCurrentLevel(), Case.From);
      Mindset->mRecord->StepDownStage();
      // An update of zero seconds carries the request out without letting any timer advance.
      Mindset->Update(0.f);
      const INT Expected = bBoss ? Case.Boss : Case.Plain;
      EXPECT_EQ(Mindset->GetRequestedLevel(), Expected);
      if (Expected != Case.From) {
        EXPECT_TRUE(InStage(Mindset, Expected));
      }
    }
  }
}

TEST_F(GloamAIAwarenessStagesTest, TheSuspiciousStateHoldsTheTriggerUntilTheNPCLetsItFadeThenStepsDown) {
  AGloamPawn_NPC* NPC = SpawnNPC();
  ASSERT_NE(NPC, nullptr);
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 2);
  UGloamAISchmittTrigger* Trigger = Mindset->mAwarenessTrigger;
  // With the upper threshold at 2, the state keeps the value at 1.96, just short of switching the
  // trigger on. Starting from 0.1 shows that the first update already lifts it there, and 200
  // frames of 0.1 s show that it stays for 20 seconds.
  Trigger->mbAutoChange = 1;
  Trigger->mUpperThreshold = 2.f;
  Trigger->SetValue(0.1f);
  NPC->mNPCFlags2 &= ~SuspicionFadesBit;
  for (INT Frame = 0; Frame < 200; ++Frame) {
    Mindset->Update(0.1f);
    ASSERT_FLOAT_EQ(Trigger->mValue, 1.96f) << "frame " << Frame;
  }
  EXPECT_TRUE(InStage(Mindset, 2));
  EXPECT_FALSE(Trigger->mbOn) << "held short of the alert";

  // Let go, it fades by its rate (-0.05/s); once empty the reaction delay runs out and the NPC
  // calms down.
  NPC->mNPCFlags2 |= SuspicionFadesBit;
  Mindset->Update(1.f);
  EXPECT_NEAR(Trigger->mValue, 1.96f, 1e-4f) << "set after the last frame's tick: this frame holds";
  Mindset->Update(1.f);
  EXPECT_NEAR(Trigger->mValue, 1.91f, 1e-4f);
  INT Frames = 0;
  // From 1.91 at 0.05 a second the value needs 38.2 seconds, about 382 frames of 0.1 s, to run
  // out, and the reaction delay comes on top. Hence the lower bound of 380 below, with a little
  // room for rounding. The limit of 1000 frames ends the loop if the state never steps down.
  while (InStage(Mindset, 2) && Frames < 1000) {
    Mindset->Update(0.1f);
    ++Frames;
  }
  EXPECT_TRUE(InStage(Mindset, 1)) << "still suspicious after " << Frames << " frames";
  EXPECT_LE(Trigger->mValue, 0.f);
  EXPECT_GT(Frames, 380) << "stepped down before the suspicion was gone";
}

TEST_F(GloamAIAwarenessStagesTest, TheSuspiciousTrialLeavesTheTriggerExactlyAsItWas) {
  struct FCase {
    const char* Name;
    FLOAT Value;
    UBOOL bOn, bChanged;
    BYTE Level, TriedLevel;
  };
  // 0.6 + 0.6 tips a 1.0 trigger over: the trial fires (level 2); one already on cannot fire.
  const FCase Cases[] = {{"tips over", 0.6f, FALSE, FALSE, 1, 2},
                         {"stays below", 0.1f, FALSE, TRUE, 1, 1},
                         {"already on", 1.5f, TRUE, FALSE, 1, 1},
                         {"level 2", 0.6f, FALSE, FALSE, 2, 2}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AGloamPawn_NPC* NPC = SpawnNPC();
    ASSERT_NE(NPC, nullptr);
    UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 2);
    UGloamAISchmittTrigger* Trigger = Mindset->mAwarenessTrigger;
    // The fields are written directly rather than through SetValue, so the flags hold exactly the
    // values of the case. mbUpdated starts at 0 so that a trial that left it set would be noticed.
    Trigger->mValue = Case.Value;
    Trigger->mbOn = Case.bOn;
    Trigger->mbChanged = Case.bChanged;
    Trigger->mbUpdated = 0;
    UGloamAIEventStimulus* Event = Stimulus(NPC, 29, Case.Level);
    EXPECT_EQ(Mindset->TrackKnowledge(Event), 1);
    EXPECT_EQ(Event->mSeverity, Case.TriedLevel);
    EXPECT_FLOAT_EQ(Trigger->mValue, Case.Value);
    EXPECT_EQ((UBOOL)Trigger->mbOn, Case.bOn);
    EXPECT_EQ((UBOOL)Trigger->mbChanged, Case.bChanged);
    EXPECT_FALSE(Trigger->mbUpdated) << "a trial must not hold this frame's drift back";
  }

  // A level-1 door noise (7) while a level-1 disturbance is held is no news: level 0.
  AGloamPawn_NPC* NPC = SpawnNPC();
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 2);
  ASSERT_NE(Hold(NPC, TEXT("SuspiciousDisturbance"), 3, 1), nullptr);
  // The identifiers differ, 9 against the held 3, so the noise is not dropped for being the same
  // disturbance: what counts is a door noise of level 1 while one of level 1 is held.
  UGloamAIEventStimulus* Door = Stimulus(NPC, 7, 1, 9);
  Mindset->TrackKnowledge(Door);
  EXPECT_EQ(Door->mSeverity, 0);
  EXPECT_FLOAT_EQ(Mindset->mAwarenessTrigger->mValue, 0.6f);
}

TEST_F(GloamAIAwarenessStagesTest, TheFilterConsumesWhatTheFirstHeldDisturbanceCovers) {
  struct FCase {
    const char* Name;
    INT Identifier;
    BYTE Level;
    UBOOL bConsumed;
  };
  // The held disturbance is 12 at level 2.
  const FCase Cases[] = {{"same, same level", 12, 2, TRUE},
                         {"same, weaker", 12, 1, TRUE},
                         {"same, stronger", 12, 3, FALSE},
                         {"another", 13, 1, FALSE}};
  for (const FCase& Case : Cases) {
    for (BYTE Stage : {1, 2, 4, 5}) {
      SCOPED_TRACE(testing::Message() << Case.Name << ", stage " << (INT)Stage);
      AGloamPawn_NPC* NPC = SpawnNPC();
      ASSERT_NE(NPC, nullptr);
      UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, Stage);
      ASSERT_NE(Hold(NPC, TEXT("AlertDisturbance"), 12, 2), nullptr);
      UGloamAIEventStimulus* Event = Stimulus(NPC, 29, Case.Level, Case.Identifier);
      const INT Result = Mindset->FilterKnowledge(Event);
      EXPECT_EQ(Event->mType == 0, Case.bConsumed);
      // The suspicious state lets every stimulus go on to the others.
      if (Case.bConsumed && Stage != 2) {
        EXPECT_NE(Result, 0) << "a consumed stimulus is handled";
      }
    }
  }

  // Only the first entry with a disturbance counts: the reaction entry's hides the alert's.
  AGloamPawn_NPC* NPC = SpawnNPC();
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 4);
  // The alert entry alone would cover the stimulus, with identifier 12 at level 3 on both sides.
  // The stimulus gets through because the reaction entry is met first and holds 20.
  Hold(NPC, TEXT("ReactionDisturbance"), 20, 3);
  Hold(NPC, TEXT("AlertDisturbance"), 12, 3);
  UGloamAIEventStimulus* Event = Stimulus(NPC, 29, 3, 12);
  Mindset->FilterKnowledge(Event);
  EXPECT_EQ(Event->mType, 29);
}

// The filter keeps the entries it looked up from stimulus to stimulus: an entry filed in another's
// place, withdrawn, or a new holder is what the next stimulus meets.
TEST_F(GloamAIAwarenessStagesTest, TheFilterSeesEntriesFiledOrWithdrawnSinceTheLastStimulus) {
  AGloamPawn_NPC* NPC = SpawnNPC();
  ASSERT_NE(NPC, nullptr);
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 1);
  const FName Key(TEXT("AlertDisturbance"));
  // Builds an entry with disturbance 12 at level 2, enough to cover the level 1 stimulus that
  // Consumed sends. The key is set by hand because the entry is made outside the holder.
  auto Covering = [&](UObject* _Outer) {
    auto* Knowledge = ConstructObject<UGAIK_Disturbance>(_Outer);
    Knowledge->mKey = Key;
    auto* Disturbance = ConstructObject<UGloamAIDisturbance>(_Outer);
    Disturbance->Id = 12;
    Disturbance->Type = 1;
    Knowledge->SetDisturbance(Disturbance);
    Knowledge->mLevel = 2;
    return Knowledge;
  };
  auto Consumed = [&]() {
    UGloamAIEventStimulus* Event = Stimulus(NPC, 29, 1, 12);
    Mindset->FilterKnowledge(Event);
    return Event->mType == 0;
  };
  // This first call also makes the filter look its entries up. Without it the next call would be
  // the first lookup, and a stale entry could not show.
  EXPECT_FALSE(Consumed()) << "nothing held yet";
  UGAIK_Disturbance* Filed = Covering(NPC);
  NPC->mKnowledgeHolder->AddKnowledge(Key, Filed);
  EXPECT_TRUE(Consumed()) << "an entry filed in the place of the one read before";
  NPC->mKnowledgeHolder->RemoveKnowledge(Filed);
  EXPECT_FALSE(Consumed()) << "the entry withdrawn";
  auto* Holder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
  Holder->Init(NPC);
  // The new holder gets its entry before it is put in place, so the filter's next stimulus meets a
  // different holder that is already complete.
  Holder->AddKnowledge(Key, Covering(Holder));
  NPC->mKnowledgeHolder = Holder;
  EXPECT_TRUE(Consumed()) << "another holder";
}

TEST_F(GloamAIAwarenessStagesTest, ADoorOrSmartObjectSeenAgainIsNoNews) {
  AGloamPawn_NPC* NPC = SpawnNPC();
  ASSERT_NE(NPC, nullptr);
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 1);

  // An unsecured object is news once; the first sight marks it secured.
  AGloamSmartObject* Object = SpawnSmartObject<AGloamSmartObject>({{TEXT("mIsSecured"), -1}});
  AGSODoor* Door = SpawnSmartObject<AGSODoor>({{TEXT("mIsSecured"), -1}, {TEXT("mIsDoorDetected"), -1}, {TEXT("mUniqueActionCounter"), 5}});
  ASSERT_TRUE(Object && Door);
  // Both sources go through the same two sights. The first passes and leaves its mark on the
  // object, and the second is consumed because of that mark, with no disturbance held yet.
  for (AActor* Source : {(AActor*)Object, (AActor*)Door}) {
    SCOPED_TRACE(Source == Door ? "door" : "object");
    UGloamAIEventStimulus* First = Stimulus(NPC, AISTIMULUS_UnsecuredObjectSeen, 1, 0, Source);
    Mindset->FilterKnowledge(First);
    EXPECT_EQ(First->mType, AISTIMULUS_UnsecuredObjectSeen);
    UGloamAIEventStimulus* Again = Stimulus(NPC, AISTIMULUS_UnsecuredObjectSeen, 1, 0, Source);
    Mindset->FilterKnowledge(Again);
    EXPECT_EQ(Again->mType, 0);
  }
  EXPECT_EQ(AIProperty(Object, TEXT("mIsSecured")), 1);
  EXPECT_EQ(AIProperty(Door, TEXT("mIsDoorDetected")), 1);
  EXPECT_EQ(AIProperty(Door, TEXT("mIsSecured")), 0) << "a door is detected, not secured";

  // A door disturbance (7) covers a stronger sight of its door while nobody used it since.
  UGloamAIDisturbance* Held = Hold(NPC, TEXT("AlertDisturbance"), 30, 1, 7);
  ASSERT_NE(Held, nullptr);
  for (const INT Counter : {5, 6}) {
    SCOPED_TRACE(testing::Message() << "recorded counter " << Counter);
    // The door's own counter is 5. A recorded 5 means it has not been used since, so the sight is
    // consumed; a recorded 6 differs, so the sight goes on.
    Held->DoorActionCounter = Counter;
    UGloamAIEventStimulus* Seen = Stimulus(NPC, AISTIMULUS_DoorSeen, 3, 31, Door);
    Mindset->FilterKnowledge(Seen);
    EXPECT_EQ(Seen->mType == 0, Counter == 5);
  }
}

TEST_F(GloamAIAwarenessStagesTest, ACritterDoingWhatItDidLastTimeIsNoNews) {
  AGloamPawn_NPC* NPC = SpawnNPC();
  ASSERT_NE(NPC, nullptr);
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 1);
  AGloamCritterBase* Critter = Level.Spawn<AGloamCritterBase>(FVector(200, 0, 50));
  ASSERT_NE(Critter, nullptr);
  ASSERT_NE(Critter->mStateMachine, nullptr);
  auto Filtered = [&](BYTE _Type) {
    UGloamAIEventStimulus* Event = Stimulus(NPC, _Type, 1, 0, Critter);
    Mindset->FilterKnowledge(Event);
    return Event->mType == 0;
  };
  // The NPC remembers the last state for each critter, not for each stimulus type: state 2 heard
  // through type 52 makes the same state through type 53 old news.
  Critter->mStateMachine->mCurrentState = 2;
  EXPECT_FALSE(Filtered(52)) << "first heard";
  EXPECT_TRUE(Filtered(53)) << "the same state again";
  Critter->mStateMachine->mCurrentState = 3;
  EXPECT_FALSE(Filtered(52)) << "a new state";
  EXPECT_EQ(NPC->mCritterMemory.FindRef(Critter), 3);
  // With this flag the stimulus is consumed although state 4 is new. The memory is still brought
  // up to date, from 3 to 4.
  Critter->mCritterFlags |= 0x4;
  Critter->mStateMachine->mCurrentState = 4;
  EXPECT_TRUE(Filtered(52)) << "an ignored critter";
  EXPECT_EQ(NPC->mCritterMemory.FindRef(Critter), 4);

  // Shortly after the hero was perceived, critter noises are no news either.
  AGloamCritterBase* Other = Level.Spawn<AGloamCritterBase>(FVector(-200, 0, 50));
  UGloamAIManager* AI = Game->AIManager;
  ASSERT_NE(AI, nullptr);
  AI->mHeroKnowledge[46] = -1.f;
  AI->mHeroKnowledge[62] = 5.f;
  UGloamAIEventStimulus* Event = Stimulus(NPC, 52, 1, 0, Other);
  Mindset->FilterKnowledge(Event);
  EXPECT_EQ(Event->mType, 0);
  // Has no source, so no remembered critter state can play a part; the outcome rests on the hero
  // window for type 53, which the values set above don't open.
  UGloamAIEventStimulus* Later = Stimulus(NPC, 53, 1, 0, nullptr);
  Mindset->FilterKnowledge(Later);
  EXPECT_EQ(Later->mType, 53) << "type 53 has its own window";
}

TEST_F(GloamAIAwarenessStagesTest, TheFightingBossOnlyHeedsTheHeroAndTheFightsEvents) {
  auto* Boss = Cast<AGloamPawn_RVK>(SpawnNPC(AGloamPawn_RVK::StaticClass(), 0, 8));
  ASSERT_NE(Boss, nullptr);
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(Boss, 4);
  struct FCase {
    BYTE Type;
    UBOOL bKept;
  };
  // While the fight is on, 8, 28, 31, 32 and 47 are kept and 11, 27, 33 and 50 are consumed. The
  // pairs 27, 28 and 32, 33 check both sides of a boundary.
  const FCase Cases[] = {{27, FALSE}, {28, TRUE}, {31, TRUE}, {32, TRUE}, {33, FALSE}, {8, TRUE}, {11, FALSE}, {47, TRUE}, {50, FALSE}};
  // The pass without a fight comes first and keeps every type, which shows that the fight alone
  // causes the drops in the second pass.
  for (const UBOOL bFighting : {FALSE, TRUE}) {
    Boss->mbFightActive = bFighting;
    for (const FCase& Case : Cases) {
      SCOPED_TRACE(testing::Message() << "type " << (INT)Case.Type << (bFighting ? ", fighting" : ""));
      // Each type gets an identifier of its own, 127 for type 27 for example, so the check for a
      // disturbance already held doesn't interfere.
      UGloamAIEventStimulus* Event = Stimulus(Boss, Case.Type, 1, 100 + Case.Type);
      Mindset->FilterKnowledge(Event);
      EXPECT_EQ(Event->mType != 0, !bFighting || Case.bKept);
    }
  }
}

TEST_F(GloamAIAwarenessStagesTest, AnAlertNPCBackInItsRoutineStepsDownOnceTheAreaIsCleared) {
  AGloamPawn_NPC* NPC = SpawnNPC();
  ASSERT_NE(NPC, nullptr);
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 4);
  // The area is cleared from the start, and still ten seconds pass without a step down: a cleared
  // area is not enough until the goal has changed back to the routine.
  SetAreaCleared(NPC, TRUE);
  for (INT Frame = 0; Frame < 100; ++Frame) Mindset->Update(0.1f);
  EXPECT_TRUE(InStage(Mindset, 4)) << "no timer before it is back in its routine";

  // The arguments are the old goal and the new one; a new goal of 0x0001 puts the NPC back in its
  // routine. The flag is then withdrawn to show that the routine alone isn't enough either.
  Mindset->OnGoalChanged(0x0004, 0x0001);
  SetAreaCleared(NPC, FALSE);
  for (INT Frame = 0; Frame < 100; ++Frame) Mindset->Update(0.1f);
  EXPECT_TRUE(InStage(Mindset, 4)) << "the area is not cleared";
  SetAreaCleared(NPC, TRUE);
  // Allows at most two seconds, and stops as soon as the NPC leaves stage 4, so that later updates
  // can't carry it past stage 2 before the check.
  for (INT Frame = 0; Frame < 20 && InStage(Mindset, 4); ++Frame) Mindset->Update(0.1f);
  EXPECT_TRUE(InStage(Mindset, 2));
  EXPECT_EQ(Mindset->mRecord->mPreviousLevel, 4);
}

TEST_F(GloamAIAwarenessStagesTest, AChasingNPCIsAlertOnceTheChaseItSawHasEnded) {
  UGloamChaseManager* Chase = Game->ChaseManager;
  ASSERT_NE(Chase, nullptr);
  AGloamPawn_NPC* NPC = SpawnNPC();
  ASSERT_NE(NPC, nullptr);
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 5);
  ASSERT_TRUE(InStage(Mindset, 5)) << "set up chasing, it chases at once";
  EXPECT_NE(NPC->mNPCFlags2 & (1u << 0), 0u);
  EXPECT_NE(NPC->mNPCFlags2 & (1u << 9), 0u);

  // An ended chase it never saw running leaves it chasing.
  Chase->mState = UGloamChaseManager::CHASE_Ended;
  Mindset->Update(0.1f);
  EXPECT_TRUE(InStage(Mindset, 5));
  Chase->bChaseActive = 1;
  Chase->mState = UGloamChaseManager::CHASE_Running;
  Mindset->Update(0.1f);
  EXPECT_EQ(Mindset->mRecord->mChaseSeen, 1);
  Chase->bChaseActive = 0;
  Chase->mState = UGloamChaseManager::CHASE_Ended;
  // The first update meets the ended chase after one was seen. The second passes no time and lets
  // the machine finish moving to stage 4 before it is checked.
  Mindset->Update(0.1f);
  Mindset->Update(0.f);
  EXPECT_TRUE(InStage(Mindset, 4));
  EXPECT_EQ(Mindset->mRecord->mChaseSeen, 0) << "cleared as it left the chase";
}

TEST_F(GloamAIAwarenessStagesTest, TheChaseStateMarksTheNPCAwareOnlyWhileItChases) {
  AGloamPawn_NPC* NPC = SpawnNPC();
  ASSERT_NE(NPC, nullptr);
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 5);
  Mindset->OnGoalChanged(0x0004, 0x0005);
  EXPECT_NE(NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_Aware, 0u);
  // The mindset leaves the chase before the goal does. The checks come after both, when the flag,
  // the routine mark and the trigger must all agree that the chase is over.
  Mindset->ForceMindset(1);
  Mindset->OnGoalChanged(0x0005, 0x0001);
  EXPECT_EQ(NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_Aware, 0u);
  EXPECT_EQ(Mindset->mRecord->mRoutine, 1);
  EXPECT_FALSE(Mindset->mAwarenessTrigger->mbOn);
}

TEST_F(GloamAIAwarenessStagesTest, AnAIEventAboutTheNPCItselfRaisesNothingAndBlackjackOrItsEnemyRaiseAChase) {
  struct FCase {
    const char* Name;
    BYTE Type;
    UBOOL bAtSelf;
    INT Stage;
  };
  // Type 62 is ignored when its source is the NPC itself and raises the stage to 4 otherwise. A
  // null source counts as elsewhere.
  const FCase Cases[] = {{"impact on itself", 62, TRUE, 1}, {"impact elsewhere", 62, FALSE, 4}, {"other event", 59, FALSE, 4}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AGloamPawn_NPC* NPC = SpawnNPC();
    ASSERT_NE(NPC, nullptr);
    UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 1);
    auto* Event = ConstructObject<UGloamAIEventOverride>(NPC);
    Event->mType = Case.Type;
    Event->mSource = Case.bAtSelf ? (AActor*)NPC : nullptr;
    FGloamAIReactionData Reaction;
    Mindset->ChooseStimulusReaction(Event, Reaction);
    EXPECT_EQ(Mindset->GetCurrentLevel(), Case.Stage);
  }
  AGloamPawn_NPC* NPC = SpawnNPC();
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(NPC, 1);
  // The event is told apart by its object name. Its type 59 and null source are the same as in the
  // "other event" case, which gives 4, so the 5 expected here comes from the name.
  auto* Blackjack = ConstructObject<UGloamAIEventOverride>(NPC, FName(TEXT("Upgrades_Blackjack")));
  Blackjack->mType = 59;
  FGloamAIReactionData Reaction;
  Mindset->ChooseStimulusReaction(Blackjack, Reaction);
  EXPECT_EQ(Mindset->GetCurrentLevel(), 5);
}

}  // namespace GloamAIAwarenessStagesTests
