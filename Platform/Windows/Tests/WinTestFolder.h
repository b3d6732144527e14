// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class FTestFolder {
 public:
  FTestFolder() {
    const char* Base = getenv("TMPDIR");
    std::string Template = std::string(Base && *Base ? Base : "/tmp") + "/gloam-win-XXXXXX";
    if (mkdtemp(Template.data())) Path = Template;
  }
  ~FTestFolder() {
    std::error_code Ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, Ignored);
  }
  FTestFolder(const FTestFolder&) = delete;
  FTestFolder& operator=(const FTestFolder&) = delete;

  std::string operator/(const std::string& Name) const { return Path + "/" + Name; }
  const std::string& GetPath() const { return Path; }

 private:
  std::string Path;
};

inline std::string ReadTextFile(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  std::stringstream Contents;
  Contents << File.rdbuf();
  return Contents.str();
}

inline void WriteTextFile(const std::string& Path, const std::string& Text) {
  std::ofstream File(Path, std::ios::binary | std::ios::trunc);
  File << Text;
}
