// A smart object built from its definition: versions, the components and mesh groups it builds, a
// rebuild when its definition gains a version, and the placement checks that decide whether its
// construction is valid.
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOValidationMessage.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamDrawTextSmartObjectComponent.h"
#include "GloamElements.h"
#include "GloamNavigationObstacles.h"
#include "GloamSODoorObstacleComponent.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnCoreGlobals.h"
#include "UnStaticMeshComponent.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A plain copy of a validation message, so that a whole list can be compared with one EXPECT_EQ.
// Category takes the message's Level and NonBlocking its Flag; a NonBlocking of 1 reports a
// problem without making the object invalid.
struct FMessage {
  BYTE Category;
  BYTE NonBlocking;
  std::string Text;
  // All three fields must match, and comparing vectors adds the count and the order, so an extra
  // or misplaced message fails a test too.
  bool operator==(const FMessage& _Other) const {
    return Category == _Other.Category && NonBlocking == _Other.NonBlocking && Text == _Other.Text;
  }
};

// The text is copied into a std::string, so the result outlives the engine array, which in
// Placement is a local.
std::vector<FMessage> Listed(const TArray<FGSOValidationMessage>& _Messages) {
  std::vector<FMessage> Out;
  for (const FGSOValidationMessage& Message : _Messages) Out.push_back({Message.Level, Message.Flag, *Message.Text});
  return Out;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// FMessage. The casts print the BYTE fields as numbers rather than characters.
void PrintTo(const FMessage& _Message, std::ostream* _Out) {
  *_Out << "{" << int(_Message.Category) << ", " << int(_Message.NonBlocking) << ", \"" << _Message.Text << "\"}";
}

// The tests compare these texts character for character, so a change of wording in the object's
// messages has to be made here as well.
const char* const ScaleText = "The scale of a smart object MUST be 1.0";
const char* const MissingDefinitionText = "Missing GloamSmartObjectEditionDefinition!";
const char* const MissingArchetypeText = "Missing archetype object! (Probably the result of its deletion by somebody else)";

// The fixture offers a template at version 1 and a variation of it at version 2. The numbers
// differ so that a sum of 3 can be told from either part. Spawned objects are not built: each test
// calls Instantiate itself, which lets it check or change the state beforehand.
class SmartObjectConstructionTest : public testing::Test {
protected:
  SmartObjectConstructionTest() : Level(TEXT("ConstructionMap")) {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Package = UPackage::CreatePackage(TEXT("ConstructionDefinitions"));
    Template = MakeTemplate();
    Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Package, FName(TEXT("CrateVariation")));
    Variation->mVersion = 2;
    Variation->mDefinitionTemplate = Template;
  }
  // Some tests switch this global, and it outlives them. Restoring it in the destructor also
  // covers a test that a failed ASSERT ended early.
  ~SmartObjectConstructionTest() override { GUseSeekFreeLoading = bSeekFree; }

  // A crate at version 1: its lid, the main mesh the player targets, carrying the NPC's socket;
  // its body; a second targetable group over the lid. An NPC may open it from its zone "Side".
  UGloamSmartObjectTemplateDefinition* MakeTemplate() {
    // Besides returning the crate, this fills the members Mesh, Socket and Lid that tests later
    // modify. It needs Package to exist, so the constructor calls it after creating the package.
    auto* Crate = ConstructObject<UGloamSmartObjectTemplateDefinition>(Package, FName(TEXT("CrateTemplate")));
    Crate->mVersion = 1;
    Crate->mObjectDescriptor = ConstructObject<UGloamSmartObjectDescriptor>(Crate);
    // A bare fixture: the definition's own rules are another test's.
    Crate->mObjectDescriptor->mFlags = GSOSHARED_SkipDefinitionValidation;
    // The mesh has to exist before the first AddMesh call below, which copies the member's current
    // pointer into the descriptor.
    Mesh = ConstructObject<UStaticMesh>(Package);
    Socket = ConstructObject<UStaticMeshSocket>(Mesh);
    Socket->SocketName = FName(TEXT("NPCSide"));
    Mesh->Sockets.AddItem(Socket);
    Lid = AddMesh(Crate, TEXT("Lid"), 0, TRUE);
    AddMesh(Crate, TEXT("Body"), 1, FALSE);
    // The reference has no mesh of its own and finds the lid by name, so
    // mTargetableMeshComponentId has to match the lid's mNameId.
    auto* Handle = ConstructObject<UGSOComponentTargetableMeshReferenceDescriptor>(Crate);
    Handle->mNameId = FName(TEXT("HandleRef"));
    Handle->mDescriptorIndex = 2;
    Handle->mTargetableMeshComponentId = FName(TEXT("Lid"));
    Handle->mGroupName = FName(TEXT("Handle"));
    Crate->mComponentDescriptorList.AddItem(Handle);

    auto* System = ConstructObject<UGSOComponentSystemDescriptor>(Crate);
    System->mNameId = FName(TEXT("System"));
    // The waypoint is reached through names: the action's key "Side" finds this zone, the zone
    // names the mesh "Lid", and the socket "NPCSide" on that mesh gives the position. Moving
    // Socket therefore moves the waypoint, which the floor test relies on.
    auto* Zone = ConstructObject<UGSOInteractionZone>(System);
    Zone->mNameId = FName(TEXT("Side"));
    Zone->mSocketName = Socket->SocketName;
    Zone->mMeshName = FName(TEXT("Lid"));
    System->mInteractionZones.AddItem(Zone);
    auto* Global = ConstructObject<UGSOConfigDataGlobal>(System);
    Global->mGroupName = FName(TEXT("Lid"));
    auto* Open = ConstructObject<UGSOConfigSubDataAction>(Global);
    Open->mNameId = FName(TEXT("Open"));
    FGSOInteraction ByNPC;
    ByNPC.mInteractantType = 1;
    Open->mInteractions.AddItem(ByNPC);
    // The first key is left as None and the second names the zone, so the action has one usable
    // zone.
    Open->mInteractionZoneKeys = {FName(), FName(TEXT("Side"))};
    Global->mActionList.AddItem(Open);
    System->mConfigData.AddItem(Global);
    Crate->mLogicDescriptor = System;
    return Crate;
  }
  // Works for the template and for a variation. In a variation, a name and id already used by the
  // template address that component, while an unused id has nothing to apply to. _bMain also makes
  // the mesh targetable, so the body gets neither flag.
  UGSOComponentStaticMeshDescriptor* AddMesh(UGloamSmartObjectEditionDefinition* _Definition, const TCHAR* _Name, INT _Id,
                                             UBOOL _bMain) {
    auto* Descriptor = ConstructObject<UGSOComponentStaticMeshDescriptor>(_Definition);
    Descriptor->mNameId = FName(_Name);
    Descriptor->mGroupName = FName(_Name);
    Descriptor->mDescriptorIndex = _Id;
    Descriptor->mMainMesh = _bMain;
    Descriptor->mTargetable = _bMain;
    Descriptor->mMesh = Mesh;
    _Definition->mComponentDescriptorList.AddItem(Descriptor);
    return Descriptor;
  }
  // Nothing is built here, so the object's version is still 0. It stands at the origin, level with
  // the floor, which makes a socket's Z its height over the floor.
  AGloamSmartObject* Spawn(UGloamSmartObjectDefinition* _Definition) {
    auto* Crate = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 0));
    Crate->mDefinition = _Definition;
    return Crate;
  }
  // A per-instance override of the descriptor of that id.
  static UGSOComponentDescriptor* Override(AGloamSmartObject* _Crate, INT _Id) {
    // The override has an id but no name. The rebuild test checks that the name is filled in from
    // the definition's descriptor.
    auto* Exposed = ConstructObject<UGSOComponentStaticMeshExposedDescriptor>(_Crate);
    Exposed->mDescriptorIndex = _Id;
    _Crate->mExposedDescriptorList.AddItem(Exposed);
    return Exposed;
  }
  // UpdateValidity also refreshes the object's validity, so IsConstructionValid after this call
  // reflects the messages just returned. The list starts empty on each call, so nothing carries
  // over from the previous check.
  std::vector<FMessage> Placement(AGloamSmartObject* _Crate) {
    TArray<FGSOValidationMessage> Messages;
    _Crate->UpdateValidity(Messages);
    return Listed(Messages);
  }

  FTestLevelBuilder Level;
  UPackage* Package = nullptr;
  UStaticMesh* Mesh = nullptr;
  UStaticMeshSocket* Socket = nullptr;
  UGSOComponentStaticMeshDescriptor* Lid = nullptr;
  UGloamSmartObjectTemplateDefinition* Template = nullptr;
  UGloamSmartObjectVariationDefinition* Variation = nullptr;
  // The initializer runs as the fixture is constructed, before any test body can change the
  // global, so this is the value to go back to.
  const UBOOL bSeekFree = GUseSeekFreeLoading;
};

TEST_F(SmartObjectConstructionTest, ItBuildsItsSystemItsDebugTextAndAMeshAndGroupPerMeshDescriptor) {
  AGloamSmartObject* Crate = Spawn(Template);
  Crate->Instantiate(TRUE);
  ASSERT_TRUE(Crate->IsConstructionValid());
  std::vector<std::string> Identifiers;
  for (const FGloamSOComponentEntry& Entry : Crate->mComponentList) Identifiers.push_back(*Entry.mIdentifier.ToString());
  // The system and the debug text come first, then the meshes in descriptor order. Later tests
  // index the list by these positions: 1 is DrawDebug and 3 is Body.
  EXPECT_EQ(Identifiers, (std::vector<std::string>{"System", "DrawDebug", "Lid", "Body"}));
  ASSERT_TRUE(Crate->mSystemComponent);
  EXPECT_EQ(Crate->mComponentList[0].mComponent, Crate->mSystemComponent);
  EXPECT_TRUE(Crate->mSystemComponent->mDataSystem);
  EXPECT_TRUE(Cast<UGloamDrawTextSmartObjectComponent>(Crate->mComponentList[1].mComponent));
  EXPECT_EQ(Crate->Components.Num(), 4) << "the engine's list is the built one";
  ASSERT_EQ(Crate->mGroups.Num(), 3);
  const FGloamSOMeshGroup& LidGroup = Crate->mGroups[0];
  EXPECT_EQ(LidGroup.mGroupName, FName(TEXT("Lid")));
  EXPECT_EQ(LidGroup.mMeshComponent, Crate->mComponentList[2].mComponent);
  // The flags are compared whole, so a stray bit fails. The handle's group below shares this mesh
  // yet must not carry SOGROUP_MainMesh.
  EXPECT_EQ(LidGroup.mGroupFlags, (DWORD)(SOGROUP_Targetable | SOGROUP_MainMesh));
  EXPECT_EQ(Cast<UStaticMeshComponent>(LidGroup.mMeshComponent)->StaticMesh, Mesh);
  EXPECT_EQ(Crate->mGroups[1].mGroupFlags, 0u) << "the body is neither main nor targetable";
  // The reference adds a group over the lid's mesh, and no component.
  EXPECT_EQ(Crate->mGroups[2].mGroupName, FName(TEXT("Handle")));
  EXPECT_EQ(Crate->mGroups[2].mMeshComponent, LidGroup.mMeshComponent);
  EXPECT_EQ(Crate->mGroups[2].mGroupFlags, (DWORD)(SOGROUP_NoHitAttribution | SOGROUP_Targetable));
}

TEST_F(SmartObjectConstructionTest, AVariationsDescriptorsSetTheTemplatesComponentsAndBuildNoneOfTheirOwn) {
  UStaticMesh* Other = ConstructObject<UStaticMesh>(Package);
  AddMesh(Variation, TEXT("Body"), 1, FALSE)->mMesh = Other;
  // Ids 0 to 2 belong to the lid, the body and the handle reference, so 3 matches nothing in the
  // template and no component may appear for it.
  AddMesh(Variation, TEXT("Extra"), 3, FALSE);
  AGloamSmartObject* Crate = Spawn(Variation);
  Crate->Instantiate(TRUE);
  ASSERT_TRUE(Crate->IsConstructionValid());
  EXPECT_EQ(Crate->mComponentList.Num(), 4) << "the template's components only";
  EXPECT_FALSE(Crate->FindComponentByName(FName(TEXT("Extra"))));
  auto* Body = Cast<UStaticMeshComponent>(Crate->FindComponentByName(FName(TEXT("Body"))));
  ASSERT_TRUE(Body);
  EXPECT_EQ(Body->StaticMesh, Other);
  // The lid has no descriptor in the variation and must keep the template's mesh; the replacement
  // applies to the body alone.
  EXPECT_EQ(Cast<UStaticMeshComponent>(Crate->FindComponentByName(FName(TEXT("Lid"))))->StaticMesh, Mesh);
}

TEST_F(SmartObjectConstructionTest, AnAvoidanceDescriptorBuildsADoorsObstacleOnlyForADoorAndASensorTheElementProbe) {
  // Both rounds use the same template, with the two descriptors added at the start and popped at
  // the end.
  for (UBOOL bDoor : {TRUE, FALSE}) {
    auto* Avoidance = ConstructObject<UGSOComponentDynamicAvoidanceDescriptor>(Template);
    Avoidance->mNameId = FName(TEXT("Avoid"));
    Avoidance->mDoor = bDoor;
    Avoidance->mStartEnabled = 1;
    Avoidance->mObstacleLayer = 2;
    Avoidance->mCylinderRadius = 40.f;
    Template->mComponentDescriptorList.AddItem(Avoidance);
    auto* Sensor = ConstructObject<UGSOComponentElementalSensorDescriptor>(Template);
    Sensor->mNameId = FName(TEXT("Sensor"));
    Template->mComponentDescriptorList.AddItem(Sensor);
    AGloamSmartObject* Crate = Spawn(Template);
    Crate->Instantiate(TRUE);
    // The cast is to the general obstacle type because both rounds must produce one; the narrower
    // cast that follows tells the door's kind from the plain one.
    auto* Obstacle = Cast<UKynapseObstacleComponent>(Crate->FindComponentByName(FName(TEXT("Avoid"))));
    ASSERT_TRUE(Obstacle);
    auto* DoorObstacle = Cast<UGloamSODoorObstacleComponent>(Obstacle);
    EXPECT_EQ(DoorObstacle != nullptr, bDoor != 0);
    // Without a door obstacle the left side is true and the check passes, so mbDoor is read only
    // when the pointer is valid.
    EXPECT_TRUE(!DoorObstacle || DoorObstacle->mbDoor);
    EXPECT_TRUE(Obstacle->bStartEnabled);
    // bStartEnabled merely records the descriptor's setting: right after Instantiate the obstacle
    // itself is still off.
    EXPECT_FALSE(Obstacle->bObstacleEnabled);
    EXPECT_EQ(Obstacle->mObstacleLayer, 2);
    EXPECT_EQ(Obstacle->mCylinderRadius, 40.f);
    // The probe is listed under the fixed name "ElementProbe", not under the descriptor's own
    // "Sensor".
    EXPECT_TRUE(Cast<UGloamElementProbeComponent>(Crate->FindComponentByName(FName(TEXT("ElementProbe")))));
    // The sensor goes first, then the avoidance descriptor, which leaves the crate's three
    // original descriptors for the next round.
    Template->mComponentDescriptorList.Pop();
    Template->mComponentDescriptorList.Pop();
  }
}

TEST_F(SmartObjectConstructionTest, VersionsSumTheVariationsAndTheTemplatesParts) {
  AGloamSmartObject* Plain = Spawn(Template);
  AGloamSmartObject* Varied = Spawn(Variation);
  EXPECT_EQ(Plain->GetVersion(), 0) << "never built";
  EXPECT_EQ(Plain->GetDefinitionVersion(), 1);
  EXPECT_EQ(Varied->GetDefinitionVersion(), 3);
  // No force is needed for a first build: a built version of 0 is behind the definition's 1.
  Plain->Instantiate(FALSE);
  Varied->Instantiate(FALSE);
  EXPECT_EQ(Plain->GetVersion(), 1);
  EXPECT_EQ(Varied->GetVersion(), 3);
  EXPECT_EQ(Varied->mVariationVersion, 2);
  EXPECT_EQ(Varied->mTemplateVersion, 1);
  EXPECT_FALSE(Varied->IsDefinitionNewer());
  // The built object keeps the versions it was made from, so the definition is now at 2 + 4 = 6
  // while Varied stays at 3.
  Template->mVersion = 4;
  EXPECT_TRUE(Varied->IsDefinitionNewer());
  EXPECT_EQ(Varied->GetDefinitionVersion(), 6);
  // The path is that of the definition assigned to the object, here the variation, not of the
  // template behind it.
  EXPECT_EQ(Varied->GetDefinitionPathName(), FString(*Variation->GetPathName()));
  Varied->mDefinition = nullptr;
  EXPECT_EQ(Varied->GetDefinitionVersion(), 0);
  EXPECT_EQ(Varied->GetDefinitionPathName(), FString());
}

TEST_F(SmartObjectConstructionTest, ARaisedVariationRebuildsOnAnUnforcedInstantiateAndKeepsTheOverridesStillDefined) {
  AGloamSmartObject* Crate = Spawn(Variation);
  Crate->Instantiate(FALSE);
  // A rebuilt lid is a new component (under the same name): the mark does not survive it.
  auto Rebuilt = [Crate] {
    auto* Mesh = Cast<UStaticMeshComponent>(Crate->FindComponentByName(FName(TEXT("Lid"))));
    // A lid without the mark counts as new and is marked at once, so each call reports whether a
    // rebuild happened since the previous one. A missing lid returns FALSE.
    const UBOOL bNew = Mesh && Mesh->Translation != FVector(0, 0, 7);
    if (Mesh) Mesh->Translation = FVector(0, 0, 7);
    return bNew;
  };
  // This first call just places the mark; its result says nothing yet and is dropped.
  Rebuilt();
  Crate->Instantiate(FALSE);
  EXPECT_FALSE(Rebuilt()) << "up to date: not rebuilt";
  Crate->Instantiate(TRUE);
  EXPECT_TRUE(Rebuilt()) << "forced: rebuilt";

  // The body leaves the template; the lid's override stays, the body's goes.
  UGSOComponentDescriptor* LidOverride = Override(Crate, 0);
  Override(Crate, 1);
  // Remove takes a position in the list. The body sits at position 1, which is also its id; the
  // handle reference moves up to that position but keeps id 2.
  Template->mComponentDescriptorList.Remove(1);
  Lid->mExpose = 1;
  // Raising the variation alone is enough: the total goes from 2 + 1 = 3 to 3 + 1 = 4. The rebuild
  // also picks up the edits to the template, whose own version has not moved.
  Variation->mVersion = 3;
  Crate->Instantiate(FALSE);
  EXPECT_TRUE(Rebuilt()) << "a newer variation rebuilds";
  EXPECT_EQ(Crate->GetVersion(), 4);
  ASSERT_EQ(Crate->mExposedDescriptorList.Num(), 1);
  // The pointers are compared, so the override has to be the same object as before, with its
  // settings, and not a fresh copy.
  EXPECT_EQ(Crate->mExposedDescriptorList[0], LidOverride);
  EXPECT_EQ(LidOverride->mNameId, FName(TEXT("Lid"))) << "renamed after its definition descriptor";
  EXPECT_FALSE(Crate->FindComponentByName(FName(TEXT("Body"))));
}

TEST_F(SmartObjectConstructionTest, ACookedObjectIgnoresInstantiate) {
  AGloamSmartObject* Crate = Spawn(Template);
  // The flag is set before the first build, so an empty list and version 0 show that even a forced
  // call did nothing.
  Crate->mSmartObjectFlags |= SOF_Cooked;
  Crate->Instantiate(TRUE);
  EXPECT_EQ(Crate->mComponentList.Num(), 0);
  EXPECT_EQ(Crate->GetVersion(), 0);
  EXPECT_FALSE(Crate->IsConstructionValid());
}

TEST_F(SmartObjectConstructionTest, ThePlacementMessagesAreAppendedAsWrittenAndABlockingOneInvalidates) {
  // In the editor an invalid object keeps its components.
  GUseSeekFreeLoading = FALSE;
  AGloamSmartObject* Crate = Spawn(Template);
  Crate->Instantiate(TRUE);
  EXPECT_EQ(Placement(Crate), std::vector<FMessage>{});
  EXPECT_TRUE(Crate->mSmartObjectFlags & SOF_ConstructionValid);

  // One axis off is enough to block. The uniform DrawScale is tried on another object at the end
  // of the test and yields the same message.
  Crate->DrawScale3D = FVector(1, 1, 2);
  EXPECT_EQ(Placement(Crate), (std::vector<FMessage>{{0, 0, ScaleText}}));
  EXPECT_FALSE(Crate->mSmartObjectFlags & SOF_ConstructionValid);
  Crate->DrawScale3D = FVector(1, 1, 1);

  // Two unnamed identifiers: one message each, by index.
  Crate->mComponentList[1].mIdentifier = FName();
  Crate->mComponentList[3].mIdentifier = FName();
  const std::string Unnamed = "mComponentList contain a component identifier that contain an invalid name which will make it "
                              "impossible to retrieved at index: ";
  EXPECT_EQ(Placement(Crate), (std::vector<FMessage>{{1, 0, Unnamed + "1!"}, {1, 0, Unnamed + "3!"}}));
  // Invalid, it does not rebuild itself: Instantiate stops at its first check.
  Crate->Instantiate(TRUE);
  // A rebuild would have given this entry its name back, so None shows that none took place. The
  // names are then restored by hand, because the object cannot do it while invalid.
  EXPECT_TRUE(Crate->mComponentList[1].mIdentifier.IsNone());
  Crate->mComponentList[1].mIdentifier = FName(TEXT("DrawDebug"));
  Crate->mComponentList[3].mIdentifier = FName(TEXT("Body"));

  // Persistency in the persistent level: reported, not blocking.
  Template->mObjectDescriptor->mFlags |= GSOSHARED_SupportsPersistency;
  EXPECT_TRUE(Crate->SOShouldBeSaved());
  EXPECT_EQ(Placement(Crate),
            (std::vector<FMessage>{{0, 1, "This object can't be located in a persistent level as it support persistency!"}}));
  // The message has NonBlocking 1, so the object is valid even though the list is not empty. The
  // flag is cleared next, so that the streaming checks see their own messages alone.
  EXPECT_TRUE(Crate->IsConstructionValid());
  Template->mObjectDescriptor->mFlags &= ~GSOSHARED_SupportsPersistency;

  // The streaming entry of its level: fully static is reported, shared blocks.
  auto* Streaming = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  // The entry is tied to the object's level through LoadedLevel, which is what makes its settings
  // count for this object.
  Streaming->LoadedLevel = Level.GetLevel();
  Level.GetWorldInfo()->StreamingLevels.AddItem(Streaming);
  Streaming->bIsFullyStatic = 1;
  EXPECT_EQ(Placement(Crate),
            (std::vector<FMessage>{
                {0, 1, "Smart Object reside in a streaming level that is marked Fully Static, which is not supported!"}}));
  EXPECT_TRUE(Crate->IsConstructionValid());
  // The entry is still marked fully static, yet a single message is expected: the shared level's
  // report takes the place of the other one instead of joining it.
  Streaming->SharingEntryCount = 1;
  EXPECT_EQ(Placement(Crate), (std::vector<FMessage>{{0, 0, "Smart Object reside in a shared level, which is not supported!"}}));
  EXPECT_FALSE(Crate->IsConstructionValid());
  // The entry is removed so that the next object, spawned in the same level, reports nothing about
  // streaming.
  Level.GetWorldInfo()->StreamingLevels.Empty();

  // Nothing to build from, and not from a smart-object archetype.
  AGloamSmartObject* Bare = Spawn(nullptr);
  Bare->DrawScale = 0.5f;
  // This object was never instantiated. The checks do not stop at the first blocking message: all
  // three are listed, in this order.
  EXPECT_EQ(Placement(Bare), (std::vector<FMessage>{{0, 0, MissingArchetypeText}, {1, 0, MissingDefinitionText}, {0, 0, ScaleText}}));
  EXPECT_FALSE(Bare->IsConstructionValid());
}

// GUseSeekFreeLoading decides what an invalid object does with its components, so the same crate
// is invalidated twice, first with the editor's setting and then with that of cooked play.
TEST_F(SmartObjectConstructionTest, SetValidityTakesTheMessagesOrTheForceAndInCookedPlayAnInvalidObjectDropsItsComponents) {
  AGloamSmartObject* Crate = Spawn(Template);
  GUseSeekFreeLoading = FALSE;
  Crate->Instantiate(TRUE);
  TArray<FGSOValidationMessage> NonBlocking;
  FGSOValidationMessage& Note = NonBlocking(NonBlocking.Add());
  Note.Flag = 1;
  Crate->SetValidity(NonBlocking, FALSE);
  EXPECT_TRUE(Crate->IsConstructionValid());
  // The list is empty, so the force alone makes the object invalid.
  Crate->SetValidity(TArray<FGSOValidationMessage>(), TRUE);
  EXPECT_FALSE(Crate->IsConstructionValid()) << "forced, whatever the messages";
  EXPECT_EQ(Crate->mComponentList.Num(), 4) << "the editor keeps what it built";

  GUseSeekFreeLoading = TRUE;
  TArray<FGSOValidationMessage> Blocking;
  AddValidationMessage(Blocking, 0, TEXT("blocks"));
  Crate->SetValidity(Blocking, FALSE);
  EXPECT_FALSE(Crate->IsConstructionValid());
  // Everything built goes together: the object's list, the engine's list and the system pointer,
  // so that none is left pointing at a dropped component.
  EXPECT_EQ(Crate->mComponentList.Num(), 0);
  EXPECT_EQ(Crate->Components.Num(), 0);
  EXPECT_FALSE(Crate->mSystemComponent);
  EXPECT_EQ(Crate->GetVersion(), 0) << "the next Instantiate rebuilds";
}

TEST_F(SmartObjectConstructionTest, AnNPCWaypointMustBeFoundOnTheFloor) {
  const std::string Off =
      "An NPC can use this object and the waypoint named: Side is not located on the floor, so NPC won't be able to use "
      "this object correctly";
  struct FCase {
    FLOAT Height;
    FLOAT FloorCheck;
    std::vector<FMessage> Expected;
  };
  // With no floor check height, 0.1 over the floor is accepted and 0.3 is reported. A check height
  // of 0.2 makes the same 0.3 acceptable, so the descriptor's value widens the tolerance.
  const FCase Cases[] = {
      {0.1f, 0.f, {}},
      {0.3f, 0.f, {{0, 1, Off}}},
      {0.3f, 0.2f, {}},
  };
  for (const FCase& Case : Cases) {
    // The socket belongs to the mesh that all the crates share, so it has to be placed before the
    // new crate is checked.
    Socket->RelativeLocation = FVector(0, 60, Case.Height);
    Template->mObjectDescriptor->mFloorCheckHeight = Case.FloorCheck;
    // A new crate is needed for each row, since the previous one had its waypoint check switched
    // off.
    AGloamSmartObject* Crate = Spawn(Template);
    Crate->Instantiate(TRUE);
    EXPECT_EQ(Placement(Crate), Case.Expected) << Case.Height << " over the floor, check " << Case.FloorCheck;
    // This holds for the reported row as well, as an unreachable waypoint does not block
    // construction.
    EXPECT_TRUE(Crate->IsConstructionValid());
    // The object's own switch turns the check off.
    Crate->mSmartObjectFlags |= SOF_NoNPCWaypointCheck;
    // The second row is the telling one: its message was there a moment ago and must be gone with
    // nothing but the flag changed.
    EXPECT_EQ(Placement(Crate), std::vector<FMessage>{});
  }
}

}  // namespace
