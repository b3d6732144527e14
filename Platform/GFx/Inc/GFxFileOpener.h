// The UI kit's file opener as the game sets it up: where a movie's loads go (the URL built for
// every file a movie opens) and the images that "img://" references resolve to without a load.
//
// URLs: "gamedir://rest" becomes the game directory followed by the rest, separators untouched;
// other absolute names (empty, rooted, or with a scheme or drive before their first separator)
// stay as they are; a relative name containing "Library" goes to the shared GUI library package
// ("/ package/PROG_GUI_Library/Shared\<clean file name>"), whoever asks; any other relative name
// is resolved against the directory of the movie that asks.
#pragma once

#include <map>
#include <string>

// The file a movie asks for and the path of the movie that asks.
struct FGFxURLLocation {
  std::wstring FileName;
  std::wstring ParentPath;
};

class FGFxFileOpener {
public:
  // The process's opener (the integration has one).
  static FGFxFileOpener& Get();

  // Two steps up from the program's folder, into "<Game>Game" ("..\..\GloamGame\" by default).
  void SetGameName(const std::wstring& GameName);
  const std::wstring& GetGameDirectory() const { return GameDirectory; }

  void BuildMovieURL(std::wstring& OutPath, const FGFxURLLocation& Location) const;
  std::wstring BuildMovieURL(const FGFxURLLocation& Location) const {
    std::wstring Out;
    BuildMovieURL(Out, Location);
    return Out;
  }
  static bool IsAbsoluteName(const std::wstring& FileName);

  // The image map: a texture of the engine's (opaque here) under its path; a later one of the same
  // path replaces the earlier. The engine keeps what it registers alive while it is here.
  void RegisterImage(const std::wstring& Path, void* Image) { Images[Path] = Image; }
  void* FindImage(const std::wstring& Path) const;
  // "img://<path>": the registered image of the path, else null (the kit's own loading then).
  void* ResolveImageReference(const std::wstring& Reference) const;
  size_t NumImages() const { return Images.size(); }
  void ClearImages() { Images.clear(); }

private:
  std::wstring GameDirectory = L"..\\..\\GloamGame\\";
  std::map<std::wstring, void*> Images;
};
