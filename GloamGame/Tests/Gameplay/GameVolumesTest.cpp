// The game's volumes as the hero walks into and out of them: fog and wind effects come and go with
// their blend times, the wind recolours the instanced meshes inside, the indoor volume switches the
// map's outdoor effects, the kill volume kills the hero (and nobody else), the post-process volume
// keeps one live effect, neutral zones answer for their insides, and the hero-only wall blocks him
// alone.
#include "3C/Gloam3CComponentManager.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Camera/GloamCameraEffectSettings.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "CloakEffectsTestSupport.h"
#include "GloamBlockingVolume_Hero.h"
#include "GloamCamera.h"
#include "GloamEmitCameraLens.h"
#include "GloamGameVolumes.h"
#include "GloamInstancedMeshRegistry.h"
#include "GloamMapInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamVerozada.h"
#include "Moves/Gloam3CSlide.h"
#include "UnDistributions.h"
#include "UnParticleSystemComponent.h"
#include "UnRandom.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "WorldLifeTestSupport.h"

#include <vector>

namespace GameVolumesTests {

// The box reaches 200 units from the origin to each side. Inside is its centre, and Outside lies
// 400 units beyond the face, far more than a pawn's radius of 30.
const FBox VolumeBox(FVector(-200, -200, 0), FVector(200, 200, 200));
const FVector Inside(0, 0, 100);
const FVector Outside(600, 0, 100);

class GameVolumesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Effects = Game->GetPostProcessEffectManager();
    ASSERT_NE(Effects, nullptr);
    // Both pawns start outside the box and the volumes are spawned later by the tests, so nothing
    // is touched until Put moves a pawn.
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(Outside, 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(Outside + FVector(0, 300, 0), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_TRUE(Hero && NPC);
  }

  // The result is null when the spawn fails or the class does not fit, so callers check it before
  // use.
  template <class T> T* Spawn() { return Cast<T>(Level->SpawnVolume(VolumeBox, NAME_None, T::StaticClass())); }
  // The engine's own touch: the pawn is put there and touches what it overlaps.
  void Put(APawn* _Pawn, const FVector& _Location) { ASSERT_TRUE(Level->GetWorld()->FarMoveActor(_Pawn, _Location)); }
  // The hero's view blends the stack.
  void Update(FLOAT _DeltaTime) {
    // The view is reset first, so it shows what this one update blends in and nothing left from
    // the last. An update of 0 seconds lets pending state changes take effect without moving any
    // blend forward.
    View = FPostProcessSettings();
    Effects->Update(_DeltaTime, Hero, View);
  }
  FPostProcessSettings View;

  AWorldLifeTestGameInfo* Game = nullptr;
  FGloamPostProcessEffectManager* Effects = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(GameVolumesTest, TheFogComesWithTheHeroAndFadesAsHeLeaves) {
  AGloamFogVolume* Fog = Spawn<AGloamFogVolume>();
  ASSERT_NE(Fog, nullptr);
  // A handle of -1 means that the volume holds no effect. It must return to -1 when the hero
  // leaves, or the volume would go on referring to a fading entry.
  EXPECT_EQ(Fog->mEffectHandle, -1);
  Fog->mFadeTime = 2.f;
  Fog->mEffectPriority = 7;
  Fog->mFogSettings.Flags = 1;
  // Intensities blend weighted by the colour's luminance: the layer brings a white one.
  Fog->mFogSettings.Mask = FGloamPostProcessFogParams::FOGMASK_Indoor | FGloamPostProcessFogParams::FOGMASK_Color;
  Fog->mFogSettings.MidColor = FColor(255, 255, 255, 255);
  Fog->mFogSettings.IndoorIntensity[0] = 0.5f;

  Put(NPC, Inside);
  EXPECT_EQ(Fog->mEffectHandle, -1) << "an NPC brings no fog";
  EXPECT_EQ(EffectsBesidesTheCloaks(*Effects, Hero).Num(), 0);

  Put(Hero, Inside);
  const FGloamPostProcessEffectEntry* Entry = Effects->FindEffect(Fog->mEffectHandle);
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry->mContext, Hero);
  // Without a duration the effect stays until it is removed. The fade time serves as blend-in
  // here, and the blend-out stays 0 until the hero leaves and the removal supplies it.
  EXPECT_FALSE(Entry->mHasDuration);
  EXPECT_EQ(Entry->mBlendInTime, 2.f);
  EXPECT_EQ(Entry->mBlendOutTime, 0.f);
  EXPECT_EQ(Entry->mPriority, 7);
  EXPECT_EQ(Entry->mName, FString(TEXT("Fog")));
  EXPECT_EQ(Entry->mState, EGloamPostProcessEffectState::BlendingIn);
  const FGloamPostProcessFogParams* Layer = Effects->FindLayerParams<FGloamPostProcessFogParams>(Fog->mEffectHandle);
  ASSERT_NE(Layer, nullptr);
  EXPECT_FLOAT_EQ(Layer->IndoorIntensity[0], 0.5f);
  // Halfway in, the hero's view has indoor fog.
  Update(1.f);
  EXPECT_EQ(View.Fog.Flags, 1u);
  EXPECT_EQ(View.Fog.Mask & FGloamPostProcessFogParams::FOGMASK_Indoor, FGloamPostProcessFogParams::FOGMASK_Indoor);

  // Touched again while it runs, the fog is replaced: the old one fades out.
  const INT First = Fog->mEffectHandle;
  // Calling the touch directly repeats it while the hero is still inside, which a move would not
  // do.
  Fog->ProcessTouch(Hero);
  EXPECT_NE(Fog->mEffectHandle, First);
  ASSERT_TRUE(Effects->HasEffect(First));
  Update(0.f);
  EXPECT_TRUE(Effects->IsEffectInactive(First)) << "it fades out";

  // The handle is saved because leaving resets the volume's own copy, and the fading entry can
  // then be found only through this one.
  const INT Second = Fog->mEffectHandle;
  Put(Hero, Outside);
  EXPECT_EQ(Fog->mEffectHandle, -1);
  const FGloamPostProcessEffectEntry* Leaving = Effects->FindEffect(Second);
  ASSERT_NE(Leaving, nullptr);
  EXPECT_EQ(Leaving->mBlendOutTime, 2.f);
  // The removal is acted on by the next update, so a step of 0 seconds is needed before the state
  // can be checked.
  Update(0.f);
  EXPECT_EQ(Leaving->mState, EGloamPostProcessEffectState::BlendingOut);
  // 2.1 s is just beyond the 2-second fade, after which the entry is gone. Leaving must not be
  // used from here on.
  Update(2.1f);
  EXPECT_EQ(EffectsBesidesTheCloaks(*Effects, Hero).Num(), 0);
}

TEST_F(GameVolumesTest, TheWindComesForASecondWithItsSettingsAndTakesNewOnes) {
  AGloamWindVolume* Wind = Spawn<AGloamWindVolume>();
  ASSERT_NE(Wind, nullptr);
  Wind->mEffectPriority = 3;
  Wind->mWindEffectSettings[0] = 0.25f;
  Wind->mWindEffectSettings[1] = -1.f;
  Wind->mWindEffectSettings[2] = 4.f;
  Put(Hero, Inside);
  const FGloamPostProcessEffectEntry* Entry = Effects->FindEffect(Wind->mEffectHandle);
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry->mBlendInTime, 1.f);
  EXPECT_EQ(Entry->mPriority, 3);
  EXPECT_EQ(Entry->mName, FString(TEXT("Wind")));
  // The layer is looked up by handle on each call, so the lambda reflects later changes. A fatal
  // assertion cannot be used in a lambda that returns a value, so a missing layer gives -99 on
  // each axis, which no expected vector contains.
  auto Layer = [&] {
    const FGloamPostProcessWindParams* Found = Effects->FindLayerParams<FGloamPostProcessWindParams>(Wind->mEffectHandle);
    if (!Found) return FVector(-99.f, -99.f, -99.f);
    EXPECT_EQ(Found->Flags, 1u) << "enabled";
    EXPECT_EQ(Found->Mask, 1u) << "its vector blends";
    EXPECT_EQ(Found->Weight, 1.f);
    return Found->WindVector;
  };
  EXPECT_EQ(Layer(), FVector(0.25f, -1.f, 4.f));

  const FLOAT Next[3] = {2.f, 0.f, -0.5f};
  // The first argument is the wind velocity and the second the three effect settings. The velocity
  // is left at zero, so this call exercises the settings alone.
  Wind->SetWindVelocity(FVector(), Next);
  EXPECT_EQ(Layer(), FVector(2.f, 0.f, -0.5f)) << "the running effect takes the new settings";
  EXPECT_EQ(Wind->mWindEffectSettings[0], 2.f);

  const INT Handle = Wind->mEffectHandle;
  Put(Hero, Outside);
  EXPECT_EQ(Wind->mEffectHandle, -1);
  ASSERT_NE(Effects->FindEffect(Handle), nullptr);
  EXPECT_EQ(Effects->FindEffect(Handle)->mBlendOutTime, 1.f);
}

TEST_F(GameVolumesTest, AnEditedWindStaysWithinEightOnEachAxis) {
  AGloamWindVolume* Wind = Spawn<AGloamWindVolume>();
  ASSERT_NE(Wind, nullptr);
  const struct {
    FVector Entered;
    FVector Kept;
  } Cases[] = {
      {FVector(20, -3, 0), FVector(8, -3, 0)},
      {FVector(-8.5f, 8, -12), FVector(-8, 8, -8)},
      {FVector(1, 2, 3), FVector(1, 2, 3)},
  };
  for (const auto& Case : Cases) {
    Wind->mWindVelocity = Case.Entered;
    // The event names no property, so the limit cannot depend on which one was edited.
    FPropertyChangedEvent Event;
    Wind->PostEditChangeProperty(Event);
    EXPECT_EQ(Wind->mWindVelocity, Case.Kept);
  }
}

TEST_F(GameVolumesTest, WindColoursPackEachAxisIntoAByte) {
  const struct {
    FLOAT Component;
    DWORD Byte;
  } Axes[] = {{8.f, 255}, {0.f, 128}, {-8.f, 0}, {12.f, 255}, {-12.f, 0}, {4.f, 191}};
  // An axis from -8 to 8 is spread over 0 to 255 as (c + 8) / 16 * 255, rounded: 0 gives 127.5 and
  // so 128, 4 gives 191.25 and so 191. Values outside the range are clamped first, so 12 packs
  // like 8.
  for (const auto& Axis : Axes) {
    SCOPED_TRACE(Axis.Component);
    // X is the lowest byte, Y the second and Z the third, with 0x7F on top. A calm axis shows as
    // 0x80, which is why the expected value holds that byte for the axes left at zero.
    EXPECT_EQ(PackWindColor(FVector(Axis.Component, 0, 0)), 0x7F808000u | Axis.Byte);
    EXPECT_EQ(PackWindColor(FVector(0, 0, Axis.Component)), 0x7F008080u | (Axis.Byte << 16));
  }
  EXPECT_EQ(PackWindColor(FVector(8, -8, 0)), 0x7F8000FFu);
  // A sway colour: five bits an axis, 15 the middle.
  EXPECT_EQ(MakeRandomSwayColor(0), 0x7F080808u);
  EXPECT_EQ(MakeRandomSwayColor(0x7FFF), 0x7FFFFFFFu);
  // The lowest five bits are X, the next five Y and the next five Z. Here 15 becomes 0x80, 16
  // becomes 0x87 and 31 becomes 0xFF, while 0 becomes 0x08 and not 0.
  EXPECT_EQ(MakeRandomSwayColor(15 | (16 << 5) | (31 << 10)), 0x7FFF8780u);
}

TEST_F(GameVolumesTest, AWindChangeRecoloursTheInstancesInsideTheVolumeOnly) {
  AGloamWindVolume* Wind = Spawn<AGloamWindVolume>();
  ASSERT_NE(Wind, nullptr);
  FGloamInstancedMeshCluster Near;
  // The cluster's bounds overlap the volume and cover both instances, so the cluster passes the
  // coarse test and the instances have to be told apart by their own locations.
  Near.Bounds = FBox(FVector(-500, -500, 0), FVector(500, 500, 200));
  FGloamMeshInstance In;
  In.Location = FVector(50, 50, 50);
  // Two bits are set so that the test can see which one goes: the wind clears Bit4 and must leave
  // the 1 alone.
  In.SecondFlags = FGloamMeshInstance::MESHINSTANCE2_Bit4 | 1;
  In.WindColor = 0x12345678;
  FGloamMeshInstance Out = In;
  // X = 400 is within the cluster's 500 but beyond the volume's 200.
  Out.Location = FVector(400, 0, 50);
  Near.Instances.AddItem(In);
  Near.Instances.AddItem(Out);
  // A cluster away from the volume is passed over, whatever its instances say.
  FGloamInstancedMeshCluster Far;
  Far.Bounds = FBox(FVector(1000, 1000, 0), FVector(1100, 1100, 100));
  Far.Instances.AddItem(In);
  // The game stores the addresses of two locals. The list has to be emptied before this test
  // returns, or the game would keep pointers to clusters that no longer exist.
  Game->mInstancedMeshClusters.AddItem(&Near);
  Game->mInstancedMeshClusters.AddItem(&Far);
  const FLOAT Settings[3] = {};

  Wind->SetWindVelocity(FVector(), Settings);
  EXPECT_EQ(Near.Instances(0).WindColor, 0x12345678u) << "calm to calm changes nothing";

  Wind->SetWindVelocity(FVector(4, 0, 0), Settings);
  EXPECT_EQ(Near.Instances(0).WindColor, PackWindColor(FVector(4, 0, 0)));
  EXPECT_TRUE(Near.Instances(0).Flags & FGloamMeshInstance::MESHINSTANCE_WindDriven);
  EXPECT_EQ(Near.Instances(0).SecondFlags, 1u);
  EXPECT_EQ(Near.Instances(1).WindColor, 0x12345678u);
  EXPECT_EQ(Near.Instances(1).Flags, 0u);
  EXPECT_EQ(Far.Instances(0).WindColor, 0x12345678u);

  // The wind stops: the instance sways by itself again, coloured by the game's one generator.
  appSrand(77);
  const INT Random = appRand();
  appSrand(77);
  Wind->SetWindVelocity(FVector(), Settings);
  EXPECT_EQ(Near.Instances(0).WindColor, MakeRandomSwayColor(Random));
  EXPECT_FALSE(Near.Instances(0).Flags & FGloamMeshInstance::MESHINSTANCE_WindDriven);
  EXPECT_EQ(Near.Instances(1).WindColor, 0x12345678u);
  Game->mInstancedMeshClusters.Empty();

  // Without a running game the level script's change is not taken.
  AGloamGameInfo* const Running = GCurrentGameInfo;
  // The global is put back before the check, since the teardown and later tests need the running
  // game.
  GCurrentGameInfo = nullptr;
  Wind->SetWindVelocity(FVector(1, 1, 1), Settings);
  GCurrentGameInfo = Running;
  EXPECT_TRUE(Wind->mWindVelocity.IsZero());
}

class IndoorVolumeTest : public GameVolumesTest {
protected:
  void SetUp() override {
    GameVolumesTest::SetUp();
    Map = ConstructObject<UGloamMapInfo>(Level->GetWorldInfo());
    Level->GetWorldInfo()->MyMapInfo = Map;
    Map->OutdoorEffect = ConstructObject<UParticleSystem>(Level->GetPackage(), FName(TEXT("Rain")));
    Map->OutdoorLensEffect = ConstructObject<UParticleSystem>(Level->GetPackage(), FName(TEXT("RainLens")));
    Map->OutdoorLensEffectData = ConstructObject<UDistributionFloatConstant>(Level->GetPackage());
    // The parameter does nothing for the effect itself. It is a marker whose value, 5, shows later
    // that the map's lens parameters were passed on when the lens came back.
    FParticleSysParam Tint;
    Tint.Name = FName(TEXT("Tint"));
    Tint.ParamType = PSPT_Scalar;
    Tint.Scalar = 5.f;
    Map->OutdoorLensEffectParams.AddItem(Tint);
    AGloamPlayerController* Player = Hero->FindGloamPlayerController();
    ASSERT_NE(Player, nullptr);
    // The camera is created explicitly here, as the lens effect and its emitter belong to it.
    Player->SpawnPlayerCamera();
    Camera = Cast<AGloamCamera>(Player->PlayerCamera);
    ASSERT_NE(Camera, nullptr);
    // Outdoors to begin with.
    Hero->PlayEffect(Map->OutdoorEffect, TArray<FParticleSysParam>());
    Camera->SetLensEffect(Map->OutdoorLensEffect, Map->OutdoorLensEffectData, &Map->OutdoorLensEffectParams);
  }
  // The outdoor lens's template while it plays.
  UParticleSystem* LensEffect() const {
    UParticleSystemComponent* Effect = Camera->LensEmitter ? Camera->LensEmitter->ParticleSystemComponent : nullptr;
    return Effect && Effect->bIsActive ? Effect->Template : nullptr;
  }
  UParticleSystem* HeroEffect() const {
    UParticleSystemComponent* Effect = Hero->mEffectComponent;
    return Effect && Effect->bIsActive ? Effect->Template : nullptr;
  }

  UGloamMapInfo* Map = nullptr;
  AGloamCamera* Camera = nullptr;
};

TEST_F(IndoorVolumeTest, IndoorsTheOutdoorEffectsStopAndOutsideTheMapsComeBack) {
  // The switching flag decides by itself: drawing in the game alone leaves the effects on, and
  // both flags together behave like the switching flag.
  const struct {
    DWORD Flags;
    UBOOL bSwitches;
  } Cases[] = {{AGloamIndoorVolume::INDOORFLAG_SwitchOutdoorEffects, TRUE},
               {AGloamIndoorVolume::INDOORFLAG_DrawInGame, FALSE},
               {AGloamIndoorVolume::INDOORFLAG_DrawInGame | AGloamIndoorVolume::INDOORFLAG_SwitchOutdoorEffects, TRUE}};
  AGloamIndoorVolume* Indoor = Spawn<AGloamIndoorVolume>();
  ASSERT_NE(Indoor, nullptr);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Flags);
    Indoor->mIndoorFlags = Case.Flags;
    Put(Hero, Inside);
    EXPECT_EQ(HeroEffect(), Case.bSwitches ? nullptr : Map->OutdoorEffect);
    EXPECT_EQ(LensEffect(), Case.bSwitches ? nullptr : Map->OutdoorLensEffect);
    // Leaving has to restore the template, the spawn curve and the parameters from the map. In the
    // case that does not switch, the same checks show that leaving disturbs nothing.
    Put(Hero, Outside);
    EXPECT_EQ(HeroEffect(), Map->OutdoorEffect);
    ASSERT_EQ(LensEffect(), Map->OutdoorLensEffect);
    EXPECT_EQ(Camera->LensSpawnCurve, Map->OutdoorLensEffectData);
    FLOAT Tint = 0.f;
    EXPECT_TRUE(Camera->LensEmitter->ParticleSystemComponent->GetFloatParameter(FName(TEXT("Tint")), Tint));
    EXPECT_EQ(Tint, 5.f);
  }
  // An NPC indoors changes nothing of the hero's.
  Indoor->mIndoorFlags = AGloamIndoorVolume::INDOORFLAG_SwitchOutdoorEffects;
  Put(NPC, Inside);
  EXPECT_EQ(HeroEffect(), Map->OutdoorEffect);
}

TEST_F(IndoorVolumeTest, LeavingWithoutTheGamesMapInformationLeavesTheEffectsOff) {
  AGloamIndoorVolume* Indoor = Spawn<AGloamIndoorVolume>();
  ASSERT_NE(Indoor, nullptr);
  Indoor->mIndoorFlags = AGloamIndoorVolume::INDOORFLAG_SwitchOutdoorEffects;
  Put(Hero, Inside);
  // The map information goes while the hero is inside. Leaving has nothing to restore from then,
  // and must neither fail nor bring back the effects it stopped.
  Level->GetWorldInfo()->MyMapInfo = nullptr;
  Put(Hero, Outside);
  EXPECT_EQ(HeroEffect(), nullptr);
  EXPECT_EQ(Camera->LensEmitter, nullptr);
}

TEST_F(IndoorVolumeTest, TheOrientationsLensChoiceSkipsOnlyAVolumeThatSwitchesTheOutdoorEffects) {
  AGloamIndoorVolume* Indoor = Spawn<AGloamIndoorVolume>();
  ASSERT_NE(Indoor, nullptr);
  // The lens is taken away first, so the one found below can only come from InitCameraOrientation.
  Camera->SetLensEffect(nullptr, nullptr, nullptr);
  // Indoors in a volume that leaves the outdoor effects on: the map's lens all the same.
  Indoor->mIndoorFlags = AGloamIndoorVolume::INDOORFLAG_DrawInGame;
  Put(Hero, Inside);
  // The hero must really be touching the volume, or the next check would pass without the volume
  // having any say.
  ASSERT_TRUE(Hero->Touching.ContainsItem(Indoor));
  Camera->InitCameraOrientation(FRotator(0, 0, 0));
  EXPECT_EQ(LensEffect(), Map->OutdoorLensEffect);
  // The pointer is kept because the camera lets go of the emitter below, and its end is checked
  // through this one.
  AGloamEmitCameraLensGeneric* Outdoor = Camera->LensEmitter;
  // One that switches them off: the lens goes and none takes its place.
  Indoor->mIndoorFlags = AGloamIndoorVolume::INDOORFLAG_SwitchOutdoorEffects;
  Camera->InitCameraOrientation(FRotator(0, 0, 0));
  EXPECT_EQ(Camera->LensEmitter, nullptr);
  EXPECT_FALSE(Camera->mCameraLensEffects.ContainsItem(Outdoor));
  // The stopped emitter ends by itself once its system has finished.
  Level->Tick(1.f / 30.f);
  EXPECT_TRUE(Outdoor->IsPendingKillActor());
}

TEST_F(IndoorVolumeTest, TheOutdoorLensSpawnFollowsTheViewsPitchThroughTheCurve) {
  auto* Curve = ConstructObject<UDistributionFloatConstantCurve>(Level->GetPackage());
  FCurveKey Key;
  Key.InVal = -90.f;
  Key.OutVal = 0.25f;
  Curve->Points.AddItem(Key);
  Key.InVal = 0.f;
  Key.OutVal = 1.f;
  Curve->Points.AddItem(Key);
  const FName Spawn(TEXT("OutdoorLensSpawn"));
  const struct {
    UDistributionFloat* Curve;
    INT Pitch;
    FLOAT Value;
  } Cases[] = {{nullptr, -16384, 1.f}, {Curve, -16384, 0.25f}, {Curve, 0, 1.f}, {Curve, 65536 - 16384, 0.25f}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Pitch);
    Camera->SetLensEffect(Map->OutdoorLensEffect, Case.Curve, nullptr);
    ASSERT_NE(Camera->LensEmitter, nullptr);
    Camera->mPOV.Rotation = FRotator(Case.Pitch, 0, 0);
    Camera->UpdateOutdoorLensSpawn();
    FLOAT Value = -1.f;
    EXPECT_TRUE(Camera->LensEmitter->ParticleSystemComponent->GetFloatParameter(Spawn, Value));
    EXPECT_NEAR(Value, Case.Value, 1e-4f);
  }
  // A null template takes the lens away and spawns nothing; the curve stays for the next one.
  Camera->SetLensEffect(nullptr, nullptr, nullptr);
  EXPECT_EQ(Camera->LensEmitter, nullptr);
  EXPECT_EQ(Camera->LensSpawnCurve, Curve);
  // With no emitter there is nothing to set, and the call must simply return.
  Camera->UpdateOutdoorLensSpawn();
}

TEST_F(IndoorVolumeTest, TheCameraPostEffectsBlendInOnceAndAgainUnderNewHandlesWhileBlendingOut) {
  auto* Grade = ConstructObject<UGloamCameraColorCorrectionSettings>(Level->GetPackage());
  Grade->BlendInTime = 1.f;
  Grade->BlendOutTime = 0.5f;
  auto* Lens = ConstructObject<UGloamCameraLensSettings>(Level->GetPackage());
  Lens->BlendInTime = 2.f;
  Lens->BlendOutTime = 0.25f;
  Camera->ColorCorrection1 = Grade;
  Camera->ColorCorrection2 = nullptr;
  Camera->LensPostEffect = Lens;
  Camera->AddCameraEffects();
  const INT GradeHandle = Camera->ColorCorrection1Handle;
  const INT LensHandle = Camera->LensPostEffectHandle;
  // A second call while the effects are live must keep the handles. New ones would stack the same
  // correction twice and lose the first handle.
  Camera->AddCameraEffects();
  EXPECT_EQ(Camera->ColorCorrection1Handle, GradeHandle) << "added once";
  EXPECT_EQ(Camera->LensPostEffectHandle, LensHandle);
  EXPECT_EQ(Camera->ColorCorrection2Handle, -1) << "no settings, no effect";
  const FGloamPostProcessEffectEntry* GradeEntry = Effects->FindEffect(GradeHandle);
  const FGloamPostProcessEffectEntry* LensEntry = Effects->FindEffect(LensHandle);
  ASSERT_TRUE(GradeEntry && LensEntry);
  EXPECT_EQ(GradeEntry->mName, FString(TEXT("ColorCorrection")));
  EXPECT_EQ(LensEntry->mName, FString(TEXT("Lens")));
  EXPECT_EQ(GradeEntry->mBlendInTime, 1.f);
  EXPECT_EQ(LensEntry->mBlendInTime, 2.f);
  EXPECT_EQ(GradeEntry->mPriority, 722);
  EXPECT_EQ(GradeEntry->mContext, Hero);

  // Half blended in, they blend out from there.
  Update(0.5f);
  Camera->RemoveCameraEffects();
  // The step is long enough to bring on the blend-out state and far shorter than the lens's 0.25 s
  // fade, so both entries can still be found.
  Update(0.01f);
  ASSERT_TRUE(Effects->FindEffect(GradeHandle) && Effects->FindEffect(LensHandle));
  EXPECT_EQ(Effects->FindEffect(GradeHandle)->mState, EGloamPostProcessEffectState::BlendingOut);
  EXPECT_EQ(Effects->FindEffect(LensHandle)->mBlendOutTime, 0.25f);
  // Blending out counts as inactive: adding again starts new entries.
  Camera->AddCameraEffects();
  EXPECT_NE(Camera->ColorCorrection1Handle, GradeHandle);
  EXPECT_NE(Camera->LensPostEffectHandle, LensHandle);
}

class KillVolumeTest : public GameVolumesTest {
protected:
  void SetUp() override {
    GameVolumesTest::SetUp();
    Kill = Spawn<AGloamKillVolume>();
    ASSERT_NE(Kill, nullptr);
    // The hero gets a publisher on the hero-events channel, because the test listens for the death
    // message that goes out there.
    Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
    Hero->mBroadcastPublisher->SetChannel(BROADCAST_HeroEvents);
    Subscriber = ConstructObject<UBroadcastSubscriber>();
    Receiver = ConstructObject<UBroadcastFunctorReceiver>();
    // The context pointer is the fixture itself. The copied message keeps only a pointer to the
    // sender's values, so the values are copied into a list of their own and read from there after
    // the call.
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      static_cast<KillVolumeTest*>(_Context)->Heard.push_back(*_Message);
      auto& Values = static_cast<KillVolumeTest*>(_Context)->HeardValues;
      for (INT Index = 0; Index < _Message->ValueCount; ++Index) Values.push_back(_Message->Values[Index]);
    }, this, FALSE);
    Subscriber->Subscribe(BROADCAST_HeroDied);
    // Other pawns may emit stimuli too, so the handler keeps those of the hero alone.
    Stimuli = AGloamPawn::OnStimulusEmitted().Add([this](AGloamPawn* _Pawn, BYTE _Kind) {
      if (_Pawn == Hero) Emitted.push_back(_Kind);
    });
    Death = GetGameDeathVerozada();
    ASSERT_NE(Death, nullptr);
    // Entry 0 is the standing death. The name must match the event added below, or the death state
    // would have no sequence to start.
    Death->mDeathKindEventNames[0] = FName(TEXT("Death_Standing"));
    Sequence = ConstructObject<USequence>(Level->GetLevel());
    // The sequence has to be among the level's game sequences, where a remote event can be found
    // by its name.
    Level->GetLevel()->GameSequences.AddItem(Sequence);
    AddEvent(TEXT("Death_Standing"));
  }
  void TearDown() override {
    // The receiver calls back into this fixture, so it is unbound before the rest is torn down.
    Receiver->Unbind();
    GameVolumesTest::TearDown();
  }
  // The event is returned so that a test can read its TriggerCount, which tells whether the
  // sequence was started and how often.
  USeqEvent_RemoteEvent* AddEvent(const TCHAR* _Name) {
    USeqEvent_RemoteEvent* Event = ConstructObject<USeqEvent_RemoteEvent>(Sequence);
    Event->EventName = FName(_Name);
    Event->bEnabled = TRUE;
    Sequence->AddSequenceObject(Event);
    return Event;
  }
  // The hero's "Death" state plays the death of his death kind (standing: 0).
  UBOOL DiedByDeathInput() const { return Death->mVerozadaName == FName(TEXT("Death_Standing")); }

  AGloamKillVolume* Kill = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  std::vector<FBroadcastMessage> Heard;
  std::vector<FBroadcastValue> HeardValues;
  std::vector<BYTE> Emitted;
  FHookRegistration Stimuli;
  UGloamDeathVerozadaComponent* Death = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(KillVolumeTest, AnNPCPassesThroughUnharmed) {
  Put(NPC, Inside);
  EXPECT_TRUE(Heard.empty());
  EXPECT_TRUE(Emitted.empty());
  EXPECT_TRUE(NPC->IsAliveAndWell());
  EXPECT_EQ(Game->VerozadaManager->mCurrent, nullptr);
}

TEST_F(KillVolumeTest, WithoutASequenceTheHeroDiesThroughHisDeathState) {
  // The message carries three values in a fixed order: the float 0, the volume's name and the
  // volume itself.
  Put(Hero, Inside);
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Channel, BROADCAST_HeroDied);
  ASSERT_EQ(HeardValues.size(), 3u);
  EXPECT_EQ(HeardValues[0].Kind, (DWORD)BVK_Float);
  EXPECT_EQ(HeardValues[0].GetFloat(), 0.f);
  EXPECT_EQ(HeardValues[1].GetName(), Kill->GetFName());
  EXPECT_EQ(HeardValues[2].GetObject(), Kill);
  EXPECT_EQ(Emitted, std::vector<BYTE>{GLOAMKILL_Stimulus});
  EXPECT_TRUE(DiedByDeathInput());
  ASSERT_NE(GetHeroSlideMove(Hero), nullptr);
  EXPECT_EQ(GetHeroSlideMove(Hero)->bImmediateDeath, 1) << "a slide lets this death through at once";
}

TEST_F(KillVolumeTest, ANamedSequencePlaysInsteadAndOneThatCannotStartOnlyTellsTheWorld) {
  // A second event stands beside Death_Standing, so the test can tell which of the two the volume
  // chose.
  USeqEvent_RemoteEvent* Named = AddEvent(TEXT("Death_Drowned"));
  Kill->mDeathVerozadaName = FName(TEXT("Death_Drowned"));
  Put(Hero, Inside);
  EXPECT_EQ(Named->TriggerCount, 1);
  EXPECT_EQ(Game->VerozadaManager->mCurrent, Death);
  EXPECT_EQ(Death->mVictim, Hero);
  EXPECT_FALSE(DiedByDeathInput()) << "no Death state beside the sequence";

  // While a sequence plays another cannot be set up: the message and the stimulus go out, no more.
  Heard.clear();
  Emitted.clear();
  // The first death still holds the manager's current place, so this touch cannot start another.
  // Clearing both lists beforehand lets the counts of 1 below belong to this touch alone.
  Kill->ProcessTouch(Hero);
  EXPECT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Emitted.size(), 1u);
  EXPECT_EQ(Named->TriggerCount, 1);
  EXPECT_FALSE(DiedByDeathInput());
}

TEST_F(GameVolumesTest, APostProcessVolumeKeepsOneLiveEffectWhileTheHeroIsIn) {
  AGloamPostProcessVolume* Volume = Spawn<AGloamPostProcessVolume>();
  ASSERT_NE(Volume, nullptr);
  Volume->mPriority = 9;
  Volume->mBlendInTime = 0.5f;
  Volume->mBlendOutTime = 1.5f;
  Volume->mSettings.Bloom.Flags = 1;
  Volume->mSettings.Bloom.Value3 = 3.f;
  Put(Hero, Inside);
  const INT Handle = Volume->mEffectHandle;
  const FGloamPostProcessEffectEntry* Entry = Effects->FindEffect(Handle);
  ASSERT_NE(Entry, nullptr);
  // Unlike the fog, which is tied to the hero, this effect has no context.
  EXPECT_EQ(Entry->mContext, nullptr);
  EXPECT_EQ(Entry->mBlendInTime, 0.5f);
  EXPECT_EQ(Entry->mPriority, 9);
  // Its switched-on groups: the bloom, and the fresh block's eye fade distance.
  ASSERT_EQ(Effects->mBloomLayers.Num(), 1);
  EXPECT_EQ(Effects->mBloomLayers(0).mParams.Value3, 3.f);
  EXPECT_EQ(Effects->mEyeFadeDistanceLayers.Num(), 1);
  EXPECT_EQ(Effects->mDOFLayers.Num(), 0);
  // A repeated touch keeps the running effect here, where the fog volume replaces its own.
  Volume->ProcessTouch(Hero);
  EXPECT_EQ(Volume->mEffectHandle, Handle) << "a live effect is kept";
  EXPECT_EQ(EffectsBesidesTheCloaks(*Effects, Hero).Num(), 1);

  Put(Hero, Outside);
  EXPECT_EQ(Volume->mEffectHandle, -1);
  EXPECT_EQ(Effects->FindEffect(Handle)->mBlendOutTime, 1.5f);
  // Back in while it fades: a new one.
  Put(Hero, Inside);
  // A fading effect does not count as live, so the volume adds a second entry instead of reviving
  // the first.
  EXPECT_NE(Volume->mEffectHandle, Handle);
  const INT Again = Volume->mEffectHandle;
  // The hero is still inside, so no leaving removes the effect. The volume's own destruction has
  // to do it, or the entry would outlive its owner.
  Volume->ConditionalBeginDestroy();
  ASSERT_TRUE(Effects->HasEffect(Again));
  Update(0.f);
  EXPECT_TRUE(Effects->IsEffectInactive(Again)) << "it goes with its volume";
}

TEST_F(GameVolumesTest, InTheEditorPostProcessVolumesListThemselvesByAscendingPriority) {
  AGloamPostProcessVolume* Volumes[3] = {Spawn<AGloamPostProcessVolume>(), Spawn<AGloamPostProcessVolume>(),
                                         Spawn<AGloamPostProcessVolume>()};
  ASSERT_TRUE(Volumes[0] && Volumes[1] && Volumes[2]);
  Volumes[0]->mPriority = 5;
  Volumes[1]->mPriority = 1;
  Volumes[2]->mPriority = 5;
  AWorldInfo* Info = Level->GetWorldInfo();
  // Walks the list from the world info's head through mNextVolume. It is built anew on each call,
  // so it shows the order at that moment.
  auto Listed = [&] {
    std::vector<AGloamPostProcessVolume*> Order;
    for (auto* Volume = Cast<AGloamPostProcessVolume>(Info->GamePostProcessVolumes); Volume; Volume = Volume->mNextVolume) {
      Order.push_back(Volume);
    }
    return Order;
  };
  Volumes[0]->UpdateComponents();
  EXPECT_TRUE(Listed().empty()) << "only in the editor";
  // The editor flag is global, so its value is saved here and restored once the list has been
  // changed for the last time.
  const UBOOL SavedEditor = GIsEditor;
  GIsEditor = TRUE;
  for (AGloamPostProcessVolume* Volume : Volumes) Volume->UpdateComponents();
  // The priorities are 1, 5, 5. Volumes[2] was inserted after Volumes[0], so it stands behind its
  // equal.
  EXPECT_EQ(Listed(), (std::vector<AGloamPostProcessVolume*>{Volumes[1], Volumes[0], Volumes[2]})) << "equals keep their order";
  Volumes[2]->mPriority = 0;
  // Changing the priority does not move the volume by itself; the update takes it out and inserts
  // it again. The order 0, 1, 5 also shows that it is not listed twice.
  Volumes[2]->UpdateComponents();
  EXPECT_EQ(Listed(), (std::vector<AGloamPostProcessVolume*>{Volumes[2], Volumes[1], Volumes[0]}));
  // Cleared, it leaves the list and its effect goes.
  Volumes[1]->ProcessTouch(Hero);
  const INT Handle = Volumes[1]->mEffectHandle;
  Volumes[1]->ClearComponents();
  GIsEditor = SavedEditor;
  EXPECT_EQ(Listed(), (std::vector<AGloamPostProcessVolume*>{Volumes[2], Volumes[0]}));
  EXPECT_EQ(Volumes[1]->mEffectHandle, -1);
  EXPECT_TRUE(Effects->IsEffectInactive(Handle));
}

TEST_F(GameVolumesTest, NeutralZonesAnswerForTheirInsidesUntilTheyGo) {
  AGloamNeutralZoneVolume* Zone = Spawn<AGloamNeutralZoneVolume>();
  ASSERT_NE(Zone, nullptr);
  // Spawning has already registered the zone, so a second PreBeginPlay must not add it again.
  Zone->PreBeginPlay();
  EXPECT_EQ(Game->mNeutralZones.Num(), 1) << "once";
  Put(Hero, Inside);
  EXPECT_TRUE(IsInNeutralZone(Hero));
  EXPECT_FALSE(IsInNeutralZone(NPC));
  EXPECT_FALSE(IsInNeutralZone(nullptr));

  // A zone destroyed in play is no answer, and the collection's purge lets it go.
  Level->GetWorld()->DestroyActor(Zone);
  EXPECT_FALSE(IsInNeutralZone(Hero));
  // A null entry joins the destroyed zone, so the purge has to drop both kinds for the count to
  // reach 0.
  Game->mNeutralZones.AddItem(nullptr);
  PurgeGameVolumeRegistries();
  EXPECT_EQ(Game->mNeutralZones.Num(), 0);
}

TEST_F(GameVolumesTest, TheHeroesWallBlocksTheHeroAlone) {
  AGloamBlockingVolume_Hero* Wall = Spawn<AGloamBlockingVolume_Hero>();
  ASSERT_NE(Wall, nullptr);
  EXPECT_FALSE(Wall->IgnoreBlockingBy(Hero));
  EXPECT_TRUE(Wall->IgnoreBlockingBy(NPC));
  // A missing actor is ignored like an NPC, so the caller may pass null.
  EXPECT_TRUE(Wall->IgnoreBlockingBy(nullptr));
  // As a wall that blocks actors.
  Wall->bBlockActors = 1;
  Wall->BrushComponent->BlockActors = 1;
  // The hero being stopped proves that the wall does block, so the NPC's free passage must come
  // from IgnoreBlockingBy and not from a wall that is switched off.
  EXPECT_TRUE(Hero->IsBlockedBy(Wall, Wall->BrushComponent));
  EXPECT_FALSE(NPC->IsBlockedBy(Wall, Wall->BrushComponent));
}

}  // namespace GameVolumesTests
