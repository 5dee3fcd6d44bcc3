/*
 * Turns floor rectangles and obstacle boxes into a one-tile Detour mesh by way of Recast, then
 * answers path, nearest-point and reachability queries on it. Build runs strictly in order: check
 * the input, voxelise the floor, mark obstacles, erode by the agent radius, trace regions into
 * polygons, pack them for Detour, and swap the result in. FindPath and IsReachable both go through
 * Impl::Search, which leaves its polygon corridor in Impl::path; they read it before another query
 * overwrites it. Heights play no part in the queries: points are looked up at y = 0 and handed
 * back there.
 */
#include "platform/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {
namespace {

// Voxel column: the floor sits at y = 0 inside it, with headroom for the obstacle marking.
constexpr float kMinY = -1.0f;
// The column is 4 units tall, 20 cells of kCellHeight. The same two limits bound the obstacle
// marking, so a floor at y = 0 falls inside each marked box.
constexpr float kMaxY = 3.0f;
constexpr float kCellHeight = 0.2f;
constexpr float kAgentHeight = 2.0f;
// One cell height exactly: Build rounds climb / cell height down, so a value slightly below
// kCellHeight would give a climb of zero cells.
constexpr float kAgentClimb = 0.2f;
// Beyond this the grid would take hundreds of megabytes: a layout or cell size mistake.
constexpr long long kMaxCells = 4096LL * 4096LL;
// A hospital path crosses far fewer polygons; the node pool is sized so a search never runs dry.
constexpr int kMaxPathPolys = 512;
// A path with more corners than this is cut off, and FindPath reports it as partial.
constexpr int kMaxCorners = 256;
constexpr int kMaxSearchNodes = 4096;
// Set on walkable polygons and required by the query filter; a polygon whose flags are 0 is never
// entered.
constexpr unsigned short kWalkFlag = 1;

// Infinity and NaN must be caught by name: a comparison with NaN is false, so a range check such
// as cellSize < 0.01 would let it through.
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const glm::vec3& p) { return Finite(p.x) && Finite(p.y) && Finite(p.z); }

// Height is left out because polygons sit on voxel steps, a little off the y = 0 of the caller's
// points.
float HorizontalDistance(const float* a, const glm::vec3& b) {
    const float dx = a[0] - b.x;
    const float dz = a[2] - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Owns Recast's intermediate structures, so each early return in Build, and an exception too,
// frees them. Pointers still null are accepted by the free functions.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* open = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    ~RecastParts() {
        rcFreePolyMesh(polys);
        rcFreeContourSet(contours);
        rcFreeCompactHeightfield(open);
        rcFreeHeightField(solid);
    }
};

// Returns an empty string when the input can be used, otherwise the reason. The cell size is
// checked first because the radius check divides by it.
std::string CheckInput(const NavMeshInput& in) {
    if (in.floors.empty()) return "no walkable floor areas";
    if (!Finite(in.cellSize) || in.cellSize < 0.01f || in.cellSize > 5.0f)
        return "cell size must be between 0.01 and 5";
    if (!Finite(in.agentRadius) || in.agentRadius < 0.0f) return "agent radius must be zero or more";
    if (std::ceil(in.agentRadius / in.cellSize) >= 255.0f) return "agent radius is too large for the cell size";
    for (std::size_t i = 0; i < in.floors.size(); ++i) {
        const auto& f = in.floors[i];
        if (!Finite(f.minX) || !Finite(f.minZ) || !Finite(f.maxX) || !Finite(f.maxZ))
            return "floor area " + std::to_string(i) + " has a coordinate that is not a number";
        // Equal edges count as empty too: a rectangle from x = 2 to x = 2 has no surface to walk
        // on.
        if (f.maxX <= f.minX || f.maxZ <= f.minZ)
            return "floor area " + std::to_string(i) + " is empty (max must exceed min)";
    }
    for (std::size_t i = 0; i < in.obstacles.size(); ++i) {
        const auto& o = in.obstacles[i];
        if (!Finite(o.x) || !Finite(o.z) || !Finite(o.halfX) || !Finite(o.halfZ) || !Finite(o.yawDegrees))
            return "obstacle " + std::to_string(i) + " has a value that is not a number";
        // Zero passes: Build pads each box, so a wall of no thickness still blocks a strip about
        // 1.41 cells wide.
        if (o.halfX < 0.0f || o.halfZ < 0.0f)
            return "obstacle " + std::to_string(i) + " has a negative half extent";
    }
    return {};
}

}  // namespace

// Owns the Detour mesh and the query object that points into it, with the figures and scratch
// buffers the queries need. Const methods of NavMesh write to these buffers through the pointer,
// so even const calls must not overlap.
struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Bounds of all the floor rectangles, kept to size the wide search in Nearest.
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    // How far an end may lie from its nearest mesh point and still count as reached: with a radius
    // of 0.3 and a cell of 0.1 it is 0.4.
    float reachTolerance = 0.0f;
    int polyCount = 0;
    // Scratch for the queries, kept so that a query does not allocate.
    dtPolyRef path[kMaxPathPolys];
    // Three floats (x, y, z) per corner.
    float straight[kMaxCorners * 3];

    ~Impl() { Clear(); }
    // The query goes first because it refers to the mesh. Both free functions take null, so an
    // Impl abandoned halfway through Build is cleaned up the same way.
    void Clear() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polyCount = 0;
    }

    bool Nearest(const glm::vec3& p, dtPolyRef& ref, float* out) const;
    dtStatus Search(const glm::vec3& start, const glm::vec3& end, dtPolyRef& endRef, float* startPos,
                    float* endPos, int& count, bool& endOffMesh);
};

// Most points are on or beside the mesh; a point far outside it falls back to searching the whole
// tile, which is slower but still finds the true nearest polygon.
bool NavMesh::Impl::Nearest(const glm::vec3& p, dtPolyRef& ref, float* out) const {
    // The caller's height is dropped, so a point given at head height finds the same polygon as
    // one on the floor.
    const float centre[3] = {p.x, 0.0f, p.z};
    // Half sizes: the first search covers a 4 x 4 area around the point.
    const float nearExtents[3] = {2.0f, 1.0f, 2.0f};
    ref = 0;
    query->findNearestPoly(centre, nearExtents, &filter, &ref, out);
    if (ref) return true;
    // Reaches past the farther edge on each axis, so the box covers the whole mesh. With floors
    // from x = 0 to 10 and p.x = 25 the half width is 25 + 1 = 26, which spans -1 to 51.
    const float farExtents[3] = {std::max(std::fabs(p.x - bmin[0]), std::fabs(p.x - bmax[0])) + 1.0f, 1.0f,
                                 std::max(std::fabs(p.z - bmin[2]), std::fabs(p.z - bmax[2])) + 1.0f};
    query->findNearestPoly(centre, farExtents, &filter, &ref, out);
    return ref != 0;
}

// Snaps both points to the mesh and finds the polygon corridor between them, left in
// path[0..count). A corridor that stops short of endRef is still a success here; callers compare
// its last polygon with endRef to tell.
dtStatus NavMesh::Impl::Search(const glm::vec3& start, const glm::vec3& end, dtPolyRef& endRef, float* startPos,
                               float* endPos, int& count, bool& endOffMesh) {
    count = 0;
    if (!query || !Finite(start) || !Finite(end)) return DT_FAILURE;
    dtPolyRef startRef = 0;
    if (!Nearest(start, startRef, startPos) || !Nearest(end, endRef, endPos)) return DT_FAILURE;
    endOffMesh = HorizontalDistance(endPos, end) > reachTolerance;
    const dtStatus status =
        query->findPath(startRef, endRef, startPos, endPos, &filter, path, &count, kMaxPathPolys);
    // An empty corridor is turned into a failure so that callers may read path[count - 1] after a
    // success.
    if (dtStatusFailed(status) || count == 0) return DT_FAILURE;
    return status;
}

// This and the next three are defined here because unique_ptr needs the complete Impl to destroy
// it.
NavMesh::NavMesh() : m_Impl(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

// m_Impl is null after a move. A query exists only in an Impl that went through the whole of
// Build, so it stands for the mesh as well.
bool NavMesh::built() const { return m_Impl && m_Impl->query; }
int NavMesh::polygonCount() const { return m_Impl ? m_Impl->polyCount : 0; }

bool NavMesh::Build(const NavMeshInput& input, std::string* error) {
    // Built aside and swapped in on success, so a bad layout leaves the working mesh in place.
    std::unique_ptr<Impl> next;
    // `error` may be null. Returns false so that a failing step can be written as one return.
    auto fail = [&](const std::string& why) {
        if (error) *error = "navigation mesh: " + why;
        return false;
    };
    try {
        next = std::make_unique<Impl>();
        if (const std::string why = CheckInput(input); !why.empty()) return fail(why);

        const float cs = input.cellSize;
        // Reading floors[0] relies on CheckInput having refused an empty list.
        float bmin[3] = {input.floors[0].minX, kMinY, input.floors[0].minZ};
        float bmax[3] = {input.floors[0].maxX, kMaxY, input.floors[0].maxZ};
        for (const auto& f : input.floors) {
            bmin[0] = std::min(bmin[0], f.minX);
            bmin[2] = std::min(bmin[2], f.minZ);
            bmax[0] = std::max(bmax[0], f.maxX);
            bmax[2] = std::max(bmax[2], f.maxZ);
        }
        // Counted in double before Recast computes its int sizes, so a huge floor is refused
        // rather than overflowing. A 100 x 60 floor at 0.1 gives 1000 x 600 = 600,000 cells, well
        // under the limit.
        const double cellsX = std::ceil((double(bmax[0]) - bmin[0]) / cs);
        const double cellsZ = std::ceil((double(bmax[2]) - bmin[2]) / cs);
        if (cellsX * cellsZ > double(kMaxCells)) return fail("the floor is too large for the cell size");
        int width = 0;
        int height = 0;
        rcCalcGridSize(bmin, bmax, cs, &width, &height);

        rcContext ctx(false);
        RecastParts rc;
        rc.solid = rcAllocHeightfield();
        rc.open = rcAllocCompactHeightfield();
        rc.contours = rcAllocContourSet();
        rc.polys = rcAllocPolyMesh();
        if (!rc.solid || !rc.open || !rc.contours || !rc.polys) return fail("out of memory");
        if (!rcCreateHeightfield(&ctx, *rc.solid, width, height, bmin, bmax, cs, kCellHeight))
            return fail("could not create the height field");

        std::vector<float> verts;
        std::vector<int> tris;
        verts.reserve(input.floors.size() * 12);
        tris.reserve(input.floors.size() * 6);
        // Two triangles per rectangle over four shared corners. Floors may touch or overlap, since
        // they merge in the voxel columns they have in common.
        for (const auto& f : input.floors) {
            // The second floor starts at vertex 4, so its triangles are 4, 5, 6 and 4, 6, 7.
            const int base = int(verts.size() / 3);
            const float quad[12] = {f.minX, 0, f.minZ, f.minX, 0, f.maxZ, f.maxX, 0, f.maxZ, f.maxX, 0, f.minZ};
            verts.insert(verts.end(), quad, quad + 12);
            const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            tris.insert(tris.end(), idx, idx + 6);
        }
        // One area per triangle, all marked walkable without a slope test because the floor is
        // flat.
        const std::vector<unsigned char> areas(tris.size() / 3, RC_WALKABLE_AREA);
        if (!rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(), areas.data(),
                                  int(areas.size()), *rc.solid, 1))
            return fail("could not rasterise the floor");

        // Recast counts in cells: height is rounded up and climb down, the cautious way for each.
        // Here they come to 10 and 1.
        const int walkableHeight = int(std::ceil(kAgentHeight / kCellHeight));
        const int walkableClimb = int(std::floor(kAgentClimb / kCellHeight));
        if (!rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *rc.solid, *rc.open))
            return fail("could not build the open space");

        // Cells are tested at their centres, so each box grows by half a cell diagonal: a wall
        // thinner than a cell still closes every cell it touches and leaves no gap to slip through.
        const float pad = cs * 0.7072f;
        for (const auto& o : input.obstacles) {
            const float yaw = glm::radians(o.yawDegrees);
            const float c = std::cos(yaw);
            const float s = std::sin(yaw);
            const float hx = o.halfX + pad;
            const float hz = o.halfZ + pad;
            const float local[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
            float box[12];
            // Turns each padded corner about +Y and moves it to the box's place. At 90 degrees c =
            // 0 and s = 1, so local (hx, 0) lands at (o.x, o.z - hx).
            for (int k = 0; k < 4; ++k) {
                const float lx = local[k][0];
                const float lz = local[k][1];
                box[k * 3 + 0] = o.x + lx * c + lz * s;
                box[k * 3 + 1] = 0.0f;
                box[k * 3 + 2] = o.z - lx * s + lz * c;
            }
            rcMarkConvexPolyArea(&ctx, box, 4, kMinY, kMaxY, RC_NULL_AREA, *rc.open);
        }

        // Eroding after the obstacles are marked keeps walkers a radius away from them too.
        const int erode = int(std::ceil(input.agentRadius / cs));
        if (erode > 0 && !rcErodeWalkableArea(&ctx, erode, *rc.open)) return fail("could not apply the agent radius");
        // The watershed in rcBuildRegions floods along this field, so it has to be built first,
        // and after the erosion that changes the walkable cells.
        if (!rcBuildDistanceField(&ctx, *rc.open)) return fail("could not build the distance field");
        // Areas in square units turned into cell counts: isolated patches under 0.25 are dropped,
        // and regions under 4 are merged into a neighbour where possible. At a cell of 0.25 that
        // is 4 and 64 cells; max keeps coarse grids from reaching 0.
        const int minRegion = std::max(1, int(0.25f / (cs * cs)));
        const int mergeRegion = std::max(1, int(4.0f / (cs * cs)));
        if (!rcBuildRegions(&ctx, *rc.open, 0, minRegion, mergeRegion)) return fail("could not build regions");
        // Outlines may stray 1.3 cells from the voxel edge, and border edges longer than 12 units
        // are split.
        if (!rcBuildContours(&ctx, *rc.open, 1.3f, int(12.0f / cs), *rc.contours))
            return fail("could not trace the walkable outlines");
        if (!rcBuildPolyMesh(&ctx, *rc.contours, DT_VERTS_PER_POLYGON, *rc.polys))
            return fail("could not build polygons");
        // Recast treats an empty mesh as success, so it is caught here to give a useful message.
        if (rc.polys->npolys == 0)
            return fail("nothing is walkable: obstacles and the agent radius cover the whole floor");
        // Vertex indices are 16 bits wide and 0xffff is reserved as the null index.
        if (rc.polys->nverts >= 0xffff) return fail("the mesh has too many vertices; use a larger cell size");
        // Must be done before packing: the flags are copied into the tile, and the filter would
        // turn down polygons left at 0.
        for (int i = 0; i < rc.polys->npolys; ++i)
            rc.polys->flags[i] = rc.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

        // Only borrows the arrays of rc; dtCreateNavMeshData copies them into its own block, so rc
        // can go at the end of Build.
        dtNavMeshCreateParams params{};
        params.verts = rc.polys->verts;
        params.vertCount = rc.polys->nverts;
        params.polys = rc.polys->polys;
        params.polyAreas = rc.polys->areas;
        params.polyFlags = rc.polys->flags;
        params.polyCount = rc.polys->npolys;
        params.nvp = rc.polys->nvp;
        // World units from here on, unlike the cell counts Recast took.
        params.walkableHeight = kAgentHeight;
        params.walkableRadius = input.agentRadius;
        params.walkableClimb = kAgentClimb;
        rcVcopy(params.bmin, rc.polys->bmin);
        rcVcopy(params.bmax, rc.polys->bmax);
        params.cs = cs;
        params.ch = kCellHeight;
        params.buildBvTree = true;

        unsigned char* data = nullptr;
        int dataSize = 0;
        if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("could not pack the mesh");
        next->mesh = dtAllocNavMesh();
        if (!next->mesh) {
            dtFree(data);
            return fail("out of memory");
        }
        // DT_TILE_FREE_DATA hands the block to the mesh, but only once init succeeds; until then
        // it has to be freed here.
        if (dtStatusFailed(next->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
            dtFree(data);
            return fail("could not load the mesh");
        }
        next->query = dtAllocNavMeshQuery();
        if (!next->query || dtStatusFailed(next->query->init(next->mesh, kMaxSearchNodes)))
            return fail("could not prepare path queries");

        next->filter.setIncludeFlags(kWalkFlag);
        next->filter.setExcludeFlags(0);
        rcVcopy(next->bmin, bmin);
        rcVcopy(next->bmax, bmax);
        // An agent touching the end with its body has got there, even where the end itself lies
        // in the band the radius keeps clear along a wall.
        next->reachTolerance = input.agentRadius + cs;
        next->polyCount = rc.polys->npolys;
        // Destroys the previous mesh, if there was one. Nothing after this point can fail the
        // build.
        m_Impl = std::move(next);
        if (error) error->clear();
        return true;
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
}

// Takes the corridor from Search, picks the point to walk to, and pulls the corridor straight into
// corners. Old corners are cleared first, so a failure leaves the list empty.
PathResult NavMesh::FindPath(const glm::vec3& start, const glm::vec3& end, std::vector<glm::vec3>& corners) const {
    corners.clear();
    if (!built()) return PathResult::failed;
    Impl& m = *m_Impl;
    dtPolyRef endRef = 0;
    float startPos[3];
    float endPos[3];
    int count = 0;
    bool endOffMesh = false;
    const dtStatus found = m.Search(start, end, endRef, startPos, endPos, count, endOffMesh);
    if (dtStatusFailed(found)) return PathResult::failed;

    // When the end poly was not reached, walk to the point of the last reached poly nearest the end.
    bool partial = endOffMesh || m.path[count - 1] != endRef;
    float target[3] = {endPos[0], endPos[1], endPos[2]};
    // The target has to lie on the corridor's last polygon, because straightening cannot leave the
    // corridor.
    if (m.path[count - 1] != endRef) m.query->closestPointOnPoly(m.path[count - 1], endPos, target, nullptr);

    int cornerCount = 0;
    const dtStatus straight = m.query->findStraightPath(startPos, target, m.path, count, m.straight, nullptr,
                                                        nullptr, &cornerCount, kMaxCorners, 0);
    if (dtStatusFailed(straight) || cornerCount == 0) return PathResult::failed;
    // The corners found so far are kept; they stop before the target, so the path cannot be called
    // complete.
    if (dtStatusDetail(straight, DT_BUFFER_TOO_SMALL)) partial = true;
    for (int i = 0; i < cornerCount; ++i) corners.emplace_back(m.straight[i * 3], 0.0f, m.straight[i * 3 + 2]);
    return partial ? PathResult::partial : PathResult::complete;
}

// Leaves `out` untouched when it returns false. The finite check is made here because
// Impl::Nearest has none of its own.
bool NavMesh::NearestPoint(const glm::vec3& p, glm::vec3& out) const {
    if (!built() || !Finite(p)) return false;
    dtPolyRef ref = 0;
    float q[3];
    if (!m_Impl->Nearest(p, ref, q)) return false;
    out = glm::vec3(q[0], 0.0f, q[2]);
    return true;
}

// Applies FindPath's tests for the end without building corners. A path with too many corners is
// therefore reachable here though FindPath calls it partial.
bool NavMesh::IsReachable(const glm::vec3& start, const glm::vec3& end) const {
    if (!built()) return false;
    dtPolyRef endRef = 0;
    float startPos[3];
    float endPos[3];
    int count = 0;
    bool endOffMesh = false;
    const dtStatus found = m_Impl->Search(start, end, endRef, startPos, endPos, count, endOffMesh);
    // The order matters: after a failure count may be 0, and path[count - 1] must not be read.
    return !dtStatusFailed(found) && !endOffMesh && m_Impl->path[count - 1] == endRef;
}

}  // namespace engine
