// The game's animation node kinds: their places in the handler table and the kind tree, the
// trees that compile them, the editor class their compilation insists on, and the variable
// binding they share.
#include "GloamAnimNodeHandlers.h"

#include "UnErrors.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct FKindRow {
  INT mId;
  INT mParentId;
  UBOOL mbBlendList;  // its parent chain reaches the engine's blend list (kind 6)
};

const FKindRow GKinds[] = {
    {19, 6, TRUE},   {20, 30, TRUE},  {21, 20, TRUE},  {22, 20, TRUE},  {23, 20, TRUE},  {24, 4, FALSE},
    {25, 30, TRUE},  {26, 30, TRUE},  {27, 29, TRUE},  {28, 30, TRUE},  {29, 30, TRUE},  {30, 6, TRUE},
    {31, 4, FALSE},  {32, 30, TRUE},  {33, 32, TRUE},  {34, 32, TRUE},  {35, 32, TRUE},  {36, 6, TRUE},
    {37, 4, FALSE},  {38, 4, FALSE},  {39, 14, FALSE}, {40, 15, FALSE}, {41, 14, FALSE}, {42, 14, FALSE},
    {43, 18, FALSE},
};

}  // namespace

TEST(GloamAnimNodeKinds, EachKindIsRegisteredUnderItsParentInTheKindTree) {
  for (const FKindRow& Row : GKinds) {
    const FAnimNodeHandler* Handler = GetAnimNodeHandler(Row.mId);
    ASSERT_NE(Handler, nullptr) << Row.mId;
    EXPECT_EQ(Handler->GetNodeTypeId(), Row.mId);
    EXPECT_EQ(Handler->GetParentTypeId(), Row.mParentId) << Row.mId;
    EXPECT_EQ(Handler->IsNodeOfType(ANIMNODE_BlendList), Row.mbBlendList) << Row.mId;
    EXPECT_TRUE(Handler->IsNodeOfType(ANIMNODE_Node)) << Row.mId;
  }
  // The smart-object blend answers exactly its own chain.
  std::set<INT> Answered;
  for (INT Kind = 0; Kind < ANIMNODE_MAX; ++Kind) {
    if (GetAnimNodeHandler(33)->IsNodeOfType(Kind)) Answered.insert(Kind);
  }
  EXPECT_EQ(Answered, (std::set<INT>{0, 4, 6, 30, 32, 33}));
}

TEST(GloamAnimNodeKinds, TreesCompileEditorNodesIntoTheirKinds) {
  UAnimTree* Tree = ConstructObject<UAnimTree>(UObject::GetTransientPackage());
  Tree->bExtendNameFromOwner = 1;
  auto* Enum = ConstructObject<UGloamAnimNode_BlendByEnum>(Tree);
  auto* Turn = ConstructObject<UGloamAnimNode_TurnOnSpot>(Tree);
  auto* Slot = ConstructObject<UGloamAnimNodeSlotWithAdditive>(Tree);
  auto* Sequence = ConstructObject<UGloamAnimSeq_PlantAndTurnZero>(Tree);
  Tree->Children[0].Anim = Enum;
  Enum->AddChild(Turn);
  Enum->AddChild(Slot);
  // The last slot of a blend with transitions is its transition list's.
  Enum->AddChild(ConstructObject<UGloamAnimNode_TransitionList>(Tree));
  Slot->AddChild(Sequence, 1.f);
  const auto Compiled = Tree->GetCompiledTree();
  ASSERT_TRUE(Compiled);
  const struct {
    const UAnimNode* mNode;
    INT mKind;
  } Expected[] = {{Tree, 43}, {Enum, 27}, {Turn, 37}, {Slot, 40}, {Sequence, 42}};
  for (const auto& Case : Expected) {
    const INT Node = Compiled->FindNode(Case.mNode);
    ASSERT_NE(Node, INDEX_NONE);
    EXPECT_EQ(Compiled->Nodes[Node].Const->TypeId, Case.mKind);
    EXPECT_EQ(Compiled->Nodes[Node].Handler, GetAnimNodeHandler(Case.mKind));
  }
  // A blend list of the game's starts on its active child, as the engine's does.
  FAnimSkeleton Skeleton;
  Skeleton.BoneNames.AddItem(FName(TEXT("Root")));
  Skeleton.RefPose.AddItem(FBoneTransform());
  Skeleton.Parents.AddItem(0);
  Skeleton.MirrorTable.AddItem(FMirrorTableEntry());
  Enum->ActiveChildIndex = 1;
  Tree->InvalidateCompiledTree();
  FAnimTreeInstance Instance;
  Instance.Init(Tree->GetCompiledTree(), &Skeleton, nullptr, TArray<UAnimSet*>());
  Instance.Tick(0.1f);
  const FAnimNodeInstance& EnumInstance = Instance.GetInstance(Instance.FindNode(Enum));
  EXPECT_EQ(EnumInstance.Children[0].Weight, 0.f);
  EXPECT_EQ(EnumInstance.Children[1].Weight, 1.f);
  EXPECT_TRUE(Instance.GetInstance(Instance.FindNode(Sequence)).Flags & ANIMNODEF_Relevant);
}

TEST(GloamAnimNodeKinds, CompilingAnEditorObjectOfAnotherClassIsFatal) {
  UObject* Outer = UObject::GetTransientPackage();
  auto* Integer = ConstructObject<UGloamAnimNode_BlendByInteger>(Outer, FName(TEXT("IntegerNode")));
  auto* Enum = ConstructObject<UGloamAnimNode_BlendByEnum>(Outer);
  FAnimTreeTemplate Template;
  const FAnimNodeHandler& EnumHandler = *GetAnimNodeHandler(GLOAMANIMNODE_BlendByEnum);
  FAnimRecordSizes Sizes;
  EnumHandler.GetRecordSizes(Sizes);
  alignas(16) BYTE Const[1024];
  alignas(16) BYTE Instance[1024];
  ASSERT_LE(Sizes.ConstSize, (INT)sizeof(Const));
  ASSERT_LE(Sizes.InstanceSize, (INT)sizeof(Instance));
  EnumHandler.ConstructRecords(Const, Instance);
  auto Compile = [&](UAnimNode* Editor) {
    EnumHandler.CompileNode(*Editor, Template, *reinterpret_cast<FAnimNodeConst*>(Const),
                            *reinterpret_cast<FAnimNodeInstance*>(Instance));
  };
  // Its super class is not its own class.
  EXPECT_NE(appCaptureFatalReport([&] { Compile(Integer); }).find("Cast of GloamAnimNode_BlendByInteger "),
            std::string::npos);
  EXPECT_NE(appCaptureFatalReport([&] { Compile(Integer); }).find("IntegerNode to GloamAnimNode_BlendByEnum failed"),
            std::string::npos);
  EXPECT_EQ(appCaptureFatalReport([&] { Compile(Enum); }), "");
  EnumHandler.DestroyRecords(Const, Instance);
}

TEST(GloamAnimNodeKinds, VariableBindingKeepsExistingValuesAndDefaults) {
  FAnimTreeInstance Tree;
  const FAnimNodeConst Header;
  const FName SpeedName(TEXT("GloamAnimBindingTest_Speed"));
  const DWORD SpeedKey = GetAnimInputKey(SpeedName);
  const FLOAT Existing = 3.5f;
  ASSERT_TRUE(Tree.GetInputs().Write(SpeedKey, &Existing, sizeof(Existing)));

  // A variable that exists is bound as it is; its value is not replaced by the node's default.
  TGloamAnimVarSetting<FLOAT> Speed{SpeedName, 7.f};
  TGloamAnimVarBinding<FLOAT> Bound;
  Bound.Compile(Speed);
  Bound.Bind(Tree, Header, Speed);
  EXPECT_NE(Bound.Offset, INDEX_NONE);
  EXPECT_TRUE(Bound.Read(Tree));
  EXPECT_EQ(Bound.Value, 3.5f);

  // A missing one is made with the default.
  TGloamAnimVarSetting<INT> Stance{FName(TEXT("GloamAnimBindingTest_Stance")), 4};
  TGloamAnimVarBinding<INT> Made;
  Made.Compile(Stance);
  Made.Bind(Tree, Header, Stance);
  INT Stored = 0;
  EXPECT_TRUE(Tree.GetInputs().Read(GetAnimInputKey(Stance.Name), &Stored, sizeof(Stored)));
  EXPECT_EQ(Stored, 4);

  // None never binds and keeps the default; a reset binding keeps the last value read.
  TGloamAnimVarSetting<FLOAT> Unnamed{NAME_None, 2.f};
  TGloamAnimVarBinding<FLOAT> Unbound;
  Unbound.Compile(Unnamed);
  Unbound.Bind(Tree, Header, Unnamed);
  EXPECT_FALSE(Unbound.Read(Tree));
  EXPECT_EQ(Unbound.Value, 2.f);
  Bound.Reset();
  const FLOAT Later = 9.f;
  Tree.GetInputs().Write(SpeedKey, &Later, sizeof(Later));
  EXPECT_FALSE(Bound.Read(Tree));
  EXPECT_EQ(Bound.Value, 3.5f);
}
