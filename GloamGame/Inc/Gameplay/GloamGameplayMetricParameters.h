// Gameplay metrics' encoding of a bus message's parameters: each parameter i becomes fields named
// "parameter_<i>_<prefix><tag>" of a metric record; an object expands into its name and class and,
// for an actor or an objective, its state. Every consumer of the telemetry reads these keys.
#pragma once

#include "CoreTypes.h"

class AActor;
class FMetric;
class UGloamObjectiveBase;
class UObject;
struct FBroadcastMessage;

// The longest key and name text written; longer ones are cut.
inline constexpr INT METRICPARAM_MaxKeyLength = 127;
inline constexpr INT METRICPARAM_MaxNameLength = 1023;

void EncodeMetricParameter(FMetric& _Record, const FBroadcastMessage& _Message, INT _Index);
void EncodeMetricObject(FMetric& _Record, const UObject* _Object, INT _Index);
void EncodeMetricActor(FMetric& _Record, const AActor* _Actor, INT _Index);
void EncodeMetricObjective(FMetric& _Record, const UGloamObjectiveBase* _Objective, INT _Index);

// The NPC type names of the telemetry ("Unarmed", ...; "Civilian", ...); "" outside the tables.
const ANSICHAR* GetNPCMainTypeName(INT _Type);
const ANSICHAR* GetNPCSubTypeName(INT _Type);
// The objective state names ("Active" to "Invalid"); "" outside the table.
const ANSICHAR* GetObjectiveStateName(INT _State);
