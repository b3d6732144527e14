/*
 * Turns broadcast messages into metrics: a message that arrives becomes an event metric, and a
 * countdown run by Tick adds timed ones. Both paths ask the same appender for a metric, fill in
 * the shared header and hand the metric back to be saved. Configure takes the appender and the
 * period from JSON text; without an appender both paths write nothing.
 */
#include "GloamBroadcastEventMetricReceiver.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamGameplayMetricParameters.h"
#include "GloamStandardMetricReceiver.h"
#include "Json.h"
#include "MetricAppender.h"
#include "UnClassBuilder.h"

#include <string>

IMPLEMENT_CLASS(UGloamBroadcastEventMetricReceiver) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mAppender, CPF_Transient);
  PROPERTY(mTimedEventPeriod);
  PROPERTY(mTimedEventCountdown, CPF_Transient);
}

void UGloamBroadcastEventMetricReceiver::WriteMetricHeader(FMetric& _Metric) {
  WriteMetricPlaceFields(_Metric);
  UGloamDifficultyManager* Difficulty = GCurrentGameInfo ? GCurrentGameInfo->DifficultyManager : nullptr;
  // -1 marks a metric written with no current game or no difficulty manager.
  _Metric.SetInt("Difficulty", Difficulty ? Difficulty->GetDifficultyIndex() : -1);
}

void UGloamBroadcastEventMetricReceiver::Configure(const FString& _Configuration) {
  if (_Configuration.IsEmpty()) return;
  const std::string Text = _Configuration.GetStdString();
  FJsonTokens Tokens;
  if (!Tokens.Parse(Text.c_str())) return;
  const FJsonValue Root(Tokens, TRUE);
  if (Root.HasMember("Appender")) {
    // A failed creation keeps the appender that was there before.
    if (UMetricAppenderBase* Appender = Root.GetMember("Appender").CreateMetricAppender(this)) mAppender = Appender;
  }
  if (Root.HasMember("TimedEventPeriodMs")) mTimedEventPeriod = Root.GetMember("TimedEventPeriodMs").GetFloat() * 0.001f;
  // At zero, the first timed event falls due on the next tick instead of a full period later.
  mTimedEventCountdown = 0.f;
}

void UGloamBroadcastEventMetricReceiver::OnMessage(const FBroadcastMessage& _Message) {
  FMetric* Metric = mAppender ? mAppender->NewMetric("EventMetric") : nullptr;
  if (!Metric) return;
  WriteMetricHeader(*Metric);
  Metric->SetInt("channelid", _Message.Channel);
  Metric->SetInt("ParameterSize", _Message.ValueCount);
  for (INT Index = 0; Index < _Message.ValueCount; ++Index) EncodeMetricParameter(*Metric, _Message, Index);
  mAppender->SaveMetric(Metric);
  // The flush follows the save, so it includes this message's own metric.
  if (IsMetricFlushChannel(_Message.Channel)) mAppender->Flush();
}

void UGloamBroadcastEventMetricReceiver::Tick(FLOAT _DeltaTime) {
  if (mTimedEventPeriod <= 0.f) return;
  mTimedEventCountdown -= _DeltaTime;
  if (mTimedEventCountdown > 0.f) return;
  // A long frame writes one event however many periods it spans. The loop below adds whole periods
  // to the overshoot: with a period of 5, a countdown of -0.2 becomes 4.8.
  if (FMetric* Metric = mAppender ? mAppender->NewMetric("TimedEvent") : nullptr) {
    WriteMetricHeader(*Metric);
    mAppender->SaveMetric(Metric);
  }
  while (mTimedEventCountdown < 0.f) mTimedEventCountdown += mTimedEventPeriod;
}

UBOOL UGloamBroadcastEventMetricReceiver::IsTickable() const {
  return !HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject);
}
