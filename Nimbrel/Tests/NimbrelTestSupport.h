// What the library's tests share: the log's platform output captured, and the socket layer
// started with the machine online.
#pragma once

#include "WinDebugOutput.h"
#include "WinNet.h"
#include "Nimbrel.h"
#include "ZGameConfig.h"
#include "ZSocket.h"
#include "psock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The log lines written while it lives (the library's platform output is the debugger channel).
class FLogCapture {
public:
  std::vector<std::string> Lines() const { return mCapture.GetLines(); }
  // The lines that carry the text.
  std::vector<std::string> With(const std::string& _Text) const {
    std::vector<std::string> Found;
    for (const std::string& Line : Lines()) {
      if (Line.find(_Text) != std::string::npos) Found.push_back(Line);
    }
    return Found;
  }
  std::string GetText() const { return mCapture.GetText(); }
  void Clear() { mCapture.Clear(); }

private:
  FDebugOutputCapture mCapture;
};

// A game's answers, set by the test; the log lines it receives are kept.
class FTestGameConfig : public ZGameConfig {
public:
  const char* GetBuildId() override { return mBuildId.c_str(); }
  const char* GetProductName() override { return "Gloam"; }
  const char* GetProductVersion() override { return " - v4118 cl5 - PC"; }
  const char* GetDatabaseTarget() override { return nullptr; }
  bool IsRetail() override { return mRetail; }
  int32_t GetGameTime() override { return mGameTime; }
  double GetProgress() override { return mProgress; }
  ZString GetZone(double& _OutX, double& _OutY, double& _OutZ) override {
    _OutX = mX, _OutY = mY, _OutZ = mZ;
    return ZString(mZone.c_str());
  }
  const char* GetLanguageCode() override { return "en"; }
  int32_t GetWorkerPriority() override { return 5; }
  const char* GetServerBaseUrl() override { return mServerBaseUrl.c_str(); }
  const char* GetGamePath() override { return "/game/"; }
  void Log(int32_t _Level, const char* _Origin, const char* _Line) override {
    mLogged.push_back(std::to_string(_Level) + " " + (_Origin ? _Origin : "") + ": " + (_Line ? _Line : ""));
  }

  std::string mBuildId = "Abuild";
  bool mRetail = false;
  int32_t mGameTime = 1500;
  double mProgress = 0.25;
  double mX = 1, mY = 2, mZ = 3;
  std::string mZone = "Hub";
  // Unreachable at once: nothing listens on port 1 of the loopback.
  std::string mServerBaseUrl = "http://127.0.0.1:1/";
  std::vector<std::string> mLogged;
};

class FOnlineSocketTest : public testing::Test {
protected:
  void SetUp() override {
    SetInternetConnectedOverride(true);
    ASSERT_TRUE(psock_init());
    ASSERT_TRUE(psock_init_tls());
    psock_set_error_callback(&ZSocket::ReportPlatformError);
  }
  void TearDown() override {
    psock_term();
    psock_set_error_callback(nullptr);
    ClearInternetConnectedOverride();
  }
};

// The library started as the engine side starts it (pre-initialised once per process), with the
// C heap as its allocator; the start-up's result.
inline int32_t StartNimbrel(ZGameConfig* _GameInterface) {
  static const ZAllocator Heap = ZGetAllocator();
  if (!ZNimbrel::IsPreInitialized()) ZNimbrel::PreInitialize(&Heap);
  return ZNimbrel::Initialize(&Heap, _GameInterface);
}
inline void StopNimbrel() {
  if (ZNimbrel::GetInstance()) ZNimbrel::Shutdown();
}
