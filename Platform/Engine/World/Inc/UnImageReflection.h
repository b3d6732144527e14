// Image-based reflections: textured quads in the world (image reflections) whose reflection the
// engine looks up per pixel from the scene's normals and depth. The engine's classes (the
// reflection actors and their components, the shadow planes) and the scene's record of the
// reflections the renderer draws (GImageReflectionScene), changed on the rendering thread by the
// operations below.
#pragma once

#include "CoreTypes.h"
#include "UnActor.h"
#include "UnColor.h"
#include "UnHook.h"
#include "UnScript.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"

#include <map>
#include <mutex>
#include <vector>

class UMaterialInterface;
class UTexture;

// The reflector of an image reflection: a quad of its actor with an image.
class UImageBasedReflectionComponent : public UStaticMeshComponent {
  DECLARE_CLASS(UImageBasedReflectionComponent, UStaticMeshComponent, 0, Engine)

public:
  UTexture* ReflectionImage = nullptr;
  FLinearColor ReflectionColor = FLinearColor(1.f, 1.f, 1.f, 1.f);
  BITFIELD bEnabled : 1 = 1;
};

// A shadow plane of the reflections: its plane follows its transform.
class UImageReflectionShadowPlaneComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UImageReflectionShadowPlaneComponent, UPrimitiveComponent, 0, Engine)

public:
  // Bit 0: enabled.
  DWORD ShadowPlaneFlags = 1;
  // The world plane: the component's local Z axis in the world (normalised), and the world Z of
  // its origin as W.
  NOT_REFLECTED FPlane ReflectionPlane;

  // Script's SetEnabled: a change is stored and the component re-attached, so the scene sees it
  // (the makers', Engine/Src/ImageReflections.cpp).
  SCRIPT_NATIVE(void, SetEnabled, (UBOOL _bEnabled))

protected:
  void UpdateTransform() override;
};

class AImageReflection : public AActor {
  DECLARE_CLASS(AImageReflection, AActor, 0, Engine)

public:
  UImageBasedReflectionComponent* ReflectionComponent = nullptr;
};

class AImageReflectionSceneCapture : public AActor {
  DECLARE_CLASS(AImageReflectionSceneCapture, AActor, 0, Engine)
};

class AImageReflectionShadowPlane : public AActor {
  DECLARE_CLASS(AImageReflectionShadowPlane, AActor, 0, Engine)

public:
  UImageReflectionShadowPlaneComponent* ReflectionPlaneComponent = nullptr;
};

// What the scene keeps of one reflection on the rendering thread.
struct FImageReflectionRecord {
  const UPrimitiveComponent* Component = nullptr;
  // The reflection's image, or the material drawn as its image (a material-function reflection).
  const UTexture* Image = nullptr;
  const UMaterialInterface* Material = nullptr;
  FLOAT Scale = 1.f;
  FLinearColor Color = FLinearColor(1.f, 1.f, 1.f, 1.f);
  UBOOL bSwitch = FALSE;
  INT LayoutIndex = -1;
  INT LayoutData[2] = {0, 0};
  FPlane Plane;
  FLinearColor TextureColor;
  FLOAT TextureValue = 0.f;
  // Set by the reflection pass's sort: an object the record refers to (null first).
  const UObject* Reference = nullptr;
};

// The scene's reflections. Each operation but the removal asks OnAllowReflectionChange first (the
// port lets it through only while its image-reflection setting is on), builds the record on the
// calling thread and applies it on the rendering thread.
class FImageReflectionScene {
public:
  void RegisterReflectionImage(const UPrimitiveComponent* Component, const UTexture* Image);
  void AddMaterialFunctionReflection(const UPrimitiveComponent* Component, const FImageReflectionRecord& Description);
  void UpdateMaterialFunctionReflection(const UPrimitiveComponent* Component,
                                        const FImageReflectionRecord& Description);
  void AddReflection(const UPrimitiveComponent* Component, const UTexture* Image, FLOAT Scale, const FLinearColor& Color,
                     UBOOL bSwitch);
  void UpdateReflection(const UPrimitiveComponent* Component, const UTexture* Image, FLOAT Scale,
                        const FLinearColor& Color, UBOOL bSwitch);
  void SetReflectionPlane(const UPrimitiveComponent* Component, const FPlane& Plane);
  // The colour is sent as its red, green and blue times its alpha.
  void SetReflectionTexture(const UPrimitiveComponent* Component, const UTexture* Texture, const FLinearColor& Color,
                            FLOAT Value);
  void RemoveReflection(const UPrimitiveComponent* Component);

  // The rendering thread's records (a copy), and whether one exists for the component.
  std::vector<FImageReflectionRecord> GetRecords() const;
  UBOOL HasReflection(const UPrimitiveComponent* Component) const;
  INT GetNumReflections() const;
  void Reset();

  static TMulticastHook<bool()> OnAllowReflectionChange;

private:
  UBOOL IsAllowed() const;
  void Apply(const UPrimitiveComponent* Component, const FImageReflectionRecord& Record, UBOOL bMerge);
  mutable std::mutex Mutex;
  std::map<const UPrimitiveComponent*, FImageReflectionRecord> Records;
};
extern FImageReflectionScene GImageReflectionScene;

// The reflection pass's order of records: those without a reference first; the rest in no defined
// order.
bool CompareImageReflectionRecords(const FImageReflectionRecord& A, const FImageReflectionRecord& B);
void SortImageReflectionRecords(std::vector<FImageReflectionRecord>& Records);
