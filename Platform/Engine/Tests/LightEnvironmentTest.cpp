// Lights in a world: the world's two light lists, the lights' own queries, and the dynamic light
// environment's visibility tests with their debugging ("LIGHTENV").
#include "TestLevelBuilder.h"
#include "UnDynamicLightEnvironment.h"
#include "UnLight.h"
#include "UnLightComponent.h"
#include "UnOutputDevice.h"
#include "UnPawn.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

// Checks which world list a light joins, what lights report about themselves, and what a pawn's
// light environment records about the lights around it. The fixture builds a floor with a pawn
// above it and attaches the environment component to that pawn. Tests add lamps or walls, call
// UpdateNow so that the environment takes them in, and read the result through VisibilityOf or the
// state's debug tests. The debug settings are global, so they are reset after each test.
class LightEnvironmentTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Pawn = Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f);
    ASSERT_TRUE(Pawn);
    Environment = ConstructObject<UDynamicLightEnvironmentComponent>(Pawn);
    Environment->UpdateInterval = 0.f;
    Pawn->AttachComponent(Environment);
    // VisibilityOf follows this pointer without a check, so a missing state has to stop the test
    // here.
    ASSERT_TRUE(Environment->GetState());
  }
  // Runs before the Level member is destroyed, so DebugComponent does not go on pointing at a
  // component of a level that is gone.
  void TearDown() override { GLightEnvironmentDebug = FLightEnvironmentDebugSettings(); }

  UPointLightComponent* AddLamp(const FVector& _Where, UBOOL _bShadows) {
    APointLight* Lamp = Level.Spawn<APointLight>(_Where);
    UPointLightComponent* Light = Lamp ? Cast<UPointLightComponent>(Lamp->LightComponent) : nullptr;
    if (Light) Light->CastShadows = _bShadows ? 1 : 0;
    return Light;
  }
  FLOAT VisibilityOf(const ULightComponent* _Light) const {
    for (const FDynamicLightEnvironmentState::FLightEntry& Entry : Environment->GetState()->LightEntries) {
      if (Entry.Light == _Light) return Entry.Visibility;
    }
    // Lies outside the range of visibilities, which keeps "not in the environment" apart from 0,
    // "present but fully hidden".
    return -1.f;
  }

  FTestLevelBuilder Level{TEXT("LightEnvironmentMap")};
  APawn* Pawn = nullptr;
  UDynamicLightEnvironmentComponent* Environment = nullptr;
};

TEST_F(LightEnvironmentTest, LightsJoinTheListOfTheirKindWhileAttached) {
  UWorld* World = Level.GetWorld();
  UPointLightComponent* Placed = AddLamp(FVector(0, 0, 300), TRUE);
  UPointLightComponent* Carried = ConstructObject<UPointLightComponent>(Pawn);
  Pawn->AttachComponent(Carried);
  EXPECT_TRUE(World->StaticLights.ContainsItem(Placed)) << "a placed light does not move";
  EXPECT_TRUE(World->DynamicLights.ContainsItem(Carried)) << "the pawn's moves with him";
  EXPECT_FALSE(World->StaticLights.ContainsItem(Carried));
  Pawn->DetachComponent(Carried);
  // Attaching and detaching alone move the light in and out of the list; the component itself
  // still exists.
  EXPECT_FALSE(World->DynamicLights.ContainsItem(Carried));
}

TEST_F(LightEnvironmentTest, LightsAnswerWhereTheirRaysEndAndHowMuchReachesAPoint) {
  UPointLightComponent* Lamp = AddLamp(FVector(0, 0, 300), TRUE);
  Lamp->Radius = 200.f;
  EXPECT_EQ(Lamp->GetPosition(), FVector4(FVector(0, 0, 300), 1.f));
  EXPECT_EQ(Lamp->GetTraceEnd(FVector(50, 0, 0)), FVector(0, 0, 300));
  EXPECT_FLOAT_EQ(Lamp->GetAttenuation(FVector(0, 0, 300)), 1.f);
  // The point is 250 below the lamp and the radius is 200.
  EXPECT_EQ(Lamp->GetAttenuation(FVector(0, 0, 50)), 0.f) << "out of reach";
  EXPECT_EQ(Lamp->GetLightFlags(), LIGHTFLAG_Enabled | LIGHTFLAG_CastStaticShadows | LIGHTFLAG_CastShadows);
  Lamp->bExcludedFromSensors = 1;
  Lamp->bEnabled = 0;
  // The flags follow the fields as they are now: Enabled has gone and ExcludedFromSensors has
  // come, while the shadow bits stay although the light is off.
  EXPECT_EQ(Lamp->GetLightFlags(), LIGHTFLAG_CastStaticShadows | LIGHTFLAG_CastShadows | LIGHTFLAG_ExcludedFromSensors);

  UDirectionalLightComponent* Sun = ConstructObject<UDirectionalLightComponent>(Pawn);
  Pawn->AttachComponent(Sun);
  const FVector4 Toward = Sun->GetPosition();
  // W tells the two kinds apart: 1 marks a position, as for the lamp above, and 0 a direction.
  EXPECT_EQ(Toward.W, 0.f);
  EXPECT_EQ(FVector(Toward), -Sun->GetDirection()) << "a light without a place points toward itself";
  EXPECT_EQ(Sun->GetTraceEnd(FVector()), -Sun->GetDirection() * LIGHT_DistantTraceLength);
  USkyLightComponent* Sky = ConstructObject<USkyLightComponent>(Pawn);
  // The sky's ray goes straight up from the point asked about, so X and Y stay and only Z grows.
  EXPECT_EQ(Sky->GetTraceEnd(FVector(1, 2, 3)), FVector(1, 2, 3 + LIGHT_DistantTraceLength));
  EXPECT_FALSE(Sky->GetLightFlags() & LIGHTFLAG_CastShadows);
}

TEST_F(LightEnvironmentTest, AWallHidesAShadowingLightFromTheOwnerOnly) {
  UPointLightComponent* Shadowing = AddLamp(FVector(400, 0, 100), TRUE);
  UPointLightComponent* Plain = AddLamp(FVector(400, 0, 120), FALSE);
  // The box spans x 200 to 220 and is 400 high, so it cuts the line from the pawn at x = 0 to both
  // lamps at x = 400. Only the lamp that casts shadows is affected by it.
  Level.AddSolidBox(FBox(FVector(200, -300, 0), FVector(220, 300, 400)));
  Level.Build();
  Environment->UpdateNow();
  EXPECT_EQ(VisibilityOf(Shadowing), 0.f);
  EXPECT_EQ(VisibilityOf(Plain), 1.f);
  UPointLightComponent* Far = AddLamp(FVector(1900, 1900, 100), FALSE);
  Far->Radius = 100.f;
  Environment->UpdateNow();
  // The lamp is about 2687 away in the plane with a radius of 100, so it gets no entry at all, not
  // one with visibility 0.
  EXPECT_EQ(VisibilityOf(Far), -1.f) << "a light out of reach is no part of the environment";
}

TEST_F(LightEnvironmentTest, TheConsoleCommandSwitchesTheDebugging) {
  FOutputDeviceNull Output;
  // FALSE means that the command is not one of this handler's.
  EXPECT_FALSE(ExecLightEnvironmentCommand(TEXT("LIGHTS"), Output));
  EXPECT_TRUE(ExecLightEnvironmentCommand(TEXT("LIGHTENV Visibility"), Output));
  EXPECT_TRUE(GLightEnvironmentDebug.bShowVisibility);
  EXPECT_TRUE(ExecLightEnvironmentCommand(TEXT("LIGHTENV ForceUpdate"), Output));
  EXPECT_TRUE(GLightEnvironmentDebug.bForceUpdate);
  EXPECT_EQ(Environment->GetEffectiveUpdateInterval(), 0.f);
  EXPECT_TRUE(ExecLightEnvironmentCommand(*FString::Printf("LIGHTENV Debug %s", *Pawn->GetName()), Output));
  EXPECT_EQ(GLightEnvironmentDebug.DebugComponent, Environment);

  AddLamp(FVector(0, 0, 300), FALSE);
  Environment->UpdateNow();
  const TArray<FLightEnvironmentDebugTest>& Tests = Environment->GetState()->DebugTests;
  // The lamp is the only light in the level, hence exactly one test; as it casts no shadows, it is
  // recorded as KIND_NoShadows.
  ASSERT_EQ(Tests.Num(), 1);
  EXPECT_EQ(Tests[0].Kind, FLightEnvironmentDebugTest::KIND_NoShadows);
  EXPECT_EQ(Tests[0].Start, Pawn->Location);

  // An unknown name still counts as a handled command, but it clears the component selected
  // before.
  EXPECT_TRUE(ExecLightEnvironmentCommand(TEXT("LIGHTENV Debug NoSuchActor"), Output));
  EXPECT_EQ(GLightEnvironmentDebug.DebugComponent, nullptr);
  // The same command a second time switches the display off again.
  EXPECT_TRUE(ExecLightEnvironmentCommand(TEXT("LIGHTENV Visibility"), Output));
  EXPECT_FALSE(GLightEnvironmentDebug.bShowVisibility);
}

}  // namespace
