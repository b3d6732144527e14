/*
 * Draws the glow of each sub-light as one quad, with its size, colour and strength taken from the
 * component and, where there is one, from a point light on the same actor. Attaching finds that
 * light, creating the proxy settles the flicker phase and the material, and the proxy then works
 * out placement, material and fade per sub-light for each view it draws. Bounds and drawing share
 * one routine for colour and radius. The proxy goes on reading the component while it draws, so
 * the component has to outlive it. A collection actor attaches and detaches the components held in
 * its entries.
 */
#include "GloamLightScatteringComponent.h"

#include "GloamLightScattering.h"

#include "FMemStack.h"
#include "PdRenderSwitches.h"
#include "RHI.h"
#include "RenderResource.h"
#include "RenderingThread.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnEngine.h"
#include "UnLightComponent.h"
#include "UnRandom.h"
#include "UnShaderPlatform.h"
#include "UnVertexFactory.h"

#include <cmath>
#include <cstddef>

IMPLEMENT_CLASS(UGloamLightScatteringSettings) {
  PROPERTY(mInnerSphereFactor, CPF_Edit);
  PROPERTY(mNearMaterial, CPF_Edit);
  PROPERTY(mFarMaterial, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamLightScatteringComponent) {
  CONFIG(Engine);
  PROPERTY_BOOL(mVisible, CPF_Edit);
  PROPERTY_BOOL(mRadiusRelativeToLight, CPF_Edit);
  PROPERTY_BOOL(mColorFromLight, CPF_Edit);
  PROPERTY_BOOL(mShaderModel5Only, CPF_Edit);
  PROPERTY(mMaterial, CPF_Edit);
  PROPERTY(mGlowColor, CPF_Edit);
  PROPERTY(mPackedParam0, CPF_Edit);
  PROPERTY(mPackedParam1, CPF_Edit);
  PROPERTY(mNearFadeStart, CPF_Edit);
  PROPERTY(mFarFadeEnd, CPF_Edit);
  PROPERTY(mFullVisibilityDistance, CPF_Edit);
  PROPERTY(mGlowRadius, CPF_Edit);
  PROPERTY(mFlickerCurve, CPF_Edit);
  PROPERTY(mStartPhase, CPF_Edit);
  PROPERTY(mSubLights, CPF_Edit);
  // The light and the current phase are transient because they are worked out at run time: Attach
  // looks for the light and CreateSceneProxy settles the phase.
  PROPERTY(mAttachedLight, CPF_Transient);
  PROPERTY(mCurrentPhase, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamLightScatteringEntry, GloamGame) { PROPERTY(mComponent, CPF_Edit | CPF_EditInline); }

IMPLEMENT_CLASS(AGloamLightScatteringCollectionActor) { PROPERTY(mEntries, CPF_Edit); }

namespace {

// The unit quad every glow draws, placed by its mesh element's local-to-world.
struct FGlowQuadVertex {
  FVector Position;
  FLOAT UV[2] = {0.f, 0.f};
};

class FGlowQuadVertexBuffer : public FVertexBuffer {
public:
  void InitRHI() override {
    // X and Y run from -1 to 1, so a local-to-world axis of length Radius gives a quad 2 * Radius
    // across. The UVs run from 0 to 1 over the same span.
    const FGlowQuadVertex Vertices[4] = {{FVector(-1.f, -1.f, 0.f), {0.f, 0.f}},
                                         {FVector(1.f, -1.f, 0.f), {1.f, 0.f}},
                                         {FVector(-1.f, 1.f, 0.f), {0.f, 1.f}},
                                         {FVector(1.f, 1.f, 0.f), {1.f, 1.f}}};
    VertexBufferRHI = RHICreateVertexBuffer(sizeof(Vertices), Vertices, RUF_Static);
  }
};

class FGlowQuadIndexBuffer : public FIndexBuffer {
public:
  void InitRHI() override {
    // Two triangles share the edge between vertices 1 and 2 and wind the same way, so culling
    // treats both halves alike.
    static const WORD Indices[6] = {0, 1, 2, 2, 1, 3};
    IndexBufferRHI = RHICreateIndexBuffer(sizeof(WORD), sizeof(Indices), Indices, RUF_Static);
  }
};

const FVertexBuffer& GetGlowQuadVertexBuffer() {
  static TGlobalResource<FGlowQuadVertexBuffer> Buffer;
  return Buffer;
}

class FGlowQuadVertexFactory : public FLocalVertexFactory {
public:
  void InitRHI() override {
    const FVertexBuffer* Buffer = &GetGlowQuadVertexBuffer();
    FDataType Streams;
    Streams.PositionComponent =
        FVertexStreamComponent(Buffer, offsetof(FGlowQuadVertex, Position), sizeof(FGlowQuadVertex), VET_Float3);
    Streams.TextureCoordinates =
        FVertexStreamComponent(Buffer, offsetof(FGlowQuadVertex, UV), sizeof(FGlowQuadVertex), VET_Float2);
    // The streams have to be set before the base InitRHI runs, since it builds the vertex
    // declaration from them.
    SetData(Streams);
    FLocalVertexFactory::InitRHI();
  }
};

const FIndexBuffer& GetGlowQuadIndexBuffer() {
  static TGlobalResource<FGlowQuadIndexBuffer> Buffer;
  return Buffer;
}

const FVertexFactory& GetGlowQuadVertexFactory() {
  // The buffer is made before the factory that reads it.
  GetGlowQuadVertexBuffer();
  static TGlobalResource<FGlowQuadVertexFactory> Factory;
  return Factory;
}

// With it the renderer records on worker threads as well, so no material is changed while it draws.
UBOOL IsParallelRendering() { return RenderContextCount > 1; }

FVector Normalised(const FVector& _V) { return _V.SafeNormal(1e-8f); }

// Made on first use: names exist only once the name table is up.
FName NameParamGlowColor() {
  static const FName Name(TEXT("ParamGlowColor"));
  return Name;
}
FName NameParamPacked() {
  static const FName Name(TEXT("ParamPacked"));
  return Name;
}
FName NameParamCamToLight() {
  static const FName Name(TEXT("ParamCamToLight"));
  return Name;
}

}  // namespace

// ----------------------------------------------------------------------------------------------

void UGloamLightScatteringComponent::Attach() {
  // A light that is already set is kept; otherwise the first point light among the owner's
  // components is taken. This comes before the base Attach because the bounds and the scene proxy
  // both read mAttachedLight.
  if (AActor* ActorOwner = GetOwner(); ActorOwner && !mAttachedLight) {
    for (UActorComponent* Component : ActorOwner->Components) {
      if (UPointLightComponent* Light = Cast<UPointLightComponent>(Component)) {
        mAttachedLight = Light;
        break;
      }
    }
  }
  Super::Attach();
}

// Works out the colour and world radius that UpdateBounds and the proxy use. The RGB part holds
// the hue and A holds the strength, which can go above 1 with a bright light.
void UGloamLightScatteringComponent::GetGlowColourAndRadius(FLinearColor& _OutColour, FLOAT& _OutRadius) const {
  FLOAT Radius = mGlowRadius;
  FLinearColor Colour = mGlowColor;
  // Without a light to scale by, mGlowRadius counts in hundreds of units: 2 gives 200. Relative to
  // a light of radius 1024, 0.5 gives 512.
  if (!mAttachedLight || !mRadiusRelativeToLight) Radius *= 100.f;
  if (const UPointLightComponent* Light = mAttachedLight) {
    // A disabled light takes the strength to zero, and the draw loop then skips every sub-light.
    Colour.A *= Light->bEnabled ? 1.f : 0.f;
    if (mRadiusRelativeToLight) Radius *= Light->Radius;
    if (mColorFromLight) {
      const FLinearColor LightColour = FLinearColor(Light->LightColor) * Light->Brightness;
      // The light's colour is split into a hue with its largest component at 1 and a strength M. A
      // light colour of (2, 1, 0) gives M = 2 and the hue (1, 0.5, 0). The floor of 1e-8 prevents
      // a division by zero for a black light.
      const FLOAT M = Max(Max(LightColour.R, LightColour.G), Max(LightColour.B, 1e-8f));
      Colour.R *= LightColour.R / M;
      Colour.G *= LightColour.G / M;
      Colour.B *= LightColour.B / M;
      Colour.A *= M;
      if (Light->Function) Colour.A *= Light->Function->mBrightnessFactor;
    }
  }
  _OutColour = Colour;
  _OutRadius = Radius;
}

void UGloamLightScatteringComponent::UpdateBounds() {
  // With no sub-lights there is nothing to enclose, so the bounds collapse to a point at the
  // origin.
  if (mSubLights.Num() == 0) {
    Bounds = FBoxSphereBounds(FVector(), FVector(), 0.f);
    return;
  }
  FLinearColor Colour;
  FLOAT Radius = 0.f;
  GetGlowColourAndRadius(Colour, Radius);
  // Each sub-light adds a cube of half-size Radius around its world position, which encloses its
  // glow sphere. W is left out here because it is a flicker offset and not a coordinate.
  const FVector Grow(Radius, Radius, Radius);
  FBox Box(0);
  for (const FVector4& SubLight : mSubLights) {
    const FVector Position = LocalToWorld.TransformFVector(FVector(SubLight.X, SubLight.Y, SubLight.Z));
    Box += FBox(Position - Grow, Position + Grow);
  }
  Bounds = FBoxSphereBounds(Box);
}

void UGloamLightScatteringComponent::GetUsedMaterials(TArray<UMaterialInterface*>& _OutMaterials) const {
  if (mMaterial) _OutMaterials.AddItem(mMaterial);
}

FPrimitiveSceneProxy* UGloamLightScatteringComponent::CreateSceneProxy() {
  UMaterialInterface* Material = mMaterial ? mMaterial : (GEngine ? GEngine->DefaultMaterial : nullptr);
  // A current phase of -1 means not chosen yet. A negative start phase asks for a random one
  // between 0 and 1; once chosen, the phase survives later proxy creation, so the flicker does not
  // jump.
  if (mCurrentPhase == -1.f) mCurrentPhase = mStartPhase < 0.f ? (FLOAT)appRand() * (1.f / 32767.f) : mStartPhase;
  // The transient flag also marks an instance made here earlier, so creating the proxy again does
  // not wrap one instance in another.
  if (IsParallelRendering() && Material && !Material->HasAnyFlags(RF_Transient)) {
    // Per-draw values then go through per-draw proxies; the instance keeps the material's own.
    UMaterialInstanceConstant* Instance = ConstructObject<UMaterialInstanceConstant>(this, NAME_None, RF_Transient);
    Instance->SetParent(Material);
    mMaterial = Instance;
    Material = Instance;
  }
  const UBOOL bShaderModel5 = GetRHIShaderPlatform() == SP_PCD3D_SM5;
  // Null means the component draws nothing. The phase and the material have been settled by this
  // point even when no proxy is made.
  if (!mVisible || (!bShaderModel5 && mShaderModel5Only) || mSubLights.Num() == 0 || !Material) return nullptr;
  return new FGloamLightScatteringSceneProxy(this);
}

// ----------------------------------------------------------------------------------------------

FGloamLightScatteringMaterialProxy::FGloamLightScatteringMaterialProxy(const FMaterialRenderProxy* _Parent,
                                                                       const FLinearColor& _GlowColor,
                                                                       const FLinearColor& _Packed,
                                                                       const FLinearColor& _CamToLight)
    : FMaterialRenderProxy(_Parent ? _Parent->GetMaterialInterface() : nullptr),
      mParent(_Parent),
      mParamGlowColor(_GlowColor),
      mParamPacked(_Packed),
      mParamCamToLight(_CamToLight) {}

// Answers the three per-draw parameters from this proxy's own copies and passes any other name to
// the parent, so the rest of the material looks as it did. A null output pointer still reports
// whether the parameter exists.
UBOOL FGloamLightScatteringMaterialProxy::GetVectorValue(FName _ParameterName, FLinearColor* _OutValue) const {
  const FLinearColor* Own = _ParameterName == NameParamGlowColor()    ? &mParamGlowColor
                            : _ParameterName == NameParamPacked()     ? &mParamPacked
                            : _ParameterName == NameParamCamToLight() ? &mParamCamToLight
                                                                     : nullptr;
  if (Own) {
    if (_OutValue) *_OutValue = *Own;
    return TRUE;
  }
  return mParent ? mParent->GetVectorValue(_ParameterName, _OutValue) : FALSE;
}

// ----------------------------------------------------------------------------------------------

FGloamLightScatteringSceneProxy::FGloamLightScatteringSceneProxy(const UGloamLightScatteringComponent* _Component)
    : FPrimitiveSceneProxy(_Component),
      mComponent(_Component),
      mAttachedLight(_Component->mAttachedLight),
      mMaterial(_Component->mMaterial ? _Component->mMaterial : (GEngine ? GEngine->DefaultMaterial : nullptr)) {
  if (mMaterial) mMaterialViewRelevance = mMaterial->GetViewRelevance();
  // The first colour and radius are taken here. Without an attached light they are never
  // refreshed, so a change on the component needs a new proxy to show.
  _Component->GetGlowColourAndRadius(mGlowColor, mGlowRadius);
}

FPrimitiveViewRelevance FGloamLightScatteringSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // An empty relevance keeps the glow out of this view's drawing.
  if (!IsShown(_View)) return Relevance;
  // A light function scaled to nothing hides the light's glow.
  if (mAttachedLight && mAttachedLight->Function) {
    const FVector& Scale = mAttachedLight->Function->Scale;
    if (Abs(Scale.X) + Abs(Scale.Y) + Abs(Scale.Z) < 1e-5f) return Relevance;
  }
  // Dynamic relevance is what makes the renderer call DrawDynamicElements; the depth group set
  // next has to match the one tested there.
  Relevance.bDynamicRelevance = TRUE;
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  Relevance.AddMaterialRelevance(mMaterialViewRelevance);
  return Relevance;
}

void FGloamLightScatteringSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                          UINT _DPGIndex, DWORD _Flags) {
  if (!_PDI || !_View || !mComponent || !(_Flags & PDF_DynamicElements) || _DPGIndex != GetDepthPriorityGroup(_View)) {
    return;
  }
  // The light may have changed its brightness, radius or enabled state since the last draw, so its
  // values are read again each time.
  if (mAttachedLight) mComponent->GetGlowColourAndRadius(mGlowColor, mGlowRadius);
  const FLOAT Radius = mGlowRadius;
  // The distance is divided by the radius below, so a radius of zero must not get past this line.
  if (Radius <= 1e-8f) return;

  const UGloamLightScatteringSettings* Settings = mComponent->mSettings;
  const FLOAT InnerSphereFactor = Settings ? Settings->mInnerSphereFactor : 1.f;
  const UCurve* Flicker = mComponent->mFlickerCurve;
  const FLOAT FlickerLength = Flicker ? Flicker->GetLastKeyTime() : 0.f;
  const FLOAT S = mComponent->mNearFadeStart;
  const FLOAT V = mComponent->mFullVisibilityDistance;
  const FLOAT E = mComponent->mFarFadeEnd;
  const FVector ViewOrigin = _View->ViewOrigin;
  const FVector ViewDirection = _View->GetViewDirection();
  const FVector ViewUp = _View->GetViewUp();
  // A point 5 units beyond the near clipping plane, used to tell whether the plane is about to cut
  // into the inner sphere.
  const FVector NearPoint = ViewOrigin + ViewDirection * (_View->NearClippingDistance + 5.f);
  const UBOOL bParallel = IsParallelRendering();

  for (const FVector4& SubLight : mComponent->mSubLights) {
    const FVector P = GetLocalToWorld().TransformFVector(FVector(SubLight.X, SubLight.Y, SubLight.Z));
    const FVector D = ViewOrigin - P;
    const FLOAT H = D.Size();
    const FLOAT I = H / Radius;

    FLOAT Intensity = mGlowColor.A;
    if (Flicker && FlickerLength > 0.f) {
      const FLOAT T = FlickerLength;
      // Phase and W are fractions of the curve's length, so sub-lights can flicker out of step.
      // With T = 2, phase 0.25, W = 0.5 and time 3, the sum is 4.5 and the curve is read at 0.5.
      Intensity *= Flicker->GetSafeValueAt(std::fmod((mComponent->mCurrentPhase + SubLight.W) * T + _View->CurrentWorldTime, T));
    }

    FLOAT Fade = 1.f;
    // Fade rises from 0 at S to 1 at V, then falls to 0 at E. With S = 1, V = 3 and E = 10, both I
    // = 2 and I = 6.5 give 0.5. If V is not above S there is no near fade, and if V is not below E
    // there is no far fade, which also avoids a zero divisor.
    if (V > S && I < V) {
      Fade = Clamp((I - S) / (V - S), 0.f, 1.f);
    } else if (V < E && I > V) {
      Fade = Clamp((I - E) / (V - E), 0.f, 1.f);
    }

    FVector Axis0, Axis1, DepthAxis, Centre;
    FVector CamToLight = D;
    const UMaterialInterface* Chosen = nullptr;
    const FLOAT InnerRadius = Radius * InnerSphereFactor;
    // The quad turns towards the camera only while the near point is outside the inner sphere and
    // the camera is not inside the glow radius.
    if ((P - NearPoint).SizeSquared() >= InnerRadius * InnerRadius && Radius <= H) {
      const FVector L = P - ViewOrigin;
      const FVector Side = ViewUp ^ L;
      Axis0 = Normalised(Side) * -Radius;
      Axis1 = Normalised(L ^ Side) * Radius;
      DepthAxis = Normalised(L) * Radius;
      Centre = P;
      // Beyond ten radii the far material takes over. Without settings this stays null and
      // mMaterial is used below.
      Chosen = Settings ? (I > 10.f ? Settings->mFarMaterial : Settings->mNearMaterial) : nullptr;
    } else {
      // Too close to face the light: the quad lies on the view's own plane in front of it.
      const FVector Side = ViewUp ^ ViewDirection;
      Axis0 = Normalised(Side) * -Radius;
      Axis1 = Normalised(ViewDirection ^ Side) * Radius;
      DepthAxis = ViewDirection * Radius;
      const FLOAT LightDepth = (P - ViewOrigin) | ViewDirection;
      // Placing the quad one radius beyond the light's depth keeps it in front of a camera inside
      // the glow: a light 30 units behind the view with Radius 100 puts it 70 units ahead.
      Centre = ViewOrigin + ViewDirection * (LightDepth + Radius);
      if (Radius > H) {
        // O is positive when the light lies behind the view. The glow then weakens as it falls
        // further back: Radius 100 and O = 25 multiply the fade by 0.75.
        const FLOAT O = CamToLight | ViewDirection;
        if (O > 0.f) Fade *= Clamp((Radius - O) / Radius, 0.f, 1.f);
        // The part along the view direction is removed and the rest stretched to the glow radius,
        // so the material gets an offset lying in the view plane.
        CamToLight = Normalised(CamToLight - ViewDirection * O) * Radius;
      }
      Chosen = Settings ? Settings->mNearMaterial : nullptr;
    }
    if (!Chosen) Chosen = mMaterial;

    // Squaring softens the fade near zero: a fade of 0.5 leaves a quarter of the intensity.
    Intensity *= Fade * Fade;
    if (Intensity <= 1e-8f || !Chosen) continue;

    const FLinearColor GlowColor(mGlowColor.R, mGlowColor.G, mGlowColor.B, Intensity);
    const FLinearColor Packed(Radius, Radius * Radius, mComponent->mPackedParam0, mComponent->mPackedParam1);
    // The vector runs from the sub-light to the camera, with its length in the fourth component.
    const FLinearColor CamToLightParam(CamToLight.X, CamToLight.Y, CamToLight.Z, CamToLight.Size());
    const FMaterialRenderProxy* MaterialProxy = Chosen->GetRenderProxy();
    if (bParallel) {
      // The frame's memory: released with the frame, after the draw used it.
      MaterialProxy = new (GRenderingThreadMemStack)
          FGloamLightScatteringMaterialProxy(MaterialProxy, GlowColor, Packed, CamToLightParam);
    } else if (UMaterialInstanceConstant* Instance = Cast<UMaterialInstanceConstant>(mComponent->mMaterial)) {
      Instance->SetVectorParameterValue(NameParamGlowColor(), GlowColor);
      Instance->SetVectorParameterValue(NameParamPacked(), Packed);
      Instance->SetVectorParameterValue(NameParamCamToLight(), CamToLightParam);
    }

    FMeshElement Mesh;
    Mesh.VertexFactory = &GetGlowQuadVertexFactory();
    Mesh.IndexBuffer = &GetGlowQuadIndexBuffer();
    Mesh.MaterialRenderProxy = MaterialProxy;
    // The rows are the quad's two axes, its depth axis and its centre. The vertices have Z = 0, so
    // DepthAxis moves none of them, but it gives the matrix the third direction its inverse needs.
    Mesh.LocalToWorld = FMatrix(FPlane(Axis0.X, Axis0.Y, Axis0.Z, 0.f), FPlane(Axis1.X, Axis1.Y, Axis1.Z, 0.f),
                                FPlane(DepthAxis.X, DepthAxis.Y, DepthAxis.Z, 0.f), FPlane(Centre.X, Centre.Y, Centre.Z, 1.f));
    Mesh.WorldToLocal = Mesh.LocalToWorld.InverseSafe();
    Mesh.FirstIndex = 0;
    Mesh.NumPrimitives = 2;
    Mesh.MinVertexIndex = 0;
    Mesh.MaxVertexIndex = 3;
    Mesh.Type = PT_TriangleList;
    Mesh.DepthPriorityGroup = (BYTE)_DPGIndex;
    _PDI->DrawMesh(Mesh);
  }
}

// ----------------------------------------------------------------------------------------------

void AGloamLightScatteringCollectionActor::UpdateComponents() {
  Super::UpdateComponents();
  UWorld* World = GetWorld();
  if (!World || IsPendingKillActor() || IsTemplate()) return;
  // Entries may be empty. An entry not attached in this world is attached, one marked for
  // reattachment is detached first, and otherwise only a stale transform is updated.
  for (const FGloamLightScatteringEntry& Entry : mEntries) {
    UGloamLightScatteringComponent* Component = Entry.mComponent;
    if (!Component) continue;
    const UBOOL bAttachedHere = Component->IsAttached() && Component->GetWorld() == World;
    if (!bAttachedHere) {
      // The identity parent transform leaves out the actor's own placement, so moving the actor
      // does not move these glows.
      Component->ConditionalAttach(World, this, FMatrix::Identity);
    } else if (Component->NeedsReattach()) {
      Component->ConditionalDetach();
      Component->ConditionalAttach(World, this, FMatrix::Identity);
    } else if (Component->NeedsUpdateTransform()) {
      Component->ConditionalUpdateTransform(FMatrix::Identity);
    }
  }
}

void AGloamLightScatteringCollectionActor::ClearComponents() {
  for (const FGloamLightScatteringEntry& Entry : mEntries) {
    // Only components owned by this actor are detached, so one attached through another owner is
    // left alone.
    if (Entry.mComponent && Entry.mComponent->GetOwner() == this) Entry.mComponent->ConditionalDetach();
  }
  Super::ClearComponents();
}

void InstallLightScatteringRadius() {
  static FHookRegistration Radius;
  // The registration is static, so repeated calls install the hook once.
  if (Radius.IsActive()) return;
  Radius = GLightScatteringRadiusHook.Add([](UPrimitiveComponent* _Component, FLOAT*& _OutRadius) {
    UGloamLightScatteringComponent* Glow = Cast<UGloamLightScatteringComponent>(_Component);
    if (!Glow) return false;
    // The hook hands out the address of the stored radius, before any scaling by 100 or by the
    // light. A write through it changes the component itself.
    _OutRadius = &Glow->mGlowRadius;
    return true;
  });
}
