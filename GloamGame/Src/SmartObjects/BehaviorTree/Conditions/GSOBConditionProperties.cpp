/*
 * Answers yes-or-no questions for a smart object's behaviour tree: does a property or an animation
 * blackboard value equal a constant set in the editor, and is a position in front of or behind a
 * socket's plane. The conditions keep no state between calls, and missing data makes them answer
 * FALSE, not raise an error. Property tests go through one shared routine, used for the object
 * itself and for its slaves or contained objects. The plane test gets its position from a virtual
 * method, which the two subclasses answer from the event. Registration lists the enums before the
 * classes.
 */
#include "BehaviorTree/Conditions/GSOBConditionProperties.h"

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOPropertyHandle.h"
#include "GloamAIReaction.h"
#include "GloamHelpers.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSocketTransforms.h"
#include "UnActor.h"
#include "UnAnimBlackboard.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnProp.h"
#include "UnSkeletalMeshComponent.h"

#include <cstring>

IMPLEMENT_ENUM(SOPropertyEvaluationMode, GloamGame, "SOPEM_Self", "SOPEM_Slaves", "SOPEM_Container")
IMPLEMENT_ENUM(SOChildPropertyEvaluationMode, GloamGame, "SOCPEM_All", "SOCPEM_Any")
IMPLEMENT_ENUM(ETestPosition, GloamGame, "ETP_Front", "ETP_Back")

IMPLEMENT_CLASS(UGSOBConditionPropertyEvaluation) {
  PROPERTY(mPropertyName, CPF_Edit);
  // The constants stand side by side, one per supported type. The type stored in the property
  // found at run time picks the one that is compared, and the others are ignored.
  PROPERTY_BOOL(bBoolValue, CPF_Edit);
  PROPERTY(mIntValue, CPF_Edit);
  PROPERTY(mFloatValue, CPF_Edit);
  PROPERTY(mNameValue, CPF_Edit);
  PROPERTY(mByteValue, CPF_Edit);
  PROPERTY(mEvaluationMode, CPF_Edit);
  PROPERTY(mChildEvaluationMode, CPF_Edit);
  PROPERTY(mChildGroupName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBConditionBlackboardParamEvaluation) {
  PROPERTY(mParamName, CPF_Edit);
  PROPERTY_BOOL(bBoolValue, CPF_Edit);
  // Chooses between two blackboards, the one on the owner's mesh or the one of the event's
  // interactant. If the chosen one is missing, the other is not tried.
  PROPERTY_BOOL(bUseSmartObjectBlackboard, CPF_Edit);
  PROPERTY(mIntValue, CPF_Edit);
  PROPERTY(mFloatValue, CPF_Edit);
  PROPERTY(mNameValue, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBConditionPositionOnPlane) {
  PROPERTY(mTestPosition, CPF_Edit);
  PROPERTY(mPlaneAxis, CPF_Edit);
  PROPERTY(mSocketName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBConditionInteractantPosition) {}
IMPLEMENT_CLASS(UGSOBConditionAIReactionPosition) {}

void RegisterSmartObjectPropertyConditionNatives(FNativePackageContents& P) {
  P.Enum<SOPropertyEvaluationMode>();
  P.Enum<SOChildPropertyEvaluationMode>();
  P.Enum<ETestPosition>();
  P.Class<UGSOBConditionPropertyEvaluation>();
  P.Class<UGSOBConditionBlackboardParamEvaluation>();
  P.Class<UGSOBConditionPositionOnPlane>();
  P.Class<UGSOBConditionInteractantPosition>();
  P.Class<UGSOBConditionAIReactionPosition>();
  P.Class<UGloamAIReaction>();
}

namespace {

// Floats are compared bit for bit: a value that only rounds to the constant is another value.
UBOOL SameFloatBits(FLOAT _A, FLOAT _B) { return memcmp(&_A, &_B, sizeof(FLOAT)) == 0; }

FString QuotedValueName(const TCHAR* _EnumName, BYTE _Value) {
  return FString::Printf(TEXT("\"%s\""), *SOEventEnumValueName(_EnumName, _Value));
}

// An edited name parameter loses its leading and trailing blanks and tabs.
void TrimEditedName(UObject* _Condition, const FPropertyChangedEvent& _Event) {
  // Edits to properties that are not names leave here, so both classes can pass on their edit
  // events unfiltered.
  if (!Cast<UNameProperty>(_Event.Property)) return;
  FName Trimmed;
  ReadTrimmedNameParameter(Trimmed, _Event.Property->GetFName(), _Condition);
}

// Which objects a child mode walks.
UBOOL CombineChildren(const UGSOBConditionPropertyEvaluation& _Condition, const TArray<AActor*>& _Children) {
  // An empty list fails in both modes. Without this line the All loop would run zero times and
  // answer TRUE for an object with no children.
  if (_Children.Num() == 0) return FALSE;
  auto Passes = [&](AActor* _Child) {
    // A null entry fails, and so does an actor without the smart object interface, because
    // TestObject rejects a null object. One such entry makes All fail, while Any moves on to the
    // next.
    return _Child && _Condition.TestObject(InterfaceCast<IGloamSmartObjectInterface>(_Child), _Condition.mChildGroupName);
  };
  // With three children of which only the second passes, Any returns TRUE at the second and does
  // not test the third. All returns FALSE at the first.
  if (_Condition.mChildEvaluationMode == SOCPEM_Any) {
    for (AActor* Child : _Children) {
      if (Passes(Child)) return TRUE;
    }
    return FALSE;
  }
  if (_Condition.mChildEvaluationMode == SOCPEM_All) {
    for (AActor* Child : _Children) {
      if (!Passes(Child)) return FALSE;
    }
    return TRUE;
  }
  // Reached when the stored mode byte is neither of the two known modes.
  return FALSE;
}

}  // namespace

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBConditionPropertyEvaluation::TestObject(IGloamSmartObjectInterface* _Object, FName _GroupName) const {
  // Looks up mPropertyName in the given group and compares it with the constant of the property's
  // own type. An object that lacks the property fails the test, so "missing" and "different" give
  // the same answer.
  FGSOPropertyHandle Handle;
  if (!_Object || !_Object->FindProperty(Handle, mPropertyName, _GroupName)) return FALSE;
  const FGSOPropertyValue* Value = Handle.GetValue();
  switch (Value->GetType()) {
    case GSOPROP_Bool:
      // The flag is turned into 1 or 0 first, so that it can be compared as a number with the
      // stored value.
      return static_cast<const FGSOPropertyBool*>(Value)->Value == (bBoolValue ? 1 : 0);
    case GSOPROP_Byte:
      return static_cast<const FGSOPropertyByte*>(Value)->Value == mByteValue;
    case GSOPROP_Float:
      // By this bitwise rule 0.0 and -0.0 differ, although == would call them equal, and a NaN
      // matches a NaN with the same bits.
      return SameFloatBits(static_cast<const FGSOPropertyFloat*>(Value)->Value, mFloatValue);
    case GSOPROP_Int:
      return static_cast<const FGSOPropertyInt*>(Value)->Value == mIntValue;
    case GSOPROP_Name:
      return static_cast<const FGSOPropertyName*>(Value)->Value == mNameValue;
    default:
      return FALSE;
  }
}

UBOOL UGSOBConditionPropertyEvaluation::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                 IGloamSmartObjectInterface* _SmartObject) {
  if (!_SmartObject) return FALSE;
  switch (mEvaluationMode) {
    case SOPEM_Self:
      // Self mode uses the group worked out from the event. The two child modes look inside the
      // children with mChildGroupName instead, and refuse to run when it is None.
      return TestObject(_SmartObject, GetEffectiveGroup(_Event));
    case SOPEM_Slaves: {
      if (!_SmartObject->IsAMaster() || mChildGroupName.IsNone()) return FALSE;
      TArray<AActor*> Slaves;
      _SmartObject->GetSlaveList(Slaves);
      return CombineChildren(*this, Slaves);
    }
    case SOPEM_Container: {
      // Two groups are in play here: the effective group finds the container data on this object,
      // and mChildGroupName is then used on the contained objects.
      const auto* Container = Cast<UGSOConfigDataContainerInstance>(
          _SmartObject->FindConfigDataType(UGSOConfigDataContainer::StaticClass(), GetEffectiveGroup(_Event)));
      if (!Container || mChildGroupName.IsNone()) return FALSE;
      TArray<AActor*> Contents;
      // Null entries are copied as they are, so an emptied place in the list counts as a failing
      // child.
      for (const FGSOContainedObject& Entry : Container->mObjectList) Contents.AddItem(Entry.mObject);
      return CombineChildren(*this, Contents);
    }
    default:
      return FALSE;
  }
}

FString UGSOBConditionPropertyEvaluation::GetParamsString() {
  // The order is fixed by the format string and is not that of the property list: bool, float,
  // int, name, byte. A new argument needs its place in both the format and the list.
  return FString::Printf(TEXT("\"%s\", %s, %s, \"%s\", %d, %f, %d, \"%s\", %d"), *mPropertyName.ToString(),
                         *QuotedValueName(TEXT("SOPropertyEvaluationMode"), mEvaluationMode),
                         *QuotedValueName(TEXT("SOChildPropertyEvaluationMode"), mChildEvaluationMode), *mChildGroupName.ToString(),
                         bBoolValue ? 1 : 0, (double)mFloatValue, mIntValue, *mNameValue.ToString(), (INT)mByteValue);
}

void UGSOBConditionPropertyEvaluation::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  TrimEditedName(this, PropertyChangedEvent);
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBConditionBlackboardParamEvaluation::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                                        IGloamSmartObjectInterface*) {
  FAnimBlackboard* Blackboard = nullptr;
  if (bUseSmartObjectBlackboard) {
    auto* Owner = Cast<AGloamSmartObject>(_Instance ? _Instance->GetOwnerActor() : nullptr);
    // The event's group: the condition's own group does not choose the mesh.
    auto* Mesh = Owner && _Event ? Cast<USkeletalMeshComponent>(Owner->GetMesh(_Event->mGroupName)) : nullptr;
    if (Mesh) Blackboard = &Mesh->AnimTree.GetInputs();
  } else if (IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event)) {
    Blackboard = Interactant->GetAnimationInputBlackboard();
  }
  if (!Blackboard || mParamName.IsNone()) return FALSE;
  // Entries are stored under a key derived from the parameter name, so the bare name cannot be
  // used for the search.
  const INT Index = Blackboard->FindEntry(GetAnimInputKey(mParamName));
  if (Index == INDEX_NONE) return FALSE;
  const FAnimBlackboardEntry& Entry = Blackboard->GetEntry(Index);
  const void* Data = Blackboard->GetData(Entry.Offset);
  if (!Data) return FALSE;
  switch (Entry.ValueType) {
    case ANIMVALUE_Bool:
      // The size is checked before the raw bytes are read. An entry whose size does not fit its
      // declared type fails the test and is not read through the wrong pointer type.
      return Entry.Size == (INT)sizeof(INT) && *static_cast<const INT*>(Data) == (bBoolValue ? 1 : 0);
    case ANIMVALUE_Int:
      return Entry.Size == (INT)sizeof(INT) && *static_cast<const INT*>(Data) == mIntValue;
    case ANIMVALUE_Float:
      return Entry.Size == (INT)sizeof(FLOAT) && SameFloatBits(*static_cast<const FLOAT*>(Data), mFloatValue);
    case ANIMVALUE_Name:
      return Entry.Size == (INT)sizeof(FName) && *static_cast<const FName*>(Data) == mNameValue;
    default:
      return FALSE;
  }
}

FString UGSOBConditionBlackboardParamEvaluation::GetParamsString() {
  // The blackboard choice comes last and is printed inside quotes, unlike the bool at the front.
  return FString::Printf(TEXT("\"%s\", %d, %f, %d, \"%s\", \"%d\""), *mParamName.ToString(), bBoolValue ? 1 : 0, (double)mFloatValue,
                         mIntValue, *mNameValue.ToString(), bUseSmartObjectBlackboard ? 1 : 0);
}

void UGSOBConditionBlackboardParamEvaluation::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  TrimEditedName(this, PropertyChangedEvent);
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBConditionPositionOnPlane::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                              IGloamSmartObjectInterface* _SmartObject) {
  const FVector Position = GetTestedPosition(_Instance, _Event, _SmartObject);
  UPrimitiveComponent* Mesh = _SmartObject ? _SmartObject->GetMesh(GetEffectiveGroup(_Event)) : nullptr;
  // Exactly (0, 0, 0) is how GetTestedPosition says "no position". The answer is then FALSE for
  // front and for back alike, so the two settings are not strict opposites.
  if (Position.X == 0.f && Position.Y == 0.f && Position.Z == 0.f) return FALSE;
  FVector Location, Scale;
  FRotator Rotation;
  if (!Mesh || !GetSocketWorldTransform(mSocketName, Mesh, Location, Rotation, Scale)) return FALSE;
  // The socket's transform is in world space already: the mesh's own placement is part of it.
  const FScaleRotationTranslationMatrix Plane(Scale, Rotation, Location);
  INT Axis = INDEX_NONE;
  switch (mPlaneAxis) {
    case PLANEAXIS_X: Axis = 0; break;
    case PLANEAXIS_Y: Axis = 1; break;
    case PLANEAXIS_Z: Axis = 2; break;
    default: return FALSE;
  }
  // The dot product gives the signed distance along the chosen axis. With the socket at (10, 0,
  // 0), an X axis of (1, 0, 0) and a position of (15, 3, 0), it is 5, which is in front. Only the
  // sign is used below, so the axis need not have unit length.
  const FLOAT Distance = (Position - Plane.GetOrigin()) | Plane.GetAxis(Axis);
  // A point exactly on the plane counts as behind.
  return mTestPosition == ETP_Front ? Distance > 0.f : Distance <= 0.f;
}

FString UGSOBConditionPositionOnPlane::GetParamsString() { return QuotedValueName(TEXT("ETestPosition"), mTestPosition); }

FVector UGSOBConditionInteractantPosition::GetTestedPosition(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                             IGloamSmartObjectInterface*) {
  // A sender that is not an actor has no place: it reads as none.
  const AActor* Source = _Event ? Cast<AActor>(_Event->mSource) : nullptr;
  return Source ? Source->Location : FVector(0.f, 0.f, 0.f);
}

FVector UGSOBConditionAIReactionPosition::GetTestedPosition(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                            IGloamSmartObjectInterface*) {
  // The kind has to be checked before the cast below, since static_cast does not verify the
  // event's type.
  if (!_Event || _Event->GetEventKind() != SOEVENTKIND_AIReaction) return FVector(0.f, 0.f, 0.f);
  const auto* Reaction = Cast<UGloamAIReaction>(static_cast<FGloamSmartObjectAIReactionSubActionEvent*>(_Event)->mReactionObject);
  return Reaction ? Reaction->mPosition : FVector(0.f, 0.f, 0.f);
}
