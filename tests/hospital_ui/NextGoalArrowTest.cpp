// Where the next goal's edge marker goes for a goal off the screen: on the edge, a margin in, on
// the way from the screen's centre to the goal, turned that way; nowhere for a goal on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "hospital_ui/NextGoalArrow.h"

namespace {

TEST(NextGoalEdgeMarker, OnTheEdgeTowardsAGoalOffTheScreen) {
    const glm::vec2 size{1280.0f, 720.0f};
    const float m = 50.0f;
    const struct {
        const char* name;
        glm::vec3 screen;
        bool off;
        glm::vec2 edge;
        float angle;
    } cases[] = {
        {"on the screen", {640, 360, 10}, false, {}, 0},
        {"on the screen's very edge", {1280, 0, 10}, false, {}, 0},
        {"right", {3000, 360, 10}, true, {1230, 360}, 0},
        {"left", {-500, 360, 10}, true, {50, 360}, 180},
        {"above", {640, 2000, 10}, true, {640, 670}, 90},
        {"below", {640, -100, 10}, true, {640, 50}, -90},
        {"up and right, the top edge first", {1640, 1360, 10}, true, {640 + 310, 670}, 45},
        {"behind the camera: mirrored", {1000, 360, -5}, true, {50, 360}, 180},
    };
    for (const auto& c : cases) {
        glm::vec2 edge(-1.0f);
        float angle = -1.0f;
        ASSERT_EQ(NextGoalArrow::EdgePoint(c.screen, size, m, edge, angle), c.off) << c.name;
        if (!c.off) continue;
        EXPECT_NEAR(edge.x, c.edge.x, 0.01f) << c.name;
        EXPECT_NEAR(edge.y, c.edge.y, 0.01f) << c.name;
        EXPECT_NEAR(std::remainder(angle - c.angle, 360.0f), 0.0f, 0.01f) << c.name;  // -180 is 180
    }
}

}  // namespace
