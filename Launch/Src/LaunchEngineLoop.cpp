#include "LaunchEngineLoop.h"

#include "PortSettings.h"

#include "CoreInit.h"
#include "LaunchMain.h"
#include "UnConfig.h"
#include "UnErrors.h"
#include "UnFile.h"
#include "UnName.h"
#include "UnOutputDevice.h"
#include "UnThreading.h"

QWORD GMaxFrameCount = 0;
INT GFrameTimeCatchUp = 0;
FGameEngineRunningQuery GGameEngineRunningNormally = nullptr;

namespace {

// The engine's own devices. They live as long as the process: the exit guard ends it without
// tearing anything down, and other threads may log until then.
FOutputDeviceFile* gEngineLog = nullptr;
FOutputDeviceConsole* gConsole = nullptr;

}  // namespace

INT EngineLoopPreInit(const TCHAR* _CmdLine) {
  FName::StaticInit();
  appSetGameThread();
  // The engine's relative paths start from the program's folder, wherever it was started from.
  GFileManager->SetDefaultDirectory();

  if (!gEngineLog) gEngineLog = new FOutputDeviceFile();
  gEngineLog->SetFilename(*FOutputDeviceFile::GetDefaultFilename(*(appGameDir() + TEXT("Logs"))));
  if (!gConsole) gConsole = new FOutputDeviceConsole();
  CoreInit(_CmdLine, gEngineLog, GError, GWarn, gConsole, GFileManager, nullptr, &FConfigCacheIni::Factory);
  return 0;
}

INT EngineLoopInit() {
  GFrameCounter = 0;
  // No engine object yet: one frame is the whole run.
  GMaxFrameCount = 1;
  return 0;
}

void EngineLoopTick() {
  if (GIsRequestingExit) return;
  ++GFrameCounter;
  if (GMaxFrameCount > 0 && GFrameCounter >= GMaxFrameCount) GIsRequestingExit = TRUE;
}

void BeginFrameTimeCatchUp() { GFrameTimeCatchUp = 1; }

void EndFrameTimeCatchUp() { GFrameTimeCatchUp = 0; }

bool IsGameRunningNormally() {
  if (IsPortWindowFocused()) return false;
  return GGameEngineRunningNormally && GGameEngineRunningNormally();
}
