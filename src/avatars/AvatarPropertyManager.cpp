/*
 * Holds a character's stored numbers and carries them to and from JSON. Each setter writes its
 * field first and then asks the owning avatar to save, while Load fills the fields directly and so
 * triggers no save.
 */
#include "avatars/AvatarPropertyManager.h"

#include "avatars/Avatar.h"
#include "avatars/AvatarJson.h"

namespace json = engine::json;

void AvatarPropertyManager::Save() {
    // Before Init there is no owner, and a setter then changes the number without saving.
    if (m_Avatar) m_Avatar->Save();
}

void AvatarPropertyManager::set_cash(int v) {
    m_Cash = v;
    Save();
}

void AvatarPropertyManager::set_exp(int v) {
    m_Exp = v;
    Save();
}

void AvatarPropertyManager::set_star(int v) {
    m_Star = v;
    Save();
}

void AvatarPropertyManager::set_moveSpeed(float v) {
    m_MoveSpeed = v;
    Save();
}

void AvatarPropertyManager::set_actionSpeed(float v) {
    m_ActionSpeed = v;
    Save();
}

json::Value AvatarPropertyManager::ToJson() const {
    json::Value o = json::Value::object();
    o["cash"] = m_Cash;
    o["exp"] = m_Exp;
    o["star"] = m_Star;
    o["moveSpeed"] = AvatarJson::Number(m_MoveSpeed);
    o["actionSpeed"] = AvatarJson::Number(m_ActionSpeed);
    return o;
}

void AvatarPropertyManager::Load(const json::Value& j) {
    m_Cash = json::GetInt(j, "cash", m_Cash);
    m_Exp = json::GetInt(j, "exp", m_Exp);
    m_Star = json::GetInt(j, "star", m_Star);
    // The current value stands in for a missing member, but a non-finite result becomes 0.
    m_MoveSpeed = AvatarJson::Finite(json::GetFloat(j, "moveSpeed", m_MoveSpeed));
    m_ActionSpeed = AvatarJson::Finite(json::GetFloat(j, "actionSpeed", m_ActionSpeed));
}
