/*
 * Puts an actor on the map for as long as this component is attached: attaching hands it to the
 * map viewer, reached through the UI component manager, and detaching takes it back. If either is
 * missing at that moment, the step is skipped.
 */
#include "GloamUIMapActorComponent.h"

#include "GloamMapViewer.h"
#include "GloamUIComponentManager.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIMapActorComponent) {
  PROPERTY_INT(mMarkerFlags, CPF_Edit);
  PROPERTY(mIconKind, CPF_Edit);
  PROPERTY(mObjectiveKind);
  PROPERTY(mLayerIndex, CPF_Edit);
}

INT UGloamUIMapActorComponent::GetLayerIndex() const {
  // An objective kind within the objective layers' range overrides the edited layer.
  return mObjectiveKind >= GLOAMMAPLAYER_MainObjectives && mObjectiveKind <= GLOAMMAPLAYER_JobObjectives ? mObjectiveKind
                                                                                                          : mLayerIndex;
}

void UGloamUIMapActorComponent::Attach() {
  Super::Attach();
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (UGloamMapViewer* Viewer = UI ? UI->GetMapViewer() : nullptr) Viewer->AddMarker(this);
}

void UGloamUIMapActorComponent::Detach() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (UGloamMapViewer* Viewer = UI ? UI->GetMapViewer() : nullptr) Viewer->RemoveMarker(this);
  Super::Detach();
}
