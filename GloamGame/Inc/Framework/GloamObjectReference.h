// Object references: an asset named by package and object so that it loads on demand, through
// the asynchronous package registry, instead of with its owner. Holders (the UI's components,
// and others) ask a reference to load and hear through their script functions
// "OnObjectReferenceLoaded", "OnObjectReferenceLoadError" and "OnObjectReferenceUnloaded" (one
// parameter: the reference) when it is loaded, failed to load or was unloaded. The kinds
// (objects, textures, movies, static meshes) behave alike.
#pragma once

#include "AsyncPackageRegistry.h"
#include "UnObject.h"
#include "UnScript.h"

// UGloamObjectReferenceBase::mLoadFlags
inline constexpr DWORD OBJREF_LoadRequested = 0x1;

class UGloamObjectReferenceBase : public UObject, public IAsyncLoadingInterface {
  DECLARE_ABSTRACT_CLASS(UGloamObjectReferenceBase, UObject, CLASS_Config, GloamGame)

public:
  // The loaded object; none until found.
  UObject* mObject = nullptr;
  // The last part of its path, and the first (its package).
  FString mObjectName;
  FString mPackageName;
  DWORD mLoadFlags = 0;
  // When set, what the editor lets mObject be.
  UClass* mRequiredClass = nullptr;
  // Told about loading, in order, without duplicates.
  TArray<UObject*> mListeners;
  // Bound to each listener in turn while an event is told.
  FScriptDelegate mOnLoaded;
  FScriptDelegate mOnLoadError;
  FScriptDelegate mOnUnloaded;

  // Both names are set.
  SCRIPT_NATIVE(UBOOL, HasPath, ())
  SCRIPT_NATIVE(void, AddListener, (UObject * _Listener))
  SCRIPT_NATIVE(void, RemoveListener, (UObject * _Listener))
  SCRIPT_NATIVE(void, BroadcastLoaded, ())
  SCRIPT_NATIVE(void, BroadcastUnloaded, ())
  SCRIPT_NATIVE(void, BroadcastLoadError, ())

  // Finds the object when its package is in (telling the listeners at once), else asks the
  // registry for the package once; a refused request is a load error. Nothing once loaded.
  void Load();

  UObject* GetAsyncLoadingOwner() override { return this; }
  // The package of mPackageName arrived: the object is looked up in it (a load error when it is
  // not there, or when the package failed to load). Other packages are ignored.
  void OnPackageLoaded(UPackage* _Package) override;
  void OnPackageUnloaded(UPackage* _Package) override;
  UBOOL IsPackageLoaded() override { return mObject != nullptr; }
  FString GetAsyncPackageName() override { return mPackageName; }

  // In the editor: the object, loaded from its package at once.
  void PostLoad() override;
  // Cancels a pending request.
  void BeginDestroy() override;
  // In the editor, choosing mObject fills the names from its path.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;

private:
  void Broadcast(FScriptDelegate& _Delegate, FName _Event);
};

class UGloamObjectReference : public UGloamObjectReferenceBase {
  DECLARE_CLASS(UGloamObjectReference, UGloamObjectReferenceBase, CLASS_Config, GloamGame)
};

class UGloamTextureReference : public UGloamObjectReferenceBase {
  DECLARE_CLASS(UGloamTextureReference, UGloamObjectReferenceBase, CLASS_Config, GloamGame)
};

// A reference to a UI movie.
class UGloamSwfReference : public UGloamObjectReferenceBase {
  DECLARE_CLASS(UGloamSwfReference, UGloamObjectReferenceBase, CLASS_Config, GloamGame)
};

class UGloamStaticMeshReference : public UGloamObjectReferenceBase {
  DECLARE_CLASS(UGloamStaticMeshReference, UGloamObjectReferenceBase, CLASS_Config, GloamGame)
};
