// The test game service's metadata document: one entity type with a navigation to itself, a
// complex type, an entity set and operations read with "GET" and "POST".
#pragma once

#include <string>

inline std::string TestServiceSchemas() {
  return R"J({"Namespace": "NS",
    "EntityTypes": [
      {"Name": "Player", "Key": ["s_id"],
       "Properties": [{"Name": "s_id", "Type": "Edm.String", "Nullable": "false"},
                      {"Name": "i32_score", "Type": "Edm.Int32", "Nullable": "true"},
                      {"Name": "stats", "Type": "NS.Stats", "Nullable": "true"},
                      {"Name": "broken", "Type": "Edm.Int32"}],
       "NavigationProperties": [{"Name": "Friends", "Relationship": "NS.Friendship", "FromRole": "Self", "ToRole": "Friend"},
                                {"Name": "Half", "Relationship": "NS.Friendship"}]},
      "not an object"],
    "ComplexTypes": [{"Name": "Stats", "Properties": [{"Name": "kills", "Type": "Edm.Int32", "Nullable": "false"},
                                                          {"Name": "amount", "Type": "Edm.Decimal", "Nullable": "false"},
                                                          {"Name": "weight", "Type": "Edm.Single", "Nullable": "false"}]}],
    "Associations": [{"Name": "Friendship", "Ends": [{"Role": "Self", "Type": "NS.Player", "Multiplicity": "1"},
                                                      {"Role": "Friend", "Type": "NS.Player", "Multiplicity": "*"},
                                                      {"Role": "Maybe", "Type": "NS.Player", "Multiplicity": "0..1"}]},
                     {"Ends": []}],
    "EntityContainers": [{"EntitySets": [{"Name": "Players", "EntityType": "NS.Player", "AuthPolicy": "Policy.PUBLIC"},
                                         {"Name": "Orphans"}],
      "FunctionImports": [
        {"Name": "GetScoreByChallenge", "ReturnType": "NS.Player", "HttpMethod": "GET",
         "Parameters": [{"Name": "i32_lbid", "Type": "Edm.Int32"}]},
        {"Name": "GetTopRankings", "ReturnType": "Collection(NS.Player)", "Pacing": "120"},
        {"Name": "UpdateScoreByChallenge", "HttpMethod": "POST", "AuthPolicy": "Policy.NB"},
        {"Name": "GetCount", "ReturnType": "Edm.Int32"},
        {"Name": "GetNumbers", "ReturnType": "Collection(Edm.Int32)"},
        {"Name": "GetStats", "ReturnType": "NS.Stats"},
        {"Name": "AddMetrics", "HttpMethod": "POST"}]}]})J";
}

// The whole document, with its client configuration and the client facts of the game service.
inline std::string TestServiceMetadata(const std::string& _Tracking = "true") {
  return R"J({"d": {"Metadata": {"Schemas": [)J" + TestServiceSchemas() + R"J(],
    "ClientConfiguration": {"MetricsThreshold": "0", "UsageTrackingEnabled": ")J" + _Tracking + R"J(",
                            "UsageTrackingMetricsEnabled": "false", "UsageTrackingMetricsInterval": "60000"},
    "ConnectionKeepAliveMS": "15000", "ClientIP": "10.1.2.3", "ClientCountryCode": "FR",
    "ClientCityName": "Lyon", "ServerTime": "1500", "Environment": "test"}}})J";
}

// The document with the member service's and the wall posts' operations as well.
inline std::string TestMemberServiceMetadata() {
  std::string Document = TestServiceMetadata("false");
  const std::string Last = R"J({"Name": "AddMetrics")J";
  Document.replace(Document.find(Last), Last.size(), R"J({"Name": "HLM_Login", "ReturnType": "NS.Player"},
        {"Name": "HLM_SubmitEmail", "ReturnType": "NS.Player"}, {"Name": "FB_PostToWall", "ReturnType": "NS.Player"},
        {"Name": "FB_PostImageToWall", "ReturnType": "NS.Player"}, {"Name": "AddMetrics")J");
  return Document;
}
