#include "Navigation/AjudstedStart_PathRefinerControl.h"

#include <cmath>

#include "KyBot.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamKynapseModifier_PathRefinerControl_AdjustStart) { CONFIG(Engine); }

namespace {

Ky::Object* MakeAdjustedStartControl() { return new AdjustedStart_PathRefinerControl(); }

// The fallback's candidates are this far apart along their segment (0.1 world units).
constexpr float FallbackStep = 0.001f;

// Where the segments cross seen from above, the height taken on [_B0, _B1]; parallel segments
// have no single crossing.
bool CrossSegments(const Ky::Vec3& _A0, const Ky::Vec3& _A1, const Ky::Vec3& _B0, const Ky::Vec3& _B1, Ky::Vec3& _Out) {
  const float AX = _A1.X - _A0.X, AY = _A1.Y - _A0.Y;
  const float BX = _B1.X - _B0.X, BY = _B1.Y - _B0.Y;
  const float Denominator = AX * BY - AY * BX;
  if (std::fabs(Denominator) <= 1e-12f) return false;
  const float OX = _B0.X - _A0.X, OY = _B0.Y - _A0.Y;
  const float T = (OX * BY - OY * BX) / Denominator;
  const float U = (OX * AY - OY * AX) / Denominator;
  if (T < 0.f || T > 1.f || U < 0.f || U > 1.f) return false;
  _Out = _B0 + (_B1 - _B0) * U;
  return true;
}

}  // namespace

const Ky::ClassInfo* AdjustedStart_PathRefinerControl::StaticClass() {
  static const Ky::ClassInfo* const Info = Ky::PathRefinerControls::Register(ControlName, &MakeAdjustedStartControl);
  return Info;
}

const Ky::ClassInfo* AdjustedStart_PathRefinerControl::GetClass() const { return StaticClass(); }

void RegisterAdjustedStartPathRefinerControl() { AdjustedStart_PathRefinerControl::StaticClass(); }

void AdjustedStart_PathRefinerControl::RefinePath(Ky::Bot& _Bot, Ky::Path& _Path) {
  const Ky::Brain* Mind = _Bot.GetBrain();
  // A bot in the middle of a path-object crossing, or one whose brain cannot tell a straight move,
  // keeps the path as found.
  if ((RefinerLevel & EnableAdjustStart) && Mind && !Mind->GetPathObjectUse() && Mind->GetModifier(Ky::ModifierRole::CanGo))
    AdjustStart(_Bot, _Path);
  Ky::PathRefiner::RefinePath(_Bot, _Path);
}

bool AdjustedStart_PathRefinerControl::AdjustStart(Ky::Bot& _Bot, Ky::Path& _Path) const {
  const std::vector<Ky::Vec3>& Nodes = _Path.Nodes;
  const int Count = int(Nodes.size());
  if (Count < 2) return false;
  const Ky::Body& Own = _Bot.GetBody();
  const Ky::Vec3 Position = Own.Position;
  const Ky::Vec3 Ahead = Position + Own.Front * LookAhead;
  const Ky::Vec3 Start = Nodes[0];

  // The walk along the points the path's start sees straight; the first edge after one of them
  // that the bot's facing line crosses gives the new start. Path-object ends are never starts.
  int Stop = -1;
  bool bFallback = false;
  for (int Index = 1; Index < Count; ++Index) {
    if (Ky::IsPathObjectNode(_Path, Index)) {
      Stop = Index;
      break;
    }
    if (!Ky::CanGoStraight(_Bot, Start, Nodes[std::size_t(Index)])) {
      Stop = Index;
      bFallback = true;
      break;
    }
    const int Next = Index + 1;
    if (Next >= Count || Nodes[std::size_t(Next)] == Nodes[std::size_t(Index)] || Ky::IsPathObjectNode(_Path, Next)) continue;
    Ky::Vec3 Crossing;
    if (CrossSegments(Position, Ahead, Nodes[std::size_t(Index)], Nodes[std::size_t(Next)], Crossing) &&
        Ky::CanGoStraight(_Bot, Position, Crossing)) {
      Ky::RestartPath(_Path, Next, Crossing);
      return true;
    }
  }
  if (!bFallback) return false;

  // No crossing: the path may still start at the last point seen before the one that is not, when
  // that point also sees it. Of the candidates between the two only the first is tried, and it is
  // that point itself.
  const int Last = Stop - 1;
  const Ky::Vec3 Candidate = Nodes[std::size_t(Last)];
  const Ky::Vec3 Blocked = Nodes[std::size_t(Stop)];
  if (Last < 1 || std::ceil((Blocked - Candidate).Size() / FallbackStep) < 1.f) return false;
  if (!Ky::CanGoStraight(_Bot, Start, Candidate) || !Ky::CanGoStraight(_Bot, Candidate, Blocked)) return false;
  Ky::RestartPath(_Path, Last, Candidate);
  return true;
}

UBOOL UGloamKynapseModifier_PathRefinerControl_AdjustStart::CreateNativeModifier() {
  auto* Control = new AdjustedStart_PathRefinerControl();
  if (!Control) return FALSE;
  Control->RefinerLevel = AdjustedStart_PathRefinerControl::EnableAdjustStart;
  return KeepBuilt(Control);
}
