/*
 * Replaces the fixed-function vertex fetch with IL code that loads each used input from its stream
 * buffer. The declaration pass declares the ids and the buffers, and the fetch pass then computes
 * an element index and byte offset per input and loads the data into the register that stands for
 * it. Both passes walk the 32 input masks and skip the empty ones, look up the same layout entries
 * and use the same stream slot table, so a load refers to the slot number and kind that were
 * declared. An input without a layout entry ends either pass with DxbcResultMissingVertexInput.
 */
#include "VertexFetch.h"

#include "DxbcProgram.h"
#include "DxbcSlots.h"
#include "IlBuilders.h"
#include "OperandTranslation.h"
#include "ShaderTranslation.h"

namespace {

// The first entry for the input register.
const InputLayoutEntry* FindLayoutEntry(const InputLayoutTable* _Table, uint32_t _Register) {
  // A missing table gives the same null as a register without an entry, which both callers report
  // as a missing vertex input.
  if (!_Table || !_Table->Entries) return nullptr;
  for (uint32_t Entry = 0; Entry < _Table->Count; ++Entry) {
    if (_Table->Entries[Entry].RegisterIndex == _Register) return &_Table->Entries[Entry];
  }
  return nullptr;
}

IlOperand ReadIndex(const VertexIndexSource& _Source) {
  return IlComponent(_Source.RegisterType, _Source.Register, _Source.Component);
}

}  // namespace

uint32_t DeclareVertexFetch(VertexInputRecord& _Record, IlTokenVector& _Tokens) {
  DxbcProgram& P = *_Record.Program;
  DeclareVertexAndInstanceIds(_Record, _Tokens);
  for (uint32_t Input = 0; Input < 32; ++Input) {
    if (!_Record.InputMasks[Input]) continue;
    const InputLayoutEntry* Element = FindLayoutEntry(P.InputLayout, Input);
    if (!Element) return DxbcResultMissingVertexInput;
    // The stream number indexes the slot table below, so only 0 to 15 may get past this point.
    if (Element->Stream >= 16) {
      P.Reject(DxbcResultUnsupported);
      return P.Failure;
    }
    StreamBufferSlot& Stream = P.Bindings->StreamBufferSlots[Element->Stream];
    // Each stream's buffer is declared once, however many inputs it feeds.
    if (ReferenceStreamSlot(P, Stream) && Stream.Used) {
      Emit(_Tokens, IlOp14(Stream.Kind == 0 ? IlOp::ResourceRaw : IlOp::UavRaw, Stream.Slot));
    }
    // ReferenceStreamSlot can fail through the program's Failure code, which is therefore checked
    // even when nothing was declared.
    if (P.Failure) return P.Failure;
  }
  return DxbcResultOk;
}

uint32_t EmitVertexFetch(VertexInputRecord& _Record, IlTokenVector& _Tokens) {
  DxbcProgram& P = *_Record.Program;
  // One temporary serves all inputs: x holds the element index and y the byte offset, and both are
  // rewritten for each input before its load.
  const uint32_t Index = P.TakeRegisterId();
  const IlDestination IndexX = IlMasked(IlRegister::Temp, Index, 1);
  const IlOperand ReadX = IlComponent(IlRegister::Temp, Index, 0);
  for (uint32_t Input = 0; Input < 32; ++Input) {
    if (!_Record.InputMasks[Input]) continue;
    const InputLayoutEntry* Element = FindLayoutEntry(P.InputLayout, Input);
    if (!Element) return DxbcResultMissingVertexInput;

    // The element index into x.
    if (!Element->PerInstance) {
      Emit(_Tokens,
           IlOp14(IlOp::IntegerAdd).Dst(IndexX).Src(ReadIndex(_Record.VertexId)).Src(ReadIndex(_Record.BaseVertex)));
    } else if (Element->StepRate == 1) {
      Emit(_Tokens, IlOp14(IlOp::IntegerAdd)
                        .Dst(IndexX)
                        .Src(ReadIndex(_Record.InstanceId))
                        .Src(ReadIndex(_Record.StartInstance)));
    } else {
      // One element per K instances; a step rate of 0 gives every instance the first one.
      const float Rate = Element->StepRate ? 1.0f / (float)Element->StepRate : 0.0f;
      // The start instance is added last so that the step rate does not divide it. With a step
      // rate of 3, instance 7 and start instance 10: 7 * 0.333 = 2.33, which becomes 2, and 2 + 10
      // = 12.
      Emit(_Tokens, IlOp14(IlOp::IntegerToFloat).Dst(IndexX).Src(ReadIndex(_Record.InstanceId)));
      const uint32_t Literal = DeclareLiteral(P, _Tokens, IlFloatBits(Rate), 0, 0, 0);
      Emit(_Tokens, IlOp14(IlOp::Multiply).Dst(IndexX).Src(ReadX).Src(IlComponent(IlRegister::Literal, Literal, 0)));
      Emit(_Tokens, IlOp14(IlOp::FloatToInteger).Dst(IndexX).Src(ReadX));
      Emit(_Tokens, IlOp14(IlOp::IntegerAdd).Dst(IndexX).Src(ReadX).Src(ReadIndex(_Record.StartInstance)));
    }
    // The byte offset into y.
    const uint32_t Offset = DeclareLiteral(P, _Tokens, Element->ByteOffset, 0, 0, 0);
    Emit(_Tokens,
         IlOp14(IlOp::Move).Dst(IlMasked(IlRegister::Temp, Index, 2)).Src(IlComponent(IlRegister::Literal, Offset, 0)));

    // The temporary that replaces the input.
    uint32_t Type = IlRegister::Temp, Number = 0;
    // The first entry that matches the input wins.
    for (const RegisterIdEntry& Entry : P.RegisterIdList) {
      if (Entry.OperandType == DxbcOperandType::Input && Entry.RegisterIndex == Input) {
        Type = Entry.Kind;
        Number = Entry.Id;
        break;
      }
    }
    // What the format lacks reads as (0, 0, 0, 1).
    const uint32_t NumberKind = FormatNumberKind(Element->FormatCode);
    // These two number kinds need the last component as the integer bit pattern 1, so it comes
    // from a literal. For the others the selectors 4 and 5 supply the constants 0 and 1.0, and the
    // register named as the source is not really read.
    if (NumberKind == 5 || NumberKind == 6) {
      const uint32_t Default = DeclareLiteral(P, _Tokens, 0, 0, 0, 1);
      Emit(_Tokens, IlOp14(IlOp::Move).Dst(IlDestination(Type, Number)).Src(IlOperand(IlRegister::Literal, Default)));
    } else {
      IlOperand Constants(Type, Number);
      Constants.SetSelectors(IlSwizzle(4, 4, 4, 5));
      Emit(_Tokens, IlOp14(IlOp::Move).Dst(IlDestination(Type, Number)).Src(Constants));
    }

    // The component bits start at bit 4 in both masks, and the shift turns them into a write mask.
    // A format mask of 0x70 with an input mask of 0xF0 gives 7: x, y and z are loaded and w keeps
    // its default of 1.
    const uint32_t Written = (FormatComponentMask(Element->FormatCode) & _Record.InputMasks[Input]) >> 4;
    const StreamBufferSlot& Stream = P.Bindings->StreamBufferSlots[Element->Stream & 15];
    // Without a used stream there is no load, and the input keeps the defaults moved in above.
    if (Stream.Used) {
      const uint32_t FetchKind = FormatFetchKind(Element->FormatCode);
      IlInstruction Load = Stream.Kind == 0 ? IlOp10(IlOp::ResourceStructuredLoad, Stream.Slot)
                                            : IlOp10(IlOp::UavStructuredLoad, Stream.Slot);
      Load.OpcodeToken |= 1u << 31;
      // The two load instructions pack the format at different bit positions. A fetch kind of 2
      // with a number kind of 5 gives 0x52 for a resource and 0x520 for a UAV.
      Load.Extra(Stream.Kind == 0 ? FetchKind | (NumberKind << 4) : (FetchKind << 4) | (NumberKind << 8));
      Emit(_Tokens, Load.Dst(IlMasked(Type, Number, Written)).Src(IlOperand(IlRegister::Temp, Index)));
    }
    // Red and blue in Direct3D order.
    if (Element->FormatCode == 42 || Element->FormatCode == 43) {
      IlOperand Swapped(Type, Number);
      Swapped.SetSelectors(IlSwizzle(2, 1, 0, 3));
      Emit(_Tokens, IlOp14(IlOp::Move).Dst(IlMasked(Type, Number, Written)).Src(Swapped));
    }
  }
  return DxbcResultOk;
}
