// The waypoint dialog actor: two guards fill its two roles, the track plays their items at their
// times, they leave one by one or all at once and come back to repeat their lines; the items, the
// dialogue action and the condition bound to the actor; and the map's talk between two guards.
#include "ActionLookAtSettings.h"
#include "Behaviors/GloamAIBehaviorDialogCapable.h"
#include "Behaviors/GloamAIBehaviorExecuteActionPath.h"
#include "GameContent.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIPuppetController.h"
#include "GloamPawn_NPC.h"
#include "GloamWaypointDialog.h"
#include "NPCPerceptionTestSupport.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointDialogAction.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnRandom.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <vector>

// An item that notes who it was handed to; done at once unless told otherwise.
class UWaypointDialogTestItem : public UWaypointDialog_TrackItem {
  // The package named here is the one SetUp registers with this class as its content, so the two
  // spellings have to change together.
  DECLARE_CLASS(UWaypointDialogTestItem, UWaypointDialog_TrackItem, 0, GloamWaypointDialogTest)

public:
  // One entry per hand-over, in order and with repeats, so Num() tells how often the dialogue ran
  // the item and an entry tells which participant got it.
  TArray<UGloamAIBehaviorDialogCapable*> mRunners;
  // The answer Execute gives. TRUE finishes the item after one hand-over; FALSE leaves it open, so
  // the dialogue offers it again on later frames.
  UBOOL mbDoneAtOnce = TRUE;

  UBOOL Execute(UGloamAIBehaviorDialogCapable* _Runner) override {
    mRunners.AddItem(_Runner);
    return mbDoneAtOnce;
  }
};
IMPLEMENT_CLASS(UWaypointDialogTestItem) {}

namespace {

// Seconds per TickSpecial call. The items' start times are picked against it: one at 0.25 s is
// still waiting after two frames (0.2 s) and has run after four (0.4 s), so a change here means
// checking the frame counts in the tests.
constexpr FLOAT Frame = 0.1f;

// Builds a floor, one dialogue actor and a single track with two roles. Pawn, action, role and
// behaviour with the same index belong together. Nobody has joined when a test begins, and the
// tests advance the dialogue themselves through TickSpecial, so its clock moves only by the frames
// they ask for.
class WaypointDialogActorTest : public ::testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test, but the package registration outlives the fixture, so it is
    // made only the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamWaypointDialogTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamWaypointDialogTest"),
                                           [](FNativePackageContents& P) { P.Class<UWaypointDialogTestItem>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Dialog = Level.Spawn<AWaypointDialog>(FVector(0, 0, 100));
    ASSERT_TRUE(Dialog);
    FWaypointDialogTrackEntry Entry;
    for (INT i = 0; i < 2; ++i) {
      Pawns[i] = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(-200.f + 400.f * i, 0.f, 90.f), 30.f, 86.f, NAME_None,
                                                      AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
      ASSERT_TRUE(Pawns[i]);
      Actions[i] = ConstructObject<UWaypointAction_Dialog>(Dialog);
      Actions[i]->mDialog = Dialog;
      Roles[i] = ConstructObject<UWaypointDialog_Track>(Dialog);
      // Role and behaviour meet through the action: role i names action i and the behaviour made
      // below carries the same one. A behaviour whose action no role names is refused by Join.
      Roles[i]->mDialogAction = Actions[i];
      Entry.mRoles.AddItem(Roles[i]);
      Behaviors[i] = MakeBehavior(Pawns[i], Actions[i]);
    }
    // Added only once both roles are in it, because AddItem stores a copy: a role put into Entry
    // after this would not reach the dialogue.
    Dialog->Tracks.AddItem(Entry);
  }

  // Sets just the fields a join depends on here, the controller and the dialogue action, without
  // running the behaviour through a behaviour manager. The refusal test uses it to build
  // behaviours with one of the two missing.
  UGloamAIBehaviorExecuteDialogAction* MakeBehavior(AGloamPawn_NPC* _Pawn, UWaypointAction_Dialog* _Action) {
    auto* Behavior = ConstructObject<UGloamAIBehaviorExecuteDialogAction>(_Pawn);
    Behavior->mController = Cast<AGloamAIController>(_Pawn->Controller);
    Behavior->mDialogAction = _Action;
    return Behavior;
  }

  // A sub-track of the given kind on a role, holding test items that start at the given times.
  std::vector<UWaypointDialogTestItem*> AddSubTrack(INT _Role, UClass* _Kind, std::initializer_list<FLOAT> _Starts) {
    // The kind is set on the sub-track while the items are test items whatever the kind. A test
    // can so exercise the rules for, say, sound sub-tracks without playing a sound. Call it before
    // the join: the schedule already holds the items as soon as both roles are filled.
    auto* SubTrack = ConstructObject<UWaypointDialog_SubTrack>(Dialog);
    SubTrack->mItemClass = _Kind;
    std::vector<UWaypointDialogTestItem*> Items;
    for (FLOAT Start : _Starts) {
      auto* Item = ConstructObject<UWaypointDialogTestItem>(Dialog);
      Item->mStartTime = Start;
      SubTrack->mItems.AddItem(Item);
      Items.push_back(Item);
    }
    // The returned items keep the order of the start times, so Items[i] is the one that starts at
    // the i-th time given.
    Roles[_Role]->mItems.AddItem(SubTrack);
    return Items;
  }

  // The actions owned by a waypoint with an action path, as a placed waypoint's are.
  AWaypoint* OwnActions() {
    // Both actions get this one waypoint. It also serves as the holder of variables for items that
    // have no waypoint of their own. A failed spawn gives null, which the callers assert on.
    auto* Waypoint = Level.Spawn<AWaypoint>(FVector(0, 300, 100));
    if (!Waypoint) return nullptr;
    Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level.GetPackage());
    for (UWaypointAction_Dialog* Action : Actions) {
      // An assignment, not an added bit: whatever other action flags were set before are dropped.
      Action->ActionFlags = UWaypointAction::ACTIONFLAG_CanStart;
      Action->SetOwnerWaypoint(FGloamWaypointRef{Waypoint, Waypoint});
    }
    return Waypoint;
  }

  // The second join fills the last open role, so the line is already running on return and no tick
  // is needed to start it. A failed ASSERT ends this helper, not the test that called it.
  void JoinBoth() {
    ASSERT_TRUE(Dialog->Join(Behaviors[0]));
    ASSERT_TRUE(Dialog->Join(Behaviors[1]));
    ASSERT_TRUE(Dialog->IsRunning());
  }

  UBOOL IsMarked(const AGloamPawn_NPC* _Pawn) const {
    // The comparison reduces the masked bit to 0 or 1, whatever position the flag has in the
    // status word.
    return (_Pawn->mDialogStatusFlags & AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog) != 0;
  }

  FTestLevelBuilder Level{TEXT("WaypointDialogMap")};
  AWaypointDialog* Dialog = nullptr;
  AGloamPawn_NPC* Pawns[2] = {};
  UWaypointAction_Dialog* Actions[2] = {};
  UWaypointDialog_Track* Roles[2] = {};
  UGloamAIBehaviorExecuteDialogAction* Behaviors[2] = {};
};

TEST_F(WaypointDialogActorTest, TheTrackStartsOnceEveryRoleIsFilled) {
  ASSERT_TRUE(Dialog->Join(Behaviors[0]));
  EXPECT_TRUE(Dialog->IsParticipant(Behaviors[0]));
  EXPECT_TRUE(IsMarked(Pawns[0]));
  EXPECT_EQ(Pawns[0]->mWaypointDialog, Dialog);
  // The behaviour notes which track it joined for, even though the line has not begun and one role
  // is still open.
  EXPECT_EQ(Behaviors[0]->mLineIndex, Dialog->CurrentTrack);
  EXPECT_FALSE(Dialog->IsReady());
  EXPECT_FALSE(Dialog->IsRunning());
  EXPECT_FALSE(Behaviors[0]->IsRunningLine());

  ASSERT_TRUE(Dialog->Join(Behaviors[1]));
  EXPECT_TRUE(Dialog->IsReady());
  EXPECT_TRUE(Dialog->IsRunning());
  // Both hear that the line began, the one that waited too.
  EXPECT_TRUE(Behaviors[0]->IsRunningLine());
  EXPECT_TRUE(Behaviors[1]->IsRunningLine());
  // The actor's tick is on while a line runs; stopping the dialogue for everyone switches it off
  // again.
  EXPECT_FALSE(Dialog->bTickIsDisabled);
}

TEST_F(WaypointDialogActorTest, AJoinIsRefusedWithoutAnActionARoleOrALiveController) {
  // A valid action object that is not any role's mDialogAction, so this case can fail only at the
  // search for a role.
  UWaypointAction_Dialog* const Stranger = ConstructObject<UWaypointAction_Dialog>(Dialog);
  const struct {
    const char* What;
    UWaypointAction_Dialog* Action;
    UBOOL bController;
  } Cases[] = {
      {"no dialogue action", nullptr, TRUE},
      {"an action no role names", Stranger, TRUE},
      {"no controller", Actions[0], FALSE},
  };
  for (const auto& Case : Cases) {
    // A new behaviour for each case but the same pawn throughout, so a mark left behind by one
    // refused join would also show in the cases after it.
    UGloamAIBehaviorExecuteDialogAction* Behavior = MakeBehavior(Pawns[0], Case.Action);
    // MakeBehavior takes the controller from the pawn, so the case without one has to clear it
    // afterwards.
    if (!Case.bController) Behavior->mController = nullptr;
    EXPECT_FALSE(Dialog->Join(Behavior)) << Case.What;
    EXPECT_FALSE(Dialog->IsParticipant(Behavior)) << Case.What;
    // A refused pawn is not left marked as talking in a dialogue it is no part of.
    EXPECT_FALSE(IsMarked(Pawns[0])) << Case.What;
    EXPECT_EQ(Pawns[0]->mWaypointDialog, nullptr) << Case.What;
  }
  EXPECT_FALSE(Dialog->Join(nullptr));
}

TEST_F(WaypointDialogActorTest, APlainWaypointStandsForTheNPCItsDutySpawnerSpawnedLast) {
  auto* Spawner = Level.Spawn<AWaypointNPCSpawner>(FVector(600, 0, 100));
  ASSERT_TRUE(Spawner);
  // The order is the point: Pawns[0] is added last and so stands for the waypoint. Pawns[1] stays
  // alive throughout, so the answer could not turn with Pawns[0]'s health if the first entry were
  // used.
  Spawner->mSpawnedNPCs.AddItem(Pawns[1]);
  Spawner->mSpawnedNPCs.AddItem(Pawns[0]);
  auto* Post = Level.Spawn<AWaypoint>(FVector(-600, 0, 100));
  ASSERT_TRUE(Post);
  auto* Duty = ConstructObject<UWaypointAttribute_Duty>(Post);
  Post->mAttributes.AddItem(Duty);
  Dialog->ParticipantSources.AddItem(Post);
  // Dead before the duty has a spawner: the first check then shows that he is not asked about at
  // all until the spawner links him to the waypoint.
  Pawns[0]->Health = 0;
  EXPECT_TRUE(Dialog->ParticipantsAvailable()) << "a duty without a spawner names nobody";
  Duty->mDutySpawner = Spawner;
  EXPECT_FALSE(Dialog->ParticipantsAvailable()) << "the spawner's last NPC is dead";
  Pawns[0]->Health = 100;
  EXPECT_TRUE(Dialog->ParticipantsAvailable());
  // The NPC is alive and otherwise unchanged since the check before, so the rule alone turns the
  // answer.
  Dialog->ParticipantStateRule = 1;
  EXPECT_FALSE(Dialog->ParticipantsAvailable()) << "its status bit does not match the rule";
}

TEST_F(WaypointDialogActorTest, AParticipantIsDoneOnceNoItemOfItsRoleIsLeft) {
  auto First = AddSubTrack(0, UWaypointDialog_KismetItem::StaticClass(), {0.f, 0.3f});
  auto Second = AddSubTrack(1, UWaypointDialog_KismetItem::StaticClass(), {0.f});
  // Null asks about the dialogue as a whole. It is not done before anybody has joined, nor while
  // one participant still has an item left, only at the end when both have none.
  EXPECT_FALSE(Dialog->IsDoneFor(nullptr));
  JoinBoth();
  EXPECT_FALSE(Dialog->IsDoneFor(Behaviors[0]));
  EXPECT_FALSE(Dialog->IsDoneFor(Behaviors[1]));
  EXPECT_FALSE(Dialog->IsDoneFor(nullptr));

  // The second's only item is done at once on the first frame; the first still has one at 0.3 s.
  Dialog->TickSpecial(Frame);
  EXPECT_EQ(Second[0]->mRunners.Num(), 1);
  EXPECT_TRUE(Dialog->IsDoneFor(Behaviors[1]));
  EXPECT_FALSE(Dialog->IsDoneFor(Behaviors[0]));
  // Together with the first frame this makes five, 0.5 s in all, which is past the item at 0.3 s
  // with room for rounding in the summed frame times.
  for (INT i = 0; i < 4; ++i) Dialog->TickSpecial(Frame);
  EXPECT_EQ(First[1]->mRunners.Num(), 1);
  EXPECT_TRUE(Dialog->IsDoneFor(Behaviors[0]));
  EXPECT_TRUE(Dialog->IsDoneFor(nullptr));
}

TEST_F(WaypointDialogActorTest, AnEndedPhaseIsDoneForEveryone) {
  // Both items lie at 5 s and no frame is ticked, so they are still open at the end and only the
  // flag can make the participants done.
  AddSubTrack(0, UWaypointDialog_KismetItem::StaticClass(), {5.f});
  AddSubTrack(1, UWaypointDialog_KismetItem::StaticClass(), {5.f});
  JoinBoth();
  EXPECT_FALSE(Dialog->IsDoneFor(Behaviors[0]));
  Dialog->DialogFlags |= AWaypointDialog::DIALOGFLAG_PhaseEnded;
  EXPECT_TRUE(Dialog->IsDoneFor(Behaviors[0]));
  EXPECT_TRUE(Dialog->IsDoneFor(Behaviors[1]));
}

TEST_F(WaypointDialogActorTest, ItemsAreHandedToTheirRolesParticipantAtTheirTimes) {
  auto Items = AddSubTrack(0, UWaypointDialog_KismetItem::StaticClass(), {0.f, 0.25f, 0.25f});
  // The disabled item stands before an enabled one with the same start time, so the test also
  // shows that it does not hold back the item behind it.
  Items[1]->mItemFlags |= UWaypointDialog_Item::ITEMFLAG_Disabled;
  auto Waiting = AddSubTrack(1, UWaypointDialog_SoundItem::StaticClass(), {0.f});
  // Its Execute now reports FALSE, so over the four frames it is handed over more than once, while
  // Items[0], done at its first try, stays at a single hand-over.
  Waiting[0]->mbDoneAtOnce = FALSE;
  JoinBoth();

  Dialog->TickSpecial(Frame);
  ASSERT_EQ(Items[0]->mRunners.Num(), 1);
  EXPECT_EQ(Items[0]->mRunners(0), Behaviors[0]);
  EXPECT_EQ(Waiting[0]->mRunners(0), Behaviors[1]);
  // Not before its time, and a disabled item never.
  Dialog->TickSpecial(Frame);
  EXPECT_EQ(Items[2]->mRunners.Num(), 0);
  // Two more frames bring the time to 0.3 and 0.4 s. The item at 0.25 s is due at the first of
  // them and must not run again at the second.
  Dialog->TickSpecial(Frame);
  Dialog->TickSpecial(Frame);
  EXPECT_EQ(Items[1]->mRunners.Num(), 0);
  EXPECT_EQ(Items[2]->mRunners.Num(), 1);
  EXPECT_EQ(Items[0]->mRunners.Num(), 1);
  // An item its participant neither plays nor finished is handed over again.
  EXPECT_GT(Waiting[0]->mRunners.Num(), 1);
}

TEST_F(WaypointDialogActorTest, ALeadingBehaviourLetsOnlyTheInstantKindsPlayThroughTheActor) {
  const struct {
    UClass* Kind;
    UBOOL bPlaysWithLeader;
  } Cases[] = {
      {UWaypointDialog_AnimationItem::StaticClass(), FALSE}, {UWaypointDialog_InteractionItem::StaticClass(), FALSE},
      {UWaypointDialog_LookAtItem::StaticClass(), FALSE},    {UWaypointDialog_SoundItem::StaticClass(), TRUE},
      {UWaypointDialog_TessitItem::StaticClass(), TRUE},     {UWaypointDialog_KismetItem::StaticClass(), TRUE},
      {UWaypointDialog_VariableItem::StaticClass(), TRUE},
  };
  // Belongs to no role: the check depends on the sub-track's kind and the actor's own state, so
  // one loose object can take on each kind in turn.
  auto* SubTrack = ConstructObject<UWaypointDialog_SubTrack>(Dialog);
  // Animated kinds are allowed here, so that in the loop the leader is the only thing that can
  // hold a sub-track back.
  Dialog->DialogFlags |= AWaypointDialog::DIALOGFLAG_AnimatedSubTracks;
  for (const auto& Case : Cases) {
    SubTrack->mItemClass = Case.Kind;
    // The pass before left a leader set, so it is cleared to get the answer without one first.
    Dialog->LeaderBehaviour = nullptr;
    EXPECT_TRUE(Dialog->SubTrackPlays(SubTrack)) << *Case.Kind->GetName();
    Dialog->LeaderBehaviour = Behaviors[0];
    // Both sides are compared with 0 because a UBOOL is an integer, and two true values need not
    // be equal.
    EXPECT_EQ(Dialog->SubTrackPlays(SubTrack) != 0, Case.bPlaysWithLeader != 0) << *Case.Kind->GetName();
  }
  // With the animated sub-tracks off, animations and interactions wait.
  Dialog->LeaderBehaviour = nullptr;
  Dialog->DialogFlags &= ~AWaypointDialog::DIALOGFLAG_AnimatedSubTracks;
  SubTrack->mItemClass = UWaypointDialog_AnimationItem::StaticClass();
  EXPECT_FALSE(Dialog->SubTrackPlays(SubTrack));
  // Look-ats are held back by a leader but not by this flag, so the two rules cover different sets
  // of kinds and cannot be merged into one test.
  SubTrack->mItemClass = UWaypointDialog_LookAtItem::StaticClass();
  EXPECT_TRUE(Dialog->SubTrackPlays(SubTrack));
}

TEST_F(WaypointDialogActorTest, OneLeavingDropsOnlyItsOwnItemsAndTheOthersGoOn) {
  auto First = AddSubTrack(0, UWaypointDialog_KismetItem::StaticClass(), {1.f});
  auto Second = AddSubTrack(1, UWaypointDialog_KismetItem::StaticClass(), {1.f});
  JoinBoth();
  // One entry per item, made by the join itself before any frame has run.
  ASSERT_EQ(Dialog->Schedule.Num(), 2);
  Dialog->Leave(Behaviors[0], FALSE);
  ASSERT_EQ(Dialog->Schedule.Num(), 1);
  // The entry that stays keeps its role index 1: roles are not renumbered when role 0 is vacated.
  EXPECT_EQ(Dialog->Schedule(0).mRoleIndex, 1);
  EXPECT_FALSE(Dialog->IsParticipant(Behaviors[0]));
  EXPECT_FALSE(IsMarked(Pawns[0]));
  // Someone who leaves alone is remembered here while the others go on. Stopping the dialogue for
  // everyone ends with this list empty.
  EXPECT_TRUE(Dialog->ReleasedPawns.ContainsItem(Pawns[0]));
  EXPECT_TRUE(Dialog->IsRunning());
  EXPECT_FALSE(Dialog->IsDoneFor(Behaviors[1]));
  // Twelve frames are 1.2 s, past the start of both items at 1 s, so the leaver's item would have
  // run by now had it stayed scheduled.
  for (INT i = 0; i < 12; ++i) Dialog->TickSpecial(Frame);
  EXPECT_EQ(Second[0]->mRunners.Num(), 1);
  EXPECT_EQ(First[0]->mRunners.Num(), 0);
}

TEST_F(WaypointDialogActorTest, LeavingWithoutABehaviourStopsTheDialogueForEveryone) {
  AddSubTrack(0, UWaypointDialog_KismetItem::StaticClass(), {1.f});
  AddSubTrack(1, UWaypointDialog_KismetItem::StaticClass(), {1.f});
  JoinBoth();
  // Each learns how it was stopped: 1 while the animated sub-tracks were on (mode 0).
  ASSERT_TRUE(Dialog->DialogFlags & AWaypointDialog::DIALOGFLAG_AnimatedSubTracks);
  Dialog->Leave(nullptr, FALSE);
  EXPECT_EQ(Behaviors[0]->mDialogResult, 1);
  EXPECT_EQ(Behaviors[1]->mDialogResult, 1);
  EXPECT_FALSE(Dialog->IsRunning());
  EXPECT_EQ(Dialog->Participants.Num(), 0);
  EXPECT_TRUE(Dialog->bTickIsDisabled);
  for (AGloamPawn_NPC* Pawn : Pawns) {
    EXPECT_FALSE(IsMarked(Pawn));
    EXPECT_EQ(Pawn->mWaypointDialog, nullptr);
  }
  EXPECT_EQ(Dialog->ReleasedPawns.Num(), 0);
}

TEST_F(WaypointDialogActorTest, AStillDialogueStoppedForEveryoneTellsItsParticipantsSo) {
  // Set before the join. The result the participants are told follows the mode: 2 here, against 1
  // in the test above where the animated sub-tracks are on.
  Dialog->DialogMode = AWaypointDialog::DIALOGMODE_Still;
  JoinBoth();
  Dialog->Leave(nullptr, FALSE);
  EXPECT_EQ(Behaviors[0]->mDialogResult, 2);
  EXPECT_EQ(Behaviors[1]->mDialogResult, 2);
  // One leaving on his own is not told.
  Behaviors[0]->mDialogResult = 0;
  // The same behaviours join again after a full stop, which shows that the stop leaves nothing on
  // them or the actor that blocks a second run.
  JoinBoth();
  Dialog->Leave(Behaviors[0], FALSE);
  EXPECT_EQ(Behaviors[0]->mDialogResult, 0);
}

// The event that interrupted the dialogue reaches the ones who stay as a stimulus of their own, once
// one leaves: kinds a talk may hear as they are, the others as a disturbance where he left.
TEST_F(WaypointDialogActorTest, AStoredInterruptionReachesTheRemainingParticipantAsAStimulus) {
  // A point away from both guards, the first of whom stands near x = -200, so the location check
  // can tell the event's own place from the place of the one who left.
  const FVector Heard(50.f, 60.f, 70.f);
  const struct {
    const char* What;
    UBOOL bOverride;
    BYTE Type;
    BYTE ExpectedType;
    UBOOL bAtLeaver;
    BYTE ExpectedLevel;
  } Cases[] = {
      {"a stimulus outside 58 to 76", FALSE, 12, 12, FALSE, 1},
      {"a stimulus of kind 66", FALSE, 66, 66, FALSE, 1},
      {"a stimulus of kind 60", FALSE, 60, 26, TRUE, 1},
      {"an override of kind 75", TRUE, 75, 75, FALSE, 2},
      {"an override of kind 58", TRUE, 58, 26, TRUE, 2},
  };
  // The cases share one dialogue, so each pass has to end with it empty and with its recorder
  // taken off again.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Listening begins before the join, so a stimulus sent too early, at the join or at the
    // interruption, would also raise the count above the one expected.
    UNPCEventRecorder* Heard1 = UNPCEventRecorder::ListenTo(Pawns[1]);
    JoinBoth();
    UGloamAIEvent* Event = nullptr;
    if (Case.bOverride) {
      Event = ConstructObject<UGloamAIEventOverride>(Dialog);
    } else {
      auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(Dialog);
      // Only a stimulus is given a severity here, and the 1 is passed on as it is. The override
      // cases set none and expect 2.
      Stimulus->mSeverity = 1;
      Event = Stimulus;
    }
    Event->mType = Case.Type;
    Event->mLocation = Heard;
    Event->mSource = Pawns[0];
    // Stores the event and the leave below passes it on. Kind 60, for example, arrives as kind 26
    // at the leaver's location, while 66 keeps both its kind and the place it was heard.
    Dialog->OnInterrupted(Event);
    Dialog->Leave(Behaviors[0], TRUE);
    EXPECT_TRUE(Dialog->DialogFlags & AWaypointDialog::DIALOGFLAG_InterruptionBroadcast);
    // Both slots are empty after the delivery, so a later leave has no old event to send again.
    EXPECT_EQ(Dialog->InterruptOverride, nullptr);
    EXPECT_EQ(Dialog->InterruptStimulus, nullptr);
    EXPECT_FALSE(Behaviors[1]->IsEnded()) << "told of the interruption, not completed";
    ASSERT_EQ(Heard1->mStimuli.size(), 1u);
    auto* Got = Cast<UGloamAIEventStimulus>(Heard1->mStimuli[0]);
    ASSERT_TRUE(Got);
    // The listener gets a new object, and always a stimulus, even where the stored event was an
    // override.
    EXPECT_NE(Got, Event);
    EXPECT_EQ(Got->mType, Case.ExpectedType);
    EXPECT_EQ(Got->mLocation, Case.bAtLeaver ? Pawns[0]->Location : Heard);
    EXPECT_EQ(Got->mSeverity, Case.ExpectedLevel);
    // Last() is this pass's recorder only as long as nothing else starts listening to the pawn in
    // between. Left in place, the recorders would pile up on him from case to case.
    Pawns[1]->RemoveAIEventListener(Pawns[1]->mAIEventListeners.Last());
    // Takes out the guard who stayed, so that both roles are open for the next case's JoinBoth.
    Dialog->Leave(nullptr, FALSE);
  }
}

TEST_F(WaypointDialogActorTest, ALineRepeatedWhileTheOtherStillPlaysWaitsForTheNextRun) {
  // One item for the first guard against two for the second, the later at 1 s: after one frame the
  // first is done while the second keeps the run going, which is the state a waiting repeat needs.
  auto First = AddSubTrack(0, UWaypointDialog_KismetItem::StaticClass(), {0.f});
  AddSubTrack(1, UWaypointDialog_KismetItem::StaticClass(), {0.f, 1.f});
  JoinBoth();
  Dialog->TickSpecial(Frame);
  ASSERT_TRUE(Dialog->IsDoneFor(Behaviors[0]));

  // The first repeats its line: it waits, and its line is not done while it waits.
  EXPECT_TRUE(Dialog->Rejoin(Behaviors[0]));
  EXPECT_TRUE(Dialog->PendingParticipants.ContainsItem(Behaviors[0]));
  EXPECT_FALSE(Dialog->IsParticipant(Behaviors[0]));
  // He was done a moment ago. Waiting has to turn that answer back, otherwise his behaviour would
  // take the line for finished before the repeat has been played.
  EXPECT_FALSE(Dialog->IsDoneFor(Behaviors[0]));

  // The second repeats too: the run ends and both fill their roles again.
  EXPECT_TRUE(Dialog->Rejoin(Behaviors[1]));
  EXPECT_TRUE(Dialog->IsRunning());
  EXPECT_TRUE(Dialog->IsParticipant(Behaviors[0]));
  EXPECT_TRUE(Dialog->IsParticipant(Behaviors[1]));
  EXPECT_EQ(Dialog->PendingParticipants.Num(), 0);
  EXPECT_TRUE(IsMarked(Pawns[0]));
  Dialog->TickSpecial(Frame);
  // One hand-over in each run: the new run starts its clock from the beginning, so the item at 0 s
  // is due on the first frame again.
  EXPECT_EQ(First[0]->mRunners.Num(), 2);
}

TEST_F(WaypointDialogActorTest, TheLatestInterruptionIsKeptExceptWhileOneLeaves) {
  auto* Override = ConstructObject<UGloamAIEventOverride>(Dialog);
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(Dialog);
  auto* Later = ConstructObject<UGloamAIEventStimulus>(Dialog);
  // There are two slots, one for overrides and one for stimuli. The later stimuli replace each
  // other and leave the override untouched.
  Dialog->OnInterrupted(Override);
  Dialog->OnInterrupted(Stimulus);
  Dialog->OnInterrupted(Later);
  EXPECT_EQ(Dialog->InterruptOverride, Override);
  EXPECT_EQ(Dialog->InterruptStimulus, Later);
  // Set by hand to stand for the moment in which a participant is being taken out.
  Dialog->DialogFlags |= AWaypointDialog::DIALOGFLAG_Removing;
  Dialog->OnInterrupted(Stimulus);
  EXPECT_EQ(Dialog->InterruptStimulus, Later);
  Dialog->OnInterrupted(nullptr);
  EXPECT_EQ(Dialog->InterruptStimulus, Later);
}

TEST_F(WaypointDialogActorTest, TrackSelection) {
  // The second track is a copy of the first and shares its roles. That is enough here, since only
  // the index is looked at.
  Dialog->Tracks.AddItem(Dialog->Tracks(0));
  // Random with two tracks: never the same twice in a row.
  Dialog->TrackSelection = AWaypointDialog::TRACKSELECT_Random;
  // The seed makes a failure repeatable. The expectation itself does not depend on it: with two
  // tracks, never repeating means the draws alternate between 0 and 1.
  appSrand(7);
  // Starts from the current track, so even the first selection has to move away from it.
  INT Last = Dialog->CurrentTrack;
  for (INT i = 0; i < 10; ++i) {
    Dialog->SelectTrack();
    EXPECT_NE(Dialog->CurrentTrack, Last);
    Last = Dialog->CurrentTrack;
  }
  // In order from a fresh actor: the first track only with bit 7, which is used up.
  Dialog->TrackSelection = AWaypointDialog::TRACKSELECT_InOrder;
  Dialog->CurrentTrack = 0;
  Dialog->SelectTrack();
  EXPECT_EQ(Dialog->CurrentTrack, 1);
  Dialog->CurrentTrack = 0;
  // With the flag the selection stays on 0, where the same start led to 1 just before. The flag is
  // cleared in doing so, so it works for one selection.
  Dialog->DialogFlags |= AWaypointDialog::DIALOGFLAG_FirstTrackNext;
  Dialog->SelectTrack();
  EXPECT_EQ(Dialog->CurrentTrack, 0);
  EXPECT_FALSE(Dialog->DialogFlags & AWaypointDialog::DIALOGFLAG_FirstTrackNext);
  // Without tracks every rule gives the first and nothing is ready.
  Dialog->Tracks.Empty();
  Dialog->SelectTrack();
  EXPECT_EQ(Dialog->CurrentTrack, 0);
  EXPECT_FALSE(Dialog->IsReady());
}

TEST_F(WaypointDialogActorTest, WithoutTracksEverySelectionRuleTakesTheFirstWithoutADraw) {
  Dialog->Tracks.Empty();
  for (BYTE Rule : {BYTE(AWaypointDialog::TRACKSELECT_Random), BYTE(AWaypointDialog::TRACKSELECT_InOrder), BYTE(0)}) {
    SCOPED_TRACE(Rule);
    Dialog->TrackSelection = Rule;
    // An index left over from earlier tracks, so that the 0 expected below must have been written
    // by the selection.
    Dialog->CurrentTrack = 3;
    appSrand(11);
    // The first number after seed 11. The same seed is set again before the selection, so if
    // SelectTrack drew even once, the appRand below would give the second number of the sequence
    // instead.
    const INT Next = appRand();
    appSrand(11);
    Dialog->SelectTrack();
    EXPECT_EQ(Dialog->CurrentTrack, 0);
    EXPECT_EQ(appRand(), Next) << "no number was drawn";
  }
}

TEST_F(WaypointDialogActorTest, AJoinIsRefusedWhenTheTrackHasNoRoles) {
  const struct {
    const char* What;
    UBOOL bEntry;
  } Cases[] = {{"no track", FALSE}, {"a track without role tracks", TRUE}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Dialog->Tracks.Empty();
    // A default entry has an empty role list: there is a track to select, but no role a behaviour
    // could fill.
    if (Case.bEntry) Dialog->Tracks.AddItem(FWaypointDialogTrackEntry());
    EXPECT_FALSE(Dialog->Join(Behaviors[0]));
    EXPECT_FALSE(Dialog->IsParticipant(Behaviors[0]));
    EXPECT_FALSE(Dialog->IsRunning());
    EXPECT_FALSE(Dialog->IsReady());
    EXPECT_FALSE(IsMarked(Pawns[0]));
    EXPECT_EQ(Pawns[0]->mWaypointDialog, nullptr);
  }
}

TEST_F(WaypointDialogActorTest, ADialogueActionWithoutItsDialogActorNeverStarts) {
  // Gives the action its waypoint and its CanStart flag. It can start at first, so the missing
  // dialogue actor is the only cause when it no longer can.
  ASSERT_TRUE(OwnActions());
  EXPECT_TRUE(Actions[0]->CanStart());
  Actions[0]->mDialog = nullptr;
  EXPECT_FALSE(Actions[0]->CanStart());
  // Reached all the same, it hands nothing over.
  auto* Context = ConstructObject<UActionPathExecutionContext>(Dialog);
  Context->mPawns.AddItem(Pawns[0]);
  FWaypointActionStep Step;
  // TRUE means the action is over, so the path is not held up by an action that has nothing to
  // run.
  EXPECT_TRUE(Actions[0]->Start(Context, Step));
  EXPECT_EQ(Step.mBehaviorRequest, nullptr);
}

// Two guards of one group reach their dialogue actions; with flag bit 2 the one whose run carries
// the leader mark starts the dialogue's behaviour, the other joins through his route's behaviour.
TEST_F(WaypointDialogActorTest, TheGuardWithTheLeaderMarkStartsTheDialogueAndTheOtherJoins) {
  ASSERT_TRUE(OwnActions());
  // Assigns the whole word, so every other dialogue flag is off for this test.
  Dialog->DialogFlags = AWaypointDialog::DIALOGFLAG_PhaseEnded;
  UActionPathExecutionContext* Contexts[2] = {};
  UGloamAIBehaviorExecuteActionPath* Routes[2] = {};
  for (INT i = 0; i < 2; ++i) {
    auto* AI = Cast<AGloamAIController>(Pawns[i]->Controller);
    ASSERT_TRUE(AI);
    AI->mBehaviorManager = ConstructObject<UGloamAIBehaviorManager>(Pawns[i]);
    // The manager is tied to its controller before a behaviour is placed in it below.
    AI->mBehaviorManager->Init(AI);
    // The route's behaviour he runs, at the top of his chain.
    Routes[i] = ConstructObject<UGloamAIBehaviorExecuteActionPath>(Pawns[i]);
    Routes[i]->mController = AI;
    // Put in directly instead of being started. The joining guard's action finds the route's
    // behaviour through this pointer, and without it there is nothing to join with.
    AI->mBehaviorManager->mLeafBehavior = Routes[i];
    Contexts[i] = ConstructObject<UActionPathExecutionContext>(Dialog);
    Contexts[i]->mPawns.AddItem(Pawns[i]);
  }
  // Only the first guard's run carries the mark. The two runs are otherwise set up alike, so the
  // mark alone decides who leads.
  Contexts[0]->mDialogLeaderMark = 1;

  FWaypointActionStep Leads;
  EXPECT_FALSE(Actions[0]->Start(Contexts[0], Leads)) << "running";
  auto* Leader = Cast<UGloamAIBehaviorExecuteDialogAction>(Leads.mBehaviorRequest);
  ASSERT_TRUE(Leader);
  EXPECT_TRUE(Leads.mFlags & FWaypointActionStep::HandedOver);
  // Tells a start that did something from one that did not: 0 for the leader and for the guard who
  // joins, 1 for the guard without a route behaviour.
  EXPECT_EQ(Leads.NothingToReport, 0);
  EXPECT_EQ(Leader->mDialogAction, Actions[0]);
  EXPECT_EQ(Leader->mExecutionContext, Contexts[0]);
  EXPECT_EQ(Leader->mController, Pawns[0]->Controller);
  EXPECT_EQ(Contexts[0]->mDialogLeaderMark, 0) << "the mark is used up";
  // The leader plays through the new behaviour requested above, so his route's behaviour is not
  // given the action. For the guard who joins it is the other way round.
  EXPECT_EQ(Routes[0]->mDialogAction, nullptr);

  FWaypointActionStep Joins;
  EXPECT_TRUE(Actions[1]->Start(Contexts[1], Joins)) << "finished: his route's behaviour plays his role";
  EXPECT_EQ(Joins.mBehaviorRequest, nullptr);
  EXPECT_EQ(Joins.NothingToReport, 0);
  EXPECT_EQ(Routes[1]->mDialogAction, Actions[1]);

  // Without a behaviour of his route to join with there is nothing to do.
  Cast<AGloamAIController>(Pawns[1]->Controller)->mBehaviorManager->mLeafBehavior = nullptr;
  FWaypointActionStep Alone;
  EXPECT_TRUE(Actions[1]->Start(Contexts[1], Alone));
  EXPECT_EQ(Alone.NothingToReport, 1);
}

TEST_F(WaypointDialogActorTest, KismetAndVariableItemsAreDoneAtOnceAndAVariableItemSetsItsVariable) {
  AWaypoint* Waypoint = OwnActions();
  ASSERT_TRUE(Waypoint);
  auto* Alarm = ConstructObject<UWaypointVariableAttributeBool>(Waypoint);
  Alarm->mVariableName = FName(TEXT("Alarm"));
  auto* Count = ConstructObject<UWaypointVariableAttributeInt>(Waypoint);
  Count->mVariableName = FName(TEXT("Count"));
  auto* Height = ConstructObject<UWaypointVariableAttributeFloat>(Waypoint);
  Height->mVariableName = FName(TEXT("Level"));
  // The casts give the three pointers one common type, which a braced list in a range-for needs.
  for (UWaypointAttribute* Attribute : {(UWaypointAttribute*)Alarm, (UWaypointAttribute*)Count, (UWaypointAttribute*)Height})
    Waypoint->AddWaypointAttribute(Attribute);

  auto* Kismet = ConstructObject<UWaypointDialog_KismetItem>(Dialog);
  EXPECT_TRUE(Kismet->Execute(Behaviors[0])) << "no event";

  auto* Variable = ConstructObject<UWaypointDialog_VariableItem>(Dialog);
  // The item carries a bool, an integer and a float value at once. The type of the variable found
  // under the name picks the one that is written: TRUE for Alarm, 7 for Count, 2.5 for Level.
  Variable->mVariableFlags = UWaypointDialog_VariableItem::VARFLAG_BoolValue;
  Variable->mIntValue = 7;
  Variable->mFloatValue = 2.5f;
  Variable->mVariableName = FName(TEXT("Missing"));
  EXPECT_TRUE(Variable->Execute(Behaviors[0])) << "no such variable";
  // Without a waypoint of its own, the runner's action's waypoint holds it.
  const auto Read = [Waypoint](const TCHAR* _Name) { return Waypoint->GetWaypointAttributeToModify(FName(_Name)); };
  Variable->mVariableName = FName(TEXT("Alarm"));
  EXPECT_TRUE(Variable->Execute(Behaviors[0]));
  EXPECT_TRUE(Cast<UWaypointVariableAttributeBool>(Read(TEXT("Alarm")))->mValue);
  Variable->mVariableName = FName(TEXT("Count"));
  EXPECT_TRUE(Variable->Execute(Behaviors[0]));
  EXPECT_EQ(Cast<UWaypointVariableAttributeInt>(Read(TEXT("Count")))->mValue, 7);
  Variable->mVariableName = FName(TEXT("Level"));
  EXPECT_TRUE(Variable->Execute(Behaviors[0]));
  EXPECT_FLOAT_EQ(Cast<UWaypointVariableAttributeFloat>(Read(TEXT("Level")))->mValue, 2.5f);
  // A runner without a dialogue action changes nothing.
  Variable->mVariableName = FName(TEXT("Count"));
  Variable->mIntValue = 9;
  // The waypoint is reached through the runner's action, so without one there is nowhere to write.
  // Count keeps its 7 instead of taking the 9, and the item still reports that it is done.
  Behaviors[1]->mDialogAction = nullptr;
  EXPECT_TRUE(Variable->Execute(Behaviors[1]));
  EXPECT_EQ(Cast<UWaypointVariableAttributeInt>(Read(TEXT("Count")))->mValue, 7);
}

// A smart-object animation waiting for its linked interaction: over without playing once the
// interaction has no time left, waiting while it has more left than the item's value, tried from
// then on.
TEST_F(WaypointDialogActorTest, ASmartObjectAnimationPlaysOnceItsLinkedInteractionHasComeDownToItsValue) {
  auto* Interaction = ConstructObject<UWaypointDialog_InteractionItem>(Dialog);
  auto* SOAnimation = ConstructObject<UWaypointDialog_SOAnimationItem>(Dialog);
  SOAnimation->mLinkedInteraction = Interaction;
  // The value the time left is held against. The time left is the interaction's value less its
  // elapsed time: 3 - 0 = 3 is more than 1.5 and waits, 3 - 1.5 = 1.5 is tried, and 3 - 3.5 = -0.5
  // is over without a try.
  SOAnimation->mDuration = 1.5f;
  const struct {
    const char* What;
    DWORD Flags;
    INT Value;
    FLOAT Ran;
    UBOOL bDone;
    UBOOL bTried;
  } Cases[] = {
      {"the interaction has no value", UWaypointDialog_SOAnimationItem::SOANIMFLAG_WaitForInteraction, 0, 0.f, TRUE, FALSE},
      {"3 s left", UWaypointDialog_SOAnimationItem::SOANIMFLAG_WaitForInteraction, 3, 0.f, FALSE, FALSE},
      {"1.5 s left", UWaypointDialog_SOAnimationItem::SOANIMFLAG_WaitForInteraction, 3, 1.5f, TRUE, TRUE},
      {"1 s left", UWaypointDialog_SOAnimationItem::SOANIMFLAG_WaitForInteraction, 3, 2.f, TRUE, TRUE},
      {"past its end", UWaypointDialog_SOAnimationItem::SOANIMFLAG_WaitForInteraction, 3, 3.5f, TRUE, FALSE},
      {"not waiting", 0, 3, 0.f, TRUE, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    SOAnimation->mSOFlags = Case.Flags;
    Interaction->mProgressValue = Case.Value;
    Interaction->mElapsedTime = Case.Ran;
    Interaction->mSmartObject = Pawns[1];
    // The runner marks each try by setting the item's time back to 0; this one cannot start it.
    SOAnimation->mElapsedTime = 5.f;
    // A try that cannot start the animation still counts as done, so such an item is not left
    // waiting in the schedule.
    EXPECT_EQ(SOAnimation->Execute(Behaviors[0]) != 0, Case.bDone != 0);
    // Comparing a float exactly is fine here: the value is either the 5 just set or a 0 that was
    // assigned, not the result of a sum.
    EXPECT_EQ(SOAnimation->mElapsedTime == 0.f, Case.bTried != 0);
  }
}

TEST(WaypointDialogItemTest, ItemsWithoutAParticipantOrWithNothingToPlayAreDoneAtOnce) {
  const TArray<UClass*> Kinds = {
      UWaypointDialog_AnimationItem::StaticClass(),   UWaypointDialog_InteractionItem::StaticClass(),
      UWaypointDialog_SOAnimationItem::StaticClass(), UWaypointDialog_SoundItem::StaticClass(),
      UWaypointDialog_TessitItem::StaticClass(),      UWaypointDialog_KismetItem::StaticClass(),
      UWaypointDialog_LookAtItem::StaticClass(),      UWaypointDialog_VariableItem::StaticClass(),
  };
  for (UClass* Kind : Kinds) {
    auto* Item = ConstructObject<UWaypointDialog_TrackItem>(Kind);
    EXPECT_TRUE(Item->Execute(nullptr)) << *Kind->GetName();
  }
  // The plain base item is not done even without a participant, unless its flag says so. Finishing
  // at once is thus up to each kind, and a new kind that keeps the base's Execute needs the flag
  // for it.
  auto* Base = ConstructObject<UWaypointDialog_TrackItem>();
  EXPECT_FALSE(Base->Execute(nullptr));
  Base->mTrackItemFlags = UWaypointDialog_TrackItem::TRACKITEMFLAG_DoneAtOnce;
  EXPECT_TRUE(Base->Execute(nullptr));

  // A line needs every identifier at 2 or above.
  auto* Tessit = ConstructObject<UWaypointDialog_TessitItem>();
  // An item without lines is not playable either. With the identifiers 2 and 1 added below, it is
  // the second alone that rules the line out.
  EXPECT_FALSE(Tessit->IsPlayable());
  FWaypointDialogLine Line;
  Line.mContentID = 2;
  Line.mSecondContentID = 1;
  Tessit->mLines.AddItem(Line);
  EXPECT_FALSE(Tessit->IsPlayable());
  Tessit->mLines(0).mSecondContentID = 2;
  EXPECT_TRUE(Tessit->IsPlayable());

  // A smart-object animation waiting for a linked interaction that has not begun is done.
  auto* Interaction = ConstructObject<UWaypointDialog_InteractionItem>();
  auto* SOAnimation = ConstructObject<UWaypointDialog_SOAnimationItem>();
  // -1 is the answer for no interaction and for one without a value alike, which sets both apart
  // from an interaction with time left. With a value of 3 and 1 s elapsed the answer is 2.
  EXPECT_FLOAT_EQ(SOAnimation->GetLinkedProgress(), -1.f);
  SOAnimation->mLinkedInteraction = Interaction;
  EXPECT_FLOAT_EQ(SOAnimation->GetLinkedProgress(), -1.f);
  Interaction->mProgressValue = 3;
  Interaction->mElapsedTime = 1.f;
  EXPECT_FLOAT_EQ(SOAnimation->GetLinkedProgress(), 2.f);
}

TEST(WaypointDialogItemTest, OnlyTheSpokenAndInstantKindsAreInstantSubTracks) {
  auto* SubTrack = ConstructObject<UWaypointDialog_SubTrack>();
  EXPECT_FALSE(SubTrack->IsInstantKind());
  auto* Container = ConstructObject<UWaypointDialog_Container>();
  // A sound item placed straight in the container. The search for a sub-track has to pass over it,
  // and asking for the sound kind must not return it, since it is an item and not a sub-track.
  Container->mItems.AddItem(ConstructObject<UWaypointDialog_SoundItem>());
  Container->mItems.AddItem(SubTrack);
  SubTrack->mItemClass = UWaypointDialog_TessitItem::StaticClass();
  EXPECT_TRUE(SubTrack->IsInstantKind());
  EXPECT_EQ(Container->FindSubTrack(UWaypointDialog_TessitItem::StaticClass(), 0), SubTrack);
  EXPECT_EQ(Container->FindSubTrack(UWaypointDialog_TessitItem::StaticClass(), 2), nullptr);
  EXPECT_EQ(Container->FindSubTrack(UWaypointDialog_SoundItem::StaticClass(), 0), nullptr);
}

TEST_F(WaypointDialogActorTest, TheExternalConditionAnswersWhetherTheDialogueIsReady) {
  auto* Condition = ConstructObject<UWaypointActionExternalCondition>(Dialog);
  Condition->Bind(Actions[0]->GetConditionHolder());
  EXPECT_EQ(Condition->mHolderObject, Dialog);
  // Preset to the opposite of what is expected, so the check fails if GetValue leaves it alone.
  // The return value says whether there is an answer, and this parameter is the answer.
  UBOOL bReady = TRUE;
  ASSERT_TRUE(Condition->GetValue(bReady, nullptr));
  EXPECT_FALSE(bReady);
  JoinBoth();
  ASSERT_TRUE(Condition->GetValue(bReady, nullptr));
  EXPECT_TRUE(bReady);
  // Bound to something that is no holder: nothing to ask, so not ready (still an answer).
  Condition->Bind(Pawns[0]);
  EXPECT_EQ(Condition->mHolderObject, nullptr);
  EXPECT_EQ(Condition->mHolder, nullptr);
  // bReady is still TRUE from the check before, so the FALSE that follows must have been written
  // by this call.
  EXPECT_TRUE(Condition->GetValue(bReady, nullptr));
  EXPECT_FALSE(bReady);
}

TEST_F(WaypointDialogActorTest, TheDialogueActionStopsTheGuardUnlessTheDialogueIsStill) {
  Actions[0]->ActionFlags = UWaypointAction::ACTIONFLAG_RequiresMovementStop;
  EXPECT_TRUE(Actions[0]->RequiresMovementStop());
  // The action's own flag stays set; the dialogue's mode overrules it.
  Dialog->DialogMode = AWaypointDialog::DIALOGMODE_Still;
  EXPECT_FALSE(Actions[0]->RequiresMovementStop());
  // With the dialogue gone, the answer about the resume point can come only from the action's own
  // flags.
  Actions[0]->mDialog = nullptr;
  EXPECT_FALSE(Actions[0]->IsResumePoint());
  Actions[0]->mDialogActionFlags = UWaypointAction_Dialog::DIALOGACTIONFLAG_ResumePoint;
  EXPECT_TRUE(Actions[0]->IsResumePoint());
}

}  // namespace

namespace {

// Finds a placed actor by class and name. The class check is what makes the static_cast valid, so
// an actor with the right name but another class is passed over. Gives null if none fits, which
// the caller has to check.
template <class T> T* FindPlaced(FTestMapWithHero& _Map, const TCHAR* _Name) {
  for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
    // Slots in the level's actor list can be null, so the pointer is tested before anything is
    // asked of it.
    if (Actor && Actor->IsA(T::StaticClass()) && Actor->GetName() == _Name) return static_cast<T*>(Actor);
  }
  return nullptr;
}

TEST(WaypointDialogMapTest, TheMapsGuardsTalkAtRouteCThroughTheActionsTheirWaypointsRun) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Dialog = FindPlaced<AWaypointDialog>(Map, TEXT("GuardTalk"));
  // The order ties the waypoints to the roles: role 0 is checked against RouteC and role 1 against
  // DialogPost in the loop below.
  AWaypoint* const Waypoints[2] = {FindPlaced<AWaypoint>(Map, TEXT("RouteC")), FindPlaced<AWaypoint>(Map, TEXT("DialogPost"))};
  ASSERT_TRUE(Dialog && Waypoints[0] && Waypoints[1]);
  EXPECT_EQ(Dialog->LoopMode, AWaypointDialog::LOOP_Counted);
  EXPECT_GE(Dialog->LoopLimit, 2);
  ASSERT_EQ(Dialog->Tracks.Num(), 1);
  const TArray<UWaypointDialog_Track*>& Roles = Dialog->Tracks(0).mRoles;
  ASSERT_EQ(Roles.Num(), 2);
  for (INT i = 0; i < 2; ++i) {
    // The role names the very action the placed waypoint runs, so the guard there is admitted.
    UWaypointAction_Dialog* Action = Roles(i) ? Roles(i)->mDialogAction : nullptr;
    ASSERT_TRUE(Action) << i;
    // Compared by object: an equal copy of the action on the waypoint would not do, because a role
    // is found by the action it points to.
    EXPECT_TRUE(Waypoints[i]->mActions.ContainsItem(Action)) << *Waypoints[i]->GetName();
    EXPECT_EQ(Action->mDialog, Dialog);
    EXPECT_TRUE(Action->ActionFlags & UWaypointAction::ACTIONFLAG_CanStart);
    // Each says a line, plays an animation and looks at the other's waypoint.
    auto* Lines = Roles(i)->FindSubTrack(UWaypointDialog_TessitItem::StaticClass(), 0);
    auto* Gestures = Roles(i)->FindSubTrack(UWaypointDialog_AnimationItem::StaticClass(), 0);
    auto* Looks = Roles(i)->FindSubTrack(UWaypointDialog_LookAtItem::StaticClass(), 0);
    ASSERT_TRUE(Lines && Gestures && Looks) << i;
    auto* Line = Cast<UWaypointDialog_TessitItem>(Lines->mItems(0));
    auto* Gesture = Cast<UWaypointDialog_AnimationItem>(Gestures->mItems(0));
    auto* Look = Cast<UWaypointDialog_LookAtItem>(Looks->mItems(0));
    // A cast gives null if the first item is of another kind than its sub-track declares, so this
    // also checks that the two agree.
    ASSERT_TRUE(Line && Gesture && Look) << i;
    EXPECT_TRUE(Line->IsPlayable());
    ASSERT_EQ(Gesture->mAnimations.Num(), 1);
    EXPECT_TRUE(Gesture->mAnimations(0).mAnimation);
    ASSERT_TRUE(Look->mLookAt) << i;
    // 1 - i is the other guard's index: role 0 looks at DialogPost and role 1 at RouteC.
    EXPECT_EQ(Look->mLookAt->mTarget, Waypoints[1 - i]);
  }
}

}  // namespace
