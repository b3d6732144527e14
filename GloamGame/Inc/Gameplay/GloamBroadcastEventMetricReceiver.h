// The event-metric telemetry receiver: every bus message it hears becomes an "EventMetric" record
// (where the hero is, the game time, the difficulty, the channel and the message's parameters),
// and every period a "TimedEvent" record with the same header, written through a metric appender.
// The bus's configuration makes it and hands it a JSON text: {"Appender": ..., "TimedEventPeriodMs": n}.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnObject.h"
#include "UnTick.h"

class FMetric;
class UMetricAppenderBase;

class UGloamBroadcastEventMetricReceiver : public UObject, public BroadcastReceiver, public FTickableObject {
  DECLARE_CLASS(UGloamBroadcastEventMetricReceiver, UObject, CLASS_Config, GloamGame)

public:
  // Made by Configure; null until then.
  UMetricAppenderBase* mAppender = nullptr;
  // Seconds between "TimedEvent" records; 0 or less: none.
  FLOAT mTimedEventPeriod = 0.f;
  FLOAT mTimedEventCountdown = 0.f;

  virtual UBOOL HasTimedEvents() const { return mTimedEventPeriod > 0.1f; }

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  // An empty text changes nothing; "Appender" replaces the appender when the factory makes one.
  void Configure(const FString& _Configuration) override;

  // One "TimedEvent" a tick at most, however long the tick.
  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override;

  // "_Zone", the hero's place and rotation, "_GTime" and "Difficulty" (-1 without a game info or
  // difficulty manager).
  static void WriteMetricHeader(FMetric& _Metric);
};
