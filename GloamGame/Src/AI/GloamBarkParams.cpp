/*
 * Describes what an NPC is to say as a set of parameters, packs them into a numeric key and builds
 * the request that carries them. A setter has to run first, since the feedback type it stores
 * decides which fields the key reads. CreateBarkRequest() then chooses how detailed the key may be
 * and asks the requester's voice for a line, falling back to a plainer key when the detailed one
 * has none. The copy methods derive a second speaker's parameters from a first one's. Once
 * submitted, the request checks with the stage whether it may play and switches the speaker's
 * focus sound as it starts and ends.
 */
#include "GloamBarkParams.h"

#include "GloamAIBarkManagerSettings.h"
#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAITypedKnowledge.h"
#include "GloamFocusVisionSoundFxManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnObjectDefaults.h"
#include "UnPackage.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(UGloamAIBarkRequest) {
  PROPERTY(DisturbanceId);
  PROPERTY(DisturbanceRole);
  PROPERTY(TargetMode);
  PROPERTY_INT(Flags);
  PROPERTY(Target);
}

namespace {
// A draw in 0..1 passes a chance when it is not above it.
UBOOL DrawPasses(FLOAT _Chance) { return (FLOAT)appRand() / 32767.f <= _Chance; }

UBOOL IsOneOf(BYTE _Value, std::initializer_list<BYTE> _Set) {
  for (BYTE Entry : _Set) {
    if (Entry == _Value) return TRUE;
  }
  return FALSE;
}
}  // namespace

// == Setters =========================================================================================

void FGloamBarkParams::SetKindOne(BYTE _Value, BYTE _State) {
  // The setters write just the fields listed in them; the rest keep what an earlier call left.
  // That matters when a parameter set is reused: a ForcedCategory from SetKindNine(), for
  // instance, still rules GetBarkCategory() afterwards.
  FeedbackType = 1;
  Type1Value = _Value;
  SpeakerState = _State;
}

void FGloamBarkParams::SetKindTwo(BYTE _Value) {
  FeedbackType = 2;
  Type2Value = _Value;
}

void FGloamBarkParams::SetKindFour(BYTE _Value, const AGloamPawn_NPC* _NPC) {
  FeedbackType = 4;
  Type4Value = _Value;
  // Without an NPC the previous SpeakerState stays.
  if (_NPC) SpeakerState = _NPC->GetContainerId();
}

void FGloamBarkParams::SetKindFive(BYTE _State, BYTE _Category) {
  FeedbackType = 5;
  ExchangeRole = 1;
  SpeakerState = _State;
  ReactionCategory = _Category;
  AlertPhase = 0;
  SourceKind = 0;
  SourceRelation = 0;
  VariantFlag = 1;
}

void FGloamBarkParams::SetKindSix(BYTE _State, BYTE _Category) {
  SetKindFive(_State, _Category);
  // Must follow the call, which sets the type to 5.
  FeedbackType = 6;
}

void FGloamBarkParams::SetKindSeven(BYTE _Value, BYTE _State) {
  FeedbackType = 7;
  Type7Value = _Value;
  // Value 3 is tied to speaker state 2, whatever state the caller passes.
  SpeakerState = _Value == 3 ? 2 : _State;
}

void FGloamBarkParams::SetKindEight(BYTE _State, BYTE _Category, BYTE _Phase) {
  FeedbackType = 8;
  SpeakerState = _State;
  ExchangeRole = 1;
  ReactionCategory = _Category;
  AlertPhase = _Phase;
}

void FGloamBarkParams::SetKindNine(BYTE _State, BYTE _SourceKind, BYTE _ForcedCategory, BYTE _Phase) {
  FeedbackType = 9;
  SpeakerState = _State;
  ExchangeRole = 1;
  SourceKind = _SourceKind;
  // A non-zero value overrides the category that GetBarkCategory() would work out from the type
  // and state.
  ForcedCategory = _ForcedCategory;
  AlertPhase = _Phase;
}

void FGloamBarkParams::SetKindTen(BYTE _State, BYTE _Extra, BYTE _SourceKind) {
  FeedbackType = 10;
  SpeakerState = _State;
  ExtraFlag = _Extra;
  SourceKind = _SourceKind;
  ExchangeRole = 1;
}

void FGloamBarkParams::SetKindEleven(BYTE _Value) {
  FeedbackType = 11;
  Type11Value = _Value;
}

void FGloamBarkParams::SetKindTwelve(BYTE _Value) {
  FeedbackType = 12;
  Type12Value = _Value;
  ExchangeRole = 1;
}

void FGloamBarkParams::SetKindThirteen(BYTE _Value, BYTE _State) {
  FeedbackType = 13;
  Type13Value = _Value;
  SpeakerState = _State;
  ExchangeRole = 1;
}

void FGloamBarkParams::SetKindFourteen(BYTE _Value) {
  FeedbackType = 14;
  Type14Value = _Value;
  ExchangeRole = 1;
}

void FGloamBarkParams::SetKindFifteen(BYTE _Value) {
  FeedbackType = 15;
  Type15Value = _Value;
  ExchangeRole = 1;
}

void FGloamBarkParams::SetKindTwentyTwo(BYTE _Value) {
  FeedbackType = 22;
  Type22Value = _Value;
}

// In BuildContextKey(), _A ends up at bit 10 and _B at bit 12.
void FGloamBarkParams::SetScripted(BYTE _Type, BYTE _A, BYTE _B, BYTE _C, BYTE _D, BYTE _E, BYTE _F) {
  FeedbackType = _Type;
  // The first two values are stored crosswise: the voice tables are keyed that way.
  ScriptedB = _A;
  ScriptedA = _B;
  ScriptedC = _C;
  ScriptedD = _D;
  ScriptedE = _E;
  ScriptedF = _F;
}

void FGloamBarkParams::SetGeneric(BYTE _Type, BYTE _Priority, BYTE _Role, BYTE _Extra) {
  FeedbackType = _Type;
  PriorityType = _Priority;
  ExchangeRole = _Role;
  ExtraFlag = _Extra;
}

// Fills in the bark for the disturbance the NPC knows of. Without an NPC just the type is set;
// with an NPC that has no disturbance nothing changes, so earlier values remain.
void FGloamBarkParams::SetDisturbanceBark(AGloamPawn_NPC* _NPC) {
  if (!_NPC) {
    FeedbackType = 3;
    return;
  }
  UGAIK_Disturbance* Knowledge = _NPC->GetDisturbanceKnowledge();
  UGloamAIDisturbance* Disturbance = Knowledge ? Knowledge->mDisturbance : nullptr;
  if (!Disturbance) return;
  // The AI manager keeps no alert phase apart from its alert level, and NPCs have no paired state.
  const UGloamAIManager* Manager = GetRunningAIManager();
  const BYTE Phase = Manager ? Manager->mAlertLevel : 0;
  const BYTE State = (BYTE)_NPC->GetContainerId();
  const BYTE Category = (BYTE)Disturbance->GetReactionCategory(_NPC);
  // Speaker state 2 counts as alert level 0, and so cannot reach the type 12 branch below.
  const BYTE Level = State == 2 ? 0 : Phase;
  // At level 3 the bark changes type: its key holds just the value 0 or 3, with none of the
  // disturbance's details.
  if (Level == 3) {
    FeedbackType = 12;
    Type12Value = Category == 1 ? 0 : 3;
    ExchangeRole = 1;
    return;
  }
  FeedbackType = 3;
  ExchangeRole = 1;
  AlertPhase = Level;
  SpeakerState = State;
  // Moves states above 2 to phase 1 in two cases. State 3 at level 0 becomes 1 unless the NPC kind
  // is 8; state 4 with category 5 at level 2 drops to 1.
  if ((Category != 1 && Category != 2 && State > 2) || (AlertPhase == 0 && State > 2 && _NPC->mNPCKind != 8)) {
    AlertPhase = 1;
  }
  // Category 18 is stored as 0, so it adds nothing to the key.
  ReactionCategory = Category == 18 ? 0 : Category;
  SourceKind = Disturbance->GetSourceKind();
  SourceRelation = Disturbance->GetSourceRelation(_NPC);
  VariantFlag = 1;
}

// == Copies ==========================================================================================

void FGloamBarkParams::Copy(const FGloamBarkParams& _Source) {
  *this = _Source;
  // These follow the assignment, which would overwrite them. Role 2 marks the copy as the other
  // side of the exchange and selects different key fields.
  ExchangeRole = 2;
  PriorityType = 1;
}

// Returns the source's type, because the copy's own type may be changed to 3.
BYTE FGloamBarkParams::CopyForNPC(const FGloamBarkParams& _Source, BYTE _Variant) {
  const BYTE SourceType = _Source.FeedbackType;
  Copy(_Source);
  AlertPhase = 0;
  VariantFlag = SpeakerState == 4 ? 1 : _Variant;
  // Types 4 and 12 have no second-speaker form in their keys, so the copy becomes a type 3 bark.
  // The category and source fields are cleared because the type 3 key can read them, while the
  // source's own key did not.
  if (FeedbackType == 4 || FeedbackType == 12) {
    FeedbackType = 3;
    VariantFlag = 1;
    ReactionCategory = 0;
    SourceKind = 0;
    SourceRelation = 0;
  }
  return SourceType;
}

void FGloamBarkParams::CopyForSearch(const FGloamBarkParams& _Source) {
  *this = _Source;
  // Unlike Copy(), this keeps the source's priority, and it fixes the speaker state at 4.
  ExchangeRole = 2;
  SourceKind = 0;
  SpeakerState = 4;
}

// == Classification ==================================================================================

INT FGloamBarkParams::GetBarkCategory(const FGloamBarkParams& _Params) {
  // A forced category wins over everything. Otherwise type 3 gives 2 in state 2, 3 in state 4 and
  // 4 in state 5; types without a case, the scripted ones included, give 1.
  if (_Params.ForcedCategory != 0) return _Params.ForcedCategory;
  const BYTE State = _Params.SpeakerState;
  switch (_Params.FeedbackType) {
    case 1:
    case 2: return 5;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return State == 3 || State == 4 ? 3 : State == 5 ? 4 : 2;
    case 8:
    case 9:
    case 10:
    case 15: return 3;
    case 11:
    case 12:
    case 22: return 4;
    case 13: return State == 5 ? 4 : 3;
    default: return 1;
  }
}

// == Keys ============================================================================================

INT FGloamBarkParams::BuildContextKey() const {
  // Fields are added, not masked: a value wider than its slot carries into the next one.
  const auto At = [](INT _Value, INT _Bit) { return _Value << _Bit; };
  // The type takes the low five bits. Type 3 with role 1, state 2, phase 1 and variant 1 gives 3 +
  // 32 + 256 + 1024 + 4096 = 5411. At level 2, category 4 and source kind 2 add 32768 and 524288,
  // making 562467.
  INT Key = FeedbackType;
  switch (FeedbackType) {
    // Value 1 in state 4 uses slot 3 instead, so the key is 1 + 96 = 97 rather than 33.
    case 1: Key += At(Type1Value == 1 && SpeakerState == 4 ? 3 : Type1Value, 5); break;
    case 2: Key += At(Type2Value, 5); break;
    case 3:
      Key += At(ExchangeRole, 5) + At(SpeakerState, 7) + At(AlertPhase, 10) + At(VariantFlag, 12);
      // Level 1 leaves these details out, which gives the plainer key that CreateBarkRequest()
      // falls back to.
      if (ContextualLevel == 2) {
        Key += At(ReactionCategory, 13);
        if (ExchangeRole == 1) {
          // These four categories are told apart by relation, at bit 23; the others by source
          // kind, at bit 18.
          if (IsOneOf(ReactionCategory, {8, 9, 15, 16})) {
            Key += At(SourceRelation, 23);
          } else {
            Key += At(SourceKind, 18);
          }
        } else if (ReactionCategory == 4 || ReactionCategory == 5) {
          const UGloamAIManager* AI = GetRunningAIManager();
          const FLOAT Chance = AI && AI->BarkSettings ? AI->BarkSettings->mDisturbanceDetailChance : 0.f;
          // The second speaker names the source only on a lucky draw, so two calls with equal
          // fields may return different keys.
          if (DrawPasses(Chance)) Key += At(SourceKind, 18);
        }
      }
      break;
    case 4: Key += At(SpeakerState, 5) + At(Type4Value, 8); break;
    case 5: Key += At(SpeakerState, 5); break;
    case 6:
      // Key 0 stands for no bark, as in the default case.
      if (ReactionCategory == 18) return 0;
      Key += At(ExchangeRole, 5) + At(SpeakerState, 7);
      if (ContextualLevel == 2 && ExchangeRole == 1) Key += At(ReactionCategory, 10) + At(SourceKind, 15);
      break;
    case 7: Key += At(SpeakerState, 5) + At(Type7Value, 8); break;
    case 8:
      Key += At(SpeakerState, 5);
      if (ContextualLevel == 2) Key += At(ReactionCategory, 8);
      break;
    case 9: Key += At(SpeakerState, 5) + At(SourceKind, 13); break;
    case 10: Key += At(ExchangeRole, 5) + At(SpeakerState, 7) + At(ExtraFlag, 10) + At(SourceKind, 11); break;
    case 11: Key += At(Type11Value, 5); break;
    case 12: Key += At(Type12Value, 5); break;
    case 13: Key += At(Type13Value, 5); break;
    case 14: Key += At(Type14Value, 5); break;
    case 15: Key += At(Type15Value, 5) + At(ExchangeRole, 7); break;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
      Key += At(ScriptedD, 5) + At(ScriptedB, 10) + At(ScriptedA, 12) + At(ScriptedC, 15) + At(ScriptedE, 18) +
             At(ScriptedF, 20);
      break;
    case 22: Key += At(Type22Value, 5); break;
    default: return 0;
  }
  return Key;
}

// Level 2 asks for a detailed key, level 1 for a plain one. The listed type and category pairs and
// scripted barks start at 2, types 5, 14 and 15 at 1, and the rest are drawn by chance. Without an
// AI manager the draw is skipped and the level is 1.
void FGloamBarkParams::ChooseInitialContextualLevel() {
  const BYTE Category = ReactionCategory;
  if ((FeedbackType == 3 && IsOneOf(Category, {1, 2, 8, 9, 10, 12, 13, 14, 15, 16})) ||
      (FeedbackType == 6 && IsOneOf(Category, {4, 5, 8, 12, 13})) || (FeedbackType == 8 && Category == 8) ||
      IsScriptedFeedback(*this)) {
    ContextualLevel = 2;
  } else if (FeedbackType == 5 || FeedbackType == 14 || FeedbackType == 15) {
    ContextualLevel = 1;
  } else {
    const UGloamAIManager* AI = GetRunningAIManager();
    const FLOAT Chance = AI && AI->BarkSettings ? AI->BarkSettings->mDetailedBarkChance : 0.f;
    ContextualLevel = AI && DrawPasses(Chance) ? 2 : 1;
  }
  MinContextualLevel = 1;
}

// == Creation ========================================================================================

UGloamAIBarkRequest* FGloamBarkParams::CreateBarkRequest(UObject* _Requester, UObject* _Listener, UGloamAIBarkRequest* _Spare) {
  // Level 0 means not chosen yet; a level set by the caller is kept.
  if (ContextualLevel == 0) ChooseInitialContextualLevel();
  // The pointer value -1 is a mark, not an object: it asks for a request without a requester, and
  // is replaced by null before anything could follow it.
  UObject* const TransientMark = reinterpret_cast<UObject*>(static_cast<PTRINT>(-1));
  const UBOOL bTransient = _Requester == TransientMark;
  UObject* const Requester = bTransient ? nullptr : _Requester;
  UObject* const Outer = Requester ? Requester : static_cast<UObject*>(UObject::GetTransientPackage());
  UGloamAIBarkRequest* Request = nullptr;
  // The spare must already live in the right outer and not be on its way out, since it is reused
  // in place.
  if (_Spare && _Spare->GetOuter() == Outer && !_Spare->IsPendingKill()) {
    Request = _Spare;
    // Clears what the spare's previous use left behind before the new requester and listener are
    // set.
    ResetPropertiesToDefaults(Request, UGloamBarkRequestBase::StaticClass());
  } else {
    Request = ConstructObject<UGloamAIBarkRequest>(Outer);
  }
  if (!Request) return nullptr;
  Request->SetRequester(Requester);
  Request->SetListener(_Listener);

  if (IGloamBarkRequesterInterface* Speaker = InterfaceCast<IGloamBarkRequesterInterface>(Requester)) {
    UGloamBarkVoice* Voice = Speaker->GetBarkVoice();
    if (Voice && HasKeyLayout(FeedbackType)) {
      ContextKey = 0;
      // Starting at level 2 with a minimum of 1, the detailed key is tried first, then the plain
      // one. If neither has a line, the loop ends with key 0 and level 0, so a later call on the
      // same parameters chooses a level anew.
      while (ContextualLevel >= MinContextualLevel) {
        ContextKey = BuildContextKey();
        if (Voice->SelectLine(ContextKey, MinContextualLevel, Request->Line)) break;
        ContextKey = 0;
        // With a minimum of 0, this keeps the level from stepping below zero.
        if (ContextualLevel == 0) break;
        --ContextualLevel;
      }
    }
  }
  // Copied after the search, so the request carries the key and level that were settled on.
  Request->Params = *this;
  return Request;
}

// Adds the NPC's current disturbance to the request. A requester that is no NPC, or one without a
// disturbance, gets the plain request.
UGloamAIBarkRequest* CreateNPCBarkRequest(FGloamBarkParams& _Params, UObject* _NPC, UObject* _Listener, UObject* _Target,
                                          UGloamAIBarkRequest* _Spare) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_NPC);
  UGAIK_Disturbance* Knowledge = NPC ? NPC->GetDisturbanceKnowledge() : nullptr;
  UGloamAIDisturbance* Disturbance = Knowledge ? Knowledge->mDisturbance : nullptr;
  if (!Disturbance) return _Params.CreateBarkRequest(_NPC, _Listener, _Spare);
  UGloamAIBarkRequest* Request = _Params.CreateBarkRequest(_NPC, _Listener, _Spare);
  if (!Request) return nullptr;
  Request->Flags |= UGloamAIBarkRequest::BARKFLAG_HadDisturbance;
  Request->TargetMode = _Target ? 0 : 2;
  Request->Target = _Target;
  // The disturbance is noted by its id, so the request holds no pointer to it.
  Request->DisturbanceId = Disturbance->Id;
  Request->DisturbanceRole = Knowledge->mKind;
  return Request;
}

// == Request =========================================================================================

namespace {

// The pawn that speaks for a requester (an NPC, or its controller).
AActor* SpeakerOf(UObject* _Requester) {
  // A controller may have no pawn, and a requester may be no actor; both give null.
  if (auto* Controller = Cast<AController>(_Requester)) return Controller->Pawn;
  return Cast<AActor>(_Requester);
}

}  // namespace

void UGloamAIBarkRequest::OnBarkStarted() {
  static const FName Head(TEXT("Bone-Head"));
  SetNPCFocusSoundState(SpeakerOf(mRequester), FOCUSSOUNDSTATE_Speaking, Head);
}

// Runs on completion and on a notified cancel, so it can also come for a bark that did not start.
void UGloamAIBarkRequest::OnBarkEnded() { SetNPCFocusSoundIdle(SpeakerOf(mRequester)); }

INT UGloamAIBarkRequest::IsBarkFeedbackAllowed() {
  UGloamAIManager* AI = GetRunningAIManager();
  UGloamAISTAGE* Stage = AI ? AI->Stage : nullptr;
  // Submit() accepts only 0 and 1, so 2 turns the bark away when no stage exists.
  if (!Stage) return 2;
  return Stage->CanPlayBark(Params, Cast<AGloamPawn_NPC>(mRequester));
}
