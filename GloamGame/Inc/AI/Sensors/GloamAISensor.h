// Sensors and their configurations: a sensor is the shape through which an NPC notices an actor
// or a point; a configuration holds one and adds what the shape does not know (the sense kind it
// counts as, whether it is on, the distance-to-value curve, its priority, the scale rules) and its
// running state (sensing since which frame, for how long, how much).
#pragma once

#include "Sensors/GloamAISensorMemo.h"
#include "UnMap.h"
#include "UnMatrix.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class AGloamPawn;
class UDistributionFloat;
class UGloamAIReactionRuleSet;
class UGloamAISensorConfig;

// What one actor left in an NPC's senses this frame.
struct FGloamAISensedEntry {
  // Bit k: a configuration of sense kind k sensed the actor.
  DWORD mSenseMask = 0;
  // Sum of the values of every sensing this frame.
  FLOAT mSensedValue = 0.f;
  // Where it was sensed first.
  FVector mPosition;
  FVector mRoomPosition;
  INT mRoomID = -1;
};
DECLARE_STRUCT(FGloamAISensedEntry)

// The actors an NPC sensed this frame, one entry each.
typedef TMap<AActor*, FGloamAISensedEntry> FGloamAISensedActors;

// Adds the actor under the sense kind (taken modulo 32), or adds the kind and the value to its
// entry; the position and room of the first sensing stay.
void AddSensedActor(AActor* _Actor, const FVector& _Point, FLOAT _Value, FGloamAISensedActors& _SensedActors,
                    BYTE _SenseKind);

class UGloamAISensor : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAISensor, UObject, CLASS_Config, GloamGame)

public:
  // Bits of mSensorFlags.
  enum : DWORD {
    bDrawDebug = 1u << 0,
    // Read on the class default object only: the sensor matrix follows the alternative sensor bone.
    bUseAltSensorBone = 1u << 1,
  };
  // The shape's apex in sensor space (x forward, y right, z up).
  FVector mOffset;
  DWORD mSensorFlags = 0;
  // Blue, green, red, alpha, one byte each: the shape's colour while its configuration is not sensing.
  DWORD mDebugColor = 0;

  // The NPC's head orientation at its actor location; its actor matrix when the head matrix is
  // unusable, the identity without an NPC.
  virtual void ComputeSensorMatrix(AGloamPawn* _Npc, FMatrix& _OutMatrix);
  // Whether the point lies in the shape and in sight. A memo the caller keeps across calls saves the
  // inversions of an unchanged matrix.
  virtual UBOOL SensePosition(UGloamAISensorConfig* _Config, AGloamPawn* _Npc, const FMatrix& _Matrix,
                              const FVector& _Position, AActor* _TargetActor, FGloamAISensorMemo* _Memo = nullptr);
  // Tests the targets and records the sensed ones: 2 when one was sensed, 1 when one was tested
  // but none sensed, 0 when none was tested.
  virtual INT Update(FLOAT _DeltaSeconds, AGloamPawn* _Npc, const FMatrix& _Matrix, const TArray<AActor*>& _Targets,
                     FGloamAISensedActors& _SensedActors, UBOOL _bSenseAll, UGloamAISensorConfig* _Config);
  // The value a target sensed at the position adds this frame.
  virtual FLOAT ComputeSensedValue(AGloamPawn* _Npc, UGloamAISensorConfig* _Config, const FMatrix& _Matrix,
                                   const FVector& _Position, FLOAT _DeltaSeconds, FGloamAISensorMemo* _Memo = nullptr);
  // Whether the target is not to be tested at all.
  virtual UBOOL ShouldSkipTarget(AActor* _Target, UGloamAISensorConfig* _Config, UBOOL _bSenseAll, AGloamPawn* _Npc,
                                 const FGloamAISensedActors& _SensedActors);

  UBOOL UsesAltSensorBone() const { return (mSensorFlags & bUseAltSensorBone) != 0; }
};

class UGloamAIVisionSensor : public UGloamAISensor {
  DECLARE_ABSTRACT_CLASS(UGloamAIVisionSensor, UGloamAISensor, CLASS_Config, GloamGame)

public:
  // Bits of mVisionFlags.
  enum : DWORD {
    // The shape also needs a clear sight line.
    bRaycast = 1u << 0,
  };
  DWORD mVisionFlags = 0;

  // The sense gates of sight (hero variants, hidden hero, NPC and container conditions) after the base rule.
  UBOOL ShouldSkipTarget(AActor* _Target, UGloamAISensorConfig* _Config, UBOOL _bSenseAll, AGloamPawn* _Npc,
                         const FGloamAISensedActors& _SensedActors) override;
  // The NPC's eye point; the point stays as the caller filled it while the NPC has none.
  virtual void GetEyePosition(AGloamPawn* _Npc, FVector& _InOutPoint);
};

class UGloamAISensorConfig : public UObject {
  DECLARE_CLASS(UGloamAISensorConfig, UObject, 0, GloamGame)

public:
  // Bits of mConfigFlags.
  enum : DWORD {
    // Running state: the sensor sensed at its last run.
    bSensing = 1u << 0,
    bEnabled = 1u << 1,
    // In container 5: used only while the AI manager's bit 21 is set (without it: only while clear).
    bManagerFlagVariant = 1u << 2,
    // The shapes skip their distance, height and box limits.
    bIgnoreRange = 1u << 3,
    // Used only while bit 7 of the NPC's mNPCFlags is set.
    bNeedsNPCFlag7 = 1u << 4,
  };
  DWORD mConfigFlags = 0;
  // Seconds and sum of the hero's values over the runs that sensed, since sensing began.
  FLOAT mSensedTime = 0.f;
  FLOAT mSensedValue = 0.f;
  // Engine frame counter (low 32 bits) when sensing last began and last ended.
  DWORD mSensingStartFrame = 0;
  DWORD mSensingEndFrame = 0;
  // Owned and freed with the configuration; nothing reads it.
  TArray<BYTE> mConfigData;
  // The bit under which a sensed target is recorded.
  BYTE mSenseKind = 0;
  // The NPC keeps its lists in descending order of it.
  FLOAT mPriority = 0.f;
  // Scale rows by hero activity and distance asked before the NPC's own (may be null).
  UGloamAIReactionRuleSet* mScaleTable = nullptr;
  // Distance in metres to sensed value per second; none: value 0.
  UDistributionFloat* mValueCurve = nullptr;
  UGloamAISensor* mSensor = nullptr;
  // How seriously what this sense perceives is taken (none: the NPC's own database).
  class UGloamAIStimulusDb* mStimulusDb = nullptr;

  UBOOL IsSensing() const { return (mConfigFlags & bSensing) != 0; }
  UBOOL IsEnabled() const { return (mConfigFlags & bEnabled) != 0; }
  UBOOL IsManagerFlagVariant() const { return (mConfigFlags & bManagerFlagVariant) != 0; }
  UBOOL IgnoresRange() const { return (mConfigFlags & bIgnoreRange) != 0; }
  UBOOL NeedsNPCFlag7() const { return (mConfigFlags & bNeedsNPCFlag7) != 0; }
  // The running state after a run of its sensor that answered _Result (see UGloamAISensor::Update),
  // with the hero's entry value of that run (0 without one).
  void UpdateRunningState(INT _Result, FLOAT _HeroValue, FLOAT _DeltaSeconds, DWORD _Frame);
  // The sensing statistics back to 0; flags and sensor stay.
  void ResetStatistics();
};
