// A fixture for the entry point's tests: a documents folder of its own (so the port user folder,
// the port log and the crash dump land in a fresh temporary folder), a fresh Steam client that
// keeps its minidump lines there, and readers for what a run left behind.
#pragma once

#include "PdLog.h"
#include "SteamApi.h"
#include "UnFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class FLaunchFolderTest : public testing::Test {
protected:
  void SetUp() override {
    const char* Root = getenv("GLOAM_TEST_ROOT");
    std::string Template = std::string(Root && *Root ? Root : "/tmp") + "/launch-XXXXXX";
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    mFolder = Template;
    mDocuments = mFolder + "/Documents/";
    appSetUserFolder(USERFOLDER_Documents, mDocuments.c_str());
    ResetPortUserFolder();
    FSteamClient::Get().Reset();
    FSteamClient::Get().SetMiniDumpFolder(mFolder);
  }

  void TearDown() override {
    ClosePortLog();
    FSteamClient::Get().Reset();
    appSetUserFolder(USERFOLDER_Documents, nullptr);
    ResetPortUserFolder();
    std::error_code Ignored;
    std::filesystem::remove_all(mFolder, Ignored);
  }

public:
  std::string UserFolder() const { return mDocuments + "Gloam/"; }

  static std::string ReadFile(const std::string& _Path) {
    std::ifstream File(_Path, std::ios::binary);
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
  }

  // The port log's messages, behind their "hh:mm:ss:mmm (tid) > " prefix.
  std::vector<std::string> PortLogMessages() const {
    std::vector<std::string> Messages;
    const std::string Text = ReadFile(UserFolder() + "Gloam.log");
    size_t Start = 0;
    for (size_t End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2) {
      const std::string Line = Text.substr(Start, End - Start);
      const size_t Marker = Line.find(") > ");
      Messages.push_back(Marker == std::string::npos ? "<no prefix> " + Line : Line.substr(Marker + 4));
    }
    if (Start < Text.size()) Messages.push_back("<unterminated> " + Text.substr(Start));
    return Messages;
  }

  int CountMessages(const std::string& _Message) const {
    int Count = 0;
    for (const std::string& Message : PortLogMessages()) Count += Message == _Message;
    return Count;
  }

  // The lines the Steam client kept for the minidumps it was handed.
  std::vector<std::string> SteamMiniDumpLines() const {
    std::vector<std::string> Lines;
    std::istringstream Text(ReadFile(mFolder + "/minidumps.txt"));
    for (std::string Line; std::getline(Text, Line);) Lines.push_back(Line);
    return Lines;
  }

protected:
  std::string mFolder;
  std::string mDocuments;
};
