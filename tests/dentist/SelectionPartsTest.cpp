// The selection screens' small behaviours: a list that sizes itself to its items, and the swap of
// a tree's pictures from one set to another.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "dentist/DynamicContentSize.h"
#include "dentist/ScrollRectSnapController.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollView.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using DentistGame::DynamicContentSize;
using engine::GameObject;
using engine::RectTransform;

// Drives three parts of the selection screens on objects built by hand: a list that lays out its
// children, a swapper of picture names, and a snapping carousel. The list and the swapper do their
// work inside one direct call, so their results are read straight after it. The carousel works
// over frames: its scroll view and cells stand in place before the first frame, and from then on a
// frame picks up each new content position and eases it to the nearest stand.
class SelectionPartsTest : public testing_support::EngineTest {};

TEST_F(SelectionPartsTest, AListSizesItselfToItsItemsAndLaysThemOutFromTheTop) {
    struct Case {
        bool vertical;
        int count;
        // Along the list, n items of 50 take n + 1 gaps of 10, since there is a gap at both ends
        // too.
        float expectLength;
        float firstAt;  // the first item's centre along the list
    } cases[] = {
        {true, 3, 10 * 4 + 50 * 3, 60.0f},   // 190 tall: items at 60, 0, -60
        {true, 1, 10 * 2 + 50, 0.0f},
        {false, 2, 10 * 3 + 50 * 2, -30.0f},  // 130 wide: left to right, at -30 and 30
    };
    for (const Case& c : cases) {
        GameObject* list = engine::CreateUIObject("List");
        RectTransform::Of(list)->set_sizeDelta({200.0f, 200.0f});
        auto* d = list->AddComponent<DynamicContentSize>();
        d->isVertical = c.vertical;
        for (int i = 0; i < c.count; ++i) {
            GameObject* item = engine::CreateUIObject("Item", list->transform());
            RectTransform::Of(item)->set_sizeDelta({50.0f, 50.0f});
            item->transform()->set_localScale({0.5f, 0.5f, 1.0f});  // a carousel may have shrunk it
        }
        d->Layout();
        const int axis = c.vertical ? 1 : 0;
        EXPECT_FLOAT_EQ(RectTransform::Of(list)->sizeDelta()[axis], c.expectLength);
        EXPECT_FLOAT_EQ(d->itemSize, 50.0f);
        for (int i = 0; i < c.count; ++i) {
            engine::Transform* item = list->transform()->GetChild(i);
            // A step is one item of 50 and one gap of 10. A column runs down while y grows
            // upwards, so its step is negative: three items stand at 60, 60 - 60 = 0 and 60 - 120
            // = -60.
            const float step = c.vertical ? -60.0f : 60.0f;
            EXPECT_FLOAT_EQ(item->localPosition()[axis], c.firstAt + step * static_cast<float>(i)) << i;
            EXPECT_FLOAT_EQ(item->localPosition()[1 - axis], 0.0f);
            EXPECT_EQ(item->localScale(), glm::vec3(1.0f));
            EXPECT_FLOAT_EQ(RectTransform::Of(item->gameObject())->size()[1 - axis], 200.0f) << "as wide as the list";
        }
        // The next case builds another list under the same name, so the world is emptied first.
        engine::Engine::ResetWorld();
    }
}

TEST_F(SelectionPartsTest, APictureSetSwapsThroughTheWholeTree) {
    GameObject* root = engine::CreateUIObject("Root");
    auto* top = root->AddComponent<engine::Image>();
    top->set_sprite("dentist/old_a");
    GameObject* child = engine::CreateUIObject("Child", root->transform());
    auto* mid = child->AddComponent<engine::Image>();
    mid->set_sprite("dentist/old_b");
    GameObject* grandchild = engine::CreateUIObject("Grandchild", child->transform());
    auto* low = grandchild->AddComponent<engine::Image>();
    low->set_sprite("dentist/other");
    auto* swap = root->AddComponent<DentistGame::TestisZaMenjanjeSprajtova>();
    // Old and new names pair up by index, so old_a turns into new_a. The grandchild's picture is
    // not among the old ones and has to stay as it is.
    swap->oldSprites = {"dentist/old_a", "dentist/old_b"};
    swap->newSprites = {"dentist/new_a", "dentist/new_b"};
    swap->SetujSprajt(root);
    EXPECT_EQ(top->sprite(), "dentist/new_a");
    EXPECT_EQ(mid->sprite(), "dentist/new_b");
    EXPECT_EQ(low->sprite(), "dentist/other");
}

// A one-column carousel counts its characters from the top: the content stands lowest with the
// first (top) character in the middle, and settles on whichever character is nearest.
TEST_F(SelectionPartsTest, AColumnCarouselSettlesOnTheNearestCharacterCountedFromTheTop) {
    engine::Input::Reset();
    GameObject* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* view = engine::CreateUIObject("View", canvas->transform());
    view->AddComponent<engine::ScrollView>();
    GameObject* content = engine::CreateUIObject("Content", view->transform());
    auto* snap = content->AddComponent<DentistGame::ScrollRectSnapController>();
    snap->horizontalList = false;
    snap->cellSizeX = 200.0f;
    snap->cellSizeY = 100.0f;
    snap->spacing = 20.0f;
    for (int i = 0; i < 4; ++i) engine::CreateUIObject("Cell" + std::to_string(i), content->transform());
    Frames(1);
    ASSERT_TRUE(snap->ready());
    // The positions are indexed below, so any count other than one per cell ends the test here.
    ASSERT_EQ(snap->snapPositions.size(), 4u);
    EXPECT_FLOAT_EQ(snap->snapPositions[0], 180.0f);  // (4 x 100 + 3 x 20) / 2 - 50
    EXPECT_FALSE(view->GetComponent<engine::ScrollView>()->horizontal);
    EXPECT_TRUE(view->GetComponent<engine::ScrollView>()->vertical);
    // The content settles at the negated snap position. Stands are 100 + 20 = 120 apart, at -180,
    // -60, 60 and 180. From -115 the second stand is 55 away and the first 65, so character 1
    // wins; from 10 it is 50 to the stand at 60 and 70 to the one at -60, so character 2 wins.
    struct Case {
        float y;
        int character;
        float settlesAt;
    } cases[] = {
        {-400.0f, 0, -180.0f},  // below the lowest stand: the top character
        {-175.0f, 0, -180.0f},
        {-115.0f, 1, -60.0f},
        {10.0f, 2, 60.0f},
        {175.0f, 3, 180.0f},
        {500.0f, 3, 180.0f},
    };
    auto* rt = RectTransform::Of(content);
    for (const Case& c : cases) {
        rt->set_anchoredPosition({0.0f, c.y});
        Frames(1);
        EXPECT_EQ(snap->currentCharacter, c.character) << c.y;
        // The loop ends with the easing. The limit of 300 frames turns a carousel that never
        // settles into a failed position check instead of a hang.
        for (int i = 0; i < 300 && snap->lerping; ++i) Frames(1);
        EXPECT_FLOAT_EQ(rt->anchoredPosition().y, c.settlesAt) << c.y;
    }
}

}  // namespace
