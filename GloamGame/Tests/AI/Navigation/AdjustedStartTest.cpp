// The adjusted-start path-refiner control: the enable word its factory and its modifier give it,
// where a path starts once the bot's facing line has been laid over it, the path-object ends that
// never become starts, the fallback to the last corner the start sees, and the guards' bots of the
// built-in map refining their paths with it.
#include "Navigation/AjudstedStart_PathRefinerControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KyBot.h"
#include "KyNavigation.h"
#include "KynapseBot.h"
#include "KynapseHandles.h"
#include "TestMapSupport.h"
#include "UnObjPackage.h"

namespace {

using FControl = AdjustedStart_PathRefinerControl;

// A U of floor: two arms [0, 4] x [0, 20] and [16, 20] x [0, 20] joined along the bottom
// [4, 16] x [0, 4] (kit units), so that the tops of the arms do not see each other.
void AddFloorQuad(Ky::CookInput& _Input, float _X0, float _Y0, float _X1, float _Y1) {
  const int Base = int(_Input.Vertices.size());
  _Input.Vertices.insert(_Input.Vertices.end(),
                         {Ky::Vec3(_X0, _Y0, 0.f), Ky::Vec3(_X1, _Y0, 0.f), Ky::Vec3(_X1, _Y1, 0.f), Ky::Vec3(_X0, _Y1, 0.f)});
  _Input.Triangles.insert(_Input.Triangles.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
  _Input.TriangleMasks.insert(_Input.TriangleMasks.end(), {1u, 1u});
}

class AdjustedStartTest : public testing::Test {
protected:
  void SetUp() override {
    Ky::CookInput Floor;
    Floor.CellSize = 0.2f;
    Floor.CellHeight = 0.1f;
    AddFloorQuad(Floor, 0.f, 0.f, 4.f, 20.f);
    AddFloorQuad(Floor, 4.f, 0.f, 16.f, 4.f);
    AddFloorQuad(Floor, 16.f, 0.f, 20.f, 20.f);
    std::vector<unsigned char> Blob;
    ASSERT_TRUE(Ky::CookPathdata(Floor, Blob));
    Ky::PathdataDescriptor Descriptor;
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
    ASSERT_EQ(Walker.Initialize(KitWorld, "Walker", nullptr), Ky::Ok);
    Ky::ModifierSet Set;
    KitWorld.FillDefaultModifierSet(Set);
    Ky::Brain* Mind = new Ky::Brain(Walker);
    ASSERT_EQ(Mind->Initialize(Set, Data, -1, -1), Ky::Ok);
    Walker.SetBrain(Mind);
  }
  void TearDown() override { Walker.Detach(); }

  void Place(const Ky::Vec3& _At, const Ky::Vec3& _Front) {
    Walker.GetBody().Position = _At;
    Walker.GetBody().Front = _Front;
  }
  static Ky::Path MakePath(std::vector<Ky::Vec3> _Nodes, std::vector<int> _PathObjectEntries = {}) {
    Ky::Path Made;
    Made.Nodes = std::move(_Nodes);
    for (int Entry : _PathObjectEntries) Made.PathObjectSteps.push_back({Entry, nullptr, 0});
    return Made;
  }
  static void ExpectNodes(const Ky::Path& _Path, const std::vector<Ky::Vec3>& _Expected, const char* _What) {
    ASSERT_EQ(_Path.Nodes.size(), _Expected.size()) << _What;
    for (std::size_t Index = 0; Index < _Expected.size(); ++Index) {
      EXPECT_NEAR(_Path.Nodes[Index].X, _Expected[Index].X, 1e-4f) << _What << " node " << Index;
      EXPECT_NEAR(_Path.Nodes[Index].Y, _Expected[Index].Y, 1e-4f) << _What << " node " << Index;
    }
  }

  Ky::World KitWorld{nullptr};
  Ky::Database* Data = nullptr;
  Ky::Bot Walker;
};

// In the bottom of the U: the bot at (8, 2) facing east; its path found from where it stands turns
// back south-west to (7.5, 1.5) before heading north-east.
const std::vector<Ky::Vec3> TurningBack = {Ky::Vec3(8.f, 2.f, 0.f), Ky::Vec3(7.5f, 1.5f, 0.f), Ky::Vec3(9.5f, 2.5f, 0.f),
                                           Ky::Vec3(12.f, 2.5f, 0.f), Ky::Vec3(13.f, 2.5f, 0.f)};

TEST_F(AdjustedStartTest, AFactoryControlNeverAdjustsAndTheModifiersOneDoes) {
  Place(Ky::Vec3(8.f, 2.f, 0.f), Ky::Vec3(1.f, 0.f, 0.f));
  Ky::PathRefiner* Made = Ky::PathRefinerControls::Create(FControl::ControlName);
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->GetClass(), FControl::StaticClass());
  EXPECT_EQ(Made->GetRefinerLevel(), 2);
  Ky::Path Path = MakePath(TurningBack);
  Made->RefinePath(Walker, Path);
  ExpectNodes(Path, TurningBack, "factory");
  delete Made;

  auto* Modifier = ConstructObject<UGloamKynapseModifier_PathRefinerControl_AdjustStart>(UObject::GetTransientPackage());
  ASSERT_TRUE(Modifier->CreateNativeModifier());
  auto* Built = static_cast<Ky::PathRefiner*>(Modifier->GetBuiltModifier());
  ASSERT_NE(Built, nullptr);
  EXPECT_EQ(Built->GetClass(), FControl::StaticClass());
  EXPECT_EQ(Built->GetRefinerLevel(), 1);
  Path = MakePath(TurningBack);
  Built->RefinePath(Walker, Path);
  ExpectNodes(Path, {Ky::Vec3(8.5f, 2.f, 0.f), TurningBack[2], TurningBack[3], TurningBack[4]}, "modifier");
  Modifier->DestroyBuiltModifier();
}

TEST_F(AdjustedStartTest, APathStartsWhereTheFacingLineCrossesItWithinTheLookAhead) {
  FControl Control;
  Control.RefinerLevel = FControl::EnableAdjustStart;
  const Ky::Vec3 East(1.f, 0.f, 0.f), West(-1.f, 0.f, 0.f);
  const Ky::Vec3 At(8.f, 2.f, 0.f);
  struct FCase {
    const char* What;
    Ky::Vec3 Front;
    std::vector<Ky::Vec3> Nodes;
    std::vector<Ky::Vec3> Expected;
  };
  const FCase Cases[] = {
      {"turning back", East, TurningBack, {Ky::Vec3(8.5f, 2.f, 0.f), TurningBack[2], TurningBack[3], TurningBack[4]}},
      // Facing along the first edge: the start moves to where the facing line meets the path's
      // next edge, at the edge's corner half a metre ahead.
      {"facing along the first edge", East,
       {At, Ky::Vec3(8.5f, 2.f, 0.f), Ky::Vec3(8.5f, 3.f, 0.f)},
       {Ky::Vec3(8.5f, 2.f, 0.f), Ky::Vec3(8.5f, 3.f, 0.f)}},
      {"corner beyond the look-ahead", East,
       {At, Ky::Vec3(10.f, 2.f, 0.f), Ky::Vec3(10.f, 3.f, 0.f)},
       {At, Ky::Vec3(10.f, 2.f, 0.f), Ky::Vec3(10.f, 3.f, 0.f)}},
      {"facing away", West, TurningBack, TurningBack},
  };
  for (const FCase& Case : Cases) {
    Place(At, Case.Front);
    Ky::Path Path = MakePath(Case.Nodes);
    Control.RefinePath(Walker, Path);
    ExpectNodes(Path, Case.Expected, Case.What);
    const float Ahead = (Path.Nodes[0] - At).Size();
    EXPECT_LE(Ahead, FControl::LookAhead + 1e-4f) << Case.What;
  }
}

TEST_F(AdjustedStartTest, PathObjectEndsAreNeverStartsAndTheStepsFollowTheirNodes) {
  FControl Control;
  Control.RefinerLevel = FControl::EnableAdjustStart;
  Place(Ky::Vec3(8.f, 2.f, 0.f), Ky::Vec3(1.f, 0.f, 0.f));
  // The crossing's edge ends at a path object's entry, or the first corner is one: kept as found.
  for (int Entry : {2, 1}) {
    Ky::Path Path = MakePath(TurningBack, {Entry});
    Control.RefinePath(Walker, Path);
    ExpectNodes(Path, TurningBack, "path object");
    ASSERT_EQ(Path.PathObjectSteps.size(), 1u);
    EXPECT_EQ(Path.PathObjectSteps[0].NodeIndex, Entry);
  }
  // A crossing before a path object: the step moves with its nodes.
  Ky::Path Path = MakePath(TurningBack, {3});
  Control.RefinePath(Walker, Path);
  ExpectNodes(Path, {Ky::Vec3(8.5f, 2.f, 0.f), TurningBack[2], TurningBack[3], TurningBack[4]}, "later path object");
  ASSERT_EQ(Path.PathObjectSteps.size(), 1u);
  EXPECT_EQ(Path.PathObjectSteps[0].NodeIndex, 2);
  EXPECT_EQ(Path.Nodes[std::size_t(Path.PathObjectSteps[0].NodeIndex)], TurningBack[3]);
}

TEST_F(AdjustedStartTest, WithoutACrossingThePathStartsAtTheLastCornerItsStartSeesUnlessAPathObjectStoppedTheWalk) {
  FControl Control;
  Control.RefinerLevel = FControl::EnableAdjustStart;
  // Down the west arm and across the bottom: from the arm's top the bottom-east corner is hidden.
  const Ky::Vec3 Top(2.f, 18.f, 0.f), Mid(2.f, 12.f, 0.f), Bottom(2.f, 2.f, 0.f), East(18.f, 2.f, 0.f), Up(18.f, 10.f, 0.f);
  Place(Top, Ky::Vec3(0.f, 1.f, 0.f));
  Ky::Path Path = MakePath({Top, Mid, Bottom, East});
  Control.RefinePath(Walker, Path);
  ExpectNodes(Path, {Bottom, East}, "fallback");

  // The walk stops at a path object's entry: no fallback.
  Path = MakePath({Top, Mid, Bottom, East, Up}, {3});
  Control.RefinePath(Walker, Path);
  ExpectNodes(Path, {Top, Mid, Bottom, East, Up}, "stopped at a path object");
}

TEST_F(AdjustedStartTest, TheBrainRefinesEachPathItFindsAndHeadsForAStartThatMoved) {
  // From the top of the west arm to the top of the east one. The control either leaves the path
  // or makes it start at the bottom of the west arm, from where the bot's spot does not see on.
  class FStartMover : public Ky::PathRefiner {
  public:
    void RefinePath(Ky::Bot&, Ky::Path& _Path) override {
      ++Calls;
      if (bMove) _Path.Nodes = {Ky::Vec3(2.f, 2.f, 0.f), Ky::Vec3(18.f, 2.f, 0.f), Ky::Vec3(18.f, 18.f, 0.f)};
    }
    int Calls = 0;
    bool bMove = false;
  };
  for (const bool bMove : {false, true}) {
    auto* Mover = new FStartMover;
    Mover->bMove = bMove;
    Ky::ModifierSet Set;
    KitWorld.FillDefaultModifierSet(Set);
    Set.Set(Ky::ModifierRole::PathRefiningControl, Mover);
    Ky::Brain* Mind = new Ky::Brain(Walker);
    ASSERT_EQ(Mind->Initialize(Set, Data, -1, -1), Ky::Ok);
    Walker.SetBrain(Mind);
    Place(Ky::Vec3(2.f, 18.f, 0.f), Ky::Vec3(0.f, 1.f, 0.f));
    Mind->SetDestination(Ky::Vec3(18.f, 18.f, 0.f));
    Mind->Update(0.1f);
    ASSERT_GE(Mind->GetPath().Nodes.size(), 3u) << bMove;
    EXPECT_EQ(Mover->Calls, 1) << bMove;
    // The bot's own spot is passed at once; a start elsewhere is where it heads first.
    EXPECT_EQ(Mind->GetCurrentNode(), bMove ? 0 : 1) << bMove;
    if (bMove) { EXPECT_EQ(Mind->GetPath().Nodes.front(), Ky::Vec3(2.f, 2.f, 0.f)); }
  }
}

TEST(AdjustedStartMapTest, TheMapsGuardRefinesItsPathsWithTheAdjustedStart) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  AGloamPawn_NPC* Walker = Map.Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
  ASSERT_TRUE(Walker);
  UKynapseBotHandle* Handle = nullptr;
  for (UActorComponent* Component : Walker->Components) {
    if (UKynapseBotHandle* Found = Cast<UKynapseBotHandle>(Component)) Handle = Found;
  }
  ASSERT_TRUE(Handle && Handle->GetBot() && Handle->GetBot()->GetBrain());
  const auto* Control = static_cast<const Ky::PathRefiner*>(
      Handle->GetBot()->GetBrain()->GetModifier(Ky::ModifierRole::PathRefiningControl));
  ASSERT_TRUE(Control);
  EXPECT_EQ(Control->GetClass(), FControl::StaticClass());
  EXPECT_EQ(Control->GetRefinerLevel(), FControl::EnableAdjustStart);
}

}  // namespace
