// The NPC pawn as a smart object: neutral answers without its system component, the gate on its own
// state, its interaction groups and what it hands to the component.
#include "WorldLifeTestSupport.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamNPCDefinition.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnController.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"

namespace {

// Each test starts with a pawn that has no system component. Tests add one with GiveComponent and
// fill the pawn's own table with AddGroup, in either order, since the two are stored apart.
class NPCSmartObjectTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    ASSERT_NE(StartGame(), nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    // Set by hand so that the pawn counts as in play. With this flag and bStatic both zero the
    // gate answers 3/6, and tests of later behaviour would never get past it.
    NPC->bHasBegunPlay = 1;
  }
  // A component whose Default list holds mIsInteractible with the value, and the hotspots given.
  void GiveComponent(UBOOL _bInteractible, const TArray<FGloamTargetingHotspot>& _Hotspots = TArray<FGloamTargetingHotspot>()) {
    // A new component is built on each call and replaces the last one on the pawn, so a test can
    // call this again to turn the property from True to False.
    auto* System = ConstructObject<UGloamSmartObjectSystemComponent>(NPC);
    auto* Shared = ConstructObject<UGSOComponentSystemDescriptor>(NPC);
    FGSOPropertyDeclaration Declaration;
    Declaration.mKind = GSOPROP_Bool;
    Declaration.mListKey = FName(TEXT("Default"));
    Declaration.mName = FName(NAME_mIsInteractible);
    // Initial values are declared as text, whatever the property's kind, so the flag is spelled
    // out here.
    Declaration.mInitialValue = _bInteractible ? TEXT("True") : TEXT("False");
    Shared->mPropertyDeclarations.AddItem(Declaration);
    Shared->mTargetingHotspots = _Hotspots;
    // Instantiate takes the declarations and hotspots from the descriptor, so both are filled in
    // before it. Initialize follows with empty lists, as no further components or listeners are
    // involved.
    System->Instantiate(Shared, TArray<UGSOConfigData*>(), TArray<UGSOConfigDataInstance*>());
    System->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
    NPC->mSmartObjectComponent = System;
  }
  // Groups are appended, so a group's index is the order of the calls: the first call gives index
  // 0.
  void AddGroup(const TCHAR* _Name, UPrimitiveComponent* _Mesh, DWORD _Flags) {
    AGloamPawn_NPC::FInteractionGroup Group;
    Group.mGroupName = FName(_Name);
    Group.mMeshComponent = _Mesh;
    Group.mGroupFlags = _Flags;
    NPC->mInteractionGroups.AddItem(Group);
  }
  // Joins result code and status as text, so that one comparison covers both and a failure prints
  // the pair, such as 3/6.
  static FString Describe(const FGloamSORequestResult& _Result) {
    return FString::Printf(TEXT("%d/%d"), (INT)_Result.mResultCode, (INT)_Result.mStatus);
  }

  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCSmartObjectTest, EveryRequestWithoutTheComponentAnswersThreeSix) {
  // The calls below go through the interface pointer, which also proves that the pawn's class
  // exposes it.
  IGloamSmartObjectInterface* Object = InterfaceCast<IGloamSmartObjectInterface>(NPC);
  ASSERT_NE(Object, nullptr) << "the pawn is a smart object";
  FGloamSmartObjectSubActionEvent SubAction;
  // The requests run while this array is being built, in the order listed. The loop afterwards
  // only compares the stored results.
  const struct {
    const char* Name;
    FGloamSORequestResult Result;
  } Cases[] = {
      {"RequestInteraction", Object->RequestInteraction(nullptr, FALSE)},
      {"RequestInteractionCancellation", Object->RequestInteractionCancellation(nullptr, 0, 0)},
      {"RequestState", Object->RequestState(1, NPC, NAME_None, 0)},
      {"RequestAIEvent", Object->RequestAIEvent(nullptr, FALSE, NPC, NAME_None)},
      {"RequestAIKismetEvent", Object->RequestAIKismetEvent(1, NPC, NAME_None)},
      {"RequestCustomBTEvent", Object->RequestCustomBTEvent(NPC, FName(TEXT("Wake")), NAME_None)},
      {"RequestSubActionEvent", Object->RequestSubActionEvent(SubAction)},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Describe(Case.Result), FString(TEXT("3/6"))) << Case.Name;
  EXPECT_FALSE(Object->CanReserveInteractionSlot(NPC, 0, 0, NAME_None, NAME_None));
  EXPECT_EQ(Object->ReserveInteractionSlot(NPC, 0, 0, NAME_None, NAME_None), nullptr);
  EXPECT_FALSE(Object->IsInteractionSupported(0, 0));
  EXPECT_FALSE(Object->RequestGlobalInteractionCancellation());
  EXPECT_EQ(Object->GetGroupFromInteractant(NPC), NAME_None);
  // The neutral answers are not all refusals: hotspots count as enabled and the pawn as
  // interactible, while targeting and reserving are denied.
  EXPECT_TRUE(Object->IsTargetingHotspotEnabled(FName(TEXT("Head"))));
  EXPECT_TRUE(Object->IsInteractible(NAME_None)) << "no property: interactible";
  EXPECT_FALSE(Object->IsTargetableFast());
  EXPECT_EQ(Object->GetTargetingHotspotCount(), 0);
  FGloamTargetingHotspot Hotspot;
  EXPECT_FALSE(Object->GetTargetingHotspot(0, Hotspot));
  EXPECT_EQ(Object->GetTargetedGroup(), FName(TEXT("Default")));
  // One group is reported although this test added none, and its name is the Default answered
  // above.
  EXPECT_EQ(Object->GetGroupCount(), 1);
  EXPECT_EQ(Object->GetImplementor(), NPC);
}

TEST_F(NPCSmartObjectTest, TheGateHoldsBackChangingRequestsAndAnInvalidSubActionResultBecomesZeroTwo) {
  GiveComponent(TRUE);
  FGloamSmartObjectSubActionEvent SubAction;
  // The event is left at its defaults, so no component handles it. The request passes the gate,
  // and the result that comes back invalid is turned into 0/2 instead of 3/6.
  EXPECT_EQ(Describe(NPC->RequestSubActionEvent(SubAction)), FString(TEXT("0/2"))) << "nobody answered it";
  NPC->bHasBegunPlay = 0;
  EXPECT_EQ(Describe(NPC->RequestSubActionEvent(SubAction)), FString(TEXT("3/6"))) << "out of play";
  EXPECT_EQ(Describe(NPC->RequestAIEvent(nullptr, FALSE, NPC, NAME_None)), FString(TEXT("3/6")));
  // bHasBegunPlay is still zero here, so bStatic alone opens the gate again.
  NPC->bStatic = 1;
  EXPECT_EQ(Describe(NPC->RequestSubActionEvent(SubAction)), FString(TEXT("0/2"))) << "either flag lets it through";
}

TEST_F(NPCSmartObjectTest, GroupsAnswerFromThePawnsOwnTable) {
  UPrimitiveComponent* Body = NPC->CylinderComponent;
  UPrimitiveComponent* Head = ConstructObject<UStaticMeshComponent>(NPC);
  AddGroup(TEXT("Default"), Body, 0);
  // Only Pocket carries the targetable flag. The later checks on targeting depend on this
  // difference from Default.
  AddGroup(TEXT("Pocket"), Head, SOGROUP_Targetable);
  FGloamSOMeshGroup Out;
  // A marker name: if the failed lookup wrote to its output, the name would change.
  Out.mGroupName = FName(TEXT("Untouched"));
  EXPECT_FALSE(NPC->GetGroup(2, Out)) << "index equal to the count";
  EXPECT_EQ(Out.mGroupName, FName(TEXT("Untouched")));
  ASSERT_TRUE(NPC->GetGroup(1, Out));
  EXPECT_EQ(Out.mGroupName, FName(TEXT("Pocket")));
  EXPECT_EQ(Out.mMeshComponent, Head);
  // Body is both the first entry and the one named Default, so this check does not tell which of
  // the two makes it the main mesh.
  EXPECT_EQ(NPC->GetMainMesh(), Body);
  EXPECT_EQ(NPC->GetGroupFromMesh(Head), FName(TEXT("Pocket")));
  EXPECT_EQ(NPC->GetGroupFromMesh(nullptr), NAME_None);

  EXPECT_EQ(NPC->GetMesh(FName(TEXT("Default"))), nullptr) << "meshes need the component";
  GiveComponent(TRUE);
  EXPECT_EQ(NPC->GetMesh(FName(TEXT("Default"))), Body);
  EXPECT_EQ(NPC->GetTargetableMesh(FName(TEXT("Default"))), nullptr) << "not targetable";
  EXPECT_EQ(NPC->GetTargetableMesh(FName(TEXT("Pocket"))), Head);
  EXPECT_TRUE(NPC->IsInteractible(NAME_None));
  EXPECT_TRUE(NPC->IsTargetableFast());
  // Replaces the component with one whose Default list says False. Pocket still has no list of its
  // own.
  GiveComponent(FALSE);
  EXPECT_FALSE(NPC->IsInteractible(NAME_None)) << "its own property, in the default group";
  // A group without the property counts as interactible, so the targetable Pocket is enough to
  // keep the whole pawn targetable.
  EXPECT_TRUE(NPC->IsTargetableFast()) << "the pocket has no such property";
  // Index 1 is Pocket. What remains is Default, which lacks the targetable flag and is not
  // interactible either.
  NPC->mInteractionGroups.Remove(1);
  EXPECT_FALSE(NPC->IsTargetableFast());
}

TEST_F(NPCSmartObjectTest, HotspotsPastTheListAnswerFalseAndOneWithoutSocketStandsAtTheMainMesh) {
  FGloamTargetingHotspot Plain;
  // A value unlike the default, so that reading 12 back shows the entry was copied from the list.
  Plain.mRadius = 12.f;
  FGloamTargetingHotspot Socketed;
  Socketed.mName = FName(TEXT("NoSuchSocket"));
  Socketed.mGroupName = FName(TEXT("Default"));
  // The list order gives the indices used below: Plain is 0 and Socketed is 1.
  GiveComponent(TRUE, {Plain, Socketed});
  AddGroup(TEXT("Default"), NPC->CylinderComponent, SOGROUP_Targetable);
  ASSERT_EQ(NPC->GetTargetingHotspotCount(), 2);
  FGloamTargetingHotspot Out;
  ASSERT_TRUE(NPC->GetTargetingHotspot(0, Out));
  EXPECT_EQ(Out.mRadius, 12.f);
  // Plain was given no centre; the pawn fills it in from the world position of its main mesh, the
  // cylinder.
  EXPECT_EQ(Out.mCentre, NPC->CylinderComponent->LocalToWorld.GetOrigin());
  // Index 1 is inside the list, so this refusal comes from the socket lookup and not from the
  // range check.
  EXPECT_FALSE(NPC->GetTargetingHotspot(1, Out)) << "the socket does not resolve";
  // 2 is the first index past the two entries, 50 lies far outside, and -1 tests the lower end.
  for (INT Index : {2, 50, -1}) EXPECT_FALSE(NPC->GetTargetingHotspot(Index, Out)) << Index;
}

TEST_F(NPCSmartObjectTest, ValidityIsMarkedForLaterAndTheDefinitionOverrideWins) {
  NPC->UpdateValidity();
  // UpdateValidity is only expected to raise this bit; nothing here waits for the validity itself
  // to be worked out.
  EXPECT_NE(NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_UpdateValidity, 0u);
  NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
  auto* Own = ConstructObject<UGloamSmartObjectEditionDefinition>(NPC);
  auto* Override = ConstructObject<UGloamSmartObjectEditionDefinition>(NPC);
  NPC->mNPCDefinition->mSmartObjectDefinition = Own;
  // With no override set, the answer comes from the NPC definition. Once the override is set below
  // it takes precedence, though the definition still holds Own.
  EXPECT_EQ(NPC->GetDefinition(), Own);
  NPC->mSmartObjectDefinitionOverride = Override;
  EXPECT_EQ(NPC->GetDefinition(), Override);
  NPC->mSODebugObject = ConstructObject<UGloamNPCSODebugObject>(NPC);
  NPC->SetDebuggingMode(TRUE);
  // The whole word is compared, so switching on may set no other bit, and switching off must bring
  // it back to zero.
  EXPECT_EQ(NPC->mSODebugObject->mFlags, (DWORD)UGloamNPCSODebugObject::SODEBUG_On);
  NPC->SetDebuggingMode(FALSE);
  EXPECT_EQ(NPC->mSODebugObject->mFlags, 0u);
}

}  // namespace
