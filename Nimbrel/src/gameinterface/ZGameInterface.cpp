#include "ZGameInterface.h"

#include "ZErrorRegistry.h"
#include "ZLog.h"
#include "ZPlatform.h"
#include "ZResultCode.h"
#include "ZStringBuilder.h"
#include "psock.h"

#include "SteamApi.h"
#include "SteamCallbacks.h"
#include "WinDebugOutput.h"
#include "WinNet.h"

#include <cstdio>

namespace {

std::atomic<ZGameInterface*> GLinkedInterface{nullptr};
// Read once at the link: a build is retail or not for its whole run.
std::atomic<bool> GLinkedRetail{false};
std::atomic<bool> GWinsockStarted{false};
std::atomic<bool> GSteamStarted{false};

}  // namespace

bool ZPlatformIsLoggingDisabled() { return GLinkedRetail.load(); }

void ZPlatformLogOutput(int32_t _Level, const char* _Function, const char* _Line) {
  if (ZGameInterface* Linked = GLinkedInterface.load()) {
    Linked->Log(_Level, _Function, _Line);
  } else if (_Line) {
    OutputDebugString(_Line);
  }
}

ZGameInterface::~ZGameInterface() {
  ZGameInterface* Self = this;
  GLinkedInterface.compare_exchange_strong(Self, nullptr);
}

ZGameInterface* ZGameInterface::GetLinked() { return GLinkedInterface.load(); }
bool ZGameInterface::IsWinsockStarted() { return GWinsockStarted.load(); }
bool ZGameInterface::IsSteamStarted() { return GSteamStarted.load(); }

int32_t ZGameInterface::Initialize(ZGameConfig* _GameConfig) {
  mGameConfig = _GameConfig;
  GLinkedRetail = _GameConfig && _GameConfig->IsRetail();
  GLinkedInterface = this;
  const int32_t Result = PlatformInit(_GameConfig);
  ZErrorRegistry::GetInstance()->SetErrorCallback(&ZGameInterface::OnLibraryError, this);
  return Result;
}

int32_t ZGameInterface::PlatformInit(ZGameConfig* _GameConfig) {
  // Whether the services' address opens; nothing else depends on it.
  HINTERNET Session = InternetOpenA("NB GameUrl TEST", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET Url = Session && _GameConfig
                      ? InternetOpenUrlA(Session, _GameConfig->GetServerBaseUrl(), nullptr, 0, 0, 1)
                      : nullptr;
  if (!Url) {
    printf("ZGameInterface::PlatformInit - ERROR: Nimbrel game URL is invalid.\n");
    fflush(stdout);
  }
  InternetCloseHandle(Url);
  InternetCloseHandle(Session);

  mPlatformReady = psock_init_tls() ? 1 : 0;

  WSADATA Data;
  const int32_t Started = WSAStartup(MAKEWORD(2, 2), &Data);
  bool bStartSteam = true;
  if (Started == 0 && Data.wVersion == MAKEWORD(2, 2)) {
    GWinsockStarted = true;
  } else {
    ZLog::GetInstance()->Print(ZLOG_Error, "ZGameInterface::PlatformInit()", "gameinterfacewindows", 72,
                               "Error or invalid version on WSAStartup: Result: %d, Version: %d.%d", Started,
                               Data.wVersion & 0xFF, Data.wVersion >> 8);
    WSACleanup();
    if (!GWinsockStarted) {
      GSteamStarted = false;
      bStartSteam = false;
    }
  }
  if (bStartSteam) GSteamStarted = SteamAPI_Init();
  mPlatformReady = mPlatformReady && GSteamStarted && GWinsockStarted ? 1 : 0;
  return 0;
}

void ZGameInterface::Update() { SteamAPI_RunCallbacks(); }

void ZGameInterface::Log(int32_t _Level, const char* _Origin, const char* _Line) {
  if (ZGameConfig* Config = mGameConfig.load()) {
    Config->Log(_Level, _Origin, _Line);
  } else if (_Line) {
    OutputDebugString(_Line);
  }
}

void ZGameInterface::Shutdown() {
  mGameConfig = nullptr;
  ZGameInterface* Self = this;
  if (GLinkedInterface.compare_exchange_strong(Self, nullptr)) GLinkedRetail = false;
  if (GSteamStarted.exchange(false)) SteamAPI_Shutdown();
  if (GWinsockStarted.exchange(false)) WSACleanup();
}

void ZGameInterface::OnLibraryError(void*, uint64_t, const ZError& _Error) {
  ZStringBuilder Text(256);
  Text.FormatArgs("NB Error %s: %s", ZResultCodeText(_Error.mCode), _Error.mMessage.CStr() ? _Error.mMessage.CStr() : "");
  const ZString Line(Text);
  ZLog::GetInstance()->Print(ZLOG_Error, "NB FAILURE", "gameinterface", 52, "%s", Line.CStr());
}
