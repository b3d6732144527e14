// The directional blends: which sector a direction falls in, which switch time a jump between
// children takes, and how the angle blend splits an angle into a child and a turn.
#include "GloamAnimNodeDirectionalBlends.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "UnClass.h"

#include "UnAnimSequence.h"
#include "UnCurve.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs one blend node at a time as the root of a compiled animation tree and checks which child,
// switch time or turn fraction it arrives at. A test builds and edits its node first; Start then
// recompiles the tree, so the edits take effect, and looks up the node's index. Values go in
// through Write, Tick advances the tree, and Blend or Angle read the node's state back. The second
// fixture adds a hero pawn with a mesh, because the angle node also turns the pawn it plays on.
#define DirectionName FName(TEXT("DirectionalBlendTest_Direction"))
#define AngleName FName(TEXT("DirectionalBlendTest_Angle"))

// A tree whose root is one node with a looping animation in each child slot.
class DirectionalBlendTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    RegisterGloamAnimNodeHandlers();
    UObject* Outer = UObject::GetTransientPackage();
    Set = ConstructObject<UAnimSet>(Outer);
    Set->AddSequence(FName(TEXT("DBT_Move")))->SequenceLength = 2.f;
    // The four arrays run in parallel, one entry per bone, so a second bone would need an entry in
    // each. The single bone is its own parent.
    Skeleton.BoneNames.AddItem(FName(TEXT("Root")));
    Skeleton.RefPose.AddItem(FBoneTransform());
    Skeleton.Parents.AddItem(0);
    Skeleton.MirrorTable.AddItem(FMirrorTableEntry());
    Tree = ConstructObject<UAnimTree>(Outer);
  }
  void TearDown() override {
    // Goes before the base teardown, because the angle tests start the instance on the mesh of a
    // pawn in the base fixture's level.
    Instance.Release();
    FHitsTest::TearDown();
  }

  UAnimNodeSequence* Sequence() {
    UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
    Node->AnimSeqName = FName(TEXT("DBT_Move"));
    Node->bPlaying = 1;
    Node->bLooping = 1;
    return Node;
  }
  template <class T> T* Root(INT _Children) {
    T* Node = ConstructObject<T>(Tree);
    Tree->Children[0].Anim = Node;
    for (INT Child = 0; Child < _Children; ++Child) Node->AddChild(Sequence());
    return Node;
  }
  // Can be called again within a test: a running instance is released and the compiled tree
  // dropped, so a swapped root or a changed property is picked up. Node holds an index into the
  // tree compiled here. The ASSERT leaves only this function, so a caller carries on after a
  // failed lookup.
  void Start(UAnimNode* _Root, UObject* _Mesh = nullptr) {
    if (Instance.IsInitialized()) Instance.Release();
    Tree->InvalidateCompiledTree();
    TArray<UAnimSet*> Sets;
    Sets.AddItem(Set);
    Instance.Init(Tree->GetCompiledTree(), &Skeleton, _Mesh, Sets);
    Node = Instance.FindNode(_Root);
    ASSERT_NE(Node, INDEX_NONE);
  }
  // The value is stored as raw bytes with its size, so the argument's type picks the overload and
  // has to match what the node reads under that name.
  void Write(const FName& _Name, const FVector2D& _Value) {
    Instance.GetInputs().Write(GetAnimInputKey(_Name), &_Value, sizeof(_Value));
  }
  void Write(const FName& _Name, FLOAT _Value) { Instance.GetInputs().Write(GetAnimInputKey(_Name), &_Value, sizeof(_Value)); }
  // The cast is unchecked: it holds only while the started root is a 2D blend, as Angle() needs
  // the angle blend.
  const FGloamBlend2DInstance& Blend() { return static_cast<const FGloamBlend2DInstance&>(Instance.GetInstance(Node)); }
  const FGloamBlendByAngleInstance& Angle() { return static_cast<const FGloamBlendByAngleInstance&>(Instance.GetInstance(Node)); }
  INT Active() { return Blend().ActiveChildIndex; }

  UAnimSet* Set = nullptr;
  FAnimSkeleton Skeleton;
  UAnimTree* Tree = nullptr;
  FAnimTreeInstance Instance;
  INT Node = INDEX_NONE;
};

// Rows for one node share a running instance, so each starts from the child of the row before. The
// 0.0001 inputs depend on that: too short to give a direction, they keep child 3 on the six-way
// node and child 5 on the eight-way one. The three-way node compares the input's dot product with
// Direction against Threshold: 0.6 passes 0.5 and gives child 1, -0.6 gives child 2, and a zero
// input lands between them on child 0.
TEST_F(DirectionalBlendTest, EachDirectionPlaysTheChildOfItsSector) {
  UGloamAnimNode_Blend3Way* Three = Root<UGloamAnimNode_Blend3Way>(3);
  Three->VariableName = DirectionName;
  Three->Direction = FVector2D(2.f, 0.f);  // normalised when compiled
  Three->Threshold = 0.5f;
  UGloamAnimNode_Blend6Way* Six = ConstructObject<UGloamAnimNode_Blend6Way>(Tree);
  UGloamAnimNode_Blend8Way* Eight = ConstructObject<UGloamAnimNode_Blend8Way>(Tree);
  for (UGloamAnimNode_Blend2D* Other : {static_cast<UGloamAnimNode_Blend2D*>(Six), static_cast<UGloamAnimNode_Blend2D*>(Eight)}) {
    Other->VariableName = DirectionName;
    for (INT Child = 0; Child < (Other == Six ? 6 : 8); ++Child) Other->AddChild(Sequence());
  }
  const struct {
    UGloamAnimNode_Blend2D* Blend;
    FVector2D Input;
    INT Expected;
  } Cases[] = {
      {Three, FVector2D(0.6f, 0.8f), 1},    {Three, FVector2D(0.f, 1.f), 0},     {Three, FVector2D(-0.6f, -0.8f), 2},
      {Three, FVector2D(0.f, 0.f), 0},      {Six, FVector2D(1.f, 0.1f), 0},      {Six, FVector2D(-1.f, -0.001f), 3},
      {Six, FVector2D(0.f, 0.0001f), 3},    {Six, FVector2D(0.f, -1.f), 4},      {Eight, FVector2D(1.f, -0.1f), 0},
      {Eight, FVector2D(0.f, 1.f), 2},      {Eight, FVector2D(-1.f, -1.f), 5},   {Eight, FVector2D(0.f, 0.0001f), 5},
  };
  UGloamAnimNode_Blend2D* Started = nullptr;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << *Case.Blend->GetClass()->GetName() << " (" << Case.Input.X << ", " << Case.Input.Y << ")");
    if (Case.Blend != Started) {
      Tree->Children[0].Anim = Case.Blend;
      Start(Case.Blend);
      Started = Case.Blend;
    }
    Write(DirectionName, Case.Input);
    Instance.Tick(0.01f);
    EXPECT_EQ(Active(), Case.Expected);
  }
}

// The distance is the plain difference from the previous row's child. From 2 to 5 is 3 and takes
// BlendTime3; from 7 to 0 is 7, not 1, and takes BlendTime4, as does 0 to 4.
TEST_F(DirectionalBlendTest, TheEightWaySwitchTimeGoesByHowManyChildrenApartWithoutWrapping) {
  UGloamAnimNode_Blend8Way* Eight = Root<UGloamAnimNode_Blend8Way>(8);
  Eight->VariableName = DirectionName;
  Eight->BlendTime1 = 0.1f;
  Eight->BlendTime2 = 0.2f;
  Eight->BlendTime3 = 0.3f;
  Eight->BlendTime4 = 0.9f;
  Start(Eight);
  const FLOAT Step = 1e-4f;
  const auto Towards = [](INT _Child) {
    const FLOAT Angle = _Child * (FLOAT)PI / 4.f;
    return FVector2D(std::cos(Angle), std::sin(Angle));
  };
  const struct {
    INT To;
    FLOAT Expected;
  } Cases[] = {{1, 0.2f}, {2, 0.1f}, {5, 0.3f}, {7, 0.2f}, {0, 0.9f}, {4, 0.9f}};
  // From no child to child 1 is a distance of 2: the first switch takes the second time.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.To);
    // Settled first, so the switch starts from no weight on the new child.
    for (INT Settle = 0; Settle < 200; ++Settle) Instance.Tick(0.01f);
    Write(DirectionName, Towards(Case.To));
    Instance.Tick(Step);
    EXPECT_EQ(Active(), Case.To);
    // The tick that makes the switch has already used up Step of the blend time.
    EXPECT_NEAR(Blend().BlendTimeToGo, Case.Expected - Step, 1e-3f);
  }
}

class DirectionalBlendAngleTest : public DirectionalBlendTest {
protected:
  void SetUp() override {
    DirectionalBlendTest::SetUp();
    Pawn = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Pawn->Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    Pawn->AttachComponent(Pawn->Mesh);
    Turn = ConstructObject<UCurve>(Tree);
    Turn->AddKey(0.f, 0.f);
    Turn->AddKey(2.f, 90.f);
    Blend = Root<UGloamAnimNode_BlendByAngleWithDirection>(4);
    Blend->VariableName = AngleName;
    Blend->TurnCurve = Turn;
  }
  AGloamPawn_Hero* Pawn = nullptr;
  UCurve* Turn = nullptr;
  // Hides the inherited Blend() accessor, so tests on this fixture read the node's state through
  // Angle().
  UGloamAnimNode_BlendByAngleWithDirection* Blend = nullptr;
};

// On the forward child the fraction is the angle over pi / 4, so pi / 8 gives 0.5, and a negative
// angle gives 0. On the side children it is the angle's size over pi / 2, so -pi / 2 gives 1.
// Behind, bMirrorBackTurn swaps the signs: 0.1 past 3 pi / 4 gives about 0.877 on the negative
// side unmirrored and on the positive side mirrored.
TEST_F(DirectionalBlendAngleTest, TheAngleChoosesAChildAndTheTurnFraction) {
  const FLOAT Pi = (FLOAT)PI;
  const struct {
    const char* What;
    FLOAT Angle;
    UBOOL bMirror;
    INT Child;
    FLOAT Fraction;
  } Cases[] = {
      {"forward to the left of straight: nothing to turn", -0.5f, FALSE, 0, 0.f},
      {"forward, half way to the edge", Pi / 8.f, FALSE, 0, 0.5f},
      {"negative side", -Pi / 2.f, FALSE, 2, 1.f},
      {"positive side, just past forward", Pi / 4.f + 0.01f, FALSE, 3, 0.5f + 0.01f * 2.f / Pi},
      {"straight behind, positive: the turn runs back", Pi, FALSE, 1, 0.25f},
      {"behind, negative, unmirrored", -(3.f * Pi / 4.f + 0.1f), FALSE, 1, 0.75f + 0.1f * 4.f / Pi},
      {"behind, negative, mirrored: past the whole turn", -(3.f * Pi / 4.f + 0.1f), TRUE, 1, 1.f},
      {"behind, positive, mirrored", 3.f * Pi / 4.f + 0.1f, TRUE, 1, 0.75f + 0.1f * 4.f / Pi},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Blend->bMirrorBackTurn = Case.bMirror;
    // Released here, not left to Start, so the angle is written after the release. It must be in
    // place before Start because the weights are checked without a tick: the child is chosen as
    // the tree starts.
    Instance.Release();
    Write(AngleName, Case.Angle);
    Start(Blend, Pawn->Mesh);
    for (INT Child = 0; Child < 4; ++Child) {
      EXPECT_EQ(Instance.GetInstance(Node).Children[Child].Weight, Child == Case.Child ? 1.f : 0.f) << Child;
    }
    EXPECT_NEAR(Angle().TurnFraction, Case.Fraction, 1e-4f);
    EXPECT_EQ(Angle().bForward, Case.Child == 0);
  }
}

TEST_F(DirectionalBlendAngleTest, GoingForwardTheNodeTurnsItsPawnAlongTheCurve) {
  Pawn->SetRotation(FRotator(0, 1000, 0));
  for (const FLOAT Heading : {-0.5f, (FLOAT)PI / 4.f}) {
    SCOPED_TRACE(Heading);
    Instance.Release();
    Pawn->SetRotation(FRotator(0, 1000, 0));
    Write(AngleName, Heading);
    Start(Blend, Pawn->Mesh);
    ASSERT_EQ(Angle().StartYaw, 1000);
    for (INT Step = 0; Step < 10; ++Step) Instance.Tick(0.1f);
    const FLOAT Time =
        static_cast<const FAnimSequenceInstance&>(Instance.GetInstance(Instance.FindNode(Blend->Children[0].Anim))).CurrentTime;
    // Fraction 0 leaves the pawn where it started; 1 turns it by the curve (45 degrees a second),
    // at the forward animation's time of this frame or, ticked before it, the last one.
    const auto Expected = [&](FLOAT _Time) { return 1000 + (INT)(Turn->GetSafeValueAt(_Time) * Angle().TurnFraction * 182.04445f); };
    // For heading pi / 4 the fraction is 1. Ten ticks bring the animation to about 1 second, where
    // the curve gives 45 degrees, or 8192 of the 65536 rotation units in a circle, so the yaw ends
    // near 9192, or near 8372 with the last frame's time.
    const INT Yaw = Pawn->Rotation.Yaw;
    EXPECT_TRUE(std::abs(Yaw - Expected(Time)) <= 2 || std::abs(Yaw - Expected(Time - 0.1f)) <= 2) << Yaw;
    if (Heading < 0.f) EXPECT_EQ(Pawn->Rotation.Yaw, 1000);
    else EXPECT_GT(Pawn->Rotation.Yaw, 1000 + 1000);
  }
}

}  // namespace
