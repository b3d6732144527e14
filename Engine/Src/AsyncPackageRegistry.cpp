#include "AsyncPackageRegistry.h"

#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnContentRegistry.h"
#include "UnPackage.h"

// ----------------------------------------------------------------------------------------------
// The registry.

FAsyncPackageRegistry& FAsyncPackageRegistry::Get() {
  static FAsyncPackageRegistry Registry;
  return Registry;
}

FAsyncPackageRegistry::FAsyncPackageRegistry() : mSelf(std::make_shared<FAsyncPackageRegistry*>(this)) {}

FAsyncPackageRegistry::~FAsyncPackageRegistry() {
  *mSelf = nullptr;
  // The object system may be gone when the process ends.
  if (!UObject::IsInitialized()) return;
  for (TMap<FString, FPackageEntry>::TIterator It(mPackages); It; ++It) {
    if (It.Value().mPackage) It.Value().mPackage->RemoveFromRoot();
  }
}

TArray<IAsyncLoadingInterface*> FAsyncPackageRegistry::ListenersOf(const FString& _PackageName) const {
  TArray<IAsyncLoadingInterface*> Out;
  for (TMap<IAsyncLoadingInterface*, FString>::TConstIterator It(mListeners); It; ++It) {
    if (It.Value() == _PackageName) Out.AddItem(It.Key());
  }
  return Out;
}

void FAsyncPackageRegistry::StartLoad(const FString& _PackageName, const FString& _LoadName, UBOOL _bHighPriority) {
  FPackageEntry* Entry = mPackages.Find(_PackageName);
  Entry->mbLoading = TRUE;
  std::weak_ptr<FAsyncPackageRegistry*> Self = mSelf;
  const UBOOL bQueued = FAsyncPackageLoader::Get().LoadPackageAsync(
      FName(*_LoadName),
      [Self](FName _QueuedName, UPackage* _Loaded) {
        const std::shared_ptr<FAsyncPackageRegistry*> Registry = Self.lock();
        if (Registry && *Registry) (*Registry)->OnAsyncLoadCompleted(_Loaded ? _Loaded->GetName() : _QueuedName.ToString());
      },
      _bHighPriority);
  // The file was found a moment ago; a loader that still refuses leaves the entry to a retry.
  if (!bQueued) Entry->mbLoading = FALSE;
}

UBOOL FAsyncPackageRegistry::Register(IAsyncLoadingInterface* _Listener, const FString& _PackageName,
                                      UBOOL _bHighPriority) {
  if (!_Listener || _PackageName.IsEmpty()) return FALSE;
  FString LoadName = _PackageName;
  if (!GPackageFileCache->PackageFileExists(*LoadName)) {
    LoadName = _PackageName + SEEKFREE_PACKAGE_SUFFIX;
    if (!GPackageFileCache->PackageFileExists(*LoadName)) return FALSE;
  }

  // One hold per listener: an earlier one under another name goes first.
  if (const FString* Held = mListeners.Find(_Listener)) {
    if (*Held != _PackageName) Unregister(_Listener);
  }
  const UBOOL bHoldsAlready = mListeners.HasKey(_Listener);
  FPackageEntry* Entry = mPackages.Find(_PackageName);
  if (!Entry) {
    FPackageEntry NewEntry;
    NewEntry.mHighPriority = _bHighPriority ? 1 : 0;
    Entry = &mPackages.Set(_PackageName, NewEntry);
  }
  if (!bHoldsAlready) {
    ++Entry->mReferenceCount;
    mListeners.Set(_Listener, _PackageName);
  }
  UPackage* Package = Entry->mPackage;
  if (!Package && !Entry->mbLoading) StartLoad(_PackageName, LoadName, _bHighPriority);
  if (Package) _Listener->OnPackageLoaded(Package);
  return TRUE;
}

void FAsyncPackageRegistry::Unregister(IAsyncLoadingInterface* _Listener) {
  const FString* Recorded = mListeners.Find(_Listener);
  if (!Recorded) return;
  const FString Name = *Recorded;
  FPackageEntry* Entry = mPackages.Find(Name);
  if (!Entry || --Entry->mReferenceCount > 0) {
    mListeners.Remove(_Listener);
    return;
  }
  // The last holder: the entry goes before anyone is told, so a listener may register again.
  UPackage* Package = Entry->mPackage;
  mPackages.Remove(Name);
  if (Package) Package->RemoveFromRoot();
  const TArray<IAsyncLoadingInterface*> Told = ListenersOf(Name);
  mListeners.Remove(_Listener);
  for (IAsyncLoadingInterface* Listener : Told) {
    const FString* Now = mListeners.Find(Listener);
    if (Listener == _Listener || (Now && *Now == Name)) Listener->OnPackageUnloaded(Package);
  }
}

void FAsyncPackageRegistry::OnAsyncLoadCompleted(const FString& _LoadedName) {
  FString Name = GetSeekFreeBaseName(_LoadedName);
  if (Name.IsEmpty()) Name = _LoadedName;
  FPackageEntry* Entry = mPackages.Find(Name);
  if (!Entry) return;
  Entry->mbLoading = FALSE;
  UPackage* Package = Cast<UPackage>(
      UObject::StaticFindObjectFast(UPackage::StaticClass(), nullptr, FName(*Name, FNAME_Find), TRUE));
  if (Package) {
    Entry->mPackage = Package;
    Package->AddToRoot();
  }
  for (IAsyncLoadingInterface* Listener : ListenersOf(Name)) {
    // An earlier listener's answer may have let go of this one.
    const FString* Now = mListeners.Find(Listener);
    if (Now && *Now == Name) Listener->OnPackageLoaded(Package);
  }
}

UBOOL FAsyncPackageRegistry::IsRegistered(const IAsyncLoadingInterface* _Listener) const {
  return mListeners.HasKey(const_cast<IAsyncLoadingInterface*>(_Listener));
}

FString FAsyncPackageRegistry::GetRegisteredName(const IAsyncLoadingInterface* _Listener) const {
  return mListeners.FindRef(const_cast<IAsyncLoadingInterface*>(_Listener));
}

INT FAsyncPackageRegistry::GetReferenceCount(const FString& _PackageName) const {
  const FPackageEntry* Entry = mPackages.Find(_PackageName);
  return Entry ? Entry->mReferenceCount : 0;
}

UPackage* FAsyncPackageRegistry::GetLoadedPackage(const FString& _PackageName) const {
  const FPackageEntry* Entry = mPackages.Find(_PackageName);
  return Entry ? Entry->mPackage : nullptr;
}

// ----------------------------------------------------------------------------------------------
// The script-side client.

IMPLEMENT_CLASS(UAsyncLoadingInterface) {}

IMPLEMENT_CLASS(UAsyncLoadingObject) {
  IMPLEMENTS(IAsyncLoadingInterface);
  PROPERTY(mPackageName);
  PROPERTY(mClassName);
  PROPERTY(mLoadedObject);
  PROPERTY_BOOL(mbLoaded);
  NATIVE(StartAsyncLoading);
  NATIVE(StopAsyncLoading);
}

void UAsyncLoadingObject::StartAsyncLoading() { FAsyncPackageRegistry::Get().Register(this, mPackageName, FALSE); }

void UAsyncLoadingObject::StopAsyncLoading() { FAsyncPackageRegistry::Get().Unregister(this); }

void UAsyncLoadingObject::OnPackageLoaded(UPackage* _Package) {
  if (_Package && !mClassName.IsEmpty()) {
    if (UClass* Class = FindObject<UClass>(_Package, *mClassName)) {
      mLoadedObject = StaticConstructObject(Class, GetTransientPackage());
    }
  }
  mbLoaded = 1;
}

void UAsyncLoadingObject::OnPackageUnloaded(UPackage* /*_Package*/) { mLoadedObject = nullptr; }

void UAsyncLoadingObject::BeginDestroy() {
  Super::BeginDestroy();
  StopAsyncLoading();
}
