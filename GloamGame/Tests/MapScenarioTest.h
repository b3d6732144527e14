// A scenario over a shipped map: the action selector's builder pairs as shipped, the map and its
// level script's run held by the test and let go, the run first, before the pairs go back.
#pragma once

#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"

#include <optional>

class MapScenarioTest : public ShippedBuilderPairsTest {
protected:
  void TearDown() override {
    RunHolder.reset();
    MapHolder.reset();
    ShippedBuilderPairsTest::TearDown();
  }
  std::optional<FTestMapWithHero> MapHolder;
  std::optional<FTestMapScriptRun> RunHolder;
};
