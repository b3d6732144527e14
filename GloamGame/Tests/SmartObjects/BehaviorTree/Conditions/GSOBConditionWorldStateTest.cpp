// The NPC and world-state conditions on a small level: the NPCs around the hero in his room, the
// NPC that owns or uses the object, and the game's alert, chase, objective and global-variable
// state a tree instance of a smart object reads.
#include "BehaviorTree/Conditions/GSOBConditionWorldState.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "ObjectiveTestSupport.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// Sets up a hero in room 1, a smart object with its system component, and a tree instance that
// belongs to this component. Tests change the state of the game, the NPCs or the object directly
// and run a condition with Check. Some point the instance at another component to ask about
// another actor.
class GSOBConditionWorldStateTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // Has to come before the tests touch AIManager, which they use without a check.
    Game->CreateManagers();
    // Makes this game the current one, where the conditions look for its state. The global
    // outlives the test, so TearDown puts the former value back.
    GCurrentGameInfo = Game;
    Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 200));
    Room->mRoomId = 1;
    Room->mExtent = FVector(2000, 2000, 200);
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    // The same number as the room's mRoomId. This is the link by which the hero's room is found,
    // and the NPC test breaks it with -1.
    Hero->mCurrentRoomId = 1;

    Object = Level.Spawn<AGloamSmartObject>(FVector(300, 0, 0));
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Owner = Component;
    // What CheckCondition sees as the smart object. It stays Object even when a test points
    // Instance->Owner at another component, so those tests show which of the two a condition
    // reads.
    Self.Implementor = Object;
    Event.mGroupName = FName(TEXT("Default"));
  }
  void TearDown() override {
    // Restores only while this test's game is still the current one, so that a game set by other
    // code is not overwritten.
    if (GCurrentGameInfo == Game) GCurrentGameInfo = Saved;
  }

  template <class T> T* New() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  UBOOL Check(UGSOBCondition* _Condition) { return _Condition->CheckCondition(Instance, &Event, &Self); }
  // Puts the NPC into the room's list by hand. Tests later write its Location directly, and that
  // leaves the membership unchanged.
  AGloamPawn_NPC* SpawnNPC(const FVector& _Location, BYTE _Awareness) {
    auto* NPC = Level.Spawn<AGloamPawn_NPC>(_Location);
    NPC->mAwarenessState = _Awareness;
    Room->AddActor(NPC);
    return NPC;
  }

  struct FSelf : IGloamSmartObjectInterface {
    UObject* Implementor = nullptr;
    UObject* GetImplementor() override { return Implementor; }
  };

  // Initialised before the level and the game exist, so it holds the value from before the test.
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("WorldStateConditionMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamKynapseRoom* Room = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  FSelf Self;
  FGloamSmartObjectEvent Event;
};

TEST_F(GSOBConditionWorldStateTest, OnlyALiveNPCAwareOfTheHeroWithinTheRadiusPreventsTheInteraction) {
  auto* Prevent = New<UGSOBConditionNPCPreventInteraction>();
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(800, 800, 90), 3);
  // The radius is inclusive: 200 of 200 prevents and 201 does not, and radius 0 still catches an
  // NPC at the very same place. Awareness 3 is enough and 2 is not. The dead NPC has awareness 4
  // and is near enough, so its health alone rules it out.
  const struct {
    const TCHAR* What;
    FLOAT Distance;
    BYTE Awareness;
    UBOOL bDead;
    FLOAT Radius;
    UBOOL bPrevents;
  } Cases[] = {
      {TEXT("aware, within the radius"), 150.f, 3, FALSE, 200.f, TRUE},
      {TEXT("on the radius"), 200.f, 3, FALSE, 200.f, TRUE},
      {TEXT("beyond it"), 201.f, 3, FALSE, 200.f, FALSE},
      {TEXT("awareness 2"), 150.f, 2, FALSE, 200.f, FALSE},
      {TEXT("dead"), 150.f, 4, TRUE, 200.f, FALSE},
      {TEXT("radius 0, at the hero's place"), 0.f, 3, FALSE, 0.f, TRUE},
      {TEXT("radius 0, a unit away"), 1.f, 3, FALSE, 0.f, FALSE},
  };
  for (const auto& Case : Cases) {
    // The offset runs along x at the hero's own height, so the distance between the two is exactly
    // the number in the table.
    NPC->Location = Hero->Location + FVector(Case.Distance, 0, 0);
    NPC->mAwarenessState = Case.Awareness;
    // Health, awareness and radius are written again in each case, so the dead NPC is alive in the
    // next one.
    NPC->Health = Case.bDead ? 0 : 100;
    Prevent->mRadius = Case.Radius;
    EXPECT_EQ(Check(Prevent), Case.bPrevents) << Case.What;
  }

  // Beside an unaware NPC nearer, one aware NPC prevents it; an aware one of another room does not.
  NPC->Location = Hero->Location + FVector(50, 0, 0);
  NPC->mAwarenessState = 1;
  NPC->Health = 100;
  Prevent->mRadius = 500.f;
  AGloamPawn_NPC* Aware = SpawnNPC(FVector(-800, 800, 90), 5);
  // 300 units from the hero and within the radius of 500. The unaware NPC at 50 is nearer and must
  // not end the search.
  Aware->Location = Hero->Location + FVector(0, 300, 0);
  EXPECT_TRUE(Check(Prevent));
  // The NPC still stands 300 units away and is still aware. Only its place in the room's list is
  // gone, so the list decides and not the distance alone.
  Room->RemoveContainedActor(Aware, FALSE);
  EXPECT_FALSE(Check(Prevent)) << "not in the hero's room";
  // A hero outside every room asks the room at his place.
  Room->AddActor(Aware);
  Hero->mCurrentRoomId = -1;
  EXPECT_TRUE(Check(Prevent));
}

// IsNPCDead looks at the tree's object itself if that is an NPC, and at its owner if it is a smart
// object. OwnedByNPC looks only at the owner.
TEST_F(GSOBConditionWorldStateTest, TheOwnerNPCItsLootAndTheNPCOwningACarriedObject) {
  auto* Dead = New<UGSOBConditionIsNPCDead>();
  auto* Owned = New<UGSOBConditionOwnedByNPC>();
  AGloamPawn_NPC* Carrier = SpawnNPC(FVector(800, 800, 90), 0);
  EXPECT_FALSE(Check(Dead)) << "an object no NPC owns";
  EXPECT_FALSE(Check(Owned));
  Object->Owner = Carrier;
  EXPECT_TRUE(Check(Owned));
  EXPECT_FALSE(Check(Dead));
  // A health of 0 is what counts as dead here; no death sequence is run.
  Carrier->Health = 0;
  EXPECT_TRUE(Check(Dead)) << "the carrier's death";

  // The NPC's own tree asks about itself; another actor owning it is no NPC of its.
  auto* OwnComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Carrier);
  // The component was made inside Carrier, so the tree's object is now the NPC and no longer the
  // thing it carries.
  Instance->Owner = OwnComponent;
  EXPECT_TRUE(Check(Dead));
  Carrier->Health = 100;
  EXPECT_FALSE(Check(Dead));
  // Carrier has no owner itself. Being an NPC does not make it owned by one.
  EXPECT_FALSE(Check(Owned));
  // Its loot: any of its seven slots; a smart object carried by it has none of its own.
  auto* Loot = New<UGSOBConditionNPCHasLoot>();
  EXPECT_FALSE(Check(Loot));
  // Fills only the last slot, so the search has to run to the end of the array to find it.
  Carrier->mCarriedItems[GLOAM_NPCLootSlotCount - 1] = Object;
  EXPECT_TRUE(Check(Loot));
  // Back to Object, which Carrier still owns and carries. The loot condition does not go on from
  // the carried object to its carrier.
  Instance->Owner = Component;
  EXPECT_FALSE(Check(Loot)) << "the carried object is no NPC";
  auto* OtherComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Hero);
  Instance->Owner = OtherComponent;
  // Ownership by an NPC is asked of any actor, so it holds even for the hero.
  Hero->Owner = Carrier;
  EXPECT_FALSE(Check(Dead)) << "neither an NPC nor a smart object";
  EXPECT_TRUE(Check(Owned));
}

TEST_F(GSOBConditionWorldStateTest, TheInteractantNPCsBodyContainerAndWaypointRecord) {
  auto* Body = New<UGSOBConditionNPCBodyPosition>();
  Body->mBodyPosition = 2;
  auto* Container = New<UGSOBConditionInteractantNPCContainerID>();
  Container->mContainerId = 5;
  auto* TimeLimit = New<UGSOBConditionNPCWaypointTimeLimitExceeded>();
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(800, 800, 90), 0);

  Event.mSource = Hero;
  // The three conditions have different classes, and the casts give the list one element type.
  // Each must reject a sender that is a pawn but not an NPC.
  for (UGSOBCondition* Condition : {(UGSOBCondition*)Body, (UGSOBCondition*)Container, (UGSOBCondition*)TimeLimit}) {
    EXPECT_FALSE(Check(Condition)) << "the hero is no NPC: " << *Condition->GetClass()->GetName();
  }
  Event.mSource = NPC;
  NPC->SetBodyPosition(2);
  EXPECT_TRUE(Check(Body));
  NPC->SetBodyPosition(1);
  EXPECT_FALSE(Check(Body));

  EXPECT_FALSE(Check(Container)) << "no AI controller";
  auto* AI = Level.Spawn<AGloamAIPuppetController>(NPC->Location);
  AI->Pawn = NPC;
  // Pawn and controller are linked by hand in both directions, without a possession.
  NPC->Controller = AI;
  // A missing manager reads as container 0, which differs from the 5 asked for.
  EXPECT_FALSE(Check(Container)) << "no container manager: container 0";
  NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
  NPC->mContainerManager->mCurrentContainer = 5;
  EXPECT_TRUE(Check(Container));
  NPC->mContainerManager->mCurrentContainer = 4;
  EXPECT_FALSE(Check(Container));
  EXPECT_EQ(Container->GetParamsString(), FString()) << "the enumeration is the script's";

  // Both bits are needed: the exceeded limit alone is false, together with the bit for use it is
  // true, and the bit for use alone is false again.
  NPC->mWaypointInteraction.mFlags = AGloamPawn_NPC::FWaypointInteraction::FLAG_TimeLimitExceeded;
  EXPECT_FALSE(Check(TimeLimit)) << "the flag without a waypoint interaction";
  NPC->mWaypointInteraction.mFlags |= AGloamPawn_NPC::FWaypointInteraction::FLAG_InUse;
  EXPECT_TRUE(Check(TimeLimit));
  NPC->mWaypointInteraction.mFlags = AGloamPawn_NPC::FWaypointInteraction::FLAG_InUse;
  EXPECT_FALSE(Check(TimeLimit));
}

TEST_F(GSOBConditionWorldStateTest, AlertAndChaseAreTheGamesAndOneAuthoredChaseTestIsAlwaysFalse) {
  auto* Alert = New<UGSOBConditionAlertMode>();
  EXPECT_FALSE(Check(Alert));
  // The alert flag lies on the AI manager and the chase flag below on the game itself, so each
  // condition follows its own flag.
  Game->AIManager->mbAlertMode = 1;
  EXPECT_TRUE(Check(Alert));

  auto* Chase = New<UGSOBConditionChaseMode>();
  Game->mbCombatSubManagerActive = TRUE;
  EXPECT_TRUE(Check(Chase));
  Game->mbCombatSubManagerActive = FALSE;
  EXPECT_FALSE(Check(Chase));

  // The pickpocket tree's own condition, whatever the case of its path.
  UPackage* Package = UPackage::CreatePackage(TEXT("ld_000_so_-subbtreeplayer"));
  // Groups stand in for the tree and its nodes, since only the names and the nesting enter the
  // path.
  UObject* Tree = ConstructObject<UGSOBConditionGroup>(Package, FName(TEXT("Pickpocket_Player-SubBTree")));
  UObject* Outer = Tree;
  // Each object is made inside the one before it. After the loop Outer is the innermost node,
  // which holds both chase conditions below.
  for (const TCHAR* Name : {TEXT("GSOBSelectorNode_1"), TEXT("GSOBConditionalNode_5"), TEXT("GSOBSelectorNode_2"),
                            TEXT("GSOBConditionalNode_2")}) {
    Outer = ConstructObject<UGSOBConditionGroup>(Outer, FName(Name));
  }
  auto* Authored = ConstructObject<UGSOBConditionChaseMode>(Outer, FName(TEXT("GSOBConditionChaseMode_1")));
  // Confirms the whole path first. If the nesting were wrong, the condition would not be the
  // authored one and the check below would test something else.
  ASSERT_EQ(Authored->GetPathName(),
            FString(TEXT("ld_000_so_-subbtreeplayer.Pickpocket_Player-SubBTree:GSOBSelectorNode_1.GSOBConditionalNode_5.")
                        TEXT("GSOBSelectorNode_2.GSOBConditionalNode_2.GSOBConditionChaseMode_1")));
  // With the chase on, an ordinary chase condition is true, so the false that follows comes from
  // the path alone.
  Game->mbCombatSubManagerActive = TRUE;
  EXPECT_FALSE(Check(Authored));
  // Has the same outer and differs only in its number, which is enough to get the game's real
  // answer.
  auto* Sibling = ConstructObject<UGSOBConditionChaseMode>(Outer, FName(TEXT("GSOBConditionChaseMode_2")));
  EXPECT_TRUE(Check(Sibling));
}

// The condition takes the reference and the expected state from the configuration instance of the
// event's group, then looks for a tracked objective with that reference. Each step below supplies
// one missing link, and the answer stays false until the last is there.
TEST_F(GSOBConditionWorldStateTest, TheObjectiveInTheStateTheConfigurationExpects) {
  auto* State = New<UGSOBConditionObjectiveState>();
  auto* Template = ConstructObject<UGSOConfigDataObjectiveState>(Object);
  Template->mGroupName = FName(TEXT("Default"));
  Template->mInstanceClass = UGSOConfigDataObjectiveStateInstance::StaticClass();
  // Only the template is on the component at first. The template alone is not enough, since the
  // reference and the state are on the instance.
  Component->mConfigDataList.AddItem(Template);
  auto* Config = ConstructObject<UGSOConfigDataObjectiveStateInstance>(Object);
  Config->mGroupName = FName(TEXT("Default"));
  Config->mSectionGuid = TEXT("Section-1");
  Config->mUniqueID = TEXT("Obj-7");
  Config->mState = GLOAMOBJ_Completed;
  EXPECT_FALSE(Check(State)) << "no instance of the configuration yet";
  Component->mConfigDataInstances.AddItem(Config);
  EXPECT_FALSE(Check(State)) << "no objective manager";

  Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Game);
  auto* Objective = ConstructObject<UGloamObjective>(Game);
  // The objective is recognised by the section and id of its text variant, the same pair the
  // configuration holds.
  Objective->mTextVariants.AddItem(FGloamTessitId(TEXT("Section-1"), TEXT("Obj-7")));
  EXPECT_FALSE(Check(State)) << "not tracked";
  // The objective is now found, but it is active and the configuration expects completed.
  ForceObjectiveState(Game->mObjectiveManager, Objective, GLOAMOBJ_Active);
  EXPECT_FALSE(Check(State));
  ForceObjectiveState(Game->mObjectiveManager, Objective, GLOAMOBJ_Completed);
  EXPECT_TRUE(Check(State));
  Config->mUniqueID = TEXT("Obj-8");
  EXPECT_FALSE(Check(State)) << "another objective";
  Config->mUniqueID.Empty();
  // The id in the configuration and the key of the variant are now both empty, and the objective
  // is still completed. A plain comparison would match them, so an empty id has to be refused
  // before comparing.
  Objective->mTextVariants(0).mKey.Empty();
  EXPECT_FALSE(Check(State)) << "an unset reference names nothing";
}

// The value is stored in the game's globals under the object's path name, and the pick-up data of
// the event's group says whether it is used.
TEST_F(GSOBConditionWorldStateTest, AGlobalVariableHoldsOnlyAtOneAndWithNotOnlyAtZero) {
  auto* Plain = New<UGSOBConditionGlobalVariable>();
  auto* Negated = New<UGSOBConditionGlobalVariable>();
  Negated->mNot = 1;
  auto* PickUp = ConstructObject<UGSOConfigDataPickUp>(Object);
  PickUp->mGroupName = FName(TEXT("Default"));
  Component->mConfigDataList.AddItem(PickUp);
  const FString Key = Object->GetPathName();

  // The stored value would satisfy the condition, but mUseGlobalVariable is not set yet, so it is
  // not consulted.
  Game->mLevelScriptGlobals.SetValue(*Key, 1);
  EXPECT_FALSE(Check(Plain)) << "the pick-up keeps no global variable";
  PickUp->mUseGlobalVariable = 1;
  // For this condition mNot is no plain inversion. A stored 2 or -1 fails without mNot and fails
  // with it too, where an inversion would give true. Evaluate therefore has to take mNot into
  // account before CheckCondition applies it.
  const struct {
    INT Stored;
    UBOOL bPlain;
    UBOOL bNegated;
  } Cases[] = {{1, TRUE, FALSE}, {0, FALSE, TRUE}, {2, FALSE, FALSE}, {-1, FALSE, FALSE}};
  for (const auto& Case : Cases) {
    Game->mLevelScriptGlobals.SetValue(*Key, Case.Stored);
    EXPECT_EQ(Check(Plain), Case.bPlain) << Case.Stored;
    EXPECT_EQ(Check(Negated), Case.bNegated) << Case.Stored;
  }
  // Takes the entry itself away, unlike storing 0, and the negated condition holds in both cases.
  Game->mLevelScriptGlobals.Empty();
  EXPECT_TRUE(Check(Negated)) << "no entry reads as 0";
  Game->mLevelScriptGlobals.SetValue(*Key, 1);
  // The value is 1 again and the pick-up still uses it, so only the change of group makes the
  // check fail.
  Event.mGroupName = FName(TEXT("Lid"));
  EXPECT_FALSE(Check(Plain)) << "no pick-up in the group";
}

}  // namespace
