/*
 * Supplies image reflections to the renderer. Reflector components enter a description of
 * themselves in the shared reflection scene on attach and leave it on detach, rooms take their
 * bounds from the reflectors of the actors they name, and shadow planes work out a plane from
 * their transform. A new layout or enabled state reaches an attached component by a detach and
 * re-attach. The reflection shader binds most of its parameters from one ordered table of names,
 * and a gate lets the port's setting decide whether reflections are allowed.
 */
#include "ImageReflections.h"

#include "GloamShaderRegistry.h"
#include "PortServices.h"
#include "UnArchive.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnMathBase.h"

namespace {

// Stores a component's new layout; an attached component is re-attached round the change so that
// the scene sees it. False when the layout was already the one asked for, or nothing was attached.
template <class TComponent> UBOOL SetReflectionLayout(TComponent& _Component, INT _Index, const INT _Data[2]) {
  // An unchanged layout returns early and spares the scene a needless detach and attach.
  if (_Index == _Component.mLayoutIndex && _Data[0] == _Component.mLayoutData[0] &&
      _Data[1] == _Component.mLayoutData[1]) {
    return FALSE;
  }
  auto Store = [&] {
    _Component.mLayoutIndex = _Index;
    _Component.mLayoutData[0] = _Data[0];
    _Component.mLayoutData[1] = _Data[1];
  };
  // Here the layout is stored although the result is FALSE: the return value reports a re-attach,
  // not a change.
  if (!_Component.IsAttached()) {
    Store();
    return FALSE;
  }
  // World, owner and parent matrix are read while the component is still attached, as the attach
  // below needs them and a detach may clear them.
  UWorld* OwnerWorld = _Component.GetWorld();
  AActor* OwnerActor = _Component.GetOwner();
  const FMatrix Parent = _Component.GetParentToWorld();
  _Component.ConditionalDetach(TRUE);
  // Stored between the two calls so that the detach still sees the old layout and the attach
  // already sees the new one.
  Store();
  _Component.ConditionalAttach(OwnerWorld, OwnerActor, Parent);
  return TRUE;
}

}  // namespace

IMPLEMENT_CLASS(AImageReflectionMaterialFunction) {
  CONFIG(Engine);
  PROPERTY_INT(mReflectionFlags, CPF_Edit);
  PROPERTY(mOffset, CPF_Edit);
}

IMPLEMENT_CLASS(AImageReflectionRoom) {
  CONFIG(Engine);
  PROPERTY(mReflectionActors, CPF_Edit);
  PROPERTY(mReflectionActors2, CPF_Edit);
}

IMPLEMENT_CLASS(UImageBasedReflectionMatFunctionComponent) {
  CONFIG(Engine);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mMaterialFunction, CPF_Edit);
  PROPERTY(mLayoutIndex, CPF_Edit);
  PROPERTY(mLayoutData, CPF_Edit);
}

IMPLEMENT_CLASS(UImageReflectionRoomComponent) {
  CONFIG(Engine);
  PROPERTY(mLayoutIndex, CPF_Edit);
  PROPERTY(mLayoutData, CPF_Edit);
  PROPERTY(mBoundsMargin, CPF_Edit);
  PROPERTY(mReferences, CPF_Edit);
}

// ---- the follow-camera actor ----

UBOOL AImageReflectionMaterialFunction::Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) {
  const UBOOL bTicked = Super::Tick(_DeltaSeconds, _TickType);
  // With bit 0 set the actor takes its rotation from the camera of the first local player. A
  // missing link anywhere in the chain from engine to camera leaves the rotation as it was.
  if (mReflectionFlags & 1) {
    const UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport : nullptr;
    const ULocalPlayer* Player = Viewport && Viewport->GamePlayers.Num() > 0 ? Viewport->GamePlayers[0] : nullptr;
    const APlayerController* Controller = Player ? Player->Actor : nullptr;
    if (const ACamera* Camera = Controller ? Controller->PlayerCamera : nullptr) {
      // A full turn is 65536 units. A camera yaw of 16384 becomes 49152, which the 16-bit casts
      // wrap to -16384; pitch and roll are taken over unchanged.
      FRotator Facing = Camera->CameraCache.POV.Rotation;
      // Half a turn round, kept in -32768 to 32767.
      Facing.Yaw = (INT)(SWORD)(WORD)(DWORD)(Facing.Yaw + 32768);
      SetRotation(Facing);
    }
  }
  // Applies whatever the flags say. The offset is in the space of the base, so it turns and scales
  // with it.
  if (Base) SetLocation(Base->LocalToWorld().TransformFVector(mOffset));
  return bTicked;
}

// ---- the material-function reflector ----

FImageReflectionRecord UImageBasedReflectionMatFunctionComponent::MakeDescription() const {
  FImageReflectionRecord Description;
  Description.Material = mMaterialFunction;
  Description.Scale = 1.f;
  Description.Color = FLinearColor(1.f, 1.f, 1.f, 1.f);
  // Bit 1 of the flags becomes the switch.
  Description.bSwitch = (mFlags & 2) != 0;
  Description.LayoutIndex = mLayoutIndex;
  // An index of -1 stands for no layout, and the data is then sent as zeros even if the component
  // still stores other numbers.
  Description.LayoutData[0] = mLayoutIndex == -1 ? 0 : mLayoutData[0];
  Description.LayoutData[1] = mLayoutIndex == -1 ? 0 : mLayoutData[1];
  return Description;
}

void UImageBasedReflectionMatFunctionComponent::Attach() {
  Super::Attach();
  // A component that is disabled or has no material function still attaches, but adds nothing to
  // the scene.
  if (IsReflectionEnabled() && mMaterialFunction) GImageReflectionScene.AddMaterialFunctionReflection(this, MakeDescription());
}

void UImageBasedReflectionMatFunctionComponent::UpdateTransform() {
  Super::UpdateTransform();
  if (IsAttached() && IsReflectionEnabled() && mMaterialFunction) {
    // The whole description is sent again, not just the new transform.
    GImageReflectionScene.UpdateMaterialFunctionReflection(this, MakeDescription());
  }
}

void UImageBasedReflectionMatFunctionComponent::Detach() {
  // Carried out without testing the enabled state or the material, since either may have changed
  // after the attach. It comes before the base class lets go of the component.
  GImageReflectionScene.RemoveReflection(this);
  Super::Detach();
}

void UImageBasedReflectionMatFunctionComponent::SetLayout(INT _Index, const INT _Data[2]) {
  // The extra update follows a real re-attach only; a layout that was merely stored is picked up
  // at the next attach.
  if (SetReflectionLayout(*this, _Index, _Data)) ConditionalUpdateTransform();
}

void UImageBasedReflectionMatFunctionComponent::SyncMaterialList() {
  // The list mirrors mMaterialFunction, so it is rebuilt to hold one entry or none.
  Materials.Empty();
  if (mMaterialFunction) Materials.AddItem(mMaterialFunction);
}

void UImageBasedReflectionMatFunctionComponent::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (_Event.Property && _Event.Property->GetFName() == FName(TEXT("mMaterialFunction"))) SyncMaterialList();
}

// ---- the room ----

void UImageReflectionRoomComponent::SetLayout(INT _Index, const INT _Data[2]) { SetReflectionLayout(*this, _Index, _Data); }

FPrimitiveSceneProxy* UImageReflectionRoomComponent::CreateSceneProxy() {
  // A room without a layout gets no proxy and so draws nothing itself.
  if (mLayoutIndex == -1) return nullptr;
  return new FImageReflectionRoomSceneProxy(this);
}

// The values are copied because the rendering thread uses the proxy while the game thread may go
// on changing the component.
FImageReflectionRoomSceneProxy::FImageReflectionRoomSceneProxy(const UImageReflectionRoomComponent* _Component)
    : FPrimitiveSceneProxy(_Component),
      mLayoutIndex(_Component->mLayoutIndex),
      mBoundsMargin(_Component->mBoundsMargin),
      mReferences(_Component->mReferences) {
  mLayoutData[0] = _Component->mLayoutData[0];
  mLayoutData[1] = _Component->mLayoutData[1];
}

namespace {

// The reflector an actor of a room contributes.
const UPrimitiveComponent* FindReflectionComponent(const AActor* _Actor) {
  if (!_Actor) return nullptr;
  for (UActorComponent* Component : _Actor->Components) {
    // The first match in component order wins. The cast below relies on both classes being
    // primitive components.
    if (Component && (Component->IsA(UImageBasedReflectionComponent::StaticClass()) ||
                      Component->IsA(UImageBasedReflectionMatFunctionComponent::StaticClass()))) {
      return static_cast<const UPrimitiveComponent*>(Component);
    }
  }
  return nullptr;
}

}  // namespace

void UImageReflectionRoomComponent::UpdateBounds() {
  const AImageReflectionRoom* Room = Cast<AImageReflectionRoom>(GetOwner());
  // In the editor, or under an owner that is not a room, the ordinary bounds apply.
  if (GIsEditor || !Room) {
    Super::UpdateBounds();
    return;
  }
  FBox Union;
  UBOOL bAny = FALSE;
  for (const TArray<AActor*>* List : {&Room->mReflectionActors, &Room->mReflectionActors2}) {
    for (const AActor* Actor : *List) {
      const UPrimitiveComponent* Reflector = FindReflectionComponent(Actor);
      if (!Reflector) continue;
      const FBox Box = Reflector->Bounds.GetBox();
      // The first box replaces Union instead of being added to it, so the starting value of Union
      // never counts.
      Union = bAny ? Union + Box : Box;
      bAny = TRUE;
    }
  }
  if (bAny) {
    FBoxSphereBounds Grown(Union);
    // The sphere is worked out again so that it encloses the grown box: an extent of (100, 50, 20)
    // with a margin of 10 becomes (110, 60, 30), with a radius of about 128.8.
    Grown.BoxExtent = Grown.BoxExtent + FVector(mBoundsMargin, mBoundsMargin, mBoundsMargin);
    Grown.SphereRadius = Grown.BoxExtent.Size();
    // A union without size falls through to the base bounds, as does a room in which no reflector
    // was found.
    if (Grown.SphereRadius > 0.f) {
      Bounds = Grown;
      return;
    }
  }
  Super::UpdateBounds();
}

// ---- shadow planes ----

FPlane ComputeShadowPlane(const FMatrix& _LocalToWorld) {
  FVector Normal = _LocalToWorld.TransformNormal(FVector(0.f, 0.f, 1.f));
  const FLOAT SizeSquared = Normal.SizeSquared();
  // A scale in the matrix changes the length of the normal, so it is brought back to 1. A normal
  // of almost no length is left alone, as dividing by it would blow up.
  if (SizeSquared > 1e-8f) Normal = Normal * (1.f / appSqrt(SizeSquared));
  // W takes the height of the origin: an unrotated component at height 50 gives (0, 0, 1, 50).
  return FPlane(Normal.X, Normal.Y, Normal.Z, _LocalToWorld.GetOrigin().Z);
}

void UImageReflectionShadowPlaneComponent::UpdateTransform() {
  Super::UpdateTransform();
  // Must follow the base call, which brings LocalToWorld up to date.
  ReflectionPlane = ComputeShadowPlane(LocalToWorld);
}

void UImageReflectionShadowPlaneComponent::SetEnabled(UBOOL _bEnabled) {
  // Reduced to 0 or 1 so that any non-zero argument compares equal to a bit already set.
  const DWORD Bit = _bEnabled ? 1u : 0u;
  if ((ShadowPlaneFlags & 1u) == Bit) return;
  ShadowPlaneFlags = (ShadowPlaneFlags & ~1u) | Bit;
  if (IsAttached()) {
    // Read before the detach for the same reason as in SetReflectionLayout.
    UWorld* OwnerWorld = GetWorld();
    AActor* OwnerActor = GetOwner();
    const FMatrix Parent = GetParentToWorld();
    ConditionalDetach(TRUE);
    ConditionalAttach(OwnerWorld, OwnerActor, Parent);
  }
}

// ---- the reflection pixel shader ----

IMPLEMENT_SHADER_TYPE(template <>, TImageReflectionPixelShader<FALSE>, TEXT("ImageReflectionShader"), TEXT("PixelMain"),
                      SF_Pixel, GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);

const TCHAR* GetImageReflectionParameterName(INT _Index) {
  // The order is a contract with Bind: entries 0 to 9 go to Values, 10 to 15 to Textures and 16 to
  // 24 to MoreValues. A name inserted in the middle shifts the ones behind it.
  static const TCHAR* const Names[25] = {
      TEXT("NumReflectionsAndTextureResolution"), TEXT("ImageReflectionPlane"), TEXT("ImageReflectionOrigin"),
      TEXT("ReflectionXAxis"), TEXT("ReflectionYAxis"), TEXT("ReflectionColor"), TEXT("ReflectionUVScaleBias"),
      TEXT("ReflectionScreenUVsBoundSphereSquaredTexelSize"), TEXT("LightReflectionOrigin"),
      TEXT("LightReflectionColor"), TEXT("ImageReflectionTexture"), TEXT("MatFunctionImageReflectionTexture"),
      TEXT("ImageReflectionSampler"), TEXT("ReflectionMaskTexture"), TEXT("SSRColorTexture"), TEXT("SSRDepthTexture"),
      TEXT("MirrorPlane"), TEXT("EnvironmentColor"), TEXT("RoomSettings"), TEXT("ViewProjectionMatrix"),
      TEXT("FogMidColor"), TEXT("FogHighColor"), TEXT("FogHeights"), TEXT("LayeredFogDistance"), TEXT("IBRIntensity"),
  };
  // An index outside the table gives an empty text, so the result is never null.
  return _Index >= 0 && _Index < 25 ? Names[_Index] : TEXT("");
}

template <UBOOL bMSAA> void TImageReflectionPixelShader<bMSAA>::Bind(const FShaderParameterMap& _Map) {
  for (INT Index = 0; Index < 10; ++Index) Values[Index].Bind(_Map, GetImageReflectionParameterName(Index));
  for (INT Index = 0; Index < 6; ++Index) Textures[Index].Bind(_Map, GetImageReflectionParameterName(10 + Index));
  // The offset skips the sixteen names used above: MoreValues[0] takes name 16, MirrorPlane, and
  // MoreValues[8] takes name 24, IBRIntensity.
  for (INT Index = 0; Index < 9; ++Index) MoreValues[Index].Bind(_Map, GetImageReflectionParameterName(16 + Index));
  SceneTextures.Bind(_Map);
  CameraWorldPos.Bind(_Map, TEXT("CameraWorldPos"));
  WorldNormalGBufferTexture.Bind(_Map, TEXT("WorldNormalGBufferTexture"));
  LitReflectionGBufferTexture.Bind(_Map, TEXT("LitReflectionGBufferTexture"));
  SceneDepthTextureMS.Bind(_Map, TEXT("SceneDepthTextureMS"));
  WorldToScreen.Bind(_Map, TEXT("WorldToScreen"));
}

template <UBOOL bMSAA> UBOOL TImageReflectionPixelShader<bMSAA>::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  // The stored order follows the arrays and then the single members, and has to be the same for
  // loading and saving.
  for (FShaderParameter& Value : Values) Ar << Value;
  for (FShaderResourceParameter& Texture : Textures) Ar << Texture;
  for (FShaderParameter& Value : MoreValues) Ar << Value;
  Ar << SceneTextures << CameraWorldPos << WorldNormalGBufferTexture << LitReflectionGBufferTexture
     << SceneDepthTextureMS << WorldToScreen;
  return bOk && !Ar.IsError();
}

// The member bodies stand in this source file, so the instantiation is forced here for other files
// to link against.
template class TImageReflectionPixelShader<FALSE>;

void InstallImageReflectionGate() {
  // Static so that the registration outlasts the call; a second call finds it active and does not
  // add another handler.
  static FHookRegistration Gate;
  if (Gate.IsActive()) return;
  // "IBR" as the port read it at its first call: the scene's reflections follow it for the run.
  Gate = FImageReflectionScene::OnAllowReflectionChange.Add(
      []() { return GetPortServices().GetImageReflectionsEnabled() != FALSE; });
}
