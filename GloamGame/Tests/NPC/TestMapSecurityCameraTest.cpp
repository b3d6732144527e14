// The built-in map's security camera as a run plays it: NorthWallCamera sweeps without seeing
// anybody until the shortcut puts the hero in the north-east corner (6.0); then its state event
// logs "Camera suspicious" and "Camera alerted", and its alarm reaches TestWalker, waiting at
// GoToTarget within its reach, as a stimulus of kind 53 from the camera about the hero.
#include "GloamAIEventStimulus.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSecurityCamera.h"
#include "TestMapScriptRun.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <vector>

class USecurityCameraMapRecorder : public UObject {
  DECLARE_CLASS(USecurityCameraMapRecorder, UObject, 0, SecurityCameraMapTest)

public:
  struct FHeard {
    BYTE Type;
    AActor* Source;
    AActor* Instigator;
    FVector Location;
  };
  std::vector<FHeard> mHeard;

  SCRIPT_NATIVE(void, OnStimulus, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
IMPLEMENT_CLASS(USecurityCameraMapRecorder) { NATIVE(OnStimulus); }
void USecurityCameraMapRecorder::OnStimulus(UObject* _Event, AGloamPawn_NPC* /*_NPC*/) {
  if (auto* Event = Cast<UGloamAIEventStimulus>(_Event)) mHeard.push_back({Event->mType, Event->mSource, Event->mInstigator, Event->mLocation});
}

namespace {

constexpr FLOAT Frame = 1.f / 30.f;

TEST(TestMapSecurityCameraTest, TheCameraSeesTheHeroInTheNorthEastCornerLogsItsStatesAndItsAlarmReachesTheWalker) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  if (!UObject::IsNativePackageRegistered(TEXT("SecurityCameraMapTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("SecurityCameraMapTest"),
                                         [](FNativePackageContents& P) { P.Class<USecurityCameraMapRecorder>(); });
  }
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, Frame);
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  auto* Camera = Map.Level.FindActor<AGloamSecurityCamera>(TEXT("NorthWallCamera"));
  auto* Walker = Map.Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
  ASSERT_TRUE(Camera && Walker);
  ASSERT_TRUE(Camera->mPerception && Camera->mAudioSettings) << "its definition applied as it loaded";
  auto* Recorder = ConstructObject<USecurityCameraMapRecorder>(Walker);
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(Walker);
  Listener->__OnNewStimulus__Delegate.Bind(Recorder, FName(TEXT("OnStimulus")));
  Walker->AddAIEventListener(Listener);

  std::vector<INT> States;
  FLOAT SuspiciousAt = -1.f, AlertedAt = -1.f, MinYaw = 0.f, MaxYaw = -180.f;
  // Until just before the chase takes the hero away (21.0).
  for (FLOAT Now = 0.f; Now < 20.5f; Now += Frame) {
    Run.Tick();
    const INT State = Camera->GetCritterState();
    if (States.empty() || States.back() != State) States.push_back(State);
    if (State == 2 && SuspiciousAt < 0.f) SuspiciousAt = Now;
    if (State == 3 && AlertedAt < 0.f) AlertedAt = Now;
    if (Now < 6.f) {
      const FLOAT Yaw = FRotator::NormalizeAxis(Camera->Rotation.Yaw) / 182.04445f;
      MinYaw = Min(MinYaw, Yaw);
      MaxYaw = Max(MaxYaw, Yaw);
    }
  }
  // Sweeping from its base of 30 degrees east of south towards 75 first, until then.
  EXPECT_LT(MinYaw, -60.f);
  EXPECT_LE(MaxYaw, -29.f);
  EXPECT_EQ(States, (std::vector<INT>{1, 2, 3}));
  EXPECT_GT(SuspiciousAt, 6.f) << "not before the hero is in the corner";
  EXPECT_NEAR(AlertedAt - SuspiciousAt, 0.5f, 0.1f);
  EXPECT_TRUE(Log.Contains(TEXT("Camera suspicious")));
  EXPECT_TRUE(Log.Contains(TEXT("Camera alerted")));
  EXPECT_TRUE(Camera->bHeroVisible);

  std::vector<USecurityCameraMapRecorder::FHeard> Alarms;
  for (const auto& Heard : Recorder->mHeard) {
    if (Heard.Type == 53 && Heard.Source == Camera) Alarms.push_back(Heard);
  }
  ASSERT_FALSE(Alarms.empty()) << "the alarm reaches the walker";
  EXPECT_EQ(Alarms.back().Instigator, Camera);
  EXPECT_LT((Alarms.back().Location - Map.Hero->Location).Size(), 50.f) << "about the hero";
  Walker->RemoveAIEventListener(Listener);
}

}  // namespace
