// The registry of packages streamed in during play (NPC content, object references, Matinee NPCs
// and the like): a client names a package and gives a listener; the registry loads each package
// name at most once, asynchronously, keeps the loaded package in the root set while any listener
// holds it, and tells every listener of that name when it arrives and when it goes. A package with
// no file of its own is loaded through its seek-free form ("<Name>_SF"), under its plain name.
// Game thread only.
#pragma once

#include "UnInterface.h"
#include "UnMap.h"
#include "UnObject.h"
#include "UnScript.h"

#include <memory>

class UPackage;

class UAsyncLoadingInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UAsyncLoadingInterface, UInterface, Engine, IAsyncLoadingInterface)
};

// What the registry asks of a listener.
class IAsyncLoadingInterface {
  DECLARE_NATIVE_INTERFACE(IAsyncLoadingInterface, UAsyncLoadingInterface)

public:
  // The object that carries the interface.
  virtual UObject* GetAsyncLoadingOwner() PURE_VIRTUAL(IAsyncLoadingInterface::GetAsyncLoadingOwner, return nullptr;)
  // The package arrived (null: its load failed).
  virtual void OnPackageLoaded(UPackage* /*_Package*/) PURE_VIRTUAL(IAsyncLoadingInterface::OnPackageLoaded, )
  // The last holder let go of the package (null when it never arrived).
  virtual void OnPackageUnloaded(UPackage* /*_Package*/) PURE_VIRTUAL(IAsyncLoadingInterface::OnPackageUnloaded, )
  virtual UBOOL IsPackageLoaded() PURE_VIRTUAL(IAsyncLoadingInterface::IsPackageLoaded, return FALSE;)
  // The name of the package the listener asks for.
  virtual FString GetAsyncPackageName() PURE_VIRTUAL(IAsyncLoadingInterface::GetAsyncPackageName, return FString();)
};

class FAsyncPackageRegistry {
public:
  // The engine's registry, made during engine start-up and kept until exit.
  static FAsyncPackageRegistry& Get();

  FAsyncPackageRegistry();
  // Loads that complete afterwards are ignored; the packages it holds leave the root set.
  ~FAsyncPackageRegistry();
  FAsyncPackageRegistry(const FAsyncPackageRegistry&) = delete;
  FAsyncPackageRegistry& operator=(const FAsyncPackageRegistry&) = delete;

  // Records _Listener as a holder of the package _PackageName and starts its load unless another
  // holder did (_bHighPriority: right behind the load in progress); a package that is in already
  // is handed to the listener at once. A listener holds one package: registering under another
  // name lets go of the one it held, registering again under the same name takes no second hold.
  // FALSE, recording nothing (an earlier registration stays), for an empty name or a package
  // without a file, plain or seek-free.
  UBOOL Register(IAsyncLoadingInterface* _Listener, const FString& _PackageName, UBOOL _bHighPriority);
  // Lets go of the listener's package; the last holder's leaving takes it out of the root set and
  // tells every listener of that name (the leaving one too).
  void Unregister(IAsyncLoadingInterface* _Listener);
  // The engine's loader finished the package _LoadedName (its seek-free form names the plain
  // package): the package is kept in the root set and handed to the listeners of its name. A load
  // whose every holder left before it completed is ignored.
  void OnAsyncLoadCompleted(const FString& _LoadedName);

  // What the registry holds, for its users' checks and for tests.
  UBOOL IsRegistered(const IAsyncLoadingInterface* _Listener) const;
  FString GetRegisteredName(const IAsyncLoadingInterface* _Listener) const;
  // The holds on a package name; 0 when the registry has no entry for it.
  INT GetReferenceCount(const FString& _PackageName) const;
  // The package of that name once it arrived; null before and for names the registry has not.
  UPackage* GetLoadedPackage(const FString& _PackageName) const;

private:
  struct FPackageEntry {
    // Null until the load completed.
    UPackage* mPackage = nullptr;
    INT mReferenceCount = 0;
    // As the registration that made the entry asked.
    INT mHighPriority = 0;
    // A load of it is queued (a failed one is started again by the next registration).
    UBOOL mbLoading = FALSE;
  };

  void StartLoad(const FString& _PackageName, const FString& _LoadName, UBOOL _bHighPriority);
  // The listeners recorded under _PackageName (names compare without regard to case), in order.
  TArray<IAsyncLoadingInterface*> ListenersOf(const FString& _PackageName) const;

  TMap<IAsyncLoadingInterface*, FString> mListeners;
  TMap<FString, FPackageEntry> mPackages;
  // What the loader's completion callbacks hold: it ends with the registry.
  std::shared_ptr<FAsyncPackageRegistry*> mSelf;
};

// A script-side client: loads a package and, once it is in, makes an object of a class of it.
class UAsyncLoadingObject : public UObject, public IAsyncLoadingInterface {
  DECLARE_CLASS(UAsyncLoadingObject, UObject, 0, Engine)

public:
  FString mPackageName;
  // A class inside the package; empty: the package alone.
  FString mClassName;
  UObject* mLoadedObject = nullptr;
  // Set once the package arrived; it stays set when the package goes.
  BITFIELD mbLoaded : 1 = 0;

  // Registers with the engine's registry under mPackageName, at normal priority.
  SCRIPT_NATIVE(void, StartAsyncLoading, ())
  SCRIPT_NATIVE(void, StopAsyncLoading, ())

  UObject* GetAsyncLoadingOwner() override { return this; }
  void OnPackageLoaded(UPackage* _Package) override;
  void OnPackageUnloaded(UPackage* _Package) override;
  UBOOL IsPackageLoaded() override { return mbLoaded; }
  FString GetAsyncPackageName() override { return mPackageName; }

  void BeginDestroy() override;
};
