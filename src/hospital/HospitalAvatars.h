#pragma once
// Puts the characters into a built hospital: the character pool with its templates, the way-point
// registry over the layout's named points, the avatar manager's hook into the frame step, and the
// queue scenario when it was asked for.
namespace engine {
class GameObject;
}

class HospitalLayout;

void BuildHospitalAvatars(engine::GameObject* hospital, const HospitalLayout& layout);
