/*
 * Behaviour tree actions that attach a smart object or one of its meshes to an interactant, to the
 * hero's hand or to another mesh, and that put animation sets and sub-trees on the interactant.
 * Each action resolves the component, object and interactant afresh from the tree instance and its
 * stack, and completes without doing its work when something it needs is not found. The hand
 * actions share one lookup, which picks the left and right hand records by action group and
 * current action id. All complete within their start except an animation set-up that attached
 * trees: it stays running until its tick finds them relevant.
 */
#include "GSOBActionAttachmentNodes.h"

#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataHandTargets.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSOLogicImplementor.h"
#include "GloamAnimNodeSmartObject.h"
#include "GloamCommandManager.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectCommands.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnAnimBlackboard.h"
#include "UnAnimNode.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnPawn.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_ENUM(SOAttachToInteractantMode, GloamGame, "SOATIM_Attach", "SOATIM_Detach")
IMPLEMENT_ENUM(SOAttachTo1stPersonHandMode, GloamGame, "SOAT1PHM_Attach", "SOAT1PHM_Detach")
IMPLEMENT_ENUM(SOAttachMeshToObjectMode, GloamGame, "SOAMTOM_Attach", "SOAMTOM_Detach")
IMPLEMENT_ENUM(SOAttachMeshToPlayerHandMode, GloamGame, "SOAMTPHM_Attach", "SOAMTPHM_Detach")
IMPLEMENT_ENUM(SOInteractantAnimSetupType, GloamGame, "SOIAST_Setup", "SOIAST_TearDown")

IMPLEMENT_CLASS(UGSOBActionInteractantPlayer1stPersonSetHandsTargetNode) { PROPERTY_BOOL(mKeepHandsBlend, CPF_Edit); }
// CPF_Edit exposes a property in the editor; the actions read the values set there and do not
// change them.
IMPLEMENT_CLASS(UGSOBActionAttachToInteractantSocketNode) {
  PROPERTY(mSocketPropertyName, CPF_Edit);
  PROPERTY(mAttachMode, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionAttachToPlayerHandSocketNode) {
  PROPERTY_INT(mHandAttachFlags, CPF_Edit);
  PROPERTY(mAttachMode, CPF_Edit);
  PROPERTY(mLeftHandSocketName, CPF_Edit);
  PROPERTY(mRightHandSocketName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionAttachMeshToObjectNode) {
  PROPERTY(mMeshName, CPF_Edit);
  PROPERTY(mTargetMeshName, CPF_Edit);
  PROPERTY(mAttachMode, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionAttachMeshToPlayerHandSocketNode) {
  PROPERTY(mMeshName, CPF_Edit);
  PROPERTY(mAttachMode, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionInteractantAnimationSetup) {
  PROPERTY(mSetupType, CPF_Edit);
  PROPERTY(mSubTreeFilter, CPF_Edit);
}

// Each enum and node class implemented above has its line here, so a new one needs both.
void RegisterSmartObjectAttachmentNatives(FNativePackageContents& P) {
  P.Enum<SOAttachToInteractantMode>();
  P.Enum<SOAttachTo1stPersonHandMode>();
  P.Enum<SOAttachMeshToObjectMode>();
  P.Enum<SOAttachMeshToPlayerHandMode>();
  P.Enum<SOInteractantAnimSetupType>();
  P.Class<UGSOBActionInteractantPlayer1stPersonSetHandsTargetNode>();
  P.Class<UGSOBActionAttachToInteractantSocketNode>();
  P.Class<UGSOBActionAttachToPlayerHandSocketNode>();
  P.Class<UGSOBActionAttachMeshToObjectNode>();
  P.Class<UGSOBActionAttachMeshToPlayerHandSocketNode>();
  P.Class<UGSOBActionInteractantAnimationSetup>();
  // What the nodes read: the hand-target records and data, the interactants' animation set-ups.
  P.Struct<FGloamSmartObjectHandUse>();
  P.Struct<FGSOHandTargetEntry>();
  P.Class<UGSOConfigDataHandTargets>();
  P.Struct<FGSOInteractantAnimSetEntry>();
  P.Struct<FGSOInteractantSubTreeEntry>();
  P.Struct<FGSOInteractantAnimSetup>();
}

namespace {

const TCHAR* const GPlayerCategory = TEXT("Interactant: Player");
const TCHAR* const GGeneralCategory = TEXT("Interactant: General");

UGloamSmartObjectSystemComponent* ComponentOf(const UGSOBehaviorTreeInstance* _Instance) {
  // The tree instance's Owner is the component, not the actor; a null instance or an owner of
  // another class gives null.
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

AGloamSmartObject* SmartObjectOf(const UGSOBehaviorTreeInstance* _Instance) {
  const UGloamSmartObjectSystemComponent* Component = ComponentOf(_Instance);
  auto* SmartObject = Component ? Cast<AGloamSmartObject>(Component->GetOwnerActor()) : nullptr;
  // An object already being destroyed counts as none, so callers need only a null test.
  return SmartObject && !SmartObject->IsPendingKillActor() ? SmartObject : nullptr;
}

IGloamSmartObjectInteractant* InteractantOf(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  // The event that began the run sits in the stack's root frame; without a stack or a root frame a
  // null event is passed on.
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return GetEventInteractant(_Instance, Root ? Root->Event : nullptr);
}

AGloamPawn_Hero* HeroOf(IGloamSmartObjectInteractant* _Interactant) {
  // The interactant interface is not itself a UObject, so a dynamic_cast has to cross over to the
  // object before the engine's Cast can test its class.
  auto* Hero = _Interactant ? Cast<AGloamPawn_Hero>(dynamic_cast<UObject*>(_Interactant)) : nullptr;
  return Hero && !Hero->IsPendingKillActor() ? Hero : nullptr;
}

FString QuotedEnumName(const TCHAR* _EnumName, BYTE _Value) {
  return FString::Printf(TEXT("\"%s\""), *SOEventEnumValueName(_EnumName, _Value));
}

// The hands take the records; the hand the object then goes into: the right one when its record
// is used, else the left one when that is, else none.
INT GiveHandTargets(AGloamPawn_Hero* _Hero, const FGloamSmartObjectHandUse& _Left, const FGloamSmartObjectHandUse& _Right) {
  UGloamDreskHandsComponent* Hands = _Hero->mHandsComponent;
  if (!Hands) return INDEX_NONE;
  Hands->SetSmartObjectHandUse(_Left, _Right);
  constexpr DWORD Used = FGloamSmartObjectHandUse::HANDUSE_Used;
  // The flags are read back from the component after the set, not from the arguments, so what the
  // component holds decides. With both hands used the right one wins.
  if (Hands->Hands[UGloamDreskHandsComponent::HAND_Right].SmartObjectHandUse.mFlags & Used) return UGloamDreskHandsComponent::HAND_Right;
  if (Hands->Hands[UGloamDreskHandsComponent::HAND_Left].SmartObjectHandUse.mFlags & Used) return UGloamDreskHandsComponent::HAND_Left;
  return INDEX_NONE;
}

// INDEX_NONE, the result when neither hand is used, falls through to NAME_None.
FName HandSocketOf(AGloamPawn_Hero* _Hero, INT _Hand) {
  if (_Hand == UGloamDreskHandsComponent::HAND_Right) return _Hero->GetRightHandSocketName();
  if (_Hand == UGloamDreskHandsComponent::HAND_Left) return _Hero->GetLeftHandSocketName();
  return NAME_None;
}

// A socket of the object's main mesh in the mesh's own frame; FALSE when the mesh has none of
// that name (only static and skeletal meshes have sockets).
UBOOL GetObjectSocketLocal(UPrimitiveComponent* _Mesh, FName _Socket, FMatrix& _OutLocal) {
  if (const auto* Static = Cast<UStaticMeshComponent>(_Mesh)) {
    const UStaticMeshSocket* Socket = Static->GetSocketByName(_Socket);
    return Socket && Socket->GetSocketMatrix(_OutLocal, Static);
  }
  if (const auto* Skeletal = Cast<USkeletalMeshComponent>(_Mesh)) {
    const USkeletalMeshSocket* Socket = Skeletal->GetSocketByName(_Socket);
    if (!Socket) return FALSE;
    _OutLocal = FRotationTranslationMatrix(Socket->RelativeRotation, Socket->RelativeLocation);
    return TRUE;
  }
  return FALSE;
}

// The animation set-up's record on the interactant's input blackboard: a flag word and the number
// of trees attached for the smart object.
struct FAttachedAnimTreeData {
  DWORD mFlags = 0;
  BYTE mCount = 0;
  // The record is written to the blackboard as raw bytes, so the padding is spelled out and
  // zeroed: 4 bytes of flags, 1 of count and 3 of padding make the 8 asserted below.
  BYTE mPad[3] = {0, 0, 0};
};
static_assert(sizeof(FAttachedAnimTreeData) == 8, "the record is a flag word and a count");

const FName& AttachedAnimTreeDataKey() {
  // Built on the first call, so no FName is created during static initialisation.
  static const FName Key(TEXT("SmartObject_AttachedAnimTreeData"));
  return Key;
}

// Slot kinds each value of mSubTreeFilter lets through.
UBOOL PassesSubTreeFilter(BYTE _Filter, BYTE _SlotKind) {
  switch (_Filter) {
    case 0:
      return TRUE;
    case 1:
      return _SlotKind == 0 || _SlotKind == 3;
    case 2:
      return _SlotKind == 1;
    case 3:
      return _SlotKind == 2;
    default:
      return FALSE;
  }
}

// With the set-up's NPC-kind filter on, an entry applies only to an NPC of a kind it lists.
UBOOL AppliesTo(const FGSOInteractantAnimSetup& _Setup, const TArray<BYTE>& _Kinds, IGloamSmartObjectInteractant* _Interactant) {
  // Any filter value but 1 lets the entry apply to everyone, the hero included. With 1 the hero
  // never matches, since the cast to an NPC fails, and an entry with an empty list matches nobody.
  if (_Setup.mNPCKindFilter != 1) return TRUE;
  const auto* NPC = Cast<AGloamPawn_NPC>(dynamic_cast<UObject*>(_Interactant));
  return NPC && _Kinds.ContainsItem(NPC->mNPCKind);
}

}  // namespace

// Goes from the group to the action id to the entry: the group must have global data, the
// definition's current action id must be a name, and the group's hand-target data must hold an
// entry for that id. The out records are written only when the result is TRUE, so callers must not
// use them otherwise.
UBOOL FindHandTargets(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack, FName _GroupName,
                      FGloamSmartObjectHandUse& _OutLeft, FGloamSmartObjectHandUse& _OutRight) {
  if (!HeroOf(InteractantOf(_Instance, _Stack))) return FALSE;
  const UGloamSmartObjectSystemComponent* Component = ComponentOf(_Instance);
  if (!Component || !Component->FindConfigDataGlobal(_GroupName)) return FALSE;
  const FGSOPropertyHandle Handle = Component->FindDefinitionProperty(FName(NAME_mCurrentActionId));
  // A handle can refer to a property of another type; the type has to be tested before the
  // static_cast to a name property.
  if (!Handle.IsValid() || Handle.Value->GetType() != GSOPROP_Name) return FALSE;
  const FName ActionId = static_cast<const FGSOPropertyName*>(Handle.Value)->Value;
  const auto* Data = Cast<UGSOConfigDataHandTargets>(Component->FindConfigData(UGSOConfigDataHandTargets::StaticClass(), _GroupName, FALSE));
  const FGSOHandTargetEntry* Entry = Data ? Data->FindEntry(ActionId) : nullptr;
  if (!Entry) return FALSE;
  _OutLeft = Entry->mLeftHand;
  _OutRight = Entry->mRightHand;
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Hands target.

FString UGSOBActionInteractantPlayer1stPersonSetHandsTargetNode::BTI_GetCategory() { return FString(GPlayerCategory); }

// Gates the start on the event alone; the start looks the hero up again and copes with finding
// none.
UBOOL UGSOBActionInteractantPlayer1stPersonSetHandsTargetNode::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                                        const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionInteractantPlayer1stPersonSetHandsTargetNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance,
                                                                            UGSOBehaviorExecutionStack* _Stack) {
  FGloamSmartObjectHandUse Left, Right;
  AGloamPawn_Hero* Hero = HeroOf(InteractantOf(_Instance, _Stack));
  // The order of the tests matters: the hero is checked before his hands component is read, and
  // the records are filled only if the lookup succeeds.
  if (Hero && Hero->mHandsComponent && FindHandTargets(_Instance, _Stack, GetActionGroup(_Instance, _Stack, nullptr), Left, Right)) {
    Hero->mHandsComponent->SetSmartObjectHandUse(Left, Right);
    Hero->mHandsComponent->StartHandBlendOut(mKeepHandsBlend);
  }
  // Reached whether or not targets were found, so a missing entry does not hold up the tree.
  CompleteAction(_Instance, _Stack, TRUE);
}

// ----------------------------------------------------------------------------------------------
// Attach to the interactant's socket.

FString UGSOBActionAttachToInteractantSocketNode::BTI_GetCategory() { return FString(GGeneralCategory); }

UBOOL UGSOBActionAttachToInteractantSocketNode::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                         const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithInteractant(this, _Instance, _Event);
}

void UGSOBActionAttachToInteractantSocketNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Any pawn will do here, hero or NPC, unlike in the hand actions.
  auto* Pawn = Cast<APawn>(dynamic_cast<UObject*>(InteractantOf(_Instance, _Stack)));
  AGloamSmartObject* SmartObject = SmartObjectOf(_Instance);
  UGloamSmartObjectSystemComponent* Component = ComponentOf(_Instance);
  // The node holds the name of a property, and that property holds the socket's name, looked up
  // for the action's group. A detach also needs the property to be found, though it does not read
  // its value.
  FGSOPropertyHandle Handle;
  if (Pawn && SmartObject && Component &&
      Component->FindProperty(Handle, mSocketPropertyName, GetActionGroup(_Instance, _Stack, nullptr)) && Handle.IsValid()) {
    if (mAttachMode == SOATIM_Attach) {
      // A property that is not a name gives NAME_None, and the object is then based on the pawn's
      // mesh with no socket named.
      const FName Socket = Handle.Value->GetType() == GSOPROP_Name ? static_cast<const FGSOPropertyName*>(Handle.Value)->Value : NAME_None;
      SmartObject->SetBase(Pawn, Pawn->Floor, FALSE, Pawn->Mesh, Socket);
    } else {
      SmartObject->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE, nullptr, NAME_None);
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionAttachToInteractantSocketNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  // Printf builds a new string before the assignment, so _OutText can be both its argument and its
  // target. The base class's text has to be there first, as it opens the line.
  _OutText = FString::Printf(TEXT("%s, \"%s\", %s"), *_OutText, *mSocketPropertyName.ToString(),
                             *QuotedEnumName(TEXT("SOAttachToInteractantMode"), mAttachMode));
}

// ----------------------------------------------------------------------------------------------
// Attach to the player's hand socket.

FString UGSOBActionAttachToPlayerHandSocketNode::BTI_GetCategory() { return FString(GPlayerCategory); }

// Detaching is settled first and needs no interactant. Attaching chooses a hand, works out where
// the object must lie for its socket to meet that hand's, and then issues the physics, placement
// and attachment steps as commands.
void UGSOBActionAttachToPlayerHandSocketNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamSmartObject* SmartObject = SmartObjectOf(_Instance);
  UGloamCommandManager* Commands = UGloamCommandManager::Get();
  if (!SmartObject || !Commands) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  if (mAttachMode != SOAT1PHM_Attach) {
    // An object without a base is not held by anything, so its physics and flag are left as they
    // are.
    if (SmartObject->Base) {
      Commands->AddCommand(FGloamEnablePhysicsCommand(SmartObject, nullptr), 0.f);
      // Counterpart of the attach below, which clears this flag when it disables physics.
      SmartObject->SetSmartObjectFlag40();
      SmartObject->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE, nullptr, NAME_None);
    }
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }

  AGloamPawn_Hero* Hero = HeroOf(InteractantOf(_Instance, _Stack));
  USkeletalMeshComponent* HeroMesh = Hero ? Hero->Mesh : nullptr;
  FGloamSmartObjectHandUse Left, Right;
  if (!HeroMesh || !FindHandTargets(_Instance, _Stack, GetActionGroup(_Instance, _Stack, nullptr), Left, Right)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  const INT Hand = GiveHandTargets(Hero, Left, Right);
  const FName HandSocket = HandSocketOf(Hero, Hand);
  // NAME_None means that neither hand's record is in use, or that the chosen hand names no socket;
  // the object then stays where it is.
  if (HandSocket.IsNone()) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // The node's own socket name comes first; when it is none, the record of the same hand supplies
  // it. A right-hand attach thus never takes the left hand's socket.
  FName ObjectSocket = Hand == UGloamDreskHandsComponent::HAND_Right ? mRightHandSocketName : mLeftHandSocketName;
  if (ObjectSocket.IsNone()) ObjectSocket = (Hand == UGloamDreskHandsComponent::HAND_Right ? Right : Left).mSocketName;

  // Only an object that is not yet on a base needs its physics disabled; one that already has a
  // base goes straight on to the new attachment.
  if (!SmartObject->Base) {
    Commands->AddCommand(FGloamDisablePhysicsCommand(SmartObject, nullptr), 0.f);
    SmartObject->ClearSmartObjectFlag40();
  }

  // The object goes where its socket lies on the hand's; without the rotation alignment it keeps
  // only the aligned yaw, and its place follows that turn so the socket stays on the hand.
  UPrimitiveComponent* ObjectMesh = SmartObject->GetMainMesh();
  // The identity stands when no socket is named or the mesh has none of that name; the object's
  // own origin then goes to the hand.
  FMatrix SocketLocal = FMatrix::Identity;
  if (!ObjectSocket.IsNone()) GetObjectSocketLocal(ObjectMesh, ObjectSocket, SocketLocal);
  FMatrix HandWorld;
  if (HeroMesh->GetSocketMatrix(HandSocket, HandWorld)) {
    // Row-vector order: the inverse takes the object's socket to the origin, then the hand's
    // matrix takes it to the hand. With a socket 10 units along X and an unrotated hand at (100,
    // 0, 0) the object's origin becomes (90, 0, 0), which puts the socket at 100.
    const FMatrix Aligned = SocketLocal.Inverse() * HandWorld;
    FRotator Rotation = Aligned.Rotator();
    FVector Location = Aligned.GetOrigin();
    if (!(mHandAttachFlags & HANDATTACH_AlignRotation)) {
      Rotation = FRotator(0, Rotation.Yaw, 0);
      // Only the yaw turns the socket's offset now, so the place from the full rotation would no
      // longer fit. With a yaw of 90 degrees an offset of (10, 0, 0) becomes (0, 10, 0), and a
      // hand at (100, 0, 50) puts the object at (100, -10, 50).
      Location = HandWorld.GetOrigin() - FRotationMatrix(Rotation).TransformNormal(SocketLocal.GetOrigin());
    }
    // Without the place flag the object is turned but not moved by this step.
    if (mHandAttachFlags & HANDATTACH_Place) Commands->AddCommand(FGloamSetLocationCommand(SmartObject, Location), 0.f);
    Commands->AddCommand(FGloamSetRotationCommand(SmartObject, Rotation), 0.f);
  }

  // Added after the physics and placement commands; the object is both the target and the thing
  // attached, and the hero's mesh is the parent.
  FGloamAttachToSocketCommand Attach;
  Attach.mTargetActor = SmartObject;
  Attach.mObject = SmartObject;
  Attach.mObjectMesh = ObjectMesh;
  Attach.mSocketName = HandSocket;
  Attach.mParentMesh = HeroMesh;
  Attach.mParentActor = Hero;
  Attach.mRelativeOffset = FVector(0.f, 0.f, 1.f);
  Commands->AddCommand(Attach, 0.f);
  SmartObject->UpdateMeshComponentVisibility(TRUE);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionAttachToPlayerHandSocketNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %s"), *_OutText, *QuotedEnumName(TEXT("SOAttachTo1stPersonHandMode"), mAttachMode));
}

// ----------------------------------------------------------------------------------------------
// Attach one mesh of the object to another.

FString UGSOBActionAttachMeshToObjectNode::BTI_GetCategory() { return FString(GPlayerCategory); }

void UGSOBActionAttachMeshToObjectNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamSmartObject* SmartObject = SmartObjectOf(_Instance);
  auto* Mesh = SmartObject ? Cast<UPrimitiveComponent>(SmartObject->FindComponentByName(mMeshName)) : nullptr;
  // The target must be a skeletal mesh because the attachment goes to one of its sockets; the mesh
  // attached can be any primitive component of the object.
  auto* Target = SmartObject ? Cast<USkeletalMeshComponent>(SmartObject->FindComponentByName(mTargetMeshName)) : nullptr;
  if (Mesh && Target) {
    if (mAttachMode == SOAMTOM_Attach) {
      // Zeroed so that the mesh lies exactly on the socket instead of keeping its offset from the
      // object.
      Mesh->Translation = FVector(0.f, 0.f, 0.f);
      Mesh->Rotation = FRotator(0, 0, 0);
      Target->AttachComponentToSocket(Mesh, mSocketName);
    } else {
      // Taken off the target before it goes back to the object, since a component has one parent
      // at a time.
      Target->DetachComponent(Mesh);
      SmartObject->AttachComponent(Mesh);
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionAttachMeshToObjectNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %s, \"%s\", \"%s\", \"%s\""), *_OutText, *QuotedEnumName(TEXT("SOAttachMeshToObjectMode"), mAttachMode),
                             *mMeshName.ToString(), *mTargetMeshName.ToString(), *mSocketName.ToString());
}

// ----------------------------------------------------------------------------------------------
// Attach one mesh of the object to the hero's hand.

FString UGSOBActionAttachMeshToPlayerHandSocketNode::BTI_GetCategory() { return FString(GPlayerCategory); }

void UGSOBActionAttachMeshToPlayerHandSocketNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamSmartObject* SmartObject = SmartObjectOf(_Instance);
  auto* Mesh = SmartObject ? Cast<UPrimitiveComponent>(SmartObject->FindComponentByName(mMeshName)) : nullptr;
  AGloamPawn_Hero* Hero = HeroOf(InteractantOf(_Instance, _Stack));
  USkeletalMeshComponent* HeroMesh = Hero ? Hero->Mesh : nullptr;
  // The hero's mesh is needed for both modes: the detach has to ask it whether it holds the mesh.
  if (!Mesh || !HeroMesh) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  if (mAttachMode == SOAMTPHM_Attach) {
    FGloamSmartObjectHandUse Left, Right;
    if (FindHandTargets(_Instance, _Stack, GetActionGroup(_Instance, _Stack, nullptr), Left, Right)) {
      const FName HandSocket = HandSocketOf(Hero, GiveHandTargets(Hero, Left, Right));
      // Saved before the lines below wipe them. The hero has room for one mesh's place, and the
      // detach reads it back from there: a translation of (0, 5, 2) is stored, becomes zero in the
      // hand and returns as (0, 5, 2).
      Hero->mHandHeldMeshLocation = Mesh->Translation;
      Hero->mHandHeldMeshRotation = Mesh->Rotation;
      Mesh->Translation = FVector(0.f, 0.f, 0.f);
      Mesh->Rotation = FRotator(0, 0, 0);
      HeroMesh->AttachComponentToSocket(Mesh, HandSocket);
    }
  } else if (HeroMesh->IsComponentAttached(Mesh)) {
    // Only a mesh the hand holds has a place to go back to: another one keeps its own.
    HeroMesh->DetachComponent(Mesh);
    Mesh->Translation = Hero->mHandHeldMeshLocation;
    Mesh->Rotation = Hero->mHandHeldMeshRotation;
    // The stored place has been used up and is cleared, so it does not linger on the hero after
    // the mesh has left his hand.
    Hero->mHandHeldMeshLocation = FVector(0.f, 0.f, 0.f);
    Hero->mHandHeldMeshRotation = FRotator(0, 0, 0);
    // Comes after the restore, so the mesh joins the object with its old offset already set.
    SmartObject->AttachComponent(Mesh);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionAttachMeshToPlayerHandSocketNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\", %s"), *_OutText, *mMeshName.ToString(),
                             *QuotedEnumName(TEXT("SOAttachMeshToPlayerHandMode"), mAttachMode));
}

// ----------------------------------------------------------------------------------------------
// Interactant animation set-up.

FString UGSOBActionInteractantAnimationSetup::BTI_GetCategory() { return FString(GGeneralCategory); }

UBOOL UGSOBActionInteractantAnimationSetup::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                     const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithInteractant(this, _Instance, _Event);
}

// Walks the set-up configured for this type of interactant, first its animation sets and then its
// sub-trees, adding them in set-up mode and removing them in the other. It then publishes the
// number of attached trees on the input blackboard and completes at once only if that number is
// zero.
void UGSOBActionInteractantAnimationSetup::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  IGloamSmartObjectInteractant* Interactant = InteractantOf(_Instance, _Stack);
  UGloamSmartObjectSystemComponent* Component = ComponentOf(_Instance);
  const UGSOConfigDataGlobalInstance* Global =
      Interactant && Component ? Component->FindConfigDataGlobalInstance(GetActionGroup(_Instance, _Stack, nullptr)) : nullptr;
  const FGSOInteractantAnimSetup* Setup = Global ? Global->FindAnimationSetup(Interactant->GetInteractantType()) : nullptr;
  // A set-up can be found only through the component, so the component is known to be non-null
  // once the first test has passed.
  if (!Setup || !Cast<UGSOLogicBTImplementor>(Component->mLogicImplementor)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  const UBOOL bSetup = mSetupType == SOIAST_Setup;
  FAnimBlackboard* Inputs = Interactant->GetAnimationInputBlackboard();

  for (const FGSOInteractantAnimSetEntry& Entry : Setup->mAnimSets) {
    if (!AppliesTo(*Setup, Entry.mNPCKinds, Interactant)) continue;
    if (bSetup) Interactant->AddSubAnimTreeAnimSet(Entry.mAnimSet);
    else Interactant->RemoveSubAnimTreeAnimSet(Entry.mAnimSet);
  }
  if (bSetup) {
    // Emptied before the trees go on, so an id from an earlier use is not carried over.
    if (Inputs) Inputs->SetName(GetAnimInputKey(FName(GLOAMSO_InteractantAnimStateId)), NAME_None);
  } else {
    Interactant->SetAnimationControlMode(1);
  }

  // Counts only trees put on in this call; a tear-down leaves it at zero and so completes below.
  INT Attached = 0;
  for (const FGSOInteractantSubTreeEntry& Entry : Setup->mSubTrees) {
    if (!PassesSubTreeFilter(mSubTreeFilter, Entry.mSlotKind) || !AppliesTo(*Setup, Entry.mNPCKinds, Interactant)) continue;
    if (bSetup) {
      // An entry without a tree leaves its slot untouched and is not counted, so the action does
      // not wait for it.
      if (!Entry.mSubTree) continue;
      // The component keeps a record for each slot filled, and the tear-down goes by it.
      Component->RecordAttachedSubTree(Entry.mSlotKind, Entry.mSubTree);
      Interactant->SetSubAnimTree(Entry.mSubTree, Entry.mSlotKind, FALSE);
      ++Attached;
    } else if (Component->FindAttachedSubTree(Entry.mSlotKind)) {
      Interactant->SetSubAnimTree(nullptr, Entry.mSlotKind, FALSE);
      Component->ForgetAttachedSubTree(Entry.mSlotKind);
    }
  }

  if (Inputs) {
    if (bSetup) Inputs->SetFloat(GetAnimInputKey(FName(TEXT("SmartObject_ForceSubtreeTicking"))), 1.f);
    FAttachedAnimTreeData Record;
    // Two trees attached give a count of 2; a tear-down writes 0 over it.
    Record.mCount = static_cast<BYTE>(Attached);
    Inputs->Write(GetAnimInputKey(AttachedAnimTreeDataKey()), &Record, sizeof(Record));
  }
  // With trees attached the action stays running, and OnActionTick completes it later.
  if (Attached == 0) CompleteAction(_Instance, _Stack, TRUE);
}

// Waits for the attached trees to come into play: the input blackboard tells which tree is in a
// slot, and the output blackboard, under the same key, tells what that tree last published.
// Without an interactant or an input blackboard there is nothing to wait for and the action
// completes.
void UGSOBActionInteractantAnimationSetup::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                        FLOAT /*_DeltaTime*/) {
  IGloamSmartObjectInteractant* Interactant = InteractantOf(_Instance, _Stack);
  FAnimBlackboard* Inputs = Interactant ? Interactant->GetAnimationInputBlackboard() : nullptr;
  FAnimBlackboard* Outputs = Interactant ? Interactant->GetAnimationOutputBlackboard() : nullptr;
  if (Inputs) {
    for (INT Slot = 0; Slot < UGloamSmartObjectSystemComponent::SUBTREE_SlotKinds; ++Slot) {
      const DWORD Key = GetAnimInputKey(Interactant->GetSOSubtreeBlackboardKey(Slot));
      UAnimTree* Tree = nullptr;
      // A slot with no key, no entry or a null tree does not hold the action up.
      if (Key == 0 || !Inputs->Read(Key, &Tree, sizeof(Tree)) || !Tree) continue;
      FAnimPublishedNodeState State;
      // One tree that has published nothing, or is not relevant, is enough to wait for another
      // tick. With trees in slots 0 and 2, slot 0 being relevant does not complete the action
      // until slot 2 is as well.
      if (!Outputs || !Outputs->Read(Key, &State, sizeof(State)) || !(State.Flags & ANIMPUBLISH_Relevant)) return;
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionInteractantAnimationSetup::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  // Only the mode is added to the text, so two nodes that differ just in their sub-tree filter
  // read the same.
  _OutText = FString::Printf(TEXT("%s, %s"), *_OutText, *QuotedEnumName(TEXT("SOInteractantAnimSetupType"), mSetupType));
}
