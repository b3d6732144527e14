// Every native class of the window driver, one a line (UnObjBase.h).
#include "WinDrvNatives.h"

#include "EngineNatives.h"
#include "WindowsClient.h"

void RegisterWinDrvNatives() {
  RegisterEngineNatives();
  if (UObject::IsNativePackageRegistered(TEXT("WinDrv"))) return;
  UObject::StaticRegisterNativePackage(TEXT("WinDrv"), [](FNativePackageContents& P) { P.Class<UWindowsClient>(); });
}
