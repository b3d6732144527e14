// Telemetry: metric records and the appenders that hand them out and deliver them.
//
// A caller asks an appender for a metric (NewMetric), sets its typed parameters and hands it back
// exactly once: SaveMetric delivers it, DiscardMetric drops it. Either way it belongs to the
// appender again, which may give the same record out for the next event. The appenders
// themselves (buffered, debug, JSON, online) are the Engine package's (MetricAppenders.h); they
// are described in JSON and made by FJsonValue::CreateMetricAppender:
//
//   "Debug"                                   a type on its own
//   {"Type":"JSONSocket","Host":"h","Port":7}  a type with its settings
//   {"Type":"Buffered","Size":8,"Base":...}    a buffered appender in front of its target
//   "Default"                                 what [Metrics] DefaultAppender of the engine ini says
#pragma once

#include "CoreTypes.h"
#include "UnErrors.h"
#include "UnObject.h"
#include "UnString.h"

// What FMetric::GetType answers.
enum EMetricType : INT {
  METRICTYPE_Debug = 1,
  METRICTYPE_Json = 2,
  METRICTYPE_Online = 3,
  METRICTYPE_Buffered = 4,
};

// One metric (event) record. Keys are 8-bit texts; a null key or value reads as empty. The
// virtuals are in the order the engine's table has them.
class FMetric {
public:
  FMetric() = default;
  FMetric(const FMetric&) = default;
  FMetric& operator=(const FMetric&) = default;

  virtual INT GetType() const = 0;
  // The event name; empty when unset. Never null.
  virtual const ANSICHAR* GetName() const = 0;
  virtual void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) = 0;
  // These two pass the value on as UTF-8 to the 8-bit setter.
  virtual void SetString(const ANSICHAR* _Key, const FString& _Value);
  virtual void SetString(const ANSICHAR* _Key, const UNICHAR* _Value);
  virtual void SetBool(const ANSICHAR* _Key, UBOOL _bValue) = 0;
  virtual void SetInt(const ANSICHAR* _Key, INT _Value) = 0;
  virtual void SetFloat(const ANSICHAR* _Key, FLOAT _Value) = 0;
  virtual void SetDouble(const ANSICHAR* _Key, DOUBLE _Value) = 0;
  virtual void SetInt64(const ANSICHAR* _Key, SQWORD _Value) = 0;
  virtual void SetUInt64(const ANSICHAR* _Key, QWORD _Value) = 0;
  virtual ~FMetric() = default;
};

// The base of every appender. Its operations are pure: calling one on the base is a fatal error
// "Pure virtual not implemented (MetricAppenderBase::...)".
class UMetricAppenderBase : public UObject {
  DECLARE_ABSTRACT_CLASS(UMetricAppenderBase, UObject, 0, Core)

public:
  // A record named _Name to fill, or null when the appender cannot deliver now.
  virtual FMetric* NewMetric(const ANSICHAR* /*_Name*/) PURE_VIRTUAL(MetricAppenderBase::NewMetric, return nullptr;)
  // Hands a record from NewMetric back: delivered, or dropped.
  virtual void SaveMetric(FMetric* /*_Metric*/) PURE_VIRTUAL(MetricAppenderBase::SaveMetric, )
  virtual void DiscardMetric(FMetric* /*_Metric*/) PURE_VIRTUAL(MetricAppenderBase::DiscardMetric, )
  // Delivers what is waiting.
  virtual void Flush() PURE_VIRTUAL(MetricAppenderBase::Flush, )
};

// Where "Default" looks for its description: [Metrics] DefaultAppender of the engine ini.
#define METRICS_CONFIG_SECTION TEXT("Metrics")
#define METRICS_DEFAULT_APPENDER_KEY TEXT("DefaultAppender")

// Parses _Text as JSON and makes the appender its root describes inside _Outer (see
// FJsonValue::CreateMetricAppender); null when the text does not parse.
UMetricAppenderBase* CreateMetricAppenderFromText(const ANSICHAR* _Text, UObject* _Outer);
