// The player control actions on a small tree instance of a smart object with the hero as its
// interactant: the targeting query the confirm action fills, the corner-lock gate, crouch and
// vanish, the look-at (old data, a hero without a player controller), the field of view without
// an entry, and the walk up to the object with the scripted move it fills.
#include "BehaviorTree/Actions/GSOBActionPlayerControlNodes.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamActionFilter.h"
#include "GloamHeroStates.h"
#include "GloamNames.h"
#include "GloamPlayerController.h"
#include "GloamSelectionTextProvider.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroScenarioFixture.h"
#include "Moves/Gloam3CInteraction.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "UnMatrix.h"
#include "UnObjArchive.h"
#include "UnSkeletalMeshComponent.h"

#include <memory>

namespace {

FName ControlName(const TCHAR* _Name) { return FName(_Name); }

// The tests drive one action node by hand, with no scheduler. SetUp ties a mesh group, a zone and
// an action config together by name, Start runs the node's first update on a real execution stack,
// and Completed reads the outcome from the root frame. A walk-up leaves its result in the scripted
// move that Move returns. CanStart is not part of Start, so a test can also run a node whose own
// start test refuses.
class GSOBActionPlayerControlNodesTest : public FHeroScenarioFixture {
protected:
  void SetUp() override {
    FHeroScenarioFixture::SetUp();
    SmartObject = Level.Spawn<AGloamSmartObject>(FVector(200.f, 0.f, 50.f));
    ASSERT_TRUE(SmartObject);
    // 16384 rotator units are a quarter turn (65536 make a full circle), so the object's axes
    // differ from the world's. The relative walk-up needs that difference.
    SmartObject->SetRotation(FRotator(0, 16384, 0));
    Lid = ConstructObject<USkeletalMeshComponent>(SmartObject);
    auto* Asset = ConstructObject<USkeletalMesh>(SmartObject);
    FSocketTransformRecord Front;
    // Only the name is filled in. The walk-up tests measure from the mesh origin, so they count on
    // this socket adding no offset of its own.
    Front.SocketName = ControlName(TEXT("Front"));
    Asset->mSocketTransforms.AddItem(Front);
    Lid->SetSkeletalMesh(Asset);
    SmartObject->AttachComponent(Lid);
    FGloamSOMeshGroup Group;
    // "Lid" is the name that joins the mesh group, the global config data and the event. Changing
    // it in one place breaks the lookup in the others.
    Group.mGroupName = ControlName(TEXT("Lid"));
    Group.mMeshComponent = Lid;
    SmartObject->mGroups.AddItem(Group);
    SmartObject->mDefinition = ConstructObject<UGloamSmartObjectInstanceDefinition>(SmartObject);

    Component = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    SmartObject->mSystemComponent = Component;
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    // The fixture owns the property list and the slot gets the bare pointer, so the list has to
    // live as long as the slot is in use.
    SlotProperties = std::make_unique<FGSOPropertyList>(ControlName(TEXT("DefaultSlotProperty")));
    // The current action id has to equal the mNameId of an entry in the action list, here Open.
    // The last test sets it to "Close" to get an action without an interaction.
    SlotProperties->AddValue(new FGSOPropertyName(FName(NAME_mCurrentActionId), ControlName(TEXT("Open"))));
    Component->mInteractionSlot->mSlotProperties = SlotProperties.get();
    Zone = ConstructObject<UGSOInteractionZone>(Component);
    Zone->mNameId = ControlName(TEXT("FrontZone"));
    Zone->mSocketName = ControlName(TEXT("Front"));
    // Equal minimum and maximum distances leave a single standing distance, so the walk-up tests
    // can compare against 60 instead of a range.
    Zone->mMinDistance = 60.f;
    Zone->mMaxDistance = 60.f;
    Zone->mAngle = 360.f;
    Component->mInteractionSlot->mZones.AddItem(Zone);

    Global = ConstructObject<UGSOConfigDataGlobal>(SmartObject);
    Global->mGroupName = ControlName(TEXT("Lid"));
    Open = ConstructObject<UGSOConfigSubDataAction>(Global);
    Open->mNameId = ControlName(TEXT("Open"));
    // This key has to match the mNameId of a zone in the slot: action "Open" leads to "FrontZone",
    // which leads to the socket "Front" on the mesh.
    Open->mInteractionZoneKeys.AddItem(ControlName(TEXT("FrontZone")));
    Global->mActionList.AddItem(Open);
    // Runs after the action has been added, so that it works on the complete list.
    Global->FinalizeGlobalData();
    Component->mConfigDataList.AddItem(Global);

    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    // The arena size is set before Initialize, and both come before any test asks for the root
    // frame or pushes a node's frame.
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    Event.mSource = Hero;
    Event.mGroupName = ControlName(TEXT("Lid"));
    Event.mExecutionMode = SOEVENTMODE_KeptOnMainFlow;
  }

  // Starts the node as the flow's awaited node; TRUE when it completed at once.
  UBOOL Start(UGSOBActionNode* _Node) {
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    // Drops what an earlier start left in the root frame, so a test can start the same node
    // several times in a row.
    Root->Clear();
    Root->Event = &Event;
    Root->ActiveNode = _Node;
    // The node's running state is kept in this frame and not in the node, which is why
    // GetActionState and GetFrameFlags take the stack. It has to be pushed before the first
    // Update.
    Stack->PushFrame(_Node->GetFrameType(), _Node);
    // One update with no time passed: a node that finishes here did so at once, and one that waits
    // stays the active node.
    _Node->Update(Instance, Stack, 0.f);
    return Completed(_Node);
  }
  // Both conditions count. A waiting node is still the ActiveNode, and the pending entry has to
  // name this very node, so the end of another one does not pass for it.
  UBOOL Completed(UGSOBActionNode* _Node) const {
    const FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  // Nodes are made loose in the transient package and are not added to Tree; the tests hand them
  // to the stack directly.
  template <class T> T* Node() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  FGloam3CScriptedMove* Move() const { return GetScriptedMove(Manager->Controller); }

  AGloamSmartObject* SmartObject = nullptr;
  USkeletalMeshComponent* Lid = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  std::unique_ptr<FGSOPropertyList> SlotProperties;
  UGSOInteractionZone* Zone = nullptr;
  UGSOConfigDataGlobal* Global = nullptr;
  UGSOConfigSubDataAction* Open = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  // Start stores the address of this event in the root frame, so it is a fixture member rather
  // than a local of Start.
  FGloamSmartObjectActionRequestEvent Event;
};

TEST_F(GSOBActionPlayerControlNodesTest, TheConfirmActionFillsATargetingQueryEvenWhenItCannotStart) {
  auto* Provider = ConstructObject<UGloamSelectionTextProvider>(Global);
  // Two zeroed entries, of which just index 1 gets texts. Reading entry 0 by mistake would give
  // empty strings and fail the comparison.
  Provider->mEntries.AddZeroed(2);
  for (INT Text = 0; Text < GLOAM_SelectionTextCount; ++Text) Provider->mEntries(1).mTexts[Text] = FString::Printf(TEXT("Text%d"), Text);
  Global->mSelectionTextProvider = Provider;
  auto* Confirm = Node<UGSOBActionConfirmInteractionSelection>();
  Confirm->mContextualAction = ControlName(TEXT("Open"));
  Confirm->mRequestOnOwner = 1;
  Confirm->mSelectionIndex = 1;
  // The node already runs on the flow: its own start test refuses.
  Stack->GetRootFrame()->ActiveNode = Confirm;

  FGloamSmartObjectTargetingEvent Query;
  Query.mGroupName = ControlName(TEXT("Lid"));
  Query.mTargetingData[4] = TEXT("Old");
  // CanStart has a side effect here: it returns FALSE and still writes the action name, the owner
  // flag and the texts into the query. A caller cannot take the refusal to mean that the event is
  // unchanged.
  EXPECT_FALSE(Confirm->CanStart(Instance, &Query));
  EXPECT_EQ(Query.mContextualAction, ControlName(TEXT("Open")));
  EXPECT_TRUE(Query.bRequestOnOwner);
  for (INT Text = 0; Text < GLOAM_SelectionTextCount; ++Text) {
    EXPECT_EQ(Query.mTargetingData[Text], FString::Printf(TEXT("Text%d"), Text)) << Text;
  }

  // A selection past the provider's entries leaves the texts; other event kinds are not touched.
  Confirm->mSelectionIndex = 7;
  FGloamSmartObjectTargetingEvent Past;
  Past.mGroupName = ControlName(TEXT("Lid"));
  Past.mTargetingData[0] = TEXT("Kept");
  // The result is ignored because the filling is what is tested. Index 7 is beyond the two
  // entries, so the texts are left as they were, while the action name is written all the same.
  Confirm->CanStart(Instance, &Past);
  EXPECT_EQ(Past.mTargetingData[0], FString(TEXT("Kept")));
  EXPECT_EQ(Past.mContextualAction, ControlName(TEXT("Open")));
  FGloamSmartObjectActionRequestEvent Request;
  Request.mActionId = ControlName(TEXT("Open"));
  // Being the active node was the reason for the refusal above. With the flow idle again, the same
  // node may start.
  Stack->GetRootFrame()->ActiveNode = nullptr;
  EXPECT_TRUE(Confirm->CanStart(Instance, &Request));
  EXPECT_EQ(Request.mActionId, ControlName(TEXT("Open")));
  EXPECT_TRUE(Start(Confirm));
  FString Description;
  Confirm->mActionTag = ControlName(TEXT("Lid"));
  Confirm->GetDescription(Description);
  EXPECT_EQ(Description, FString(TEXT("\"Lid\", \"Open\"")));
}

// Both nodes need an interactant, which is tried with an event whose mSource was never set. The
// corner unlock also asks for the hero's state, so it refuses the same event that the crouch
// accepts.
TEST_F(GSOBActionPlayerControlNodesTest, PlayerOnlyActionsRefuseAnNPCAndTheCornerGateNeedsTheCornerLock) {
  auto* Crouch = Node<UGSOBActionPlayerCrouchNode>();
  auto* Unlock = Node<UGSOBActionCornerUnlockPlayerNode>();
  EXPECT_TRUE(Crouch->CanStart(Instance, &Event));
  EXPECT_FALSE(Unlock->CanStart(Instance, &Event)) << "the hero is not corner-locked";
  FGloamSmartObjectEvent NoOne;
  EXPECT_FALSE(Crouch->CanStart(Instance, &NoOne)) << "no interactant";
  EXPECT_FALSE(Unlock->CanStart(Instance, &NoOne));
}

TEST_F(GSOBActionPlayerControlNodesTest, CrouchAndVanishWriteTheHeroAndComplete) {
  auto* Crouch = Node<UGSOBActionPlayerCrouchNode>();
  Crouch->mCrouch = 1;
  EXPECT_TRUE(Start(Crouch));
  EXPECT_TRUE(Hero->IsHeroCrouched());
  auto* Vanish = Node<UGSOBActionSetPlayerVanishStatusNode>();
  Vanish->mIsVanished = 1;
  EXPECT_TRUE(Start(Vanish));
  // Vanishing sets one flag and has to leave the other clear, so both bits are checked.
  EXPECT_NE(Hero->mHeroFlags & HEROFLAG_HiddenFromAI, 0u) << "vanished for the AI";
  EXPECT_EQ(Hero->mHeroFlags & HEROFLAG_AIVisibilityException, 0u);
  FString Description;
  Crouch->GetDescription(Description);
  // The two nodes print their switch differently: crouch writes the word TRUE in quotes, vanish
  // writes the bare number. The leading "None" is the action tag, which is unset here.
  EXPECT_EQ(Description, FString(TEXT("\"None\", \"TRUE\"")));
  Vanish->GetDescription(Description);
  EXPECT_EQ(Description, FString(TEXT("\"None\", 1")));
}

// The licensee version decides where the mode comes from. At 29 the stored 2 is ignored and the
// legacy flag gives 1 or 0; from 30 on the stored mode stands, so 2 stays 2 even with the flag
// set, and at 31 a stored 1 survives a cleared flag.
TEST_F(GSOBActionPlayerControlNodesTest, OldLookAtDataTakesItsModeFromTheFlagBit) {
  const struct {
    INT Version;
    UBOOL bLegacy;
    BYTE StoredMode, Expected;
  } Cases[] = {{29, TRUE, 2, 1}, {29, FALSE, 2, 0}, {30, TRUE, 2, 2}, {31, FALSE, 1, 1}};
  for (const auto& Case : Cases) {
    auto* Saved = Node<UGSOBActionLookAtTarget>();
    Saved->mLegacyLookAtFlag = Case.bLegacy ? 1 : 0;
    Saved->mLookAtMode = Case.StoredMode;
    TArray<BYTE> Bytes;
    {
      // The writer lives in its own block, so it is gone before the reader opens the bytes. Both
      // get the same version, since serializing depends on it.
      FObjectWriter Writer(Bytes);
      Writer.SetLicenseeVer(Case.Version);
      Saved->Serialize(Writer);
    }
    // Loading goes into a fresh node, so the mode has to come out of the bytes and cannot be left
    // over from Saved.
    auto* Loaded = Node<UGSOBActionLookAtTarget>();
    FObjectReader Reader(Bytes);
    Reader.SetLicenseeVer(Case.Version);
    Loaded->Serialize(Reader);
    EXPECT_EQ(Loaded->mLookAtMode, Case.Expected) << Case.Version << "/" << Case.bLegacy;
  }
}

TEST_F(GSOBActionPlayerControlNodesTest, ALookAtForAHeroWithoutAPlayerControllerIsSkipped) {
  auto* LookAt = Node<UGSOBActionLookAtTarget>();
  LookAt->mLookAtEnabled = 1;
  LookAt->mLookAtMode = 1;
  LookAt->mLookAtEntryName = ControlName(TEXT("Keyhole"));
  EXPECT_TRUE(Start(LookAt)) << "with its player controller";
  // Leaves the event's hero in place and takes away its controller. CanStart still agrees, so
  // Update itself has to cope with the null pointer.
  Hero->Controller = nullptr;
  // CanStart is asked directly below, without Start's own clearing, so the root frame is emptied
  // here first.
  Stack->GetRootFrame()->Clear();
  EXPECT_TRUE(LookAt->CanStart(Instance, &Event)) << "the hero is still the player's interactant";
  EXPECT_TRUE(Start(LookAt)) << "completes instead of ending the game";
  LookAt->mLookAtEnabled = 0;
  EXPECT_TRUE(Start(LookAt));
  FString Description;
  LookAt->GetDescription(Description);
  EXPECT_EQ(Description, FString(TEXT("\"None\", 0, 0, 1, \"Keyhole\"")));
}

TEST_F(GSOBActionPlayerControlNodesTest, TheFieldOfViewActionWithoutAnEntryCompletesAtOnce) {
  auto* FOV = Node<UGSOBActionChangePlayerFOV>();
  FOV->mApplyFOV = 1;
  // A value alone changes nothing about the outcome: with the entry name still None the node
  // finishes in its first update. The description prints the value with two decimals.
  FOV->mFOVDescriptionValue = 55.f;
  EXPECT_TRUE(Start(FOV));
  FString Description;
  FOV->GetDescription(Description);
  EXPECT_EQ(Description, FString(TEXT("\"None\", 1, 55.00, \"None\"")));
}

TEST_F(GSOBActionPlayerControlNodesTest, TheCurrentActionsInputFilterGoesToThePlayersController) {
  auto* Filtering = Node<UGSOBActionInputFilteringPlayerNode>();
  EXPECT_TRUE(Start(Filtering)) << "an action without a filter";
  EXPECT_EQ(Player->mInteractionInputFilter, nullptr);
  // The filter belongs to the action's config data, not to the node. The node finds it through the
  // slot's current action id, so the same node gives a different result once Open has a filter.
  auto* Filter = ConstructObject<UGloamActionFilter>(Open);
  Open->mInputFilter = Filter;
  EXPECT_TRUE(Start(Filtering));
  EXPECT_EQ(Player->mInteractionInputFilter, Filter);
  EXPECT_EQ(Player->mInteractionInputFilterMode, 1);
}

TEST_F(GSOBActionPlayerControlNodesTest, TheLocomotionStateSelectsTheInteractionsNextPhase) {
  auto* Locomotion = Node<UGSOBActionSetPlayerLocomotionStateNode>();
  Locomotion->mLocomotionState = INTERACTIONPHASE_Follow;
  EXPECT_TRUE(Start(Locomotion));
  // The node's setting arrives unchanged as the request's Phase. The walk-up action writes the
  // same field, with GSOLOCOMOTION_ScriptedApproach.
  EXPECT_EQ(GetInteractionRequest(Manager->Controller)->Phase, INTERACTIONPHASE_Follow);
}

TEST_F(GSOBActionPlayerControlNodesTest, TheWalkUpFillsTheScriptedMoveAndCompletesAtOnceWithoutWaiting) {
  auto* GoTo = Node<UGSOBActionGoToPositionPlayerNode>();
  GoTo->mMoveOptionA = 1;
  EXPECT_TRUE(GoTo->CanStart(Instance, &Event));
  // The first case takes the defaults: a turn of 30 and the settings' 0.5. The second drops the
  // turn to 0 through its flag. The third takes 1.25 from the action's own mSpeed. Snapping
  // follows the approach mode: 0 leaves it off, 3 turns it on.
  const struct {
    DWORD Flags;
    BYTE ApproachMode;
    FLOAT Turn, Duration;
    UBOOL bSnap;
  } Cases[] = {{0, 0, 30.f, 0.5f, FALSE}, {GSOACTION_NoApproachTurn, 3, 0.f, 0.5f, TRUE}, {GSOACTION_OwnSpeed, 3, 30.f, 1.25f, TRUE}};
  for (const auto& Case : Cases) {
    Open->mInteractionFlags = Case.Flags;
    Open->mSpeed = 1.25f;
    Global->mApproachMode = Case.ApproachMode;
    // The default (0.5) and the action's own value (1.25) differ, so Duration shows which of the
    // two was used.
    Settings->mDefaultScriptedMoveSpeed = 0.5f;
    EXPECT_TRUE(Start(GoTo)) << Case.Flags;
    FGloam3CScriptedMove* Scripted = Move();
    ASSERT_TRUE(Scripted);
    // Without an object to move with, the target is a world position and the offset stays zero.
    // The relative walk-up below fills the fields the other way round.
    EXPECT_EQ(Scripted->MoveObject, nullptr);
    // Size2D leaves out the height, so a difference in Z between the mesh and the standing place
    // does not matter.
    EXPECT_NEAR((Scripted->TargetLocation - Lid->GetOrigin()).Size2D(), 60.f, 0.01f) << "on the zone's distance";
    EXPECT_TRUE(Scripted->TargetOffset.IsZero());
    EXPECT_EQ(Scripted->TurnSetting, Case.Turn) << Case.Flags;
    EXPECT_EQ(Scripted->Duration, Case.Duration) << Case.Flags;
    EXPECT_EQ(Scripted->MoveFlags & FGloam3CScriptedMove::bRotate, FGloam3CScriptedMove::bRotate);
    EXPECT_EQ(Scripted->MoveFlags & FGloam3CScriptedMove::bAbortOnDrift, 0u);
    EXPECT_EQ((Scripted->MoveFlags & FGloam3CScriptedMove::bSnapOnExit) != 0, Case.bSnap) << Case.Flags;
    // Filling the move is not enough: the request flag and the interaction's phase are set as
    // well, and a change to the action has to keep the three together.
    EXPECT_TRUE(Scripted->bApproachRequested);
    EXPECT_EQ(GetInteractionRequest(Manager->Controller)->Phase, GSOLOCOMOTION_ScriptedApproach);
  }
  FLOAT Angle = 0.f;
  EXPECT_TRUE(Mesh->GetAnimVariable(ControlName(GSOApproachAngleAnimVariable), Angle));
  // A signed angle in degrees stays within 180 either way; the extra 0.1 leaves room for rounding.
  EXPECT_LT(Abs(Angle), 180.1f) << "the signed approach angle, not the unset value";
}

TEST_F(GSOBActionPlayerControlNodesTest, ARelativeWalkUpHasAZeroTargetAnOffsetInTheObjectsFrameAndNeverBitFour) {
  auto* GoTo = Node<UGSOBActionGoToPositionPlayerNode>();
  GoTo->mRelativeToObject = 1;
  // Approach mode 3 turns snapping on for a world target, as the cases above show. With a relative
  // move the same mode has to leave the bit clear.
  Global->mApproachMode = 3;
  EXPECT_TRUE(Start(GoTo));
  FGloam3CScriptedMove* Scripted = Move();
  ASSERT_TRUE(Scripted);
  EXPECT_EQ(Scripted->MoveObject, SmartObject);
  EXPECT_TRUE(Scripted->TargetLocation.IsZero());
  EXPECT_EQ(Scripted->MoveFlags & FGloam3CScriptedMove::bSnapOnExit, 0u);
  // Back in the world, the offset is the standing place relative to the mesh.
  const FVector World = FRotationMatrix(SmartObject->Rotation).TransformNormal(Scripted->TargetOffset) + Lid->GetOrigin();
  EXPECT_NEAR((World - Lid->GetOrigin()).Size2D(), 60.f, 0.01f);
  EXPECT_GT(Abs(Scripted->TargetOffset.X - (World.X - Lid->GetOrigin().X)) + Abs(Scripted->TargetOffset.Y - (World.Y - Lid->GetOrigin().Y)),
            1.f)
      << "expressed in the turned object's frame, not the world's";
}

TEST_F(GSOBActionPlayerControlNodesTest, AWaitingWalkUpEndsOnlyOnceTheMoveWasSeenAndEnded) {
  auto* GoTo = Node<UGSOBActionGoToPositionPlayerNode>();
  GoTo->mWaitForArrival = 1;
  // Start returns FALSE because the node is still active; the move was requested, but nothing here
  // runs it yet.
  EXPECT_FALSE(Start(GoTo));
  EXPECT_EQ(GoTo->GetActionState(Stack), GSOBSTATE_Running);
  GoTo->Update(Instance, Stack, 0.1f);
  EXPECT_FALSE(Completed(GoTo)) << "the move has not started: the action waits";
  // The move runs, then ends.
  Manager->StateMachine->Stop(TRUE);
  // The test puts the state machine into the scripted move by hand, with the player's controller
  // as the state's parameter, since no game tick does it here.
  Manager->StateMachine->Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CScriptedMoveState>(), reinterpret_cast<QWORD>(Manager->Controller),
                                                     static_cast<DWORD>(FGloam3CScriptedMoveState::StaticStateTypeId())},
                               Manager, 1024);
  ASSERT_TRUE(IsHeroInScriptedMoveState(Hero));
  // Not being in the scripted move is true both before it starts and after it ends. This update
  // during the move sets MoveSeen in the node's frame, and that bit lets the next update tell the
  // two apart.
  GoTo->Update(Instance, Stack, 0.1f);
  EXPECT_FALSE(Completed(GoTo));
  EXPECT_EQ(GoTo->GetFrameFlags(Stack) & UGSOBActionGoToPositionPlayerNode::GOTOFRAME_MoveSeen, 1u);
  Manager->StateMachine->Stop(TRUE);
  ASSERT_FALSE(IsHeroInScriptedMoveState(Hero));
  GoTo->Update(Instance, Stack, 0.1f);
  EXPECT_TRUE(Completed(GoTo));
}

TEST_F(GSOBActionPlayerControlNodesTest, AWalkUpWithoutAZoneOrInteractionCompletesAndMovesNothing) {
  auto* GoTo = Node<UGSOBActionGoToPositionPlayerNode>();
  // Waiting is asked for on purpose: with no move to wait for, the node has to complete, or the
  // flow would hang on it.
  GoTo->mWaitForArrival = 1;
  Open->mInteractionZoneKeys(0) = ControlName(TEXT("Elsewhere"));
  EXPECT_TRUE(Start(GoTo)) << "no zone of that name";
  EXPECT_FALSE(Move()->bApproachRequested);
  EXPECT_FALSE(GoTo->CanStart(Instance, &Event)) << "nor does it start for a zone key of None";
  Open->mInteractionZoneKeys(0) = FName();
  EXPECT_FALSE(GoTo->CanStart(Instance, &Event));
  // The cast relies on SetUp having stored this property as an FGSOPropertyName. No entry of the
  // action list is called "Close".
  static_cast<FGSOPropertyName*>(SlotProperties->FindByName(FName(NAME_mCurrentActionId)))->Value = ControlName(TEXT("Close"));
  // The valid zone key is put back, so the missing interaction is the one reason left for the
  // refusal.
  Open->mInteractionZoneKeys(0) = ControlName(TEXT("FrontZone"));
  EXPECT_FALSE(GoTo->CanStart(Instance, &Event)) << "no interaction for the current action";
  // Start skips CanStart, so this shows that Update copes with a missing interaction by itself.
  EXPECT_TRUE(Start(GoTo));
}

}  // namespace
