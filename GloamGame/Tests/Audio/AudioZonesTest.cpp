// The sound world's zones: the obstruction volume that only the sound system's obstruction rays
// see, the occlusion manager's room-tone display switch, and the elevation volumes the hero's
// touches report to the occlusion manager, which picks the current one.
#include "GloamAudioOcclusion.h"
#include "GloamElevationDetectionVolume.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnCollision.h"
#include "UnWorld.h"
#include "WorldLifeTestSupport.h"

namespace AudioZonesTests {

class AudioZonesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Audio = Game->AudioOcclusionManager;
    ASSERT_NE(Audio, nullptr) << "made with the managers";
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(2000, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    // The propagation records the listener's actor as it handles his sound object.
    Audio->mHeroActor = Hero;
  }
  template <class T> T* Spawn(const FBox& _Box) { return Cast<T>(Level->SpawnVolume(_Box, NAME_None, T::StaticClass())); }
  void Put(APawn* _Pawn, const FVector& _Location) { ASSERT_TRUE(Level->GetWorld()->FarMoveActor(_Pawn, _Location)); }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamAudioOcclusionManager* Audio = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
};

TEST_F(AudioZonesTest, OnlyObstructionRaysStopAtTheObstructionVolume) {
  auto* Volume = Spawn<AGloamAudioObstructionVolume>(FBox(FVector(-50, -50, 0), FVector(50, 50, 200)));
  ASSERT_NE(Volume, nullptr);
  const struct {
    const char* What;
    DWORD Flags;
    UBOOL bBlocked;
  } Cases[] = {
      {"an obstruction ray with other bits", TRACE_SoundObstruction | TRACE_Volumes | TRACE_Others | TRACE_Level, TRUE},
      {"an obstruction ray of volumes alone", TRACE_SoundObstruction | TRACE_Volumes, TRUE},
      {"the same ray without the obstruction bit", TRACE_Volumes | TRACE_Others | TRACE_Level, FALSE},
      {"a sight line", TRACE_Volumes | TRACE_Visible | TRACE_Others, FALSE},
      {"a collision check", TRACE_AllBlocking, FALSE},
  };
  for (const auto& Case : Cases) {
    FCheckResult Hit(1.f);
    const UBOOL bClear = Level->GetWorld()->SingleLineCheck(Hit, nullptr, FVector(300, 0, 100), FVector(-300, 0, 100),
                                                            Case.Flags, FVector(0, 0, 0));
    EXPECT_EQ(!bClear && Hit.Actor == Volume, Case.bBlocked) << Case.What;
  }
}

TEST_F(AudioZonesTest, TheRoomToneDisplaySwitchTouchesOnlyItsBit) {
  Audio->mDebugFlags = 0xF0;
  Audio->SetRoomToneDebug(TRUE);
  EXPECT_EQ(Audio->mDebugFlags, 0xF1u);
  EXPECT_TRUE(Audio->IsRoomToneDebugOn());
  Audio->SetRoomToneDebug(FALSE);
  EXPECT_EQ(Audio->mDebugFlags, 0xF0u);
}

// Two nested zones: the hero walks into the outer one, on into the inner one and out again.
TEST_F(AudioZonesTest, TheHerosTouchesPickTheCurrentElevationVolume) {
  auto* Outer = Spawn<AGloamElevationDetectionVolume>(FBox(FVector(-500, -500, 0), FVector(500, 500, 300)));
  auto* Inner = Spawn<AGloamElevationDetectionVolume>(FBox(FVector(-100, -100, 0), FVector(100, 100, 300)));
  ASSERT_TRUE(Outer && Inner);
  EXPECT_EQ(Outer->mElevationId, -1);
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                              AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  ASSERT_NE(NPC, nullptr);
  EXPECT_EQ(Audio->mElevationVolumes.Num(), 0) << "an NPC inside changes nothing";
  EXPECT_EQ(Audio->mCurrentElevationVolume, nullptr);

  Put(Hero, FVector(350, 0, 100));
  EXPECT_EQ(Audio->mCurrentElevationVolume, Outer);
  Put(Hero, FVector(0, 0, 100));
  EXPECT_EQ(Audio->mCurrentElevationVolume, Inner) << "equal priorities: the one touched later";
  Put(Hero, FVector(350, 0, 100));
  EXPECT_EQ(Audio->mCurrentElevationVolume, Outer) << "leaving the current one chooses again";
  Put(Hero, FVector(2000, 0, 100));
  EXPECT_EQ(Audio->mCurrentElevationVolume, nullptr);
  EXPECT_EQ(Audio->mElevationVolumes.Num(), 0);
}

TEST_F(AudioZonesTest, PriorityThenTheLaterTouchWins) {
  auto* Outer = Spawn<AGloamElevationDetectionVolume>(FBox(FVector(-500, -500, 0), FVector(500, 500, 300)));
  auto* Inner = Spawn<AGloamElevationDetectionVolume>(FBox(FVector(-100, -100, 0), FVector(100, 100, 300)));
  ASSERT_TRUE(Outer && Inner);
  // The hero stands in both; his touches are reported in the case's order.
  Hero->Location = FVector(0, 0, 100);
  const struct {
    BYTE OuterPriority, InnerPriority;
    UBOOL bInnerFirst;
    AGloamElevationDetectionVolume* Expected;
  } Cases[] = {
      {1, 1, FALSE, Inner}, {1, 1, TRUE, Outer}, {1, 2, TRUE, Inner}, {2, 1, FALSE, Outer}, {0, 0, TRUE, Outer},
  };
  for (const auto& Case : Cases) {
    Audio->mElevationVolumes.Empty();
    Audio->mCurrentElevationVolume = nullptr;
    Outer->ElevationPriority = Case.OuterPriority;
    Inner->ElevationPriority = Case.InnerPriority;
    AGloamElevationDetectionVolume* First = Case.bInnerFirst ? Inner : Outer;
    AGloamElevationDetectionVolume* Second = Case.bInnerFirst ? Outer : Inner;
    First->ProcessTouch(Hero);
    Second->ProcessTouch(Hero);
    EXPECT_EQ(Audio->mCurrentElevationVolume, Case.Expected)
        << (INT)Case.OuterPriority << "/" << (INT)Case.InnerPriority << (Case.bInnerFirst ? " inner first" : "");
  }
}

TEST_F(AudioZonesTest, LeavingAVolumeThatIsNotCurrentKeepsTheCurrentOne) {
  auto* Outer = Spawn<AGloamElevationDetectionVolume>(FBox(FVector(-500, -500, 0), FVector(500, 500, 300)));
  auto* Inner = Spawn<AGloamElevationDetectionVolume>(FBox(FVector(-100, -100, 0), FVector(100, 100, 300)));
  ASSERT_TRUE(Outer && Inner);
  Hero->Location = FVector(0, 0, 100);
  Outer->ProcessTouch(Hero);
  Inner->ProcessTouch(Hero);
  ASSERT_EQ(Audio->mCurrentElevationVolume, Inner);
  // Where he stands now only the outer one holds him, but nothing chooses again until the current
  // one is left.
  Hero->Location = FVector(350, 0, 100);
  Outer->ProcessUnTouch(Hero);
  EXPECT_EQ(Audio->mCurrentElevationVolume, Inner);
  EXPECT_EQ(Audio->mElevationVolumes.Num(), 1);
  Outer->ProcessTouch(Hero);
  Outer->ProcessTouch(Hero);
  EXPECT_EQ(Audio->mElevationVolumes.Num(), 2) << "listed once";
  EXPECT_EQ(Audio->mCurrentElevationVolume, Outer);
}

// A hero who is inside when the volume begins play is registered without a touch; a volume that
// leaves the world while he stands in it is no longer current.
TEST_F(AudioZonesTest, BeginPlayRegistersAndLeavingTheWorldUnregisters) {
  Put(Hero, FVector(0, 0, 100));
  ASSERT_TRUE(Hero->Controller && Hero->Controller->bIsPlayer);
  auto* Low = Spawn<AGloamElevationDetectionVolume>(FBox(FVector(-500, -500, 0), FVector(500, 500, 300)));
  ASSERT_NE(Low, nullptr);
  EXPECT_EQ(Audio->mCurrentElevationVolume, Low) << "registered at begin play";
  Low->ElevationPriority = 3;
  auto* Other = Spawn<AGloamElevationDetectionVolume>(FBox(FVector(-100, -100, 0), FVector(100, 100, 300)));
  ASSERT_NE(Other, nullptr);
  EXPECT_EQ(Audio->mCurrentElevationVolume, Low) << "priority 3 over the later 0";
  ASSERT_TRUE(Level->GetWorld()->DestroyActor(Low));
  EXPECT_EQ(Audio->mElevationVolumes.Num(), 1);
  EXPECT_EQ(Audio->mCurrentElevationVolume, Other);
  // Outside it, begin play registers nothing.
  Put(Hero, FVector(2000, 0, 100));
  Audio->mElevationVolumes.Empty();
  Audio->mCurrentElevationVolume = nullptr;
  EXPECT_NE(Spawn<AGloamElevationDetectionVolume>(FBox(FVector(-100, -100, 0), FVector(100, 100, 300))), nullptr);
  EXPECT_EQ(Audio->mElevationVolumes.Num(), 0);
}

}  // namespace AudioZonesTests
