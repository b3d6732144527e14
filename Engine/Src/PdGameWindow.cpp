#include "PdGameWindow.h"

#include <atomic>

namespace {

std::atomic<PdGameWindowQueries*> GQueries{nullptr};

}  // namespace

PdGameWindowQueries* SetPdGameWindowQueries(PdGameWindowQueries* _Queries) { return GQueries.exchange(_Queries); }
PdGameWindowQueries* GetPdGameWindowQueries() { return GQueries.load(); }

HWND GetGameWindowHandle() {
  PdGameWindowQueries* Queries = GQueries.load();
  return Queries ? Queries->GetWindowHandle() : HWND{};
}

bool IsGameWindowFocused() {
  PdGameWindowQueries* Queries = GQueries.load();
  return Queries && Queries->IsWindowFocused();
}

PdHudRect GetGameWideHudRect() {
  PdGameWindowQueries* Queries = GQueries.load();
  return Queries ? Queries->GetWideHudRect() : PdHudRect();
}
