// The action selector's builder pairs as the game ships them (the engine settings a run reads),
// for a test's NPCs to plan with, given back to the class defaults afterwards.
#pragma once

#include "GameContent.h"
#include "GloamAIActionSelector.h"
#include "UnClass.h"
#include "UnConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Loads the shipped pairs into the selector's defaults; they go back as this goes.
class FShippedBuilderPairs {
public:
  FShippedBuilderPairs() = default;
  FShippedBuilderPairs(const FShippedBuilderPairs&) = delete;
  FShippedBuilderPairs& operator=(const FShippedBuilderPairs&) = delete;
  ~FShippedBuilderPairs() {
    if (bLoaded) Selector()->mBuilderClasses = Saved;
  }

  // Asserts on the way: a caller's SetUp checks HasFatalFailure() after it.
  void Load() {
    const char* Source = std::getenv("GLOAM_SOURCE_DIR");
    ASSERT_TRUE(Source) << "GLOAM_SOURCE_DIR is not set";
    if (!bLoaded) Saved = Selector()->mBuilderClasses;
    bLoaded = TRUE;
    const FString Ini = FString(Source) + TEXT("/GloamGame/Config/DefaultEngine.ini");
    FConfigCacheIni* const SavedConfig = GConfig;
    FConfigCacheIni Config;
    GConfig = &Config;
    const UBOOL bRead = Config.LoadFile(*Ini);
    Selector()->LoadConfig(nullptr, *Ini);
    GConfig = SavedConfig;
    ASSERT_TRUE(bRead) << *Ini;
  }

private:
  static UGloamAIActionSelector* Selector() {
    return UGloamAIActionSelector::StaticClass()->GetDefaultObject<UGloamAIActionSelector>();
  }
  TArray<FGloamAIBuilderClassPair> Saved;
  UBOOL bLoaded = FALSE;
};

class ShippedBuilderPairsTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    BuilderPairs.Load();
  }
  FShippedBuilderPairs BuilderPairs;
};
