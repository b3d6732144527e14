// The hero's positioning client sets its analyzer's rings from how the hero stands and moves.
#include "WorldLifeTestSupport.h"

#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamASGPManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Navigation/GloamASGPAnalyzer.h"

namespace {

class GloamASGPClientHeroTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage && Manager->Stage->mActivityMap);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Manager->mHero = Hero;
    Client = Game->HeroPositionClient;
    ASSERT_NE(Client, nullptr);
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamASGPClientHero* Client = nullptr;
};

TEST_F(GloamASGPClientHeroTest, OutOfBoundsTheRingsWidenWithTheHerosDistanceAndARunningHeroDrawsThemIn) {
  struct FCase {
    const char* Name;
    UBOOL bOutOfBounds;
    FLOAT Distance;
    FLOAT Speed;
    FLOAT Inner, Middle, Outer, Sampling;
  } const Cases[] = {
      {"out of bounds, near", TRUE, 400.f, 0.f, 1.6f, 2.f, 6.5f, 12.f},
      {"out of bounds, beyond 500", TRUE, 600.f, 0.f, 1.6f, 2.4f, 7.8f, 14.4f},
      {"out of bounds, beyond 650", TRUE, 700.f, 0.f, 1.6f, 3.f, 9.75f, 18.f},
      {"out of bounds and running", TRUE, 400.f, 400.f, 1.6f, 2.f, 6.5f, 12.f},
      {"running", FALSE, 700.f, 400.f, 0.4f, 0.8f, 6.5f, 12.f},
      {"standing", FALSE, 700.f, 0.f, 1.6f, 2.f, 6.5f, 12.f},
  };
  // Any actor does as the marker and the delimiter.
  AActor* const Marker = Hero;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A pending hero marker holds the hero off the mesh; the out-of-bounds delimiter classes him 1.
    Manager->mPendingHeroMarker = Case.bOutOfBounds ? Marker : nullptr;
    Manager->Stage->mActivityMap->mOOBDelimiter = Case.bOutOfBounds ? Marker : nullptr;
    Hero->Velocity = FVector(Case.Speed, 0.f, 0.f);
    FGloamASGPAnalyzer Analyzer(11.25f);
    const FVector Centre = Hero->Location + FVector(Case.Distance, 0.f, 0.f);
    Client->UpdateAnalyzer(&Analyzer, Centre);
    EXPECT_FLOAT_EQ(Analyzer.InnerRadius, Case.Inner);
    EXPECT_FLOAT_EQ(Analyzer.MiddleRadius, Case.Middle);
    EXPECT_FLOAT_EQ(Analyzer.OuterRadius, Case.Outer);
    EXPECT_FLOAT_EQ(Analyzer.SamplingRadius, Case.Sampling);
    EXPECT_EQ(Client->GetRealTCADCenter(), Centre);
  }
  Manager->mPendingHeroMarker = nullptr;
  Manager->Stage->mActivityMap->mOOBDelimiter = nullptr;
}

}  // namespace
