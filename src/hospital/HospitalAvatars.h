#pragma once
// Puts the characters into a built hospital: the character pool with its templates, the way-point
// registry over the layout's named points. The hospital controller (Scene_Game) starts the avatar
// manager.
namespace engine {
class GameObject;
}

class HospitalLayout;

void BuildHospitalAvatars(engine::GameObject* hospital, const HospitalLayout& layout);
