#pragma once
// The building blocks of the dentist screen, shared by the builders of its small games: a placed
// picture (with a flat stand-in colour while its art is missing), an empty holder, a text, a
// button with its click sound, an animator state that holds or moves a pose, the pop-in of a
// check mark, and the spots and tools of the item bar (the mirror's panel has some of its own).
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "dentist/DentistSceneData.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace DentistGame {
class HoldItemOverItem;
}

namespace DentistGame::parts {

// A dialog card's title stands on its saturated blue band: white reads there, dark ink does not.
inline constexpr glm::vec4 kBandTitle{1.0f, 1.0f, 1.0f, 1.0f};

engine::Image* Picture(const std::string& name, engine::Transform* parent, const std::string& sprite, glm::vec2 pos,
                       glm::vec2 size, bool hit = false, glm::vec4 tint = glm::vec4(1.0f));
engine::GameObject* Holder(const std::string& name, engine::Transform* parent, glm::vec2 pos = {0, 0}, glm::vec2 size = {0, 0});
engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text, glm::vec2 pos, glm::vec2 size,
                    int fontSize, glm::vec4 colour);
engine::Button* MakeButton(const ButtonDef& def, engine::Transform* parent);
// A dialog from its description: a dim over the screen that takes every touch, the panel with its
// title, text and buttons (by name in `buttons`), and its Menu; shown until the caller hides it.
engine::GameObject* Dialog(const PopupDef& def, engine::Transform* popups, std::map<std::string, engine::Button*>& buttons);
engine::AnimatorState Slide(std::string name, float length, engine::AnimatedProperty p, glm::vec3 from, glm::vec3 by,
                            float phase = 0.0f, float cycles = 0.25f);
// A small game's panel, hidden under `parent` until it is shown as a popup: a dimmed screen that
// takes every touch meant for the treatment, with the panel's picture on it. Returns the picture;
// the popup itself is its parent.
engine::Image* ModalPanel(const PlacedDef& panel, engine::Transform* parent);
engine::AnimatorState Pose(std::string name, float length, bool loop, engine::AnimatedProperty p, glm::vec3 offset,
                           glm::vec3 amplitude = glm::vec3(0.0f), float cycles = 1.0f, std::string next = {});
void PopAnimator(engine::GameObject* go, const char* state);
// A dentist screen's root canvas ("Canvas") and its full-screen backdrop, which takes every touch
// that misses the screen's controls.
engine::GameObject* ScreenCanvas(const DentistSceneData& d);
engine::Image* Backdrop(const DentistSceneData& d, engine::Transform* parent);
// A panel's close button in the top-right corner of its `body`, hidden until the panel is done;
// it closes `panel` through the running treatment's menus.
engine::Button* PanelCloseButton(const ButtonDef& def, engine::Transform* body, engine::GameObject* panel);
bool ArtExists(const std::string& sprite);

// Spots by name, with the picture a tool fades or shrinks and the ring that points at the spot.
struct BuiltTargets {
    std::map<std::string, engine::GameObject*> byName;
    std::map<std::string, engine::Image*> fadeImages;
    std::map<std::string, engine::GameObject*> indicators;
};
BuiltTargets BuildTargets(const DentistSceneData& d, const std::vector<TargetDef>& spots, engine::Transform* holder);
// One tool of `item`'s group under `parent`: its drag, working end, behaviour, animations and
// check mark; held tools are entered in `tools`, every tool in `objects`.
void BuildTool(const DentistSceneData& d, const ItemDef& item, const ToolDef& def, engine::Transform* parent,
               BuiltTargets& targets, std::size_t toolIndex, std::map<std::string, HoldItemOverItem*>& tools,
               std::map<std::string, engine::GameObject*>& objects);

}  // namespace DentistGame::parts
