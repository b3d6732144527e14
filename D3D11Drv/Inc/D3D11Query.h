// Occlusion queries on Direct3D 11: while two eyes render (stereoscopic 3D or "VR"), one engine
// query is a Direct3D query per eye and its result their sum.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"

class D3D11Rhi;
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

// A point the GPU reaches: issued on the immediate context, waited for with a bound. Made with the
// device (ended at once, so that a first wait returns), released with it.
class D3D11EventQuery {
public:
  explicit D3D11EventQuery(D3D11Rhi& _Rhi) : Rhi(_Rhi) {}
  ~D3D11EventQuery() { ReleaseDeviceObject(); }
  void InitDeviceObject();
  void ReleaseDeviceObject();
  void IssueEvent();
  // Until the GPU reached the last issue, at most 0.5 s of polling; the time spent is added to
  // the GPU-wait statistic; a removed device is noted.
  void WaitForEvent();

private:
  D3D11Rhi& Rhi;
  ID3D11Query* Query = nullptr;
};
