// The suspicious situation: every disturbance of severity 1 that a calm or suspicious NPC perceives
// gets one investigation (a context and a "Suspicious Investigation HSM") that gathers the NPCs
// assigned to it and runs their exchange of barks. The template collects investigations from the
// STAGE's disturbance news and hands them all to the instance it starts; the instance routes the
// NPCs' news and bark events to them and ends when the last one has finished.
#pragma once

#include "GloamAISTAGE.h"

class FGameStateMachine;
class FSuspiciousBarkEvent;
class FSuspiciousBarkFinishedEvent;
struct FSuspiciousInvestigationContext;

// One open investigation; both halves are the record's own.
struct FGloamSuspiciousInvestigation {
  FSuspiciousInvestigationContext* mContext = nullptr;
  FGameStateMachine* mMachine = nullptr;
  bool operator==(const FGloamSuspiciousInvestigation& _Other) const {
    return mContext == _Other.mContext && mMachine == _Other.mMachine;
  }
};

class UGloamAISTAGESituationSuspiciousRefactor : public UGloamAISTAGESituation {
  DECLARE_CLASS(UGloamAISTAGESituationSuspiciousRefactor, UGloamAISTAGESituation, 0, GloamGame)

public:
  // The bus message of a new investigation: (situation, disturbance, pawn).
  static constexpr INT BROADCAST_SuspiciousInvestigation = 0x020D0001;
  static constexpr INT StateMemoryBytes = 1024;
  // Bit of the AI manager's state word while a suspicious situation runs.
  static constexpr DWORD ManagerStateSuspicious = 1u << 2;

  UGloamAISTAGESituationSuspiciousRefactor() { mKind = KIND_Suspicious; }

  // In creation order.
  NOT_REFLECTED TArray<FGloamSuspiciousInvestigation> mInvestigations;
  // Made at Start and re-used for every dispatch.
  NOT_REFLECTED FSuspiciousBarkEvent* mBarkEvent = nullptr;
  NOT_REFLECTED FSuspiciousBarkFinishedEvent* mBarkFinishedEvent = nullptr;
  INT mSituationId = 0;

  // -- Situation ------------------------------------------------------------------------------------
  UBOOL ShouldStart(UObject* _Event, APawn* _Pawn) override;
  // Hands every investigation and participant over; the template keeps none of them.
  UGloamAISTAGESituation* CreateInstance() override;
  void Start() override;
  UBOOL Update(FLOAT _DeltaTime) override;
  void Reset() override;
  UBOOL OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE _EventKind, APawn* _Pawn, UBOOL _bFlag) override;
  void OnNPCUnregistered(APawn* _Pawn) override;
  void OnContainerChanged(BYTE _From, BYTE _To, APawn* _Pawn) override;
  void OnNPCStateChanged(APawn* _Pawn, BYTE _OldState, BYTE _NewState) override;
  void OnKnowledgeChanged(APawn* _Pawn, UGloamAITypedKnowledge* _Knowledge) override;
  void DisplayDebug(UCanvas* _Canvas, FLOAT& _Position, FLOAT _LineSize) override;
  INT CanPlayBark(const FGloamBarkParams& _Params, APawn* _Pawn) override;
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) override;
  SCRIPT_NATIVE(void, OnPlanEnded, (INT _A, INT _B))

  // -- Object ---------------------------------------------------------------------------------------
  void Serialize(FArchive& _Ar) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
  void BeginDestroy() override;

  // -- Investigations --------------------------------------------------------------------------------
  UBOOL CreateInvestigation(UGloamAIDisturbance* _Disturbance, AGloamPawn_NPC* _Pawn);
  UBOOL AssignToInvestigation(AGloamPawn_NPC* _Pawn);

private:
  void DestroyInvestigation(FGloamSuspiciousInvestigation& _Investigation);
  void DispatchBarkFinished(UGloamBarkRequestBase* _Request);
};
