// The subscriber manager answers by its entries: none, none found; two of a name, the first.
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamSubscriberManager.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"
#include "UnObject.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

// Registers a do-nothing receiver with the manager by name and watches which subscriber's list it
// ends up in. The receiver only needs to be a valid object behind the interface, as no message is
// sent. Adding and removing both go through the name, so they must settle on the same entry.
class USubscriberManagerTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(USubscriberManagerTestReceiver, UObject, 0, SubscriberManagerTest)

public:
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage&) override {}
};
IMPLEMENT_CLASS(USubscriberManagerTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

TEST(SubscriberManagerTest, ReceiversJoinTheFirstEntryOfTheirName) {
  // The receiver's class belongs to this package, which is registered before the first object of
  // the class is constructed.
  UObject::StaticRegisterNativePackage(TEXT("SubscriberManagerTest"),
                                       [](FNativePackageContents& P) { P.Class<USubscriberManagerTestReceiver>(); });
  auto* Manager = ConstructObject<UGloamSubscriberManager>(UObject::GetTransientPackage());
  auto* Receiver = ConstructObject<USubscriberManagerTestReceiver>(UObject::GetTransientPackage());
  const TScriptInterface<BroadcastReceiver> Interface(Receiver);
  EXPECT_FALSE(Manager->AddReceiver(FName(TEXT("Doors")), Interface, FALSE)) << "an empty manager has no entry";
  // Nothing is expected of this call except that it returns with no entry to find.
  Manager->RemoveReceiver(FName(TEXT("Doors")), Interface);

  UBroadcastSubscriber* First = ConstructObject<UBroadcastSubscriber>(Manager);
  UBroadcastSubscriber* Second = ConstructObject<UBroadcastSubscriber>(Manager);
  // Both entries share one name, so only their order in the array tells them apart.
  for (UBroadcastSubscriber* Subscriber : {First, Second}) {
    FGloamNamedSubscriber Entry;
    Entry.Name = FName(TEXT("Doors"));
    Entry.Subscriber = Subscriber;
    Manager->mSubscribers.AddItem(Entry);
  }
  EXPECT_TRUE(Manager->AddReceiver(FName(TEXT("DOORS")), Interface, FALSE)) << "names ignore case";
  EXPECT_EQ(First->Receivers.Num(), 1);
  EXPECT_EQ(Second->Receivers.Num(), 0);
  EXPECT_FALSE(Manager->AddReceiver(FName(TEXT("Doors"), 3), Interface, FALSE)) << "the number is part of the name";
  Manager->RemoveReceiver(FName(TEXT("Doors")), Interface);
  // Removal found the same entry as the add did.
  EXPECT_EQ(First->Receivers.Num(), 0);
}

}  // namespace
