/*
 * Compares the IL tokens that come out of the translation with hand-written ones, for single
 * declarations and for the vertex fetch that replaces Direct3D vertex inputs. The declaration
 * tests read a small program through a fixture and translate one instruction by its position. The
 * fetch tests either translate a whole blob against an input layout, or call the declaring and the
 * emitting step directly on the vertex input record that reading has filled. Slots are part of the
 * expected tokens, so the slots a test presets and the order of its declarations decide the
 * numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ShaderTranslationTestSupport.h"
#include "VertexFetch.h"

using namespace ShaderTest;

namespace {

// The input-layout entry of a vertex element.
InputLayoutEntry Element(uint32_t _Register, uint32_t _Stream, uint32_t _Offset, uint32_t _Format,
                         uint32_t _PerInstance = 0, uint32_t _StepRate = 0) {
  return {_Register, _Stream, _Offset, _Format, _PerInstance, _StepRate};
}

}  // namespace

TEST(DeclarationTranslationTest, DeclarationsGiveTheirIlDeclarations) {
  // Each row is a program of one instruction. Values shifted left by 11 are the control bits of
  // the opcode token, and an empty Expected means that the declaration adds no tokens, as for a
  // thread id. The codes are mapped rather than copied: input primitive 3 becomes 2 and 10 becomes
  // 7. An index range turns from a first register and a count into a first and a last register, so
  // o1 with count 3 ends at 1 + 3 - 1 = 3.
  const struct {
    const char* Name;
    uint32_t Type;
    uint32_t Options;
    FDxbcInstruction Declaration;
    // A partly written register carries ModifierBit and is followed by a mask token with x as bit
    // 0, so "xy" gives Writes(3) and "x" gives Writes(1). A full register such as Out(0) has
    // neither. A constant buffer in memory takes the form of the structured resource further down,
    // with a stride of 16 instead of 12, while one kept on its register gives its length of 4.
    IlTokenVector Expected;
  } Cases[] = {
      {"a constant buffer in memory",
       DxbcPixel,
       0,
       Op(DxbcOp::DclConstantBuffer, {Cb(0, 4).Swizzle("xyzw")}),
       {IlCode(259, 0), 16}},
      {"a constant buffer kept on its register",
       DxbcPixel,
       TranslateFixedBindings,
       Op(DxbcOp::DclConstantBuffer, {Cb(2, 4).Swizzle("xyzw")}),
       {118, Reg(31, 2) | ImmediateBit, 4}},
      {"a linear pixel input",
       DxbcPixel,
       0,
       Op(DxbcOp::DclInputPs, {In(1).Mask("xy")}, 2 << 11),
       {IlCode(126, 6 | (2 << 5)), Reg(33, 1) | ModifierBit, Writes(3)}},
      {"the position output", DxbcVertex, 0, Op(DxbcOp::DclOutputSiv, {Out(0)}, 0, {1}), {IlCode(125, 0), Reg(34, 0)}},
      {"a clip-distance output",
       DxbcVertex,
       0,
       Op(DxbcOp::DclOutputSiv, {Out(2).Mask("x")}, 0, {2}),
       {IlCode(125, 7), Reg(34, 2) | ModifierBit, Writes(1)}},
      {"an output without name", DxbcPixel, 0, Op(DxbcOp::DclOutput, {Out(0)}), {IlCode(125, 6), Reg(34, 0)}},
      {"the front-face input",
       DxbcPixel,
       0,
       Op(DxbcOp::DclInputPsSgv, {In(3).Mask("x")}, 1 << 11, {9}),
       {IlCode(126, 12 | (1 << 5)), Reg(33, 3) | ModifierBit, Writes(1)}},
      {"refactoring and early depth", DxbcPixel, 0, Op(DxbcOp::DclGlobalFlags, {}, (1 | 4) << 11), {IlCode(349, 3)}},
      {"doubles and raw buffers, skipping optimisations",
       DxbcCompute,
       0,
       Op(DxbcOp::DclGlobalFlags, {}, (2 | 8 | 16) << 11),
       {IlCode(349, 12)}},
      {"a 3-control-point patch", DxbcGeometry, 0, Op(DxbcOp::DclInputPrimitive, {}, 10 << 11), {IlCode(120, 7)}},
      {"triangle input", DxbcGeometry, 0, Op(DxbcOp::DclInputPrimitive, {}, 3 << 11), {IlCode(120, 2)}},
      {"a triangle strip", DxbcGeometry, 0, Op(DxbcOp::DclOutputTopology, {}, 5 << 11), {IlCode(124, 2)}},
      {"a list topology", DxbcGeometry, 0, Op(DxbcOp::DclOutputTopology, {}, 4 << 11), {IlCode(124, 3)}},
      {"a thread id",
       DxbcCompute,
       0,
       Op(DxbcOp::DclInput, {DxbcRegister(DxbcOperandType::InputThreadId, {}).Mask("xyz")}),
       {}},
      {"temporaries and samplers", DxbcPixel, 0, Op(DxbcOp::DclTemps, {}, 0, {4}), {}},
      {"an indexable temporary",
       DxbcPixel,
       0,
       Op(DxbcOp::DclIndexableTemp, {}, 0, {1, 6, 4}),
       {119, Reg(30, 1) | ImmediateBit, 6}},
      {"a thread group", DxbcCompute, 0, Op(DxbcOp::DclThreadGroup, {}, 0, {8, 4, 1}), {IlCode(212, 3), 8, 4, 1}},
      {"a typed UAV", DxbcCompute, 0, Op(DxbcOp::DclUavTyped, {Uav(1)}, 3 << 11, {0x4444}), {423, (4 << 0) | (2 << 4)}},
      {"a raw UAV", DxbcCompute, 0, Op(DxbcOp::DclUavRaw, {Uav(0)}), {222}},
      {"a structured UAV", DxbcCompute, 0, Op(DxbcOp::DclUavStructured, {Uav(0)}, 0, {32}), {424, 32, 0}},
      {"raw shared memory", DxbcCompute, 0, Op(DxbcOp::DclTgsmRaw, {Shared(2)}, 0, {256}), {IlCode(262, 2), 256}},
      {"structured shared memory",
       DxbcCompute,
       0,
       Op(DxbcOp::DclTgsmStructured, {Shared(1)}, 0, {16, 8}),
       {IlCode(263, 1), 16, 8}},
      {"a structured resource",
       DxbcCompute,
       0,
       Op(DxbcOp::DclResourceStructured, {Tex(0)}, 0, {12}),
       {IlCode(259, 0), 12}},
      {"a raw resource", DxbcCompute, 0, Op(DxbcOp::DclResourceRaw, {Tex(0)}), {IlCode(258, 0)}},
      {"a stream", DxbcGeometry, 0, Op(DxbcOp::DclStream, {DxbcScalar(16, {1})}), {IlCode(348, 1)}},
      {"the maximum output", DxbcGeometry, 0, Op(DxbcOp::DclMaxOut, {}, 0, {12}), {IlCode(122, 12)}},
      {"instances of a geometry shader", DxbcGeometry, 0, Op(DxbcOp::DclGsInstances, {}, 0, {3}), {304, 3}},
      {"an index range", DxbcGeometry, 0, Op(DxbcOp::DclIndexRange, {Out(1)}, 0, {3}), {20, Reg(34, 1), Reg(34, 3)}},
      {"quads", DxbcHull, 0, Op(DxbcOp::DclTessDomain, {}, 3 << 11), {IlCode(309, 2)}},
      {"fractional odd", DxbcHull, 0, Op(DxbcOp::DclTessPartitioning, {}, 3 << 11), {IlCode(310, 2)}},
      {"clockwise triangles", DxbcHull, 0, Op(DxbcOp::DclTessOutputPrimitive, {}, 3 << 11), {IlCode(311, 2)}},
      {"the maximum factor", DxbcHull, 0, Op(DxbcOp::DclHsMaxTessFactor, {}, 0, {Bits(64.0f)}), {312, Bits(64.0f)}},
      {"control points", DxbcHull, 0, Op(DxbcOp::DclOutputControlPointCount, {}, 4 << 11), {303, 4}},
  };
  // A new fixture for each row keeps the slots of one declaration from shifting those of the next.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FProgramFixture Fixture;
    Fixture.Options = Case.Options;
    // Reading also assigns the slots, so it has to succeed before anything is translated. A failed
    // read ends the whole test here, whereas a token mismatch below lets the remaining rows run.
    ASSERT_TRUE(Fixture.Read(Case.Type, {Case.Declaration}));
    EXPECT_EQ(Fixture.Translate(0), Case.Expected);
  }
}

// Both textures name the same companion slot. The declaration translated first has to bring the
// companion along, and the later one must leave it out, so the two Translate calls depend on their
// order.
TEST(DeclarationTranslationTest, AMultisampleTextureDeclaresItsCompanionOnce) {
  FProgramFixture Fixture;
  // The second field is the texture's own slot, 0 and 2, and the last is the companion's slot, 1
  // for both.
  Fixture.Bindings.ResourceSlots[0] = {1, 0, 2, 1};
  Fixture.Bindings.ResourceSlots[1] = {1, 2, 2, 1};
  // Dimension 4 sits at bit 11 and the sample count at bit 16. Each nibble of 0x5555 is the return
  // type of one component.
  ASSERT_TRUE(Fixture.Read(DxbcPixel, {Op(DxbcOp::DclResource, {Tex(0)}, (4 << 11) | (4 << 16), {0x5555}),
                                       Op(DxbcOp::DclResource, {Tex(1)}, (4 << 11) | (4 << 16), {0x5555})}));
  // The four formats are three bits wide and start at bits 20, 23, 26 and 29, so 5 in each gives
  // 0xB6D00000.
  const uint32_t Floats = 0xB6D00000;  // return format 5 in all four
  // The companion has format 4 in its first two components and 0 in the other two.
  const uint32_t Fragments = (4u << 20) | (4u << 23);
  // The slot sits at bit 16: the texture is declared in slot 0, then its companion in slot 1.
  EXPECT_EQ(Fixture.Translate(0), (IlTokenVector{128 | (5u << 24), Floats, 128 | (1u << 16) | (5u << 24), Fragments}));
  EXPECT_EQ(Fixture.Translate(1), (IlTokenVector{128 | (2u << 16) | (5u << 24), Floats}));
}

// A vertex shader reading x, y and z of v0 from an R32G32B32_FLOAT element at offset 12 of stream 0.
TEST(VertexFetchTest, AVertexShaderReadsItsInputsFromTheStreamBuffers) {
  // The shader declares only x, y and z of v0, so the load has to leave w alone.
  const std::vector<uint8_t> Shader =
      AssembleDxbc(DxbcVertex, 5, 0,
                   {Op(DxbcOp::DclInput, {In(0).Mask("xyz")}), Op(DxbcOp::DclOutputSiv, {Out(0)}, 0, {1}),
                    Op(DxbcOp::Mov, {Out(0), In(0).Swizzle("xyzx")}), Op(DxbcOp::Ret)});
  ShaderBindingTable Bindings = {};
  // The binding table starts empty and is filled by the translation, which is how the caller
  // learns where to bind stream 0.
  const FTranslation Translation = TranslateBlob(Shader, 0, &Bindings, {Element(0, 0, 12, 3)});
  ASSERT_EQ(Translation.Result, DxbcResultOk);
  // Temporaries are numbered with the inputs first, then the base vertex, the start instance and
  // the element index. With one input the index is therefore FirstTemp + 3.
  const uint32_t Input = FirstTemp, BaseVertex = FirstTemp + 1, StartInstance = FirstTemp + 2, Index = FirstTemp + 3;
  // The word after this code chooses the value: 0 gives the base vertex and 1 the start instance.
  const uint32_t DrawParameter = 660u | (1u << 31);
  // The fetch stands between the declarations and the shader's own code. Index.x becomes the
  // vertex id plus the base vertex, and index.y the offset 12 from the literal. The default comes
  // before the load: selector 0x5444 sets x, y and z to 0 and w to 1, then the load overwrites
  // only x, y and z (Writes(7)). In the opposite order the default would wipe out the loaded data.
  // Since v0 is now a temporary, input register 0 can hold the vertex id.
  EXPECT_EQ(Translation.Tokens,
            Join({{10, 0x0200},
                  // The vertex and instance ids, the draw's base vertex and start instance, the stream.
                  {IlCode(126, 10), Reg(33, 0) | ModifierBit, 1, IlCode(126, 11), Reg(33, 1) | ModifierBit, 1,
                   DrawParameter, 0, IlTemp(BaseVertex) | ModifierBit, 1, DrawParameter, 1,
                   IlTemp(StartInstance) | ModifierBit, 1, IlCode(258, 0)},
                  {IlCode(125, 0), Reg(34, 0)},
                  // The element index, the byte offset, the default, the load.
                  {145, IlTemp(Index) | ModifierBit, Writes(1), Reg(33, 0) | ModifierBit, Replicate(0),
                   IlTemp(BaseVertex) | ModifierBit, Replicate(0)},
                  Literal(0, 12, 0, 0, 0),
                  {71, IlTemp(Index) | ModifierBit, Writes(2), IlLiteralReg(0) | ModifierBit, Replicate(0), 71,
                   IlTemp(Input), IlTemp(Input) | ModifierBit, 0x5444, IlCode(261, 0) | (1u << 31), 13 | (7 << 4),
                   IlTemp(Input) | ModifierBit, Writes(7), IlTemp(Index)},
                  // The shader's own code reads the temporary.
                  {71, Reg(34, 0), IlTemp(Input) | ModifierBit, IlSwizzle(0, 1, 2, 0), 115, 43, 40}}));
  EXPECT_EQ(Bindings.StreamBufferSlots[0].Used, 1u);
  EXPECT_EQ(Bindings.StreamBufferSlots[0].Slot, 0u);
}

// Four inputs cover the choices of the fetch: step rates 3, 0 and 1, per-vertex data, two inputs
// on one stream, an integer format, a swapped format and a stream bound as a UAV.
TEST(VertexFetchTest, InstanceDataFormatsAndSharedStreams) {
  FProgramFixture Fixture;
  Fixture.Elements = {Element(0, 1, 0, 3, 1, 3), Element(1, 1, 12, 18, 1, 0), Element(2, 0, 4, 42),
                      Element(3, 2, 0, 26, 1, 1)};
  // The fields are used, bound as a UAV, and slot. An entry given by the caller has to keep its
  // slot 9.
  Fixture.Bindings.StreamBufferSlots[2] = {1, 1, 9};
  ASSERT_TRUE(Fixture.Read(DxbcVertex, {Op(DxbcOp::DclInput, {In(0)}), Op(DxbcOp::DclInput, {In(1)}),
                                        Op(DxbcOp::DclInput, {In(2).Mask("xyzw")}),
                                        Op(DxbcOp::DclInput, {In(3).Mask("x")}), Op(DxbcOp::Ret)}));
  VertexInputRecord& Record = *Fixture.Program->VertexInput;
  IlTokenVector Declarations;
  ASSERT_EQ(DeclareVertexFetch(Record, Declarations), DxbcResultOk);
  // Stream 1 once (two inputs), stream 0, then the caller's UAV-bound stream 2.
  const IlTokenVector Streams(Declarations.end() - 3, Declarations.end());
  // Slots follow the first use and not the stream number: input 0 reads stream 1, which gets slot
  // 0, and stream 0 comes next with slot 1.
  EXPECT_EQ(Streams, (IlTokenVector{IlCode(258, 0), IlCode(258, 1), IlCode(222, 9)}));

  IlTokenVector Fetch;
  ASSERT_EQ(EmitVertexFetch(Record, Fetch), DxbcResultOk);
  // Four inputs take FirstTemp to FirstTemp + 3 and the base vertex FirstTemp + 4, which puts
  // these two at 5 and 6.
  const uint32_t StartInstance = FirstTemp + 5, Index = FirstTemp + 6;
  const IlTokenVector IndexX = {IlTemp(Index) | ModifierBit, Writes(1)};
  const IlTokenVector ReadX = {IlTemp(Index) | ModifierBit, Replicate(0)};
  const IlTokenVector InstanceId = {Reg(33, 1) | ModifierBit, Replicate(0)};
  const IlTokenVector Start = {IlTemp(StartInstance) | ModifierBit, Replicate(0)};
  // Step rate 3: the truncated product of the instance id and 1/3, plus the start instance.
  const IlTokenVector StepRate3 = Join({{170},
                                        IndexX,
                                        InstanceId,
                                        Literal(0, Bits(1.0f / 3.0f), 0, 0, 0),
                                        {73},
                                        IndexX,
                                        ReadX,
                                        {IlLiteralReg(0) | ModifierBit, Replicate(0), 168},
                                        IndexX,
                                        ReadX,
                                        {145},
                                        IndexX,
                                        ReadX,
                                        Start});
  // Input 0 is fetched first, so its code opens the sequence. 170 turns the id into a float, 73
  // multiplies, 168 truncates and 145 adds. Instance 7 gives 7 / 3 = 2.33, truncated to 2, and a
  // start instance of 10 makes that element 12.
  EXPECT_EQ(IlTokenVector(Fetch.begin(), Fetch.begin() + StepRate3.size()), StepRate3);

  // Step rate 0 multiplies by 0: every instance reads the start instance's element.
  auto Find = [&](const IlTokenVector& _Part, size_t _From) {
    // Gives the position of the first match, or the size of Fetch when there is none. "Less than
    // the size" in the checks below therefore means that the part occurs somewhere, not that it
    // stands in a certain place.
    return std::search(Fetch.begin() + _From, Fetch.end(), _Part.begin(), _Part.end()) - Fetch.begin();
  };
  // Literal numbers rise through the whole fetch: the factor of input 0 is in literal 0, that of
  // input 1 in literal 2, and the integer default of input 1 in literal 4.
  EXPECT_LT(Find(Literal(2, 0, 0, 0, 0), 0), (long)Fetch.size());
  // R8G8B8A8_UINT lacks nothing but is an integer format: its default is the integer literal.
  EXPECT_LT(Find(Join({Literal(4, 0, 0, 0, 1), {71, IlTemp(FirstTemp + 1), IlLiteralReg(4)}}), 0), (long)Fetch.size());
  // B8G8R8A8_UNORM: red and blue swapped after the load; the float default needs no literal.
  const IlTokenVector Swap = {71, IlTemp(FirstTemp + 2) | ModifierBit, Writes(0xF), IlTemp(FirstTemp + 2) | ModifierBit,
                              0x3012};
  // The lowest nibble of 0x3012 selects the source of x: x takes z, y stays, z takes x and w
  // stays.
  EXPECT_LT(Find(Swap, 0), (long)Fetch.size());
  // The float default of the same input comes from the constant selectors 4 and 5, which stand for
  // 0 and 1.
  EXPECT_LT(Find({71, IlTemp(FirstTemp + 2), IlTemp(FirstTemp + 2) | ModifierBit, 0x5444}, 0), (long)Fetch.size());
  // Step rate 1 adds the start instance at once; a UAV-bound stream loads through 226.
  EXPECT_LT(Find(Join({{145}, IndexX, InstanceId, Start}), 0), (long)Fetch.size());
  // Input 3 declares only x, so the load writes only x of its temporary. The caller's slot 9
  // appears in the opcode word.
  EXPECT_LT(Find({IlCode(226, 9) | (1u << 31), (4 << 4) | (7 << 8), IlTemp(FirstTemp + 3) | ModifierBit, Writes(1),
                  IlTemp(Index)},
                 0),
            (long)Fetch.size());
}

// The layout has to describe each input that the shader declares. One missing element refuses the
// whole translation, and nothing stays allocated.
TEST(VertexFetchTest, AnInputTheLayoutLacksStopsTheTranslation) {
  const std::vector<uint8_t> Shader =
      AssembleDxbc(DxbcVertex, 5, 0, {Op(DxbcOp::DclInput, {In(0)}), Op(DxbcOp::DclInput, {In(1)}), Op(DxbcOp::Ret)});
  // The only element is for v0, so v1 is the input that is missing.
  const FTranslation Missing = TranslateBlob(Shader, 0, nullptr, {Element(0, 0, 0, 0)});
  EXPECT_EQ(Missing.Result, DxbcResultMissingVertexInput);
  EXPECT_EQ(Missing.Allocations, 0);
  EXPECT_EQ(TranslateBlob(Shader).Result, DxbcResultMissingVertexInput) << "an empty table";
  // Without the vertex fetch the inputs stay Direct3D inputs.
  const FTranslation Fixed = TranslateBlob(Shader, TranslateFixedBindings);
  ASSERT_EQ(Fixed.Result, DxbcResultOk);
  // Both inputs keep their registers, and neither draw parameters nor stream declarations are
  // added. No layout is needed here, since none was passed.
  EXPECT_EQ(Fixed.Tokens,
            (IlTokenVector{10, 0x0200, IlCode(126, 6), Reg(33, 0), IlCode(126, 6), Reg(33, 1), 115, 43, 40}));
  // Both inputs have an element here, so only the stream number can be the cause. Stream 16 is the
  // first one past the table, and the result differs from that of a missing element.
  EXPECT_EQ(TranslateBlob(Shader, 0, nullptr, {Element(0, 16, 0, 0), Element(1, 0, 0, 0)}).Result,
            DxbcResultUnsupported)
      << "a stream beyond the table";
}
