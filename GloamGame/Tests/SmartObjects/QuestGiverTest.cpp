// The quest giver's presence: its look at the hero within range and angle, its idle barks on a
// random timer, the barks it speaks for the bark system and what it hands to the machine of the
// interaction in progress.
#include "BarkTestSupport.h"
#include "Data/GSOConfigDataGivers.h"
#include "GSOQuestGiver.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAnimNodeHIKLookAt.h"
#include "GloamGameInfo.h"
#include "GloamNPCFaceFXComponent.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroAimTestSupport.h"
#include "UnAnimNode.h"
#include "UnRandom.h"

namespace {

// The interaction's machine: its one state records what it is offered.
struct FSeenEvents {
  TArray<const void*> Types;
  TArray<UGloamAIBarkRequest*> Barks;
  TArray<INT> MenuKinds;
  TArray<UBOOL> MenuOpened;
  TArray<DWORD> Flags;
};
// The machine builds its state through ConstructGameState, which leaves no place to pass a record
// in, so the state reaches the fixture's record through this pointer. SetUp sets it and TearDown
// clears it; an event handled outside that span would go through null.
FSeenEvents* GSeen = nullptr;

// It stays the machine's current state until the machine is stopped, because it never reports
// itself done. That lets one test send several events in a row and read them all from the same
// record.
class FRecordingState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  FRecordingState(FGameStateMachine& _Machine, QWORD) : FGameState(_Machine) {}
  UBOOL IsDone() const override { return FALSE; }
  // Type and flags are recorded for each event, barks and menus only when the cast finds an event
  // of that type. The arrays therefore don't share indices: after two bark events the first menu
  // event is MenuKinds(0) but Flags(2).
  INT HandleEvent(const FGameStateEvent& _Event) override {
    GSeen->Types.AddItem(_Event.GetEventType());
    GSeen->Flags.AddItem(_Event.mFlags);
    if (const FGloamBarkEvent* Bark = GameStateEventCast<FGloamBarkEvent>(_Event)) GSeen->Barks.AddItem(Bark->mRequest);
    if (const FGloamMenuEvent* Menu = GameStateEventCast<FGloamMenuEvent>(_Event)) {
      GSeen->MenuKinds.AddItem(Menu->mUIKind);
      GSeen->MenuOpened.AddItem(Menu->mbOpened);
    }
    // The answer differs from the 0 that the giver returns without an interaction, so a test can
    // tell that the state's own result came back through the giver.
    return 7;
  }
};

class QuestGiverTest : public FHeroAimFixture {
protected:
  static constexpr FLOAT LookAtDistance = 500.f;

  void SetUp() override {
    FHeroAimFixture::SetUp();
    // The game info is a global that other tests use too. It is kept here and put back in
    // TearDown, since the one spawned below belongs to this test's level.
    SavedGameInfo = GCurrentGameInfo;
    GSeen = &Seen;
    AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Game->BarkManager = ConstructObject<UGloamBarkManager>(Game);
    // The giver's barks are the AI's: the STAGE lets them be spoken.
    Game->AIManager = ConstructObject<UGloamAIManager>(Game);
    Game->AIManager->Stage = ConstructObject<UGloamAISTAGE>(Game->AIManager);
    GCurrentGameInfo = Game;

    // The giver stands 200 units behind the hero, facing him along +X.
    Giver = Level.Spawn<AGSOQuestGiver>(FVector(-200.f, 0.f, 90.f));
    ASSERT_TRUE(Giver);
    Mesh = ConstructObject<UGloamSkeletalMeshComponent>(Giver);
    UAnimTree* Tree = ConstructObject<UAnimTree>(Giver);
    Node = ConstructObject<UGloamAnimNodeHIKLookAt>(Giver);
    Node->NodeName = FName(TEXT("GloamHIKLookAt"));
    Tree->AddChild(Node, 1.f);
    Mesh->AnimTreeTemplate = Tree;
    FaceFX = ConstructObject<UGloamNPCFaceFXComponent>(Giver);
    // The entries' names matter: the set-up test expects the one called "Default" to become the
    // giver's mesh and "FaceFXComponent" its face.
    Giver->mComponentList.AddItem(Entry(TEXT("Default"), Mesh));
    Giver->mComponentList.AddItem(Entry(TEXT("FaceFXComponent"), FaceFX));

    Config = ConstructObject<UGSOConfigDataGiverBaseInstance>(Giver);
    Config->mLookAtDistance = LookAtDistance;
    Config->mBarkSettings.mbLookAt = 1;
    // The range of two to four seconds is what the timer tests count on. Twenty default frames of
    // half a second make ten seconds, so a running timer is sure to run out within them.
    Config->mBarkSettings.mMinDelay = 2.f;
    Config->mBarkSettings.mMaxDelay = 4.f;
    Config->mBarkSettings.mIdleBark.SetKindTwelve(1);
    Config->mBarkVoiceName = FName(TEXT("GiverVoice"));
    Giver->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Giver);
    Giver->mSystemComponent->mConfigDataInstances.AddItem(Config);
    // This comes after the component list, the configuration and the system component are filled,
    // because it looks them up, and before the lines are handed out, because it makes the bark
    // voice they are given to.
    Giver->SetupGiverComponents();
    // Its idle lines, at either level, sound until stopped.
    for (BYTE Level = 1; Level <= 2; ++Level) {
      // A copy is changed, so the configured idle bark keeps its own level. Inside this loop Level
      // is the bark's level and hides the fixture's test level of the same name.
      FGloamBarkParams Key = Config->mBarkSettings.mIdleBark;
      Key.ContextualLevel = Level;
      Lines.AddLine(Key.BuildContextKey(), Level, 0.f, Level);
    }
    Lines.GiveTo(Giver->mBarkVoice);
    ASSERT_TRUE(Lines.Start());
  }
  void TearDown() override {
    Lines.Audio.Stop();
    // Only some tests start the machine, hence the check. It has to stop while GSeen still points
    // at the record, so the pointer is cleared last.
    if (Machine.IsStarted()) Machine.Stop(FALSE);
    GCurrentGameInfo = SavedGameInfo;
    GSeen = nullptr;
  }

  static FGloamSOComponentEntry Entry(const TCHAR* _Name, UActorComponent* _Component) {
    FGloamSOComponentEntry Result;
    Result.mName = FName(_Name);
    Result.mComponent = _Component;
    return Result;
  }
  // The height equals the giver's, so distance and angle depend on X and Y alone. The location is
  // written directly, without a move or a collision check.
  void PlaceHero(FLOAT _X, FLOAT _Y) { Hero->Location = FVector(_X, _Y, 90.f); }
  // Frames of the giver's presence, long enough together for any bark delay to run out.
  void Frames(INT _Count, FLOAT _Delta = 0.5f) {
    // A frame of the game renders its audio too: the sound engine tells the lines' lengths.
    for (INT Frame = 0; Frame < _Count; ++Frame) {
      // The audio is rendered before the giver's update, so the update of a frame already meets
      // what the sound engine reported in that same frame.
      FTestBarkLines::Render(_Delta);
      Giver->UpdatePresence(_Delta);
    }
  }
  // Meant for tests that check what the interaction receives or what a running one holds back. A
  // test that only needs an interaction to be present can set the machine without starting it.
  void StartInteraction() {
    Machine.Start(FGameStateMachineDesc{&ConstructGameState<FRecordingState>}, nullptr, 1024);
    Giver->SetActiveInteraction(&Machine);
  }

  AGloamGameInfo* SavedGameInfo = nullptr;
  FTestBarkLines Lines;
  AGSOQuestGiver* Giver = nullptr;
  UGloamSkeletalMeshComponent* Mesh = nullptr;
  UGloamAnimNodeHIKLookAt* Node = nullptr;
  UGloamNPCFaceFXComponent* FaceFX = nullptr;
  UGSOConfigDataGiverBaseInstance* Config = nullptr;
  FGameStateMachine Machine;
  // Declared after the machine and so destroyed before it. Stopping the machine in TearDown keeps
  // its state from outliving the record it writes to.
  FSeenEvents Seen;
};

TEST_F(QuestGiverTest, SetUpFindsItsComponentsAndMakesItsVoice) {
  EXPECT_EQ(Giver->mMesh, Mesh);
  EXPECT_EQ(Giver->mFaceFXComponent, FaceFX);
  EXPECT_EQ(FaceFX->mFaceMesh, Mesh);
  EXPECT_EQ(Giver->mConfig, Config);
  EXPECT_EQ(Giver->GetLookAtNode(), Node);
  ASSERT_TRUE(Giver->mBarkVoice);
  EXPECT_EQ(Giver->mBarkVoice->GetFName(), FName(TEXT("GiverVoice")));
  EXPECT_EQ(Giver->mBarkVoice->GetOuter(), Giver);
  // The four values go to indices 8 to 11, which makes twelve entries: Index 0 checks entry 8 and
  // Index 3 checks entry 11.
  ASSERT_EQ(Mesh->BlendParameterTargets.Num(), 12);
  const FLOAT Expected[] = {0.009f, 0.4f, 1.f, 1.f};
  for (INT Index = 0; Index < 4; ++Index) {
    EXPECT_FLOAT_EQ(Mesh->BlendParameterTargets(8 + Index), Expected[Index]);
    EXPECT_FLOAT_EQ(Mesh->BlendParameterTimes(8 + Index), 0.4f);
  }
  // The four parameters are applied together in one go, not once for each of them.
  EXPECT_EQ(Mesh->BlendParameterApplyCount, 1);
}

// A giver with no component list and no configuration must get through each call with a plain
// negative answer and without touching a null component.
TEST_F(QuestGiverTest, AGiverWithoutItsComponentsDoesNothing) {
  AGSOQuestGiver* Bare = Level.Spawn<AGSOQuestGiver>(FVector(-200.f, 300.f, 90.f));
  ASSERT_TRUE(Bare);
  Bare->SetupGiverComponents();
  EXPECT_EQ(Bare->GetLookAtNode(), nullptr);
  EXPECT_FALSE(Bare->PlayBarkFaceFX(nullptr, FString(), nullptr));
  Bare->StopBarkFaceFX();
  Bare->StopFaceFXAnim();
  EXPECT_FALSE(Bare->CanIdleBark());
  EXPECT_FALSE(Bare->HasGiverConfigFlag());
  // Ten units in front of the bare giver, so neither range nor angle can be what keeps it silent.
  // The ten seconds passed next are longer than the delays used elsewhere, which rules out the
  // timer as well.
  PlaceHero(-190.f, 300.f);
  Bare->UpdatePresence(10.f);
  EXPECT_EQ(Bare->mPendingBark, nullptr);
}

TEST_F(QuestGiverTest, ItsConversationMayBeSkippedWhileNoMenuOfItIsOpenAndTheMenuHasTheGiver) {
  Giver->SetActiveInteraction(nullptr);
  EXPECT_FALSE(Giver->CanSkip()) << "no conversation";
  // The machine is not started here. For CanSkip it is enough that the giver has an interaction
  // set.
  Giver->SetActiveInteraction(&Machine);
  EXPECT_TRUE(Giver->CanSkip());
  Giver->GiverInteraction = ConstructObject<UGloamGiverInteraction>(Giver);
  // Opening the menu does two things that must be undone together on closing: it bars skipping and
  // it names the giver as the menu's giver.
  Giver->SetMenuPresence(TRUE);
  EXPECT_FALSE(Giver->CanSkip()) << "its menu is open";
  EXPECT_EQ(Giver->GiverInteraction->mMenuGiver, Giver);
  Giver->SetMenuPresence(FALSE);
  EXPECT_TRUE(Giver->CanSkip());
  EXPECT_EQ(Giver->GiverInteraction->mMenuGiver, nullptr);
  Giver->SetActiveInteraction(nullptr);
}

TEST_F(QuestGiverTest, TheGiverBarksOnItsTimerAndAgainOnceTheBarkEnds) {
  // A fixed seed makes the drawn delay the same in each run.
  appSrand(5);
  Giver->ResetBarkTimer();
  const FLOAT Delay = Giver->mBarkTimer;
  ASSERT_GE(Delay, 2.f);
  ASSERT_LE(Delay, 4.f);
  // Just short of the delay: nothing yet.
  Giver->UpdatePresence(Delay - 0.01f);
  EXPECT_EQ(Giver->mPendingBark, nullptr);
  // The two updates add up to a hundredth of a second more than the delay. With a delay of 3, the
  // first passes 2.99 and leaves 0.01, and the second passes 0.02 and runs it out.
  Giver->UpdatePresence(0.02f);
  UGloamAIBarkRequest* First = Giver->mPendingBark;
  ASSERT_TRUE(First);
  EXPECT_EQ(First->mRequester, Giver);
  // The giver is speaker and listener of its own idle bark, so the request needs no other
  // character nearby.
  EXPECT_EQ(First->mListener, Giver);
  EXPECT_EQ(First->GetFeedBackType(), 12);
  EXPECT_EQ(First->GetTimingType(), 1) << "the giver speaks its lines at once";
  EXPECT_EQ(Giver->mBarkVoice->CurrentRequest, First);
  // The next delay is drawn as the bark starts, not when it ends, so the timer already holds a
  // full delay while the giver speaks.
  EXPECT_GE(Giver->mBarkTimer, 2.f);

  // While it speaks the timer waits.
  const FLOAT Waiting = Giver->mBarkTimer;
  // Ten seconds pass, more than twice the longest delay. The line sounds until stopped, so the
  // bark cannot end by itself and free the timer.
  Frames(20);
  EXPECT_EQ(Giver->mPendingBark, First);
  EXPECT_FLOAT_EQ(Giver->mBarkTimer, Waiting);

  // Its end clears it, and the next one comes on the timer.
  Giver->StopBark();
  EXPECT_EQ(First->mState, UGloamBarkRequestBase::BARKSTATE_Completed);
  EXPECT_EQ(Giver->mPendingBark, nullptr);
  Frames(20);
  ASSERT_TRUE(Giver->mPendingBark);
  EXPECT_NE(Giver->mPendingBark, First);
  // Ids grow from request to request, which shows that the later bark was newly made and not the
  // first one used again.
  EXPECT_GT(Giver->mPendingBark->mId, First->mId);
}

TEST_F(QuestGiverTest, TheTimerDrawsBetweenTheDelays) {
  appSrand(11);
  for (INT Draw = 0; Draw < 50; ++Draw) {
    Giver->ResetBarkTimer();
    EXPECT_GE(Giver->mBarkTimer, 2.f);
    EXPECT_LE(Giver->mBarkTimer, 4.f);
  }
  // With equal ends the draw has no room left and must give exactly that value. This guards the
  // case where the width of the range is zero.
  Config->mBarkSettings.mMinDelay = Config->mBarkSettings.mMaxDelay = 3.f;
  Giver->ResetBarkTimer();
  EXPECT_FLOAT_EQ(Giver->mBarkTimer, 3.f);
}

TEST_F(QuestGiverTest, NoIdleBarksWithoutAMaximumDelayOrValidSettings) {
  // A maximum of zero turns idle barks off altogether; it does not mean a bark in every frame. The
  // minimum goes to zero too, so that it does not lie above the maximum.
  Config->mBarkSettings.mMaxDelay = 0.f;
  Config->mBarkSettings.mMinDelay = 0.f;
  EXPECT_FALSE(Giver->CanIdleBark());
  Frames(40);
  EXPECT_EQ(Giver->mPendingBark, nullptr);

  // The delay is made usable again first, so that the cleared feedback type is the only thing left
  // that can forbid the bark.
  Config->mBarkSettings.mMaxDelay = 1.f;
  Config->mBarkSettings.mIdleBark.FeedbackType = 0;
  EXPECT_FALSE(Giver->CanIdleBark());
  Frames(40);
  EXPECT_EQ(Giver->mPendingBark, nullptr);
}

TEST_F(QuestGiverTest, ARefusedSubmissionLeavesNoPendingBark) {
  // Without a bark manager nothing takes the request.
  GCurrentGameInfo->BarkManager = nullptr;
  // The timer runs out in these ten seconds and a bark is tried. The failed try must not stay
  // behind as pending, because a pending bark holds the timer and the giver would fall silent for
  // good.
  Frames(20);
  EXPECT_EQ(Giver->mPendingBark, nullptr);
  EXPECT_EQ(Giver->PlayGiverBark(Config->mBarkSettings.mIdleBark), nullptr);
  // Nor without the STAGE's word.
  GCurrentGameInfo->BarkManager = ConstructObject<UGloamBarkManager>(GCurrentGameInfo);
  GCurrentGameInfo->AIManager->Stage = nullptr;
  EXPECT_EQ(Giver->PlayGiverBark(Config->mBarkSettings.mIdleBark), nullptr);
  // Without the STAGE the request never enters the queue. That differs from a request without a
  // speaker, which is queued as refused and dropped by the next tick.
  EXPECT_EQ(GCurrentGameInfo->BarkManager->mRequests.Num(), 0);
}

TEST_F(QuestGiverTest, TheRangeIsADistanceComparedWithTheDistance) {
  // 200 units off is well inside a 500-unit range, though 200 squared is far above 500.
  Frames(1);
  EXPECT_TRUE(Giver->mLookingAtHero);
  EXPECT_FALSE(Node->mLookAtFlags & HIKLOOKAT_Release);

  // Just outside: no look, no bark however long he stays, and the node lets go.
  PlaceHero(-200.f + LookAtDistance + 1.f, 0.f);
  Frames(40);
  EXPECT_TRUE(Node->mLookAtFlags & HIKLOOKAT_Release);
  EXPECT_EQ(Giver->mPendingBark, nullptr);
  // After twenty seconds out of range the timer still holds at least the minimum delay, so a hero
  // who comes back is not met by a bark that ran out while he was away.
  EXPECT_GE(Giver->mBarkTimer, 2.f);

  // Just inside again: looked at.
  Node->mLookAtFlags &= ~HIKLOOKAT_Release;
  // The hero now stands at X 299, which is 499 units from the giver at -200. Two units farther, at
  // 301, he was 501 away and out of range.
  PlaceHero(-200.f + LookAtDistance - 1.f, 0.f);
  Frames(1);
  EXPECT_TRUE(Giver->mLookingAtHero);
  EXPECT_FALSE(Node->mLookAtFlags & HIKLOOKAT_Release);
}

TEST_F(QuestGiverTest, TheLookFollowsTheHeroOnlyInFrontWithinTheNodesYawLimit) {
  Node->mHeadYawLimit = 60.f;
  // Angles are taken from the giver at (-200, 0), facing +X. For (-100, 160) the offset is (100,
  // 160), about 58 degrees; for (-100, 180) it is (100, 180), about 61. Each place is within 500
  // units, so only the angle decides.
  const struct {
    FLOAT X, Y;
    bool bLooked;
  } Cases[] = {
      {0.f, 0.f, true},       // straight ahead
      {-100.f, 160.f, true},  // 58 degrees off
      {-100.f, 180.f, false}, // 61 degrees off
      {-350.f, 0.f, false},   // behind
  };
  for (const auto& Case : Cases) {
    Node->mLookAtFlags &= ~HIKLOOKAT_Release;
    // The look is forced on and the release flag cleared before each case, so what is checked
    // afterwards was done by this one frame and not left over from the case before.
    Giver->mLookingAtHero = 1;
    PlaceHero(Case.X, Case.Y);
    Frames(1);
    EXPECT_EQ(Giver->mLookingAtHero != 0, Case.bLooked) << Case.X << ", " << Case.Y;
    EXPECT_EQ((Node->mLookAtFlags & HIKLOOKAT_Release) != 0, !Case.bLooked) << Case.X << ", " << Case.Y;
  }

  // The look-at switch off: released even straight ahead.
  Config->mBarkSettings.mbLookAt = 0;
  Node->mLookAtFlags &= ~HIKLOOKAT_Release;
  Giver->mLookingAtHero = 1;
  PlaceHero(0.f, 0.f);
  Frames(1);
  EXPECT_FALSE(Giver->mLookingAtHero);
  EXPECT_TRUE(Node->mLookAtFlags & HIKLOOKAT_Release);
}

TEST_F(QuestGiverTest, TheTargetIsTheHerosHeadWhenHeHasOne) {
  const FVector Before = Node->mTarget;
  // Bone index 0 counts as having no head. The giver still looks at the hero, but the node's
  // target is left as it was.
  Hero->mHeadBoneIndex = 0;
  Frames(1);
  EXPECT_TRUE(Giver->mLookingAtHero);
  EXPECT_EQ(Node->mTarget, Before);

  USkeletalMeshComponent* HeroMesh = ConstructObject<USkeletalMeshComponent>(Hero);
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level.GetPackage());
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  // The second bone added has index 1, the one the hero's head index names below.
  Skeleton->AddBone(FName(TEXT("Head")), FName(TEXT("Root")), FVector(0.f, 0.f, 160.f));
  HeroMesh->SkeletalMesh = Skeleton;
  Hero->Mesh = HeroMesh;
  Hero->mHeadBoneIndex = 1;
  Frames(1);
  // The target is the head bone's position plus a fixed offset, so it is not the bone's origin
  // itself.
  EXPECT_EQ(Node->mTarget, HeroMesh->GetBoneMatrix(1).GetOrigin() + FVector(11.8156f, 0.f, 6.17908f));
  EXPECT_NE(Node->mTarget, Before);
}

TEST_F(QuestGiverTest, DuringAnInteractionItNeitherBarksNorLooks) {
  // One frame without an interaction first sets the look. Otherwise its absence afterwards would
  // prove nothing.
  Frames(1);
  ASSERT_TRUE(Giver->mLookingAtHero);
  StartInteraction();
  Frames(40);
  EXPECT_EQ(Giver->mPendingBark, nullptr);
  EXPECT_FALSE(Giver->mLookingAtHero);
  EXPECT_TRUE(Node->mLookAtFlags & HIKLOOKAT_Release);
}

TEST_F(QuestGiverTest, BarkNotificationsAndMenuMessagesGoToTheInteraction) {
  UGloamAIBarkRequest* Request = Giver->PlayGiverBark(Config->mBarkSettings.mIdleBark);
  ASSERT_TRUE(Request);
  // Without an interaction nothing is dispatched.
  EXPECT_EQ(Giver->OnBarkRequestEnded(Request), 0);
  // Emptied so that the indices below count only what arrives once the interaction runs. Flags and
  // Barks then start together, which is why Flags(0) belongs to Barks(0).
  Seen.Barks.Empty();
  Seen.Flags.Empty();

  StartInteraction();
  Request->Start();
  // Set by hand, so that the null found after the end shows that the notification itself cleared
  // it.
  Giver->mPendingBark = Request;
  EXPECT_EQ(Giver->OnBarkRequestEnded(Request), 7);
  EXPECT_EQ(Giver->mPendingBark, nullptr);
  ASSERT_EQ(Seen.Barks.Num(), 2);
  EXPECT_EQ(Seen.Barks(0), Request);
  EXPECT_EQ(Seen.Flags(0), 0u);

  const FBroadcastValue Kind = FBroadcastValue::MakeInteger(6);
  // The message refers to its value by pointer, so Kind has to live as long as the messages that
  // use it.
  const FBroadcastMessage Opened{BROADCAST_UIMenuOpened, 1, &Kind};
  const FBroadcastMessage Closed{BROADCAST_UIMenuClosed, 1, &Kind};
  const FBroadcastMessage Other{BROADCAST_UIMenuOpened + 7, 1, &Kind};
  Giver->OnMessage(Opened);
  Giver->OnMessage(Closed);
  Giver->OnMessage(Other);
  // Three messages were sent and two arrive: the one that neither opens nor closes a menu is not
  // passed on.
  ASSERT_EQ(Seen.MenuKinds.Num(), 2);
  EXPECT_EQ(Seen.MenuKinds(0), 6);
  EXPECT_TRUE(Seen.MenuOpened(0));
  EXPECT_FALSE(Seen.MenuOpened(1));
  EXPECT_EQ(Seen.Flags.Last(), (DWORD)FGameStateEvent::FLAG_InnermostFirst);

  // Once the interaction is over, messages are ignored again.
  Giver->SetActiveInteraction(nullptr);
  Giver->OnMessage(Opened);
  EXPECT_EQ(Seen.MenuKinds.Num(), 2);
}

TEST_F(QuestGiverTest, ItSpeaksBarksThroughItsVoiceAndFace) {
  UGloamAIBarkRequest* First = Giver->PlayGiverBark(Config->mBarkSettings.mIdleBark);
  ASSERT_TRUE(First);
  EXPECT_EQ(Giver->GetBarkVoice()->CurrentRequest, First);
  // A new bark stops the one before at once.
  UGloamAIBarkRequest* Second = Giver->PlayGiverBark(Config->mBarkSettings.mIdleBark);
  ASSERT_TRUE(Second);
  // The first request is finished by the time the second call returns, so the voice never has two
  // requests to speak.
  EXPECT_TRUE(First->IsFinished());
  EXPECT_EQ(Giver->mBarkVoice->CurrentRequest, Second);

  EXPECT_TRUE(Giver->PlayBarkFaceFX(nullptr, FString(), Second));
  EXPECT_EQ(FaceFX->mPlayingBark, Second);
  Giver->StopBarkFaceFX();
  EXPECT_FALSE(FaceFX->mbAnimPlaying);
}

TEST_F(QuestGiverTest, FlagAndRelevance) {
  // Only the bit of value 2 counts: 1 leaves it clear, while 3 contains it and so sets the answer.
  const struct {
    INT Flags;
    bool bSet;
  } Cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
  for (const auto& Case : Cases) {
    Config->mFlags = Case.Flags;
    EXPECT_EQ(Giver->HasGiverConfigFlag() != 0, Case.bSet) << Case.Flags;
  }
  EXPECT_TRUE(Giver->IsRelevantForUpdate());
  Giver->bHidden = 1;
  EXPECT_FALSE(Giver->IsRelevantForUpdate());
}

TEST_F(QuestGiverTest, ABarkRequestKeepsOnlyASpeakerAndAListenerOfTheirInterfaces) {
  FGloamBarkParams Params;
  UGloamAIBarkRequest* Spoken = Params.CreateBarkRequest(Giver, Giver);
  ASSERT_TRUE(Spoken);
  // The cast is needed because an interface is a separate base, whose address may differ from that
  // of the object.
  EXPECT_EQ(Spoken->GetRequester(), static_cast<IGloamBarkRequesterInterface*>(Giver));
  EXPECT_EQ(Spoken->mListener, Giver);
  EXPECT_EQ(Spoken->GetOuter(), Giver);
  // A package implements neither interface. The request is still made, but both places stay null
  // instead of holding an object that could not answer.
  UGloamAIBarkRequest* Nobodys = Params.CreateBarkRequest(UObject::GetTransientPackage(), UObject::GetTransientPackage());
  ASSERT_TRUE(Nobodys);
  EXPECT_EQ(Nobodys->mRequester, nullptr);
  EXPECT_EQ(Nobodys->mListener, nullptr);
  // Without a speaker it is queued refused, and the next tick cancels and drops it.
  ASSERT_TRUE(Nobodys->Submit());
  EXPECT_EQ(Nobodys->mState, UGloamBarkRequestBase::BARKSTATE_Refused);
  // A tick of no length is enough: a refused request is cancelled without waiting for time to
  // pass.
  GCurrentGameInfo->BarkManager->Tick(0.f);
  EXPECT_EQ(Nobodys->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);
  EXPECT_FALSE(GCurrentGameInfo->BarkManager->mRequests.ContainsItem(Nobodys));
}

}  // namespace
