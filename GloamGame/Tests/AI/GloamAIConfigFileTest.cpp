// The AI configuration file: the AI classes find the shipped DefaultAI.ini through their
// configuration kind once start-up has named it, and every tuning value they take from it is there.
#include "Behaviors/GloamAIBehaviorStunnedGround.h"
#include "Behaviors/GloamAIBehaviorUnbalanced.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCFaceFXComponent.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GameContent.h"
#include "TestMapSupport.h"
#include "UnClass.h"
#include "UnConfig.h"
#include "UnCString.h"
#include "UnFile.h"
#include "UnObject.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The "AI" kind named as start-up names it, over the source tree's default file and a generated
// file in a folder of the test's own; a cache of the test's own.
class GloamAIConfigFileTest : public testing::Test {
protected:
  void SetUp() override {
    const char* Source = std::getenv("GLOAM_SOURCE_DIR");
    ASSERT_TRUE(Source && *Source) << "GLOAM_SOURCE_DIR is not set";
    // mkdtemp replaces the six X characters in place, so it needs this writable string, which
    // holds the real folder name afterwards.
    std::string Template = (fs::temp_directory_path() / "aiconfig-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(Template.data()));
    mFolder = Template;
    FConfigFileKind& Kind = appAddConfigFileKind(TEXT("AI"));
    // Both names are saved before they are overwritten below, because the kind's entry is shared
    // and outlives this test.
    appStrncpy(mSavedDefault, Kind.DefaultIni, MAX_INI_FILENAME);
    appStrncpy(mSavedGenerated, Kind.GeneratedIni, MAX_INI_FILENAME);
    mDefault = std::string(Source) + "/GloamGame/Config/DefaultAI.ini";
    mGenerated = mFolder + "/GloamAI.ini";
    appStrncpy(Kind.DefaultIni, mDefault.c_str(), MAX_INI_FILENAME);
    appStrncpy(Kind.GeneratedIni, mGenerated.c_str(), MAX_INI_FILENAME);
    // The global cache is swapped for an empty one, so nothing loaded earlier can answer for the
    // file under test.
    mSavedConfig = GConfig;
    mConfig = std::make_unique<FConfigCacheIni>();
    GConfig = mConfig.get();
  }
  void TearDown() override {
    // The global pointer goes back first; resetting mConfig before that would leave GConfig
    // pointing at a destroyed cache.
    GConfig = mSavedConfig;
    mConfig.reset();
    FConfigFileKind& Kind = appAddConfigFileKind(TEXT("AI"));
    appStrncpy(Kind.DefaultIni, mSavedDefault, MAX_INI_FILENAME);
    appStrncpy(Kind.GeneratedIni, mSavedGenerated, MAX_INI_FILENAME);
    std::error_code Ignored;
    // mFolder is still empty if SetUp stopped before making the folder. Passing the error code
    // keeps a failed removal from throwing out of the teardown.
    if (!mFolder.empty()) fs::remove_all(mFolder, Ignored);
  }

  std::string mFolder, mDefault, mGenerated;
  TCHAR mSavedDefault[MAX_INI_FILENAME] = {};
  TCHAR mSavedGenerated[MAX_INI_FILENAME] = {};
  FConfigCacheIni* mSavedConfig = nullptr;
  std::unique_ptr<FConfigCacheIni> mConfig;
};

TEST_F(GloamAIConfigFileTest, TheAIClassesReadTheGeneratedAIFile) {
  // Nothing may be there yet, or finding the file afterwards would not show that the call created
  // it.
  ASSERT_FALSE(fs::exists(mGenerated));
  EXPECT_NE(appCheckIniForOutdatedness(mGenerated.c_str(), mDefault.c_str(), INICHECK_Default), INICHECK_Failed);
  ASSERT_TRUE(fs::exists(mGenerated)) << "made from the default when missing";

  UClass* const Classes[] = {
      UGloamAIManager::StaticClass(),
      UGloamAISettings::StaticClass(),
      UGloamAIActivityRecognitionMap::StaticClass(),
      UGloamAISTAGE::StaticClass(),
      UGloamAIAwarenessMindsetManager::StaticClass(),
      UGloamAIDisturbance::StaticClass(),
      UGloamAIGlobalDisturbancesManager::StaticClass(),
      AGloamPawn_NPC::StaticClass(),
      UGloamFocusControl::StaticClass(),
      UGloamNPCFaceFXComponent::StaticClass(),
      UGloamAIBehaviorStunnedGround::StaticClass(),
      UGloamAIBehaviorUnbalanced::StaticClass(),
  };
  // All of these classes must resolve to the generated file, not to the default one it was made
  // from.
  for (UClass* Class : Classes) {
    EXPECT_EQ(UObject::GetConfigFilename(Class).GetStdString(), mGenerated) << *Class->GetName();
  }

  // A fresh object takes the file's values over its class's (the cooldowns are zero in code).
  auto* Settings = ConstructObject<UGloamAISettings>(UObject::GetTransientPackage());
  Settings->LoadConfig();
  EXPECT_FLOAT_EQ(Settings->CooldownCTime, 2.f);
  EXPECT_GT(Settings->RangeTable.Num(), 0);
  // Starts as the opposite of the shipped value, so ending up FALSE shows that it was really read.
  // The call's own answer only says that the key was found.
  UBOOL bUseActorIterator = TRUE;
  EXPECT_TRUE(GConfig->GetBool(TEXT("AI.ActivityMap"), TEXT("Use ActorIterator to Reset"), bUseActorIterator,
                               *UObject::GetConfigFilename(UGloamAIActivityRecognitionMap::StaticClass())));
  EXPECT_FALSE(bUseActorIterator);
}

TEST_F(GloamAIConfigFileTest, EveryTuningValueOfTheseClassesIsInTheShippedFile) {
  // The generated file has to exist first, as the lookups below read it and not the default.
  ASSERT_NE(appCheckIniForOutdatedness(mGenerated.c_str(), mDefault.c_str(), INICHECK_Default), INICHECK_Failed);
  UClass* const Classes[] = {UGloamAISettings::StaticClass(), UGloamAIActivityRecognitionMap::StaticClass(),
                             UGloamAIBehaviorStunnedGround::StaticClass(), UGloamAIBehaviorUnbalanced::StaticClass()};
  for (UClass* Class : Classes) {
    INT Count = 0;
    for (UProperty* Property : Class->GetProperties()) {
      // Leaves out properties without the config flag and those inherited from a parent, since the
      // lookup below uses this class's own section.
      if (!Property->HasAnyPropertyFlags(CPF_Config) || Property->GetOwnerClass() != Class) continue;
      ++Count;
      // Fixed arrays are written by element.
      const FString Key = Property->ArrayDim > 1 ? Property->GetName() + TEXT("[0]") : Property->GetName();
      FString Value;
      // The section is the class's path name and the key is the property's name. Only the key's
      // presence is checked, so tuning a value in the file does not break this test.
      EXPECT_TRUE(GConfig->GetString(*Class->GetPathName(), *Key, Value, mGenerated.c_str()))
          << *Class->GetPathName() << " " << *Key;
    }
    // Guards against an empty pass: a class with no matching property would otherwise go through
    // the loop without checking anything.
    EXPECT_GT(Count, 0) << *Class->GetName();
  }
}

TEST_F(GloamAIConfigFileTest, TheActivityMapsResetTakesItsWalkFromTheAIFile) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamAIManager* Manager = Map.Game ? Map.Game->AIManager : nullptr;
  ASSERT_TRUE(Manager && Manager->Stage && Manager->Stage->mActivityMap);
  // A waypoint of no room's investigation graph: only the walk over every actor reaches it.
  auto* Loose = Map.Level.Spawn<AWaypointInvestigation>(FVector(0.f, 3000.f, 0.f));
  ASSERT_TRUE(Loose);

  std::stringstream Shipped;
  Shipped << std::ifstream(mDefault).rdbuf();
  std::string Text = Shipped.str();
  const std::string Off = "Use ActorIterator to Reset=False";
  // Fatal on failure because replacing at npos below would throw.
  ASSERT_NE(Text.find(Off), std::string::npos);
  const std::string Edited = mFolder + "/DefaultAI.ini";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the loop reads the file. Text is changed in place.
  std::ofstream(Edited) << Text.replace(Text.find(Off), Off.size(), "Use ActorIterator to Reset=True");

  struct FCase {
    const std::string* Default;
    // The waypoint's interest expected after the reset: 5 if the walk did not reach it, 0 if it
    // did.
    FLOAT Interest;
  };
  const FCase Cases[] = {{&mDefault, 5.f}, {&Edited, 0.f}};
  for (const FCase& Case : Cases) {
    // A new cache per round, since the old one may still hold the previous file's values. The
    // assignment destroys the cache that GConfig points at, so GConfig has to be set again
    // straight away.
    mConfig = std::make_unique<FConfigCacheIni>();
    GConfig = mConfig.get();
    // Removed so that the file is made anew from this round's default instead of being kept from
    // the round before.
    fs::remove(mGenerated);
    ASSERT_NE(appCheckIniForOutdatedness(mGenerated.c_str(), Case.Default->c_str(), INICHECK_Default), INICHECK_Failed);
    // Set again for each round, so the 0 expected with the edited file can only come from the
    // reset that follows.
    Loose->mInterest = 5.f;
    Manager->Stage->mActivityMap->Reset();
    EXPECT_FLOAT_EQ(Loose->mInterest, Case.Interest) << *Case.Default;
  }
}

}  // namespace
