/*
 * Passes questions about the game window to one installed object and gives neutral answers while
 * there is none. Each function loads the atomic pointer once, so the object it tests is the one it
 * calls.
 */
#include "PdGameWindow.h"

#include <atomic>

namespace {

std::atomic<PdGameWindowQueries*> GQueries{nullptr};

}  // namespace

// Returns the previous object so the caller can restore or delete it; nothing is deleted here.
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

void GetGameBackBufferSize(INT& _Width, INT& _Height) {
  // Zeroed first, so callers get 0 by 0 when no object is installed.
  _Width = _Height = 0;
  if (PdGameWindowQueries* Queries = GQueries.load()) Queries->GetBackBufferSize(_Width, _Height);
}

const void* GetGameBackBufferTargets() {
  PdGameWindowQueries* Queries = GQueries.load();
  return Queries ? Queries->GetBackBufferTargets() : nullptr;
}

void SaveGameDisplaySettings(const PortSettings& _Settings) {
  if (PdGameWindowQueries* Queries = GQueries.load()) Queries->SaveDisplaySettings(_Settings);
}
