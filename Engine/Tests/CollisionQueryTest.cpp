/*
 * Runs collision queries against a small built level: a query is either gathered into an array of
 * hits, sorted by time if it has a path, or walked hit by hit through an iterator, and the tests
 * hold the two against each other. Tests that need a world share a fixture with a floor, whose
 * hits carry no component. Others check the parts underneath, such as flag mapping, LOD rules,
 * usage answers, hit repair and convex shapes. The later tests drive the world's own checks, which
 * return TRUE when the way is clear, whereas a gather returns TRUE when something was hit.
 */
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "LODPolicy.h"
#include "PhysicsObject.h"
#include "TestLevelBuilder.h"
#include "TraceCollisionMeshUsage.h"
#include "UnCoreGlobals.h"
#include "UnObjArchive.h"
#include "UnEngine.h"
#include "UnPawn.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Each pair is checked alone in both directions and then all pairs together, so that a channel
// setting a neighbour's flag would show. The low five channels share their bit with the flag; the
// others are moved, 0x20 to 0x80 for instance.
TEST(CollisionChannelTest, EachChannelMapsToItsTraceFlagAndBack) {
  const struct {
    DWORD Channel;
    DWORD TraceFlag;
  } Table[] = {{0x1, 0x1},       {0x2, 0x2},         {0x4, 0x4},       {0x8, 0x8},          {0x10, 0x10},
               {0x20, 0x80},     {0x40, 0x2000},     {0x80, 0x8000},   {0x100, 0x1000000},  {0x200, 0x20000},
               {0x400, 0x800000}, {0x1000, 0x2000000}, {0x2000, 0x4000000}};
  DWORD AllChannels = 0, AllFlags = 0;
  for (const auto& Row : Table) {
    EXPECT_EQ(MapCollisionChannelsToTraceFlags(Row.Channel), Row.TraceFlag) << std::hex << Row.Channel;
    EXPECT_EQ(MapTraceFlagsToCollisionChannels(Row.TraceFlag), Row.Channel) << std::hex << Row.TraceFlag;
    AllChannels |= Row.Channel;
    AllFlags |= Row.TraceFlag;
  }
  EXPECT_EQ(MapCollisionChannelsToTraceFlags(AllChannels), AllFlags);
  EXPECT_EQ(MapTraceFlagsToCollisionChannels(AllFlags), AllChannels);
  // Channel 0x800 is not defined, and engine flags without a channel map to none.
  EXPECT_EQ(MapCollisionChannelsToTraceFlags(0x800), 0u);
  EXPECT_EQ(MapTraceFlagsToCollisionChannels(TRACE_Blocking | TRACE_ShadowCast | TRACE_Accurate), 0u);
  // 0x477 is 0x400, 0x40, 0x20, 0x10, 0x4, 0x2 and 0x1. The first three become 0x800000, 0x2000
  // and 0x80, the rest stay 0x17, which adds up to 0x802097. The query adds TRACE_Accurate on its
  // own, since no channel stands for it.
  EXPECT_EQ(FCollisionQuery::Line(FVector(), FVector(), 0x477).GetTraceFlags(), 0x802097u | TRACE_Accurate);
}

TEST(LODPolicyTest, GeneratedLevelsFollowTheDistances) {
  struct FExpectLevel {
    std::vector<FLOAT> Distances;
    std::vector<INT> Flags;
  };
  // Two distances and a maximum give three levels, and level n holds the first n - 1 distances
  // followed by the maximum. A maximum of 500 that does not lie beyond the last distance is raised
  // to 501. Where a distance equals the next one given, its rule loses the lowest flag bit, 5
  // becoming 4, even in a level that does not hold the second of the pair.
  const struct {
    std::vector<FLOAT> Distances;
    FLOAT Max;
    std::vector<FExpectLevel> Levels;
  } Cases[] = {
      {{500, 1000}, 2000, {{{2000}, {5}}, {{500, 2000}, {5, 5}}, {{500, 1000, 2000}, {5, 5, 5}}}},
      {{500}, 500, {{{501}, {5}}, {{500, 501}, {5, 5}}}},
      {{500, 500}, 800, {{{800}, {5}}, {{500, 800}, {4, 5}}, {{500, 500, 800}, {4, 5, 5}}}},
      // A maximum of 1e-8 or less adds nothing.
      {{300}, 0, {{{300}, {5}}}},
  };
  for (const auto& Case : Cases) {
    TArray<FLOAT> Distances;
    for (FLOAT D : Case.Distances) Distances.AddItem(D);
    TArray<FLODPolicyLevel> Levels;
    ULODPolicy::GenerateLODPolicyLevels(Case.Max, Distances, Levels);
    ASSERT_EQ(Levels.Num(), (INT)Case.Levels.size()) << Case.Max;
    for (INT n = 0; n < Levels.Num(); ++n) {
      ASSERT_EQ(Levels[n].Rules.Num(), n + 1);
      for (INT k = 0; k <= n; ++k) {
        const FLODPolicyRule& Rule = Levels[n].Rules[k];
        EXPECT_EQ(Rule.Distance, Case.Levels[n].Distances[k]) << "level " << n + 1 << " rule " << k;
        EXPECT_EQ(Rule.Flags, Case.Levels[n].Flags[k]) << "level " << n + 1 << " rule " << k;
        // Each further rule halves the scale: 1, 0.5, 0.25. Powers of two are exact in a float, so
        // plain equality holds.
        EXPECT_EQ(Rule.Scale, 1.f / (FLOAT)(1 << k));
        EXPECT_EQ(Rule.Value1, 4);
        EXPECT_EQ(Rule.Value2, 1024);
      }
    }
  }
}

TEST(LODPolicyTest, NormalisationKeepsTheRulesThatChangeSomething) {
  ULODPolicy* Policy = ConstructObject<ULODPolicy>();
  Policy->MaxDistanceA = 2000.f;
  Policy->DistancesA.AddItem(500.f);
  Policy->DistancesA.AddItem(1000.f);
  // Seek-free loading is switched off for PostLoad alone and restored before the first ASSERT,
  // which could otherwise leave the test with the global still changed.
  const UBOOL bSavedSeekFree = GUseSeekFreeLoading;
  GUseSeekFreeLoading = FALSE;
  Policy->PostLoad();
  GUseSeekFreeLoading = bSavedSeekFree;
  ASSERT_EQ(Policy->EffectiveLevels.Num(), 3);
  // Level 2 starts wholly marked: its first enabled rule keeps the mark (and is turned off in the
  // effective table, taking no distance); the later one loses it and stays.
  const FLODPolicyLevel& Level2 = Policy->EffectiveLevels[1];
  EXPECT_EQ(Level2.Rules[0].Flags, LODRULE_Marked | LODRULE_Generated);
  EXPECT_EQ(Level2.Rules[1].Flags, LODRULE_Enabled | LODRULE_Generated);
  // With one enabled rule nothing stays marked.
  EXPECT_EQ(Policy->EffectiveLevels[0].Rules[0].Flags, LODRULE_Enabled | LODRULE_Generated);
  // Levels are counted from 1: level 3 is index 2, and 4 lies past the end and gives null.
  EXPECT_EQ(Policy->GetEffectiveLevel(3), &Policy->EffectiveLevels[2]);
  EXPECT_EQ(Policy->GetEffectiveLevel(4), nullptr);
}

TEST(TraceCollisionMeshUsageTest, AnswersByPurpose) {
  UTraceCollisionMeshUsage* Usage = ConstructObject<UTraceCollisionMeshUsage>();
  Usage->Usage[1] = COLLISIONRESPONSE_Ignore;
  Usage->Usage[2] = COLLISIONRESPONSE_Simple;
  Usage->Usage[3] = COLLISIONRESPONSE_Complex;
  // None of the responses set above, so Lookup has to report that it has no answer, as it does for
  // slot 0, which is left as constructed.
  Usage->Usage[4] = 7;
  const struct {
    INT Purpose;
    UBOOL bAnswered, bSimple, bIgnore;
  } Cases[] = {
      {1, TRUE, FALSE, TRUE}, {2, TRUE, TRUE, FALSE}, {3, TRUE, FALSE, FALSE},
      // No answer, and purposes of 16 or more answer without changing anything.
      {4, FALSE, 2, 2},       {0, FALSE, 2, 2},       {16, TRUE, 2, 2},
  };
  for (const auto& Case : Cases) {
    // 2 is neither TRUE nor FALSE, so an output that Lookup leaves alone is still 2 afterwards.
    // For purpose 16 the call returns TRUE yet writes nothing, and a caller keeps the defaults it
    // passed in.
    UBOOL bSimple = 2, bIgnore = 2;
    EXPECT_EQ(UTraceCollisionMeshUsage::Lookup(Usage, Case.Purpose, bSimple, bIgnore), Case.bAnswered) << Case.Purpose;
    EXPECT_EQ(bSimple, Case.bSimple) << Case.Purpose;
    EXPECT_EQ(bIgnore, Case.bIgnore) << Case.Purpose;
  }
}

// A level with a floor slab, and static meshes standing on it.
class CollisionQueryTest : public testing::Test {
protected:
  // The slab's top lies at z 0, so a box whose minimum z is 0 stands on it, and a shape over the
  // slab that reaches below 0 touches it.
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
  }

  // A mesh box with simple collision (a body set-up of the same box) and triangles.
  AStaticMeshActor* SpawnMeshBox(const FBox& Box) { return Level.SpawnStaticMeshBox(Box); }

  // Reduces hits to their components so that one comparison covers count, order and identity. A
  // hit on world geometry appears as null.
  static std::vector<const UPrimitiveComponent*> Components(const TArray<FCollisionQueryHit>& Hits) {
    std::vector<const UPrimitiveComponent*> Out;
    for (const FCollisionQueryHit& Hit : Hits) Out.push_back(Hit.Component);
    return Out;
  }

  FTestLevelBuilder Level;
  // Gives back what a test took from the main thread's memory stack, such as the hit lists of
  // MultiLineCheck, when the fixture goes. Pointers into that stack must not outlive the test.
  FMemMark Mark{GMainThreadMemStack};
};

TEST_F(CollisionQueryTest, WorldGeometryAnswersOnlyTheWorldChannel) {
  AStaticMeshActor* Box = SpawnMeshBox(FBox(FVector(100, -50, 0), FVector(200, 50, 100)));
  // The line sinks by 100 over 400. It meets the box's face at x 100 after a quarter of its
  // length, at height 25, and reaches height 0 at x 200, half way.
  const FVector Start(0, 0, 50), End(400, 0, -50);
  TArray<FCollisionQueryHit> Hits;
  // GCC_Blocking leaves the floor out although the line runs through it; the world channel has to
  // be asked for.
  ASSERT_TRUE(FCollisionQuery::GatherHits(FCollisionQuery::Line(Start, End, GCC_Blocking), nullptr, Hits));
  EXPECT_EQ(Components(Hits), std::vector<const UPrimitiveComponent*>{Box->StaticMeshComponent});
  EXPECT_EQ(Hits[0].PhysicsObject, Box->StaticMeshComponent->PeekPhysicsObject());

  ASSERT_TRUE(FCollisionQuery::GatherHits(FCollisionQuery::Line(Start, End, GCC_BlockingAndWorld), nullptr, Hits));
  ASSERT_EQ(Hits.Num(), 2);
  // Sorted by time: the box comes first, then the floor, which has no component or record.
  EXPECT_EQ(Hits[0].Component, Box->StaticMeshComponent);
  EXPECT_EQ(Hits[1].Component, nullptr);
  EXPECT_EQ(Hits[1].PhysicsObject, nullptr);
  EXPECT_EQ(Hits[1].Level, Level.GetLevel());
  EXPECT_LT(Hits[0].Time, Hits[1].Time);
  FCheckResult Result;
  // A hit without a component still has to name an actor in a check result, and the world info
  // takes that place.
  Hits[1].ToCheckResult(Result);
  EXPECT_EQ(Result.Actor, (AActor*)Level.GetWorldInfo());
  Hits[0].ToCheckResult(Result);
  EXPECT_EQ(Result.Actor, Box);

  // A world without levels skips the world-geometry stage.
  UWorld* World = Level.GetWorld();
  // A copy of the array, put back at the end so that the world is whole again when the fixture
  // takes it down.
  const TArray<ULevel*> Levels = World->Levels;
  World->Levels.Empty();
  FCollisionQueryIterator* Iterator =
      FCollisionQuery::CreateIterator(FCollisionQuery::Line(Start, End, GCC_BlockingAndWorld));
  FCollisionQueryHit Hit;
  ASSERT_TRUE(Iterator->Next(Hit));
  EXPECT_EQ(Hit.Component, Box->StaticMeshComponent);
  EXPECT_FALSE(Iterator->Next(Hit));
  World->Levels = Levels;
}

TEST_F(CollisionQueryTest, OnlyKindsWithAPathAreSortedAndTheIteratorMatchesGatherHits) {
  // Three boxes along X, added far to near, so the gather order differs from the time order.
  std::vector<AStaticMeshActor*> Boxes;
  for (FLOAT X : {700.f, 400.f, 100.f}) Boxes.push_back(SpawnMeshBox(FBox(FVector(X, -40, 0), FVector(X + 80, 40, 80))));
  // A flat disc, with a half height of 0, for the sweep. Big is centred among the boxes and
  // reaches from z -20 to 100, so it overlaps the floor as well.
  FGJKGeomExtentCylinder Disc(FVector(), 20.f, 0.f);
  FGJKGeomExtentCylinder Big(FVector(450, 0, 40), 600.f, 60.f);
  const struct {
    FCollisionQuery Query;
    UBOOL bSorted;
  } Cases[] = {
      {FCollisionQuery::Line(FVector(0, 0, 40), FVector(900, 0, 40), GCC_BlockingAndWorld), TRUE},
      {FCollisionQuery::SweptBox(FVector(0, 0, 40), FVector(900, 0, 40), FVector(10, 10, 10), GCC_BlockingAndWorld),
       TRUE},
      {FCollisionQuery::ShapeSweep(FVector(0, 0, 40), FVector(900, 0, 40), Disc, GCC_BlockingAndWorld), TRUE},
      {FCollisionQuery::Box(FVector(450, 0, 40), FVector(600, 60, 60), GCC_BlockingAndWorld), FALSE},
      {FCollisionQuery::ShapeOverlap(Big, GCC_BlockingAndWorld), FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE((INT)Case.Query.Kind);
    EXPECT_EQ(Case.Query.bSort, Case.bSorted);
    TArray<FCollisionQueryHit> Hits;
    // The paths run level at height 40 and the thickest swept shape reaches down to 30, so the
    // sweeps do not touch the floor. The two overlaps go down to -20 and find it as a fourth hit.
    ASSERT_TRUE(FCollisionQuery::GatherHits(Case.Query, nullptr, Hits));
    // The three boxes and the floor (the overlaps reach into it).
    ASSERT_EQ(Hits.Num(), Case.bSorted ? 3 : 4);
    if (Case.bSorted) {
      EXPECT_EQ(Components(Hits), (std::vector<const UPrimitiveComponent*>{
                                      Boxes[2]->StaticMeshComponent, Boxes[1]->StaticMeshComponent,
                                      Boxes[0]->StaticMeshComponent}));
      EXPECT_TRUE(std::is_sorted(Hits.GetData(), Hits.GetData() + Hits.Num(), CompareHitTime));
    } else {
      EXPECT_EQ(Components(Hits), (std::vector<const UPrimitiveComponent*>{
                                      nullptr, Boxes[0]->StaticMeshComponent, Boxes[1]->StaticMeshComponent,
                                      Boxes[2]->StaticMeshComponent}));
    }
    // The iterator: world hits first, then gather order, never sorted.
    FCollisionQueryIterator* Iterator = FCollisionQuery::CreateIterator(Case.Query);
    ASSERT_NE(Iterator, nullptr);
    std::vector<const UPrimitiveComponent*> Walked;
    FCollisionQueryHit Hit;
    while (Iterator->Next(Hit)) Walked.push_back(Hit.Component);
    std::vector<const UPrimitiveComponent*> Expected = Components(Hits);
    auto WorldFirst = [](const UPrimitiveComponent* A, const UPrimitiveComponent* B) { return !A && B; };
    // The iterator does not sort, so its expected order is rebuilt from the gathered hits: world
    // hits are moved to the front, and for queries with a path the boxes, sorted near to far, are
    // reversed into the order in which they were added.
    std::stable_sort(Expected.begin(), Expected.end(), WorldFirst);
    if (Case.bSorted) std::reverse(Expected.begin() + (Expected[0] ? 0 : 1), Expected.end());
    EXPECT_EQ(Walked, Expected);
  }
  FCollisionQuery Invalid = FCollisionQuery::Line(FVector(), FVector(1, 0, 0), GCC_Blocking);
  // CQK_MAX is not one of the real kinds, and both lookups answer it with null instead of an
  // iterator or a gather.
  Invalid.Kind = CQK_MAX;
  EXPECT_EQ(FCollisionQuery::CreateIterator(Invalid), nullptr);
  EXPECT_EQ(FCollisionQuery::GetGather(Invalid), nullptr);
}

TEST_F(CollisionQueryTest, ABatchFilterThatRejectsEverythingLeavesTheWorldHits) {
  SpawnMeshBox(FBox(FVector(100, -50, 0), FVector(200, 50, 100)));
  struct FRejectAll : FCollisionQueryFilter {
    // Accept is asked about elements of the collision hash. World geometry is not among them, so
    // the floor stays even under a filter that refuses everything.
    UBOOL Accept(const FCollisionHashElement&, DWORD) const override { return FALSE; }
  } RejectAll;
  TArray<FCollisionQueryHit> Hits;
  ASSERT_TRUE(FCollisionQuery::GatherHits(
      FCollisionQuery::Line(FVector(0, 0, 50), FVector(400, 0, -50), GCC_BlockingAndWorld), &RejectAll, Hits));
  EXPECT_EQ(Components(Hits), std::vector<const UPrimitiveComponent*>{nullptr});
  // The same through the iterator's filter.
  FCollisionQueryIterator* Iterator =
      FCollisionQuery::CreateIterator(FCollisionQuery::Line(FVector(0, 0, 50), FVector(400, 0, 50), GCC_Blocking));
  Iterator->Filter = &RejectAll;
  FCollisionQueryHit Hit;
  // This line is level and asks for no world geometry, so with the box refused there is nothing
  // left and the first Next already fails.
  EXPECT_FALSE(Iterator->Next(Hit));
}

TEST_F(CollisionQueryTest, MeshCollisionChoice) {
  AStaticMeshActor* Actor = SpawnMeshBox(FBox(FVector(100, -50, 0), FVector(200, 50, 100)));
  UStaticMeshComponent* Component = Actor->StaticMeshComponent;
  UStaticMesh* Mesh = Component->StaticMesh;
  // Two sources of usage answers: one for the mesh and one for the engine's defaults. The second
  // is rooted because a plain pointer is all that holds it until it joins an engine's list.
  UTraceCollisionMeshUsage* MeshUsage = ConstructObject<UTraceCollisionMeshUsage>(Mesh);
  UTraceCollisionMeshUsage* EngineDefault = ConstructObject<UTraceCollisionMeshUsage>();
  EngineDefault->AddToRoot();
  UEngine* const SavedEngine = GEngine;
  FGJKGeomExtentCylinder Disc(FVector(150, 0, 50), 10.f, 0.f);
  const FVector A(0, 0, 50), B(300, 0, 50), Zero, Half(5, 5, 5);
  // Results of ChooseMeshCollision. Simple and Complex serve as usage answers in the table too;
  // NoAnswer is none of the responses, so the choice passes on to the next source.
  enum { None = 0, Simple = 1, Complex = 2, NoAnswer = 0xFF };
  // The choice goes through stages. The component's own answer comes first, then the mesh's usage,
  // then the mesh's flags: a line or a box of size zero follows the line flag, a box with a size
  // and a swept box the box flag, and a shape overlap is simple even with both flags off.
  // GCC_ComplexCollision overrides a set line flag. The record's bits can then forbid the outcome,
  // which gives None and not the other kind.
  const struct {
    const char* Name;
    FCollisionQuery Query;
    UBOOL bSimpleLine, bSimpleBox;
    BYTE MeshAnswer;     // the mesh's usage for purpose 3
    BYTE ComponentAnswer;  // the component's own
    DWORD ClearRecordBits;
    INT Expected;
  } Cases[] = {
      {"line simple", FCollisionQuery::Line(A, B, GCC_Blocking, 0, 3), TRUE, TRUE, NoAnswer, NoAnswer, 0, Simple},
      {"line complex", FCollisionQuery::Line(A, B, GCC_Blocking, 0, 3), FALSE, TRUE, NoAnswer, NoAnswer, 0, Complex},
      {"line forced complex", FCollisionQuery::Line(A, B, GCC_Blocking | GCC_ComplexCollision, 0, 3), TRUE, TRUE,
       NoAnswer, NoAnswer, 0, Complex},
      {"box", FCollisionQuery::Box(A, Half, GCC_Blocking, 0, 3), FALSE, TRUE, NoAnswer, NoAnswer, 0, Simple},
      {"zero box, box flag only", FCollisionQuery::Box(A, Zero, GCC_Blocking, 0, 3), FALSE, TRUE, NoAnswer, NoAnswer,
       0, Complex},
      {"zero box, line flag", FCollisionQuery::Box(A, Zero, GCC_Blocking, 0, 3), TRUE, FALSE, NoAnswer, NoAnswer, 0,
       Simple},
      {"swept box", FCollisionQuery::SweptBox(A, B, Half, GCC_Blocking, 0, 3), TRUE, FALSE, NoAnswer, NoAnswer, 0,
       Complex},
      {"shape overlap", FCollisionQuery::ShapeOverlap(Disc, GCC_Blocking, 0, 3), FALSE, FALSE, NoAnswer, NoAnswer, 0,
       Simple},
      {"mesh usage complex", FCollisionQuery::Line(A, B, GCC_Blocking, 0, 3), TRUE, TRUE, Complex, NoAnswer, 0,
       Complex},
      {"mesh usage ignore", FCollisionQuery::Line(A, B, GCC_Blocking, 0, 3), TRUE, TRUE, COLLISIONRESPONSE_Ignore, NoAnswer, 0, None},
      {"component answer first", FCollisionQuery::Line(A, B, GCC_Blocking, 0, 3), TRUE, TRUE, COLLISIONRESPONSE_Ignore, Simple, 0,
       Simple},
      {"purpose 16 keeps the default", FCollisionQuery::Line(A, B, GCC_Blocking, 0, 16), TRUE, TRUE, COLLISIONRESPONSE_Ignore,
       NoAnswer, 0, Simple},
      {"simple not allowed", FCollisionQuery::Line(A, B, GCC_Blocking, 0, 3), TRUE, TRUE, Simple, NoAnswer,
       PHYSOBJF_AllowSimple, None},
      {"complex not allowed", FCollisionQuery::Line(A, B, GCC_Blocking, 0, 3), FALSE, FALSE, NoAnswer, NoAnswer,
       PHYSOBJF_AllowComplex, None},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Mesh->UseSimpleLineCollision = Case.bSimpleLine;
    Mesh->UseSimpleBoxCollision = Case.bSimpleBox;
    MeshUsage->Usage[3] = Case.MeshAnswer;
    Mesh->TraceCollisionMeshUsage = MeshUsage;
    Component->ChannelResponse.SetResponse(3, (ECollisionResponse)Case.ComponentAnswer);
    // GetPhysicsObject takes over the component's state anew, which undoes the bits cleared by an
    // earlier case. The clearing therefore has to follow this call, and ChooseMeshCollision is
    // then asked on the record directly.
    FPhysicsObject* Object = Component->GetPhysicsObject();
    Object->Flags &= ~Case.ClearRecordBits;
    EXPECT_EQ(Object->ChooseMeshCollision(Case.Query), Case.Expected);
  }
  // Without usage objects or a LOD policy, the engine's first default decides.
  Mesh->TraceCollisionMeshUsage = nullptr;
  Mesh->Category = SMCAT_LevelImpostor;
  Component->ChannelResponse.SetResponse(3, COLLISIONRESPONSE_Default);
  EngineDefault->Usage[3] = COLLISIONRESPONSE_Ignore;
  UGameEngine* TestEngine = ConstructObject<UGameEngine>();
  GEngine = TestEngine;
  GEngine->DefaultTraceCollisionUsages.AddItem(EngineDefault);
  EXPECT_EQ(Component->GetPhysicsObject()->ChooseMeshCollision(FCollisionQuery::Line(A, B, GCC_Blocking, 0, 3)), None);
  // A usage answer of ignore hides the component from every query of that purpose.
  TArray<FCollisionQueryHit> Hits;
  // The default was set to ignore for purpose 3 alone, so the same line asked for purpose 2 still
  // finds the box.
  EXPECT_FALSE(FCollisionQuery::GatherHits(FCollisionQuery::Line(A, B, GCC_Blocking, 0, 3), nullptr, Hits));
  EXPECT_TRUE(FCollisionQuery::GatherHits(FCollisionQuery::Line(A, B, GCC_Blocking, 0, 2), nullptr, Hits));
  GEngine = SavedEngine;
  EngineDefault->RemoveFromRoot();
}

TEST_F(CollisionQueryTest, ActorFiltersAndBaseChains) {
  APawn* Pawn = Level.SpawnPawn(FVector(0, 0, 100), 30.f, 50.f);
  AStaticMeshActor* Platform = SpawnMeshBox(FBox(FVector(-100, -100, 0), FVector(100, 100, 40)));
  APawn* Rider = Level.SpawnPawn(FVector(0, 300, 100), 30.f, 50.f);
  APawn* Other = Level.SpawnPawn(FVector(0, -300, 100), 30.f, 50.f);
  AStaticMeshActor* Ignored = SpawnMeshBox(FBox(FVector(300, -50, 0), FVector(400, 50, 40)));
  // Builds the chain Platform, Pawn, Rider from bottom to top. The plain filter takes no account
  // of it; the other one turns away what the pawn stands on and what stands on the pawn, besides
  // the pawn itself and the extra ignored actor.
  Pawn->SetBase(Platform);
  Rider->SetBase(Pawn);
  const FCollisionHash& Hash = Level.GetWorld()->GetCollisionHash();
  auto ElementOf = [&](AActor* Actor) {
    UPrimitiveComponent* Primitive = Actor->CollisionComponent;
    return Hash.GetElement(Hash.FindElement(Primitive));
  };
  const FCollisionActorFilter Plain(FCollisionActorFilter::Variant_Plain, Pawn, Ignored);
  const FCollisionActorFilter WithBases(FCollisionActorFilter::Variant_WithBases, Pawn, Ignored);
  const DWORD Flags = MapCollisionChannelsToTraceFlags(GCC_Blocking) | TRACE_Accurate;
  const struct {
    AActor* Actor;
    UBOOL bPlain, bWithBases;
  } Cases[] = {
      {Pawn, FALSE, FALSE},  {Platform, TRUE, FALSE}, {Rider, TRUE, FALSE},
      {Other, TRUE, TRUE},   {Ignored, FALSE, FALSE},
  };
  std::vector<const FCollisionHashElement*> Elements;
  for (const auto& Case : Cases) {
    const FCollisionHashElement* Element = ElementOf(Case.Actor);
    ASSERT_NE(Element, nullptr) << *Case.Actor->GetName();
    Elements.push_back(Element);
    EXPECT_EQ(Plain.Accept(*Element, Flags), Case.bPlain) << *Case.Actor->GetName();
    EXPECT_EQ(WithBases.Accept(*Element, Flags), Case.bWithBases) << *Case.Actor->GetName();
  }
  // Marks start at 1 and Filter clears those of refused elements, returning how many stay set. The
  // result has to repeat the bWithBases column, where Other is the one accepted.
  std::vector<BYTE> Marks(Elements.size(), 1);
  EXPECT_EQ(WithBases.Filter(Elements.data(), (INT)Elements.size(), Marks.data(), Flags), 1);
  EXPECT_EQ(Marks, (std::vector<BYTE>{0, 0, 0, 1, 0}));
}

TEST_F(CollisionQueryTest, SkeletalBodiesUnderNonUniformScale) {
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(Level.GetPackage());
  Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(Level.GetPackage());
  URB_BodySetup* Body = ConstructObject<URB_BodySetup>(Asset);
  Body->BoneName = FName(TEXT("Root"));
  // A single box body of half size 20 on a single bone without an offset, so its centre falls on
  // the actor's position at (200, 0, 100).
  FKBoxElem Box;
  Box.HalfExtent = FVector(20, 20, 20);
  Body->AggGeom.BoxElems.AddItem(Box);
  Asset->BodySetup.AddItem(Body);
  AActor* Actor = Level.Spawn<ASkeletalMeshActor>(FVector(200, 0, 100));
  ASSERT_NE(Actor, nullptr);
  USkeletalMeshComponent* Component = ConstructObject<USkeletalMeshComponent>(Actor);
  Component->SetSkeletalMesh(Mesh);
  Component->PhysicsAsset = Asset;
  const FVector Line0(0, 0, 100), Line1(400, 0, 100);
  const struct {
    FVector Scale3D;
    UBOOL bLineHits, bBoxHits;
  } Cases[] = {
      {FVector(1, 1, 1), TRUE, TRUE},
      {FVector(2, 2, 2), TRUE, TRUE},
      // A line misses every body under a non-uniform scale; a box still tests them.
      {FVector(1, 1, 3), FALSE, TRUE},
  };
  for (const auto& Case : Cases) {
    // The scale is set before attaching and the component detached at the end of the case, so that
    // each case attaches with its own scale.
    Component->Scale3D = Case.Scale3D;
    Component->ConditionalAttach(Level.GetWorld(), Actor, FTranslationMatrix(FVector(200, 0, 100)));
    FPhysicsObject* Object = Component->GetPhysicsObject();
    ASSERT_EQ(Object->Kind, PHYSOBJKIND_SkeletalMesh);
    FCheckResult Hit;
    EXPECT_EQ(FPhysicsObject::CheckQuery(Hit, *Object, FCollisionQuery::Line(Line0, Line1, GCC_Blocking)),
              Case.bLineHits);
    if (Case.bLineHits) {
      EXPECT_EQ(Hit.BoneName, FName(TEXT("Root")));
      EXPECT_EQ(Hit.Item, 0);
      // The near face lies 20 times the scale before the centre at 200: x 180 at scale 1, x 160 at
      // scale 2.
      EXPECT_NEAR(Hit.Location.X, 200.f - 20.f * Case.Scale3D.X, 0.5f);
    }
    FCheckResult Overlap;
    EXPECT_EQ(FPhysicsObject::CheckQuery(Overlap, *Object,
                                         FCollisionQuery::Box(FVector(200, 0, 100), FVector(5, 5, 5), GCC_Blocking)),
              Case.bBoxHits);
    Component->ConditionalDetach();
  }
  // Without a physics asset, nothing answers.
  Component->PhysicsAsset = nullptr;
  FCheckResult Hit;
  // The channels include the one that hit above and the skeletal mesh channel besides, so they are
  // not the cause of the miss.
  EXPECT_FALSE(FPhysicsObject::CheckQuery(Hit, *Component->GetPhysicsObject(),
                                          FCollisionQuery::Line(Line0, Line1, GCC_Blocking | GCC_SkeletalMeshes)));
}

TEST_F(CollisionQueryTest, AComponentWithoutAnOwnerIsAnswered) {
  // A mesh component placed by hand, outside any actor, in a gather made for it.
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
  Mesh->AddBox(FBox(FVector(-50, -50, -50), FVector(50, 50, 50)));
  Mesh->Build();
  UStaticMeshComponent* Component = ConstructObject<UStaticMeshComponent>(Level.GetPackage());
  Component->SetStaticMesh(Mesh);
  // Nothing attaches this component, so its transform is set by hand, and the element's shape
  // below has to describe the same place and size: a box of half size 50 around (200, 0, 100).
  Component->LocalToWorld = FTranslationMatrix(FVector(200, 0, 100));
  FCollisionHashElement Element;
  Element.Component = Component;
  Element.Shape = FCollisionShape::MakeBox(FVector(200, 0, 100), FVector(50, 50, 50));
  const FCollisionHashElement* Elements[] = {&Element};
  // The element is in no hash, so it reaches the query through a gather: this one lists it,
  // ConstructFromGather makes from it one for the line's path, and the query carries that as its
  // last argument.
  FPrimitiveGather Source;
  Source.Elements = Elements;
  Source.Num = 1;
  Source.Kind = CQK_Box;
  FPrimitiveGather* Gather =
      FPrimitiveGather::ConstructFromGather(FVector(0, 0, 100), FVector(400, 0, 100), GCC_Blocking, Source, 0);
  ASSERT_EQ(Gather->Num, 1);
  TArray<FCollisionQueryHit> Hits;
  ASSERT_TRUE(FCollisionQuery::GatherHits(
      FCollisionQuery::Line(FVector(0, 0, 100), FVector(400, 0, 100), GCC_Blocking, 0, 0, Gather), nullptr, Hits));
  // Without an owner a line tests the triangles.
  EXPECT_NEAR(Hits[0].Location.X, 150.f, 0.5f);
  FCheckResult Result;
  Hits[0].ToCheckResult(Result);
  EXPECT_EQ(Result.Actor, nullptr);
  // The actor filters turn it away.
  const FCollisionActorFilter Filter(FCollisionActorFilter::Variant_WithBases, nullptr);
  EXPECT_FALSE(Filter.Accept(Element, 0));
  EXPECT_EQ(Component->GetPhysicsObject()->GetHandle().GetPhysicsObject(), Component->PeekPhysicsObject());
  EXPECT_EQ(Component->GetPhysicsObject()->GetBodyIndex(), 0);
  Gather->Free();
}

TEST(CollisionQueryHitTest, NormalsAndLocationsThatAreNotNumbersAreRepaired) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN(), Inf = std::numeric_limits<FLOAT>::infinity();
  // Normal and location are repaired independently. A normal with a NaN or infinite component, or
  // one as short as 1e-5, becomes straight up. A location with one bad component is replaced by
  // the origin as a whole, so (NaN, 2, 3) does not keep its 2 and 3.
  const struct {
    FVector Normal, Location;
    FVector ExpectedNormal, ExpectedLocation;
  } Cases[] = {
      {FVector(NaN, 0, 1), FVector(1, 2, 3), FVector(0, 0, 1), FVector(1, 2, 3)},
      {FVector(0, Inf, 0), FVector(1, 2, 3), FVector(0, 0, 1), FVector(1, 2, 3)},
      {FVector(0, 0, 0), FVector(1, 2, 3), FVector(0, 0, 1), FVector(1, 2, 3)},
      {FVector(1e-5f, 0, 0), FVector(1, 2, 3), FVector(0, 0, 1), FVector(1, 2, 3)},
      {FVector(1, 0, 0), FVector(NaN, 2, 3), FVector(1, 0, 0), FVector(0, 0, 0)},
      {FVector(0.f, -0.6f, 0.8f), FVector(-Inf, 2, 3), FVector(0.f, -0.6f, 0.8f), FVector(0, 0, 0)},
  };
  for (const auto& Case : Cases) {
    FCheckResult Hit;
    Hit.Normal = Case.Normal;
    Hit.Location = Case.Location;
    FCollisionQuery::RepairHit(Hit);
    // NaN equals nothing, itself included, so exact equality also fails if a bad component is
    // left.
    EXPECT_EQ(Hit.Normal, Case.ExpectedNormal);
    EXPECT_EQ(Hit.Location, Case.ExpectedLocation);
  }
}

TEST(AggregateGeometryTest, RoundElementsNeedAUniformScale) {
  // Each aggregate holds one element, so that one kind's answer cannot be covered by another's.
  FKAggregateGeom Sphere, Box, Capsule, Lying;
  FKSphereElem SphereElem;
  SphereElem.Radius = 20.f;
  Sphere.SphereElems.AddItem(SphereElem);
  FKBoxElem BoxElem;
  BoxElem.HalfExtent = FVector(20, 20, 20);
  Box.BoxElems.AddItem(BoxElem);
  FKSphylElem SphylElem;
  SphylElem.Radius = 10.f;
  SphylElem.Length = 40.f;
  // The element is copied into the list, so turning SphylElem afterwards leaves the upright
  // capsule as it is.
  Capsule.SphylElems.AddItem(SphylElem);
  // A capsule turned to lie along X reaches 30 out along X, 10 along Y.
  SphylElem.TM = FRotationMatrix(FRotator(16384, 0, 0));
  Lying.SphylElems.AddItem(SphylElem);
  const FMatrix At = FTranslationMatrix(FVector(100, 0, 0));
  const FCollisionQuery AlongX = FCollisionQuery::Line(FVector(0, 0, 0), FVector(200, 0, 0), GCC_Blocking);
  // HitX is the centre at 100 less the element's reach towards the start: 100 - 20 for the sphere,
  // 100 - 40 at scale 2, 100 - 10 for the upright capsule and 100 - (40 / 2 + 10) for the lying
  // one. Under a non-uniform scale the round elements give no hit, while the box is stretched and
  // still answers.
  const struct {
    const char* Name;
    const FKAggregateGeom* Geometry;
    FVector Scale;
    UBOOL bHit;
    FLOAT HitX;
  } Cases[] = {
      {"sphere", &Sphere, FVector(1, 1, 1), TRUE, 80.f},
      {"scaled sphere", &Sphere, FVector(2, 2, 2), TRUE, 60.f},
      {"sphere, non-uniform", &Sphere, FVector(1, 1, 2), FALSE, 0.f},
      {"box, non-uniform", &Box, FVector(2, 1, 1), TRUE, 60.f},
      {"upright capsule", &Capsule, FVector(1, 1, 1), TRUE, 90.f},
      {"capsule, non-uniform", &Capsule, FVector(1, 2, 1), FALSE, 0.f},
      {"lying capsule", &Lying, FVector(1, 1, 1), TRUE, 70.f},
  };
  for (const auto& Case : Cases) {
    FCheckResult Hit;
    EXPECT_EQ(CheckAggregateGeometry(Hit, *Case.Geometry, At, Case.Scale, AlongX), Case.bHit) << Case.Name;
    if (Case.bHit) {
      // The line starts at x 0 and is 200 long, so its time, a fraction, times 200 is the x of the
      // hit.
      EXPECT_NEAR(Hit.Time * 200.f, Case.HitX, 0.5f) << Case.Name;
      EXPECT_GE(Hit.Time, 0.f);
      EXPECT_LE(Hit.Time, 1.f);
    }
  }
}

TEST_F(CollisionQueryTest, RecordsAndTheirHandles) {
  AStaticMeshActor* Actor = SpawnMeshBox(FBox(FVector(100, -50, 0), FVector(200, 50, 100)));
  UStaticMeshComponent* Component = Actor->StaticMeshComponent;
  FPhysicsObject* Object = Component->GetPhysicsObject();
  EXPECT_EQ(Object->Kind, PHYSOBJKIND_Primitive);
  EXPECT_EQ(Object->Mesh.BodySetup, Component->StaticMesh->BodySetup);
  EXPECT_EQ(Object->Flags & (PHYSOBJF_AllowSimple | PHYSOBJF_AllowComplex | PHYSOBJF_CanBeFloor),
            PHYSOBJF_AllowSimple | PHYSOBJF_AllowComplex | PHYSOBJF_CanBeFloor);
  // A later request takes the component's state again.
  Actor->bCanBeBaseForPawns = 0;
  // The record is made once and kept: the same pointer comes back, with its flags brought up to
  // date from the actor.
  EXPECT_EQ(Component->GetPhysicsObject(), Object);
  EXPECT_EQ(Object->Flags & PHYSOBJF_CanBeFloor, 0u);

  // Stored and read back, a handle finds the same record.
  FPhysicsObjectHandle Handle = Object->GetHandle();
  TArray<BYTE> Bytes;
  FObjectWriter Writer(Bytes);
  Writer << Handle;
  FPhysicsObjectHandle Loaded;
  FObjectReader Reader(Bytes);
  Reader << Loaded;
  EXPECT_EQ(Loaded, Handle);
  EXPECT_EQ(Loaded.GetPhysicsObject(), Object);

  // Only IAV instances report their instance as the body index.
  const struct {
    INT Kind;
    INT Expected;
  } Kinds[] = {{PHYSOBJKIND_MeshInstance, 0}, {PHYSOBJKIND_IAVInstance, 3}, {PHYSOBJKIND_OwnBounds, 0}};
  for (const auto& Case : Kinds) {
    FPhysicsObject Record;
    Record.Init(Case.Kind, Component);
    // Set for all three kinds, so the 0 expected from the other two shows that the index is left
    // out and not merely missing. The handle has to agree with GetBodyIndex.
    Record.InstanceIndex = 3;
    EXPECT_EQ(Record.GetBodyIndex(), Case.Expected) << Case.Kind;
    EXPECT_EQ(Record.GetHandle().InstanceIndex, Case.Expected) << Case.Kind;
  }
  // The component is a plain static mesh without such an instance, so the handle finds no record
  // and gives null.
  EXPECT_EQ((FPhysicsObjectHandle{Component, 0, PHYSOBJKIND_IAVInstance}).GetPhysicsObject(), nullptr);

  // A record of its own bounds gathers its body's geometry unless the query asks for triangles
  // and the usage does not answer simple.
  FPhysicsObject Own;
  Own.Init(PHYSOBJKIND_OwnBounds, Component);
  TArray<FCollisionShape> Geometry;
  Own.GatherCollisionGeometry(GMainThreadMemStack, Geometry, TRACE_Pawns, 4);
  EXPECT_EQ(Geometry.Num(), 1);
  // Emptied between calls, so the count belongs to one call. Slot 4 set below matches the purpose
  // 4 passed as the last argument: its simple answer brings the body's geometry back even though
  // triangles are asked for.
  Geometry.Empty();
  Own.GatherCollisionGeometry(GMainThreadMemStack, Geometry, TRACE_ComplexCollision, 4);
  EXPECT_EQ(Geometry.Num(), 0);
  Component->ChannelResponse.SetResponse(4, COLLISIONRESPONSE_Simple);
  Own.GatherCollisionGeometry(GMainThreadMemStack, Geometry, TRACE_ComplexCollision, 4);
  EXPECT_EQ(Geometry.Num(), 1);
}

TEST_F(CollisionQueryTest, SweepsAndOverlapsOfAnActorSkipItAndWhatRidesOnIt) {
  AStaticMeshActor* Querier = SpawnMeshBox(FBox(FVector(100, -40, 0), FVector(180, 40, 80)));
  AStaticMeshActor* Rider = SpawnMeshBox(FBox(FVector(400, -40, 0), FVector(480, 40, 80)));
  AStaticMeshActor* Other = SpawnMeshBox(FBox(FVector(700, -40, 0), FVector(780, 40, 80)));
  for (AStaticMeshActor* Actor : {Querier, Rider, Other}) Actor->SetCollision(TRUE, TRUE, FALSE);
  Rider->Base = Querier;
  FGJKGeomExtentCylinder Disc(FVector(), 20.f, 0.f);
  FGJKGeomExtentCylinder Big(FVector(450, 0, 40), 600.f, 60.f);
  const FCollisionQuery Queries[] = {
      FCollisionQuery::ShapeSweep(FVector(0, 0, 40), FVector(900, 0, 40), Disc, GCC_Blocking),
      FCollisionQuery::SweptBox(FVector(0, 0, 40), FVector(900, 0, 40), FVector(10, 10, 10), GCC_Blocking),
      FCollisionQuery::ShapeOverlap(Big, GCC_Blocking),
      FCollisionQuery::Box(FVector(450, 0, 40), FVector(600, 60, 60), GCC_Blocking),
  };
  for (const FCollisionQuery& Query : Queries) {
    SCOPED_TRACE((INT)Query.Kind);
    TArray<FCollisionQueryHit> Hits;
    ASSERT_TRUE(FCollisionQuery::GatherHits(Query, nullptr, Hits));
    EXPECT_EQ(Hits.Num(), 3);
    // Hits still holds the three from the unfiltered call; the filtered gather starts the array
    // over, leaving Other alone.
    ASSERT_TRUE(FCollisionQuery::GatherHitsFor(Query, Querier, Hits));
    EXPECT_EQ(Components(Hits), std::vector<const UPrimitiveComponent*>{Other->StaticMeshComponent});
    // One element at a time, as the iterator asks, the filter answers the same.
    const FBodyQueryCandidateFilter Filter(Querier);
    FCollisionQueryIterator* Iterator = FCollisionQuery::CreateIterator(Query);
    // The iterator keeps a plain pointer, so the filter has to live until the walk is done.
    Iterator->Filter = &Filter;
    std::vector<const UPrimitiveComponent*> Walked;
    for (FCollisionQueryHit Hit; Iterator->Next(Hit);) Walked.push_back(Hit.Component);
    EXPECT_EQ(Walked, std::vector<const UPrimitiveComponent*>{Other->StaticMeshComponent});
  }
  Rider->Base = nullptr;
}


// -- The game's convex shapes ------------------------------------------------------------------

void ExpectVector(const FVector& Actual, const FVector& Expected, FLOAT Tolerance = 1e-4f) {
  EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
  EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
  EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}

TEST(GloamConvexShapeTest, ABoxTakesTheScaleOutOfItsAxesIntoItsScale) {
  const FRotationMatrix Turn(FRotator(0, 8192, 0));
  // An axis's length moves into Scale and HalfSize stays as given, so the corner is their product:
  // half sizes (10, 20, 30) with lengths (2, 0, 0.5) give (20, 0, 15). An axis of length 0 has no
  // direction to normalise and must not be divided by its length.
  const struct {
    const char* Name;
    FVector AxisLengths;
    FVector Corner;  // the support point along +X +Y +Z in its own frame
  } Cases[] = {
      {"unit axes", FVector(1, 1, 1), FVector(10, 20, 30)},
      {"axes of length 2", FVector(2, 2, 2), FVector(20, 40, 60)},
      {"one axis of length 0", FVector(2, 0, 0.5f), FVector(20, 0, 15)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FMatrix Transform = Turn;
    for (INT Axis = 0; Axis < 3; ++Axis) Transform.SetAxis(Axis, Turn.GetAxis(Axis) * Case.AxisLengths[Axis]);
    Transform.SetOrigin(FVector(100, 200, 300));
    const FGJKGeomBox Box(10, 20, 30, Transform);
    ExpectVector(Box.HalfSize, FVector(10, 20, 30));
    ExpectVector(Box.Scale, Case.AxisLengths);
    ExpectVector(Box.Support(FVector(1, 1, 1)), Case.Corner);
    for (INT Axis = 0; Axis < 3; ++Axis) {
      // A zero axis stays as it was given; the others become unit length.
      ExpectVector(Box.Matrix.GetAxis(Axis), Case.AxisLengths[Axis] > 0 ? Turn.GetAxis(Axis) : FVector());
    }
    ExpectVector(Box.GetCenter(), FVector(100, 200, 300));
    EXPECT_FALSE(Box.IsExtentComputed());
  }
}

TEST(GloamConvexShapeTest, BoxSupportPointsAreItsCornersInTheWorld) {
  // Under the quarter turn the box's X points along world +Y and its Y along world -X. For the
  // direction (1, 1, 1) the local corner is therefore (10, -20, 30), which lands at (100 + 20, 10,
  // 30).
  FGJKGeomBox Box(10, 20, 30, FRotationTranslationMatrix(FRotator(0, 16384, 0), FVector(100, 0, 0)));
  // A quarter turn: the box's X runs along the world's Y.
  ExpectVector(Box.SupportWorld(FVector(1, 1, 1)), FVector(120, 10, 30));
  ExpectVector(Box.SupportWorld(FVector(-1, -1, -1)), FVector(80, -10, -30));
  // A component of 0 takes the positive side.
  ExpectVector(Box.Support(FVector(0, -1, 0)), FVector(10, -20, 30));
  // The extent is the half size along the world's axes, so the turn swaps 10 and 20.
  ExpectVector(Box.GetExtent(), FVector(20, 10, 30));
  Box.SetScale(FVector(2, 1, 0.5f));
  ExpectVector(Box.Support(FVector(1, 1, 1)), FVector(20, 20, 15));
  ExpectVector(Box.GetExtent(), FVector(20, 20, 15));
}

TEST(GloamConvexShapeTest, PlacementChangesMarkTheExtentStaleAndMoveTheCentreAtOnce) {
  FGJKGeomBox Box(10, 10, 10, FMatrix::Identity);
  ExpectVector(Box.GetExtent(), FVector(10, 10, 10));
  Box.SetTransform(FRotationTranslationMatrix(FRotator(0, 8192, 0), FVector(5, 6, 7)));
  EXPECT_FALSE(Box.IsExtentComputed());
  ExpectVector(Box.GetCenter(), FVector(5, 6, 7));
  // An eighth of a turn: 10 times cos 45 plus 10 times sin 45 is 14.142 along x and y, with z
  // unchanged.
  ExpectVector(Box.GetExtent(), FVector(14.1421f, 14.1421f, 10));
  // Rescaling keeps the turn, so x and y stay 14.142 while z becomes 10 times 3.
  Box.SetScale(FVector(1, 1, 3));
  EXPECT_FALSE(Box.IsExtentComputed());
  ExpectVector(Box.GetExtent(), FVector(14.1421f, 14.1421f, 30));
  EXPECT_EQ(Box.GetScale(), FVector(1, 1, 3));
}

TEST(GloamConvexShapeTest, AnExtentCylinderHasNoPlacementOfItsOwn) {
  FGJKGeomExtentCylinder Cylinder(FVector(50, 0, 10), 20.f, 40.f);
  // The horizontal part (3, 4) has length 5 and is stretched to the radius: (12, 16) from the
  // centre at (50, 0). The negative z picks the lower cap, 10 - 40 = -30.
  ExpectVector(Cylinder.SupportWorld(FVector(3, 4, -1)), FVector(62, 16, -30));
  // Straight up the rim point is taken along (1, 0).
  ExpectVector(Cylinder.SupportWorld(FVector(0, 0, 1)), FVector(70, 0, 50));
  ExpectVector(Cylinder.GetExtent(), FVector(20, 20, 40));
  Cylinder.SetTransform(FTranslationMatrix(FVector(999, 0, 0)));
  EXPECT_EQ(Cylinder.GetCenter(), FVector(50, 0, 10));
  EXPECT_EQ(Cylinder.GetTransform(), FMatrix::Identity);
  // Neither this nor SetTransform moves or resizes the cylinder, but the extent computed above is
  // marked stale all the same and comes out equal when worked out again.
  Cylinder.SetScale(FVector(2, 2, 2));
  EXPECT_EQ(Cylinder.GetScale(), FVector(1, 1, 1));
  EXPECT_FALSE(Cylinder.IsExtentComputed());
  ExpectVector(Cylinder.GetExtent(), FVector(20, 20, 40));
}

// -- Candidate filters and the shaped checks -----------------------------------------------------

TEST_F(CollisionQueryTest, TheIgnoreActorFilterDropsItsActorAndKeepsOnlyBlockersOfOthers) {
  AStaticMeshActor* Hero = SpawnMeshBox(FBox(FVector(-20, -20, 0), FVector(20, 20, 80)));
  AStaticMeshActor* Blocker = SpawnMeshBox(FBox(FVector(100, -20, 0), FVector(140, 20, 80)));
  AStaticMeshActor* Passive = SpawnMeshBox(FBox(FVector(200, -20, 0), FVector(240, 20, 80)));
  for (AStaticMeshActor* Actor : {Hero, Blocker, Passive}) {
    Actor->StaticMeshComponent->BlockActors = Actor != Passive;
    // The record keeps its own copy of the blocking flag, so a change on the component has to be
    // carried over.
    Actor->StaticMeshComponent->GetPhysicsObject()->Refresh();
  }
  ASSERT_FALSE(Passive->StaticMeshComponent->GetPhysicsObject()->Flags & PHYSOBJF_BlockActors);
  ASSERT_TRUE(Blocker->StaticMeshComponent->GetPhysicsObject()->Flags & PHYSOBJF_BlockActors);
  const FCollisionHash& Hash = Level.GetWorld()->GetCollisionHash();
  auto ElementOf = [&](AStaticMeshActor* Actor) {
    return Hash.GetElement(Hash.FindElement(Actor->StaticMeshComponent));
  };
  FCollisionHashElement Ownerless;
  // The order here is the order of the Pass columns. The last element has neither component nor
  // owner and is refused with or without an actor given.
  const FCollisionHashElement* Items[] = {ElementOf(Hero), ElementOf(Blocker), ElementOf(Passive), &Ownerless};
  for (const FCollisionHashElement* Item : Items) ASSERT_NE(Item, nullptr);
  const struct {
    const char* Name;
    AActor* Actor;
    std::vector<BYTE> Pass;
  } Cases[] = {
      {"no actor: every owned item, whatever its flags", nullptr, {1, 1, 1, 0}},
      {"the hero: his own fail, others only when they block actors", Hero, {0, 1, 0, 0}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const FIgnoreActorFilter Filter(Case.Actor);
    std::vector<BYTE> Pass(4, 1);
    const INT Expected = (INT)std::count(Case.Pass.begin(), Case.Pass.end(), 1);
    EXPECT_EQ(Filter.Filter(Items, 4, Pass.data(), 0xFFFFFFFFu), Expected);
    EXPECT_EQ(Pass, Case.Pass);
  }
}

TEST_F(CollisionQueryTest, ShapedChecksGoThroughTheQueryChannelFilter) {
  AStaticMeshActor* Wall = SpawnMeshBox(FBox(FVector(200, -100, 0), FVector(240, 100, 200)));
  Wall->SetCollision(TRUE, TRUE, FALSE);
  APawn* Querier = Level.SpawnPawn(FVector(0, 0, 100), 20.f, 30.f);
  UWorld* World = Level.GetWorld();
  // Level geometry is taken out of the flags so that the floor cannot answer in place of the wall.
  const DWORD Flags = TRACE_AllBlocking & ~TRACE_Level;
  const FGJKGeomExtentCylinder Cylinder(FVector(), 20.f, 30.f);
  // A fresh result starts at time 1, the far end of the path. The checks below take the end point
  // before the start, so (400, 0, 100) is where the sweep stops.
  FCheckResult Hit(1.f);
  // Swept from x 0 to 400 at height 100, the cylinder meets the wall's face at x 200 after 180.
  EXPECT_FALSE(World->GloamMultiLineCheck(Hit, Querier, FVector(400, 0, 100), FVector(0, 0, 100), Cylinder, Flags, 3));
  EXPECT_EQ(Hit.Component, Wall->StaticMeshComponent);
  EXPECT_EQ(Hit.Actor, Wall);
  EXPECT_NEAR(Hit.Time, 180.f / 400.f, 1e-3f);
  EXPECT_NEAR(Hit.Location.X, 180.f, 0.5f);
  // The source is never hit: swept from inside itself it meets only the wall.
  FCheckResult* All = World->MultiLineCheck(GMainThreadMemStack, FVector(400, 0, 100), FVector(0, 0, 100), Cylinder,
                                            Flags, Querier, 3);
  ASSERT_NE(All, nullptr);
  EXPECT_EQ(All->Actor, Wall);
  EXPECT_EQ(All->Next, nullptr);
  // Placed, a box in the wall overlaps it and one in the open nothing.
  const FGJKGeomBox InWall(10, 10, 10, FTranslationMatrix(FVector(220, 0, 100)));
  const FGJKGeomBox Open(10, 10, 10, FTranslationMatrix(FVector(120, 0, 100)));
  EXPECT_FALSE(World->GloamSingleLineCheck(Hit, InWall, Flags, 3));
  EXPECT_EQ(Hit.Actor, Wall);
  EXPECT_TRUE(World->GloamSingleLineCheck(Hit, Open, Flags, 3));
  EXPECT_TRUE(World->GloamSingleLineCheck(Hit, InWall, Flags, 3, nullptr, Wall)) << "the ignored actor is left out";
}

TEST_F(CollisionQueryTest, TheExtentCheckAsksTheShapeHookOnlyForGameShapedExtentTraces) {
  AStaticMeshActor* Wall = SpawnMeshBox(FBox(FVector(200, -100, 0), FVector(240, 100, 200)));
  APawn* Pawn = Level.SpawnPawn(FVector(0, 0, 100), 20.f, 30.f);
  UWorld* World = Level.GetWorld();
  std::vector<const AActor*> Asked;
  // The callback refers to Asked and Pawn, which are declared before the registration and so
  // outlive it. It is given the trace's source and decides whether the game's shape applies.
  FHookRegistration Listening = UWorld::OnUsesGameCollisionShape.Add([&](const AActor* Source) {
    Asked.push_back(Source);
    return Source == Pawn;
  });
  const DWORD Flags = (TRACE_AllBlocking & ~TRACE_Level) | TRACE_GameShape;
  // The hook is asked when the flag is set and the extent is not zero; one non-zero component is
  // enough. In the other cases it must not be asked at all, while the wall is hit just the same.
  const struct {
    const char* Name;
    DWORD Flags;
    FVector Extent;
    UBOOL bAsked;
  } Cases[] = {
      {"game shape with an extent", Flags, FVector(20, 20, 30), TRUE},
      {"game shape, extent with one component", Flags, FVector(0, 0, 30), TRUE},
      {"no game shape flag", Flags & ~TRACE_GameShape, FVector(20, 20, 30), FALSE},
      {"a line", Flags, FVector(), FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Asked.clear();
    FCheckResult Hit(1.f);
    EXPECT_FALSE(World->SingleLineCheck(Hit, Pawn, FVector(400, 0, 100), FVector(0, 0, 100), Case.Flags, Case.Extent));
    EXPECT_EQ(Hit.Actor, Wall);
    EXPECT_EQ(Asked, Case.bAsked ? std::vector<const AActor*>{Pawn} : std::vector<const AActor*>{});
    // Cleared between the checks, so that each of them has to ask exactly once.
    Asked.clear();
    const FCheckResult* List =
        World->MultiLineCheck(GMainThreadMemStack, FVector(400, 0, 100), FVector(0, 0, 100), Case.Extent, Case.Flags, Pawn);
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->Actor, Wall);
    EXPECT_EQ(Asked, Case.bAsked ? std::vector<const AActor*>{Pawn} : std::vector<const AActor*>{});
  }
  // The game's cylinder: the hit is where the cylinder of radius 20 meets the face, exactly.
  FCheckResult Hit(1.f);
  ASSERT_FALSE(World->SingleLineCheck(Hit, Pawn, FVector(400, 0, 100), FVector(0, 0, 100), Flags, FVector(20, 20, 30)));
  EXPECT_EQ(Hit.Component, Wall->StaticMeshComponent);
  EXPECT_NEAR(Hit.Time, 180.f / 400.f, 1e-3f);
}

TEST_F(CollisionQueryTest, TheGameExtentChecksTakeTheSourcesShapeThroughTheShapeChecks) {
  // A pillar whose corner a box of half size 25 at (80, 80) reaches and the upright cylinder of
  // radius 25 there does not (the corner lies 28.3 from its axis).
  AStaticMeshActor* Pillar = SpawnMeshBox(FBox(FVector(100, 100, 0), FVector(140, 140, 200)));
  Pillar->SetCollision(TRUE, TRUE, FALSE);
  APawn* Pawn = Level.SpawnPawn(FVector(80, 80, 100), 25.f, 30.f);
  UWorld* World = Level.GetWorld();
  FHookRegistration Listening =
      UWorld::OnUsesGameCollisionShape.Add([&](const AActor* Source) { return Source == Pawn; });
  const DWORD Box = TRACE_AllBlocking & ~TRACE_Level;
  const DWORD Cylinder = Box | TRACE_GameShape;
  const FVector Extent(25, 25, 30);
  const FVector Near(80, 80, 100);
  // Along x + y = 160, the path through (80, 80).
  const FVector Start(170, -10, 100), End(-10, 170, 100);
  const struct {
    const char* Name;
    DWORD Flags;
    AActor* Source;
    UBOOL bClear;
  } Cases[] = {
      {"the pawn's cylinder", Cylinder, Pawn, TRUE},
      {"the pawn's box without the game shape flag", Box, Pawn, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FCheckResult Hit(1.f);
    EXPECT_EQ(World->ShapeExtentPointCheck(Hit, Near, Extent, Case.Flags, Case.Source), Case.bClear);
    if (!Case.bClear) { EXPECT_EQ(Hit.Actor, Pillar); }
    // The multi checks report a clear place by an empty list, null, where the single ones return
    // TRUE.
    EXPECT_EQ(World->ShapeExtentMultiPointCheck(GMainThreadMemStack, Near, Extent, Case.Flags, Case.Source) == nullptr,
              Case.bClear);
    Hit = FCheckResult(1.f);
    EXPECT_EQ(World->ShapeExtentLineCheck(Hit, Case.Source, End, Start, Case.Flags, Extent), Case.bClear);
    if (!Case.bClear) {
      EXPECT_EQ(Hit.Actor, Pillar);
      EXPECT_GT(Hit.Time, 0.f);
      EXPECT_LT(Hit.Time, 0.5f);
    }
    EXPECT_EQ(World->ShapeExtentMultiLineCheck(GMainThreadMemStack, End, Start, Extent, Case.Flags, Case.Source) ==
                  nullptr,
              Case.bClear);
  }
  // The source is never reported: inside the pillar only the pillar's own checks are clear.
  FCheckResult Inside(1.f);
  // With the pillar as source its own geometry is left out. The same place asked for the pawn, two
  // checks on, is blocked.
  EXPECT_TRUE(World->ShapeExtentPointCheck(Inside, FVector(120, 120, 100), FVector(10, 10, 10), Box, Pillar));
  EXPECT_TRUE(World->ShapeExtentLineCheck(Inside, Pillar, FVector(130, 120, 100), FVector(110, 120, 100), Box,
                                          FVector(5, 5, 5)));
  EXPECT_FALSE(World->ShapeExtentPointCheck(Inside, FVector(120, 120, 100), FVector(10, 10, 10), Box, Pawn));
  // Any other actor is found: another pawn's own cylinder where the probe stands.
  APawn* Other = Level.SpawnPawn(FVector(-200, 0, 100), 20.f, 30.f);
  FCheckResult Hit(1.f);
  // The probe stands exactly on Other, so a filter that dropped pawns in general, instead of the
  // source alone, would find the place clear.
  EXPECT_FALSE(World->ShapeExtentPointCheck(Hit, FVector(-200, 0, 100), Extent, Cylinder, Pawn));
  EXPECT_EQ(Hit.Actor, Other);
  // Sunk 5 into the floor, the cylinder overlaps it with the floor's normal, up.
  const FCheckResult* Floor = World->ShapeExtentMultiPointCheck(GMainThreadMemStack, FVector(-600, 0, 25), Extent,
                                                                TRACE_World | TRACE_GameShape, Pawn);
  ASSERT_NE(Floor, nullptr);
  EXPECT_GT(Floor->Normal.Z, 0.99f);
  // With a half height of 30 the cylinder at z 35 ends 5 above the floor, while the one at 25
  // ended 5 below.
  EXPECT_TRUE(World->ShapeExtentPointCheck(Hit, FVector(-600, 0, 35), Extent, TRACE_World | TRACE_GameShape, Pawn));
}

TEST_F(CollisionQueryTest, AMeshOfCollisionBoxesAnswersTheShapeChecksAsItsTrianglesAnswerTheEngineChecks) {
  // A doorway as content gives it: two jambs off the mesh's origin, a gap of 30 between them.
  UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
  // The jambs run from x -100 to -15 and from 15 to 100. Each becomes a box element with its
  // centre and half size: (-100 - 15) / 2 = -57.5 for the first centre and (100 - 15) / 2 = 42.5
  // for the second half size.
  Mesh->CollisionBoxes.AddItem(FBox(FVector(-100, -10, 0), FVector(-15, 10, 250)));
  Mesh->CollisionBoxes.AddItem(FBox(FVector(15, -10, 0), FVector(100, 10, 250)));
  Mesh->PostLoad();
  ASSERT_TRUE(Mesh->BodySetup);
  const TArray<FKBoxElem>& Elems = Mesh->BodySetup->AggGeom.BoxElems;
  ASSERT_EQ(Elems.Num(), 2);
  EXPECT_EQ(Elems(0).TM.GetOrigin(), FVector(-57.5f, 0, 125));
  EXPECT_EQ(Elems(1).HalfExtent, FVector(42.5f, 10, 125));
  // Loading again keeps the one body set-up.
  URB_BodySetup* Setup = Mesh->BodySetup;
  Mesh->BuildBodySetupFromCollisionBoxes();
  EXPECT_EQ(Mesh->BodySetup, Setup);

  UWorld* World = Level.GetWorld();
  AStaticMeshActor* Door =
      Cast<AStaticMeshActor>(Level.Spawn(AStaticMeshActor::StaticClass(), FVector(300, 0, 0), FRotator()));
  ASSERT_TRUE(Door);
  Door->StaticMeshComponent->SetStaticMesh(Mesh);
  Door->SetCollision(TRUE, TRUE, FALSE);
  APawn* Pawn = Level.SpawnPawn(FVector(300, -200, 100), 10.f, 40.f);
  FHookRegistration Listening =
      UWorld::OnUsesGameCollisionShape.Add([&](const AActor* Source) { return Source == Pawn; });
  const DWORD Box = TRACE_AllBlocking & ~TRACE_Level;
  const DWORD Cylinder = Box | TRACE_GameShape;
  const FVector Extent(10, 10, 40);
  // With the door at x 300 the gap runs from 285 to 315, and a body reaching 10 to each side has 5
  // to spare. Over the jambs the body's bottom is at 300 - 40 = 260, 10 above their top. Coming
  // down, it stops with its centre at 250 + 40 = 290.
  const struct {
    const char* Name;
    FVector Start, End;
    UBOOL bClear;
  } Sweeps[] = {
      {"through the gap", FVector(300, -200, 100), FVector(300, 200, 100), TRUE},
      {"into the near jamb's face", FVector(240, -200, 100), FVector(240, 200, 100), FALSE},
      {"into the far jamb's face", FVector(360, -200, 100), FVector(360, 200, 100), FALSE},
      {"down onto a jamb's top", FVector(350, 0, 400), FVector(350, 0, 200), FALSE},
      {"over the jambs", FVector(200, -200, 300), FVector(400, 200, 300), TRUE},
  };
  for (const auto& Sweep : Sweeps) {
    SCOPED_TRACE(Sweep.Name);
    FCheckResult Engine(1.f);
    // The engine's own box check is the reference for both shapes. It is an ASSERT, as comparing
    // times makes no sense once the two disagree about the hit.
    ASSERT_EQ(World->SingleLineCheck(Engine, Pawn, Sweep.End, Sweep.Start, Box, Extent), Sweep.bClear);
    for (const DWORD Flags : {Box, Cylinder}) {
      SCOPED_TRACE(Flags == Box ? "box" : "cylinder");
      FCheckResult Hit(1.f);
      ASSERT_EQ(World->ShapeExtentLineCheck(Hit, Pawn, Sweep.End, Sweep.Start, Flags, Extent), Sweep.bClear);
      if (Sweep.bClear) continue;
      EXPECT_EQ(Hit.Actor, Door);
      // The sweeps meet flat faces head on, where a box and a cylinder of the same half width
      // touch at the same moment: at a jamb's face the centre stops at y -20, 180 / 400 = 0.45 of
      // the way.
      EXPECT_NEAR(Hit.Time, Engine.Time, 0.01f);
      EXPECT_GT(Hit.Normal | Engine.Normal, 0.99f);
    }
  }
  // The blocked places straddle a surface: at y -15 the body reaches -5, past the face at -10, and
  // at z 280 it reaches 240, below the top at 250. Beside the door it begins at x 440, where the
  // jamb ends at 400.
  const struct {
    const char* Name;
    FVector Location;
    UBOOL bClear;
  } Places[] = {
      {"in the gap", FVector(300, 0, 100), TRUE},
      {"across a jamb's face", FVector(250, -15, 100), FALSE},
      {"across a jamb's top", FVector(380, 0, 280), FALSE},
      {"beside the door", FVector(450, 0, 100), TRUE},
  };
  for (const auto& Place : Places) {
    SCOPED_TRACE(Place.Name);
    FCheckResult Engine(1.f);
    ASSERT_EQ(World->PointCheck(Engine, Place.Location, Extent, Box, Pawn), Place.bClear);
    for (const DWORD Flags : {Box, Cylinder}) {
      SCOPED_TRACE(Flags == Box ? "box" : "cylinder");
      FCheckResult Hit(1.f);
      ASSERT_EQ(World->ShapeExtentPointCheck(Hit, Place.Location, Extent, Flags, Pawn), Place.bClear);
      if (!Place.bClear) { EXPECT_EQ(Hit.Actor, Door); }
    }
  }
}

}  // namespace
