// The gloaming objectives judging the bus: loot counted towards the mission's recorded loot with
// shown and quiet updates, thresholds, the failing objectives' channels and the NPCs and critters
// they never count, results held back by their goal, the progress shown, and a record gone.
#include "BusLogTestSupport.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOPickUpObject.h"
#include "Data/GSOConfigDataToggleSwitch.h"
#include "GloamAIEventOverride.h"
#include "GloamCritterBase.h"
#include "GloamGameFlow.h"
#include "GloamGloamingObjectives.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamLoot.h"
#include "GloamMissionData.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamChaseManager.h"
#include "ObjectiveTestSupport.h"
#include "UnController.h"
#include "UnOutputDevice.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets a game with an objective manager, an item database holding one valuable item, and
// a mission with one goal. Start puts an objective in a slot of that goal and activates it; the
// test then sends messages through an FBusLog and reads the objective's state or its progress
// record in the manager. Anything that decides an objective's total, such as RecordMissionLoot or
// a threshold, has to come before Start.
class GloamingObjectivesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    Manager = Game->mObjectiveManager;
    ASSERT_TRUE(Manager);
    Database = ConstructObject<UGloamInventoryItemDatabase>(Level->GetPackage());
    FGloamInventoryItemCategory Valuables;
    // The goblet's name below begins with this prefix, which ties it to the valuable category.
    Valuables.Prefix = TEXT("CommonLoots");
    Valuables.Section = TEXT("CommonLoots");
    Valuables.Flags = FGloamInventoryItemCategory::CATEGORYFLAG_Valuable;
    Database->mCategories.AddItem(Valuables);
    Goblet = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage(), FName(TEXT("CommonLoots_Goblet")));
    // The loot tests count goblets, not their worth: eight goblets make a count of 8, whatever
    // this value is.
    Goblet->mValue = 25;
    Database->mItemsByName.Set(Goblet->GetFName(), Goblet);
    Game->ItemDatabase = Database;
    Mission = ConstructObject<UGloamMissionData>(Level->GetPackage(), FName(TEXT("Mission")));
    // Has to come after the mission is made, as the goal is constructed inside it and entered in
    // its list.
    NewGoal();
  }

  void NewGoal() {
    // Replaces the mission's only goal, so the next Start works with empty slots and an objective
    // that has not been judged. Nothing here takes earlier objectives out of the manager, so a
    // test follows the pointer its latest Start returned.
    Goal = ConstructObject<UGloamObjectiveGoal>(Mission);
    Goal->mActivateWhenAdded = TRUE;
    Mission->mGoals.Empty();
    Mission->mGoals.AddItem(Goal);
  }
  // The mission's recorded loot: the statistics entry of the goal.
  void RecordMissionLoot(INT _Common, INT _Special) {
    // Made on first use and kept, so a second call would add another entry to the same game flow.
    if (!Game->mGameFlow) Game->mGameFlow = ConstructObject<UGloamGameFlow>(Game);
    TArray<FGloamGameFlowEntry>& List = Game->mGameFlow->mEntryLists[UGloamGameFlow::CATEGORY_Missions];
    // AddZeroed returns the new element's index. The reference is good only until the list grows
    // again, so the entry is filled in at once.
    FGloamGameFlowEntry& Entry = List(List.AddZeroed());
    // Entry, record and mission all carry the name "Mission", and ContentList points to the
    // mission itself.
    Entry.Name = FName(TEXT("Mission"));
    Entry.ContentList = Mission;
    Entry.Records.AddZeroed();
    Entry.Records(0).RecordName = Entry.Name;
    // The two counters stay apart: 6 common and 2 special make a total of 8 for the objective that
    // takes all loot.
    Entry.Records(0).Stats.Counters[FLootTally::LootPickedUp] = _Common;
    Entry.Records(0).Stats.Counters[FLootTally::SpecialLootPickedUp] = _Special;
  }
  // An objective of the class in the goal's slot, registered with its goal and activated.
  // The class defaults (a threshold, a share) are set before it starts: its total is fixed then.
  template <class T> T* Start(INT _Slot = 0, void (*_Defaults)(T*) = nullptr) {
    auto* Objective = ConstructObject<T>(Goal);
    if (_Defaults) _Defaults(Objective);
    // The slot is filled before the indices are updated, so that the objective learns its place:
    // started in slot 1, it has an OwnerListIndex of 1.
    Goal->mGloamingObjectives[_Slot] = Objective;
    Goal->UpdateGloamingObjectiveIndices();
    // Section "Gloaming" and key "1" are what the text test fills in to read the objective's text
    // back.
    Objective->mTextVariants.AddItem(FGloamTessitId(TEXT("Gloaming"), TEXT("1")));
    // The goal goes to the manager before its objective. A test that starts several objectives
    // passes the same goal again each time.
    Manager->AddObjective(Goal, FALSE);
    Manager->AddObjective(Objective, FALSE);
    // EXPECT rather than ASSERT, because googletest's fatal assertions can only be used in
    // functions returning void.
    EXPECT_TRUE(Objective->SetState(GLOAMOBJ_Active, FALSE));
    return Objective;
  }
  AGloamSmartObject* Chest() {
    // Every spawn moves on by 100 units, so chests do not stand inside one another.
    auto* SmartObject = Level->Spawn<AGloamSmartObject>(FVector(100.f * ++Placed, 0, 50));
    SmartObject->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    AController::RemovePendingInitialization(SmartObject);
    SmartObject->mSystemComponent->mConfigDataList.AddItem(
        ConstructObject<UGSOConfigData>(UGSOConfigDataPickUp::StaticClass(), SmartObject));
    return SmartObject;
  }
  // A chest looted of _Goblets goblets, on the bus.
  void Loot(FBusLog& _Bus, INT _Goblets) {
    // The array lives on this stack frame and the message carries only its address, so it must be
    // used before Send returns. The tests rely on that too, reading counts straight after the
    // call.
    TArray<FGloamSOItemHandle> Items;
    FGloamSOItemHandle Handle;
    Handle.mItem = Goblet;
    Handle.mCount = _Goblets;
    Items.AddItem(Handle);
    _Bus.Send(BROADCAST_LootTaken, {FBroadcastValue::MakeObject(Chest()), FBroadcastValue::MakePointer(&Items)});
  }
  AGloamPawn_NPC* SpawnNPC() {
    auto* NPC = Level->Spawn<AGloamPawn_NPC>(FVector(0, 300.f * ++Placed, 90));
    // Given health so that he counts as living; tests that need a dead one set the flag
    // themselves.
    if (NPC) NPC->Health = 100;
    return NPC;
  }
  // Lists the second value of each message heard on the channel, in order of arrival. For
  // BROADCAST_ObjectiveVariantChanged, 1 is an update shown to the player and 0 a quiet one.
  static std::vector<INT> NotifyFlags(const FBusLog& _Bus, INT _Channel) {
    std::vector<INT> Flags;
    for (const FBusHeard& Heard : _Bus.Heard) {
      if (Heard.Channel == _Channel) Flags.push_back(Heard.Second);
    }
    return Flags;
  }
  // Looked up afresh on each call, so no test keeps a pointer to a record while the manager's
  // records change.
  const FObjectiveProgress* Progress(UGloamObjectiveBase* _Objective) { return Manager->FindProgress(_Objective); }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamObjectiveManager* Manager = nullptr;
  UGloamInventoryItemDatabase* Database = nullptr;
  UGloamInventoryItemSettings* Goblet = nullptr;
  UGloamMissionData* Mission = nullptr;
  UGloamObjectiveGoal* Goal = nullptr;
  // Shared by Chest and SpawnNPC and raised before use, so the first thing placed is already away
  // from the origin.
  INT Placed = 0;
};

TEST_F(GloamingObjectivesTest, LootCountsTowardsTheMissionsLootShowingAnUpdateEachNotifyShareAndCompletes) {
  // Must precede Start, since the total is taken from this record when the objective is activated.
  RecordMissionLoot(6, 2);
  auto* AllLoot = Start<UGloamGloamingObjective_AllLootCollected>(1, [](UGloamGloamingObjective_AllLootCollected* _Objective) {
    _Objective->NotifyFraction = 0.25f;
  });
  EXPECT_EQ(AllLoot->OwnerListIndex, 1);
  ASSERT_TRUE(Progress(AllLoot));
  EXPECT_EQ(Progress(AllLoot)->Total, 8) << "common and special loot of the mission, fixed at activation";

  // Made after Start, so the log holds nothing from the activation itself.
  FBusLog Bus({BROADCAST_ObjectiveVariantChanged, BROADCAST_ObjectiveCompleted});
  for (INT Item = 0; Item < 8; ++Item) Loot(Bus, 1);
  // A quarter of 8 is 2, yet the shown updates come at 3 and 6: one shows once more than 2 items
  // have come since the last one shown. There are seven flags for eight goblets because the eighth
  // sends the completion instead.
  EXPECT_EQ(NotifyFlags(Bus, BROADCAST_ObjectiveVariantChanged), (std::vector<INT>{0, 0, 1, 0, 0, 1, 0}))
      << "counts 3 and 6 shown, 1, 2, 4, 5 and 7 quiet";
  EXPECT_EQ(Bus.CountOf(BROADCAST_ObjectiveCompleted), 1);
  EXPECT_EQ(GetObjectiveState(AllLoot), GLOAMOBJ_Completed) << "count 8 completes it";
  // The previous count stays one behind the final 8 after completion.
  EXPECT_EQ(AllLoot->GetPreviousCount(), 7);
  Loot(Bus, 1);
  EXPECT_EQ(Progress(AllLoot)->Count, 8) << "a closed objective hears nothing";
}

TEST_F(GloamingObjectivesTest, AMissionWithoutRecordedLootCompletesOnTheFirstLootAndSeveralItemsCompleteOnce) {
  FBusLog Bus({BROADCAST_ObjectiveCompleted});
  auto* Common = Start<UGloamGloamingObjective_AllCommonLootCollected>(0);
  // No loot was recorded for the mission, so the total is 0 and the first message already covers
  // it. Its three goblets must not complete the objective three times.
  EXPECT_EQ(Progress(Common)->Total, 0);
  Loot(Bus, 3);
  EXPECT_EQ(GetObjectiveState(Common), GLOAMOBJ_Completed);
  EXPECT_EQ(Bus.CountOf(BROADCAST_ObjectiveCompleted), 1);

  // Nothing counted and a total of 0: an outside completion stands.
  NewGoal();
  auto* Untouched = Start<UGloamGloamingObjective_AllCommonLootCollected>(0);
  // A count of 0 covers a total of 0, so the completion is not turned into a failure, as happens
  // further down with 1 of 3.
  EXPECT_TRUE(Untouched->SetState(GLOAMOBJ_Completed, TRUE));
  EXPECT_EQ(GetObjectiveState(Untouched), GLOAMOBJ_Completed);
}

TEST_F(GloamingObjectivesTest, AThresholdOfOneCompletesWithoutAShownUpdateAndAnEarlyCompletionFails) {
  FBusLog Bus({BROADCAST_ObjectiveVariantChanged});
  auto* Once = Start<UGloamGloamingObjective_TrickyGloam>(0, [](UGloamGloamingObjective_TrickyGloam* _Objective) { _Objective->Threshold = 1; });
  // With a threshold of 1 the first step is also the last, so the completion takes the place of an
  // update.
  Bus.Send(BROADCAST_HeroHidden, {});
  EXPECT_EQ(GetObjectiveState(Once), GLOAMOBJ_Completed);
  EXPECT_EQ(Bus.CountOf(BROADCAST_ObjectiveVariantChanged), 0);

  // Slot 1 leaves the first objective in its place. The log is still empty here, so the single
  // flag expected below can only come from this one.
  auto* Three = Start<UGloamGloamingObjective_TurnOffLight>(1, [](UGloamGloamingObjective_TurnOffLight* _Objective) { _Objective->Threshold = 3; });
  EXPECT_EQ(Progress(Three)->Total, 3);
  Bus.Send(BROADCAST_LightExtinguished, {});
  EXPECT_EQ(NotifyFlags(Bus, BROADCAST_ObjectiveVariantChanged), (std::vector<INT>{1})) << "every step of a threshold shows";
  // TRUE means that the change was accepted, not that the requested state was reached: with 1 of 3
  // counted, the state becomes Failed.
  EXPECT_TRUE(Three->SetState(GLOAMOBJ_Completed, TRUE));
  EXPECT_EQ(GetObjectiveState(Three), GLOAMOBJ_Failed) << "a completion the count does not cover is a failure";
}

TEST_F(GloamingObjectivesTest, NoHealthLostFailsOnALossOnlyAndNotWhileACheckpointLoads) {
  // Equal health and a gain leave the objective active. The loss of half a point shows that
  // fractions count, and the last row shows that even a large drop is ignored during a load.
  struct FCase {
    FLOAT New, Old;
    bool bLoading;
    BYTE Expected;
  } Cases[] = {{100.f, 100.f, false, GLOAMOBJ_Active},
               {120.f, 100.f, false, GLOAMOBJ_Active},
               {99.5f, 100.f, false, GLOAMOBJ_Failed},
               {40.f, 100.f, true, GLOAMOBJ_Active}};
  // With no channels to listen to, this log serves only to send.
  FBusLog Bus({});
  for (const FCase& Case : Cases) {
    // A failed objective is closed, so each row needs a new one.
    NewGoal();
    auto* Unhurt = Start<UGloamGloamingObjective_NoHealthLost>(0);
    if (Case.bLoading) Engine->mGameStateFlags[GAMESTATE_ControlWord] |= GAMESTATE_LoadingCheckpoint;
    // The new value comes first and the old one second. The test of held results sends only these
    // two, so the other three do not affect this objective.
    Bus.Send(BROADCAST_HeroHealthChanged, {FBroadcastValue::MakeFloat(Case.New), FBroadcastValue::MakeFloat(Case.Old),
                                           FBroadcastValue::MakeFloat(0.f), FBroadcastValue::MakeFloat(0.f), FBroadcastValue::MakeFloat(0.f)});
    // Cleared after every row, or the loading flag would carry over and hide a loss in a later
    // one.
    Engine->mGameStateFlags[GAMESTATE_ControlWord] &= ~GAMESTATE_LoadingCheckpoint;
    EXPECT_EQ(GetObjectiveState(Unhurt), Case.Expected) << Case.New << " from " << Case.Old;
  }
}

TEST_F(GloamingObjectivesTest, AGoalThatHoldsResultsKeepsThemPendingAndTheObjectiveHearsNothingMore) {
  // Set on the goal, not on the objectives, so it holds the results of both slots.
  Goal->mHoldGloamingResults = TRUE;
  auto* Unhurt = Start<UGloamGloamingObjective_NoHealthLost>(0);
  auto* Lights = Start<UGloamGloamingObjective_TurnOffLight>(1, [](UGloamGloamingObjective_TurnOffLight* _Objective) { _Objective->Threshold = 5; });
  FBusLog Bus({});
  // A drop from 20 to 10 would fail the objective at once if its goal did not hold results.
  Bus.Send(BROADCAST_HeroHealthChanged, {FBroadcastValue::MakeFloat(10.f), FBroadcastValue::MakeFloat(20.f)});
  EXPECT_EQ(GetObjectiveState(Unhurt), GLOAMOBJ_Active);
  // GetObjectiveState gives the state in force and GetObjectiveEndState the one waiting to take
  // effect; while a result is held the two differ.
  EXPECT_EQ(GetObjectiveEndState(Unhurt), GLOAMOBJ_Failed) << "the failure waits as the pending state";
  // FALSE here means that nothing has changed yet, although the result has been noted. The count
  // of 0 against 5 has already turned the completion into a failure.
  EXPECT_FALSE(Lights->SetState(GLOAMOBJ_Completed, TRUE)) << "held too, and refused for now";
  EXPECT_EQ(GetObjectiveEndState(Lights), GLOAMOBJ_Failed) << "as the failure its count makes of it";
  Bus.Send(BROADCAST_LightExtinguished, {});
  EXPECT_EQ(Progress(Lights)->Count, 0) << "a pending objective is not judged";

  // Completing the goal releases both held results, and they take effect as noted: both objectives
  // fail although the goal succeeds.
  EXPECT_TRUE(Goal->SetState(GLOAMOBJ_Completed, TRUE));
  EXPECT_EQ(GetObjectiveState(Unhurt), GLOAMOBJ_Failed) << "the goal's completion settles it";
  EXPECT_EQ(GetObjectiveState(Lights), GLOAMOBJ_Failed);
}

TEST_F(GloamingObjectivesTest, NoNPCKillsFailsOnKnockOutsKillsAndDeadCrittersButNeverOnExcludedOnes) {
  AGloamPawn_NPC* Probe = SpawnNPC();
  ASSERT_TRUE(Probe);
  auto* Critter = Level->Spawn<AGloamCritterBase>(FVector(500, 500, 50));
  ASSERT_TRUE(Critter);
  // Each row is one message: State goes out as its second value and the flags are set on the
  // shared subjects first. State 6 fails the objective unless the NPC carries an excluding flag,
  // while state 1 leaves it active.
  struct FCase {
    const char* What;
    INT Channel;
    UObject* Subject;
    INT State;
    DWORD NPCFlags;
    DWORD CritterFlags;
    BYTE Expected;
  } Cases[] = {
      {"knocked out", BROADCAST_NPCOverrideStateChanged, Probe, 6, 0, 0, GLOAMOBJ_Failed},
      {"killed", BROADCAST_NPCOverrideStateChanged, Probe, 6, AGloamPawn_NPC::NPCFLAG_Dead, 0, GLOAMOBJ_Failed},
      {"put down by the level script", BROADCAST_NPCOverrideStateChanged, Probe, 6, AGloamPawn_NPC::NPCFLAG_NotACasualty, 0,
       GLOAMOBJ_Active},
      {"one that gives nothing", BROADCAST_NPCOverrideStateChanged, Probe, 6, AGloamPawn_NPC::NPCFLAG_NoReward, 0, GLOAMOBJ_Active},
      {"crippled", BROADCAST_NPCOverrideStateChanged, Probe, 1, 0, 0, GLOAMOBJ_Active},
      {"no NPC: the cast fails", BROADCAST_NPCOverrideStateChanged, Critter, 6, 0, 0, GLOAMOBJ_Active},
      {"a dead critter", BROADCAST_CritterMessage, Critter, AGloamCritterBase::CRITTERSTATE_Dead, 0, 0, GLOAMOBJ_Failed},
      {"a stunned critter", BROADCAST_CritterMessage, Critter, AGloamCritterBase::CRITTERSTATE_Stunned, 0, 0, GLOAMOBJ_Failed},
      {"an alarmed critter", BROADCAST_CritterMessage, Critter, AGloamCritterBase::CRITTERSTATE_Alarmed, 0, 0, GLOAMOBJ_Active},
      {"an excluded critter", BROADCAST_CritterMessage, Critter, AGloamCritterBase::CRITTERSTATE_Dead, 0,
       AGloamCritterBase::CRITTERFLAG_Saved, GLOAMOBJ_Active},
      {"a townsperson killed", AGloamNPCLite::MSG_NPCLiteHit, nullptr, 0, 0, 0, GLOAMOBJ_Failed},
  };
  FBusLog Bus({});
  for (const FCase& Case : Cases) {
    NewGoal();
    auto* Peaceful = Start<UGloamGloamingObjective_NoNPCKills>(0);
    // Assigned, not added, so no flag from an earlier row stays on the shared NPC or critter.
    Probe->mNPCFlags = Case.NPCFlags;
    Critter->mCritterFlags = Case.CritterFlags;
    // Made anew for every row, so that a failed cast logged in one is not found in the next.
    FScopedLogCapture Log;
    Bus.Send(Case.Channel, {FBroadcastValue::MakeObject(Case.Subject), FBroadcastValue::MakeInteger(Case.State),
                            FBroadcastValue::MakeInteger(0)});
    EXPECT_EQ(GetObjectiveState(Peaceful), Case.Expected) << Case.What;
    const FString CastFailed = FString::Printf(TEXT("Cast of %s to GloamPawn_NPC failed"), *Critter->GetName());
    // Exactly one row should log the failed cast, the critter sent on the NPC channel. The
    // critters on their own channel and the townsperson without a subject log none.
    EXPECT_EQ((bool)Log.Contains(*CastFailed), Case.Subject == Critter && Case.Channel == BROADCAST_NPCOverrideStateChanged) << Case.What;
  }
}

TEST_F(GloamingObjectivesTest, TakedownsCountLivingNPCsOfTheirKindAndDetectionsFailTheUnseen) {
  // Five is more than this test ever counts, so the objective stays open and its count can be read
  // at the end.
  auto* Combat = Start<UGloamGloamingObjective_CombatTakedown>(0, [](UGloamGloamingObjective_CombatTakedown* _Objective) { _Objective->Threshold = 5; });
  auto* Aerial = Start<UGloamGloamingObjective_AerialTakedown>(1, [](UGloamGloamingObjective_AerialTakedown* _Objective) { _Objective->Threshold = 5; });
  auto* Unseen = Start<UGloamGloamingObjective_NoNPCDetections>(2);
  FBusLog Bus({});
  // Spawns a new NPC for every call, so no takedown is a repeat of one already counted.
  auto Down = [&](BYTE _Kind, DWORD _Flags) {
    AGloamPawn_NPC* NPC = SpawnNPC();
    NPC->mTakedownKind = _Kind;
    NPC->mNPCFlags = _Flags;
    Bus.Send(BROADCAST_NPCOverrideStateChanged, {FBroadcastValue::MakeObject(NPC), FBroadcastValue::MakeInteger(6),
                                                 FBroadcastValue::MakeInteger(0)});
  };
  // Of the five, the living one of kind 0 counts as combat and the two living ones of kind 2 as
  // aerial. The two dead ones add to neither, so the counts are 1 and 2.
  Down(0, 0);
  Down(2, 0);
  Down(2, 0);
  Down(0, AGloamPawn_NPC::NPCFLAG_Dead);
  Down(2, AGloamPawn_NPC::NPCFLAG_Dead);
  EXPECT_EQ(Progress(Combat)->Count, 1);
  EXPECT_EQ(Progress(Aerial)->Count, 2) << "a killed NPC is no takedown";
  // Takedowns alone do not break this objective; the start of a chase does.
  EXPECT_EQ(GetObjectiveState(Unseen), GLOAMOBJ_Active);
  Bus.Send(BROADCAST_ChaseStarted, {FBroadcastValue::MakeInteger(1)});
  EXPECT_EQ(GetObjectiveState(Unseen), GLOAMOBJ_Failed);
}

TEST_F(GloamingObjectivesTest, HeadshotsTrapsAndPickpocketsCountOnlyWhatTheirMessagesProve) {
  auto* Heads = Start<UGloamGloamingObjective_Headshot>(0, [](UGloamGloamingObjective_Headshot* _Objective) { _Objective->Threshold = 9; });
  auto* Traps = Start<UGloamGloamingObjective_Trap>(1, [](UGloamGloamingObjective_Trap* _Objective) { _Objective->Threshold = 9; });
  FBusLog Bus({});
  // The kind is set on the NPC and the mode on the override, because the objective has to look at
  // both objects in the message.
  auto Death = [&](BYTE _Mode, BYTE _Kind) {
    AGloamPawn_NPC* NPC = SpawnNPC();
    NPC->mNPCKind = _Kind;
    auto* Override = ConstructObject<UGloamAIEventOverride>(NPC);
    Override->mOverrideMode = _Mode;
    Bus.Send(BROADCAST_NPCDeathEvent, {FBroadcastValue::MakeObject(NPC), FBroadcastValue::MakeObject(Override)});
  };
  // Only the first call counts. The second has no override in effect and the third has the
  // excluded kind, so the count is 1.
  Death(1, 0);
  Death(0, 0);
  Death(1, 1);
  EXPECT_EQ(Progress(Heads)->Count, 1) << "an override in effect, on an NPC whose second kind is not 1";

  // One object carries both switches, so the group name in the message has to pick out the right
  // one. Checking merely whether the object has a trap would count the light too.
  AGloamSmartObject* Lever = Chest();
  auto* Switch = ConstructObject<UGSOConfigDataToggleSwitch>(Lever);
  Switch->mGroupName = FName(TEXT("Trap"));
  Switch->mSwitchFlags = UGSOConfigDataToggleSwitch::TOGGLESWITCH_Trap;
  Lever->mSystemComponent->mConfigDataList.AddItem(Switch);
  auto* Plain = ConstructObject<UGSOConfigDataToggleSwitch>(Lever);
  Plain->mGroupName = FName(TEXT("Light"));
  Lever->mSystemComponent->mConfigDataList.AddItem(Plain);
  auto Toggle = [&](const TCHAR* _Group, UBOOL _bOn) {
    Bus.Send(BROADCAST_SwitchToggled, {FBroadcastValue::MakeObject(Lever), FBroadcastValue::MakeName(FName(_Group)),
                                       FBroadcastValue::MakeBoolean(_bOn)});
  };
  // Turning the trap on does not count, nor does turning off the light, whose switch lacks the
  // trap flag. Only the third call makes the count 1.
  Toggle(TEXT("Trap"), TRUE);
  Toggle(TEXT("Light"), FALSE);
  Toggle(TEXT("Trap"), FALSE);
  EXPECT_EQ(Progress(Traps)->Count, 1) << "a trap's switch turned off";

  // A purse taken from a living guard counts one, however much it held; a chest counts nothing.
  auto* Pockets = Start<UGloamGloamingObjective_Pickpocket>(2, [](UGloamGloamingObjective_Pickpocket* _Objective) { _Objective->Threshold = 9; });
  AGloamSmartObject* Purse = Chest();
  // The owner is what sets the purse apart from a chest, and it has to be set before the message
  // is sent.
  Purse->SetOwner(SpawnNPC());
  TArray<FGloamSOItemHandle> Items;
  // The zeroed handle leaves mCount at 0, and the theft still counts as one: it is the taking that
  // is counted, not the items. The two goblets from an ownerless chest then add nothing.
  Items.AddZeroed();
  Items(0).mItem = Goblet;
  Bus.Send(BROADCAST_LootTaken, {FBroadcastValue::MakeObject(Purse), FBroadcastValue::MakePointer(&Items)});
  Loot(Bus, 2);
  EXPECT_EQ(Progress(Pockets)->Count, 1);
}

TEST_F(GloamingObjectivesTest, TheProgressShownIsACountOrAPercentAndWithoutARecordOneOfOne) {
  auto* Lights = Start<UGloamGloamingObjective_TurnOffLight>(0);
  struct FCase {
    INT Count, Total;
    bool bPercent;
    INT Current, Shown;
  } Cases[] = {{1, 3, true, 33, 100}, {2, 3, true, 66, 100}, {5, 4, true, 125, 100}, {7, 0, true, 7, 0},
               {1, 3, false, 1, 3},   {5, 4, false, 5, 4}};
  for (const FCase& Case : Cases) {
    // Writes straight into the manager's record, so no message is sent and nothing is judged
    // between rows.
    FObjectiveProgress& Record = Manager->GetObjectiveProgress(Lights);
    Record.Count = Case.Count;
    Record.Total = Case.Total;
    Lights->bShowAsPercentage = Case.bPercent;
    INT Current = 0, Total = 0;
    Lights->GetDisplayProgress(Current, Total);
    EXPECT_EQ(Current, Case.Current) << Case.Count << " of " << Case.Total;
    EXPECT_EQ(Total, Case.Shown) << Case.Count << " of " << Case.Total;
  }

  // A record gone: one of one, no previous count, and a completion goes to the manager as is.
  Manager->GetObjectiveProgress(Lights).PreviousCount = 4;
  Manager->mProgress.Remove(Lights);
  INT Current = 0, Total = 0;
  Lights->GetDisplayProgress(Current, Total);
  EXPECT_EQ(Current, 1);
  EXPECT_EQ(Total, 1);
  EXPECT_EQ(Lights->GetPreviousCount(), 0);
  // With no record there is no count to hold against the completion, so it is not turned into a
  // failure.
  EXPECT_TRUE(Lights->SetState(GLOAMOBJ_Completed, TRUE));
  EXPECT_EQ(GetObjectiveState(Lights), GLOAMOBJ_Completed);
}

TEST_F(GloamingObjectivesTest, TheTextComesFromTheUIStringTableWithTheTotalInPlaceOfItsIntegerConversion) {
  FObjectiveTestTexts Texts;
  Texts.Set(TEXT("Gloaming_txt"), TEXT("1"), TEXT("Put out %d lights (100%%), not %s"));
  // The threshold becomes the total, and that is the 4 expected in the text.
  auto* Lights = Start<UGloamGloamingObjective_TurnOffLight>(0, [](UGloamGloamingObjective_TurnOffLight* _Objective) { _Objective->Threshold = 4; });
  // Only %d is replaced and %% becomes a single percent sign, while %s stays as written. Passing
  // the text through an ordinary printf would look for a string argument that nobody supplies.
  EXPECT_EQ(Lights->GetText().GetStdString(), "Put out 4 lights (100%), not %s");
}

}  // namespace
