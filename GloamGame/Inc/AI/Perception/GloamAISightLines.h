// Sight lines: what a vision shape's clear line of sight means. A line is traced over the NPC's
// sight channels with one of three hit filters; besides world geometry, localized smoke and fog
// thick enough along the line and element interaction volumes of the blocking kind hide a target.
#pragma once

#include "CollisionQuery.h"
#include "UnVector.h"

class AActor;
class AGloamPawn;
class UGloamAISensor;

// Which hits of a sight-line trace may block it. Triggers and hero-only blocking volumes never do.
enum class EGloamSightLineFilter : BYTE {
  // Anything but the NPC and the target.
  IgnoreNPCAndTarget,
  // Anything but the target and NPC pawns (while the NPC chases).
  IgnoreTargetAndNPCs,
  // Everything but the NPC is gathered: blocked unless the nearest hit is the target itself.
  IgnoreNPCGatherAll,
};

// The channels the sensor's sight lines are traced over for the NPC: an NPC pawn's current mask
// (GetVisionRaycastFlags), else, and without an NPC, both sight channel sets.
DWORD GetSensorRaycastChannels(const UGloamAISensor* _Sensor, AActor* _Npc);

// Whether a line trace from _Start to _End over _Channels finds a blocking hit under the filter.
// The hit lists live on the thread's memory stack until the call returns.
UBOOL IsSightLineTraceBlocked(const FVector& _Start, const FVector& _End, DWORD _Channels,
                              EGloamSightLineFilter _Filter, AActor* _Npc, AActor* _Target);

// Whether clouds or element interaction volumes between the two points hide one from the other:
// a cloud of the running game's element interaction manager whose opacity along the segment is
// above AGloamLocalizedCloud::SightStopOpacity, or an element interaction volume of kind 2 on it.
UBOOL IsSightLineBlocked(const FVector& _A, const FVector& _B);

// How many sight-line traces this thread has made (IsSightLineTraceBlocked calls): what a frame of
// perception costs in traces.
QWORD GetSightLineTraceCount();
