// A guard's fight as a map runs it: when each of his roles starts and ends, and each strike (an
// attack request of his) with its outcome.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamPawnARAttack.h"
#include "GloamPawn_NPC.h"

#include <algorithm>
#include <vector>

struct FGuardFightLog {
  struct FSpan {
    UGloamAIBehavior* Role;
    UClass* Class;
    INT Start;
    INT End = -1;
  };
  enum EOutcome { Pending, Hit, Missed, Dodged };
  struct FStrike {
    UGloamPawnARAttack* Request;
    UGloamAIBehaviorGenericAttack* Attack;
    INT Start;
    EOutcome Outcome = Pending;
    // Frames in which the hero lost health while it was the latest strike.
    INT HeroHits = 0;
  };
  std::vector<FSpan> Spans;
  std::vector<FStrike> Strikes;
  TArray<UGloamPawnARAttack*> LastStriking;

  // Only the behaviours _Followed takes, every one without it.
  void Follow(AGloamPawn_NPC* _Guard, INT _Frame, UBOOL (*_Followed)(const UGloamAIBehavior*) = nullptr) {
    auto* Controller = Cast<AGloamAIController>(_Guard->Controller);
    TArray<UGloamAIBehavior*> Started;
    if (Controller && Controller->mBehaviorManager) Started = Controller->mBehaviorManager->mStartedBehaviors;
    // Pooled roles come back as new starts once they ended.
    for (FSpan& Span : Spans) {
      if (Span.End < 0 && !Started.ContainsItem(Span.Role)) Span.End = _Frame;
    }
    UGloamAIBehaviorGenericAttack* Attack = nullptr;
    for (UGloamAIBehavior* Behavior : Started) {
      if (_Followed && !_Followed(Behavior)) continue;
      if (auto* Found = Cast<UGloamAIBehaviorGenericAttack>(Behavior)) Attack = Found;
      const UBOOL bRunning =
          std::any_of(Spans.begin(), Spans.end(), [&](const FSpan& _Span) { return _Span.Role == Behavior && _Span.End < 0; });
      if (!bRunning) Spans.push_back({Behavior, Behavior->GetClass(), _Frame});
    }
    // A strike is new when its request was not under way a frame before: a request's memory (or a
    // pooled request) serves a later strike again.
    TArray<UGloamPawnARAttack*> Striking;
    for (UGloamPawnActionRequest* Request : _Guard->mActiveActionRequests) {
      auto* Strike = Cast<UGloamPawnARAttack>(Request);
      if (!Strike) continue;
      Striking.AddItem(Strike);
      if (!LastStriking.ContainsItem(Strike)) Strikes.push_back({Strike, Attack, _Frame});
    }
    LastStriking = Striking;
    // A strike's outcome is known once its attack has left the strike.
    for (FStrike& Strike : Strikes) {
      if (Strike.Outcome != Pending || !Strike.Attack) continue;
      const UBOOL bStillStriking = Started.ContainsItem(Strike.Attack) && Strike.Attack->GetState() == UGloamAIBehaviorGenericAttack::ATTACKSTATE_Strike;
      if (bStillStriking) continue;
      const BYTE Flags = Strike.Attack->mAttackFlags;
      Strike.Outcome = (Flags & UGloamAIBehaviorGenericAttack::ATTACKFLAG_Dodged) ? Dodged
                       : (Flags & UGloamAIBehaviorGenericAttack::ATTACKFLAG_Hit) ? Hit
                                                                                 : Missed;
    }
  }
  const FSpan* First(UClass* _Class, INT _From = 0) const {
    for (const FSpan& Span : Spans) {
      if (Span.Class == _Class && Span.Start >= _From) return &Span;
    }
    return nullptr;
  }
  INT Count(UClass* _Class) const {
    return (INT)std::count_if(Spans.begin(), Spans.end(), [&](const FSpan& _Span) { return _Span.Class == _Class; });
  }
};
