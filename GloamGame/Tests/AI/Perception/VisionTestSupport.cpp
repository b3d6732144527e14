/*
 * Builds the small world that the vision tests share: a guard at (0, 0, 100), a hero 600 ahead of
 * him at the same height, and an enabled sensor configuration. The Make functions construct shapes
 * from plain numbers and, where a shape has derived fields, send the change notification that
 * fills them. RunUpdate then passes a shape the guard, his matrix and the targets, and the results
 * gather in the fixture's Sensed map, which tests empty themselves between cases.
 */
#include "VisionTestSupport.h"

#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnController.h"

IMPLEMENT_CLASS(AVisionTestController) {}

void RegisterVisionTestNatives() {
  // SetUp runs before each test while the registration lasts for the whole process, so a second
  // call must do nothing.
  if (UObject::IsNativePackageRegistered(TEXT("VisionTest"))) return;
  UObject::StaticRegisterNativePackage(TEXT("VisionTest"),
                                       [](FNativePackageContents& P) { P.Class<AVisionTestController>(); });
}

void FVisionFixture::SetUp() {
  FWorldLifeTest::SetUp();
  // Must come before the guard is spawned, because he is given the controller class registered
  // here.
  RegisterVisionTestNatives();
  Game = StartGame();
  ASSERT_NE(Game, nullptr);
  ASSERT_NE(Game->AIManager, nullptr);
  Guard = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AVisionTestController::StaticClass()));
  ASSERT_NE(Guard, nullptr);
  GuardController = Cast<AVisionTestController>(Guard->Controller);
  ASSERT_NE(GuardController, nullptr);
  Hero = SpawnHero(FVector(600.f, 0.f, 100.f));
  ASSERT_NE(Hero, nullptr);
  // Set by hand so that the manager knows the hero the tests move about.
  Game->AIManager->mHero = Hero;
  auto* Curve = ConstructObject<UDistributionFloatConstant>(Game);
  Curve->Constant = 3.f;
  Config = ConstructObject<UGloamAISensorConfig>(Game);
  Config->mConfigFlags = UGloamAISensorConfig::bEnabled;
  Config->mSenseKind = 1;
  Config->mValueCurve = Curve;
}

AGloamPawn_Hero* FVisionFixture::SpawnHero(const FVector& _At) {
  return Cast<AGloamPawn_Hero>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                AGloamPlayerController::StaticClass()));
}

// Unlike the guard, a bystander is spawned without naming a controller class.
AGloamPawn_NPC* FVisionFixture::SpawnBystander(const FVector& _At) {
  return Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
}

void FVisionFixture::NotifyChanged(UObject* _Object, const TCHAR* _Property) {
  FPropertyChangedEvent Event;
  Event.Property = _Object->GetClass()->FindPropertyByName(FName(_Property));
  // A misspelt property name fails here and returns before the object is notified, instead of
  // leaving the derived fields silently old.
  ASSERT_NE(Event.Property, nullptr) << _Property;
  _Object->PostEditChangeProperty(Event);
}

UGAIVS_Pie* FVisionFixture::MakePie(FLOAT _MaxRadius, FLOAT _OpeningDegrees, FLOAT _Height, UBOOL _bRaycast) {
  auto* Pie = ConstructObject<UGAIVS_Pie>(Game);
  Pie->mMaxRadius = _MaxRadius;
  Pie->mHeight = _Height;
  Pie->mOpeningAngleInDegrees = _OpeningDegrees;
  Pie->mVisionFlags = _bRaycast ? (DWORD)UGloamAIVisionSensor::bRaycast : 0u;
  // Sent once all fields are set, because the angle in radians is derived from the degrees at this
  // point.
  NotifyChanged(Pie, TEXT("mOpeningAngleInDegrees"));
  return Pie;
}

UGAIVS_PinchedPie* FVisionFixture::MakePinchedPie(FLOAT _MaxRadius, FLOAT _OpeningDegrees, FLOAT _UpDegrees,
                                                  FLOAT _DownDegrees, UBOOL _bRaycast) {
  auto* Pie = ConstructObject<UGAIVS_PinchedPie>(Game);
  Pie->mMaxRadius = _MaxRadius;
  Pie->mOpeningAngleInDegrees = _OpeningDegrees;
  Pie->mUpAngleInDegrees = _UpDegrees;
  Pie->mDownAngleInDegrees = _DownDegrees;
  Pie->mVisionFlags = _bRaycast ? (DWORD)UGloamAIVisionSensor::bRaycast : 0u;
  // This one notification also rebuilds the up and down angles and the pinch triangle, so it has
  // to follow all four numbers.
  NotifyChanged(Pie, TEXT("mOpeningAngleInDegrees"));
  return Pie;
}

UGAIVS_Cylinder* FVisionFixture::MakeCylinder(FLOAT _Radius, FLOAT _Height, UBOOL _bRaycast) {
  auto* Cylinder = ConstructObject<UGAIVS_Cylinder>(Game);
  Cylinder->mRadius = _Radius;
  Cylinder->mHeight = _Height;
  Cylinder->mVisionFlags = _bRaycast ? (DWORD)UGloamAIVisionSensor::bRaycast : 0u;
  return Cylinder;
}

UGAIVS_MergedPie* FVisionFixture::MakeMergedPie(std::initializer_list<UGloamAISensor*> _Sensors) {
  auto* Merged = ConstructObject<UGAIVS_MergedPie>(Game);
  // Null entries are added as they are, which lets tests check that the merged pie skips them.
  for (UGloamAISensor* Sensor : _Sensors) Merged->mSensors.AddItem(Sensor);
  NotifyChanged(Merged, TEXT("mSensors"));
  return Merged;
}

FMatrix FVisionFixture::GuardMatrix() const {
  // Only the guard's location is taken, not his rotation: he faces +X in this matrix however he is
  // turned.
  FMatrix Matrix = FMatrix::Identity;
  Matrix.SetOrigin(Guard->Location);
  return Matrix;
}

INT FVisionFixture::RunUpdate(UGloamAISensor* _Shape, const TArray<AActor*>& _Targets, UBOOL _bSenseAll) {
  // Sensed is not emptied here, so values from several calls add up unless the test clears it.
  return _Shape->Update(DeltaSeconds, Guard, GuardMatrix(), _Targets, Sensed, _bSenseAll, Config);
}
