// The guards' animated navigation as content gives it: the tree picks the sequence the navigation
// animation names and publishes the navigation root, the walk carries him by its root at its own
// speed, the stops give their stride, and each transition ends with the notify the states wait for.
#include "GloamNPCAnimComponent.h"
#include "TestMapSupport.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

TEST(GuardNavigationContentTest, TheNavigationTreeMovesTheGuardByTheSequenceItsAnimationPicks) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UPackage* Guards = FindObject<UPackage>(nullptr, TEXT("Guard_NPC"));
  ASSERT_TRUE(Guards);
  // Nothing refers to the tree yet: an earlier map's collection may have taken it.
  auto* Tree = LoadObject<UAnimTree>(nullptr, TEXT("Guard_NPC.GuardNavTree"), nullptr, LOAD_None);
  auto* Nav = FindObject<UAnimSet>(Guards, TEXT("GuardNavAnims"));
  auto* Body = FindObject<USkeletalMesh>(Guards, TEXT("GuardBody"));
  ASSERT_TRUE(Tree) << "tree";
  ASSERT_TRUE(Nav) << "set";
  ASSERT_TRUE(Body) << "body";

  // The stop stride the states measure, and the end each transition's notify names.
  const struct {
    const TCHAR* Sequence;
    FLOAT Stride;
    const TCHAR* End;
  } Sequences[] = {
      {TEXT("MoveStop_RtPass_Lt0"), 45.f, TEXT("AINavMove2IdleAnimEnd")},
      {TEXT("RunStop"), 90.f, TEXT("AINavMove2IdleAnimEnd")},
      {TEXT("NavIdle2Move"), 55.f, TEXT("AINavIdle2MoveAnimEnd")},
      {TEXT("NavTurnOnSpot"), 0.f, TEXT("TurnOnSpotAnimEnd")},
      {TEXT("NavPlantTurn"), 60.f, TEXT("AINavPlantTurnAnimEnd")},
  };
  for (const auto& Case : Sequences) {
    UAnimSequence* Sequence = Nav->FindAnimSequence(FName(Case.Sequence));
    ASSERT_TRUE(Sequence) << *FString(Case.Sequence);
    FBoneAtom Start, End;
    ASSERT_TRUE(Sequence->SampleTrack(0, 0.f, FBoneAtom(), Start)) << *FString(Case.Sequence);
    ASSERT_TRUE(Sequence->SampleTrack(0, Sequence->SequenceLength, FBoneAtom(), End));
    EXPECT_NEAR((End.Translation - Start.Translation).Size(), Case.Stride, 0.05f) << *FString(Case.Sequence);
    ASSERT_EQ(Sequence->Notifies.Num(), 1) << *FString(Case.Sequence);
    EXPECT_EQ(Sequence->Notifies[0].Comment, FName(Case.End)) << *FString(Case.Sequence);
    EXPECT_FLOAT_EQ(Sequence->Notifies[0].Time, Sequence->SequenceLength) << "ends as it ends";
  }

  // The walk moves him 150 a second; standing, he stays where he is.
  const struct {
    BYTE NavAnim;
    FLOAT SpeedX;
  } States[] = {{1, 150.f}, {0, 0.f}};
  for (const auto& Case : States) {
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Guards);
    Mesh->SetSkeletalMesh(Body);
    Mesh->AnimSets.AddItem(Nav);
    Mesh->SetAnimTreeTemplate(Tree);
    Mesh->RootMotionMode = RMM_Accel;
    Mesh->UpdateAnimation(0.f);
    ASSERT_TRUE(Mesh->AnimTree.IsInitialized());
    Mesh->AnimTree.GetInputs().SetInt(GetAnimInputKey(FName(NPCNavAnimStateVariableName)), Case.NavAnim);
    // Past the blend to the picked sequence, then one step of it alone.
    Mesh->UpdateAnimation(0.3f);
    Mesh->UpdateAnimation(0.25f);
    Mesh->FinishAnimation();
    EXPECT_NEAR(Mesh->RootMotionDelta.Translation.X, Case.SpeedX * 0.25f, 0.05f) << (INT)Case.NavAnim;
    EXPECT_NEAR(Mesh->RootMotionDelta.Translation.Y, 0.f, 0.05f);
    // The navigation root is published relevant: the states leave the root for idle.
    FAnimBlackboard& Outputs = Mesh->AnimTree.GetOutputs();
    const INT Root = Outputs.FindEntry(GetAnimInputKey(FName(TEXT("//NavigationRoot"))));
    ASSERT_NE(Root, INDEX_NONE);
    DWORD First = 0;
    memcpy(&First, Outputs.GetData(Outputs.GetEntry(Root).Offset), sizeof(First));
    EXPECT_EQ(First & 0x1u, 0x1u);
    Mesh->AnimTree.Release();
  }
}

}  // namespace
