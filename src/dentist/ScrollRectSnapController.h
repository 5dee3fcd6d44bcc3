#pragma once
// The character carousel: a one-row (or one-column) list under a scroll view that settles with a
// character in the middle, scales (and optionally greys) the characters by their distance from the
// middle, and steps one character at a time with its backward and forward arrows.
//
// It sits on the scroll view's content; its parent is the viewport, which it sizes to one cell, and
// the scroll view is on that or an object above it. Positions are the content's anchored position in canvas units: snap point k
// is where the content stands when character k is centred, decreasing by one step (cell + spacing)
// per character. The content settles by gliding a fixed share of the remaining way every frame
// once nothing holds it and the scroll view coasts slower than 100 units a second.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace engine {
class GridLayoutGroup;
class Image;
class ScrollView;
}  // namespace engine

namespace DentistGame {

class ScrollRectSnapController : public engine::Behaviour {
public:
    // Below this speed (units a second) a let-go list settles on a character.
    static constexpr float kSnapSpeed = 100.0f;
    // An arrow takes one press in this long.
    static constexpr float kArrowPause = 0.4f;

    std::vector<float> snapPositions;
    float cellSizeX = 300.0f;
    float cellSizeY = 400.0f;
    float spacing = 40.0f;
    float currentCharCheckTemp = 0.0f;
    glm::vec3 newLerpPosition{0.0f};
    bool lerping = false;
    bool holdingRect = false;
    bool buttonPressed = false;
    float lerpingSpeed = 0.2f;
    float focusedElementScale = 1.0f;
    float unfocusedElementsScale = 0.6f;
    std::vector<engine::ObjectRef<engine::GameObject>> listOfCharacters;
    bool horizontalList = true;
    engine::ObjectRef<engine::GameObject> backwardButton;
    engine::ObjectRef<engine::GameObject> forwardButton;
    int currentCharacter = 0;
    // The character the list stands on, settled, from its first frame; -1 (or one it does not
    // have) leaves it beyond its first end, to glide onto the first character.
    int startCharacter = -1;
    bool shadeUnfocusedCharacters = false;
    float shadePercentage = 0.6f;
    std::vector<engine::ObjectRef<engine::Image>> shadeImages;

    void BackwardButtonPressed();
    void ForwardButtonPressed();
    static void SetButtonActive(engine::GameObject* button);
    static void SetButtonInactive(engine::GameObject* button);

    // The character whose snap point `position` (along the list) falls in; a position beyond either
    // end counts as that end's character. -1 without characters.
    int CharacterAt(float position) const;
    void SetCurrentCharacter();
    void SetLerpPositionToClosestSnapPoint();
    // The content's position along the list.
    float ListPosition() const;
    // Whether the set-up has run (it runs before the first frame).
    bool ready() const { return m_Ready; }
    engine::ScrollView* scrollView() const;

    void Start() override;
    void Update() override;

private:
    void SetUp();
    glm::vec2 Position() const;
    void SetPosition(glm::vec2 p);
    // Snap index k for a character (a vertical list counts its characters from the bottom).
    int SnapIndexOf(int character) const;
    float Distance(int snapIndex) const;
    void ApplyScales();
    void SetGrey(int character, float g);
    engine::Routine ClearPress();

    bool m_Ready = false;
};

}  // namespace DentistGame
