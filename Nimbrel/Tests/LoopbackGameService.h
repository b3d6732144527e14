// The test game service on a loopback HTTP server: "nb_Ping" answers the session clock's value it
// is given, "nb_GetServiceInfo" the test's metadata document, "AddMetrics" an empty 204, and each
// other operation the reply scripted for its name (404 when none). Requests are recorded.
#pragma once

#include "LoopbackHttpServer.h"
#include "ServiceDocuments.h"

#include <map>
#include <mutex>
#include <string>

class FLoopbackGameService {
public:
  // With a leaf certificate, over TLS (its base URL names "localhost").
  explicit FLoopbackGameService(const FTestCertificate* _Leaf = nullptr) : mServer(_Leaf), mSecure(_Leaf != nullptr) {
    mServer.SetHandler([this](const std::string& _Request) { return Answer(_Request); });
  }
  int GetPort() const { return mServer.GetPort(); }
  std::string BaseUrl() const {
    return (mSecure ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(GetPort()) + "/";
  }
  std::string ServiceUrl() const { return BaseUrl() + "game/"; }
  void SetOperationReply(const std::string& _Name, const std::string& _Body, int _Status = 200) {
    std::lock_guard<std::mutex> Lock(mMutex);
    mOperations[_Name] = {_Status, _Body};
  }
  void SetMetadata(const std::string& _Document) {
    std::lock_guard<std::mutex> Lock(mMutex);
    mMetadata = _Document;
  }
  void SetPingValue(const std::string& _Value) {
    std::lock_guard<std::mutex> Lock(mMutex);
    mPing = _Value;
  }
  std::vector<std::string> Requests() { return mServer.Requests(); }
  // The requests whose request line names the operation.
  std::vector<std::string> RequestsFor(const std::string& _Operation) {
    std::vector<std::string> Found;
    for (const std::string& Each : Requests()) {
      const std::string Line = Each.substr(0, Each.find("\r\n"));
      if (Line.find("/" + _Operation + " ") != std::string::npos || Line.find("/" + _Operation + "?") != std::string::npos)
        Found.push_back(Each);
    }
    return Found;
  }

  static std::string Reply(int _Status, const std::string& _Body) {
    return "HTTP/1.1 " + std::to_string(_Status) + (_Status / 100 == 2 ? " OK" : " Error") +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(_Body.size()) + "\r\n\r\n" + _Body;
  }

private:
  FReplyText Answer(const std::string& _Request) {
    std::lock_guard<std::mutex> Lock(mMutex);
    const std::string Line = _Request.substr(0, _Request.find("\r\n"));
    const size_t Start = Line.find(" /game/");
    if (Start == std::string::npos) return {Reply(404, ""), false};
    std::string Name = Line.substr(Start + 7, Line.find(' ', Start + 1) - Start - 7);
    Name = Name.substr(0, Name.find('?'));
    if (Name == "nb_Ping") return {Reply(200, "{\"d\": {\"nb_Ping\": \"" + mPing + "\"}}"), false};
    if (Name == "nb_GetServiceInfo") return {Reply(200, mMetadata), false};
    if (Name == "AddMetrics") return {"HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", false};
    const auto Found = mOperations.find(Name);
    if (Found == mOperations.end()) return {Reply(404, ""), false};
    return {Reply(Found->second.first, Found->second.second), false};
  }

  std::mutex mMutex;
  std::string mMetadata = TestServiceMetadata("false");
  std::string mPing = "0";
  std::map<std::string, std::pair<int, std::string>> mOperations;
  FLoopbackHttpServer mServer;
  bool mSecure;
};
