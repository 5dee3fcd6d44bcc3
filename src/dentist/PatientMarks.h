#pragma once
// Small marks on the patient and the tool bar that the treatment looks for when it starts: the
// bad, good and crooked teeth, the water and mask side tools, and the treatment board.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"

namespace DentistGame {

// A decayed tooth's picture, shown only for the pull-out complaint.
class ToothBad : public engine::Behaviour {
public:
    void set_show(bool v) { Show(gameObject(), v); }
    static void Show(engine::GameObject* go, bool v) {
        auto* g = go->GetComponent<engine::CanvasGroup>();
        if (!g) g = go->AddComponent<engine::CanvasGroup>();
        g->set_alpha(v ? 1.0f : 0.0f);
    }
};

// A healthy tooth's picture, hidden while a decayed one shows in its place.
class ToothGood : public engine::Behaviour {
public:
    void set_show(bool v) { ToothBad::Show(gameObject(), v); }
};

// A crooked front tooth; SetRight straightens it.
class ToothFront : public engine::Behaviour {
public:
    void SetRight() { transform()->set_localEulerAngles(glm::vec3(0.0f)); }
};

// The water side tool; a treatment of one item has no use for it and removes it.
class TreatmentToolWater : public engine::Behaviour {
public:
    static inline TreatmentToolWater* Instance = nullptr;
    void set_show(bool v) {
        if (v) return;
        if (Instance == this) Instance = nullptr;
        engine::GameObject::Destroy(gameObject());
    }
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

// The mask tool: hidden (scaled to nothing) until a treatment needs it.
class TreatmentToolMask : public engine::Behaviour {
public:
    static inline TreatmentToolMask* Instance = nullptr;
    void Awake() override {
        Instance = this;
        transform()->set_localScale(glm::vec3(0.0f));
    }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

// The treatment board with its two halves, folded away at start.
class PhaseTreatmentBoard : public engine::Behaviour {
public:
    static inline PhaseTreatmentBoard* instance = nullptr;
    engine::ObjectRef<engine::Transform> m_One, m_Two;
    void Awake() override {
        instance = this;
        if (auto* t = m_One.get()) t->set_localScale(glm::vec3(0.0f));
        if (auto* t = m_Two.get()) t->set_localScale(glm::vec3(0.0f));
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace DentistGame
