// The built-in map's critters, as a run plays them: the dog beside PhosphorusSpot sees the hero once
// he is back at the player start, grows nervous and then alarmed one sensing a frame, tracked and
// publishing meanwhile, and the level script's phosphorus explosion kills it at 5 s, its death
// event logging; the bird stays calm.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamCritterBase.h"
#include "GloamKynapseRoom.h"
#include "GloamSeqEvt_NPCEvents.h"
#include "TestMapScriptRun.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr FLOAT Frame = 1.f / 30.f;

TEST(TestMapCritterTest, TheDogSeesTheHeroAtTheStartGoesCalmNervousAlarmedAndTheExplosionKillsIt) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  std::vector<std::pair<UObject*, INT>> Published;
  UBroadcastSubscriber* Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
  UBroadcastFunctorReceiver* Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
  Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
    const FBroadcastValue* Object = _Message->GetValue(0);
    const FBroadcastValue* Value = _Message->GetValue(1);
    if (_Message->Channel == 0x020C0001 && _Message->ValueCount == 2 && Object && Value)
      static_cast<std::vector<std::pair<UObject*, INT>>*>(_Context)->push_back({Object->GetObject(), Value->GetInteger()});
  }, &Published, FALSE);
  Subscriber->Subscribe(0x020C0000);
  // The level script's teleports collect garbage.
  Subscriber->AddToRoot();
  Receiver->AddToRoot();
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    FTestMapScriptRun Run(Map, Frame);
    AGloamGameInfo* Game = Map.Game;
    AGloamPawn_Hero* Hero = Map.Hero;
    FScopedLogCapture Log;
    ASSERT_TRUE(Run.Begin());
    auto* Dog = Map.Level.FindActor<AGloamDog>(TEXT("TestDog"));
    auto* Bird = Map.Level.FindActor<AGloamBird>(TEXT("TestBird"));
    ASSERT_TRUE(Dog && Bird);
    ASSERT_TRUE(Dog->mPerception && Dog->mMesh) << "its definition applied as it loaded";
    ASSERT_TRUE(Game->AIManager);
    EXPECT_TRUE(Game->AIManager->mCritters.ContainsItem(Dog));
    EXPECT_TRUE(Game->AIManager->mCritters.ContainsItem(Bird));
    EXPECT_EQ(Game->AIManager->FindAIActor(Dog->mGuid), Dog);

    // One sensing a frame, each of the hero's sense points in turn.
    std::vector<INT> States;
    INT LastPoint = Dog->mSensePointIndex;
    UBOOL bPointsCycle = TRUE, bStanceFollows = TRUE, bTrackedWhileUp = TRUE;
    FLOAT NervousAt = -1.f, DeadAt = -1.f;
    for (FLOAT Now = 0.f; Now < 5.5f; Now += Frame) {
      Run.Tick();
      const INT State = Dog->GetCritterState();
      if (States.empty() || States.back() != State) States.push_back(State);
      if (State == 2 && NervousAt < 0.f) NervousAt = Now;
      if (State == 4 && DeadAt < 0.f) DeadAt = Now;
      if (State != 4) {
        if (Dog->mSensePointIndex != Hero->GetNextSensePointIndex(LastPoint) && Dog->mPerception) bPointsCycle = FALSE;
        INT Stance = -1;
        Dog->mMesh->GetAnimVariableInt(FName(TEXT("CritterStance")), Stance);
        if (Stance != State) bStanceFollows = FALSE;
      }
      LastPoint = Dog->mSensePointIndex;
      const AGloamGameInfo::FTrackedActorEntry* Tracked = Game->FindTrackedActor(Dog);
      if ((State == 2 || State == 3) != (Tracked && Tracked->mLevel == 2)) bTrackedWhileUp = FALSE;
    }
    EXPECT_EQ(States, (std::vector<INT>{1, 2, 3, 4}));
    // It stands in its room, where the hero's steps are heard.
    const AGloamKynapseRoom* Room = GetRoomByID(Dog->mRoomId);
    ASSERT_NE(Room, nullptr) << Dog->mRoomId;
    EXPECT_TRUE(Room->mActors.ContainsItem(Dog) || Room->mPendingActors.ContainsItem(Dog));
    EXPECT_GT(NervousAt, 3.5f) << "not before the hero is back at the start";
    EXPECT_NEAR(DeadAt, 5.0f, 0.2f) << "the explosion";
    EXPECT_TRUE(bPointsCycle);
    EXPECT_TRUE(bStanceFollows);
    EXPECT_TRUE(bTrackedWhileUp);
    EXPECT_EQ(Dog->mAlarmCount, 1);
    EXPECT_TRUE(Game->AIManager->mDeadCritters.ContainsItem(Dog));
    EXPECT_EQ(Game->FindTrackedActor(Dog), nullptr);
    EXPECT_TRUE(Log.Contains(TEXT("Phosphorus explosion")));
    EXPECT_TRUE(Log.Contains(TEXT("Critter dead")));
    EXPECT_EQ(Bird->GetCritterState(), 1) << "it sees nobody";
    // Each state it entered went out on the bus, the critter with the state; the bird told of its
    // calm.
    std::vector<INT> DogNews, BirdNews;
    for (const auto& [Critter, Value] : Published) {
      if (Critter == Dog) DogNews.push_back(Value);
      if (Critter == Bird) BirdNews.push_back(Value);
    }
    EXPECT_EQ(DogNews, (std::vector<INT>{1, 2, 3, 4}));
    EXPECT_EQ(BirdNews, (std::vector<INT>{1}));
    // Guards watch the dog, not the bird.
    EXPECT_TRUE(Game->AIManager->mDogs.ContainsItem(Dog));
  }
  Receiver->Unbind();
  Subscriber->UnsubscribeAll();
  Receiver->RemoveFromRoot();
  Subscriber->RemoveFromRoot();
}

}  // namespace
