/*
 * Registers the capture component's and capture actor's properties with their edit and transient
 * flags; the actor's constructor creates one capture component and adds it to Components so it is
 * handled with the others.
 */
#include "UnSceneCapture.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(USceneCapture2DComponent) {
  PROPERTY(TextureTarget, CPF_Edit);
  PROPERTY(FieldOfView, CPF_Edit);
  PROPERTY(NearPlane, CPF_Edit);
  PROPERTY(FarPlane, CPF_Edit);
  PROPERTY(ViewMode, CPF_Edit);
  PROPERTY_INT(CaptureFlags);
  PROPERTY(ViewLocation, CPF_Transient);
  PROPERTY(ViewRotation, CPF_Transient);
}

IMPLEMENT_CLASS(ASceneCapture2DActor) { PROPERTY(SceneCapture, CPF_Edit | CPF_EditConst); }

ASceneCapture2DActor::ASceneCapture2DActor() {
  SceneCapture = CreateComponent<USceneCapture2DComponent>(TEXT("SceneCapture2DComponent0"));
  Components.AddItem(SceneCapture);
}
