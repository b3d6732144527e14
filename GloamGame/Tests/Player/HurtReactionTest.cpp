// Hurt reactions: the rule table, a reaction's effects and its end (time, animation, state change,
// a null table entry), and the blood spray it spawns.
#include "GloamCamera.h"
#include "GloamEngine.h"
#include "GloamHitBloodSpray.h"
#include "GloamHurtReaction.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamProjectile.h"
#include "HitsTestSupport.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

// A hero whose movement state the test sets.
class AHurtTestHero : public AGloamPawn_Hero {
  DECLARE_CLASS(AHurtTestHero, AGloamPawn_Hero, 0, HurtReactionTest)

public:
  // The override answers yes to exactly one kind at a time, so setting 11 here means every other
  // kind, 0 included, is answered with no.
  INT StateKind = 0;
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return _Kind == StateKind; }
};
IMPLEMENT_CLASS(AHurtTestHero) {}

namespace {

FName HurtVariable() { return FName(TEXT("HurtReaction_DamageSource")); }

// Each test starts with a controlled hero, two rules and an empty reaction table. Until Entry
// fills an id, a hit that picks it runs with null parameters. Ticks and animation notifies are
// sent by hand, so a test decides how much time passes and when the animation starts or ends.
class HurtReactionTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // The hero class exists only in this test, so its package is registered before SpawnPawn below
    // asks for the class.
    UObject::StaticRegisterNativePackage(TEXT("HurtReactionTest"), [](FNativePackageContents& P) {
      P.Class<AHurtTestHero>();
    });
    Hero = Cast<AHurtTestHero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AHurtTestHero::StaticClass(),
                                                AGloamPlayerController::StaticClass()));
    // A fatal failure in SetUp also keeps the test body from running, so the tests use Hero and
    // Hurt without checking them again.
    ASSERT_NE(Hero, nullptr);
    Hurt = Hero->mHurtReactionComponent;
    ASSERT_NE(Hurt, nullptr);
    Settings = ConstructObject<UGloamHurtReactionsSettings>(Level->GetPackage());
    Hurt->Settings = Settings;
    // A rule reads as reaction id, damage bits, attack kind, with kind 0 as the general rule. A
    // hit with bits 1 and kind 5 gets 4; with bits 1 and kind 2 it gets 3.
    Settings->ReactionRules.AddItem({3, 1, 0});
    Settings->ReactionRules.AddItem({4, 1, 5});
    Stimuli = AGloamPawn::OnStimulusEmitted().Add([this](AGloamPawn* _Pawn, BYTE _Kind) {
      if (_Pawn == Hero) Emitted.AddItem(_Kind);
    });
  }
  // Puts a new parameter object under the id, replacing an earlier one. A loop that calls it per
  // case therefore carries no values over from the case before.
  UGloamHurtReactionParameters* Entry(INT _Id, INT _Column = 0) {
    UGloamHurtReactionParameters* Params = ConstructObject<UGloamHurtReactionParameters>(Level->GetPackage());
    Settings->SetEntry(_Id, _Column, Params);
    return Params;
  }
  // The default bits meet the mask of both rules from SetUp. The hit lands 40 above the hero's
  // location and travels along +x, which the spray test relies on; the causer may be null.
  FGloamHurtHit HitFrom(AActor* _Causer, DWORD _Bits = 1) const {
    FGloamHurtHit Hit;
    Hit.DamageCauser = _Causer;
    Hit.DamageTypeBits = _Bits;
    Hit.HitLocation = Hero->Location + FVector(0, 0, 40);
    Hit.HitDirection = FVector(1, 0, 0);
    return Hit;
  }
  // The tests expect this bit to be set while a reaction runs and cleared by whatever ends it:
  // time, abort or an unmatched hit.
  UBOOL EngineFlag() const { return (Engine->mGameStateFlags[9] & 0x2) != 0; }
  // Holds the id of the reaction whose animation is wanted, and 0 once that is over. It can drop
  // to 0 while the reaction itself still runs.
  INT AnimVariable() const { return Hero->GetNamedParameter(HurtVariable(), -1); }
  void Notify(const TCHAR* _Name) { Hurt->OnHurtReactionAnimNotify(FName(_Name)); }

  AHurtTestHero* Hero = nullptr;
  UGloamHurtReactionComponent* Hurt = nullptr;
  UGloamHurtReactionsSettings* Settings = nullptr;
  TArray<BYTE> Emitted;
  // Declared after Emitted, so it is destroyed first, while the array its callback appends to
  // still exists.
  FHookRegistration Stimuli;
};

TEST_F(HurtReactionTest, RulesPickTheAttackKindsReactionElseTheLastGeneralOne) {
  AGloamPawn_NPC* Guard = Level->Spawn<AGloamPawn_NPC>(FVector(200, 0, 100));
  AActor* Rock = Level->Spawn<AGloamProjectile>(FVector(200, 0, 100));
  Guard->mAttackKind = 5;
  // The bits are tested as a mask: 3 contains 1, so it matches, while 2 shares no bit with either
  // rule and gives 14.
  const struct {
    const char* Name;
    DWORD Bits;
    BYTE AttackKind;
    INT Id;
  } Cases[] = {
      {"the kind's rule answers at once", 1, 5, 4},
      {"another kind: the general rule", 1, 2, 3},
      {"no kind", 1, 0, 3},
      {"more bits still match", 3, 5, 4},
      {"no rule's mask is met", 2, 5, 14},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Hurt->PickReactionId(HitFrom(Rock, Case.Bits), Case.AttackKind), Case.Id);
  }
  // General rules do not end the search: for kind 0 the pick passes 3, goes on and ends with 6.
  // Only a rule for the hit's own kind answers at once.
  Settings->ReactionRules.AddItem({6, 1, 0});
  EXPECT_EQ(Hurt->PickReactionId(HitFrom(Rock), 0), 6) << "a later general rule replaces the fallback";

  // The hero takes the attack kind from an NPC causer only.
  Entry(4)->MinDuration = 1.f;
  Entry(6)->MinDuration = 1.f;
  // The guard's attack kind 5 leads to id 4. The projectile has no kind to give, so the next hit
  // falls to the general rule 6 and replaces the running reaction without an abort in between.
  Hurt->StartHurtReaction(HitFrom(Guard));
  EXPECT_EQ(AnimVariable(), 4);
  Hurt->StartHurtReaction(HitFrom(Rock));
  EXPECT_EQ(AnimVariable(), 6);
  // A hit that matches nothing stops the running reaction and starts none.
  Hurt->StartHurtReaction(HitFrom(Rock, 2));
  // Bits 2 pick id 14, as in the table above, and that id starts nothing. The reaction with id 6
  // must still be cleaned up, flag and animation variable included.
  EXPECT_FALSE(Hurt->bReactionRunning);
  EXPECT_FALSE(EngineFlag());
  EXPECT_EQ(AnimVariable(), 0);
}

TEST_F(HurtReactionTest, APushMovesTheHeroAwayForItsTime) {
  // Placed 50 higher than the hero to show that height is dropped before the direction is
  // normalised. With it kept, the x part would be about 537 instead of 600.
  AActor* Rock = Level->Spawn<AGloamPawn_NPC>(Hero->Location + FVector(-100, 0, 50));
  // Speed is distance over time, 300 / 0.5 = 600. A speed of -1 means no push, which is also the
  // answer when either value is 0.
  const struct {
    const char* Name;
    FLOAT Distance, Time;
    FVector Velocity;
    FLOAT Speed;
  } Cases[] = {
      {"300 over 0.5 s", 300.f, 0.5f, FVector(600, 0, 0), 600.f},
      {"no distance", 0.f, 0.5f, FVector(), -1.f},
      {"no time to spread it over", 300.f, 0.f, FVector(), -1.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    UGloamHurtReactionParameters* Params = Entry(3);
    Params->PushDistance = Case.Distance;
    Params->PushTime = Case.Time;
    Hurt->StartHurtReaction(HitFrom(Rock));
    const FVector Velocity = Hurt->GetHurtPushVelocity();
    EXPECT_NEAR(Velocity.X, Case.Velocity.X, 1e-3f);
    EXPECT_NEAR(Velocity.Y, 0.f, 1e-3f);
    EXPECT_EQ(Velocity.Z, 0.f);
    EXPECT_EQ(Hero->mPushSpeed, Case.Speed);
    EXPECT_EQ(Hurt->IsHurtPushActive(), Case.Speed > 0.f);
    // Catches a division by the zero push time that would leak into the reaction's remaining time,
    // which could then never run out.
    EXPECT_TRUE(std::isfinite(Hurt->ActiveReaction->TimeLeft));
    // Ends the push before the next case, whose expected speed of -1 must not be compared with
    // leftovers.
    Hurt->AbortHurtReaction();
  }
  UGloamHurtReactionParameters* Push = Entry(3);
  Push->PushDistance = 300.f;
  Push->PushTime = 0.5f;
  // An arrow pushes along its flight, wherever it came from.
  AGloamProjectile* Arrow = Level->Spawn<AGloamProjectile>(Hero->Location + FVector(-100, 0, 0));
  // The arrow stands on the -x side, so a push away from its position would give x = 600. Its
  // flight, flattened to (0, -1, 0), gives y = -600 instead.
  Arrow->Velocity = FVector(0, -2000, 300);
  Hurt->StartHurtReaction(HitFrom(Arrow));
  EXPECT_NEAR(Hurt->GetHurtPushVelocity().Y, -600.f, 1e-3f);
  EXPECT_NEAR(Hurt->GetHurtPushVelocity().X, 0.f, 1e-3f);
  // The hero's own movement is held, the push moves it.
  Push->ParamFlags = UGloamHurtReactionParameters::HURTPARAM_BlocksMovement;
  // Without the block, this wish to move would show up as an x velocity; the expected 0 proves
  // that only the push is left.
  Hero->mDesiredVelocity = FVector(100, 100, 0);
  Hero->ComputeAnimatedVelocity(0.1f);
  EXPECT_NEAR(Hero->Velocity.X, 0.f, 1e-3f);
  EXPECT_NEAR(Hero->Velocity.Y, -600.f, 1e-3f);
  // 0.3 s is within the push time of 0.5 s; the second tick brings the sum to 0.6 s and resets the
  // speed to -1.
  Hurt->Tick(0.3f);
  EXPECT_TRUE(Hurt->IsHurtPushActive());
  Hurt->Tick(0.3f);
  EXPECT_FALSE(Hurt->IsHurtPushActive());
  EXPECT_EQ(Hero->mPushSpeed, -1.f);
}

TEST_F(HurtReactionTest, AReactionLastsForItsTimeAndItsAnimation) {
  Entry(3)->MinDuration = 0.5f;
  Hurt->StartHurtReaction(HitFrom(nullptr));
  EXPECT_TRUE(Hurt->IsHurtReactionActive());
  EXPECT_TRUE(EngineFlag());
  EXPECT_EQ(AnimVariable(), 3);
  Hurt->Tick(1.f);
  EXPECT_TRUE(Hurt->bReactionRunning) << "time is up, but the animation has not played";
  Notify(TEXT("3CHurtReactionAnimStart"));
  EXPECT_TRUE(Hurt->bAnimPlaying);
  Hurt->Tick(0.1f);
  EXPECT_TRUE(Hurt->bReactionRunning);
  // The end notify clears the animation variable at once, but the reaction itself ends only in the
  // next tick, which finds both time and animation done.
  Notify(TEXT("3CHurtReactionAnimEnd"));
  EXPECT_EQ(AnimVariable(), 0);
  Hurt->Tick(0.1f);
  EXPECT_FALSE(Hurt->bReactionRunning);
  EXPECT_FALSE(Hurt->IsHurtReactionActive());
  EXPECT_FALSE(EngineFlag());
}

TEST_F(HurtReactionTest, AStateChangeDropsTheAnimationSoTheTimeEndsIt) {
  Entry(3)->MinDuration = 0.5f;
  Hurt->StartHurtReaction(HitFrom(nullptr));
  Notify(TEXT("3CHurtReactionAnimStart"));
  Hero->StateKind = 11;  // falls
  // This tick sees the new state and drops the animation, yet 0.4 s of the 0.5 s remain, so the
  // reaction goes on. The next tick uses them up, and no end notify is needed.
  Hurt->Tick(0.1f);
  EXPECT_FALSE(Hurt->bAnimPlaying);
  EXPECT_EQ(AnimVariable(), 0);
  EXPECT_TRUE(Hurt->bReactionRunning);
  Hurt->Tick(0.5f);
  EXPECT_FALSE(Hurt->bReactionRunning);
  EXPECT_FALSE(EngineFlag());
}

TEST_F(HurtReactionTest, AHeldReactionWaitsForTheHealthAndKeepsId9) {
  Entry(3)->MinDuration = 0.1f;
  Entry(9)->MinDuration = 0.1f;
  // Bits 8 miss the masks of the two rules from SetUp, so only such a hit picks 9; the default hit
  // still picks 3.
  Settings->ReactionRules.AddItem({9, 8, 0});
  Hero->mHealthComponent->mFlags = UGloamHealthComponent::bBurning;
  Hurt->StartHurtReaction(HitFrom(nullptr));
  // Takes the animation out of the wait. With 1 s ticked against a minimum of 0.1 s, the burning
  // is then the only thing holding the reaction.
  Hurt->ClearHurtAnimPending();
  Hurt->Tick(1.f);
  EXPECT_TRUE(Hurt->IsHurtReactionActive()) << "held by the burning";
  Hurt->StartHurtReaction(HitFrom(nullptr, 8));
  EXPECT_EQ(AnimVariable(), 3) << "id 9 does not replace a held reaction";
  Hero->mHealthComponent->StopBurning();
  Hurt->Tick(0.1f);
  EXPECT_FALSE(Hurt->bReactionRunning);
}

TEST_F(HurtReactionTest, ANullTableEntryRunsWithoutEffectsAndEndsWithItsAnimation) {
  // No Entry call was made, so id 3 resolves to null.
  Hurt->StartHurtReaction(HitFrom(nullptr));
  EXPECT_EQ(Hurt->ActiveReaction->Params, nullptr);
  EXPECT_TRUE(Hurt->bReactionRunning);
  EXPECT_TRUE(EngineFlag());
  EXPECT_EQ(AnimVariable(), 3);
  // The queries must answer without parameters too: input stays allowed and movement free.
  EXPECT_TRUE(Hurt->HurtReactionAllowsInput());
  EXPECT_FALSE(Hurt->HurtReactionBlocksMovement());
  Hurt->Tick(1.f);
  EXPECT_TRUE(Hurt->bReactionRunning) << "its animation is still to play";
  Notify(TEXT("3CHurtReactionAnimStart"));
  Notify(TEXT("3CHurtReactionAnimEnd"));
  Hurt->Tick(0.1f);
  EXPECT_FALSE(Hurt->bReactionRunning);
  EXPECT_FALSE(EngineFlag());

  // An abort ends one at once too.
  Hurt->StartHurtReaction(HitFrom(nullptr));
  Hurt->AbortHurtReaction();
  EXPECT_FALSE(Hurt->bReactionRunning);
  EXPECT_FALSE(EngineFlag());
  EXPECT_EQ(AnimVariable(), 0);
}

TEST_F(HurtReactionTest, EffectsStartWithTheReactionAndStopWithIt) {
  AGloamPlayerController* Controller = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_NE(Controller, nullptr);
  // The class has to be set before the camera is spawned, since the shake modifier looked up next
  // comes with that camera.
  Controller->CameraClass = AGloamCamera::StaticClass();
  Controller->SpawnPlayerCamera();
  UGloamCameraModifier_CameraShake* Shakes = GetGloamCameraShakeModifier(Controller);
  ASSERT_NE(Shakes, nullptr);
  FGloamPostProcessEffectManager* Effects = Game->PostProcessManagerWrapper->mEffectManager;

  UGloamHurtReactionParameters* Params = Entry(3);
  Params->CameraShake = ConstructObject<UCameraShake>(Level->GetPackage());
  Params->CameraShake->OscillationDuration = 0.8f;
  Params->MinDuration = 0.3f;
  Params->StimulusKind = 7;
  Params->EndStimulusKind = 8;
  Params->ScaleValue = 0.5f;
  Params->ReactionSound = MakeEvent(TEXT("Hero_Hurt"));
  Params->PostProcessEffect = ConstructObject<UGloamPostProcessEffectDesc>(Level->GetPackage());
  Params->PostProcessEffect->BlendInTime = 0.2f;
  Params->PostProcessEffect->BlendOutTime = 0.4f;
  Params->PostProcessEffect->Settings.ColorCorrection.Flags = 1;
  Params->PostProcessEffect->Settings.ColorCorrection.Weight = 0.5f;
  // The eye group gets a weight but no flag, unlike the colour correction, so it must not produce
  // a layer.
  Params->PostProcessEffect->Settings.Eye.Weight = 0.7f;

  Hurt->StartHurtReaction(HitFrom(nullptr));
  EXPECT_EQ(Shakes->ActiveShakes.Num(), 1);
  // The shake's 0.8 s beats the minimum of 0.3 s, and no push is set. No tick has run, so the
  // value is compared exactly.
  EXPECT_EQ(Hurt->ActiveReaction->TimeLeft, 0.8f) << "the longest of the shake, the minimum and the push";
  EXPECT_EQ(Emitted, TArray<BYTE>({7}));
  ASSERT_EQ(Hero->mSpeedMultipliers.Num(), 1);
  EXPECT_EQ(Hero->mSpeedMultipliers(0), 0.5f);
  const auto Posts = CallsOf(AK::Headless::ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  EXPECT_EQ(Posts[0].Id, AK::SoundEngine::GetIDFromString("Hero_Hurt"));
  const FGloamPostProcessEffectEntry* Effect = Effects->FindEffect(Hurt->ActiveReaction->PostProcessHandle);
  ASSERT_NE(Effect, nullptr);
  EXPECT_EQ(Effect->mContext, Hero);
  EXPECT_EQ(Effect->mBlendInTime, 0.2f);
  EXPECT_EQ(Effect->mPriority, 640);
  EXPECT_EQ(Effects->mEyeLayers.Num(), 0) << "only the switched-on groups";
  ASSERT_EQ(Effects->mColorCorrectionLayers.Num(), 1);
  EXPECT_EQ(Effects->mColorCorrectionLayers(0).mParams.Weight, 0.5f);

  // Copied before the abort, because the effect outlives the reaction while it blends out and is
  // then found by handle alone.
  const INT Handle = Hurt->ActiveReaction->PostProcessHandle;
  Hurt->AbortHurtReaction();
  EXPECT_EQ(Shakes->ActiveShakes.Num(), 0);
  EXPECT_EQ(Emitted, TArray<BYTE>({7, 8}));
  ASSERT_NE(Effects->FindEffect(Handle), nullptr) << "it blends out";
  EXPECT_EQ(Effects->FindEffect(Handle)->mBlendOutTime, 0.4f);
  FPostProcessSettings View;
  // No update ran between start and abort, so nothing of the 0.2 s blend-in has passed, and a step
  // of 0 s is enough to make the effect inactive.
  Effects->Update(0.f, Hero, View);
  EXPECT_TRUE(Effects->IsEffectInactive(Handle));

  // A hit that kills emits the death stimulus instead.
  Hero->mHealthComponent->mHealth = 0.f;
  // Only the last entry is checked, as 7 and 8 from the first reaction are still in the list.
  Hurt->StartHurtReaction(HitFrom(nullptr));
  EXPECT_EQ(Emitted.Last(), 15);
}

TEST_F(HurtReactionTest, TheSprayOfAHitGoesWhereTheHeroWasHit) {
  Entry(3)->BloodSprayHitZone = 7;
  Hero->mbFirstPersonMode = 0;
  Hurt->StartHurtReaction(HitFrom(nullptr));
  AGloamHitBloodSpray* Spray = nullptr;
  // The reaction hands out no pointer to its spray, so the level's actors are searched for it.
  for (AActor* Actor : Level->GetWorld()->PersistentLevel->Actors) {
    if (AGloamHitBloodSpray* Found = Cast<AGloamHitBloodSpray>(Actor)) Spray = Found;
  }
  ASSERT_NE(Spray, nullptr);
  EXPECT_EQ(Spray->HitZone, 7);
  EXPECT_EQ(Spray->Base, Hero);
  EXPECT_EQ(Spray->Owner, Hero);
  EXPECT_EQ(Spray->Location, Hero->Location + FVector(0, 0, 40));
  // Compared as directions, since a half turn can be written as more than one rotation.
  EXPECT_NEAR((Spray->Rotation.Vector() - FVector(-1, 0, 0)).Size(), 0.f, 1e-3f) << "against the hit";
}

class HitBloodSprayTest : public FHitsTest {
protected:
  // Zone, settings and base are set after the actor exists, so they must be in place before the
  // first TickSpecial, which picks the template and the attachment.
  AGloamHitBloodSpray* Spawn(BYTE _Zone, AActor* _Base, UGloamHitBloodSprayInfo* _Info) {
    AGloamHitBloodSpray* Spray = Level->Spawn<AGloamHitBloodSpray>(FVector(0, 0, 100));
    Spray->HitZone = _Zone;
    Spray->SprayInfo = _Info;
    if (_Base) Spray->SetBase(_Base);
    return Spray;
  }
};

TEST_F(HitBloodSprayTest, TheZonePicksTheTemplateAndTheNpcBone) {
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level->GetPackage());
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  for (const TCHAR* Bone : {TEXT("Bone-Spine2"), TEXT("Bone-L-UpperArm"), TEXT("Bone-R-UpperArm"), TEXT("Bone-L-Thigh"),
                            TEXT("Bone-R-Thigh")}) {
    Skeleton->AddBone(FName(Bone), FName(TEXT("Root")), FVector(0, 0, 10));
  }
  AGloamPawn_NPC* Guard = Level->Spawn<AGloamPawn_NPC>(FVector(0, 0, 100));
  Guard->Mesh = ConstructObject<USkeletalMeshComponent>(Guard);
  Guard->Mesh->SkeletalMesh = Skeleton;
  Guard->AttachComponent(Guard->Mesh);
  AGloamPawn_Hero* Hero = Level->Spawn<AGloamPawn_Hero>(FVector(300, 0, 100));
  UGloamHitBloodSprayInfo* Info = ConstructObject<UGloamHitBloodSprayInfo>(Level->GetPackage());
  // Every slot gets its own object, so comparing pointers tells which slot was picked.
  for (INT Slot = 0; Slot < UGloamHitBloodSprayInfo::NUM_TEMPLATES; ++Slot) {
    Info->Templates[Slot] = ConstructObject<UParticleSystem>(Level->GetPackage());
  }
  // Zones 2 to 7 use the slot one below their number. Left and right limbs share one, 7 and 8 slot
  // 6, 9 and 10 slot 7, and differ only in the bone. Zones 0, 1 and 11 fall to slot 0.
  const struct {
    BYTE Zone;
    AActor* Base;
    INT Slot;
    const TCHAR* Bone;
  } Cases[] = {
      {0, Guard, 0, nullptr},          {1, Guard, 0, nullptr},
      {2, Guard, 1, nullptr},          {5, Guard, 4, nullptr},
      {6, Guard, 5, TEXT("Bone-Spine2")}, {7, Guard, 6, TEXT("Bone-L-UpperArm")},
      {8, Guard, 6, TEXT("Bone-R-UpperArm")}, {9, Guard, 7, TEXT("Bone-L-Thigh")},
      {10, Guard, 7, TEXT("Bone-R-Thigh")}, {11, Guard, 0, nullptr},
      {7, Hero, 6, nullptr},           {7, nullptr, 6, nullptr},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Zone);
    AGloamHitBloodSpray* Spray = Spawn(Case.Zone, Case.Base, Info);
    Spray->TickSpecial(0.01f);
    UParticleSystemComponent* Particles = Spray->ParticleComponent;
    ASSERT_NE(Particles, nullptr);
    EXPECT_EQ(Particles->Template, Info->Templates[Case.Slot]);
    EXPECT_TRUE(Particles->bIsActive);
    // The particles hang either on the guard's bone or on the spray itself, never on both. Zone 7
    // names a bone for an NPC, but on a hero or without a base it stays with the spray.
    if (Case.Bone) {
      EXPECT_TRUE(Guard->Mesh->IsComponentAttached(Particles, FName(Case.Bone)));
      EXPECT_FALSE(Spray->Components.ContainsItem(Particles));
    } else {
      EXPECT_TRUE(Spray->Components.ContainsItem(Particles));
    }
  }
}

TEST_F(HitBloodSprayTest, ItLivesItsLifetimeFromTheFirstFrameOn) {
  const struct {
    const char* Name;
    bool bInfo;
    FLOAT Lifetime;
    // The first frame uses up no lifetime, and the spray goes in the frame after the time has
    // reached 0. For 0.5 s at 0.25 s a frame: start, 0.25 left, 0 left, gone, which makes 4.
    INT Frames;
  } Cases[] = {
      {"no settings: 1 s, nothing shown", false, 0.f, 6},
      {"0 s goes on the second frame", true, 0.f, 2},
      {"0.5 s", true, 0.5f, 4},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    UGloamHitBloodSprayInfo* Info = nullptr;
    if (Case.bInfo) {
      Info = ConstructObject<UGloamHitBloodSprayInfo>(Level->GetPackage());
      Info->Lifetime = Case.Lifetime;
    }
    AGloamHitBloodSpray* Spray = Spawn(0, nullptr, Info);
    INT Frames = 0;
    // The limit of 10 lies above the longest expected count of 6, so a spray that never goes fails
    // the count instead of hanging the test.
    while (!Spray->bDeleteMe && Frames < 10) {
      Spray->TickSpecial(0.25f);
      ++Frames;
    }
    EXPECT_EQ(Frames, Case.Frames);
    if (!Case.bInfo) {
      // The component exists even without settings; it just has no template to show.
      EXPECT_EQ(Spray->ParticleComponent->Template, nullptr);
    }
  }
}

}  // namespace
