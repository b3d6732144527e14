// The hero's light environment: which sensors a light lights, the visibility it answers the
// engine, the staggered schedule of the sensor tests, the preliminary shape test, and the light
// values and lighting scale it hands back.
#include "StealthTestSupport.h"

#include "UnStaticMeshComponent.h"
#include "UnPhysicsAsset.h"
#include "UnWorldInfo.h"

class HeroLightEnvironmentTest : public FStealthFixture {
protected:
  void SetUp() override {
    FStealthFixture::SetUp();
    SetUpSensors();
  }
  void At(FLOAT _Seconds) {
    Level.GetWorldInfo()->TimeSeconds = _Seconds;
    UpdateLighting();
  }
  FLOAT LightOf(INT _Sensor) const { return State->Sensors[_Sensor]->LightValue; }
  // A wall of the level's own geometry between the hero and a lamp above him at the side.
  void AddLevelWall() {
    Level.AddSolidBox(FBox(FVector(100, -300, 0), FVector(120, 300, 800)));
    Level.Build();
  }
};

TEST_F(HeroLightEnvironmentTest, ALightWithoutShadowsLightsEverySensorThroughWalls) {
  AddLevelWall();
  UPointLightComponent* Lamp = AddLamp(FVector(400, 0, 300), 2000.f, FALSE);
  At(0.f);
  EXPECT_EQ(LightVisibility(Lamp), 1.f) << "0.4 + 0.6 lit passes the cloak's threshold of 0.5";
  EXPECT_GT(LightOf(0), 0.f);
  EXPECT_GT(LightOf(1), 0.f);
}

TEST_F(HeroLightEnvironmentTest, TheAnswerIsZeroATenthOrOne) {
  SetUpSensors(0.05f);  // 0.4 + 0.05 lit stays at or below the threshold
  UPointLightComponent* Lamp = AddLamp(FVector(0, 0, 600), 2000.f, FALSE);
  At(0.f);
  EXPECT_FLOAT_EQ(LightVisibility(Lamp), 0.1f);
  Lamp->Brightness = 1.1920929e-7f;  // no brighter than nothing
  GLightEnvironmentDebug.bForceUpdate = TRUE;
  At(0.1f);
  EXPECT_EQ(LightVisibility(Lamp), 0.f);
  EXPECT_EQ(LightOf(0), 0.f);
  EXPECT_EQ(LightOf(1), 0.f);
}

TEST_F(HeroLightEnvironmentTest, ALitSensorWhoseLightingTraceIsBlockedCountsWithoutLight) {
  UPointLightComponent* Lamp = AddLamp(FVector(0, 0, 600), 2000.f, TRUE);
  // A slab over the hero that the sight test lets by and the lighting test does not.
  const FBox SlabBox(FVector(-200, -200, 400), FVector(200, 200, 420));
  AStaticMeshActor* Slab = Level.SpawnStaticMeshBox(SlabBox);
  ASSERT_TRUE(Slab);
  // Its simple collision, which the collision queries test.
  UStaticMesh* Mesh = Slab->StaticMeshComponent->StaticMesh;
  Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
  FKBoxElem Elem;
  Elem.HalfExtent = SlabBox.GetExtent();
  Mesh->BodySetup->AggGeom.BoxElems.AddItem(Elem);
  Slab->StaticMeshComponent->ChannelResponse.SetResponse(10, COLLISIONRESPONSE_Ignore);
  At(0.f);
  EXPECT_EQ(LightVisibility(Lamp), 1.f);
  EXPECT_EQ(LightOf(0), 0.f);
  EXPECT_EQ(LightOf(1), 0.f);
  // Without the slab both tests pass and the sensors receive light.
  Slab->StaticMeshComponent->ChannelResponse.SetResponse(7, COLLISIONRESPONSE_Ignore);
  GLightEnvironmentDebug.bForceUpdate = TRUE;
  At(0.1f);
  EXPECT_GT(LightOf(0), 0.f);
}

TEST_F(HeroLightEnvironmentTest, EachSensorIsTestedAgainOncePerPeriodOrEveryUpdateWhenForced) {
  Sensor->UpdatePeriod = 1.f;
  UPointLightComponent* Lamp = AddLamp(FVector(0, 0, 600), 2000.f, FALSE);
  At(0.f);
  ASSERT_GT(LightOf(0), 0.f);
  Lamp->Brightness = 0.f;
  At(0.5f);
  EXPECT_GT(LightOf(0), 0.f) << "neither sensor is due yet";
  EXPECT_GT(LightOf(1), 0.f);
  At(1.f);
  EXPECT_EQ(LightOf(0), 0.f) << "the first sensor's slot came";
  EXPECT_GT(LightOf(1), 0.f);
  At(1.5f);
  EXPECT_EQ(LightOf(1), 0.f);
  Lamp->Brightness = 1.f;
  GLightEnvironmentDebug.bForceUpdate = TRUE;
  At(1.6f);
  EXPECT_GT(LightOf(0), 0.f);
  EXPECT_GT(LightOf(1), 0.f);
}

TEST_F(HeroLightEnvironmentTest, WithTheShapeTestOnlyWhatTheVolumeTouchesIsTraced) {
  AddLevelWall();
  UPointLightComponent* Lamp = AddLamp(FVector(400, 0, 300), 2000.f, TRUE);
  GLightEnvironmentDebug.bForceUpdate = TRUE;
  At(0.f);
  EXPECT_EQ(LightVisibility(Lamp), 1.f) << "the level's geometry is no part of the shape test";
  GCloakEnablePreliminaryShapeTest = FALSE;
  At(0.1f);
  GCloakEnablePreliminaryShapeTest = TRUE;
  EXPECT_EQ(LightVisibility(Lamp), 0.f) << "traced against the whole scene, the wall blocks";
}

TEST_F(HeroLightEnvironmentTest, SensorsSumTheirLightsAndTheHeroIsLitByTheCloaksScale) {
  UPointLightComponent* Lamp = AddLamp(FVector(0, 0, 600), 2000.f, FALSE);
  UPointLightComponent* Other = AddLamp(FVector(0, 300, 600), 2000.f, FALSE);
  At(0.f);
  const FLOAT Both = LightOf(1);
  Other->LightingChannels |= LIGHTCHANNEL_Unnamed1;  // kept off the hero's sum
  GLightEnvironmentDebug.bForceUpdate = TRUE;
  At(0.1f);
  EXPECT_LT(LightOf(1), Both);
  EXPECT_GT(LightOf(1), 0.f);
  Cloak->LightingScale = 0.25f;
  At(0.2f);
  EXPECT_EQ(State->LightingScale, 0.25f);
  GCloakDisableLightingWhenHidden = FALSE;
  At(0.3f);
  GCloakDisableLightingWhenHidden = TRUE;
  EXPECT_EQ(State->LightingScale, 1.f);
  (void)Lamp;
}

TEST_F(HeroLightEnvironmentTest, ShownTestsAreRecordedPerSensorWithTheirKind) {
  AddLevelWall();
  AddLamp(FVector(0, 0, 600), 2000.f, FALSE);
  AddLamp(FVector(400, 0, 300), 2000.f, TRUE);
  GLightEnvironmentDebug.bShowVisibility = TRUE;
  GLightEnvironmentDebug.bForceUpdate = TRUE;
  GCloakEnablePreliminaryShapeTest = FALSE;
  At(0.f);
  GCloakEnablePreliminaryShapeTest = TRUE;
  ASSERT_EQ(State->DebugTests.Num(), 4);
  EXPECT_EQ(State->DebugTests[0].Kind, FLightEnvironmentDebugTest::KIND_NoShadows);
  EXPECT_EQ(State->DebugTests[1].Kind, FLightEnvironmentDebugTest::KIND_NoShadows);
  EXPECT_EQ(State->DebugTests[2].Kind, FLightEnvironmentDebugTest::KIND_Blocked);
  EXPECT_NEAR(State->DebugTests[2].End.X, 100.f, 1.f) << "a blocked test ends on the wall";
  // Another environment selected for debugging: this one records nothing.
  GLightEnvironmentDebug.DebugComponent = ConstructObject<UDynamicLightEnvironmentComponent>(Level.GetPackage());
  At(0.1f);
  EXPECT_EQ(State->DebugTests.Num(), 4);
}
