// The smart object's system component: its start of play (declared properties, the slot's list,
// the groups that start with the object, the queues' room), its property and configuration
// look-ups, its listeners and animation notifies, its reservations and its blackboard keys.
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOInteractants.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include "AnimNotifyEvents.h"
#include "Data/SmartObjectDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records the groups it is asked to start.
class UTestComponentLogic : public UGSOLogicImplementor {
  DECLARE_CLASS(UTestComponentLogic, UGSOLogicImplementor, 0, SmartObjectSystemComponentTest)

public:
  std::vector<std::string> Started;
  // Records the name without calling the base, so nothing is really started. A call without a
  // component is left out of the record.
  void StartGroup(UGloamSmartObjectSystemComponent* _Component, FName _GroupName) override {
    if (_Component) Started.push_back(*_GroupName.ToString());
  }
};
IMPLEMENT_CLASS(UTestComponentLogic) {}

// Hears animation notifies; one that is told to leaves the component's lists while it is told.
class UTestNotifyHearer : public UObject {
  DECLARE_CLASS(UTestNotifyHearer, UObject, 0, SmartObjectSystemComponentTest)

public:
  // Hearers in a test write to one shared list, so the order of calls between them can be checked
  // too.
  std::vector<std::string>* Heard = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UBOOL bLeaves = FALSE;
  // The delegate finds this function by the name "Hear", so the declaration, the NATIVE entry and
  // the name bound in Listen have to agree.
  SCRIPT_NATIVE(void, Hear, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Context, UObject* _Payload))
};
IMPLEMENT_CLASS(UTestNotifyHearer) { NATIVE(Hear); }
void UTestNotifyHearer::Hear(FName _EventName, UAnimNotify_AnimationEvent*, UObject*, UObject* _Payload) {
  // The entry reads as the hearer's object name and the event, for example "Middle:LidOpen".
  Heard->push_back(std::string(*GetName()) + ":" + std::string(*_EventName.ToString()));
  // The payload is the listener itself, as Listen sets it up. That is how a hearer knows which
  // entry to take out in the middle of the dispatch.
  if (bLeaves && Component) Component->UnregisterObjectAnimListener(Cast<UGloamSmartObjectAnimListener>(_Payload));
}

namespace {

// The constructor only builds the parts. A test fills the shared descriptor with Declare and its
// configuration data first and then calls Start, which reads them.
class SmartObjectSystemComponentTest : public testing::Test {
protected:
  SmartObjectSystemComponentTest() : Level(TEXT("SystemComponentMap")) {
    // The constructor runs for each test, but the package should be registered once per process.
    if (!UObject::IsNativePackageRegistered(TEXT("SmartObjectSystemComponentTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("SmartObjectSystemComponentTest"), [](FNativePackageContents& P) {
        P.Class<UTestComponentLogic>();
        P.Class<UTestNotifyHearer>();
      });
    }
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    // The game info is made known to the world before its Init; the debug test later reaches the
    // smart object manager through it.
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    SmartObject = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 50));
    System = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    SmartObject->mSystemComponent = System;
    Shared = ConstructObject<UGSOComponentSystemDescriptor>(SmartObject);
  }
  // The object's main mesh, group "Lid", showing _Asset.
  USkeletalMeshComponent* AddLidMesh(USkeletalMesh* _Asset) {
    auto* Mesh = ConstructObject<USkeletalMeshComponent>(SmartObject);
    Mesh->SetSkeletalMesh(_Asset);
    SmartObject->AttachComponent(Mesh);
    FGloamSOComponentEntry Entry;
    Entry.mName = N(TEXT("Lid"));
    Entry.mComponent = Mesh;
    SmartObject->mComponentList.AddItem(Entry);
    FGloamSOMeshGroup Group;
    Group.mGroupName = Entry.mName;
    Group.mMeshComponent = Mesh;
    Group.mGroupFlags = SOGROUP_MainMesh;
    SmartObject->mGroups.AddItem(Group);
    return Mesh;
  }
  // Must be called before Start. The initial value is given as text whatever the kind, so "3"
  // becomes an int and "1,2.5,-3" a vector.
  void Declare(BYTE _Kind, const TCHAR* _List, const TCHAR* _Name, const TCHAR* _Initial) {
    FGSOPropertyDeclaration Declaration;
    Declaration.mKind = _Kind;
    Declaration.mListKey = N(_List);
    Declaration.mName = N(_Name);
    Declaration.mInitialValue = _Initial;
    Shared->mPropertyDeclarations.AddItem(Declaration);
  }
  // Instantiate comes first because it brings in the descriptor and the configuration data that
  // Initialize starts play with. Without arguments the component starts with no groups and no
  // data.
  void Start(const TArray<UGSOConfigData*>& _ConfigData = {}, const TArray<UGSOConfigDataInstance*>& _Instances = {},
             const TArray<FGloamSOComponentEntry>& _Groups = {}) {
    System->Instantiate(Shared, _ConfigData, _Instances);
    System->Initialize(_Groups, nullptr, TArray<FScriptInterface>());
  }
  // Takes the list first and the name second, while FindProperty takes them the other way round. A
  // reference is followed to its target, and a failed look-up gives null.
  FGSOPropertyValue* Find(const TCHAR* _List, const TCHAR* _Name) {
    FGSOPropertyHandle Handle;
    return System->FindProperty(Handle, N(_Name), N(_List)) ? Handle.Value : nullptr;
  }
  UGloamSmartObjectAnimListener* Listen(UTestNotifyHearer* _Hearer) {
    auto* Listener = ConstructObject<UGloamSmartObjectAnimListener>(SmartObject);
    Listener->__OnAnimationEvent__Delegate.Bind(_Hearer, N(TEXT("Hear")));
    // Hands the listener to its own hearer with each notify, so that the hearer can unregister it.
    Listener->ListenerPayload = Listener;
    return Listener;
  }
  // The object's name matters here, since it is the first half of what Hear records.
  UTestNotifyHearer* Hearer(const TCHAR* _Name, std::vector<std::string>& _Heard) {
    auto* Result = ConstructObject<UTestNotifyHearer>(SmartObject, N(_Name));
    Result->Heard = &_Heard;
    Result->Component = System;
    return Result;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  AGloamSmartObject* SmartObject = nullptr;
  UGloamSmartObjectSystemComponent* System = nullptr;
  UGSOComponentSystemDescriptor* Shared = nullptr;
};

// The declarations cover five kinds over two lists. Their order matters: the reference in "Body"
// is the last one and names its target as list and property, "Lid.mIsOpened".
TEST_F(SmartObjectSystemComponentTest, StartOfPlayMakesTheDeclaredListsTheSlotListAndStartsTheGroupsThatStartWithTheObject) {
  Declare(GSOPROP_Bool, TEXT("Lid"), TEXT("mIsOpened"), TEXT("False"));
  Declare(GSOPROP_Int, TEXT("Lid"), TEXT("mPersistentState"), TEXT("3"));
  Declare(GSOPROP_Name, TEXT("Body"), TEXT("mLabel"), TEXT("Oak"));
  Declare(GSOPROP_Vector, TEXT("Body"), TEXT("mOffset"), TEXT("1,2.5,-3"));
  // Declared before its target's list exists.
  Declare(GSOPROP_Reference, TEXT("Body"), TEXT("mIsOpened"), TEXT("Lid.mIsOpened"));
  FGSOGroupEntry Enabled;
  // One entry has the flag set and the other keeps its default, so the enabled flags must come out
  // as 1 and 0, in the entries' order.
  Enabled.mFlags = 1;
  Shared->mGroupEntries.AddItem(Enabled);
  Shared->mGroupEntries.AddItem(FGSOGroupEntry());
  auto* Logic = ConstructObject<UTestComponentLogic>(System);
  System->mLogicImplementor = Logic;
  // Flags: bit 1 set and bit 0 clear start with the object.
  TArray<FGloamSOComponentEntry> Groups;
  // 0x2 has bit 1 alone and starts. 0x3 also has bit 0, which holds the group back, and 0x0 lacks
  // bit 1.
  for (const auto& [Name, Flags] : {std::pair{TEXT("Lid"), 0x2u}, {TEXT("Body"), 0x3u}, {TEXT("Base"), 0x0u}}) {
    FGloamSOComponentEntry Entry;
    Entry.mName = N(Name);
    Entry.mFlags = Flags;
    Groups.AddItem(Entry);
  }
  Start({}, {}, Groups);

  EXPECT_TRUE(System->mbInitialized);
  EXPECT_EQ(Logic->Started, std::vector<std::string>({"Lid"}));
  ASSERT_EQ(System->mGroupEnabledFlags.Num(), 2);
  EXPECT_EQ(System->mGroupEnabledFlags(0), 1);
  EXPECT_EQ(System->mGroupEnabledFlags(1), 0);

  auto* Opened = static_cast<FGSOPropertyBool*>(Find(TEXT("Lid"), TEXT("mIsOpened")));
  ASSERT_TRUE(Opened);
  EXPECT_EQ(Opened->GetType(), GSOPROP_Bool);
  EXPECT_EQ(Opened->Value, 0);
  auto* State = static_cast<FGSOPropertyInt*>(Find(TEXT("Lid"), TEXT("mPersistentState")));
  // The kind is part of the assertion, because the cast above is unchecked and Value may be read
  // only if the kind fits.
  ASSERT_TRUE(State && State->GetType() == GSOPROP_Int);
  EXPECT_EQ(State->Value, 3);
  auto* Label = static_cast<FGSOPropertyName*>(Find(TEXT("Body"), TEXT("mLabel")));
  ASSERT_TRUE(Label && Label->GetType() == GSOPROP_Name);
  EXPECT_EQ(Label->Value, N(TEXT("Oak")));
  auto* Offset = static_cast<FGSOPropertyVector*>(Find(TEXT("Body"), TEXT("mOffset")));
  ASSERT_TRUE(Offset && Offset->GetType() == GSOPROP_Vector);
  EXPECT_EQ(Offset->Value, FVector(1.f, 2.5f, -3.f));
  EXPECT_EQ(Find(TEXT("Body"), TEXT("mIsOpened")), Opened) << "a reference stands for its target";

  // The slot's list: the current action starts as None and is the definition's own value.
  const FGSOPropertyHandle Action = System->FindDefinitionProperty(FName(NAME_mCurrentActionId));
  ASSERT_TRUE(Action.IsValid());
  ASSERT_EQ(Action.Value->GetType(), GSOPROP_Name);
  EXPECT_TRUE(static_cast<FGSOPropertyName*>(Action.Value)->Value.IsNone());
  EXPECT_EQ(Find(TEXT("DefaultSlotProperty"), TEXT("mCurrentActionId")), Action.Value);
  // The property exists under "Lid", so this shows that the search does not spread to other lists.
  EXPECT_FALSE(System->FindDefinitionProperty(N(TEXT("mIsOpened"))).IsValid());
  EXPECT_EQ(SmartObject->GetInteractionSlot(), System->mInteractionSlot) << "one slot: the component's";

  // Max is the room set aside and not the number of entries; the queues may well be empty.
  EXPECT_GE(System->mPendingEvents.Max(), 3);
  EXPECT_GE(System->mPendingRequests.Max(), 2);
}

TEST_F(SmartObjectSystemComponentTest, FindPropertyLeavesTheHandleOnFailureAndTheDefinitionLookUpDoesNotFollowReferences) {
  Declare(GSOPROP_Bool, TEXT("Lid"), TEXT("mIsOpened"), TEXT("True"));
  Start();
  FGSOPropertyHandle Handle;
  ASSERT_TRUE(System->FindProperty(Handle, N(TEXT("mIsOpened")), N(TEXT("Lid"))));
  FGSOPropertyValue* Held = Handle.Value;
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Held)->Value, 1);
  // Either half of the address may be wrong: first the property within a known list, then the list
  // itself. Neither failure may clear the handle.
  EXPECT_FALSE(System->FindProperty(Handle, N(TEXT("mIsClosed")), N(TEXT("Lid"))));
  EXPECT_FALSE(System->FindProperty(Handle, N(TEXT("mIsOpened")), N(TEXT("Nowhere"))));
  EXPECT_EQ(Handle.Value, Held);

  // A reference in the slot's list is handed back as it is.
  auto* Reference = new FGSOPropertyReference(N(TEXT("mLidOpened")));
  System->mInteractionSlot->mSlotProperties->AddValue(Reference);
  // The reference is added after the start of play, when the declared ones have been resolved
  // already, so its target is set by hand.
  System->mDataSystem->SetReferenceTarget(Reference, Held);
  EXPECT_EQ(System->FindDefinitionProperty(N(TEXT("mLidOpened"))).Value, Reference);
  // The same entry through the general look-up gives the target, so callers of the two functions
  // can receive different values for one name.
  EXPECT_EQ(Find(TEXT("DefaultSlotProperty"), TEXT("mLidOpened")), Held);
}

// Leaving sits at the front on purpose. When it removes itself, the others move up one place, and
// a walk over the live list would then skip Middle.
TEST_F(SmartObjectSystemComponentTest, AnAnimNotifyReachesEveryListenerOnceWhenOneUnregistersItselfDuringTheCall) {
  Start();
  std::vector<std::string> Heard;
  UTestNotifyHearer* Leaving = Hearer(TEXT("Leaving"), Heard);
  Leaving->bLeaves = TRUE;
  UGloamSmartObjectAnimListener* First = Listen(Leaving);
  System->RegisterObjectAnimListener(First);
  // Object names share the name table, whose first spelling of a name wins: "Middle" is no other
  // test's.
  System->RegisterObjectAnimListener(Listen(Hearer(TEXT("Middle"), Heard)));
  System->RegisterObjectAnimListener(Listen(Hearer(TEXT("Third"), Heard)));
  // Goes into the other list, so it must stay silent for the notify of the object's own mesh.
  System->RegisterInteractantAnimListener(Listen(Hearer(TEXT("Hand"), Heard)));

  auto* OwnMesh = ConstructObject<USkeletalMeshComponent>(SmartObject);
  // The mesh's owner decides who hears a notify. Attached to the smart object, this one addresses
  // the object's listeners; the hero's mesh further down addresses the interactant's.
  SmartObject->AttachComponent(OwnMesh);
  FAnimNotifyEventRecord Notify;
  Notify.MeshComponent = OwnMesh;
  Notify.EventName = N(TEXT("LidOpen"));
  System->DispatchAnimNotify(Notify, nullptr);
  EXPECT_EQ(Heard, std::vector<std::string>({"Leaving:LidOpen", "Middle:LidOpen", "Third:LidOpen"}));
  EXPECT_EQ(System->mObjectAnimListeners.Num(), 2) << "the leaving listener is gone for the next notify";

  Heard.clear();
  auto* Hero = Level.Spawn<AGSOInteractantGhost>(FVector(100, 0, 0));
  auto* HeroMesh = ConstructObject<USkeletalMeshComponent>(Hero);
  Hero->AttachComponent(HeroMesh);
  Notify.MeshComponent = HeroMesh;
  Notify.EventName = N(TEXT("Grab"));
  System->DispatchAnimNotify(Notify, nullptr);
  EXPECT_EQ(Heard, std::vector<std::string>({"Hand:Grab"})) << "another mesh's notify goes to the interactant's listeners";

  // Unregistering drops every equal entry.
  UGloamSmartObjectAnimListener* Twice = Listen(Hearer(TEXT("Twice"), Heard));
  System->RegisterInteractantAnimListener(Twice);
  // Registering does not look for duplicates, so the list grows from 1 to 3. One call to
  // unregister takes out both copies and leaves just "Hand".
  System->RegisterInteractantAnimListener(Twice);
  System->UnregisterInteractantAnimListener(Twice);
  EXPECT_EQ(System->mInteractantAnimListeners.Num(), 1);
}

// Three tickets of the same user differ in state: the current one, a filled reservation and an
// unfilled one. A release must go through for the filled reservation alone.
TEST_F(SmartObjectSystemComponentTest, AReleaseGivesBackAFilledReservationButNeverTheCurrentTicket) {
  Start();
  UGSOInteractionSlot* Slot = System->mInteractionSlot;
  auto* User = Level.Spawn<AGSOInteractantGhost>(FVector(100, 0, 0));
  auto MakeTicket = [&](DWORD _UseFlags) {
    auto* Ticket = ConstructObject<UGSOInteractionSlotTicket>(Slot);
    Ticket->mInteractant = User;
    Ticket->mUseFlags = _UseFlags;
    Slot->mTickets.AddItem(Ticket);
    return Ticket;
  };
  UGSOInteractionSlotTicket* Current = MakeTicket(GSOTICKETUSE_Initialized);
  UGSOInteractionSlotTicket* Reserved = MakeTicket(GSOTICKETUSE_Initialized);
  UGSOInteractionSlotTicket* Unfilled = MakeTicket(0);
  // Makes the ticket the slot's current one while it stays in the list, so the count below is
  // still 3.
  Slot->ActivateTicket(Current);

  // The three refused calls come before the accepted one, so the unchanged count speaks for each
  // of them.
  System->ReleaseInteractionSlot(nullptr, Reserved);
  System->ReleaseInteractionSlot(User, Unfilled);
  System->ReleaseInteractionSlot(User, Current);
  EXPECT_EQ(Slot->mTickets.Num(), 3) << "no interactant, an unfilled ticket and the current one stay";
  System->ReleaseInteractionSlot(User, Reserved);
  EXPECT_EQ(Slot->mTickets.Num(), 2);
  EXPECT_FALSE(Slot->mTickets.ContainsItem(Reserved));
  // Besides leaving the list, the ticket loses its filled mark, so that a holder of the pointer
  // can see it no longer counts.
  EXPECT_EQ(Reserved->mUseFlags & GSOTICKETUSE_Initialized, 0u);

  // The group comes from the user's current ticket, so it can be set here, after the activation.
  // An actor that holds no ticket gets None.
  Current->mGroupName = N(TEXT("Lid"));
  EXPECT_EQ(System->GetGroupFromInteractant(User), N(TEXT("Lid")));
  EXPECT_TRUE(System->GetGroupFromInteractant(SmartObject).IsNone());
  // The component hands out the interface pointer, so the actor is converted to the interface
  // before the two are compared.
  EXPECT_EQ(System->GetCurrentInteractant(), static_cast<IGloamSmartObjectInteractant*>(User));
}

// The data describes what the object can do, and the instances hold this object's own values, such
// as a loot count of 4.
TEST_F(SmartObjectSystemComponentTest, InteractionsObjectTypesAndLootComeFromTheConfigurationDataAndItsInstances) {
  auto* Global = Make<UGSOConfigDataGlobal>(SmartObject, TEXT("Default"));
  Global->mInstanceClass = UGSOConfigDataGlobalInstance::StaticClass();
  auto* Open = ConstructObject<UGSOConfigSubDataAction>(Global);
  FGSOInteraction ByArrow;
  ByArrow.mInteractantType = 1;
  ByArrow.mInteractionMethod = 1;
  Open->mInteractions.AddItem(ByArrow);
  Global->mActionList.AddItem(Open);
  auto* GlobalInstance = ConstructObject<UGSOConfigDataGlobalInstance>(SmartObject);
  // Ties the instance to its data; the look-up by data class further down finds the instance
  // through that tie.
  GlobalInstance->SetTemplate(Global);
  auto* Loot = Make<UGSOConfigDataPickUp>(SmartObject, TEXT("Default"));
  Loot->mInstanceClass = UGSOConfigDataPickUpInstance::StaticClass();
  auto* LootInstance = ConstructObject<UGSOConfigDataPickUpInstance>(SmartObject);
  LootInstance->SetTemplate(Loot);
  LootInstance->mInventoryItems.AddItem(FGSOLootEntry());
  LootInstance->mInventoryItems(0).mCount = 4;
  Start({Global, Loot}, {GlobalInstance, LootInstance});

  const struct {
    BYTE Type, Method;
    UBOOL bSupported;
  } Cases[] = {{1, 1, TRUE}, {4, 1, TRUE}, {1, 3, TRUE}, {4, 3, FALSE}, {0, 1, FALSE}, {1, 0, FALSE}, {4, 0, FALSE}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(System->IsInteractionSupported(Case.Type, Case.Method), Case.bSupported) << int(Case.Type) << "/" << int(Case.Method);
  }

  EXPECT_FALSE(System->IsObjectTypeSupported(18));
  // Added without a group name, yet removed under "Default" below: the empty name and "Default"
  // must lead to the same entry.
  System->AddSupportedObjectType(18, FName());
  EXPECT_TRUE(System->IsObjectTypeSupported(18));
  System->RemoveSupportedObjectType(18, N(TEXT("Default")));
  EXPECT_FALSE(System->IsObjectTypeSupported(18));

  const TArray<UGSOConfigDataInstance*> PickUps = System->GetConfigDataInstancesOf(UGSOConfigDataPickUp::StaticClass());
  ASSERT_EQ(PickUps.Num(), 1);
  EXPECT_EQ(PickUps(0), LootInstance);
  TArray<FGSOLootEntry> Entries;
  // A leftover entry is put in first, so the test can tell a list that was emptied from one that
  // was not touched.
  Entries.AddItem(FGSOLootEntry());
  SmartObject->mSmartObjectFlags &= ~SOF_ConstructionValid;
  SmartObject->GetLootList(Entries);
  EXPECT_EQ(Entries.Num(), 0) << "emptied; nothing while the construction is not valid";
  SmartObject->mSmartObjectFlags |= SOF_ConstructionValid;
  // The list ends with one entry and not two, since the call fills it anew instead of adding to
  // it.
  SmartObject->GetLootList(Entries);
  ASSERT_EQ(Entries.Num(), 1);
  EXPECT_EQ(Entries(0).mCount, 4);

  TArray<AGloamSmartObject*> Linked;
  System->GetInterdependencyList(Linked);
  ASSERT_EQ(Linked.Num(), 1) << "neither master nor slave: the object alone";
  EXPECT_EQ(Linked(0), SmartObject);
}

// "Open" uses one socket for both sides, "Kick" names a socket for the interactant that the mesh
// does not have, and "Sing" is not an action of the object.
TEST_F(SmartObjectSystemComponentTest, ActionSocketsGiveTheObjectAndInteractantTransformsAndTheAnchors) {
  auto* Asset = ConstructObject<USkeletalMesh>(SmartObject);
  FSocketTransformRecord Hinge;
  Hinge.SocketName = N(TEXT("Hinge"));
  Hinge.Location = FVector(10.f, 0.f, 20.f);
  Asset->mSocketTransforms.AddItem(Hinge);
  auto* Mesh = AddLidMesh(Asset);

  auto* Global = Make<UGSOConfigDataGlobal>(SmartObject, TEXT("Lid"));
  auto AddAction = [&](const TCHAR* _Id, const TCHAR* _ObjectSocket, const TCHAR* _InteractantSocket) {
    auto* Action = ConstructObject<UGSOConfigSubDataAction>(Global);
    Action->mNameId = N(_Id);
    Action->mObjectSocketName = N(_ObjectSocket);
    Action->mInteractantSocketName = N(_InteractantSocket);
    // The anchors below must report 0x5 for this: 0x4 from here, with bit 0 added.
    Action->mAnchorFlags = 0x4;
    Global->mActionList.AddItem(Action);
  };
  AddAction(TEXT("Open"), TEXT("Hinge"), TEXT("Hinge"));
  AddAction(TEXT("Kick"), TEXT("Hinge"), TEXT("Foot"));
  Start({Global});
  // Worked out through the mesh's own transform, so the expectation holds wherever the object was
  // spawned.
  const FVector HingeAt = Mesh->LocalToWorld.TransformFVector(FVector(10.f, 0.f, 20.f));

  // Starts at (1, 1, 1) so that a call which forgets to write the interactant's location is
  // noticed.
  FVector ObjectLocation, InteractantLocation(1.f, 1.f, 1.f);
  FRotator ObjectRotation, InteractantRotation;
  UBOOL bInteractant = FALSE;
  ASSERT_TRUE(System->GetInteractionSocketTransforms(N(TEXT("Lid")), N(TEXT("Open")), ObjectLocation, ObjectRotation, InteractantLocation,
                                                     InteractantRotation, bInteractant));
  EXPECT_TRUE(bInteractant) << "one socket: the same found flag";
  EXPECT_EQ(InteractantLocation, ObjectLocation);
  EXPECT_EQ(InteractantRotation, ObjectRotation);
  EXPECT_EQ(ObjectLocation, HingeAt);

  // The object's socket alone decides the return value. The missing "Foot" shows just in the last
  // argument, so a caller must read that before using the interactant's transform.
  EXPECT_TRUE(System->GetInteractionSocketTransforms(N(TEXT("Lid")), N(TEXT("Kick")), ObjectLocation, ObjectRotation, InteractantLocation,
                                                     InteractantRotation, bInteractant));
  EXPECT_FALSE(bInteractant);
  EXPECT_FALSE(System->GetInteractionSocketTransforms(N(TEXT("Lid")), N(TEXT("Sing")), ObjectLocation, ObjectRotation,
                                                      InteractantLocation, InteractantRotation, bInteractant));

  FGloamSOInteractionAnchor Object, Interactant;
  Interactant.mLocation = FVector(5.f, 5.f, 5.f);
  // The action comes first and the group second here, the reverse of
  // GetInteractionSocketTransforms. Both are names, so the compiler does not catch a swap.
  ASSERT_TRUE(SmartObject->GetInteractionAnchors(N(TEXT("Kick")), N(TEXT("Lid")), Object, Interactant));
  EXPECT_EQ(Object.mLocation, HingeAt);
  EXPECT_EQ(Object.mSocketName, N(TEXT("Hinge")));
  EXPECT_EQ(Object.mFlags, 0x5u) << "the anchoring bits, bit 0 always";
  EXPECT_EQ(Object.mGroupName, N(TEXT("Lid")));
  // Overwrites the (5, 5, 5) set above, so a missing socket cannot leave an old location in the
  // anchor.
  EXPECT_EQ(Interactant.mLocation, FVector(0.f, 0.f, 0.f)) << "a socket not found: at the origin";
  EXPECT_EQ(Interactant.mSocketName, N(TEXT("Foot")));
}

TEST_F(SmartObjectSystemComponentTest, TheDebugOutputPrintsTheSlotStatusWhileItsSwitchIsOn) {
  Start();
  auto* Draw = ConstructObject<UGloamDebugDrawComponent>(SmartObject);
  UGSOInteractionSlot* Slot = System->mInteractionSlot;
  // With the switch still off this must draw nothing; it is a check of its own before the
  // manager's flag is set.
  System->DrawDebug(Draw);
  EXPECT_FALSE(Draw->FindDebugString((SQWORD)(PTRINT)Slot));
  Game->SmartObjectManager->DebugFlags |= GSODEBUG_InteractionSlot;
  auto* User = Level.Spawn<AGSOInteractantGhost>(FVector(100, 0, 0));
  auto* Ticket = ConstructObject<UGSOInteractionSlotTicket>(Slot);
  Ticket->mInteractant = User;
  Slot->mTickets.AddItem(Ticket);
  Slot->ActivateTicket(Ticket);
  System->DrawDebug(Draw);
  // The two lines are stored under the addresses of the slot and of its ticket list, so each can
  // be looked up by itself.
  const FGloamDebugString* Current = Draw->FindDebugString((SQWORD)(PTRINT)Slot);
  const FGloamDebugString* Status = Draw->FindDebugString((SQWORD)(PTRINT)&Slot->mTickets);
  ASSERT_TRUE(Current && Status);
  EXPECT_EQ(std::string(*Current->mText), " Current[ActionId: None, InteractantAnimStateId: None]");
  // One activated ticket gives both counts of 1: the slot is reserved, and one ticket is alive.
  EXPECT_EQ(std::string(*Status->mText), " Status: [IsOccupied: " + std::string(*User->GetName()) +
                                             ", IsReserved: 1, AliveTicketCount: 1, IsReservedExclusively : 0]");
  EXPECT_EQ(Status->mColor, FColor::Red);
}

// The bodies are filled in by hand, without a physics engine, so that actor, velocity and fixed
// state can be changed one at a time.
TEST_F(SmartObjectSystemComponentTest, AMeshSimulatesWhileItsBodyOrElseItsOwnersFirstBodyIsAwake) {
  auto MakeBody = [&](UPrimitiveComponent* _Component, const FVector& _Velocity) {
    auto* Body = ConstructObject<URB_BodyInstance>(_Component);
    Body->bHasActor = TRUE;
    Body->LinearVelocity = _Velocity;
    _Component->BodyInstance = Body;
    return Body;
  };
  auto* Mesh = ConstructObject<UStaticMeshComponent>(SmartObject);
  SmartObject->AttachComponent(Mesh);
  EXPECT_FALSE(UGloamSmartObjectSystemComponent::IsMeshSimulating(nullptr));
  EXPECT_FALSE(UGloamSmartObjectSystemComponent::IsMeshSimulating(Mesh)) << "no body";
  URB_BodyInstance* Body = MakeBody(Mesh, FVector(0.f, 0.f, 0.f));
  EXPECT_FALSE(UGloamSmartObjectSystemComponent::IsMeshSimulating(Mesh)) << "at rest";
  Body->LinearVelocity = FVector(0.f, 0.f, -10.f);
  EXPECT_TRUE(UGloamSmartObjectSystemComponent::IsMeshSimulating(Mesh));
  // The velocity stays at -10, so it is the fixed state alone that turns the answer round.
  Body->bFixed = TRUE;
  EXPECT_FALSE(UGloamSmartObjectSystemComponent::IsMeshSimulating(Mesh)) << "a kinematic body does not simulate";
  auto* Collision = ConstructObject<UStaticMeshComponent>(SmartObject);
  // The mesh's own body is still fixed at this point. The answer can therefore become true only
  // through the owner's collision component, whose body moves at 5.
  SmartObject->CollisionComponent = Collision;
  MakeBody(Collision, FVector(5.f, 0.f, 0.f));
  EXPECT_TRUE(UGloamSmartObjectSystemComponent::IsMeshSimulating(Mesh)) << "the owner's first body moves";
}

TEST_F(SmartObjectSystemComponentTest, AnApproachTurnsTowardsTheInteractantWithinTheZonesAngleAndStretchesToItsDistance) {
  auto* Asset = ConstructObject<USkeletalMesh>(SmartObject);
  FSocketTransformRecord Front;
  Front.SocketName = N(TEXT("Front"));
  Asset->mSocketTransforms.AddItem(Front);
  auto* Mesh = AddLidMesh(Asset);
  auto* Zone = ConstructObject<UGSOInteractionZone>(SmartObject);
  Zone->mSocketName = N(TEXT("Front"));
  Zone->mMinDistance = 40.f;
  Zone->mMaxDistance = 80.f;
  Zone->mAngle = 60.f;
  Start();
  const FVector Centre = Mesh->LocalToWorld.TransformFVector(FVector(0.f, 0.f, 0.f));
  // The approach side lies opposite the mesh's own X axis, hence the minus sign.
  const FVector Facing = -Mesh->LocalToWorld.GetAxis(0).SafeNormal();
  // Beyond the zone, 45 degrees off its facing towards its left.
  const FVector Left(-Facing.Y, Facing.X, 0.f);
  // Equal parts of Facing and Left give 45 degrees and a distance of about 141, more than the
  // zone's 80. Both of its limits are thus exceeded.
  auto* User = Level.Spawn<AGSOInteractantGhost>(Centre + (Facing + Left) * 100.f);
  // Set once more, so that the angle and distance are exact even if spawning shifted the actor.
  User->Location = Centre + (Facing + Left) * 100.f;

  FVector Location, Direction;
  FRotator Rotation;
  FLOAT Angle = 0.f;
  ASSERT_TRUE(System->ComputeApproachPlacement(N(TEXT("Lid")), User, Zone, FALSE, -1.f, Location, Direction, Rotation, Angle));
  // The angle is the full 45 degrees, before the zone limits the turn. Its sign is left open here;
  // the side is checked through Left below.
  EXPECT_NEAR(Abs(Angle), 45.f, 0.01f);
  EXPECT_NEAR((Location - Centre).Size(), 80.f, 0.01f) << "stretched from 40 to the zone's maximum";
  // Turned by half the zone's 60 degrees, on the interactant's side.
  EXPECT_NEAR(Direction | Facing, appCos(30.f * PI / 180.f), 0.001f);
  // The cosine above is the same for a turn to either side, so this is what tells the
  // interactant's side from the other.
  EXPECT_GT(Direction | Left, 0.f);
  EXPECT_NEAR(Rotation.Vector() | (Centre - Location).SafeNormal(), 1.f, 0.001f) << "facing back to the centre";
  EXPECT_FALSE(System->ComputeApproachPlacement(N(TEXT("Lid")), nullptr, Zone, FALSE, -1.f, Location, Direction, Rotation, Angle));
}

// Without the per-group switch the group name is ignored, and "Lid" and "Body" share one key. With
// it the group goes in front, as in "//Lid/SmartObject_mIsOpened".
TEST_F(SmartObjectSystemComponentTest, BlackboardKeysAreBuiltOncePerPropertyAndGroup) {
  const struct {
    const TCHAR* Group;
    UBOOL bPerGroup;
    const char* Key;
  } Cases[] = {{TEXT("Lid"), FALSE, "SmartObject_mIsOpened"},
               {TEXT("Body"), FALSE, "SmartObject_mIsOpened"},
               {TEXT("Lid"), TRUE, "//Lid/SmartObject_mIsOpened"}};
  for (const auto& Case : Cases) {
    const FName Key = UGloamSmartObjectSystemComponent::GetBlackboardKey(N(TEXT("mIsOpened")), N(Case.Group), Case.bPerGroup);
    EXPECT_EQ(std::string(*Key.ToString()), Case.Key);
    // Asks a second time with the same arguments: a repeated request must give an equal name.
    EXPECT_EQ(UGloamSmartObjectSystemComponent::GetBlackboardKey(N(TEXT("mIsOpened")), N(Case.Group), Case.bPerGroup), Key);
  }
}

}  // namespace
