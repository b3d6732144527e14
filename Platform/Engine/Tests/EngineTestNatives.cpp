// The engine tests' packages, each class one a line.
#include "AnimTestClasses.h"
#include "EngineTestSupport.h"
#include "KismetTestClasses.h"
#include "PawnTestSupport.h"
#include "WorldTestClasses.h"

#include "EngineNatives.h"

// The engine's own classes are registered first because test classes derive from them, as
// UTestGameEngine does from UGameEngine. Tests find these classes by package and name without the
// C++ prefix, for example "EngineTest.GameTestGameInfo", so a new test class needs its line here.
void RegisterEngineTestNatives() {
  RegisterEngineNatives();
  UObject::StaticRegisterNativePackage(TEXT("EngineTest"), [](FNativePackageContents& P) {
    // World.
    P.Class<ATestActor>();
    P.Class<ATestBlocker>();
    P.Class<ATestBigBlocker>();
    P.Class<ATestSkeletalActor>();
    // Pawns and games.
    P.Class<AGameTestGameInfo>();
    P.Class<AGameTestHUD>();
    P.Class<AGameTestPlayerController>();
    P.Class<AGameTestWaitingController>();
    P.Class<AGameTestGatedActor>();
    P.Class<UGameTestInteraction>();
    P.Class<UGameTestOffsetModifier>();
    // The engine loop.
    P.Class<UTestGameEngine>();
    // Animation.
    P.Class<UTestAnimBlend>();
    P.Class<UTestAnimNotify>();
    P.Class<UTestAnimPose>();
  });
}

// The Kismet classes have a package of their own, and this function registers the engine's natives
// itself, so a test needs no call to RegisterEngineTestNatives before it.
void RegisterKismetTestNatives() {
  RegisterEngineNatives();
  UObject::StaticRegisterNativePackage(TEXT("KismetTest"), [](FNativePackageContents& P) {
    P.Class<ATestKismetActor>();
    P.Class<USeqAct_TestAdd>();
    P.Class<USeqAct_TestHandled>();
    P.Class<USeqAct_TestValues>();
    P.Class<USeqAct_TestWait>();
    P.Class<USeqAct_TestWaitForActors>();
    P.Class<USeqCond_TestCompare>();
    P.Class<USeqEvent_Test>();
  });
}
