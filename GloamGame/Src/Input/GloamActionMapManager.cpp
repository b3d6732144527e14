#include "GloamActionMapManager.h"

#include "UnClassBuilder.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(UGloamActionMapManager) {
  PROPERTY(mActionNames);
  PROPERTY(mActionValues);
}

namespace {

struct FActionArgs : FConditionArgs {
  const UGloamActionMapManager* mManager = nullptr;
};

class FActionNode : public FConditionNode {
public:
  explicit FActionNode(FName _Action) : mAction(_Action) {}
  FLOAT Evaluate(FConditionArgs* _Args) override {
    const FActionArgs* Args = static_cast<FActionArgs*>(_Args);
    return Args && Args->mManager ? Args->mManager->GetActionValue(mAction) : 0.f;
  }
  void AppendText(FString& _Text) const override { _Text += mAction.ToString(); }

private:
  FName mAction;
};

class FActionResolver : public FConditionIdentifierResolver {
public:
  explicit FActionResolver(const UGloamActionMapManager& _Manager) : mManager(_Manager) {}
  FConditionNodePtr ResolveIdentifier(const FString& _Text, INT, FConditionTokenList&) override {
    const FName Action = _Text.LenChars() <= FName::MaxNameLength ? FName(*_Text, FNAME_Find) : FName();
    if (Action.IsNone() || !mManager.HasAction(Action)) {
      warnf(TEXT("Input actions \"%s\" doesn't exist!"), *_Text);
      mbFailed = TRUE;
      return nullptr;
    }
    return std::make_unique<FActionNode>(Action);
  }
  UBOOL mbFailed = FALSE;

private:
  const UGloamActionMapManager& mManager;
};

}  // namespace

void UGloamActionMapManager::SetActionValue(FName _Action, FLOAT _Value) {
  const INT Index = mActionNames.FindItemIndex(_Action);
  if (Index != INDEX_NONE) {
    mActionValues(Index) = _Value;
  } else {
    mActionNames.AddItem(_Action);
    mActionValues.AddItem(_Value);
  }
}

FLOAT UGloamActionMapManager::GetActionValue(FName _Action) const {
  const INT Index = mActionNames.FindItemIndex(_Action);
  return Index != INDEX_NONE && mActionValues.IsValidIndex(Index) ? mActionValues(Index) : 0.f;
}

UBOOL UGloamActionMapManager::HasAction(FName _Action) const { return mActionNames.ContainsItem(_Action); }

FConditionNodePtr UGloamActionMapManager::ParseActionCondition(const FString& _Condition) {
  FConditionTokenList Tokens;
  TokenizeCondition(Tokens, _Condition);
  FActionResolver Resolver(*this);
  FConditionNodePtr Root = ParseCondition(Resolver, Tokens);
  return Resolver.mbFailed ? nullptr : std::move(Root);
}

FLOAT UGloamActionMapManager::EvaluateActionCondition(const FString& _Condition) {
  FConditionNodePtr Root = ParseActionCondition(_Condition);
  if (!Root) return 0.f;
  FActionArgs Args;
  Args.mManager = this;
  return Root->Evaluate(&Args);
}
