// The traversal course's content: from 40 before each station the walking sweep finds the
// station's kind with the game's settings, and on the platform the beam edge stop halts a walk
// north on the stop line inside the ledge and lets him go once he walks back into the middle.
#include "GameContent.h"
#include "GloamEnvironmentProbeComponent.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamTraversalResult.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// Loads the course package, fills a test level from it and spawns a hero with the game's settings.
// Each test then puts him in place with StandAt and calls one piece of his movement code directly,
// without ticking the level again. The tests thus apply velocity themselves, by moving the hero by
// velocity times step length.
class TraversalCourseMapTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTraversalCourse"), LOAD_None));
    ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
    Settings = Cast<UGloamHeroSettings>(UObject::StaticLoadObject(UGloamHeroSettings::StaticClass(), nullptr,
                                                                  HEROSETTINGS_AssetPath, nullptr, LOAD_None));
    ASSERT_TRUE(Settings);
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), Settings->mCollisionRadius,
                                                  Settings->mStandingHalfHeight, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = Settings;
    Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    // Settings and mesh are assigned before play begins, so BeginPlay and the first tick already
    // find them on the hero.
    Level.BeginPlay();
    Level.Tick(1.f / 30.f);
    // Set after the tick, since that tick may change the mode of a hero spawned at height 100 and
    // not placed on a floor yet.
    Hero->Physics = PHYS_Walking;
  }
  void StandAt(const FVector& _Feet, INT _Yaw) {
    // _Feet is a point on the floor while the actor's location is its centre, hence the added half
    // height.
    ASSERT_TRUE(Hero->SetLocation(_Feet + FVector(0, 0, Settings->mStandingHalfHeight)));
    Hero->SetRotation(FRotator(0, _Yaw, 0));
    Hero->Acceleration = FRotator(0, _Yaw, 0).Vector() * 500.f;
    Hero->Velocity = FVector(0, 0, 0);
    // The hero has been moved by hand, so anything the probe cached belongs to the place he stood
    // before.
    Hero->mEnvironmentProbe->InvalidateCaches();
  }
  INT Beam() const {
    INT Value = 0;
    Hero->Mesh->GetAnimVariableInt(FName(TEXT("BeamNavigation_bActive")), Value);
    return Value;
  }

  FTestLevelBuilder Level{TEXT("GloamTraversalCourse")};
  UGloamHeroSettings* Settings = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
};

TEST_F(TraversalCourseMapTest, FromBeforeEachStationTheSweepFindsItsKind) {
  const struct {
    // The stations stand in a row 300 apart along Y, so one X and a yaw of 0, facing +X, serve
    // them all.
    const char* Station;
    FLOAT Y;
    INT Kind;
  } Stations[] = {{"crate", -450.f, GTK_StepUp}, {"wall", -150.f, GTK_Vault}, {"table", 150.f, GTK_Slide},
                  {"window", 450.f, GTK_Window}};
  for (const auto& Station : Stations) {
    StandAt(FVector(160.f, Station.Y, 0.f), 0);
    FGloamTraversalResult Result;
    // A fresh context for each station, so nothing kept from the previous sweep can affect this
    // one.
    Hero->mTraversalProbe = AGloamPawn_Hero::FTraversalProbeContext();
    Hero->TraversalSweep(Hero->Location, Hero->GetTraversalReach(), &Result, FALSE);
    EXPECT_EQ(Result.Kind, Station.Kind) << Station.Station << ", candidates " << Hero->mTraversalCandidates.Num();
  }
}

TEST_F(TraversalCourseMapTest, ThePlatformsLedgeStopsAWalkOnItsStopLine) {
  // A yaw of 16384 is a quarter of the 65536 turn, so he faces +Y.
  StandAt(FVector(-350.f, 100.f, 40.f), 16384);
  // Walking north at 300 a second, a tenth of a second a step.
  FLOAT StopY = 0.f;
  for (INT Step = 0; Step < 20; ++Step) {
    // Built anew each step because the edge stop changes it in place; the move below uses what is
    // left of it. Unstopped, twenty steps of 30 would carry him from Y 100 to 700.
    FVector Velocity(0, 300, 0);
    Hero->ApplyBeamEdgeStop(Velocity, 0.1f);
    ASSERT_TRUE(Hero->SetLocation(Hero->Location + Velocity * 0.1f));
    StopY = Hero->Location.Y;
  }
  EXPECT_NEAR(StopY, 150.f - Settings->EdgeStopOffset, 0.01f);
  EXPECT_EQ(Beam(), 1);
  for (INT Step = 0; Step < 4; ++Step) {
    FVector Velocity(0, -300, 0);
    Hero->ApplyBeamEdgeStop(Velocity, 0.1f);
    ASSERT_TRUE(Hero->SetLocation(Hero->Location + Velocity * 0.1f));
  }
  // A last call at almost no speed and without a move, to bring the beam variable up to date with
  // where he now stands.
  FVector Still(0, -1, 0);
  Hero->ApplyBeamEdgeStop(Still, 0.1f);
  EXPECT_EQ(Beam(), 0) << Hero->Location.Y;
}

}  // namespace
