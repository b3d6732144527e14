// The built-in map's audio zones in a plain run: the start's elevation volume is the occlusion
// manager's current one only while the hero stands at the start (the level script takes him away
// at once, brings him back at 3.5 s and the shortcut at 6.0 takes him out again), and the pillar's
// obstruction volume stops only the sound system's obstruction rays.
#include "GloamAudioDevice.h"
#include "GloamAudioOcclusion.h"
#include "GloamElevationDetectionVolume.h"
#include "SoundTestSupport.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnCollision.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace TestMapAudioZones {

constexpr FLOAT FrameTime = 1.f / 30.f;

// The start's zone holds the raised one over the player start, of a higher priority: standing on
// the start the hero is in the raised zone; the audio manager reads the height above it.
TEST(TestMapAudioZonesTest, TheRaisedZoneOverTheStartIsCurrentWhileTheHeroStandsThere) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // The hero is known to the sound world by his sound object, which the device hands it.
  FTestAudioDevice Device;
  ASSERT_TRUE(Device.Start());
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Zone = Map.Level.FindActor<AGloamElevationDetectionVolume>(TEXT("StartElevationVolume"));
  ASSERT_NE(Zone, nullptr);
  EXPECT_EQ(Zone->mElevationId, 1);
  auto* Raised = Map.Level.FindActor<AGloamElevationDetectionVolume>(TEXT("StartRaisedElevationVolume"));
  ASSERT_NE(Raised, nullptr);
  EXPECT_GT(Raised->ElevationPriority, Zone->ElevationPriority);
  UGloamAudioOcclusionManager* Audio = Map.Game->AudioOcclusionManager;
  ASSERT_NE(Audio, nullptr);
  FTestMapScriptRun Run(Map, FrameTime);
  ASSERT_TRUE(Run.Begin());
  auto RunUntil = [&](FLOAT _Seconds) {
    while (Map.Level.GetWorldInfo()->TimeSeconds < _Seconds) {
      Run.Tick();
      UGloamAudioDevice::SetListener(0, Map.Hero->Location, FVector(0, 0, 1), FVector(1, 0, 0));
      Device.Device->Update(TRUE, FrameTime);
    }
  };
  RunUntil(1.f);
  EXPECT_NE(Audio->mCurrentElevationVolume, Zone) << "behind the pillar";
  RunUntil(4.f);
  ASSERT_TRUE(Zone->Encompasses(Map.Hero->Location));
  ASSERT_TRUE(Raised->Encompasses(Map.Hero->Location));
  EXPECT_EQ(Audio->mCurrentElevationVolume, Raised);
  EXPECT_EQ(Audio->mElevationVolumes.Num(), 2) << "both hold him";
  RunUntil(7.f);
  EXPECT_NE(Audio->mCurrentElevationVolume, Zone) << "the shortcut took him away";
  EXPECT_NE(Audio->mCurrentElevationVolume, Raised);
}

TEST(TestMapAudioZonesTest, OnlySoundObstructionRaysStopAtThePillarsVolume) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Volume = Map.Level.FindActor<AGloamAudioObstructionVolume>(TEXT("PillarObstructionVolume"));
  ASSERT_NE(Volume, nullptr);
  const FVector Start(200, 400, 150), End(600, 400, 150);
  FCheckResult Sound(1.f);
  EXPECT_FALSE(Map.Level.GetWorld()->SingleLineCheck(Sound, nullptr, End, Start, TRACE_SoundObstruction | TRACE_Volumes,
                                                     FVector(0, 0, 0)));
  EXPECT_EQ(Sound.Actor, Volume);
  FCheckResult Sight(1.f);
  const UBOOL bClear = Map.Level.GetWorld()->SingleLineCheck(Sight, nullptr, End, Start, TRACE_Visible | TRACE_Volumes,
                                                             FVector(0, 0, 0));
  EXPECT_TRUE(bClear || Sight.Actor != Volume);
}

}  // namespace TestMapAudioZones
