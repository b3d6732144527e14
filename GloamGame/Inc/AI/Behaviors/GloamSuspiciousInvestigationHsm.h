// The group machine of one suspicious investigation ("Suspicious Investigation HSM"): its context
// (the disturbance, the investigators, the leader), the operations the suspicious situation calls
// as NPCs join, leave or change, and the states of the exchange: recruit a leader, call out,
// answer, order, acknowledge, end. Each step is a bark that must finish before the next.
#pragma once

#include "Behaviors/GloamBehaviorHsm.h"
#include "GloamBarkParams.h"
#include "UnArray.h"

class AGloamPawn_NPC;
class UGloamAIDisturbance;
class UGloamAISTAGESituationSuspiciousRefactor;
class UGloamAITypedKnowledge;
class UGloamBarkRequestBase;

inline constexpr const TCHAR* GLOAM_SuspiciousInvestigationMachineName = TEXT("Suspicious Investigation HSM");
inline constexpr const TCHAR* GLOAM_SuspiciousInvestigationCategory = TEXT("SuspiciousInv");

// The situation's two events. The bark event (value 3) is answered by no state here.
class FSuspiciousBarkEvent final : public TGameStateEvent<FSuspiciousBarkEvent> {
public:
  DWORD mWord = 0;
  UObject* mFirst = nullptr;
  UObject* mSecond = nullptr;
  INT mValue = 3;
};
class FSuspiciousBarkFinishedEvent final : public TGameStateEvent<FSuspiciousBarkFinishedEvent> {
public:
  DWORD mWord = 0;
  UGloamBarkRequestBase* mRequest = nullptr;
};

struct FSuspiciousInvestigationContext : public FHsmContext {
  enum : INT { STEP_Recruit = 0, STEP_CallOut = 1, STEP_Answer = 2, STEP_Order = 3, STEP_Acknowledge = 4, STEP_End = 5, STEP_Aborted = 6 };
  // The NPC's investigation role byte.
  enum : BYTE { ROLE_None = 0, ROLE_Leader = 1, ROLE_Follower = 2 };
  // The call-out of the leader and the order that ends its turn.
  static constexpr BYTE CallOutFeedback = 3;
  static constexpr BYTE OrderFeedback = 6;
  // The NPC kind that speaks first among the followers and needs no answer.
  static constexpr BYTE SpeakerKind = 6;

  INT bFinished = 0;
  INT Step = STEP_Recruit;
  INT DisturbanceId = 0;
  INT DisturbanceType = 0;
  UGloamAISTAGESituationSuspiciousRefactor* Situation = nullptr;
  AGloamPawn_NPC* Leader = nullptr;
  TArray<AGloamPawn_NPC*> Investigators;
  FGloamBarkParams LastBarkParams;

  static const void* StaticContextKind() {
    static const char Kind = 0;
    return &Kind;
  }
  const void* GetContextKind() const override { return StaticContextKind(); }
  UBOOL IsContextKind(const void* _Kind) const override { return _Kind == StaticContextKind(); }
  ~FSuspiciousInvestigationContext() override { Investigators.Empty(); }

  void Init(const UGloamAIDisturbance* _Disturbance, AGloamPawn_NPC* _NPC);
  void AddInvestigator(AGloamPawn_NPC* _NPC);
  // With _bForget an NPC not above suspicion clears its area and, on this disturbance, marks it
  // investigated.
  void RemoveInvestigator(AGloamPawn_NPC* _NPC, UBOOL _bForget);
  void ReleaseAll(UBOOL _bKeepKnowledge);
  void OnInvestigatorKnowledge(AGloamPawn_NPC* _NPC, UGloamAITypedKnowledge* _Knowledge);
  void OnInvestigatorStateChanged(INT _Value, AGloamPawn_NPC* _NPC);
  void OnInvestigatorLeft(AGloamPawn_NPC* _NPC) { RemoveInvestigator(_NPC, FALSE); }
  UBOOL OnInvestigationAssigned(const UGloamAIDisturbance* _Disturbance, INT _Value, AGloamPawn_NPC* _NPC);
  // Who speaks the step's bark (its bark already started); none when nobody could.
  AGloamPawn_NPC* FindSpeaker(const FGloamBarkParams& _Params);
  void AddReferencedObjects(TArray<UObject*>& _Objects) const;

  // Whether the NPC's "SuspiciousDisturbance" is this investigation's (same id, and same type
  // when _bSameType).
  UBOOL IsAssignedHere(const AGloamPawn_NPC* _NPC, UBOOL _bSameType) const;
  // Leader selection of the recruit step; none when no candidate.
  AGloamPawn_NPC* ChooseLeader() const;
};

// -- The states ------------------------------------------------------------------------------------

// Answers only the bark-finished event, through OnStepBark.
class FSuspiciousState : public FBehaviorHsmState {
public:
  using FBehaviorHsmState::FBehaviorHsmState;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  virtual INT OnStepBark(UGloamBarkRequestBase* /*_Request*/) { return 0; }
  FSuspiciousInvestigationContext* Ctx() const { return static_cast<FSuspiciousInvestigationContext*>(GetContext()); }
};

class SuspiciousRootState : public FSuspiciousState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FSuspiciousState::FSuspiciousState;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override;
};

class SuspiciousRecruitState : public FSuspiciousState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  static constexpr FLOAT WaitSeconds = 0.5f;
  using FSuspiciousState::FSuspiciousState;
  void OnEnter() override { WaitTimer = WaitSeconds; }
  void Update(FLOAT _DeltaTime) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override;
  FLOAT WaitTimer = WaitSeconds;
};

class SuspiciousCallOutState : public FSuspiciousState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FSuspiciousState::FSuspiciousState;
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  INT OnStepBark(UGloamBarkRequestBase* _Request) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override;
  AGloamPawn_NPC* Speaker = nullptr;
  FGloamBarkParams Params;
};

// The answer and the acknowledgement: another NPC repeats the last bark within half a second.
class FSuspiciousReplyState : public FSuspiciousState {
public:
  static constexpr FLOAT AnswerSeconds = 0.5f;
  using FSuspiciousState::FSuspiciousState;
  void Update(FLOAT _DeltaTime) override;
  AGloamPawn_NPC* Speaker = nullptr;
  FGloamBarkParams Params;
  FLOAT AnswerTimer = 0.f;

protected:
  // Gets ready to reply; FALSE when there are too few to reply.
  UBOOL Prepare();
  virtual INT NextStep() const = 0;
};

class SuspiciousAnswerState : public FSuspiciousReplyState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FSuspiciousReplyState::FSuspiciousReplyState;
  void OnEnter() override;
  void AppendDebugLines(TArray<FString>& _Lines) const override;

protected:
  INT NextStep() const override { return FSuspiciousInvestigationContext::STEP_Order; }
};

class SuspiciousOrderState : public FSuspiciousState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FSuspiciousState::FSuspiciousState;
  void OnEnter() override;
  void OnExit() override { OrderingLeader = nullptr; }
  INT OnStepBark(UGloamBarkRequestBase* _Request) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override;
  AGloamPawn_NPC* OrderingLeader = nullptr;
};

class SuspiciousAcknowledgeState : public FSuspiciousReplyState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FSuspiciousReplyState::FSuspiciousReplyState;
  void OnEnter() override;
  void AppendDebugLines(TArray<FString>& _Lines) const override;

protected:
  INT NextStep() const override { return FSuspiciousInvestigationContext::STEP_End; }
};

class SuspiciousEndState : public FSuspiciousState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FSuspiciousState::FSuspiciousState;
  void Update(FLOAT _DeltaTime) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override;
};
