// The positioning manager's sector walks over its analyzer: the shorter way, and the seam at 16.
#include "Navigation/GloamASGPAnalyzer.h"
#include "GloamASGPManager.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamASGPManagerSectorsTest, StepsTakeTheShorterWayAndCrossTheSeamAtSixteenApart) {
  struct Case {
    INT Start, Target, Expected;
  };
  const Case Cases[] = {{5, 5, 5}, {5, 6, 6}, {0, 31, 31}, {5, 10, 7}, {10, 5, 8},
                        {30, 2, 0}, {20, 4, 22}, {4, 20, 2}, {1, 30, 31}};
  for (const Case& C : Cases)
    EXPECT_EQ(UGloamASGPManager::StepTowardSector(C.Start, C.Target), C.Expected) << C.Start << " to " << C.Target;
}

TEST(GloamASGPManagerSectorsTest, APathIsOpenWhenEverySectorSteppedOntoHasAFreeRing) {
  UObject* Outer = UObject::GetTransientPackage();
  UGloamASGPManager* Manager = ConstructObject<UGloamASGPManager>(Outer);
  ASSERT_NE(Manager, nullptr);
  Manager->Initialize(ConstructObject<UGloamASGPClientDisturbance>(Outer));
  ASSERT_NE(Manager->mAnalyzer, nullptr) << "made with the manager";
  Manager->mAnalyzer->RotationSectors = 0;
  Manager->mAnalyzer->FreeRings[10] = 0;
  struct Case {
    INT Start, End;
    UBOOL bOpen;
  };
  // Sector 10 is walled: 4 to 20 goes round through 0, 20 to 4 through 31; both miss it.
  const Case Cases[] = {{4, 20, TRUE}, {20, 4, TRUE}, {8, 12, FALSE}, {12, 8, FALSE}, {10, 11, TRUE},
                        {11, 10, FALSE}, {26, 10, FALSE}, {9, 25, TRUE}, {25, 9, TRUE}};
  for (const Case& C : Cases) EXPECT_EQ(Manager->IsSectorPathOpen(C.Start, C.End), C.bOpen) << C.Start << " to " << C.End;
}

}  // namespace

namespace {

TEST(GloamASGPManagerSectorsTest, SpotsAndArcsAreCountedFromLevelsAndCandidatesIntoTheClientsQuotas) {
  UObject* Outer = UObject::GetTransientPackage();
  UGloamASGPManager* Manager = ConstructObject<UGloamASGPManager>(Outer);
  UGloamASGPClientDisturbance* Client = ConstructObject<UGloamASGPClientDisturbance>(Outer);
  Manager->Initialize(Client);
  FGloamASGPAnalyzer& Analyzer = *Manager->mAnalyzer;
  Analyzer.RotationSectors = 0;
  Manager->CountSpotsAndArcs();
  EXPECT_EQ(Manager->RangedSpotCount, 0) << "counting is off";
  Manager->SetMeleeArcCounting(TRUE);
  Manager->SetRangedSpotCounting(TRUE);
  EXPECT_TRUE(Manager->mManagerFlags & UGloamASGPManager::MANAGER_AnalysisDue) << "switching a count on asks for an analysis";

  Manager->CountSpotsAndArcs();
  EXPECT_EQ(Manager->RangedSpotCount, 5) << "stops at 5";
  EXPECT_EQ(Manager->MeleeArcCount, 15);
  EXPECT_EQ(Client->mRangedQuota, 5);
  EXPECT_EQ(Client->mCloseQuota, 15);

  // Sector 10 walled but with a usable ring-3 point, sector 11 walled without one.
  Analyzer.FreeRings[10] = 0;
  Analyzer.FreeRings[11] = 0;
  FGloamASGPSlot& Candidate = *Analyzer.GetSlot(10, 3);
  Candidate.Valid = 1;
  Candidate.State = 2;
  Manager->CountSpotsAndArcs();
  // Arcs round 10 and 12 pass 10 on its candidate, then fail at 11; the one round 8 passes.
  EXPECT_EQ(Manager->MeleeArcCount, 13);
  EXPECT_EQ(Manager->PartialMeleeArcCount, 2);
  EXPECT_EQ(Client->mCloseFallbackQuota, 2);
  EXPECT_EQ(Candidate.State, 1) << "judged by the client";
  EXPECT_EQ(Manager->RangedSpotCount, 5);
}

}  // namespace
