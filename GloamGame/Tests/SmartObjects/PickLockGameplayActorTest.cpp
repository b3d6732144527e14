// The lock-picking view's actor hands every animation event it receives to its listeners, in
// order, through their delegates with their context and payload.
#include "AnimNotifyEvents.h"
#include "GSOPickLockGameplayActor.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lock-picking logic's side: records who it heard from.
class UTestPickLockLogic : public UObject {
  DECLARE_CLASS(UTestPickLockLogic, UObject, 0, PickLockGameplayActorTest)

public:
  std::vector<std::string> Heard;
  SCRIPT_NATIVE(void, OnPicklockVisualActorAnimEnd,
                (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Context, UObject* _Payload))
};
IMPLEMENT_CLASS(UTestPickLockLogic) { NATIVE(OnPicklockVisualActorAnimEnd); }
void UTestPickLockLogic::OnPicklockVisualActorAnimEnd(FName _EventName, UAnimNotify_AnimationEvent*, UObject* _Context,
                                                      UObject* _Payload) {
  Heard.push_back(std::string(*_EventName.ToString()) + " " + std::string(*_Payload->GetName()) + " " +
                  std::string(_Context ? *_Context->GetName() : "none"));
}

namespace {

class PickLockGameplayActorTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("PickLockGameplayActorTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PickLockGameplayActorTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestPickLockLogic>(); });
    }
    Package = UPackage::CreatePackage(TEXT("PickLockGameplayActorTestLevel"));
    Actor = ConstructObject<AGSOPickLockGameplayActor>(Package);
    Logic = ConstructObject<UTestPickLockLogic>(Package);
    Chest = ConstructObject<UTestPickLockLogic>(Package, FName(TEXT("Chest")));
  }
  // Bound as the lock-picking node binds it; the payload's name tells the listeners apart.
  UGloamSmartObjectAnimListener* MakeListener(UObject* _Logic, const TCHAR* _Payload) {
    auto* Listener = ConstructObject<UGloamSmartObjectAnimListener>(_Logic);
    if (_Logic) Listener->__OnAnimationEvent__Delegate.Bind(_Logic, FName(TEXT("OnPicklockVisualActorAnimEnd")));
    Listener->ListenerContext = Chest;
    Listener->ListenerPayload = ConstructObject<UTestPickLockLogic>(Package, FName(_Payload));
    return Listener;
  }
  void Send(const TCHAR* _EventName) {
    FAnimNotifyEventRecord Event;
    Event.EventName = FName(_EventName);
    // The engine's delivery of a mesh's event to its owner.
    Actor->OnAnimationEvent(Event, nullptr);
  }

  UPackage* Package = nullptr;
  AGSOPickLockGameplayActor* Actor = nullptr;
  UTestPickLockLogic* Logic = nullptr;
  UObject* Chest = nullptr;
};

TEST_F(PickLockGameplayActorTest, ListenersHearEachEventInRegistrationOrderOncePerRegistration) {
  Send(TEXT("Nobody"));
  UGloamSmartObjectAnimListener* A = MakeListener(Logic, TEXT("A"));
  Actor->AddAnimListener(A);
  Actor->AddAnimListener(MakeListener(Logic, TEXT("B")));
  Actor->AddAnimListener(A);
  Actor->AddAnimListener(nullptr);
  EXPECT_EQ(Actor->AnimListeners.Num(), 3);
  Send(TEXT("PickEnd"));
  EXPECT_EQ(Logic->Heard, (std::vector<std::string>{"PickEnd A Chest", "PickEnd B Chest", "PickEnd A Chest"}));
}

TEST_F(PickLockGameplayActorTest, AnUnboundListenerIsSkippedOneWhoseLogicHasGoneIsDropped) {
  UTestPickLockLogic* Gone = ConstructObject<UTestPickLockLogic>(Package);
  Actor->AddAnimListener(MakeListener(Logic, TEXT("A")));
  UGloamSmartObjectAnimListener* Unbound = MakeListener(nullptr, TEXT("U"));
  Actor->AddAnimListener(Unbound);
  Actor->AddAnimListener(MakeListener(Gone, TEXT("G")));
  Actor->AddAnimListener(MakeListener(Logic, TEXT("B")));
  Gone->MarkPendingKill();

  Send(TEXT("PickEnd"));
  EXPECT_EQ(Logic->Heard, (std::vector<std::string>{"PickEnd A Chest", "PickEnd B Chest"}));
  EXPECT_TRUE(Gone->Heard.empty());
  ASSERT_EQ(Actor->AnimListeners.Num(), 3) << "the gone logic's listener is dropped";
  EXPECT_EQ(Actor->AnimListeners(1), Unbound) << "an unbound one stays: it may be bound later";
}

}  // namespace
