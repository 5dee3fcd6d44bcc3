#pragma once
// The building blocks of the dentist screen, shared by the builders of its small games: a placed
// picture (with a flat stand-in colour while its art is missing), an empty holder, a text, a
// button with its click sound, an animator state that holds or moves a pose, and the pop-in of a
// check mark.
#include <string>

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

namespace DentistGame::parts {

engine::Image* Picture(const std::string& name, engine::Transform* parent, const std::string& sprite, glm::vec2 pos,
                       glm::vec2 size, bool hit = false, glm::vec4 tint = glm::vec4(1.0f));
engine::GameObject* Holder(const std::string& name, engine::Transform* parent, glm::vec2 pos = {0, 0}, glm::vec2 size = {0, 0});
engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text, glm::vec2 pos, glm::vec2 size,
                    int fontSize, glm::vec4 colour);
engine::Button* MakeButton(const ButtonDef& def, engine::Transform* parent);
engine::AnimatorState Pose(std::string name, float length, bool loop, engine::AnimatedProperty p, glm::vec3 offset,
                           glm::vec3 amplitude = glm::vec3(0.0f), float cycles = 1.0f, std::string next = {});
void PopAnimator(engine::GameObject* go, const char* state);
// A dentist screen's root canvas ("Canvas") and its full-screen backdrop, which takes every touch
// that misses the screen's controls.
engine::GameObject* ScreenCanvas(const DentistSceneData& d);
engine::Image* Backdrop(const DentistSceneData& d, engine::Transform* parent);
bool ArtExists(const std::string& sprite);

}  // namespace DentistGame::parts
