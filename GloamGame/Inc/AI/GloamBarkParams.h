// Bark parameters and the AI bark request they make. Callers describe the situation in the
// parameter record; creating the request packs it into a context key and lets the speaker's voice
// pick the most detailed level it owns a line for.
#pragma once

#include "GloamBarkManager.h"

class AGloamPawn_NPC;
class UGloamAIBarkRequest;

// Nine words, always copied whole. A fresh record is all zero but ExtraFlag (2).
struct FGloamBarkParams {
  INT ContextKey = 0;
  BYTE FeedbackType = 0;
  BYTE SpeakerState = 0;
  BYTE ReactionCategory = 0;
  BYTE Type1Value = 0;
  BYTE Type11Value = 0;
  BYTE Type7Value = 0;
  BYTE Type13Value = 0;
  BYTE Type14Value = 0;
  BYTE Type15Value = 0;
  BYTE SourceKind = 0;
  BYTE SourceRelation = 0;
  BYTE Type12Value = 0;
  // 1: the speaker opens an exchange; 2: it answers another NPC's bark.
  BYTE ExchangeRole = 0;
  BYTE Type2Value = 0;
  BYTE Type4Value = 0;
  BYTE VariantFlag = 0;
  BYTE ExtraFlag = 2;
  BYTE Type22Value = 0;
  BYTE AlertPhase = 0;
  BYTE ScriptedA = 0;
  BYTE ScriptedB = 0;
  BYTE ScriptedC = 0;
  BYTE ScriptedD = 0;
  BYTE ScriptedE = 0;
  BYTE ScriptedF = 0;
  // 0 not chosen yet, 1 basic, 2 detailed.
  BYTE ContextualLevel = 0;
  BYTE MinContextualLevel = 0;
  BYTE PriorityType = 0;
  // 1: played at once when submitted.
  BYTE TimingType = 0;
  BYTE ForcedCategory = 0;

  void SetKindOne(BYTE _Value, BYTE _State);
  void SetKindTwo(BYTE _Value);
  void SetKindFour(BYTE _Value, const AGloamPawn_NPC* _NPC);
  void SetKindFive(BYTE _State, BYTE _Category);
  void SetKindSix(BYTE _State, BYTE _Category);
  void SetKindSeven(BYTE _Value, BYTE _State);
  void SetKindEight(BYTE _State, BYTE _Category, BYTE _Phase);
  void SetKindNine(BYTE _State, BYTE _SourceKind, BYTE _ForcedCategory, BYTE _Phase);
  void SetKindTen(BYTE _State, BYTE _Extra, BYTE _SourceKind);
  void SetKindEleven(BYTE _Value);
  void SetKindTwelve(BYTE _Value);
  void SetKindThirteen(BYTE _Value, BYTE _State);
  void SetKindFourteen(BYTE _Value);
  void SetKindFifteen(BYTE _Value);
  void SetKindTwentyTwo(BYTE _Value);
  void SetScripted(BYTE _Type, BYTE _A, BYTE _B, BYTE _C, BYTE _D, BYTE _E, BYTE _F);
  void SetGeneric(BYTE _Type, BYTE _Priority, BYTE _Role, BYTE _Extra);
  // The alert bark of an NPC that handles a disturbance (types 3 or 12); unchanged without one.
  void SetDisturbanceBark(AGloamPawn_NPC* _NPC);

  // An answer to a bark heard from another NPC.
  void Copy(const FGloamBarkParams& _Source);
  // As Copy, for an NPC that repeats the alert; kinds 4 and 12 become kind 3. Answers the
  // source's kind.
  BYTE CopyForNPC(const FGloamBarkParams& _Source, BYTE _Variant);
  void CopyForSearch(const FGloamBarkParams& _Source);

  // 1 to 5; the STAGE and its situations use it as the bark's priority level.
  static INT GetBarkCategory(const FGloamBarkParams& _Params);
  static UBOOL IsScriptedFeedback(const FGloamBarkParams& _Params) {
    return _Params.FeedbackType >= 16 && _Params.FeedbackType <= 20;
  }
  // The type has a key layout (21 and unknown types have none).
  static UBOOL HasKeyLayout(BYTE _Type) { return _Type >= 1 && _Type <= 22 && _Type != 21; }
  // The key of these parameters at their ContextualLevel; values wider than their slot carry.
  INT BuildContextKey() const;
  // The level a request starts from when the caller left it at 0.
  void ChooseInitialContextualLevel();

  // A new request spoken by the requester (-1 as requester: outer is the transient package).
  // The key is the most detailed one the requester's voice owns a line for, else 0. A spare (a
  // request of the same requester that was never submitted, which no one keeps) is made the new
  // request in place of another object.
  UGloamAIBarkRequest* CreateBarkRequest(UObject* _Requester, UObject* _Listener, UGloamAIBarkRequest* _Spare = nullptr);
  static UGloamAIBarkRequest* CreateBarkRequest(FGloamBarkParams& _Params, UObject* _Requester, UObject* _Listener) {
    return _Params.CreateBarkRequest(_Requester, _Listener);
  }
};

// The form NPC behaviours use: the request is bound to the disturbance the NPC handles.
UGloamAIBarkRequest* CreateNPCBarkRequest(FGloamBarkParams& _Params, UObject* _NPC, UObject* _Listener,
                                          UObject* _Target = nullptr, UGloamAIBarkRequest* _Spare = nullptr);

// The AI event a bark voices: its kind, tag and sub-kind pace it (the AI manager's cooldowns).
struct FGloamAIEvent {
  BYTE EventKind = 0;
  BYTE EventTag = 0;
  BYTE EventSubKind = 0;
};

class UGloamAIBarkRequest : public UGloamBarkRequestBase {
  DECLARE_CLASS(UGloamAIBarkRequest, UGloamBarkRequestBase, 0, GloamGame)

public:
  enum : DWORD { BARKFLAG_HadDisturbance = 1u << 0 };

  INT DisturbanceId = 0;
  BYTE DisturbanceRole = 0;
  // 0 with a target, 2 without.
  BYTE TargetMode = 0;
  DWORD Flags = 0;
  UObject* Target = nullptr;
  NOT_REFLECTED FGloamBarkParams Params;

  INT GetFeedBackType() override { return Params.FeedbackType; }
  INT GetPriorityType() override { return Params.PriorityType; }
  INT GetTimingType() override { return Params.TimingType; }
  // The STAGE's verdict; 2 (refused) without a game info, an AI manager or a STAGE.
  INT IsBarkFeedbackAllowed() override;
  INT GetContextKey() override { return Params.ContextKey; }
  INT GetContextualLevel() override { return Params.ContextualLevel; }
  // While it plays, focus vision hears the speaker at its head.
  void OnBarkStarted() override;
  void OnBarkEnded() override;
};
