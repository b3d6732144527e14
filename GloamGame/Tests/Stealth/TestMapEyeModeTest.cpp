// The built-in map's level script opens the eye mode 2 s in and closes it 4 s later, each behind a
// blink: the mode opens at the blink's peak, carries its two effects and its sound parameter while
// open, tints the dog by its messages, holds one hide request of the cloak, and fades out to idle.
#include "../Audio/SoundTestSupport.h"
#include "AkSoundEngine.h"
#include "GloamCloakComponent.h"
#include "GloamCritterBase.h"
#include "GloamEyeComponent.h"
#include "GloamEyeModeManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamInterpActor.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamSplineActor.h"
#include "UnSequence.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnPostProcessChain.h"
#include "UnOutputDevice.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace TestMapEyeMode {

// Both the scripted runs and the hand-driven loop below advance by this fixed step, so an event
// can be seen up to a frame after its nominal time.
constexpr FLOAT FrameTime = 1.f / 30.f;

TEST(TestMapEyeModeTest, TheScriptOpensTheModeBehindABlinkAndClosesItFourSecondsLater) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // The audio device outlives the map: it starts before the inner scope creates the map and stops
  // only after that scope has destroyed it.
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    UGloamEyeModeManager* Manager = Map.Game->EyeModeManager;
    ASSERT_TRUE(Manager && Manager->mAsset && Manager->mAudio) << "the manager takes its content";
    UGloamCloakComponent* Cloak = Map.Hero->mCloakComponent;
    ASSERT_TRUE(Cloak);
    auto* Dog = Map.Level.FindActor<AGloamCritterBase>(TEXT("TestDog"));
    ASSERT_TRUE(Dog);

    // The shipped hero's archetype gives his eyes their blink; this hero is made from his class.
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Dresk_Pawn"), LOAD_None));
    // StaticFindObject finds only objects already in memory, so the package has to be loaded
    // first.
    auto* Archetype = Cast<AGloamPawn_Hero>(UObject::StaticFindObject(AGloamPawn_Hero::StaticClass(), nullptr, TEXT("Dresk_Pawn.Dresk_Pawn")));
    ASSERT_TRUE(Archetype && Archetype->mEyeComponent && Archetype->mEyeComponent->mSettings);
    // The settings object is shared with the archetype, not copied. It is set before the run
    // begins, so that the script's first blink at 2 s already has it.
    Map.Hero->mEyeComponent->mSettings = Archetype->mEyeComponent->mSettings;

    FTestMapScriptRun Run(Map, FrameTime);
    ASSERT_TRUE(Run.Begin());
    EXPECT_EQ(Map.Game->SplineActors.Num(), 2) << "both spline actors are listed";
    // Later checks are relative to this count, so they hold whatever hide requests the cloak
    // already has before the mode opens.
    const INT HidesBefore = Cloak->HideCount;
    // Only 0.05 s after the script's trigger: the blink has started but has not reached its peak,
    // so the manager must still be idle.
    Run.RunUntil(2.05f);
    UGloamEyeComponent* Eyes = Map.Hero->mEyeComponent;
    ASSERT_TRUE(Eyes->mBlinkEffect) << "the local player's chain has the blink";
    EXPECT_TRUE(Eyes->IsBlinkRunning());
    EXPECT_EQ(Manager->mState, EYESTATE_Idle) << "before the blink's peak";

    Run.RunUntil(2.4f);
    EXPECT_EQ(Manager->mState, EYESTATE_Open);
    EXPECT_EQ(Cloak->HideCount, HidesBefore + 1);
    FGloamPostProcessEffectManager* Effects = Map.Game->GetPostProcessEffectManager();
    ASSERT_TRUE(Effects);
    // A handle of -1 means no effect, so both are ruled out before FindEffect's result is
    // dereferenced below.
    ASSERT_NE(Manager->mEyeEffectHandle, -1);
    ASSERT_NE(Manager->mFadeEffectHandle, -1);
    EXPECT_EQ(Effects->FindEffect(Manager->mEyeEffectHandle)->mPriority, 712);
    EXPECT_EQ(Effects->FindEffect(Manager->mFadeEffectHandle)->mPriority, 712);
    for (INT Frame = 0; Frame < 3; ++Frame) {
      Run.Tick();
      // Starts at a value the parameter cannot take from a non-negative intensity, so a read that
      // leaves it untouched fails the comparison.
      FLOAT Rtpc = -1.f;
      ASSERT_TRUE(AK::Headless::GetRTPCValue(UGloamEyeModeManager::EyeIntensityRTPC, AK_INVALID_GAME_OBJECT, Rtpc));
      // The sound parameter is the intensity as a whole percentage, cut off rather than rounded:
      // 0.337 gives 33.7 and then 33. It is compared after each tick, so it must keep up with the
      // intensity frame by frame.
      EXPECT_EQ(Rtpc, (FLOAT)(INT)(Manager->mIntensity * 100.f));
    }

    // The dog's message of kind 2 tints it with the second colour over the tint fade time.
    Dog->PublishMessage(2);
    const FLinearColor Second = Manager->mAsset->mSecondColor;
    UINT Tinted = 0;
    for (UActorComponent* Component : Dog->Components) {
      auto* Mesh = Cast<UMeshComponent>(Component);
      if (!Mesh) continue;
      for (const FMeshParameterFade& Fade : Mesh->FadedParameters) {
        const FLOAT Wanted[4] = {Second.R, Second.G, Second.B, Second.A};
        // Parameters 8 to 11 hold the tint's red, green, blue and alpha, so the index less 8 picks
        // the channel: 10 gives 2, which is blue. Fades of other parameters are passed over.
        if (Fade.ParameterIndex >= 8 && Fade.ParameterIndex <= 11) {
          EXPECT_EQ(Fade.TargetValue, Wanted[Fade.ParameterIndex - 8]);
          EXPECT_EQ(Fade.FadeTime, Manager->mAsset->mTintFadeTime);
          ++Tinted;
        }
      }
    }
    // The checks in the loop pass unnoticed if no fade was recorded, hence the count. One mesh
    // with all four channels gives 4, and further meshes may add more.
    EXPECT_GE(Tinted, 4u);

    // The script closes the mode at about 6 s, and 0.3 s later the blink has peaked but the fade
    // is still under way. The hide request is already released here, at the start of the fade and
    // not at its end.
    Run.RunUntil(6.3f);
    EXPECT_EQ(Manager->mState, EYESTATE_FadingOut) << "closed with the blink's kind";
    EXPECT_EQ(Cloak->HideCount, HidesBefore);
    Run.RunUntil(9.f);
    EXPECT_EQ(Manager->mState, EYESTATE_Idle);
    EXPECT_EQ(Manager->mIntensity, 0.f);
    // Checked again once idle, because finishing the fade must not release the hide request a
    // second time.
    EXPECT_EQ(Cloak->HideCount, HidesBefore);
  }
  Audio.Stop();
}

TEST(TestMapInterpMoverTest, AMeleeHitOnTheNorthMoverReachesItsLevelScriptEventAProjectileDoesNot) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Mover = Map.Level.FindActor<AGloamInterpActor>(TEXT("NorthInterpMover"));
  ASSERT_TRUE(Mover);
  ASSERT_TRUE(Mover->mHitReaction);
  FTestMapScriptRun Run(Map, FrameTime);
  ASSERT_TRUE(Run.Begin());
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(Mover, UGloamSeqEvt_Hit::StaticClass(), Events);
  // Exactly one event must be attached to the mover: the checks below index the first entry, and
  // the class filter in the search makes their casts valid.
  ASSERT_EQ(Events.Num(), 1);
  FGloamHitDescription Hit;
  Hit.Source = Map.Hero;
  // Hit types are a bit mask, one bit per kind, so the kind has to be shifted into place.
  Hit.SetHitTypes(1u << HT_Projectile);
  Mover->OnHitReceived(Hit);
  EXPECT_EQ(static_cast<UGloamSeqEvt_Hit*>(Events[0])->mHitCount, 0);
  // The same description is sent again with only its type changed, so the count going from 0 to 1
  // is due to the melee bit alone.
  Hit.SetHitTypes(1u << HT_Melee);
  Mover->OnHitReceived(Hit);
  EXPECT_EQ(static_cast<UGloamSeqEvt_Hit*>(Events[0])->mHitCount, 1);
}

TEST(TestMapInterpMoverTest, TheLevelScriptsHitBurstAtTwoSecondsHitsTheNorthMoverOnce) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Mover = Map.Level.FindActor<AGloamInterpActor>(TEXT("NorthInterpMover"));
  ASSERT_TRUE(Mover && Mover->CollisionComponent);
  EXPECT_FALSE(Mover->bBlockActors) << "in nobody's way";
  // The capture is in place before play begins, so no hit message can be logged ahead of it.
  FScopedLogCapture Log;
  Map.Level.BeginPlay();
  const AWorldInfo* Info = Map.Level.GetWorld()->GetWorldInfo();
  FLOAT HitAt = -1.f;
  // Runs a full second past the expected hit, so that a repeated hit would show up in the final
  // count.
  while (Info->TimeSeconds < 3.f) {
    Map.Level.Tick(FrameTime);
    // Only the first sighting sets the time. Without a hit it stays at -1, which fails the check
    // against 2 s.
    if (HitAt < 0.f && Log.CountContaining(TEXT("Interp mover hit")) > 0) HitAt = Info->TimeSeconds;
  }
  // The tolerance of 0.1 s is three frames of 1/30 s.
  EXPECT_NEAR(HitAt, 2.f, 0.1f);
  EXPECT_EQ(Log.CountContaining(TEXT("Interp mover hit")), 1) << "one record: the centre's precise check hits";
}

}  // namespace TestMapEyeMode
