#pragma once
// A character's stored numbers: cash, experience, stars, and the bonuses it has earned on top of its
// settings record's walking speed and action time. Every write saves the owner at once.
#include "platform/Json.h"

class Avatar;

class AvatarPropertyManager {
public:
    void Init(Avatar* avatar) { m_Avatar = avatar; }
    void Remove() {}
    void Save();

    int cash() const { return m_Cash; }
    void set_cash(int v);
    int exp() const { return m_Exp; }
    void set_exp(int v);
    int star() const { return m_Star; }
    void set_star(int v);
    float moveSpeed() const { return m_MoveSpeed; }  // added to the settings' move speed
    void set_moveSpeed(float v);
    float actionSpeed() const { return m_ActionSpeed; }  // added to the settings' action time
    void set_actionSpeed(float v);

    // {"cash", "exp", "star", "moveSpeed", "actionSpeed"}.
    engine::json::Value ToJson() const;
    // Reads what the object holds; a missing or mistyped member keeps its value. Does not save.
    void Load(const engine::json::Value& json);

    Avatar* m_Avatar = nullptr;
    int m_Cash = 0;
    int m_Exp = 0;
    int m_Star = 0;
    float m_MoveSpeed = 0;
    float m_ActionSpeed = 0;
};
