// Level-of-detail policies: for each possible LOD count of a static mesh, one rule per LOD
// (distance, flags, scale). Designers give distances; the tables are generated from them and
// normalised so that each level keeps only the rules that change something. A policy's category
// byte also picks the engine's default trace-collision usage for the components that use it.
#pragma once

#include "UnObject.h"
#include "UnObjStructs.h"

// Rule flags.
inline constexpr DWORD LODRULE_Enabled = 0x1;
inline constexpr DWORD LODRULE_Marked = 0x2;
inline constexpr DWORD LODRULE_Generated = 0x4;
// Policy options.
inline constexpr DWORD LODPOLICY_ThreeEnabledRules = 0x2;

struct FLODPolicyRule {
  INT Flags = 0;
  FLOAT Distance = 0.f;
  INT Value1 = 4;
  INT Value2 = 1024;
  FLOAT Scale = 1.f;

  bool operator==(const FLODPolicyRule& Other) const {
    return Flags == Other.Flags && Distance == Other.Distance && Value1 == Other.Value1 && Value2 == Other.Value2 &&
           Scale == Other.Scale;
  }
};
DECLARE_STRUCT(FLODPolicyRule)

// Level n (counting from 1) has n rules: one per LOD of a mesh with n LODs.
struct FLODPolicyLevel {
  TArray<FLODPolicyRule> Rules;
  FLOAT Value = 0.f;

  bool operator==(const FLODPolicyLevel& Other) const { return Rules == Other.Rules && Value == Other.Value; }
};
DECLARE_STRUCT(FLODPolicyLevel)

class ULODPolicy : public UObject {
  DECLARE_CLASS(ULODPolicy, UObject, 0, Engine)

public:
  INT Options = 0;
  FLOAT MaxDistanceA = 0.f;
  FLOAT MaxDistanceB = 0.f;
  TArray<FLOAT> DistancesA;
  TArray<FLOAT> DistancesB;
  TArray<FLOAT> DistancesC;
  // 0: the engine's first default trace-collision usage, 2: the second, any other: the third.
  BYTE TraceUsageCategory = 0;
  TArray<FLODPolicyLevel> LevelsA;
  TArray<FLODPolicyLevel> LevelsB;
  TArray<FLODPolicyLevel> EffectiveLevels;

  // Fills Levels from Distances, with MaxDistance appended (made one larger when it equals the
  // last distance) when it is above 1e-8.
  static void GenerateLODPolicyLevels(FLOAT MaxDistance, TArray<FLOAT>& Distances, TArray<FLODPolicyLevel>& Levels);
  // Gives every level n of a table n rules.
  static void CompleteLevels(TArray<FLODPolicyLevel>& Levels);
  // Marks the rules of table A that change nothing and derives the effective table from it.
  void NormalizeLODPolicy();

  // The effective rules for a mesh of NumLODs LODs; null when the policy has no such level.
  const FLODPolicyLevel* GetEffectiveLevel(INT NumLODs) const;

  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
};
