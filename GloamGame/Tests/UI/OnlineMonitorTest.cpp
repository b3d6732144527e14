// The online monitor's outcomes: each way a check ends reports its result to the delegate once,
// and the online state messages are heard only while a prompt is up.
#include "Broadcast/BroadcastMessage.h"
#include "GloamOnlineMonitorUI.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "WorldLifeTestSupport.h"

#include <vector>

class UOnlineMonitorTestListener : public UObject {
  DECLARE_CLASS(UOnlineMonitorTestListener, UObject, 0, OnlineMonitorTest)

public:
  NOT_REFLECTED std::vector<INT> Results;
  SCRIPT_NATIVE(void, OnResult, (BYTE _Result))
};
IMPLEMENT_CLASS(UOnlineMonitorTestListener) { NATIVE(OnResult); }
void UOnlineMonitorTestListener::OnResult(BYTE _Result) { Results.push_back(_Result); }

namespace OnlineMonitorTest {

class OnlineMonitorTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("OnlineMonitorTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("OnlineMonitorTest"),
                                           [](FNativePackageContents& P) { P.Class<UOnlineMonitorTestListener>(); });
    }
    FWorldLifeTest::SetUp();
    Listener = ConstructObject<UOnlineMonitorTestListener>(Level->GetPackage());
    Monitor = ConstructObject<UGloamOnlineMonitorUI>(Level->GetPackage());
    Monitor->StartMonitoring(0x21, FScriptDelegate(Listener, FName(TEXT("OnResult"))));
  }
  static FBroadcastMessage Message(INT _Channel, const FBroadcastValue* _Value) {
    FBroadcastMessage Made;
    Made.Channel = _Channel;
    Made.ValueCount = _Value ? 1 : 0;
    Made.Values = _Value;
    return Made;
  }

  UOnlineMonitorTestListener* Listener = nullptr;
  UGloamOnlineMonitorUI* Monitor = nullptr;
};

TEST_F(OnlineMonitorTest, EachEndingReportsItsResultOnceAndEndsTheCheck) {
  const INT ChecksBefore = Platform->mOnlineChecksEnded;
  Monitor->OnAnswerToGoOnline(TRUE);
  Monitor->StartMonitoring(0x21, FScriptDelegate(Listener, FName(TEXT("OnResult"))));
  Monitor->OnWaitServicesCancelled();
  Monitor->StartMonitoring(0x21, FScriptDelegate(Listener, FName(TEXT("OnResult"))));
  Monitor->OnOnlineSignInCompleted(FALSE);
  Monitor->StartMonitoring(0x21, FScriptDelegate(Listener, FName(TEXT("OnResult"))));
  Monitor->OnServicesUnavailable(TRUE);
  Monitor->StartMonitoring(0x21, FScriptDelegate(Listener, FName(TEXT("OnResult"))));
  Monitor->OnOnlineAccessRestrictionDismissed();
  // Services ready while the wait is up: available.
  Monitor->StartMonitoring(0x21, FScriptDelegate(Listener, FName(TEXT("OnResult"))));
  Monitor->ShowWaitServices();
  const FBroadcastValue Ready = FBroadcastValue::MakeInteger(5);
  Monitor->OnMessage(Message(0x3040006, &Ready));
  EXPECT_EQ(Listener->Results, (std::vector<INT>{1, 1, 2, 3, 4, 0}));
  EXPECT_EQ(Platform->mOnlineChecksEnded, ChecksBefore + 6);
  EXPECT_EQ(Monitor->mMonitorFlags, 0u);
  EXPECT_EQ(Monitor->mCurrentDialog, nullptr);
}

TEST_F(OnlineMonitorTest, OnlineMessagesAreIgnoredUnlessAPromptIsUp) {
  const FBroadcastValue No = FBroadcastValue::MakeBoolean(FALSE);
  const FBroadcastValue Starting = FBroadcastValue::MakeInteger(1);
  for (INT Channel : {0x301000E, 0x3040003, 0x3040006}) {
    Monitor->OnMessage(Message(Channel, Channel == 0x3040006 ? &Starting : &No));
    EXPECT_EQ(Monitor->mCurrentDialog, nullptr) << Channel;
  }
  EXPECT_TRUE(Listener->Results.empty());
  // Values 1 and 2 of the services' state are ignored while the wait is up; 7 asks again.
  Monitor->ShowWaitServices();
  Monitor->OnMessage(Message(0x3040006, &Starting));
  EXPECT_TRUE(Listener->Results.empty());
  EXPECT_TRUE(Monitor->mMonitorFlags & UGloamOnlineMonitorUI::MONITOR_PromptUp);
  // A check without a mask does nothing.
  Monitor->StartMonitoring(0, FScriptDelegate(Listener, FName(TEXT("OnResult"))));
  EXPECT_FALSE(Monitor->CheckOnlineAccess());
  EXPECT_TRUE(Monitor->IsMonitoring(0));
}

// An online layer whose sign-in and services' state the test sets; it counts the state queries.
class FMonitoredOnline : public IPlatformOnlineService {
public:
  INT ServiceState = 0;
  INT StateQueries = 0;
  UBOOL bLoggedIn = FALSE;
  UBOOL Initialize() override { return TRUE; }
  void Tick(FLOAT) override {}
  UBOOL AttachPublisher(UBroadcastPublisher*) override { return TRUE; }
  void ResetState() override {}
  void Shutdown() override {}
  INT CheckServiceState(INT) override {
    ++StateQueries;
    return ServiceState;
  }
  INT GetRequiredServicesStatus(DWORD) override { return ServiceState; }
  void WipeSave(INT) override {}
  FString GetDefaultPlayerName() override { return TEXT("Player"); }
  UBOOL IsDefaultPlayerLoggedIn() override { return bLoggedIn; }
  UBOOL IsDefaultPlayerOnline() override { return bLoggedIn; }
  void GetFriends(TArray<FString>&) override {}
  UBOOL LookupPlayerName(const FString&, FString&) override { return FALSE; }
  UBOOL SetDefaultPlayerBySteamId(QWORD) override { return FALSE; }
  IMetricSocket* CreateSocket() override { return nullptr; }
  void ReleaseSocket(IMetricSocket*) override {}
};

TEST_F(OnlineMonitorTest, AnUpdatePromptsOnlyWhileNothingIsUpAndTheServicesOrThePlatformAreMissing) {
  using M = UGloamOnlineMonitorUI;
  FMonitoredOnline Online;
  IPlatformOnlineService* Before = Platform->mOnline;
  Platform->mOnline = &Online;
  Monitor->StopMonitoring();
  // No mask: no monitoring at all.
  Monitor->UpdateMonitor();
  EXPECT_EQ(Online.StateQueries, 0);
  // Offline and not signed in: the sign-in question goes up, and is remembered as shown.
  Monitor->mRequiredServices = ONLINESERVICE_UserData;
  Monitor->UpdateMonitor();
  EXPECT_EQ(Online.StateQueries, 1);
  EXPECT_EQ(Monitor->mMonitorFlags, (DWORD)(M::MONITOR_Checking | M::MONITOR_PromptUp | M::MONITOR_FinishWhenAvailable));
  // While it is up the update does nothing.
  Monitor->UpdateMonitor();
  EXPECT_EQ(Online.StateQueries, 1);
  // Answered (signed in), services still pending: nothing more.
  Online.bLoggedIn = TRUE;
  Online.ServiceState = 2;
  Monitor->OnMessage(Message(0x3040002, nullptr));
  ASSERT_FALSE(Monitor->mMonitorFlags & M::MONITOR_Checking);
  Monitor->UpdateMonitor();
  EXPECT_EQ(Online.StateQueries, 2);
  EXPECT_EQ(Monitor->mMonitorFlags, (DWORD)M::MONITOR_FinishWhenAvailable);
  // Services there: no prompt, and none left up.
  Online.ServiceState = 1;
  Monitor->UpdateMonitor();
  EXPECT_FALSE(Monitor->mMonitorFlags & (M::MONITOR_PromptUp | M::MONITOR_Checking));
  EXPECT_TRUE(Listener->Results.empty());
  // Services gone offline: the wait goes up.
  Online.ServiceState = 0;
  Monitor->UpdateMonitor();
  EXPECT_TRUE(Monitor->mMonitorFlags & M::MONITOR_PromptUp);
  EXPECT_TRUE(Monitor->mMonitorFlags & M::MONITOR_Checking);
  // A platform not ready yet runs the check before asking the services.
  Monitor->CloseCurrent();
  Monitor->mMonitorFlags = 0;
  Platform->mFlags &= ~UPlatformManager::FLAG_Initialized;
  Monitor->UpdateMonitor();
  EXPECT_TRUE(Monitor->mMonitorFlags & M::MONITOR_Checking);
  Platform->mFlags |= UPlatformManager::FLAG_Initialized;
  Platform->mOnline = Before;
}

}  // namespace OnlineMonitorTest
