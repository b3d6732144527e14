// The challenge's state machine: a three-second countdown with input locked, the start, then
// waiting for loot and open loot chains in turn until the challenge ends. The three types share the
// structure and differ in a few states. The machine's user pointer is the challenge's context.
#pragma once

#include "GameStateMachineBase.h"

class AGSOPickUpObject;
class FGloamChallengeModeContext;
class FGloamChallengeModeGhostContext;
class UBroadcastFunctorReceiver;
struct FBroadcastMessage;

// The factory of the type's root state.
FGameStateFactory GetChallengeRootFactory(BYTE _ChallengeType);


class FGloamChallengeState : public FGameState {
public:
  FGloamChallengeState(FGameStateMachine& _Machine);
  ~FGloamChallengeState() override;

  void OnEnter() override { Subscribe(); }
  // The leave handling, unless the challenge was aborted (reasons 6 and 7); the receiver goes.
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  virtual void OnLeave() {}
  virtual void OnMessage(const FBroadcastMessage& /*_Message*/) {}
  virtual void CountLootItem(UObject* /*_Item*/) {}

  FGloamChallengeModeContext* GetContext() const { return mContext; }

protected:
  // The state's own transitions, after the common one.
  virtual void CheckOwnTransition(FGameStateTransition& /*_Out*/) {}
  void Subscribe();
  void Unsubscribe();

  FGloamChallengeModeContext* mContext = nullptr;
  UBroadcastFunctorReceiver* mReceiver = nullptr;
};
