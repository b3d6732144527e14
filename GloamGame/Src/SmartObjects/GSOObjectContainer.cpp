/*
 * Keeps a container and the objects in it in step. When initialisation is done, the listed objects
 * are marked as contained and pick-ups get a pointer back to the container. OnObjectTaken undoes
 * both for one object and removes it from the lists. The helpers at the top serve both paths.
 */
#include "GSOObjectContainer.h"

#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOPropertyHandle.h"
#include "GSOPickUpObject.h"
#include "GloamNames.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGSOObjectContainer) {
  CONFIG(Engine);
  PROPERTY(mLastTakenObject, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamPawnActionRequestListenerInterface) { CONFIG(Engine); }

namespace {

// The object's "mIsContained" of the group becomes _bContained, its listeners told.
void SetContained(AActor* _Object, FName _Group, UBOOL _bContained) {
  auto* SmartObject = Cast<AGloamSmartObject>(_Object);
  FGSOPropertyHandle Handle;
  // Objects that are not smart objects, or lack the property in this group, are skipped silently.
  if (!SmartObject || !SmartObject->FindProperty(Handle, FName(NAME_mIsContained), _Group)) return;
  FGSOPropertyValue* Value = Handle.GetValue();
  if (Value->GetType() != GSOPROP_Bool) return;
  // Listeners are told only if SetBoolValue returns true and the object has a system component.
  if (SetBoolValue(*static_cast<FGSOPropertyBool*>(Value), _bContained, TRUE) && SmartObject->mSystemComponent) {
    SmartObject->mSystemComponent->ReportPropertyChange(Value, SmartObject);
  }
}

void CollectContainerInstances(AGloamSmartObject* _Container, TArray<UGSOConfigDataContainerInstance*>& _Out) {
  for (UGSOConfigDataInstance* Instance : _Container->mConfigDataInstanceList) {
    if (auto* Container = Cast<UGSOConfigDataContainerInstance>(Instance)) _Out.AddItem(Container);
  }
}

}  // namespace

void AGSOObjectContainer::OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializationDone(_SmartObject);
  TArray<UGSOConfigDataContainerInstance*> Containers;
  CollectContainerInstances(this, Containers);
  for (UGSOConfigDataContainerInstance* Container : Containers) {
    for (const FGSOContainedObject& Contained : Container->mObjectList) {
      // Only pick-ups get the back pointer, but other smart objects in the list are still marked
      // as contained.
      if (auto* PickUp = Cast<AGSOPickUpObject>(Contained.mObject)) PickUp->mContainer = this;
      SetContained(Contained.mObject, FName(TEXT("Default")), TRUE);
    }
  }
}

void AGSOObjectContainer::OnObjectTaken(AActor* _Object, FName _GroupName) {
  if (!_Object) return;
  TArray<UGSOConfigDataContainerInstance*> Containers;
  CollectContainerInstances(this, Containers);
  for (UGSOConfigDataContainerInstance* Container : Containers) {
    // Runs backwards because Remove shifts later entries down, and does not stop at a match, so
    // duplicates go too.
    for (INT i = Container->mObjectList.Num() - 1; i >= 0; --i) {
      if (Container->mObjectList[i].mObject == _Object) Container->mObjectList.Remove(i);
    }
  }
  auto* PickUp = Cast<AGSOPickUpObject>(_Object);
  // A pick-up that points at another container keeps its base and its pointer; only this
  // container's own link is cut.
  if (PickUp && PickUp->mContainer == this) {
    // It no longer rides on the container, and stays where it is.
    _Object->SetBase(nullptr);
    PickUp->mContainer = nullptr;
  }
  SetContained(_Object, _GroupName, FALSE);
  mLastTakenObject = _Object;
}
