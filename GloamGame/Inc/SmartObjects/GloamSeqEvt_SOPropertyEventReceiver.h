// Level-script events placed on a smart object: the callback base names the interaction group it
// listens to; a property receiver fires when a value of the smart object changes.
#pragma once

#include "UnSequence.h"
#include "UnVector.h"

class AActor;
class UGSOComponentSystemDescriptor;
struct FGSOPropertyChange;

// Fires the outputs _Outputs (null: every output) of every level-script event of _EventClass among
// _Owner's generated events that listens to _Group; TRUE when one fired.
UBOOL ActivateSmartObjectCallbacks(AActor* _Owner, UClass* _EventClass, FName _Group, AActor* _Instigator,
                                   const TArray<INT>* _Outputs);
// The same for the one output _Output.
UBOOL ActivateSmartObjectCallbacks(AActor* _Owner, UClass* _EventClass, FName _Group, AActor* _Instigator, INT _Output);

// The logic descriptor of the edition definition a smart object is (or was built) from; null for
// anything else. The editor offers its groups to the level-script objects on the object.
const UGSOComponentSystemDescriptor* GetEditionLogicDescriptor(const UObject* _SmartObject);

class UGloamSeqEvt_SmartObjectCallback : public USequenceEvent {
  DECLARE_ABSTRACT_CLASS(UGloamSeqEvt_SmartObjectCallback, USequenceEvent, CLASS_Config, GloamGame)

public:
  FName mGroupName;

  // "mGroupName": "Default", then the groups of the originating smart object's global data.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};

// What a smart object's action nodes tell its level script (the tree instance's NotifyEvent).
class UGloamSeqEvt_SOEventReceiver : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiver, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)
};

class UGloamSeqEvt_SOEventReceiverObjectPickUp : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverObjectPickUp, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)

public:
  // What the loot picked up was worth, set before it fires.
  INT mMonetaryValue = 0;

  UGloamSeqEvt_SOEventReceiverObjectPickUp();
  // The integers of "Monetary value" take the worth.
  void InitializeLinkedVariableValues() override;
};

// Output 0 when the light is lit, 1 when it went out.
class UGloamSeqEvt_SOEventReceiverLightState : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverLightState, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)
};

// Output 0 when the switch is on, 1 when off.
class UGloamSeqEvt_SOEventReceiverSwitchState : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverSwitchState, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)
};

// Output 0 when the peeking starts, 1 when it ends.
class UGloamSeqEvt_SOEventReceiverVoyeur : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverVoyeur, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)
};

// Fired by the behaviour-tree actions that report to the level script; their outputs are the
// script side's.
class UGloamSeqEvt_SOEventReceiverInteractionStatus : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverInteractionStatus, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)
};

class UGloamSeqEvt_SOWaitingForKismetEvent : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOWaitingForKismetEvent, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)
};

class UGloamSeqEvt_SOEventReceiverComboLock : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverComboLock, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)
};

class UGloamSeqEvt_SOEventReceiverRangeUpdate : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverRangeUpdate, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)
};

// The player moved to another slot of a combination lock: the slot, and the direction (+1, -1, or
// 0 as the lock starts).
class UGloamSeqEvt_SOEventReceiverComboLockSlotChange : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverComboLockSlotChange, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)

public:
  INT mSlotIndex = 0;
  INT mDirection = 0;
};

// A slot's state changed. Only the events of the slot set in mSlotIndex fire; they receive the new
// state, the step that moved it and whether the player moved it (0: a level script did).
class UGloamSeqEvt_SOEventReceiverComboLockStateChange : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverComboLockStateChange, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)

public:
  INT mSlotIndex = 0;
  INT mNewState = 0;
  INT mDirection = 0;
  INT mChangedByPlayer = 0;
};

// mPropertyFlags: the variables of "Property Value" are all of one supported kind.
enum : DWORD { GSOPROPEVT_OneVariableType = 0x2 };

class UGloamSeqEvt_SOPropertyEventReceiver : public UGloamSeqEvt_SmartObjectCallback {
  DECLARE_CLASS(UGloamSeqEvt_SOPropertyEventReceiver, UGloamSeqEvt_SmartObjectCallback, CLASS_Config, GloamGame)

public:
  // The smart-object property listened to.
  FName mPropertyName;
  // The value, in the output of its kind: bool; byte and int; float; name (as text); vector.
  BITFIELD bPropertyValue : 1 = 0;
  INT mPropertyIntValue = 0;
  FLOAT mPropertyFloatValue = 0.f;
  FString mPropertyStringValue;
  FVector mPropertyVectorValue;
  DWORD mPropertyFlags = 0;

  UGloamSeqEvt_SOPropertyEventReceiver();

  // The change concerns it: the value of its name, in its group's list, or found through the
  // smart object's own look-up in its group. Fires with the smart object and the change's owner.
  UBOOL MatchPropertyEvent(const FGSOPropertyChange& _Change);
  // Binds each unbound variable link to the property of this class named after its first
  // variable's class: Prefix_Kind to KindData. A link that finds none is tried again next time.
  void BindVariableLinks();
  // Sets GSOPROPEVT_OneVariableType when every variable of "Property Value" is of one kind the
  // receiver can fill (bool, int, float, string, vector); clears it otherwise.
  void CheckLinkedVariableTypes();
  // The data system's offer of a change.
  virtual void OfferPropertyChange(const FGSOPropertyChange& _Change) { MatchPropertyEvent(_Change); }
  // The property's current value goes to the output of its kind and its variables.
  void InitializeLinkedVariableValues() override;
  // Warns of a "Property Value" output with no variables, or with variables of several kinds.
  void CheckForErrors() override;
};

class UGloamSeqEvt_MedallionSucceeded : public UGloamSeqEvt_SOPropertyEventReceiver {
  DECLARE_CLASS(UGloamSeqEvt_MedallionSucceeded, UGloamSeqEvt_SOPropertyEventReceiver, CLASS_Config, GloamGame)
};

class UGloamSeqEvt_SOHandWheelProgressEvent : public UGloamSeqEvt_SOPropertyEventReceiver {
  DECLARE_CLASS(UGloamSeqEvt_SOHandWheelProgressEvent, UGloamSeqEvt_SOPropertyEventReceiver, CLASS_Config, GloamGame)
};

class UGloamSeqEvt_SOEventReceiverComboLockSuccess : public UGloamSeqEvt_SOPropertyEventReceiver {
  DECLARE_CLASS(UGloamSeqEvt_SOEventReceiverComboLockSuccess, UGloamSeqEvt_SOPropertyEventReceiver, CLASS_Config, GloamGame)
};
