// A metric appender for tests: it keeps every record saved to it as one line, "Name key=value ...",
// the values in the order they were set; while off it hands out no record.
#pragma once

#include "MetricAppender.h"

#include <string>
#include <vector>

class FRecordedMetric : public FMetric {
public:
  std::string mName;
  std::vector<std::string> mFields;
  INT GetType() const override { return METRICTYPE_Debug; }
  const ANSICHAR* GetName() const override { return mName.c_str(); }
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override { Add(_Key, _Value); }
  using FMetric::SetString;
  void SetBool(const ANSICHAR* _Key, UBOOL _bValue) override { Add(_Key, _bValue ? "true" : "false"); }
  void SetInt(const ANSICHAR* _Key, INT _Value) override { Add(_Key, std::to_string(_Value)); }
  void SetFloat(const ANSICHAR* _Key, FLOAT _Value) override;
  void SetDouble(const ANSICHAR*, DOUBLE) override {}
  void SetInt64(const ANSICHAR*, SQWORD) override {}
  void SetUInt64(const ANSICHAR*, QWORD) override {}

private:
  void Add(const ANSICHAR* _Key, const std::string& _Value) { mFields.push_back(std::string(_Key) + "=" + _Value); }
};

class UTestMetricRecorder : public UMetricAppenderBase {
  DECLARE_CLASS(UTestMetricRecorder, UMetricAppenderBase, 0, MetricRecorderTest)

public:
  UBOOL mbOn = TRUE;
  INT mFlushes = 0;
  std::vector<std::string> mSaved;
  FRecordedMetric mRecord;
  FMetric* NewMetric(const ANSICHAR* _Name) override;
  void SaveMetric(FMetric* _Metric) override;
  void DiscardMetric(FMetric*) override {}
  void Flush() override { ++mFlushes; }

  // Registers the class's test package, once.
  static void Register();
};
