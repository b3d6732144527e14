// The AI's trace filters: which candidates each lets through, judged by the owner of the
// candidate's primitive, in one-at-a-time and batch form.
#include "FMemStack.h"
#include "GloamBlockingVolume_Hero.h"
#include "GloamPatrolPoints.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamTraceFilters.h"
#include "TestLevelBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnTrigger.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shared setup for the filter tests. Candidate wraps an owner in a sprite component and a hash
// element, which is the form the filters judge, and the small spawners supply owners of the kinds
// the filters tell apart. The elements live in a fixed array, so references and addresses handed
// out stay valid while further candidates are made.
class GloamTraceFiltersTest : public testing::Test {
protected:
  // A candidate whose primitive belongs to _Owner (none when null).
  FCollisionHashElement& Candidate(AActor* _Owner) {
    USpriteComponent* Component = ConstructObject<USpriteComponent>(Level.GetPackage());
    Component->Owner = _Owner;
    // There is no bounds check: a test may take at most 16 candidates before it sets Used back to
    // 0.
    FCollisionHashElement& Element = Elements[Used++];
    Element.Component = Component;
    return Element;
  }
  // Serves as the ordinary actor: both filters let it through unless it is the very actor they
  // were told to ignore.
  AActor* Plain(const FVector& _At = FVector()) { return Level.Spawn<AGloamWorldPoint>(_At); }
  AActor* NPC(const FVector& _At) {
    return Level.SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass());
  }
  AActor* HeroWall() {
    return Level.SpawnVolume(FBox(FVector(-10, -10, -10), FVector(10, 10, 10)), NAME_None,
                             AGloamBlockingVolume_Hero::StaticClass());
  }

  FTestLevelBuilder Level{TEXT("TraceFilterMap")};
  FCollisionHashElement Elements[16];
  INT Used = 0;
};

TEST_F(GloamTraceFiltersTest, TheBatchFormMarksEachCandidateAndCountsThoseThatPass) {
  AActor* First = Plain();
  AActor* Second = Plain();
  // The filter made below lives on the thread's memory stack and goes when this mark is popped at
  // the end of the test, so it must not be used beyond that scope.
  FMemMark Mark(GetThreadMemStack());
  // Without a memory stack to build on, Make answers null instead of a filter.
  EXPECT_EQ(IgnoreActorsTraceFilter::Make(nullptr, {First, Second, 1, 1}), nullptr);
  const IgnoreActorsTraceFilter* Filter = IgnoreActorsTraceFilter::Make(&GetThreadMemStack(), {First, Second, 1, 1});
  ASSERT_NE(Filter, nullptr);
  // The ignored actors own the second and fourth candidates, so the marks must read 1, 0, 1, 0, 1
  // and the count must be 3.
  const FCollisionHashElement* Batch[] = {&Candidate(Plain()), &Candidate(First), &Candidate(Plain()),
                                          &Candidate(Second), &Candidate(Plain())};
  // Filled with 9, a value the filter does not write, so a rejected candidate that was merely
  // skipped would show up: it has to be marked 0.
  BYTE Marks[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(Filter->Filter(Batch, 5, Marks, 0), 3);
  EXPECT_EQ(std::vector<BYTE>(Marks, Marks + 5), (std::vector<BYTE>{1, 0, 1, 0, 1}));
}

TEST_F(GloamTraceFiltersTest, IgnoreActorsSkipsTriggersAndHeroWallsOnlyByFlag) {
  AActor* Ignored = Plain();
  AActor* Trigger = Level.Spawn<ATrigger>(FVector());
  AActor* Wall = HeroWall();
  AActor* Other = Plain();
  struct FCase {
    INT SkipTriggers, SkipHeroVolumes;
    UBOOL bTrigger, bWall;
  };
  // The flags work independently, and a nonzero value other than 1 counts as set: the third case
  // passes 2 and still rejects the hero wall.
  const FCase Cases[] = {{0, 0, TRUE, TRUE}, {1, 0, FALSE, TRUE}, {0, 2, TRUE, FALSE}, {1, 1, FALSE, FALSE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "flags " << Case.SkipTriggers << ", " << Case.SkipHeroVolumes);
    const IgnoreActorsTraceFilter Filter({Ignored, nullptr, Case.SkipTriggers, Case.SkipHeroVolumes});
    EXPECT_EQ(Filter.Accept(Candidate(Trigger), 0), Case.bTrigger);
    EXPECT_EQ(Filter.Accept(Candidate(Wall), 0), Case.bWall);
    EXPECT_FALSE(Filter.Accept(Candidate(Ignored), 0));
    EXPECT_TRUE(Filter.Accept(Candidate(Other), 0));
    // Hands the same array slots out again for the next case; nothing from this case refers to
    // them any more.
    Used = 0;
  }
}

// Level geometry's own primitives have no owner: they still stop a line, also when no actor is
// ignored (an unset ignored actor must not match an unset owner).
TEST_F(GloamTraceFiltersTest, ACandidateWithoutAnOwnerPassesBothFilters) {
  FCollisionHashElement& Ownerless = Candidate(nullptr);
  // Unlike Ownerless, which has a component with a null owner, this element is given no component
  // at all.
  FCollisionHashElement NoPrimitive;
  // The first filter has both skip flags set but no ignored actor, so its kind checks meet a
  // missing owner. The second has an ignored actor and no flags, so only the comparison with that
  // actor is at work.
  for (const IgnoreActorsTraceFilter& Filter :
       {IgnoreActorsTraceFilter({nullptr, nullptr, 1, 1}), IgnoreActorsTraceFilter({Plain(), nullptr, 0, 0})}) {
    EXPECT_TRUE(Filter.Accept(Ownerless, 0));
    EXPECT_TRUE(Filter.Accept(NoPrimitive, 0));
  }
  // The reverse of the cases above: unset ignored actors must not match an owner that does exist.
  const IgnoreActorsTraceFilter NoneIgnored({nullptr, nullptr, 0, 0});
  EXPECT_TRUE(NoneIgnored.Accept(Candidate(Plain()), 0));
  for (AActor* Ignored : {(AActor*)nullptr, Plain()}) {
    const IgnorePawnsTraceFilter Filter(Ignored);
    EXPECT_TRUE(Filter.Accept(Ownerless, 0));
    EXPECT_TRUE(Filter.Accept(NoPrimitive, 0));
  }
}

// This filter takes no flags: triggers and hero walls are rejected along with the NPCs. Among the
// pawns here the hero passes, as long as he is not the ignored actor himself.
TEST_F(GloamTraceFiltersTest, IgnorePawnsRejectsEveryNPCButPassesTheHero) {
  AActor* Guard = NPC(FVector(0, 0, 100));
  AActor* Bystander = NPC(FVector(300, 0, 100));
  // The three pawns stand 300 units apart, far more than their radii of 30 and 34, so none is
  // spawned inside another.
  AActor* Hero = Level.SpawnPawn(FVector(600, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass());
  ASSERT_TRUE(Guard && Bystander && Hero);
  AActor* Ignored = Plain();
  FMemMark Mark(GetThreadMemStack());
  EXPECT_EQ(IgnorePawnsTraceFilter::Make(nullptr, Ignored), nullptr);
  const IgnorePawnsTraceFilter* Filter = IgnorePawnsTraceFilter::Make(&GetThreadMemStack(), Ignored);
  ASSERT_NE(Filter, nullptr);
  EXPECT_FALSE(Filter->Accept(Candidate(Ignored), 0));
  EXPECT_FALSE(Filter->Accept(Candidate(Guard), 0));
  EXPECT_FALSE(Filter->Accept(Candidate(Bystander), 0));
  EXPECT_FALSE(Filter->Accept(Candidate(Level.Spawn<ATrigger>(FVector())), 0));
  EXPECT_FALSE(Filter->Accept(Candidate(HeroWall()), 0));
  EXPECT_TRUE(Filter->Accept(Candidate(Hero), 0));
  EXPECT_TRUE(Filter->Accept(Candidate(Plain()), 0));
  // The hero as the ignored actor is the only pawn it leaves out.
  EXPECT_FALSE(IgnorePawnsTraceFilter(Hero).Accept(Candidate(Hero), 0));
}

}  // namespace
