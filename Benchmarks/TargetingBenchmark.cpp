// The hero's interaction targeting: one UpdateTargets a frame with 200 smart objects of 4 hotspots
// each and 30 NPCs around the hero, with the visibility lines it traced per frame, beside the
// anchor: the same choice made by brute force (every hotspot traced and scored, no cheap test
// first).
#include "GameObjectsStart.h"
#include "Data/GSOConfigDataGlobal.h"
#include "GloamCamera.h"
#include "GloamGameNatives.h"
#include "GloamHeroSettings.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectInterface.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnPrimitiveComponent.h"

#include <benchmark/benchmark.h>

#include <vector>

// A smart object of four hotspots round its centre, one input action per pair.
class ABenchTargetObject : public AActor, public IGloamSmartObjectInterface {
  DECLARE_CLASS(ABenchTargetObject, AActor, 0, TargetingBenchmark)

 public:
  ABenchTargetObject() {
    Mesh = CreateComponent<UCylinderComponent>(TEXT("Mesh0"));
    Mesh->CollideActors = 0;
    Components.AddItem(Mesh);
  }
  UCylinderComponent* Mesh = nullptr;
  UGSOConfigDataGlobal* Configs[2] = {nullptr, nullptr};

  UGSOConfigDataGlobal* FindConfigDataGlobal(FName _Group) override {
    // Only group B selects the second config; any other name, none included, gets the first.
    return Configs[_Group == FName(TEXT("B")) ? 1 : 0];
  }
  UPrimitiveComponent* GetTargetableMesh(FName) override { return Mesh; }
  UBOOL CanReserveInteractionSlot(UObject*, BYTE, BYTE, FName, FName) override { return TRUE; }
  UBOOL IsTargetableSlow(AGloamPawn_Hero*, INT, FName&, UBOOL& _bRedirect, FString*, FName) override {
    // Accepting every hero and hotspot without a redirect means this check drops no candidate. The
    // name passed by reference is left as the caller set it.
    _bRedirect = FALSE;
    return TRUE;
  }
  UBOOL IsExemptFromRenderCheck() override { return TRUE; }
  INT GetTargetingHotspotCount() override { return 4; }
  UBOOL GetTargetingHotspot(INT _Index, FGloamTargetingHotspot& _Out) override {
    static const FVector Offsets[4] = {FVector(0, 20, 0), FVector(0, -20, 0), FVector(0, 0, 25), FVector(0, 0, -25)};
    // _Index must be 0 to 3, the range GetTargetingHotspotCount promises, as the table is read
    // without a check. Spots 0 and 1 lie 20 to either side and form group A; spots 2 and 3 lie 25
    // above and below and form group B.
    _Out.mCentre = Location + Offsets[_Index];
    _Out.mRadius = 10.f;
    // Towards -X, back at the hero, since the objects stand on the +X side of him.
    _Out.mFacing = FVector(-1.f, 0.f, 0.f);
    _Out.mGroupName = FName(_Index < 2 ? TEXT("A") : TEXT("B"));
    _Out.mName = FName(TEXT("Spot"), _Index + 1);
    return TRUE;
  }
  UObject* GetImplementor() override { return this; }
};
IMPLEMENT_CLASS(ABenchTargetObject) {
  IMPLEMENTS(IGloamSmartObjectInterface);
}

namespace {

void StartObjects() {
  // Both benchmarks call this, and the benchmark library may run each of them several times; the
  // static makes the registration happen once. It has to come before an FScene is built, because
  // the scene spawns ABenchTargetObject.
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("TargetingBenchmark"),
                                         [](FNativePackageContents& P) { P.Class<ABenchTargetObject>(); });
    return true;
  }();
  (void)bStarted;
}

struct FScene {
  // Declared first, so it is destroyed last, after the list of objects. The raw pointers below are
  // not deleted here: what they point to was made through this level or with its package or
  // objects as outer.
  FTestLevelBuilder Level{TEXT("TargetingBenchmarkMap")};
  AGloamPawn_Hero* Hero = nullptr;
  UGloamTargetingComponent* Targeting = nullptr;
  std::vector<ABenchTargetObject*> Objects;

  FScene() {
    Level.AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    Level.Build();
    Hero =
        Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None,
                                              AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    AGloamPlayerController* Player = Hero->FindGloamPlayerController();
    AGloamCamera* Camera = Level.Spawn<AGloamCamera>(FVector(0, 0, 150));
    // This scene never ticks the level, so the view is written straight into the camera's cache:
    // at the world's origin, 150 up, the same height as the centres of the objects.
    Camera->CameraCache.POV.Location = FVector(0, 0, 150);
    Camera->CameraCache.POV.FOV = 90.f;
    Player->PlayerCamera = Camera;
    Targeting = Hero->mTargetingComponent;
    UGloamSOTargetingSettings* Settings = ConstructObject<UGloamSOTargetingSettings>(Level.GetPackage());
    // Measured from the camera's position, only the object rows at x = 150, 270 and 390 can have
    // centres within 400; the fourth row is already at 510.
    Settings->mRange = 400.f;
    Settings->mDistanceWeight = Settings->mAngleWeight = 1.f;
    Targeting->mSOTargetingSettings = Settings;
    // A 20 x 10 grid in front of the hero, the nearest rows within reach.
    for (INT Index = 0; Index < 200; ++Index) {
      // Twenty objects to a row, 120 apart, y from -1140 to 1140, with ten rows from x = 150 to
      // 1230. Index 49 is row 2, column 9, at (390, -60, 150), about 395 from the camera.
      const FVector At(150.f + (Index / 20) * 120.f, -1140.f + (Index % 20) * 120.f, 150.f);
      ABenchTargetObject* Object = Level.Spawn<ABenchTargetObject>(At);
      for (INT Group = 0; Group < 2; ++Group) {
        // Each object owns two configs with different input actions, so its A and B hotspots
        // compete for separate actions.
        Object->Configs[Group] = ConstructObject<UGSOConfigDataGlobal>(Object);
        Object->Configs[Group]->mInputActionName = FName(Group == 0 ? TEXT("Interact") : TEXT("PickLock"));
      }
      Objects.push_back(Object);
    }
    for (INT Index = 0; Index < 30; ++Index) {
      // Five rows of six without a controller, x from 200 to 1200 and y from -600 to 600, standing
      // among the objects.
      Level.SpawnPawn(FVector(200.f + (Index / 6) * 250.f, -600.f + (Index % 6) * 240.f, 90.f), 30.f, 86.f, NAME_None,
                      AGloamPawn_NPC::StaticClass(), nullptr);
    }
  }
};

void BM_UpdateTargets(benchmark::State& State) {
  StartObjects();
  FScene Scene;
  // The line count is a running global, so the benchmark reports a difference. It is read after
  // the scene is built, which keeps lines traced during setup out of the result.
  const INT LinesBefore = GGloamTargetingVisibilityLines;
  for (auto _ : State) {
    Scene.Targeting->UpdateTargets();
    benchmark::DoNotOptimize(Scene.Targeting->mInteractionTargets.Num());
  }
  State.counters["lines_per_tick"] =
      benchmark::Counter((double)(GGloamTargetingVisibilityLines - LinesBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateTargets);

// Every hotspot of every object traced and scored; the best visible one per input action.
void BM_BruteForceTargets(benchmark::State& State) {
  StartObjects();
  FScene Scene;
  const INT LinesBefore = GGloamTargetingVisibilityLines;
  FTargetingCone Cone;
  // Built once, outside the timed loop. It stays valid because nothing in the loop moves the hero
  // or the camera.
  Scene.Targeting->BuildTargetingCone(Scene.Targeting->mSOTargetingSettings, FALSE, Cone);
  for (auto _ : State) {
    TArray<FGloam3CActionData> Visible;
    for (ABenchTargetObject* Object : Scene.Objects) {
      // 200 objects of 4 hotspots make 800 visibility checks an iteration, whatever their distance
      // or angle.
      for (INT Index = 0; Index < Object->GetTargetingHotspotCount(); ++Index) {
        FGloamTargetingHotspot Hotspot;
        Object->GetTargetingHotspot(Index, Hotspot);
        FGloam3CActionData Record;
        Record.mTargetActor = Object;
        Record.mAimPoint = Hotspot.mCentre;
        // Distance is kept squared and the score is a squared cosine, the same form as the cone's
        // CosAngleSquared handed to the picker.
        Record.mDistance = (Hotspot.mCentre - Cone.Apex).SizeSquared();
        Record.mScore = Cone.GetSphereCosineSquared(Hotspot.mCentre, Hotspot.mRadius);
        BYTE Output = 0;
        if (Scene.Targeting->CheckTargetVisibility(Cone, Record, Output)) Visible.AddItem(Record);
      }
    }
    // The 400 and the two weights of 1 repeat by hand the values FScene puts in the settings;
    // change them in both places or the two benchmarks no longer make the same choice.
    benchmark::DoNotOptimize(UGloamTargetingComponent::PickBestTargetCandidate(Visible, nullptr, Cone.CosAngleSquared,
                                                                               400.f, 0.f, 1.f, 1.f));
  }
  State.counters["lines_per_tick"] =
      benchmark::Counter((double)(GGloamTargetingVisibilityLines - LinesBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BruteForceTargets);

}  // namespace

BENCHMARK_MAIN();
