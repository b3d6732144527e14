// A plank beside the hero: armed, crumbling, fallen and reset, as its mesh's state, the player's
// rumble, its effects and the hero's footing show it.
#include "AnimNotifyEvents.h"
#include "GloamCrumblingElement.h"
#include "HeroAimTestSupport.h"
#include "UnForceFeedback.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// Seconds per frame: the delay of 1 set in SetUp lasts about ten frames.
constexpr FLOAT CrumblingFrame = 0.1f;

class CrumblingElementTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Player->ForceFeedbackManager = ConstructObject<UForceFeedbackManager>(Player);
    Rumble = ConstructObject<UForceFeedbackWaveform>(Level.GetPackage());
    Plank = Level.Spawn<AGloamCrumblingElement>(FVector(200, 0, 100));
    ASSERT_TRUE(Plank);
    USkeletalMesh* Body = ConstructObject<USkeletalMesh>(Level.GetPackage());
    Body->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Plank->mMesh = ConstructObject<USkeletalMeshComponent>(Plank);
    Plank->mMesh->SetSkeletalMesh(Body);
    Plank->AttachComponent(Plank->mMesh);
    UParticleSystem* Dust = ConstructObject<UParticleSystem>(Level.GetPackage());
    // Loops over the addresses of the two fields, so each assignment lands in the plank itself and
    // not in a copy of the pointer.
    for (UParticleSystemComponent** Effect : {&Plank->mCrumbleEffect, &Plank->mFallEffect}) {
      *Effect = ConstructObject<UParticleSystemComponent>(Plank);
      (*Effect)->Template = Dust;
    }
    Plank->mForceFeedback = Rumble;
    Plank->mCrumbleDelay = 1.f;
    // Comes after the fields are filled. SetUp attaches the mesh but not the effects, so it is
    // this call that has to join them to the plank.
    Plank->PostBeginPlay();
  }
  void Tick(INT _Frames) {
    // Advances the plank alone; the hero and the rest of the level stand still, so changes in him
    // come from the plank.
    for (INT i = 0; i < _Frames; ++i) Plank->Tick(CrumblingFrame, LEVELTICK_All);
  }

  AGloamCrumblingElement* Plank = nullptr;
  UForceFeedbackWaveform* Rumble = nullptr;
};

TEST_F(CrumblingElementTest, ItsEffectsJoinItReadyButNotRunning) {
  for (UParticleSystemComponent* Effect : {Plank->mCrumbleEffect, Plank->mFallEffect}) {
    EXPECT_TRUE(Effect->IsAttached());
    EXPECT_FALSE(Effect->bAutoActivate);
    EXPECT_FALSE(Effect->bIsActive);
  }
}

TEST_F(CrumblingElementTest, ArmedWhileTheHeroNeverRestsOnItItStaysArmed) {
  Plank->Arm();
  // Two seconds, twice the delay: arming by itself starts no countdown while the hero is not based
  // on the plank.
  Tick(20);
  EXPECT_TRUE(Plank->IsArmed());
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Intact);
  EXPECT_FALSE(Plank->mCrumbleEffect->bIsActive);
}

TEST_F(CrumblingElementTest, CrumblingItShakesAndFallsAfterItsDelayLettingTheHeroGo) {
  // He stands on it.
  Hero->SetBase(Plank);
  // Called directly, without Arm: crumbling does not depend on having been armed.
  Plank->StartCrumbling();
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Crumbling);
  EXPECT_EQ(Player->ForceFeedbackManager->FFWaveform, Rumble);
  EXPECT_TRUE(Plank->mCrumbleEffect->bIsActive);
  EXPECT_FALSE(Plank->mFallEffect->bIsActive);
  EXPECT_FLOAT_EQ(Plank->mCrumbleTimer, 1.f);
  // 0.9 of the 1 second is used up, so it must still hold him.
  Tick(9);
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Crumbling);
  EXPECT_EQ(Hero->Base, Plank);
  // Two frames and not one: ten additions of 0.1 may land on either side of 1, while 1.1 is
  // clearly past it.
  Tick(2);
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Fallen);
  // Exactly 0 although the frames overshoot the delay, so the timer is not left at a negative
  // remainder.
  EXPECT_EQ(Plank->mCrumbleTimer, 0.f);
  EXPECT_TRUE(Plank->mFallEffect->bIsActive);
  EXPECT_EQ(Hero->Base, nullptr) << "he no longer stands on it";
  EXPECT_EQ(Hero->Physics, PHYS_Falling);
}

TEST_F(CrumblingElementTest, TheEndOfItsAnimationHidesItAndCancelsAPendingFall) {
  Plank->Arm();
  Plank->StartCrumbling();
  FAnimNotifyEventRecord Record;
  Record.MeshComponent = Plank->mMesh;
  // Another event is ignored.
  Plank->OnAnimationEvent(Record, ConstructObject<UAnimNotify_OnAnimPlayEvent>(Level.GetPackage()));
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Crumbling);
  EXPECT_FALSE(Plank->mMesh->HiddenGame);
  // Ending the animation leads back to Intact, not to Fallen. The hidden mesh is what shows that
  // the plank is gone.
  Plank->OnAnimationEvent(Record, ConstructObject<UAnimNotify_OnAnimEndEvent>(Level.GetPackage()));
  EXPECT_TRUE(Plank->mMesh->HiddenGame);
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Intact);
  EXPECT_FALSE(Plank->IsArmed());
  EXPECT_EQ(Plank->mCrumbleTimer, 0.f);
  EXPECT_EQ(Player->ForceFeedbackManager->FFWaveform, nullptr) << "the rumble stopped";
  EXPECT_FALSE(Plank->mCrumbleEffect->bIsActive);
  // Three seconds, well past the delay of 1, so a countdown left running would have brought the
  // fall.
  Tick(30);
  EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Intact) << "the fall never comes";
  EXPECT_FALSE(Plank->mFallEffect->bIsActive);
}

TEST_F(CrumblingElementTest, ADelayOfZeroOrLessCrumblesButNeverFalls) {
  for (const FLOAT Delay : {0.f, -1.f}) {
    // Undoes the crumbling of the round before, so the second delay starts from a fresh plank.
    Plank->ResetElement();
    Plank->mCrumbleDelay = Delay;
    Plank->StartCrumbling();
    Tick(30);
    EXPECT_EQ(Plank->GetCrumblingState(), CRUMBLING_Crumbling) << Delay;
    // After three seconds the timer still holds the delay it was given, 0 or -1: a timer that does
    // not start above zero is not counted down, and so never triggers the fall.
    EXPECT_EQ(Plank->mCrumbleTimer, Delay) << Delay;
    EXPECT_FALSE(Plank->mFallEffect->bIsActive) << Delay;
  }
}

}  // namespace
