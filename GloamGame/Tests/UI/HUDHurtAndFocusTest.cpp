// The HUD's hurt feedback and focus points: damage indicators around the screen centre pointing at
// their attackers, the vignette's pulse and fade, the NPC highlight's fade, and the focus HUD's
// combat target points and focus moments.
#include "GFxMovie.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamUITutorialDialog.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "HUD/GloamUIHealthComponent.h"
#include "HUD/GloamUIScreenPlacement.h"
#include "TestLevelBuilder.h"
#include "Tools/GloamProjectile.h"
#include "Widgets/GFxGauge.h"
#include "UnCurve.h"
#include "UnGFxObjects.h"
#include "UnLocalPlayer.h"
#include "UnMaterial.h"
#include "UnPackage.h"
#include "UnPostProcessChain.h"

#include <gtest/gtest.h>

namespace {

// Spawns a hero at the middle of a small level, registers a HUD component with the game's manager
// or builds it directly, and feeds it hits, highlights, health messages or targets. Time moves
// only by the seconds a test passes to Update or Tick, so holds, pulses and fades can be checked
// half-way. Expected positions come from the viewport size read in SetUp and not from fixed
// pixels.
class HUDHurtAndFocusTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    // The manager has to exist before a test calls Register, which goes through it.
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    GCurrentGameInfo = Game;
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    // A zero rotation faces along +X. A pawn at X 400 is therefore straight ahead and belongs at
    // the top of the screen, one at X -400 at the bottom.
    Hero->Rotation = FRotator(0, 0, 0);
    Movie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Movie->Start(TEXT("Test.HUD")));
    GetPlacementViewportSize(Width, Height);
  }
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }

  UGFxObject* StageClip(const wchar_t* _Name) { return Movie->Wrap(Movie->GetMovie()->GetStage().AddChild(_Name)); }
  template <class T> T* Register(INT _Kind) {
    return Cast<T>(Game->UIComponentManager->RegisterComponent(T::StaticClass(), (BYTE)_Kind));
  }
  AGloamPawn_NPC* SpawnNPC(const FVector& _Location) {
    return Cast<AGloamPawn_NPC>(Level.SpawnPawn(_Location, 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  }

  // Initialised when the fixture is constructed, before SetUp replaces the global, so TearDown
  // restores the earlier value.
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("HUDHurtMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  FLOAT Width = 0.f;
  FLOAT Height = 0.f;
};

TEST_F(HUDHurtAndFocusTest, AnIndicatorPerAttackerPointsWhereTheHitCameFrom) {
  auto* Damage = Register<UGloamDamageUIComponent>(GLOAMUI_DamageIndicator);
  ASSERT_TRUE(Damage);
  Damage->DamageClip = StageClip(L"Damage_mc");
  Damage->IndicatorDuration = 2.f;
  // The cast and the halving are whole-number steps: a smaller side of 725 gives 362 and not 362.5
  // before the radius factor is applied. The expected value has to round the same way to stay
  // within the tolerance.
  const FLOAT Radius = (INT)Min(Width, Height) / 2 * Damage->IndicatorRadius;

  AGloamPawn_NPC* Ahead = SpawnNPC(FVector(400, 0, 90));
  AGloamPawn_NPC* Behind = SpawnNPC(FVector(-400, 0, 90));
  Damage->AddDamage(Ahead, TRUE);
  Damage->AddDamage(Ahead, TRUE);
  EXPECT_EQ(Damage->Indicators.Num(), 1) << "one attacker, one indicator";
  // An arrow points at its archer.
  AGloamProjectile* Arrow = Level.Spawn<AGloamProjectile>(FVector(100, 0, 90));
  ASSERT_TRUE(Arrow);
  // The hit is reported with the arrow as its source, but the indicator must be kept under the
  // pawn that shot it.
  Arrow->Instigator = Behind;
  Damage->AddDamage(Arrow, TRUE);
  ASSERT_EQ(Damage->Indicators.Num(), 2);
  EXPECT_EQ(Damage->Indicators(1).Instigator, Behind);

  // Update is what places the indicators; it also uses up 0.5 s of their two seconds.
  Damage->Update(0.5f);
  // Positions are relative to the damage clip's centre with Y growing downwards. Index 0 is the
  // attacker ahead, at the top and turned -90 degrees; index 1 is the one behind, at the bottom
  // and turned 90.
  struct FCase {
    INT Index;
    FLOAT Y;
    FLOAT Rotation;
  } Cases[] = {{0, -Radius, -90.f}, {1, Radius, 90.f}};
  for (const FCase& Case : Cases) {
    UGFxObject* Clip = Damage->Indicators(Case.Index).Clip;
    ASSERT_TRUE(Clip);
    EXPECT_NEAR(Clip->GetDisplayX(), 0.f, 1e-3f);
    EXPECT_NEAR(Clip->GetDisplayY(), Case.Y, 1e-3f);
    EXPECT_NEAR(Clip->GetFloat(TEXT("rotation")), Case.Rotation, 1e-3f);
  }

  // A hit restarts the attacker's time; the other one's runs out.
  Damage->Update(1.f);
  // Both indicators are 1.5 s old here and this hit sets the first back to zero. After another 0.6
  // s the first is at 0.6 s and stays, while the second is at 2.1 s, past its two seconds.
  Damage->AddDamage(Ahead, TRUE);
  Damage->Update(0.6f);
  ASSERT_EQ(Damage->Indicators.Num(), 1);
  EXPECT_EQ(Damage->Indicators(0).Instigator, Ahead);

  Damage->SetIndicatorsEnabled(FALSE);
  EXPECT_EQ(Damage->Indicators.Num(), 0);
  Damage->AddDamage(Ahead, TRUE);
  EXPECT_EQ(Damage->Indicators.Num(), 0) << "disabled: no new ones";
}

TEST_F(HUDHurtAndFocusTest, AnInstantHighlightOnAPausedFrameReachesItsValueAtOnce) {
  auto* Damage = Register<UGloamDamageUIComponent>(GLOAMUI_DamageIndicator);
  Damage->DamageClip = StageClip(L"Damage_mc");
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(400, 0, 90));
  // The first setting is zero and so is the time passed to Update below, so dividing one by the
  // other would be 0/0. The highlight has to jump to its full value instead.
  Hero->mHighlightSettings = FGloamHeroHighlightSettings{0.f, 0.6f, 1.f};
  Damage->SetHighlight(TRUE, NPC);
  EXPECT_TRUE(Damage->IsHighlighted(NPC));
  Damage->Update(0.f);
  ASSERT_EQ(Damage->Highlights.Num(), 1);
  EXPECT_EQ(Damage->Highlights(0).Value, 1.f) << "not a division by zero";
  EXPECT_TRUE(NPC->mbHighlightRendering);

  Damage->SetHighlight(FALSE, NPC);
  // The pawn stops counting as highlighted at once, even if its entry is still fading out.
  EXPECT_FALSE(Damage->IsHighlighted(NPC));
  // Runs until the entry is gone, but for at most 60 steps of 0.05 s, or 3 s, so a fade that never
  // ends fails the check below instead of hanging the test.
  for (INT Frame = 0; Frame < 60 && Damage->Highlights.Num() > 0; ++Frame) Damage->Update(0.05f);
  EXPECT_EQ(Damage->Highlights.Num(), 0);
  EXPECT_FALSE(NPC->mbHighlightRendering);
}

TEST_F(HUDHurtAndFocusTest, LosingHealthPulsesOnceThenFadesAndCriticalHealthLoops) {
  // The local player's chain holds the effect.
  auto* Material = ConstructObject<UMaterialInstanceConstant>(UObject::GetTransientPackage());
  auto* Effect = ConstructObject<UMaterialEffect>(UObject::GetTransientPackage());
  Effect->EffectName = FName(TEXT("HealthVignette"));
  Effect->Material = Material;
  auto* Chain = ConstructObject<UPostProcessChain>(UObject::GetTransientPackage());
  Chain->Effects.AddItem(Effect);
  auto* Local = ConstructObject<ULocalPlayer>(UObject::GetTransientPackage());
  Local->PlayerPostProcess = Chain;
  // The chain must be reachable from the hero's controller before Init runs, since Init takes the
  // vignette material from it.
  Cast<AGloamPlayerController>(Hero->Controller)->Player = Local;

  auto* Settings = ConstructObject<UGloamUIHealthVignetteSettings>(UObject::GetTransientPackage());
  Settings->PulseCurve = ConstructObject<UCurve>(UObject::GetTransientPackage());
  // The curve rises from 0 to 1 in half a second and falls back by one second, so one pulse lasts
  // a second.
  Settings->PulseCurve->AddKey(0.f, 0.f);
  Settings->PulseCurve->AddKey(0.5f, 1.f);
  Settings->PulseCurve->AddKey(1.f, 0.f);
  Settings->FadeOutTime = 0.5f;
  // The curve's 0 to 1 is mapped onto 0.2 to 1. A pulse therefore ends at 0.2 and not at zero, and
  // the fade-out starts from there.
  Settings->IntensityFrom = 0.2f;
  Settings->IntensityTo = 1.f;
  auto* Health = ConstructObject<UGloamUIHealthComponent>(Game->UIComponentManager);
  Health->VignetteSettings = Settings;
  Health->Init();
  ASSERT_EQ(Health->VignetteMaterial, Material);
  EXPECT_FALSE(Health->IsEffectOn());

  // The message carries the new health first and the old one second; the other three values stay
  // zero in this test.
  const auto Publish = [&](FLOAT _New, FLOAT _Old) {
    const FBroadcastValue Values[5] = {FBroadcastValue::MakeFloat(_New), FBroadcastValue::MakeFloat(_Old), FBroadcastValue::MakeFloat(0.f),
                                       FBroadcastValue::MakeFloat(0.f), FBroadcastValue::MakeFloat(0.f)};
    Health->OnMessage(FBroadcastMessage{BROADCAST_HeroHealthChanged, 5, Values});
  };
  Publish(80.f, 70.f);
  EXPECT_FALSE(Health->IsEffectOn()) << "health going up pulses nothing";
  Publish(70.f, 80.f);
  EXPECT_TRUE(Health->IsEffectOn());
  FLOAT Intensity = 0.f;
  Health->Update(0.5f);
  // Adds no time; after it the material holds the intensity for the 0.5 s already reached.
  Health->Update(0.f);
  ASSERT_TRUE(Material->GetScalarParameterValue(FName(TEXT("Intensity")), Intensity));
  EXPECT_FLOAT_EQ(Intensity, 1.f) << "the curve's top";
  // This completes the one-second pulse. The flag goes, but the effect stays on for the fade-out.
  Health->Update(0.5f);
  EXPECT_EQ(Health->HealthFlags & UGloamUIHealthComponent::HEALTHFLAG_Pulse, 0u) << "one pulse, not critical";
  Health->Update(0.25f);
  Health->Update(0.f);
  Material->GetScalarParameterValue(FName(TEXT("Intensity")), Intensity);
  // The fade takes 0.5 s, so after 0.25 s half of the closing 0.2 is left, which is 0.1.
  EXPECT_FLOAT_EQ(Intensity, 0.1f) << "half-way through the fade-out";
  Health->Update(0.25f);
  EXPECT_FALSE(Health->IsEffectOn()) << "off after the fade-out";

  Health->SetHealthState(UGloamUIHealthComponent::HEALTH_Critical);
  // Five half-second steps cover two and a half pulses, so a pulse that did not repeat would have
  // ended by now.
  for (INT Step = 0; Step < 5; ++Step) Health->Update(0.5f);
  EXPECT_TRUE(Health->HealthFlags & UGloamUIHealthComponent::HEALTHFLAG_Pulse) << "repeats while critical";
  Health->SetHealthState(UGloamUIHealthComponent::HEALTH_Recovering);
  // Three seconds leave room for the running pulse to finish and for the half-second fade after
  // it.
  for (INT Step = 0; Step < 6; ++Step) Health->Update(0.5f);
  EXPECT_FALSE(Health->IsEffectOn());
}

TEST_F(HUDHurtAndFocusTest, CombatTargetPointsCircleTheCentreOnePerNPC) {
  auto* Focus = Register<UGloamUIFocusModeComponent>(GLOAMUI_FocusMode);
  ASSERT_TRUE(Focus);
  Focus->PointsHolder = StageClip(L"focusPointsHolder_mc");
  AGloamPawn_NPC* Behind = SpawnNPC(FVector(-400, 0, 90));
  AGloamPawn_NPC* Ahead = SpawnNPC(FVector(400, 0, 90));
  AGloamPawn_NPC* Idle = SpawnNPC(FVector(0, 400, 90));
  // Only these two fight the hero. Idle keeps no target, which is what costs it its point at the
  // next Update.
  Behind->mTargetPawn = Ahead->mTargetPawn = Hero;
  Focus->AddCombatTarget(Idle);
  Focus->AddCombatTarget(Behind);
  Focus->AddCombatTarget(Behind);
  Focus->AddCombatTarget(Ahead);
  ASSERT_EQ(Focus->CombatTargets.Num(), 3) << "a second request for an NPC adds nothing";
  // Even an update of no length drops the targets that fight nobody and places the rest.
  Focus->Update(0.f);
  ASSERT_EQ(Focus->CombatTargets.Num(), 2) << "one fighting nobody loses its point";
  EXPECT_EQ(Focus->FocusPoints.Num(), 2);
  // Here the halves are kept as fractions, unlike the damage radius above, and the positions are
  // screen coordinates measured from the corner and not from the centre.
  const FLOAT Radius = Min(Width / 2.f, Height / 2.f) * Focus->CombatTargetRadius;
  struct FCase {
    AGloamPawn_NPC* NPC;
    FLOAT Y;
    FLOAT Rotation;
  } Cases[] = {{Behind, Height / 2.f + Radius, 90.f}, {Ahead, Height / 2.f - Radius, -90.f}};
  for (const FCase& Case : Cases) {
    UGloamUIFocusCombatTargetPoint* Point = nullptr;
    // Looks the point up by its NPC, so the check does not depend on the order left after the idle
    // one was dropped.
    for (UGloamUIFocusCombatTargetPoint* Each : Focus->CombatTargets)
      if (Each->TargetNPC == Case.NPC) Point = Each;
    ASSERT_TRUE(Point);
    EXPECT_NEAR(Point->GetScreenPosition().X, Width / 2.f, 1e-3f);
    EXPECT_NEAR(Point->GetScreenPosition().Y, Case.Y, 1e-3f);
    EXPECT_NEAR(Point->GetDisplayInfo().Rotation, Case.Rotation, 1e-3f) << "facing out of the centre";
  }
  Focus->RemoveCombatTarget(Behind);
  // The removal takes effect at once, without an Update.
  ASSERT_EQ(Focus->CombatTargets.Num(), 1);
  EXPECT_EQ(Focus->FocusPoints.Num(), 1) << "its widget left the holder";
  EXPECT_EQ(Focus->CombatTargets(0)->TargetNPC, Ahead);
}

TEST_F(HUDHurtAndFocusTest, AFocusMomentLabelsItsActionByKind) {
  auto* Focus = Register<UGloamUIFocusModeComponent>(GLOAMUI_FocusMode);
  // The spawn gives null and no widget while there is no clip to put it in.
  EXPECT_FALSE(Focus->SpawnFocusMoment()) << "no holder, no widget";
  Focus->PointsHolder = StageClip(L"focusPointsHolder_mc");
  // The library's moment: its label and its target with the progress bar.
  FGFxSymbol Symbol;
  // The progress bar lies inside the target clip, so its path comes after its parent's.
  Symbol.Clips = {L"actionLabel_mc", L"target_mc", L"target_mc.progressBar_mc"};
  Movie->GetMovie()->AddSymbol(L"FocusMoment_Normal", Symbol);
  UGloamUIFocusMoment* Moment = Focus->SpawnFocusMoment();
  ASSERT_TRUE(Moment);
  ASSERT_TRUE(Moment->ActionLabelClip && Moment->ProgressBar);
  EXPECT_TRUE(Moment->ActionLabelClip->GetBool(TEXT("bButtonOnly")));
  // Kinds 7 and 8 share a text, but 8 hides the label. Numbers on either side of the range, 9 and
  // -1, give the INVALID text, and 9 coming right after 8 shows that the label is made visible
  // again.
  struct FCase {
    INT Kind;
    const TCHAR* Text;
    UBOOL bVisible;
  } Cases[] = {{0, TEXT("FocusMoment_Body"), TRUE}, {7, TEXT("FocusMoment_Sneak"), TRUE}, {8, TEXT("FocusMoment_Sneak"), FALSE},
               {9, TEXT("INVALID"), TRUE}, {-1, TEXT("INVALID"), TRUE}};
  for (const FCase& Case : Cases) {
    Moment->SetMomentKind(Case.Kind);
    EXPECT_EQ(Moment->ActionLabelClip->GetVisible(), Case.bVisible) << Case.Kind;
    EXPECT_EQ(Moment->ActionLabelClip->GetString(TEXT("actionText")), FString(Case.Text)) << Case.Kind;
  }
  Moment->SetProgress(3.f);
  // Progress above the full bar is cut off at 1.
  EXPECT_EQ(Moment->ProgressBar->Value, 1.f);
  // A hidden moment takes no hit; a failed one leaves by its own outro.
  Moment->Hide();
  Moment->SetHit(TRUE);
  EXPECT_FALSE(Moment->IsHit());
  // The failure is set while the moment is hidden and has to survive the Show, so that the next
  // Hide picks the failing outro.
  Moment->SetFailed(TRUE);
  Moment->Show();
  Moment->Hide();
  EXPECT_EQ(Moment->TargetClip->GetCurrentLabel(), FString(TEXT("_outroFail")));
}

TEST_F(HUDHurtAndFocusTest, TheFocusStateFadesWhenIdleAndComesBackOnAChange) {
  UGFxObject* Clip = StageClip(L"FocusState_mc");
  FGloamUIIdleFade Fade;
  // The numbers are the idle alpha 0.2, the full alpha 1 and the two seconds to wait before
  // fading.
  Fade.Start(Clip, 0.2f, 1.f, 2.f, FGloamUIIdleFade::MODE_FadeWhenIdle);
  EXPECT_EQ(Clip->GetFloat(TEXT("alpha")), 1.f) << "at full alpha at once";
  // Four steps of 0.5 s use up the wait exactly; the blend starts only with the time after it.
  for (INT Step = 0; Step < 4; ++Step) Fade.Tick(0.5f);
  EXPECT_EQ(Clip->GetFloat(TEXT("alpha")), 1.f) << "waiting its two seconds";
  Fade.Tick(0.5f);
  // The blend covers 0.8 in one second, so after half a second the alpha is 1 - 0.4 = 0.6.
  EXPECT_NEAR(Clip->GetFloat(TEXT("alpha")), 0.6f, 1e-4f) << "half-way down a one-second blend";
  Fade.Tick(0.5f);
  EXPECT_NEAR(Clip->GetFloat(TEXT("alpha")), 0.2f, 1e-4f);
  Fade.Wake();
  // One second is a whole blend, so a single step leads from 0.2 back to full.
  Fade.Tick(1.f);
  EXPECT_NEAR(Clip->GetFloat(TEXT("alpha")), 1.f, 1e-4f);
  Fade.SetMode(FGloamUIIdleFade::MODE_Hidden);
  Fade.Wake();
  Fade.Tick(1.f);
  EXPECT_NEAR(Clip->GetFloat(TEXT("alpha")), 0.f, 1e-4f) << "hidden: a wake changes nothing";
}

}  // namespace
