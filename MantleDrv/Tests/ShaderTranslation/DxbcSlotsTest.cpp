/*
 * Checks how registers of a DXBC program are given binding slots. Reading a program walks its
 * declarations and fills the fixture's binding table, working around entries the caller has
 * already set. Constant buffers, resources and vertex streams draw from one pool, while samplers
 * and UAV counters have their own. Counters get a slot only during translation, and vertex inputs
 * become temporaries instead of taking a slot each.
 */
#include <gtest/gtest.h>

#include "DxbcSlots.h"
#include "ShaderTranslationTestSupport.h"

using namespace ShaderTest;

namespace {

FDxbcInstruction DeclareBuffer(uint32_t _Buffer) {
  return Op(DxbcOp::DclConstantBuffer, {Cb(_Buffer, 4).Swizzle("xyzw")});
}
// Dimension 3 is a 2D texture, and 0x5555 gives the same return type to all four components.
FDxbcInstruction DeclareTexture(uint32_t _Texture) {
  return Op(DxbcOp::DclResource, {Tex(_Texture)}, 3 << 11, {0x5555});
}
FDxbcInstruction DeclareSampler(uint32_t _Sampler) { return Op(DxbcOp::DclSampler, {Samp(_Sampler)}); }

}  // namespace

TEST(DxbcSlotsTest, DeclarationsTakeTheLowestFreeSlotOfTheirPoolInDeclarationOrder) {
  FProgramFixture Fixture;
  ASSERT_TRUE(Fixture.Read(DxbcPixel, {DeclareBuffer(0), DeclareBuffer(2), DeclareTexture(0), DeclareTexture(3),
                                       DeclareSampler(1), Op(DxbcOp::Ret)}));
  const ShaderBindingTable& Table = Fixture.Bindings;
  // The register number has no influence on the slot. Buffers 0 and 2 take slots 0 and 1, and
  // textures 0 and 3 continue in the same pool with 2 and 3.
  EXPECT_EQ(Table.ConstantBufferSlots[0].Slot, 0u);
  EXPECT_EQ(Table.ConstantBufferSlots[2].Slot, 1u);
  EXPECT_EQ(Table.ResourceSlots[0].Slot, 2u);
  EXPECT_EQ(Table.ResourceSlots[3].Slot, 3u);
  EXPECT_EQ(Table.SamplerSlots[1].Slot, 0u) << "samplers have a pool of their own";
  for (uint32_t Used : {Table.ConstantBufferSlots[0].Used, Table.ConstantBufferSlots[2].Used,
                        Table.ResourceSlots[0].Used, Table.ResourceSlots[3].Used, Table.SamplerSlots[1].Used}) {
    EXPECT_EQ(Used, 1u);
  }
  EXPECT_EQ(Table.ConstantBufferSlots[1].Used, 0u);
  EXPECT_EQ(Table.ConstantBufferSlots[0].Fixed, 0u);
}

TEST(DxbcSlotsTest, SlotsTheCallerGaveStayAndAreNotGivenAgain) {
  FProgramFixture Fixture;
  // Slots 0 and 2 are taken before reading. The stream entry counts even though a pixel shader
  // reads no streams, because it shares the pool with buffers and textures.
  Fixture.Bindings.StreamBufferSlots[0] = {1, 0, 0};
  Fixture.Bindings.ResourceSlots[5] = {1, 2, 0, 0};
  ASSERT_TRUE(Fixture.Read(DxbcPixel, {DeclareBuffer(0), DeclareTexture(5), DeclareTexture(1), Op(DxbcOp::Ret)}));
  // Slot 0 is taken, so the buffer gets 1. Texture 5 keeps 2, and texture 1 skips it and gets 3.
  EXPECT_EQ(Fixture.Bindings.ConstantBufferSlots[0].Slot, 1u);
  EXPECT_EQ(Fixture.Bindings.ResourceSlots[5].Slot, 2u);
  EXPECT_EQ(Fixture.Bindings.ResourceSlots[1].Slot, 3u);
}

TEST(DxbcSlotsTest, FixedBindingsKeepConstantBuffersOnTheirRegisters) {
  FProgramFixture Fixture;
  Fixture.Options = TranslateFixedBindings;
  ASSERT_TRUE(Fixture.Read(DxbcPixel, {DeclareBuffer(3), Op(DxbcOp::Ret)}));
  const ConstantBufferSlot& Entry = Fixture.Bindings.ConstantBufferSlots[3];
  EXPECT_EQ(Entry.Used, 1u);
  EXPECT_EQ(Entry.Fixed, 1u);
  EXPECT_EQ(Entry.Slot, 3u);
  // A fixed buffer must not mark slot 3 of the pool as used either, or a texture would pass over
  // it for no reason.
  for (uint8_t Referenced : Fixture.Program->ReferencedResourceSlots) EXPECT_EQ(Referenced, 0);
  EXPECT_EQ(Fixture.Program->ResourcePool.Cursor, 0u) << "a fixed buffer takes no pool slot";
}

TEST(DxbcSlotsTest, AUavCounterGetsItsSlotWhenTheTranslationFirstAsksAndKeepsIt) {
  FProgramFixture Fixture;
  // Another UAV's counter holds slot 0, so the counter of u0 has to get slot 1.
  Fixture.Bindings.UavCounterSlots[7] = {1, 0};
  // Bit 23 marks the UAV as having a counter. Two allocations on it show whether the second one
  // reuses the slot.
  ASSERT_TRUE(Fixture.Read(DxbcCompute, {Op(DxbcOp::DclUavStructured, {Uav(0)}, 1u << 23, {16}),
                                         Op(DxbcOp::ImmAtomicAlloc, {Temp(0).Mask("x"), Uav(0)}),
                                         Op(DxbcOp::ImmAtomicAlloc, {Temp(1).Mask("x"), Uav(0)}), Op(DxbcOp::Ret)}));
  EXPECT_EQ(Fixture.Bindings.UavCounterSlots[0].Used, 0u) << "not at declaration";
  // The UAV's own slot, unlike that of its counter, is assigned while reading.
  EXPECT_EQ(Fixture.Bindings.UavSlots[0].Slot, 0u);
  const std::vector<uint32_t> First = Fixture.Translate(1);
  const std::vector<uint32_t> Second = Fixture.Translate(2);
  EXPECT_EQ(First, (std::vector<uint32_t>{IlCode(256, 1), IlTemp(0) | ModifierBit, Writes(1)}));
  EXPECT_EQ(Second, (std::vector<uint32_t>{IlCode(256, 1), IlTemp(1) | ModifierBit, Writes(1)}));
  EXPECT_EQ(Fixture.Bindings.UavCounterSlots[0].Used, 1u);
  // The cursor stands behind slot 1, the last one given. A second slot for the same counter would
  // have moved it to 3.
  EXPECT_EQ(Fixture.Program->CounterPool.Cursor, 2u);
}

TEST(DxbcSlotsTest, VertexInputsBecomeTemporariesAndTheMissingIndexInputsAreDeclared) {
  FProgramFixture Fixture;
  ASSERT_TRUE(Fixture.Read(DxbcVertex, {Op(DxbcOp::DclInputSgv, {In(2).Mask("x")}, 0, {6}),
                                        Op(DxbcOp::DclInput, {In(0).Mask("xyz")}), Op(DxbcOp::Ret)}));
  const VertexInputRecord& Record = *Fixture.Program->VertexInput;
  // Masks keep their place in the operand token, so x, y and z give 7 << 4.
  EXPECT_EQ(Record.InputMasks[0], 0x70u);
  // System value 6 is the vertex id. It does not come from a stream, so v2 is neither fetched nor
  // given a temporary.
  EXPECT_EQ(Record.InputMasks[2], 0u);
  EXPECT_EQ(Record.Ids, (std::vector<uint32_t>{FirstTemp}));
  ASSERT_EQ(Fixture.Program->RegisterIdList.size(), 1u);
  EXPECT_EQ(Fixture.Program->RegisterIdList[0].Id, FirstTemp);
  EXPECT_EQ(Fixture.Program->RegisterIdList[0].Kind, 4u);

  IlTokenVector Tokens;
  DeclareVertexAndInstanceIds(*Fixture.Program->VertexInput, Tokens);
  const uint32_t DrawParameter = 660u | (1u << 31);
  // The shader declares the vertex id itself, so only the instance id is added. The draw
  // parameters follow in the two temporaries after the single input.
  EXPECT_EQ(Tokens, (std::vector<uint32_t>{IlCode(126, 11), Reg(33, 1) | ModifierBit, 1,  // the instance id in v1
                                           DrawParameter, 0, IlTemp(FirstTemp + 1) | ModifierBit, 1, DrawParameter, 1,
                                           IlTemp(FirstTemp + 2) | ModifierBit, 1}));
  // Record refers to the program's own record, so the registers chosen by the call above show up
  // here.
  EXPECT_EQ(Record.VertexId.Register, 2u);
  EXPECT_EQ(Record.InstanceId.Register, 1u);

  // An instance id in v0 moves the vertex id to v1.
  FProgramFixture Instanced;
  ASSERT_TRUE(Instanced.Read(DxbcVertex, {Op(DxbcOp::DclInputSgv, {In(0).Mask("x")}, 0, {8}), Op(DxbcOp::Ret)}));
  Tokens.clear();
  DeclareVertexAndInstanceIds(*Instanced.Program->VertexInput, Tokens);
  // Only the added vertex id matters here, so the draw parameters behind it are not compared.
  EXPECT_EQ(std::vector<uint32_t>(Tokens.begin(), Tokens.begin() + 3),
            (std::vector<uint32_t>{IlCode(126, 10), Reg(33, 1) | ModifierBit, 1}));
}

TEST(DxbcSlotsTest, RegistersBeyondTheTableAndFullPoolsAreRefused) {
  FProgramFixture Full;
  for (uint32_t Texture = 0; Texture < 128; ++Texture) {
    // Each texture takes its own slot and one for its companion: 0 to 127 and 128 to 255. Nothing
    // is left for the buffer of the last row.
    Full.Bindings.ResourceSlots[Texture] = {1, Texture, 2, 128 + Texture};
  }
  // The first five rows name the first register past each table, for example cb16 where 0 to 15
  // exist. A row without a fixture gets an empty one of its own.
  const struct {
    const char* Name;
    std::vector<FDxbcInstruction> Program;
    FProgramFixture* Fixture;
  } Cases[] = {
      {"cb16", {DeclareBuffer(16)}, nullptr},
      {"t128", {DeclareTexture(128)}, nullptr},
      {"u64", {Op(DxbcOp::DclUavRaw, {Uav(64)})}, nullptr},
      {"s16", {DeclareSampler(16)}, nullptr},
      {"v32", {Op(DxbcOp::DclInput, {In(32)})}, nullptr},
      {"pool A full", {DeclareBuffer(0)}, &Full},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FProgramFixture Own;
    FProgramFixture& Fixture = Case.Fixture ? *Case.Fixture : Own;
    EXPECT_EQ(Fixture.Read(DxbcVertex, Case.Program), nullptr);
    EXPECT_EQ(Fixture.ReadResult, DxbcResultUnsupported);
  }
  FProgramFixture Beyond;
  // The program uses no sampler at all, so the caller's entries are checked whether or not the
  // shader needs them.
  Beyond.Bindings.SamplerSlots[0] = {1, 16};
  EXPECT_EQ(Beyond.Read(DxbcPixel, {Op(DxbcOp::Ret)}), nullptr) << "a caller's slot beyond its pool";
  EXPECT_EQ(Beyond.ReadResult, DxbcResultUnsupported);

  // A register used beyond the table, undeclared, stops the translation.
  const FTranslation Translation = TranslateBlob(
      AssembleDxbc(DxbcPixel, 5, 0, {Op(DxbcOp::Sample, {Temp(0), Temp(1), Tex(200), Samp(0)}), Op(DxbcOp::Ret)}));
  // With no declaration for t200, reading has nothing to refuse, and the sample instruction is
  // where the register number is caught.
  EXPECT_EQ(Translation.Result, DxbcResultUnsupported);
  EXPECT_EQ(Translation.Allocations, 0);
}
