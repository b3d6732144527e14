/*
 * Checks how object references find a named object in a content package, tell their listeners
 * about it and let the package go. Load either finds the object at once or registers a request
 * with the asynchronous loader, in which case the answer comes when the loading is flushed. A
 * listener writes each event into Heard as text, so one comparison covers the events, their order
 * and their number. The fixture defines the content package anew for each test, protects its
 * listener and references from garbage collection, and undoes both at the end.
 */
#include "GloamObjectReference.h"

#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnProp.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Hears the references it listens to through the script functions of their events.
class UTestReferenceListener : public UObject {
  DECLARE_CLASS(UTestReferenceListener, UObject, 0, ObjectReferenceTest)

public:
  std::vector<std::string> Heard;
  // When set, the listener leaves this reference's list from inside the loaded event, which
  // changes the list while it is being told.
  UGloamObjectReferenceBase* RemoveOnLoad = nullptr;

  // Events look for their handlers by these names; under another name a listener would stay on the
  // list but hear nothing.
  SCRIPT_NATIVE(void, OnObjectReferenceLoaded, (UGloamObjectReferenceBase * _Reference))
  SCRIPT_NATIVE(void, OnObjectReferenceLoadError, (UGloamObjectReferenceBase * _Reference))
  SCRIPT_NATIVE(void, OnObjectReferenceUnloaded, (UGloamObjectReferenceBase * _Reference))
};
IMPLEMENT_CLASS(UTestReferenceListener) {
  NATIVE(OnObjectReferenceLoaded);
  NATIVE(OnObjectReferenceLoadError);
  NATIVE(OnObjectReferenceUnloaded);
}
void UTestReferenceListener::OnObjectReferenceLoaded(UGloamObjectReferenceBase* _Reference) {
  // The object is null when a test broadcasts without having loaded anything, hence the
  // placeholder.
  Heard.push_back("loaded " + std::string(_Reference->mObject ? *_Reference->mObject->GetName() : "(none)"));
  if (RemoveOnLoad) RemoveOnLoad->RemoveListener(this);
}
void UTestReferenceListener::OnObjectReferenceLoadError(UGloamObjectReferenceBase* _Reference) {
  Heard.push_back("error " + std::string(*_Reference->mObjectName));
}
void UTestReferenceListener::OnObjectReferenceUnloaded(UGloamObjectReferenceBase*) { Heard.push_back("unloaded"); }

// Listens without functions of the events' names.
class UTestDeafListener : public UObject {
  DECLARE_CLASS(UTestDeafListener, UObject, 0, ObjectReferenceTest)
};
IMPLEMENT_CLASS(UTestDeafListener) {}

class UTestReferencedAsset : public UObject {
  DECLARE_CLASS(UTestReferencedAsset, UObject, 0, ObjectReferenceTest)
};
IMPLEMENT_CLASS(UTestReferencedAsset) {}

namespace {

class GloamObjectReferenceTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("ObjectReferenceTest"), [](FNativePackageContents& P) {
      P.Class<UTestReferenceListener>();
      P.Class<UTestDeafListener>();
      P.Class<UTestReferencedAsset>();
    });
    // Defined before any reference exists, since Load resolves its names against this definition.
    FContentRegistry::Get().DefinePackage(PackageName).AddObject(UTestReferencedAsset::StaticClass(), TEXT("Portrait"));
    Listener = ConstructObject<UTestReferenceListener>();
    // A plain C++ pointer does not hold off the garbage collector, and a test may collect while it
    // still needs the listener.
    Listener->AddToRoot();
  }
  void TearDown() override {
    // Pending loads go first, so that none is left for the next test. The roots must be released
    // before the collection, or it would keep the references alive, and with them their hold on
    // the package.
    FAsyncPackageLoader::Get().CancelAsyncLoading();
    for (UObject* Rooted : Roots) Rooted->RemoveFromRoot();
    Listener->RemoveFromRoot();
    UObject::CollectGarbage();
    FContentRegistry::Get().RemovePackageDefinition(PackageName);
  }

  template <class T = UGloamTextureReference> T* NewReference(const TCHAR* Package, const TCHAR* Object) {
    T* Reference = ConstructObject<T>();
    Reference->AddToRoot();
    // Remembered for TearDown. A test that releases a reference and collects it has to take it off
    // this list itself, or TearDown would use a destroyed object.
    Roots.push_back(Reference);
    Reference->mPackageName = Package;
    Reference->mObjectName = Object;
    Reference->AddListener(Listener);
    return Reference;
  }
  // Returns once the pending loads are done, so tests can check the events straight after it
  // without waiting.
  static void Flush() { FAsyncPackageLoader::Get().FlushAsyncLoading(); }

  const TCHAR* PackageName = TEXT("ObjectReferenceTestContent");
  UTestReferenceListener* Listener = nullptr;
  std::vector<UObject*> Roots;
};

TEST_F(GloamObjectReferenceTest, ALoadRequestsThePackageOnceAndTellsTheListenersWhenItArrives) {
  UGloamTextureReference* Reference = NewReference(PackageName, TEXT("Portrait"));
  EXPECT_TRUE(Reference->HasPath());
  Reference->Load();
  // Load has only made the request so far: the flag and the registration are there at once, the
  // object follows with the flush.
  EXPECT_TRUE(Reference->mLoadFlags & OBJREF_LoadRequested);
  EXPECT_EQ(FAsyncPackageRegistry::Get().GetReferenceCount(PackageName), 1);
  Reference->Load();
  EXPECT_EQ(FAsyncPackageLoader::Get().GetNumAsyncPackages(), 1) << "a pending request is not made again";
  EXPECT_FALSE(Reference->IsPackageLoaded());
  Flush();
  ASSERT_TRUE(Reference->mObject);
  EXPECT_EQ(Reference->mObject->GetPathName(), FString(PackageName) + ".Portrait");
  EXPECT_TRUE(Reference->IsPackageLoaded());
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"loaded Portrait"}));
  Reference->Load();
  EXPECT_EQ(Listener->Heard.size(), 1u) << "nothing once loaded";

  // A reference whose package is in already finds its object at once, without a request.
  UGloamObjectReference* Second = NewReference<UGloamObjectReference>(PackageName, TEXT("Portrait"));
  Second->Load();
  EXPECT_EQ(Second->mObject, Reference->mObject);
  // Having found its object directly, this reference never becomes a holder of the package; the
  // count below depends on the first one alone.
  EXPECT_FALSE(Second->mLoadFlags & OBJREF_LoadRequested);
  EXPECT_FALSE(FAsyncPackageRegistry::Get().IsRegistered(Second));
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"loaded Portrait", "loaded Portrait"}));

  // Destroyed, the last holder lets go of the package and its listeners hear of it.
  Reference->RemoveFromRoot();
  // Second is still rooted and has the object, but was never registered, so destroying the first
  // reference brings the count from 1 to 0.
  UObject::CollectGarbage();
  EXPECT_EQ(FAsyncPackageRegistry::Get().GetReferenceCount(PackageName), 0);
  EXPECT_EQ(Listener->Heard.back(), "unloaded");
  // The first reference made is the first entry, and it no longer exists; TearDown must not reach
  // it.
  Roots.erase(Roots.begin());
}

TEST_F(GloamObjectReferenceTest, AMissingObjectARefusedRequestAndAFailedLoadAreLoadErrors) {
  const struct {
    const char* Name;
    const TCHAR* Package;
    const TCHAR* Object;
    // Cancels between the request and the flush, which makes a load of an existing package and
    // object fail.
    bool bCancel;
  } Cases[] = {
      {"no such object in the package", PackageName, TEXT("Nothing"), false},
      {"no such package", TEXT("ObjectReferenceNoSuchPackage"), TEXT("Portrait"), false},
      {"no package named", TEXT(""), TEXT("Portrait"), false},
      {"a load that failed", PackageName, TEXT("Cancelled"), true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Listener->Heard.clear();
    UGloamStaticMeshReference* Reference = NewReference<UGloamStaticMeshReference>(Case.Package, Case.Object);
    Reference->Load();
    if (Case.bCancel) FAsyncPackageLoader::Get().CancelAsyncLoading();
    Flush();
    // Checked after the flush, so an error sent at once and one sent when the load ends count
    // alike; there must be exactly one.
    EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"error " + std::string(Case.Object)}));
    EXPECT_EQ(Reference->mObject, nullptr);
    // Because the flag outlives the failure, the second Load below does nothing and the number of
    // events stays 1.
    EXPECT_TRUE(Reference->mLoadFlags & OBJREF_LoadRequested) << "a failed reference does not ask again";
    Reference->Load();
    Flush();
    EXPECT_EQ(Listener->Heard.size(), 1u);
    // The next case loads the package again.
    FAsyncPackageRegistry::Get().Unregister(Reference);
  }
}

TEST_F(GloamObjectReferenceTest, OnlyLiveListenersWithTheEventsFunctionHearAndEachOnce) {
  UGloamSwfReference* Reference = NewReference<UGloamSwfReference>(PackageName, TEXT("Portrait"));
  UTestDeafListener* Deaf = ConstructObject<UTestDeafListener>();
  UTestReferenceListener* Dying = ConstructObject<UTestReferenceListener>();
  UTestReferenceListener* Removed = ConstructObject<UTestReferenceListener>();
  UTestReferenceListener* After = ConstructObject<UTestReferenceListener>();
  Reference->AddListener(Deaf);
  Reference->AddListener(Dying);
  Reference->AddListener(Listener);
  Reference->AddListener(Removed);
  Reference->AddListener(After);
  Reference->AddListener(After);
  Reference->AddListener(nullptr);
  // Five are Listener, Deaf, Dying, Removed and After. NewReference had already added Listener, so
  // its second add is dropped like that of After, and null is not taken.
  EXPECT_EQ(Reference->mListeners.Num(), 5);
  // Stays on the list, but a listener pending destruction must be passed over when the event is
  // sent.
  Dying->MarkPendingKill();
  Reference->RemoveListener(Removed);
  // The last one leaves the list from its answer.
  After->RemoveOnLoad = Reference;
  // Called directly, without a Load, so no object is set and the listeners note "(none)".
  Reference->BroadcastLoaded();
  EXPECT_TRUE(Dying->Heard.empty());
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"loaded (none)"}));
  EXPECT_TRUE(Removed->Heard.empty());
  EXPECT_EQ(After->Heard.size(), 1u);
  // After removed itself during its own call; it was still told once, and the broadcast finished
  // without it.
  EXPECT_FALSE(Reference->mListeners.ContainsItem(After));
  EXPECT_EQ(Reference->mOnLoaded.Object, nullptr) << "the delegate is unbound after the event";
}

TEST_F(GloamObjectReferenceTest, ChoosingAnObjectInTheEditorFillsTheNamesFromItsPath) {
  UPackage* Package = UObject::LoadPackage(nullptr, PackageName, LOAD_None);
  ASSERT_TRUE(Package);
  UObject* Portrait = FindObject<UObject>(Package, TEXT("Portrait"));
  UObject* Grouped = UObject::StaticConstructObject(UTestReferencedAsset::StaticClass(),
                                                    UPackage::CreatePackage(TEXT("ObjectReferenceTestGroups")));
  UGloamObjectReference* Reference = NewReference<UGloamObjectReference>(TEXT("Old"), TEXT("Old"));
  FPropertyChangedEvent Edit;
  // Names compare without regard to case, so "mobject" finds the property mObject.
  Edit.Property = FindField<UProperty>(Reference->GetClass(), TEXT("mobject"));
  ASSERT_TRUE(Edit.Property);

  // The edit is imitated in its two steps: the value is set first, then the notice is sent, and
  // the names are taken from the value found at that moment.
  Reference->mObject = Portrait;
  Reference->PostEditChangeProperty(Edit);
  EXPECT_EQ(Reference->mPackageName, PackageName);
  EXPECT_EQ(Reference->mObjectName, "Portrait");

  // A path of a single part leaves both names empty.
  Reference->mObject = Package;
  Reference->PostEditChangeProperty(Edit);
  EXPECT_EQ(Reference->mPackageName, "");
  EXPECT_EQ(Reference->mObjectName, "");
  // The object itself is kept, because no required class is set yet; emptying the names is not a
  // refusal.
  EXPECT_EQ(Reference->mObject, Package);

  // A class the reference does not take is refused with a message.
  Reference->mRequiredClass = UTestReferenceListener::StaticClass();
  Reference->mObject = Grouped;
  // The list of shown messages may hold entries from earlier, so the check counts from its present
  // size.
  const size_t Shown = GetShownMessageBoxes().size();
  Reference->PostEditChangeProperty(Edit);
  EXPECT_EQ(Reference->mObject, nullptr);
  ASSERT_EQ(GetShownMessageBoxes().size(), Shown + 1);
  // The class is named as the engine stores it, without the U of its C++ name.
  EXPECT_EQ(GetShownMessageBoxes().back(), "Gloam: mObject only supports objects of class : TestReferenceListener");

  // Editing another property leaves the names.
  Reference->mPackageName = "Kept";
  Edit.Property = FindField<UProperty>(Reference->GetClass(), TEXT("mObjectName"));
  Reference->PostEditChangeProperty(Edit);
  EXPECT_EQ(Reference->mPackageName, "Kept");
}

TEST_F(GloamObjectReferenceTest, InTheEditorALoadedReferenceFindsItsObjectAtOnce) {
  UGloamObjectReference* Reference = NewReference<UGloamObjectReference>(PackageName, TEXT("Portrait"));
  Reference->PostLoad();
  EXPECT_EQ(Reference->mObject, nullptr) << "not in the game";
  // A global that other tests share, so it is put back right after the call and before the
  // assertion, which could leave the test early.
  const UBOOL bWasEditor = GIsEditor;
  GIsEditor = TRUE;
  Reference->PostLoad();
  GIsEditor = bWasEditor;
  ASSERT_TRUE(Reference->mObject);
  EXPECT_EQ(Reference->mObject->GetName(), "Portrait");
  // The object was found without any event, though the listener was on the list: PostLoad fills it
  // in silently, unlike Load.
  EXPECT_TRUE(Listener->Heard.empty());
}

}  // namespace
