/*
 * Brings a command buffer up to date with the state a render context has gathered, just before a
 * draw. CommitGraphicsState is the way in: it binds index data, the dynamic states and the
 * targets, then picks a pipeline variant and writes the descriptors. The order matters, because
 * building the blend state yields the enable bits and binding the targets yields the formats, and
 * both go into the pipeline key. State objects come from locked process-wide caches, while dirty
 * flags and last-bound values live in the context. Its bAll flag forces everything to be bound
 * again.
 */
#include "MantleStateCommit.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "MantleCommands.h"
#include "MantleDescriptorWindows.h"
#include "MantleRenderState.h"
#include "MantleResourceStates.h"
#include "MantleResources.h"
#include "MantleStates.h"
#include "PipelineCacheManager.h"
#include "UnCrc.h"

namespace {

// Indexed by kind, so the kinds must be numbered viewport, raster, depth-stencil, colour blend,
// MSAA: BindDynamicStateSet pairs the same five values with those members.
constexpr uint32_t BindPoints[MantleStateKinds] = {0x1F00, 0x1F01, 0x1F02, 0x1F03, 0x1F04};

// One process-wide cache per kind of state object, keyed by the CRC of the creation description.
// Lookups take the lock shared, so that no reader sees the map in the middle of an insertion; a miss
// is looked up again under the exclusive lock before the object is made, so each key makes one.
struct FStateCache {
  std::shared_mutex Lock;
  std::unordered_map<uint32_t, GR_STATE_OBJECT> Objects{8};
};

// Raised whenever the caches are emptied: what a context remembers of an earlier device is stale.
std::atomic<uint32_t> GStateGeneration{1};

// The array is made on first use, once even when several threads arrive together, and is not
// deleted here, so it outlives static destructors. _Kind is not checked and must be below
// MantleStateKinds.
FStateCache& StateCache(uint32_t _Kind) {
  static FStateCache* Caches = [] {
    auto* Made = new FStateCache[MantleStateKinds];
    for (uint32_t Kind = 0; Kind < MantleStateKinds; ++Kind) Made[Kind].Objects.max_load_factor(1.0f);
    return Made;
  }();
  return Caches[_Kind];
}

// _Info must point to the creation description that belongs to _Kind, since the casts check
// nothing. Kinds outside the first four cases are taken as MSAA.
GR_STATE_OBJECT CreateStateObject(uint32_t _Kind, const void* _Info) {
  const GR_DEVICE Device = GetMantleDeviceHandle();
  GR_STATE_OBJECT Object = 0;
  switch (_Kind) {
    case MantleState_Viewport:
      grCreateViewportState(Device, static_cast<const GR_VIEWPORT_STATE_CREATE_INFO*>(_Info), &Object);
      break;
    case MantleState_Raster:
      grCreateRasterState(Device, static_cast<const GR_RASTER_STATE_CREATE_INFO*>(_Info), &Object);
      break;
    case MantleState_DepthStencil:
      grCreateDepthStencilState(Device, static_cast<const GR_DEPTH_STENCIL_STATE_CREATE_INFO*>(_Info), &Object);
      break;
    case MantleState_ColorBlend:
      grCreateColorBlendState(Device, static_cast<const GR_COLOR_BLEND_STATE_CREATE_INFO*>(_Info), &Object);
      break;
    default: grCreateMsaaState(Device, static_cast<const GR_MSAA_STATE_CREATE_INFO*>(_Info), &Object); break;
  }
  return Object;
}

GR_STATE_OBJECT FindOrCreateStateObject(uint32_t _Kind, const void* _Info, uint32_t _Size) {
  // The key covers all _Size bytes, so a builder that left stray bytes in its structure would get
  // a new object for a description already cached.
  const uint32_t Key = appMemCrc(_Info, (INT)_Size);
  FStateCache& Cache = StateCache(_Kind);
  {
    std::shared_lock<std::shared_mutex> Reader(Cache.Lock);
    auto Found = Cache.Objects.find(Key);
    if (Found != Cache.Objects.end()) return Found->second;
  }
  // A shared_mutex cannot be upgraded, so the shared lock is given up first and another thread may
  // insert the key in between. The object is made with the exclusive lock held: other lookups of
  // this kind wait for the driver call.
  std::unique_lock<std::shared_mutex> Writer(Cache.Lock);
  auto Found = Cache.Objects.find(Key);
  if (Found != Cache.Objects.end()) return Found->second;
  const GR_STATE_OBJECT Object = CreateStateObject(_Kind, _Info);
  Cache.Objects.emplace(Key, Object);
  return Object;
}

// The rule every dynamic state follows: a dirty state is built, looked up and bound when it differs
// from the last one bound (or everything must be bound again); a clean one is bound again only when
// everything must be.
template <typename TBuild>
void CommitState(MantleRenderState& _Context, GR_CMD_BUFFER _Buffer, uint32_t _Kind, uint8_t& _Dirty, TBuild&& _Build) {
  GR_STATE_OBJECT& Bound = _Context.BoundStates[_Kind];
  if (_Dirty) {
    _Dirty = 0;
    const GR_STATE_OBJECT Object = _Build();
    // Setting A, then B, then A again between two draws raises the flag, but the cache returns the
    // handle of A and no bind is recorded. Under bAll even an equal handle is bound, because the
    // remembered one may belong to another command buffer.
    if (Object == Bound && !_Context.Dirty.bAll) return;
    Bound = Object;
    grCmdBindStateObject(_Buffer, BindPoints[_Kind], Object);
  } else if (_Context.Dirty.bAll) {
    grCmdBindStateObject(_Buffer, BindPoints[_Kind], Bound);
  }
}

// The scissor switch of the D3D11 rasterizer description has no field here: Mantle keeps it in the
// viewport state, so BuildViewport carries it. Any fill mode but wireframe (2) is solid, and any
// cull mode but front (2) and back (3) culls nothing.
GR_STATE_OBJECT BuildRaster(const MantleRenderState& _Context) {
  const D3D11_RASTERIZER_DESC& Desc = _Context.RasterizerDesc;
  GR_RASTER_STATE_CREATE_INFO Info;
  memset(static_cast<void*>(&Info), 0, sizeof(Info));  // padding too: equal descriptions, equal keys
  Info.fillMode = Desc.FillMode == 2 ? 0x2601 : 0x2600;
  Info.cullMode = Desc.CullMode == 2 ? 0x2701 : Desc.CullMode == 3 ? 0x2702 : 0x2700;
  Info.frontFace = Desc.FrontCounterClockwise ? 0x2800 : 0x2801;
  Info.depthBias = Desc.DepthBias;
  Info.depthBiasClamp = Desc.DepthBiasClamp;
  Info.slopeScaledDepthBias = Desc.SlopeScaledDepthBias;
  return FindOrCreateStateObject(MantleState_Raster, &Info, sizeof(Info));
}

GR_STATE_OBJECT BuildViewport(const MantleRenderState& _Context) {
  GR_VIEWPORT_STATE_CREATE_INFO Info;
  memset(static_cast<void*>(&Info), 0, sizeof(Info));  // padding too: equal descriptions, equal keys
  Info.viewportCount = 1;
  Info.scissorEnable = _Context.bScissorEnable;
  // Only one viewport is in use, yet every entry gets the same six values, so the hashed bytes
  // depend on the current viewport and scissor alone.
  for (GR_VIEWPORT& Viewport : Info.viewports) {
    Viewport.originX = _Context.Viewport[0];
    Viewport.originY = _Context.Viewport[1];
    Viewport.width = _Context.Viewport[2];
    Viewport.height = _Context.Viewport[3];
    Viewport.minDepth = _Context.Viewport[4];
    Viewport.maxDepth = _Context.Viewport[5];
  }
  // With scissoring off the rectangles stay zero; copying them would make another state object for
  // each leftover rectangle that has no effect. The context's array must be at least as large as
  // Info.scissors.
  if (_Context.bScissorEnable) memcpy(Info.scissors, _Context.Scissors, sizeof(Info.scissors));
  return FindOrCreateStateObject(MantleState_Viewport, &Info, sizeof(Info));
}

// Joins two D3D11 descriptions, one for the depth half and one for the stencil half, into a single
// Mantle object. The stencil reference is part of that object, so references 1 and 2 with
// otherwise equal descriptions make two cache entries. Only its low eight bits count: 0x101
// becomes 1.
GR_STATE_OBJECT BuildDepthStencil(const MantleRenderState& _Context) {
  const D3D11_DEPTH_STENCIL_DESC& Depth = _Context.DepthDesc;
  const D3D11_DEPTH_STENCIL_DESC& Stencil = _Context.StencilDesc;
  GR_DEPTH_STENCIL_STATE_CREATE_INFO Info;
  memset(static_cast<void*>(&Info), 0, sizeof(Info));  // padding too: equal descriptions, equal keys
  Info.depthEnable = Depth.DepthEnable;
  Info.depthWriteEnable = Depth.DepthWriteMask == 1;
  Info.depthFunc = ToMantleCompare(Depth.DepthFunc);
  Info.depthBoundsEnable = 0;
  Info.minDepth = 0.0f;
  Info.maxDepth = 1.0f;
  Info.stencilEnable = Stencil.StencilEnable;
  Info.stencilReadMask = Stencil.StencilReadMask;
  Info.stencilWriteMask = Stencil.StencilWriteMask;
  const uint8_t Reference = (uint8_t)(_Context.StencilRef & 0xFF);
  // Field by field, so that the padding after each reference stays zero.
  const GR_DEPTH_STENCIL_OP Front = MakeStencilFaceOp(Stencil.FrontFace, Reference);
  const GR_DEPTH_STENCIL_OP Back = MakeStencilFaceOp(Stencil.BackFace, Reference);
  for (auto [Out, In] : {std::pair{&Info.front, &Front}, std::pair{&Info.back, &Back}}) {
    Out->stencilFailOp = In->stencilFailOp;
    Out->stencilPassOp = In->stencilPassOp;
    Out->stencilDepthFailOp = In->stencilDepthFailOp;
    Out->stencilFunc = In->stencilFunc;
    Out->stencilRef = In->stencilRef;
  }
  return FindOrCreateStateObject(MantleState_DepthStencil, &Info, sizeof(Info));
}

GR_STATE_OBJECT BuildColorBlend(MantleRenderState& _Context) {
  // Blend-state objects never change: the last few a thread used keep their state object.
  const uint32_t Generation = GStateGeneration.load(std::memory_order_relaxed);
  for (MantleRenderState::FBlendMemo& Memo : _Context.BlendMemos) {
    // After ResetMantleStateObjects the generations differ, so an old handle is not returned. The
    // blend state is compared by pointer, not by content. A hit must also restore the enable bits,
    // since the pipeline key reads them from the context.
    if (Memo.Generation == Generation && Memo.State.GetReference() == _Context.BlendState.GetReference()) {
      _Context.BlendEnableBits = Memo.EnableBits;
      return Memo.Object;
    }
  }
  GR_COLOR_BLEND_STATE_CREATE_INFO Info;
  memset(static_cast<void*>(&Info), 0, sizeof(Info));  // padding too: equal descriptions, equal keys
  const auto* Blend = static_cast<const MantleBlendState*>(_Context.BlendState.GetReference());
  const D3D11_BLEND_DESC Default;
  const D3D11_BLEND_DESC& Desc = Blend ? Blend->Desc : Default;
  uint8_t EnableBits = 0;
  for (uint32_t Target = 0; Target < 8; ++Target) {
    // Without independent blending record 0 serves all eight targets: if it enables blending, the
    // mask becomes 0xFF. With it, records 0 and 2 alone enabled give 0x05.
    const D3D11_RENDER_TARGET_BLEND_DESC& Record = Desc.RenderTarget[Desc.IndependentBlendEnable ? Target : 0];
    GR_COLOR_TARGET_BLEND_STATE& Out = Info.target[Target];
    Out.blendEnable = Record.BlendEnable;
    Out.srcBlendColor = ToMantleBlend(Record.SrcBlend, false);
    Out.destBlendColor = ToMantleBlend(Record.DestBlend, false);
    Out.blendFuncColor = ToMantleBlendFunc(Record.BlendOp);
    Out.srcBlendAlpha = ToMantleBlend(Record.SrcBlendAlpha, true);
    Out.destBlendAlpha = ToMantleBlend(Record.DestBlendAlpha, true);
    Out.blendFuncAlpha = ToMantleBlendFunc(Record.BlendOpAlpha);
    if (Record.BlendEnable) EnableBits |= (uint8_t)(1u << Target);
  }
  // The engine's blend states carry no constant factor: the constants stay zero.
  _Context.BlendEnableBits = EnableBits;
  const GR_STATE_OBJECT Object = FindOrCreateStateObject(MantleState_ColorBlend, &Info, sizeof(Info));
  // The memos form a ring, so each miss overwrites the slot after the one filled last.
  MantleRenderState::FBlendMemo& Memo = _Context.BlendMemos[_Context.NextBlendMemo++ % MantleRenderState::NumBlendMemos];
  Memo.State = _Context.BlendState;
  Memo.Object = Object;
  Memo.EnableBits = EnableBits;
  // This is the number read before the lookup. If the caches are emptied meanwhile, the memo
  // carries the older number and is simply not matched later.
  Memo.Generation = Generation;
  return Object;
}

GR_STATE_OBJECT BuildMsaa() {
  GR_MSAA_STATE_CREATE_INFO Info;
  memset(static_cast<void*>(&Info), 0, sizeof(Info));  // padding too: equal descriptions, equal keys
  Info.samples = 1;
  Info.sampleMask = 1;
  return FindOrCreateStateObject(MantleState_Msaa, &Info, sizeof(Info));
}

// Besides binding the targets, this records their formats in the context for the pipeline key.
// Each image is moved to its render-target state before the bind is recorded.
void CommitTargets(MantleRenderState& _Context, MantleCommandBuffer& _Buffer) {
  GR_COLOR_TARGET_BIND_INFO Colors[MantleRenderTargets];
  uint32_t ColorCount = 0;
  for (uint32_t Slot = 0; Slot < MantleRenderTargets; ++Slot) {
    MantleSurface* Surface = GetMantleSurface(_Context.ColorTargets[Slot].GetReference());
    MantleRenderTarget* Target = Surface ? Surface->Color : nullptr;
    if (!Target) {
      // An empty slot needs a cleared entry, because a later slot may be filled and the array is
      // passed up to that one.
      Colors[Slot] = GR_COLOR_TARGET_BIND_INFO();
      _Context.ColorFormats[Slot] = 0;
      continue;
    }
    if (Target->States) {
      TransitionImage(*Target->States, MantleContext_Universal, IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL,
                      Target->Memory, Target->Image, GR_IMAGE_ASPECT_COLOR, false, false, false);
    }
    Colors[Slot].view = Target->View;
    Colors[Slot].colorTargetState = IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL;
    _Context.ColorFormats[Slot] = Target->Format;
    // The count is the last filled slot plus one, not the number of targets: slots 0 and 2 filled
    // give 3.
    ColorCount = Slot + 1;
  }
  GR_DEPTH_STENCIL_BIND_INFO Depth;
  bool bDepth = false;
  MantleSurface* DepthSurface = GetMantleSurface(_Context.DepthTarget.GetReference());
  if (DepthSurface && DepthSurface->Depth) {
    MantleDepthTarget& Target = *DepthSurface->Depth;
    TransitionImage(Target.States, MantleContext_Universal, IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL, Target.Memory(),
                    Target.Image, GR_IMAGE_ASPECT_DEPTH, false, false, false);
    // With depth writes off, the read-only view is bound instead.
    Depth.view = _Context.DepthDesc.DepthWriteMask != 0 ? Target.View : Target.ReadOnlyView;
    Depth.depthState = IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL;
    Depth.stencilState = IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL;
    _Context.DepthFormat = Target.Format;
    bDepth = true;
  } else {
    _Context.DepthFormat = 0;
  }
  grCmdBindTargets(_Buffer.Handle, ColorCount, ColorCount ? Colors : nullptr, bDepth ? &Depth : nullptr);
  _Context.Dirty.bTargets = 0;
  _Context.FoundVariant.Variant = nullptr;  // the formats of its key may have changed
}

// Covers every field the slot writes use, plus the class. A field added to the descriptors must be
// added here, or a change in it alone would leave the old descriptor bound.
bool SameSlot(const MantleRenderState::FBoundSlot& _A, const MantleRenderState::FBoundSlot& _B) {
  return _A.Object == _B.Object && _A.Offset == _B.Offset && _A.Range == _B.Range && _A.Stride == _B.Stride &&
         _A.Format == _B.Format && _A.Class == _B.Class;
}

void CommitDescriptorSlots(MantleRenderState& _Context, MantleCommandContext& _Universal, MantleCommandBuffer& _Buffer,
                           const PipelineSet& _Set) {
  const MantleCommitDefaults& Defaults = GetMantleCommitDefaults();
  // Every record resolved (and its resource made readable); the slots are written and bound only
  // when they differ from what this command buffer has bound for the set.
  std::vector<MantleRenderState::FBoundSlot>& Slots = _Context.BoundSlots;
  // Remembered slots only mean something for the set they were bound for, so another set counts as
  // a change even when all values agree.
  bool bChanged = _Context.Dirty.bAll || _Context.BoundSlotSet != &_Set;
  uint32_t Count = 0;
  for (const DescriptorSlotRecord& Record : _Set.Slots) {
    const uint32_t Stage = Record.Stage % MantleShaderStages;
    const uint32_t Register = Record.Register % MantleStageResources;
    MantleRenderState::FBoundSlot Value;
    Value.Class = Record.ClassCode;
    switch (Record.ClassCode) {
      case 0: {
        const MantleConstantBinding& Binding = _Context.ConstantBuffers[Stage][Register];
        // An unset constant buffer reads the whole zero buffer. A set one lies inside its block:
        // block offset 4096 and binding offset 256 give 4352, with the binding's own size as the
        // range.
        const GpuMemoryBlock* Block = Binding.Memory ? Binding.Memory : Defaults.ZeroBuffer;
        if (Block) {
          RaiseUnusedMemoryPriority(Block);
          TransitionMemoryState(_Universal, Block->Memory, MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY,
                                IsCpuVisibleBlock(*Block), false, 0, 0, false);
          Value.Object = Block->Memory;
          Value.Offset = Block->Offset + (Binding.Memory ? Binding.Offset : 0);
          Value.Range = Binding.Memory ? Binding.Size : Block->Size;
          Value.Stride = 16;
        }
        break;
      }
      case 1: {
        MantleTextureImage* Image = GetTextureImage(_Context.Resources[Stage][Register].GetReference());
        if (!Image) Image = Defaults.DefaultTexture;
        if (Image) {
          TransitionImage(Image->States, MantleContext_Universal, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY,
                          Image->Memory(), Image->Image, Image->Aspect(), false, false, false);
          Value.Object = Image->View;
        }
        break;
      }
      case 2: {
        // Samplers are found by register alone, without the stage. The name is a reference into
        // the context, so the fallback is stored there and later draws find the default sampler.
        const GR_SAMPLER*& Sampler = _Context.SamplerHolders[Register];
        if (!Sampler || !*Sampler) Sampler = &Defaults.DefaultSampler;
        Value.Object = *Sampler;
        break;
      }
      case 3: {
        const uint32_t Stream = Record.Register % MantleRenderState::NumStreams;
        if (const GpuMemoryBlock* Block = _Context.StreamBlocks[Stream]) {
          TransitionMemoryState(_Universal, Block->Memory, MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY,
                                IsCpuVisibleBlock(*Block), false, 0, 0, false);
        }
        const GR_MEMORY_VIEW_ATTACH_INFO& View = _Context.StreamViews[Stream];
        Value.Object = View.mem;
        Value.Offset = View.offset;
        Value.Range = View.range;
        Value.Stride = View.stride;
        Value.Format = View.format;
        break;
      }
      default: continue;  // bound by other means: no slot
    }
    // The list still holds the values of the previous commit and is updated in place. Each value
    // is stored even once a change is known, since the next draw compares against it.
    if (Count < Slots.size()) {
      MantleRenderState::FBoundSlot& Bound = Slots[Count];
      bChanged = bChanged || !SameSlot(Bound, Value);
      Bound = Value;
    } else {
      Slots.push_back(Value);
      bChanged = true;
    }
    // Slots are packed: a record of a skipped class takes no number, while one whose resource is
    // absent still does. Classes 0, 7 and 1 in a row fill slots 0 and 1.
    ++Count;
  }
  if (Count != Slots.size()) {
    Slots.resize(Count);
    bChanged = true;
  }
  // The transitions above have run by now even if nothing is written: a resource can change state
  // while its descriptor stays the same.
  if (!bChanged) return;

  // Sized by all records of the set, so it is never smaller than Count, which leaves out the
  // skipped classes.
  MantleDescriptorWindow* Window = AcquireDescriptorRange(_Universal, (uint32_t)_Set.Slots.size());
  if (Window) {
    for (uint32_t Slot = 0; Slot < Count; ++Slot) {
      const MantleRenderState::FBoundSlot& Value = Slots[Slot];
      if (Value.Class == 1) {
        SetImageViewSlot(*Window, Slot, (GR_IMAGE_VIEW)Value.Object, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
      } else if (Value.Class == 2) {
        SetSamplerSlot(*Window, Slot, (GR_SAMPLER)Value.Object);
      } else {
        GR_MEMORY_VIEW_ATTACH_INFO View;
        View.mem = (GR_GPU_MEMORY)Value.Object;
        View.offset = Value.Offset;
        View.range = Value.Range;
        View.stride = Value.Stride;
        View.format = Value.Format;
        View.state = MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY;
        SetMemoryViewSlot(*Window, Slot, View, MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY);
      }
    }
  }
  if (Window && Window->Set) {
    // Flushed after the last slot write and before the bind, so that the bound set has its
    // contents.
    FlushDescriptorWindow(*Window);
    BindDescriptorWindow(*Window, _Buffer, GR_PIPELINE_BIND_POINT_GRAPHICS);
    _Context.BoundSlotSet = &_Set;
  } else {
    _Context.BoundSlotSet = nullptr;  // nothing bound: the next draw tries again
  }
}

}  // namespace

// One instance for the whole process, handed out by mutable reference and read on commits without
// a lock, so it has to be filled before drawing starts. A null zero buffer or default texture is
// tolerated: the slot is then written without a resource.
MantleCommitDefaults& GetMantleCommitDefaults() {
  static MantleCommitDefaults Defaults;
  return Defaults;
}

// The modulo folds an out-of-range kind back into the array: MantleStateKinds itself reports on
// kind 0.
uint32_t GetMantleStateObjectCount(uint32_t _Kind) {
  FStateCache& Cache = StateCache(_Kind % MantleStateKinds);
  std::shared_lock<std::shared_mutex> Reader(Cache.Lock);
  return (uint32_t)Cache.Objects.size();
}

void ResetMantleStateObjects() {
  for (uint32_t Kind = 0; Kind < MantleStateKinds; ++Kind) {
    FStateCache& Cache = StateCache(Kind);
    std::unique_lock<std::shared_mutex> Writer(Cache.Lock);
    Cache.Objects.clear();
  }
  // Raised after the last cache is emptied, so that once this returns every earlier blend memo
  // carries an older number and BuildColorBlend looks its state up again.
  GStateGeneration.fetch_add(1);
}

void RaiseUnusedMemoryPriority(const GpuMemoryBlock* _Block) {
  if (_Block) GetGpuMemoryManager().RaiseUnusedPriority(*_Block);
}

// Returns whether the caller may draw. The calling thread needs a universal context with a current
// command buffer, as both are dereferenced at once.
bool CommitGraphicsState(MantleRenderState& _Context, bool _bTargetsOnly, uint32_t _IndexCount) {
  MantleCommandContext& Universal = *ThreadContext(MantleContext_Universal);
  MantleCommandBuffer& Buffer = *CurrentCommandBuffer(Universal);
  // Bindings belong to a command buffer, so what the context remembers does not hold for a
  // different one.
  if (&Buffer != _Context.CommittedBuffer) {
    _Context.CommittedBuffer = &Buffer;
    _Context.Dirty.bAll = 1;
  }
  const GR_CMD_BUFFER Handle = Buffer.Handle;

  if (!_bTargetsOnly) {
    if (const GpuMemoryBlock* Index = _Context.IndexMemory) {
      RaiseUnusedMemoryPriority(Index);
      TransitionMemoryState(Universal, Index->Memory, MEMORY_STATE_INDEX_DATA, IsCpuVisibleBlock(*Index), false, 0, 0,
                            false);
      // Index data has no dirty test: it is bound on each full commit. Without index memory a zero
      // handle is bound, so the previous buffer does not linger.
      grCmdBindIndexData(Handle, Index->Memory, Index->Offset + _Context.IndexOffset, _Context.IndexType);
    } else {
      grCmdBindIndexData(Handle, 0, 0, GR_INDEX_16);
    }
    auto& Dirty = _Context.Dirty;
    CommitState(_Context, Handle, MantleState_Raster, Dirty.bRasterizer, [&] { return BuildRaster(_Context); });
    CommitState(_Context, Handle, MantleState_Viewport, Dirty.bViewport, [&] { return BuildViewport(_Context); });
    CommitState(_Context, Handle, MantleState_DepthStencil, Dirty.bDepthStencil,
                [&] { return BuildDepthStencil(_Context); });
    CommitState(_Context, Handle, MantleState_ColorBlend, Dirty.bBlend, [&] { return BuildColorBlend(_Context); });
    CommitState(_Context, Handle, MantleState_Msaa, Dirty.bMultisample, [] { return BuildMsaa(); });
  }

  if (_Context.Dirty.bTargets || _Context.Dirty.bAll) CommitTargets(_Context, Buffer);
  // bAll stays raised if it was: only the targets are bound so far, and the next full commit must
  // still bind the rest.
  if (_bTargetsOnly) return true;

  const auto* Bound = static_cast<const MantleBoundShaderState*>(_Context.BoundShaderState.GetReference());
  PipelineSet* Set = Bound ? Bound->Set : nullptr;
  if (!Set) return false;  // no shaders to draw with
  MantleRenderState::FFoundVariant& Found = _Context.FoundVariant;
  const uint8_t bDepthWrite = _Context.DepthDesc.DepthWriteMask != 0;
  const PipelineVariant* Variant = nullptr;
  // Formats are not compared, because CommitTargets clears the variant whenever it runs. The depth
  // format enters the key only when depth is written, so that choice is compared as bDepthWrite.
  if (!_Context.Dirty.bAll && Found.Variant && Found.Set == Set && Found.Topology == _Context.Topology &&
      Found.WriteMask == _Context.ColorWriteMask && Found.BlendBits == _Context.BlendEnableBits &&
      Found.bDepthWrite == bDepthWrite) {
    // Variants never leave their set: the one found for the same key is still the one.
    Variant = static_cast<const PipelineVariant*>(Found.Variant);
  } else {
    PipelineKey Key;
    Key.Topology = _Context.Topology;
    Key.WriteMask = _Context.ColorWriteMask;
    Key.BlendBits = _Context.BlendEnableBits;
    for (uint32_t Target = 0; Target < PipelineColorTargets; ++Target) {
      // With all colour writes off the formats are left out, so such draws can share a variant
      // whatever colour targets are bound. The depth format is dropped in the same way when depth
      // is not written.
      Key.TargetFormats[Target] = _Context.ColorWriteMask ? _Context.ColorFormats[Target] : 0;
    }
    Key.DepthFormat = _Context.DepthDesc.DepthWriteMask != 0 ? _Context.DepthFormat : 0;
    Variant = FindOrCreatePipeline(GetPipelineCacheManager(), *Set, Key);
    Found.Set = Set;
    Found.Variant = Variant;
    Found.Topology = _Context.Topology;
    Found.WriteMask = _Context.ColorWriteMask;
    Found.BlendBits = _Context.BlendEnableBits;
    Found.bDepthWrite = bDepthWrite;
  }

  // Tested after states and targets are bound, so the draw is refused but that work remains valid
  // for the next one. The count and all three hashes must match.
  if (_IndexCount == MantleSkipIndexCount && Set->Hashes[PipelinePart_Declaration] == MantleSkipDeclarationHash &&
      Set->Hashes[PipelinePart_Vertex] == MantleSkipVertexHash && Set->Hashes[PipelinePart_Pixel] == MantleSkipPixelHash) {
    return false;
  }
  // A pipeline the driver refused draws nothing (the state stays dirty for the next draw).
  if (!Variant || !Variant->Pipeline) return false;
  // The memory reference belongs to the command buffer. A new buffer raises bAll, so even an
  // unchanged pipeline is bound and referenced again there.
  if (Variant->Pipeline != _Context.BoundPipeline || _Context.Dirty.bAll) {
    _Context.BoundPipeline = Variant->Pipeline;
    grCmdBindPipeline(Handle, GR_PIPELINE_BIND_POINT_GRAPHICS, Variant->Pipeline);
    AddMemoryReference(Buffer, Variant->Memory, true);
  }

  CommitDescriptorSlots(_Context, Universal, Buffer, *Set);
  // Lowered only here, once everything has been bound. The refusals above leave it raised, so a
  // draw refused on a new command buffer makes the next one bind everything again.
  _Context.Dirty.bAll = 0;
  return true;
}
