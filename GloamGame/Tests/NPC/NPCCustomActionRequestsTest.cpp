// The requests that animate an NPC in place: an animation request, a custom action
// played clip after clip (beside other requests when it plays on the overlay), and the attack that
// plays its custom action as a request of its own and strikes once it has ended.
#include "WorldLifeTestSupport.h"

#include "GloamCustomAction.h"
#include "GloamNPCAnimRequests.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawnARAttack.h"
#include "GloamPawnARPlayCA.h"
#include "GloamPawn_NPCFocusComponent.h"
#include "GloamPawnActionRequest.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnController.h"

#include <utility>
#include <vector>

// Plays the clip it is asked for until the test ends it.
class UCustomActionRequestsTestAction : public UGloamCustomAction {
  DECLARE_CLASS(UCustomActionRequestsTestAction, UGloamCustomAction, 0, NPCCustomActionRequestsTest)

public:
  // The indices Start was given, in call order. The class never empties it, so each test compares
  // the whole history of one action.
  std::vector<INT> Played;
  // Reports a clip as started without playing anything, so the request sees it as running until
  // the test calls End.
  UBOOL Start(INT _Index) override {
    Played.push_back(_Index);
    return TRUE;
  }
  void Stop() override {
    // This call is how a request learns that its clip is over. Without an owner the end goes
    // unreported, which is why MakeAction calls SetOwner.
    if (Owner) Owner->OnCustomActionEnded(this);
  }
  // The clip played out.
  void End() { Stop(); }
};
IMPLEMENT_CLASS(UCustomActionRequestsTestAction) {}

// Records the reasons it is asked to cancel its requests with.
class ACustomActionRequestsTestNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(ACustomActionRequestsTestNPC, AGloamPawn_NPC, 0, NPCCustomActionRequestsTest)

public:
  NOT_REFLECTED std::vector<std::pair<UGloamPawnActionRequest*, INT>> Cancels;
  // The pair is stored before the base call, so a cancel made from inside that call lands after
  // the one that caused it. The attack's cancel test depends on this order: attack first, swing
  // second.
  void CancelActionRequest(UGloamPawnActionRequest* _Request, INT _Reason) override {
    Cancels.emplace_back(_Request, _Reason);
    AGloamPawn_NPC::CancelActionRequest(_Request, _Reason);
  }
};
IMPLEMENT_CLASS(ACustomActionRequestsTestNPC) {}

// Starts a game and spawns one NPC whose requests move only when a test calls Frame. The helpers
// build an action and queue a request for it, and the recording classes above show what the
// request did.
class NPCCustomActionRequestsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The two test classes have to be registered before the game starts and the NPC is spawned
    // from one of them.
    UObject::StaticRegisterNativePackage(TEXT("NPCCustomActionRequestsTest"), [](FNativePackageContents& P) {
      P.Class<UCustomActionRequestsTestAction>();
      P.Class<ACustomActionRequestsTestNPC>();
    });
    Game = StartGame();
    // A failed ASSERT leaves only this function, so a derived SetUp has to check for the failure
    // itself before it uses NPC.
    ASSERT_NE(Game, nullptr);
    NPC = Cast<ACustomActionRequestsTestNPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                              ACustomActionRequestsTestNPC::StaticClass(),
                                                              AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
  }
  // Played clip by clip (the one-entry mode); _OverlayClip plays on the overlay node (-1: none).
  UCustomActionRequestsTestAction* MakeAction(INT _Clips, INT _OverlayClip = -1) {
    auto* Action = ConstructObject<UCustomActionRequestsTestAction>(NPC);
    Action->SetOwner(NPC);
    // With this mode the request asks for one clip at a time and in index order, whatever the name
    // suggests: three entries give 0, 1, 2 in the first test.
    Action->PlayMode = CUSTOMACTION_ModeRandom;
    for (INT i = 0; i < _Clips; ++i) {
      FCustomActionAnim Anim;
      Anim.AnimName = FName(TEXT("Clip"), i + 1);
      // With the default of -1 no index matches and every clip is full body. MakeAction(2, 1)
      // makes clip 0 full body and clip 1 overlay.
      Anim.Node = i == _OverlayClip ? CANODE_Overlay : CANODE_FullBody;
      Action->Anims.AddItem(Anim);
    }
    return Action;
  }
  // Only queues the request; it becomes active in a later Frame. The check is an EXPECT because a
  // function that returns a value cannot use ASSERT.
  UGloamPawnARPlayCA* Play(UGloamCustomAction* _Action, UBOOL _bLoop) {
    auto* Request = ConstructObject<UGloamPawnARPlayCA>(NPC);
    Request->SetCustomAction(_Action);
    Request->SetLoop(_bLoop);
    EXPECT_TRUE(Request->Queue(NPC));
    return Request;
  }
  // One update of 0.1 seconds. Queued requests start here, and a clip that has ended is acted on
  // here, so tests call it after each change. The blend test also counts on the 0.1.
  void Frame() { NPC->UpdateActionRequests(0.1f); }

  AWorldLifeTestGameInfo* Game = nullptr;
  ACustomActionRequestsTestNPC* NPC = nullptr;
};

TEST_F(NPCCustomActionRequestsTest, AClipByClipActionPlaysItsClipsInTurnAndLoopsOnlyWhenAsked) {
  for (const UBOOL bLoop : {TRUE, FALSE}) {
    // A new action each round starts with an empty Played, so the two histories don't mix.
    UCustomActionRequestsTestAction* Action = MakeAction(3);
    UGloamPawnARPlayCA* Request = Play(Action, bLoop);
    Frame();
    // The Frame above started clip 0. Each pass ends the current clip, and the next Frame starts
    // the following one: clip 1, then clip 2, then clip 0 again when looping or completion when
    // not.
    for (INT Clip = 0; Clip < 3; ++Clip) {
      ASSERT_TRUE(Request->IsActive()) << "loop " << bLoop << ", clip " << Clip;
      Action->End();
      Frame();
    }
    if (bLoop) {
      EXPECT_EQ(Action->Played, (std::vector<INT>{0, 1, 2, 0}));
      EXPECT_TRUE(Request->IsActive());
      // A looping request doesn't finish by itself, so it is cancelled before the next round
      // queues another one on the same NPC.
      Request->Cancel(0);
    } else {
      EXPECT_EQ(Action->Played, (std::vector<INT>{0, 1, 2}));
      EXPECT_FALSE(Request->IsActive()) << "it completed after its last clip";
      EXPECT_FALSE(Request->IsStopped()) << "completed, not cancelled";
    }
  }
}

TEST_F(NPCCustomActionRequestsTest, AnOverlayClipRunsBesideABlockingRequestAndAFullBodyOneWaits) {
  // The blocking request that the messages call the walk is a UGloamPawnARBark. It has to be
  // active before the other two are queued, or there would be nothing for them to wait for or run
  // beside.
  auto* Walk = ConstructObject<UGloamPawnARBark>(NPC);
  ASSERT_TRUE(Walk->Queue(NPC));
  Frame();
  ASSERT_TRUE(Walk->IsActive());
  // Clip 0 is full body and only clip 1 is overlay, so one overlay entry is enough to let the
  // whole request run beside others.
  UGloamPawnARPlayCA* Layered = Play(MakeAction(2, 1), FALSE);
  UGloamPawnARPlayCA* FullBody = Play(MakeAction(2), FALSE);
  Frame();
  EXPECT_TRUE(Layered->IsActive()) << "it runs beside the walk";
  EXPECT_TRUE(Walk->IsActive());
  EXPECT_TRUE(FullBody->IsQueued()) << "it waits for the walk";
  Walk->Complete();
  // Both running requests are taken away before the update, so the full-body one has nothing left
  // to wait for.
  Layered->Cancel(0);
  Frame();
  EXPECT_TRUE(FullBody->IsActive());
}

TEST_F(NPCCustomActionRequestsTest, PausingWaitsForTheClipAndRestartingLeavesAStartingRequestAlone) {
  UCustomActionRequestsTestAction* Action = MakeAction(1);
  auto* Request = ConstructObject<UGloamPawnARPlayCA>(NPC);
  Request->SetCustomAction(Action);
  // A request that was never queued is already pending, and restarting keeps it so.
  EXPECT_EQ(Request->RestartAnim(), UGloamPawnARPlayCA::PLAYCA_Pending);
  // Sets the state by hand to that of a request about to start a clip, which the test could not
  // otherwise hold still between two updates.
  Request->mPlayState = UGloamPawnARPlayCA::PLAYCA_StartClip;
  // The pause is remembered rather than applied: the state stays at PLAYCA_StartClip until a Frame
  // has started the clip, and only then becomes PLAYCA_Paused.
  Request->SetPaused(TRUE);
  EXPECT_EQ(Request->mPlayState, UGloamPawnARPlayCA::PLAYCA_StartClip) << "nothing plays yet";
  EXPECT_EQ(Request->RestartAnim(), UGloamPawnARPlayCA::PLAYCA_StartClip);
  ASSERT_TRUE(Request->Queue(NPC));
  Frame();
  EXPECT_EQ(Request->mPlayState, UGloamPawnARPlayCA::PLAYCA_Paused) << "paused once its clip plays";
  // The clip ends during the pause. The request must keep that fact, because no second end will
  // come to complete it after the pause.
  Action->End();
  Frame();
  EXPECT_EQ(Request->mPlayState, UGloamPawnARPlayCA::PLAYCA_Paused) << "a paused request waits";
  Request->SetPaused(FALSE);
  // Lifting the pause changes the state at once, without an update. Acting on the clip's end still
  // takes the next Frame.
  EXPECT_EQ(Request->mPlayState, UGloamPawnARPlayCA::PLAYCA_Playing);
  Frame();
  EXPECT_FALSE(Request->IsActive()) << "the clip had ended: it completes";
  EXPECT_EQ(Request->RestartAnim(), UGloamPawnARPlayCA::PLAYCA_Pending) << "a finished request starts again";
}

// An action that holds the head suspends the head channel once for its whole run, whatever its
// number of clips, and gives it back once when it ends.
TEST_F(NPCCustomActionRequestsTest, AnActionThatHoldsTheHeadSuspendsItsChannelOnceForAllItsClips) {
  UGloamPawn_NPCFocusManagementComponent* Focus = NPC->GetFocusManager();
  ASSERT_NE(Focus, nullptr);
  UCustomActionRequestsTestAction* Action = MakeAction(2);
  // The flag is set on the action although the request class defines it, and it is in place before
  // the request starts. The OR keeps the flags the action already has.
  Action->Flags |= UGloamPawnARPlayCA::CUSTOMACTION_HoldsHeadFocus;
  UGloamPawnARPlayCA* Request = Play(Action, FALSE);
  Frame();
  EXPECT_TRUE(Focus->IsChannelSuspended(NPCFOCUS_Head));
  Action->End();
  Frame();
  ASSERT_TRUE(Request->IsActive()) << "its second clip";
  // Suspending once per clip would give 2 here, and a single release at the end would then leave
  // the head suspended.
  EXPECT_EQ(Focus->mChannels[NPCFOCUS_Head].mSuspendCount, 1);
  Action->End();
  Frame();
  EXPECT_FALSE(Request->IsActive());
  EXPECT_FALSE(Focus->IsChannelSuspended(NPCFOCUS_Head));
}

TEST_F(NPCCustomActionRequestsTest, WithoutAnActionToPlayTheRequestCompletesAtOnce) {
  // SetCustomAction is never called, so the request has no action. One Frame must take it out of
  // the queue and complete it, without counting it as stopped.
  auto* Request = ConstructObject<UGloamPawnARPlayCA>(NPC);
  ASSERT_TRUE(Request->Queue(NPC));
  Frame();
  EXPECT_FALSE(Request->IsActive());
  EXPECT_FALSE(Request->IsQueued());
  EXPECT_FALSE(Request->IsStopped());
}

// Adds a hero within reach and an attack whose table entry is a one-clip swing. The attack
// instance is shared by all attacks of a test, so its use count and cooldown carry over from one
// to the next.
class NPCAttackRequestTest : public NPCCustomActionRequestsTest {
protected:
  void SetUp() override {
    NPCCustomActionRequestsTest::SetUp();
    // An ASSERT that failed in the base SetUp does not stop this one, and the next line reads NPC.
    if (HasFatalFailure()) return;
    // The hero stands 100 units along +X, inside the range and reach of 200 set below. The zero
    // rotation given to the NPC makes it face him.
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(NPC->Location + FVector(100.f, 0.f, 0.f), 34.f, 86.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    ASSERT_TRUE(Hero->mHealthComponent);
    NPC->mHero = Hero;
    NPC->Rotation = FRotator(0, 0, 0);
    auto* Definition = ConstructObject<UGloamNPCAttack>(NPC);
    Definition->mMaxRange = 200.f;
    Definition->mMeleeReach = 200.f;
    Definition->mDamage = 10.f;
    Definition->mCooldown = 1.5f;
    Definition->mMaxUses = 4;
    // Index 1 picks Swing, since entry 0 of the table is null. The table has two entries, so -1
    // and 2 are the nearest indices outside it.
    Definition->mActionIndex = 1;
    Instance = ConstructObject<UGloamNPCAttackInstance>(NPC);
    Instance->mAttack = Definition;
    NPC->mAttacks.AddItem(Instance);
    // With a single clip, one call to End finishes the whole swing.
    Swing = MakeAction(1);
    NPC->mAnimationTable.AddItem(nullptr);
    NPC->mAnimationTable.AddItem(Swing);
  }
  // Starts the attack through Execute, not Queue. The target and the instance are filled in first
  // because the request works from them.
  UGloamPawnARAttack* Attack() {
    auto* Request = ConstructObject<UGloamPawnARAttack>(NPC);
    Request->mTarget = Hero;
    Request->mAttackInstance = Instance;
    EXPECT_TRUE(Request->Execute(NPC));
    return Request;
  }

  AGloamPawn_Hero* Hero = nullptr;
  UGloamNPCAttackInstance* Instance = nullptr;
  UCustomActionRequestsTestAction* Swing = nullptr;
};

TEST_F(NPCAttackRequestTest, TheAttackPlaysItsSwingThenHitsOnceCountsAUseAndCoolsDown) {
  // Only a drop below this value is checked, so the test doesn't fix how much of mDamage reaches
  // the hero.
  const FLOAT Health = Hero->mHealthComponent->mHealth;
  UGloamPawnARAttack* Request = Attack();
  Frame();
  ASSERT_NE(Request->mSubRequest, nullptr);
  EXPECT_TRUE(Request->mSubRequest->IsActive()) << "the swing plays beside the attack";
  EXPECT_EQ(Request->mSubRequest->mAnimation, Swing) << "the table entry of the attack's index";
  EXPECT_EQ(Swing->Played.size(), 1u);
  Frame();
  EXPECT_FLOAT_EQ(Hero->mHealthComponent->mHealth, Health) << "no blow while the swing plays";
  Swing->End();
  // Two updates leave room for the swing's request to complete and for the attack to strike and
  // finish. The test doesn't say which of them lands the blow.
  Frame();
  Frame();
  EXPECT_LT(Hero->mHealthComponent->mHealth, Health);
  EXPECT_FALSE(Request->IsActive());
  EXPECT_EQ(Instance->mUseCount, 1) << "one use, whatever ends the run";
  EXPECT_FLOAT_EQ(Instance->mCooldownRemaining, 1.5f);
  EXPECT_EQ(NPC->mCurrentAttack, Instance);
  EXPECT_FLOAT_EQ(NPC->mAttackRatio, 0.f);
  // No listener may be left on the NPC after the attack, whether it completes as here or is
  // cancelled.
  EXPECT_EQ(NPC->mActionRequestListeners.Num(), 0);
}

TEST_F(NPCAttackRequestTest, AnIndexOutsideTheTablePlaysNothingAndTheBlowFallsAtOnce) {
  // One index below the table, the first one past its two entries, and one far past it.
  for (const INT Index : {-1, 2, 1000}) {
    Instance->mAttack->mActionIndex = Index;
    // The previous round used the same instance and left its cooldown running, so it is cleared to
    // start each round alike.
    Instance->mCooldownRemaining = 0.f;
    // Read again each round, because the earlier blows have already lowered it.
    const FLOAT Health = Hero->mHealthComponent->mHealth;
    UGloamPawnARAttack* Request = Attack();
    Frame();
    Frame();
    EXPECT_EQ(Request->mSubRequest, nullptr) << Index;
    EXPECT_FALSE(Request->IsActive()) << Index;
    EXPECT_LT(Hero->mHealthComponent->mHealth, Health) << Index;
    EXPECT_TRUE(Swing->Played.empty()) << Index;
  }
}

TEST_F(NPCAttackRequestTest, CancellingTheAttackCancelsItsSwingWithTheSameReason) {
  for (const INT Reason : {0, 1, 3}) {
    UGloamPawnARAttack* Request = Attack();
    Frame();
    // Kept in a local because cancelling the attack clears mSubRequest, and the swing is still
    // examined afterwards.
    UGloamPawnARPlayCA* Sub = Request->mSubRequest;
    ASSERT_NE(Sub, nullptr);
    // Leaves only this round's cancels in the list, so a size of 2 means that each request was
    // cancelled exactly once.
    NPC->Cancels.clear();
    Request->Cancel(Reason);
    ASSERT_EQ(NPC->Cancels.size(), 2u) << Reason;
    EXPECT_EQ(NPC->Cancels[0], std::make_pair(static_cast<UGloamPawnActionRequest*>(Request), Reason));
    EXPECT_EQ(NPC->Cancels[1], std::make_pair(static_cast<UGloamPawnActionRequest*>(Sub), Reason));
    EXPECT_FALSE(Sub->IsActive());
    EXPECT_EQ(Request->mSubRequest, nullptr);
    EXPECT_EQ(NPC->mActionRequestListeners.Num(), 0);
  }
  // Three rounds on one instance give three uses, which stays under the limit of 4 set in SetUp.
  EXPECT_EQ(Instance->mUseCount, 3) << "a cancelled attack is spent all the same";
}

TEST_F(NPCAttackRequestTest, ABlendOfNoDurationIsInAtOnce) {
  for (const FLOAT Duration : {0.f, 0.25f}) {
    UGloamPawnARAttack* Request = Attack();
    Frame();
    UGloamPawnARPlayCA* First = Request->mSubRequest;
    ASSERT_NE(First, nullptr);
    // Something outside the request asks for the blend once it runs; the swing waits for it.
    NPC->mQueuedActionRequests.RemoveItem(First);
    // With the swing out of both the queued and the active list, the next update works on the
    // attack without it.
    NPC->mActiveActionRequests.RemoveItem(First);
    Request->mAttackFlags |= UGloamPawnARAttack::ATTACKREQ_BlendIn;
    Request->mBlendDuration = Duration;
    NPC->UpdateActionRequests(0.1f);
    if (Duration == 0.f) {
      EXPECT_FLOAT_EQ(NPC->mAttackRatio, 1.f) << "no division by a zero blend";
      // The blend is finished in that one update, so its flag is cleared as well.
      EXPECT_FALSE(Request->mAttackFlags & UGloamPawnARAttack::ATTACKREQ_BlendIn);
    } else {
      // One update of 0.1 over a blend of 0.25 gives 0.1 / 0.25 = 0.4. That is short of 1, so the
      // flag stays set.
      EXPECT_FLOAT_EQ(NPC->mAttackRatio, 0.4f);
      EXPECT_TRUE(Request->mAttackFlags & UGloamPawnARAttack::ATTACKREQ_BlendIn);
    }
    Request->Cancel(0);
  }
}

TEST_F(NPCCustomActionRequestsTest, AnAnimationRequestCompletesOnceItsAnimationIsDone) {
  auto* Request = ConstructObject<UGloamPawnARAnimActionRequest>(NPC);
  EXPECT_TRUE(Request->IsAnimationDone()) << "nothing to play";
  // A local that both requests below only point to. It has to outlive them as they run, and the
  // test changes its state directly to play the part of the animation.
  FGloamNPCAnimRecordRequest Animation;
  Request->mAnimRequest = &Animation;
  ASSERT_TRUE(Request->QueueOn(NPC));
  EXPECT_FALSE(Request->IsAnimationDone()) << "queued";
  Frame();
  EXPECT_EQ(Animation.mState, NPCANIMREQ_Running) << "run through the pawn's holder";
  EXPECT_TRUE(Request->IsActive());
  // However many updates pass, the request stays active while its record says running.
  Frame();
  EXPECT_TRUE(Request->IsActive());
  // Ending already counts as done; the request doesn't wait for the record to become idle.
  Animation.mState = NPCANIMREQ_Ending;
  Frame();
  EXPECT_FALSE(Request->IsActive()) << "completed";

  // Cancelled, it stops its animation.
  auto* Cancelled = ConstructObject<UGloamPawnARAnimActionRequest>(NPC);
  Cancelled->mAnimRequest = &Animation;
  // The record still holds the state the first request left. Queueing and one Frame bring it back
  // to running, so a used record can be played again.
  ASSERT_TRUE(Cancelled->QueueOn(NPC));
  Frame();
  ASSERT_EQ(Animation.mState, NPCANIMREQ_Running);
  Cancelled->Cancel(1);
  // Cancel stops the animation directly, with no update in between.
  EXPECT_EQ(Animation.mState, NPCANIMREQ_Idle);
  EXPECT_FALSE(Cancelled->IsActive());
}
