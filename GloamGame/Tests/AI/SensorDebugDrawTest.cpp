// The sensor debug drawing: the three cheat-menu options that make an NPC's sensor proxy relevant
// (the console's SETCHEATVALUE among them), which configurations each option draws, the colours
// (white while sensing), the shapes' lines through the composites, the plain vision cone, and
// the built-in map's guard.
#include "VisionTestSupport.h"

#include "GloamAIContainerManager.h"
#include "GloamCheatMenuBase.h"
#include "GloamCritterBase.h"
#include "PdRenderSwitches.h"
#include "Perception/GloamDrawAISensorComponent.h"
#include "RecordingPDI.h"
#include "TestMapSupport.h"
#include "WaypointNPCSpawner.h"
#include "UnOutputDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const FLinearColor White{FColor(255, 255, 255, 255)};
// Blue, green, red, alpha.
constexpr DWORD DebugWord = 0xFF2080C0u;
// Read from the lowest byte up, the word gives blue 0xC0 = 192, green 0x80 = 128, red 0x20 = 32
// and alpha 255. The tests compare this with the recorded line colour exactly, without a
// tolerance.
const FLinearColor DebugColor{FColor(DebugWord)};

// Lines of one shape as drawn: the pie's two slabs (two rays, two arcs of eight) and their four
// corner posts; the pinched pie's four rays and, at both radii, two arcs across and two up; a
// cylinder of eight sides; a box.
constexpr size_t PieLines = 2 * (2 + 16) + 4;
// Two arcs across and two up make 4 * 8 = 32 segments at one radius, so both radii and the four
// rays give 4 + 64 = 68. A pie comes to 40.
constexpr size_t PinchedPieLines = 4 + 2 * 32;
// A side adds one edge below, one above and one upright, 24 in all. The shapes' totals differ (40,
// 68, 24, 12), which lets a bare line count tell which shape was drawn.
constexpr size_t CylinderLines = 8 * 3;
constexpr size_t BoxLines = 12;

}  // namespace

// A test on this fixture starts with one NPC, its drawing component and that component's proxy,
// and with the three options off. Tests add configurations to the NPC's lists or hand sensors to
// the proxy, switch options through the menu, and then judge the recorded lines.
class SensorDebugDrawTest : public FVisionFixture {
protected:
  void SetUp() override {
    FVisionFixture::SetUp();
    // The game's menu with the options, as the game's start registers them.
    Game->CheatMenu = ConstructObject<UGloamCheatMenuBase>(Game);
    RegisterSensorDrawOptions(*Game->CheatMenu);
    Watcher = SpawnBystander(FVector(0.f, -300.f, 100.f));
    ASSERT_NE(Watcher, nullptr);
    Component = FindDrawComponent(Watcher);
    ASSERT_NE(Component, nullptr);
    Proxy = static_cast<FGloamDrawAISensorSceneProxy*>(Component->GetSceneProxy());
    ASSERT_NE(Proxy, nullptr);
    SetOption(GloamSensorDrawOptions::ActiveSensors, FALSE);
    SetOption(GloamSensorDrawOptions::AllSensors, FALSE);
    SetOption(GloamSensorDrawOptions::EnvSensors, FALSE);
  }
  // GoogleTest runs this even when SetUp stopped at a failed assertion, so the game and its menu
  // may be missing here. The global render switch is put back after the options are off, because
  // an option that is on has set it to 1 by the time relevance has been asked.
  void TearDown() override {
    if (Game && Game->CheatMenu) {
      SetOption(GloamSensorDrawOptions::ActiveSensors, FALSE);
      SetOption(GloamSensorDrawOptions::AllSensors, FALSE);
      SetOption(GloamSensorDrawOptions::EnvSensors, FALSE);
    }
    GParallelSceneRenderDisabled = SavedRecordingSwitch;
    FVisionFixture::TearDown();
  }

  // Goes through the whole list instead of stopping at the first match, so a second drawing
  // component is reported. That failure is not fatal: the last match is returned then, and null
  // when there is none.
  static UGloamDrawAISensorComponent* FindDrawComponent(AActor* _Actor) {
    UGloamDrawAISensorComponent* Found = nullptr;
    for (UActorComponent* Item : _Actor->Components) {
      if (auto* Draw = Cast<UGloamDrawAISensorComponent>(Item)) {
        EXPECT_EQ(Found, nullptr) << "one drawing component per NPC";
        Found = Draw;
      }
    }
    return Found;
  }
  // The assertion leaves only this helper, not the calling test: with an unknown name the test is
  // marked failed but runs on with the option unchanged.
  void SetOption(const TCHAR* _Name, UBOOL _bOn) {
    ASSERT_TRUE(Game->CheatMenu->FindParameter(GloamSensorDrawOptions::Category, _Name)) << _Name;
    Game->CheatMenu->SetBoolValue(GloamSensorDrawOptions::Category, _Name, _bOn);
  }
  // Besides making the configuration, this changes the sensor itself: it asks for debug drawing
  // and gets the test colour. A case that needs a silent sensor must clear the flag afterwards.
  // Passing 0 for the flags gives a disabled configuration.
  UGloamAISensorConfig* AddConfig(TArray<UGloamAISensorConfig*>& _List, UGloamAISensor* _Sensor, BYTE _Kind,
                                  DWORD _Flags = UGloamAISensorConfig::bEnabled) {
    _Sensor->mSensorFlags |= UGloamAISensor::bDrawDebug;
    _Sensor->mDebugColor = DebugWord;
    auto* Made = ConstructObject<UGloamAISensorConfig>(Game);
    Made->mConfigFlags = _Flags;
    Made->mSenseKind = _Kind;
    Made->mSensor = _Sensor;
    _List.AddItem(Made);
    return Made;
  }
  // Calls the proxy directly without asking for relevance first, so an empty result shows that the
  // drawing itself checks the options. A new recorder for each call keeps the counts from adding
  // up.
  FRecordingPDI Draw() {
    FRecordingPDI PDI;
    FSceneView View;
    Proxy->DrawDynamicElements(&PDI, &View, SDPG_World);
    return PDI;
  }

  AGloamPawn_NPC* Watcher = nullptr;
  UGloamDrawAISensorComponent* Component = nullptr;
  FGloamDrawAISensorSceneProxy* Proxy = nullptr;
  // Read when the fixture object is made, which GoogleTest does anew for each test and before
  // SetUp, so it holds the value from before the options could change it.
  INT SavedRecordingSwitch = GParallelSceneRenderDisabled;
};

TEST_F(SensorDebugDrawTest, EachOptionMakesTheProxyRelevantAndTurnsMultithreadingOff) {
  AddConfig(Watcher->mSensorConfigs, MakePie(500.f, 90.f, 100.f), 1);
  FSceneView View;
  EXPECT_FALSE(Proxy->GetViewRelevance(&View).bDynamicRelevance);
  EXPECT_TRUE(Draw().Lines.empty()) << "all options off";

  const TCHAR* Options[] = {GloamSensorDrawOptions::ActiveSensors, GloamSensorDrawOptions::AllSensors,
                            GloamSensorDrawOptions::EnvSensors};
  for (const TCHAR* Option : Options) {
    GParallelSceneRenderDisabled = 0;
    SetOption(Option, TRUE);
    const FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(&View);
    EXPECT_TRUE(Relevance.bDynamicRelevance) << Option;
    EXPECT_TRUE(Relevance.GetDPG(SDPG_World)) << Option;
    EXPECT_EQ(GParallelSceneRenderDisabled, 1) << Option;
    SetOption(Option, FALSE);
    EXPECT_FALSE(Proxy->GetViewRelevance(&View).bDynamicRelevance) << Option;
  }

  // The console's command reaches the same option.
  FOutputDeviceNull Out;
  EXPECT_TRUE(Game->ConsoleExec(TEXT("SETCHEATVALUE AI.PawnNPC DisplayActiveSensors 1"), Out));
  EXPECT_TRUE(Proxy->GetViewRelevance(&View).bDynamicRelevance);
  EXPECT_EQ(Draw().Lines.size(), PieLines);

  // Without its AI manager the game shows nothing.
  UGloamAIManager* Manager = Game->AIManager;
  // The option is still on, so the missing manager alone makes the relevance false. The pointer is
  // put back before the fixture is torn down.
  Game->AIManager = nullptr;
  EXPECT_FALSE(Proxy->GetViewRelevance(&View).bDynamicRelevance);
  Game->AIManager = Manager;
}

TEST_F(SensorDebugDrawTest, ASensingConfigurationIsWhiteAndItsOwnColourOnceItStops) {
  UGloamAISensorConfig* Sight = AddConfig(Watcher->mSensorConfigs, MakePie(500.f, 90.f, 100.f), 1);
  SetOption(GloamSensorDrawOptions::ActiveSensors, TRUE);
  // Off, on and off again shows that the colour is worked out from the flag at each drawing:
  // neither the white nor the sensor's colour sticks to the proxy.
  for (const auto& [bSensing, Expected] : {std::pair{FALSE, DebugColor}, std::pair{TRUE, White}, std::pair{FALSE, DebugColor}}) {
    Sight->mConfigFlags = UGloamAISensorConfig::bEnabled | (bSensing ? (DWORD)UGloamAISensorConfig::bSensing : 0u);
    const FRecordingPDI PDI = Draw();
    ASSERT_EQ(PDI.Lines.size(), PieLines);
    for (const FRecordingPDI::FLine& Line : PDI.Lines) EXPECT_EQ(Line.Color, Expected) << "sensing " << bSensing;
  }
}

TEST_F(SensorDebugDrawTest, EachOptionDrawsItsOwnConfigurations) {
  Game->AIManager->SetHeroFlagBit21(FALSE);
  // Kinds 2 and 3 are the hero's two variants: under "DisplayActiveSensors" only the one that fits
  // his camera state is drawn.
  AddConfig(Watcher->mSensorConfigs, MakePie(300.f, 90.f, 100.f), 2);
  AddConfig(Watcher->mSensorConfigs, MakeCylinder(300.f, 100.f), 3);
  AddConfig(Watcher->mSensorConfigs, MakeCylinder(300.f, 100.f), 1, 0);  // not enabled
  AddConfig(Watcher->mSensorConfigs, MakeCylinder(300.f, 100.f), 1,
            UGloamAISensorConfig::bEnabled | UGloamAISensorConfig::bManagerFlagVariant);  // flag 21 is clear
  UGloamAISensorConfig* Hidden = AddConfig(Watcher->mSensorConfigs, MakeCylinder(300.f, 100.f), 1);
  Hidden->mSensor->mSensorFlags &= ~UGloamAISensor::bDrawDebug;
  AddConfig(Watcher->mEnvSensorConfigs, MakePie(400.f, 60.f, 50.f), 9, 0);  // environment: drawn even disabled

  // Read from the hero instead of assumed: kind 3, the cylinder, belongs to an inactive camera
  // state and kind 2, the pie, to an active one.
  const size_t HeroVariant = Hero->IsCameraStateInactive() ? CylinderLines : PieLines;
  struct FCase {
    UBOOL bActive, bAll, bEnv;
    size_t Lines;
  };
  const FCase Cases[] = {
      {TRUE, FALSE, FALSE, HeroVariant},
      {FALSE, TRUE, FALSE, PieLines + CylinderLines},  // kinds 2 and 3
      {TRUE, TRUE, FALSE, HeroVariant},                // the hero's variant still decides
      {FALSE, FALSE, TRUE, PieLines},
      {FALSE, TRUE, TRUE, PieLines + CylinderLines + PieLines},
  };
  // The counts work out as 64 for all sensors (40 + 24), 40 for the environment alone and 104 for
  // both. The disabled configuration, the flag variant and the one whose sensor does not ask for
  // drawing must add nothing, or a count rises by 24.
  for (const FCase& Case : Cases) {
    SetOption(GloamSensorDrawOptions::ActiveSensors, Case.bActive);
    SetOption(GloamSensorDrawOptions::AllSensors, Case.bAll);
    SetOption(GloamSensorDrawOptions::EnvSensors, Case.bEnv);
    EXPECT_EQ(Draw().Lines.size(), Case.Lines) << Case.bActive << Case.bAll << Case.bEnv;
  }

  // With flag 21 set, the variant configuration is drawn outside a chase.
  Game->AIManager->SetHeroFlagBit21(TRUE);
  // The table's last row leaves AllSensors on, and it stays on for the two counts below: first 40
  // + 24 + 24 = 88 with the variant joining kinds 2 and 3, then 24 for the variant alone.
  SetOption(GloamSensorDrawOptions::EnvSensors, FALSE);
  SetOption(GloamSensorDrawOptions::ActiveSensors, FALSE);
  EXPECT_EQ(Draw().Lines.size(), PieLines + 2 * CylinderLines);
  // In a chase (container 5) only the variant is drawn then.
  Watcher->mContainerManager = ConstructObject<UGloamAIContainerManager>(Watcher);
  Watcher->mContainerManager->mCurrentContainer = 5;
  EXPECT_EQ(Draw().Lines.size(), CylinderLines);
  Watcher->mContainerManager = nullptr;
  Game->AIManager->SetHeroFlagBit21(FALSE);
}

TEST_F(SensorDebugDrawTest, ShapesAreDrawnInTheSensorFrameAndThroughBothComposites) {
  SetOption(GloamSensorDrawOptions::AllSensors, TRUE);
  // A quarter turn left and a raised apex: the pie's far corners lie along +Y then, the
  // cylinder stays upright at the matrix origin.
  const FMatrix Matrix = FRotationTranslationMatrix(FRotator(0, 16384, 0), FVector(100.f, 200.f, 50.f));
  UGAIVS_Pie* Pie = MakePie(500.f, 90.f, 100.f);
  Pie->mOffset = FVector(0.f, 0.f, 10.f);
  auto* Config = ConstructObject<UGloamAISensorConfig>(Game);
  Pie->mDebugColor = DebugWord;

  FRecordingPDI PDI;
  Proxy->DrawSensor(&PDI, Pie, Config, &Matrix);
  ASSERT_EQ(PDI.Lines.size(), PieLines);
  // The sensor's offset is added to the matrix origin: 50 + 10 = 60 for the lower slab, and 100
  // higher, 160, for the upper one.
  const FVector Apex(100.f, 200.f, 60.f);
  // Half the 90 degree opening lies on either side of +Y, so a far corner is 500 * 0.7071 = 353.6
  // away along both axes: X runs to 453.6 and -253.6, Y to 553.6.
  const FLOAT Side = 500.f * std::sqrt(0.5f);
  for (const FVector& Corner : {Apex + FVector(Side, Side, 0.f), Apex + FVector(-Side, Side, 0.f),
                                Apex + FVector(Side, Side, 100.f), Apex + FVector(-Side, Side, 100.f)}) {
    const UBOOL bFound = std::any_of(PDI.Lines.begin(), PDI.Lines.end(), [&](const FRecordingPDI::FLine& _Line) {
      return (_Line.End - Corner).Size() < 1.f || (_Line.Start - Corner).Size() < 1.f;
    });
    EXPECT_TRUE(bFound) << Corner.X << "," << Corner.Y << "," << Corner.Z;
  }
  for (const FRecordingPDI::FLine& Line : PDI.Lines) {
    for (const FVector& Point : {Line.Start, Line.End}) {
      EXPECT_LE((Point - Apex).Size2D(), 500.5f);
      EXPECT_TRUE(std::fabs(Point.Z - 60.f) < 0.01f || std::fabs(Point.Z - 160.f) < 0.01f) << Point.Z;
    }
  }

  UGAIVS_Cylinder* Cylinder = MakeCylinder(300.f, 100.f);
  PDI.Lines.clear();
  Proxy->DrawSensor(&PDI, Cylinder, Config, &Matrix);
  ASSERT_EQ(PDI.Lines.size(), CylinderLines);
  for (const FRecordingPDI::FLine& Line : PDI.Lines) {
    EXPECT_NEAR((Line.Start - FVector(100.f, 200.f, 0.f)).Size2D(), 300.f, 0.05f);
    EXPECT_TRUE(std::fabs(Line.Start.Z - 50.f) < 0.01f || std::fabs(Line.Start.Z - 150.f) < 0.01f) << Line.Start.Z;
  }

  // An additive inside a merged pie: the box, then the additive's pie and pinched pie.
  auto* Additive = ConstructObject<UGAIVS_Additive>(Game);
  Additive->mSubSensors.AddItem(MakePie(400.f, 60.f, 80.f));
  Additive->mSubSensors.AddItem(MakePinchedPie(400.f, 60.f, 20.f, 20.f));
  UGAIVS_MergedPie* Merged = MakeMergedPie({MakePie(300.f, 90.f, 100.f), Additive});
  PDI.Lines.clear();
  Proxy->DrawSensor(&PDI, Merged, Config, &Matrix);
  // 12 + 40 + 40 + 68 = 160: one box in all although two composites are nested, and the drawing
  // reaches the sensors inside the inner one.
  EXPECT_EQ(PDI.Lines.size(), BoxLines + PieLines + PieLines + PinchedPieLines);
}

TEST_F(SensorDebugDrawTest, ACritterDrawsItsOneConfigurationInItsOwnFrame) {
  auto* Critter = Level->Spawn<AGloamCritterBase>(FVector(1000.f, 0.f, 40.f), FRotator(0, 16384, 0));
  ASSERT_NE(Critter, nullptr);
  TArray<UGloamAISensorConfig*> One;
  // Its sensor need not ask for drawing, nor its configuration be enabled.
  Critter->mPerception = AddConfig(One, MakeCylinder(50.f, 20.f), 1, 0);
  Critter->mPerception->mSensor->mSensorFlags = 0;
  auto* Drawing = ConstructObject<UGloamDrawAISensorComponent>(Critter);
  // The component gets its proxy by being attached, so this must come before the proxy is asked
  // for.
  Critter->AttachComponent(Drawing);
  ASSERT_NE(Drawing->GetSceneProxy(), nullptr);
  FRecordingPDI PDI;
  FSceneView View;
  // The three options are off here, as SetUp left them: a critter's sensor is drawn without them.
  Drawing->GetSceneProxy()->DrawDynamicElements(&PDI, &View, SDPG_World);
  ASSERT_EQ(PDI.Lines.size(), CylinderLines);
  for (const FRecordingPDI::FLine& Line : PDI.Lines) {
    EXPECT_NEAR((Line.Start - Critter->Location).Size2D(), 50.f, 0.05f);
    EXPECT_EQ(Line.Color, DebugColor);
  }
}

TEST_F(SensorDebugDrawTest, TheBoundsAreTheOwnersCylinder) {
  Component->UpdateBounds();
  EXPECT_EQ(Component->Bounds.Origin, Watcher->Location);
  EXPECT_EQ(Component->Bounds.BoxExtent, FVector(30.f, 30.f, 80.f));
  EXPECT_FLOAT_EQ(Component->Bounds.SphereRadius, std::sqrt(2.f * 30.f * 30.f + 80.f * 80.f));
}

TEST_F(SensorDebugDrawTest, TheConeReadsItsValuesAtEveryDrawingInTheColourItWasMadeWith) {
  auto* Cone = ConstructObject<UGloamDrawVisionConeComponent>(Watcher);
  Cone->mConeLength = 250.f;
  Cone->mConeHorizontalAngle = PI * 0.5f;
  Cone->mConeVerticalAngle = PI / 3.f;
  Cone->WireframeColor = FColor(10, 20, 30, 255);
  Watcher->AttachComponent(Cone);
  // The proxy exists from here on and has taken the colour. The changes further down come after
  // it, so the drawing must use the new length 400 but keep the old colour.
  FPrimitiveSceneProxy* ConeProxy = Cone->GetSceneProxy();
  ASSERT_NE(ConeProxy, nullptr);
  Cone->UpdateBounds();
  EXPECT_EQ(Cone->Bounds.Origin, Watcher->Location);
  EXPECT_EQ(Cone->Bounds.BoxExtent, FVector(250.f, 250.f, 250.f));
  EXPECT_FLOAT_EQ(Cone->Bounds.SphereRadius, 250.f);
  Cone->WireframeColor = FColor(1, 2, 3, 255);
  Cone->mConeLength = 400.f;

  FRecordingPDI PDI;
  FSceneView View;
  ConeProxy->DrawDynamicElements(&PDI, &View, SDPG_World);
  // Four edges, then an arc of eight between the upper and between the lower corners.
  ASSERT_EQ(PDI.Lines.size(), 4u + 16u);
  const FVector Origin = Watcher->Location;
  // The cone's angles are full openings, so the corner lies at half of each: 30 degrees up and 45
  // to the side. The factor turns radians into rotator units, 65536 to a turn, which gives a pitch
  // of 5461 and a yaw of 8192.
  const FVector Corner = FRotator(appRound(PI / 6.f * 10430.21875f), appRound(PI / 4.f * 10430.21875f), 0).Vector();
  UBOOL bCornerFound = FALSE;
  for (const FRecordingPDI::FLine& Line : PDI.Lines) {
    EXPECT_EQ(Line.Color, FLinearColor(FColor(10, 20, 30, 255)));
    for (const FVector& Point : {Line.Start, Line.End}) {
      const FLOAT Distance = (Point - Origin).Size();
      EXPECT_TRUE(Distance < 0.01f || std::fabs(Distance - 400.f) < 0.05f) << Distance;
    }
    bCornerFound |= (Line.End - (Origin + Corner * 400.f)).Size() < 0.05f;
  }
  EXPECT_TRUE(bCornerFound) << "the upper left corner";
}

// The built-in map: its game registers the options, its spawned guard carries the drawing, and the
// console's command makes it show.
TEST(SensorDebugDrawMapTest, TheConsoleMakesTheMapsGuardShowItsSensors) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  ASSERT_NE(Map.Game->CheatMenu, nullptr) << "the game's cheat menu";
  Map.Level.BeginPlay();
  AGloamPawn_NPC* Guard = nullptr;
  // Gives the spawner up to one second of game time, 30 ticks of 1/30 s, and stops after the first
  // tick that finds its NPC.
  for (INT Frame = 0; Frame < 30 && !Guard; ++Frame) {
    Map.Level.Tick(1.f / 30.f);
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && NPC->Owner && NPC->Owner->IsA(AWaypointNPCSpawner::StaticClass())) Guard = NPC;
    }
  }
  ASSERT_NE(Guard, nullptr);
  UGloamDrawAISensorComponent* Drawing = nullptr;
  for (UActorComponent* Item : Guard->Components) {
    if (auto* Found = Cast<UGloamDrawAISensorComponent>(Item)) Drawing = Found;
  }
  ASSERT_NE(Drawing, nullptr);
  ASSERT_NE(Drawing->GetSceneProxy(), nullptr);
  FSceneView View;
  EXPECT_FALSE(Drawing->GetSceneProxy()->GetViewRelevance(&View).bDynamicRelevance);
  FOutputDeviceNull Out;
  ASSERT_TRUE(Map.Game->ConsoleExec(TEXT("SETCHEATVALUE AI.PawnNPC DisplayActiveSensors 1"), Out));
  EXPECT_TRUE(Drawing->GetSceneProxy()->GetViewRelevance(&View).bDynamicRelevance);
  // Every configuration that asks for drawing is drawn, white while it senses.
  FRecordingPDI PDI;
  Drawing->GetSceneProxy()->DrawDynamicElements(&PDI, &View, SDPG_World);
  size_t Drawn = 0;
  for (const UGloamAISensorConfig* Config : Guard->mSensorConfigs) {
    if (Config && Config->mSensor && (Config->mSensor->mSensorFlags & UGloamAISensor::bDrawDebug) && Config->IsEnabled()) ++Drawn;
  }
  // Only empty or not is compared, because the number of lines depends on the shapes the map's
  // sensors have.
  EXPECT_EQ(PDI.Lines.empty(), Drawn == 0);
  ASSERT_TRUE(Map.Game->ConsoleExec(TEXT("SETCHEATVALUE AI.PawnNPC DisplayActiveSensors 0"), Out));
  EXPECT_FALSE(Drawing->GetSceneProxy()->GetViewRelevance(&View).bDynamicRelevance);
}
