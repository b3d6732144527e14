// Float distributions as tuning assets author them: the constant form ignores the parameter, the
// curve form runs straight between its points and holds its end values beyond them.
#include "WorldTestClasses.h"

#include "UnContentRegistry.h"
#include "UnContentText.h"
#include "UnDistributions.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// The text is parsed into a package definition first, and LoadPackage then builds real objects
// from it. The lookups return the base class, so the constant and the curve are asked through the
// same GetFloatValue call.
TEST(DistributionFloatTest, BothFormsLoadFromContentAndAnswerTheirValues) {
  RegisterEngineTestNatives();
  const TCHAR* Name = TEXT("DistributionFloatContent");
  FContentPackage& Package = FContentRegistry::Get().DefinePackage(Name);
  FString Error;
  ASSERT_TRUE(appParseContentText(R"(
object DistributionFloatConstant Half
{
    Constant = 0.5
}
object DistributionFloatConstantCurve Ramp
{
    Points = ((InVal=0.0,OutVal=0.0),(InVal=0.5,OutVal=1.0),(InVal=1.0,OutVal=0.0))
}
object DistributionFloatConstantCurve Empty {}
)",
                                  Name, Package, Error))
      << *Error;
  UPackage* Loaded = UObject::LoadPackage(nullptr, Name, LOAD_None);
  ASSERT_TRUE(Loaded);
  auto Find = [&](const TCHAR* _Object) {
    return Cast<UDistributionFloat>(UObject::StaticFindObjectFast(nullptr, Loaded, FName(_Object)));
  };
  const UDistributionFloat* Half = Find(TEXT("Half"));
  const UDistributionFloat* Ramp = Find(TEXT("Ramp"));
  const UDistributionFloat* Empty = Find(TEXT("Empty"));
  ASSERT_TRUE(Half && Ramp && Empty);

  struct FCase {
    const UDistributionFloat* Distribution;
    FLOAT In;
    FLOAT Out;
  };
  // Ramp at 0.25 is halfway between the points (0, 0) and (0.5, 1), which gives 0.5; at 0.75 it is
  // halfway down again and gives 0.5 as well. The inputs -1 and 2 are outside the points and take
  // the nearest end's value, 0. A curve with no points answers 0.
  const FCase Cases[] = {
      {Half, 0.f, 0.5f},   {Half, 7.f, 0.5f},   {Ramp, -1.f, 0.f},  {Ramp, 0.25f, 0.5f},
      {Ramp, 0.5f, 1.f},   {Ramp, 0.75f, 0.5f}, {Ramp, 2.f, 0.f},   {Empty, 0.3f, 0.f},
  };
  for (const FCase& Case : Cases) {
    EXPECT_FLOAT_EQ(Case.Distribution->GetFloatValue(Case.In), Case.Out)
        << *Case.Distribution->GetName() << " at " << Case.In;
  }
  // The registry is shared by the whole process, so the definition is taken out again and the name
  // is free for a later run.
  FContentRegistry::Get().RemovePackageDefinition(Name);
}

}  // namespace
