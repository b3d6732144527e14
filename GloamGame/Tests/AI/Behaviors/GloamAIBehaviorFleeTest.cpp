// The flee behaviour of a civilian in a room with other NPCs: the area cleared, the stimuli that
// make it give up running to its ally, the ally it will not call, the flee paths it refuses and
// the NPC that bumps into it while it pleads or cowers.
#include "Behaviors/GloamAIBehaviorDontHurtMe.h"
#include "Behaviors/GloamAIBehaviorFlee.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorKnockBack.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "BystanderBehaviorTestSupport.h"
#include "GloamAIContainerManager.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamBarkParams.h"
#include "GloamKynapseRoom.h"
#include "UnObjPackage.h"

namespace {

using FFlee = UGloamAIBehaviorFlee;
constexpr INT FleeRoomId = 7;
constexpr FLOAT FleeFrame = 0.1f;

class GloamAIBehaviorFleeTest : public FBystanderFixture {
protected:
  // The room and the pawn's place in it are set before the registry is rebuilt, so that the
  // rebuild finds them. The area-cleared knowledge is kept at hand for the test that sets it.
  void SetUp() override {
    FBystanderFixture::SetUp();
    Game->AIManager->mRoomLookup = ConstructObject<UGloamRoomSystem>(Game);
    Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    ASSERT_TRUE(Room);
    Room->mRoomId = FleeRoomId;
    Join(Pawn);
    GetSpatializationRegistry().Rebuild(GWorld);
    Cleared = File<UGAIK_Bool>(TEXT("AreaCleared"));
  }
  // Membership is stored twice, in the room's list of actors and as the room id on the pawn.
  // Setting only one would leave the two contradicting each other.
  void Join(AGloamPawn_NPC* _NPC) {
    Room->mActors.AddItem(_NPC);
    _NPC->mCurrentRoomId = FleeRoomId;
  }
  // Adds another NPC to the civilian's room at the given alert level. The spawn is checked with
  // EXPECT and an early return because a fatal assertion cannot be used in a function that returns
  // a value.
  AGloamPawn_NPC* AddNPC(const FVector& _Location, BYTE _Level = 1, FRotator _Rotation = FRotator(0, 0, 0)) {
    auto* Other = Cast<AGloamPawn_NPC>(Level.SpawnPawn(_Location, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
    EXPECT_NE(Other, nullptr);
    if (!Other) return nullptr;
    Other->SetRotation(_Rotation);
    Other->mContainerManager = ConstructObject<UGloamAIContainerManager>(Other);
    Other->mContainerManager->mCurrentContainer = _Level;
    Join(Other);
    return Other;
  }
  // The level has to be reported before the behaviour starts, since the first update already
  // decides by it. One update is included, so callers see the state after that first decision.
  FFlee* Run(BYTE _Level = 1) {
    Controller->mReportedContainer = _Level;
    FFlee* Flee = Take<FFlee>();
    Manager->StartBehavior(Flee);
    Manager->Update(FleeFrame);
    return Flee;
  }
  // The state the machine stands in or waits to enter.
  static INT Heading(const FFlee* _Flee) {
    // While a sub-behaviour is letting go, the machine stands in a waiting state and the target is
    // held in mPendingState. Comparing GetState alone would miss a change that has been decided
    // but not yet made.
    const INT State = _Flee->GetState();
    return State == UGloamAIBehaviorFSM::WaitForSubBehavior ? _Flee->mPendingState : State;
  }
  // Hands the event straight to the behaviour. The tests run an update before they read the count.
  void Stimulate(FFlee* _Flee, BYTE _Type, const FVector& _Location) {
    UGloamAIEventStimulus* Event = ConstructObject<UGloamAIEventStimulus>(Pawn);
    Event->mType = _Type;
    Event->mLocation = _Location;
    _Flee->HandleStimulusEvent(Event);
  }
  // Runs the machine until it stands in the state (at most a few frames).
  UBOOL RunUntil(FFlee* _Flee, INT _State) {
    // Eight updates of 0.1 seconds are the limit, so a state that is not reached gives FALSE
    // instead of an endless loop.
    for (INT i = 0; i < 8 && _Flee->GetState() != _State; ++i) Manager->Update(FleeFrame);
    return _Flee->GetState() == _State;
  }

  AGloamKynapseRoom* Room = nullptr;
  UGAIK_Bool* Cleared = nullptr;
};

TEST_F(GloamAIBehaviorFleeTest, AnAreaAlreadyClearedEndsItAtTheFirstUpdateSucceeded) {
  AddNPC(FVector(1000.f, 0.f, 100.f));
  // Set before the behaviour starts, so that the very first update finds the area cleared although
  // an ally is there to run to.
  Cleared->SetValue(TRUE);
  FFlee* Flee = Run();
  EXPECT_EQ(Flee->GetState(), FFlee::FLEE_Finish);
  EXPECT_TRUE(Flee->IsSucceeded());
  EXPECT_EQ(Flee->MoveBehavior, nullptr) << "no run to the ally was started";
}

// With a maximum of 3, the first three near stimuli are counted while the NPC keeps running to its
// ally. The fourth makes it give up, and the count goes back to 0.
TEST_F(GloamAIBehaviorFleeTest, TheStimulusAfterMaxNearStimuliGivesUpTheAllyForAFleePath) {
  // The hero stands right by the NPC: a flee path that finds nothing ends in pleading, where the
  // decision (no knowledge at this level) would have it cower.
  Hero->SetLocation(FVector(50.f, 0.f, 100.f));
  AGloamPawn_NPC* Ally = AddNPC(FVector(1000.f, 0.f, 100.f));
  FFlee* Flee = Run();
  ASSERT_EQ(Flee->MaxNearStimuli, 3);
  ASSERT_EQ(Flee->GetState(), FFlee::FLEE_ToAlly);
  ASSERT_EQ(Flee->Ally, Ally);

  // Far ones and other kinds do not count.
  Stimulate(Flee, 28, FVector(300.f, 0.f, 100.f));
  Stimulate(Flee, 29, FVector(10.f, 0.f, 100.f));
  Manager->Update(FleeFrame);
  EXPECT_EQ(Flee->NearStimulusCount, 0);

  const BYTE Kinds[] = {28, 30, 38};
  for (INT i = 0; i < 3; ++i) {
    // The height of 500 does not keep these from counting as near, so a large difference in height
    // alone does not rule a stimulus out.
    Stimulate(Flee, Kinds[i], FVector(60.f, 60.f, 500.f));
    Manager->Update(FleeFrame);
    EXPECT_EQ(Flee->NearStimulusCount, i + 1);
    EXPECT_EQ(Heading(Flee), FFlee::FLEE_ToAlly);
  }
  Stimulate(Flee, 28, FVector(-20.f, 0.f, 100.f));
  Manager->Update(FleeFrame);
  EXPECT_EQ(Flee->NearStimulusCount, 0);
  EXPECT_TRUE(RunUntil(Flee, FFlee::FLEE_Plead)) << "state " << Flee->GetState();
}

// A refused call is asked again at each update: the refused request is kept and the next bark is
// made in it, from a new request's values, instead of in another object.
TEST_F(GloamAIBehaviorFleeTest, ARefusedBarkRequestIsRemadeInPlaceForTheNextBark) {
  FFlee* Flee = Take<FFlee>();
  FGloamBarkParams Scream;
  Scream.FeedbackType = 8;
  ASSERT_FALSE(Flee->TryHandleBark(Scream)) << "no bark manager here: every submit is refused";
  UGloamAIBarkRequest* Spare = Flee->SpareBarkRequest;
  ASSERT_NE(Spare, nullptr);
  EXPECT_EQ(Flee->mBarkRequest, nullptr);
  // The request does not hold the feedback type it was asked with: the bark was given 8 and its
  // params contain 13.
  EXPECT_EQ(Spare->Params.FeedbackType, 13);
  // These fields are filled with leftovers on purpose. After the second bark they must be back at
  // a new request's values, which shows that the reused object was reset.
  Spare->DisturbanceId = 5;
  Spare->Flags = UGloamAIBarkRequest::BARKFLAG_HadDisturbance;
  Spare->mState = UGloamBarkRequestBase::BARKSTATE_Refused;
  Spare->mDuration = 2.f;

  FGloamBarkParams Report;
  Report.FeedbackType = 3;
  EXPECT_FALSE(Flee->TryHandleBark(Report));
  // The same pointer as before shows that the refused request was reused, so repeated refusals do
  // not pile up objects.
  EXPECT_EQ(Flee->SpareBarkRequest, Spare);
  EXPECT_EQ(Spare->DisturbanceId, 0);
  EXPECT_EQ(Spare->Flags, 0u);
  EXPECT_EQ(Spare->mState, UGloamBarkRequestBase::BARKSTATE_Waiting);
  EXPECT_EQ(Spare->mDuration, 0.f);
  EXPECT_EQ(Spare->Params.PriorityType, 3);
  EXPECT_EQ(Spare->GetListener(), Flee);
  EXPECT_EQ(Spare->GetOuter(), Pawn);
}

// An ally is passed over only when both conditions hold: it is at level 4 and it knows the
// disturbance. The other two cases each lack one of them, and the ally is still used.
TEST_F(GloamAIBehaviorFleeTest, AnAlertedAllyThatKnowsTheDisturbanceIsNotCalled) {
  struct FCase {
    BYTE AllyLevel;
    UBOOL bKnows;
    UBOOL bUsed;
  };
  const FCase Cases[] = {{4, TRUE, FALSE}, {4, FALSE, TRUE}, {2, TRUE, TRUE}};
  UGloamAIDisturbance* Disturbance = ConstructObject<UGloamAIDisturbance>(Pawn);
  UGAIK_Disturbance* Alert = File<UGAIK_Disturbance>(TEXT("AlertDisturbance"));
  Alert->mDisturbance = Disturbance;
  Alert->mRoomID = FleeRoomId;
  for (const FCase& Case : Cases) {
    AGloamPawn_NPC* Ally = AddNPC(FVector(1000.f, 0.f, 100.f), Case.AllyLevel);
    if (Case.bKnows) Disturbance->AddKnowledge(Ally, ConstructObject<UGAIK_Disturbance>(Ally));
    FFlee* Flee = Run(4);
    EXPECT_EQ(Flee->Knowledge, Alert);
    Manager->Update(FleeFrame);
    EXPECT_EQ(Heading(Flee) == FFlee::FLEE_ToAlly, Case.bUsed) << INT(Case.AllyLevel) << " " << Case.bKnows;
    // The behaviour is destroyed first and the ally then leaves the room, so that the next case
    // can only find its own ally.
    Manager->DestroyAllBehaviors();
    Room->mActors.RemoveItem(Ally);
    Ally->Destroy();
  }
}

TEST_F(GloamAIBehaviorFleeTest, AFleePathMustEndBeyondNineTenthsOfTheInnerDistance) {
  FFlee* Flee = Take<FFlee>();
  const FVector Start = Pawn->Location;
  // The boundary itself is refused. A path must end farther away than this limit, so one unit more
  // is accepted, while exactly the limit and one unit less are not.
  const FLOAT Limit = 0.9f * Flee->InnerDistance;
  struct FCase {
    TArray<FVector> Points;
    UBOOL bAccepted;
  };
  auto PathTo = [&](FLOAT _Distance) {
    TArray<FVector> Points;
    // The points run from the far end back to the start, so index 0 is where the flight would end.
    Points.AddItem(Start + FVector(0.f, _Distance, 0.f));
    Points.AddItem(Start);
    return Points;
  };
  // A path that consists of the start alone ends at distance zero and is refused like an empty
  // one.
  TArray<FVector> StartOnly;
  StartOnly.AddItem(Start);
  const FCase Cases[] = {{PathTo(Limit), FALSE}, {PathTo(Limit + 1.f), TRUE}, {PathTo(Limit - 1.f), FALSE},
                         {StartOnly, FALSE}, {TArray<FVector>(), FALSE}};
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Flee->AcceptsFleePath(Case.Points), Case.bAccepted)
        << Case.Points.Num() << " points, " << (Case.Points.Num() ? (Case.Points(0) - Start).Size() : 0.f);
  }
}

TEST_F(GloamAIBehaviorFleeTest, ABumpWhilePleadingEndsThePleadingAndOnlyThenKnocksBack) {
  Hero->SetLocation(FVector(50.f, 0.f, 100.f));
  // Paired with another: never taken for an ally, yet it bumps into the NPC.
  AGloamPawn_NPC* Walker = AddNPC(FVector(600.f, 0.f, 100.f), 1, FRotator(0, 32768, 0));
  Walker->mPairedStates[0] = Walker->mPairedStates[1] = 1;
  // A pleading that loops until it is stopped.
  Pawn->mAnimationTable.AddItem(nullptr);
  Pawn->mAnimationTable.AddItem(ConstructObject<UHeldTestAnimation>(Pawn));
  // The pleading's settings are changed on the class default object, which is shared beyond this
  // test. They are changed before the pleading is created so that it takes them over.
  auto* Defaults = UGloamAIBehaviorDontHurtMe::StaticClass()->GetDefaultObject<UGloamAIBehaviorDontHurtMe>();
  struct FRestore {
    UGloamAIBehaviorDontHurtMe* Defaults;
    BYTE LoopAnimID;
    FLOAT LoopDuration;
    // The destructor puts the old values back even when a failed assertion leaves the test early.
    ~FRestore() {
      Defaults->mLoopAnimID = LoopAnimID;
      Defaults->mLoopDuration = LoopDuration;
    }
  } Restore{Defaults, Defaults->mLoopAnimID, Defaults->mLoopDuration};
  Defaults->mLoopAnimID = 1;
  Defaults->mLoopDuration = 100.f;
  FFlee* Flee = Run();
  EXPECT_EQ(Flee->Ally, nullptr);
  // Forces the machine onto a flee path. With the hero this close none is found, and that leads to
  // the pleading the test needs.
  Flee->ChangeState(FFlee::FLEE_FleePath, TRUE);
  ASSERT_TRUE(RunUntil(Flee, FFlee::FLEE_Plead));
  Manager->Update(FleeFrame);
  UGloamAIBehaviorDontHurtMe* Plead = Flee->DontHurtMeBehavior;
  ASSERT_NE(Plead, nullptr);
  ASSERT_FALSE(Plead->IsEnded());

  // Close, but walking away from it: no bump.
  Walker->SetRotation(FRotator(0, 0, 0));
  Walker->SetLocation(FVector(60.f, 0.f, 100.f));
  Manager->Update(FleeFrame);
  EXPECT_FALSE(Plead->IsEnded());

  // A yaw of 32768 is half a turn. The walker stands on the positive X side and now faces back
  // along X toward the NPC, which makes its closeness a bump.
  Walker->SetRotation(FRotator(0, 32768, 0));
  Manager->Update(FleeFrame);
  EXPECT_TRUE(Plead->IsEnded());
  EXPECT_EQ(Flee->KnockBackBehavior, nullptr) << "no knock-back while the pleading lets go";
  // The pleading has been told to end but needs a few updates to let go, and the knock-back starts
  // only after that.
  for (INT i = 0; i < 3 && !Flee->KnockBackBehavior; ++i) Manager->Update(FleeFrame);
  UGloamAIBehaviorKnockBack* KnockBack = Flee->KnockBackBehavior;
  ASSERT_NE(KnockBack, nullptr);
  ASSERT_NE(KnockBack->mOverrideEvent, nullptr);
  EXPECT_EQ(KnockBack->mOverrideEvent->mType, 61);
  EXPECT_EQ(KnockBack->mOverrideEvent->mSource, Walker);
  // The hit normal points along negative X, the way the walker is facing.
  EXPECT_TRUE(KnockBack->mOverrideEvent->mHit.HitNormal.Equals(FVector(-1.f, 0.f, 0.f), 1e-3f));
  // The knock-back runs within the pleading state and does not switch the machine to another one.
  EXPECT_EQ(Flee->GetState(), FFlee::FLEE_Plead);
}

}  // namespace

namespace {

TEST_F(GloamAIBehaviorFleeTest, ADisturbanceInItsRoomSendsItOutThroughAConnectionElseItTurnsToFaceIt) {
  UGAIK_Disturbance* Alert = File<UGAIK_Disturbance>(TEXT("AlertDisturbance"));
  Alert->mRoomID = FleeRoomId;
  auto* Next = Level.Spawn<AGloamKynapseRoom>(FVector(0, 3000, 100));
  ASSERT_TRUE(Next);
  Next->mRoomId = FleeRoomId + 1;
  auto* Door = Level.Spawn<AGloamKynapseRoomDelimiter>(FVector(0, 900, 100));
  ASSERT_TRUE(Door);
  Door->mRooms[0] = Room;
  // The delimiter joins the two rooms, and its passage point is the place the NPC is expected to
  // run to.
  Door->mRooms[1] = Next;
  Door->mRoomCount = 2;
  Door->mPassagePoint = FVector(0.f, 900.f, 100.f);
  Room->mDelimiters[0] = Door;
  Room->mDelimiterCount = 1;
  // The door and the second room were added after SetUp, so the registry has to be rebuilt to
  // include them.
  GetSpatializationRegistry().Rebuild(GWorld);

  FFlee* Flee = Run(4);
  ASSERT_EQ(Flee->Knowledge, Alert);
  ASSERT_TRUE(RunUntil(Flee, FFlee::FLEE_LeaveRoom));
  ASSERT_NE(Flee->MoveBehavior, nullptr);
  EXPECT_EQ(Flee->MoveBehavior->GetDestination(), Door->mPassagePoint);
  EXPECT_EQ(Flee->RunTarget, Door->mPassagePoint);
  // Out of the room, it cowers.
  Flee->MoveBehavior->Complete(0);
  EXPECT_TRUE(RunUntil(Flee, FFlee::FLEE_Cower));

  // Without a way out it turns to face the disturbance first.
  Manager->DestroyAllBehaviors();
  // A count of zero takes the exit away even though the door is still in the room's array.
  Room->mDelimiterCount = 0;
  Flee = Run(4);
  ASSERT_TRUE(RunUntil(Flee, FFlee::FLEE_TurnAway));
  ASSERT_NE(Flee->MoveBehavior, nullptr);
  EXPECT_EQ(Flee->MoveBehavior->GetDestination(), Pawn->Location) << "it turns where it stands";
}

}  // namespace
