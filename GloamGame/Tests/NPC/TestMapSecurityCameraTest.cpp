// The built-in map's security camera as a run plays it: NorthWallCamera sweeps without seeing
// anybody until the shortcut puts the hero in the north-east corner (6.0); then its state event
// logs "Camera suspicious" and "Camera alerted". No guard comes within its reach in a plain run;
// GuardSpawner's guard, put there, hears its alarm as a stimulus of kind 53 from the camera about
// the hero.
#include "GloamAIEventStimulus.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSecurityCamera.h"
#include "TestMapScriptRun.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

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

TEST(TestMapSecurityCameraTest, TheCameraSeesTheHeroInTheNorthEastCornerLogsItsStatesAndItsAlarmReachesTheGuard) {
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
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_TRUE(Camera && Spawner);
  ASSERT_TRUE(Camera->mPerception && Camera->mAudioSettings) << "its definition applied as it loaded";
  AGloamPawn_NPC* Guard = nullptr;
  for (INT i = 0; i < 30 && !Guard; ++i) {
    Run.Tick();
    if (Spawner->mSpawnedNPCs.Num() > 0) Guard = Spawner->mSpawnedNPCs(0);
  }
  ASSERT_NE(Guard, nullptr) << "the spawner spawned no guard";
  auto* Recorder = ConstructObject<USecurityCameraMapRecorder>(Guard);
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(Guard);
  Listener->__OnNewStimulus__Delegate.Bind(Recorder, FName(TEXT("OnStimulus")));
  Guard->AddAIEventListener(Listener);

  auto AlarmsHeard = [&] {
    std::vector<USecurityCameraMapRecorder::FHeard> Found;
    for (const auto& Heard : Recorder->mHeard) {
      if (Heard.Type == 53 && Heard.Source == Camera) Found.push_back(Heard);
    }
    return Found;
  };
  // Nobody of its room is within its reach until 18.0; then the guard, brought there, hears its
  // next alarm (one each alarm interval, 2 s) while the hero is still in view.
  constexpr FLOAT GuardBroughtAt = 18.f;
  UBOOL bGuardBrought = FALSE;
  std::vector<INT> States;
  FLOAT SuspiciousAt = -1.f, AlertedAt = -1.f, MinYaw = 0.f, MaxYaw = -180.f;
  // Until just before the chase takes the hero away (21.0).
  for (FLOAT Now = 1.f; Now < 20.5f; Now += Frame) {
    if (Now >= GuardBroughtAt && !bGuardBrought) {
      EXPECT_TRUE(AlarmsHeard().empty());
      Guard->SetLocation(FVector(600.f, 500.f, Guard->Location.Z));
      bGuardBrought = TRUE;
    }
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
  // Sweeping from its base of yaw -30 towards -75 first, until then.
  EXPECT_LT(MinYaw, -60.f);
  EXPECT_LE(MaxYaw, -29.f);
  EXPECT_EQ(States, (std::vector<INT>{1, 2, 3}));
  EXPECT_GT(SuspiciousAt, 6.f) << "not before the hero is in the corner";
  EXPECT_NEAR(AlertedAt - SuspiciousAt, 0.5f, 0.1f);
  EXPECT_TRUE(Log.Contains(TEXT("Camera suspicious")));
  EXPECT_TRUE(Log.Contains(TEXT("Camera alerted")));
  EXPECT_TRUE(Camera->bHeroVisible);

  EXPECT_LT(AlertedAt, GuardBroughtAt - Camera->mAlarmInterval);
  const std::vector<USecurityCameraMapRecorder::FHeard> Alarms = AlarmsHeard();
  ASSERT_FALSE(Alarms.empty()) << "the alarm reaches the guard";
  EXPECT_EQ(Alarms.back().Instigator, Camera);
  EXPECT_LT((Alarms.back().Location - Map.Hero->Location).Size(), 50.f) << "about the hero";
  Guard->RemoveAIEventListener(Listener);
}

}  // namespace
