/*
 * Records what the appenders under test do, as text and counters that a test can compare. The
 * target appender logs each call and tracks the records it has out, while the online hook makes
 * sockets and metric services that write into one shared FFakeOnlineState. Flags in that state
 * decide whether each request succeeds. The fixture connects the hook in SetUp, and TearDown
 * collects the appenders before it takes the hook away.
 */
#include "MetricAppenderTestSupport.h"

#include "UnCString.h"
#include "UnClassBuilder.h"

#include <cstdio>

// %g gives six significant digits, which hides float rounding: 0.1f reads as 0.1. The double
// version uses 17 digits, enough to tell any two doubles apart.
void FTestTargetMetric::SetFloat(const ANSICHAR* _Key, FLOAT _Value) {
  char Text[64];
  snprintf(Text, sizeof(Text), "%g", (double)_Value);
  Add("f", _Key, Text);
}

void FTestTargetMetric::SetDouble(const ANSICHAR* _Key, DOUBLE _Value) {
  char Text[64];
  snprintf(Text, sizeof(Text), "%.17g", _Value);
  Add("d", _Key, Text);
}

std::string FTestTargetMetric::Describe() const {
  std::string Text = Name + "(";
  // The comma goes in front of each parameter but the first, so a record without parameters reads
  // as Name().
  for (size_t i = 0; i < Params.size(); ++i) Text += (i ? "," : "") + Params[i];
  return Text + ")";
}

IMPLEMENT_CLASS(UTestTargetAppender) {}

FMetric* UTestTargetAppender::NewMetric(const ANSICHAR* _Name) {
  if (!bAccepting) {
    Log.push_back(std::string("refuse ") + _Name);
    return nullptr;
  }
  // The caller gets ownership until it gives the record back through SaveMetric or DiscardMetric,
  // and both of them lower Outstanding again.
  Log.push_back(std::string("new ") + _Name);
  ++Outstanding;
  return new FTestTargetMetric(_Name);
}

void UTestTargetAppender::SaveMetric(FMetric* _Metric) {
  // The type check comes before the cast below: a null record or one of another type is logged and
  // left alone, neither deleted nor counted.
  if (!_Metric || _Metric->GetType() != 0) {
    Log.push_back("save of a foreign record");
    return;
  }
  auto* Metric = static_cast<FTestTargetMetric*>(_Metric);
  Log.push_back("save " + Metric->Describe());
  --Outstanding;
  delete Metric;
}

void UTestTargetAppender::DiscardMetric(FMetric* _Metric) {
  if (!_Metric || _Metric->GetType() != 0) {
    Log.push_back("discard of a foreign record");
    return;
  }
  // The name is read from the record, so the log entry has to come before the delete.
  Log.push_back(std::string("discard ") + _Metric->GetName());
  --Outstanding;
  delete _Metric;
}

IMPLEMENT_CLASS(UTestJsonAppender) {}

// ----------------------------------------------------------------------------------------------

FFakeSocket::~FFakeSocket() { ++State.SocketsDeleted; }

UBOOL FFakeSocket::IsConnected() {
  // Loss of reachability is noticed here, when the connection is asked about. The socket then
  // stays closed, even if the host becomes reachable again, until Connect is called.
  if (bOpen && !State.bReachable) bOpen = FALSE;
  return bOpen;
}

UBOOL FFakeSocket::Connect(const ANSICHAR* _Host, INT _Port, UBOOL _bSecure, UBOOL _bNoDelay, INT _ConnectTimeoutMs,
                           INT _SendTimeoutMs) {
  // Logged before the outcome is known, so failed attempts show up too.
  State.SocketLog.push_back("connect " + std::string(_Host) + ":" + std::to_string(_Port) + " " +
                            std::to_string(_bSecure) + " " + std::to_string(_bNoDelay) + " " +
                            std::to_string(_ConnectTimeoutMs) + " " + std::to_string(_SendTimeoutMs));
  bOpen = State.bReachable;
  return bOpen;
}

UBOOL FFakeSocket::SendBuffer(const ANSICHAR* _Text) {
  // Only bOpen counts here, and a refused send leaves no trace in the log or in Received.
  if (!bOpen) return FALSE;
  State.SocketLog.push_back(std::string("send ") + _Text);
  State.Received += _Text;
  return TRUE;
}

void FFakeSocket::Close() {
  State.SocketLog.push_back("close");
  bOpen = FALSE;
}

namespace {

// Keeps its parameters in a FTestTargetMetric so that both kinds of record are described in the
// same format. The constructor and destructor keep MetricsAlive, which exposes a metric that is
// never destroyed.
class FFakeOnlineMetric : public IOnlineMetric {
public:
  FFakeOnlineMetric(FFakeOnlineState& _State, const ANSICHAR* _Name) : State(_State), Record(_Name) {
    ++State.MetricsAlive;
  }
  ~FFakeOnlineMetric() override { --State.MetricsAlive; }
  const ANSICHAR* GetName() const override { return Record.GetName(); }
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override { Record.SetString(_Key, _Value); }
  void SetInt(const ANSICHAR* _Key, INT _Value) override { Record.SetInt(_Key, _Value); }
  void SetInt64(const ANSICHAR* _Key, SQWORD _Value) override { Record.SetInt64(_Key, _Value); }
  void SetDouble(const ANSICHAR* _Key, DOUBLE _Value) override { Record.SetDouble(_Key, _Value); }

  FFakeOnlineState& State;
  FTestTargetMetric Record;
};

class FFakeMetricService : public IOnlineMetricService {
public:
  explicit FFakeMetricService(FFakeOnlineState& _State) : State(_State) {}
  IOnlineMetric* CreateMetric(const ANSICHAR* _Name) override {
    return State.bGivesMetrics ? new FFakeOnlineMetric(State, _Name) : nullptr;
  }
  void AddMetric(const IOnlineMetric& _Metric) override {
    // The cast relies on CreateMetric being the source of the metrics passed in. The text is built
    // at once, so the caller may destroy the metric afterwards.
    State.Added.push_back(static_cast<const FFakeOnlineMetric&>(_Metric).Record.Describe());
  }
  void Flush() override { ++State.Flushes; }

  FFakeOnlineState& State;
};

}  // namespace

IMetricSocket* FFakeOnlineHook::CreateSocket() {
  if (!State.bGivesSockets) return nullptr;
  ++State.SocketsMade;
  return new FFakeSocket(State);
}

void FFakeOnlineHook::ReleaseSocket(IMetricSocket* _Socket) {
  // Releases and deletions are counted apart, so a socket deleted without going through the hook
  // shows as a difference between the two.
  ++State.SocketsReleased;
  delete _Socket;
}

std::shared_ptr<IOnlineMetricService> FFakeOnlineHook::CreateMetricService(const FString& _Url) {
  // The address is recorded before the refusal, which lets a test count failed requests as well.
  State.ServiceUrls.push_back(*_Url);
  if (!State.bGivesServices) return nullptr;
  return std::make_shared<FFakeMetricService>(State);
}

// ----------------------------------------------------------------------------------------------

void MetricAppenderTest::SetUp() {
  UObject::StaticRegisterNativePackage(TEXT("MetricTest"), [](FNativePackageContents& P) {
    P.Class<UTestTargetAppender>();
    P.Class<UTestJsonAppender>();
  });
  ProvideOnlineHook(&Online);
}

void MetricAppenderTest::TearDown() {
  // Collect while the hook is still provided, so that the appenders' destruction steps can still
  // reach the online services.
  UObject::CollectGarbage();
  ProvideOnlineHook(nullptr);
}

void MetricAppenderTest::ProvideOnlineHook(IMetricOnlineHook* _Hook) {
  // Dropping the earlier registration first keeps at most one provider from this fixture. The
  // provider holds the bare pointer, so the hook must outlive its registration.
  mOnlineProvider.Reset();
  if (!_Hook) return;
  mOnlineProvider = GMetricOnlineHookProviders.Add([_Hook](IMetricOnlineHook*& _OutHook) {
    _OutHook = _Hook;
    return true;
  });
}
