#include "PlatformManager.h"

#include "UnCommandLine.h"

#include "PortServices.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "WorkerPool.h"

#include <cstdio>
#include <cstdlib>

IMPLEMENT_CLASS(UPlatformSave) {}

IMPLEMENT_CLASS(UPlatformManager) {
  PROPERTY(mActiveUserIndex, CPF_Transient);
  PROPERTY(mPendingWorkCount, CPF_Transient);
  PROPERTY(mPendingControllerIndex, CPF_Transient);
  PROPERTY_INT(mStateFlags, CPF_Transient);
  PROPERTY(mSave, CPF_Transient);
}

IMPLEMENT_CLASS(UPlatformManagerPC) {}

namespace {
constexpr FLOAT SignInPollSeconds = 0.1f;
}

UBOOL UPlatformManager::Initialize() {
  if (!mSave) mSave = ConstructObject<UPlatformSave>(this);
  return mSave != nullptr;
}

void UPlatformManager::PrepareDirectStart() {
  mPendingControllerIndex = 0;
  mStateFlags |= STATE_DirectStart;
}

void UPlatformManager::SignInUserAndWait(INT _UserIndex) {
  if (GIsUnattended || IsTaskInProgress() || HasActiveUser()) return;
  RequestSignIn(_UserIndex);
  while (IsTaskInProgress()) {
    appSleep(SignInPollSeconds);
    TickTask(SignInPollSeconds);
  }
}

UBOOL UPlatformManagerPC::Initialize() {
  if (!Super::Initialize()) return FALSE;
  mActiveUserIndex = 0;
  return TRUE;
}

UPlatformManager* UPlatformManager::Get() {
  if (UPlatformManager* Engines = GetPlatformManager()) return Engines;
  // Found by name, so that a stand-in a collection took is made again rather than used.
  static const TCHAR* const Name = TEXT("PlatformManager");
  UPlatformManager* Manager = FindObject<UPlatformManager>(GetTransientPackage(), Name, TRUE);
  if (!Manager) {
    Manager = ConstructObject<UPlatformManager>(GetTransientPackage(), FName(Name));
    Manager->AddToRoot();
  }
  return Manager;
}

UPlatformManager* GetPlatformManager() {
  const UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  return Engine ? Engine->GetPlatformManager() : nullptr;
}

INT GetPlatformStateFlag() {
  const UPlatformManager* Manager = GetPlatformManager();
  return Manager ? Manager->mPendingWorkCount : 0;
}

// The game cannot run without its platform: say why, then end at once, without the orderly
// shut-down (nothing of the engine may run on without it).
void UGameEngine::InitializePlatformManager() {
  if (!PlatformManagerClass) return;
  PortDebugLogf(TEXT("GameEngine"), TEXT("Creating PlatformManager: %s"), *PlatformManagerClass->GetFullName());
  UObject* Made = StaticConstructObject(PlatformManagerClass, GetTransientPackage());
  PlatformManager = Cast<UPlatformManager>(Made);
  const TCHAR* Failure = nullptr;
  if (!PlatformManager) {
    Failure = Made ? TEXT("is not a platform manager") : TEXT("could not be made");
  } else if (!PlatformManager->Initialize()) {
    PlatformManager = nullptr;
    Failure = TEXT("failed to initialise");
  }
  if (!Failure) return;
  PortDebugLogf(TEXT("GameEngine"), TEXT("The platform manager %s %s: the game cannot run without it; ending"),
                *PlatformManagerClass->GetPathName(), Failure);
  debugf(NAME_Error, "The platform manager %s %s: the game cannot run without it; ending",
         *PlatformManagerClass->GetPathName(), Failure);
  if (GLog) GLog->Flush();
  WorkerPoolStop();
  fflush(nullptr);
  std::_Exit(1);
}

constinit TMulticastHook<bool(UPlatformManager*, const FPlatformEvent&)> UPlatformManager::OnEvent;

UBOOL UPlatformManager::HandleConsoleCommand(const TCHAR* _Cmd, FOutputDevice& /*_Ar*/) {
  const TCHAR* Str = _Cmd;
  if (ParseCommand(&Str, TEXT("ONLOADINGCORRUPTEDPROFILE"))) {
    OnLoadingCorruptedProfile();
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("ONPROFILELOADED"))) {
    FPlatformEvent Event;
    Event.Kind = PLATFORMEVENT_ProfileLoaded;
    Parse(Str, TEXT("ISDEFAULT="), Event.Value0);
    Parse(Str, TEXT("ISERROR="), Event.Value1);
    PostEvent(Event);
    return TRUE;
  }
  return FALSE;
}
