/*
 * Checks the walkable mesh and the mover that walks on it. A NavMesh is built from rectangular
 * floors and turned box obstacles, and answers path and nearest-point queries; a PathMover holds a
 * destination, asks the mesh for a path when it needs one and moves a position owned by the caller
 * a little in each Step. Small layouts with known coordinates make the expected positions and
 * lengths easy to work out by hand. The mover tests also capture the log, where warnings about
 * unreachable places appear.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/NavMesh.h"
#include "platform/PathMover.h"

namespace {

using engine::NavMesh;
using engine::NavMeshInput;
using engine::PathMover;
using engine::PathResult;
using glm::vec3;

// Two rooms side by side (x 0..20, z 0..10), split at x = 10 by a wall with a door at z 8..10,
// and a separate platform at x 30..40 that no path reaches.
NavMeshInput TwoRooms(float wallYaw = 0.0f) {
    // An obstacle is given as centre x and z, half its size along each, and a yaw in degrees. A
    // centre at z 4 with half size 4 covers z 0..8 and leaves the door, and 0.1 makes the wall 0.2
    // thick.
    NavMeshInput in;
    in.floors = {{0, 0, 20, 10}, {30, 0, 40, 10}};
    if (wallYaw == 0.0f)
        in.obstacles = {{10, 4, 0.1f, 4, 0}};
    else
        in.obstacles = {{10, 4, 4, 0.1f, wallYaw}};  // the same wall, described turned by 90 degrees
    return in;
}

NavMeshInput OpenFloor() {
    NavMeshInput in;
    in.floors = {{0, 0, 10, 10}};
    return in;
}

// Uses EXPECT because a fatal gtest check can't be used in a function that returns a value. After
// a failed build the test is marked as failed but goes on with the mesh it gets.
NavMesh BuildOrFail(const NavMeshInput& in) {
    NavMesh mesh;
    std::string error;
    EXPECT_TRUE(mesh.Build(in, &error)) << error;
    return mesh;
}

float PathLength(const std::vector<vec3>& corners) {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

// Where a path crosses the wall's line x = 10 it must be in the door (z above 8).
void ExpectGoesThroughDoor(const std::vector<vec3>& corners) {
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const vec3 a = corners[i - 1];
        const vec3 b = corners[i];
        // A positive product means that both ends lie on the same side of the wall, so this
        // segment doesn't cross it.
        if ((a.x - 10.0f) * (b.x - 10.0f) > 0.0f) continue;
        // The share of the segment walked when it meets the wall line. From (9, 9) to (11, 8.5) in
        // x and z it is 0.5, which puts the crossing at z 8.75, inside the door.
        const float t = (10.0f - a.x) / (b.x - a.x);
        EXPECT_GT(a.z + t * (b.z - a.z), 8.0f) << "segment " << i << " cuts through the wall";
    }
}

// Reads the captured lines, so it needs a fixture that has started the capture.
int CountWarnings(const std::string& fragment) {
    int n = 0;
    for (const auto& e : engine::Log::Captured())
        if (e.level == engine::LogLevel::warning && e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

// The mover tests provoke warnings on purpose, so the console is kept quiet while the capture
// collects them.
class LogCapture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::Log::StartCapture();
    }
    void TearDown() override {
        engine::Log::StopCapture();
        engine::Log::SetConsole(true);
    }
};

// Steps until arrival or the frame limit; returns how many steps reported arrival.
int WalkFrames(PathMover& mover, const NavMesh& mesh, vec3& position, int frames, float dt = 1.0f / 60.0f) {
    int arrivals = 0;
    // The steps go on after an arrival, so a mover that reported the same arrival twice would give
    // 2 here.
    for (int i = 0; i < frames; ++i) arrivals += mover.Step(mesh, position, dt) ? 1 : 0;
    return arrivals;
}

TEST(NavMesh, PathGoesRoundTheWallThroughTheDoor) {
    for (const float yaw : {0.0f, 90.0f}) {
        SCOPED_TRACE(yaw);
        const NavMesh mesh = BuildOrFail(TwoRooms(yaw));
        std::vector<vec3> corners;
        ASSERT_EQ(mesh.FindPath({5, 0, 2}, {15, 0, 2}, corners), PathResult::complete);
        // The wall blocks the straight line, so besides the two ends there must be at least one
        // bend.
        ASSERT_GE(corners.size(), 3u);
        EXPECT_NEAR(corners.front().x, 5.0f, 0.05f);
        EXPECT_NEAR(corners.back().x, 15.0f, 0.05f);
        EXPECT_NEAR(corners.back().z, 2.0f, 0.05f);
        ExpectGoesThroughDoor(corners);
        // Touching the wall's end at z 8 would take about 7.8 on each side, 15.6 in all. Keeping
        // the agent radius of 0.3 away from it brings that to about 16.1.
        EXPECT_GT(PathLength(corners), 16.0f);  // up to the door and back down on both sides
    }
}

TEST(NavMesh, OpenFloorGivesAStraightTwoCornerPath) {
    const NavMesh mesh = BuildOrFail(OpenFloor());
    std::vector<vec3> corners;
    ASSERT_EQ(mesh.FindPath({2, 0, 3}, {8, 0, 7}, corners), PathResult::complete);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_NEAR(glm::distance(corners[0], vec3(2, 0, 3)), 0.0f, 0.05f);
    EXPECT_NEAR(glm::distance(corners[1], vec3(8, 0, 7)), 0.0f, 0.05f);
}

TEST(NavMesh, UnreachableEndsGiveTheNearestReachablePoint) {
    const NavMesh mesh = BuildOrFail(TwoRooms());
    // The walkable area starts at z 0.3 and ends at x 19.7. An end at z -6 is therefore 6.3 away,
    // and one at x 35 on the platform is 15.3 away.
    struct Case {
        const char* name;
        vec3 end;
        float gap;  // how far the end lies from the walkable part of the first rooms
    };
    // The walkable edge lies the agent radius (0.3) inside the floor and beyond the wall's face.
    const Case cases[] = {
        {"outside the floor", {15, 0, -6}, 6.3f},
        {"on the separate platform", {35, 0, 5}, 15.3f},
        {"inside the wall", {10, 0, 4}, 0.5f},  // half its thickness, half a cell, the radius
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<vec3> corners;
        // An end that can't be reached is no failure: the path leads to the nearest point that can
        // be, and the result says that it stops short.
        EXPECT_EQ(mesh.FindPath({15, 0, 5}, c.end, corners), PathResult::partial);
        ASSERT_FALSE(corners.empty());
        // Within a cell plus the half-cell diagonal the obstacle marking grows by.
        EXPECT_NEAR(glm::distance(corners.back(), c.end), c.gap, 0.2f);
        EXPECT_FALSE(mesh.IsReachable({15, 0, 5}, c.end));
    }
    EXPECT_TRUE(mesh.IsReachable({5, 0, 2}, {15, 0, 2}));
}

TEST(NavMesh, TurnedObstaclesBlockWhereTheSceneDrawsThem) {
    // A bench 6 long turned by 45 degrees: its local +X runs along world (1, 0, -1), so it lies on
    // the diagonal x + z = 10 and leaves the other diagonal free.
    NavMeshInput in = OpenFloor();
    in.obstacles = {{5, 5, 3, 0.1f, 45}};
    const NavMesh mesh = BuildOrFail(in);
    // (6.5, 3.5) lies on the bench, about 2.1 from its centre with a half length of 3. (7, 7) lies
    // beyond it and is reached round one of its ends. If the turn went the other way, the blocked
    // and the free points would change places.
    struct Case { vec3 end; bool reachable; };
    for (const auto& c : {Case{{6.5f, 0, 3.5f}, false}, Case{{3.5f, 0, 6.5f}, false}, Case{{7, 0, 7}, true},
                          Case{{3, 0, 3}, true}}) {
        EXPECT_EQ(mesh.IsReachable({1, 0, 1}, c.end), c.reachable) << c.end.x << ", " << c.end.z;
    }
}

TEST(NavMesh, NearestPointSnapsOntoTheMeshAndStaysPutOnIt) {
    const NavMesh mesh = BuildOrFail(OpenFloor());
    vec3 out;
    ASSERT_TRUE(mesh.NearestPoint({-5, 0, 5}, out));
    // The nearest walkable point is not on the floor's edge but the agent radius inside it. The
    // tolerance allows for the size of a grid cell.
    EXPECT_NEAR(out.x, 0.3f, 0.15f);
    EXPECT_NEAR(out.z, 5.0f, 0.05f);
    ASSERT_TRUE(mesh.NearestPoint({4, 0, 6}, out));
    EXPECT_NEAR(glm::distance(out, vec3(4, 0, 6)), 0.0f, 1e-3f);
}

TEST(NavMesh, BadLayoutsAreRefusedAndKeepTheOldMesh) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        NavMeshInput input;
        const char* fragment;
    };
    NavMeshInput noFloor;
    NavMeshInput inverted;
    // The smallest x is 5 and the largest 1, so the rectangle is turned inside out.
    inverted.floors = {{5, 0, 1, 10}};
    NavMeshInput notANumber = OpenFloor();
    notANumber.obstacles = {{nan, 1, 1, 1, 0}};
    NavMeshInput zeroCell = OpenFloor();
    zeroCell.cellSize = 0.0f;
    NavMeshInput huge;
    huge.floors = {{0, 0, 5000, 5000}};
    NavMeshInput covered = OpenFloor();
    // Half sizes of 6 round the centre cover -1..11 both ways, more than the whole floor, so the
    // input is valid but leaves nothing to walk on.
    covered.obstacles = {{5, 5, 6, 6, 0}};
    const Case cases[] = {
        {"no floor", noFloor, "no walkable floor"},
        {"inverted floor", inverted, "floor area 0"},
        {"obstacle not a number", notANumber, "obstacle 0"},
        {"zero cell size", zeroCell, "cell size"},
        {"too many cells", huge, "too large"},
        {"all covered", covered, "nothing is walkable"},
    };
    // One mesh serves all the cases, so a refused build that damaged it would show in the query
    // after it.
    NavMesh mesh = BuildOrFail(OpenFloor());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(mesh.Build(c.input, &error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_TRUE(mesh.IsReachable({1, 0, 1}, {9, 0, 9}));
    }
    NavMesh empty;
    // Filled beforehand to show that a failed search empties the list and doesn't leave an old
    // path in it.
    std::vector<vec3> corners{{1, 2, 3}};
    EXPECT_EQ(empty.FindPath({1, 0, 1}, {2, 0, 2}, corners), PathResult::failed);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(mesh.FindPath({nan, 0, 1}, {2, 0, 2}, corners), PathResult::failed);
}

TEST(WalkStep, MovesAtMostTheDistanceAndReturnsTheLeftover) {
    struct Case {
        vec3 from, to;
        float distance;
        vec3 expected;
        float leftover;
    };
    // From (0, 0, 0) to (3, 0, 4) is 5 long, so a distance of 7 leaves 2. Start and target at the
    // same place give the whole distance back, with no division by a zero length. A negative
    // distance moves nothing and leaves 0, so the walker can't go backwards.
    const Case cases[] = {
        {{0, 0, 0}, {4, 0, 0}, 1.0f, {1, 0, 0}, 0.0f},
        {{0, 0, 0}, {3, 0, 4}, 7.0f, {3, 0, 4}, 2.0f},
        {{0, 0, 0}, {3, 0, 4}, 5.0f, {3, 0, 4}, 0.0f},
        {{1, 0, 1}, {1, 0, 1}, 0.5f, {1, 0, 1}, 0.5f},
        {{0, 0, 0}, {4, 0, 0}, 0.0f, {0, 0, 0}, 0.0f},
        {{0, 0, 0}, {4, 0, 0}, -1.0f, {0, 0, 0}, 0.0f},
    };
    for (const auto& c : cases) {
        vec3 p = c.from;
        // WalkStep changes the position it is given, so each case starts from a fresh copy.
        EXPECT_FLOAT_EQ(engine::WalkStep(p, c.to, c.distance), c.leftover);
        EXPECT_NEAR(glm::distance(p, c.expected), 0.0f, 1e-5f);
    }
}

// gtest makes a new fixture object for each test, so the meshes and the mover start fresh and no
// path is carried over.
class PathMoverTest : public LogCapture {
protected:
    NavMesh open = BuildOrFail(OpenFloor());
    NavMesh rooms = BuildOrFail(TwoRooms());
    PathMover mover;
};

TEST_F(PathMoverTest, ReportsArrivalOnceWithinTheStoppingDistance) {
    for (const float stopping : {0.0f, 0.5f}) {
        SCOPED_TRACE(stopping);
        PathMover m;
        vec3 pos{2, 0, 5};
        m.set_speed(2.0f);
        m.set_stoppingDistance(stopping);
        m.set_destination({8, 0, 5});
        // 600 frames are 10 seconds, far longer than the 6 units need at speed 2, so many steps
        // follow the arrival and must not report it again.
        EXPECT_EQ(WalkFrames(m, open, pos, 600), 1);
        EXPECT_TRUE(m.reachedDestination());
        // The mover halts exactly at the stopping distance, 0.5 short of the target in the second
        // round, and doesn't just stop in the first frame that falls within it.
        EXPECT_NEAR(glm::distance(pos, vec3(8, 0, 5)), stopping, 1e-3f);
        EXPECT_EQ(m.pathSearches(), 1u);
    }
}

TEST_F(PathMoverTest, WalksSpeedTimesFrameTime) {
    struct Case { float speed, dt; };
    // The fastest case covers 1 unit per step, 3 of the 8 in total, so no arrival shortens a step.
    for (const auto& c : {Case{1.0f, 0.1f}, Case{2.5f, 1.0f / 60.0f}, Case{4.0f, 0.25f}}) {
        PathMover m;
        vec3 pos{1, 0, 5};
        m.set_speed(c.speed);
        m.set_destination({9, 0, 5});
        for (int i = 0; i < 3; ++i) {
            const vec3 before = pos;
            m.Step(open, pos, c.dt);
            EXPECT_NEAR(glm::distance(before, pos), c.speed * c.dt, 1e-4f);
        }
        EXPECT_NEAR(m.direction().x, 1.0f, 1e-5f);
        EXPECT_NEAR(m.remainingDistance(), 8.0f - 3 * c.speed * c.dt, 1e-3f);
    }
}

TEST_F(PathMoverTest, DisabledStoppedOrNotSearchingDoesNotMove) {
    enum class Hold { disabled, stopped, noSearch };
    for (const Hold hold : {Hold::disabled, Hold::stopped, Hold::noSearch}) {
        PathMover m;
        vec3 pos{2, 0, 5};
        m.set_destination({8, 0, 5});
        if (hold == Hold::disabled) m.set_enabled(false);
        if (hold == Hold::stopped) m.set_isStopped(true);
        if (hold == Hold::noSearch) m.set_canSearch(false);
        EXPECT_EQ(WalkFrames(m, open, pos, 30), 0);
        EXPECT_EQ(pos, vec3(2, 0, 5));
        EXPECT_EQ(m.direction(), vec3(0.0f));
        // A stopped mover still searches its path and merely doesn't walk it, while a disabled
        // one, or one that may not search, doesn't ask the mesh at all.
        EXPECT_EQ(m.pathSearches(), hold == Hold::stopped ? 1u : 0u);
    }
    // A held destination is searched as soon as searching is allowed.
    vec3 pos{2, 0, 5};
    mover.set_canSearch(false);
    mover.set_destination({8, 0, 5});
    mover.Step(open, pos, 0.1f);
    // The step had a destination but no leave to search, so the request stays pending and isn't
    // dropped.
    EXPECT_TRUE(mover.pathPending());
    mover.set_canSearch(true);
    mover.Step(open, pos, 0.1f);
    EXPECT_FALSE(mover.pathPending());
    EXPECT_GT(pos.x, 2.0f);
}

TEST_F(PathMoverTest, SearchesOnlyWhenTheDestinationChanges) {
    vec3 pos{2, 0, 2};
    mover.set_speed(1.0f);
    mover.set_destination({8, 0, 2});
    // One second at speed 1 covers 1 of the 6 units, so the mover is still on its way when it gets
    // the same destination again.
    WalkFrames(mover, open, pos, 60);
    mover.set_destination({8, 0, 2});  // the same again: keep walking the path it has
    WalkFrames(mover, open, pos, 60);
    EXPECT_EQ(mover.pathSearches(), 1u);

    mover.set_destination({2, 0, 8});
    WalkFrames(mover, open, pos, 600);
    EXPECT_EQ(mover.pathSearches(), 2u);
    EXPECT_NEAR(glm::distance(pos, vec3(2, 0, 8)), 0.0f, 1e-3f);

    // Sent back to a place it already reached after being moved by other means: a new search.
    pos = {5, 0, 5};
    // This equals the last destination, but the mover has arrived there, so the old path is used
    // up and the request counts as new.
    mover.set_destination({2, 0, 8});
    EXPECT_EQ(WalkFrames(mover, open, pos, 600), 1);
    EXPECT_EQ(mover.pathSearches(), 3u);
    EXPECT_NEAR(glm::distance(pos, vec3(2, 0, 8)), 0.0f, 1e-3f);
}

TEST_F(PathMoverTest, OneBigStepCarriesTheLeftoverRoundCorners) {
    std::vector<vec3> corners;
    ASSERT_EQ(rooms.FindPath({5, 0, 2}, {15, 0, 2}, corners), PathResult::complete);
    ASSERT_GE(corners.size(), 3u);
    const float length = PathLength(corners);

    vec3 pos{5, 0, 2};
    mover.set_speed(1.0f);
    mover.set_destination({15, 0, 2});
    // At speed 1 the time step equals the distance walked, so this single step takes in every bend
    // and ends 1 unit before the end of the path.
    EXPECT_FALSE(mover.Step(rooms, pos, length - 1.0f));
    EXPECT_NEAR(mover.remainingDistance(), 1.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(pos, corners.back()), 1.0f, 1e-3f);  // on the last straight leg
    ExpectGoesThroughDoor(mover.corners());
    // 5 seconds are more than the remaining unit needs, so the step must end on the last corner
    // and not run past it.
    EXPECT_TRUE(mover.Step(rooms, pos, 5.0f));
    EXPECT_NEAR(glm::distance(pos, corners.back()), 0.0f, 1e-4f);
}

TEST_F(PathMoverTest, UnreachableDestinationWalksToTheNearestPointWithOneWarning) {
    vec3 pos{15, 0, 5};
    mover.set_speed(3.0f);
    mover.set_destination({35, 0, 5});
    // Reaching the end of a partial path is reported as an arrival too, so a caller who has to
    // know the difference must look at pathStatus.
    EXPECT_EQ(WalkFrames(mover, rooms, pos, 600), 1);
    EXPECT_EQ(mover.pathStatus(), PathResult::partial);
    // The first floor ends at x 20, and the agent radius of 0.3 keeps the mover at 19.7.
    EXPECT_NEAR(pos.x, 19.7f, 0.25f);
    // Sent to the same place again after arriving: it searches again but does not warn again.
    mover.set_destination({35, 0, 5});
    WalkFrames(mover, rooms, pos, 60);
    EXPECT_EQ(mover.pathSearches(), 2u);
    EXPECT_EQ(CountWarnings("cannot be reached"), 1);
}

TEST_F(PathMoverTest, WithoutAMeshWalksStraightAndSaysSo) {
    // Never built, so each search on it fails. The mover then walks the straight line to its
    // destination and still reports arrival, while its status stays failed.
    const NavMesh none;
    vec3 pos{0, 0, 0};
    mover.set_speed(2.0f);
    mover.set_destination({3, 0, 4});
    EXPECT_EQ(WalkFrames(mover, none, pos, 600), 1);
    EXPECT_EQ(mover.pathStatus(), PathResult::failed);
    EXPECT_NEAR(glm::distance(pos, vec3(3, 0, 4)), 0.0f, 1e-4f);
    EXPECT_EQ(CountWarnings("no path"), 1);
}

}  // namespace
