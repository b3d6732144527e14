#include "3C/GloamMoveState.h"

void AppendInputFilterNames(const FGloam3CInputFilterRequest& _Request, const TArray<FName>& _Names) {
  if (!_Request.mNames) return;
  for (const FName& Name : _Names) _Request.mNames->AddItem(Name);
}

void FGloam3CState::OnEnter() {
  AcceptedInputs.Empty(20);
}

INT FGloam3CState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
    if (const INT Result = OnInputAction(*Action)) return Result;
  }
  if (const FGloam3CInputFilterRequest* Request = GameStateEventCast<FGloam3CInputFilterRequest>(_Event)) {
    AppendInputFilterNames(*Request, AcceptedInputs);
  }
  return 0;
}

void FGloam3CState::GetPendingTransition(FGameStateTransition& _Out) const {
  if (!PendingFactory) {
    _Out = FGameStateTransition();
    return;
  }
  void* NewContext = PendingContext ? PendingContext : Context;
  _Out = FGameStateTransition::Replace(PendingFactory, reinterpret_cast<QWORD>(NewContext));
}

void FGloam3CState::SetPendingTransition(FGameStateFactory _Factory, INT _TypeId, void* _Context) {
  checkf((reinterpret_cast<QWORD>(_Context) & GAMESTATE_KindMask) == 0, "A state's context must be 4-aligned");
  PendingFactory = _Factory;
  PendingTypeId = _TypeId;
  PendingContext = _Context;
}

UBOOL FGloam3CState::IsChildFinished() const {
  const FGameState* Child = GetChild();
  return Child && Child->IsDone();
}

UBOOL FGloam3CState::HsmCheckActiveChild() const {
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
  void* ChildContext = nullptr;
  if (!ChooseChild(Factory, TypeId, ChildContext) || !Factory || TypeId == ActiveChildTypeId) {
    _Out = FGameStateTransition();
    return;
  }
  ActiveChildTypeId = TypeId;
  _Out = FGameStateTransition::OpenChild(Factory, reinterpret_cast<QWORD>(ChildContext ? ChildContext : Context));
}
