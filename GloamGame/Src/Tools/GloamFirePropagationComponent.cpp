#include "GloamFirePropagationComponent.h"

#include "FMemStack.h"
#include "GloamAIManager.h"
#include "GloamAudioComponent.h"
#include "GloamAudioDevice.h"
#include "GloamBurnableSMActor.h"
#include "GloamFirePropagationParticles.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudParticle.h"
#include "KynapseObstacleComponent.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCurve.h"
#include "UnLightComponent.h"
#include "UnParticleSystemComponent.h"
#include "GloamMathHelpers.h"
#include "UnRandom.h"
#include "UnSequence.h"
#include "UnStaticMeshComponent.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

IMPLEMENT_STRUCT(FGloamFireCell, GloamGame) {
  PROPERTY(mCellX);
  PROPERTY(mCellY);
  PROPERTY(mCellZ);
  PROPERTY(mSmokePoint);
  PROPERTY_INT(mFlags);
}

IMPLEMENT_CLASS(UGloamFirePropagationComponent) {
  CONFIG(Game);
  PROPERTY(mStaticMeshComponent, CPF_Transient);
  PROPERTY(mParticleSystemComponent, CPF_Transient);
  PROPERTY(mLights, CPF_Transient);
  PROPERTY(mAudioComponent, CPF_Transient);
  PROPERTY(mLinkedComponents, CPF_Edit);
  PROPERTY(mPropagationSpeed, CPF_Edit);
  PROPERTY(mIntensityRampTime, CPF_Edit);
  PROPERTY(mBurnDuration, CPF_Edit);
  PROPERTY(mFlickerCurve, CPF_Edit);
  PROPERTY(mCellOffset, CPF_Edit);
  PROPERTY_BOOL(mbRegisterWhenBurning, CPF_Edit);
  PROPERTY_BOOL(mbHideWhenBurnt, CPF_Edit);
  PROPERTY_BOOL(mbOutputIgnition, CPF_Edit);
  PROPERTY_BOOL(mbPropagate, CPF_Edit);
  PROPERTY_BOOL(mbReactToElements, CPF_Edit);
  PROPERTY_BOOL(mbUseElementMasks, CPF_Edit);
  PROPERTY_BOOL(mbLightsOnPlane, CPF_Edit);
  PROPERTY_BOOL(mbUseDefaultFireSounds, CPF_Edit);
  PROPERTY_BOOL(mbBurning, CPF_Transient);
  PROPERTY_BOOL(mbSoundPlaying, CPF_Transient);
  PROPERTY_INT(mIgniteElements, CPF_Edit);
  PROPERTY_INT(mReactElements, CPF_Edit);
  PROPERTY(mFireKind, CPF_Edit);
  PROPERTY(mTimeBase, CPF_Edit);
  PROPERTY(mSmokeRate, CPF_Edit);
  PROPERTY(mSmokeCloud, CPF_Edit);
  PROPERTY(mSmokeType, CPF_Edit);
  PROPERTY(mSmokeFloatParam, CPF_Edit);
  PROPERTY(mSmokeIntParam, CPF_Edit);
  PROPERTY(mSmokeOffset, CPF_Edit);
  PROPERTY(mSmokeIntensityCurve, CPF_Edit);
  PROPERTY(mLightBrightness, CPF_Edit);
  PROPERTY(mLightOffset, CPF_Edit);
  PROPERTY(mParticleTemplate, CPF_Edit);
  PROPERTY(mParticleSpawnScale, CPF_Edit);
  PROPERTY(mAudioIntensityScale, CPF_Edit);
  PROPERTY(mIgnitionPoints, CPF_Transient);
  PROPERTY(mBurntFraction);
  PROPERTY(mNotifiedBurntFraction);
  PROPERTY(mIntensity, CPF_Transient);
  PROPERTY(mFireCentre, CPF_Transient);
  PROPERTY(mCells);
  NATIVE(CreateFirePropagationComponentPersistentRecord);
  NATIVE(ApplyFirePropagationComponentPersistentRecord);
}

namespace {
constexpr FLOAT MinWeight = 0.00000001f;
constexpr FLOAT MinTotal = 0.0001f;

// The three corners of a triangle of the most detailed level.
void GetCorners(const FStaticMeshLODModel& _LOD, INT _Triangle, INT& _A, INT& _B, INT& _C) {
  _A = _LOD.Indices(_Triangle * 3 + 0);
  _B = _LOD.Indices(_Triangle * 3 + 1);
  _C = _LOD.Indices(_Triangle * 3 + 2);
}

// The value rounded down and held to 0..255. Clamped first, so truncation rounds down and no call
// to floor is made for every vertex of every frame; a NaN gives 0.
BYTE ToColourByte(FLOAT _Value) {
  const FLOAT Held = _Value > 0.f ? (_Value < 255.f ? _Value : 255.f) : 0.f;
  return (BYTE)(INT)Held;
}

// The manager's counter for a fire kind.
INT FireCounter(BYTE _FireKind) { return _FireKind == 0 ? 3 : _FireKind == 2 ? 5 : 4; }

FLOAT RandUnit() { return AmbientRand() / 32767.f; }

// What the tick's vertex pass reads and writes.
struct FVertexPass {
  FGloamFireVertexState* States = nullptr;
  INT NumVertices = 0;
  const INT* RingLinks = nullptr;
  INT NumRingLinks = 0;
  FLOAT Elapsed = 0.f, HeatStep = 0.f, BurnStep = 0.f, Full = 1.f;
  UBOOL bPropagate = FALSE, bBurnsDown = FALSE, bDiagnostics = FALSE;
  FLOAT* Intensity = nullptr;
  FColor* Colours = nullptr;
  // 1 for a vertex whose heat is not 0 once the pass is done, else 0: three of them add up to a
  // triangle's count of burning corners.
  BYTE* Heated = nullptr;
};

// The tick's pass over the vertices: heat grows, rings light up, burning burns down; then each
// vertex's intensity and colour. A function of its own, so that its values stay in registers.
// TRUE when some vertex burned; _OutBurntOut counts those burnt out.
FORCENOINLINE UBOOL BurnVertices(const FVertexPass& _Pass, INT& _OutBurntOut) {
  FGloamFireVertexState* const States = _Pass.States;
  const INT NumVertices = _Pass.NumVertices, NumRingLinks = _Pass.NumRingLinks;
  const INT* const RingLinks = _Pass.RingLinks;
  const FLOAT Elapsed = _Pass.Elapsed, HeatStep = _Pass.HeatStep, BurnStep = _Pass.BurnStep, Full = _Pass.Full;
  const UBOOL bPropagate = _Pass.bPropagate, bBurnsDown = _Pass.bBurnsDown, bDiagnostics = _Pass.bDiagnostics;
  FLOAT* const Intensity = _Pass.Intensity;
  FColor* const Colours = _Pass.Colours;
  BYTE* const Heated = _Pass.Heated;
  UBOOL bSomethingBurns = FALSE;
  INT BurntOut = 0;
  for (INT Vertex = 0; Vertex < NumVertices; ++Vertex) {
    FGloamFireVertexState& State = States[Vertex];
    FLOAT Heat = State.mHeat;
    FLOAT Burnt = State.mBurnt;
    if (Heat != 0.f) {
      bSomethingBurns = TRUE;
      if (bPropagate) {
        // A link outside the vertices names its own vertex (whose heat is not 0 here).
        INT Next = Vertex < NumRingLinks ? RingLinks[Vertex] : Vertex;
        if (Next < 0 || Next >= NumRingLinks || Next >= NumVertices) Next = Vertex;
        FGloamFireVertexState& Ring = States[Next];
        if (Ring.mHeat == 0.f && Ring.mBurnt < 1.f && Elapsed >= Ring.mThreshold) {
          Ring.mHeat = UGloamFirePropagationComponent::IgnitionHeat;
          Heated[Next] = 1;
        }
        Heat += HeatStep;
        if (bBurnsDown) {
          Burnt = Min(1.f, Burnt + BurnStep);
          if (Burnt >= 1.f) Heat = 0.f;
        }
        State.mHeat = Heat;
        State.mBurnt = Burnt;
      }
    }
    const FLOAT VertexIntensity = (1.f - Burnt) * Min(1.f, Heat / Full);
    Intensity[Vertex] = VertexIntensity;
    Heated[Vertex] = Heat != 0.f ? 1 : 0;
    const UBOOL bBurntOut = Burnt >= 1.f;
    BurntOut += bBurntOut ? 1 : 0;
    // The colour as one word (its bytes in memory order on this little-endian platform), stored at
    // once rather than byte by byte.
    static_assert(sizeof(FColor) == sizeof(DWORD), "a colour is one word");
    DWORD Colour;
    if (!bDiagnostics) {
      Colour = bBurntOut ? 0u : (DWORD)ToColourByte(255.f - Burnt * 255.f) * 0x01010101u;
    } else if (!bBurntOut) {
      Colour = FColor(ToColourByte((1.f - VertexIntensity - Burnt) * 255.f), ToColourByte(VertexIntensity * 255.f),
                      ToColourByte(Burnt * 255.f), 255)
                   .DWColor();
    } else {
      Colour = FColor(0, 0, 255, 255).DWColor();
    }
    std::memcpy(static_cast<void*>(Colours + Vertex), &Colour, sizeof(Colour));
  }
  _OutBurntOut = BurntOut;
  return bSomethingBurns;
}

// The vertex pass without the diagnostic colours, four vertices at a time: the heat and ring
// updates in vertex order, each four painted (intensities and colours) once updated. A ring may
// light a vertex that comes earlier, after the single loop had painted it unlit: such vertices are
// painted again with the heat they had. Same values as BurnVertices to the bit.
FORCENOINLINE UBOOL BurnAndPaintVertices(const FVertexPass& _Pass, INT& _OutBurntOut) {
  FGloamFireVertexState* const States = _Pass.States;
  const INT NumVertices = _Pass.NumVertices, NumRingLinks = _Pass.NumRingLinks;
  const INT* const RingLinks = _Pass.RingLinks;
  const FLOAT Elapsed = _Pass.Elapsed, HeatStep = _Pass.HeatStep, BurnStep = _Pass.BurnStep, Full = _Pass.Full;
  const UBOOL bBurnsDown = _Pass.bBurnsDown;
  FLOAT* const Intensity = _Pass.Intensity;
  FColor* const Colours = _Pass.Colours;
  BYTE* const Heated = _Pass.Heated;
  struct FLitBehind {
    INT Vertex;
    FLOAT Heat;
  };
  FMemMark Mark(GMainThreadMemStack);
  FLitBehind* LitBehind = nullptr;
  INT NumLitBehind = 0;
  UBOOL bSomethingBurns = FALSE;
  auto Update = [&](INT _Vertex) {
    FGloamFireVertexState& State = States[_Vertex];
    FLOAT Heat = State.mHeat;
    if (Heat == 0.f) return;
    bSomethingBurns = TRUE;
    if (!_Pass.bPropagate) return;
    // A link outside the vertices names its own vertex (whose heat is not 0 here).
    INT Next = _Vertex < NumRingLinks ? RingLinks[_Vertex] : _Vertex;
    if (Next < 0 || Next >= NumRingLinks || Next >= NumVertices) Next = _Vertex;
    FGloamFireVertexState& Ring = States[Next];
    if (Ring.mHeat == 0.f && Ring.mBurnt < 1.f && Elapsed >= Ring.mThreshold) {
      if (Next < _Vertex) {
        if (!LitBehind) LitBehind = GMainThreadMemStack.New<FLitBehind>(NumVertices);
        LitBehind[NumLitBehind++] = FLitBehind{Next, Ring.mHeat};
      }
      Ring.mHeat = UGloamFirePropagationComponent::IgnitionHeat;
    }
    FLOAT Burnt = State.mBurnt;
    Heat += HeatStep;
    if (bBurnsDown) {
      Burnt = Min(1.f, Burnt + BurnStep);
      if (Burnt >= 1.f) Heat = 0.f;
    }
    State.mHeat = Heat;
    State.mBurnt = Burnt;
  };
  // Four vertices at a time: (1 - burnt) * Min(1, heat / full), and the colour 0 when burnt out,
  // else the grey of 255 - 255 * burnt held to a byte (NaN 0). The last few vertices and those
  // painted again go through the same four lanes, so that every value is made the same way.
  // Answers how many of the four are burnt out.
#if defined(__SSE2__)
  auto PaintFour = [Full](__m128 Heat, __m128 Burnt, FLOAT* _OutIntensity, DWORD* _OutColours) {
    const __m128 One = _mm_set1_ps(1.f), Byte = _mm_set1_ps(255.f);
    // Min(1, x) takes 1 when 1 <= x, else x (a NaN included): the processor's minimum with x second.
    const __m128 Held = _mm_min_ps(One, _mm_div_ps(Heat, _mm_set1_ps(Full)));
    _mm_storeu_ps(_OutIntensity, _mm_mul_ps(_mm_sub_ps(One, Burnt), Held));
    // Above 0 and below 255 the value, 255 from there, else 0; then truncated.
    const __m128 Grey = _mm_sub_ps(Byte, _mm_mul_ps(Burnt, Byte));
    const __m128 Capped = _mm_min_ps(Grey, Byte);
    __m128i Bytes = _mm_cvttps_epi32(_mm_and_ps(_mm_cmpgt_ps(Grey, _mm_setzero_ps()), Capped));
    Bytes = _mm_or_si128(Bytes, _mm_slli_epi32(Bytes, 8));
    Bytes = _mm_or_si128(Bytes, _mm_slli_epi32(Bytes, 16));
    const __m128 BurntOut = _mm_cmpge_ps(Burnt, One);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(_OutColours), _mm_andnot_si128(_mm_castps_si128(BurntOut), Bytes));
    // The lanes' count from a table: without the processor's bit count the library would be called.
    static constexpr BYTE LaneCounts[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return (INT)LaneCounts[_mm_movemask_ps(BurntOut)];
  };
  auto PaintLanes = [&](FLOAT _Heat0, FLOAT _Heat1, FLOAT _Heat2, FLOAT _Heat3, FLOAT _Burnt0, FLOAT _Burnt1, FLOAT _Burnt2,
                        FLOAT _Burnt3, FLOAT* _OutIntensity, DWORD* _OutColours) {
    return PaintFour(_mm_setr_ps(_Heat0, _Heat1, _Heat2, _Heat3), _mm_setr_ps(_Burnt0, _Burnt1, _Burnt2, _Burnt3), _OutIntensity,
                     _OutColours);
  };
#else
  auto PaintLanes = [Full](FLOAT _Heat0, FLOAT _Heat1, FLOAT _Heat2, FLOAT _Heat3, FLOAT _Burnt0, FLOAT _Burnt1, FLOAT _Burnt2,
                           FLOAT _Burnt3, FLOAT* _OutIntensity, DWORD* _OutColours) {
    const FLOAT Heat[4] = {_Heat0, _Heat1, _Heat2, _Heat3}, Burnt[4] = {_Burnt0, _Burnt1, _Burnt2, _Burnt3};
    INT Out = 0;
    for (INT Lane = 0; Lane < 4; ++Lane) {
      _OutIntensity[Lane] = (1.f - Burnt[Lane]) * Min(1.f, Heat[Lane] / Full);
      const UBOOL bOut = Burnt[Lane] >= 1.f;
      _OutColours[Lane] = bOut ? 0u : (DWORD)ToColourByte(255.f - Burnt[Lane] * 255.f) * 0x01010101u;
      Out += bOut ? 1 : 0;
    }
    return Out;
  };
#endif
  static_assert(sizeof(FColor) == sizeof(DWORD), "a colour is one word");
  INT BurntOut = 0;
#if defined(__SSE2__)
  static_assert(sizeof(FGloamFireVertexState) == 3 * sizeof(FLOAT), "heat, burnt, threshold");
  // Four states are three registers: h0 b0 t0 h1 | b1 t1 h2 b2 | t2 h3 b3 t3.
  auto LoadFour = [](const FLOAT* _Words, __m128& _OutHeat, __m128& _OutBurnt) {
    const __m128 First = _mm_loadu_ps(_Words), Second = _mm_loadu_ps(_Words + 4), Third = _mm_loadu_ps(_Words + 8);
    _OutHeat = _mm_shuffle_ps(_mm_shuffle_ps(First, Second, _MM_SHUFFLE(0, 0, 3, 0)),
                              _mm_shuffle_ps(Second, Third, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 1, 0));
    _OutBurnt = _mm_shuffle_ps(_mm_shuffle_ps(First, Second, _MM_SHUFFLE(0, 0, 1, 1)),
                               _mm_shuffle_ps(Second, Third, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
  };
  // The four heated bytes as one word: lane n is byte n.
  auto StoreHeated = [Heated](__m128 _Heat, INT _Vertex) {
    static constexpr DWORD LaneBytes[16] = {0x00000000, 0x00000001, 0x00000100, 0x00000101, 0x00010000, 0x00010001,
                                            0x00010100, 0x00010101, 0x01000000, 0x01000001, 0x01000100, 0x01000101,
                                            0x01010000, 0x01010001, 0x01010100, 0x01010101};
    const DWORD Lanes = LaneBytes[_mm_movemask_ps(_mm_cmpneq_ps(_Heat, _mm_setzero_ps()))];
    std::memcpy(Heated + _Vertex, &Lanes, sizeof(Lanes));
  };
#endif
  INT Updated = 0;
#if defined(__SSE2__)
  // Four at a time where no burning one of the four has a ring of others: then none lights
  // another, and each only burns on by itself; and painted at once, from the registers. A ring
  // that lights a vertex already painted puts it on the list of those lit behind.
  if (_Pass.bPropagate) {
    const __m128 Zero = _mm_setzero_ps(), One = _mm_set1_ps(1.f), HeatSteps = _mm_set1_ps(HeatStep),
                 BurnSteps = _mm_set1_ps(BurnStep);
    const INT Grouped = Min(NumVertices, NumRingLinks) & ~3;
    for (; Updated < Grouped; Updated += 4) {
      FLOAT* Words = reinterpret_cast<FLOAT*>(States + Updated);
      __m128 Heat, Burnt;
      LoadFour(Words, Heat, Burnt);
      // Not 0 (a NaN included), as the one-by-one test.
      const __m128 Burning = _mm_cmpneq_ps(Heat, Zero);
      const INT BurningLanes = _mm_movemask_ps(Burning);
      if (BurningLanes != 0) {
        bSomethingBurns = TRUE;
        const __m128i Links = _mm_loadu_si128(reinterpret_cast<const __m128i*>(RingLinks + Updated));
        const __m128i Own = _mm_add_epi32(_mm_set1_epi32(Updated), _mm_setr_epi32(0, 1, 2, 3));
        // Its own vertex, or outside the vertices (which names its own too).
        const __m128i Alone = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi32(Links, Own), _mm_cmplt_epi32(Links, _mm_setzero_si128())),
            _mm_cmpgt_epi32(Links, _mm_set1_epi32(Min(NumRingLinks, NumVertices) - 1)));
        if ((BurningLanes & ~_mm_movemask_ps(_mm_castsi128_ps(Alone))) != 0) {
          for (INT Lane = 0; Lane < 4; ++Lane) Update(Updated + Lane);
          LoadFour(Words, Heat, Burnt);
        } else {
          __m128 NewHeat = _mm_add_ps(Heat, HeatSteps), NewBurnt = Burnt;
          if (bBurnsDown) {
            // Min(1, x): the smaller of the two with x where 1 is not smaller (equal or a NaN), as
            // the processor's minimum takes its second operand. Burnt out, the heat goes.
            NewBurnt = _mm_min_ps(One, _mm_add_ps(Burnt, BurnSteps));
            NewHeat = _mm_andnot_ps(_mm_cmpge_ps(NewBurnt, One), NewHeat);
          }
          // The unlit keep their values; each vertex's heat and burnt go back as one pair.
          Heat = _mm_or_ps(_mm_and_ps(Burning, NewHeat), _mm_andnot_ps(Burning, Heat));
          Burnt = _mm_or_ps(_mm_and_ps(Burning, NewBurnt), _mm_andnot_ps(Burning, Burnt));
          const __m128 Low = _mm_unpacklo_ps(Heat, Burnt), High = _mm_unpackhi_ps(Heat, Burnt);
          _mm_storel_pi(reinterpret_cast<__m64*>(Words), Low);
          _mm_storeh_pi(reinterpret_cast<__m64*>(Words + 3), Low);
          _mm_storel_pi(reinterpret_cast<__m64*>(Words + 6), High);
          _mm_storeh_pi(reinterpret_cast<__m64*>(Words + 9), High);
        }
      }
      BurntOut += PaintFour(Heat, Burnt, Intensity + Updated, reinterpret_cast<DWORD*>(Colours + Updated));
      StoreHeated(Heat, Updated);
    }
  }
#endif
  for (INT Vertex = Updated; Vertex < NumVertices; ++Vertex) Update(Vertex);
  // The vertices after the four-at-a-time pass: updated one by one above, painted here.
  INT Vertex = Updated;
#if defined(__SSE2__)
  for (; Vertex + 4 <= NumVertices; Vertex += 4) {
    __m128 Heat, Burnt;
    LoadFour(reinterpret_cast<const FLOAT*>(States + Vertex), Heat, Burnt);
    BurntOut += PaintFour(Heat, Burnt, Intensity + Vertex, reinterpret_cast<DWORD*>(Colours + Vertex));
    StoreHeated(Heat, Vertex);
  }
#else
  for (; Vertex + 4 <= NumVertices; Vertex += 4) {
    const FGloamFireVertexState* Four = States + Vertex;
    BurntOut += PaintLanes(Four[0].mHeat, Four[1].mHeat, Four[2].mHeat, Four[3].mHeat, Four[0].mBurnt, Four[1].mBurnt,
                           Four[2].mBurnt, Four[3].mBurnt, Intensity + Vertex, reinterpret_cast<DWORD*>(Colours + Vertex));
    for (INT Lane = 0; Lane < 4; ++Lane) Heated[Vertex + Lane] = Four[Lane].mHeat != 0.f ? 1 : 0;
  }
#endif
  FLOAT FourIntensity[4];
  DWORD FourColours[4];
  // The rest, and the vertices lit behind, in lanes of their own (the spare lanes burn nothing).
  auto PaintSome = [&](const INT* _Vertices, const FLOAT* _Heats, INT _Count) {
    FLOAT Heat[4] = {}, Burnt[4] = {};
    for (INT Lane = 0; Lane < _Count; ++Lane) {
      Heat[Lane] = _Heats[Lane];
      Burnt[Lane] = States[_Vertices[Lane]].mBurnt;
    }
    const INT Out = PaintLanes(Heat[0], Heat[1], Heat[2], Heat[3], Burnt[0], Burnt[1], Burnt[2], Burnt[3], FourIntensity, FourColours);
    for (INT Lane = 0; Lane < _Count; ++Lane) {
      Intensity[_Vertices[Lane]] = FourIntensity[Lane];
      std::memcpy(static_cast<void*>(Colours + _Vertices[Lane]), &FourColours[Lane], sizeof(DWORD));
    }
    return Out;
  };
  if (Vertex < NumVertices) {
    INT Rest[3];
    FLOAT RestHeat[3];
    const INT Count = NumVertices - Vertex;
    for (INT Lane = 0; Lane < Count; ++Lane) {
      Rest[Lane] = Vertex + Lane;
      RestHeat[Lane] = States[Vertex + Lane].mHeat;
    }
    BurntOut += PaintSome(Rest, RestHeat, Count);
    for (INT Lane = 0; Lane < Count; ++Lane) Heated[Vertex + Lane] = RestHeat[Lane] != 0.f ? 1 : 0;
  }
  // Lighting does not change burnt: the count stays. They are heated now.
  for (INT Index = 0; Index < NumLitBehind; ++Index) {
    const FLitBehind& Lit = LitBehind[Index];
    PaintSome(&Lit.Vertex, &Lit.Heat, 1);
    Heated[Lit.Vertex] = 1;
  }
  _OutBurntOut = BurntOut;
  return bSomethingBurns;
}

struct FTriangleSums {
  FLOAT Total = 0.f;
  FLOAT CentroidX = 0.f, CentroidY = 0.f, CentroidZ = 0.f;
  // The last triangle whose corners lit another vertex, or -1.
  INT LastLit = -1;
};

// The tick's pass over the triangles: a corner lights its neighbours once its heat has crossed
// the edge between them; and each triangle's weight (how much of the fire it holds, from the
// intensities of the vertex pass, which spreading does not change) with their sums. One pass, so
// that the triangle records are read once; a function of its own, so that the sums stay in
// registers through the loop. _Heated (one byte a vertex, 1 while its heat is not 0) follows the
// vertices it lights. _OutLit gets each triangle's burning corners as the pass leaves it (the
// last word for every triangle from the last one that lit a vertex on), plus LIT_Reported when
// the manager has been told it burns.
enum : BYTE { LIT_Corners = 0x3, LIT_Reported = 0x4 };
FORCENOINLINE FTriangleSums SpreadAndWeigh(INT _NumTriangles, const INT* _Indices, const FStaticMeshFireTriangle* _Records,
                                           const FLOAT* _CentroidsAndAreas, const FGloamFireCell* _Cells, const FLOAT* _Intensity,
                                           FGloamFireVertexState* _States, BYTE* _Heated, FLOAT _Elapsed, FLOAT* _Weights,
                                           BYTE* _OutLit) {
  auto SpreadTo = [_States, _Heated, _Elapsed](INT _Vertex) {
    FGloamFireVertexState& State = _States[_Vertex];
    if (State.mHeat == 0.f && _Elapsed >= State.mThreshold) {
      State.mHeat = UGloamFirePropagationComponent::IgnitionHeat;
      _Heated[_Vertex] = 1;
      return 1;
    }
    return 0;
  };
  // A corner lights its neighbours once its heat has crossed the edge between them.
  // How many vertices it lit.
  auto SpreadAcross = [&](INT A, INT B, INT C, const FStaticMeshFireTriangle& Record) {
    INT Lit = 0;
    if (_States[A].mHeat != 0.f) {
      if (_States[A].mHeat >= Record.Edge01) Lit += SpreadTo(B);
      if (_States[A].mHeat >= Record.Edge20) Lit += SpreadTo(C);
    }
    if (_States[B].mHeat != 0.f) {
      if (_States[B].mHeat >= Record.Edge12) Lit += SpreadTo(C);
      if (_States[B].mHeat >= Record.Edge01) Lit += SpreadTo(A);
    }
    if (_States[C].mHeat != 0.f) {
      if (_States[C].mHeat >= Record.Edge20) Lit += SpreadTo(A);
      if (_States[C].mHeat >= Record.Edge12) Lit += SpreadTo(B);
    }
    return Lit;
  };
  INT LastLit = -1;
  FLOAT Total = 0.f;
#if defined(__SSE2__)
  // The three centroid sums side by side (the fourth lane gathers areas and is never read): the
  // same products and additions, in the same order, each in its lane.
  __m128 Centroids = _mm_setzero_ps();
#else
  FLOAT CentroidX = 0.f, CentroidY = 0.f, CentroidZ = 0.f;
#endif
  for (INT Triangle = 0; Triangle < _NumTriangles; ++Triangle) {
    const INT A = _Indices[Triangle * 3 + 0], B = _Indices[Triangle * 3 + 1], C = _Indices[Triangle * 3 + 2];
    const FLOAT* const Weighing = _CentroidsAndAreas + 4 * Triangle;
    // Only a triangle with both burning and unlit corners can spread: a corner lights only an
    // unlit one, and a lit one stays lit. Most triangles of a fire are all one or the other.
    INT Lit = _Heated[A] + _Heated[B] + _Heated[C];
    if (Lit != 0 && Lit != 3 && SpreadAcross(A, B, C, _Records[Triangle]) != 0) {
      LastLit = Triangle;
      Lit = _Heated[A] + _Heated[B] + _Heated[C];
    }
    _OutLit[Triangle] = (BYTE)(Lit | ((_Cells[Triangle].mFlags & FIRECELL_ReportedBurning) ? LIT_Reported : 0));
    const FLOAT Average = (_Intensity[A] + _Intensity[B] + _Intensity[C]) * 0.33333334f;
    const FLOAT Weight = Average * Weighing[3];
    // Kept from the smallest weight up (a NaN too), which is never 0: then it counts.
    const UBOOL bKept = !(Weight < MinWeight);
    _Weights[Triangle] = bKept ? Weight : 0.f;
    if (bKept) {
      Total += Weight;
#if defined(__SSE2__)
      Centroids = _mm_add_ps(Centroids, _mm_mul_ps(_mm_loadu_ps(Weighing), _mm_set1_ps(Weight)));
#else
      CentroidX += Weighing[0] * Weight;
      CentroidY += Weighing[1] * Weight;
      CentroidZ += Weighing[2] * Weight;
#endif
    }
  }
#if defined(__SSE2__)
  FLOAT Sums[4];
  _mm_storeu_ps(Sums, Centroids);
  return FTriangleSums{Total, Sums[0], Sums[1], Sums[2], LastLit};
#else
  return FTriangleSums{Total, CentroidX, CentroidY, CentroidZ, LastLit};
#endif
}

// The areas added up one by one in triangle order: one long chain of additions, which the tick
// would otherwise wait on for every triangle.
FLOAT SumAreas(const FStaticMeshFireTriangle* _Records, INT _NumTriangles) {
  FLOAT AreaSum = 0.f;
  for (INT Triangle = 0; Triangle < _NumTriangles; ++Triangle) AreaSum += _Records[Triangle].Area;
  return AreaSum;
}
}  // namespace

FLOAT UGloamFirePropagationComponent::GetWeighing(const UStaticMesh* _Mesh, INT _NumTriangles,
                                                  const FLOAT*& _OutCentroidsAndAreas) {
  // The editor rebuilds fire data in place: there it is made every time.
  if (GIsEditor || _Mesh != mWeighingMesh || _NumTriangles != mWeighingTriangles) {
    const FStaticMeshFireTriangle* Records = _Mesh->FireTriangles.GetData();
    mAreaSum = SumAreas(Records, _NumTriangles);
    if (mCentroidsAndAreas.Num() != 4 * _NumTriangles) {
      mCentroidsAndAreas.Empty();
      mCentroidsAndAreas.AddZeroed(4 * _NumTriangles);
    }
    FLOAT* Out = mCentroidsAndAreas.GetData();
    for (INT Triangle = 0; Triangle < _NumTriangles; ++Triangle, Out += 4) {
      const FStaticMeshFireTriangle& Record = Records[Triangle];
      Out[0] = Record.Centroid.X;
      Out[1] = Record.Centroid.Y;
      Out[2] = Record.Centroid.Z;
      Out[3] = Record.Area;
    }
    mWeighingMesh = GIsEditor ? nullptr : _Mesh;
    mWeighingTriangles = _NumTriangles;
  }
  _OutCentroidsAndAreas = mCentroidsAndAreas.GetData();
  return mAreaSum;
}

FLOAT UGloamFirePropagationComponent::GetPropagationClock() { return (FLOAT)(appSeconds() + 16777216.0 - GStartTime); }

AActor* UGloamFirePropagationComponent::GetFireOwner() const {
  if (Owner) return Owner;
  return Cast<AActor>(GetOuter());
}

void UGloamFirePropagationComponent::ClampBurnDuration() {
  if (mBurnDuration < 0.f || mBurnDuration >= 99.f) mBurnDuration = 0.f;
}

void UGloamFirePropagationComponent::DeriveElementDescriptions() {
  mIgniteDescription = FGloamElementState::Make(mIgniteElements);
  mExtinguishDescription = FGloamElementState::Make(mReactElements & ~mIgniteElements);
}

// -- Binding ------------------------------------------------------------------------------------------

void UGloamFirePropagationComponent::BindComponents() {
  AActor* FireOwner = GetFireOwner();
  mStaticMeshComponent = nullptr;
  mParticleSystemComponent = nullptr;
  mAudioComponent = nullptr;
  // Fire data may have been built since: the next tick adds the areas up again.
  mWeighingMesh = nullptr;
  if (!FireOwner || !FireOwner->Components.ContainsItem(this)) return;
  for (UActorComponent* Component : FireOwner->Components) {
    if (!Component || Component == this) continue;
    if (UStaticMeshComponent* Mesh = Cast<UStaticMeshComponent>(Component)) {
      if (mStaticMeshComponent || !Mesh->StaticMesh) continue;
      UStaticMesh* StaticMesh = Mesh->StaticMesh;
      if (StaticMesh->IsFireDataStale()) {
        if (!GIsEditor) continue;
        StaticMesh->BuildFireData();
      }
      const INT NumVertices = StaticMesh->LODModels(0).GetNumVertices();
      if (GIsEditor) {
        if (Mesh->InstanceVertexColors.Num() != NumVertices) {
          Mesh->InstanceVertexColors.Empty();
          for (INT Vertex = 0; Vertex < NumVertices; ++Vertex) Mesh->InstanceVertexColors.AddItem(FColor(255, 255, 255, 255));
        }
        Mesh->bInstanceColorsNeedUpdate = 1;
        Mesh->bFireColors = 1;
        Mesh->bFireDiagnostics = mbOutputIgnition;
      }
      if (!Mesh->bInstanceColorsNeedUpdate || !Mesh->bFireColors || Mesh->bFireDiagnostics != mbOutputIgnition) continue;
      mStaticMeshComponent = Mesh;
    } else if (Cast<UGloamFirePropagationComponent>(Component)) {
      continue;
    } else if (UParticleSystemComponent* Particles = Cast<UParticleSystemComponent>(Component)) {
      mParticleSystemComponent = Particles;
    } else if (UGloamAudioComponent* Audio = Cast<UGloamAudioComponent>(Component)) {
      mAudioComponent = Audio;
    }
  }
  if (mStaticMeshComponent) {
    const UStaticMesh* Mesh = mStaticMeshComponent->StaticMesh;
    const FStaticMeshLODModel& LOD = Mesh->LODModels(0);
    if (mCells.Num() != LOD.GetNumTriangles()) {
      mCells.Empty();
      mCells.AddZeroed(LOD.GetNumTriangles());
    }
    mVertexStates.Empty();
    mVertexStates.AddZeroed(LOD.GetNumVertices());
    Mesh->GetNamedPointPositions(TEXT("IgnitionPoint"), mIgnitionPoints);
  }
  if (mParticleSystemComponent) {
    mParticleSystemComponent->bAutoActivate = 0;
    mParticleSystemComponent->SetTemplate(mParticleTemplate);
    mParticleSystemComponent->DeactivateSystem();
    mSpawnAccumulators.Empty();
    mSpawnAccumulators.AddZeroed(mParticleSystemComponent->EmitterInstances.Num());
  }
  if (mAudioComponent) mbSoundPlaying = 0;
  mFireCentre = FireOwner->Location;
  mIntensity = 0.f;
}

// -- Ignition -----------------------------------------------------------------------------------------

void UGloamFirePropagationComponent::IgniteAll() {
  if (!AGloamGameInfo::GetCurrent() || !mStaticMeshComponent) return;
  for (FGloamFireVertexState& State : mVertexStates) {
    if (State.mHeat == 0.f && State.mBurnt < 1.f) State.mHeat = IgnitionHeat;
  }
  SetBurning(TRUE, TRUE);
}

void UGloamFirePropagationComponent::IgniteNearestVertex(const FVector& _Point) {
  if (!mStaticMeshComponent) return;
  const FStaticMeshLODModel& LOD = mStaticMeshComponent->StaticMesh->LODModels(0);
  INT Nearest = INDEX_NONE;
  FLOAT NearestDistance = 0.f;
  for (INT Vertex = 0; Vertex < LOD.GetNumVertices() && Vertex < mVertexStates.Num(); ++Vertex) {
    const FLOAT Distance = (LOD.Positions(Vertex) - _Point).SizeSquared();
    if (Nearest == INDEX_NONE || Distance < NearestDistance) {
      Nearest = Vertex;
      NearestDistance = Distance;
    }
  }
  if (Nearest == INDEX_NONE || mVertexStates(Nearest).mHeat != 0.f) return;
  mVertexStates(Nearest).mHeat = IgnitionHeat;
  SetBurning(TRUE, TRUE);
}

void UGloamFirePropagationComponent::IgniteCell(const FGloamElementCellCoords& _Cell) {
  if (!mStaticMeshComponent) return;
  const UStaticMesh* Mesh = mStaticMeshComponent->StaticMesh;
  const FStaticMeshLODModel& LOD = Mesh->LODModels(0);
  // A ring's corners of triangles under water do not catch.
  FMemMark Mark(GMainThreadMemStack);
  BYTE* Wet = GMainThreadMemStack.New<BYTE>(Max(mVertexStates.Num(), 1), MEM_Zeroed);
  MarkWetVertices(Wet);
  UBOOL bIgnited = FALSE;
  for (INT Triangle = 0; Triangle < mCells.Num(); ++Triangle) {
    const FGloamFireCell& Cell = mCells(Triangle);
    if (Cell.mCellX != _Cell.I || Cell.mCellY != _Cell.J || Cell.mCellZ != _Cell.K) continue;
    INT Corners[3];
    GetCorners(LOD, Triangle, Corners[0], Corners[1], Corners[2]);
    for (INT Corner : Corners) {
      const FGloamFireVertexState& State = mVertexStates(Corner);
      if (State.mHeat != 0.f || State.mBurnt >= 1.f || Wet[Corner]) continue;
      INT Vertex = Corner;
      do {
        FGloamFireVertexState& Ring = mVertexStates(Vertex);
        if (!Wet[Vertex]) {
          if (Ring.mBurnt < 1.f) Ring.mHeat = IgnitionHeat;
          Ring.mThreshold = 0.f;
        }
        Vertex = Mesh->GetFireRingNext(Vertex);
      } while (Vertex != Corner);
      bIgnited = TRUE;
    }
  }
  if (bIgnited) SetBurning(TRUE, TRUE);
}

void UGloamFirePropagationComponent::IgniteAtPoint(const FGloamElementCellCoords& _Cell) {
  if (mIgnitionPoints.Num() == 0) {
    IgniteCell(_Cell);
    return;
  }
  if (mbBurning || IsFullyBurnt()) return;
  for (const FVector& Point : mIgnitionPoints) IgniteNearestVertex(Point);
}

// -- Elements -------------------------------------------------------------------------------------------

UBOOL UGloamFirePropagationComponent::PassesIgniteTest(const FGloamElementState& _Element) const {
  if (!mbReactToElements) return FALSE;
  return mbUseElementMasks ? (_Element.GetMask() & mIgniteDescription.GetMask()) != 0
                           : UGloamElementInteractionManager::IsIgnitingElement(_Element);
}

UBOOL UGloamFirePropagationComponent::PassesExtinguishTest(const FGloamElementState& _Element) const {
  if (!mbReactToElements) return FALSE;
  return mbUseElementMasks ? (_Element.GetMask() & mExtinguishDescription.GetMask()) != 0
                           : UGloamElementInteractionManager::IsExtinguishingElement(_Element);
}

UBOOL UGloamFirePropagationComponent::MarkWetVertices(BYTE* _Wet) const {
  const UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  if (!Manager || !mStaticMeshComponent) return FALSE;
  const UStaticMesh* Mesh = mStaticMeshComponent->StaticMesh;
  const FStaticMeshLODModel& LOD = Mesh->LODModels(0);
  UBOOL bAny = FALSE;
  for (INT Triangle = 0; Triangle < mCells.Num(); ++Triangle) {
    const FGloamFireCell& Record = mCells(Triangle);
    const INT Index = Manager->FindCellIndex(Record.mCellX, Record.mCellY, Record.mCellZ);
    if (Index == INDEX_NONE) continue;
    // The element state the manager tells of the cell.
    const FGloamElementCell& Cell = Manager->mCells[Index];
    if (!PassesExtinguishTest(FGloamElementState::Make(Cell.ElementMask | Cell.EnvironmentMask | Cell.ExtraMask))) continue;
    INT Corners[3];
    GetCorners(LOD, Triangle, Corners[0], Corners[1], Corners[2]);
    for (INT Corner : Corners) {
      INT Vertex = Corner;
      do {
        _Wet[Vertex] = 1;
        Vertex = Mesh->GetFireRingNext(Vertex);
      } while (Vertex != Corner);
    }
    bAny = TRUE;
  }
  return bAny;
}

UBOOL UGloamFirePropagationComponent::IsReactingToElement(const FGloamElementState& _Element) const {
  if (mbBurning) return PassesExtinguishTest(_Element);
  return mBurntFraction == 0.f && PassesIgniteTest(_Element);
}

void UGloamFirePropagationComponent::ReactToElement(const FGloamElementCellCoords& _Cell, const FVector& /*_Point*/,
                                                    const FGloamElementState& _Element) {
  if (!mStaticMeshComponent || !mbReactToElements) return;
  const UStaticMesh* Mesh = mStaticMeshComponent->StaticMesh;
  const FStaticMeshLODModel& LOD = Mesh->LODModels(0);
  auto AtCell = [&](const FGloamFireCell& _Record) {
    return _Record.mCellX == _Cell.I && _Record.mCellY == _Cell.J && _Record.mCellZ == _Cell.K;
  };
  // Water puts the cell out and keeps spreading from lighting it again.
  if (PassesExtinguishTest(_Element)) {
    for (INT Triangle = 0; Triangle < mCells.Num(); ++Triangle) {
      if (!AtCell(mCells(Triangle))) continue;
      INT Corners[3];
      GetCorners(LOD, Triangle, Corners[0], Corners[1], Corners[2]);
      for (INT Corner : Corners) {
        INT Vertex = Corner;
        do {
          FGloamFireVertexState& State = mVertexStates(Vertex);
          if (State.mBurnt < 1.f) State.mHeat = 0.f;
          State.mThreshold = BlockedThreshold;
          Vertex = Mesh->GetFireRingNext(Vertex);
        } while (Vertex != Corner);
      }
    }
    return;
  }
  // Another element reached the cell: water no longer keeps the fire out of it. A ring also
  // holds corners of triangles still under water elsewhere: those stay out.
  const FLOAT Now = GetPropagationClock();
  FMemMark Mark(GMainThreadMemStack);
  BYTE* Wet = GMainThreadMemStack.New<BYTE>(Max(mVertexStates.Num(), 1), MEM_Zeroed);
  MarkWetVertices(Wet);
  UBOOL bReported = FALSE;
  for (INT Triangle = 0; Triangle < mCells.Num(); ++Triangle) {
    if (!AtCell(mCells(Triangle))) continue;
    if (mCells(Triangle).mFlags & FIRECELL_ReportedBurning) bReported = TRUE;
    INT Corners[3];
    GetCorners(LOD, Triangle, Corners[0], Corners[1], Corners[2]);
    for (INT Corner : Corners) {
      if (mVertexStates(Corner).mThreshold != BlockedThreshold) continue;
      INT Vertex = Corner;
      do {
        FGloamFireVertexState& State = mVertexStates(Vertex);
        if (!Wet[Vertex]) {
          if (State.mBurnt < 1.f) State.mHeat = 0.f;
          State.mThreshold = Now;
        }
        Vertex = Mesh->GetFireRingNext(Vertex);
      } while (Vertex != Corner);
    }
  }
  if (bReported) return;
  if (PassesIgniteTest(_Element)) IgniteAtPoint(_Cell);
}

// -- State ----------------------------------------------------------------------------------------------

void UGloamFirePropagationComponent::SetBurning(UBOOL _bBurning, UBOOL _bNotify) {
  if ((mbBurning != 0) == (_bBurning != 0)) return;
  mbBurning = _bBurning ? 1 : 0;
  if (_bNotify) NotifyBurnEvent(_bBurning ? 0 : 2);
  AActor* FireOwner = GetFireOwner();
  AGloamBurnableSMActor* Burnable = Cast<AGloamBurnableSMActor>(FireOwner);
  if (mbRegisterWhenBurning && Burnable) {
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    if (UGloamAIManager* AI = Game ? Game->AIManager : nullptr) {
      if (_bBurning)
        AI->AddBurningActor(Burnable);
      else
        AI->RemoveBurningActor(Burnable);
    }
  }
  if (Burnable && Burnable->mObstacle) Burnable->mObstacle->SetObstacleEnabled(_bBurning);
  if (!_bBurning && mbHideWhenBurnt && mBurntFraction == 1.f) TakeMeshOutOfPlay();
  UpdateFireLights(0.f, FireOwner ? FireOwner->Location : FVector(0.f, 0.f, 0.f));
}

void UGloamFirePropagationComponent::TakeMeshOutOfPlay() {
  UStaticMeshComponent* Mesh = mStaticMeshComponent;
  if (!Mesh || mbMeshOutOfPlay) return;
  mbMeshOutOfPlay = TRUE;
  mMeshCollision = (Mesh->CollideActors ? 1 : 0) | (Mesh->BlockActors ? 2 : 0) | (Mesh->BlockRigidBody ? 4 : 0);
  Mesh->SetActorCollision(FALSE, FALSE);
  Mesh->BlockRigidBody = 0;
  Mesh->CaptureCollisionFlags();
  Mesh->TermComponentRBPhys(nullptr);
  Mesh->SetHiddenGame(TRUE);
}

void UGloamFirePropagationComponent::BringMeshBack() {
  UStaticMeshComponent* Mesh = mStaticMeshComponent;
  if (!Mesh || !mbMeshOutOfPlay) return;
  mbMeshOutOfPlay = FALSE;
  Mesh->SetActorCollision((mMeshCollision & 1) != 0, (mMeshCollision & 2) != 0);
  Mesh->BlockRigidBody = (mMeshCollision & 4) ? 1 : 0;
  Mesh->CaptureCollisionFlags();
  Mesh->InitComponentRBPhys(FALSE);
  Mesh->SetHiddenGame(FALSE);
}

void UGloamFirePropagationComponent::QueueFireChange(const FGloamFireCell& _Cell, INT _Delta) const {
  UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  if (!Manager) return;
  // One list for every report: a tick that reports triangles asks the heap for nothing.
  thread_local TArray<FGloamElementCellCoords> Cells(1);
  FGloamElementCellCoords& Coords = Cells(0);
  Coords.I = _Cell.mCellX;
  Coords.J = _Cell.mCellY;
  Coords.K = _Cell.mCellZ;
  FGloamElementChange Change;
  Change.Counters[FireCounter(mFireKind)] = (SWORD)_Delta;
  Manager->QueueChange(Cells, Change);
}

void UGloamFirePropagationComponent::ResetFire(UBOOL _bClearStates) {
  if (AGloamGameInfo::GetCurrent()) {
    for (FGloamFireCell& Cell : mCells) {
      if (!(Cell.mFlags & FIRECELL_ReportedBurning)) continue;
      QueueFireChange(Cell, -1);
      Cell.mFlags &= ~FIRECELL_ReportedBurning;
    }
  }
  if (_bClearStates && mStaticMeshComponent) {
    for (FGloamFireVertexState& State : mVertexStates) State = FGloamFireVertexState();
    mBurntFraction = 0.f;
  }
  SetBurning(FALSE, _bClearStates);
}

void UGloamFirePropagationComponent::NotifyBurnEvent(INT _Output) {
  AActor* FireOwner = GetFireOwner();
  if (!FireOwner || FireOwner->GeneratedEvents.Num() == 0) return;
  if (_Output == 1 && mBurntFraction <= mNotifiedBurntFraction + 0.1f) return;
  mNotifiedBurntFraction = mBurntFraction;
  UGloamSeqEvt_Burnable::NotifyBurnable(FireOwner, this, _Output);
}

// -- Tick ------------------------------------------------------------------------------------------------

FLOAT UGloamFirePropagationComponent::GetVertexIntensity(INT _Vertex, FLOAT _Full) const {
  const FGloamFireVertexState& State = mVertexStates(_Vertex);
  return (1.f - State.mBurnt) * Min(1.f, State.mHeat / _Full);
}

FVector UGloamFirePropagationComponent::RandomFirePoint(INT _Triangle) const {
  const FStaticMeshLODModel& LOD = mStaticMeshComponent->StaticMesh->LODModels(0);
  const FLOAT Full = Max(mIntensityRampTime * mPropagationSpeed, 0.0001f);
  INT Corners[3];
  GetCorners(LOD, _Triangle, Corners[0], Corners[1], Corners[2]);
  FLOAT Intensity[3];
  for (INT Corner = 0; Corner < 3; ++Corner) Intensity[Corner] = GetVertexIntensity(Corners[Corner], Full);
  FVector Sum(0.f, 0.f, 0.f);
  FLOAT WeightSum = 0.f;
  for (INT Corner = 0; Corner < 3; ++Corner) {
    const FLOAT Weight = Intensity[Corner] >= 0.0001f
                             ? 1.f
                             : Max(Intensity[(Corner + 1) % 3], Intensity[(Corner + 2) % 3]);
    const FLOAT Draw = RandUnit() * Weight;
    Sum += LOD.Positions(Corners[Corner]) * Draw;
    WeightSum += Draw;
  }
  // Every weight or every draw may be zero: the centre is a point of the triangle too.
  if (WeightSum <= 0.f)
    return (LOD.Positions(Corners[0]) + LOD.Positions(Corners[1]) + LOD.Positions(Corners[2])) / 3.f;
  return Sum / WeightSum;
}

void UGloamFirePropagationComponent::SendColours(const FColor* _Colours, INT _Count) {
  if (mStaticMeshComponent) mStaticMeshComponent->UpdateInstanceVertexColors(_Colours, _Count);
}

void UGloamFirePropagationComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  if (!mStaticMeshComponent || !mbBurning) {
    // The fire went out: its sound goes with it.
    if (mbSoundPlaying) UpdateFireAudio();
    if (mParticleSystemComponent) mParticleSystemComponent->DeactivateSystem();
    return;
  }
  UpdateFireAudio();
  if (mParticleSystemComponent && !mParticleSystemComponent->bIsActive) mParticleSystemComponent->ActivateSystem();

  const FLOAT Now = GetPropagationClock();
  const FLOAT Elapsed = Now - mTimeBase;
  const FLOAT Full = Max(mIntensityRampTime * mPropagationSpeed, 0.0001f);
  const UStaticMesh* Mesh = mStaticMeshComponent->StaticMesh;
  const FStaticMeshLODModel& LOD = Mesh->LODModels(0);
  const INT NumVertices = mVertexStates.Num();
  const INT NumTriangles = Min(Min(mCells.Num(), Mesh->FireTriangles.Num()), LOD.Indices.Num() / 3);

  // Scratch of this tick only: the frame stack gives it back when the mark goes.
  FMemMark Mark(GMainThreadMemStack);
  FLOAT* Intensity = GMainThreadMemStack.New<FLOAT>(Max(NumVertices, 1));
  FLOAT* Weights = GMainThreadMemStack.New<FLOAT>(Max(NumTriangles, 1));
  FColor* Colours = GMainThreadMemStack.New<FColor>(Max(NumVertices, 1));
  BYTE* Heated = GMainThreadMemStack.New<BYTE>(Max(NumVertices, 1));

  // The passes below walk the arrays through plain pointers: they run over every vertex and
  // triangle of a burning mesh each frame.
  FGloamFireVertexState* States = mVertexStates.GetData();
  const INT* Indices = LOD.Indices.GetData();
  const FStaticMeshFireTriangle* Records = Mesh->FireTriangles.GetData();
  const INT* RingLinks = Mesh->FireRingLinks.GetData();
  const INT NumRingLinks = Mesh->FireRingLinks.Num();
  const FLOAT HeatStep = _DeltaSeconds * mPropagationSpeed;
  const FLOAT BurnStep = mBurnDuration != 0.f ? _DeltaSeconds / mBurnDuration : 0.f;

  // Vertices: heat grows, rings light up, burning burns down; then the paint.
  FVertexPass Pass;
  Pass.States = States;
  Pass.NumVertices = NumVertices;
  Pass.RingLinks = RingLinks;
  Pass.NumRingLinks = NumRingLinks;
  Pass.Elapsed = Elapsed;
  Pass.HeatStep = HeatStep;
  Pass.BurnStep = BurnStep;
  Pass.Full = Full;
  Pass.bPropagate = mbPropagate;
  Pass.bBurnsDown = mBurnDuration != 0.f;
  Pass.bDiagnostics = mbOutputIgnition;
  Pass.Intensity = Intensity;
  Pass.Colours = Colours;
  Pass.Heated = Heated;
  INT BurntOut = 0;
  const UBOOL bSomethingBurns = Pass.bDiagnostics ? BurnVertices(Pass, BurntOut) : BurnAndPaintVertices(Pass, BurntOut);

  // Edges and weights.
  const UBOOL bReport = AGloamGameInfo::GetCurrent() != nullptr;
  BYTE* LitCorners = GMainThreadMemStack.New<BYTE>(Max(NumTriangles, 1));
  const FLOAT* CentroidsAndAreas = nullptr;
  const FLOAT AreaSum = GetWeighing(Mesh, NumTriangles, CentroidsAndAreas);
  const FTriangleSums Sums = SpreadAndWeigh(NumTriangles, Indices, Records, CentroidsAndAreas, mCells.GetData(), Intensity,
                                            States, Heated, Elapsed, Weights, LitCorners);
  const FLOAT Total = Sums.Total;
  const FVector WeightedCentroids(Sums.CentroidX, Sums.CentroidY, Sums.CentroidZ);

  // The manager hears of triangles that start and stop burning whole (once every edge has spread).
  // The pass's count stands where nothing was lit after it (and where all three were lit, as a
  // lit vertex stays so); before the last triangle that lit a vertex the others count again.
  if (bReport) {
    FGloamFireCell* Cells = mCells.GetData();
    auto Report = [&](INT _Triangle) {
      INT Burning = LitCorners[_Triangle] & LIT_Corners;
      if (Burning != 3 && _Triangle < Sums.LastLit) {
        const INT A = Indices[_Triangle * 3 + 0], B = Indices[_Triangle * 3 + 1], C = Indices[_Triangle * 3 + 2];
        Burning = Heated[A] + Heated[B] + Heated[C];
      }
      FGloamFireCell& Cell = Cells[_Triangle];
      if (!(Cell.mFlags & FIRECELL_ReportedBurning)) {
        if (Burning == 3) {
          QueueFireChange(Cell, 1);
          Cell.mFlags |= FIRECELL_ReportedBurning;
        }
      } else if (Burning == 0) {
        QueueFireChange(Cell, -1);
        Cell.mFlags &= ~FIRECELL_ReportedBurning;
      }
    };
    // Only some triangles have news: one burning whole and not reported, or reported and burning
    // at no corner (before the last triangle that lit a vertex, any that may have been lit since,
    // that is any but a reported one with a burning corner). The rest are passed over sixteen at
    // a time. In triangle order either way.
    const INT Recount = Min(Sums.LastLit, NumTriangles);
    INT Triangle = 0;
#if defined(__SSE2__)
    const __m128i Three = _mm_set1_epi8(3), Four = _mm_set1_epi8(4);
    for (; Triangle + 16 <= NumTriangles; Triangle += 16) {
      const __m128i Codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LitCorners + Triangle));
      const __m128i Whole = _mm_or_si128(_mm_cmpeq_epi8(Codes, Three), _mm_cmpeq_epi8(Codes, Four));
      // At most 4: not reported, or reported with no corner burning (takes in the whole ones).
      const __m128i Open = _mm_cmpeq_epi8(_mm_min_epu8(Codes, Four), Codes);
      DWORD News = (DWORD)_mm_movemask_epi8(Triangle < Recount ? Open : Whole);
      while (News != 0) {
        Report(Triangle + __builtin_ctz(News));
        News &= News - 1;
      }
    }
#endif
    for (; Triangle < NumTriangles; ++Triangle) Report(Triangle);
  }

  FLOAT Flicker = 1.f;
  if (mFlickerCurve) {
    // A curve whose keys all lie at 0 has no period: it stands still at 0.
    const FLOAT Period = mFlickerCurve->GetLastKeyTime();
    Flicker = mFlickerCurve->GetSafeValueAt(Period > 0.f ? appFmod(Now, Period) : 0.f);
  }

  AActor* FireOwner = GetFireOwner();
  FVector Centre;
  FLOAT FireIntensity = 0.f;
  if (Total > MinTotal) {
    Centre = WeightedCentroids / Total;
    FireIntensity = AreaSum > 0.f ? Flicker * Total / AreaSum : 0.f;
  } else {
    Centre = FireOwner ? FireOwner->Location : FVector(0.f, 0.f, 0.f);
  }
  UpdateFireLights(FireIntensity, Centre);

  // Flames: each fire emitter gets its share of particles on triangles picked by weight.
  if (mParticleSystemComponent && mIntensity != 0.f) {
    TArray<FParticleEmitterInstance*>& Instances = mParticleSystemComponent->EmitterInstances;
    if (mSpawnAccumulators.Num() != Instances.Num()) {
      mSpawnAccumulators.Empty();
      mSpawnAccumulators.AddZeroed(Instances.Num());
    }
    for (INT Index = 0; Index < Instances.Num(); ++Index) {
      FParticleEmitterInstance* Instance = Instances(Index);
      FGloamFirePropagationSpawnData* Fire = FGloamFirePropagationSpawnData::Get(Instance);
      if (!Fire || !Instance->SpriteTemplate) continue;
      const FLOAT Accumulated = mIntensity * mParticleSpawnScale * _DeltaSeconds * Fire->mSpawnRate + mSpawnAccumulators(Index);
      if (Accumulated < 1.f) {
        mSpawnAccumulators(Index) = Accumulated;
        continue;
      }
      const INT Count = appFloor(Accumulated);
      mSpawnAccumulators(Index) = Accumulated - Count;
      Fire->mSpawnPositions.Empty();
      FMemMark DrawMark(GMainThreadMemStack);
      FLOAT* Draws = GMainThreadMemStack.New<FLOAT>(Count);
      for (INT Draw = 0; Draw < Count; ++Draw) Draws[Draw] = RandUnit() * Total;
      std::sort(Draws, Draws + Count);
      INT Triangle = 0;
      FLOAT Running = NumTriangles > 0 ? Weights[0] + MinWeight : 0.f;
      for (INT Draw = 0; Draw < Count && NumTriangles > 0; ++Draw) {
        while (Running < Draws[Draw] && Triangle + 1 < NumTriangles) Running += Weights[++Triangle];
        if (Running < Draws[Draw]) break;
        INT A, B, C;
        GetCorners(LOD, Triangle, A, B, C);
        const FLOAT Average = (Intensity[A] + Intensity[B] + Intensity[C]) * 0.33333334f;
        if (Average < Fire->mIntensityMin || Average > Fire->mIntensityMax) continue;
        const FVector Point = RandomFirePoint(Triangle);
        Fire->mSpawnPositions.AddItem(Instance->UsesLocalSpace() ? Point
                                                                 : mStaticMeshComponent->LocalToWorld.TransformFVector(Point));
      }
    }
  }

  // Smoke rises from the burning triangles' smoke points.
  if (mSmokeCloud && !mSmokeCloud->IsPendingKillActor() && mSmokeRate > 0.0001f && mIntensity != 0.f && Total > 0.f) {
    const UGloamLocalizedCloudParticle* Settings = mSmokeCloud->Settings;
    const INT Type = Settings ? Settings->FindType(mSmokeType) : 255;
    FLOAT Factor = mIntensity * mSmokeRate / Total;
    if (mSmokeIntensityCurve && AreaSum > 0.f) {
      const FLOAT Average = Total / AreaSum;
      Factor *= mSmokeIntensityCurve->GetSafeValueAt(Average) / Average;
    }
    for (INT Triangle = 0; Triangle < NumTriangles; ++Triangle) {
      const FLOAT Amount = Factor * Weights[Triangle];
      const FGloamFireCell& Cell = mCells(Triangle);
      if (Amount > MinWeight && (Cell.mFlags & FIRECELL_SmokePointValid))
        mSmokeCloud->AddGas(Cell.mSmokePoint, Type, Amount, mSmokeFloatParam, (FLOAT)mSmokeIntParam);
    }
  }

  mBurntFraction = NumVertices > 0 ? (FLOAT)BurntOut / NumVertices : 1.f;
  NotifyBurnEvent(1);
  SetBurning(bSomethingBurns, TRUE);
  if (NumVertices > 0) SendColours(Colours, NumVertices);
}

// -- Lights and sound -------------------------------------------------------------------------------------

void UGloamFirePropagationComponent::UpdateFireLights(FLOAT _Intensity, const FVector& _Point) {
  if (_Intensity > 0.0001f) {
    if (Abs(_Intensity - mIntensity) <= 0.0001f && mLightOffset.IsZero()) {
      mFireCentre = _Point;
      return;
    }
    for (ULightComponent* Light : mLights) {
      if (!Light) continue;
      Light->Brightness += (_Intensity - mIntensity) * mLightBrightness;
      UPointLightComponent* PointLight = Cast<UPointLightComponent>(Light);
      if (PointLight && !PointLight->HasStaticShadowing()) {
        FVector Target = mStaticMeshComponent ? mStaticMeshComponent->LocalToWorld.TransformFVector(_Point) : _Point;
        if (mbLightsOnPlane) {
          const FVector Normal = mLightOffset.SafeNormal();
          Target -= Normal * ((Target - PointLight->GetOrigin()) | Normal);
        } else {
          Target += mLightOffset;
        }
        const FVector Move = PointLight->GetParentToWorld().InverseTransformFVector(Target) - PointLight->Translation;
        if (Move.Size() > 1.f) {
          // The move re-registers it, with the new brightness too.
          PointLight->Translation += Move;
          PointLight->BeginDeferredUpdateTransform();
          continue;
        }
      }
      if (_Intensity != mIntensity) Light->BeginDeferredReattach();
    }
    mIntensity = _Intensity;
  } else {
    for (ULightComponent* Light : mLights) {
      if (!Light) continue;
      Light->Brightness -= mIntensity * mLightBrightness;
      Light->BeginDeferredReattach();
    }
    mIntensity = 0.f;
  }
  mFireCentre = _Point;
}

void UGloamFirePropagationComponent::UpdateFireAudio() {
  if (!mAudioComponent || !mStaticMeshComponent) return;
  AActor* FireOwner = GetFireOwner();
  if (mbBurning && !mbSoundPlaying) {
    if (mbUseDefaultFireSounds) {
      if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) {
        mAudioComponent->PlayEvent = Game->mDefaultFirePlayEvent;
        mAudioComponent->StopEvent = Game->mDefaultFireStopEvent;
      }
    }
    mAudioComponent->Play();
    mbSoundPlaying = 1;
  } else if (!mbBurning && mbSoundPlaying) {
    mAudioComponent->Stop();
    mbSoundPlaying = 0;
  }
  if (!mbBurning || !FireOwner) return;
  UGloamAudioDevice::SetActorGameParameter(FireOwner, IntensityParameterId,
                                           100.f * Clamp(mIntensity * mAudioIntensityScale, 0.f, 1.f), NAME_None, 0, 0);
  if (UAkComponent* Emitter = mAudioComponent->FindEmitter(FireOwner)) {
    Emitter->mFixedLocation = mStaticMeshComponent->LocalToWorld.TransformFVector(mFireCentre);
    Emitter->mFixedRotation = FireOwner->Rotation;
    Emitter->mComponentFlags |= UAkComponent::AKCOMP_FixedPlacement;
  }
}

// -- Colours and records ------------------------------------------------------------------------------------

void UGloamFirePropagationComponent::RestoreFromColours() {
  if (!mStaticMeshComponent) return;
  const TArray<FColor>& Colours = mStaticMeshComponent->GetInstanceVertexColors();
  if (Colours.Num() != mVertexStates.Num()) return;
  UBOOL bAnyBurning = FALSE;
  for (INT Vertex = 0; Vertex < Colours.Num(); ++Vertex) {
    FGloamFireVertexState& State = mVertexStates(Vertex);
    // The diagnostics paint what burnt in blue; char paints what is left, white when intact.
    const FLOAT Blue = Colours(Vertex).B * 0.003921569f;
    State.mBurnt = mbOutputIgnition ? Blue : 1.f - Blue;
    State.mHeat = 0.f;
    if (!mbOutputIgnition) continue;
    const FLOAT Left = 1.f - State.mBurnt;
    if (Left <= 0.0001f) continue;
    const FLOAT Heat = mIntensityRampTime * mPropagationSpeed * Min(Left, Colours(Vertex).G / 255.f) / Left;
    if (Heat > 0.0001f) {
      State.mHeat = Heat;
      bAnyBurning = TRUE;
    }
  }
  SetBurning(bAnyBurning, TRUE);
}

void UGloamFirePropagationComponent::PaintUniformColour() {
  if (!mStaticMeshComponent) return;
  FColor Colour;
  if (!IsFullyBurnt())
    Colour = mbOutputIgnition ? FColor(255, 0, 0, 255) : FColor(255, 255, 255, 255);
  else if (!mbOutputIgnition)
    Colour = FColor(0, 0, 0, 255);
  else
    Colour = mBurnDuration != 0.f ? FColor(0, 0, 255, 255) : FColor(0, 255, 0, 255);
  TArray<FColor> Colours;
  for (INT Vertex = 0; Vertex < mVertexStates.Num(); ++Vertex) Colours.AddItem(Colour);
  SendColours(Colours.GetData(), Colours.Num());
}

void UGloamFirePropagationComponent::CreateFirePropagationComponentPersistentRecord(TArray<BYTE>& _Record) {
  if (!mStaticMeshComponent) return;
  _Record.Empty();
  if (mBurntFraction <= 0.5f && !mbBurning) return;
  const INT NumVertices = mVertexStates.Num();
  _Record.AddZeroed((NumVertices + 3) / 4);
  for (INT Vertex = 0; Vertex < NumVertices; ++Vertex) {
    const FGloamFireVertexState& State = mVertexStates(Vertex);
    const UBOOL bBurning = State.mHeat >= IgnitionHeat;
    const UBOOL bMostlyBurnt = State.mBurnt > 0.5f;
    const BYTE Code = bBurning ? (bMostlyBurnt ? 3 : 1) : (bMostlyBurnt ? 2 : 0);
    _Record(Vertex / 4) |= Code << (2 * (Vertex % 4));
  }
}

void UGloamFirePropagationComponent::ApplyFirePropagationComponentPersistentRecord(TArray<BYTE>& _Record) {
  if (!mStaticMeshComponent) return;
  mBurntFraction = _Record.Num() > 0 ? 1.f : 0.f;
  PaintUniformColour();
  const INT NumVertices = mVertexStates.Num();
  if (_Record.Num() * 4 < NumVertices) {
    // Saved for another version of the mesh (or before it burnt): it is whole.
    for (FGloamFireVertexState& State : mVertexStates) State = FGloamFireVertexState();
    BringMeshBack();
    return;
  }
  INT Counted = 0;
  UBOOL bAnyBurning = FALSE;
  for (INT Vertex = 0; Vertex < NumVertices; ++Vertex) {
    FGloamFireVertexState& State = mVertexStates(Vertex);
    switch ((_Record(Vertex / 4) >> (2 * (Vertex % 4))) & 3) {
      case 3: State.mBurnt = 0.75f; State.mHeat = IgnitionHeat; bAnyBurning = TRUE; break;
      case 1: State.mBurnt = 0.25f; State.mHeat = IgnitionHeat; bAnyBurning = TRUE; break;
      case 2: State.mBurnt = 1.f; State.mHeat = 0.f; ++Counted; break;
      default: State.mHeat = 0.f; State.mBurnt = 0.f; break;
    }
    State.mThreshold = 0.f;
  }
  mBurntFraction = NumVertices > 0 ? (FLOAT)Counted / NumVertices : 1.f;
  SetBurning(bAnyBurning, TRUE);
  // The record says what is left of the mesh, whichever way its fire went since.
  if (!mbBurning && IsFullyBurnt() && mbHideWhenBurnt)
    TakeMeshOutOfPlay();
  else
    BringMeshBack();
}

// -- Editor preparation -----------------------------------------------------------------------------------

void UGloamFirePropagationComponent::PrepareForEditor() {
  if (!GIsEditor || IsTemplate() || !mStaticMeshComponent) return;
  const UStaticMesh* Mesh = mStaticMeshComponent->StaticMesh;
  const INT NumTriangles = Mesh->FireTriangles.Num();
  if (mCells.Num() != NumTriangles) {
    mCells.Empty();
    mCells.AddZeroed(NumTriangles);
  }
  auto WorldCentroids = [](const UGloamFirePropagationComponent& _Component, TArray<FVector>& _Out) {
    _Out.Empty();
    const FMatrix& ToWorld = _Component.mStaticMeshComponent->LocalToWorld;
    for (const FStaticMeshFireTriangle& Triangle : _Component.mStaticMeshComponent->StaticMesh->FireTriangles)
      _Out.AddItem(ToWorld.TransformFVector(Triangle.Centroid) + _Component.mCellOffset);
  };
  TArray<FVector> Centroids;
  WorldCentroids(*this, Centroids);
  const FMatrix& ToWorld = mStaticMeshComponent->LocalToWorld;
  TArray<FGloamElementCellCoords> Failed;
  auto SameCell = [](const FGloamFireCell& _Cell, const FGloamElementCellCoords& _Coords) {
    return _Cell.mCellX == _Coords.I && _Cell.mCellY == _Coords.J && _Cell.mCellZ == _Coords.K;
  };
  for (INT Triangle = 0; Triangle < NumTriangles; ++Triangle) {
    FGloamFireCell& Cell = mCells(Triangle);
    FVector Snapped;
    FGloamElementCellCoords Coords;
    if (!UGloamElementInteractionManager::SnapToElementGrid(Centroids(Triangle), Snapped, Coords)) {
      UGloamElementInteractionManager::WorldToCell(Centroids(Triangle), Coords.I, Coords.J, Coords.K);
      UBOOL bKnown = FALSE;
      for (const FGloamElementCellCoords& Other : Failed) bKnown |= Other.I == Coords.I && Other.J == Coords.J && Other.K == Coords.K;
      if (!bKnown) Failed.AddItem(Coords);
    }
    Cell.mCellX = Coords.I;
    Cell.mCellY = Coords.J;
    Cell.mCellZ = Coords.K;
    const FVector SmokeFrom = ToWorld.TransformFVector(Mesh->FireTriangles(Triangle).Centroid) + mSmokeOffset;
    FGloamElementCellCoords SmokeCell;
    FVector SmokePoint;
    const UBOOL bSmoke = UGloamElementInteractionManager::SnapToElementGrid(SmokeFrom, SmokePoint, SmokeCell);
    Cell.mSmokePoint = SmokePoint;
    Cell.mFlags = bSmoke ? (DWORD)FIRECELL_SmokePointValid : 0u;
  }
  // A triangle in a cell the grid cannot hold burns in the nearest cell that could.
  for (const FGloamElementCellCoords& Bad : Failed) {
    const FVector BadPoint = UGloamElementInteractionManager::CellToWorld(Bad.I, Bad.J, Bad.K);
    INT Best = INDEX_NONE;
    FLOAT BestDistance = 0.f;
    for (INT Triangle = 0; Triangle < NumTriangles; ++Triangle) {
      const FGloamFireCell& Cell = mCells(Triangle);
      UBOOL bFailedCell = FALSE;
      for (const FGloamElementCellCoords& Other : Failed) bFailedCell |= SameCell(Cell, Other);
      if (bFailedCell) continue;
      const FLOAT Distance =
          (UGloamElementInteractionManager::CellToWorld(Cell.mCellX, Cell.mCellY, Cell.mCellZ) - BadPoint).SizeSquared();
      if (Best == INDEX_NONE || Distance < BestDistance) {
        Best = Triangle;
        BestDistance = Distance;
      }
    }
    if (Best == INDEX_NONE) continue;
    const FGloamFireCell Replacement = mCells(Best);
    for (FGloamFireCell& Cell : mCells) {
      if (!SameCell(Cell, Bad)) continue;
      Cell.mCellX = Replacement.mCellX;
      Cell.mCellY = Replacement.mCellY;
      Cell.mCellZ = Replacement.mCellZ;
    }
  }
  // Touching burnables share the cells of their closest triangles, so fire crosses between them.
  for (UGloamFirePropagationComponent* Linked : mLinkedComponents) {
    if (!Linked || Linked == this || Linked->IsPendingKill() || !Linked->mStaticMeshComponent) continue;
    TArray<FVector> Others;
    WorldCentroids(*Linked, Others);
    TArray<BYTE> UsedMine, UsedTheirs;
    UsedMine.AddZeroed(Centroids.Num());
    UsedTheirs.AddZeroed(Others.Num());
    FLOAT Limit = -1.f;
    for (;;) {
      INT Mine = INDEX_NONE, Theirs = INDEX_NONE;
      FLOAT Closest = 0.f;
      for (INT A = 0; A < Centroids.Num(); ++A) {
        if (UsedMine(A)) continue;
        for (INT B = 0; B < Others.Num(); ++B) {
          if (UsedTheirs(B)) continue;
          const FLOAT Distance = (Centroids(A) - Others(B)).SizeSquared();
          if (Mine == INDEX_NONE || Distance < Closest) {
            Mine = A;
            Theirs = B;
            Closest = Distance;
          }
        }
      }
      if (Mine == INDEX_NONE) break;
      if (Limit < 0.f) Limit = Square(appSqrt(Closest) + 22.5f);
      if (Closest >= Limit) break;
      UsedMine(Mine) = 1;
      UsedTheirs(Theirs) = 1;
      FVector Snapped;
      FGloamElementCellCoords Coords;
      if (UGloamElementInteractionManager::SnapToElementGrid((Centroids(Mine) + Others(Theirs)) * 0.5f, Snapped, Coords)) {
        mCells(Mine).mCellX = Coords.I;
        mCells(Mine).mCellY = Coords.J;
        mCells(Mine).mCellZ = Coords.K;
      }
    }
  }
  MarkPackageDirty();
}

// -- Life cycle ----------------------------------------------------------------------------------------------

void UGloamFirePropagationComponent::PostLoad() {
  Super::PostLoad();
  ClampBurnDuration();
  if (IsTemplate())
    mCells.Empty();
  else
    BindComponents();
  DeriveElementDescriptions();
}

void UGloamFirePropagationComponent::PostEditImport() {
  BindComponents();
  PrepareForEditor();
  DeriveElementDescriptions();
}

void UGloamFirePropagationComponent::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  ResetFire(TRUE);
  ClampBurnDuration();
  if (_Event.Property && _Event.Property->GetFName() == FName(TEXT("mbOutputIgnition"))) {
    BindComponents();
    if (mStaticMeshComponent) mStaticMeshComponent->bFireDiagnostics = mbOutputIgnition;
    PaintUniformColour();
  }
  DeriveElementDescriptions();
}

void UGloamFirePropagationComponent::BeginPlay() {
  Super::BeginPlay();
  // Bound at load, it may hold its template's components (a placed copy) or none yet.
  BindComponents();
  RestoreFromColours();
}

void UGloamFirePropagationComponent::UpdateTransform() {
  Super::UpdateTransform();
  ResetFire(TRUE);
}

void UGloamFirePropagationComponent::OnOwnerDestroyed() { ResetFire(FALSE); }

void UGloamFirePropagationComponent::BeginDestroy() {
  if (!IsTemplate()) ResetFire(FALSE);
  Super::BeginDestroy();
}
