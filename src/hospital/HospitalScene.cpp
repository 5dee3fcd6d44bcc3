/*
 * Only makes the controller object; the rest is left to its Scene_Game component.
 */
#include "hospital/HospitalScene.h"

#include "framework/Scene_Game.h"
#include "platform/GameObject.h"

void BuildHospitalScene() {
    engine::GameObject* controller = engine::GameObject::Create("Scene_Game");
    controller->AddComponent<Scene_Game>();
}
