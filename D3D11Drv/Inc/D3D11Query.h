// Occlusion queries on Direct3D 11: while two eyes render (stereoscopic 3D or "VR"), one engine
// query is a Direct3D query per eye and its result their sum.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"

class ID3D11Device;
class ID3D11DeviceContext;
class ID3D11Query;

class D3D11OcclusionQuery final : public FRHIOcclusionQuery {
public:
  ~D3D11OcclusionQuery() override;

  // Makes the queries for the eyes that render now, and releases those beyond them.
  void Decide(ID3D11Device* _Device);
  // The query of the eye that renders now (the first for mono and near passes).
  INT CurrentEye() const;

  INT NumQueries = 0;
  ID3D11Query* Queries[2] = {};
  QWORD Results[2] = {};
  UBOOL bReady[2] = {};
  UBOOL bEnded[2] = {};
};

// Begin or end the query of the eye that renders now, on the drawing thread's device context.
void BeginOcclusionQueryForEye(D3D11OcclusionQuery& _Query, ID3D11DeviceContext* _Context);
void EndOcclusionQueryForEye(D3D11OcclusionQuery& _Query, ID3D11DeviceContext* _Context);
