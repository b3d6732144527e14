// The quest giver's presence while nobody talks to it: it turns its head to the hero who comes
// near and stands in front of it, and utters idle barks at random intervals. It also speaks the
// barks of the bark system and passes bark notifications and menu messages to the machine of the
// interaction in progress.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GameStateMachineBase.h"
#include "GloamBarkParams.h"
#include "GloamSmartObject.h"
#include "UIMenuMessageReceiver.h"
#include "Data/GSOValidationMessage.h"

class UGloamAnimNodeHIKLookAt;
class UGloamNPCFaceFXComponent;
class UGloamSkeletalMeshComponent;
class UGSOConfigDataGiverBaseInstance;

// A bark request started or ended, for the interaction's machine (root state first).
class FGloamBarkEvent : public TGameStateEvent<FGloamBarkEvent> {
public:
  explicit FGloamBarkEvent(UGloamAIBarkRequest* _Request) : TGameStateEvent(0), mRequest(_Request) {}

  UGloamAIBarkRequest* mRequest;
};

// The head's aim on the hero: his head bone, raised to the eyes.
inline const FVector GSOQuestGiverLookAtOffset(11.8156f, 0.f, 6.17908f);

class AGSOQuestGiver;

// What a giver interaction is started and stopped with.
struct FGloamGiverContext {
  AGSOQuestGiver* mQuestGiver = nullptr;
  // The quest giver as its message receiver; null without one.
  BroadcastReceiver* mReceiver = nullptr;
};

// The object that runs a quest giver's interaction; the script class assigned to the giver says
// what starting and stopping do.
class UGloamGiverInteraction : public UObject {
  DECLARE_CLASS(UGloamGiverInteraction, UObject, 0, GloamGame)

public:
  // The giver whose menu is open; null otherwise.
  AGSOQuestGiver* mMenuGiver = nullptr;
  virtual void StartInteraction(const FGloamGiverContext& _Context, INT _Value);
  virtual void StopInteraction(const FGloamGiverContext& _Context);
};

class AGSOQuestGiver : public AGloamSmartObject,
                       public IGloamBarkRequesterInterface,
                       public IGloamBarkListenerInterface,
                       public BroadcastReceiver {
  DECLARE_CLASS(AGSOQuestGiver, AGloamSmartObject, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED FGameStateMachine* mActiveInteraction = nullptr;
  UGloamNPCFaceFXComponent* mFaceFXComponent = nullptr;
  UGloamSkeletalMeshComponent* mMesh = nullptr;
  UGloamBarkVoice* mBarkVoice = nullptr;
  UGSOConfigDataGiverBaseInstance* mConfig = nullptr;
  UGloamAIBarkRequest* mPendingBark = nullptr;
  // The look-at node was last given the hero as its target.
  BITFIELD mLookingAtHero : 1 = 0;
  FLOAT mBarkTimer = 0.f;

  void SetupGiverComponents();
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // What the smart object's tick is followed by each frame: the look at the hero and idle barks.
  void UpdatePresence(FLOAT _DeltaTime);
  UGloamAnimNodeHIKLookAt* GetLookAtNode() const;
  UBOOL IsRelevantForUpdate() override;
  UBOOL HasGiverConfigFlag() const;
  UBOOL CanIdleBark() const;
  void ResetBarkTimer();
  // The quest-giver interaction sets its machine when it starts and clears it when it ends.
  void SetActiveInteraction(FGameStateMachine* _Machine);
  // The submitted request, or null when it could not be made, was refused or has already ended.
  UGloamAIBarkRequest* PlayGiverBark(const FGloamBarkParams& _Params);

  // -- Smart-object start of play ------------------------------------------------------------------
  void OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) override;

  // -- Its giver configuration and interaction -----------------------------------------------------
  // Assigned by the giver's script data.
  UGloamGiverInteraction* GiverInteraction = nullptr;
  // The smart object's rules, then: a giver needs a giver configuration-data instance.
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  // Its giver instances of the configuration data of that class (any class when null), each once;
  // configuration data without an instance class stand for themselves unless _bInstancesOnly.
  // Once in play with a valid construction, from its system component's lists; else from its
  // definition's and its own.
  void CollectGiverInstances(UClass* _ConfigClass, TArray<UGSOConfigDataGiverBaseInstance*>& _OutInstances,
                             UBOOL _bInstancesOnly);
  // Starts (with the value 0) or stops its giver interaction.
  void SetGiverInteractionActive(UBOOL _bActive);
  // The conversation (or a cinematic in it) may be skipped: while it runs, not while one of its
  // menus is open.
  UBOOL CanSkip() const { return mActiveInteraction && !mbMenuPresent ? TRUE : FALSE; }
  // A menu of the giver opens (TRUE) or closes: its interaction gets the giver, or loses it.
  void SetMenuPresence(UBOOL _bPresent);
  BITFIELD mbMenuPresent : 1 = 0;
  FGloamGiverContext MakeGiverContext();
  // An interaction never outlives the components: it is stopped after the smart object's clear-out.
  void ClearComponents() override;

  // -- IGloamBarkRequesterInterface ----------------------------------------------------------------
  UObject* GetBarkRequesterObject() override { return this; }
  UBOOL IsBarkingAllowed() override { return TRUE; }
  UBOOL PlayBark(UGloamBarkRequestBase* _Request) override;
  void StopBark() override;
  UGloamBarkVoice* GetBarkVoice() override { return mBarkVoice; }
  UBOOL PlayBarkFaceFX(UFaceFXAnimSet* _AnimSet, const FString& _AnimName, UGloamBarkRequestBase* _Request) override;
  void StopBarkFaceFX() override;
  void StopFaceFXAnim() override;

  // -- IGloamBarkListenerInterface -----------------------------------------------------------------
  void OnBarkRequestStarted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override { OnBarkRequestEnded(_Request); }
  void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) override { OnBarkRequestEnded(_Request); }
  // The pending idle bark is forgotten; the interaction hears of the end. Answers its machine.
  INT OnBarkRequestEnded(UGloamBarkRequestBase* _Request);

  // -- BroadcastReceiver ---------------------------------------------------------------------------
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

private:
  UActorComponent* FindGiverComponent(FName _Name) const;
  void ReleaseLookAt(UGloamAnimNodeHIKLookAt* _Node);
  INT DispatchBarkEvent(UObject* _Request);
};
