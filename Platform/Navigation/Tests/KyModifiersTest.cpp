// The refiner controls by name and the path edit refiner controls make.
#include <gtest/gtest.h>

#include <vector>

#include "KyNavigation.h"

namespace {

// A user's control, as a game registers one.
class FUserControl : public Ky::PathRefiner {};
// Checks the register of refiner controls by name, and how a path's nodes and path object steps
// are edited when it restarts further on. The two makers serve the register: one makes a real
// refiner control, the other a modifier that is none, so that the tests can tell a taken name from
// a name of the wrong kind. The path tests need no world or database, as they work on plain paths
// built by hand.
Ky::Object* MakeUserControl() { return new FUserControl(); }
Ky::Object* MakeOtherModifier() { return new Ky::CheckDirectWayTrivial(); }

TEST(KyModifiersTest, RefinerControlsAreFoundAndMadeByNameWithTheKitsDefaults) {
  const Ky::ClassInfo* User = Ky::PathRefinerControls::Register("KyModifiersTest_UserControl", &MakeUserControl);
  ASSERT_NE(User, nullptr);
  // A taken name gives back the class already registered, not null, even with another maker.
  EXPECT_EQ(Ky::PathRefinerControls::Register("KyModifiersTest_UserControl", &MakeOtherModifier), User);
  EXPECT_EQ(Ky::PathRefinerControls::Find("KyModifiersTest_UserControl"), User);
  EXPECT_EQ(Ky::PathRefinerControls::Find(Ky::PathRefinerControls::StandardName), Ky::PathRefiner::StaticClass());
  for (const char* Name : {Ky::PathRefinerControls::StandardName, "KyModifiersTest_UserControl"}) {
    Ky::PathRefiner* Made = Ky::PathRefinerControls::Create(Name);
    ASSERT_NE(Made, nullptr) << Name;
    EXPECT_EQ(Made->GetRefinerLevel(), 2) << Name;
    // Create hands the object over, so the caller deletes it.
    delete Made;
  }
  // Another modifier of that name is no refiner control; nor is an unknown name.
  ASSERT_NE(Ky::ClassRegistry::Register(Ky::ClassKind::Modifier, "KyModifiersTest_Other", &MakeOtherModifier), nullptr);
  EXPECT_EQ(Ky::PathRefinerControls::Find("KyModifiersTest_Other"), nullptr);
  // Here the name belongs to a modifier that is no refiner control, so registering fails instead
  // of giving back the class.
  EXPECT_EQ(Ky::PathRefinerControls::Register("KyModifiersTest_Other", &MakeUserControl), nullptr);
  EXPECT_EQ(Ky::PathRefinerControls::Create("KyModifiersTest_Other"), nullptr);
  EXPECT_EQ(Ky::PathRefinerControls::Create("KyModifiersTest_Unknown"), nullptr);
}

TEST(KyModifiersTest, RestartingAPathDropsTheNodesBeforeAndMovesThePathObjectSteps) {
  const Ky::Vec3 N0(0, 0, 0), N1(1, 0, 0), N2(2, 0, 0), N3(3, 0, 0), N4(4, 0, 0), New(1.5f, 0.5f, 0);
  struct FCase {
    const char* What;
    int FirstKept;
    Ky::Vec3 Start;
    std::vector<Ky::Vec3> Nodes;
    std::vector<int> Entries;
  };
  // The steps start at nodes 1 and 3. Keeping from node 2 drops the first and moves the second to
  // 3 - 2 = 1, plus one for the new start put in front, which makes 2; a start equal to N2 is not
  // put in twice, so it stays 1. A first kept node of 0 or past the end leaves the path as it was.
  const FCase Cases[] = {
      {"a new start", 2, New, {New, N2, N3, N4}, {2}},
      {"at a kept node", 2, N2, {N2, N3, N4}, {1}},
      {"only the steps ahead stay", 3, N3, {N3, N4}, {0}},
      {"nothing to keep", 5, New, {N0, N1, N2, N3, N4}, {1, 3}},
      {"nothing to drop", 0, New, {N0, N1, N2, N3, N4}, {1, 3}},
  };
  for (const FCase& Case : Cases) {
    Ky::Path Path;
    Path.Nodes = {N0, N1, N2, N3, N4};
    Path.PathObjectSteps = {{1, nullptr, 0}, {3, nullptr, 1}};
    Ky::RestartPath(Path, Case.FirstKept, Case.Start);
    EXPECT_EQ(Path.Nodes, Case.Nodes) << Case.What;
    std::vector<int> Entries;
    for (const Ky::PathObjectStep& Step : Path.PathObjectSteps) Entries.push_back(Step.NodeIndex);
    EXPECT_EQ(Entries, Case.Entries) << Case.What;
  }
  Ky::Path Path;
  Path.Nodes = {N0, N1, N2, N3, N4};
  Path.PathObjectSteps = {{1, nullptr, 0}};
  // The step entered at node 1 marks that node and the next one, 2.
  const bool Expected[] = {false, true, true, false, false};
  for (int Node = 0; Node < 5; ++Node) EXPECT_EQ(Ky::IsPathObjectNode(Path, Node), Expected[Node]) << Node;
}

}  // namespace
