// The NPC's animation-tree variables: the component's 69 bound once and written through their
// handles, the pawn's state variables looked up each frame, and the navigation root read back.
#include "GloamAISchmittTrigger.h"
#include "GloamCustomAction.h"
#include "GloamAnimNodeBlendByValue.h"
#include "GloamAnimNodeHandlers.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCNavigationHSM.h"
#include "GloamPawn_NPC.h"
#include "UnAnimBlackboard.h"
#include "UnController.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnSkeletalMeshComponent.h"
#include "WorldLifeTestSupport.h"

#include <cstring>

namespace {

// Starts each test from an empty input table, so entry counts and offsets are exact. The component
// is linked to the pawn but not attached, and the tests call its Tick, or the pawn's own update,
// by hand.
class NPCAnimTreeVariablesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    if (!NPC->Mesh) {
      NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
      NPC->AttachComponent(NPC->Mesh);
    }
    // Drops whatever spawning wrote. The tests compare the total number of entries, so one left
    // over would break them.
    Inputs().Empty();
    Holder = ConstructObject<UGloamNPCAnimComponent>(NPC);
    Holder->mOwnerPawn = NPC;
    NPC->mAnimComponent = Holder;
  }

  FAnimBlackboard& Inputs() { return *NPC->GetAnimationInputBlackboard(); }
  static DWORD Key(const TCHAR* _Name) { return GetAnimInputKey(FName(_Name)); }
  const FAnimBlackboardEntry* Entry(const TCHAR* _Name) {
    const INT Index = Inputs().FindEntry(Key(_Name));
    return Index == INDEX_NONE ? nullptr : &Inputs().GetEntry(Index);
  }
  // Reads one four-byte word of an entry; word 1 of a two-float vector is its second component. A
  // missing entry gives 0xDEADBEEF, which no test expects, so a variable that is absent can't pass
  // for one that holds 0.
  DWORD Word(const TCHAR* _Name, INT _Word = 0) {
    const FAnimBlackboardEntry* E = Entry(_Name);
    if (!E) return 0xDEADBEEF;
    DWORD Out;
    memcpy(&Out, Inputs().Get<BYTE>(E->Offset) + 4 * _Word, sizeof(Out));
    return Out;
  }
  // Copies the bits rather than converting the number, so the word 0x3F800000 reads as 1.0. A
  // missing entry shows up as a huge negative value.
  FLOAT Float(const TCHAR* _Name, INT _Word = 0) {
    const DWORD W = Word(_Name, _Word);
    FLOAT Out;
    memcpy(&Out, &W, sizeof(Out));
    return Out;
  }
  // Sets the state and the value directly instead of driving the value across a threshold, so a
  // test can pair an off trigger with any value.
  UGloamAISchmittTrigger* Trigger(UBOOL _bOn, FLOAT _Value) {
    UGloamAISchmittTrigger* T = ConstructObject<UGloamAISchmittTrigger>(NPC);
    T->mbOn = _bOn ? 1 : 0;
    T->mValue = _Value;
    return T;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCAnimComponent* Holder = nullptr;
};

TEST_F(NPCAnimTreeVariablesTest, AnEmptyTableGetsAllVariablesOnTheFirstTickInOrderWithTheirTypes) {
  Holder->Tick(0.f);
  ASSERT_EQ(Holder->mVariableHandles.Num(), UGloamNPCAnimComponent::NumAnimTreeVariables);
  // With the navigation animation's, bound beside them.
  EXPECT_EQ(Inputs().Num(), UGloamNPCAnimComponent::NumAnimTreeVariables + 1);
  // Offsets may start at 0, so -1 lets the first one pass. Since they must strictly rise, the loop
  // also shows that no two variables share storage.
  INT LastOffset = -1;
  for (INT i = 0; i < UGloamNPCAnimComponent::NumAnimTreeVariables; ++i) {
    const TCHAR* Name = GetNPCAnimTreeVariableName(i);
    const FAnimBlackboardEntry* E = Entry(Name);
    ASSERT_NE(E, nullptr) << i;
    // A handle is the byte offset of the variable's data, not the index of its entry. A tick can
    // write through it without looking up the name.
    EXPECT_EQ(Holder->mVariableHandles(i), E->Offset) << i;
    EXPECT_GT(E->Offset, LastOffset) << "added out of order at " << i;
    LastOffset = E->Offset;
  }
  struct FCase {
    const TCHAR* Name;
    BYTE Type;
    INT Size;
  };
  // One or more samples of each storage form: a bool takes a full four bytes like an int, and a
  // two-float vector takes eight. Stairs_bMirroringOn is an int while Stairs_bGoingUp beside it is
  // a bool, so the type can't be read off the name.
  for (const FCase& C : {FCase{TEXT("Feedback_eAnimQuadrant"), ANIMVALUE_Int, 4},
                         FCase{TEXT("Feedback_fPitchAngle"), ANIMVALUE_Float, 4},
                         FCase{TEXT("Base_TransitionToStrafe"), ANIMVALUE_Bool, 4},
                         FCase{TEXT("FreeTargetting_vWeight"), ANIMVALUE_Vector2D, 8},
                         FCase{TEXT("Stairs_bMirroringOn"), ANIMVALUE_Int, 4},
                         FCase{TEXT("Stairs_bGoingUp"), ANIMVALUE_Bool, 4},
                         FCase{TEXT("CombatSystem_ExhaustedMoodBlendValue"), ANIMVALUE_Float, 4}}) {
    EXPECT_EQ(Entry(C.Name)->ValueType, C.Type) << C.Name;
    EXPECT_EQ(Entry(C.Name)->Size, C.Size) << C.Name;
  }
  // Initialised blends and ratios reach the tree as they are.
  EXPECT_EQ(Float(TEXT("Base_fUpperBodyNavigationRatio")), 1.f);
  EXPECT_EQ(Float(TEXT("Base_fUpperBodyOverrideRatio")), 1.f);
  EXPECT_EQ(Float(TEXT("FreeTargetting_fUpperBodyOverride")), 1.f);
}

TEST_F(NPCAnimTreeVariablesTest, EachTickWritesTheSourcesAsWords) {
  // This tick binds the handles while the sources still have their initial values. The second tick
  // then shows the writing through handles that are already held.
  Holder->Tick(0.f);
  UGloamNPCAnimComponent::FTreeValues& V = Holder->mTreeValues;
  // Both flag bits are set and each variable must read exactly 1. Writing a masked bit as it
  // stands would give 2 for the higher one, since 0x3 & 0x2 is 2.
  V.StairsFlags = 0x3;
  V.FreeTargetingWeight[0] = 0.25f;
  V.FreeTargetingWeight[1] = 0.75f;
  // 200 needs all eight bits of a byte: sign-extended, it would arrive as 0xFFFFFFC8. The -3 in
  // the next line checks the opposite case, a value that must keep its sign.
  V.DamageType = 200;
  V.CycleBreakerID = -3;
  Holder->mStanceAnimValue = 2;
  Holder->mStanceByte = 2;
  // Assigned, not added, so the component's other flags are clear; the strafe transition is
  // expected to read 0 below.
  Holder->mFlags = UGloamNPCAnimComponent::NPCANIMFLAG_AnimNavigation;
  NPC->mOverrideState = 24;
  NPC->mCombatRing[0] = NPC->mCombatRing[1] = 1;
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_Aware;
  NPC->mBlackJackAttack = 4;
  NPC->mDefensiveMoodTrigger = Trigger(TRUE, 0.4f);
  NPC->mOffensiveMoodTrigger = Trigger(FALSE, 0.6f);
  Holder->Tick(0.f);
  EXPECT_EQ(Word(TEXT("Stairs_bMirroringOn")), 1u);
  EXPECT_EQ(Word(TEXT("Stairs_bGoingUp")), 1u);
  EXPECT_EQ(Float(TEXT("FreeTargetting_vWeight"), 0), 0.25f);
  EXPECT_EQ(Float(TEXT("FreeTargetting_vWeight"), 1), 0.75f);
  EXPECT_EQ(Word(TEXT("Damage_eDamageType")), 200u);
  EXPECT_EQ((INT)Word(TEXT("Movement_iCycleBreakerID")), -3);
  EXPECT_EQ(Float(TEXT("Movement_fNavigationScale")), 2.f);
  EXPECT_EQ(Word(TEXT("Base_eCurrentSubStance")), 2u);
  EXPECT_EQ(Word(TEXT("Movement_bAnimNavigationEnabled")), 1u);
  EXPECT_EQ(Word(TEXT("Base_TransitionToStrafe")), 0u);
  EXPECT_EQ(Word(TEXT("CombatSystem_IsInGenericProne")), 1u);
  EXPECT_EQ(Word(TEXT("CombatSystem_IsInnerRingAttacker")), 1u);
  EXPECT_EQ(Word(TEXT("CombatSystem_IsInCombat")), 1u);
  EXPECT_EQ(Word(TEXT("MeleeCombat_BlackJackAttack")), 4u);
  // The defensive mood: the weak trigger's value while on, 1 once the strong one is on too.
  EXPECT_EQ(Float(TEXT("CombatSystem_DefensiveMoodBlendValue")), 0.4f);
  // The offensive trigger is off, yet its value of 0.6 still reaches the tree.
  EXPECT_EQ(Float(TEXT("CombatSystem_OffensiveMoodBlendValue")), 0.6f);
  // The strong trigger's own value is 0.1, so the expected 1 can come neither from it nor from the
  // weak trigger's 0.4: the strong one counts by being on.
  NPC->mStrongDefensiveMoodTrigger = Trigger(TRUE, 0.1f);
  // State 24 read as generic prone in the tick before, and 2 does not. The variable has to drop
  // back to 0, so it is written on each tick and not only when it becomes true.
  NPC->mOverrideState = 2;
  Holder->Tick(0.f);
  EXPECT_EQ(Float(TEXT("CombatSystem_DefensiveMoodBlendValue")), 1.f);
  EXPECT_EQ(Word(TEXT("CombatSystem_IsInGenericProne")), 0u);
}

TEST_F(NPCAnimTreeVariablesTest, VariablesWithoutStorageAreSkippedAndBindingHappensOnce) {
  // A variable the tree already holds with another size gets no handle and keeps its value.
  const FLOAT Pair[2] = {5.f, 6.f};
  // Eight bytes sit under a name that the component binds as a four-byte float. Binding has to
  // notice the size, because a write through a mismatched handle would overwrite part of somebody
  // else's value.
  ASSERT_TRUE(Inputs().Write(Key(TEXT("Feedback_fPitchAngle")), Pair, sizeof(Pair)));
  Holder->mPitchBlend.Current = 0.5f;
  Holder->Tick(0.f);
  EXPECT_EQ(Holder->mVariableHandles(1), UGloamNPCAnimComponent::AnimTreeNoHandle);
  EXPECT_EQ(Float(TEXT("Feedback_fPitchAngle"), 0), 5.f);
  EXPECT_EQ(Float(TEXT("Feedback_fPitchAngle"), 1), 6.f);
  // Variables after the refused one are still bound and written; a single mismatch does not end
  // the binding.
  EXPECT_EQ(Float(TEXT("Base_fLowerBodyNavigationRatio")), 1.f);

  // A table emptied after binding: the held handles point past its data, nothing is written and
  // nothing is added back.
  Inputs().Empty();
  // The handles are still held, so this tick does not bind again, and each stored offset has to be
  // checked against the table's current size before a write. The count of 0 also covers the
  // navigation animation's entry, which is bound separately.
  Holder->Tick(0.f);
  EXPECT_EQ(Inputs().Num(), 0);
  EXPECT_EQ(Inputs().GetDataSize(), 0);
}

TEST_F(NPCAnimTreeVariablesTest, PawnStateVariablesAndFootIK) {
  NPC->mStance = 3;
  NPC->mAimYawOffset = 12.5f;
  NPC->mLayerStates[AGloamPawn_NPC::NPCLAYER_Spine] = 7;
  NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_PointingFingerPoint;
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_AnimDelayed;
  NPC->UpdateAnimTreeVariables();
  // The component never ticks in this test, so all 16 entries come from the pawn's update. The
  // second update must find the same 16 and add no duplicates.
  EXPECT_EQ(Inputs().Num(), 16);
  EXPECT_EQ(Word(TEXT("Base_eStance")), 3u);
  EXPECT_EQ(Float(TEXT("Base_fAimYaw")), 12.5f);
  EXPECT_EQ(Word(TEXT("SpineLayer_eState")), 7u);
  EXPECT_EQ(Word(TEXT("bPointingFinger_Point")), 1u);
  EXPECT_EQ(Word(TEXT("bPointingFinger_Turn")), 0u);
  EXPECT_EQ(Word(TEXT("bDelayed")), 1u);
  EXPECT_EQ(Word(TEXT("bLeftHandHoldingLight")), 0u);
  EXPECT_EQ(Entry(TEXT("bDelayed"))->ValueType, ANIMVALUE_Bool);
  // The next frame finds them again and follows the pawn.
  NPC->mStance = 1;
  NPC->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_AnimDelayed;
  NPC->UpdateAnimTreeVariables();
  EXPECT_EQ(Inputs().Num(), 16);
  EXPECT_EQ(Word(TEXT("Base_eStance")), 1u);
  EXPECT_EQ(Word(TEXT("bDelayed")), 0u);

  NPC->DisableFootIK();
  // Reading 0 also proves that the entry exists, since a missing one would give the marker value.
  EXPECT_EQ(Word(TEXT("FootIKLocking")), 0u);
  EXPECT_EQ(Word(TEXT("FootIKActivation")), 0u);
  NPC->EnableFootIK();
  EXPECT_EQ(Word(TEXT("FootIKLocking")), 1u);
  EXPECT_EQ(Word(TEXT("FootIKActivation")), 1u);
}

TEST_F(NPCAnimTreeVariablesTest, NavigationRootIsBitZeroOfItsOutputEntry) {
  FAnimBlackboard& Outputs = *NPC->GetAnimationOutputBlackboard();
  // With no entry at all the answer must be no, which is the case before the tree has written its
  // first output.
  Outputs.Empty();
  EXPECT_FALSE(Holder->IsNavigationRootActive());
  const DWORD Root = GetAnimInputKey(FName(TEXT("//NavigationRoot")));
  // 0x2 shows that another bit alone does not count, and 0x3 that it does not get in the way.
  for (const DWORD Value : {0x1u, 0x2u, 0x3u}) {
    Outputs.Write(Root, &Value, sizeof(Value));
    EXPECT_EQ(Holder->IsNavigationRootActive(), (Value & 1) != 0) << Value;
  }
}

TEST_F(NPCAnimTreeVariablesTest, TheNavigationAnimationPicksTheChildOfATreeThatBlendsByIt) {
  RegisterGloamAnimNodeHandlers();
  USkeletalMesh* Skeletal = ConstructObject<USkeletalMesh>(NPC);
  Skeletal->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  UAnimSet* Set = ConstructObject<UAnimSet>(NPC);
  // The children all play this one sequence, because the test looks at which child is active and
  // not at the pose.
  Set->AddSequence(FName(TEXT("NavAnim_Loop")))->SequenceLength = 1.f;
  UAnimTree* Tree = ConstructObject<UAnimTree>(NPC);
  UGloamAnimNode_BlendByInteger* Blend = ConstructObject<UGloamAnimNode_BlendByInteger>(Tree);
  // The blend node finds its value under this name, and the component writes the navigation state
  // under the same one. That shared name is the only connection between the two.
  Blend->VariableName = FName(NPCNavAnimStateVariableName);
  // One child per navigation animation up to walk-to-idle, then the transition slot.
  for (INT Child = 0; Child <= NAVANIM_Move2Idle; ++Child) {
    UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
    Node->AnimSeqName = FName(TEXT("NavAnim_Loop"));
    Node->bLooping = 1;
    Node->bPlaying = 1;
    Blend->AddChild(Node);
  }
  Blend->AddChild(ConstructObject<UGloamAnimNode_TransitionList>(Tree));
  Tree->Children[0].Anim = Blend;
  NPC->Mesh->SetSkeletalMesh(Skeletal);
  NPC->Mesh->AnimSets.Empty();
  NPC->Mesh->AnimSets.AddItem(Set);
  NPC->Mesh->SetAnimTreeTemplate(Tree);
  NPC->Mesh->UpdateAnimation(0.f);
  NPC->Mesh->FinishAnimation();
  ASSERT_TRUE(NPC->Mesh->AnimTree.IsInitialized());
  // An empty handle array makes the next Tick bind, so the handles fit the table as it stands once
  // the tree is initialised.
  Holder->mVariableHandles.Empty();
  const INT Node = NPC->Mesh->AnimTree.FindNode(Blend);
  ASSERT_NE(Node, INDEX_NONE);
  // Each state differs from the one before it, so a child left over from the previous step would
  // be noticed.
  for (const BYTE State : {(BYTE)NAVANIM_Idle2Move, (BYTE)NAVANIM_Walk, (BYTE)NAVANIM_Move2Idle, (BYTE)NAVANIM_Idle}) {
    Holder->mNavAnimState = State;
    Holder->Tick(0.f);
    EXPECT_EQ(Word(NPCNavAnimStateVariableName), (DWORD)State);
    EXPECT_EQ(Entry(NPCNavAnimStateVariableName)->ValueType, ANIMVALUE_Int);
    // The tree has to tick after the component: it picks the child from the value the component
    // has just written.
    NPC->Mesh->AnimTree.Tick(0.1f);
    EXPECT_EQ(static_cast<const FAnimBlendListInstance&>(NPC->Mesh->AnimTree.GetInstance(Node)).ActiveChildIndex,
              (INT)State);
  }
  NPC->Mesh->AnimTree.Release();
}

TEST_F(NPCAnimTreeVariablesTest, CustomNodeRequestsWriteOnlyAFullSizedEntryOfAKnownNode) {
  NPC->mCustomAnimNodeKeys.Empty();
  NPC->mCustomAnimNodeKeys.AddItem(FName(TEXT("//CustomFullBody")));
  NPC->mCustomAnimNodeKeys.AddItem(FName(TEXT("//CustomSmall")));
  // The last word read below starts at byte 92, so a request needs 92 + 4 = 96 bytes. The 64-byte
  // entry is too small for it.
  BYTE Initial[96] = {};
  // Bits that a request does not own are preset here. 0x10 and 0x100 must survive it, which tells
  // merging from overwriting.
  const DWORD OldFlags = 0x1 | 0x10, OldState = 0x100;
  memcpy(Initial + 32, &OldFlags, 4);
  memcpy(Initial + 92, &OldState, 4);
  // Filled with a pattern so that the 0 expected at byte 24 later must have been written and was
  // not there from the start.
  memset(Initial + 24, 0xAB, 4);
  const INT Full = Inputs().FindOrAdd(Key(TEXT("//CustomFullBody")), 96, Initial);
  const INT Small = Inputs().FindOrAdd(Key(TEXT("//CustomSmall")), 64, nullptr);
  ASSERT_NE(Full, INDEX_NONE);
  ASSERT_NE(Small, INDEX_NONE);
  // Points straight into the table's data. It is taken after both entries exist, because adding
  // another could move the storage; the size check below confirms that the refused requests add
  // nothing.
  BYTE* Block = Inputs().Get<BYTE>(Full);
  auto At = [&](INT _Offset) {
    DWORD Out;
    memcpy(&Out, Block + _Offset, 4);
    return Out;
  };

  FCustomActionAnim Request;
  Request.AnimName = FName(TEXT("Guard_Shrug"));
  Request.Value1 = 0.2f;
  Request.Value3 = 0.5f;
  Request.AnimFlags = CUSTOMANIM_PawnFlag;
  // A node past the key table, and one whose entry is smaller than a request, take nothing.
  const INT SizeBefore = Inputs().GetDataSize();
  for (const BYTE Node : {(BYTE)1, (BYTE)2, (BYTE)200}) {
    Request.Node = Node;
    EXPECT_FALSE(NPC->RequestCustomAnimNode(Request)) << Node;
  }
  EXPECT_EQ(Inputs().GetDataSize(), SizeBefore);
  EXPECT_EQ(At(32), OldFlags);

  Request.Node = 0;
  ASSERT_TRUE(NPC->RequestCustomAnimNode(Request));
  FName Written;
  memcpy(&Written, Block + 4, sizeof(Written));
  EXPECT_EQ(Written, Request.AnimName);
  FLOAT Values[3];
  memcpy(Values, Block + 12, sizeof(Values));
  EXPECT_EQ(Values[0], 0.2f);
  EXPECT_EQ(Values[2], 0.5f);
  EXPECT_EQ(At(24), 0u);
  EXPECT_EQ(At(32), 0x10u | 0x2u | 0x1u);
  EXPECT_EQ(At(92), OldState | 0x41u);
  // The set form leaves bit 0 clear whatever the request says.
  NPC->SetCustomAnimNode(Request);
  // Compared with the request before it, 0x13 has become 0x12: bit 0 is cleared even though it was
  // set, and the other bits stay.
  EXPECT_EQ(At(32), 0x10u | 0x2u);
  // Without an animation nothing is asked.
  Request.AnimName = NAME_None;
  // The node is still 0 with its full-sized entry, so the missing name is the only possible reason
  // for the refusal.
  EXPECT_FALSE(NPC->RequestCustomAnimNode(Request));
}

}  // namespace
