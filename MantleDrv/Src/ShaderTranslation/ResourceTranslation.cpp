// Loads, samples, gathers, resource queries and the typed, raw and structured loads and stores.
// In AMD IL a resource, UAV or sampler is a number in the control field and a result cannot be
// swizzled by the resource, so most of these write all four components of a fresh temporary, and a
// move then copies it into the destination with the resource operand's swizzle.
#include "ResourceTranslation.h"

#include <vector>

#include "ArithmeticTranslation.h"
#include "DxbcProgram.h"
#include "IlBuilders.h"
#include "OperandTranslation.h"

// Counts the width, height and depth entries in a size query result. Array lengths are left out,
// so a 1D array gives 1 and a 2D array gives 2, and the reciprocal step in ResInfo() leaves the
// length alone.
uint32_t ResInfoSizeCount(uint32_t _Dimension) {
  switch (_Dimension) {
    case 5:  // texture 3D
      return 3;
    case 2:  // texture 1D and 1D array
    case 7:
      return 1;
    case 3:  // 2D, 2D multisample, cube and their arrays
    case 4:
    case 6:
    case 8:
    case 9:
    case 10:
      return 2;
    default:  // buffers, unset
      return 0;
  }
}

namespace {

typedef std::unique_ptr<IlOperand> FSource;

// Translates one resource instruction. It lives only for the duration of DxbcResourceOp::Translate
// and keeps references, so it owns neither the instruction, the program nor the token stream.
// Operand positions follow the DXBC order, with the destination at 0 for loads and the memory
// operand at 0 for stores. A method that meets an operand it cannot translate returns early and
// leaves out the main instruction.
class FResourceTranslation {
 public:
  FResourceTranslation(DxbcResourceOp& _Instruction, IlTokenVector& _Tokens)
      : I(_Instruction), P(*_Instruction.Program), Tokens(_Tokens) {}

  void Translate();

 private:
  // The precise prefix of an instruction into the temporary (all four components), and of one
  // writing the given components.
  uint32_t AllFour() const { return I.PreciseMask ? 0xF : 0; }
  uint32_t Only(uint32_t _Mask) const { return I.PreciseMask ? _Mask : 0; }

  // Translates the operands in the order given, which is also the order of the IL sources. Any
  // literals or loads they need are emitted here, ahead of the main instruction. On failure _Out
  // may be partly filled, so callers must stop.
  bool Sources(const std::vector<size_t>& _Positions, std::vector<IlOperand>& _Out) {
    for (size_t Position : _Positions) {
      FSource Source = TranslateSource(I.Operand(Position), Tokens);
      if (!Source) return false;
      _Out.push_back(std::move(*Source));
    }
    return true;
  }
  uint32_t Slot(size_t _Position) const { return OperandSlot(I.Operand(_Position)); }
  uint32_t ResourceKind(const DxbcOperand& _Resource) const {
    const uint32_t N = _Resource.ImmediateIndex(0);
    // A number outside the table, or an operand that is not a resource, counts as kind 0 and takes
    // the ordinary load path.
    return _Resource.Type == DxbcOperandType::Resource && N < 128 ? P.Bindings->ResourceSlots[N].Kind : 0;
  }
  bool IsCoherent(const DxbcOperand& _Uav) const {
    const uint32_t N = _Uav.ImmediateIndex(0);
    return N < 64 && P.Uavs[N].GloballyCoherent;
  }
  // Emits the instruction writing the new temporary _Temp, then the move into the destination.
  void IntoTemp(IlInstruction& _Instruction, uint32_t _Temp, size_t _SwizzleFrom) {
    _Instruction.Dst(IlDestination(IlRegister::Temp, _Temp));
    // The temporary is written in full, so the prefix covers all four components. The
    // instruction's own mask goes on the move that follows.
    SetPrecisePrefix(_Instruction, AllFour());
    Emit(Tokens, _Instruction);
    MoveInto(_Temp, I.Operand(_SwizzleFrom));
  }
  void MoveInto(uint32_t _Temp, const DxbcOperand& _SwizzleFrom) {
    // The destination is translated only now, so instructions that compute its index land between
    // the load and this move.
    std::unique_ptr<IlDestination> Destination = TranslateDestination(I.Operand(0), Tokens);
    if (!Destination) return;
    IlOperand Result(IlRegister::Temp, _Temp);
    // The resource operand's swizzle takes effect here: the IL load returns the components in
    // their natural order, and the move reorders them.
    Result.SetSelectors(DxbcSwizzle(_SwizzleFrom));
    IlInstruction Move = IlOp14(IlOp::Move).Dst(*Destination).Src(Result);
    SetPrecisePrefix(Move, I.PreciseMask);
    Emit(Tokens, Move);
  }
  void GatherChannel(IlInstruction& _Instruction, size_t _SamplerPosition) {
    // The channel is the first selector of the sampler operand. A selector of 2 sets bit 31 and
    // stores 2 in FieldA. Channel 0 needs no extra token, and opcodes without capability bit 2
    // ignore the selection.
    const uint32_t Channel = DxbcSwizzle(I.Operand(_SamplerPosition)) & 7;
    if (!(_Instruction.Capability & 4) || Channel == 0) return;
    _Instruction.OpcodeToken |= 1u << 31;
    _Instruction.FieldA = Channel & 3;
  }
  // The destination of a store: no register, only the write mask.
  IlDestination StoreMask() const {
    IlDestination Destination(0u);
    SetWriteMask(Destination, DxbcWriteMask(I.Operand(0)));
    return Destination;
  }
  // The source's swizzle is used as it stands, so a move into w reads the source's fourth selector
  // and not its first.
  void Move(uint32_t _Temp, uint32_t _Mask, const IlOperand& _Source, uint32_t _Prefix) {
    IlInstruction Move = IlOp14(IlOp::Move).Dst(IlMasked(IlRegister::Temp, _Temp, _Mask)).Src(_Source);
    SetPrecisePrefix(Move, _Prefix);
    Emit(Tokens, Move);
  }

  void Sample();
  void ResInfo();
  void LoadMultisample();
  void Raw();
  void Structured();

  DxbcResourceOp& I;
  DxbcProgram& P;
  IlTokenVector& Tokens;
};

void FResourceTranslation::Translate() {
  switch (I.Opcode) {
    case DxbcOp::Ld: {
      std::vector<IlOperand> Address;
      if (!Sources({1}, Address)) return;
      const uint32_t Temp = P.TakeRegisterId();
      // Resources of kind 1 are read with the unfiltered load; all other kinds use the normal one.
      IlInstruction Load =
          IlResourceOp(ResourceKind(I.Operand(2)) == 1 ? IlOp::LoadUnfiltered : IlOp::Load, Slot(2), 0).Src(Address[0]);
      SetTexelOffsets(Load, I.OffsetU, I.OffsetV, I.OffsetW);
      IntoTemp(Load, Temp, 2);
      return;
    }
    case DxbcOp::LdMs:
      LoadMultisample();
      return;
    case DxbcOp::ResInfo:
      ResInfo();
      return;
    case DxbcOp::LdUavTyped: {
      if (I.Operand(2).Type != DxbcOperandType::Uav) return;
      std::vector<IlOperand> Address;
      if (!Sources({1}, Address)) return;
      const uint32_t Temp = P.TakeRegisterId();
      IlInstruction Load = IlOp10(IlOp::UavTypedLoad, Slot(2)).Src(Address[0]);
      // Bit 27 marks the access as coherent. It is set on UAV loads when the view was declared
      // globally coherent.
      if (IsCoherent(I.Operand(2))) Load.OpcodeToken |= 1u << 27;
      IntoTemp(Load, Temp, 2);
      return;
    }
    case DxbcOp::StoreUavTyped: {
      if (I.Operand(0).Type != DxbcOperandType::Uav) return;
      std::vector<IlOperand> Values;
      if (!Sources({1, 2}, Values)) return;
      // The address comes first and then the value. This store has no destination token, so no
      // write mask is given.
      IlInstruction Store = IlOp10(IlOp::UavTypedStore, Slot(0)).Src(Values[0]).Src(Values[1]);
      SetPrecisePrefix(Store, I.PreciseMask);
      Emit(Tokens, Store);
      return;
    }
    case DxbcOp::LdRaw:
    case DxbcOp::StoreRaw:
      Raw();
      return;
    case DxbcOp::LdStructured:
    case DxbcOp::StoreStructured:
      Structured();
      return;
    default:
      Sample();
      return;
  }
}

void FResourceTranslation::Sample() {
  // Where the resource and the sampler are, and the sources after the coordinates.
  size_t Resource = 2, Sampler = 3;
  std::vector<size_t> Positions = {1};
  // This lookup serves the cases below that do not set an opcode of their own.
  uint32_t IlOpcode = IlOpcodeOf(I.Opcode);
  bool bDirect = false, bOffsetsUV = false;
  switch (I.Opcode) {
    case DxbcOp::Sample:
    case DxbcOp::Lod:
    case DxbcOp::Gather4:
      break;
    case DxbcOp::SampleC:
    case DxbcOp::SampleCLz:
      Positions = {1, 4};
      // Comparison samples write straight into the real destination, without a temporary or a
      // resource swizzle.
      bDirect = true;
      break;
    case DxbcOp::SampleL:
    case DxbcOp::SampleB:
      Positions = {1, 4};
      break;
    case DxbcOp::SampleD:
      IlOpcode = 138;
      // Operands 4 and 5, which follow the resource and the sampler, become the second and third
      // IL sources.
      Positions = {1, 4, 5};
      break;
    case DxbcOp::Gather4C:
      IlOpcode = 319;
      Positions = {1, 4};
      bOffsetsUV = true;
      break;
    case DxbcOp::Gather4Po:
      IlOpcode = 320;
      Positions = {1, 2};
      // These gathers take their offset as operand 2, which pushes the resource and the sampler
      // one position further along.
      Resource = 3;
      Sampler = 4;
      break;
    case DxbcOp::Gather4PoC:
      IlOpcode = 321;
      Positions = {1, 2, 5};
      Resource = 3;
      Sampler = 4;
      break;
    default:
      return;
  }
  std::vector<IlOperand> Values;
  if (!Sources(Positions, Values)) return;
  IlInstruction Instruction = IlResourceOp(IlOpcode, Slot(Resource), Slot(Sampler));
  for (const IlOperand& Value : Values) Instruction.Src(Value);
  // Opcodes 320 and 321 lack capability bit 0, so the call changes nothing for them. Their offset
  // is already among the sources.
  SetTexelOffsets(Instruction, I.OffsetU, I.OffsetV, bOffsetsUV ? 0 : I.OffsetW);
  GatherChannel(Instruction, Sampler);
  if (bDirect) {
    std::unique_ptr<IlDestination> Destination = TranslateDestination(I.Operand(0), Tokens);
    if (!Destination) return;
    Instruction.Destinations.insert(Instruction.Destinations.begin(), *Destination);
    SetPrecisePrefix(Instruction, I.PreciseMask);
    Emit(Tokens, Instruction);
    return;
  }
  // The swizzle comes from the resource position, which is 3 for the gathers with an offset
  // operand and 2 for the rest.
  IntoTemp(Instruction, P.TakeRegisterId(), Resource);
}

void FResourceTranslation::ResInfo() {
  const DxbcOperand& Resource = I.Operand(2);
  const bool bUav = Resource.Type == DxbcOperandType::Uav;
  if (!bUav && Resource.Type != DxbcOperandType::Resource) return;
  std::vector<IlOperand> Level;
  if (!Sources({1}, Level)) return;
  const uint32_t Temp = P.TakeRegisterId();
  IlInstruction Query = IlResInfo(Slot(2)).Src(Level[0]);
  // Return type 2 is requested from the query itself, while type 1 is produced afterwards by
  // taking reciprocals.
  if (I.ResInfoReturnType == 2) Query.OpcodeToken |= 1u << 24;
  if (bUav) {
    // Bit 31 makes the extra token part of the stream, and bit 4 inside it is set for a UAV. Both
    // are needed, as IlResInfo supplies that token as a zero that is otherwise not emitted.
    Query.OpcodeToken |= 1u << 31;
    Query.ExtraTokens[0] |= 1u << 4;
  }
  Query.Dst(IlDestination(IlRegister::Temp, Temp));
  SetPrecisePrefix(Query, AllFour());
  Emit(Tokens, Query);
  if (I.ResInfoReturnType == 1) {
    // The reciprocal of each size the dimension has, from the last.
    const uint32_t N = Resource.ImmediateIndex(0);
    const uint32_t Dimension = bUav ? (N < 64 ? P.Uavs[N].Dimension : 0) : (N < 128 ? P.ResourceDimensions[N] : 0);
    // The test happens before the decrement, so the unsigned counter does not wrap inside the
    // body. Dimension 5 handles z, y and x; dimension 0 does nothing. Components past the count
    // keep the values the query returned.
    for (uint32_t Component = ResInfoSizeCount(Dimension); Component-- > 0;) {
      IlInstruction Reciprocal = IlOp14(IlOp::Reciprocal)
                                     .Dst(IlMasked(IlRegister::Temp, Temp, 1u << Component))
                                     .Src(IlComponent(IlRegister::Temp, Temp, Component));
      SetPrecisePrefix(Reciprocal, Only(1u << Component));
      Emit(Tokens, Reciprocal);
    }
  }
  MoveInto(Temp, Resource);
}

void FResourceTranslation::LoadMultisample() {
  std::vector<IlOperand> Values;
  if (!Sources({1, 3}, Values)) return;
  const uint32_t Address = P.TakeRegisterId();
  const uint32_t Result = P.TakeRegisterId();
  // The load takes a single address: coordinates in x, y and z, and the sample index in w.
  Move(Address, 0x7, Values[0], Only(0x7));
  Move(Address, 0x8, Values[1], Only(0x8));
  const DxbcOperand& Resource = I.Operand(2);
  const uint32_t N = Resource.ImmediateIndex(0);
  // For kind 2, colours are stored per fragment, so the sample index in w has to be replaced by
  // the index of the fragment that the sample uses. Other kinds keep the sample index.
  if (ResourceKind(Resource) == 2) {
    // The companion holds one 4-bit fragment index per sample: samples 0-7 in its first word, 8-15
    // in its second.
    const uint32_t F0 = P.TakeRegisterId(), F1 = P.TakeRegisterId(), F2 = P.TakeRegisterId();
    // x is the mask for a 4-bit index, y the shift that turns an index into a bit position, z the
    // number of samples per word, and w the mask for a sample's place in its word.
    const uint32_t K = DeclareLiteral(P, Tokens, 15, 2, 8, 7);
    auto Step = [&](uint32_t _Opcode, uint32_t _Temp, uint32_t _Mask, std::initializer_list<IlOperand> _Sources) {
      IlInstruction Instruction = IlOp14(_Opcode).Dst(IlMasked(IlRegister::Temp, _Temp, _Mask));
      for (const IlOperand& Source : _Sources) Instruction.Src(Source);
      SetPrecisePrefix(Instruction, Only(_Mask));
      Emit(Tokens, Instruction);
    };
    auto Read = [](uint32_t _Temp, uint32_t _Component) { return IlComponent(IlRegister::Temp, _Temp, _Component); };
    auto Constant = [](uint32_t _Literal, uint32_t _Component) {
      return IlComponent(IlRegister::Literal, _Literal, _Component);
    };
    IlInstruction Fragments = IlResourceOp(IlOp::LoadUnfiltered, P.Bindings->ResourceSlots[N].SecondSlot, 0)
                                  .Dst(IlMasked(IlRegister::Temp, F0, 0x3))
                                  .Src(IlOperand(IlRegister::Temp, Address));
    // The same offsets are used as on the final load, so both read the same texel.
    SetTexelOffsets(Fragments, I.OffsetU, I.OffsetV, 0);
    SetPrecisePrefix(Fragments, Only(0x3));
    Emit(Tokens, Fragments);
    // The second word is copied into an x component so that the following scalar steps can choose
    // between the two words.
    Step(IlOp::Move, F2, 1, {Read(F0, 1)});
    Step(IlOp::UnsignedLess, F1, 1, {Read(Address, 3), Constant(K, 2)});
    // Samples below 8 keep the first word; the others take the second.
    Step(IlOp::ConditionalMove, F0, 1, {Read(F1, 0), Read(F0, 0), Read(F2, 0)});
    // Sample 10 uses the second word: 10 & 7 is 2, shifted left by 2 that is bit 8, and the four
    // bits from there are its fragment index. A second word of 0x300 gives fragment 3.
    Step(IlOp::And, F2, 1, {Read(Address, 3), Constant(K, 3)});
    Step(IlOp::ShiftLeft, F2, 1, {Read(F2, 0), Constant(K, 1)});
    // An arithmetic shift can bring in copies of the sign bit. The mask of 15 in the next
    // operation removes them.
    Step(IlOp::ShiftRightArithmetic, F2, 1, {Read(F0, 0), Read(F2, 0)});
    const uint32_t K2 = DeclareLiteral(P, Tokens, 8, 0, 0, 0);
    // This overwrites the sample index in w, so the steps that need it must come earlier.
    Step(IlOp::And, Address, 8, {Read(F2, 0), Constant(K, 0)});
    Step(IlOp::UnsignedGreaterEqual, F2, 1, {Read(Address, 3), Constant(K2, 0)});
    // A fragment index of 8 or more reads fragment 0.
    Step(IlOp::ConditionalMove, Address, 8, {Read(F2, 0), Constant(K2, 1), Read(Address, 3)});
  }
  IlOperand At(IlRegister::Temp, Address);
  At.SetSelectors(IlIdentitySwizzle);
  IlInstruction Load = IlResourceOp(IlOp::Load, Slot(2), 0).Src(At);
  SetTexelOffsets(Load, I.OffsetU, I.OffsetV, 0);
  // Result was reserved at the start, before the fragment temporaries, so the register numbers
  // depend on that order.
  IntoTemp(Load, Result, 2);
}

void FResourceTranslation::Raw() {
  const bool bLoad = I.Opcode == DxbcOp::LdRaw;
  const DxbcOperand& Memory = I.Operand(bLoad ? 2 : 0);
  const uint32_t Type = Memory.Type;
  // A read-only resource is accepted for loads only; any other type of memory operand emits
  // nothing.
  if (Type != DxbcOperandType::Uav && Type != DxbcOperandType::ThreadGroupSharedMemory &&
      !(bLoad && Type == DxbcOperandType::Resource)) {
    return;
  }
  std::vector<IlOperand> Values;
  if (!Sources(bLoad ? std::vector<size_t>{1} : std::vector<size_t>{1, 2}, Values)) return;
  const uint32_t Slot = OperandSlot(Memory);
  const bool bShared = Type == DxbcOperandType::ThreadGroupSharedMemory;
  if (bLoad) {
    const uint32_t Temp = P.TakeRegisterId();
    // The shared memory opcodes also serve Structured(), which passes an index and an offset as
    // two sources. A raw access has one address and passes it in both places.
    IlInstruction Load = bShared                        ? IlOp14(IlOp::SharedLoad, Slot).Src(Values[0]).Src(Values[0])
                         : Type == DxbcOperandType::Uav ? IlOp10(IlOp::UavRawLoad, Slot).Src(Values[0])
                                                        : IlOp10(IlOp::ResourceRawLoad, Slot).Src(Values[0]);
    if (Type == DxbcOperandType::Uav && IsCoherent(Memory)) Load.OpcodeToken |= 1u << 27;
    IntoTemp(Load, Temp, 2);
    return;
  }
  IlInstruction Store = bShared ? IlOp14(IlOp::SharedStore, Slot).Src(Values[0]).Src(Values[0]).Src(Values[1])
                                : IlOp10(IlOp::UavRawStore, Slot).Src(Values[0]).Src(Values[1]);
  // Destinations are emitted before sources whatever the order of the calls, so the mask can be
  // added last.
  Store.Destinations.push_back(StoreMask());
  SetPrecisePrefix(Store, I.PreciseMask);
  Emit(Tokens, Store);
}

void FResourceTranslation::Structured() {
  const bool bLoad = I.Opcode == DxbcOp::LdStructured;
  // A structured load has the index at 1, the byte offset at 2 and the memory at 3. A store has
  // the memory at 0 and its value at 3.
  const DxbcOperand& Memory = I.Operand(bLoad ? 3 : 0);
  const uint32_t Type = Memory.Type;
  if (Type != DxbcOperandType::Uav && Type != DxbcOperandType::ThreadGroupSharedMemory &&
      !(bLoad && Type == DxbcOperandType::Resource)) {
    return;
  }
  std::vector<IlOperand> Values;
  if (!Sources(bLoad ? std::vector<size_t>{1, 2} : std::vector<size_t>{1, 2, 3}, Values)) return;
  const uint32_t Slot = OperandSlot(Memory);
  const bool bShared = Type == DxbcOperandType::ThreadGroupSharedMemory;
  if (bLoad) {
    const uint32_t Temp = P.TakeRegisterId();
    if (bShared) {
      // Shared memory takes the index and the offset as separate sources, so no address temporary
      // is needed.
      IlInstruction Load = IlOp14(IlOp::SharedLoad, Slot).Src(Values[0]).Src(Values[1]);
      IntoTemp(Load, Temp, 3);
      return;
    }
    // The structure index and byte offset side by side; these moves always carry their prefix.
    const uint32_t Address = P.TakeRegisterId();
    Move(Address, 1, Values[0], 1);
    Move(Address, 2, Values[1], 2);
    IlInstruction Load = Type == DxbcOperandType::Uav ? IlOp10(IlOp::UavStructuredLoad, Slot)
                                                      : IlOp10(IlOp::ResourceStructuredLoad, Slot);
    if (Type == DxbcOperandType::Uav && IsCoherent(Memory)) Load.OpcodeToken |= 1u << 27;
    Load.Src(IlOperand(IlRegister::Temp, Address));
    IntoTemp(Load, Temp, 3);
    return;
  }
  // A placeholder that both branches replace. The mask and the prefix are added only afterwards,
  // because the assignment would discard them.
  IlInstruction Store(0u);
  if (bShared) {
    Store = IlOp14(IlOp::SharedStore, Slot).Src(Values[0]).Src(Values[1]).Src(Values[2]);
  } else {
    const uint32_t Address = P.TakeRegisterId();
    // UAV stores also take one address with the index in x and the offset in y. Unlike in the
    // load, these moves carry a prefix only if the instruction is precise.
    Move(Address, 1, Values[0], Only(1));
    Move(Address, 2, Values[1], Only(2));
    Store = IlOp10(IlOp::UavStructuredStore, Slot).Src(IlOperand(IlRegister::Temp, Address)).Src(Values[2]);
  }
  Store.Destinations.push_back(StoreMask());
  SetPrecisePrefix(Store, I.PreciseMask);
  Emit(Tokens, Store);
}

}  // namespace

void DxbcResourceOp::Translate(IlTokenVector& _Tokens) {
  // The translation reads operands by fixed position, so an instruction with an unexpected number
  // of them is skipped before any position is used.
  if (Operands.size() != Info().OperandCount) return;
  FResourceTranslation(*this, _Tokens).Translate();
}
