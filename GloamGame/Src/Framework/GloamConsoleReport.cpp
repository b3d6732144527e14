/*
 * Copies each report text to the viewport console found at construction, if the client then had at
 * least one player, and to the global log in every case.
 */
#include "GloamConsoleReport.h"

#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnString.h"

FGloamConsoleReport::FGloamConsoleReport() {
  const UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  mConsole = Client ? Client->ViewportConsole : nullptr;
  if (Client && Client->GamePlayers.Num() == 0) mConsole = nullptr;
}

void FGloamConsoleReport::Serialize(const TCHAR* _Text, EName _Event) {
  if (mConsole) mConsole->OutputText(FString(_Text));
  GLog->Serialize(_Text, _Event);
}
