#pragma once
// Puts the model objects into a built hospital, from the floor plan: each room's behaviour (the
// reception, the dental and surgical rooms, the rest room and its store) with its trigger volume,
// wait line, action spots with their bars, beds, pads, money stack, door and camera pose; the rest
// room's water machines with their supply places and the store's shelf. The rooms start on "message.init" (Scene_Game).
namespace engine {
class GameObject;
}

class HospitalLayout;

void BuildHospitalRooms(engine::GameObject* hospital, const HospitalLayout& layout);
