// The online appender, its record, and the hook through which both reach the online subsystem.
#include "MetricAppenders.h"

#include "MetricOnlineServices.h"
#include "UnClassBuilder.h"

#include <cmath>
#include <cstdio>

// A handler sets OutHook and returns true to supply the hook; returning false passes the question
// on.
constinit TMulticastHook<bool(IMetricOnlineHook*& OutHook)> GMetricOnlineHookProviders;

// Asks the providers at each call and keeps nothing, so a hook that appears or goes away is
// noticed at once. The result can be null and has to be tested by the caller.
IMetricOnlineHook* GetMetricOnlineHook() {
  IMetricOnlineHook* Hook = nullptr;
  return GMetricOnlineHookProviders.BroadcastUntilHandled(Hook) ? Hook : nullptr;
}

// ----------------------------------------------------------------------------------------------
// FNimbrelMetric

FNimbrelMetric::~FNimbrelMetric() { delete mLibraryMetric; }

// The record owns its library metric and deletes the old one here. The comparison keeps a call
// with the pointer already held from deleting it.
void FNimbrelMetric::SetLibraryMetric(IOnlineMetric* _LibraryMetric) {
  if (mLibraryMetric != _LibraryMetric) delete mLibraryMetric;
  mLibraryMetric = _LibraryMetric;
}

const ANSICHAR* FNimbrelMetric::GetName() const { return mLibraryMetric ? mLibraryMetric->GetName() : ""; }

// Puts the type before the key, so "i32" and "Kills" give "i32_Kills". Returns null for a key that
// must not be sent, and the setters then skip the field. The result points into mKey and holds
// until the next call on this record.
const ANSICHAR* FNimbrelMetric::TypedKey(const ANSICHAR* _Prefix, const ANSICHAR* _Key) {
  const ANSICHAR* Key = _Key ? _Key : "";
  // Keys that start with an underscore are for local use only.
  if (Key[0] == '_') return nullptr;
  // A key too long for mKey is cut, still with its ending zero.
  snprintf(mKey, sizeof(mKey), "%s_%s", _Prefix, Key);
  return mKey;
}

void FNimbrelMetric::SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) {
  if (!mLibraryMetric) return;
  if (const ANSICHAR* Key = TypedKey("s", _Key)) mLibraryMetric->SetString(Key, *FJsonWriter::Escape(_Value));
}

void FNimbrelMetric::SetBool(const ANSICHAR* _Key, UBOOL _bValue) {
  if (!mLibraryMetric) return;
  // Booleans are sent as the integers 1 and 0; the "b" prefix is what tells them from counts.
  if (const ANSICHAR* Key = TypedKey("b", _Key)) mLibraryMetric->SetInt(Key, _bValue ? 1 : 0);
}

void FNimbrelMetric::SetInt(const ANSICHAR* _Key, INT _Value) {
  if (!mLibraryMetric) return;
  if (const ANSICHAR* Key = TypedKey("i32", _Key)) mLibraryMetric->SetInt(Key, _Value);
}

// Goes through SetDouble to get the same "f" prefix and the same limits.
void FNimbrelMetric::SetFloat(const ANSICHAR* _Key, FLOAT _Value) { SetDouble(_Key, (DOUBLE)_Value); }

void FNimbrelMetric::SetDouble(const ANSICHAR* _Key, DOUBLE _Value) {
  if (!mLibraryMetric) return;
  const ANSICHAR* Key = TypedKey("f", _Key);
  if (!Key) return;
  // The service takes finite values of a bounded size only.
  const DOUBLE Limit = 1e30;
  DOUBLE Value = _Value;
  // NaN needs its own test because each comparison with it is false, so it would pass both limits.
  // It becomes -1e30; the infinities are caught by the comparisons.
  if (std::isnan(Value) || Value < -Limit) Value = -Limit;
  else if (Value > Limit) Value = Limit;
  mLibraryMetric->SetDouble(Key, Value);
}

void FNimbrelMetric::SetInt64(const ANSICHAR* _Key, SQWORD _Value) {
  if (!mLibraryMetric) return;
  if (const ANSICHAR* Key = TypedKey("i64", _Key)) mLibraryMetric->SetInt64(Key, _Value);
}

void FNimbrelMetric::SetUInt64(const ANSICHAR* _Key, QWORD _Value) {
  if (!mLibraryMetric) return;
  // Shares the "i64" prefix with signed values and keeps the 64 bits as they are, so the largest
  // QWORD arrives as -1.
  if (const ANSICHAR* Key = TypedKey("i64", _Key)) mLibraryMetric->SetInt64(Key, (SQWORD)_Value);
}

// ----------------------------------------------------------------------------------------------
// UNimbrelMetricAppender

IMPLEMENT_CLASS(UNimbrelMetricAppender) { PROPERTY(ServiceURL, CPF_Config); }

// Asks whether the library runs at each call, even when mService exists already. The service is
// created on first use, with a URL built from the hook's host if the configuration gave none.
IOnlineMetricService* UNimbrelMetricAppender::GetService() {
  IMetricOnlineHook* Hook = GetMetricOnlineHook();
  if (!Hook || !Hook->IsLibraryRunning()) return nullptr;
  if (!mService) {
    if (ServiceURL.IsEmpty()) {
      ServiceURL = Hook->ParseURL(FString::Printf("https://%s/game/", *Hook->GetServicesHost()));
    }
    mService = Hook->CreateMetricService(ServiceURL);
  }
  return mService.get();
}

// Reuses one spare record. The first metric makes it; a second one begun while the first is still
// open gets a record of its own; once the first is saved, the spare serves again. Returns null
// without a service.
FMetric* UNimbrelMetricAppender::NewMetric(const ANSICHAR* _Name) {
  IOnlineMetricService* Service = GetService();
  if (!Service) return nullptr;
  IOnlineMetric* LibraryMetric = Service->CreateMetric(_Name);
  if (!LibraryMetric) return nullptr;
  if (!mSpare) {
    mSpare = new FNimbrelMetric(LibraryMetric);
    return mSpare;
  }
  // A spare without a library metric is one that DiscardMetric has released.
  if (!mSpare->GetLibraryMetric()) {
    mSpare->SetLibraryMetric(LibraryMetric);
    return mSpare;
  }
  return new FNimbrelMetric(LibraryMetric);
}

void UNimbrelMetricAppender::SaveMetric(FMetric* _Metric) {
  if (!_Metric || _Metric->GetType() != METRICTYPE_Online) return;
  if (IOnlineMetric* LibraryMetric = static_cast<FNimbrelMetric*>(_Metric)->GetLibraryMetric()) {
    // DiscardMetric deletes the library metric right after this, so AddMetric has to take what it
    // needs before it returns.
    if (IOnlineMetricService* Service = GetService()) Service->AddMetric(*LibraryMetric);
  }
  DiscardMetric(_Metric);
}

void UNimbrelMetricAppender::DiscardMetric(FMetric* _Metric) {
  if (!_Metric || _Metric->GetType() != METRICTYPE_Online) return;
  FNimbrelMetric* Metric = static_cast<FNimbrelMetric*>(_Metric);
  Metric->SetLibraryMetric(nullptr);
  // The spare stays for NewMetric; records made beyond it are deleted here.
  if (Metric != mSpare) delete Metric;
}

void UNimbrelMetricAppender::Flush() {
  if (IOnlineMetricService* Service = GetService()) Service->Flush();
}

void UNimbrelMetricAppender::BeginDestroy() {
  // The spare may still own a library metric made by mService, so it goes first.
  delete mSpare;
  mSpare = nullptr;
  mService.reset();
  Super::BeginDestroy();
}
