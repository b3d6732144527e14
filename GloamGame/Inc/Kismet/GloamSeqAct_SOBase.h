// The level-script actions on smart objects. Each acts on the smart objects of its "Target" link,
// in one interaction group of each (mGroupName), once every target has finished its start of play.
#pragma once

#include "GloamSmartObjectInterface.h"
#include "UnSequence.h"

class AActor;
class AGloamSmartObject;
class UGloamSmartObjectResultListener;
class UGSOConfigDataComboLockInstance;
class UGSOConfigDataComboLockSlotInstance;
class UGSOInteractionSlotTicket;
struct FGloamSORequestResult;

class UGloamSeqAct_SOBase : public USequenceAction, public IGloamSmartObjectInitializationListener {
  DECLARE_ABSTRACT_CLASS(UGloamSeqAct_SOBase, USequenceAction, CLASS_Config, GloamGame)

public:
  // None and "Default" address the default group.
  FName mGroupName;
  // Targets whose start of play the action still waits for.
  TArray<AActor*> mPendingTargets;

  UGloamSeqAct_SOBase();

  // Targets still starting are waited for: each tells the action once it has started.
  void Activated() override;
  void OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) override;
  // "mGroupName": "Default", then the global data's groups, when every target is of one class.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;

  // The targets that can be acted on now; none while any is still awaited.
  void GetUsableTargets(TArray<TScriptInterface<IGloamSmartObjectInterface>>& _OutTargets) const;
  // At least one target, all of the first one's class; _OutFirstTarget is that one (null otherwise).
  UBOOL AllTargetsShareClass(UObject*& _OutFirstTarget) const;

  // Whether an actor has begun play (or is static), and whether its start of play is over: the
  // engine's initialisation and, for a smart object, its own.
  static UBOOL IsActorReadyForPlay(const AActor* _Actor);
  static UBOOL IsActorInitialized(const AActor* _Actor);

protected:
  // Drops the awaited targets that have started meanwhile (their start may have told its listeners
  // before the action asked to be one); TRUE while any is still awaited.
  UBOOL IsWaitingForTargets();
  // The global data of the first target's definition for the group (null when the targets differ
  // in class or it has none).
  class UGSOConfigDataGlobal* FindFirstTargetGlobal(FName _Group) const;
};

class UGloamSeqAct_SORequestState : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SORequestState, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  FName mStateName;

  UBOOL UpdateOp(FLOAT DeltaTime) override;
  // "mStateName": the states of the group's global data, after the base's choices.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};

// Output 0: cancelled; 1: nothing to cancel, or refused.
class UGloamSeqAct_SORequestCancel : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SORequestCancel, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  UGloamSeqAct_SORequestCancel();
  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

// Output 0: requested (with bWaitForResult: completed); 1: refused (or, waiting, failed).
class UGloamSeqAct_SORequestAction : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SORequestAction, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  FName mActionId;
  BITFIELD bWaitForResult : 1 = 0;
  BITFIELD bResultReceived : 1 = 0;
  BITFIELD bRequestSent : 1 = 0;
  // A waited-for interaction failed: the action ends through output 1.
  BITFIELD bResultFailed : 1 = 0;
  UGloamSmartObjectResultListener* mResultListener = nullptr;
  // The tickets of its requests still running (also in the game's level-script registry).
  TArray<UGSOInteractionSlotTicket*> mTickets;

  UGloamSeqAct_SORequestAction();

  UBOOL UpdateOp(FLOAT DeltaTime) override;
  void DeActivated() override;
  // "mActionId": the level-script actions of the group's global data, after the base's choices.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;

  // What the result listener's delegates reach.
  SCRIPT_NATIVE(void, OnInteractionFailed, (AActor * _SmartObject, FGloamSORequestResult _Result))
  SCRIPT_NATIVE(void, OnInteractionCompleted, (AActor * _SmartObject, FGloamSORequestResult _Result))
  virtual void ForwardInteractionResult(const FGloamSORequestResult& _Result);
  virtual void OnInteractionResult(const FGloamSORequestResult& _Result);

private:
  // The request of one target; FALSE when it was refused (output 1 is then set).
  UBOOL SendRequest(const TScriptInterface<IGloamSmartObjectInterface>& _Target);
  // The ticket's registry entry goes, its slot is given back and the listener leaves its object.
  void ReleaseTicket(UGSOInteractionSlotTicket* _Ticket);
};

class UGloamSeqAct_SOSetInteractibility : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SOSetInteractibility, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  BITFIELD bInteractible : 1 = 0;

  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

// Sets one boolean property of the targets' group to a new value; the subclasses name it.
class UGloamSeqAct_SODialSymbolFound : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SODialSymbolFound, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

class UGloamSeqAct_SOMedallionSymbolFound : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SOMedallionSymbolFound, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  // 0 to 3: the symbol's property "mMedallionSymbol<N+1>Found".
  INT mSymbolIndex = 0;

  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

class UGloamSeqAct_SOComboLockOverride : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SOComboLockOverride, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  BITFIELD bOverrideActive : 1 = 0;

  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

// The combination-lock slot actions: the slot at mSlotIndex of the group's lock.
class UGloamSeqAct_SOComboLockSetState : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SOComboLockSetState, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  INT mState = 0;
  INT mSlotIndex = 0;
  // The state the slot took.
  INT mNewState = 0;

  UGloamSeqAct_SOComboLockSetState();
  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

class UGloamSeqAct_SOComboLockIncState : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SOComboLockIncState, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  INT mIncrement = 0;
  INT mSlotIndex = 0;
  INT mNewState = 0;

  UGloamSeqAct_SOComboLockIncState();
  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

class UGloamSeqAct_SOComboLockGetState : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SOComboLockGetState, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  INT mSlotIndex = 0;
  // The slot's state, read.
  INT mState = 0;

  UGloamSeqAct_SOComboLockGetState();
  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

class UGloamSeqAct_SOSimulatePickUp : public UGloamSeqAct_SOBase {
  DECLARE_CLASS(UGloamSeqAct_SOSimulatePickUp, UGloamSeqAct_SOBase, CLASS_Config, GloamGame)

public:
  // The interactant that picks the targets up.
  UObject* mInteractant = nullptr;

  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

// The slot of a combination lock at that index: among the object's slot configuration data, the
// one of the lock's slot group at the index; null for an index outside the lock's slot count.
UGSOConfigDataComboLockSlotInstance* FindComboLockSlot(INT _Index, AGloamSmartObject* _SmartObject,
                                                       UGSOConfigDataComboLockInstance* _ConfigData);
// A slot's state moved by _Delta within _Min.._Max, wrapping round with _bWrap.
INT StepComboState(INT _Value, INT _Delta, INT _Min, INT _Max, UBOOL _bWrap);
