/*
 * Simulates gas as amounts held in the cells of a close-packed lattice, storing cells for the gas
 * and the boundary around it, sorted by a packed coordinate key. A time step gathers ageing,
 * reactions, buoyancy, wind and pressure into one record per cell, then writes the records into
 * the cells, and adds or removes cells last, because records and cached neighbours are tied to
 * positions in the cell array. Gas can also be added directly between steps. The cells can then be
 * flood-filled into clusters and the clusters grouped into islands, which can be split off into
 * another grid; whole grids merge through coordinates on the lattice they share.
 */
#include "GloamLocalizedCloudLattice.h"

#include "GloamElements.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamLocalizedCloudSorting.h"
#include "GloamMathHelpers.h"
#include "UnCoreGlobals.h"
#include "UnMathBase.h"
#include "UnMatrix.h"
#include "UnLentArray.h"
#include "UnRandom.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The lattice's axes: neighbours at CellSize in a close packing.
const FVector AxisA(1.f, 0.f, 0.f);
const FVector AxisB(0.5f, 0.8660254f, 0.f);
// Unit length like the other two, at right angles to AxisA and 60 degrees from AxisB. Its zero X,
// and the zero Z of the other two, let a world position be solved one coordinate at a time: Z
// gives K, then Y gives J, then X gives I.
const FVector AxisC(0.f, 0.57735026f, 0.8164966f);

constexpr FLOAT TinyAmount = 1e-8f;
// Shared cut-off for transfers: BuoyantFlow and Equalise ignore sources with less gas than this,
// and Apply rounds a slot left with no more than this down to zero.
constexpr FLOAT MinMove = 1e-4f;
constexpr FLOAT MinBuoyantFlow = 0.001f;
// Below this much cloud gas a cell is clear air again.
constexpr FLOAT MinGas = 0.02f;
constexpr FLOAT SettleTolerance = 0.01f;
constexpr FLOAT OffsetFlowScale = 0.33333f;
// The dry-ice reaction: dry ice that meets water, or fresh wet dry ice, becomes 13 times as much
// wet dry ice at temperature -1.
const TCHAR* const WetDryIceName = TEXT("WetDryIce");
const TCHAR* const DryIceName = TEXT("DryIce");
constexpr FLOAT WetDryIceYield = 13.f;
constexpr FLOAT WetDryIceTemperature = -1.f;
// The probe boxes of cells the element-interaction manager serves.
constexpr FLOAT ManagerProbeExtent = 22.5f;
constexpr FLOAT ManagerProbeRadius = 15.f;

BYTE TemperatureByte(FLOAT _Value) { return (BYTE)Clamp(appRound(_Value * 32.f) + 128, 0, 255); }

// Reads the low ten bits as a two's complement number and ignores the rest, so callers need only
// shift: 1023 gives -1 and 511 stays 511.
INT SignExtend10(DWORD _Bits) {
  const INT Value = (INT)(_Bits & 0x3FF);
  return Value >= 512 ? Value - 1024 : Value;
}

// One cell's pending changes during a step.
struct FStepRecord {
  // Net gain or loss of the cell's two slots. The cell's own amounts stay as they were until
  // Apply, so what a slot can still give away is its Amount plus this Change.
  FLOAT Change[2] = {0.f, 0.f};
  // A cell has room for two types. Gas of one more type waits here until Apply decides whether it
  // displaces a slot.
  FLOAT ThirdAmount = 0.f;
  BYTE ThirdType = CLOUDTYPE_None;
  BYTE IncomingAge[3] = {0, 0, 0};
  // Temperature times amount, summed over what came and went; index 2 belongs to the third type.
  // Dividing by the resulting amount gives the mixed temperature.
  FLOAT TemperatureMass[3] = {0.f, 0.f, 0.f};
  // Tells Step whether to run Apply on the cell. Code that changes a record without going through
  // Receive has to set it itself.
  UBOOL bTouched = FALSE;
  FVector Flow;
};

UBOOL IsCloudTypeOf(const UGloamLocalizedCloudParticle* _Settings, BYTE _Type) {
  return _Settings && _Settings->IsCloudType(_Type);
}

UBOOL IsConfined(const UGloamLocalizedCloudParticle* _Settings, BYTE _Type) {
  const FGloamLocalizedCloudType* Type = _Settings ? _Settings->GetType(_Type) : nullptr;
  return Type && (Type->TypeFlags & CLOUDTYPEFLAG_Confined);
}

DWORD ElementMaskOf(const UGloamLocalizedCloudParticle* _Settings, BYTE _Type) {
  const FGloamLocalizedCloudType* Type = _Settings ? _Settings->GetType(_Type) : nullptr;
  return Type ? Type->ElementMask : 0;
}

// A third gas entering a cell: it replaces the slot with less (slot 0 when equal) when that holds
// less than it; then the lower type takes slot 0.
void EnterThirdType(FGloamCloudCell& _Cell, FLOAT _Amount, BYTE _Type, BYTE _Age, BYTE _Temperature) {
  // The incoming gas is not mixed with the slot it displaces: the loser's amount is gone. With
  // amounts 0.3 and 0.5, an arrival of 0.4 takes slot 0, while one of 0.2 changes neither slot.
  const INT Less = _Cell.Amount[1] < _Cell.Amount[0] ? 1 : 0;
  if (_Cell.Amount[Less] < _Amount) {
    _Cell.Type[Less] = _Type;
    _Cell.Amount[Less] = _Amount;
    _Cell.Age[Less] = _Age;
    _Cell.Temperature[Less] = _Temperature;
    if (_Cell.Type[1] < _Cell.Type[0]) {
      std::swap(_Cell.Type[0], _Cell.Type[1]);
      std::swap(_Cell.Amount[0], _Cell.Amount[1]);
      std::swap(_Cell.Age[0], _Cell.Age[1]);
      std::swap(_Cell.Temperature[0], _Cell.Temperature[1]);
    }
  }
  // Set even when the arrival was too weak to enter. That costs one recomputation of the mask in
  // RefreshElementMasks and nothing more.
  _Cell.Flags |= CLOUDCELL_CompositionChanged;
}

// Gas arriving in a cell's record: into the slot of its type, else it competes for the third place
// (the lower type wins; equal types add up).
void Receive(const FGloamCloudCell& _Cell, FStepRecord& _Record, BYTE _Type, FLOAT _Amount, FLOAT _TemperatureMass,
             const FVector& _Flow, BYTE _Age) {
  const INT Slot = _Cell.FindSlot(_Type);
  if (Slot >= 0) {
    _Record.Change[Slot] += _Amount;
    _Record.TemperatureMass[Slot] += _TemperatureMass;
    _Record.Flow += _Flow;
    _Record.IncomingAge[Slot] = Max(_Record.IncomingAge[Slot], _Age);
  } else if (_Record.ThirdType == CLOUDTYPE_None || _Type < _Record.ThirdType) {
    _Record.ThirdType = _Type;
    _Record.ThirdAmount = _Amount;
    _Record.TemperatureMass[2] = _TemperatureMass;
    _Record.IncomingAge[2] = _Age;
  } else if (_Type == _Record.ThirdType) {
    _Record.ThirdAmount += _Amount;
    _Record.TemperatureMass[2] += _TemperatureMass;
    _Record.IncomingAge[2] = Max(_Record.IncomingAge[2], _Age);
  } else {
    return;
  }
  _Record.bTouched = TRUE;
}

// The step's work on the cells, with their records beside them.
class FCloudStep {
public:
  // Holds a reference to the grid's cell array and one record per cell at the same index. Cells
  // must therefore not be inserted, removed or reordered while the object is in use.
  FCloudStep(FGloamCloudGrid& _Grid, const FGloamCloudStepParams& _Params)
      : Cells(_Grid.Cells), Settings(_Params.Settings), Dt(_Params.DeltaTime) {
    Records.Empty(Cells.Num());
    for (INT Index = 0; Index < Cells.Num(); ++Index) Records.AddItem(FStepRecord());
    static const FName WetName(WetDryIceName), DryName(DryIceName);
    Wet = Settings->FindType(WetName);
    Dry = Settings->FindType(DryName);
    // The reaction runs when the settings know both types; otherwise IsFresh, IsWet and
    // ConvertDryIce all do nothing.
    bReaction = Settings->IsCloudType(Wet) && Settings->IsCloudType(Dry);
    if (bReaction) {
      const FLOAT Rate = Settings->CloudTypes(Wet).AgeRate;
      // New wet dry ice starts at WetAge and counts as fresh while its age is above FreshAge. With
      // an AgeRate of 4 these are 120 and 118, so it is fresh at 120 and 119 and stops being so at
      // 118.
      WetAge = (BYTE)Clamp(appTrunc(Rate * 30.f), 1, 255);
      FreshAge = (BYTE)Clamp(appTrunc(Rate * 29.5f), 1, 255);
    }
  }

  // Counts down the ages of both slots, turns expired or escaped gas into clear air, and lets
  // temperatures drift back to neutral. Ages and temperatures are written into the cell at once,
  // while amounts go through the record. The counters give the number of age steps due per type;
  // without them nothing counts down, but expired gas still dissipates.
  void Age(INT _Cell, const TArray<BYTE>* _Counters) {
    FGloamCloudCell& Cell = Cells[_Cell];
    FStepRecord& Record = Records[_Cell];
    for (INT Slot = 0; Slot < 2; ++Slot) {
      const BYTE Type = Cell.Type[Slot];
      const FGloamLocalizedCloudType* Info = Settings->GetType(Type);
      if (!Info) continue;
      const INT Steps = _Counters && _Counters->IsValidIndex(Type) ? (*_Counters)[Type] : 0;
      // Read before the countdown, so gas that reaches age 0 in this step starts to dissipate in
      // the next one. Age 255 is exempt from the countdown and marks gas without an end.
      const UBOOL bAgedOut = Cell.Age[Slot] == 0;
      if (Cell.Age[Slot] != 255 && Cell.Age[Slot] != 0 && Steps > 0) Cell.Age[Slot] = (BYTE)Max((INT)Cell.Age[Slot] - Steps, 0);
      const UBOOL bOutsideContainer = (Info->TypeFlags & CLOUDTYPEFLAG_Confined) && !Cell.HasFlag(CLOUDCELL_Container);
      if (bAgedOut || bOutsideContainer) {
        // Treating amounts below 1 as 1 makes thin gas vanish in finite time instead of fading for
        // ever. With a rate of 0.5 and a step of 0.1, an amount of 0.2 loses 0.05 a step and is
        // gone after four, while an amount of 2 loses 0.1. The second bound keeps the slot from
        // going below zero.
        const FLOAT Dissipated = Min(Info->DissipationRate * Dt * Max(Cell.Amount[Slot], 1.f),
                                     Cell.Amount[Slot] + Record.Change[Slot]);
        if (Dissipated > 0.f) {
          Record.Change[Slot] -= Dissipated;
          Record.TemperatureMass[Slot] -= Cell.GetTemperature(Slot) * Dissipated;
          Receive(Cell, Record, CLOUDTYPE_ClearAir, Dissipated, 0.f, FVector(), 255);
        }
      }
      if (Steps > 0 && Cell.Temperature[Slot] != 128) {
        // Moves the byte towards 128 without crossing it: with 2 steps and a RelaxStep of 3, 96
        // becomes 102 and 130 becomes 128.
        const INT Relax = Steps * Info->RelaxStep;
        const INT Current = Cell.Temperature[Slot];
        Cell.Temperature[Slot] = (BYTE)(Current > 128 ? Max(Current - Relax, 128) : Min(Current + Relax, 128));
      }
    }
  }

  UBOOL IsFresh(const FGloamCloudCell& _Cell) const {
    const INT Slot = bReaction ? _Cell.FindSlot(Wet) : -1;
    return Slot >= 0 && _Cell.Age[Slot] > FreshAge;
  }

  UBOOL IsWet(const FGloamCloudCell& _Cell) const {
    return bReaction && ((_Cell.Environment | _Cell.Environment2) & CLOUDENV_Water);
  }

  // Converts all dry ice the cell will have, counting gas that already arrived or left in this
  // step. A repeated call finds nothing left and returns, which matters because Step can call this
  // for the same cell from several fresh neighbours. For example, 0.1 dry ice becomes 1.3 wet dry
  // ice with a temperature mass of -1.3.
  void ConvertDryIce(INT _Cell) {
    FGloamCloudCell& Cell = Cells[_Cell];
    FStepRecord& Record = Records[_Cell];
    const INT Slot = bReaction ? Cell.FindSlot(Dry) : -1;
    if (Slot < 0) return;
    const FLOAT Amount = Cell.Amount[Slot] + Record.Change[Slot];
    if (Amount <= 0.f) return;
    Record.Change[Slot] -= Amount;
    Record.TemperatureMass[Slot] -= Cell.GetTemperature(Slot) * Amount;
    Record.bTouched = TRUE;
    Receive(Cell, Record, Wet, WetDryIceYield * Amount, WetDryIceTemperature * WetDryIceYield * Amount, FVector(), WetAge);
  }

  // Gas of _From that rises or sinks (or is blown) into _To along _Dir.
  void BuoyantFlow(INT _From, INT _To, const FVector& _Dir, FLOAT _Vertical, FLOAT _WindTerm) {
    // Links within a layer have no Z component, so they stop here and the wind term acts just on
    // links between layers.
    if (Abs(_Vertical) < MinMove) return;
    FGloamCloudCell& Source = Cells[_From];
    const FLOAT Total = Source.GetTotalAmount();
    if (Total < MinMove) return;
    const FGloamCloudCell& Target = Cells[_To];
    FStepRecord& SourceRecord = Records[_From];
    for (INT Slot = 0; Slot < 2; ++Slot) {
      const FGloamLocalizedCloudType* Info = Settings->GetType(Source.Type[Slot]);
      if (!Info) continue;
      // Confined gas may move freely between container cells but may not leave them for a cell
      // outside.
      if ((Info->TypeFlags & CLOUDTYPEFLAG_Confined) && Source.HasFlag(CLOUDCELL_Container) &&
          !Target.HasFlag(CLOUDCELL_Container)) {
        continue;
      }
      const FLOAT Temperature = Source.GetTemperature(Slot);
      // A positive result means gas moves along _Dir. For an upward link _Vertical is negative, so
      // gas warmer than its neutral temperature rises; for a downward link it is positive and
      // colder gas sinks. With _Vertical -0.08, neutral 0, temperature 1 and no wind, 8 percent of
      // the slot moves.
      FLOAT Flow = ((Info->NeutralTemperature - Temperature) * _Vertical + _WindTerm) * Source.Amount[Slot];
      if (Flow <= 0.f) continue;
      // Small positive flows are raised to a minimum so that they do not crawl, then cut to what
      // the slot still has. That remainder can be zero or less once other neighbours have drawn on
      // it, hence the second test.
      Flow = Min(Max(Flow, MinBuoyantFlow), Source.Amount[Slot] + SourceRecord.Change[Slot]);
      if (Flow <= 0.f) continue;
      SourceRecord.Change[Slot] -= Flow;
      SourceRecord.TemperatureMass[Slot] -= Flow * Temperature;
      const FVector FlowVector = _Dir * (Flow / Total);
      SourceRecord.Flow += FlowVector;
      SourceRecord.bTouched = TRUE;
      Receive(Target, Records[_To], Source.Type[Slot], Flow, Flow * Temperature, FlowVector, Source.Age[Slot]);
    }
  }

  // _Fraction of _From's gas pushed into _To by pressure.
  void Equalise(INT _From, INT _To, FLOAT _Fraction, const FVector& _Dir) {
    FGloamCloudCell& Source = Cells[_From];
    const FLOAT Total = Source.GetTotalAmount();
    if (Total < MinMove) return;
    const FGloamCloudCell& Target = Cells[_To];
    FStepRecord& Record = Records[_From];
    const UBOOL bHeldBack = Source.HasFlag(CLOUDCELL_Container) && !Target.HasFlag(CLOUDCELL_Container);
    const FLOAT Wanted = Total * _Fraction;
    FLOAT Share1 = Min(Wanted, Source.Amount[1] + Record.Change[1]);
    if (bHeldBack && IsConfined(Settings, Source.Type[1])) Share1 = 0.f;
    FLOAT Share0 = Min(Wanted - Share1, Source.Amount[0] + Record.Change[0]);
    if (bHeldBack && IsConfined(Settings, Source.Type[0])) Share0 = 0.f;
    // A slot already overdrawn by earlier transfers would give a negative share, which would pull
    // gas backwards; it is treated as giving nothing.
    const FLOAT Shares[2] = {Max(Share0, 0.f), Max(Share1, 0.f)};
    const FVector FlowVector = _Dir * ((Shares[0] + Shares[1]) / Total);
    for (INT Slot = 0; Slot < 2; ++Slot) {
      Record.Change[Slot] -= Shares[Slot];
      Record.TemperatureMass[Slot] -= Shares[Slot] * Source.GetTemperature(Slot);
    }
    Record.Flow += FlowVector;
    Record.bTouched = TRUE;
    for (INT Slot = 0; Slot < 2; ++Slot) {
      if (Shares[Slot] < MinMove) continue;
      Receive(Target, Records[_To], Source.Type[Slot], Shares[Slot], Shares[Slot] * Source.GetTemperature(Slot),
              FlowVector, Source.Age[Slot]);
    }
  }

  // Handles both directions of one pair, so it must run once per pair and step. _Dir points from
  // _K to _N; the calls for gas leaving _N use the negated direction, vertical term and wind.
  void Exchange(INT _K, INT _N, const FVector& _Dir) {
    const FGloamCloudCell& Cell = Cells[_K];
    const FGloamCloudCell& Neighbour = Cells[_N];
    const FLOAT WindK = Cell.Environment & CLOUDENV_Wind ? (Cell.GetWind() | _Dir) * Dt : 0.f;
    const FLOAT WindN = Neighbour.Environment & CLOUDENV_Wind ? -(Neighbour.GetWind() | _Dir) * Dt : 0.f;
    BuoyantFlow(_K, _N, _Dir, -Dt * _Dir.Z, WindK);
    BuoyantFlow(_N, _K, -_Dir, Dt * _Dir.Z, WindN);
    const FLOAT MassK = Cell.GetTotalAmount(), MassN = Neighbour.GetTotalAmount();
    if (MassK + MassN <= 0.f) return;
    // The difference in mass over the mean mass, times the step. With masses 1.5 and 0.5 and a
    // step of 0.1 this is 0.1, so a tenth of the heavier cell's gas, 0.15, is pushed across. The
    // masses are those before any change in this step, so the order of the pairs does not alter
    // the pressure.
    const FLOAT Pressure = (MassK - MassN) * 2.f / (MassK + MassN) * Dt;
    if (Pressure >= MinMove) Equalise(_K, _N, Pressure, _Dir);
    else if (Pressure <= -MinMove) Equalise(_N, _K, -Pressure, -_Dir);
  }

  // The record's changes in the cell; FALSE when it was dropped.
  UBOOL Apply(INT _Cell) {
    FGloamCloudCell& Cell = Cells[_Cell];
    const FStepRecord& Record = Records[_Cell];
    // A boundary cell takes in gas once at least MinGas of it arrives in one step. Smaller
    // arrivals are discarded, which keeps a cloud from growing cells for traces.
    if (Cell.HasFlag(CLOUDCELL_Empty) && Record.ThirdAmount < MinGas) {
      Cell.Flags |= CLOUDCELL_Settled;
      return FALSE;
    }
    // A cell touched in this step has to prove again, further down, that it is at rest.
    Cell.Flags &= ~CLOUDCELL_Settled;
    for (INT Slot = 0; Slot < 2; ++Slot) {
      const FLOAT Change = Record.Change[Slot];
      if (Change == 0.f) continue;
      const FLOAT Old = Cell.Amount[Slot];
      // A large arrival can make the gas younger, a trickle cannot. With 0.4 in the slot, a net
      // gain of 0.15 takes over a higher incoming age, while 0.05 leaves the age alone.
      if (Change > 0.25f * Old) Cell.Age[Slot] = Max(Cell.Age[Slot], Record.IncomingAge[Slot]);
      const FLOAT New = Old + Change;
      if (New > MinMove) {
        // Average weighted by amount: 1 unit at 0 joined by 0.5 units at 1 gives 0.5 / 1.5, about
        // 0.33.
        Cell.SetTemperature(Slot, (Cell.GetTemperature(Slot) * Old + Record.TemperatureMass[Slot]) / New);
        Cell.Amount[Slot] = New;
      } else {
        Cell.Amount[Slot] = 0.f;
      }
    }
    // Comes after the slot changes, so the newcomer competes with the new amounts, including a
    // slot that has just run empty.
    if (Record.ThirdAmount != 0.f && Record.ThirdType != CLOUDTYPE_None) {
      EnterThirdType(Cell, Record.ThirdAmount, Record.ThirdType, Record.IncomingAge[2],
                     TemperatureByte(Record.TemperatureMass[2] / Record.ThirdAmount));
    }
    // Gas in slot 1 moves down when slot 0 has run out, because the code that asks whether a cell
    // holds gas looks at Type[0] first.
    if (IsCloudTypeOf(Settings, Cell.Type[0]) && Cell.Amount[0] == 0.f) {
      Cell.Type[0] = Cell.Type[1];
      Cell.Amount[0] = Cell.Amount[1];
      Cell.Age[0] = Cell.Age[1];
      Cell.Temperature[0] = Cell.Temperature[1];
      Cell.ClearSlot(1);
      Cell.Flags |= CLOUDCELL_CompositionChanged;
    } else if (IsCloudTypeOf(Settings, Cell.Type[1]) && Cell.Amount[1] == 0.f) {
      Cell.ClearSlot(1);
      Cell.Flags |= CLOUDCELL_CompositionChanged;
    }
    FLOAT Gas = 0.f;
    if (IsCloudTypeOf(Settings, Cell.Type[0])) {
      Gas = Cell.Amount[0] + (IsCloudTypeOf(Settings, Cell.Type[1]) ? Cell.Amount[1] : 0.f);
    }
    // Container cells keep their traces of gas. Other cells fall back to clear air, and the TRUE
    // result lets UpdateStructureAfterStep see whether they are still needed.
    if (!Cell.HasFlag(CLOUDCELL_Container) && Gas < MinGas) {
      Cell.SetEmptyComposition();
      return TRUE;
    }
    const FLOAT Sum = Cell.GetTotalAmount();
    if (Sum < MinMove) {
      Cell.Temperature[0] = Cell.Temperature[1] = 128;
    } else if (Cell.Temperature[0] == 128 && Cell.Temperature[1] == 128 &&
               Abs(1.f - Sum) + Abs(Record.Change[0]) + Abs(Record.Change[1]) + Record.ThirdAmount < SettleTolerance) {
      // A settled cell is at neutral temperature, with a total near 1 and hardly any change. For
      // example, a total of 1.003 with slot changes of 0.002 and -0.002 gives 0.007, under the
      // tolerance. Step still ages such a cell but starts no flow from it, until an unsettled
      // neighbour exchanges gas with it.
      Cell.Flags |= CLOUDCELL_Settled;
    }
    Cell.Offset -= Record.Flow * (Settings->OffsetDrift * OffsetFlowScale);
    return TRUE;
  }

  TArray<FGloamCloudCell>& Cells;
  const UGloamLocalizedCloudParticle* Settings;
  FLOAT Dt;
  TArray<FStepRecord> Records;
  BYTE Wet = CLOUDTYPE_None;
  BYTE Dry = CLOUDTYPE_None;
  UBOOL bReaction = FALSE;
  BYTE WetAge = 1;
  BYTE FreshAge = 1;
};

}  // namespace

// -- Keys and neighbours --------------------------------------------------------------------------

DWORD MakeCloudKey(INT _I, INT _J, INT _K) {
  // Out-of-range coordinates must be refused here, because masking them to ten bits would turn
  // them into the key of a different cell.
  if (_I < CLOUDKEY_MinCoord || _I > CLOUDKEY_MaxCoord || _J < CLOUDKEY_MinCoord || _J > CLOUDKEY_MaxCoord ||
      _K < CLOUDKEY_MinCoord || _K > CLOUDKEY_MaxCoord) {
    return CLOUDKEY_Invalid;
  }
  return ((DWORD)_I & 0x3FF) | (((DWORD)_J & 0x3FF) << 10) | (((DWORD)_K & 0x3FF) << 20);
}

void DecodeCloudKey(DWORD _Key, INT& _OutI, INT& _OutJ, INT& _OutK) {
  _OutI = SignExtend10(_Key);
  _OutJ = SignExtend10(_Key >> 10);
  _OutK = SignExtend10(_Key >> 20);
}

// Six neighbours in the same layer, then three above and three below, all one CellSize away. The
// order is shared with Opposite and with the bits and entries of the neighbour cache, so the
// tables have to change together.
const INT FGloamCloudNeighbours::Offsets[12][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0},
                                                   {-1, 1, 0}, {1, -1, 0}, {0, 0, 1},  {0, -1, 1},
                                                   {1, -1, 1}, {0, 0, -1}, {0, 1, -1}, {-1, 1, -1}};
// Pairs each offset with its negation: 7 is (0, -1, 1) and its opposite, 10, is (0, 1, -1).
const INT FGloamCloudNeighbours::Opposite[12] = {1, 0, 3, 2, 5, 4, 9, 10, 11, 6, 7, 8};

const FVector& FGloamCloudNeighbours::Direction(INT _Index) {
  static const struct FDirections {
    FVector Values[12];
    FDirections() {
      for (INT Index = 0; Index < 12; ++Index) {
        const FVector V = AxisA * (FLOAT)Offsets[Index][0] + AxisB * (FLOAT)Offsets[Index][1] +
                          AxisC * (FLOAT)Offsets[Index][2];
        Values[Index] = V.SafeNormal();
      }
    }
  } Directions;
  return Directions.Values[_Index];
}

void GetLatticeNeighbourOffset(FVector& _OutOffset, INT _Index) {
  const INT* Offset = FGloamCloudNeighbours::Offsets[_Index];
  _OutOffset = AxisA * (FLOAT)Offset[0] + AxisB * (FLOAT)Offset[1] + AxisC * (FLOAT)Offset[2];
}

void GetLatticeNeighbourDirection(FVector& _OutDirection, INT _Index) {
  GetLatticeNeighbourOffset(_OutDirection, _Index);
  if (_OutDirection.SizeSquared() > 1e-8f) _OutDirection = _OutDirection / _OutDirection.Size();
}

// The forward matrix turns lattice coordinates into world offsets and the inverse turns them back.
// A scale of zero has no inverse, so it must not be passed.
void BuildLatticeMatrices(FLOAT _Scale, FMatrix& _OutInverse, FMatrix& _OutForward) {
  _OutForward = FMatrix(AxisA * _Scale, AxisB * _Scale, AxisC * _Scale, FVector(0.f, 0.f, 0.f));
  _OutInverse = _OutForward.Inverse();
}

// Rounds to the nearest integer with halves going up, under the default rounding mode: 1.3 gives
// 3.1, then 3, then 1; 1.6 gives 3.7, then 4, then 2; and -0.6 gives -0.7, then -1, and the shift
// keeps -1.
INT RoundLatticeCoordinate(FLOAT _Value) { return (INT)std::lrint(2.f * _Value + 0.5f) >> 1; }

UBOOL IsLatticeNode(const FMatrix& _Inverse, const FVector& _Point, INT _OutCoords[3]) {
  const FVector C = _Inverse.TransformFVector(_Point);
  const FLOAT Coords[3] = {C.X, C.Y, C.Z};
  // The tolerance grows with the distance from the origin, as the rounding error of the
  // coordinates does: a point 1000 units out may be 0.001 of a cell off. The coordinates are
  // filled in even when the result is FALSE.
  const FLOAT Epsilon = _Point.Size() * 1e-6f;
  UBOOL bNode = TRUE;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    _OutCoords[Axis] = RoundLatticeCoordinate(Coords[Axis]);
    const FLOAT Distance = Abs(Coords[Axis] - (FLOAT)_OutCoords[Axis]);
    // An exact match counts: at the origin the tolerance is zero.
    if (Distance != 0.f && !(Distance < Epsilon)) bNode = FALSE;
  }
  return bNode;
}

void SnapToLattice(const FVector& _Point, FLOAT _Scale, FMatrix& _InOutInverse, FMatrix& _InOutForward,
                   FVector& _OutSnapped, INT _OutCoords[3]) {
  // Both matrices are rebuilt from the scale, so what the caller passed in them is not used.
  BuildLatticeMatrices(_Scale, _InOutInverse, _InOutForward);
  const FVector C = _InOutInverse.TransformFVector(_Point);
  _OutCoords[0] = RoundLatticeCoordinate(C.X);
  _OutCoords[1] = RoundLatticeCoordinate(C.Y);
  _OutCoords[2] = RoundLatticeCoordinate(C.Z);
  _OutSnapped = _InOutForward.TransformFVector(FVector((FLOAT)_OutCoords[0], (FLOAT)_OutCoords[1], (FLOAT)_OutCoords[2]));
  // The origin is set after the snapped point was computed with the untranslated matrix. From here
  // on the matrices are relative to the snapped node, while _OutCoords still count from the
  // world's origin. The inverse has to be taken again to match.
  _InOutForward.SetOrigin(_OutSnapped);
  _InOutInverse = _InOutForward.Inverse();
}

// -- Cells ----------------------------------------------------------------------------------------

void FGloamCloudCell::SetTemperature(INT _Slot, FLOAT _Value) { Temperature[_Slot] = TemperatureByte(_Value); }

// Undoes the packing done in InitCell, giving -8 to 8 per axis. A speed of 4 is stored as 191 and
// comes back as about 3.98.
FVector FGloamCloudCell::GetWind() const {
  return FVector(Wind[0] / 127.5f - 1.f, Wind[1] / 127.5f - 1.f, Wind[2] / 127.5f - 1.f) * 8.f;
}

void FGloamCloudCell::ClearSlot(INT _Slot) {
  Type[_Slot] = CLOUDTYPE_None;
  Amount[_Slot] = 0.f;
  Age[_Slot] = 255;
  Temperature[_Slot] = 128;
}

// Makes the cell a resting boundary cell: one unit of clear air at neutral temperature, the amount
// at which Exchange finds no pressure against a settled cloud. Flags such as container, solid and
// removed are kept.
void FGloamCloudCell::SetEmptyComposition() {
  Type[0] = CLOUDTYPE_ClearAir;
  Amount[0] = 1.f;
  Age[0] = 255;
  Temperature[0] = 128;
  ClearSlot(1);
  ElementMarker = 0;
  Flags = (Flags & ~CLOUDCELL_Drawable) | CLOUDCELL_Empty | CLOUDCELL_Settled;
}

// -- The grid -------------------------------------------------------------------------------------

FGloamCloudGrid::FGloamCloudGrid(const FVector& _Point, FLOAT _CellSize, FLOAT _ProbeSize, UBOOL _bQueryManager)
    : CellSize(_CellSize), ProbeSize(_ProbeSize), bQueryManager(_bQueryManager) {
  // The origin is a point of the one lattice every grid of this spacing shares.
  const FLOAT K = _Point.Z / (CellSize * AxisC.Z);
  const FLOAT J = (_Point.Y / CellSize - AxisC.Y * K) / AxisB.Y;
  const FLOAT I = _Point.X / CellSize - AxisB.X * J;
  OriginI = appFloor(I + 0.5f);
  OriginJ = appFloor(J + 0.5f);
  OriginK = appFloor(K + 0.5f);
  Origin = (AxisA * (FLOAT)OriginI + AxisB * (FLOAT)OriginJ + AxisC * (FLOAT)OriginK) * CellSize;
}

// Gives the key GetKeyAt would give for a grid with this origin and spacing, without needing the
// grid. The arithmetic must stay the same as in WorldToLattice, or the two would name different
// cells near the borders.
DWORD ComputeCloudKey(const FVector& _Origin, FLOAT _CellSize, const FVector& _Point) {
  if (_CellSize <= 0.f) return CLOUDKEY_Invalid;
  const FVector Local = (_Point - _Origin) / _CellSize;
  const FLOAT K = Local.Z / AxisC.Z;
  const FLOAT J = (Local.Y - AxisC.Y * K) / AxisB.Y;
  const FLOAT I = Local.X - AxisB.X * J;
  return MakeCloudKey(appFloor(I + 0.5f), appFloor(J + 0.5f), appFloor(K + 0.5f));
}

void FGloamCloudGrid::WorldToLattice(const FVector& _Point, INT& _OutI, INT& _OutJ, INT& _OutK) const {
  const FVector Local = (_Point - Origin) / CellSize;
  const FLOAT K = Local.Z / AxisC.Z;
  const FLOAT J = (Local.Y - AxisC.Y * K) / AxisB.Y;
  const FLOAT I = Local.X - AxisB.X * J;
  _OutI = appFloor(I + 0.5f);
  _OutJ = appFloor(J + 0.5f);
  _OutK = appFloor(K + 0.5f);
}

FVector FGloamCloudGrid::LatticeToWorld(INT _I, INT _J, INT _K) const {
  return Origin + (AxisA * (FLOAT)_I + AxisB * (FLOAT)_J + AxisC * (FLOAT)_K) * CellSize;
}

DWORD FGloamCloudGrid::GetKeyAt(const FVector& _Point) const {
  INT I, J, K;
  WorldToLattice(_Point, I, J, K);
  return MakeCloudKey(I, J, K);
}

FVector FGloamCloudGrid::GetKeyPosition(DWORD _Key) const {
  INT I, J, K;
  DecodeCloudKey(_Key, I, J, K);
  return LatticeToWorld(I, J, K);
}

// Adds the grid's own origin, which makes the coordinates comparable between grids of equal
// spacing. MergeFrom and the calls to the interaction manager depend on this.
void FGloamCloudGrid::GetAbsoluteCoords(DWORD _Key, INT& _OutI, INT& _OutJ, INT& _OutK) const {
  DecodeCloudKey(_Key, _OutI, _OutJ, _OutK);
  _OutI += OriginI;
  _OutJ += OriginJ;
  _OutK += OriginK;
}

// Binary search, so Cells must stay sorted by unsigned key without duplicates; InsertCells,
// Compact and MergeFrom all preserve that. An invalid key returns INDEX_NONE, which lets callers
// pass the result of MakeCloudKey unchecked.
INT FGloamCloudGrid::FindCell(DWORD _Key) const {
  if (!IsValidCloudKey(_Key)) return INDEX_NONE;
  INT Low = 0, High = Cells.Num() - 1;
  while (Low <= High) {
    const INT Mid = (Low + High) / 2;
    const DWORD Key = Cells[Mid].Key;
    if (Key == _Key) return Mid;
    if (Key < _Key) Low = Mid + 1;
    else High = Mid - 1;
  }
  return INDEX_NONE;
}

void FGloamCloudGrid::BuildNeighbourCache() {
  const INT Count = Cells.Num();
  NeighbourCache.Empty(Count * 13);
  // Thirteen integers per cell: a mask of the neighbours already looked up, then their twelve
  // indices. Zeroed masks mean nothing is known yet, which is a valid state if the function
  // returns early below.
  NeighbourCache.AddZeroed(Count * 13);
  if (Count == 0) return;
  // Every neighbour at once through a dense index of the cells' box of lattice coordinates, when
  // that box is not much larger than the cells; else each is looked up when first asked.
  INT Lo[3] = {INT_MAX, INT_MAX, INT_MAX}, Hi[3] = {INT_MIN, INT_MIN, INT_MIN};
  for (const FGloamCloudCell& Cell : Cells) {
    INT C[3];
    DecodeCloudKey(Cell.Key, C[0], C[1], C[2]);
    for (INT Axis = 0; Axis < 3; ++Axis) {
      Lo[Axis] = Min(Lo[Axis], C[Axis]);
      Hi[Axis] = Max(Hi[Axis], C[Axis]);
    }
  }
  const SQWORD Size[3] = {Hi[0] - Lo[0] + 3, Hi[1] - Lo[1] + 3, Hi[2] - Lo[2] + 3};
  const SQWORD Volume = Size[0] * Size[1] * Size[2];
  // The index may take 65536 entries, or 8 per cell if that is more, up to 16777216. Cells
  // spanning 30 coordinates on each axis need 32 * 32 * 32 = 32768 entries and pass even when
  // there are few of them.
  if (Volume > Max<SQWORD>(8 * (SQWORD)Count, 1 << 16) || Volume > (1 << 24)) return;
  // One cell of margin on every side, so that neighbours never fall outside the index.
  mDenseIndex.Init(INDEX_NONE, (INT)Volume);
  auto Slot = [&](INT _I, INT _J, INT _K) {
    return ((SQWORD)(_K - Lo[2] + 1) * Size[1] + (_J - Lo[1] + 1)) * Size[0] + (_I - Lo[0] + 1);
  };
  INT Coords[3];
  for (INT Index = 0; Index < Count; ++Index) {
    DecodeCloudKey(Cells[Index].Key, Coords[0], Coords[1], Coords[2]);
    mDenseIndex[(INT)Slot(Coords[0], Coords[1], Coords[2])] = Index;
  }
  for (INT Index = 0; Index < Count; ++Index) {
    DecodeCloudKey(Cells[Index].Key, Coords[0], Coords[1], Coords[2]);
    INT* Entry = &NeighbourCache[Index * 13];
    // All twelve bits set, so GetNeighbour never searches for this cell; a missing neighbour is
    // remembered as INDEX_NONE.
    Entry[0] = 0xFFF;
    for (INT Neighbour = 0; Neighbour < 12; ++Neighbour) {
      const INT* Offset = FGloamCloudNeighbours::Offsets[Neighbour];
      const INT I = Coords[0] + Offset[0], J = Coords[1] + Offset[1], K = Coords[2] + Offset[2];
      // A neighbour past the key range has no cell, whatever the index says.
      Entry[1 + Neighbour] = IsValidCloudKey(MakeCloudKey(I, J, K)) ? mDenseIndex[(INT)Slot(I, J, K)] : INDEX_NONE;
    }
  }
}

INT FGloamCloudGrid::GetNeighbour(INT _Cell, INT _Neighbour) {
  auto Look = [&]() {
    INT I, J, K;
    DecodeCloudKey(Cells[_Cell].Key, I, J, K);
    const INT* Offset = FGloamCloudNeighbours::Offsets[_Neighbour];
    return FindCell(MakeCloudKey(I + Offset[0], J + Offset[1], K + Offset[2]));
  };
  if (!bUseNeighbourCache || Cells.Num() == 0) return Look();
  // The size test catches a cache that was dropped or never built. It cannot see a reordering that
  // keeps the number of cells, so code that moves cells must also drop the cache.
  if (NeighbourCache.Num() != Cells.Num() * 13) BuildNeighbourCache();
  INT* Entry = &NeighbourCache[_Cell * 13];
  const INT Bit = 1 << _Neighbour;
  if (!(Entry[0] & Bit)) {
    Entry[1 + _Neighbour] = Look();
    Entry[0] |= Bit;
  }
  return Entry[1 + _Neighbour];
}

void FGloamCloudGrid::InitCell(FGloamCloudCell& _Cell, DWORD _Key, const UGloamLocalizedCloudParticle* _Settings) const {
  _Cell = FGloamCloudCell();
  _Cell.Key = _Key;
  _Cell.Position = GetKeyPosition(_Key);
  // The sprite's scatter only dresses the cloud: its own stream keeps the game's sequence alone.
  const INT R = AmbientRand();
  _Cell.Offset = FVector((R & 31) / 31.f, ((R >> 5) & 31) / 31.f, ((R >> 10) & 31) / 31.f);
  UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  const UBOOL bServed = bQueryManager && GIsGame && Manager;
  UBOOL bCached = FALSE;
  if (bServed) {
    INT I, J, K;
    GetAbsoluteCoords(_Key, I, J, K);
    // When the manager answers with a stored environment, the query of the world below is skipped.
    bCached = Manager->SetCellExtra(I, J, K, _Cell.Environment, _Cell.Environment2, _Cell.Mask);
  }
  // The wind volumes' effect and their velocity; the cells drift with the velocity.
  FVector WindPair[2];
  const FVector& Wind = WindPair[1];
  UBOOL bWind = FALSE;
  if (!bCached) {
    const FLOAT Extent = bServed ? ManagerProbeExtent : CellSize * 0.5f;
    const FLOAT Radius = bServed ? ManagerProbeRadius : ProbeSize * 0.5f;
    _Cell.Environment = UGloamElementInteractionManager::QueryEnvironment(_Cell.Position, WindPair, bServed, Extent, Radius);
    bWind = (_Cell.Environment & CLOUDENV_Wind) != 0;
  }
  if (_Cell.Environment & CLOUDENV_Solid) {
    _Cell.Flags |= CLOUDCELL_Solid;
  } else {
    const FVector V = bWind ? Wind / 8.f
                            : FVector(((R & 31) - 15) / 16.f, (((R >> 5) & 31) - 15) / 16.f,
                                      (((R >> 10) & 31) - 15) / 16.f);
    // Maps -1 to 1 onto a byte around 128; GetWind reverses it and multiplies by 8. Exchange reads
    // the result just for cells whose environment has the wind bit.
    _Cell.Wind[0] = (BYTE)Clamp(appTrunc(V.X * 127.5f + 128.f), 0, 255);
    _Cell.Wind[1] = (BYTE)Clamp(appTrunc(V.Y * 127.5f + 128.f), 0, 255);
    _Cell.Wind[2] = (BYTE)Clamp(appTrunc(V.Z * 127.5f + 128.f), 0, 255);
  }
  (void)_Settings;
  // Depends on the position alone, so a cell that is removed and created again at the same place
  // gets the same noise.
  const FLOAT Noise = appPerlinNoise3D(Abs(_Cell.Position.X), Abs(_Cell.Position.Y), Abs(_Cell.Position.Z));
  _Cell.Noise = (BYTE)Clamp(appTrunc((Noise + 0.5f) * 255.f), 0, 255);
}

namespace {
// The structure changes' scratch lists, kept per thread from change to change: gas spreading into
// new cells changes the grid most frames.
TArray<DWORD>& CloudKeyStore() {
  thread_local TArray<DWORD> Store;
  return Store;
}
TArray<FGloamCloudCell>& CloudCellStore() {
  thread_local TArray<FGloamCloudCell> Store;
  return Store;
}
}  // namespace

// Accepts keys in any order, with duplicates, invalid keys and keys that already have a cell, and
// sorts the caller's list in place. It can reallocate and shift Cells, so references and indices
// into them are stale afterwards.
void FGloamCloudGrid::InsertCells(TArray<DWORD>& _Keys, const UGloamLocalizedCloudParticle* _Settings) {
  if (_Keys.Num() > 1) std::qsort(_Keys.GetData(), (size_t)_Keys.Num(), sizeof(DWORD), CompareUnsignedKeys);
  TLentArray<FGloamCloudCell> Lent(CloudCellStore());
  TArray<FGloamCloudCell>& New = *Lent;
  for (INT Index = 0; Index < _Keys.Num(); ++Index) {
    const DWORD Key = _Keys[Index];
    if (!IsValidCloudKey(Key) || (Index > 0 && _Keys[Index - 1] == Key) || FindCell(Key) != INDEX_NONE) continue;
    FGloamCloudCell Cell;
    InitCell(Cell, Key, _Settings);
    New.AddItem(Cell);
  }
  if (New.Num() == 0) return;
  // Merged into the sorted list from the back.
  INT Read = Cells.Num() - 1;
  INT From = New.Num() - 1;
  // The array grows first and is filled from the end, so an old cell is moved before its place is
  // overwritten. With keys 2, 5, 9 and a new 4, the writes are 9, 5, 4, and 2 is already in place
  // when the new cells run out.
  Cells.AddZeroed(New.Num());
  for (INT Write = Cells.Num() - 1; From >= 0; --Write) {
    if (Read >= 0 && Cells[Read].Key > New[From].Key) Cells[Write] = Cells[Read--];
    else Cells[Write] = New[From--];
  }
  DropNeighbourCache();
  ++StructureCounter;
}

// Closes the gaps left by cells marked as removed and keeps the order of the rest, so the key
// search still works. Indices held from before are stale.
void FGloamCloudGrid::Compact() {
  INT Write = 0;
  for (INT Read = 0; Read < Cells.Num(); ++Read) {
    if (Cells[Read].HasFlag(CLOUDCELL_Removed)) continue;
    if (Write != Read) Cells[Write] = Cells[Read];
    ++Write;
  }
  if (Write != Cells.Num()) Cells.Remove(Write, Cells.Num() - Write);
  DropNeighbourCache();
  ++StructureCounter;
}

// Appends without checking the list, so cells that share a missing neighbour add its key twice;
// InsertCells filters that out.
void FGloamCloudGrid::AddMissingNeighbourKeys(INT _Cell, TArray<DWORD>& _OutKeys) {
  INT I, J, K;
  DecodeCloudKey(Cells[_Cell].Key, I, J, K);
  for (INT Neighbour = 0; Neighbour < 12; ++Neighbour) {
    const INT* Offset = FGloamCloudNeighbours::Offsets[Neighbour];
    const DWORD Key = MakeCloudKey(I + Offset[0], J + Offset[1], K + Offset[2]);
    if (IsValidCloudKey(Key) && FindCell(Key) == INDEX_NONE) _OutKeys.AddItem(Key);
  }
}

// Returns 0 when the point is outside the key range or in a solid cell, otherwise 1, also when
// there was too little gas to need a cell.
INT FGloamCloudGrid::AddGas(const FVector& _Point, BYTE _Type, FLOAT _Amount, FLOAT _Temperature, FLOAT _Lifetime,
                            const UGloamLocalizedCloudParticle* _Settings) {
  const FGloamLocalizedCloudType* Info = _Settings ? _Settings->GetType(_Type) : nullptr;
  // A negative lifetime means gas that does not age. Any other is kept within 1 to 254, clear of 0
  // (expired) and 255 (endless): 10 seconds at an AgeRate of 4 give 40.
  const BYTE Age = _Lifetime < 0.f || !Info ? 255 : (BYTE)Clamp(appTrunc(_Lifetime * Info->AgeRate), 1, 254);
  const DWORD Key = GetKeyAt(_Point);
  if (!IsValidCloudKey(Key)) return 0;
  INT Cell = FindCell(Key);
  if (Cell == INDEX_NONE) {
    if (_Type == CLOUDTYPE_ClearAir || _Amount < TinyAmount) return 1;
    // The key list is borrowed for this block alone, since AddGasToCell borrows the same store
    // afterwards.
    TLentArray<DWORD> Keys(CloudKeyStore());
    Keys->AddItem(Key);
    InsertCells(*Keys, _Settings);
    Cell = FindCell(Key);
  }
  // Read before the gas is added, because AddGasToCell may insert cells and leave this index
  // pointing at another one.
  const UBOOL bSolid = Cells[Cell].HasFlag(CLOUDCELL_Solid);
  AddGasToCell(Cell, _Amount, _Temperature, _Type, Age, _Settings);
  return bSolid ? 0 : 1;
}

void FGloamCloudGrid::AddGasToCell(INT _Cell, FLOAT _Amount, FLOAT _Temperature, BYTE _Type, BYTE _Age,
                                   const UGloamLocalizedCloudParticle* _Settings) {
  FGloamCloudCell& Cell = Cells[_Cell];
  if (Cell.HasFlag(CLOUDCELL_Solid) || (Cell.HasFlag(CLOUDCELL_Empty) && _Type == CLOUDTYPE_ClearAir)) return;
  const INT Slot = Cell.FindSlot(_Type);
  // A negligible amount still refreshes the age of gas already there, so a source can keep its
  // cloud alive without adding to it.
  if (_Amount <= TinyAmount) {
    if (Slot >= 0) Cell.Age[Slot] = _Age;
    Cell.Flags &= ~CLOUDCELL_Settled;
    return;
  }
  if (Slot >= 0) {
    const FLOAT Total = Cell.Amount[Slot] + _Amount;
    Cell.SetTemperature(Slot, (Cell.GetTemperature(Slot) * Cell.Amount[Slot] + _Temperature * _Amount) / Total);
    Cell.Amount[Slot] = Total;
    Cell.Age[Slot] = _Age;
  } else {
    // Here the competition with the two slots is settled at once instead of through a step record;
    // gas weaker than both slots is lost.
    EnterThirdType(Cell, _Amount, _Type, _Age, TemperatureByte(_Temperature));
  }
  Cell.Flags &= ~CLOUDCELL_Settled;
  ++ChangeCounter;
  if (!Cell.HasFlag(CLOUDCELL_Empty)) return;
  // Leaving the empty state creates the duty to have a cell at every neighbouring key in range,
  // since Step can pass gas just to cells that exist.
  Cell.Flags &= ~CLOUDCELL_Empty;
  // The cell needs its boundary now; inserting moves the cells, so it comes last.
  TLentArray<DWORD> Keys(CloudKeyStore());
  AddMissingNeighbourKeys(_Cell, *Keys);
  InsertCells(*Keys, _Settings);
}

// The first loop fills the records and the second applies them, so exchanges are computed from the
// amounts at the start of the step. No cell is added or removed until both have finished.
void FGloamCloudGrid::Step(const FGloamCloudStepParams& _Params) {
  if (!_Params.Settings || Cells.Num() == 0) return;
  FCloudStep Work(*this, _Params);
  for (INT Index = 0; Index < Cells.Num(); ++Index) {
    FGloamCloudCell& Cell = Cells[Index];
    if (Cell.HasFlag(CLOUDCELL_Solid) || Cell.HasFlag(CLOUDCELL_Empty)) continue;
    Work.Age(Index, _Params.AgeCounters);
    // Settled cells still age, and so does gas whose flow is suppressed for this step.
    if (Cell.HasFlag(CLOUDCELL_Settled) || _Params.bSuppressFlow) continue;
    const UBOOL bFresh = Work.IsFresh(Cell);
    if (bFresh || Work.IsWet(Cell)) Work.ConvertDryIce(Index);
    for (INT Neighbour = 0; Neighbour < 12; ++Neighbour) {
      const INT Other = GetNeighbour(Index, Neighbour);
      if (Other == INDEX_NONE || Cells[Other].HasFlag(CLOUDCELL_Solid)) continue;
      // Fresh wet dry ice sets off the dry ice around it, so the reaction spreads from cell to
      // cell over successive steps. Water converts just the cell it is in.
      if (bFresh) Work.ConvertDryIce(Other);
      // Makes sure a pair is exchanged once. Two active cells are handled by the one with the
      // lower index; a settled or empty neighbour starts no exchange itself, so the active cell
      // handles that pair whatever the order.
      if (Cells[Other].HasFlag(CLOUDCELL_Settled) || Cells[Other].HasFlag(CLOUDCELL_Empty) || Other > Index) {
        Work.Exchange(Index, Other, FGloamCloudNeighbours::Direction(Neighbour));
      }
    }
  }
  UBOOL bApplied = FALSE;
  for (INT Index = 0; Index < Cells.Num(); ++Index) {
    FGloamCloudCell& Cell = Cells[Index];
    if (Work.Records[Index].bTouched) {
      bApplied |= Work.Apply(Index);
    } else if (Cell.Temperature[0] == 128 && Cell.Temperature[1] == 128) {
      // Nothing came or went and no warmth or cold is left to drive a flow, so the cell can rest.
      // One that is still warm or cold stays awake.
      Cell.Flags |= CLOUDCELL_Settled;
    }
  }
  if (!bApplied) return;
  UpdateStructureAfterStep(_Params.Settings);
  ++ChangeCounter;
}

// Restores the rule that gas and container cells are surrounded by cells and that boundary cells
// touching neither are dropped. Removals are just marked and new keys just collected inside the
// loop, because the neighbour indices must stay valid until it ends.
void FGloamCloudGrid::UpdateStructureAfterStep(const UGloamLocalizedCloudParticle* _Settings) {
  UBOOL bRemoved = FALSE;
  TLentArray<DWORD> LentKeys(CloudKeyStore());
  TArray<DWORD>& NewKeys = *LentKeys;
  for (INT Index = 0; Index < Cells.Num(); ++Index) {
    FGloamCloudCell& Cell = Cells[Index];
    if (!Cell.HasFlag(CLOUDCELL_Container) && !IsCloudTypeOf(_Settings, Cell.Type[0])) {
      if (!Cell.HasFlag(CLOUDCELL_Empty)) Cell.SetEmptyComposition();
      UBOOL bTouchesGas = FALSE;
      for (INT Neighbour = 0; Neighbour < 12 && !bTouchesGas; ++Neighbour) {
        const INT Other = GetNeighbour(Index, Neighbour);
        bTouchesGas = Other != INDEX_NONE &&
                      (IsCloudTypeOf(_Settings, Cells[Other].Type[0]) || Cells[Other].HasFlag(CLOUDCELL_Container));
      }
      if (!bTouchesGas) {
        Cell.Flags |= CLOUDCELL_Removed;
        bRemoved = TRUE;
      }
    } else if (Cell.HasFlag(CLOUDCELL_Empty) && IsCloudTypeOf(_Settings, Cell.Type[0])) {
      // Apply leaves the empty flag on a boundary cell that took in gas. The flag together with a
      // cloud type is how such new gas cells are recognised here.
      Cell.Flags &= ~CLOUDCELL_Empty;
      AddMissingNeighbourKeys(Index, NewKeys);
    }
  }
  if (bRemoved) {
    // Tells the manager that the removed cells no longer carry any element, by passing a mask of
    // 0. This must come before Compact, which erases the marked cells; the two returned values are
    // not used.
    UGloamElementInteractionManager* Manager = bQueryManager && GIsGame ? UGloamElementInteractionManager::GetCurrent() : nullptr;
    for (INT Index = 0; Manager && Index < Cells.Num(); ++Index) {
      const FGloamCloudCell& Cell = Cells[Index];
      if (!Cell.HasFlag(CLOUDCELL_Removed) || Cell.Environment2 == 0) continue;
      INT I, J, K;
      GetAbsoluteCoords(Cell.Key, I, J, K);
      DWORD Environment, Element;
      Manager->SetCellExtra(I, J, K, Environment, Element, 0);
    }
    Compact();
  }
  // A removed cell has no gas beside it and a requested one does, so the two sets cannot overlap
  // and nothing is removed only to be created again.
  InsertCells(NewKeys, _Settings);
  if (bUseNeighbourCache && NeighbourCache.Num() != Cells.Num() * 13) BuildNeighbourCache();
}

void FGloamCloudGrid::RefreshElementMasks(const UGloamLocalizedCloudParticle* _Settings) {
  UGloamElementInteractionManager* Manager = bQueryManager && GIsGame ? UGloamElementInteractionManager::GetCurrent() : nullptr;
  for (FGloamCloudCell& Cell : Cells) {
    const UBOOL bSolid = Cell.HasFlag(CLOUDCELL_Solid);
    if (!bSolid && !Cell.HasFlag(CLOUDCELL_Empty)) Cell.Flags |= CLOUDCELL_Drawable;
    else Cell.Flags &= ~CLOUDCELL_Drawable;
    Cell.Fade = bSolid ? 0 : 255;
    // Masks are recomputed just for cells whose composition was flagged. Solid cells are passed
    // over before the flag is cleared, so theirs stays set.
    if (bSolid || !Cell.HasFlag(CLOUDCELL_CompositionChanged)) continue;
    Cell.Flags &= ~CLOUDCELL_CompositionChanged;
    const DWORD Mask = CLOUDMASK_Cell | ElementMaskOf(_Settings, Cell.Type[0]) | ElementMaskOf(_Settings, Cell.Type[1]);
    if (Mask == Cell.Mask) continue;
    Cell.Mask = Mask;
    Cell.ElementMarker = (Mask & CLOUDELEMENT_Marker) ? 255 : 0;
    // The manager hears of a cell when its mask really changed and the cell has a non-zero
    // Environment2.
    if (Manager && Cell.Environment2 != 0) {
      INT I, J, K;
      GetAbsoluteCoords(Cell.Key, I, J, K);
      DWORD Environment, Element;
      Manager->SetCellExtra(I, J, K, Environment, Element, Mask);
    }
  }
}

// -- Clusters and islands -------------------------------------------------------------------------

void FGloamCloudGrid::RebuildClusters(const UGloamLocalizedCloudParticle* _Settings) {
  Clusters.Empty();
  for (FGloamCloudCell& Cell : Cells) Cell.Cluster = CLOUD_NoCluster;
  const FLOAT Margin = _Settings && _Settings->LevelsOfDetail.Num() > 0 ? 0.01f * _Settings->LevelsOfDetail(0).SpriteSize : 0.f;
  TArray<INT> Stack;
  for (INT Seed = 0; Seed < Cells.Num() && Clusters.Num() < CLOUD_MaxClusters; ++Seed) {
    const FGloamCloudCell& SeedCell = Cells[Seed];
    if (SeedCell.HasFlag(CLOUDCELL_Solid) || SeedCell.HasFlag(CLOUDCELL_Empty) || SeedCell.Cluster != CLOUD_NoCluster) continue;
    const BYTE Label = (BYTE)Clusters.Num();
    FGloamCloudCluster Cluster;
    Cells[Seed].Cluster = Label;
    Stack.Empty();
    Stack.AddItem(Seed);
    while (Stack.Num() > 0) {
      const INT Current = Stack.Pop();
      const FGloamCloudCell& Cell = Cells[Current];
      Cluster.Box += Cell.Position;
      Cluster.Amount += Cell.Amount[0] + (_Settings && _Settings->IsCloudType(Cell.Type[1]) ? Cell.Amount[1] : 0.f);
      for (INT Neighbour = 0; Neighbour < 12; ++Neighbour) {
        const INT Other = GetNeighbour(Current, Neighbour);
        if (Other == INDEX_NONE || Cells[Other].Cluster == Label) continue;
        FGloamCloudCell& Reached = Cells[Other];
        // Labelled when reached, not when taken from the stack, so a gas cell is pushed once. A
        // boundary cell between two clusters ends up with the label of the later one.
        Reached.Cluster = Label;
        // A boundary cell widens every cluster that reaches it (so clusters one cell apart
        // overlap), but is not expanded.
        if (Reached.HasFlag(CLOUDCELL_Solid) || Reached.HasFlag(CLOUDCELL_Empty)) Cluster.Box += Reached.Position;
        else Stack.AddItem(Other);
      }
    }
    Cluster.Box = Cluster.Box.ExpandBy(Margin);
    Clusters.AddItem(Cluster);
  }
  LabelIslands();
}

// Groups clusters whose boxes overlap, directly or through others: if A overlaps B and B overlaps
// C, all three form one island even when A and C are apart.
void FGloamCloudGrid::LabelIslands() {
  NumIslands = 0;
  if (Clusters.Num() == 0) {
    // No gas is left: the component empties and its cloud recycles it.
    Cells.Empty();
    DropNeighbourCache();
    ++StructureCounter;
    return;
  }
  for (FGloamCloudCluster& Cluster : Clusters) Cluster.Island = -1;
  TArray<INT> Queue;
  for (INT First = 0; First < Clusters.Num(); ++First) {
    if (Clusters[First].Island != -1) continue;
    const INT Island = NumIslands++;
    Clusters[First].Island = Island;
    Queue.Empty();
    Queue.AddItem(First);
    for (INT Head = 0; Head < Queue.Num(); ++Head) {
      const FBox& Box = Clusters[Queue[Head]].Box;
      for (INT Other = 0; Other < Clusters.Num(); ++Other) {
        if (Clusters[Other].Island != -1 || !Box.Intersect(Clusters[Other].Box)) continue;
        Clusters[Other].Island = Island;
        Queue.AddItem(Other);
      }
    }
  }
}

// Moves island 1 into _Other. Keys are copied unchanged and cells appended in order, so _Other
// must have the same origin and cell size and hold no cells yet.
void FGloamCloudGrid::MoveIslandTo(FGloamCloudGrid& _Other) {
  // New numbers: island 1's clusters in order in the other grid, the rest closing up here.
  TArray<INT> NewIndex;
  TArray<FGloamCloudCluster> Kept;
  _Other.Clusters.Empty();
  for (const FGloamCloudCluster& Cluster : Clusters) {
    if (Cluster.Island == 1) {
      // NewIndex translates old cluster numbers. Clusters on islands 0, 1, 0, 2 get the numbers 0,
      // 0, 1, 2, the second of them in the other grid, and the last one's island becomes 1.
      NewIndex.AddItem(_Other.Clusters.Num());
      FGloamCloudCluster Moved = Cluster;
      Moved.Island = 0;
      _Other.Clusters.AddItem(Moved);
    } else {
      NewIndex.AddItem(Kept.Num());
      FGloamCloudCluster Stays = Cluster;
      if (Stays.Island > 1) --Stays.Island;
      Kept.AddItem(Stays);
    }
  }
  for (FGloamCloudCell& Cell : Cells) {
    if (Cell.Cluster == CLOUD_NoCluster || !Clusters.IsValidIndex(Cell.Cluster)) continue;
    // Has to be read before the next line overwrites the cell's cluster number. A boundary cell
    // shared by two clusters is safe to move with its label, because both boxes contain it and so
    // both clusters are on the same island.
    const UBOOL bMoves = Clusters[Cell.Cluster].Island == 1;
    Cell.Cluster = (BYTE)NewIndex[Cell.Cluster];
    if (!bMoves) continue;
    _Other.Cells.AddItem(Cell);
    // The copy is taken before the original is marked, and its flag is cleared as well, in case
    // the cell was already marked.
    _Other.Cells.Last().Flags &= ~CLOUDCELL_Removed;
    Cell.Flags |= CLOUDCELL_Removed;
  }
  // Replaced after the loop, which still looks clusters up by their old numbers.
  Clusters = Kept;
  --NumIslands;
  _Other.NumIslands = 1;
  Compact();
  _Other.DropNeighbourCache();
  ++ChangeCounter;
  ++_Other.ChangeCounter;
}

// Copies the other grid's cells and clusters into this one and leaves the other untouched. Both
// grids need the same cell size, as absolute coordinates are what lines them up. Island numbers
// are copied as they are and become meaningful again after LabelIslands.
void FGloamCloudGrid::MergeFrom(const FGloamCloudGrid& _Other) {
  const INT Offset = Clusters.Num();
  for (const FGloamCloudCluster& Cluster : _Other.Clusters) {
    if (Clusters.Num() < CLOUD_MaxClusters) Clusters.AddItem(Cluster);
  }
  TArray<FGloamCloudCell> Incoming;
  for (const FGloamCloudCell& Cell : _Other.Cells) {
    INT I, J, K;
    _Other.GetAbsoluteCoords(Cell.Key, I, J, K);
    // Cells this grid's keys cannot reach are dropped rather than folded onto others.
    const DWORD Key = MakeCloudKey(I - OriginI, J - OriginJ, K - OriginK);
    if (!IsValidCloudKey(Key)) continue;
    Incoming.AddItem(Cell);
    Incoming.Last().Key = Key;
    BYTE& Cluster = Incoming.Last().Cluster;
    // The incoming clusters were appended after the existing ones, so with three clusters here,
    // cluster 2 becomes 5. Numbers past the limit have no entry in Clusters and become unassigned.
    Cluster = Cluster == CLOUD_NoCluster || Cluster + Offset >= CLOUD_MaxClusters ? CLOUD_NoCluster : (BYTE)(Cluster + Offset);
  }
  // One grid's keys are unique: no order among equals to keep.
  if (Incoming.Num() > 1) std::qsort(Incoming.GetData(), (size_t)Incoming.Num(), sizeof(FGloamCloudCell), CompareCloudParticleCellKeys);
  TArray<FGloamCloudCell> Merged;
  Merged.Empty(Cells.Num() + Incoming.Num());
  INT Mine = 0, Theirs = 0;
  while (Mine < Cells.Num() || Theirs < Incoming.Num()) {
    if (Theirs >= Incoming.Num() || (Mine < Cells.Num() && Cells[Mine].Key < Incoming[Theirs].Key)) {
      Merged.AddItem(Cells[Mine++]);
    } else if (Mine >= Cells.Num() || Incoming[Theirs].Key < Cells[Mine].Key) {
      Merged.AddItem(Incoming[Theirs++]);
    } else {
      // Both grids have this cell. The one here is the base and keeps its position and offset; if
      // both hold gas, the amounts here stay and the other's are not added.
      FGloamCloudCell Cell = Cells[Mine++];
      const FGloamCloudCell& Other = Incoming[Theirs++];
      // A boundary cell here that holds the other's gas there keeps the gas.
      if (Cell.HasFlag(CLOUDCELL_Empty) && !Other.HasFlag(CLOUDCELL_Empty) && !Cell.HasFlag(CLOUDCELL_Solid)) {
        for (INT Slot = 0; Slot < 2; ++Slot) {
          Cell.Type[Slot] = Other.Type[Slot];
          Cell.Amount[Slot] = Other.Amount[Slot];
          Cell.Age[Slot] = Other.Age[Slot];
          Cell.Temperature[Slot] = Other.Temperature[Slot];
        }
        Cell.Flags &= ~CLOUDCELL_Settled;
      }
      // A mask that gains elements is flagged, so that RefreshElementMasks works it out again from
      // the gas types.
      if ((Cell.Mask | Other.Mask) != Cell.Mask) Cell.Flags |= CLOUDCELL_CompositionChanged;
      Cell.Mask |= Other.Mask;
      // The merged cell stays a boundary cell only if it was one in both grids.
      if (!(Cell.HasFlag(CLOUDCELL_Empty) && Other.HasFlag(CLOUDCELL_Empty))) Cell.Flags &= ~CLOUDCELL_Empty;
      Cell.Flags |= Other.Flags & CLOUDCELL_Container;
      Merged.AddItem(Cell);
    }
  }
  Cells = Merged;
  DropNeighbourCache();
  ++StructureCounter;
  ++ChangeCounter;
}
