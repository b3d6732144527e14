// An NPC in a waypoint dialogue under a real behaviour manager: joining a dialog actor, the items it
// plays and how each one counts as running and done, the line's repetitions, leaving on abort, the
// end-of-sound callbacks of a pooled behaviour, and the dialogue action's waiting animation.
#include "ActionLookAtSettings.h"
#include "AkSoundEngine.h"
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Behaviors/GloamAIBehaviorDialogCapable.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAudioDevice.h"
#include "SoundTestSupport.h"
#include "GloamAudioDialogue.h"
#include "GloamAudioDialogueManager.h"
#include "GloamFocusControlHead.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamWaypointDialog.h"
#include "Navigation/WaypointDialogAction.h"
#include "AkSoundAssets.h"
#include "TestLevelBuilder.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

// A child behaviour that only counts how often it was completed.
class UDialogTestChildBehavior : public UGloamAIBehavior {
  // Declared with the test's own package name, so the class can only be constructed once SetUp has
  // registered that package.
  DECLARE_CLASS(UDialogTestChildBehavior, UGloamAIBehavior, 0, GloamAIBehaviorDialogCapableTest)

public:
  NOT_REFLECTED INT mCompletions = 0;
  // Counts first and then forwards to the base, so a completed child also ends as any other
  // behaviour does.
  void Complete(INT _Result) override {
    ++mCompletions;
    UGloamAIBehavior::Complete(_Result);
  }
};
IMPLEMENT_CLASS(UDialogTestChildBehavior) {}

namespace {

constexpr FLOAT FrameTime = 0.1f;

// Every test gets its own level, NPC, behaviour manager and dialog. Most drive a dialogue
// behaviour directly through JoinAlone and call Update themselves. Sound is off unless a test
// calls StartSound.
class GloamAIBehaviorDialogCapableTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs once per test, while the registration outlasts the fixture, so only the first
    // test to get here registers the package.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIBehaviorDialogCapableTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorDialogCapableTest"),
                                           [](FNativePackageContents& P) { P.Class<UDialogTestChildBehavior>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    SavedGame = GCurrentGameInfo;
    // The current game info is a global; the old one is kept so that TearDown can put it back
    // before the level and its actors go.
    GCurrentGameInfo = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Pawn = SpawnNPC(FVector(0, 0, 100));
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    // Valid only because SpawnNPC has just given the controller its manager.
    Manager = Controller->mBehaviorManager;
    Dialog = Level.Spawn<AWaypointDialog>(FVector(0, 0, 0));
    // Must follow the spawning of Dialog, which MakeAction uses both as outer and as the action's
    // holder.
    Action = MakeAction();
    Other = Level.Spawn<ACameraActor>(FVector(200, 0, 100));
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGame;
    // Called for every test, so it also runs where StartSound never did.
    StopSound();
  }

  // The behaviour manager is made by hand here and initialised with the controller before the
  // controller is given it. Nothing updates it but the tests' own Manager->Update calls.
  AGloamPawn_NPC* SpawnNPC(const FVector& _Location) {
    APawn* Spawned = Level.SpawnPawn(_Location, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                     AGloamAIPuppetController::StaticClass());
    auto* NPC = Cast<AGloamPawn_NPC>(Spawned);
    EXPECT_NE(NPC, nullptr);
    auto* AI = Cast<AGloamAIController>(NPC->Controller);
    auto* BehaviorManager = ConstructObject<UGloamAIBehaviorManager>(NPC);
    BehaviorManager->Init(AI);
    AI->mBehaviorManager = BehaviorManager;
    return NPC;
  }
  UWaypointAction_Dialog* MakeAction() {
    auto* Made = ConstructObject<UWaypointAction_Dialog>(Dialog);
    Made->mDialog = Dialog;
    return Made;
  }
  // One track with a role per action.
  void SetRoles(std::initializer_list<UWaypointAction_Dialog*> _Actions) {
    // All roles go into a single track entry, in the order given. The dialog is ready once each of
    // them is filled, so one action makes a dialog that the NPC alone can start and two make one
    // that waits.
    FWaypointDialogTrackEntry Entry;
    for (UWaypointAction_Dialog* RoleAction : _Actions) {
      auto* Role = ConstructObject<UWaypointDialog_Track>(Dialog);
      Role->mDialogAction = RoleAction;
      Entry.mRoles.AddItem(Role);
    }
    // Emptied first, so a second call replaces the roles instead of adding a track; the tests rely
    // on this when they switch from one role to two.
    Dialog->Tracks.Empty();
    Dialog->Tracks.AddItem(Entry);
  }
  // The dialogue action's behaviour made as the action makes it, and started.
  UGloamAIBehaviorExecuteDialogAction* StartDialogBehavior(AGloamPawn_NPC* _Pawn, UWaypointAction_Dialog* _Action) {
    auto* AI = Cast<AGloamAIController>(_Pawn->Controller);
    auto* Behavior = ConstructPooledObject<UGloamAIBehaviorExecuteDialogAction>(_Pawn);
    Behavior->InitForDialog(AI, _Action, nullptr);
    AI->mBehaviorManager->StartBehavior(Behavior);
    // StartBehavior alone only hands the behaviour over; the manager starts it in its update. The
    // zero frame time lets that happen without any time passing for the line.
    AI->mBehaviorManager->Update(0.f);
    EXPECT_TRUE(Behavior->IsStarted());
    return Behavior;
  }
  // A one-role dialogue the NPC has joined and runs; started by hand, so that each update is the
  // test's own.
  UGloamAIBehaviorExecuteDialogAction* JoinAlone() {
    // The only role is the NPC's own, so the dialog is ready as soon as it joins and the line runs
    // right after Start. The roles are rebuilt on each call, so an earlier behaviour should have
    // finished or ended by then.
    SetRoles({Action});
    auto* Behavior = ConstructPooledObject<UGloamAIBehaviorExecuteDialogAction>(Pawn);
    Behavior->InitForDialog(Controller, Action, nullptr);
    Behavior->Start();
    EXPECT_TRUE(Dialog->IsParticipant(Behavior));
    EXPECT_TRUE(Behavior->IsRunningLine());
    return Behavior;
  }

  // The engine's audio device over a fresh sound engine, for lines that sound.
  void StartSound() { ASSERT_TRUE(Audio.Start()); }
  void StopSound() { Audio.Stop(); }
  UWaypointDialog_SoundItem* MakeSoundItem() {
    auto* Item = ConstructObject<UWaypointDialog_SoundItem>(Dialog);
    Item->mSoundEvent = ConstructObject<UAkEvent>(Dialog, FName(TEXT("Say_Greeting")));
    return Item;
  }
  // A look-at at the other actor for the given seconds.
  UWaypointDialog_LookAtItem* MakeLookAtItem(FLOAT _Duration) {
    // The item gets a name of its own because the head's focus is expected to carry it.
    auto* Item = ConstructObject<UWaypointDialog_LookAtItem>(Dialog, FName(TEXT("LookAtOther")));
    Item->mLookAt = ConstructObject<UActionLookAtSettings>(Item);
    Item->mLookAt->mTarget = Other;
    Item->mLookAt->mDuration = _Duration;
    // Full weight is what the head shows as a look-at scale of 1.
    Item->mLookAt->mWeightMode = UActionLookAtSettings::WEIGHTMODE_Full;
    return Item;
  }
  UWaypointDialog_TessitItem* MakeTessitItem() {
    auto* Item = ConstructObject<UWaypointDialog_TessitItem>(Dialog);
    // The speaker is left unset, so a test can see that playing the item fills it in.
    FWaypointDialogLine Line;
    Line.mContentID = 2;
    Line.mSecondContentID = 3;
    Item->mLines.AddItem(Line);
    return Item;
  }

  FTestLevelBuilder Level;
  // The game info found at SetUp, restored by TearDown.
  AGloamGameInfo* SavedGame = nullptr;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  AWaypointDialog* Dialog = nullptr;
  UWaypointAction_Dialog* Action = nullptr;
  // What the look-at items aim at, 200 units beside the NPC at the same height.
  AActor* Other = nullptr;
  FTestAudioDevice Audio;
  AK::Headless::FCallRecorder Recorder;
};

// Update looks for a finished line before anything else moves on: both items end between two
// updates, and the second one returns TRUE although the first still returned FALSE.
TEST_F(GloamAIBehaviorDialogCapableTest, ALineWhoseItemsAllEndedInOneFrameFinishesAtTheNextUpdate) {
  StartSound();
  UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
  UWaypointDialog_SoundItem* Sound = MakeSoundItem();
  // A duration of 0 sets no time limit: the look-at survives the first 0.1 s frame and ends only
  // when its focus is reached.
  UWaypointDialog_LookAtItem* LookAt = MakeLookAtItem(0.f);
  ASSERT_TRUE(Behavior->PlaySoundItem(Sound));
  ASSERT_TRUE(Behavior->PlayLookAtItem(LookAt));
  EXPECT_FALSE(Behavior->Update(FrameTime)) << "both items still run";
  EXPECT_FLOAT_EQ(Sound->mElapsedTime, FrameTime);
  AK::Headless::FinishPlayingID(DWORD(Behavior->mSoundPlayingID));
  // Called by hand in place of the focus reaching its target.
  Behavior->OnFocusReached(Behavior->mLookAtFocus);
  EXPECT_TRUE(Behavior->Update(FrameTime));
  // Two updates of 0.1 s have run, yet the sound's time is 0.1 and not 0.2, since the second found
  // it already done.
  EXPECT_FLOAT_EQ(Sound->mElapsedTime, FrameTime) << "a done item's time stands";
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_FALSE(Dialog->IsParticipant(Behavior));
}

TEST_F(GloamAIBehaviorDialogCapableTest, ALookAtItemTurnsTheHeadAsItsSettingsSayUnderTheItemsNameUntilItsTimeIsUp) {
  UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
  UWaypointDialog_LookAtItem* LookAt = MakeLookAtItem(0.25f);
  ASSERT_TRUE(Behavior->PlayLookAtItem(LookAt));
  auto* Head = Cast<UGloamFocusControlHead>(Pawn->GetFocusComponent(0));
  ASSERT_NE(Head, nullptr);
  // The behaviour keeps the very component it activated on the pawn, which is how it can later
  // tell that its own focus was reached.
  EXPECT_EQ(Head, Behavior->mLookAtFocus);
  EXPECT_EQ(Head->mFocusName, LookAt->GetFName());
  EXPECT_EQ(Head->mFocusActor, Other);
  EXPECT_FLOAT_EQ(Head->mLookAtScale, 1.f);
  EXPECT_TRUE(Behavior->IsItemPlaying(LookAt));
  // The settings' time, not the item's: 0.25 s is up after the third frame.
  LookAt->mDuration = 100.f;
  // The time runs 0.1, 0.2, 0.3, so 0.25 is passed in the third frame. That update still returns
  // FALSE, because the end of the line is only noticed by the update after it.
  EXPECT_FALSE(Behavior->Update(FrameTime));
  EXPECT_FALSE(Behavior->IsItemFinished(LookAt));
  EXPECT_FALSE(Behavior->Update(FrameTime));
  EXPECT_FALSE(Behavior->Update(FrameTime));
  EXPECT_TRUE(Behavior->Update(FrameTime)) << "the look-at was its line's last item";

  // Said again, the line's look-at takes its whole time anew.
  UGloamAIBehaviorExecuteDialogAction* Repeated = JoinAlone();
  // Two frames make 0.2 s, short of 0.25. Time left over from the first run would have ended the
  // look-at by now and made the second update return TRUE.
  ASSERT_TRUE(Repeated->PlayLookAtItem(LookAt));
  EXPECT_FALSE(Repeated->Update(FrameTime));
  EXPECT_FALSE(Repeated->Update(FrameTime));
  Repeated->Complete(0);

  // Without settings there is nothing to look at.
  Repeated->End();
  UGloamAIBehaviorExecuteDialogAction* Again = JoinAlone();
  LookAt->mLookAt = nullptr;
  // Refused before the item takes the slot, so the behaviour does not wait for a look-at that
  // never began.
  EXPECT_FALSE(Again->PlayLookAtItem(LookAt));
  EXPECT_EQ(Again->mLookAtItem, nullptr);
}

// The line has no items, so it is over at each update. Joining is the first play, the first two
// updates return FALSE and make it 2 and 3, and the third returns TRUE with the loop count at the
// limit.
TEST_F(GloamAIBehaviorDialogCapableTest, ACountedLoopOfThreePlaysTheLineThreeTimes) {
  Dialog->LoopMode = AWaypointDialog::LOOP_Counted;
  Dialog->LoopLimit = 3;
  UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
  INT Plays = 1;
  UBOOL bFinished = FALSE;
  // The bound of ten frames keeps a line that never ends from hanging the test.
  for (INT Frame = 0; Frame < 10 && !bFinished; ++Frame) {
    bFinished = Behavior->Update(FrameTime);
    if (!bFinished) {
      ++Plays;
      EXPECT_TRUE(Dialog->IsParticipant(Behavior)) << "it left and joined again";
    }
  }
  EXPECT_TRUE(bFinished);
  EXPECT_EQ(Plays, 3);
  EXPECT_EQ(Behavior->mLoopCount, 3);
}

// A line without items is over at its first update, so that update returns TRUE exactly when the
// mode does not repeat it. Counted to one ends there because the first play already uses up the
// limit, and without a loop mode the limit of 5 is not looked at.
TEST_F(GloamAIBehaviorDialogCapableTest, TheLoopModeDecidesWhetherTheLineRepeats) {
  const struct {
    const char* Name;
    BYTE Mode;
    INT Limit;
    UBOOL bRepeats;
  } Cases[] = {
      {"endless", AWaypointDialog::LOOP_Endless, 0, TRUE},
      {"counted to one", AWaypointDialog::LOOP_Counted, 1, FALSE},
      {"no loop", 0, 5, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Dialog->LoopMode = Case.Mode;
    Dialog->LoopLimit = Case.Limit;
    UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
    EXPECT_EQ(Behavior->Update(FrameTime), !Case.bRepeats);
    // Completed and ended in every case, the endless one included, so that the next JoinAlone
    // begins with the NPC out of the dialogue.
    Behavior->Complete(0);
    Behavior->End();
  }
}

TEST_F(GloamAIBehaviorDialogCapableTest, ARepeatInPlaceOnlyClearsTheTalkingMark) {
  Dialog->LoopMode = AWaypointDialog::LOOP_Endless;
  UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
  // Set only after joining, so the join itself marks the NPC as usual and just the repeat sees the
  // flag.
  Dialog->DialogFlags |= AWaypointDialog::DIALOGFLAG_RepeatInPlace;
  ASSERT_TRUE(Pawn->mDialogStatusFlags & AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog);
  EXPECT_FALSE(Behavior->Update(FrameTime));
  // The mark goes while the NPC stays a participant: repeating in place does not leave and join
  // again, which would have set it anew.
  EXPECT_FALSE(Pawn->mDialogStatusFlags & AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog);
  EXPECT_TRUE(Dialog->IsParticipant(Behavior));
}

// The playing ID has three states: 0 for no sound, a positive ID while it plays and -1 once it has
// ended. An ended sound keeps its slot, so it counts as playing and as finished at the same time;
// code that waits for the end must ask IsItemFinished.
TEST_F(GloamAIBehaviorDialogCapableTest, AnEndedSoundStillRunsForTheDialogueAndIsDone) {
  StartSound();
  UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
  UWaypointDialog_SoundItem* Sound = MakeSoundItem();
  ASSERT_TRUE(Behavior->PlaySoundItem(Sound));
  // Copied, because the end of the sound overwrites the field with -1.
  const INT Id = Behavior->mSoundPlayingID;
  ASSERT_GT(Id, 0);
  EXPECT_TRUE(Behavior->IsItemPlaying(Sound));
  EXPECT_FALSE(Behavior->IsItemFinished(Sound));
  AK::Headless::FinishPlayingID(DWORD(Id));
  EXPECT_EQ(Behavior->mSoundPlayingID, -1);
  EXPECT_TRUE(Behavior->IsItemPlaying(Sound)) << "-1 is not 0";
  EXPECT_TRUE(Behavior->IsItemFinished(Sound));
  EXPECT_FALSE(Behavior->IsItemPlaying(MakeSoundItem())) << "another item is not the slot's";
}

// StartSound is left out on purpose. A refused item must not stay in the slot, or the line would
// wait for an end that no callback reports.
TEST_F(GloamAIBehaviorDialogCapableTest, ASoundThatCannotPlayIsNotStarted) {
  UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
  EXPECT_FALSE(Behavior->PlaySoundItem(MakeSoundItem())) << "no audio device";
  EXPECT_EQ(Behavior->mSoundItem, nullptr);
  EXPECT_FALSE(Behavior->PlaySoundItem(nullptr));
}

TEST_F(GloamAIBehaviorDialogCapableTest, APooledBehaviourHearsNothingOfASoundPostedBeforeItWasCleanedUp) {
  StartSound();
  UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
  ASSERT_TRUE(Behavior->PlaySoundItem(MakeSoundItem()));
  // Kept before the behaviour ends, since the field belongs to the next line afterwards.
  const DWORD Old = DWORD(Behavior->mSoundPlayingID);
  // Ended from outside and reused from the pool for a new line before the old sound ends.
  Behavior->Complete(0);
  Behavior->End();
  UGloamAIBehaviorExecuteDialogAction* Reused = JoinAlone();
  ASSERT_EQ(Reused, Behavior) << "the pool hands the same object back";
  UWaypointDialog_SoundItem* Sound = MakeSoundItem();
  ASSERT_TRUE(Reused->PlaySoundItem(Sound));
  const INT New = Reused->mSoundPlayingID;
  // With equal IDs, finishing the old sound would finish the new one too and the test would show
  // nothing.
  ASSERT_NE(DWORD(New), Old);
  AK::Headless::FinishPlayingID(Old);
  // The old sound's end must not turn the new ID into -1, which would mark the new line's sound
  // done while it is still heard.
  EXPECT_EQ(Reused->mSoundPlayingID, New);
  EXPECT_FALSE(Reused->IsItemFinished(Sound));

  // A report of another id, or of another kind, changes nothing either.
  UGloamAIBehaviorDialogCapable::OnSoundCallback(UGloamAIBehaviorDialogCapable::SoundCallbackEndOfEvent, DWORD(New) + 1,
                                                 Reused);
  // Here the ID is right and only the kind is wrong; the call before has the right kind and an ID
  // one too high. Each thus tries one condition alone.
  UGloamAIBehaviorDialogCapable::OnSoundCallback(2, DWORD(New), Reused);
  EXPECT_EQ(Reused->mSoundPlayingID, New);
  // Cleaned up while its sound still plays, without Complete or End before it.
  Reused->Cleanup();
  AK::Headless::FinishPlayingID(DWORD(New));
  EXPECT_FALSE(Reused->mSoundDone) << "cleaned up: no callback";
}

TEST_F(GloamAIBehaviorDialogCapableTest, ABehaviourGoneBeforeItsSoundEndsIsNeverCalledBack) {
  StartSound();
  // Made outside the pool, which would hold on to the object, so that the garbage collection below
  // can take it.
  auto* Gone = ConstructObject<UGloamAIBehaviorDialogCapable>(UObject::GetTransientPackage());
  Gone->Init(Controller);
  Gone->Start();
  ASSERT_TRUE(Gone->PlaySoundItem(MakeSoundItem()));
  const DWORD Id = DWORD(Gone->mSoundPlayingID);
  // The sound callback is handed the behaviour itself, so the abort has to cut that tie before the
  // object goes; otherwise the end of the sound would be reported to freed memory.
  Gone->Abort();
  Gone = nullptr;
  UObject::CollectGarbage();
  // Still playing after the behaviour went: its end must reach nobody.
  ASSERT_TRUE(AK::Headless::IsPlaying(Id));
  AK::Headless::FinishPlayingID(Id);
  EXPECT_FALSE(AK::Headless::IsPlaying(Id));
}

// Thirty frames of 0.1 s make 3 s. A duration of 1 is passed after about a third of them, and the
// remaining frames must not complete the child again. With 0 there is no limit and the child is
// left alone.
TEST_F(GloamAIBehaviorDialogCapableTest, OnlyAnInteractionWithADurationIsCutShort) {
  const struct {
    const char* Name;
    FLOAT Duration;
    INT Completions;
  } Cases[] = {
      {"duration 0 runs on", 0.f, 0},
      {"duration 1 is completed once", 1.f, 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
    auto* Item = ConstructObject<UWaypointDialog_InteractionItem>(Dialog);
    Item->mDuration = Case.Duration;
    auto* Child = ConstructObject<UDialogTestChildBehavior>(Pawn);
    Child->Init(Controller);
    // Item and child are put into their slots directly, so only Update's timing is tried and not
    // the starting of an interaction.
    Behavior->mInteractionItem = Item;
    Behavior->mInteractionBehavior = Child;
    for (INT Frame = 0; Frame < 30; ++Frame) EXPECT_FALSE(Behavior->Update(FrameTime));
    EXPECT_EQ(Child->mCompletions, Case.Completions);
    // The item's time runs on after the child was cut short, to 3 s in both cases; the tolerance
    // takes up the rounding of thirty additions.
    EXPECT_NEAR(Item->mElapsedTime, 3.f, 1e-3f);
    // Taken out first, so that completing the behaviour has no child left to deal with.
    Behavior->mInteractionBehavior = nullptr;
    Behavior->Complete(0);
    Behavior->End();
  }
}

TEST_F(GloamAIBehaviorDialogCapableTest, AnAbortWhileALineWaitsForTheManagerTakesItBackAndLeavesTheDialogue) {
  // Eight dialogues hold the manager: the line has to wait.
  UGloamAudioDialogueManager* Dialogues = GetDialogueManager();
  ASSERT_NE(Dialogues, nullptr);
  for (INT Index = 0; Index < UGloamAudioDialogueManager::MaxActiveDialogues; ++Index)
    Dialogues->mActiveDialogues.AddItem(ConstructObject<UGloamAudioDialogue>(Dialogues));
  UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
  UWaypointDialog_TessitItem* Line = MakeTessitItem();
  ASSERT_TRUE(Behavior->PlayTessitItem(Line));
  // Held here because the abort clears the behaviour's own pointer.
  UGloamAudioDialogue* Spoken = Behavior->mCurrentDialogue;
  ASSERT_NE(Spoken, nullptr);
  EXPECT_TRUE(Dialogues->mPendingDialogues.ContainsItem(Spoken));
  EXPECT_TRUE(Behavior->IsItemPlaying(Line));
  EXPECT_EQ(Spoken->mLines(0).mSpeaker, Pawn);
  // The speaker is written into the item's line as well as the dialogue's, so playing an item
  // changes the item.
  EXPECT_EQ(Line->mLines(0).mSpeaker, Pawn) << "the item's lines name the NPC as speaker";

  Behavior->Abort();
  // Were it left pending, the manager could start the line later for an NPC that has already gone
  // from the dialogue. The listener must go with it, or the behaviour would still be told of that
  // line.
  EXPECT_FALSE(Dialogues->mPendingDialogues.ContainsItem(Spoken));
  EXPECT_FALSE(Spoken->mListeners.ContainsItem(Behavior->mDialogueListener));
  EXPECT_FALSE(Dialog->IsParticipant(Behavior));
  EXPECT_EQ(Behavior->mCurrentDialogue, nullptr);
  EXPECT_EQ(Behavior->mDialogAction, nullptr);
  // Takes the test's own eight dialogues out of the manager again.
  Dialogues->mActiveDialogues.Empty();
}

// The line starts and ends inside PlayTessitItem, which still returns TRUE: started does not mean
// still running when the call comes back.
TEST_F(GloamAIBehaviorDialogCapableTest, ASilentLineEndsAtOnceAndMarksItsItemDone) {
  UGloamAIBehaviorExecuteDialogAction* Behavior = JoinAlone();
  UWaypointDialog_TessitItem* Line = MakeTessitItem();
  ASSERT_TRUE(Behavior->PlayTessitItem(Line));
  // Nothing to post: the manager ends it as it starts it, and the behaviour lets it go.
  EXPECT_TRUE(Behavior->IsItemFinished(Line));
  // Unlike an ended sound, which keeps its slot with -1, a spoken line is let go at its end and no
  // longer counts as playing.
  EXPECT_FALSE(Behavior->IsItemPlaying(Line));
  EXPECT_EQ(Behavior->mCurrentDialogue, nullptr);
  EXPECT_FALSE(GetDialogueManager()->HasActiveDialogue());
  EXPECT_TRUE(Behavior->Update(FrameTime));
}

// Three cases differ in two conditions. Ready with a record and waiting without one start no
// child; only waiting with a record does.
TEST_F(GloamAIBehaviorDialogCapableTest, ADialogueActionWhoseHolderIsReadyOrWhoseRecordsAreEmptyStartsNoAnimation) {
  // Ready at start: its one role is filled by the NPC itself.
  SetRoles({Action});
  Pawn->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Pawn);
  Action->OwnerWaypoint.mObject = Dialog;
  auto* Alone = ConstructPooledObject<UGloamAIBehaviorExecuteDialogAction>(Pawn);
  Alone->InitForDialog(Controller, Action, nullptr);
  // A record is present, so it can only be the ready holder that keeps the animation from
  // starting.
  Alone->mRecords.AddItem(FGloamAIDialogRecord());
  EXPECT_EQ(Alone->StartDialogAction(), 1) << "the holder's answer";
  EXPECT_EQ(Alone->mOwnChild, nullptr);
  EXPECT_EQ(Manager->mPendingBehaviors.Num() + Manager->mStartedBehaviors.Num(), 0);
  Alone->Abort();

  // Not ready (a second role waits), but nothing in the record list.
  UWaypointAction_Dialog* SecondRole = MakeAction();
  // Nobody joins for the second role, so the dialog stays unready through the rest of the test.
  SetRoles({Action, SecondRole});
  auto* Waiting = ConstructPooledObject<UGloamAIBehaviorExecuteDialogAction>(Pawn);
  Waiting->InitForDialog(Controller, Action, nullptr);
  Waiting->mRecords.Empty();
  EXPECT_EQ(Waiting->StartDialogAction(), 0);
  EXPECT_FALSE(Dialog->IsReady());
  EXPECT_EQ(Waiting->mOwnChild, nullptr);
  Waiting->Abort();

  // Not ready, with records: it waits in the action's animation until the dialog is ready.
  Action->AnimationFlags = UWaypointAction_AnimationBase::ANIMFLAG_LoopList;
  auto* Animated = ConstructPooledObject<UGloamAIBehaviorExecuteDialogAction>(Pawn);
  Animated->InitForDialog(Controller, Action, nullptr);
  Animated->mRecords.AddItem(FGloamAIDialogRecord());
  // Run through the manager this time, since the waiting animation is a child behaviour that is to
  // be started as well.
  Manager->StartBehavior(Animated);
  Manager->Update(0.f);
  auto* Child = Cast<UGloamAIBehaviorCustomAnimation>(Animated->mOwnChild);
  ASSERT_NE(Child, nullptr);
  EXPECT_EQ(Child->mParentBehavior, Animated);
  auto* Condition = Cast<UWaypointActionExternalCondition>(Child->mStopCondition);
  ASSERT_NE(Condition, nullptr);
  // The child's stop condition asks the dialog itself, so the animation lasts until the dialog is
  // ready and needs no call from the parent.
  EXPECT_EQ(Condition->mHolderObject, Dialog);
  // Stopping at the end of the list would finish the wait before the others have come; the list
  // loops instead.
  EXPECT_FALSE(Child->mFlags & UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd);
  EXPECT_TRUE(Child->mFlags & UGloamAIBehaviorCustomAnimation::CANIM_LoopList) << "the action's flag bit 0";
}

TEST_F(GloamAIBehaviorDialogCapableTest, WithoutTheActionOrItsHolderNothingStartsAndNothingIsRead) {
  SetRoles({Action});
  auto* NoAction = ConstructPooledObject<UGloamAIBehaviorExecuteDialogAction>(Pawn);
  NoAction->InitForDialog(Controller, nullptr, nullptr);
  // Both cases get a record, so an empty list cannot be the reason that nothing starts.
  NoAction->mRecords.AddItem(FGloamAIDialogRecord());
  EXPECT_EQ(NoAction->StartDialogAction(), 0);
  EXPECT_EQ(NoAction->mOwnChild, nullptr);

  UWaypointAction_Dialog* NoHolder = MakeAction();
  // The action exists but leads to no dialog, so the holder has to be checked separately from the
  // action.
  NoHolder->mDialog = nullptr;
  auto* Behavior = ConstructPooledObject<UGloamAIBehaviorExecuteDialogAction>(Pawn);
  Behavior->InitForDialog(Controller, NoHolder, nullptr);
  Behavior->mRecords.AddItem(FGloamAIDialogRecord());
  EXPECT_EQ(Behavior->StartDialogAction(), 0);
  EXPECT_EQ(Behavior->mOwnChild, nullptr);
}

TEST_F(GloamAIBehaviorDialogCapableTest, ARefusedJoinCleansUpAndJoiningOnlyTakesANewActionWhileIdle) {
  // The dialog has no role for this action.
  SetRoles({MakeAction()});
  // The behaviour counts as started even though its join was refused; whether it really speaks is
  // told by IsRunningLine.
  UGloamAIBehaviorExecuteDialogAction* Refused = StartDialogBehavior(Pawn, Action);
  EXPECT_FALSE(Refused->IsRunningLine());
  EXPECT_EQ(Refused->mDialogAction, nullptr) << "refused: cleaned up";
  EXPECT_FALSE(Pawn->mDialogStatusFlags & AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog);
  // A refused behaviour does not leave the manager by itself here: it is completed and the next
  // update takes care of it.
  Refused->Complete(0);
  Manager->Update(0.f);

  UGloamAIBehaviorExecuteDialogAction* Running = JoinAlone();
  UWaypointAction_Dialog* Elsewhere = MakeAction();
  // The dialog has no role for this action either, so a join that was tried would be refused and
  // clear the action. That it still stands shows the call was turned away beforehand.
  Running->JoinDialogue(Elsewhere);
  EXPECT_EQ(Running->mDialogAction, Action) << "a running line keeps its action";
}

}  // namespace
