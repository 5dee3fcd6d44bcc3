// The authored floor plan: it loads, carries every point the rooms and characters look up, builds
// into the scene with a walkable mesh and solid walls, and a broken file is refused with the file
// and field named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "data/GameSettings.h"
#include "hospital/HospitalLayout.h"
#include "game/HospitalScene.h"
#include "hospital/HospitalWorld.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

using engine::GameObject;
using engine::NavMesh;
using engine::PathResult;
using glm::vec3;

namespace fs = std::filesystem;

namespace {

std::string LayoutText() {
    // If the asset cannot be loaded the result is empty text, which is not valid JSON, so a test
    // that parses it fails there.
    return engine::Resources::LoadText(HospitalLayout::kResource).value_or("");
}

// Leaves height out, since the mesh surface need not lie at exactly the height of the authored
// point.
float DistanceXZ(const vec3& a, const vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

float PathLength(const std::vector<vec3>& corners) {
    float length = 0.0f;
    // Starts at the second corner and adds each leg from the one before; a path of no corners or
    // one corner has length 0.
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

// What the rooms, characters, tutorial and cash box look up by path below "Hospital".
std::vector<std::string> PointsTheLogicNeeds(const HospitalLayout& layout) {
    // The arrival point's name is read from the reception desk's own data, so renaming it in the
    // plan changes the path looked up here.
    std::vector<std::string> paths = {"WayPoints/玩家出生点", "WayPoints/顾客出生点",
                                      "WayPoints/" + layout.room(RoomType::receptionDesk)->arrivalWayPoint,
                                      "Markers/CashBox", "Markers/TutorialStep2Target"};
    for (const auto& room : layout.rooms()) {
        const std::string r(RoomTypeName(room.type));
        for (std::size_t i = 0; i < room.actionSpots.size(); ++i) paths.push_back(r + "/ActionSpots/" + std::to_string(i));
        for (const char* group : {"LockShow", "UnlockShow"}) paths.push_back(r + "/" + group);
        // The store has no queue, pads or money stack, so it leaves the loop before those paths
        // are added.
        if (room.type == RoomType::restroomStore) {
            paths.insert(paths.end(), {r + "/Shelf", r + "/WaitPoint", r + "/Gate"});
            continue;
        }
        paths.insert(paths.end(), {r + "/Queue/0", r + "/RoomPad", r + "/DoctorPad", r + "/DoctorPad/Spawn", r + "/MoneyStack"});
        if (room.type == RoomType::receptionDesk) continue;
        paths.push_back(r + "/Gate");
        if (room.type == RoomType::restroom) {
            paths.push_back(r + "/WaitPoint");
            // Water machines are matched to action spots by index. Asking for Supply/0 is enough
            // to show that each machine has at least one supply place.
            for (std::size_t i = 0; i < room.actionSpots.size(); ++i)
                paths.push_back(r + "/WaterMachines/" + std::to_string(i) + "/Supply/0");
            continue;
        }
        paths.push_back(r + "/CameraPose");
        // Beds and customer points share the index of the action spot: two spots call for Beds/0,
        // Beds/1, CustomerPoints/0 and CustomerPoints/1.
        for (std::size_t i = 0; i < room.actionSpots.size(); ++i) {
            paths.push_back(r + "/Beds/" + std::to_string(i));
            paths.push_back(r + "/CustomerPoints/" + std::to_string(i));
        }
    }
    return paths;
}

class HospitalLayoutTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        HospitalLayout::ResetForTests();
        // The tests build the floor plan by loading this name, which runs BuildHospitalScene.
        engine::SceneManager::RegisterScene("Scene_Game", BuildHospitalScene);
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, so the layout is dropped only after the engine's own
        // teardown.
        EngineTest::TearDown();
        HospitalLayout::ResetForTests();
    }
};

}  // namespace

TEST_F(HospitalLayoutTest, SceneHoldsEveryNamedPointAtItsAuthoredPlace) {
    ASSERT_TRUE(HospitalLayout::Load());
    engine::SceneManager::LoadScene("Scene_Game");
    HospitalWorld* world = HospitalWorld::GetInstance();
    ASSERT_NE(world, nullptr);
    const HospitalLayout& layout = world->layout();
    // Asserted first because the path loop below would check almost nothing on a plan without
    // rooms.
    ASSERT_EQ(layout.rooms().size(), 7u);

    for (const std::string& path : PointsTheLogicNeeds(layout))
        EXPECT_NE(HospitalWorld::FindPoint(path), nullptr) << path;
    // The loop above asks whether the needed paths exist; this one goes the other way and checks
    // that each authored point reached the scene at its own position.
    for (const auto& p : layout.namedPoints()) {
        engine::Transform* t = HospitalWorld::FindPoint(p.path);
        ASSERT_NE(t, nullptr) << p.path;
        EXPECT_LT(glm::distance(t->position(), p.position), 1e-4f) << p.path;
    }

    // Rows come back in order, front first, each place facing the one ahead of it.
    const auto* dental = layout.room(RoomType::dentalRoom1);
    const auto row = HospitalWorld::FindRow("dentalRoom1/Queue");
    // The loop indexes both rows with the same i, so their lengths must agree before it starts.
    ASSERT_EQ(row.size(), dental->queue.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(row[i]->name(), std::to_string(i));
        EXPECT_LT(glm::distance(row[i]->position(), dental->queue[i]), 1e-4f);
        // The front place has nobody ahead, so facing is checked from index 1 on. A dot product
        // above 0.999 allows a turn of about 2.6 degrees.
        if (i > 0) {
            const vec3 ahead = glm::normalize(dental->queue[i - 1] - dental->queue[i]);
            EXPECT_GT(glm::dot(row[i]->forward(), ahead), 0.999f) << i;
        }
    }
    EXPECT_TRUE(HospitalWorld::FindRow("dentalRoom1/NoSuchRow").empty());

    // Pieces shown only while a room is locked sit under its LockShow group, so the room can switch
    // the whole look with one object.
    engine::Transform* lockShow = HospitalWorld::FindPoint("dentalRoom1/LockShow");
    ASSERT_NE(lockShow, nullptr);
    EXPECT_NE(lockShow->Find("LockCover"), nullptr);
    // The cover must not also hang under Furniture, where switching LockShow off would leave it
    // visible.
    EXPECT_EQ(HospitalWorld::FindPoint("dentalRoom1/Furniture/LockCover"), nullptr);
}

TEST_F(HospitalLayoutTest, SceneHasThePerspectiveMainCameraBehindThePlayerSpawn) {
    ASSERT_TRUE(HospitalLayout::Load());
    engine::SceneManager::LoadScene("Scene_Game");
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->name(), "Main Camera");
    EXPECT_FALSE(cam->orthographic);
    const GameSettings& s = GameSettings::GetInstance();
    const vec3 spawn = HospitalWorld::FindPoint("WayPoints/玩家出生点")->position();
    // The camera's place is the spawn plus the offset from the settings, so changing that setting
    // moves both sides of the comparison.
    EXPECT_LT(glm::distance(cam->transform()->position(), spawn + s.playerCameraDistance), 1e-4f);
    // Looking down at the player: the spawn is in the middle of the view.
    const vec3 vp = cam->WorldToViewportPoint(spawn);
    // Viewport coordinates run from 0 to 1 across the view, so 0.5 on both axes is the centre,
    // give or take one percent.
    EXPECT_NEAR(vp.x, 0.5f, 0.01f);
    EXPECT_NEAR(vp.y, 0.5f, 0.01f);
    EXPECT_NE(GameObject::Find("Directional Light"), nullptr);
}

TEST_F(HospitalLayoutTest, EveryWalkTargetIsOnTheMeshAndReachableFromTheEntrance) {
    ASSERT_TRUE(HospitalLayout::Load());
    engine::SceneManager::LoadScene("Scene_Game");
    const NavMesh* nav = HospitalWorld::nav();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->built());
    const HospitalLayout& layout = HospitalWorld::GetInstance()->layout();
    const vec3 entrance = layout.wayPoint(HospitalLayout::kCustomerSpawn)->position;

    std::vector<vec3> corners;
    for (const auto& p : layout.namedPoints()) {
        // Other kinds of point need not lie on walkable floor, so only walk targets are held to
        // it.
        if (p.kind != HospitalLayout::PointKind::walkTarget) continue;
        vec3 onMesh;
        // Finding a nearest point proves little, since it may lie some way off. The distance check
        // that follows shows that the target itself is on the mesh.
        ASSERT_TRUE(nav->NearestPoint(p.position, onMesh)) << p.path;
        EXPECT_LT(DistanceXZ(onMesh, p.position), 0.05f) << p.path << " is off the walkable floor";
        EXPECT_EQ(nav->FindPath(entrance, p.position, corners), PathResult::complete) << p.path;
    }
    // Customers walk from the entrance to the tail of each room's queue, then along it to the front.
    for (const auto& room : layout.rooms()) {
        // A room may have no queue, and calling back() on an empty vector is undefined.
        if (room.queue.empty()) continue;
        // Index 0 is the front of the queue, so back() is the tail, where a new customer joins.
        ASSERT_EQ(nav->FindPath(entrance, room.queue.back(), corners), PathResult::complete) << RoomTypeName(room.type);
        EXPECT_LT(DistanceXZ(corners.back(), room.queue.back()), 0.35f);
        // Checks each step in the direction customers move up: from place 1 to 0, from 2 to 1, and
        // so on.
        for (std::size_t i = 1; i < room.queue.size(); ++i)
            EXPECT_TRUE(nav->IsReachable(room.queue[i], room.queue[i - 1])) << RoomTypeName(room.type) << " " << i;
    }
}

TEST_F(HospitalLayoutTest, WallsAndFurnitureBlockWalkingAndTheCharacter) {
    ASSERT_TRUE(HospitalLayout::Load());
    engine::SceneManager::LoadScene("Scene_Game");
    const NavMesh* nav = HospitalWorld::nav();
    engine::PhysicsWorld* physics = HospitalWorld::physics();
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(physics, nullptr);
    const HospitalLayout& layout = HospitalWorld::GetInstance()->layout();

    // No point inside a wall or an obstacle is on the mesh, and each is a solid in the physics world.
    const auto solids = layout.solidBoxes();
    // Makes sure the loop has real work: with an empty list, each check inside it would pass
    // unseen.
    ASSERT_GT(solids.size(), 20u);
    for (const auto& b : solids) {
        vec3 onMesh;
        // The nearest point is expected to exist but to lie outside the box. More than 0.1 away
        // from the centre means that the mesh has a hole there.
        ASSERT_TRUE(nav->NearestPoint(b.centre, onMesh));
        EXPECT_GT(DistanceXZ(onMesh, b.centre), 0.1f) << "solid at " << b.centre.x << ", " << b.centre.z;
        // The physics world is flat: scene x and z become its x and y.
        EXPECT_FALSE(physics->OverlapPoint({b.centre.x, b.centre.z}).empty()) << b.centre.x << ", " << b.centre.z;
    }
    // A solid's user is the scene object that draws it.
    const auto users = physics->OverlapPoint({2.0f, 5.0f});  // the store's west wall
    ASSERT_EQ(users.size(), 1u);
    // The body's user pointer is cast back to the GameObject. Two parents up from the wall is the
    // room, with the group in between.
    EXPECT_EQ(reinterpret_cast<GameObject*>(users[0])->transform()->parent()->parent()->name(), "restroomStore");

    // Between two neighbouring treatment rooms the way leads out through both doors.
    std::vector<vec3> corners;
    const vec3 a = layout.room(RoomType::dentalRoom1)->queue.front();
    const vec3 b = layout.room(RoomType::surgicalRoom1)->queue.front();
    ASSERT_EQ(nav->FindPath(a, b, corners), PathResult::complete);
    // A gap in the shared wall would give a path close to the straight distance. Needing 1.8 times
    // as much shows that the route goes around through the doors.
    EXPECT_GT(PathLength(corners), 1.8f * DistanceXZ(a, b));

    // The player's controller stops at the same wall.
    const engine::BodyId player = physics->AddCharacter({0.0f, 5.0f}, 0.3f, 0);
    const glm::vec2 reached = physics->MoveCharacter(player, {5.0f, 0.0f});
    // The wall's centre line is at x = 2.0; less 0.1 for half its thickness and 0.3 for the
    // character's radius, the furthest reach is 1.6, plus a small tolerance. Unblocked, the move
    // would end at 5.0.
    EXPECT_LE(reached.x, 2.0f - 0.1f - 0.3f + 1e-3f);
    // ...and at the porch rail: nobody walks off the edge of the world.
    physics->SetPosition(player, {-4.0f, -1.5f});
    // The y here is the scene's z. Unblocked, the move from -1.5 by -5.0 would end at -6.5, so a
    // result above -3.0 means that the rail held.
    EXPECT_GT(physics->MoveCharacter(player, {0.0f, -5.0f}).y, -3.0f);
}

TEST_F(HospitalLayoutTest, MalformedLayoutNamesTheFileAndField) {
    const auto good = nlohmann::ordered_json::parse(LayoutText());
    struct Case {
        const char* pointer;  // where the good file is changed
        nlohmann::ordered_json value;  // null removes the member
        const char* expected;
    };
    using J = nlohmann::ordered_json;
    // Each change breaks one place, and the pointer's numbers come back as indices:
    // /walls/3/doors/0/centre is reported as walls[3].doors[0].centre. The value 1e39 fits a
    // double but exceeds the largest float, about 3.4e38, so it must be refused as not finite. The
    // last two cases cover limits on size: arrays nested 40 deep, and 10001 elements where 10000
    // are allowed.
    const Case cases[] = {
        {"/floors", "hall", "floors: expected an array (found a string)"},
        {"/floors/0/colour", "red", "floors[0].colour: expected a colour"},
        {"/floors/0/max", J::array({-30, 30}), "floors[0].max: must be greater than min"},
        {"/wallStyles/inner/thickness", 0, "wallStyles.inner.thickness: must be above 0"},
        {"/walls/0/style", "marble", "walls[0].style: no wall style named \"marble\""},
        {"/walls/3/doors/0/centre", J::array({-4, 5}), "walls[3].doors[0].centre: not on the wall"},
        {"/wayPoints/顾客出生点", nullptr, "wayPoints.顾客出生点: missing"},
        {"/wayPoints/玩家出生点/position", J::array({1, 2}), "wayPoints.玩家出生点.position: expected an array of 3 numbers (found 2 elements)"},
        {"/rooms/kitchen", J::object(), "rooms.kitchen: unknown room"},
        {"/rooms/restroomStore", nullptr, "rooms.restroomStore: missing (expected an object)"},
        {"/rooms/dentalRoom1/queue/2", "x", "rooms.dentalRoom1.queue[2]: expected an array of 3 numbers (found a string)"},
        {"/rooms/dentalRoom1/queue", J::array(), "rooms.dentalRoom1.queue: needs at least one place"},
        {"/rooms/dentalRoom1/camera", nullptr, "rooms.dentalRoom1.camera: missing"},
        {"/rooms/dentalRoom1/furniture/0/obstacle", "yes", "rooms.dentalRoom1.furniture[0].obstacle: expected true or false"},
        {"/rooms/dentalRoom1/furniture/1/name", "Bed0", "rooms.dentalRoom1.furniture[1].name: a second piece named \"Bed0\""},
        {"/rooms/dentalRoom1/furniture/0/rotation", J::array({90, 0, 0}), "rooms.dentalRoom1.furniture[0].rotation: an obstacle may only turn about Y"},
        {"/rooms/dentalRoom1/furniture/0/shape", "cone", "rooms.dentalRoom1.furniture[0].shape: expected one of box"},
        {"/rooms/surgicalRoom2/beds/1", nullptr, "rooms.surgicalRoom2.beds: expected 2 beds"},
        {"/rooms/restroom/waterMachines/0/supply/0", J::array({1, "2", 3}), "rooms.restroom.waterMachines[0].supply[0][1]: expected a finite number (found a string)"},
        {"/rooms/receptionDesk/arrivalWayPoint", "nowhere", "rooms.receptionDesk.arrivalWayPoint: no way point named \"nowhere\""},
        {"/rooms/receptionDesk/doctorPad/spawn/yaw", "north", "rooms.receptionDesk.doctorPad.spawn.yaw: expected a number (found a string)"},
        {"/rooms/restroomStore/shelf", 5, "rooms.restroomStore.shelf: expected an object (found a number)"},
        {"/payPad/size", J::array({0, 1.8}), "payPad.size: must be above 0 on both axes"},
        {"/payPad/levels", J::array(), "payPad.levels: needs at least one level look"},
        {"/payPad/levels/1/colour", "green", "payPad.levels[1].colour: expected a colour"},
        {"/payPad/lockColour", nullptr, "payPad.lockColour: missing"},
        {"/money/size", J::array({0.5, 0.05}), "money.size: expected an array of 3 numbers (found 2 elements)"},
        {"/money/size/2", -0.3, "money.size: must be above 0 on every axis"},
        {"/money", "green", "money: expected an object (found a string)"},
        {"/camera/fieldOfView", 1e39, "camera.fieldOfView: expected a finite number"},
        {"/rooms/restroom/waitPoint/yaw", -1e39, "rooms.restroom.waitPoint.yaw: expected a finite number"},
        {"/about", J::parse(std::string(40, '[') + std::string(40, ']')), "about[0][0]"},
        {"/furniture", J(std::vector<int>(10001, 0)), "furniture: more than 10000 elements"},
    };
    for (const Case& c : cases) {
        // Works on a copy, so that one case's damage does not carry over into the next.
        J doc = good;
        const J::json_pointer ptr(c.pointer);
        // Removal needs the parent and the last part of the pointer. An array erases by index, so
        // /rooms/surgicalRoom2/beds/1 drops the second bed, while an object erases by key. For a
        // top-level member the parent is the document itself.
        if (J& parent = doc[ptr.parent_pointer()]; c.value.is_null() && parent.is_array())
            parent.erase(std::stoul(ptr.back()));
        else if (c.value.is_null())
            parent.erase(ptr.back());
        else doc[ptr] = c.value;
        std::string error;
        const auto layout = HospitalLayout::Parse(doc.dump(), "layouts/hospital.json", &error);
        EXPECT_FALSE(layout) << c.pointer;
        // rfind with start 0 can match only at the beginning, so this tests that the message
        // starts with the file name.
        EXPECT_EQ(error.rfind("layouts/hospital.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.pointer << "\n  got: " << error;
    }

    std::string error;
    // Text cut off in the middle fails before any field is read, so the message carries the
    // parser's error in place of a field path.
    EXPECT_FALSE(HospitalLayout::Parse("{\"floors\": [", "h.json", &error));
    EXPECT_NE(error.find("h.json: not valid JSON: parse error"), std::string::npos) << error;
    // This is valid JSON, but an array has no named members to read, so it is refused by its own
    // rule.
    EXPECT_FALSE(HospitalLayout::Parse("[1, 2]", "h.json", &error));
    EXPECT_NE(error.find("h.json: expected an object at the top level"), std::string::npos) << error;
}

TEST_F(HospitalLayoutTest, PadsAndBillsLookAsThePlanSaysOrPlainWithout) {
    std::string error;
    const auto layout = HospitalLayout::Parse(LayoutText(), "layouts/hospital.json", &error);
    ASSERT_TRUE(layout) << error;
    // These values repeat what the shipped plan says, so an edit to its pad or money section has
    // to be made here too.
    EXPECT_EQ(layout->payPad().size, glm::vec2(1.8f, 1.8f));
    EXPECT_EQ(layout->payPad().levelColours.size(), 4u);
    EXPECT_EQ(layout->money().size, glm::vec3(0.5f, 0.05f, 0.3f));

    auto doc = nlohmann::ordered_json::parse(LayoutText());
    doc["payPad"]["size"] = {2.5, 1.5};
    doc["money"]["colour"] = "#FF0000";
    const auto changed = HospitalLayout::Parse(doc.dump(), "layouts/hospital.json", &error);
    ASSERT_TRUE(changed) << error;
    EXPECT_EQ(changed->payPad().size, glm::vec2(2.5f, 1.5f));
    // The six hex digits give FF = 255/255 = 1 for red and 0 for green and blue; with no alpha
    // digits, alpha is 1.
    EXPECT_EQ(changed->money().colour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));

    // Each section may be absent as a whole and then takes the defaults of its look. That differs
    // from a payPad section without its lockColour, which is refused.
    doc.erase("payPad");
    doc.erase("money");
    const auto plain = HospitalLayout::Parse(doc.dump(), "layouts/hospital.json", &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->payPad().size, PayPadLook{}.size);
    EXPECT_EQ(plain->money().colour, MoneyLook{}.colour);
}

TEST_F(HospitalLayoutTest, FloorWithNoRoomToWalkBuildsNothing) {
    auto doc = nlohmann::ordered_json::parse(LayoutText());
    // The box is 100 wide and deep around (0, 15), so it covers x from -50 to 50 and z from -35 to
    // 65. As an obstacle it takes that whole area out of the walkable floor.
    doc["furniture"].push_back({{"name", "Flood"}, {"shape", "box"}, {"size", {100, 1, 100}}, {"position", {0, 0, 15}},
                                {"colour", "#000000"}, {"obstacle", true}});
    std::string error;
    const auto layout = HospitalLayout::Parse(doc.dump(), "hospital.json", &error);
    ASSERT_TRUE(layout) << error;
    // Parsing accepts the plan; only the build finds that nothing can be walked on. The lambda
    // runs inside LoadScene below and captures by reference, so layout and error must still be
    // alive then.
    engine::SceneManager::RegisterScene("Flooded", [&] { EXPECT_EQ(layout->Build(nullptr, &error), nullptr); });
    engine::SceneManager::LoadScene("Flooded");
    EXPECT_NE(error.find("hospital.json: the navigation mesh cannot be built"), std::string::npos) << error;
    // A failed build must leave no partly filled root object in the scene and no mesh behind.
    EXPECT_EQ(GameObject::Find("Hospital"), nullptr);
    EXPECT_EQ(HospitalWorld::nav(), nullptr);
}

TEST_F(HospitalLayoutTest, BrokenLayoutFileLeavesAnEmptyHospitalNotACrash) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    const fs::path dir = fs::temp_directory_path() / ("wardwalk-layout-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "layouts");
    // The unnamed stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(dir / "layouts" / "hospital.json") << R"({"floors": 3})";
    // The assets root is shared by the whole process and has to be put back, or later tests would
    // read from the deleted folder.
    const fs::path previous = engine::Resources::AssetsRoot();
    engine::Resources::SetAssetsRoot(dir);

    std::string error;
    EXPECT_FALSE(HospitalLayout::Load(&error));
    EXPECT_NE(error.find((dir / "layouts" / "hospital.json").string() + ": floors: expected an array"), std::string::npos)
        << error;
    // A failed load leaves no instance at all, not a partly read one.
    EXPECT_EQ(HospitalLayout::GetInstance(), nullptr);

    engine::Resources::SetAssetsRoot(previous);
    fs::remove_all(dir);
}

// Starts the built program as a separate process, so it needs no engine fixture. It covers what
// the parser tests cannot: the exit code and the text the user gets to see.
TEST(HospitalLayoutExecutable, MalformedLayoutExitsOneNamingTheFileAndField) {
    const fs::path dir = fs::temp_directory_path() / ("wardwalk-layout-exe-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path assets = dir / "assets";
    // The program gets its own copy of the assets, so the damage done below does not touch the
    // source tree.
    fs::copy(fs::path(WARDWALK_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ifstream in(assets / "layouts" / "hospital.json");
    auto j = nlohmann::ordered_json::parse(in);
    // Closed before the same path is opened for writing, which empties the file.
    in.close();
    j["rooms"]["dentalRoom2"]["actionSpots"][1]["position"] = "here";
    std::ofstream(assets / "layouts" / "hospital.json") << j.dump(2);

    // Both output streams go to out.txt, so the message is found whichever of them it was written
    // to.
    const std::string cmd = "WARDWALK_ASSETS=" + assets.string() + " " + std::string(WARDWALK_EXE) +
                            " --headless --frames 2 --data-dir " + (dir / "data").string() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    // On POSIX, system returns a wait status, not the exit code itself; WEXITSTATUS below extracts
    // the code.
    const int raw = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    // The extra parentheses around the first argument keep the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(WEXITSTATUS(raw), 1) << text;
    EXPECT_NE(text.find("hospital.json"), std::string::npos) << text;
    EXPECT_NE(text.find("rooms.dentalRoom2.actionSpots[1].position"), std::string::npos) << text;
    fs::remove_all(dir);
}
