// The makers' changes to the engine object's start-up.
#include "EngineExtensionsPrivate.h"

#include "AIPawnCollection.h"
#include "AnimationPageCache.h"
#include "LevelStreamingPriority.h"
#include "TraceCollisionMeshUsage.h"
#include "PlatformManager.h"
#include "PortServices.h"
#include "UnEngine.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"

namespace {

const TCHAR* const EngineTag = TEXT("Engine");
const TCHAR* const GameEngineTag = TEXT("GameEngine");

const TCHAR* DescribeInitStep(EGameEngineInitStep _Step) {
  switch (_Step) {
    case GEINIT_ClientCreated: return TEXT("Initializing viewport");
    case GEINIT_CreatingViewportFrame: return TEXT("Creating Viewport Frame");
    case GEINIT_ViewportFrameCreated: return TEXT("Viewport Frame Created");
    case GEINIT_LoadingStartMap: return TEXT("Loading Map");
    case GEINIT_StartMapLoaded: return TEXT("Map Loaded");
    case GEINIT_Initialized: return TEXT("Initialized");
  }
  return nullptr;
}

// A map named on the command line starts without the front end: the platform gets its user ready
// first. Without a platform manager the map starts all the same, with nobody signed in.
void PrepareDirectMapStart(UGameEngine* _Engine, const FString& _Map) {
  UPlatformManager* Manager = _Engine->GetPlatformManager();
  if (!Manager) {
    debugf(NAME_Warning, "%s starts without a platform manager: no user is signed in", *_Map);
    return;
  }
  Manager->StartDirect();
  if (!Manager->HasActiveUser()) Manager->SelectUserBlocking(0);
  if (!Manager->HasActiveUser()) return;
  UPlatformSave* Save = Manager->GetSave();
  if (!Save || !Save->IsDevicePresent(0) || !Save->CheckUser(0)) Manager->SelectStorageDevice(-1);
}

}  // namespace

void ListenToEngineStartup() {
  UEngine::OnInitStarting.AddPermanent([](UEngine*) { PortDebugLogf(EngineTag, TEXT("Initializing")); });
  UEngine::OnInitFinished.AddPermanent([](UEngine* _Engine) {
    _Engine->LevelStreamingPriority = ConstructObject<ULevelStreamingPriority>(UObject::GetTransientPackage());
    _Engine->AIPawnCollection = ConstructObject<UAIPawnCollection>(UObject::GetTransientPackage());
    // The collision queries' three default usages answer nothing until content fills them.
    while (_Engine->DefaultTraceCollisionUsages.Num() < 3) {
      _Engine->DefaultTraceCollisionUsages.AddItem(
          ConstructObject<UTraceCollisionMeshUsage>(UObject::GetTransientPackage()));
    }
    InitAnimationPageCache();
    PortDebugLogf(EngineTag, TEXT("Initialized"));
  });
  UEngine::OnPreExit.AddPermanent([](UEngine*) { ReleaseAnimationPageCache(); });
  UGameEngine::OnInitStep.AddPermanent([](UGameEngine*, EGameEngineInitStep _Step) {
    if (const TCHAR* Text = DescribeInitStep(_Step)) PortDebugLogf(GameEngineTag, TEXT("%s"), Text);
  });
  // Windowed: the port goes to exclusive full screen by itself later.
  UGameEngine::OnChooseViewportFrameSize.AddPermanent([](UGameEngine*, INT& _OutSizeX, INT& _OutSizeY) {
    GetPortServices().GetPortResolution(_OutSizeX, _OutSizeY);
    return true;
  });
  UGameEngine::OnDirectMapStart.AddPermanent(&PrepareDirectMapStart);
}
