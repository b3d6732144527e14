/*
 * Supplies the scripted platform manager's behaviour, the second map's floor and the registration
 * of the test classes. The manager reads its static switches when it is called, so a test must set
 * them before the engine starts.
 */
#include "EngineChangesTestClasses.h"

#include "EngineNatives.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UTestPlatformSave) {}
IMPLEMENT_CLASS(UTestPlatformManager) {}
IMPLEMENT_CLASS(UTestSmartObjectTickManager) { IMPLEMENTS(ISmartObjectTickManagerInterface); }
IMPLEMENT_CLASS(AChangesTestGameInfo) {}
IMPLEMENT_CLASS(UTestLevelInfo) {}

UBOOL UTestPlatformManager::Init() {
  UTestPlatformSave* Save = ConstructObject<UTestPlatformSave>(this);
  Save->bUserAllowed = bNextAllowsUser;
  // The save object is in place before the base Init runs. A failing base wins; otherwise the
  // test's switch decides.
  mSave = Save;
  if (!Super::Init()) return FALSE;
  return bNextInitializes;
}

void UTestPlatformManager::BeginUserSelection(INT _Controller) {
  Calls.AddItem(FString::Printf("SignIn %d", _Controller));
  // Without a sign-in the active user index stays as it was, though the call is still recorded.
  if (bNextSignsIn) mActiveUserIndex = _Controller;
}

void UTestPlatformManager::SelectStorageDevice(INT _Controller) {
  Calls.AddItem(FString::Printf("SelectStorageDevice %d", _Controller));
}

void BuildChangesTestMap(UWorld* _World, ULevel* _Level) {
  FCollisionSurface Surface;
  const INT Index = _Level->Geometry.AddSurface(Surface);
  _Level->Geometry.AddBox(FBox(FVector(-500, -500, -16), FVector(500, 500, 0)), Index);
  _Level->Geometry.Build();
  _World->RefreshLevelGeometry();
}

void RegisterEngineChangesTestNatives() {
  RegisterEngineNatives();
  // The fixture calls this before each test, but the package may be registered just once.
  if (UObject::IsNativePackageRegistered(TEXT("EngineChangesTest"))) return;
  UObject::StaticRegisterNativePackage(TEXT("EngineChangesTest"), [](FNativePackageContents& P) {
    P.Class<AChangesTestGameInfo>();
    P.Class<UTestLevelInfo>();
    P.Class<UTestPlatformManager>();
    P.Class<UTestPlatformSave>();
    P.Class<UTestSmartObjectTickManager>();
  });
}
