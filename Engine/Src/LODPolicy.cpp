/*
 * Builds and maintains tables of distance rules for mesh levels of detail, and answers which
 * collision a trace should use on a mesh. Tables are indexed by LOD count less one. They are
 * generated from distance lists when both are empty at load, padded to full length, then
 * normalized into EffectiveLevels, the table GetEffectiveLevel reads. Editing a property repeats
 * the padding and normalizing and reattaches the mesh components that use the policy.
 */
#include "LODPolicy.h"

#include "TraceCollisionMeshUsage.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_STRUCT(FLODPolicyRule, Engine) {
  PROPERTY(Flags);
  PROPERTY(Distance);
  PROPERTY(Value1);
  PROPERTY(Value2);
  PROPERTY(Scale);
}

IMPLEMENT_STRUCT(FLODPolicyLevel, Engine) {
  PROPERTY(Rules);
  PROPERTY(Value);
}

IMPLEMENT_CLASS(ULODPolicy) {
  PROPERTY(Options, CPF_Edit);
  PROPERTY(MaxDistanceA, CPF_Edit);
  PROPERTY(MaxDistanceB, CPF_Edit);
  PROPERTY(DistancesA, CPF_Edit);
  PROPERTY(DistancesB, CPF_Edit);
  PROPERTY(DistancesC, CPF_Edit);
  PROPERTY(TraceUsageCategory, CPF_Edit);
  PROPERTY(LevelsA, CPF_Edit);
  PROPERTY(LevelsB, CPF_Edit);
  PROPERTY(EffectiveLevels);
}

namespace {

FLODPolicyRule MakeRule(INT Flags, FLOAT Distance, FLOAT Scale) {
  FLODPolicyRule Rule;
  Rule.Flags = Flags;
  Rule.Distance = Distance;
  Rule.Scale = Scale;
  return Rule;
}

}  // namespace

// Makes one level per distance, where level n has n rules, the last rule reaches the greatest
// listed distance and each scale is half the one before. Distances 100 and 200 with a maximum of
// 500 give {500}, {100, 500} and {100, 200, 500}, with scales 1, 0.5 and 0.25. The maximum is
// appended to the caller's own list.
void ULODPolicy::GenerateLODPolicyLevels(FLOAT MaxDistance, TArray<FLOAT>& Distances, TArray<FLODPolicyLevel>& Levels) {
  if (MaxDistance > 1e-8f) {
    // Keeps the appended entry distinct from the last one: 500 after 500 becomes 501, so the test
    // for equal neighbours below does not disable a rule.
    if (Distances.Num() > 0 && Distances.Last() == MaxDistance) MaxDistance += 1.f;
    Distances.AddItem(MaxDistance);
  }
  Levels.Empty(Distances.Num());
  for (INT n = 1; n <= Distances.Num(); ++n) {
    FLODPolicyLevel& Level = Levels[Levels.AddItem(FLODPolicyLevel())];
    Level.Value = 0.f;
    FLOAT Scale = 1.f;
    for (INT k = 0; k < n; ++k, Scale *= 0.5f) {
      const FLOAT Distance = k == n - 1 ? Distances.Last() : Distances[k];
      Level.Rules.AddItem(MakeRule(LODRULE_Enabled | LODRULE_Generated, Distance, Scale));
      // Of two equal neighbouring distances, the earlier rule is switched off, since it would
      // cover no range of its own.
      if (k > 0 && Distances[k] == Distances[k - 1]) Level.Rules[k - 1].Flags &= ~LODRULE_Enabled;
    }
  }
}

void ULODPolicy::CompleteLevels(TArray<FLODPolicyLevel>& Levels) {
  for (INT i = 0; i < Levels.Num(); ++i) {
    // The level at index i serves i + 1 LODs and so needs at least that many rules. Extra rules
    // are left alone.
    while (Levels[i].Rules.Num() < i + 1) {
      Levels[i].Rules.AddItem(MakeRule(LODRULE_Enabled | LODRULE_Generated, 0.f, 1.f));
    }
  }
}

// Settles which rules are marked, then derives EffectiveLevels from LevelsA. Marked rules are
// dropped there, and the rules before them take over their distance. LevelsA itself keeps its
// enabled flags and distances.
void ULODPolicy::NormalizeLODPolicy() {
  for (FLODPolicyLevel& Level : LevelsB) {
    for (FLODPolicyRule& Rule : Level.Rules) Rule.Flags &= ~LODRULE_Marked;
  }
  // On the first run every rule is marked, which leaves no enabled rule unmarked and so makes the
  // loop below choose the marks afresh. Later runs keep existing marks.
  if (EffectiveLevels.Num() == 0) {
    for (FLODPolicyLevel& Level : LevelsA) {
      for (FLODPolicyRule& Rule : Level.Rules) Rule.Flags |= LODRULE_Marked;
    }
  }
  const INT Needed = (Options & LODPOLICY_ThreeEnabledRules) ? 3 : 2;
  for (FLODPolicyLevel& Level : LevelsA) {
    INT Enabled = 0, EnabledUnmarked = 0;
    for (FLODPolicyRule& Rule : Level.Rules) {
      if (!(Rule.Flags & LODRULE_Enabled)) {
        Rule.Flags |= LODRULE_Marked;
        continue;
      }
      ++Enabled;
      if (!(Rule.Flags & LODRULE_Marked)) ++EnabledUnmarked;
    }
    // Marks are chosen only where nothing enabled would survive. With Needed at 2, three enabled
    // rules have the first marked and the other two kept; a single enabled rule stays unmarked.
    if (EnabledUnmarked > 0) continue;
    UBOOL bFirst = TRUE;
    for (FLODPolicyRule& Rule : Level.Rules) {
      if (!(Rule.Flags & LODRULE_Enabled)) continue;
      if (Enabled >= Needed && bFirst) {
        Rule.Flags |= LODRULE_Marked;
      } else {
        Rule.Flags &= ~LODRULE_Marked;
      }
      bFirst = FALSE;
    }
  }
  EffectiveLevels = LevelsA;
  for (FLODPolicyLevel& Level : EffectiveLevels) {
    for (INT r = 0; r < Level.Rules.Num(); ++r) {
      FLODPolicyRule& Rule = Level.Rules[r];
      if (Rule.Flags & LODRULE_Marked) {
        Rule.Flags &= ~LODRULE_Enabled;
        continue;
      }
      // Works only in ascending order: a later marked rule still has its enabled flag, which is
      // cleared when r reaches it. Given 100 unmarked and 200 marked, the first rule becomes 200
      // and the second is disabled.
      for (INT Later = Level.Rules.Num() - 1; Later > r; --Later) {
        const DWORD Both = LODRULE_Enabled | LODRULE_Marked;
        if ((Level.Rules[Later].Flags & Both) == Both) {
          Rule.Distance = Level.Rules[Later].Distance;
          break;
        }
      }
    }
  }
}

const FLODPolicyLevel* ULODPolicy::GetEffectiveLevel(INT NumLODs) const {
  // Three LODs read index 2; zero or a count beyond the table gives null. The pointer lasts until
  // the next normalizing replaces the table.
  return EffectiveLevels.IsValidIndex(NumLODs - 1) ? &EffectiveLevels[NumLODs - 1] : nullptr;
}

void ULODPolicy::PostLoad() {
  Super::PostLoad();
  // Cooked content carries its tables as they were made.
  if (GUseSeekFreeLoading) return;
  if (LevelsA.Num() == 0 && LevelsB.Num() == 0) {
    GenerateLODPolicyLevels(MaxDistanceA, DistancesA, LevelsA);
    GenerateLODPolicyLevels(MaxDistanceB, DistancesB, LevelsB);
    MarkPackageDirty();
  }
  CompleteLevels(LevelsA);
  CompleteLevels(LevelsB);
  NormalizeLODPolicy();
}

void ULODPolicy::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  if (PropertyChangedEvent.Property) {
    // An edited LevelsA sets the length: missing levels of LevelsB are copied from it and surplus
    // ones cut. An empty LevelsB is not filled.
    if (LevelsB.Num() > 0 && LevelsB.Num() != LevelsA.Num()) {
      if (LevelsB.Num() < LevelsA.Num()) {
        for (INT i = LevelsB.Num(); i < LevelsA.Num(); ++i) LevelsB.AddItem(LevelsA[i]);
      } else {
        LevelsB.Remove(LevelsA.Num(), LevelsB.Num() - LevelsA.Num());
      }
    }
    CompleteLevels(LevelsA);
    CompleteLevels(LevelsB);
    NormalizeLODPolicy();
    // The components that use the policy take up its new rules.
    for (TObjectIterator<UStaticMeshComponent> It; It; ++It) {
      UStaticMeshComponent* Component = *It;
      const UBOOL bUses = Component->mLODPolicy == this || (Component->StaticMesh && Component->StaticMesh->LODPolicy == this);
      if (bUses && Component->IsAttached()) Component->BeginDeferredReattach();
    }
  }
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

IMPLEMENT_CLASS(UTraceCollisionMeshUsage) { PROPERTY(Usage, CPF_Edit); }

UTraceCollisionMeshUsage::UTraceCollisionMeshUsage() {
  for (BYTE& Answer : Usage) Answer = COLLISIONRESPONSE_Default;
}

// TRUE means the question is settled, FALSE that the caller's own choice stands. The outputs
// change only for an explicit ignore, simple or complex answer.
UBOOL UTraceCollisionMeshUsage::Lookup(const UTraceCollisionMeshUsage* UsageObject, INT TracePurpose,
                                       UBOOL& bInOutSimple, UBOOL& bOutIgnore) {
  if (!UsageObject) return FALSE;
  // Both range tests must come before the array is indexed. A purpose past the last channel counts
  // as settled with the outputs untouched.
  if (TracePurpose >= COLLISIONCHANNEL_Num) return TRUE;
  if (TracePurpose < 0) return FALSE;
  switch (UsageObject->Usage[TracePurpose]) {
    case COLLISIONRESPONSE_Ignore: bOutIgnore = TRUE; bInOutSimple = FALSE; return TRUE;
    case COLLISIONRESPONSE_Simple: bInOutSimple = TRUE; bOutIgnore = FALSE; return TRUE;
    case COLLISIONRESPONSE_Complex: bInOutSimple = FALSE; bOutIgnore = FALSE; return TRUE;
    default: return FALSE;
  }
}
