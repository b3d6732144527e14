// The hero's 3C event kinds: every kind has a tag of its own, and only the three interrupting kinds
// answer to the group's tag as well.
#include "GloamHero3CEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// The conversion to a base pointer lets events of different types share one table, so the checks
// below can reach them through the base alone.
template <class T> std::unique_ptr<Gloam3CEvent> Make() { return std::make_unique<T>(); }

TEST(Hero3CEventsTest, EveryKindHasItsOwnTagAndOnlyTheInterruptingKindsAnswerToTheGroup) {
  struct FCase {
    const char* Name;
    std::unique_ptr<Gloam3CEvent> Event;
    bool bInGroup;
  };
  FCase Cases[] = {
      {"hit received", Make<FGloam3CEvent_HitReceived>(), false},
      {"hit applied", Make<FGloam3CEvent_HitApplied>(), false},
      {"loop end", Make<FGloam3CEvent_LoopEnd>(), false},
      {"posture", Make<FGloam3CEvent_Posture>(), false},
      {"notify", Make<FGloam3CEvent_Notify>(), false},
      {"bump", Make<FGloam3CEvent_Bump>(), false},
      {"wall hit", Make<FGloam3CEvent_WallHit>(), false},
      {"pawn hit", Make<FGloam3CEvent_PawnHit>(), false},
      {"landed", Make<FGloam3CEvent_Landed>(), false},
      {"ragdoll request", Make<FGloam3CEvent_RagdollRequest>(), false},
      {"engine notification", Make<FGloam3CEvent_EngineNotification>(), false},
      {"mesh notification", Make<FGloam3CEvent_MeshNotification>(), false},
      {"movement tick", Make<FGloam3CEvent_MovementTick>(), false},
      {"pre-load", Make<FGloam3CEvent_PreLoad>(), false},
      {"tear-down", Make<FGloam3CEvent_TearDown>(), true},
      {"callback 40", Make<FGloam3CEvent_Callback40>(), true},
      {"callback 56", Make<FGloam3CEvent_Callback56>(), false},
      {"teleport", Make<FGloam3CEvent_Teleport>(), true},
  };
  // The set starts with the base's tag and the group's tag already in it. A kind that reused
  // either of them would fail the insert below, just like a kind that shares its tag with an
  // earlier row.
  std::set<F3CEventTag> Tags{Gloam3CEvent::StaticType(), FGloam3CEvent_Interrupt::StaticType()};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const F3CEventTag Own = Case.Event->GetType();
    EXPECT_TRUE(Tags.insert(Own).second) << "a tag shared with another kind";
    EXPECT_TRUE(Case.Event->IsType(Own));
    // Compares against the row's flag instead of plain true, so a kind that joins the group by
    // mistake fails as surely as one that drops out of it.
    EXPECT_EQ(Case.Event->IsType(FGloam3CEvent_Interrupt::StaticType()), Case.bInGroup);
    EXPECT_FALSE(Case.Event->IsType(Gloam3CEvent::StaticType())) << "the base's tag names no kind";
    // Each pair is tried in both directions, because IsType is asked of one event with the other's
    // tag and a wrong answer could be one-sided. Rows are told apart by address, so a row skips
    // itself alone.
    for (const FCase& Other : Cases) {
      if (&Other != &Case) {
        EXPECT_FALSE(Case.Event->IsType(Other.Event->GetType())) << Other.Name;
      }
    }
  }
}

TEST(Hero3CEventsTest, AnEventIsReachedAsItsOwnKindOnly) {
  FGloam3CEvent_Posture Posture;
  Posture.mPosture = 4;
  // Seen through the base, the event's static type no longer tells its kind, so As has to find it
  // from the event itself.
  const Gloam3CEvent& Sent = Posture;
  ASSERT_TRUE(Sent.As<FGloam3CEvent_Posture>());
  EXPECT_EQ(Sent.As<FGloam3CEvent_Posture>()->mPosture, 4);
  EXPECT_FALSE(Sent.As<FGloam3CEvent_Landed>());

  FGloam3CEvent_Teleport Teleport;
  const Gloam3CEvent& Interrupt = Teleport;
  // A teleport has its own tag and also answers to the group's, so the cast to the group type
  // succeeds while the cast to another member of the group fails.
  EXPECT_TRUE(Interrupt.As<FGloam3CEvent_Interrupt>());
  EXPECT_EQ(Interrupt.As<FGloam3CEvent_Interrupt>()->mValue, 1);
  EXPECT_FALSE(Interrupt.As<FGloam3CEvent_TearDown>());
}

}  // namespace
