/*
 * Records what the bus's receivers are told and returns the broker's configured list to its
 * earlier length after a test. SetUp registers the native classes, empties the log and notes that
 * length, the Make helpers build named objects for the test body, and TearDown unroots what was
 * added and then collects garbage. Receivers and fixture share one process-wide log, so its lines
 * show the order of delivery across receivers.
 */
#include "BroadcastTestSupport.h"

#include "CoreNatives.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UBroadcastTestReceiver) { IMPLEMENTS(BroadcastReceiver); }
IMPLEMENT_CLASS(UBroadcastOtherTestReceiver) {}

std::vector<std::string>& BroadcastTestLog() {
  static std::vector<std::string> Log;
  return Log;
}

void UBroadcastTestReceiver::OnMessage(const FBroadcastMessage& _Message) {
  BroadcastTestLog().push_back(std::string(*GetName()) + " " + *FString::Printf("%08x", (DWORD)_Message.Channel));
  // The line is logged before the callback runs, so whatever the callback causes is logged after
  // it. Calling an empty std::function would throw, hence the check.
  if (OnReceive) OnReceive(_Message);
}

void UBroadcastTestReceiver::Configure(const FString& _Configuration) {
  BroadcastTestLog().push_back(std::string(*GetName()) + " configured " + *_Configuration);
}

void FBroadcastTest::SetUp() {
  UObject::StaticInit();
  RegisterCoreNatives();
  UObject::StaticRegisterNativePackage(TEXT("BroadcastTest"), [](FNativePackageContents& P) {
    P.Class<UBroadcastTestReceiver>();
    P.Class<UBroadcastOtherTestReceiver>();
  });
  Log.clear();
  ConfiguredBefore = UBroadcastBroker::Get()->ConfiguredSubscribers.Num();
}

void FBroadcastTest::TearDown() {
  TArray<UBroadcastSubscriber*>& Configured = UBroadcastBroker::Get()->ConfiguredSubscribers;
  // Entries come off the end of the list: with 2 before the test and 5 now, three are popped and
  // unrooted.
  while (Configured.Num() > ConfiguredBefore) {
    UBroadcastSubscriber* Subscriber = Configured.Pop();
    for (const TScriptInterface<BroadcastReceiver>& Receiver : Subscriber->PersistentReceivers) {
      if (Receiver.GetObject()) Receiver.GetObject()->RemoveFromRoot();
    }
    Subscriber->RemoveFromRoot();
  }
  // Collecting has to follow the unrooting, because a rooted object survives a collection.
  UObject::CollectGarbage();
}

UBroadcastSubscriber* FBroadcastTest::MakeSubscriber(const char* _Name, std::initializer_list<INT> _Keys) {
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(INVALID_OBJECT, FName(_Name));
  for (INT Key : _Keys) Subscriber->Subscribe(Key);
  return Subscriber;
}

UBroadcastTestReceiver* FBroadcastTest::MakeReceiver(const char* _Name, UBroadcastSubscriber* _Subscriber,
                                                     UBOOL _bPersistent) {
  auto* Receiver = ConstructObject<UBroadcastTestReceiver>(INVALID_OBJECT, FName(_Name));
  if (_Subscriber) _Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), _bPersistent);
  return Receiver;
}

UBroadcastPublisher* FBroadcastTest::MakePublisher(INT _Channel) {
  auto* Publisher = ConstructObject<UBroadcastPublisher>();
  Publisher->SetChannel(_Channel);
  return Publisher;
}
