// The standard telemetry receiver: gameplay messages of the bus become named metric records that
// describe the game at that moment (where the hero is, his progress, gold and health, and what the
// message was about), stored in a metric appender. The bus's configuration makes it and hands it
// its appender's description.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnObject.h"

class AGloamPawn_NPC;
class FMetric;
class UMetricAppenderBase;
struct FGloamStatsRecord;
class IOnlinePlayerStatistics;

class UGloamStandardMetricReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UGloamStandardMetricReceiver, UObject, CLASS_Config, GloamGame)

public:
  // Made by Configure; not owned.
  UMetricAppenderBase* mAppender = nullptr;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  // A JSON text whose "Appender" member describes the appender; anything else keeps the one held.
  void Configure(const FString& _Configuration) override;

  // The zone the metrics name: the world's title, else its map package; empty without a world.
  static const ANSICHAR* GetZoneName();

private:
  // Builds the metric of the message into the record; FALSE when the message builds none.
  UBOOL BuildMetric(const FBroadcastMessage& _Message);
  FMetric* NewMetric(const ANSICHAR* _Name);
  void WriteCommonFields(FMetric& _Metric);
  static void WriteNPCFields(FMetric& _Metric, const AGloamPawn_NPC* _NPC);
  static void WriteGoalStatistics(FMetric& _Metric);
};

// The fields every gameplay metric starts with: the zone, the hero's place and rotation, the
// world's time ("_Zone", "_x", "_y", "_z", "pitch", "yaw", "roll", "_GTime").
void WriteMetricPlaceFields(FMetric& _Metric);
// A checkpoint message (system 3, component 2): the telemetry receivers flush their appenders.
UBOOL IsMetricFlushChannel(INT _Channel);

// The statistics record's counters as the online player statistics name them, in their order.
void AddStatsRecordToPlayerStats(IOnlinePlayerStatistics& _Stats, const FGloamStatsRecord& _Record);
