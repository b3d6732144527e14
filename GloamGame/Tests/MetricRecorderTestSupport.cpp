/*
 * Turns metrics into text lines for tests to compare: NewMetric hands out the recorder's one
 * reused record, the setters append key=value fields to it, and SaveMetric joins name and fields
 * with spaces into mSaved.
 */
#include "MetricRecorderTestSupport.h"

#include "UnClassBuilder.h"

#include <cstdio>

void FRecordedMetric::SetFloat(const ANSICHAR* _Key, FLOAT _Value) {
  char Text[32];
  std::snprintf(Text, sizeof(Text), "%g", _Value);
  Add(_Key, Text);
}

IMPLEMENT_CLASS(UTestMetricRecorder) {}

FMetric* UTestMetricRecorder::NewMetric(const ANSICHAR* _Name) {
  if (!mbOn) return nullptr;
  // Wipes the previous record, so a metric must be saved before the next one is begun.
  mRecord = FRecordedMetric();
  mRecord.mName = _Name;
  return &mRecord;
}

void UTestMetricRecorder::SaveMetric(FMetric* _Metric) {
  auto* Record = static_cast<FRecordedMetric*>(_Metric);
  std::string Line = Record->mName;
  for (const std::string& Field : Record->mFields) Line += " " + Field;
  mSaved.push_back(Line);
}

void UTestMetricRecorder::Register() {
  if (UObject::IsNativePackageRegistered(TEXT("MetricRecorderTest"))) return;
  UObject::StaticRegisterNativePackage(TEXT("MetricRecorderTest"),
                                       [](FNativePackageContents& P) { P.Class<UTestMetricRecorder>(); });
}
