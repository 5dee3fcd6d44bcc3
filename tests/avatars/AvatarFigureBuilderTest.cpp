/*
 * Checks the looks and animations of the generated avatar figures against the game's real settings
 * resource, which the fixture loads before each test. Look records are found by figure id, built
 * into a tree of named joints and then posed through the animator. The last test damages the
 * settings text to see that the parser names the faulty field. Edits to the settings resource can
 * therefore break these tests without a code change.
 */
#include "avatars/AvatarFigureBuilder.h"

#include <set>
#include <string>
#include <tuple>

#include "EngineFixture.h"
#include "avatars/AvatarFigure.h"
#include "data/GameSettings.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Transform.h"

using engine::GameObject;
using engine::Transform;

namespace {

class AvatarFigureBuilderTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can use the settings
        // without checking them again.
        ASSERT_TRUE(GameSettings::Load());
    }
    void TearDown() override {
        GameSettings::ResetForTests();
        EngineTest::TearDown();
    }
};

// Every figure the game can spawn has an authored look, and no two customers look alike.
TEST_F(AvatarFigureBuilderTest, EveryFigureOfTheSettingsHasItsOwnLook) {
    const GameSettings& s = GameSettings::GetInstance();
    std::vector<std::string> ids = s.m_CustomerProperty->figureIDs;
    ids.insert(ids.end(), s.m_DoctorProperty->figureIDs.begin(), s.m_DoctorProperty->figureIDs.end());
    ids.push_back(s.playerFigureID);
    std::set<std::tuple<float, float, float, std::string>> looks;
    for (const std::string& id : ids) {
        const AvatarFigureProperty* look = s.GetAvatarFigureProperty(id);
        ASSERT_NE(look, nullptr) << id;
        looks.insert({look->top.r, look->top.g, look->top.b, look->hairStyle});
    }
    // The set merges equal looks, so a smaller size means that two figures share both top colour
    // and hair style, or that an id is listed twice. Doctors and the player count as well as
    // customers.
    EXPECT_EQ(looks.size(), ids.size());

    GameObject* doctor = AvatarFigureBuilder::Build(AvatarFigureBuilder::LookFor(s.m_DoctorProperty->figureIDs[0]), nullptr);
    EXPECT_NE(doctor->transform()->Find("Body/Coat"), nullptr);
    GameObject* customer = AvatarFigureBuilder::Build(AvatarFigureBuilder::LookFor(s.m_CustomerProperty->figureIDs[0]), nullptr);
    EXPECT_EQ(customer->transform()->Find("Body/Coat"), nullptr);
    GameObject* player = AvatarFigureBuilder::Build(AvatarFigureBuilder::LookFor(s.playerFigureID), nullptr);
    EXPECT_NE(player->transform()->Find("Body/Head/Cap"), nullptr);

    // A figure id without a record still gets a figure, the same one every time.
    const AvatarFigureProperty a = AvatarFigureBuilder::LookFor("visitor_x");
    const AvatarFigureProperty b = AvatarFigureBuilder::LookFor("visitor_x");
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.hairStyle, b.hairStyle);
}

// Each animation name shows: some joint leaves the pose it has while idle at the same moment.
TEST_F(AvatarFigureBuilderTest, EveryAnimationIsAVisiblePoseOrMotion) {
    GameObject* figure = AvatarFigureBuilder::Build(AvatarFigureBuilder::LookFor("customer_b"), nullptr);
    auto* f = figure->GetComponent<AvatarFigure>();
    ASSERT_NE(f, nullptr);
    engine::Animator* animator = f->animator;
    ASSERT_NE(animator, nullptr);
    const char* joints[] = {AvatarFigureBuilder::kBody, AvatarFigureBuilder::kHead, AvatarFigureBuilder::kArmL,
                            AvatarFigureBuilder::kArmR, AvatarFigureBuilder::kLegL, AvatarFigureBuilder::kLegR};
    auto pose = [&](const char* state) {
        // Each state is entered at the same offset, 0.2, and stepped by no time, so a difference
        // between two poses comes from the state and not from the moment.
        animator->Play(state, 0.2f);
        animator->Step(0.0f);
        engine::Animator::PoseForPicture();  // a figure's joints are posed for the picture only
        std::vector<glm::mat4> m;
        for (const char* j : joints) {
            Transform* t = figure->transform()->Find(j);
            // An ASSERT cannot be used in a lambda that returns a value. A missing joint is
            // reported and replaced by the identity matrix, which keeps the indexes of the pose
            // lists aligned.
            EXPECT_NE(t, nullptr) << j;
            m.push_back(t ? t->localToWorldMatrix() : glm::mat4(1.0f));
        }
        return m;
    };
    // Idle itself breathes: compare it with the joints at rest.
    animator->set_enabled(false);
    std::vector<glm::mat4> rest;
    for (const char* j : joints) rest.push_back(figure->transform()->Find(j)->localToWorldMatrix());
    animator->set_enabled(true);

    // The result is the largest distance between matching matrix columns over the joints, so
    // turning and shifting both count, and one moved joint is enough.
    auto moved = [](const std::vector<glm::mat4>& a, const std::vector<glm::mat4>& b) {
        float most = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            for (int c = 0; c < 4; ++c) most = std::max(most, glm::length(a[i][c] - b[i][c]));
        return most;
    };
    // Breathing is slight, so idle needs to differ from rest by only 0.005, a tenth of what the
    // other states must differ from idle.
    EXPECT_GT(moved(pose("idle"), rest), 0.005f);
    const std::vector<glm::mat4> idle = pose("idle");
    for (const char* state : {"walk", "carry", "carryIdle", "work", "drink", "laydown"})
        EXPECT_GT(moved(pose(state), idle), 0.05f) << state;
    // Triggers of the same names lead there.
    animator->Play("idle");
    animator->SetTrigger("laydown");
    animator->Step(0.0f);
    EXPECT_EQ(animator->currentStateName(), "laydown");
}

TEST_F(AvatarFigureBuilderTest, AMisspeltLookNamesTheFileAndField) {
    auto text = engine::Resources::LoadText(GameSettings::kResource);
    ASSERT_TRUE(text);
    struct Case { std::string from, to, field; };
    // The index in each expected path is the first figure whose text contains the fragment, as
    // find stops at the first match. Reordering the figures in the resource means adjusting these
    // paths.
    const Case cases[] = {
        {R"("outfit": "coat")", R"("outfit": "gown")", "avatarFigures[5].outfit"},
        {R"("hairStyle": "cap")", R"("hairStyle": "mohawk")", "avatarFigures[0].hairStyle"},
        {R"("height": 1.05)", R"("height": 0)", "avatarFigures[0].height"},
        {R"("skin": [0.93, 0.76, 0.6])", R"("skin": [0.93, 0.76])", "avatarFigures[0].skin"},
    };
    for (const Case& c : cases) {
        std::string bad = *text;
        const auto at = bad.find(c.from);
        // Without this check, a fragment that no longer matches the resource's wording or spacing
        // could not be replaced.
        ASSERT_NE(at, std::string::npos) << c.from;
        bad.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(GameSettings::Parse(bad, "settings/GameSettings.json", &error));
        EXPECT_NE(error.find("settings/GameSettings.json: " + c.field), std::string::npos) << error;
    }
    // The looks are optional: a file without them loads, and figures are made up from their ids.
    std::string without = *text;
    const auto at = without.find(",\n  \"avatarFigures\"");
    ASSERT_NE(at, std::string::npos);
    // Everything from the looks to the end of the text is cut and the object closed again, so
    // avatarFigures has to stay the last top-level member; one placed after it would be lost too.
    without = without.substr(0, at) + "\n}\n";
    std::string error;
    const auto parsed = GameSettings::Parse(without, "settings/GameSettings.json", &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_TRUE(parsed->avatarFigures.empty());
}

}  // namespace
