/*
 * Keeps one character of a scrolling list in the middle, larger than the others and optionally
 * brighter. SetUp lays out the active children and stores in snapPositions the list positions that
 * centre them. Update then reads touch and scroll speed, picks the nearest snap point, sets sizes
 * and greys by distance, glides towards newLerpPosition and refreshes the arrows. The arrow
 * presses choose a target and set lerping; the movement itself happens in Update, which does
 * nothing until SetUp has set m_Ready.
 */
#include "dentist/ScrollRectSnapController.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace DentistGame {

using engine::GameObject;
using engine::RectTransform;

// The search starts at the parent. The result may be null, and Update then takes the scroll speed
// as 0.
engine::ScrollView* ScrollRectSnapController::scrollView() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponentInParent<engine::ScrollView>() : nullptr;
}

glm::vec2 ScrollRectSnapController::Position() const { return RectTransform::Of(gameObject())->anchoredPosition(); }

void ScrollRectSnapController::SetPosition(glm::vec2 p) {
    RectTransform* rt = RectTransform::Of(gameObject());
    // A list at rest is sent to its own snap point again on every frame, so an unchanged position
    // is not written.
    if (rt->anchoredPosition() != p) rt->set_anchoredPosition(p);
}

float ScrollRectSnapController::ListPosition() const {
    const glm::vec2 p = Position();
    return horizontalList ? p.x : p.y;
}

// Snap positions run from high to low. A horizontal list centres its first character at the
// highest x, but a vertical one centres it at the lowest y, so there the index is mirrored: with 3
// characters, character 0 uses snap 2.
int ScrollRectSnapController::SnapIndexOf(int character) const {
    const int n = static_cast<int>(snapPositions.size());
    return horizontalList ? character : n - 1 - character;
}

void ScrollRectSnapController::Start() { SetUp(); }

void ScrollRectSnapController::SetUp() {
    currentCharacter = 0;
    lerping = false;
    buttonPressed = false;
    auto* grid = GetComponent<engine::GridLayoutGroup>();
    if (!grid) grid = gameObject()->AddComponent<engine::GridLayoutGroup>();
    // A cell size already set on the grid wins and is copied back here; a zero one is filled from
    // this controller's values.
    if (grid->cellSize == glm::vec2(0.0f)) grid->cellSize = {cellSizeX, cellSizeY};
    else cellSizeX = grid->cellSize.x, cellSizeY = grid->cellSize.y;
    // The characters scale about their middles.
    grid->keepChildPivots = true;
    grid->constraintCount = 1;
    const float along = horizontalList ? cellSizeX : cellSizeY;
    if (engine::Transform* parent = transform()->parent()) RectTransform::Of(parent->gameObject())->set_sizeDelta({cellSizeX, cellSizeY});
    if (engine::ScrollView* sv = scrollView()) {
        sv->horizontal = horizontalList;
        sv->vertical = !horizontalList;
    }
    if (horizontalList) {
        if (grid->spacing == glm::vec2(0.0f)) grid->spacing = {spacing, 0.0f};
        else if (grid->spacing.x != 0.0f) spacing = grid->spacing.x;
        grid->constraint = engine::GridLayoutGroup::Constraint::fixedRowCount;
    } else {
        if (grid->spacing == glm::vec2(0.0f)) grid->spacing = {0.0f, spacing};
        else if (grid->spacing.y != 0.0f) spacing = grid->spacing.y;
        grid->constraint = engine::GridLayoutGroup::Constraint::fixedColumnCount;
    }
    // Half the distance between neighbouring characters: a cell of 200 with a spacing of 50 gives
    // 125.
    currentCharCheckTemp = (along + spacing) * 0.5f;
    snapPositions.clear();
    listOfCharacters.clear();
    // Inactive children get no snap point, so a character's index counts active children only.
    for (engine::Transform* c : transform()->children())
        if (c->gameObject()->activeSelf()) {
            listOfCharacters.emplace_back(c->gameObject());
            RectTransform::Of(c->gameObject())->set_pivot({0.5f, 0.5f});
        }
    const int n = static_cast<int>(listOfCharacters.size());
    const float length = along * static_cast<float>(n) + spacing * static_cast<float>(std::max(0, n - 1));
    RectTransform* rt = RectTransform::Of(gameObject());
    rt->set_pivot({0.5f, 0.5f});
    if (horizontalList) {
        rt->set_sizeDelta({length, cellSizeY});
        // The list starts beyond its first character, and without a valid start character Update
        // glides it in from there. Three cells of 200 with a spacing of 50 make a length of 700
        // and a start of 600, while the first snap lies at 250.
        SetPosition({length - 2.0f * spacing, Position().y});
    } else {
        rt->set_sizeDelta({cellSizeX, length});
        SetPosition({Position().x, -(length - 2.0f * spacing)});
    }
    grid->SetLayout();
    // The first snap is half the list minus half a cell. In the same example that is 350 - 100 =
    // 250, followed by 0 and -250.
    float at = length * 0.5f - along * 0.5f;
    for (int k = 0; k < n; ++k) {
        snapPositions.push_back(at);
        at -= along + spacing;
    }
    // Standing on its start character the list is ready at once, without the glide in.
    const bool start = startCharacter >= 0 && startCharacter < n;
    const int focused = start ? startCharacter : 0;
    if (start) {
        currentCharacter = focused;
        const float s = snapPositions[static_cast<std::size_t>(SnapIndexOf(focused))];
        SetPosition(horizontalList ? glm::vec2(s, Position().y) : glm::vec2(Position().x, s));
    }
    const float f = focusedElementScale, u = unfocusedElementsScale, p = shadePercentage;
    for (int k = 0; k < n; ++k) {
        GameObject* c = listOfCharacters[static_cast<std::size_t>(k)].get();
        const float s = k == focused ? f : u;
        c->transform()->set_localScale({s, s, 1.0f});
        if (k != focused && shadeUnfocusedCharacters) SetGrey(k, p);
    }
    m_Ready = true;
}

int ScrollRectSnapController::CharacterAt(float x) const {
    const int n = static_cast<int>(snapPositions.size());
    if (n == 0) return -1;
    const float t = currentCharCheckTemp;
    for (int k = 0; k < n; ++k) {
        const float s = snapPositions[static_cast<std::size_t>(k)];
        // Neighbouring ranges overlap by one unit and the first match wins, so no position falls
        // between them. With snaps at 250 and 0 and t = 125, the first covers 124 to 375, so 124.5
        // still belongs to it.
        if (x > s - t - 1.0f && x <= s + t) return horizontalList ? k : n - 1 - k;
    }
    // Beyond the ends (an elastic pull, or the set-up's start): the end it is past.
    const int end = x > snapPositions.front() ? 0 : n - 1;
    return horizontalList ? end : n - 1 - end;
}

void ScrollRectSnapController::SetCurrentCharacter() {
    const int c = CharacterAt(ListPosition());
    if (c >= 0) currentCharacter = c;
}

void ScrollRectSnapController::SetLerpPositionToClosestSnapPoint() {
    const int c = CharacterAt(ListPosition());
    // Without snap points there is no target, and lerping stays as it is.
    if (c < 0) return;
    currentCharacter = c;
    const float s = snapPositions[static_cast<std::size_t>(SnapIndexOf(c))];
    newLerpPosition = horizontalList ? glm::vec3(s, 0.0f, 0.0f) : glm::vec3(0.0f, s, 0.0f);
    lerping = true;
}

float ScrollRectSnapController::Distance(int snapIndex) const {
    return std::fabs(snapPositions[static_cast<std::size_t>(snapIndex)] - ListPosition());
}

void ScrollRectSnapController::SetGrey(int character, float g) {
    // Shade pictures are matched to characters by index, and the list may be shorter than the
    // characters. A character without a picture is passed over.
    if (character < 0 || character >= static_cast<int>(shadeImages.size())) return;
    if (engine::Image* img = shadeImages[static_cast<std::size_t>(character)].get())
        img->set_color({g, g, g, img->color().a});
}

void ScrollRectSnapController::ApplyScales() {
    const int n = static_cast<int>(listOfCharacters.size());
    if (n == 0) return;
    const float f = focusedElementScale, u = unfocusedElementsScale, p = shadePercentage;
    // The full distance between two neighbouring snaps, at which a character has shrunk from f to
    // u.
    const float step = 2.0f * currentCharCheckTemp;
    const int c = currentCharacter;
    // Just the current character and its direct neighbours are updated here; the end of a glide
    // resets the sizes of the others.
    for (int k = std::max(0, c - 1); k <= std::min(n - 1, c + 1); ++k) {
        const float d = Distance(SnapIndexOf(k));
        // The size falls evenly with the distance and stops at u. With f = 1, u = 0.5 and a step
        // of 250, a distance of 0 gives 1, 125 gives 0.75 and 250 gives 0.5.
        const float scale = std::max(u, std::fabs(d * (f - u) / step - f));
        if (GameObject* go = listOfCharacters[static_cast<std::size_t>(k)].get())
            go->transform()->set_localScale({scale, scale, 1.0f});
        if (!shadeUnfocusedCharacters) continue;
        float g = scale;
        // When p equals u the size serves as the grey as well. Otherwise a neighbour's grey runs
        // from 1 in the middle to p one step away: with p = 0.4 and a full step, |0.6 - 1| = 0.4.
        if (p != u) {
            if (k != c) g = std::fabs((1.0f - p) * d / step - 1.0f);
            else if (c == n - 1 && horizontalList) g = scale;
            else if (c == 0 || c == n - 1) g = std::fabs((1.0f - p) * d / step - 1.0f);
            else g = std::fabs((1.0f - p) * d / step - f);
        }
        SetGrey(k, g);
    }
}

void ScrollRectSnapController::Update() {
    if (!m_Ready || snapPositions.empty()) return;
    engine::ScrollView* sv = scrollView();
    // 1. A finger on the screen holds the list where it is.
    const bool pressed = engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonDown(0);
    // Making the current position the target ends a running glide in this same frame, so the
    // finger takes over. During the pause after an arrow press this is skipped, so a touch does
    // not cancel the arrow's glide.
    if (pressed && !buttonPressed) {
        holdingRect = true;
        SetCurrentCharacter();
        newLerpPosition = glm::vec3(Position(), 0.0f);
    } else if (!pressed) {
        holdingRect = false;
    }
    // 2. Let go and slow enough: settle on the nearest character.
    const float speed = sv ? (horizontalList ? sv->velocity().x : sv->velocity().y) : 0.0f;
    // During an arrow's glide the else branch may set currentCharacter back to the old character
    // until the list is past halfway. The glide still arrives, because its target is kept in
    // newLerpPosition.
    if (!lerping && !holdingRect && std::isfinite(speed) && std::fabs(speed) < kSnapSpeed) SetLerpPositionToClosestSnapPoint();
    else SetCurrentCharacter();
    // 3-4. Sizes (and greys) by the distance from the middle.
    ApplyScales();
    // 5. The glide.
    if (lerping) {
        const float share = std::clamp(lerpingSpeed, 0.0f, 1.0f);
        const glm::vec2 at = Position();
        const glm::vec2 to(newLerpPosition);
        // Each frame covers a share of what is left, so the steps keep shrinking: 250 away with a
        // share of 0.1 leaves 225, then 202.5. Within one unit the list jumps to the target and
        // the scroll view's own movement is stopped.
        if (glm::length(to - at) < 1.0f) {
            SetPosition(to);
            if (sv) sv->StopMovement();
            lerping = false;
            const float u = unfocusedElementsScale;
            // ApplyScales may have left a character at an in-between size once it was no longer
            // next to the current one, so all but the current one are set to u.
            for (std::size_t k = 0; k < listOfCharacters.size(); ++k)
                if (static_cast<int>(k) != currentCharacter)
                    if (GameObject* go = listOfCharacters[k].get()) go->transform()->set_localScale({u, u, 1.0f});
        } else {
            SetPosition(glm::mix(at, to, share));
        }
    }
    // 6. The arrows show whether there is anything further that way.
    const float x = ListPosition();
    // Half a spacing of tolerance turns an arrow off slightly before the end. With horizontal
    // snaps from 250 to -250 and a spacing of 50, forward needs x above -225 and backward needs x
    // below 225. A vertical list runs the other way, so the tests swap.
    const float half = std::fabs(spacing) * 0.5f;
    const float first = snapPositions.front(), last = snapPositions.back();
    const bool forward = horizontalList ? x > last + half : x < first - half;
    const bool backward = horizontalList ? x < first - half : x > last + half;
    if (GameObject* b = forwardButton.get()) forward ? SetButtonActive(b) : SetButtonInactive(b);
    if (GameObject* b = backwardButton.get()) backward ? SetButtonActive(b) : SetButtonInactive(b);
}

void ScrollRectSnapController::SetButtonActive(GameObject* button) {
    if (auto* img = button->GetComponent<engine::Image>()) img->set_color({1.0f, 1.0f, 1.0f, 1.0f});
    if (auto* b = button->GetComponent<engine::Button>()) b->set_interactable(true);
}

void ScrollRectSnapController::SetButtonInactive(GameObject* button) {
    if (auto* img = button->GetComponent<engine::Image>()) img->set_color({1.0f, 1.0f, 1.0f, 0.3f});
    // The faded arrow also stops taking clicks, so its look and its state change together.
    if (auto* b = button->GetComponent<engine::Button>()) b->set_interactable(false);
}

// The arrows' click sound is their button's (every screen button plays "ButtonClick").
void ScrollRectSnapController::BackwardButtonPressed() {
    // At the first character, or while an earlier press is still pausing, the click does nothing.
    if (currentCharacter <= 0 || buttonPressed || snapPositions.empty()) return;
    buttonPressed = true;
    --currentCharacter;
    const float s = snapPositions[static_cast<std::size_t>(SnapIndexOf(currentCharacter))];
    // The position across the list is kept, so the glide moves along the list's own axis.
    const glm::vec2 p = Position();
    newLerpPosition = horizontalList ? glm::vec3(s, p.y, 0.0f) : glm::vec3(p.x, s, 0.0f);
    lerping = true;
    StartCoroutine(ClearPress());
}

void ScrollRectSnapController::ForwardButtonPressed() {
    const int n = static_cast<int>(snapPositions.size());
    // For an empty list n - 1 is -1, so this test also protects the lookup below.
    if (currentCharacter >= n - 1 || buttonPressed) return;
    buttonPressed = true;
    ++currentCharacter;
    const float s = snapPositions[static_cast<std::size_t>(SnapIndexOf(currentCharacter))];
    const glm::vec2 p = Position();
    newLerpPosition = horizontalList ? glm::vec3(s, p.y, 0.0f) : glm::vec3(p.x, s, 0.0f);
    lerping = true;
    StartCoroutine(ClearPress());
}

engine::Routine ScrollRectSnapController::ClearPress() {
    // Until this pause ends both arrows ignore further presses, so quick taps do not skip
    // characters.
    co_await engine::WaitForSeconds{kArrowPause};
    buttonPressed = false;
}

}  // namespace DentistGame
