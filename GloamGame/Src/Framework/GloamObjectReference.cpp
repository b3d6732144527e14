/*
 * Refers to an object by package and object name, loads it on request and tells listeners how that
 * went. Load first looks in memory and otherwise registers with the async package registry, whose
 * answer arrives through OnPackageLoaded. In the editor, PostLoad loads the object at once, and
 * picking a new mObject rewrites the two names.
 */
#include "GloamObjectReference.h"

#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnPackage.h"
#include "UnProp.h"
#include "WinWindow.h"

namespace {

// The object of that name directly inside the package (any class); null without a package.
UObject* FindInPackage(UPackage* _Package, const FString& _ObjectName) {
  if (!_Package || _ObjectName.IsEmpty()) return nullptr;
  return UObject::StaticFindObject(UObject::StaticClass(), _Package, *_ObjectName);
}

// Play-in-editor counts as the game here, so PostLoad does not force a load in it.
UBOOL IsEditorOnly() { return GIsEditor && !GIsPlayInEditorWorld; }

}  // namespace

IMPLEMENT_CLASS(UGloamObjectReferenceBase) {
  CONFIG(Engine);
  IMPLEMENTS(IAsyncLoadingInterface);
  PROPERTY(mObject, CPF_Edit);
  PROPERTY(mObjectName, CPF_Edit);
  PROPERTY(mPackageName, CPF_Edit);
  PROPERTY_INT(mLoadFlags, CPF_Transient);
  PROPERTY(mRequiredClass);
  PROPERTY(mListeners, CPF_Transient);
  PROPERTY(mOnLoaded);
  PROPERTY(mOnLoadError);
  PROPERTY(mOnUnloaded);
  NATIVE(HasPath);
  NATIVE(AddListener);
  NATIVE(RemoveListener);
  NATIVE(BroadcastLoaded);
  NATIVE(BroadcastUnloaded);
  NATIVE(BroadcastLoadError);
}

IMPLEMENT_CLASS(UGloamObjectReference) {}
IMPLEMENT_CLASS(UGloamTextureReference) {}
IMPLEMENT_CLASS(UGloamSwfReference) {}
IMPLEMENT_CLASS(UGloamStaticMeshReference) {}

UBOOL UGloamObjectReferenceBase::HasPath() { return !mPackageName.IsEmpty() && !mObjectName.IsEmpty(); }

void UGloamObjectReferenceBase::AddListener(UObject* _Listener) {
  // A listener added twice is still told once, and one removal takes it off.
  if (_Listener) mListeners.AddUniqueItem(_Listener);
}

void UGloamObjectReferenceBase::RemoveListener(UObject* _Listener) { mListeners.RemoveItem(_Listener); }

void UGloamObjectReferenceBase::BroadcastLoaded() { Broadcast(mOnLoaded, FName(TEXT("OnObjectReferenceLoaded"))); }

void UGloamObjectReferenceBase::BroadcastUnloaded() {
  Broadcast(mOnUnloaded, FName(TEXT("OnObjectReferenceUnloaded")));
}

void UGloamObjectReferenceBase::BroadcastLoadError() {
  Broadcast(mOnLoadError, FName(TEXT("OnObjectReferenceLoadError")));
}

void UGloamObjectReferenceBase::Broadcast(FScriptDelegate& _Delegate, FName _Event) {
  // A listener's answer may change the list: each is told while it is still on it.
  const TArray<UObject*> Listeners = mListeners;
  for (UObject* Listener : Listeners) {
    if (!Listener || Listener->IsPendingKill() || Listener->HasAnyFlags(RF_BeginDestroyed)) continue;
    // Skips listeners removed by an earlier listener's answer, and those that do not define the
    // event.
    if (!mListeners.ContainsItem(Listener) || !Listener->FindFunction(_Event)) continue;
    // One delegate is rebound for each listener in turn, replacing what it held; the final Unbind
    // leaves it pointing at none of them.
    _Delegate.Bind(Listener, _Event);
    ScriptPrivate::TScriptCall<void(UGloamObjectReferenceBase*)>::CallDelegate(this, _Event, _Delegate, this);
  }
  _Delegate.Unbind();
}

void UGloamObjectReferenceBase::Load() {
  if (mObject) return;
  if (UObject* Found = FindInPackage(FindObject<UPackage>(nullptr, *mPackageName), mObjectName)) {
    mObject = Found;
    // An object already in memory is announced before Load returns, so listeners must be added
    // first.
    BroadcastLoaded();
    return;
  }
  if (mLoadFlags & OBJREF_LoadRequested) return;
  // Raised before registering, so a listener that calls Load again from the error broadcast does
  // not register a second time.
  mLoadFlags |= OBJREF_LoadRequested;
  if (!FAsyncPackageRegistry::Get().Register(this, mPackageName, FALSE)) BroadcastLoadError();
}

void UGloamObjectReferenceBase::OnPackageLoaded(UPackage* _Package) {
  // A load that failed is this reference's load error too.
  if (_Package && _Package->GetName() != mPackageName) return;
  mObject = FindInPackage(_Package, mObjectName);
  if (mObject) BroadcastLoaded();
  else BroadcastLoadError();
}

void UGloamObjectReferenceBase::OnPackageUnloaded(UPackage* /*_Package*/) { BroadcastUnloaded(); }

void UGloamObjectReferenceBase::PostLoad() {
  Super::PostLoad();
  if (!IsEditorOnly() || !HasPath()) return;
  mObject = FindInPackage(UObject::LoadPackage(nullptr, *mPackageName, LOAD_NoWarn), mObjectName);
}

void UGloamObjectReferenceBase::BeginDestroy() {
  mObject = nullptr;
  // Undoes the registration made in Load; a reference that never asked for a load has none to
  // undo.
  if (mLoadFlags & OBJREF_LoadRequested) {
    FAsyncPackageRegistry::Get().Unregister(this);
    mLoadFlags &= ~OBJREF_LoadRequested;
  }
  mListeners.Empty();
  Super::BeginDestroy();
}

void UGloamObjectReferenceBase::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (!PropertyChangedEvent.Property || PropertyChangedEvent.Property->GetFName() != FName(TEXT("mObject"))) return;
  // Cleared first, so each early return below leaves no path and HasPath answers FALSE.
  mPackageName.Empty();
  mObjectName.Empty();
  // Without mRequiredClass an object of any class is accepted.
  if (mObject && mRequiredClass && !mObject->IsA(mRequiredClass)) {
    const FString Message = FString::Printf("mObject only supports objects of class : %s", *mRequiredClass->GetName());
    MessageBox(HWND{}, *Message, TEXT("Gloam"), MB_OK);
    mObject = nullptr;
    return;
  }
  if (!mObject) return;
  const FString Path = mObject->GetPathName();
  const INT First = Path.InStr(TEXT("."));
  // A path without a dot names a top-level object, which has no package part to record.
  if (First == INDEX_NONE) return;
  mPackageName = Path.Left(First);
  // The text after the last dot: "Pkg.Tex" is stored as package "Pkg" and object "Tex".
  mObjectName = Path.Mid(Path.InStr(TEXT("."), TRUE) + 1);
}
