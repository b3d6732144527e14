// The conditions that test data rather than events: a smart-object property against a typed
// constant (on the object, its slaves or what its container holds), a key of an animation
// blackboard against a typed constant, and on which side of a socket's plane a position lies.
// Missing objects, properties, keys or sockets are a false answer; nothing is ever created.
#pragma once

#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "UnMath.h"

class UPrimitiveComponent;

// Values of "SOPropertyEvaluationMode".
enum SOPropertyEvaluationMode : BYTE {
  SOPEM_Self = 0,
  SOPEM_Slaves = 1,
  SOPEM_Container = 2,
};
DECLARE_ENUM(SOPropertyEvaluationMode)

// Values of "SOChildPropertyEvaluationMode".
enum SOChildPropertyEvaluationMode : BYTE {
  SOCPEM_All = 0,
  SOCPEM_Any = 1,
};
DECLARE_ENUM(SOChildPropertyEvaluationMode)

// Values of "ETestPosition": the side the plane's axis points to, or the other one.
enum ETestPosition : BYTE {
  ETP_Front = 0,
  ETP_Back = 1,
};
DECLARE_ENUM(ETestPosition)

class UGSOBConditionPropertyEvaluation : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPropertyEvaluation, UGSOBCondition, 0, GloamGame)

public:
  FName mPropertyName;
  // The expected value is the field of the property's kind.
  BITFIELD bBoolValue : 1 = 0;
  INT mIntValue = 0;
  FLOAT mFloatValue = 0.f;
  FName mNameValue;
  BYTE mByteValue = 0;
  BYTE mEvaluationMode = SOPEM_Self;
  BYTE mChildEvaluationMode = SOCPEM_All;
  // Where the slaves' or contained objects' property is looked up; None fails those modes.
  FName mChildGroupName;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;

  // The value test of one object in a group.
  UBOOL TestObject(IGloamSmartObjectInterface* _Object, FName _GroupName) const;
};

class UGSOBConditionBlackboardParamEvaluation : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionBlackboardParamEvaluation, UGSOBCondition, 0, GloamGame)

public:
  FName mParamName;
  BITFIELD bBoolValue : 1 = 0;
  // The blackboard of the object's mesh for the event's group, else the interactant's.
  BITFIELD bUseSmartObjectBlackboard : 1 = 0;
  INT mIntValue = 0;
  FLOAT mFloatValue = 0.f;
  FName mNameValue;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
};

// The plane passes through a socket of the group's mesh, its normal one of the socket's axes
// (scale included). A tested position of exactly (0, 0, 0) stands for none: false.
class UGSOBConditionPositionOnPlane : public UGSOBCondition {
  DECLARE_ABSTRACT_CLASS(UGSOBConditionPositionOnPlane, UGSOBCondition, 0, GloamGame)

public:
  enum : BYTE { PLANEAXIS_X = 1, PLANEAXIS_Y = 2, PLANEAXIS_Z = 4 };

  BYTE mTestPosition = ETP_Front;
  BYTE mPlaneAxis = PLANEAXIS_X;
  FName mSocketName;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
  virtual FVector GetTestedPosition(UGSOBehaviorTreeInstance* /*_Instance*/, FGloamSmartObjectEvent* /*_Event*/,
                                    IGloamSmartObjectInterface* /*_SmartObject*/) {
    return FVector(0.f, 0.f, 0.f);
  }
};

// The event's sender, as an actor.
class UGSOBConditionInteractantPosition : public UGSOBConditionPositionOnPlane {
  DECLARE_CLASS(UGSOBConditionInteractantPosition, UGSOBConditionPositionOnPlane, 0, GloamGame)

public:
  FVector GetTestedPosition(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// Where an NPC's AI reaction takes place.
class UGSOBConditionAIReactionPosition : public UGSOBConditionPositionOnPlane {
  DECLARE_CLASS(UGSOBConditionAIReactionPosition, UGSOBConditionPositionOnPlane, 0, GloamGame)

public:
  FVector GetTestedPosition(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class FNativePackageContents;
void RegisterSmartObjectPropertyConditionNatives(FNativePackageContents& P);
