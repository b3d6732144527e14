// The awareness mindset of an NPC: the suspicion it takes from the NPC's awareness settings, the
// state its initial level starts, which posts step its machine, the forced levels, the stage a
// stimulus asks for; and the built-in map's guard, listed calm by the console at set-up.
#include "GloamAIAwarenessManagers.h"
#include "GloamAIAwarenessStages.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIPuppetController.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAITypedKnowledge.h"
#include "GloamEngine.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct FAwarenessValues {
  FLOAT Upper;
  FLOAT Step;
  FLOAT Rate;
};

class GloamAIAwarenessMindsetTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                               AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    AI = Cast<AGloamAIController>(NPC->Controller);
    ASSERT_NE(AI, nullptr);
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    // It lets its suspicion fade: the suspicious state does not hold its trigger.
    NPC->mNPCFlags2 |= 1u << 1;
  }

  // A mindset of its own for the NPC, its trigger made first as the controller makes it.
  UGloamAIAwarenessMindsetManager* MakeMindset(BYTE _InitialLevel, std::optional<FAwarenessValues> _Settings = std::nullopt) {
    if (_Settings) {
      auto* Settings = ConstructObject<UGloamNPCAwarenessSettings>(NPC->mNPCDefinition);
      Settings->mRiseFactor = _Settings->Upper;
      Settings->mSuspicionThreshold = _Settings->Step;
      Settings->mDecayRate = _Settings->Rate;
      NPC->mNPCDefinition->mAwarenessSettings = Settings;
    }
    auto* Mindset = ConstructObject<UGloamAIAwarenessMindsetManager>(NPC);
    Mindset->EnsureAwarenessTrigger();
    Mindset->Initialize(AI, _InitialLevel, nullptr);
    return Mindset;
  }

  static UBOOL InLevelState(const UGloamAIAwarenessMindsetManager* _Mindset, INT _Level) {
    return _Mindset->mMachine && _Mindset->mMachine->IsInState(GetAwarenessStateTypeId(_Level));
  }

  UGloamAIEventStimulus* Stimulus(BYTE _Type, BYTE _Severity) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(NPC);
    Event->InitEvent(NPC, _Type, NPC->Location, NPC->Location, 1);
    Event->mSeverity = _Severity;
    return Event;
  }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* NPC = nullptr;
  AGloamAIController* AI = nullptr;
};

TEST_F(GloamAIAwarenessMindsetTest, TheTriggerTakesValidSettingsAndOtherwiseTheDefaultsWhole) {
  struct FCase {
    const char* Name;
    std::optional<FAwarenessValues> Settings;
    FAwarenessValues Expected;
  };
  const FAwarenessValues Defaults{1.f, 0.6f, -0.05f};
  const FCase Cases[] = {
      {"no settings", std::nullopt, Defaults},
      {"valid", FAwarenessValues{2.f, 0.3f, -0.1f}, {2.f, 0.3f, -0.1f}},
      {"no decay is valid", FAwarenessValues{2.f, 0.f, 0.f}, {2.f, 0.f, 0.f}},
      {"positive rate", FAwarenessValues{2.f, 0.3f, 0.1f}, Defaults},
      {"negative step", FAwarenessValues{2.f, -0.3f, -0.1f}, Defaults},
      {"zero upper threshold", FAwarenessValues{0.f, 0.3f, -0.1f}, Defaults},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(1, Case.Settings);
    const UGloamAISchmittTrigger* Trigger = Mindset->mAwarenessTrigger;
    ASSERT_NE(Trigger, nullptr);
    EXPECT_FLOAT_EQ(Trigger->mUpperThreshold, Case.Expected.Upper);
    EXPECT_FLOAT_EQ(Trigger->mParam, Case.Expected.Step);
    EXPECT_FLOAT_EQ(Trigger->mRate, Case.Expected.Rate);
    // The trigger's own default is 0.3: the mindset always starts from 0.
    EXPECT_FLOAT_EQ(Trigger->mLowerThreshold, 0.f);
  }
}

TEST_F(GloamAIAwarenessMindsetTest, TheInitialLevelChoosesTheFirstStateAndBecomesTheCurrentLevel) {
  struct FCase {
    BYTE Initial;
    INT State;  // 0: no state
    INT Current;
  };
  // A chasing NPC starts calm and is in the chase state at once; 3 and unknown levels start none.
  const FCase Cases[] = {{1, 1, 1}, {2, 2, 2}, {4, 4, 4}, {5, 5, 5}, {3, 0, 3}, {0, 0, 0}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "initial level " << (INT)Case.Initial);
    UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(Case.Initial);
    ASSERT_NE(Mindset->mMachine, nullptr);
    EXPECT_EQ(Mindset->mMachine->GetNumStates(), Case.State ? 1 : 0);
    if (Case.State) {
      EXPECT_TRUE(InLevelState(Mindset, Case.State));
    }
    EXPECT_EQ(Mindset->GetCurrentLevel(), Case.Current);
    EXPECT_EQ(Mindset->mRecord->mPreviousLevel, Case.State == 0 || Case.Current == 1 ? 1 : Case.Current);
    // A step changes nothing: the request is the level it stands at.
    Mindset->Update(0.1f);
    EXPECT_EQ(Mindset->GetCurrentLevel(), Case.Current);
    if (!Case.State) {
      EXPECT_EQ(Mindset->FilterKnowledge(Stimulus(5, 1)), 0) << "no state to handle it";
    }
  }
}

TEST_F(GloamAIAwarenessMindsetTest, OnlyTheReactionGoalAndContainerPostsStepTheMachine) {
  struct FCase {
    const char* Name;
    UBOOL bSteps;
  };
  const FCase Cases[] = {{"FilterKnowledge", FALSE},         {"TrackKnowledge", FALSE},          {"ChooseKnowledgeReaction", TRUE},
                         {"ChooseStimulusReaction", TRUE}, {"OnGoalChanged", TRUE},           {"OnContainerTransitionKnowledge", TRUE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(1);
    // A request waiting for the next step; the posts themselves ask for nothing above it.
    Mindset->mRecord->RequestStage(5, TRUE);
    const FString Name(Case.Name);
    FGloamAIReactionData Reaction;
    UGloamAIEventStimulus* Event = Stimulus(5, 0);
    if (Name == TEXT("FilterKnowledge")) {
      Mindset->FilterKnowledge(Event);
    } else if (Name == TEXT("TrackKnowledge")) {
      Mindset->TrackKnowledge(Event);
    } else if (Name == TEXT("ChooseKnowledgeReaction")) {
      Mindset->ChooseKnowledgeReaction(Event, Reaction);
    } else if (Name == TEXT("ChooseStimulusReaction")) {
      Mindset->ChooseStimulusReaction(Event, Reaction);
    } else if (Name == TEXT("OnGoalChanged")) {
      // A goal change no state acts on.
      EXPECT_TRUE(Mindset->OnGoalChanged(0x0103, 0x0104));
    } else {
      Mindset->OnContainerTransitionKnowledge(ConstructObject<UGAIK_Disturbance>(NPC));
    }
    // Stepped, the machine took up a request (the stimulus reaction asks for 4 itself).
    EXPECT_EQ(InLevelState(Mindset, 1), !Case.bSteps);
    EXPECT_EQ(Mindset->GetCurrentLevel() != 1, Case.bSteps) << Mindset->GetCurrentLevel();
  }
}

TEST_F(GloamAIAwarenessMindsetTest, AStimulusWithADisturbanceAsksForTheStageOfItsSeverity) {
  struct FCase {
    BYTE Severity;
    INT Level;
  };
  const FCase Cases[] = {{1, 2}, {2, 4}, {3, 5}, {0, 1}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "severity " << (INT)Case.Severity);
    UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(1);
    FGloamAIReactionData Reaction;
    Reaction.mTarget = ConstructObject<UGloamAIDisturbance>(NPC);
    Mindset->ChooseKnowledgeReaction(Stimulus(29, Case.Severity), Reaction);
    EXPECT_TRUE(InLevelState(Mindset, Case.Level));
    EXPECT_EQ(Mindset->GetCurrentLevel(), Case.Level);
    EXPECT_EQ(Mindset->mRecord->mPreviousLevel, 1);
  }

  // Not below the level it stands at: a weaker stimulus leaves an alert NPC alert.
  UGloamAIAwarenessMindsetManager* Alert = MakeMindset(4);
  FGloamAIReactionData Reaction;
  // A body (type 4) is a disturbance the alert NPC reacts to as it is.
  auto* Body = ConstructObject<UGloamAIDisturbance>(NPC);
  Body->Type = 4;
  Reaction.mTarget = Body;
  Alert->ChooseKnowledgeReaction(Stimulus(29, 1), Reaction);
  EXPECT_TRUE(InLevelState(Alert, 4));
  EXPECT_EQ(Reaction.mMode, 0) << "a reaction to a body keeps its mode";
  FGloamAIReactionData Other;
  Other.mTarget = ConstructObject<UGloamAIDisturbance>(NPC);
  Alert->ChooseKnowledgeReaction(Stimulus(29, 1), Other);
  EXPECT_EQ(Other.mMode, 2) << "any other disturbance gets the alert's own mode";
  // Without a disturbance the alert state answers in its own mode.
  FGloamAIReactionData Plain;
  Alert->ChooseKnowledgeReaction(Stimulus(29, 1), Plain);
  EXPECT_EQ(Plain.mMode, 2);
}

TEST_F(GloamAIAwarenessMindsetTest, ASuspiciousNPCTracksAStimulusThatWouldTipItOverAsLevelTwoAndTheReactionAlertsIt) {
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(2);
  UGloamAISchmittTrigger* Trigger = Mindset->mAwarenessTrigger;
  ASSERT_FLOAT_EQ(Trigger->mValue, 0.6f);
  // One step more would switch it on (0.6 + 0.6 above 1.0): the trial leaves the trigger as it was.
  UGloamAIEventStimulus* Noise = Stimulus(29, 1);
  EXPECT_EQ(Mindset->TrackKnowledge(Noise), 1);
  EXPECT_EQ(Noise->mSeverity, 2);
  EXPECT_FLOAT_EQ(Trigger->mValue, 0.6f);
  EXPECT_FALSE(Trigger->mbOn);
  EXPECT_EQ(Mindset->GetCurrentLevel(), 2) << "tracking never steps the machine";

  FGloamAIReactionData Reaction;
  Reaction.mTarget = ConstructObject<UGloamAIDisturbance>(NPC);
  Mindset->ChooseKnowledgeReaction(Noise, Reaction);
  EXPECT_EQ(Reaction.mMode, 0) << "the trial fired";
  EXPECT_TRUE(InLevelState(Mindset, 4));

  // A stimulus that would not tip it over stays level 1 and answers in mode 3.
  UGloamAIAwarenessMindsetManager* Calmer = MakeMindset(2);
  Calmer->mAwarenessTrigger->mUpperThreshold = 5.f;
  UGloamAIEventStimulus* Faint = Stimulus(29, 1);
  Calmer->TrackKnowledge(Faint);
  EXPECT_EQ(Faint->mSeverity, 1);
  FGloamAIReactionData Mild;
  Calmer->ChooseKnowledgeReaction(Faint, Mild);
  EXPECT_EQ(Mild.mMode, 3);
  EXPECT_FLOAT_EQ(Calmer->mAwarenessTrigger->mValue, 1.2f) << "the reaction feeds the trigger for real";
  EXPECT_TRUE(InLevelState(Calmer, 2));
}

TEST_F(GloamAIAwarenessMindsetTest, AForcedLevelTakesEffectAtOnceEvenBelowTheCurrentOneButLevelThreeHasNoState) {
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(5);
  ASSERT_EQ(Mindset->GetCurrentLevel(), 5);
  Mindset->ForceMindset(2);
  EXPECT_TRUE(InLevelState(Mindset, 2));
  EXPECT_EQ(Mindset->GetCurrentLevel(), 2);
  EXPECT_EQ(Mindset->mRecord->mPreviousLevel, 5);
  // Suspicion starts at one step at least: the chase's is kept.
  EXPECT_FLOAT_EQ(Mindset->mAwarenessTrigger->mValue, 0.99f);

  Mindset->ForceMindset(3);
  EXPECT_TRUE(InLevelState(Mindset, 2)) << "no state to go to";
  EXPECT_EQ(Mindset->GetCurrentLevel(), 2);
  EXPECT_EQ(Mindset->GetRequestedLevel(), 3);
}

TEST_F(GloamAIAwarenessMindsetTest, TheCalmStateDropsEmptyStimuliAndSearchNoisesWhileTheAreaIsNotCleared) {
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(1);
  UGloamAIEventStimulus* Empty = Stimulus(0, 1);
  EXPECT_NE(Mindset->FilterKnowledge(Empty), 0);
  UGloamAIEventStimulus* Search = Stimulus(24, 1);
  EXPECT_NE(Mindset->FilterKnowledge(Search), 0);
  EXPECT_EQ(Search->mType, 0) << "no area-cleared knowledge: not cleared";
  UGloamAIEventStimulus* Noise = Stimulus(29, 1);
  EXPECT_NE(Mindset->FilterKnowledge(Noise), 0);
  EXPECT_EQ(Noise->mType, 29);
}

TEST_F(GloamAIAwarenessMindsetTest, TeardownStopsTheMachineAndTakesItOffTheConsoleList) {
  UGloamAIAwarenessMindsetManager* Mindset = MakeMindset(1);
  FGameStateMachine* Machine = Mindset->mMachine;
  ASSERT_TRUE(FindGameStateMachines(TEXT("Awareness HSM")).ContainsItem(Machine));
  Mindset->ConditionalBeginDestroy();
  EXPECT_EQ(Mindset->mMachine, nullptr);
  EXPECT_EQ(Mindset->mRecord, nullptr);
  EXPECT_EQ(Mindset->mGoalChangedEvent, nullptr);
  EXPECT_FALSE(FindGameStateMachines(TEXT("Awareness HSM")).ContainsItem(Machine));
  // A manager never set up tears down as well.
  ConstructObject<UGloamAIAwarenessMindsetManager>(NPC)->ConditionalBeginDestroy();
}

TEST(TestMapGuardMindsetTest, TheGuardsMindsetIsBuiltAtSetUpAndTheConsoleListsHisCalmState) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  AGloamAIController* AI = nullptr;
  for (INT Frame = 0; Frame < 30 && !(AI && AI->mIsSetUp); ++Frame) {
    Map.Level.Tick(1.f / 30.f);
    AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && Spawner && NPC->Owner == Spawner) AI = Cast<AGloamAIController>(NPC->Controller);
    }
  }
  ASSERT_TRUE(AI && AI->mIsSetUp) << "the guard was never set up";
  UGloamAIAwarenessMindsetManager* Mindset = AI->mAwarenessMindsetManager;
  ASSERT_NE(Mindset, nullptr);
  EXPECT_TRUE(Mindset->mMachine && Mindset->mMachine->IsInState(GetAwarenessStateTypeId(1)));
  EXPECT_EQ(Mindset->GetCurrentLevel(), 1);
  EXPECT_EQ(AI->GetGloamPawn_NPC()->mContainerManager->mCurrentContainer, 1);
  // His definition has no awareness settings: the defaults.
  EXPECT_FLOAT_EQ(Mindset->mAwarenessTrigger->mParam, 0.6f);

  UGloamEngine* Engine = ConstructObject<UGloamEngine>();
  Engine->AddToRoot();
  UEngine* SavedEngine = GEngine;
  GEngine = Engine;
  FOutputDeviceMemory Listing;
  EXPECT_TRUE(Engine->ExecGloamCommand(TEXT("SHOWHSM Awareness HSM"), Listing));
  GEngine = SavedEngine;
  Engine->RemoveFromRoot();
  EXPECT_TRUE(Listing.Contains(TEXT("Awareness HSM [StageInfo]: 1 states"))) << *Listing.GetText();
  EXPECT_TRUE(Listing.Contains(TEXT("Awareness level 1 (calm): current 1"))) << *Listing.GetText();
}

}  // namespace
