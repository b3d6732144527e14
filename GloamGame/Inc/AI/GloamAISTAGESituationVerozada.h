// The AI's part in a verozada: when one starts the main NPC, and the NPCs standing around it, get
// their start overrides from the verozada's reaction record; when it ends for the main NPC the
// closing override carries the record's amount and the situation finishes. One runs at a time (the
// STAGE's verozada-free bit).
#pragma once

#include "GloamAISTAGE.h"

class UGloamVerozadaComponent;
class UGloamVerozadaListener;
struct FGloamVerozadaSTAGEReaction;

class UGloamAISTAGESituationVerozada : public UGloamAISTAGESituation {
  DECLARE_CLASS(UGloamAISTAGESituationVerozada, UGloamAISTAGESituation, 0, GloamGame)

public:
  enum : DWORD { ENDFLAG_Handled = 1u << 1 };

  AGloamPawn_NPC* mMainNPC = nullptr;
  DWORD mEndFlags = 0;
  UGloamVerozadaListener* mListener = nullptr;

  // -- Situation ------------------------------------------------------------------------------------
  UBOOL ShouldStart(UObject* _Event, APawn* _Pawn) override;
  void Initialize(UGloamAISTAGE* _Stage) override;
  UGloamAISTAGESituation* CreateInstance() override;
  void Start() override;
  UBOOL Update(FLOAT _DeltaTime) override;
  void Reset() override;
  void DisplayDebug(UCanvas* _Canvas, FLOAT& _Position, FLOAT _LineSize) override;
  void Stop() override;
  INT CanPlayBark(const FGloamBarkParams& /*_Params*/, APawn* /*_Pawn*/) override { return 0; }

  // -- The verozada manager's news, through mListener --------------------------------------------------
  SCRIPT_NATIVE(void, OnVerozadaStarted, (UObject * _Verozada))
  SCRIPT_NATIVE(void, OnVerozadaEnded, (UObject * _Verozada))
  SCRIPT_NATIVE(void, OnVerozadaEndingForPawn, (UObject * _Verozada, APawn* _Pawn))

private:
  void SendStartReactions(const FGloamVerozadaSTAGEReaction& _Record);
  void RunEnding(UGloamVerozadaComponent* _Verozada);
  void UnregisterListener();
};
