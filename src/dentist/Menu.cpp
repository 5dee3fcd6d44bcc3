/*
 * Keeps a popup's open state in its animator and nowhere else: the setter writes the "IsOpen"
 * flag, the transitions set up in AddTo react to it, and the getter reads it back. Without an
 * animator a menu reads as closed and ignores the setter.
 */
#include "dentist/Menu.h"

namespace DentistGame {

bool Menu::IsOpen() const {
    const engine::Animator* a = animator.get();
    return a && a->GetBool("IsOpen");
}

void Menu::set_IsOpen(bool open) {
    if (engine::Animator* a = animator.get()) a->SetBool("IsOpen", open);
}

void Menu::ResetObject() { gameObject()->SetActive(false); }

void Menu::DisableObject(std::string_view name) {
    if (engine::GameObject* go = engine::GameObject::Find(name); go && go->activeSelf()) go->SetActive(false);
}

void Menu::Awake() {
    if (!animator) animator = gameObject()->GetComponent<engine::Animator>();
}

Menu* Menu::AddTo(engine::GameObject* go) {
    auto* anim = go->AddComponent<engine::Animator>();
    // Closed: shrunk away; Opening pops to full size and stays there (Open).
    engine::AnimatorState closed{"Closed", 0.2f, false, "", {}};
    // An offset of -1 in x and y takes a scale of 1 down to 0.
    closed.channels.push_back({{}, engine::AnimatedProperty::localScale, glm::vec3(-1.0f, -1.0f, 0.0f), glm::vec3(0.0f)});
    engine::AnimatorState opening{"Opening", 0.25f, false, "Open", {}};
    opening.channels.push_back({{}, engine::AnimatedProperty::localScale, glm::vec3(0.0f), glm::vec3(0.12f, 0.12f, 0.0f), 0.5f, 0.0f});
    engine::AnimatorState open{"Open", 1.0f, true, "", {}};
    anim->AddState(closed);
    anim->AddState(opening);
    anim->AddState(open);
    anim->AddTransition({"Closed", "Opening", "", "IsOpen", true});
    anim->AddTransition({"Open", "Closed", "", "IsOpen", false});
    // Lets a menu be closed while it is still popping up, without having to reach Open first.
    anim->AddTransition({"Opening", "Closed", "", "IsOpen", false});
    auto* menu = go->AddComponent<Menu>();
    menu->animator = anim;
    return menu;
}

}  // namespace DentistGame
