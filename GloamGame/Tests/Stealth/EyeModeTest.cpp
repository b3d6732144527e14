// The eye mode: the blink switches it at its curve's peak, its states blend its intensity and glow
// into the camera's "Eye" layer and a sound parameter, its opening holds one hide request of the
// hero's cloak, and the critters' messages tint them.
#include "ActorEventRecorder.h"
#include "GloamAIManager.h"
#include "GloamCloakComponent.h"
#include "GloamEyeGroupActor.h"
#include "GloamEyeComponent.h"
#include "GloamEyeModeManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamRestrictedClassObjectList.h"
#include "HitsTestSupport.h"
#include "UnCurve.h"
#include "UnMaterial.h"
#include "UnPostProcessChain.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <cmath>

namespace EyeModeTest {

// Runs the hero's eye mode step by step against a manager taken from the game and settings made by
// hand. The fixture swaps in straight-line curves, one-second blend times and named sound events,
// so each expected value can be worked out on paper. Tests open the mode through a blink or
// Activate and close it with SetClosingKind, then move the world's clock and the manager together
// through TickManager. Results are read from the manager's state, intensity and glow, the
// post-process layer, the recorded audio calls and the cloak's hide count.
UCurve* MakeCurve(UObject* _Outer, std::initializer_list<std::pair<FLOAT, FLOAT>> _Keys) {
  auto* Curve = ConstructObject<UCurve>(_Outer);
  for (const auto& Key : _Keys) Curve->AddKey(Key.first, Key.second);
  return Curve;
}

class EyeModeTest : public FHitsTest {
protected:
  void SetUp() override {
    // The base fixture comes first: Level and Game, used from here on, are its members.
    FHitsTest::SetUp();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero && Hero->mCloakComponent && Hero->mEyeComponent);
    Manager = Game->EyeModeManager;
    ASSERT_TRUE(Manager);
    Manager->mController = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(Manager->mController);
    UObject* Package = Level->GetPackage();
    Asset = ConstructObject<UGloamPostProcessAssetEye>(Package);
    // Three straight falls from 1 to 0 over 1, 0.5 and 2 seconds. The different lengths tell the
    // closing kinds apart: after 0.25 s they stand at 0.75, 0.5 and 0.875.
    Asset->mCloseCurve0 = MakeCurve(Package, {{0.f, 1.f}, {1.f, 0.f}});
    Asset->mCloseCurve1 = MakeCurve(Package, {{0.f, 1.f}, {0.5f, 0.f}});
    Asset->mCloseCurve2 = MakeCurve(Package, {{0.f, 1.f}, {2.f, 0.f}});
    Asset->mOpenBlendTime = 1.f;
    Asset->mFadeOutBlendTime = 1.f;
    // The two colours differ in red, green and alpha, so a tint shows which of them was picked.
    Asset->mFirstColor = FLinearColor(1.f, 0.f, 0.f, 1.f);
    Asset->mSecondColor = FLinearColor(0.f, 1.f, 0.f, 0.5f);
    Manager->mAsset = Asset;
    Audio = ConstructObject<UGloamEyeAudioSettings>(Package);
    Audio->mOpenEvent = MakeEvent(TEXT("Eye_Open"));
    Audio->mSecondOpenEvent = MakeEvent(TEXT("Eye_Open_Layer"));
    Audio->mFirstCloseEvent = MakeEvent(TEXT("Eye_Close"));
    Audio->mCommonCloseEvent = MakeEvent(TEXT("Eye_Close_Tail"));
    Manager->mAudio = Audio;
    Manager->Start();
    Info = Level->GetWorld()->GetWorldInfo();
    // Starts the manager's clock at the world's present time, so that time from before the test
    // does not count as elapsed.
    Manager->mLastTime = Info->TimeSeconds;
    // Drops the audio calls recorded during setup; PostedEvents then reports only what the test
    // itself causes.
    AK::Headless::ClearCalls();
  }

  // One manager tick after the world's clock moved by dt.
  void TickManager(FLOAT _DeltaSeconds) {
    // The clock moves by the same step that Tick receives, and before it, so both sources of time
    // agree.
    Info->TimeSeconds += _DeltaSeconds;
    Manager->Tick(_DeltaSeconds);
  }

  // The hero's eyes with a blink of 0.2 s peaking at 0.1 s, played on a material of their own.
  UGloamEyeComponent* EyesWithBlink() {
    UGloamEyeComponent* Eyes = Hero->mEyeComponent;
    UObject* Package = Level->GetPackage();
    Eyes->mSettings = ConstructObject<UGloamEyeSettings>(Package);
    // Rises from 0 to 1 at 0.1 s and is back at 0 at 0.2 s; with ticks of 0.05 s the peak is
    // reached on the second one.
    Eyes->mSettings->mCurve = MakeCurve(Package, {{0.f, 0.f}, {0.1f, 1.f}, {0.2f, 0.f}});
    Eyes->mBlinkEffect = ConstructObject<UMaterialEffect>(Package);
    Eyes->mBlinkMaterial = ConstructObject<UMaterialInstanceConstant>(Package);
    Eyes->mBlinkEffect->Material = Eyes->mBlinkMaterial;
    return Eyes;
  }

  // Names of the fixture's events in the order they were posted, found by comparing event ids.
  // Posts of other events are left out, and an event posted twice appears twice, so a repeated
  // opening sound would show.
  std::vector<std::string> PostedEvents() {
    std::vector<std::string> Names;
    for (const AK::Headless::FCall& Call : CallsOf(AK::Headless::ECallKind::PostEvent)) {
      for (UAkEvent* Event : {Audio->mOpenEvent, Audio->mSecondOpenEvent, Audio->mFirstCloseEvent, Audio->mCommonCloseEvent}) {
        if (Event->GetEventID() == Call.Id) Names.push_back(std::string(*Event->mEventName));
      }
    }
    return Names;
  }

  // Filled by SetUp and not freed here. The manager belongs to the game, while the asset and audio
  // settings are made for the test and put into the manager.
  AGloamPawn_Hero* Hero = nullptr;
  UGloamEyeModeManager* Manager = nullptr;
  UGloamPostProcessAssetEye* Asset = nullptr;
  UGloamEyeAudioSettings* Audio = nullptr;
  AWorldInfo* Info = nullptr;
};

TEST_F(EyeModeTest, ABlinkOpensTheModeOnceAtItsPeakWithTheOpeningSounds) {
  FActorEventRecorder Events({TEXT("ActivateSeenThroughEyeEvents")}, UGloamEyeModeManager::StaticClass());
  UGloamEyeComponent* Eyes = EyesWithBlink();
  Eyes->StartBlink(TRUE, FALSE, FALSE);
  ASSERT_TRUE(Eyes->IsBlinkRunning());
  EXPECT_TRUE(Eyes->mBlinkEffect->bShowInGame);
  Eyes->Tick(0.05f);
  EXPECT_EQ(Manager->mState, EYESTATE_Idle) << "before the peak";
  FLOAT Intensity = 0.f;
  // The tick writes the curve's value from before its own step: 0 at time 0, not the 0.5 the curve
  // has at 0.05 s.
  ASSERT_TRUE(Eyes->mBlinkMaterial->GetScalarParameterValue(FName(TEXT("Intensity")), Intensity));
  EXPECT_FLOAT_EQ(Intensity, 0.f) << "the curve at 0";
  Eyes->Tick(0.05f);
  EXPECT_EQ(Manager->mState, EYESTATE_Starting);
  EXPECT_EQ(PostedEvents(), (std::vector<std::string>{"Eye_Open", "Eye_Open_Layer"}));
  // The starting state lasts for one manager tick; the blink's own ticks do not move the manager
  // on to open.
  TickManager(0.05f);
  EXPECT_EQ(Manager->mState, EYESTATE_Open);
  // Past the peak: the mode is open and stays opened once.
  Eyes->Tick(0.05f);
  Eyes->Tick(0.05f);
  EXPECT_EQ(Events.Of(TEXT("ActivateSeenThroughEyeEvents")).size(), 1u);
  // The fifth tick makes 0.25 s in all, past the last key at 0.2 s, so the blink has to end and
  // hide its effect.
  Eyes->Tick(0.05f);
  EXPECT_FALSE(Eyes->IsBlinkRunning()) << "stopped at the curve's end";
  EXPECT_FALSE(Eyes->mBlinkEffect->bShowInGame);
  EXPECT_EQ(Hero->mCloakComponent->HideCount, 1);
}

TEST_F(EyeModeTest, OpeningAddsBothEffectsAndEveryTickWritesTheEyeLayerAndTheSoundParameter) {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  ASSERT_TRUE(Effects);
  Manager->Activate();
  ASSERT_NE(Manager->mEyeEffectHandle, -1);
  ASSERT_NE(Manager->mFadeEffectHandle, -1);
  EXPECT_EQ(Effects->FindEffect(Manager->mEyeEffectHandle)->mPriority, 712);
  EXPECT_EQ(Effects->FindEffect(Manager->mFadeEffectHandle)->mPriority, 712);
  TickManager(0.05f);  // 1 to 2
  TickManager(0.1f);
  // w = 0.1 / (0.1 + 1/6).
  const FLOAT Expected = 0.1f / (0.1f + 1.f / 6.f);
  EXPECT_NEAR(Manager->mIntensity, Expected, 1e-5f);
  const FGloamPostProcessEyeParams* Layer = Effects->FindLayerParams<FGloamPostProcessEyeParams>(Manager->mEyeEffectHandle);
  ASSERT_TRUE(Layer);
  EXPECT_FLOAT_EQ(Layer->Weight, Manager->mIntensity);
  FLOAT Rtpc = -1.f;
  ASSERT_TRUE(AK::Headless::GetRTPCValue(UGloamEyeModeManager::EyeIntensityRTPC, AK_INVALID_GAME_OBJECT, Rtpc));
  // The sound parameter is a percentage cut to a whole number: 0.375 gives 37.5, sent as 37.
  EXPECT_EQ(Rtpc, (FLOAT)(INT)(Expected * 100.f));

  // 0.555 makes 55.5, which is cut to 55; rounding would give 56.
  Manager->mIntensity = 0.555f;
  Manager->UpdateEyeAudio();
  ASSERT_TRUE(AK::Headless::GetRTPCValue(UGloamEyeModeManager::EyeIntensityRTPC, AK_INVALID_GAME_OBJECT, Rtpc));
  EXPECT_EQ(Rtpc, 55.f);
}

TEST_F(EyeModeTest, ClosingWithTheBlinksKindFadesOutToIdleWhileAGlowRemainsItKeepsFading) {
  Manager->Activate();
  TickManager(0.05f);
  // An intensity of 0.005 is low enough not to hold up the fade, so in the next ticks the glow
  // alone decides when it ends.
  Manager->mIntensity = 0.005f;
  Manager->mGlow = 0.5f;
  Manager->SetClosingKind(EYECLOSE_Blink);
  EXPECT_EQ(Manager->mState, EYESTATE_FadingOut);
  TickManager(0.01f);
  EXPECT_EQ(Manager->mState, EYESTATE_FadingOut) << "the glow is still above 0.001";
  Manager->mGlow = 0.0005f;
  TickManager(0.01f);
  EXPECT_EQ(Manager->mState, EYESTATE_Ending);
  // Ending also takes one tick of its own. The intensity is then exactly 0, compared without
  // tolerance, not a small remainder of the blend.
  TickManager(0.01f);
  EXPECT_EQ(Manager->mState, EYESTATE_Idle);
  EXPECT_EQ(Manager->mIntensity, 0.f);
  EXPECT_TRUE(GetPostProcessEffectManager()->IsEffectInactive(Manager->mFadeEffectHandle)) << "the second effect goes";
}

TEST_F(EyeModeTest, EachOpeningHoldsOneHideRequestHoweverTheClosingKindChanges) {
  UGloamCloakComponent* Cloak = Hero->mCloakComponent;
  // Starting at 2 shows that the mode adds and takes back only its own request: 2, 3 while open, 2
  // again after closing. The second Activate adds nothing, and three closing kinds in a row
  // release one request, not three.
  Cloak->HideCount = 2;  // requests of others
  Manager->Activate();
  Manager->Activate();
  EXPECT_EQ(Cloak->HideCount, 3);
  Manager->SetClosingKind(EYECLOSE_Curve0);
  Manager->SetClosingKind(EYECLOSE_Curve1);
  Manager->SetClosingKind(EYECLOSE_Blink);
  EXPECT_EQ(Cloak->HideCount, 2);
  Manager->Activate();
  EXPECT_EQ(Cloak->HideCount, 3);
}

TEST_F(EyeModeTest, AChangeOfClosingKindContinuesFromThePresentIntensity) {
  Manager->Activate();
  TickManager(0.05f);
  // Full intensity is the start of closing curve 0, so 0.25 s later the curve gives 1 - 0.25 =
  // 0.75.
  Manager->mIntensity = 1.f;
  Manager->SetClosingKind(EYECLOSE_Curve0);
  EXPECT_EQ(Manager->mState, EYESTATE_Closing0);
  TickManager(0.25f);
  EXPECT_NEAR(Manager->mIntensity, 0.75f, 1e-5f);
  // Kind 2 falls over 2 s: 0.75 is reached at 0.5 s of it.
  Manager->SetClosingKind(EYECLOSE_Curve2);
  EXPECT_EQ(Manager->mState, EYESTATE_Closing2);
  EXPECT_NEAR(Manager->mStateTime, 0.5f, 1e-5f);
}

TEST_F(EyeModeTest, ABlendTimeOf0WhileTheWorldStandsStillCompletesTheBlend) {
  Asset->mOpenBlendTime = 0.f;
  Manager->Activate();
  TickManager(0.05f);
  // The first tick leaves the starting state; this one blends with a step and a blend time of 0.
  // The plain weight would be 0 / 0, which is not a number and would spread into intensity and
  // glow, so the blend must count as complete.
  TickManager(0.f);
  EXPECT_EQ(Manager->mIntensity, 1.f);
  EXPECT_FALSE(std::isnan(Manager->mGlow));
  EXPECT_EQ(Manager->mGlow, 1.f);
}

TEST_F(EyeModeTest, WithAPeriodOf0TheCheckRunsOnEveryTickEvenWithThePeriodicCheckOff) {
  FActorEventRecorder Events({TEXT("CheckSeenThroughEyeEvents")}, UGloamEyeModeManager::StaticClass());
  Manager->mModeFlags = 0;
  Manager->mCheckPeriod = 0.f;
  Manager->Activate();
  for (INT Tick = 0; Tick < 3; ++Tick) TickManager(0.1f);
  // Three ticks give three checks, so the tick that leaves the starting state runs one as well.
  EXPECT_EQ(Events.Of(TEXT("CheckSeenThroughEyeEvents")).size(), 3u);
}

TEST_F(EyeModeTest, ACrittersMessageTintsItsMeshesWithItsKindsColour) {
  auto* Critter = Level->Spawn<AStaticMeshActor>(FVector(200, 0, 50));
  ASSERT_TRUE(Critter && Critter->StaticMeshComponent);
  UStaticMeshComponent* Mesh = Critter->StaticMeshComponent;
  // The message carries the critter first and its kind second; kind 2 picks mSecondColor.
  const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(Critter), FBroadcastValue::MakeInteger(2)};
  FBroadcastMessage Message;
  Message.Channel = 0x020C0001;
  Message.ValueCount = 2;
  Message.Values = Values;
  Asset->mTintFadeTime = 0.5f;
  Manager->OnMessage(Message);
  std::vector<std::pair<INT, FLOAT>> Targets;
  for (const FMeshParameterFade& Fade : Mesh->FadedParameters) {
    Targets.push_back({Fade.ParameterIndex, Fade.TargetValue});
    EXPECT_EQ(Fade.FadeTime, 0.5f) << "blended over the tint fade time";
  }
  // Parameters 8 to 11 take red, green, blue and alpha in that order, here the second colour (0,
  // 1, 0, 0.5).
  EXPECT_EQ(Targets, (std::vector<std::pair<INT, FLOAT>>{{8, 0.f}, {9, 1.f}, {10, 0.f}, {11, 0.5f}}));
}

TEST_F(EyeModeTest, AnEyeGroupHidesItsActorsOnlyOnceNoMemberAffectsTheEye) {
  auto* Group = Level->Spawn<AGloamEyeGroupActor>(FVector());
  auto* Shown = Level->Spawn<AStaticMeshActor>(FVector(200, 0, 50));
  ASSERT_TRUE(Group && Shown);
  Group->mHiddenActors.AddItem(Shown);
  // Empty members are enough, because the group decides by mMemberValues. They must be added
  // before PostBeginPlay, which makes one value for each.
  Group->mMembers.AddItem(nullptr);
  Group->mMembers.AddItem(nullptr);
  Group->PostBeginPlay();
  ASSERT_EQ(Group->mMemberValues.Num(), 2) << "one value per member";
  Group->mMemberValues(1) = 1;
  Group->UpdateGroup();
  EXPECT_FALSE(Shown->bHidden) << "a member still affects the eye";
  Group->mMemberValues(1) = 2;
  Group->UpdateGroup();
  EXPECT_TRUE(Shown->bHidden) << "only the value 1 counts";
  // A change from an actor that is not a member is not theirs.
  Shown->SetHidden(FALSE);
  Group->OnPropertyChanged(Shown, nullptr, FName(TEXT("Default")), FName(TEXT("mAffectTheEye")));
  EXPECT_FALSE(Shown->bHidden);
}

}  // namespace EyeModeTest
