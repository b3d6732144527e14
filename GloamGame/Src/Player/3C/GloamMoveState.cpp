#include "3C/GloamMoveState.h"

void AppendInputFilterNames(const FGloam3CInputFilterRequest& _Request, const TArray<FName>& _Names) {
  if (!_Request.mNames) return;
  for (const FName& Name : _Names) _Request.mNames->AddItem(Name);
}

void FGloam3CState::OnEnter() {
  mAcceptedInputs.Empty(20);
}

INT FGloam3CState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
    if (const INT Result = OnInputAction(*Action)) return Result;
  }
  if (const FGloam3CInputFilterRequest* Request = GameStateEventCast<FGloam3CInputFilterRequest>(_Event)) {
    AppendInputFilterNames(*Request, mAcceptedInputs);
  }
  return 0;
}

void FGloam3CState::GetPendingTransition(FGameStateTransition& _Out) const {
  if (!mPendingFactory) {
    _Out = FGameStateTransition();
    return;
  }
  void* Context = mPendingContext ? mPendingContext : mContext;
  _Out = FGameStateTransition::Replace(mPendingFactory, reinterpret_cast<QWORD>(Context));
}

void FGloam3CState::SetPendingTransition(FGameStateFactory _Factory, INT _TypeId, void* _Context) {
  checkf((reinterpret_cast<QWORD>(_Context) & GAMESTATE_KindMask) == 0, "A state's context must be 4-aligned");
  mPendingFactory = _Factory;
  mPendingTypeId = _TypeId;
  mPendingContext = _Context;
}

UBOOL FGloam3CState::IsChildFinished() const {
  const FGameState* Child = GetChild();
  return Child && Child->IsDone();
}

UBOOL FGloam3CState::CheckActiveChild() const {
  const FGameState* Child = GetChild();
  return Child ? Child->IsDone() : TRUE;
}

void FGloam3CParentState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  GetPendingTransition(_Out);
  if (_Out.Factory) return;
  if (const FGameState* Child = GetChild()) {
    if (Child->IsDone()) {
      GetTransitionAfterChild(_Out, _DeltaTime);
    } else {
      _Out = FGameStateTransition();
    }
    return;
  }
  FGameStateFactory Factory = nullptr;
  INT TypeId = 0;
  void* Context = nullptr;
  if (!ChooseChild(Factory, TypeId, Context) || !Factory || TypeId == mActiveChildTypeId) {
    _Out = FGameStateTransition();
    return;
  }
  mActiveChildTypeId = TypeId;
  _Out = FGameStateTransition::OpenChild(Factory, reinterpret_cast<QWORD>(Context ? Context : mContext));
}
