#include "GloamAIReactionManager.h"

#include "GloamAIActionSelector.h"
#include "GloamAIController.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamAIPlanner.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIReactionManager) {
  PROPERTY(mController, CPF_Transient);
  PROPERTY_BOOL(mbActive, CPF_Transient);
  PROPERTY(mPendingReaction, CPF_Transient);
  PROPERTY(mPendingPlanID, CPF_Transient);
  PROPERTY(mSelectorListener, CPF_Transient);
  NATIVE(OnPlanEnded);
}

void UGloamAIReactionManager::Init(AGloamAIController* _Controller) {
  mController = _Controller;
  UGloamAIActionSelector* Selector = mController ? mController->mActionSelector : nullptr;
  if (!Selector) return;
  if (!mSelectorListener) {
    mSelectorListener = ConstructObject<UGloamAIActionSelectorListener>(this);
    mSelectorListener->__OnPlanEnded__Delegate.Bind(this, FName(TEXT("OnPlanEnded")));
  }
  if (!Selector->mListeners.ContainsItem(mSelectorListener)) Selector->mListeners.AddItem(mSelectorListener);
}

void UGloamAIReactionManager::Update(FLOAT /*_DeltaTime*/) {
  if (mPendingReaction || !mController) return;
  AGloamPawn_NPC* NPC = mController->GetGloamPawn_NPC();
  UGloamAIEventManager* Events = NPC ? NPC->mEventManager : nullptr;
  if (!Events || !Events->HasOverrides()) return;
  // The configured priorities decide which override is answered first.
  Events->SortOverrides();
  UGloamAIEventOverride* Override = Events->PopOverride();
  if (!Override) return;
  mController->OnReactionEventQueued(Override);
  if (SubmitReaction(Override)) mController->OnReactionEventHandled(Override, nullptr);
}

UBOOL UGloamAIReactionManager::SubmitReaction(UGloamAIEventOverride* _Override) {
  UGloamAIActionSelector* Selector = mController ? mController->mActionSelector : nullptr;
  if (!Selector || !_Override) return FALSE;
  UGloamAIPlan* Plan = BuildOverrideReactionPlan(_Override);
  if (!Plan) return FALSE;
  mPendingReaction = _Override;
  mPendingPlanID = Selector->SubmitReactionPlan(Plan);
  return TRUE;
}

void UGloamAIReactionManager::OnPlanEnded(INT _PlanID, BYTE _Result) {
  if (!mPendingReaction || _PlanID != mPendingPlanID) return;
  if (_Result != UGloamAIActionSelector::PLAN_Finished && _Result != UGloamAIActionSelector::PLAN_Failed) return;
  mPendingReaction = nullptr;
  mPendingPlanID = -1;
}

