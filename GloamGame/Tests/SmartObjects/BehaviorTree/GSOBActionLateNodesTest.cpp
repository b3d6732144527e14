// The late action nodes: meshes shown and hidden (with or without the deferred command),
// material options, the start test, and the physics and effect-group particles from the pool.
#include "BehaviorTree/GSOBActionLateNodes.h"
#include "ActorEventRecorder.h"
#include "GloamFlameComponent.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "GSOBreakable.h"
#include "GloamCommandManager.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamSurfaceTypes.h"
#include "TestLevelBuilder.h"
#include "UnMaterial.h"
#include "UnParticleSystemComponent.h"
#include "UnLightComponent.h"
#include "UnPhysMaterial.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

FName N(const TCHAR* _Name) { return FName(_Name); }

// Everything an action node needs is put together by hand here: a level, a game info installed as
// the current one, one breakable with a single mesh, and one execution stack. No executor runs, so
// a test drives a node through Run, which performs exactly one update.
class GSOBActionLateNodesTest : public testing::Test {
protected:
  GSOBActionLateNodesTest() : Level(TEXT("LateNodesMap")) {}

  void SetUp() override {
    // The current game info is a global, so its old value is kept for TearDown. Without that,
    // later tests would go on with a game info from this test's level.
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    // The pool manager is made by hand here, and PooledInUse reads it through the game without a
    // null check.
    Game->SmartObjectPoolsManager = ConstructObject<UGloamSmartObjectPoolsManager>(Game);
    GCurrentGameInfo = Game;
    // The position counts in later expectations: a hit at (110, 0, 60) lies at (10, 0, 10) from
    // it, and an effect that ignores the hit must appear at (100, 0, 50).
    Object = Level.Spawn<AGSOBreakable>(FVector(100, 0, 50));
    ASSERT_TRUE(Object);
    Mesh = ConstructObject<UStaticMeshComponent>(Object);
    FGloamSOComponentEntry Entry;
    // Name and identifier are the same word, which is also MakeNode's default target, so a node
    // made without arguments is aimed at this mesh.
    Entry.mName = N(TEXT("Lid"));
    Entry.mIdentifier = N(TEXT("Lid"));
    Entry.mComponent = Mesh;
    Object->mComponentList.AddItem(Entry);
    FGloamSOMeshGroup Group;
    Group.mGroupName = Entry.mName;
    Group.mMeshComponent = Mesh;
    Group.mDescriptorName = Entry.mIdentifier;
    Object->mGroups.AddItem(Group);
    // The definition starts out empty. Tests that need material options, component descriptors or
    // a template fill it in before they run their node.
    Definition = ConstructObject<UGloamSmartObjectInstanceDefinition>(Object);
    Object->mDefinition = Definition;

    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Object;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    // Run asks for the root frame without pushing one, so the stack must already have it once
    // Initialize returns.
    Stack->Initialize(Instance, GSOFLOW_Event, 4);
    Instance->MainStacks.AddItem(Stack);
  }
  void TearDown() override {
    // The commands are cleared while this test's game is still the current one. The manager can be
    // missing, hence the guard.
    if (Game->CommandManager) Game->CommandManager->ClearCommands();
    GCurrentGameInfo = SavedGameInfo;
  }

  // Runs the node for the event as the flow's awaited node; TRUE when it completed with success.
  UBOOL Run(UGSOBActionNode* _Node, FGloamSmartObjectEvent* _Event = nullptr) {
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    // A test may run the same node twice. Clearing removes the PendingCompletedNode of the earlier
    // run, which would otherwise count towards this run's result and, as the start test shows,
    // keeps the node from starting.
    Root->Clear();
    Root->Event = _Event;
    Root->ActiveNode = _Node;
    Stack->PushFrame(_Node->GetFrameType(), _Node);
    // One update with no time passed has to start and complete the node. A node that went on
    // waiting would still be the ActiveNode, and Run would return FALSE.
    _Node->Update(Instance, Stack, 0.f);
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  template <class T> T* MakeNode(const TCHAR* _Target = TEXT("Lid")) {
    T* Node = ConstructObject<T>(UObject::GetTransientPackage());
    Node->mActionTag = N(_Target);
    return Node;
  }
  INT PooledInUse() const {
    INT Count = 0;
    // A record can carry the in-use flag and the released flag together, and such a record is
    // already on its way back, so it isn't counted. The && makes each record add 0 or 1, whatever
    // the value of the flag bits.
    for (const FGSOParticlePoolRecord& Record : Game->SmartObjectPoolsManager->ParticlePool) Count += (Record.Flags & GSOPOOL_InUse) && !(Record.Flags & GSOPOOL_Released);
    return Count;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGSOBreakable* Object = nullptr;
  UStaticMeshComponent* Mesh = nullptr;
  UGloamSmartObjectInstanceDefinition* Definition = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
};

TEST_F(GSOBActionLateNodesTest, TheVisibilityNodeSetsTheMeshAndQueuesItsCommandUnlessTold) {
  // Queued is 1 exactly in the rows where bNoStateCommand is FALSE. Showing and hiding are each
  // tried both ways, so the flag is seen to be independent of the direction.
  const struct {
    UBOOL bVisible;
    UBOOL bNoStateCommand;
    INT Queued;
  } Cases[] = {{TRUE, TRUE, 0}, {TRUE, FALSE, 1}, {FALSE, FALSE, 1}, {FALSE, TRUE, 0}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.bVisible << Case.bNoStateCommand);
    // The mesh starts in the state opposite to the one asked for. With bVisible TRUE it begins
    // hidden and must end with HiddenGame FALSE, so a node that does nothing fails.
    Mesh->HiddenGame = Case.bVisible;
    auto* Node = MakeNode<UGSOBActionSetMeshVisibilityNode>();
    Node->mVisible = Case.bVisible;
    Node->mNoStateCommand = Case.bNoStateCommand;
    ASSERT_TRUE(Run(Node));
    EXPECT_EQ(!!Mesh->HiddenGame, !Case.bVisible);
    UGloamCommandManager* Commands = UGloamCommandManager::Get();
    EXPECT_EQ(Commands->mCommands.Num(), Case.Queued);
    // The deferred command agrees with what was set at once.
    Mesh->HiddenGame = Case.bVisible;
    // The mesh has just been put back to the wrong state, so a right result after this tick can
    // come from the queued command alone.
    Commands->Tick(0.f);
    // Without a command nothing undoes the flip made above, so those rows have no state to check.
    if (Case.Queued) {
      EXPECT_EQ(!!Mesh->HiddenGame, !Case.bVisible);
    }
    // The command count is compared with an exact number, so the next row has to begin with an
    // empty queue.
    Commands->ClearCommands();
  }
  auto* Shown = MakeNode<UGSOBActionSetMeshVisibilityNode>();
  Shown->mVisible = TRUE;
  // The two figures are mVisible and then mNoStateCommand. They differ here, 1 and 0, so swapped
  // fields would show.
  EXPECT_EQ(Shown->GetDebugText(), FString(TEXT("    GSOBActionSetMeshVisibilityNode: \"Lid\", 1, 0"))) << "visible first";
}

TEST_F(GSOBActionLateNodesTest, ANodeWithoutItsMeshStillCompletes) {
  auto* Node = MakeNode<UGSOBActionSetMeshVisibilityNode>(TEXT("NoSuchMesh"));
  // A missing target must not hold up the flow: the awaited node completes with success although
  // it had nothing to change.
  EXPECT_TRUE(Run(Node));
  // The manager is tested for null first because a run that queues nothing may leave the game
  // without one.
  EXPECT_FALSE(Game->CommandManager && Game->CommandManager->mCommands.Num());
}

TEST_F(GSOBActionLateNodesTest, TheMaterialNodeAppliesEveryMatchingEntryInOrder) {
  UMaterialInterface* Old = ConstructObject<UMaterial>(UObject::GetTransientPackage());
  UMaterialInterface* Rusty = ConstructObject<UMaterial>(UObject::GetTransientPackage());
  UMaterialInterface* Rustier = ConstructObject<UMaterial>(UObject::GetTransientPackage());
  UMaterialInterface* Clean = ConstructObject<UMaterial>(UObject::GetTransientPackage());
  Mesh->Materials.AddItem(Old);
  Mesh->Materials.AddItem(Old);
  FGSOMaterialOptionGroup Group;
  // The group has the name of the mesh, which is also the node's target tag. The option name then
  // chooses among the entries of this group.
  Group.mName = N(TEXT("Lid"));
  auto Add = [&](const TCHAR* _Option, INT _Slot, UMaterialInterface* _Material) {
    FGSOMaterialOptionEntry Entry;
    Entry.mOptionName = N(_Option);
    Entry.mMaterialSlot = _Slot;
    Entry.mMaterial = _Material;
    Group.mEntries.AddItem(Entry);
  };
  // Two entries share the option and the slot, and the one between them has another option. This
  // shows both that the search goes on past a first match and that it skips entries of other
  // options.
  Add(TEXT("Rust"), 0, Rusty);
  Add(TEXT("Clean"), 1, Clean);
  Add(TEXT("Rust"), 0, Rustier);
  Definition->mMaterialOptionGroups.AddItem(Group);

  auto* Node = MakeNode<UGSOBActionSetMeshMaterialNode>();
  // The option without a match is tried first, while both slots still hold Old. After the Rust run
  // slot 0 would no longer tell whether the mesh was left alone.
  Node->mMaterialOptionName = N(TEXT("Gold"));
  ASSERT_TRUE(Run(Node)) << "an option that matches nothing still completes";
  EXPECT_EQ(Mesh->Materials(0), Old);
  EXPECT_EQ(Mesh->Materials(1), Old);
  Node->mMaterialOptionName = N(TEXT("Rust"));
  ASSERT_TRUE(Run(Node));
  // Entry 0 puts Rusty in slot 0 and entry 2 replaces it with Rustier. Entry 1 belongs to Clean,
  // so slot 1 keeps Old.
  EXPECT_EQ(Mesh->Materials(0), Rustier) << "the later entry applies last";
  EXPECT_EQ(Mesh->Materials(1), Old);
  EXPECT_EQ(Node->GetDebugText(), FString(TEXT("    GSOBActionSetMeshMaterialNode: \"Lid\", \"Rust\"")));
}

TEST_F(GSOBActionLateNodesTest, ANodeDoesNotStartWhileItIsActiveOrPendingOnTheInstance) {
  auto* Node = MakeNode<UGSOBActionSetMeshVisibilityNode>();
  FGloamSmartObjectEvent Plain;
  EXPECT_TRUE(Node->CanStart(Instance, &Plain));
  // The two root fields are set one at a time and reset in between, so each refusal is caused by
  // one field alone.
  Stack->GetRootFrame()->ActiveNode = Node;
  EXPECT_FALSE(Node->CanStart(Instance, &Plain));
  Stack->GetRootFrame()->ActiveNode = nullptr;
  Stack->GetRootFrame()->PendingCompletedNode = Node;
  EXPECT_FALSE(Node->CanStart(Instance, &Plain));
  Stack->GetRootFrame()->PendingCompletedNode = nullptr;

  auto* Physic = MakeNode<UGSOBActionPlayPhysicEventNode>();
  FGloamSmartObjectHitEvent Hit;
  FGloamSmartObjectPhysicReactionEvent Reaction;
  // This node is neither active nor pending, so the refusal can come from the kind of event alone.
  EXPECT_FALSE(Physic->CanStart(Instance, &Plain)) << "only hits and physic reactions";
  EXPECT_TRUE(Physic->CanStart(Instance, &Hit));
  EXPECT_TRUE(Physic->CanStart(Instance, &Reaction));
}

TEST_F(GSOBActionLateNodesTest, PhysicReactionsChooseTheirEffectPair) {
  // Reactions 3 and 4 share the slide pair, and 5 lies past the last known reaction, for which
  // both names must be null.
  const struct {
    INT Reaction;  // -1: a hit
    const TCHAR* Audio;
    const TCHAR* Particle;
  } Cases[] = {{0, TEXT("BreakAudio"), TEXT("BreakParticle")}, {1, TEXT("PushAudio"), TEXT("PushParticle")},
               {2, TEXT("WobbleAudio"), TEXT("WobbleParticle")}, {3, TEXT("SlideAudio"), TEXT("SlideParticle")},
               {4, TEXT("SlideAudio"), TEXT("SlideParticle")}, {5, nullptr, nullptr},
               {-1, TEXT("HitAudio"), TEXT("HitParticle")}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Reaction);
    FGloamSmartObjectPhysicReactionEvent Reaction;
    FGloamSmartObjectHitEvent Hit;
    if (Case.Reaction >= 0) Reaction.mPhysicReaction = static_cast<BYTE>(Case.Reaction);
    // The cast gives both arms of the conditional expression the base event type. Two pointers to
    // different event types would have no common type without it.
    const BYTE Kind = UGSOBActionPlayPhysicEventNode::ChooseSoundKind(Case.Reaction >= 0 ? static_cast<FGloamSmartObjectEvent*>(&Reaction) : &Hit);
    const TCHAR* Audio = UGSOBActionPlayPhysicEventNode::GetAudioName(Kind);
    const TCHAR* Particle = UGSOBActionPlayPhysicEventNode::GetParticleName(Kind);
    // Null names are turned into empty strings on both sides, so the row without effects can go
    // through the same comparison as the others.
    EXPECT_EQ(Audio ? FString(Audio) : FString(), Case.Audio ? FString(Case.Audio) : FString());
    EXPECT_EQ(Particle ? FString(Particle) : FString(), Case.Particle ? FString(Case.Particle) : FString());
  }
}

TEST_F(GSOBActionLateNodesTest, AHitOnAnObjectWithoutPhysicalMaterialPlaysTheDefaultSurfacesParticle) {
  Object->mPhysicsSoundSettings = ConstructObject<UGSOPhysicsSoundSettings>(Object);
  auto* Node = MakeNode<UGSOBActionPlayPhysicEventNode>();
  Node->mFlags = 0x1;
  // The list is made just long enough for SURFACE_Default to be its last valid index. The zeroed
  // entries between have no particle.
  Node->mSurfaceEntries.AddZeroed(SURFACE_Default + 1);
  UParticleSystem* Dust = ConstructObject<UParticleSystem>(UObject::GetTransientPackage());
  UParticleSystem* Chips = ConstructObject<UParticleSystem>(UObject::GetTransientPackage());
  Node->mSurfaceEntries(SURFACE_Default).mParticle = Dust;
  // Slot 0 gets a particle of its own as a decoy: a node that took 0 for an unknown surface would
  // play Chips instead of Dust.
  Node->mSurfaceEntries(0).mParticle = Chips;
  FGloamSmartObjectHitEvent Hit;
  Hit.mHitDescription.HitLocation = FVector(110, 0, 60);
  // The recorder is in place before the first run and lives through both, so its log adds up. The
  // count of 1 after the second run means that run left no further decal.
  FActorEventRecorder Decals({TEXT("SpawnDecal")}, UGSOBActionPlayPhysicEventNode::StaticClass());
  ASSERT_TRUE(Run(Node, &Hit));
  EXPECT_EQ(Decals.GetLog().size(), 1u) << "a hit at bit 0 leaves a decal";
  // The particle is found by a fixed key and not by its template, which is what lets the second
  // run below stop the one started here.
  UParticleSystemComponent* Played = Object->FindPooledParticle(N(TEXT("PhysicEvent")));
  ASSERT_TRUE(Played);
  EXPECT_EQ(Played->Template, Dust);
  // (110, 0, 60) less the object's (100, 0, 50) gives (10, 0, 10).
  EXPECT_EQ(Played->Translation, FVector(10, 0, 10)) << "at the hit, relative to the object";
  EXPECT_EQ(PooledInUse(), 1);

  // With the node's bit clear the same key stops and goes back to the pool.
  Node->mFlags = 0;
  ASSERT_TRUE(Run(Node, &Hit));
  EXPECT_EQ(Decals.GetLog().size(), 1u);
  EXPECT_FALSE(Object->FindPooledParticle(N(TEXT("PhysicEvent"))));
  EXPECT_EQ(PooledInUse(), 0);
}

TEST_F(GSOBActionLateNodesTest, AnEffectGroupSwitchesItsPooledParticlesOnAndOff) {
  auto* Sparks = ConstructObject<UGSOComponentInstanceParticleSystemDescriptor>(Definition);
  Sparks->mNameId = N(TEXT("Sparks"));
  Sparks->mFXGroupId = N(TEXT("Fire"));
  Sparks->mTemplate = ConstructObject<UParticleSystem>(UObject::GetTransientPackage());
  Sparks->mLocationOffset = FVector(0, 0, 5);
  auto* Other = ConstructObject<UGSOComponentInstanceParticleSystemDescriptor>(Definition);
  Other->mNameId = N(TEXT("Smoke"));
  // Smoke has the same template as Sparks and differs in its group, so the group id alone can keep
  // it from playing.
  Other->mFXGroupId = N(TEXT("Chimney"));
  Other->mTemplate = Sparks->mTemplate;
  Definition->mInstanceDescriptorList.AddItem(Sparks);
  Definition->mInstanceDescriptorList.AddItem(Other);
  // A flame of the group hears through its script.
  auto* Torch = ConstructObject<UGSOComponentInstanceFlameDescriptor>(Definition);
  Torch->mNameId = N(TEXT("Torch"));
  Torch->mFXGroupId = N(TEXT("Fire"));
  Definition->mInstanceDescriptorList.AddItem(Torch);
  FGloamSOComponentEntry TorchEntry;
  // The entry carries the descriptor's mNameId, the link between a descriptor in the definition
  // and the live component on the object.
  TorchEntry.mName = TorchEntry.mIdentifier = N(TEXT("Torch"));
  TorchEntry.mComponent = ConstructObject<UGloamFlameComponent>(Object);
  Object->mComponentList.AddItem(TorchEntry);
  FActorEventRecorder Flames({TEXT("SetEnabled")}, UGloamFlameComponent::StaticClass());
  // And a light of the group is switched with it.
  auto* Glow = ConstructObject<UGSOComponentInstanceLightDescriptor>(Definition);
  Glow->mNameId = N(TEXT("Glow"));
  Glow->mFXGroupId = N(TEXT("Fire"));
  Definition->mInstanceDescriptorList.AddItem(Glow);
  auto* Light = ConstructObject<UPointLightComponent>(Object);
  // The light starts disabled, so the first run has to switch it on for the check to hold.
  Light->bEnabled = FALSE;
  FGloamSOComponentEntry GlowEntry;
  GlowEntry.mName = GlowEntry.mIdentifier = N(TEXT("Glow"));
  GlowEntry.mComponent = Light;
  Object->mComponentList.AddItem(GlowEntry);

  auto* Node = MakeNode<UGSOBActionSetupFXGroupNode>();
  Node->mGroupName = N(TEXT("Fire"));
  // With the second flag the particle goes to the hit and not to the object.
  Node->mFlags = GSOFXNODE_On | GSOFXNODE_AtEventLocation;
  FGloamSmartObjectHitEvent Hit;
  Hit.mHitDescription.HitLocation = FVector(100, 20, 60);
  Hit.mHitDescription.HitNormal = FVector(0, 1, 0);
  ASSERT_TRUE(Run(Node, &Hit));
  UParticleSystemComponent* Played = Object->FindPooledParticle(N(TEXT("Sparks")));
  ASSERT_TRUE(Played);
  EXPECT_FALSE(Object->FindPooledParticle(N(TEXT("Smoke")))) << "another group";
  // The hit (100, 20, 60) plus the descriptor's offset (0, 0, 5) gives (100, 20, 65). Unlike in
  // the physics test, the object's position isn't taken off.
  EXPECT_EQ(Played->Translation, FVector(100, 20, 65));
  EXPECT_EQ(Played->Rotation, FVector(0, 1, 0).Rotation());
  EXPECT_EQ(Node->GetDebugText(), FString(TEXT("    GSOBActionSetupFXGroupNode: \"Lid\", \"Fire\", 1")));
  // One call is expected, from the one flame in the group.
  EXPECT_EQ(Flames.GetLog().size(), 1u);
  EXPECT_TRUE(Light->bEnabled);

  // Without the On flag the same node becomes the off switch: it disables the light and hands the
  // particle back to the pool.
  Node->mFlags = 0;
  ASSERT_TRUE(Run(Node, &Hit));
  EXPECT_FALSE(Light->bEnabled);
  EXPECT_FALSE(Object->FindPooledParticle(N(TEXT("Sparks"))));
  EXPECT_EQ(PooledInUse(), 0);
}

TEST_F(GSOBActionLateNodesTest, ASurfaceEventPlaysTheHitsSurfaceEffectWithTheExtraValueOnlyAtBitZero) {
  auto* Table = ConstructObject<UGloamSurfaceDependentEvent>(UObject::GetTransientPackage());
  Table->FXEventArchetype = GetDefault<AGloamFXEvent>();
  // The hit names no surface of its own, so the row for the default surface is the one that gets a
  // particle.
  Table->Rows[SURFACE_Default].ParticleTemplate = ConstructObject<UParticleSystem>(UObject::GetTransientPackage());
  FGloamSmartObjectHitEvent Hit;
  Hit.mHitDescription.HitLocation = FVector(100, 0, 40);
  Hit.mHitDescription.HitNormal = FVector(-1, 0, 0);
  Hit.mEventValue = 7;
  auto* Node = MakeNode<UGSOBActionPlaySurfaceDependantEventNode>();
  auto Played = [&]() {
    TArray<AGloamFXEvent*> Out;
    for (FActorIterator It(Level.GetWorld()); It; ++It) {
      // An actor destroyed in an earlier round may still be met by the iterator, so those pending
      // kill are left out of the count.
      if (auto* Effect = Cast<AGloamFXEvent>(*It); Effect && !Effect->IsPendingKill()) Out.AddItem(Effect);
    }
    return Out;
  };
  // The first run comes before the hit has its table. It must complete all the same, with no
  // effect in the level.
  ASSERT_TRUE(Run(Node, &Hit));
  EXPECT_EQ(Played().Num(), 0) << "a hit without a surface table plays nothing";
  Hit.mHitDescription.ImpactEffects = Table;
  for (const DWORD Flags : {0u, 1u}) {
    SCOPED_TRACE(Flags);
    Node->mFlags = Flags;
    ASSERT_TRUE(Run(Node, &Hit));
    TArray<AGloamFXEvent*> Effects = Played();
    ASSERT_EQ(Effects.Num(), 1);
    // The event value 7 reaches the decal with bit 0 set. With the bit clear the intensity stays
    // 0, though the effect itself is still spawned.
    EXPECT_EQ(Effects(0)->GetDecal()->mIntensity, Flags ? 7.f : 0.f);
    // Each round expects exactly one effect, so this one has to go before the next run.
    Level.GetWorld()->DestroyActor(Effects(0));
  }
}

TEST_F(GSOBActionLateNodesTest, AnEffectEventSpawnsTheEntriesOfItsNameAndNumber) {
  // The object's definition: a template whose FX-event list "Shatter" has entries of numbers 1 and 2.
  auto* Template = ConstructObject<UGloamSmartObjectTemplateDefinition>(UObject::GetTransientPackage());
  auto* List = ConstructObject<UGSOComponentFXEventDescriptor>(Template);
  List->mNameId = N(TEXT("Shatter"));
  UObject* Shards = ConstructObject<UParticleSystem>(UObject::GetTransientPackage());
  for (const INT Number : {1, 2}) {
    FGSOFXEventEntry Entry;
    // Both ids have the same text and differ in the number part of the name, so a comparison of
    // the text alone would spawn two effects.
    Entry.mEventId = FName(TEXT("Shatter"), Number);
    Entry.mFXEvent = Shards;
    List->mFXEvents.AddItem(Entry);
  }
  Template->mComponentDescriptorList.AddItem(List);
  // The list isn't in the instance definition itself. The node has to reach it through the
  // template that the definition points to.
  Definition->mEditionDefinition = Template;
  auto* Node = MakeNode<UGSOBActionPlayFXEventNode>();
  Node->mFXEventName = N(TEXT("Shatter"));
  Node->mFXEventNumber = 2;
  FGloamSmartObjectPhysicReactionEvent Reaction;
  Reaction.mHitDescription.HitLocation = FVector(90, 5, 20);
  Reaction.mHitDescription.HitDirection = FVector(0, 0, 1);
  const struct {
    DWORD Flags;
    FVector At;
  } Cases[] = {{0x1, FVector(90, 5, 20)}, {0x0, FVector(100, 0, 50)}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Flags);
    Node->mFlags = Case.Flags;
    ASSERT_TRUE(Run(Node, &Reaction));
    TArray<AGloamFXEvent*> Effects;
    for (FActorIterator It(Level.GetWorld()); It; ++It) {
      if (auto* Effect = Cast<AGloamFXEvent>(*It); Effect && !Effect->IsPendingKill()) Effects.AddItem(Effect);
    }
    // Both entries use the same particle, so the number of effects is what shows that entry 1 was
    // not spawned.
    ASSERT_EQ(Effects.Num(), 1) << "the entry of number 1 stays quiet";
    EXPECT_EQ(Effects(0)->Owner, Object);
    EXPECT_TRUE(Effects(0)->mbStarted);
    EXPECT_EQ(Effects(0)->mTemplate, Shards);
    EXPECT_EQ(Effects(0)->Location, Case.At);
    Level.GetWorld()->DestroyActor(Effects(0));
  }
}

}  // namespace
