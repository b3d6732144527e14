// The JSON line appenders: the record, the build-version header, the file and socket destinations.
#include "MetricAppenders.h"

#include "GameVersion.h"
#include "MetricOnlineServices.h"
#include "UnClassBuilder.h"
#include "UnFile.h"
#include "UnGuid.h"
#include "UnOutputDevice.h"

// ----------------------------------------------------------------------------------------------
// FJsonMetric

void FJsonMetric::SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) { mWriter.WriteStringField(_Key, _Value); }
// These setters write straight into the still open JSON object, so fields come out in the order
// they are set. They don't clear mbLineBuilt, which is why a record has to be complete before
// GetLine is first called.
void FJsonMetric::SetBool(const ANSICHAR* _Key, UBOOL _bValue) { mWriter.WriteBoolField(_Key, _bValue); }
void FJsonMetric::SetInt(const ANSICHAR* _Key, INT _Value) { mWriter.WriteIntField(_Key, _Value); }
void FJsonMetric::SetFloat(const ANSICHAR* _Key, FLOAT _Value) { mWriter.WriteFloatField(_Key, _Value); }
void FJsonMetric::SetDouble(const ANSICHAR* _Key, DOUBLE _Value) { mWriter.WriteDoubleField(_Key, _Value); }
void FJsonMetric::SetInt64(const ANSICHAR* _Key, SQWORD _Value) { mWriter.WriteInt64Field(_Key, _Value); }
void FJsonMetric::SetUInt64(const ANSICHAR* _Key, QWORD _Value) { mWriter.WriteUInt64Field(_Key, _Value); }

// Builds the line once and returns the stored text from then on, until Reset clears mbLineBuilt. A
// record named Kill whose object is {"n":1} gives Kill={"n":1}.
const FJsonText& FJsonMetric::GetLine() {
  if (!mbLineBuilt) {
    // The header left the object open for the metric's fields; it is ended here, just before the
    // text is taken.
    if (!mWriter.IsComplete()) mWriter.EndObject();
    mLine.Reset();
    mLine.Append(*mName);
    mLine.Append('=');
    mLine.Append(*mWriter.GetText());
    mbLineBuilt = TRUE;
  }
  return mLine;
}

// Starts the record over with a copy of the given writer. When that is the version header, its
// object is still open and the next Set call continues it.
void FJsonMetric::Reset(const ANSICHAR* _Name, const FJsonWriter& _Writer) {
  mName = _Name;
  mWriter = _Writer;
  mLine.Empty();
  mbLineBuilt = FALSE;
}

// ----------------------------------------------------------------------------------------------
// UJSONMetricAppenderBase

IMPLEMENT_CLASS(UJSONMetricAppenderBase) {}

namespace {

// The object every line of one appender starts with, left open for the metric's own fields.
FJsonMetric* MakeVersionRecord() {
  // This record is never sent. It has no name because only its writer is used, as the start of
  // each new metric.
  FJsonMetric* Record = new FJsonMetric("", FJsonWriter());
  // Made once per version record, so the lines of one appender share a session id until
  // BeginDestroy drops the record.
  const FGuid SessionId = appCreateGuid();
  // Four parts of eight hex digits without separators: parts 1, 2, 3, 4 give
  // 00000001000000020000000300000004.
  const FString SessionText = FString::Printf("%08X%08X%08X%08X", SessionId.A, SessionId.B, SessionId.C, SessionId.D);
  Record->GetWriter()
      .AddObject()
      .WriteIntField("GloamVersion", GameVersionNumber)
      .WriteIntField("GloamChangelist", GameSecondBuildNumber)
      .WriteStringField("GloamBranchId", "PC")
      .WriteStringField("GloamPlatform", "Win64")
      .WriteStringField("GloamConfiguration", "Release")
      .WriteStringField("SessionID", *SessionText);
  return Record;
}

}  // namespace

// Gives mSpare two ways to supply a record, making a new one or resetting a used one. Both start
// from the same header, so the caller can't tell them apart.
FMetric* UJSONMetricAppenderBase::NewMetric(const ANSICHAR* _Name) {
  if (!mVersionRecord) mVersionRecord = MakeVersionRecord();
  const FJsonWriter& Header = mVersionRecord->GetWriter();
  return mSpare.Take([&] { return new FJsonMetric(_Name, Header); },
                     [&](FJsonMetric& Spare) { Spare.Reset(_Name, Header); });
}

// Takes the record back after sending: DiscardMetric returns it to mSpare, so the caller must not
// touch it afterwards. The type test has to come before the cast, as records of other appenders
// may be passed in; those and null are ignored.
void UJSONMetricAppenderBase::SaveMetric(FMetric* _Metric) {
  if (!_Metric || _Metric->GetType() != METRICTYPE_Json) return;
  SendString(static_cast<FJsonMetric*>(_Metric)->GetLine());
  DiscardMetric(_Metric);
}

void UJSONMetricAppenderBase::DiscardMetric(FMetric* _Metric) {
  if (!_Metric || _Metric->GetType() != METRICTYPE_Json) return;
  // The empty writer drops the old fields while the record waits; NewMetric puts the header in
  // again.
  mSpare.GiveBack(_Metric, [](FJsonMetric& Spare) { Spare.Reset("", FJsonWriter()); });
}

// Clearing the pointer after the delete matters, because NewMetric takes null as the sign to build
// a new header.
void UJSONMetricAppenderBase::BeginDestroy() {
  delete mVersionRecord;
  mVersionRecord = nullptr;
  mSpare.Release();
  Super::BeginDestroy();
}

// ----------------------------------------------------------------------------------------------
// UJSONDeviceMetricAppender

IMPLEMENT_CLASS(UJSONDeviceMetricAppender) { PROPERTY(Path); }

FString UJSONDeviceMetricAppender::GetLogFolder() { return appGameDir() + TEXT("Logs/"); }

// Returns an empty string for a refused path, otherwise the normalized path below the log folder.
// Backslashes are turned first, so one test covers both separators: "a\b.json" is handled as
// "a/b.json".
FString UJSONDeviceMetricAppender::ResolvePath(const FString& _Path) {
  // Descriptions may come from a configuration sent online: they name a file in the log folder,
  // never one elsewhere.
  const FString Relative = _Path.Replace(TEXT("\\"), TEXT("/"));
  if (Relative.IsEmpty() || Relative[0] == '/') return FString();
  if (Relative.Len() >= 2 && Relative[1] == ':') return FString();  // a drive
  INT Start = 0;
  // Runs one step past the last character so that the final part is tested too. For "a/.." the
  // part "a" passes at i = 1, and ".." is refused at i = 4, the length. A name such as "a..b"
  // passes, since only a whole part equal to ".." counts.
  for (INT i = 0; i <= Relative.Len(); ++i) {
    if (i == Relative.Len() || Relative[i] == '/') {
      if (Relative.Mid(Start, i - Start) == TEXT("..")) return FString();
      Start = i + 1;
    }
  }
  return appNormalizePath(*(GetLogFolder() + Relative));
}

// The file is opened by the first line sent, so an appender that never saves a metric creates
// none.
void UJSONDeviceMetricAppender::SendString(const FJsonText& _Line) {
  if (!mDevice) {
    if (mbPathRefused) return;
    const FString Filename = ResolvePath(Path);
    if (Filename.IsEmpty()) {
      // Remembers the refusal, so the warning appears once and later lines are dropped without
      // resolving Path again.
      mbPathRefused = TRUE;
      warnf(TEXT("JSON metric lines are not written: \"%s\" is not a file name inside the log folder"), *Path);
      return;
    }
    mDevice = new FOutputDeviceFile(*Filename);
    // Without this the device would put the event name before the text, and the line would no
    // longer start with the metric's name.
    mDevice->bSuppressEventTag = TRUE;
  }
  mDevice->Serialize(*_Line.ToString(), NAME_Log);
}

void UJSONDeviceMetricAppender::Flush() {
  if (mDevice) mDevice->Flush();
}

// What is buffered goes out before the device is torn down and deleted.
void UJSONDeviceMetricAppender::BeginDestroy() {
  if (mDevice) {
    mDevice->Flush();
    mDevice->TearDown();
    delete mDevice;
    mDevice = nullptr;
  }
  Super::BeginDestroy();
}

// ----------------------------------------------------------------------------------------------
// UJSONSocketMetricAppender

IMPLEMENT_CLASS(UJSONSocketMetricAppender) {
  PROPERTY(Port);
  PROPERTY(Host);
}

// Returns TRUE when a line can be sent. The socket object is made once and kept after a failed
// attempt, so each later call simply tries to connect again.
UBOOL UJSONSocketMetricAppender::Connect() {
  if (!mSocket) {
    IMetricOnlineHook* Online = GetMetricOnlineHook();
    if (!Online) return FALSE;
    mSocket = Online->CreateSocket();
    if (!mSocket) return FALSE;
  }
  if (mSocket->IsConnected()) return TRUE;
  // Plain TCP, small writes sent at once.
  return mSocket->Connect(*Host, Port, FALSE, TRUE, ConnectTimeoutMs, ConnectTimeoutMs);
}

FMetric* UJSONSocketMetricAppender::NewMetric(const ANSICHAR* _Name) {
  // Connects early, before there is a line to send. The result is ignored on purpose: the record
  // is made either way and SendString tries again.
  Connect();
  return Super::NewMetric(_Name);
}

// Lines aren't queued: one that finds no connection is lost.
void UJSONSocketMetricAppender::SendString(const FJsonText& _Line) {
  if (!Connect()) return;
  // The newline ends the line for the receiver and is sent only if the line itself went out.
  if (mSocket->SendBuffer(*_Line)) mSocket->SendBuffer("\n");
}

void UJSONSocketMetricAppender::BeginDestroy() {
  if (mSocket) {
    mSocket->Close();
    // The socket came from the hook, so it goes back there; if the hook has gone by now it is
    // deleted directly.
    if (IMetricOnlineHook* Online = GetMetricOnlineHook()) Online->ReleaseSocket(mSocket);
    else delete mSocket;
    mSocket = nullptr;
  }
  Super::BeginDestroy();
}
