/*
 * Gives the registers a shader declares their slots in the pipeline's binding table.
 * ReserveBindingTable has to run before the first Take, so that slots the table already holds are
 * not handed out again; Prepare then fills in missing entries per declaration, and OperandSlot
 * reads them back when instructions are translated. The pools, the table and the referenced-slot
 * arrays are shared through DxbcProgram. Failures are recorded there by Refuse, because several
 * functions return a slot and have no room for an error code.
 */
#include "DxbcSlots.h"

#include "DxbcProgram.h"
#include "IlBuilders.h"
#include "IlTokens.h"
#include "ShaderTranslation.h"

namespace {

// Register numbers come from the shader and index the table arrays directly, so each is checked
// against its limit first.
constexpr uint32_t ConstantBufferCount = 16, ResourceCount = 128, UavCount = 64, SamplerCount = 16, InputCount = 32;

// A slot from the pool into _Slot, unless the entry already has one; false when the pool is full.
template <class FEntry>
bool Assign(SlotPool& _Pool, FEntry& _Entry) {
  // A repeated declaration or a prefilled entry keeps its slot and uses up nothing from the pool.
  if (_Entry.Used) return true;
  if (!_Pool.Take(_Entry.Slot)) return false;
  _Entry.Used = 1;
  return true;
}

// Records the failure on the program and also returns it, so a caller can refuse in a single
// return statement. Functions that return a slot discard the code with a comma and return 0.
uint32_t Refuse(DxbcProgram& _Program) {
  _Program.Reject(DxbcResultUnsupported);
  return DxbcResultUnsupported;
}

// The component a one-component mask selects; 4 for any other mask.
uint32_t MaskComponent(uint32_t _Mask) {
  // The mask sits in bits 4 to 7, so 0x40 is z and gives 2, while an empty mask or 0x30 gives 4.
  switch (_Mask) {
    case 0x10:
      return 0;
    case 0x20:
      return 1;
    case 0x40:
      return 2;
    case 0x80:
      return 3;
    default:
      return 4;
  }
}

void DeclareIndexInput(uint32_t _Control, const VertexIndexSource& _Source, IlTokenVector& _Tokens) {
  IlDestination Destination(IlRegisterToken(_Source.RegisterType, _Source.Register) | IlBits::ModifierPresent);
  Destination.Modifier = 1;
  Emit(_Tokens, IlOp14(IlOp::Input, _Control).Dst(Destination));
}

void DeclareDrawParameter(DxbcProgram& _Program, uint32_t _Which, VertexIndexSource& _Source, IlTokenVector& _Tokens) {
  // The value lives in a newly taken temp register, so it cannot share a number with an input
  // register.
  _Source = {1, IlRegister::Temp, _Program.TakeRegisterId(), 0};
  IlDestination Destination(IlRegisterToken(IlRegister::Temp, _Source.Register) | IlBits::ModifierPresent);
  Destination.Modifier = 1;
  Emit(_Tokens, IlInstruction(IlOp::DrawParameter | (1u << 31)).Extra(_Which).Dst(Destination));
}

}  // namespace

// Mark leaves Cursor on a free slot or at Size(), so no search is needed here. With 0, 1 and 3
// marked, Take returns 2 and Cursor moves on to 4.
bool SlotPool::Take(uint32_t& _Slot) {
  if (Cursor >= Size()) return false;
  _Slot = Cursor;
  return Mark(_Slot);
}

// Marking a slot twice succeeds, so table entries may share one. Only a slot outside the pool
// fails.
bool SlotPool::Mark(uint32_t _Slot) {
  if (_Slot >= Size()) return false;
  Used[_Slot] = 1;
  while (Cursor < Size() && Used[Cursor]) ++Cursor;
  return true;
}

uint32_t ReserveBindingTable(DxbcProgram& _Program, const ShaderBindingTable& _Table) {
  bool bFits = true;
  for (const StreamBufferSlot& Entry : _Table.StreamBufferSlots) {
    if (!Entry.Used) continue;
    // Kinds other than 0 and 1 occupy no slot in either pool.
    if (Entry.Kind == 0) bFits &= _Program.ResourcePool.Mark(Entry.Slot);
    if (Entry.Kind == 1) bFits &= _Program.UavPool.Mark(Entry.Slot);
  }
  for (const ConstantBufferSlot& Entry : _Table.ConstantBufferSlots) {
    // A fixed entry holds the register number rather than a pool slot, so marking it would block
    // an unrelated resource. The other constant buffers share the resource pool.
    if (Entry.Used && !Entry.Fixed) bFits &= _Program.ResourcePool.Mark(Entry.Slot);
  }
  for (const ResourceSlot& Entry : _Table.ResourceSlots) {
    if (!Entry.Used) continue;
    bFits &= _Program.ResourcePool.Mark(Entry.Slot);
    // Kind 2 occupies two resource slots, and both must be kept from reuse.
    if (Entry.Kind == 2) bFits &= _Program.ResourcePool.Mark(Entry.SecondSlot);
  }
  for (const DescriptorSlot& Entry : _Table.UavSlots) {
    if (Entry.Used) bFits &= _Program.UavPool.Mark(Entry.Slot);
  }
  for (const DescriptorSlot& Entry : _Table.UavCounterSlots) {
    if (Entry.Used) bFits &= _Program.CounterPool.Mark(Entry.Slot);
  }
  for (const DescriptorSlot& Entry : _Table.SamplerSlots) {
    if (Entry.Used) bFits &= _Program.SamplerPool.Mark(Entry.Slot);
  }
  // A slot beyond its pool is none the pipeline could bind.
  return bFits ? (uint32_t)DxbcResultOk : Refuse(_Program);
}

// Prepare calls this before it looks at the opcode, so declarations without operands must get a
// harmless 0.
uint32_t DxbcDeclaration::RegisterNumber() const { return Operands.empty() ? 0 : Operands[0]->ImmediateIndex(0); }

// Brings the table and the program's records up to date for one declaration. Opcodes that need no
// slot or record succeed unchanged.
uint32_t DxbcDeclaration::Prepare() {
  DxbcProgram& P = *Program;
  ShaderBindingTable& Table = *P.Bindings;
  const uint32_t N = RegisterNumber();
  switch (Opcode) {
    case DxbcOp::DclResource:
    case DxbcOp::DclResourceRaw:
    case DxbcOp::DclResourceStructured: {
      if (N >= ResourceCount) return Refuse(P);
      if (Opcode == DxbcOp::DclResource) P.ResourceDimensions[N] = Primary;
      ResourceSlot& Entry = Table.ResourceSlots[N];
      // An entry that is already in use keeps its Kind as well as its slot; Kind 0 is set just for
      // new ones.
      if (!Entry.Used) {
        if (!P.ResourcePool.Take(Entry.Slot)) return Refuse(P);
        Entry.Used = 1;
        Entry.Kind = 0;
      }
      // The table may hold entries this shader never declares, so the slots it does use are
      // recorded separately.
      P.ReferencedResourceSlots[Entry.Slot] = 1;
      return DxbcResultOk;
    }
    case DxbcOp::DclConstantBuffer: {
      if (N >= ConstantBufferCount) return Refuse(P);
      ConstantBufferSlot& Entry = Table.ConstantBufferSlots[N];
      // With fixed bindings the slot is the register number, so cb3 gets slot 3, and whatever the
      // entry held before is replaced.
      if (P.Options() & TranslateFixedBindings) {
        Entry = {1, 1, N};
      } else if (!Entry.Used) {
        if (!P.ResourcePool.Take(Entry.Slot)) return Refuse(P);
        Entry.Used = 1;
        Entry.Fixed = 0;
      }
      // A fixed slot is not a number in the resource pool and must not be counted as a referenced
      // resource.
      if (!Entry.Fixed) P.ReferencedResourceSlots[Entry.Slot] = 1;
      return DxbcResultOk;
    }
    case DxbcOp::DclSampler:
      if (N >= SamplerCount) return Refuse(P);
      return Assign(P.SamplerPool, Table.SamplerSlots[N]) ? (uint32_t)DxbcResultOk : Refuse(P);
    case DxbcOp::DclUavTyped:
    case DxbcOp::DclUavRaw:
    case DxbcOp::DclUavStructured: {
      if (N >= UavCount) return Refuse(P);
      // Raw and structured views have no dimension in Primary, so 0 is stored for them.
      P.Uavs[N] = {Opcode == DxbcOp::DclUavTyped ? Primary : 0, SampleCountOrCoherent};
      DescriptorSlot& Entry = Table.UavSlots[N];
      if (!Assign(P.UavPool, Entry)) return Refuse(P);
      P.ReferencedUavSlots[Entry.Slot] = 1;
      return DxbcResultOk;
    }
    case DxbcOp::DclInput: {
      if (!P.VertexInput) return DxbcResultOk;
      if (N >= InputCount) return Refuse(P);
      const uint32_t Id = P.TakeRegisterId();
      // Later uses of this input register are mapped to a fresh temp, whose id is also kept in
      // VertexInput.
      P.RegisterIdList.push_back({Operands[0]->Type, N, IlRegister::Temp, Id});
      const DxbcOperand& Input = *Operands[0];
      // The mask stays in bits 4 to 7, as MaskComponent expects; an operand that is not a
      // four-component mask stores 0.
      P.VertexInput->InputMasks[N] = Input.ComponentCount == 2 && Input.SelectionMode == 0 ? Input.Selection & 0xF0 : 0;
      P.VertexInput->Ids.push_back(Id);
      return DxbcResultOk;
    }
    case DxbcOp::DclInputSgv: {
      if (!P.VertexInput) return DxbcResultOk;
      if (N >= InputCount) return Refuse(P);
      // 6 is the position of vertex_id in the SystemValues list of DxbcText.cpp.
      VertexIndexSource& Source = Primary == 6 ? P.VertexInput->VertexId : P.VertexInput->InstanceId;
      const DxbcOperand& Input = *Operands[0];
      const uint32_t Mask = Input.ComponentCount == 2 && Input.SelectionMode == 0 ? Input.Selection & 0xF0 : 0;
      Source = {1, IlRegister::Input, N, MaskComponent(Mask)};
      return DxbcResultOk;
    }
    case DxbcOp::DclHsForkPhaseInstanceCount:
    case DxbcOp::DclHsJoinPhaseInstanceCount:
      Block->InstanceCount = Primary;
      return DxbcResultOk;
    default:
      return DxbcResultOk;
  }
}

// Returns 0 on failure, which is also a valid slot, so a caller learns of a refusal through the
// program's result.
uint32_t OperandSlot(const DxbcOperand& _Operand) {
  DxbcProgram& P = *_Operand.Program;
  ShaderBindingTable& Table = *P.Bindings;
  const uint32_t N = _Operand.ImmediateIndex(0);
  switch (_Operand.Type) {
    case DxbcOperandType::Sampler:
      if (N >= SamplerCount) return Refuse(P), 0;
      return Table.SamplerSlots[N].Slot;
    case DxbcOperandType::Resource:
      if (N >= ResourceCount) return Refuse(P), 0;
      return Table.ResourceSlots[N].Slot;
    case DxbcOperandType::Uav:
      if (N >= UavCount) return Refuse(P), 0;
      // Prepare assigns no counter slots. A counter gets its slot at the first alloc or consume
      // that names it.
      if (_Operand.Opcode == DxbcOp::ImmAtomicAlloc || _Operand.Opcode == DxbcOp::ImmAtomicConsume) {
        DescriptorSlot& Counter = Table.UavCounterSlots[N];
        if (!Assign(P.CounterPool, Counter)) return Refuse(P), 0;
        return Counter.Slot;
      }
      return Table.UavSlots[N].Slot;
    case DxbcOperandType::ThreadGroupSharedMemory:
      // Group shared memory is not bound by the pipeline, so the register number serves as is.
      return N;
    default:
      return 0;
  }
}

// Returns 1 the first time the program references the entry's slot and 0 on later calls or on
// failure.
uint32_t ReferenceStreamSlot(DxbcProgram& _Program, StreamBufferSlot& _Entry) {
  if (!_Entry.Used) {
    if (!_Program.ResourcePool.Take(_Entry.Slot)) return Refuse(_Program), 0;
    _Entry.Used = 1;
    _Entry.Kind = 0;
  }
  // These kinds have no slot to track, so each call reports 1.
  if (_Entry.Kind > 1) return 1;
  std::vector<uint8_t>& Referenced = _Entry.Kind == 0 ? _Program.ReferencedResourceSlots : _Program.ReferencedUavSlots;
  if (_Entry.Slot >= Referenced.size()) return Refuse(_Program), 0;
  const uint32_t bFirst = Referenced[_Entry.Slot] ? 0 : 1;
  Referenced[_Entry.Slot] = 1;
  return bFirst;
}

// Needs the system value declarations prepared first, since it fills in the ids the shader did not
// declare. Afterwards both ids are present.
void DeclareVertexAndInstanceIds(VertexInputRecord& _Record, IlTokenVector& _Tokens) {
  VertexIndexSource& VertexId = _Record.VertexId;
  VertexIndexSource& InstanceId = _Record.InstanceId;
  if (!VertexId.Present) {
    // The two ids must not share an input register: if the instance id is in 0, the vertex id goes
    // to 1. With neither declared they get 0 and 1.
    VertexId = {1, IlRegister::Input, InstanceId.Present && InstanceId.Register == 0 ? 1u : 0u, 0};
    DeclareIndexInput(10, VertexId, _Tokens);
  }
  if (!InstanceId.Present) {
    InstanceId = {1, IlRegister::Input, VertexId.Register == 1 ? 0u : 1u, 0};
    DeclareIndexInput(11, InstanceId, _Tokens);
  }
  DeclareDrawParameter(*_Record.Program, 0, _Record.BaseVertex, _Tokens);
  DeclareDrawParameter(*_Record.Program, 1, _Record.StartInstance, _Tokens);
}
