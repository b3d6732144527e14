// The hero as the game spawns him, from his archetype in the game's content: his body with its
// animation tree, the nodes the game's code looks up in it, the hands that keep their reach node,
// footsteps that come from his walk's foot notifies, and his walk's foley through his foley
// definition.
#include "3C/GloamDreskHandsComponent.h"
#include "3C/GloamHandReachNode.h"
#include "AkSoundEngine.h"
#include "GameContent.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamEngine.h"
#include "GloamFoleyDefinition.h"
#include "GloamAnimNodeHIKFeetOnFloor.h"
#include "GloamAnimNotify_FootOnFloor.h"
#include "GloamAnimNodeHIKLookAt.h"
#include "GloamAnimNodeHIKReach.h"
#include "GloamAnimNodeHumanIK.h"
#include "GloamAnimNodes.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "PhysXIntegration.h"
#include "TestLevelBuilder.h"
#include "UnAnimSequence.h"
#include "UnPackage.h"
#include "UnPhysicsAsset.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"
#include "ZudidStack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HeroBodyTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    AActor* Start = Level.Spawn<APlayerStart>(FVector(0, 0, 100));
    ASSERT_TRUE(Start);
    Hero = Cast<AGloamPawn_Hero>(Game->SpawnDefaultPawnFor(nullptr, Start));
    ASSERT_TRUE(Hero);
    Player = Cast<AGloamPlayerController>(Level.Spawn(AGloamPlayerController::StaticClass(), FVector(0, 0, 100)));
    ASSERT_TRUE(Player);
    Player->Possess(Hero);
    if (!Player->PlayerInput) Player->PlayerInput = ConstructObject<UPlayerInput>(Player);
    // His walking speed is his settings'.
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Hero->SetPhysics(PHYS_Falling);
    Level.BeginPlay();
  }
  void TearDown() override {
    if (GCurrentGameInfo == Game) GCurrentGameInfo = nullptr;
  }

  FTestLevelBuilder Level{TEXT("HeroBodyMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
};

TEST_F(HeroBodyTest, TheSpawnedHeroHasHisBodyTreeAndTheNodesTheGameLooksUp) {
  ASSERT_TRUE(Hero->Mesh);
  ASSERT_TRUE(Hero->Mesh->SkeletalMesh);
  EXPECT_EQ(Hero->Mesh->SkeletalMesh->GetPathName(), FString(TEXT("Dresk_Pawn.HeroBody")));
  EXPECT_NE(Hero->Mesh->SkeletalMesh->MatchRefBone(FName(TEXT("Bone-R-Hand"))), INDEX_NONE);
  EXPECT_EQ(Hero->Mesh->GetOwner(), Hero);
  EXPECT_TRUE(Hero->mXPSettings) << "the archetype's settings";
  UAnimNode* Tree = Hero->Mesh->AnimTreeTemplate;
  ASSERT_TRUE(Tree);
  const struct {
    const TCHAR* Name;
    UClass* Class;
  } Nodes[] = {
      {TEXT("Hands Reach"), UGloamAnimNodeHIKReachHands::StaticClass()},
      {TEXT("LookAt"), UGloamAnimNodeHIKLookAt::StaticClass()},
      {TEXT("FeetOnFloor"), UGloamAnimNodeHIKFeetOnFloor::StaticClass()},
      {TEXT("VNav Reach"), UGloamAnimNodeHIKReachVNav::StaticClass()},
      {TEXT("HumanIKBlend"), UGloamAnimNodeHIKBlendList::StaticClass()},
      {TEXT("FullBody"), UAnimNodeSlot::StaticClass()},
      {TEXT("Locomotion"), UGloamAnimNode_BlendByBoolean::StaticClass()},
  };
  for (const auto& Node : Nodes) {
    UAnimNode* Found = FindAnimNodeByName(Tree, FName(Node.Name));
    ASSERT_TRUE(Found) << Node.Name;
    EXPECT_TRUE(Found->IsA(Node.Class)) << Node.Name;
  }

  // The hands find their node and keep ticking.
  UGloamDreskHandsComponent* Hands = Hero->mHandsComponent;
  ASSERT_TRUE(Hands);
  EXPECT_TRUE(Hands->ReachNode);
  Level.Tick(1.f / 30.f, 3);
  EXPECT_TRUE(Hands->bTickComponent);
}

TEST_F(HeroBodyTest, HisFootstepsComeFromTheWalksFootNotifies) {
  // The foot each step was played for, each time it changes.
  std::vector<BYTE> Kinds;
  auto Walk = [&](INT _Frames) {
    for (INT i = 0; i < _Frames; ++i) {
      Level.Tick(1.f / 30.f);
      if (Hero->mLastFootstepKind != 0 && (Kinds.empty() || Kinds.back() != Hero->mLastFootstepKind)) {
        Kinds.push_back(Hero->mLastFootstepKind);
      }
    }
  };
  Hero->mLastFootstepKind = 0;
  Player->PlayerInput->SetBind(FName(TEXT("W")), FString(TEXT("Axis aBaseY Speed=1.0")));
  Walk(10);
  EXPECT_TRUE(Kinds.empty()) << "standing: the idle sets no foot down";
  Player->PlayerInput->InputKey(0, FName(TEXT("W")), IE_Pressed);
  Walk(45);
  ASSERT_GE(Kinds.size(), 2u) << "a step at each foot of the cycle";
  EXPECT_NE(Kinds[0], Kinds[1]) << "one foot, then the other";
  EXPECT_EQ(Hero->mFootstepDistance, 0.f) << "no stride steps beside the animation's";
}

TEST_F(HeroBodyTest, HisWalkPlaysHisFoleyUnlessAnimationSoundsAreOff) {
  ASSERT_TRUE(Hero->mFoleyDefinition);
  EXPECT_EQ(Hero->mFoleyDefinition->GetPathName(), FString(TEXT("Dresk_Pawn.HeroFoley")));
  // A game engine with the game's audio device, for the time of the test.
  AK::Headless::FCallRecorder Recorder;
  AK::SoundEngine::Term();
  UGloamEngine* Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  UGloamAudioDevice* Device = ConstructObject<UGloamAudioDevice>(UObject::GetTransientPackage());
  ASSERT_TRUE(Device->Init());
  Engine->AudioDevice = Device;
  GEngine = Engine;
  Game->AudioManager = ConstructObject<UGloamAudioManager>(Level.GetPackage());
  const AkUniqueID Cloth = AK::SoundEngine::GetIDFromString("Play_Foley_Hero_ClothLight");
  auto ClothPosts = [&](INT _Frames) {
    AK::Headless::ClearCalls();
    for (INT i = 0; i < _Frames; ++i) Level.Tick(1.f / 30.f);
    INT Count = 0;
    for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(AK::Headless::ECallKind::PostEvent))
      Count += Call.Id == Cloth;
    return Count;
  };
  Player->PlayerInput->SetBind(FName(TEXT("W")), FString(TEXT("Axis aBaseY Speed=1.0")));
  Player->PlayerInput->InputKey(0, FName(TEXT("W")), IE_Pressed);
  EXPECT_GE(ClothPosts(45), 2) << "one between each pair of steps";
  Game->AudioManager->mAudioManagerFlags |= UGloamAudioManager::AUDIOFLAG_AnimSoundsOff;
  EXPECT_EQ(ClothPosts(45), 0);
  GEngine = nullptr;
  Engine->AudioDevice = nullptr;
  Device->Teardown();
}

TEST_F(HeroBodyTest, HisBodiesFollowTheAnimationInHisThirdPersonPhysicsState) {
  // The game starts its physics before the map; here the mesh links to the scene afterwards.
  FPhysXManager::Init(0);
  Hero->Mesh->InitComponentRBPhys(FALSE);
  Hero->Mesh->UpdateZudidStack();
  Level.Tick(1.f / 30.f);
  UZudidStack* Stack = Hero->Mesh->ZudidStack;
  ASSERT_TRUE(Stack) << "his mesh names a default physics state";
  EXPECT_EQ(Stack->GetTopStateName(), FName(TEXT("Default3rd")));
  const FZudidBodyRecord* Chest = Stack->FindBody(FName(TEXT("Bone-Spine2")));
  ASSERT_TRUE(Chest);
  EXPECT_EQ(Chest->CurrentMode, OBM_Fixed);
  ASSERT_TRUE(Chest->BodyInstance && Chest->BodyInstance->HasActor());
  // Seen from outside he leaves the state and takes it again on coming back.
  Hero->HideBodyForExternalView();
  EXPECT_TRUE(Stack->GetTopStateName().IsNone());
  Hero->ShowBodyAfterExternalView();
  EXPECT_FALSE(Stack->GetTopStateName().IsNone());
  Hero->Mesh->TermComponentRBPhys(nullptr);
  FPhysXManager::Shutdown();
}

// A contact on a left bone is a left step and one on a right bone a right step: the step sounds and
// the mirrored playback both rely on the side.
TEST_F(HeroBodyTest, EveryFootNotifyOfHisAnimationsIsOfTheSideOfItsBone) {
  INT Checked = 0;
  for (UAnimSet* Set : Hero->Mesh->AnimSets) {
    for (UAnimSequence* Sequence : Set ? Set->Sequences : TArray<UAnimSequence*>()) {
      for (const FAnimNotifyEvent& Event : Sequence->Notifies) {
        const UGloamAnimNotify_FootOnFloor* Foot = Cast<UGloamAnimNotify_FootOnFloor>(Event.Notify);
        if (!Foot) continue;
        const FString Bone = Foot->mBoneName.ToString();
        const UBOOL bLeft = Bone.StartsWith(TEXT("Bone-L-")), bRight = Bone.StartsWith(TEXT("Bone-R-"));
        if (!bLeft && !bRight) continue;
        ++Checked;
        EXPECT_EQ(Foot->GetFootstepKind(), bLeft ? FOOTONFLOOR_WalkLeft : FOOTONFLOOR_WalkRight)
            << *Sequence->GetPathName() << " at " << Event.Time << " on " << *Bone;
      }
    }
  }
  EXPECT_GT(Checked, 0) << "the walk sets both feet down";
}

}  // namespace
