// The smart object in the engine's life: its staged start of play, state records, edits, cooking,
// destruction and merged descriptors.
#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "GloamAIManager.h"
#include "GloamElements.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "GloamSmartObjectSystemComponent.h"
#include "ScopedEngineConfig.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnController.h"
#include "UnCrc.h"
#include "UnLevel.h"
#include "UnLightComponent.h"
#include "UnProp.h"
#include "UnParticleSystemComponent.h"
#include "UnShaderPlatform.h"
#include "UnTexture.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Notes the notifications of a smart object's start of play, and whether its record was still
// waiting at the second.
class UTestSmartObjectListener : public UObject, public IGloamSmartObjectInitializationListener {
  DECLARE_CLASS(UTestSmartObjectListener, UObject, 0, SmartObjectTest)

public:
  // Kept in the order of the calls, because the test checks the sequence of the three stages as
  // well as their number.
  std::vector<std::string> Heard;
  bool bRecordPendingWhenInitialized = false;
  void OnSmartObjectInitializing(AGloamSmartObject*) override { Heard.push_back("Initializing"); }
  void OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) override {
    Heard.push_back("Initialized");
    // The record has to be looked up inside this notification, since the object has released it by
    // the time the start of play returns.
    bRecordPendingWhenInitialized = _SmartObject->GetPendingStateRecord() != nullptr;
  }
  void OnSmartObjectInitializationDone(AGloamSmartObject*) override { Heard.push_back("Done"); }
};
IMPLEMENT_CLASS(UTestSmartObjectListener) { IMPLEMENTS(IGloamSmartObjectInitializationListener); }

namespace {

// The pool lists the instance definition under its key.
bool PoolHolds(const UGloamSODefinitionInstancePool* _Pool, const UGloamSmartObjectInstanceDefinition* _Instance) {
  for (const auto& Pair : _Pool->Entries) {
    for (const FGSOSharedInstanceDefinition& Shared : Pair.Value.InstanceDefinitions) {
      if (Shared.Definition == _Instance) return true;
    }
  }
  return false;
}

class SmartObjectEngineHooksTest : public testing::Test {
protected:
  // The listener class is registered before a test constructs one, and the game is set on the
  // world info before its Init(). The three managers follow because the tests read what a door
  // adds to them: the AI's list, the element changes and the pool of instances.
  SmartObjectEngineHooksTest() : Level(TEXT("SmartObjectMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestSmartObjectListener>(); });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    // The world's game becomes the running one.
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    Game->AIManager = ConstructObject<UGloamAIManager>(Game);
    Game->ElementInteractionManager = ConstructObject<UGloamElementInteractionManager>(Game);
    Game->SmartObjectPoolsManager = ConstructObject<UGloamSmartObjectPoolsManager>(Game);
    Definition = MakeDoorDefinition(TEXT("Door"));
  }

  // A door: its system, a leaf the player targets (a rigid body, so it saves its state), a
  // plain frame, an element probe. Built, it lists its system component, its debug text
  // component, then its leaf, frame and probe.
  UGloamSmartObjectTemplateDefinition* MakeDoorDefinition(const TCHAR* Name) {
    UPackage* Package = UPackage::CreatePackage(TEXT("SmartObjectDefinitions"));
    auto* Door = ConstructObject<UGloamSmartObjectTemplateDefinition>(Package, FName(Name));
    // SpawnDoor() copies this version to the placed door, which is why the door counts as up to
    // date and reports version 3 after its start.
    Door->mVersion = 3;
    Door->mObjectDescriptor = ConstructObject<UGloamSmartObjectDescriptor>(Door);
    // A bare fixture, not a content definition: its own validation would block it.
    Door->mObjectDescriptor->mFlags |= GSOSHARED_SkipDefinitionValidation;
    Door->mLogicDescriptor = ConstructObject<UGSOComponentSystemDescriptor>(Door);
    Door->mLogicDescriptor->mNameId = FName(TEXT("System"));
    // The order of the three descriptors fixes the indices of the built list: system 0, debug text
    // 1, leaf 2, frame 3, probe 4. A saved record names the leaf by its index 2, so adding a
    // descriptor before it would change what the tests expect.
    auto* Leaf = ConstructObject<UStaticMeshComponent>(Door);
    Leaf->BlockRigidBody = 1;
    AddMeshDescriptor(Door, TEXT("Leaf"), Leaf, TRUE);
    AddMeshDescriptor(Door, TEXT("Frame"), ConstructObject<UStaticMeshComponent>(Door), FALSE);
    // The flag keeps the probe out of saved records.
    AddDescriptor(Door, TEXT("ElementProbe"), ConstructObject<UGloamElementProbeComponent>(Door), SOENTRY_NoSavedState);
    return Door;
  }
  // A sensor for element kind 2 above the leaf.
  void AddSensor() {
    // Extends the definition that all doors of the test share, so it has to be called before a
    // door is built from it. At the default door position (100, 0, 50) the offset of 10 puts the
    // sensor at (100, 0, 60).
    auto* Sensor = ConstructObject<UGSOComponentElementalSensorDescriptor>(Definition);
    Sensor->mNameId = FName(TEXT("Sensor"));
    FGSOElementalSensorPoint Point;
    Point.mOffset = FVector(0, 0, 10);
    Point.mElementKind = 2;
    Sensor->mSensorList.AddItem(Point);
    Definition->mComponentDescriptorList.AddItem(Sensor);
  }
  static UGSOComponentDescriptor* AddDescriptor(UGloamSmartObjectEditionDefinition* _Definition, const TCHAR* Name,
                                                UActorComponent* Template, DWORD Flags) {
    auto* Descriptor = ConstructObject<UGSOComponentDescriptor>(_Definition);
    Descriptor->mNameId = FName(Name);
    Descriptor->mComponentTemplate = Template;
    Descriptor->mEntryFlags = Flags;
    _Definition->mComponentDescriptorList.AddItem(Descriptor);
    return Descriptor;
  }
  // A mesh group of its own name; the targetable one is the main mesh.
  static void AddMeshDescriptor(UGloamSmartObjectEditionDefinition* _Definition, const TCHAR* Name, UActorComponent* Template,
                                UBOOL bTargetable) {
    auto* Descriptor = ConstructObject<UGSOComponentStaticMeshDescriptor>(_Definition);
    Descriptor->mNameId = FName(Name);
    // A group for each mesh gives the leaf and the frame a byte each in mInteractivityLayers, in
    // that order.
    Descriptor->mGroupName = FName(Name);
    Descriptor->mComponentTemplate = Template;
    Descriptor->mTargetable = bTargetable;
    Descriptor->mMainMesh = bTargetable;
    _Definition->mComponentDescriptorList.AddItem(Descriptor);
  }
  // Sets up a door as it would be placed in a level. The tests then start it with
  // IsReadyForInitialization(), or edit, bake or cook it.
  AGloamSmartObject* SpawnDoor(const FVector& Location = FVector(100, 0, 50)) {
    AGloamSmartObject* Door = Level.Spawn<AGloamSmartObject>(Location);
    Door->mDefinition = Definition;
    // Built in the editor at the definition's version, with its built lighting.
    Door->mTemplateVersion = Definition->mVersion;
    // Built lighting: one element emitter on the leaf.
    auto* Mesh = ConstructObject<UGSOBuiltDataInstanceStaticMesh>(Door);
    // Built data finds its component by this name, so it must equal the leaf descriptor's mNameId.
    Mesh->ComponentId = FName(TEXT("Leaf"));
    FGSOElementEmitter Emitter;
    Emitter.mOffset = FVector(0, 0, 10);
    Emitter.mElementKind = 2;
    Mesh->mElementEmitters.AddItem(Emitter);
    Door->mBuiltDataInstances.AddItem(Mesh);
    return Door;
  }
  // Returns null for an unknown name. The result points into mComponentList, so it must not be
  // kept over a change that rebuilds or grows the list.
  static FGloamSOComponentEntry* Entry(AGloamSmartObject* Door, const TCHAR* Name) {
    for (FGloamSOComponentEntry& E : Door->mComponentList) {
      if (E.mName == FName(Name)) return &E;
    }
    return nullptr;
  }
  // Gives null when the group lacks the property, as the frame does, and also when the property is
  // not a bool. The type check has to come before the cast, which is unchecked.
  static FGSOPropertyBool* Interactible(AGloamSmartObject* Door, const TCHAR* Group) {
    FGSOPropertyHandle Handle;
    if (!Door->FindProperty(Handle, FName(NAME_mIsInteractible), FName(Group))) return nullptr;
    return Handle.Value->GetType() == GSOPROP_Bool ? static_cast<FGSOPropertyBool*>(Handle.Value) : nullptr;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UGloamSmartObjectTemplateDefinition* Definition = nullptr;
};

TEST_F(SmartObjectEngineHooksTest, AValidObjectPassesItsStagesAndJoinsTheGamesManagers) {
  AddSensor();
  AGloamSmartObject* Door = SpawnDoor();
  // Only this door gets the type. The second door goes without it and shows that joining the AI
  // manager depends on the type.
  Door->mSupportedObjectTypes.AddItem(SOTYPE_AIRegistered);
  AGloamSmartObject* Other = SpawnDoor(FVector(300, 0, 50));

  // The call does the work as well as answering: it takes the object through its stages. Nothing
  // here makes a stage wait, so a single call reaches the last one.
  ASSERT_TRUE(Door->IsReadyForInitialization());
  EXPECT_EQ(Door->mInitStage, SOSTAGE_Complete);
  auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(Door->mDefinition);
  ASSERT_TRUE(Instance) << "the definition instance replaces the edition definition";
  EXPECT_EQ(Instance->mEditionDefinition, Definition);
  // The instance belongs to the game's pool and not to the door, which lets the pool decide when
  // it is dropped.
  EXPECT_EQ(Instance->GetOuter(), Game->SmartObjectPoolsManager->GetPool());
  EXPECT_TRUE(PoolHolds(Game->SmartObjectPoolsManager->GetPool(), Instance));
  EXPECT_EQ(Door->GetVersion(), 3);
  // The five entries of a plain door, which are the system, debug text, leaf, frame and probe,
  // plus the sensor.
  ASSERT_EQ(Door->mComponentList.Num(), 6) << "the sensor's entry after the probe";
  ASSERT_TRUE(Door->mSystemComponent);
  EXPECT_TRUE(Door->mSystemComponent->mbInitialized);
  EXPECT_EQ(Door->mSystemComponent->mElementFlags.Num(), 1);
  // Without a record the targetable leaf is interactible through layer 0.
  EXPECT_EQ(Door->mInteractivityLayers, (TArray<BYTE>{0x3, 0})) << "one byte per group: the leaf, the frame";
  ASSERT_TRUE(Interactible(Door, TEXT("Leaf")));
  EXPECT_EQ(Interactible(Door, TEXT("Leaf"))->Value, 1);
  EXPECT_FALSE(Interactible(Door, TEXT("Frame"))) << "only targetable groups have the property";
  // Its sensor points are probed, disabled until a tree enables them.
  ASSERT_EQ(Door->mElementSensors.Num(), 1);
  // The door's place (100, 0, 50) plus the sensor's offset (0, 0, 10).
  EXPECT_EQ(Door->mElementSensors[0].mPosition, FVector(100, 0, 60));
  EXPECT_EQ(Door->mElementSensors[0].mFlags, 0u);
  auto* Probe = Cast<UGloamElementProbeComponent>(Entry(Door, TEXT("ElementProbe"))->mComponent);
  ASSERT_TRUE(Probe);
  ASSERT_EQ(Probe->mProbes.Num(), 1);
  // The door listens to its probe both for state changes and for cell changes, so a destroyed door
  // has two registrations to withdraw.
  EXPECT_EQ(Probe->mProbes[0].mStateListeners, (TArray<UObject*>{Door}));
  EXPECT_EQ(Probe->mProbes[0].mCellListeners, (TArray<UObject*>{Door}));
  EXPECT_EQ(Game->AIManager->mSmartObjects.Num(), 1);
  // A second registration of the same door is refused with 0. Without that the manager would hold
  // it twice.
  EXPECT_EQ(AddSmartObject(Game->AIManager, Door), 0) << "once";

  // The world asks an object in play until it is ready.
  Level.BeginPlay();
  // Door was started by a direct call, whereas nothing has asked Other yet, so it is still pending
  // until the world ticks.
  EXPECT_TRUE(AController::IsPendingInitialization(Other));
  Level.Tick(1.f / 30.f);
  EXPECT_FALSE(AController::IsPendingInitialization(Other));
  EXPECT_EQ(Other->mInitStage, SOSTAGE_Complete);
  EXPECT_FALSE(Game->AIManager->mSmartObjects.ContainsItem(Other)) << "not of the AI's type";
}

TEST_F(SmartObjectEngineHooksTest, AnInvalidObjectIsReadyAtOnce) {
  AGloamSmartObject* Broken = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 50));
  // An object that cannot be built must still answer TRUE, or the world would go on asking it. The
  // stage stays at NotStarted, which sets this answer apart from that of an object that really
  // started.
  EXPECT_TRUE(Broken->IsReadyForInitialization());
  EXPECT_EQ(Broken->mInitStage, SOSTAGE_NotStarted);
  EXPECT_FALSE(Broken->IsConstructionValid());
  EXPECT_EQ(Broken->mComponentList.Num(), 0);
  // A variation without its template is no better.
  auto* Orphan = ConstructObject<UGloamSmartObjectVariationDefinition>(Definition->GetOuter());
  // The variation's mDefinitionTemplate was never set, so there is a definition but nothing to
  // build from.
  Broken->mDefinition = Orphan;
  EXPECT_TRUE(Broken->IsReadyForInitialization());
  EXPECT_EQ(Broken->mInitStage, SOSTAGE_NotStarted);
}

TEST_F(SmartObjectEngineHooksTest, APendingRecordIsHandedBackUnchanged) {
  AGloamSmartObject* Door = SpawnDoor();
  UTestSmartObjectListener* Listener = ConstructObject<UTestSmartObjectListener>();
  // Registered before the record is applied, so that the count falling from 1 to 0 shows applying
  // it dropped the listener.
  Door->RegisterInitListener(TScriptInterface<IGloamSmartObjectInitializationListener>(Listener));
  ASSERT_EQ(Door->mInitListeners.Num(), 1);
  FSmartObjectStateRecord Stored;
  Stored.Location = FVector(1, 2, 3);
  // The values only have to differ from the defaults. They are never applied to the door, so they
  // need not fit its groups or components.
  Stored.Flags = 0x7;
  Stored.ComponentStates = {9, 8, 7};
  Stored.SystemStates = {1, 2};
  Stored.StateComponentIndices = {4};
  Door->ApplyCheckpointRecord(Stored);
  EXPECT_EQ(Door->mInitListeners.Num(), 0) << "the listeners are dropped";
  // Both ways of capturing have to hand the waiting record back, because the door has not started
  // and has no state of its own to capture.
  for (UBOOL bPersistent : {TRUE, FALSE}) {
    FSmartObjectStateRecord Captured;
    if (bPersistent) Door->CreatePersistentRecord(Captured);
    else Door->CreateCheckpointRecord(Captured);
    EXPECT_EQ(Captured.Location, Stored.Location);
    EXPECT_EQ(Captured.Flags, Stored.Flags);
    EXPECT_EQ(Captured.ComponentStates, Stored.ComponentStates);
    EXPECT_EQ(Captured.SystemStates, Stored.SystemStates);
    EXPECT_EQ(Captured.StateComponentIndices, Stored.StateComponentIndices);
    // Stored never had IsValid set, and it comes back as 0. A capture from a running object would
    // have written 1, so this shows that the record was copied and not captured anew.
    EXPECT_EQ(Captured.IsValid, 0);
  }
  // Nothing captured from an object not yet started.
  AGloamSmartObject* Fresh = SpawnDoor();
  FSmartObjectStateRecord Untouched;
  // Five is a value that a capture would not write, so finding it again proves the record was not
  // touched at all.
  Untouched.IsValid = 5;
  Fresh->CreatePersistentRecord(Untouched);
  EXPECT_EQ(Untouched.IsValid, 5);
}

TEST_F(SmartObjectEngineHooksTest, ARecordCapturedInPlayIsRestoredAtTheNextStartOfPlay) {
  AGloamSmartObject* Door = SpawnDoor();
  ASSERT_TRUE(Door->IsReadyForInitialization());
  TArray<FName> PersistencyEvents;
  // The lambda holds PersistencyEvents by reference. The registration is declared after the array
  // and is therefore destroyed before it.
  FHookRegistration Events = Door->mSystemComponent->OnPersistencyEvent.Add(
      [&](FName _Entry, INT, INT) { PersistencyEvents.AddItem(_Entry); });
  // From here to the leaf's translation the door is moved away from its defaults, so each value
  // found later in the new door must have come through the record.
  Door->SetHidden(TRUE);
  Door->SetCollisionType(COLLIDE_TouchAll);
  // Turns the leaf off through layer 1 while layer 0 stays on. This gives the record a layer that
  // the restore is expected to clear.
  Door->SetInteractivityLayer(1, TRUE, FALSE, FName(TEXT("Leaf")));
  EXPECT_FALSE(Interactible(Door, TEXT("Leaf"))->Value) << "layer 1 overrides layer 0";
  auto* Leaf = Cast<UStaticMeshComponent>(Entry(Door, TEXT("Leaf"))->mComponent);
  Leaf->SetTranslation(FVector(0, 40, 0));

  FSmartObjectStateRecord Checkpoint;
  // Taken before the persistent record, so that the event list is still empty when it is checked
  // and the single event afterwards belongs to the persistent one.
  Door->CreateCheckpointRecord(Checkpoint);
  EXPECT_EQ(PersistencyEvents.Num(), 0) << "only a persistent record sends the event";
  FSmartObjectStateRecord Record;
  Door->CreatePersistentRecord(Record);
  ASSERT_EQ(PersistencyEvents.Num(), 1);
  EXPECT_EQ(PersistencyEvents[0], FName(TEXT("Leaf")));
  EXPECT_EQ(Record.IsValid, 1);
  EXPECT_EQ(Record.Location, Door->Location);
  // Comparing the whole value shows that no other flag was set along with Hidden.
  EXPECT_EQ(Record.Flags, (DWORD)SORECORD_Hidden);
  EXPECT_EQ(Record.CollisionType, COLLIDE_TouchAll);
  EXPECT_EQ(Record.ComponentStates, Door->mInteractivityLayers);
  // The leaf has BlockRigidBody set and the frame has not, which is what decides whose translation
  // is saved.
  ASSERT_EQ(Record.StaticMeshStates.Num(), 1) << "the rigid leaf only";
  EXPECT_EQ(Record.StaticMeshStates[0].Translation, FVector(0, 40, 0));
  // Index 2 in the component list, after the system and the debug text component. The entries here
  // pair up with those of StaticMeshStates.
  EXPECT_EQ(Record.StateComponentIndices, (TArray<BYTE>{2}));
  EXPECT_GT(Record.SystemStates.Num(), 0);

  // A new door from the record: place, looks, layers (layer 1 cleared), mesh and saved values.
  AGloamSmartObject* Again = SpawnDoor(FVector(0, 0, 50));
  // Differs from both doors' places, so the position checked later can only come from the record.
  Record.Location = FVector(500, 0, 50);
  Again->ApplyPersistentRecord(Record);
  UTestSmartObjectListener* Listener = ConstructObject<UTestSmartObjectListener>();
  // Comes after the record is applied, because applying one drops the listeners registered until
  // then, as the test of the pending record shows for a checkpoint.
  Again->RegisterInitListener(TScriptInterface<IGloamSmartObjectInitializationListener>(Listener));
  ASSERT_TRUE(Again->IsReadyForInitialization());
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"Initializing", "Initialized", "Done"}));
  EXPECT_TRUE(Listener->bRecordPendingWhenInitialized) << "restored while the record is there";
  EXPECT_FALSE(Again->GetPendingStateRecord()) << "released after the start of play";
  EXPECT_EQ(Again->Location, FVector(500, 0, 50));
  EXPECT_TRUE(Again->bHidden);
  EXPECT_EQ(Again->CollisionType, COLLIDE_TouchAll);
  // The captured byte also carried layer 1. After the restore only the two low bits of layer 0 are
  // left, and with the override gone the leaf is interactible again.
  EXPECT_EQ(Again->mInteractivityLayers[0], 0x3) << "layer 0 kept, layer 1 cleared";
  EXPECT_EQ(Interactible(Again, TEXT("Leaf"))->Value, 1);
  EXPECT_EQ(Cast<UStaticMeshComponent>(Entry(Again, TEXT("Leaf"))->mComponent)->Translation, FVector(0, 40, 0));
  // Once started, listeners are no longer taken.
  Again->RegisterInitListener(TScriptInterface<IGloamSmartObjectInitializationListener>(Listener));
  // The one listener from before the start is still listed, and the late registration did not add
  // a second entry.
  EXPECT_EQ(Again->mInitListeners.Num(), 1);

  // A record that was never captured restores nothing and resets the layers.
  AGloamSmartObject* Reset = SpawnDoor(FVector(700, 0, 50));
  FSmartObjectStateRecord Empty;
  Empty.Location = FVector(9, 9, 9);
  // The record's IsValid was never set, so its contents are ignored. The five bytes are more than
  // the door's two groups and differ from the reset values, so using them would show in the check
  // of the layers.
  Empty.ComponentStates = {0xF, 0xF, 0xF, 0xF, 0xF};
  Reset->ApplyPersistentRecord(Empty);
  ASSERT_TRUE(Reset->IsReadyForInitialization());
  // The door keeps the place it was spawned at and does not take the record's (9, 9, 9).
  EXPECT_EQ(Reset->Location, FVector(700, 0, 50));
  EXPECT_EQ(Reset->mInteractivityLayers, (TArray<BYTE>{0x3, 0}));
}

// A saved record comes from a file: it may name more groups or components than the object has.
TEST_F(SmartObjectEngineHooksTest, ASavedStateRestoresOnlyWhatTheObjectHas) {
  AGloamSmartObject* Door = SpawnDoor();
  ASSERT_TRUE(Door->IsReadyForInitialization());
  auto* Leaf = Cast<UStaticMeshComponent>(Entry(Door, TEXT("Leaf"))->mComponent);
  const FVector LeafBefore = Leaf->Translation;
  FSmartObjectStateRecord Record;
  // A real capture is altered instead of filling in an empty record, since a record without
  // IsValid is skipped as a whole and would never reach the checks of its sizes and indices.
  Door->CreateCheckpointRecord(Record);
  ASSERT_EQ(Record.IsValid, 1);
  ASSERT_EQ(Record.StaticMeshStates.Num(), 1);
  Record.StaticMeshStates[0].Translation = FVector(0, 99, 0);
  // The door has five components, so 200 is out of range and the translation of 99 paired with it
  // has nowhere to go.
  Record.StateComponentIndices = {200};
  // Five bytes for a door with two groups. The surplus must be dropped, because the object's list
  // keeps one byte for each of its own groups.
  Record.ComponentStates = {0x1, 0x1, 0xFF, 0xFF, 0xFF};
  Door->ApplySavedState(&Record);
  EXPECT_EQ(Door->mInteractivityLayers.Num(), 2) << "one byte per group it has";
  EXPECT_EQ(Leaf->Translation, LeafBefore) << "no component at that index";

  // No record at all: the layers reset, layer 0 fully set on the targetable group.
  Door->ApplySavedState(nullptr);
  // The same state a door has after a start without a record: 0x3 for the targetable leaf and 0
  // for the frame.
  EXPECT_EQ(Door->mInteractivityLayers, (TArray<BYTE>{0x3, 0}));
}

TEST_F(SmartObjectEngineHooksTest, EditingAPropertyKeepsTheObjectUnscaledAndPassesItsSettingsOn) {
  AGloamSmartObject* Door = SpawnDoor();
  // Sends the notification the editor would send after a change, while the tests write the fields
  // themselves. The ASSERT leaves only this lambda when a name is unknown, and the test goes on.
  auto Edit = [Door](const TCHAR* Name) {
    FPropertyChangedEvent Event;
    Event.Property = AGloamSmartObject::StaticClass()->FindPropertyByName(FName(Name));
    ASSERT_TRUE(Event.Property) << Name;
    Door->PostEditChangeProperty(Event);
  };
  // SpawnDoor() assigned the definition directly, so this notification is what builds the
  // component list: the system, debug text, leaf, frame and probe.
  Edit(TEXT("mDefinition"));
  ASSERT_EQ(Door->mComponentList.Num(), 5) << "built from its definition";
  EXPECT_TRUE(Door->IsConstructionValid());
  UTexture* Texture = ConstructObject<UTexture>();
  Door->mOverrideReflectionTexture = 1;
  Door->mReflectionTextureNextGen = Texture;
  Door->DrawScale = 2.f;
  Door->DrawScale3D = FVector(1, 3, 1);
  Door->PrePivot = FVector(5, 5, 5);
  // The two settings are announced separately, one call for each property, and both have to arrive
  // at the leaf.
  Edit(TEXT("mOverrideReflectionTexture"));
  Edit(TEXT("mReflectionTextureNextGen"));
  auto* Leaf = Cast<UStaticMeshComponent>(Entry(Door, TEXT("Leaf"))->mComponent);
  EXPECT_TRUE(Leaf->mOverrideReflectionTexture);
  EXPECT_EQ(Leaf->mReflectionTextureNextGen, Texture);
  // Only the next generation texture was set on the door, so the other slot of the leaf must stay
  // empty.
  EXPECT_FALSE(Leaf->mReflectionTexture);
  EXPECT_EQ(Door->DrawScale, 1.f);
  EXPECT_EQ(Door->DrawScale3D, FVector(1, 1, 1));
  EXPECT_EQ(Door->PrePivot, FVector(0, 0, 0));
  Door->DrawScale = 4.f;
  // An unrelated property is enough to put the scale back to 1, so a scale cannot survive until
  // some later edit.
  Edit(TEXT("Tag"));
  EXPECT_EQ(Door->DrawScale, 1.f) << "whatever property was edited";
  // No definition: no components, not valid.
  Door->mDefinition = nullptr;
  Edit(TEXT("mDefinition"));
  EXPECT_EQ(Door->mComponentList.Num(), 0);
  EXPECT_EQ(Door->Components.Num(), 0);
  EXPECT_FALSE(Door->IsConstructionValid());
}

TEST_F(SmartObjectEngineHooksTest, AVariationsDescriptorsReplaceItsTemplatesOfTheSameName) {
  auto* Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Definition->GetOuter());
  Variation->mDefinitionTemplate = Definition;
  // The component templates are null because merging goes by mNameId alone and nothing is built
  // from these descriptors here.
  UGSOComponentDescriptor* NewLeaf = AddDescriptor(Variation, TEXT("Leaf"), nullptr, 0);
  UGSOComponentDescriptor* Knocker = AddDescriptor(Variation, TEXT("Knocker"), nullptr, 0);
  AGloamSmartObject* Door = SpawnDoor();
  TArray<UGSOComponentDescriptor*> Found;
  EXPECT_TRUE(Door->CollectDescriptors(Found));
  // The definition's own list has three entries, the leaf, the frame and the probe, so one of the
  // four comes from outside that list.
  EXPECT_EQ(Found.Num(), 4);
  Door->mDefinition = Variation;
  Found.Empty();
  EXPECT_TRUE(Door->CollectDescriptors(Found));
  ASSERT_EQ(Found.Num(), 5);
  EXPECT_EQ(Found[0], NewLeaf) << "in the template's place";
  // Knocker replaces nothing, so it follows directly after the template's three list entries at 0
  // to 2.
  EXPECT_EQ(Found[3], Knocker);
  // Another variation of the same names only replaces: the array does not grow.
  auto* Repaint = ConstructObject<UGloamSmartObjectVariationDefinition>(Definition->GetOuter());
  // Found is deliberately not emptied here. It still holds a Knocker from the previous call, so
  // this one takes its place and the count stays at 5. The result is FALSE all the same, as there
  // is no template.
  AddDescriptor(Repaint, TEXT("Knocker"), nullptr, 0);
  Door->mDefinition = Repaint;
  EXPECT_FALSE(Door->CollectDescriptors(Found)) << "no template, one replacement";
  EXPECT_EQ(Found.Num(), 5);
  Door->mDefinition = nullptr;
  EXPECT_FALSE(Door->CollectDescriptors(Found));
}

TEST_F(SmartObjectEngineHooksTest, ADestroyedObjectReportsItsElementsOnceAndLeavesItsPoolAndPartners) {
  AddSensor();
  AGloamSmartObject* Door = SpawnDoor();
  AGloamSmartObject* Master = SpawnDoor(FVector(300, 0, 50));
  ASSERT_TRUE(Door->IsReadyForInitialization());
  ASSERT_TRUE(Master->IsReadyForInitialization());
  // Only an enabled sensor counts with the manager, and leaves with the object.
  ASSERT_EQ(Door->mElementSensors.Num(), 1);
  // Enabling the sensor queues a change of its own with the element manager, and that has to be
  // cleared so that later only the changes caused by the destruction are left.
  Door->SetElementalSensorsEnabled(Door->mElementSensors[0].mDescriptor, TRUE);
  // A reference to the manager's own queue, so the loop after the destruction reads the new
  // changes through it.
  TArray<FGloamElementChange>& Pending = Game->ElementInteractionManager->mPendingChanges;
  // Each change is released before the array is emptied, since emptying alone would not hand it
  // back to the manager.
  for (FGloamElementChange& Change : Pending) UGloamElementInteractionManager::ReleaseChange(Change);
  Pending.Empty();
  // Each side's configuration data, and its placement's instance listing the other.
  auto* SlaveConfig = ConstructObject<UGSOConfigDataObjectSlave>(Door);
  SlaveConfig->mInstanceClass = UGSOConfigDataObjectSlaveInstance::StaticClass();
  auto* SlaveData = ConstructObject<UGSOConfigDataObjectSlaveInstance>(Door);
  SlaveData->mMasterList.AddItem(Master);
  // The configuration goes into one list and its instance into the other. Both belong to the
  // door's system component, so they go with the door.
  Door->mSystemComponent->mConfigDataList.AddItem(SlaveConfig);
  Door->mSystemComponent->mConfigDataInstances.AddItem(SlaveData);
  auto* MasterConfig = ConstructObject<UGSOConfigDataObjectMaster>(Master);
  MasterConfig->mInstanceClass = UGSOConfigDataObjectMasterInstance::StaticClass();
  auto* MasterData = ConstructObject<UGSOConfigDataObjectMasterInstance>(Master);
  MasterData->mSlaveList.AddItem(Door);
  Master->mSystemComponent->mConfigDataList.AddItem(MasterConfig);
  Master->mSystemComponent->mConfigDataInstances.AddItem(MasterData);
  // Their start of play is over: the links take their properties as they would have then.
  auto Link = [](AGloamSmartObject* _Object, UGSOConfigData* _Config, UGSOConfigDataInstance* _Data) {
    // The order counts: the group has to be named before the instance takes the configuration as
    // its template, because GetGroupName() then leads to the leaf's property list. The properties
    // are added to that list before the instance is initialized for play.
    _Config->mGroupName = FName(TEXT("Leaf"));
    _Data->SetTemplate(_Config);
    FGSOPropertyList* List = _Object->mSystemComponent->FindPropertyList(_Data->GetGroupName());
    ASSERT_TRUE(List);
    _Config->AddRuntimeProperties(*List, _Object);
    _Data->InitializeRuntime();
  };
  // The master is already in the instance's list at this point, so the list alone does not make
  // the door a slave.
  EXPECT_FALSE(Door->IsASlave()) << "a link without its property is not linked";
  Link(Door, SlaveConfig, SlaveData);
  Link(Master, MasterConfig, MasterData);
  EXPECT_TRUE(Door->IsASlave());
  EXPECT_TRUE(Master->IsAMaster());
  auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(Door->mDefinition);
  UGloamSODefinitionInstancePool* Pool = Game->SmartObjectPoolsManager->GetPool();
  // Without this check the last expectation could pass for an instance that had never been in the
  // pool.
  ASSERT_TRUE(Instance && PoolHolds(Pool, Instance));
  // A main mesh that outlives the object (kept elsewhere) lets go of its light environment.
  auto* MainMesh = ConstructObject<UStaticMeshComponent>(UObject::GetTransientPackage());
  MainMesh->SetLightEnvironment(ConstructObject<ULightEnvironmentComponent>(UObject::GetTransientPackage()));
  // Rooted so that the garbage collection below does not free it, because its light environment is
  // read afterwards.
  MainMesh->AddToRoot();
  FGloamSOMeshGroup MeshGroup;
  MeshGroup.mMeshComponent = MainMesh;
  MeshGroup.mGroupFlags = SOGROUP_MainMesh;
  // Inserted at the front, since the leaf's group is also marked as the main mesh. The next line
  // confirms that this one is now found.
  Door->mGroups.InsertItem(MeshGroup, 0);
  ASSERT_EQ(Door->GetMainMesh(), MainMesh);

  ASSERT_TRUE(Door->Destroy());
  // Frees the destroyed door before the results are read. From here on Door must not be used,
  // while Instance serves only as an address for the pool search.
  UObject::CollectGarbage();
  EXPECT_FALSE(MainMesh->LightEnvironment);
  MainMesh->RemoveFromRoot();
  // Its probes withdraw their listeners too; one change takes the sensor's count back.
  TArray<FGloamElementChange> Counts;
  for (const FGloamElementChange& Change : Pending) {
    // Keeps the changes that touch a counter other than the listener ones, which drops those that
    // merely withdraw a probe's listeners.
    if (Change.ComputeElementMask() & ELEMENTMASK_Counters & ~ELEMENTMASK_Listeners) Counts.AddItem(Change);
  }
  ASSERT_EQ(Counts.Num(), 1);
  // The cell has to be that of the sensor at (100, 0, 60) and not of the door's own place at a
  // height of 50.
  EXPECT_EQ(Counts[0].GetCoords(), UGloamElementInteractionManager::WorldToCell(FVector(100, 0, 60)));
  // The sensor counted once while it was enabled, so the change takes one back from slot 5 and
  // leaves the others at zero.
  for (INT i = 0; i < ELEMENT_AMOUNT_COUNT; ++i) EXPECT_EQ(Counts[0].Counters[i], i == 5 ? -1 : 0) << i;
  // The master's list is cleaned from the slave's side. If the entry stayed, the master would
  // still list the destroyed door.
  EXPECT_EQ(MasterData->mSlaveList.Num(), 0);
  EXPECT_FALSE(Master->IsAMaster());
  EXPECT_FALSE(PoolHolds(Pool, Instance)) << "unused once its object went";
}

TEST_F(SmartObjectEngineHooksTest, SavedInTheEditorAnObjectKeepsItsMeshesBuiltLightingAndItsEmitters) {
  AGloamSmartObject* Door = SpawnDoor();
  ASSERT_TRUE(Door->IsReadyForInitialization());
  auto* Leaf = Cast<UStaticMeshComponent>(Entry(Door, TEXT("Leaf"))->mComponent);
  ASSERT_TRUE(Leaf);
  // A marker standing in for a new lighting build. Reading 7 from the built data later proves that
  // the value was copied from the component.
  Leaf->BuiltValues[0] = 7;
  // A commandlet that is not the editor's saves the object as it is.
  Door->PreSave();
  ASSERT_EQ(Door->mBuiltDataInstances.Num(), 1);
  // Still 0 and not 7, so the save left the old built data alone.
  EXPECT_EQ(Cast<UGSOBuiltDataInstanceStaticMesh>(Door->mBuiltDataInstances[0])->BuiltValues[0], 0u);

  const UBOOL bWasEditor = GIsEditor;
  // The global is switched for the one call and put back before the first check, so that a failing
  // ASSERT cannot leave it set for later tests.
  GIsEditor = TRUE;
  Door->PreSave();
  GIsEditor = bWasEditor;
  // SpawnDoor() supplied an entry for the leaf alone. The editor's save refreshes that entry and
  // adds one for the frame.
  ASSERT_EQ(Door->mBuiltDataInstances.Num(), 2) << "the leaf and the frame";
  auto* Built = Cast<UGSOBuiltDataInstanceStaticMesh>(Door->mBuiltDataInstances[0]);
  ASSERT_TRUE(Built);
  EXPECT_EQ(Built->ComponentId, FName(TEXT("Leaf")));
  EXPECT_EQ(Built->BuiltValues[0], 7u);
  // The emitter was in the old entry and is not held by the leaf component, so collecting the
  // built values again must carry it over or saving would lose it.
  ASSERT_EQ(Built->mElementEmitters.Num(), 1) << "the lighting build does not make the emitters";
  EXPECT_EQ(Built->mElementEmitters[0].mElementKind, 2);
}

TEST_F(SmartObjectEngineHooksTest, TheBakeOverridesEachComponentOnceAndLeavesOutWhatWillNotBeShown) {
  auto* Flare = ConstructObject<UGSOComponentLensFlareDescriptor>(Definition);
  Flare->mNameId = FName(TEXT("Flare"));
  // Together with the two shader platforms below, this shows that the bake depends on the platform
  // that is set at the time.
  Flare->mbNextGenerationOnly = 1;
  Definition->mComponentDescriptorList.AddItem(Flare);
  auto* Spare = ConstructObject<UGSOComponentStaticMeshDescriptor>(Definition);
  Spare->mNameId = FName(TEXT("Spare"));
  Spare->mDisabled = 1;
  Definition->mComponentDescriptorList.AddItem(Spare);
  auto* Breakable = ConstructObject<UGSOComponentBreakableMeshDescriptor>(Definition);
  Breakable->mNameId = FName(TEXT("Pane"));
  // The whole mesh hangs inside the breakable and is not in the definition's list, so the bake has
  // to reach it through its owner.
  Breakable->mNormalMesh = ConstructObject<UGSOComponentStaticMeshDescriptor>(Breakable);
  Breakable->mNormalMesh->mNameId = FName(TEXT("PaneWhole"));
  Definition->mComponentDescriptorList.AddItem(Breakable);
  auto* Particle = ConstructObject<UGSOComponentParticleSystemDescriptor>(Definition);
  Particle->mNameId = FName(TEXT("Sparks"));
  Particle->mParticle = ConstructObject<UParticleSystem>(Definition);
  // In the baked descriptor this mesh name turns up as the socket name, and the particle system
  // itself as the template.
  Particle->mMeshNameToPlayOn = FName(TEXT("Leaf"));
  Definition->mComponentDescriptorList.AddItem(Particle);
  AGloamSmartObject* Door = SpawnDoor();
  // The placed door overrides its leaf.
  auto* Exposed = ConstructObject<UGSOComponentStaticMeshExposedDescriptor>(Door);
  // Shares the leaf's name, so the bake has two sources for one component and must merge them. Two
  // descriptors would build the leaf twice.
  Exposed->mNameId = FName(TEXT("Leaf"));
  Door->mExposedDescriptorList.AddItem(Exposed);

  const EShaderPlatform Saved = GetRHIShaderPlatform();
  for (const EShaderPlatform Platform : {SP_PCD3D_SM3, SP_PCD3D_SM5}) {
    SCOPED_TRACE((INT)Platform);
    SetRHIShaderPlatform(Platform);
    // Baked again for each platform, because an instance reflects the platform that was set when
    // it was made.
    UGloamSmartObjectInstanceDefinition* Instance = Door->BakeInstanceDefinition(nullptr);
    ASSERT_TRUE(Instance);
    auto Count = [&](const TCHAR* _Name) {
      INT Found = 0;
      // Entries of the list may be null, so the pointer is tested before the name. A match adds 1
      // and anything else 0.
      for (UGSOComponentInstanceDescriptor* Each : Instance->mInstanceDescriptorList) Found += Each && Each->mNameId == FName(_Name);
      return Found;
    };
    EXPECT_EQ(Count(TEXT("Leaf")), 1) << "the definition's and the placement's descriptor make one";
    EXPECT_EQ(Count(TEXT("Spare")), 0) << "disabled";
    EXPECT_EQ(Count(TEXT("Pane")), 1);
    EXPECT_EQ(Count(TEXT("PaneWhole")), 1) << "the breakable's own mesh";
    // The lens flare is for the next generation only, so it is missing under SM3 and present once
    // under SM5.
    EXPECT_EQ(Count(TEXT("Flare")), Platform == SP_PCD3D_SM5 ? 1 : 0);
    const UGSOComponentInstanceParticleSystemDescriptor* Sparks = nullptr;
    for (UGSOComponentInstanceDescriptor* Each : Instance->mInstanceDescriptorList) {
      if (auto* Found = Cast<UGSOComponentInstanceParticleSystemDescriptor>(Each)) Sparks = Found;
    }
    ASSERT_TRUE(Sparks);
    EXPECT_EQ(Sparks->mTemplate, Particle->mParticle);
    EXPECT_EQ(Sparks->mSocketName, FName(TEXT("Leaf")));
  }
  SetRHIShaderPlatform(Saved);

  // A variation runs with the configuration data it keeps, its template with all of it.
  auto* Kept = ConstructObject<UGSOConfigDataMaterialOption>(Definition->mLogicDescriptor, FName(TEXT("Kept")));
  auto* Dropped = ConstructObject<UGSOConfigDataMaterialOption>(Definition->mLogicDescriptor, FName(TEXT("Dropped")));
  Definition->mLogicDescriptor->mConfigData = {Kept, Dropped};
  // The door still has the template as its definition here, and a template has no list of what to
  // keep, so both options go through.
  EXPECT_EQ(Door->BakeInstanceDefinition(nullptr)->mSystemConfigInstanceDescriptor->mConfigData.Num(), 2);
  auto* Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Definition->GetOuter(), FName(TEXT("DoorVariation")));
  Variation->mDefinitionTemplate = Definition;
  Variation->mKeptConfigData.AddItem(FName(TEXT("Kept")));
  Door->mDefinition = Variation;
  UGloamSmartObjectInstanceDefinition* Instance = Door->BakeInstanceDefinition(nullptr);
  ASSERT_TRUE(Instance && Instance->mSystemConfigInstanceDescriptor);
  // The comparison is by pointer, so the variation's instance refers to the same data object as
  // the template and holds no copy.
  EXPECT_EQ(Instance->mSystemConfigInstanceDescriptor->mConfigData, (TArray<UGSOConfigData*>{Kept}));
}

TEST_F(SmartObjectEngineHooksTest, TheCookBuildsTheInstanceAheadAndTheGameTakesTheLevelsPool) {
  FScopedEngineConfig Config;
  // The cook reads this setting, and the scoped configuration object puts the old value back when
  // the test ends.
  Config.Set(TEXT("Cooker.GeneralOptions"), TEXT("bCookSmartObjects"), TEXT("True"));
  AGloamSmartObject* Door = SpawnDoor();
  auto* Light = ConstructObject<UGSOBuiltDataInstanceLight>(Door);
  Light->mLightGuid = FGuid(1, 2, 3, 4);
  Light->mLightmapGuid = FGuid(5, 6, 7, 8);
  Door->mBuiltDataInstances.AddItem(Light);
  auto* Exposed = ConstructObject<UGSOComponentDescriptor>(Door);
  // An override of the leaf on the placed door. It goes into the instance during the cook, which
  // is why the door's own list is empty afterwards.
  Exposed->mNameId = FName(TEXT("Leaf"));
  Door->mExposedDescriptorList.AddItem(Exposed);
  // The cooker reads the editor's packages, not cooked ones.
  const UBOOL bWasSeekFree = GUseSeekFreeLoading;
  // Changed only around Cook() and restored before the first check, since the second half of the
  // test runs the door as the game would.
  GUseSeekFreeLoading = FALSE;
  Door->Cook();
  GUseSeekFreeLoading = bWasSeekFree;
  auto* UserData = Cast<UGloamCookedUserData>(Level.GetLevel()->mCookedUserData);
  ASSERT_TRUE(UserData && UserData->mDefinitionInstancePool);
  auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(Door->mDefinition);
  ASSERT_TRUE(Instance);
  // The cooked instance belongs to the level's pool, so it is saved with the level until a running
  // game takes the pool over.
  EXPECT_EQ(Instance->GetOuter(), UserData->mDefinitionInstancePool);
  EXPECT_TRUE(Door->mSmartObjectFlags & SOF_Cooked);
  EXPECT_EQ(Door->mExposedDescriptorList.Num(), 0);
  // The checksum covers the raw bytes of the identifier, so it must be computed again if the
  // identifier changes after the cook.
  EXPECT_EQ(Light->mLightGuidCrc, appMemCrc(&Light->mLightGuid, sizeof(FGuid)));
  EXPECT_EQ(Light->mLightmapGuidCrc, appMemCrc(&Light->mLightmapGuid, sizeof(FGuid)));

  // In the game, the first cooked object hands its level's pool over, and is not rebuilt.
  Door->mInitStage = SOSTAGE_NotStarted;
  ASSERT_TRUE(Door->IsReadyForInitialization());
  // The same pointer as after the cook. A rebuilt door would carry a new instance made in the
  // game's pool.
  EXPECT_EQ(Door->mDefinition, Instance);
  EXPECT_TRUE(PoolHolds(Game->SmartObjectPoolsManager->GetPool(), Instance));
  // The level gives its pool up for good, so a further cooked object of this level finds nothing
  // left to hand over.
  EXPECT_FALSE(UserData->mDefinitionInstancePool);

  // A template keeps its definition only when the definition asks for it.
  for (DWORD Flags : {0u, (DWORD)GSOSHARED_KeepCookedTemplateDefinition}) {
    AGloamSmartObject* Archetype =
        ConstructObject<AGloamSmartObject>(Level.GetPackage(), NAME_None, RF_ArchetypeObject);
    // Replaces the whole set of flags, including the one that MakeDoorDefinition() set to skip
    // validation, so each pass runs with exactly the value of its row.
    Definition->mObjectDescriptor->mFlags = Flags;
    Archetype->mDefinition = Definition;
    // Gives the archetype an override whose fate can be checked: it is dropped together with the
    // definition, or kept together with it.
    Archetype->mExposedDescriptorList.AddItem(ConstructObject<UGSOComponentDescriptor>(Archetype));
    Archetype->Cook();
    // With flags of 0 the definition becomes null and the override list empty. With the flag set,
    // both survive the cook.
    EXPECT_EQ(Archetype->mDefinition != nullptr, Flags != 0);
    EXPECT_EQ(Archetype->mExposedDescriptorList.Num(), Flags != 0 ? 1 : 0);
  }
}

}  // namespace
