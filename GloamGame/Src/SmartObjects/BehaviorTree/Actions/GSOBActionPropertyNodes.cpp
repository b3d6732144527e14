/*
 * Runs the behaviour tree steps that write values onto smart object properties, interactivity
 * layers and animation blackboards. The property and interactivity steps choose receivers by mode:
 * the tree's own object first, then its slaves or contained objects through ForEachRelative. For
 * properties, the search and the walk are shared, and ApplyPropertyValue decides whether a value
 * is replaced or adjusted. The blackboard step first finds a blackboard, then leaves the write to
 * the typed class's SetParameterValue. Each step ends inside OnActionStart, and CompleteAction is
 * called even when nothing was found to write.
 */
#include "BehaviorTree/Actions/GSOBActionPropertyNodes.h"

#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnActor.h"
#include "UnAnimBlackboard.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_ENUM(SOPropertyMode, GloamGame, "SOPM_Self", "SOPM_Slaves", "SOPM_SelfAndSlaves", "SOPM_Contained", "SOPM_SelfAndContained")
IMPLEMENT_ENUM(SOOperation, GloamGame, "SOOP_Add", "SOOP_Subtract")

IMPLEMENT_CLASS(UGSOBActionSetProperty) {
  PROPERTY(mPropertyName, CPF_Edit);
  PROPERTY(mPropertyMode, CPF_Edit);
  PROPERTY(mByteValue, CPF_Edit);
  PROPERTY(mTargetGroup, CPF_Edit);
  PROPERTY_BOOL(mBoolValue, CPF_Edit);
  PROPERTY(mIntValue, CPF_Edit);
  PROPERTY(mFloatValue, CPF_Edit);
  PROPERTY(mNameValue, CPF_Edit);
}
// Adds only the operation. The operands are the mByteValue, mIntValue and mFloatValue that the set
// action registers.
IMPLEMENT_CLASS(UGSOBActionUpdatePropertyValue) { PROPERTY(mOperation, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetIsInteractible) {
  PROPERTY(mPropertyMode, CPF_Edit);
  PROPERTY_BOOL(mInteractible, CPF_Edit);
  PROPERTY(mTargetGroup, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionSetBlackBoardParameterValue) {
  PROPERTY(mParameterName, CPF_Edit);
  PROPERTY_BOOL(mUseObjectMesh, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionSetBlackBoardParameterValue_Bool) { PROPERTY_BOOL(mValue, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetBlackBoardParameterValue_Float) { PROPERTY(mValue, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetBlackBoardParameterValue_Int) { PROPERTY(mValue, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetBlackBoardParameterValue_Name) { PROPERTY(mValue, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetBlackBoardParameterValue_Vector2D) { PROPERTY(mValue, CPF_Edit); }

void RegisterSmartObjectPropertyActionNatives(FNativePackageContents& P) {
  P.Enum<SOPropertyMode>();
  P.Enum<SOOperation>();
  P.Class<UGSOBActionSetProperty>();
  P.Class<UGSOBActionUpdatePropertyValue>();
  P.Class<UGSOBActionSetIsInteractible>();
  P.Class<UGSOBActionSetBlackBoardParameterValue>();
  P.Class<UGSOBActionSetBlackBoardParameterValue_Bool>();
  P.Class<UGSOBActionSetBlackBoardParameterValue_Float>();
  P.Class<UGSOBActionSetBlackBoardParameterValue_Int>();
  P.Class<UGSOBActionSetBlackBoardParameterValue_Name>();
  P.Class<UGSOBActionSetBlackBoardParameterValue_Vector2D>();
}

namespace {

// Null when there is no instance or when its owner is another kind of component, so callers need
// just one null test.
UGloamSmartObjectSystemComponent* OwnerComponentOf(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

// The event held by the root frame of the stack; null when the stack, the root frame or the event
// is absent.
FGloamSmartObjectEvent* BaseEventOf(const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root ? Root->Event : nullptr;
}

// The three tests split a mode into its parts. SOPM_SelfAndSlaves passes this one and
// ReachesSlaves but not ReachesContained; a value outside the enum passes none and reaches nobody.
UBOOL ReachesSelf(BYTE _Mode) { return _Mode == SOPM_Self || _Mode == SOPM_SelfAndSlaves || _Mode == SOPM_SelfAndContained; }
UBOOL ReachesSlaves(BYTE _Mode) { return _Mode == SOPM_Slaves || _Mode == SOPM_SelfAndSlaves; }
UBOOL ReachesContained(BYTE _Mode) { return _Mode == SOPM_Contained || _Mode == SOPM_SelfAndContained; }

// The slaves (when the owner is a master) and then the contained objects the mode reaches, each
// non-null one with its smart-object side. Neither is reached without a target group.
template <class F>
void ForEachRelative(const UGSOBehaviorTreeInstance* _Instance, BYTE _Mode, FName _Group, FName _TargetGroup, F&& _Visit) {
  UGloamSmartObjectSystemComponent* Component = OwnerComponentOf(_Instance);
  if (!Component || _TargetGroup.IsNone()) return;
  IGloamSmartObjectInterface* Owner = InterfaceCast<IGloamSmartObjectInterface>(_Instance->GetOwnerActor());
  TArray<AActor*> Receivers;
  // No mode passes both ReachesSlaves and ReachesContained, so one call collects slaves or
  // contained objects, never a mix.
  if (ReachesSlaves(_Mode) && Owner && Owner->IsAMaster()) Component->GetSlaveList(Receivers);
  if (ReachesContained(_Mode)) {
    // The container is looked up under the action's own group. The target group plays no part
    // here; it names the group on the receiver and is used by the visitor.
    const auto* Container =
        Cast<UGSOConfigDataContainerInstance>(Component->FindConfigData(UGSOConfigDataContainer::StaticClass(), _Group, TRUE));
    // Copied: a receiver's listeners may change what the container holds.
    if (Container) {
      for (const FGSOContainedObject& Contained : Container->mObjectList) Receivers.AddItem(Contained.mObject);
    }
  }
  for (AActor* Receiver : Receivers) {
    // Null receivers and actors without the smart-object interface are dropped here, so a visitor
    // can use both of its arguments without testing them.
    IGloamSmartObjectInterface* Interface = InterfaceCast<IGloamSmartObjectInterface>(Receiver);
    if (Interface) _Visit(Receiver, *Interface);
  }
}

// Queued with the handle's data system, as every property write of a tree is.
void QueueChange(const FGSOPropertyHandle& _Handle, UBOOL _bChanged) {
  // A write that changed nothing queues nothing, so setting a property to the value it already has
  // raises no notification from here.
  if (_bChanged && _Handle.DataSystem) _Handle.DataSystem->QueueChangedValue(_Handle.Value);
}

// The tree tells its own object's queued changes once its step is done; another object's are told
// at once, since nothing else would tell them.
void TellRelativeChanges(const FGSOPropertyHandle& _Handle, AActor* _Receiver, AActor* _TreeOwner) {
  UGloamSmartObjectDataSystem* DataSystem = _Handle.DataSystem;
  if (DataSystem && DataSystem->ChangedValues.Num() > 0) DataSystem->NotifyChanges(_Receiver, _TreeOwner);
}

FString QuotedModeName(const TCHAR* _EnumName, BYTE _Value) {
  return FString::Printf(TEXT("\"%s\""), *SOEventEnumValueName(_EnumName, _Value));
}

}  // namespace

// ----------------------------------------------------------------------------------------------

void UGSOBActionSetProperty::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The own object is searched under the action's group and each relative under mTargetGroup. A
  // property that is missing on one of them is skipped there and does not stop the others or the
  // completion.
  AActor* Owner = _Instance ? _Instance->GetOwnerActor() : nullptr;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = OwnerComponentOf(_Instance);
  if (ReachesSelf(mPropertyMode) && Component) {
    FGSOPropertyHandle Handle;
    if (Component->FindProperty(Handle, mPropertyName, Group)) ApplyPropertyValue(Handle, Owner, Group);
  }
  ForEachRelative(_Instance, mPropertyMode, Group, mTargetGroup, [&](AActor* _Receiver, IGloamSmartObjectInterface& _Interface) {
    FGSOPropertyHandle Handle;
    // Returns from the visitor only, so the walk goes on to the next receiver.
    if (!_Interface.FindProperty(Handle, mPropertyName, mTargetGroup)) return;
    ApplyPropertyValue(Handle, _Receiver, mTargetGroup);
    // Runs before the next receiver is visited, so that receiver's listeners react while later
    // ones still hold their old values. The own object gets no such call above because the tree
    // notifies it after the step.
    TellRelativeChanges(Handle, _Receiver, Owner);
  });
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetProperty::ApplyPropertyValue(FGSOPropertyHandle& _Handle, AActor* _Receiver, FName _GroupName) {
  // This property is not written directly: for an AGloamSmartObject the value goes in as
  // interactivity layer 0 and the method returns before any queueing. Another kind of receiver
  // falls through to the plain write below.
  if (mPropertyName == FName(NAME_mIsInteractible)) {
    if (auto* SmartObject = Cast<AGloamSmartObject>(_Receiver)) {
      SmartObject->SetInteractivityLayer(0, TRUE, mBoolValue, _GroupName);
      return;
    }
  }
  if (!_Handle.IsValid()) return;
  FGSOPropertyValue* Value = _Handle.GetValue();
  UBOOL bChanged = FALSE;
  // The stored property's type, not the node, decides which authored value is used. If
  // mPropertyName turns out to be a float, mFloatValue is written and the bool, byte, int and name
  // values are ignored. A type without a case leaves bChanged FALSE, so nothing is queued.
  switch (Value->GetType()) {
    case GSOPROP_Bool:
      bChanged = SetBoolValue(*static_cast<FGSOPropertyBool*>(Value), mBoolValue ? TRUE : FALSE, TRUE);
      break;
    case GSOPROP_Byte:
      bChanged = SetByteValue(*Value, mByteValue, TRUE);
      break;
    case GSOPROP_Float:
      bChanged = SetFloatValue(*static_cast<FGSOPropertyFloat*>(Value), mFloatValue, TRUE);
      break;
    case GSOPROP_Int:
      bChanged = SetIntValue(*static_cast<FGSOPropertyInt*>(Value), mIntValue, TRUE);
      break;
    case GSOPROP_Name:
      bChanged = SetNameValue(*static_cast<FGSOPropertyName*>(Value), mNameValue, TRUE);
      break;
    default:
      break;
  }
  QueueChange(_Handle, bChanged);
}

// The order is base text, property name, bool, float, int, byte, mode and name value. All the
// values are printed, whichever one the property's type will select at run time.
void UGSOBActionSetProperty::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\", %d, %f, %d, %d, \"%s\", \"%s\""), *Base, *mPropertyName.ToString(), mBoolValue ? 1 : 0,
                             (double)mFloatValue, mIntValue, (INT)mByteValue, *SOEventEnumValueName(TEXT("SOPropertyMode"), mPropertyMode),
                             *mNameValue.ToString());
}

FString UGSOBActionSetProperty::BTI_GetCategory() { return TEXT("Object"); }

// ----------------------------------------------------------------------------------------------

void UGSOBActionUpdatePropertyValue::ApplyPropertyValue(FGSOPropertyHandle& _Handle, AActor*, FName) {
  // Replaces the set action's write but is reached through the same search, so modes and groups
  // work alike. An operation that is neither add nor subtract leaves the property alone instead of
  // counting as a subtraction.
  if (!_Handle.IsValid() || (mOperation != SOOP_Add && mOperation != SOOP_Subtract)) return;
  const UBOOL bAdd = mOperation == SOOP_Add;
  FGSOPropertyValue* Value = _Handle.GetValue();
  UBOOL bChanged = FALSE;
  switch (Value->GetType()) {
    case GSOPROP_Byte: {
      const INT Current = static_cast<FGSOPropertyByte*>(Value)->Value;
      // The mask keeps the result in 0 to 255 by wrapping, not clamping: 250 + 10 = 260 becomes 4,
      // and 3 - 5 = -2 becomes 254.
      bChanged = SetByteValue(*Value, (bAdd ? Current + mByteValue : Current - mByteValue) & 0xFF, TRUE);
      break;
    }
    case GSOPROP_Float: {
      const FLOAT Current = static_cast<FGSOPropertyFloat*>(Value)->Value;
      // Plain float arithmetic with no clamp, so a range that the property should keep has to be
      // enforced elsewhere.
      bChanged = SetFloatValue(*static_cast<FGSOPropertyFloat*>(Value), bAdd ? Current + mFloatValue : Current - mFloatValue, TRUE);
      break;
    }
    case GSOPROP_Int: {
      // Wraps at 32 bits rather than overflowing.
      const DWORD Current = (DWORD) static_cast<FGSOPropertyInt*>(Value)->Value;
      // Both operands are unsigned because signed overflow is undefined in C++. Adding 1 to
      // 2147483647 gives -2147483648 after the cast back.
      const DWORD Operand = (DWORD)mIntValue;
      bChanged = SetIntValue(*static_cast<FGSOPropertyInt*>(Value), (INT)(bAdd ? Current + Operand : Current - Operand), TRUE);
      break;
    }
    // Bool and name properties end up here, as they have no sum or difference; they keep their
    // value and nothing is queued.
    default:
      break;
  }
  QueueChange(_Handle, bChanged);
}

void UGSOBActionUpdatePropertyValue::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  // Appends the operation to the set action's text, which already holds the operands.
  _OutText = FString::Printf(TEXT("%s, %s"), *Base, *QuotedModeName(TEXT("SOOperation"), mOperation));
}

// ----------------------------------------------------------------------------------------------

void UGSOBActionSetIsInteractible::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  IGloamSmartObjectInterface* Owner = InterfaceCast<IGloamSmartObjectInterface>(_Instance ? _Instance->GetOwnerActor() : nullptr);
  // Goes straight to interactivity layer 0 through the interface, with no property handle and no
  // queueing here. The own object is addressed by the action's group, the relatives below by
  // mTargetGroup.
  if (ReachesSelf(mPropertyMode) && Owner) Owner->SetInteractivityLayer(0, TRUE, mInteractible, Group);
  ForEachRelative(_Instance, mPropertyMode, Group, mTargetGroup, [&](AActor*, IGloamSmartObjectInterface& _Interface) {
    _Interface.SetInteractivityLayer(0, TRUE, mInteractible, mTargetGroup);
  });
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetIsInteractible::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, %d, %s"), *Base, mInteractible ? 1 : 0, *QuotedModeName(TEXT("SOPropertyMode"), mPropertyMode));
}

FString UGSOBActionSetIsInteractible::BTI_GetCategory() { return TEXT("Object"); }

// ----------------------------------------------------------------------------------------------

void UGSOBActionSetBlackBoardParameterValue::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Stays null when no source can be found; the step then writes nothing and still completes.
  FAnimBlackboard* Blackboard = nullptr;
  if (mUseObjectMesh) {
    auto* SmartObject = Cast<AGloamSmartObject>(_Instance ? _Instance->GetOwnerActor() : nullptr);
    // The mesh is the one the object gives for the action's group. The cast drops a mesh that is
    // not skeletal, which has no animation tree to feed.
    auto* Mesh = SmartObject ? Cast<USkeletalMeshComponent>(SmartObject->GetMesh(GetActionGroup(_Instance, _Stack, nullptr))) : nullptr;
    // Points into the mesh's own animation tree rather than at a copy, so the write below lands in
    // the live inputs. The pointer is used in this call and not kept.
    if (Mesh) Blackboard = &Mesh->AnimTree.GetInputs();
  } else if (IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, BaseEventOf(_Stack))) {
    Blackboard = Interactant->GetAnimationInputBlackboard();
  }
  // The typed subclasses differ only in this call; choosing the blackboard is common to them.
  if (Blackboard) SetParameterValue(*Blackboard);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetBlackBoardParameterValue::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s,\"%s\", %d"), *Base, *mParameterName.ToString(), mUseObjectMesh ? 1 : 0);
}

FString UGSOBActionSetBlackBoardParameterValue::BTI_GetCategory() { return TEXT("Anim Blackboard"); }

void UGSOBActionSetBlackBoardParameterValue_Bool::SetParameterValue(FAnimBlackboard& _Blackboard) {
  // Found or added in key order; the None key names no variable.
  if (mParameterName.IsNone()) return;
  _Blackboard.SetBool(GetAnimInputKey(mParameterName), mValue);
}

void UGSOBActionSetBlackBoardParameterValue_Float::SetParameterValue(FAnimBlackboard& _Blackboard) {
  // The authored name is turned into an input key at each write, so nothing has to be refreshed
  // when mParameterName is edited.
  _Blackboard.SetFloat(GetAnimInputKey(mParameterName), mValue);
}

void UGSOBActionSetBlackBoardParameterValue_Int::SetParameterValue(FAnimBlackboard& _Blackboard) {
  _Blackboard.SetInt(GetAnimInputKey(mParameterName), mValue);
}

void UGSOBActionSetBlackBoardParameterValue_Name::SetParameterValue(FAnimBlackboard& _Blackboard) {
  _Blackboard.SetName(GetAnimInputKey(mParameterName), mValue);
}

void UGSOBActionSetBlackBoardParameterValue_Vector2D::SetParameterValue(FAnimBlackboard& _Blackboard) {
  // Both components go in under one key with one call, so the parameter is not split into two
  // separate floats.
  _Blackboard.SetVector2D(GetAnimInputKey(mParameterName), mValue.X, mValue.Y);
}
