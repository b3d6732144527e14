// The built-in map begun with its hero, for the tests that watch the route guards walk their route
// and the level script hear of it.
#pragma once

#include "GloamSeqEvt_WaypointEvent.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "UnLevel.h"
#include "UnSequence.h"

#include <gtest/gtest.h>

#include <memory>

class TestMapRouteTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    if (HasFatalFailure()) return;
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
  }
  void TearDown() override {
    Map.reset();
    ShippedBuilderPairsTest::TearDown();
  }

  // The map's level script; null when it has none.
  USequence* MainSequence() const {
    for (USequence* Sequence : Map->Level.GetLevel()->GameSequences) {
      if (Sequence && Sequence->GetFName() == FName(TEXT("Main_Sequence"))) return Sequence;
    }
    return nullptr;
  }
  // The waypoint event of that name in the level script; null when it has none.
  USequenceEvent* Event(const TCHAR* _Name) const {
    USequence* Script = MainSequence();
    return Script ? FindObject<UGloamSeqEvt_WaypointEvent>(Script, _Name) : nullptr;
  }

  std::unique_ptr<FTestMapWithHero> Map;
};
