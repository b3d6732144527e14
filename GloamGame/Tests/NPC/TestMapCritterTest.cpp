// The built-in map's critters: the dog by the west wall sees the hero at the player start, grows
// nervous and then alarmed one sensing a frame, is tracked and heard meanwhile, and dies of a
// damaging hit with its death event; the bird stays calm.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamSeqEvt_NPCEvents.h"
#include "TestMapSupport.h"
#include "UnSequence.h"
#include "UnSequenceActions.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TestMapCritterTest, TheDogSeesTheHeroAtTheStartGoesCalmNervousAlarmedAndDiesOfAHit) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  std::vector<INT> Published;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    FTestLevelBuilder& Level = Map.Level;
    AGloamGameInfo* Game = Map.Game;
    AGloamPawn_Hero* Hero = Map.Hero;
    Level.GetWorldInfo()->Game = Game;
    Level.BeginPlay();
    auto* Dog = Level.FindActor<AGloamDog>(TEXT("TestDog"));
    auto* Bird = Level.FindActor<AGloamBird>(TEXT("TestBird"));
    ASSERT_TRUE(Dog && Bird);
    ASSERT_TRUE(Dog->mPerception && Dog->mMesh) << "its definition applied as it loaded";
    ASSERT_TRUE(Game->AIManager);
    EXPECT_TRUE(Game->AIManager->mCritters.ContainsItem(Dog));
    EXPECT_TRUE(Game->AIManager->mCritters.ContainsItem(Bird));
    EXPECT_EQ(Game->AIManager->FindAIActor(Dog->mGuid), Dog);

    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      const FBroadcastValue* Value = _Message->GetValue(1);
      if (_Message->Channel == 0x020C0001 && _Message->ValueCount == 2 && Value)
        static_cast<std::vector<INT>*>(_Context)->push_back(Value->GetInteger());
    }, &Published, FALSE);
    Subscriber->Subscribe(0x020C0000);

    // The hero stands at the start: one sensing a frame, each of the next of his sense points.
    std::vector<INT> States;
    INT LastPoint = Dog->mSensePointIndex;
    UBOOL bPointsCycle = TRUE;
    UBOOL bStanceFollows = TRUE;
    UBOOL bTrackedWhileUp = TRUE;
    for (INT Frame = 0; Frame < 90; ++Frame) {
      Level.Tick(1.f / 30.f);
      Hero->SetLocation(FVector(-700.f, 0.f, 100.f));
      const INT State = Dog->GetCritterState();
      if (States.empty() || States.back() != State) States.push_back(State);
      if (Dog->mSensePointIndex != Hero->GetNextSensePointIndex(LastPoint)) bPointsCycle = FALSE;
      LastPoint = Dog->mSensePointIndex;
      INT Stance = -1;
      Dog->mMesh->GetAnimVariableInt(FName(TEXT("CritterStance")), Stance);
      if (Stance != State) bStanceFollows = FALSE;
      const AGloamGameInfo::FTrackedActorEntry* Tracked = Game->FindTrackedActor(Dog);
      if ((State == 2 || State == 3) != (Tracked && Tracked->mLevel == 2)) bTrackedWhileUp = FALSE;
    }
    EXPECT_EQ(States, (std::vector<INT>{1, 2, 3}));
    EXPECT_TRUE(bPointsCycle);
    EXPECT_TRUE(bStanceFollows);
    EXPECT_TRUE(bTrackedWhileUp);
    EXPECT_EQ(Dog->mAlarmCount, 1);
    EXPECT_EQ(Bird->GetCritterState(), 1) << "it sees nobody";
    // Its message on the bus, sent by script: the critter and a value.
    Dog->PublishMessage(3);
    EXPECT_EQ(Published, (std::vector<INT>{3}));

    // A damaging hit: dead, listed, and the level script's death event fires its log.
    UGloamSeqEvt_CritterDead* DeadEvent = nullptr;
    for (UObject* Event : Dog->GeneratedEvents) {
      if (Cast<UGloamSeqEvt_CritterDead>(Event)) DeadEvent = Cast<UGloamSeqEvt_CritterDead>(Event);
    }
    ASSERT_TRUE(DeadEvent);
    ASSERT_EQ(DeadEvent->OutputLinks(0).Links.Num(), 1);
    EXPECT_TRUE(Cast<USeqAct_Log>(DeadEvent->OutputLinks(0).Links(0).LinkedOp));
    FGloamHitRecord Hit;
    Hit.mStruckComponent = Dog->CollisionComponent;
    Hit.SetDamage(50.f);
    Hit.SetHitTypes(1u << HT_Explosion);
    Dog->OnHitReceived(Hit);
    Level.Tick(1.f / 30.f);
    EXPECT_EQ(Dog->GetCritterState(), 4);
    EXPECT_TRUE(Game->AIManager->mDeadCritters.ContainsItem(Dog));
    EXPECT_EQ(DeadEvent->TriggerCount, 1);
    EXPECT_EQ(Game->FindTrackedActor(Dog), nullptr);
    Receiver->Unbind();
    Subscriber->UnsubscribeAll();
  }
}

}  // namespace
