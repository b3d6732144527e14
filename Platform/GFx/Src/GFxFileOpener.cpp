/*
 * Turns the names a movie uses for other files and images into the paths or pointers behind them.
 * BuildMovieURL tries its rules in order: an absolute name passes as it is, except that the
 * game-directory prefix is replaced; a relative name containing "Library" goes to one shared
 * place; the rest land beside the asking movie. SetGameName has to run before a game-directory
 * name is resolved, because that prefix is replaced by the directory it builds.
 */
#include "GFxFileOpener.h"

#include <string_view>

namespace {

constexpr std::wstring_view GameDirPrefix = L"gamedir://";
constexpr std::wstring_view PackagePrefix = L"/ package/";
constexpr std::wstring_view SharedLibraryLocation = L"PROG_GUI_Library/Shared";
constexpr std::wstring_view ImagePrefix = L"img://";

bool IsSeparator(wchar_t Char) { return Char == L'/' || Char == L'\\'; }

}  // namespace

FGFxFileOpener& FGFxFileOpener::Get() {
  static FGFxFileOpener Opener;
  return Opener;
}

void FGFxFileOpener::SetGameName(const std::wstring& GameName) {
  GameDirectory = L"..\\..\\" + GameName + L"Game\\";
}

bool FGFxFileOpener::IsAbsoluteName(const std::wstring& FileName) {
  if (FileName.empty() || IsSeparator(FileName[0])) return true;
  // A scheme or a drive: a colon right before a separator, before the name's first separator.
  for (size_t At = 0; At < FileName.size() && !IsSeparator(FileName[At]); ++At) {
    if (FileName[At] == L':' && At + 1 < FileName.size() && IsSeparator(FileName[At + 1])) return true;
  }
  return false;
}

void FGFxFileOpener::BuildMovieURL(std::wstring& OutPath, const FGFxURLLocation& Location) const {
  const std::wstring& Name = Location.FileName;
  if (IsAbsoluteName(Name)) {
    if (Name.compare(0, GameDirPrefix.size(), GameDirPrefix) == 0) OutPath = GameDirectory + Name.substr(GameDirPrefix.size());
    else OutPath = Name;
    return;
  }
  if (Name.find(L"Library") != std::wstring::npos) {
    // Every movie finds the same shared library, wherever it sits.
    const size_t Cut = Name.find_last_of(L"\\/:");
    const std::wstring Clean = Cut == std::wstring::npos ? Name : Name.substr(Cut + 1);
    OutPath = std::wstring(PackagePrefix) + std::wstring(SharedLibraryLocation) + L"\\" + Clean;
    return;
  }
  // The kit's own rule: beside the movie that asks.
  const size_t Cut = Location.ParentPath.find_last_of(L"\\/");
  // The cut keeps the separator: "ui/hud.swf" asking for "icons.swf" gives "ui/icons.swf".
  OutPath = Cut == std::wstring::npos ? Name : Location.ParentPath.substr(0, Cut + 1) + Name;
}

void* FGFxFileOpener::FindImage(const std::wstring& Path) const {
  const auto Found = Images.find(Path);
  return Found == Images.end() ? nullptr : Found->second;
}

void* FGFxFileOpener::ResolveImageReference(const std::wstring& Reference) const {
  if (Reference.compare(0, ImagePrefix.size(), ImagePrefix) != 0) return nullptr;
  return FindImage(Reference.substr(ImagePrefix.size()));
}
