/*
 * Tests a registry through which listeners share asynchronous package loads. A listener registers
 * under a package name, the registry queues a load with the global loader if one is needed, and
 * when the loader is flushed the listeners are told and the package is kept rooted until the last
 * of them leaves. Most tests use a registry of their own, but the loader and the content
 * definitions are global, so the fixture has to clear them between tests. Callbacks come during a
 * flush or a cancel, or straight from Register or Unregister, and the listeners write them down in
 * order for comparison.
 */
#include "AsyncPackageRegistry.h"

#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnContentRegistry.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A listener that records what the registry tells it, and may answer by registering elsewhere.
class UTestPackageListener : public UObject, public IAsyncLoadingInterface {
  // The package name must match the one registered in SetUp. The last test also defines content
  // under this name, so that the package can be loaded.
  DECLARE_CLASS(UTestPackageListener, UObject, 0, PackageRegistryTest)

public:
  std::vector<std::string> Heard;
  FString Wanted;
  UPackage* Loaded = nullptr;
  // When set, the listener unregisters from within the load callback, while the registry is still
  // busy telling its listeners.
  FAsyncPackageRegistry* LeaveOnLoad = nullptr;

  UObject* GetAsyncLoadingOwner() override { return this; }
  // A null package means that the load did not succeed; it is recorded as "loaded (none)", so
  // tests can tell it from no call at all.
  void OnPackageLoaded(UPackage* _Package) override {
    Heard.push_back("loaded " + std::string(_Package ? *_Package->GetName() : "(none)"));
    Loaded = _Package;
    if (LeaveOnLoad) LeaveOnLoad->Unregister(this);
  }
  // Null is possible here too, when a listener leaves before its package has come in.
  void OnPackageUnloaded(UPackage* _Package) override {
    Heard.push_back("unloaded " + std::string(_Package ? *_Package->GetName() : "(none)"));
    Loaded = nullptr;
  }
  UBOOL IsPackageLoaded() override { return Loaded != nullptr; }
  FString GetAsyncPackageName() override { return Wanted; }
};
IMPLEMENT_CLASS(UTestPackageListener) { IMPLEMENTS(IAsyncLoadingInterface); }

// What a package made in code holds.
class UTestPackageAsset : public UObject {
  DECLARE_CLASS(UTestPackageAsset, UObject, 0, PackageRegistryTest)
};
IMPLEMENT_CLASS(UTestPackageAsset) {}

namespace {

class AsyncPackageRegistryTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("PackageRegistryTest"), [](FNativePackageContents& P) {
      P.Class<UTestPackageListener>();
      P.Class<UTestPackageAsset>();
    });
    // Records every load that is really queued, which is how the tests tell a shared load from a
    // repeated one. The names are those given to the loader, so they may differ from the names
    // registered.
    Queued = FAsyncPackageLoader::Get().OnPackageQueued.Add(
        [this](FName _Name) { QueuedNames.push_back(std::string(*_Name.ToString())); });
  }
  void TearDown() override {
    // The loader is shared by all tests, so its remaining work is cancelled first, while the
    // definitions and the rooted listeners still exist. The listeners are then unrooted and the
    // collection can take them.
    FAsyncPackageLoader::Get().CancelAsyncLoading();
    for (const FString& Name : Defined) FContentRegistry::Get().RemovePackageDefinition(*Name);
    for (UTestPackageListener* Listener : Listeners) Listener->RemoveFromRoot();
    UObject::CollectGarbage();
  }

  // A package made in code holding one asset named "Asset".
  void Define(const TCHAR* PackageName) {
    FContentRegistry::Get().DefinePackage(PackageName).AddObject(UTestPackageAsset::StaticClass(), TEXT("Asset"));
    Defined.push_back(PackageName);
  }
  // The listener is rooted until TearDown, so no collection can destroy it while a test or the
  // registry still refers to it.
  UTestPackageListener* NewListener() {
    UTestPackageListener* Listener = ConstructObject<UTestPackageListener>();
    Listener->AddToRoot();
    Listeners.push_back(Listener);
    return Listener;
  }
  // Finishes all queued loads before it returns, so the callbacks have been made by the next line
  // of a test.
  static void Flush() { FAsyncPackageLoader::Get().FlushAsyncLoading(); }
  static UPackage* FindPackage(const TCHAR* Name) { return FindObject<UPackage>(nullptr, Name); }

  FAsyncPackageRegistry Registry;
  std::vector<std::string> QueuedNames;
  std::vector<FString> Defined;
  std::vector<UTestPackageListener*> Listeners;
  // Members are destroyed in reverse order, so being declared last this goes before QueuedNames,
  // which the hook's lambda writes to.
  FHookRegistration Queued;
};

TEST_F(AsyncPackageRegistryTest, ListenersOfOneNameShareOneLoadAndTheLastToLeaveReleasesIt) {
  Define(TEXT("RegistryShared"));
  UTestPackageListener* First = NewListener();
  UTestPackageListener* Second = NewListener();
  ASSERT_TRUE(Registry.Register(First, TEXT("RegistryShared"), FALSE));
  // The name differs in case alone: names are compared without regard to case, so this joins the
  // first load and adds to its count.
  ASSERT_TRUE(Registry.Register(Second, TEXT("registryshared"), FALSE));
  EXPECT_EQ(QueuedNames, (std::vector<std::string>{"RegistryShared"})) << "one load for both";
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("RegistryShared")), 2);
  EXPECT_TRUE(First->Heard.empty());

  Flush();
  UPackage* Package = FindPackage(TEXT("RegistryShared"));
  ASSERT_TRUE(Package);
  EXPECT_EQ(First->Heard, (std::vector<std::string>{"loaded RegistryShared"}));
  EXPECT_EQ(Second->Heard, (std::vector<std::string>{"loaded RegistryShared"}));
  // The root flag is the registry's hold on the package: without it a collection could take the
  // package while listeners still use it.
  EXPECT_TRUE(Package->IsRooted());
  EXPECT_EQ(Registry.GetLoadedPackage(TEXT("RegistryShared")), Package);

  // A listener that comes later is handed the package at once, and nothing loads again.
  UTestPackageListener* Late = NewListener();
  // The callback is made from within Register, since no flush follows before the check.
  ASSERT_TRUE(Registry.Register(Late, TEXT("RegistryShared"), FALSE));
  EXPECT_EQ(Late->Heard, (std::vector<std::string>{"loaded RegistryShared"}));
  EXPECT_EQ(QueuedNames.size(), 1u);

  // Three listeners hold the package at this point. Two leaving brings the count to one, so it
  // stays rooted, and those who leave are not told of an unload because none happens.
  Registry.Unregister(First);
  Registry.Unregister(Late);
  EXPECT_TRUE(Package->IsRooted());
  EXPECT_EQ(First->Heard.size(), 1u);
  // The last hold: the package loses its root flag, and the listener is told of the unload as part
  // of its own leaving.
  Registry.Unregister(Second);
  EXPECT_FALSE(Package->IsRooted());
  EXPECT_EQ(Second->Heard, (std::vector<std::string>{"loaded RegistryShared", "unloaded RegistryShared"}));
  EXPECT_EQ(First->Heard.size(), 1u) << "a listener that left hears no more";
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("RegistryShared")), 0);
  EXPECT_FALSE(Registry.IsRegistered(Second));
  Registry.Unregister(Second);  // nothing left to undo
}

TEST_F(AsyncPackageRegistryTest, APackageWithOnlyItsSeekFreeFormLoadsUnderItsPlainName) {
  Define(TEXT("RegistryStream_SF"));
  UTestPackageListener* Listener = NewListener();
  ASSERT_TRUE(Registry.Register(Listener, TEXT("RegistryStream"), FALSE));
  // There is no definition under the plain name, so the registry queues the name with "_SF" added.
  // The listener and the count keep to the plain name it asked for.
  EXPECT_EQ(QueuedNames, (std::vector<std::string>{"RegistryStream_SF"}));
  Flush();
  UPackage* Plain = FindPackage(TEXT("RegistryStream"));
  ASSERT_TRUE(Plain);
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"loaded RegistryStream"}));
  EXPECT_TRUE(Plain->IsRooted());
  EXPECT_TRUE(FindObject<UTestPackageAsset>(Plain, TEXT("Asset"))) << "the seek-free form holds the plain package's objects";
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("RegistryStream")), 1);
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("RegistryStream_SF")), 0);
  Registry.Unregister(Listener);
  EXPECT_FALSE(Plain->IsRooted());
}

TEST_F(AsyncPackageRegistryTest, EmptyNamesAndPackagesWithoutAFileAreRefused) {
  Define(TEXT("RegistryKept"));
  UTestPackageListener* Listener = NewListener();
  EXPECT_FALSE(Registry.Register(Listener, TEXT(""), FALSE));
  EXPECT_FALSE(Registry.Register(Listener, TEXT("RegistryNoSuchPackage"), FALSE));
  // This package does exist, so the refusal can be due to nothing but the null listener.
  EXPECT_FALSE(Registry.Register(nullptr, TEXT("RegistryKept"), FALSE));
  EXPECT_FALSE(Registry.IsRegistered(Listener));
  EXPECT_TRUE(QueuedNames.empty());

  // A refused registration leaves the one before it.
  ASSERT_TRUE(Registry.Register(Listener, TEXT("RegistryKept"), FALSE));
  // The new name has to be checked before the old hold is given up; otherwise a failed change
  // would leave the listener with no package at all.
  EXPECT_FALSE(Registry.Register(Listener, TEXT("RegistryNoSuchPackage"), FALSE));
  EXPECT_EQ(Registry.GetRegisteredName(Listener), "RegistryKept");
  Flush();
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"loaded RegistryKept"}));
  Registry.Unregister(Listener);
}

TEST_F(AsyncPackageRegistryTest, AListenerThatRegistersUnderAnotherNameLetsGoOfTheOldOne) {
  Define(TEXT("RegistryOld"));
  Define(TEXT("RegistryNew"));
  UTestPackageListener* Listener = NewListener();
  ASSERT_TRUE(Registry.Register(Listener, TEXT("RegistryOld"), FALSE));
  // Registering again under the same name succeeds but takes no second hold, so a single
  // Unregister is enough to let go.
  ASSERT_TRUE(Registry.Register(Listener, TEXT("RegistryOld"), FALSE));
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("RegistryOld")), 1) << "one hold per listener";
  Flush();
  UPackage* Old = FindPackage(TEXT("RegistryOld"));
  ASSERT_TRUE(Old && Old->IsRooted());

  // The old package is let go within this call, before the new one has loaded. That is why the
  // list below has the unload of the old before the load of the new.
  ASSERT_TRUE(Registry.Register(Listener, TEXT("RegistryNew"), FALSE));
  EXPECT_EQ(Registry.GetRegisteredName(Listener), "RegistryNew");
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("RegistryOld")), 0);
  EXPECT_FALSE(Old->IsRooted()) << "the old package is released";
  Flush();
  EXPECT_EQ(Listener->Heard,
            (std::vector<std::string>{"loaded RegistryOld", "unloaded RegistryOld", "loaded RegistryNew"}));
  Registry.Unregister(Listener);
  EXPECT_FALSE(FindPackage(TEXT("RegistryNew"))->IsRooted());
}

TEST_F(AsyncPackageRegistryTest, ALoadThatEveryoneLeftIsIgnoredAndAFailedOneIsStartedAgain) {
  Define(TEXT("RegistryAbandoned"));
  UTestPackageListener* Listener = NewListener();
  ASSERT_TRUE(Registry.Register(Listener, TEXT("RegistryAbandoned"), FALSE));
  // Leaving before the load is done still gives an unload callback, with no package to name.
  Registry.Unregister(Listener);
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"unloaded (none)"}));
  // Leaving does not stop the load itself. The package comes in, but with no listener left it is
  // not rooted and nobody hears of it.
  Flush();
  UPackage* Abandoned = FindPackage(TEXT("RegistryAbandoned"));
  ASSERT_TRUE(Abandoned);
  EXPECT_FALSE(Abandoned->IsRooted());
  EXPECT_EQ(Listener->Heard.size(), 1u);

  Define(TEXT("RegistryCancelled"));
  ASSERT_TRUE(Registry.Register(Listener, TEXT("RegistryCancelled"), FALSE));
  // Cancelling counts as a failed load: the listener is told with a null package but stays
  // registered.
  FAsyncPackageLoader::Get().CancelAsyncLoading();
  EXPECT_EQ(Listener->Heard.back(), "loaded (none)");
  UTestPackageListener* Next = NewListener();
  // The first load failed, so this registration must queue another. Its success reaches both
  // listeners, including the one that was told of the failure, and the count of 2 shows that the
  // first never lost its hold.
  ASSERT_TRUE(Registry.Register(Next, TEXT("RegistryCancelled"), FALSE));
  EXPECT_EQ(QueuedNames, (std::vector<std::string>{"RegistryAbandoned", "RegistryCancelled", "RegistryCancelled"}));
  Flush();
  EXPECT_EQ(Listener->Heard.back(), "loaded RegistryCancelled");
  EXPECT_EQ(Next->Heard, (std::vector<std::string>{"loaded RegistryCancelled"}));
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("RegistryCancelled")), 2);
}

TEST_F(AsyncPackageRegistryTest, AListenerLeavingOnLoadKeepsNoOtherFromHearing) {
  Define(TEXT("RegistryLeaving"));
  UTestPackageListener* Leaving = NewListener();
  UTestPackageListener* Staying = NewListener();
  // Leaving is registered first, so a registry that tells its listeners in that order has its list
  // shortened with Staying still to come. Staying must not be skipped.
  Leaving->LeaveOnLoad = &Registry;
  ASSERT_TRUE(Registry.Register(Leaving, TEXT("RegistryLeaving"), FALSE));
  ASSERT_TRUE(Registry.Register(Staying, TEXT("RegistryLeaving"), FALSE));
  Flush();
  // No unload is heard, because the package still has a listener when this one goes.
  EXPECT_EQ(Leaving->Heard, (std::vector<std::string>{"loaded RegistryLeaving"}));
  EXPECT_EQ(Staying->Heard, (std::vector<std::string>{"loaded RegistryLeaving"}));
  EXPECT_EQ(Registry.GetReferenceCount(TEXT("RegistryLeaving")), 1);
}

TEST_F(AsyncPackageRegistryTest, AHighPriorityLoadGoesRightBehindTheOneInProgress) {
  for (const TCHAR* Name : {TEXT("RegistryFirst"), TEXT("RegistrySecond"), TEXT("RegistryUrgent")}) Define(Name);
  std::vector<std::string> Finished;
  FHookRegistration Listening = FAsyncPackageLoader::Get().OnPackageFinished.Add(
      [&Finished](FName _Name, UPackage*) { Finished.push_back(std::string(*_Name.ToString())); });
  UTestPackageListener* A = NewListener();
  UTestPackageListener* B = NewListener();
  UTestPackageListener* C = NewListener();
  ASSERT_TRUE(Registry.Register(A, TEXT("RegistryFirst"), FALSE));
  // One pass of the loader puts the first package in progress. An urgent request can then overtake
  // those that wait, but not the one already started.
  FAsyncPackageLoader::Get().ProcessAsyncLoading();
  ASSERT_TRUE(Registry.Register(B, TEXT("RegistrySecond"), FALSE));
  // TRUE asks for high priority. It is queued after RegistrySecond and must still finish before
  // it.
  ASSERT_TRUE(Registry.Register(C, TEXT("RegistryUrgent"), TRUE));
  Flush();
  EXPECT_EQ(Finished, (std::vector<std::string>{"RegistryFirst", "RegistryUrgent", "RegistrySecond"}));
}

TEST_F(AsyncPackageRegistryTest, AnAsyncLoadingObjectMakesAnObjectOfItsClassOnceThePackageIsIn) {
  // The test classes' own package, made loadable by content of its own.
  Define(TEXT("PackageRegistryTest"));
  UAsyncLoadingObject* WithClass = ConstructObject<UAsyncLoadingObject>();
  WithClass->mPackageName = TEXT("PackageRegistryTest");
  // The class is named without its U prefix. The other object is given no class name and so loads
  // the package without making anything.
  WithClass->mClassName = TEXT("TestPackageAsset");
  UAsyncLoadingObject* PackageOnly = ConstructObject<UAsyncLoadingObject>();
  PackageOnly->mPackageName = TEXT("PackageRegistryTest");
  WithClass->AddToRoot();
  PackageOnly->AddToRoot();
  // These objects register with the global registry and not with the fixture's, so the counts are
  // read from FAsyncPackageRegistry::Get() further down.
  WithClass->StartAsyncLoading();
  PackageOnly->StartAsyncLoading();
  EXPECT_FALSE(WithClass->IsPackageLoaded());
  Flush();
  EXPECT_TRUE(WithClass->IsPackageLoaded());
  ASSERT_TRUE(WithClass->mLoadedObject);
  EXPECT_EQ(WithClass->mLoadedObject->GetClass(), UTestPackageAsset::StaticClass());
  EXPECT_EQ(WithClass->mLoadedObject->GetOuter(), UObject::GetTransientPackage());
  EXPECT_TRUE(PackageOnly->IsPackageLoaded());
  EXPECT_EQ(PackageOnly->mLoadedObject, nullptr);
  EXPECT_EQ(PackageOnly->GetAsyncPackageName(), "PackageRegistryTest");

  FAsyncPackageRegistry& Engine = FAsyncPackageRegistry::Get();
  // One hold for each of the two loading objects, although they asked for the same package.
  EXPECT_EQ(Engine.GetReferenceCount(TEXT("PackageRegistryTest")), 2);
  // Collected: its destruction lets go of its hold; the last one's release unloads the other's object.
  PackageOnly->RemoveFromRoot();
  // WithClass is still rooted, so the collection takes the other object alone and the count falls
  // from 2 to 1.
  UObject::CollectGarbage();
  EXPECT_EQ(Engine.GetReferenceCount(TEXT("PackageRegistryTest")), 1);
  // Gives up the last hold, which also clears the object that was made from the package's class.
  WithClass->StopAsyncLoading();
  EXPECT_EQ(WithClass->mLoadedObject, nullptr);
  EXPECT_TRUE(WithClass->IsPackageLoaded()) << "the loaded bit stays";
  EXPECT_FALSE(Engine.IsRegistered(WithClass));
  // Undoes the root set above, so that the collection in TearDown can take the object.
  WithClass->RemoveFromRoot();
}

}  // namespace
