// The hero's light environment, one update a frame at 60 frames a second: 16 sensors and 20
// shadow-casting lights (half of them behind props that the shape test finds), with the sensors
// re-tested within an UpdatePeriod of 1 s, beside force-update (every pair every frame).
#include "GameObjectsStart.h"
#include "GloamCloakComponent.h"
#include "GloamGameNatives.h"
#include "GloamHeroLightEnvironment.h"
#include "GloamLightSensorComponent.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnLight.h"
#include "UnLightComponent.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Level is a member and so is constructed before the constructor's body runs. The object system
// must already be up by then, which Get() sees to.
struct FLightScene {
  FTestLevelBuilder Level{TEXT("HeroLightBenchmarkMap")};
  AGloamPawn_Hero* Hero = nullptr;

  FLightScene() {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level.GetPackage());
    Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Skeleton->AddBone(FName(TEXT("Bone-Pelvis")), FName(TEXT("Root")), FVector(0, 0, 40));
    for (INT Bone = 0; Bone < 16; ++Bone) {
      // The sensors below find these bones by name and number, so both loops must build the names
      // alike. Heights run from 20 to 170 above the root, with X cycling through 0, 10 and 20.
      Skeleton->AddBone(FName(TEXT("Bone"), Bone + 1), FName(TEXT("Root")), FVector(10.f * (Bone % 3), 0, 20.f + 10.f * Bone));
    }
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Mesh->SkeletalMesh = Skeleton;
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    // Comes after the mesh and its component are in place, so the bones have positions before the
    // first light update.
    Mesh->RefreshBoneTransforms();
    UGloamCloakComponent* Cloak = Hero->mCloakComponent;
    // Default sensors are cleared so that exactly the 16 listed here count; their weights of 1/16
    // add up to 1. The list must be complete before SetupLightSensor() receives it.
    Cloak->NormalPrimarySensors.Empty();
    for (INT Bone = 0; Bone < 16; ++Bone) {
      FGloamCloakSensor Sensor;
      Sensor.Bones.AddItem(FName(TEXT("Bone"), Bone + 1));
      Sensor.Weight = 1.f / 16.f;
      Cloak->NormalPrimarySensors.AddItem(Sensor);
    }
    Cloak->SetupLightSensor(Hero->mLightSensorComponent);
    // With 16 sensors and 20 lights there are 320 pairs. Spread evenly over a period of 1 s at 60
    // frames a second, that is about 5 a frame, against 320 when forced.
    Hero->mLightSensorComponent->UpdatePeriod = 1.f;
    Hero->mLightEnvironment->UpdateInterval = 0.f;
    for (INT Index = 0; Index < 20; ++Index) {
      const FLOAT Angle = Index * (2.f * PI / 20.f);
      const FVector At(appCos(Angle) * 600.f, appSin(Angle) * 600.f, 300.f);
      APointLight* Lamp = Level.Spawn<APointLight>(At);
      // The lamps are about 671 units from the origin (600 out, 300 up), so a radius of 2000 keeps
      // the hero well inside each one's reach.
      Cast<UPointLightComponent>(Lamp->LightComponent)->Radius = 2000.f;
      // Odd lamps get no prop, which leaves 10 of the 20 with one.
      if (Index % 2) continue;
      // A prop between this lamp and the hero.
      const FVector Prop = At * 0.5f;
      const FBox Box(Prop - FVector(20, 20, 20), Prop + FVector(20, 20, 20));
      AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(Box);
      UStaticMesh* PropMesh = Actor->StaticMeshComponent->StaticMesh;
      // The prop gets a collision box of its own, with the half extents of the visible one (20
      // each way), for the shape test to hit.
      PropMesh->BodySetup = ConstructObject<URB_BodySetup>(PropMesh);
      FKBoxElem Elem;
      Elem.HalfExtent = Box.GetExtent();
      PropMesh->BodySetup->AggGeom.BoxElems.AddItem(Elem);
    }
  }
  static FLightScene& Get() {
    StartGameObjectSystem();
    static std::unique_ptr<FLightScene> Scene(new FLightScene());
    return *Scene;
  }
};

// Both benchmarks share one scene, and its clock runs on from run to run.
void RunFrames(benchmark::State& State, UBOOL _bForce) {
  FLightScene& Scene = FLightScene::Get();
  AWorldInfo* Info = Scene.Level.GetWorldInfo();
  GLightEnvironmentDebug.bForceUpdate = _bForce;
  for (auto _ : State) {
    // The level is not ticked here, so the clock is moved by hand; if it stood still, the sensors'
    // UpdatePeriod would never elapse.
    Info->TimeSeconds += 1.f / 60.f;
    Scene.Hero->mLightEnvironment->UpdateNow();
  }
  // The flag is global: left set, it would turn a later staggered run into a forced one.
  GLightEnvironmentDebug.bForceUpdate = FALSE;
  State.counters["lights"] = Scene.Hero->mLightEnvironment->GetState()->LightEntries.Num();
}

void BM_HeroLight_Staggered(benchmark::State& State) { RunFrames(State, FALSE); }
void BM_HeroLight_ForceUpdate(benchmark::State& State) { RunFrames(State, TRUE); }
BENCHMARK(BM_HeroLight_Staggered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroLight_ForceUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
