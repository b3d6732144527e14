/*
 * Defines the held animation's class and registers it under the native package name
 * HeldAnimationTest.
 */
#include "HeldAnimationTestSupport.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UHeldTestAnimation) {}

void RegisterHeldTestAnimation() {
  UObject::StaticRegisterNativePackage(TEXT("HeldAnimationTest"),
                                       [](FNativePackageContents& P) { P.Class<UHeldTestAnimation>(); });
}
