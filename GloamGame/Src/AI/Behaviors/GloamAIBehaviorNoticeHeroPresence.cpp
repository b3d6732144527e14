#include "Behaviors/GloamAIBehaviorNoticeHeroPresence.h"

#include "GloamAIManager.h"
#include "GloamFocusControlHead.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorNoticeHeroPresence) {
  CONFIG(AI);
  PROPERTY(mHeroFocus, CPF_Transient);
}

namespace {
// The pawn flag that keeps the NPC looking at the hero.
constexpr DWORD NoticeHeroPresenceFlag = AGloamPawn_NPC::NPCFLAGS2_PlannerFlag;
}  // namespace

UBOOL UGloamAIBehaviorNoticeHeroPresence::Update(FLOAT _DeltaTime) {
  UBOOL bKeepNoticing = FALSE;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* Manager = Game ? Game->AIManager : nullptr;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Manager && Manager->mHero && Pawn) {
    const FName FocusName = GetFName().IsNone() ? FName(TEXT("<uninitialized>")) : GetFName();
    if (!mHeroFocus) {
      mHeroFocus = ConstructObject<UGloamFocusControlHead>(Pawn);
      mHeroFocus->Start(FocusName, Manager->mHero, UGloamFocusControlHead::NoLimit);
      for (INT i = 0; i < UGloamFocusControlHead::NumLookAtLimits; ++i)
        mHeroFocus->mLookAtLimits[i] = Manager->mHeadFocusSettings[i];
    }
    // Modes 1 to 3 pick one of the manager's three pairs; any other leaves the tuning as it is.
    const BYTE Mode = Pawn->mNoticeFocusMode;
    if (Mode >= 1 && Mode <= 3) {
      mHeroFocus->mLookAtParamA = Manager->mNoticeFocusSettings[(Mode - 1) * 2];
      mHeroFocus->mLookAtParamC = Manager->mNoticeFocusSettings[(Mode - 1) * 2 + 1];
    }
    if (!Pawn->IsActiveFocus(mHeroFocus)) Pawn->ActivateFocus(mHeroFocus, FocusName);
    bKeepNoticing = (Pawn->mNPCFlags2 & NoticeHeroPresenceFlag) != 0;
  }
  const UBOOL bFinished = UGloamAIBehavior::Update(_DeltaTime);
  return bFinished || !bKeepNoticing;
}

void UGloamAIBehaviorNoticeHeroPresence::End() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mHeroFocus && Pawn->IsActiveFocus(mHeroFocus)) Pawn->StopFocus(mHeroFocus);
  // The base steps as well: without them the pooled object stays in use and its listener
  // entries stay on the pawn.
  UGloamAIBehavior::End();
}
