// The metric record's shared setters and the appenders' base class.
#include "MetricAppender.h"

#include "UnClassBuilder.h"
#include "UnStringConv.h"

void FMetric::SetString(const ANSICHAR* _Key, const FString& _Value) { SetString(_Key, *_Value); }

void FMetric::SetString(const ANSICHAR* _Key, const UNICHAR* _Value) {
  const FString Utf8 = appUtf16ToUtf8(_Value);
  SetString(_Key, *Utf8);
}

IMPLEMENT_CLASS(UMetricAppenderBase) { CONFIG(Engine); }
