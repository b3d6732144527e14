// The AI module's data-only classes: each is registered, reads its values from its configuration
// file, and makes an object.
#include "GloamAIScriptDataClasses.h"
#include "GloamCameraBehavior.h"
#include "GloamHeroSettings.h"
#include "GloamRestrictedClassObjectList.h"
#include "SmartObjects/Data/GSOComponentSystemDescriptor.h"
#include "UnClass.h"
#include "UnObjPackage.h"
#include "UnStringConv.h"

#include <gtest/gtest.h>

namespace {

TEST(AIScriptDataClassesTest, EachDataClassReadsItsConfigurationFileAndMakesAnObject) {
  // Kind is the configuration name the class must carry, compared below as an FName with
  // ClassConfigName; only the last case expects AI.
  const struct {
    UClass* Class;
    const TCHAR* Kind;
  } Cases[] = {
      {UGloam3CSettings_Stamina::StaticClass(), TEXT("Engine")},
      {UGloamCameraBehaviorConfig::StaticClass(), TEXT("Engine")},
      {UGSOInteractionZone::StaticClass(), TEXT("Engine")},
      {UGloamNPCWeapon::StaticClass(), TEXT("Engine")},
      {UGloamEyeAudioSettings::StaticClass(), TEXT("Engine")},
      {UGloamAIPresenceHotspot::StaticClass(), TEXT("AI")},
  };
  for (const auto& Case : Cases) {
    // The loop shares its assertions among the cases, so the trace names the class that failed.
    SCOPED_TRACE(TCHAR_TO_ANSI(*Case.Class->GetName()));
    EXPECT_TRUE(Case.Class->HasAnyClassFlags(CLASS_Config));
    EXPECT_EQ(Case.Class->ClassConfigName, FName(Case.Kind));
    // With no outer given, the full path name alone must lead back to this very class object,
    // which shows it is registered under that path.
    EXPECT_EQ(UObject::StaticFindObject(UClass::StaticClass(), nullptr, *Case.Class->GetPathName()), Case.Class);
    UObject* Object = UObject::StaticConstructObject(Case.Class, UObject::GetTransientPackage());
    // A null here ends the whole test, later cases included, because the next line dereferences
    // the object.
    ASSERT_NE(Object, nullptr);
    EXPECT_TRUE(Object->IsA(Case.Class));
  }
}

}  // namespace
