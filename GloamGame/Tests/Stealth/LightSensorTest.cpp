// The light sensor: which sensors count as lit, the visibility factor of the current set, the
// projection of sensors onto geometry, rebinding the light environment, its debug toggles and the
// light a light gives a sensor.
#include "StealthTestSupport.h"

#include "3C/GloamHealthComponent.h"

class LightSensorTest : public FStealthFixture {};

TEST_F(LightSensorTest, WithoutSetsTheFactorIsZeroAndTheTickSumsNothing) {
  Sensor->EmptySensorSets();
  EXPECT_EQ(Sensor->GetVisibilityFactor(), 0.f);
  Sensor->Tick(0.1f);
  EXPECT_EQ(Sensor->GetVisibilityFactor(), 0.f);
  SetUpSensors();
  Sensor->CurrentSet = 7;  // a set that does not exist
  EXPECT_EQ(Sensor->GetVisibilityFactor(), 0.f);
}

TEST_F(LightSensorTest, ASensorCountsOnlyAboveItsThresholdOrWhileTheHeroBurns) {
  FGloamCloakSensor Probe = MakeSensor(TEXT("Bone-Head"), 0.7f, 0.5f);
  struct FCase {
    FLOAT LightValue;
    UBOOL bEnabled;
    UBOOL bBurning;
    FLOAT Expected;
  };
  const FCase Cases[] = {
      {0.5f, TRUE, FALSE, 0.f},     // exactly at the threshold: not lit
      {0.51f, TRUE, FALSE, 0.7f},   // above it
      {0.f, TRUE, TRUE, 0.7f},      // burning: seen in the dark
      {0.9f, FALSE, FALSE, 0.f},    // left out this frame
      {0.f, FALSE, TRUE, 0.f},
  };
  for (const FCase& Case : Cases) {
    Probe.LightValue = Case.LightValue;
    Probe.bEnabled = Case.bEnabled ? 1 : 0;
    Hero->mHealthComponent->mFlags = Case.bBurning ? (DWORD)UGloamHealthComponent::bBurning : 0u;
    EXPECT_FLOAT_EQ(Sensor->GetSensorContribution(Probe), Case.Expected) << Case.LightValue << " " << Case.bBurning;
  }
}

TEST_F(LightSensorTest, TheFactorIsTheLitWeightsOfTheCurrentSetAndZeroWhileSwimming) {
  SetUpSensors();
  FGloamCloakSensorSet& Normal = Sensor->SensorSets(0);
  Normal.GetSensor(0).bEnabled = Normal.GetSensor(1).bEnabled = 1;
  Normal.GetSensor(0).LightValue = 1.f;
  Normal.GetSensor(1).LightValue = 0.05f;  // at its threshold
  Sensor->Tick(0.1f);
  EXPECT_FLOAT_EQ(Sensor->GetVisibilityFactor(), 0.4f);
  Hero->Physics = PHYS_Swimming;
  EXPECT_EQ(Sensor->GetVisibilityFactor(), 0.f);
}

TEST_F(LightSensorTest, TheLightEnvironmentFollowsTheSetsAsTheyChange) {
  SetUpSensors();
  ASSERT_EQ(State->Sensors.Num(), 2);
  // More sets move the sensors in memory: the environment must point at where they are now.
  Sensor->AddSensorSet(FGloamCloakSensorSet());
  Sensor->AddSensorSet(FGloamCloakSensorSet());
  FGloamCloakSensorSet& Normal = Sensor->SensorSets(0);
  EXPECT_EQ(State->Sensors, TArray<FGloamCloakSensor*>({&Normal.GetSensor(0), &Normal.GetSensor(1)}));
  Sensor->EmptySensorSets();
  EXPECT_EQ(State->Sensors.Num(), 0);
  UpdateLighting();  // nothing left to light: no stale pointer is touched
}

TEST_F(LightSensorTest, APostureSwitchRebindsOnceNotEveryTick) {
  SetUpSensors();
  Sensor->CurrentSet = UGloamLightSensorComponent::SET_VerticalNavigation;
  Sensor->RebindSensors();
  State->NextUpdateTime = 5.f;
  Sensor->Tick(0.1f);  // the hero is not climbing: back to the normal set
  EXPECT_EQ(Sensor->CurrentSet, UGloamLightSensorComponent::SET_Normal);
  EXPECT_EQ(State->NextUpdateTime, 0.f) << "the switch reset the records";
  EXPECT_EQ(State->Sensors[0], &Sensor->SensorSets(0).GetSensor(0));
  State->NextUpdateTime = 5.f;
  Sensor->Tick(0.1f);
  EXPECT_EQ(State->NextUpdateTime, 5.f) << "no switch, no rebind";
}

TEST_F(LightSensorTest, ProjectionBacksOffWallsAndTheClimbingSetDropsSensorsWithoutOne) {
  SetUpSensors();
  // A wall 40 units in front of the hero, between his pelvis and a sensor 80 units ahead.
  Level.AddSolidBox(FBox(FVector(40, -200, 0), FVector(60, 200, 300)));
  Level.Build();
  FGloamCloakSensor& Ahead = Sensor->SensorSets(0).GetSensor(0);
  Ahead.LocalOffset = FVector(80, 0, 0);
  Ahead.bProject = 1;
  Sensor->UpdateSensorBase(Ahead);
  const FVector Reference = Hero->Mesh->GetBoneLocation(FName(TEXT("Bone-Pelvis")));
  const FVector Tested = Sensor->GetSensorPosition(Ahead, Reference);
  EXPECT_TRUE(Ahead.bHitValid);
  // The check stops just short of the wall; the sensor a unit short of that.
  EXPECT_GT(Tested.X, 38.5f);
  EXPECT_LT(Tested.X, 39.01f) << "one unit short of the wall, on the hero's side";

  // The climbing set needs a surface: with nothing to project onto, the sensor is left out.
  Sensor->CurrentSet = UGloamLightSensorComponent::SET_VerticalNavigation;
  FGloamCloakSensor& Free = Sensor->SensorSets(1).GetSensor(1);
  Free.LocalOffset = FVector(-80, 0, 0);
  Free.bProject = 1;
  Sensor->UpdateSensorBase(Free);
  Sensor->GetSensorPosition(Free, Reference);
  EXPECT_FALSE(Free.bEnabled);
  Free.LightValue = 10.f;
  EXPECT_EQ(Sensor->GetSensorContribution(Free), 0.f);
}

TEST_F(LightSensorTest, BeginPlayRegistersTheCloakTogglesAndDestructionTakesTwoAway) {
  Game->CheatMenu->ClearEntries();
  Sensor->BeginPlay();
  const TCHAR* const Expected[] = {TEXT("Disable Lighting When Hidden"), TEXT("Enable Normal Attenuation"),
                                   TEXT("Show Cloak Sensors"),           TEXT("Show Cloak Tests"),
                                   TEXT("Enable Cylinder Light Computing"), TEXT("Enable Marksman Layer Hack"),
                                   TEXT("Render Occluded SM In Depth Pass"), TEXT("Enable Preliminary Shape Test"),
                                   TEXT("Update Sensors each frame")};
  const auto Options = [this](const TCHAR* _Category) {
    const FCheatMenuCategory* Category = Game->CheatMenu->FindCategory(_Category);
    return Category ? Category->Parameters : TArray<FCheatMenuParameter*>();
  };
  const TArray<FCheatMenuParameter*> Cloak = Options(TEXT("Gameplay.Cloak"));
  ASSERT_EQ(Cloak.Num(), 8);
  for (INT Index = 0, Row = 0; Index < 9; ++Index) {
    if (Index == 6) continue;
    EXPECT_STREQ(*Cloak[Row++]->Name, Expected[Index]);
  }
  ASSERT_EQ(Options(TEXT("Rendering")).Num(), 1);
  EXPECT_STREQ(*Options(TEXT("Rendering"))[0]->Name, Expected[6]);
  EXPECT_EQ(Cloak[2]->BoolValue, &Sensor->bShowCloakSensors);
  EXPECT_EQ(*Cloak[0]->BoolValue, TRUE);
  EXPECT_EQ(*Cloak[6]->BoolValue, TRUE);
  Sensor->BeginPlay();
  EXPECT_EQ(Options(TEXT("Gameplay.Cloak")).Num(), 8) << "registering again adds nothing";
  Sensor->ConditionalBeginDestroy();
  EXPECT_FALSE(Game->CheatMenu->FindParameter(TEXT("Gameplay.Cloak"), TEXT("Show Cloak Sensors")));
  EXPECT_FALSE(Game->CheatMenu->FindParameter(TEXT("Gameplay.Cloak"), TEXT("Show Cloak Tests")));
  EXPECT_EQ(Options(TEXT("Gameplay.Cloak")).Num(), 6);
}

TEST_F(LightSensorTest, ShowCloakTestsSelectsTheHerosEnvironmentForDebugging) {
  SetUpSensors();
  GCloakShowTests = TRUE;
  Sensor->Tick(0.1f);
  EXPECT_TRUE(GLightEnvironmentDebug.bShowVisibility);
  EXPECT_EQ(GLightEnvironmentDebug.DebugComponent, Hero->mLightEnvironment);
  EXPECT_TRUE(GLightEnvironmentDebug.bForceUpdate);
  GCloakShowTests = FALSE;
  Sensor->Tick(0.1f);
  EXPECT_FALSE(GLightEnvironmentDebug.bShowVisibility);
  EXPECT_EQ(GLightEnvironmentDebug.DebugComponent, nullptr);
  EXPECT_TRUE(GLightEnvironmentDebug.bForceUpdate) << "force-update is only ever set here";
}

TEST_F(LightSensorTest, ALightGivesItsLuminanceWeightedByTheNormalWhileTheHackIsOn) {
  UPointLightComponent* Lamp = AddLamp(FVector(0, 0, 200), 400.f, FALSE);
  ASSERT_TRUE(Lamp);
  const FVector Point(0, 0, 100);
  EXPECT_NEAR(Sensor->ComputeLightContribution(Lamp, Point, FVector(0, 0, 1), 0.f, 2.f, FVector()), 2.f, 1e-3f);
  // The marksman hack weighs by how much the direction faces the normal.
  GCloakEnableMarksmanLayerHack = TRUE;
  const FVector Up(0, 0, 1);
  EXPECT_NEAR(Sensor->ComputeLightContribution(Lamp, Point, FVector(0, 0, 4), 0.f, 1.f, Up), 1.f, 1e-3f);
  EXPECT_EQ(Sensor->ComputeLightContribution(Lamp, Point, FVector(0, 0, -1), 0.f, 1.f, Up), 0.f);
  EXPECT_EQ(Sensor->ComputeLightContribution(Lamp, Point, FVector(), 0.f, 1.f, Up), 0.f);
  GCloakEnableMarksmanLayerHack = FALSE;
  Lamp->bExcludedFromSensors = 1;
  EXPECT_EQ(Sensor->ComputeLightContribution(Lamp, Point, FVector(0, 0, 1), 0.f, 1.f, FVector()), 0.f);
  EXPECT_EQ(Sensor->ComputeLightContribution(nullptr, Point, FVector(0, 0, 1), 0.f, 1.f, FVector()), 0.f);
}
