// Render resources: what the rendering thread owns on behalf of the game (textures, buffers,
// viewports), with the two create and two release stages of their RHI objects.
//
// A resource's RHI objects come in two sets: the dynamic ones (InitDynamicRHI / ReleaseDynamicRHI:
// per-device objects such as queries and constant buffers, rebuilt whenever the device is) and the
// rest (InitRHI / ReleaseRHI). Creating makes the dynamic set first; releasing releases the other set
// first. An initialised resource is on the global resource list, so that a new or lost device can
// walk every resource (InitResourcesForRHI, ReleaseResourcesForRHI).
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "UnString.h"

#include <utility>

class FRenderResource {
public:
  FRenderResource() = default;
  // A resource destroyed while initialised leaves the list (with a warning); its RHI objects go
  // with its handles.
  virtual ~FRenderResource();
  FRenderResource(const FRenderResource&) = delete;
  FRenderResource& operator=(const FRenderResource&) = delete;

  // The two create stages and the two release stages. Called on the rendering thread, and only
  // while an RHI exists.
  virtual void InitDynamicRHI() {}
  virtual void ReleaseDynamicRHI() {}
  virtual void InitRHI() {}
  virtual void ReleaseRHI() {}

  // On the rendering thread: puts the resource on the list and, when an RHI exists, creates its
  // RHI objects. Does nothing when it is initialised already.
  virtual void InitResource();
  // On the rendering thread: releases its RHI objects and takes it off the list. Does nothing when
  // it is not initialised.
  virtual void ReleaseResource();
  // Re-creates the RHI objects of an initialised resource.
  void UpdateRHI();

  virtual FString GetFriendlyName() const { return FString(TEXT("undefined")); }
  UBOOL IsInitialized() const { return bInitialized; }

  // The initialised resources, oldest first (a copy: the list may change while it is used).
  static TArray<FRenderResource*> GetResourceList();
  // The device walks, on the rendering thread: every resource's InitDynamicRHI, then every one's
  // InitRHI, oldest first; releasing runs ReleaseRHI on every resource, then ReleaseDynamicRHI,
  // newest first.
  static void InitResourcesForRHI();
  static void ReleaseResourcesForRHI();
  // For a device reset: the dynamic stage alone.
  static void ReleaseDynamicResourcesForRHI();
  static void InitDynamicResourcesForRHI();

private:
  friend struct FRenderResourceList;
  FRenderResource* ListPrev = nullptr;
  FRenderResource* ListNext = nullptr;
  UBOOL bInitialized = FALSE;
};

// Enqueue the resource's InitResource, ReleaseResource or UpdateRHI on the rendering thread.
void BeginInitResource(FRenderResource* Resource);
void BeginReleaseResource(FRenderResource* Resource);
void BeginUpdateResourceRHI(FRenderResource* Resource);
// Releases on the rendering thread and waits for it, so the caller may delete the resource.
void ReleaseResourceAndFlush(FRenderResource* Resource);

// A resource that lives as long as the program (a global): initialised when constructed, released
// when destroyed.
template <class ResourceType> class TGlobalResource : public ResourceType {
public:
  TGlobalResource() { InitGlobalResource(); }
  template <class... ArgTypes> explicit TGlobalResource(ArgTypes&&... Args)
      : ResourceType(std::forward<ArgTypes>(Args)...) {
    InitGlobalResource();
  }
  ~TGlobalResource() override { ((ResourceType*)this)->ReleaseResource(); }

private:
  void InitGlobalResource() {
    if (IsInRenderingThread()) {
      ((ResourceType*)this)->InitResource();
    } else {
      BeginInitResource((ResourceType*)this);
    }
  }
};
template <class ResourceType> using FGlobalResource = TGlobalResource<ResourceType>;

// A texture as the rendering thread sees it: the RHI texture and the sampler it is read with.
class FTexture : public FRenderResource {
public:
  FTextureRHIRef TextureRHI;
  FSamplerStateRHIRef SamplerStateRHI;
  // When a pass last sampled it (the streaming keeps textures seen lately).
  FLOAT LastRenderTime = 0.f;

  void ReleaseRHI() override {
    TextureRHI.SafeRelease();
    SamplerStateRHI.SafeRelease();
  }
  virtual UINT GetSizeX() const { return TextureRHI ? TextureRHI->SizeX : 0; }
  virtual UINT GetSizeY() const { return TextureRHI ? TextureRHI->SizeY : 0; }
  FString GetFriendlyName() const override { return FString(TEXT("FTexture")); }
};

class FVertexBuffer : public FRenderResource {
public:
  FVertexBufferRHIRef VertexBufferRHI;
  void ReleaseRHI() override { VertexBufferRHI.SafeRelease(); }
  FString GetFriendlyName() const override { return FString(TEXT("FVertexBuffer")); }
};

class FIndexBuffer : public FRenderResource {
public:
  FIndexBufferRHIRef IndexBufferRHI;
  void ReleaseRHI() override { IndexBufferRHI.SafeRelease(); }
  FString GetFriendlyName() const override { return FString(TEXT("FIndexBuffer")); }
};

// Something that can be drawn to: a viewport's back buffer, a render-target texture.
class FRenderTarget {
public:
  virtual ~FRenderTarget() = default;
  // The surface drawing goes to; null while there is none (no RHI, or between frames).
  virtual const FSurfaceRHIRef& GetRenderTargetSurface() const { return RenderTargetSurfaceRHI; }
  virtual UINT GetSizeX() const = 0;
  virtual UINT GetSizeY() const = 0;

protected:
  FSurfaceRHIRef RenderTargetSurfaceRHI;
};
