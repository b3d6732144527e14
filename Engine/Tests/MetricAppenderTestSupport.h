// What the appender tests share: a fixture with the test package registered, a
// target appender that records what reaches it, a JSON appender that keeps its lines, and an
// online hook with a socket and metric service that record.
#pragma once

#include "MetricAppender.h"
#include "MetricAppenders.h"
#include "MetricOnlineServices.h"
#include "UnConfig.h"
#include "UnErrors.h"
#include "UnGC.h"
#include "UnObject.h"

#include "ScopedEngineConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A record of the test target: its parameters as "kind:Key=value" texts.
class FTestTargetMetric : public FMetric {
public:
  explicit FTestTargetMetric(const ANSICHAR* _Name) : Name(_Name ? _Name : "") {}
  using FMetric::SetString;
  INT GetType() const override { return 0; }
  const ANSICHAR* GetName() const override { return Name.c_str(); }
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override { Add("s", _Key, _Value); }
  void SetBool(const ANSICHAR* _Key, UBOOL _bValue) override { Add("b", _Key, _bValue ? "1" : "0"); }
  void SetInt(const ANSICHAR* _Key, INT _Value) override { Add("i", _Key, std::to_string(_Value)); }
  void SetFloat(const ANSICHAR* _Key, FLOAT _Value) override;
  void SetDouble(const ANSICHAR* _Key, DOUBLE _Value) override;
  void SetInt64(const ANSICHAR* _Key, SQWORD _Value) override { Add("i64", _Key, std::to_string(_Value)); }
  void SetUInt64(const ANSICHAR* _Key, QWORD _Value) override { Add("u64", _Key, std::to_string(_Value)); }

  // "Name(kind:Key=value,...)".
  std::string Describe() const;

  std::string Name;
  std::vector<std::string> Params;

private:
  void Add(const char* _Kind, const ANSICHAR* _Key, const std::string& _Value) {
    Params.push_back(std::string(_Kind) + ":" + (_Key ? _Key : "") + "=" + _Value);
  }
};

// A target that takes metrics while bAccepting, and logs each call:
// "new Name", "refuse Name", "save Name(...)", "discard Name", "flush".
class UTestTargetAppender : public UMetricAppenderBase {
  DECLARE_CLASS(UTestTargetAppender, UMetricAppenderBase, 0, MetricTest)

public:
  FMetric* NewMetric(const ANSICHAR* _Name) override;
  void SaveMetric(FMetric* _Metric) override;
  void DiscardMetric(FMetric* _Metric) override;
  void Flush() override { Log.push_back("flush"); }

  UBOOL bAccepting = TRUE;
  std::vector<std::string> Log;
  // Records handed out and not yet back.
  INT Outstanding = 0;
};

// Keeps the lines instead of sending them.
class UTestJsonAppender : public UJSONMetricAppenderBase {
  DECLARE_CLASS(UTestJsonAppender, UJSONMetricAppenderBase, 0, MetricTest)

public:
  void SendString(const FJsonText& _Line) override { Lines.push_back(*_Line); }
  void Flush() override {}

  std::vector<std::string> Lines;
};

// A socket that records what it is asked, connectable or not.
class FFakeSocket : public IMetricSocket {
public:
  explicit FFakeSocket(struct FFakeOnlineState& _State) : State(_State) {}
  ~FFakeSocket() override;
  UBOOL IsConnected() override;
  UBOOL Connect(const ANSICHAR* _Host, INT _Port, UBOOL _bSecure, UBOOL _bNoDelay, INT _ConnectTimeoutMs,
                INT _SendTimeoutMs) override;
  UBOOL SendBuffer(const ANSICHAR* _Text) override;
  void Close() override;

  FFakeOnlineState& State;
  UBOOL bOpen = FALSE;
};

// What the fake online services saw and how they answer.
struct FFakeOnlineState {
  // Sockets.
  UBOOL bGivesSockets = TRUE;
  UBOOL bReachable = TRUE;
  std::vector<std::string> SocketLog;  // "connect host:port secure nodelay t1 t2", "send <bytes>", "close"
  std::string Received;                // every byte sent, in order
  INT SocketsMade = 0;
  INT SocketsReleased = 0;
  INT SocketsDeleted = 0;
  // Library and metric service.
  UBOOL bRunning = TRUE;
  UBOOL bGivesServices = TRUE;
  UBOOL bGivesMetrics = TRUE;
  std::string ServicesHost = "metrics.example.test";
  std::vector<std::string> ServiceUrls;  // CreateMetricService was asked for these
  std::vector<std::string> Added;        // "Name(kind:key=value,...)" of AddMetric
  INT Flushes = 0;
  INT MetricsAlive = 0;
};

class FFakeOnlineHook : public IMetricOnlineHook {
public:
  IMetricSocket* CreateSocket() override;
  void ReleaseSocket(IMetricSocket* _Socket) override;
  UBOOL IsLibraryRunning() override { return State.bRunning; }
  FString GetServicesHost() override { return FString(State.ServicesHost.c_str()); }
  // Marks the text as having gone through the library's URL form.
  FString ParseURL(const FString& _Url) override { return _Url.IsEmpty() ? FString() : FString("parsed:") + _Url; }
  std::shared_ptr<IOnlineMetricService> CreateMetricService(const FString& _Url) override;

  FFakeOnlineState State;
};

// Registers the packages and hooks the online fake in (a test may unhook it); collects what each
// test leaves unrooted.
class MetricAppenderTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  FFakeOnlineHook Online;
  // The online services the appenders find: Online from SetUp on; null takes them away.
  void ProvideOnlineHook(IMetricOnlineHook* _Hook);

  // Collects every unrooted object now (the appenders' destruction steps run).
  static void Collect() { UObject::CollectGarbage(); }

  template <class T> static T* Make(UObject* _Outer = nullptr) { return ConstructObject<T>(_Outer); }

private:
  FHookRegistration mOnlineProvider;
};

