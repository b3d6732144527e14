// Patrol and sentinel points: the random choice of a neighbour and its pass-through, the editor's
// unlinking, the patrol-group lookup, showing and hiding, the sentinel run's chains, and placing
// the points from content.
#include "GloamAutoTestManager.h"
#include "GloamPatrolPoints.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnContentRegistry.h"
#include "UnContentText.h"
#include "UnCoreGlobals.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using FPoints = TArray<AGloamBasePatrolPoint*>;

// Each test builds its own small chain of points in a bare level and asks the points directly,
// without walkers. GIsEditor is a global that Unlink depends on, so SetUp keeps its value and
// TearDown puts it back.
class GloamPatrolPointsTest : public testing::Test {
protected:
  void SetUp() override {
    bWasEditor = GIsEditor;
    // Neighbours are drawn at random; a fixed seed makes each test draw the same sequence on every
    // run.
    appSrand(7);
  }
  // gtest runs this after a failed assertion too, so a test that switched the editor on cannot
  // change the next one.
  void TearDown() override { GIsEditor = bWasEditor; }

  template <class T = AGloamBasePatrolPoint> T* Point(FLOAT _X = 0.f) {
    return Level.Spawn<T>(FVector(_X, 0.f, 0.f));
  }
  // Both ends are written, since picks backwards and Unlink read mPreviousPoints. Nothing checks
  // for duplicates: linking the same pair twice stores it twice.
  static void Link(AGloamBasePatrolPoint* _From, AGloamBasePatrolPoint* _To) {
    _From->mNextPoints.AddItem(_To);
    _To->mPreviousPoints.AddItem(_From);
  }
  // What 200 picks answered.
  static std::set<AGloamBasePatrolPoint*> Picks(AGloamBasePatrolPoint* _From, INT _Direction, UBOOL _bPassThrough) {
    // A pick that answers null lands in the set as well, so comparing with an exact set also
    // proves that no pick came back empty.
    std::set<AGloamBasePatrolPoint*> Seen;
    for (INT i = 0; i < 200; ++i) Seen.insert(_From->PickNeighbour(_Direction, _bPassThrough));
    return Seen;
  }

  FTestLevelBuilder Level{TEXT("PatrolPointMap")};
  UBOOL bWasEditor = FALSE;
};

TEST_F(GloamPatrolPointsTest, APickIsAnyLinkedNeighbourOfThatDirection) {
  AGloamBasePatrolPoint* A = Point();
  AGloamBasePatrolPoint* B = Point(100);
  AGloamBasePatrolPoint* C = Point(200);
  AGloamBasePatrolPoint* D = Point(300);
  // Unset entries stand before and between the neighbours. An index drawn over the raw array would
  // answer null in some of the 200 picks.
  A->mNextPoints = {nullptr, B, nullptr, C};
  // D gets no link back to A: the pick reads the list of the point that is asked, so one side is
  // enough here.
  A->mPreviousPoints = {D};
  EXPECT_EQ(Picks(A, AGloamBasePatrolPoint::PATROLDIR_Next, FALSE), (std::set<AGloamBasePatrolPoint*>{B, C}));
  EXPECT_EQ(Picks(A, AGloamBasePatrolPoint::PATROLDIR_Previous, TRUE), (std::set<AGloamBasePatrolPoint*>{D}));
  // 2 is no direction, so the answer is null although A has neighbours both ways.
  EXPECT_EQ(A->PickNeighbour(2, FALSE), nullptr);
  // Only unset entries: no neighbour.
  B->mNextPoints = {nullptr, nullptr};
  EXPECT_EQ(B->PickNeighbour(AGloamBasePatrolPoint::PATROLDIR_Next, TRUE), nullptr);
  // D stands in A's previous list, but its own next list is empty.
  EXPECT_EQ(D->PickNeighbour(AGloamBasePatrolPoint::PATROLDIR_Next, TRUE), nullptr);
}

TEST_F(GloamPatrolPointsTest, PassingThroughAPointAnswersOneOfItsOwnNeighboursNeverFurther) {
  AGloamBasePatrolPoint* A = Point();
  AGloamBasePatrolPoint* B = Point(100);
  AGloamBasePatrolPoint* C = Point(200);
  AGloamBasePatrolPoint* D = Point(300);
  AGloamBasePatrolPoint* E = Point(400);
  Link(A, B);
  Link(B, C);
  Link(B, D);
  Link(C, E);
  // C and D are flagged as well. If passing through were repeated, a pick from A would go on from
  // C to E.
  C->mPatrolPointFlags = AGloamBasePatrolPoint::PATROLPOINT_ForcePassThrough;
  D->mPatrolPointFlags = AGloamBasePatrolPoint::PATROLPOINT_ForcePassThrough;
  constexpr INT Next = AGloamBasePatrolPoint::PATROLDIR_Next;
  // B never passes walkers through on its own chance.
  EXPECT_EQ(Picks(A, Next, TRUE), (std::set<AGloamBasePatrolPoint*>{B}));
  B->mPatrolPointFlags = AGloamBasePatrolPoint::PATROLPOINT_ForcePassThrough;
  // B is passed and one of its next points is the answer, although both are flagged themselves:
  // one point is skipped at most.
  EXPECT_EQ(Picks(A, Next, TRUE), (std::set<AGloamBasePatrolPoint*>{C, D}));
  // Without pass-through asked for, B's flag has no effect.
  EXPECT_EQ(Picks(A, Next, FALSE), (std::set<AGloamBasePatrolPoint*>{B}));
  // By its chance alone, and the other way along the links too.
  B->mPatrolPointFlags = 0;
  B->mPassThroughProbability = 1.f;
  const std::set<AGloamBasePatrolPoint*> Chance = Picks(A, Next, TRUE);
  // Only membership is checked, which leaves open whether B itself may also turn up by chance. E
  // must not, being two points beyond B.
  EXPECT_TRUE(Chance.count(C) && Chance.count(D) && !Chance.count(E));
  // Backwards from E the first neighbour is C, which is flagged, so the pick goes on to B. B's
  // chance of 1 does not carry it further to A.
  EXPECT_EQ(Picks(E, AGloamBasePatrolPoint::PATROLDIR_Previous, TRUE), (std::set<AGloamBasePatrolPoint*>{B}));
}

// A point left with only unset links (its neighbours collected) has nowhere to pass a walker on
// to: the walker stops there rather than losing its way.
TEST_F(GloamPatrolPointsTest, PassingThroughAPointWhoseLinksAreAllUnsetStopsAtIt) {
  AGloamBasePatrolPoint* A = Point();
  AGloamBasePatrolPoint* B = Point(100);
  Link(A, B);
  // The list is not empty but holds nothing usable, so a check of its length alone would not
  // notice.
  B->mNextPoints = {nullptr};
  B->mPatrolPointFlags = AGloamBasePatrolPoint::PATROLPOINT_ForcePassThrough;
  EXPECT_EQ(A->PickNeighbour(AGloamBasePatrolPoint::PATROLDIR_Next, TRUE), B);
}

TEST_F(GloamPatrolPointsTest, UnlinkingBridgesTheChainOverThePointInTheEditorOnly) {
  AGloamBasePatrolPoint* A = Point();
  AGloamBasePatrolPoint* B = Point(100);
  AGloamBasePatrolPoint* C = Point(200);
  Link(A, B);
  Link(B, C);
  GIsEditor = FALSE;
  // Outside the editor the call leaves the links as they are, so the same chain serves for the
  // second call below.
  B->Unlink();
  EXPECT_EQ(A->mNextPoints, FPoints({B}));

  GIsEditor = TRUE;
  B->Unlink();
  EXPECT_EQ(A->mNextPoints, FPoints({C}));
  EXPECT_EQ(C->mPreviousPoints, FPoints({A}));
  // The outer ends stay empty: the bridge runs from A to C and adds nothing the other way round.
  EXPECT_EQ(A->mPreviousPoints, FPoints());
  EXPECT_EQ(C->mNextPoints, FPoints());

  // Every previous point to every next one, without doubling a link already there.
  AGloamBasePatrolPoint* P1 = Point(300);
  AGloamBasePatrolPoint* P2 = Point(400);
  AGloamBasePatrolPoint* Mid = Point(500);
  AGloamBasePatrolPoint* N1 = Point(600);
  AGloamBasePatrolPoint* N2 = Point(700);
  Link(P1, Mid);
  Link(P2, Mid);
  Link(Mid, N1);
  Link(Mid, N2);
  // This link exists before Mid goes. P1 holds {Mid, N1}; taking Mid out leaves {N1}, and the
  // bridge may add only N2, which gives {N1, N2} and not N1 twice.
  Link(P1, N1);
  Mid->Unlink();
  EXPECT_EQ(P1->mNextPoints, FPoints({N1, N2}));
  EXPECT_EQ(P2->mNextPoints, FPoints({N1, N2}));
  EXPECT_EQ(N1->mPreviousPoints, FPoints({P1, P2}));
  EXPECT_EQ(N2->mPreviousPoints, FPoints({P1, P2}));

  // A class's default point is never unlinked.
  AGloamBasePatrolPoint* Default = AGloamBasePatrolPoint::StaticClass()->GetDefaultObject<AGloamBasePatrolPoint>();
  Default->mPreviousPoints = {A};
  Default->Unlink();
  // The default object outlives this test, so its list is emptied again and keeps no pointer to A.
  Default->mPreviousPoints.Empty();
  EXPECT_EQ(A->mNextPoints, FPoints({C}));
}

TEST_F(GloamPatrolPointsTest, ADestroyedPointIsLeftOutOfTheChainAndItsBackLinkCleanedUpLater) {
  GIsEditor = TRUE;
  AGloamBasePatrolPoint* A = Point();
  AGloamBasePatrolPoint* B = Point(100);
  AGloamBasePatrolPoint* C = Point(200);
  Link(A, B);
  Link(B, C);
  B->Destroy();
  // Collection clears references to the destroyed B, so entries that named it become unset.
  UObject::CollectGarbage();
  EXPECT_FALSE(A->mNextPoints.ContainsItem(B));
  // Null and not C: destroying B does not bridge A to C as Unlink does, even in the editor.
  EXPECT_EQ(A->PickNeighbour(AGloamBasePatrolPoint::PATROLDIR_Next, TRUE), nullptr);
  // The group lookup drops what is left unset.
  TArray<AGloamBasePatrolPoint*> Visited;
  EXPECT_EQ(C->ComputePatrolGroup(Visited), -1);
  // The unset entry was the only one, so dropping it leaves the list empty.
  EXPECT_EQ(C->mPreviousPoints, FPoints());
}

TEST_F(GloamPatrolPointsTest, APatrolGroupComesFromTheFirstLinkedPointThatHasOne) {
  AGloamBasePatrolPoint* A = Point();
  AGloamBasePatrolPoint* B = Point(100);
  AGloamBasePatrolPoint* C = Point(200);
  AGloamBasePatrolPoint* D = Point(300);
  Link(A, B);
  Link(B, C);
  // D, with group 3, is a previous point of A. The answer 7 shows that the search through B to C
  // comes first.
  Link(D, A);
  A->mNextPoints.AddItem(nullptr);
  C->mPatrolGroup = 7;
  D->mPatrolGroup = 3;
  TArray<AGloamBasePatrolPoint*> Visited;
  // Next points are asked before previous ones, and through them the points beyond.
  EXPECT_EQ(A->ComputePatrolGroup(Visited), 7);
  EXPECT_EQ(A->mPatrolGroup, 7);
  EXPECT_EQ(B->mPatrolGroup, 7);
  EXPECT_EQ(A->mNextPoints, FPoints({B}));
  // C is missing because its own group answered at once, and D because it was never asked.
  EXPECT_EQ(Visited, FPoints({A, B}));

  // Neighbours without a group that have all been asked: none, and that is stored too.
  AGloamBasePatrolPoint* X = Point(400);
  AGloamBasePatrolPoint* Y = Point(500);
  Link(X, Y);
  // X and Y now link to each other in both directions. Without the list of visited points the
  // lookup would go back and forth between them for ever.
  Link(Y, X);
  // The list still holds A and B from the first lookup; each new search needs an empty one.
  Visited.Empty();
  EXPECT_EQ(X->ComputePatrolGroup(Visited), -1);
  EXPECT_EQ(Y->mPatrolGroup, -1);
  EXPECT_EQ(Visited, FPoints({X, Y}));
}

TEST_F(GloamPatrolPointsTest, SentinelPointsAreNeitherShownNorHidden) {
  for (UClass* Class : {AGloamBasePatrolPoint::StaticClass(), AGloamPatrolPoint::StaticClass(),
                        AGloamSentinelPoint::StaticClass()}) {
    SCOPED_TRACE(*Class->GetName());
    const UBOOL bSentinel = Class == AGloamSentinelPoint::StaticClass();
    auto* Shown = Cast<AGloamBasePatrolPoint>(Level.Spawn(Class, FVector()));
    ASSERT_TRUE(Shown && Shown->mMarkerSprite && Shown->mSecondMarkerSprite);
    Shown->HidePoint();
    EXPECT_EQ((UBOOL)Shown->bHidden, !bSentinel);

    auto* Hidden = Cast<AGloamBasePatrolPoint>(Level.Spawn(Class, FVector()));
    // Hidden beforehand, so that TurnOnDisplay has something to change; a sentinel point must stay
    // hidden.
    Hidden->SetHidden(TRUE);
    Hidden->mSecondMarkerSprite->HiddenEditor = 1;
    Hidden->TurnOnDisplay();
    EXPECT_EQ((UBOOL)Hidden->bHidden, bSentinel);
    // Shown, its markers show in game as they do in the editor.
    EXPECT_EQ((UBOOL)Hidden->mMarkerSprite->HiddenGame, bSentinel);
    // True for every class, but for two reasons: a shown point copies the editor setting made
    // above, while a sentinel's sprite keeps its own.
    EXPECT_EQ((UBOOL)Hidden->mSecondMarkerSprite->HiddenGame, TRUE);
  }
}

TEST_F(GloamPatrolPointsTest, TheSentinelRunFollowsAChainAsAWalkerWould) {
  auto* Start = Point<AGloamSentinelPoint>();
  auto* First = Point<AGloamSentinelPoint>(100);
  auto* Passed = Point<AGloamSentinelPoint>(200);
  auto* Last = Point<AGloamSentinelPoint>(300);
  // Start keeps the flags it was spawned with. The others have theirs cleared, so that they can
  // enter the run through the links from Start.
  for (AGloamSentinelPoint* Chained : {First, Passed, Last}) Chained->mSentinelFlags = 0;
  Link(Start, First);
  Link(First, Passed);
  Link(Passed, Last);
  Passed->mPatrolPointFlags = AGloamBasePatrolPoint::PATROLPOINT_ForcePassThrough;
  AGloamAutoTestManager* Manager = Level.Spawn<AGloamAutoTestManager>(FVector());
  TArray<FVector> Locations;
  TArray<INT> Order, Values;
  TArray<FString> Names;
  TArray<UBOOL> Flags1, Flags2;
  Manager->GetTravelLocations(Locations, Order, Names, Flags1, Flags2, Values);
  // The point at x 200 is missing: from 100 the run passes through it to 300, and ends there for
  // want of a next point.
  EXPECT_EQ(Locations, TArray<FVector>({FVector(0, 0, 0), FVector(100, 0, 0), FVector(300, 0, 0)}));
}

// The three patrol points form a ring, A to B to C and back to A, with both ends of each link
// written out. The references carry the package name, so the test must define its package under
// that same name. PatrolA names PatrolB before it is defined, so forward references have to
// resolve.
const char* const PatrolMapText = R"(
object GloamPatrolPoint PatrolA
{
    Location = (X=0,Y=0,Z=0)
    mNextPoints = (PatrolPointContent.PatrolB)
    mPreviousPoints = (PatrolPointContent.PatrolC)
}
object GloamPatrolPoint PatrolB
{
    Location = (X=100,Y=0,Z=0)
    mPassThroughProbability = 0.25
    mPatrolPointFlags = 1
    mNextPoints = (PatrolPointContent.PatrolC)
    mPreviousPoints = (PatrolPointContent.PatrolA)
}
object GloamPatrolPoint PatrolC
{
    Location = (X=100,Y=100,Z=0)
    mNextPoints = (PatrolPointContent.PatrolA)
    mPreviousPoints = (PatrolPointContent.PatrolB)
}
object GloamSentinelPoint Sentinel
{
    Location = (X=0,Y=100,Z=0)
    mSentinelFlags = 3
    mLabel = Corner
}
object GloamWorldPoint Spot
{
    Location = (X=50,Y=50,Z=0)
}
object GloamAIPointOfInterestActor Interest
{
    Location = (X=60,Y=50,Z=0)
}
)";

TEST(GloamPatrolPointsContentTest, LinkedPointsAndASentinelLoadFromContent) {
  // The order matters: the package is defined, filled from the text and loaded before a level of
  // the same name is populated from it.
  FContentPackage& Package = FContentRegistry::Get().DefinePackage(TEXT("PatrolPointContent"));
  FString Error;
  ASSERT_TRUE(appParseContentText(PatrolMapText, TEXT("PatrolPointContent"), Package, Error)) << *Error;
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("PatrolPointContent"), LOAD_None));
  FTestLevelBuilder Level(TEXT("PatrolPointContent"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  auto* A = Level.FindActor<AGloamPatrolPoint>(TEXT("PatrolA"));
  auto* B = Level.FindActor<AGloamPatrolPoint>(TEXT("PatrolB"));
  auto* C = Level.FindActor<AGloamPatrolPoint>(TEXT("PatrolC"));
  auto* Sentinel = Level.FindActor<AGloamSentinelPoint>(TEXT("Sentinel"));
  ASSERT_TRUE(A && B && C && Sentinel);
  EXPECT_EQ(A->mNextPoints, FPoints({B}));
  EXPECT_EQ(C->mPreviousPoints, FPoints({B}));
  EXPECT_FLOAT_EQ(B->mPassThroughProbability, 0.25f);
  // B is passed through: from A a walker goes on to C.
  EXPECT_EQ(A->PickNeighbour(AGloamBasePatrolPoint::PATROLDIR_Next, TRUE), C);
  EXPECT_EQ(Sentinel->mSentinelFlags, 3);
  EXPECT_EQ(Sentinel->mLabel, FName(TEXT("Corner")));
  // The text sets no group, so this is the value a point has without one.
  EXPECT_EQ(Sentinel->mPatrolGroup, -1);
  EXPECT_NE(Level.FindActor<AGloamWorldPoint>(TEXT("Spot")), nullptr);
  EXPECT_NE(Level.FindActor<AGloamAIPointOfInterestActor>(TEXT("Interest")), nullptr);
}

}  // namespace
