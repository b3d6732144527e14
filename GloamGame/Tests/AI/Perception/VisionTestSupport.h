// A guard facing +X at the origin of a running game, the hero 600 units ahead, an enabled
// configuration whose curve gives 3 per second at any distance, and a controller whose reported
// container the test sets.
#pragma once

#include "WorldLifeTestSupport.h"

#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "Perception/GloamAISightLines.h"
#include "Perception/GloamAIVisionShapes.h"
#include "UnDistributions.h"
#include "UnObject.h"

#include <gtest/gtest.h>

class AVisionTestController : public AGloamAIController {
  DECLARE_CLASS(AVisionTestController, AGloamAIController, 0, VisionTest)

public:
  BYTE mReportedContainer = 1;
  BYTE GetCurrentContainerID() override { return mReportedContainer; }
};

void RegisterVisionTestNatives();

class FVisionFixture : public FWorldLifeTest {
protected:
  void SetUp() override;

  // A shape of the class, degrees and radii derived as an edit would derive them.
  UGAIVS_Pie* MakePie(FLOAT _MaxRadius, FLOAT _OpeningDegrees, FLOAT _Height, UBOOL _bRaycast = FALSE);
  UGAIVS_PinchedPie* MakePinchedPie(FLOAT _MaxRadius, FLOAT _OpeningDegrees, FLOAT _UpDegrees, FLOAT _DownDegrees,
                                    UBOOL _bRaycast = FALSE);
  UGAIVS_Cylinder* MakeCylinder(FLOAT _Radius, FLOAT _Height, UBOOL _bRaycast = FALSE);
  UGAIVS_MergedPie* MakeMergedPie(std::initializer_list<UGloamAISensor*> _Sensors);
  // Tells the object that the named property changed.
  static void NotifyChanged(UObject* _Object, const TCHAR* _Property);
  // Another NPC (without a controller) standing at the point.
  AGloamPawn_NPC* SpawnBystander(const FVector& _At);
  AGloamPawn_Hero* SpawnHero(const FVector& _At);

  // The guard's sensor matrix: no turn, at the guard.
  FMatrix GuardMatrix() const;
  INT RunUpdate(UGloamAISensor* _Shape, const TArray<AActor*>& _Targets, UBOOL _bSenseAll = FALSE);

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
  AVisionTestController* GuardController = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamAISensorConfig* Config = nullptr;
  FGloamAISensedActors Sensed;
  static constexpr FLOAT DeltaSeconds = 0.5f;
  // What the configuration adds for one sensing of one frame.
  static constexpr FLOAT ValuePerSensing = 3.f * DeltaSeconds;
};
