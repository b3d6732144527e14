// Every native class of the window driver, one a line (UnObjBase.h).
#include "WinDrvNatives.h"

#include "EngineNatives.h"
#include "UnEngine.h"
#include "UnErrors.h"
#include "UnExec.h"
#include "WindowsClient.h"

void RegisterWinDrvNatives() {
  RegisterEngineNatives();
  if (UObject::IsNativePackageRegistered(TEXT("WinDrv"))) return;
  UObject::StaticRegisterNativePackage(TEXT("WinDrv"), [](FNativePackageContents& P) { P.Class<UWindowsClient>(); });
  // The client's console commands, just before the engine's own.
  UEngine::OnInitExecChain.AddPermanent([](UEngine* _Engine) {
    FExecChain& Chain = _Engine->ExecChain;
    const FName Name(TEXT("WindowsClient"));
    if (Chain.Contains(Name)) return;
    Chain.InsertBefore(FName(EXECLINK_Engine), Name, FExecChain::FResolver([_Engine]() -> FExec* {
                         UGameEngine* Engine = Cast<UGameEngine>(_Engine);
                         return Engine ? Cast<UWindowsClient>(Engine->Client) : nullptr;
                       }));
  });
  // A fatal error gives the user back the cursor and the accessibility shortcuts.
  GFatalErrorHook.AddPermanent([](const TCHAR*) {
    UGameEngine* Engine = Cast<UGameEngine>(GEngine);
    if (UWindowsClient* Client = Engine ? Cast<UWindowsClient>(Engine->Client) : nullptr) Client->EmergencyShutdown();
  });
}
