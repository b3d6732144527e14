// The actions that write data: a property of the object, of its slaves or of what its container
// holds (set, or add to and subtract from a number), whether those objects can be interacted with,
// and one typed parameter of an animation blackboard. Each does its work as it starts and
// completes at once.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "UnString.h"
#include "UnVector.h"

class AActor;
class FAnimBlackboard;
struct FGSOPropertyHandle;

// Values of "SOPropertyMode": who receives the write.
enum SOPropertyMode : BYTE {
  SOPM_Self = 0,
  SOPM_Slaves = 1,
  SOPM_SelfAndSlaves = 2,
  SOPM_Contained = 3,
  SOPM_SelfAndContained = 4,
};
DECLARE_ENUM(SOPropertyMode)

// Values of "SOOperation".
enum SOOperation : BYTE {
  SOOP_Add = 0,
  SOOP_Subtract = 1,
};
DECLARE_ENUM(SOOperation)

// Writes the value of the property's kind. "mIsInteractible" of a smart object is its
// interactivity, not a raw value: it goes through the object's interactivity layer 0.
class UGSOBActionSetProperty : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetProperty, UGSOBActionNode, 0, GloamGame)

public:
  FName mPropertyName;
  BYTE mPropertyMode = SOPM_Self;
  BYTE mByteValue = 0;
  // The group of the slaves' and contained objects' property; None leaves them out.
  FName mTargetGroup;
  BITFIELD mBoolValue : 1 = 0;
  INT mIntValue = 0;
  FLOAT mFloatValue = 0.f;
  FName mNameValue;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;

  virtual void ApplyPropertyValue(FGSOPropertyHandle& _Handle, AActor* _Receiver, FName _GroupName);
};

// Adds the value of the property's kind to a byte (kept to 8 bits), float or int property, or
// subtracts it; bools and names are left alone.
class UGSOBActionUpdatePropertyValue : public UGSOBActionSetProperty {
  DECLARE_CLASS(UGSOBActionUpdatePropertyValue, UGSOBActionSetProperty, 0, GloamGame)

public:
  BYTE mOperation = SOOP_Add;

  void GetDescription(FString& _OutText) const override;
  void ApplyPropertyValue(FGSOPropertyHandle& _Handle, AActor* _Receiver, FName _GroupName) override;
};

class UGSOBActionSetIsInteractible : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetIsInteractible, UGSOBActionNode, 0, GloamGame)

public:
  BYTE mPropertyMode = SOPM_Self;
  BITFIELD mInteractible : 1 = 0;
  FName mTargetGroup;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// The blackboard is the animation input of the object's mesh for the action's group, or the
// event interactant's.
class UGSOBActionSetBlackBoardParameterValue : public UGSOBActionNode {
  DECLARE_ABSTRACT_CLASS(UGSOBActionSetBlackBoardParameterValue, UGSOBActionNode, 0, GloamGame)

public:
  FName mParameterName;
  BITFIELD mUseObjectMesh : 1 = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;

  virtual void SetParameterValue(FAnimBlackboard& /*_Blackboard*/)
      PURE_VIRTUAL_SEVERITY(GSOBActionSetBlackBoardParameterValue::SetParameterValue, PVS_Error, )
};

class UGSOBActionSetBlackBoardParameterValue_Bool : public UGSOBActionSetBlackBoardParameterValue {
  DECLARE_CLASS(UGSOBActionSetBlackBoardParameterValue_Bool, UGSOBActionSetBlackBoardParameterValue, 0, GloamGame)

public:
  BITFIELD mValue : 1 = 0;

  void SetParameterValue(FAnimBlackboard& _Blackboard) override;
};

class UGSOBActionSetBlackBoardParameterValue_Float : public UGSOBActionSetBlackBoardParameterValue {
  DECLARE_CLASS(UGSOBActionSetBlackBoardParameterValue_Float, UGSOBActionSetBlackBoardParameterValue, 0, GloamGame)

public:
  FLOAT mValue = 0.f;

  void SetParameterValue(FAnimBlackboard& _Blackboard) override;
};

class UGSOBActionSetBlackBoardParameterValue_Int : public UGSOBActionSetBlackBoardParameterValue {
  DECLARE_CLASS(UGSOBActionSetBlackBoardParameterValue_Int, UGSOBActionSetBlackBoardParameterValue, 0, GloamGame)

public:
  INT mValue = 0;

  void SetParameterValue(FAnimBlackboard& _Blackboard) override;
};

class UGSOBActionSetBlackBoardParameterValue_Name : public UGSOBActionSetBlackBoardParameterValue {
  DECLARE_CLASS(UGSOBActionSetBlackBoardParameterValue_Name, UGSOBActionSetBlackBoardParameterValue, 0, GloamGame)

public:
  FName mValue;

  void SetParameterValue(FAnimBlackboard& _Blackboard) override;
};

class UGSOBActionSetBlackBoardParameterValue_Vector2D : public UGSOBActionSetBlackBoardParameterValue {
  DECLARE_CLASS(UGSOBActionSetBlackBoardParameterValue_Vector2D, UGSOBActionSetBlackBoardParameterValue, 0, GloamGame)

public:
  FVector2D mValue = FVector2D(0.f, 0.f);

  void SetParameterValue(FAnimBlackboard& _Blackboard) override;
};

class FNativePackageContents;
void RegisterSmartObjectPropertyActionNatives(FNativePackageContents& P);
