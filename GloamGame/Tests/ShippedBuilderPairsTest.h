// A test whose NPCs plan with the action selector's builder pairs as the game ships them (the
// engine settings a run reads), given back to the class defaults afterwards.
#pragma once

#include "GameContent.h"
#include "GloamAIActionSelector.h"
#include "UnConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>

class ShippedBuilderPairsTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    auto* Selector = UGloamAIActionSelector::StaticClass()->GetDefaultObject<UGloamAIActionSelector>();
    SavedBuilderClasses = Selector->mBuilderClasses;
    const FString Ini = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultEngine.ini");
    FConfigCacheIni* const SavedConfig = GConfig;
    FConfigCacheIni Config;
    GConfig = &Config;
    const UBOOL bRead = Config.LoadFile(*Ini);
    Selector->LoadConfig(nullptr, *Ini);
    GConfig = SavedConfig;
    ASSERT_TRUE(bRead) << *Ini;
  }
  void TearDown() override {
    UGloamAIActionSelector::StaticClass()->GetDefaultObject<UGloamAIActionSelector>()->mBuilderClasses = SavedBuilderClasses;
  }
  TArray<FGloamAIBuilderClassPair> SavedBuilderClasses;
};
