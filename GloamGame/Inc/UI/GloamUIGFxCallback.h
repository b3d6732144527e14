// A member function of a movie object that calls back into a game object with the call's
// arguments (the script binding passes none): nothing once the object has gone.
#pragma once

#include "GFxMovie.h"
#include "UnObject.h"

#include <functional>
#include <memory>
#include <utility>

class FGloamObjectCallback : public IGFxFunction {
public:
  using FHandler = std::function<void(const std::vector<FGFxValue>&)>;
  FGloamObjectCallback(UObject* _Target, FHandler _Handler)
      : mTarget(_Target), mTargetIndex(_Target ? _Target->GetIndex() : -1), mHandler(std::move(_Handler)) {}
  FGFxValue Call(FGFxDisplayObject& /*This*/, const std::vector<FGFxValue>& _Args) override {
    if (!mTarget || UObject::GetIndexedObject(mTargetIndex) != mTarget || mTarget->IsPendingKill()) return FGFxValue();
    mHandler(_Args);
    return FGFxValue();
  }

private:
  UObject* mTarget;
  INT mTargetIndex;
  FHandler mHandler;
};

inline std::shared_ptr<IGFxFunction> MakeObjectCallback(UObject* _Target, FGloamObjectCallback::FHandler _Handler) {
  return std::make_shared<FGloamObjectCallback>(_Target, std::move(_Handler));
}
