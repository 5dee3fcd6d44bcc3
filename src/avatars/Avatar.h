#pragma once
// The base of every character that walks through the hospital: the player and the characters the
// game moves itself (customers, doctors). It keeps the character's stored numbers, bag and buffs,
// its figure and the animation the figure should show, turns the character toward the way it
// walks, and stores all of it as one record "G.Avatar.<id>" in the save document.
//
// Rooms, pads and stacks talk to characters through this class: they read cash(), exp() and
// actionTime(), write cash and exp, ask for animations with the Figure operations, and are told
// when the character's trigger volume touches theirs (ITriggerAble).
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "avatars/AvatarActionState.h"
#include "avatars/AvatarBagManager.h"
#include "avatars/AvatarBuffManager.h"
#include "avatars/AvatarFigure.h"
#include "avatars/AvatarPropertyManager.h"
#include "data/AvatarType.h"
#include "data/GameSettings.h"
#include "framework/IUpdate.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Transform.h"

class ITriggerAble;

// The animation names a figure's animator knows, as states and as the triggers that lead to them.
namespace AvatarAnimation {
inline constexpr std::string_view work = "work";
inline constexpr std::string_view walk = "walk";
inline constexpr std::string_view idle = "idle";
inline constexpr std::string_view carry = "carry";
inline constexpr std::string_view carryIdle = "carryIdle";
inline constexpr std::string_view drink = "drink";
inline constexpr std::string_view laydown = "laydown";
}  // namespace AvatarAnimation

class Avatar : public engine::Behaviour, public IUpdate {
public:
    // The pool that characters and their figures come from.
    static constexpr std::string_view kPoolID = "Avatar";
    // "G.Avatar." followed by the id in decimal.
    static std::string SaveKey(int avatarID);

    Avatar();
    ~Avatar() override;

    AvatarActionState actionState = AvatarActionState::idle;
    std::string poolID;    // the character's own template, kept in its record
    std::string figureID;  // the figure template Init spawns; empty: none
    int avatarID = 0;
    std::string avatarName;
    AvatarType avatarType = AvatarType::customer;
    AvatarProperty property;
    AvatarBagManager bag;
    AvatarBuffManager buff;
    AvatarPropertyManager currentProperty;
    engine::ObjectRef<AvatarFigure> figure;

    // --- the per-frame step: animation, buffs, the subclass's movement, turning ---
    void DoUpdate(float deltaTime) override;

    // Prepares a freshly spawned or reused character (its id, type, property and figure id set).
    virtual void Init();
    // Fills the fields from a record; nothing for a missing record or one that is no object.
    virtual void Load(const engine::json::Value* json);
    virtual engine::json::Value ToJson() const;
    // Appends the text Dump(ToJson()) gives, without building the document.
    void WriteRecord(std::string& out) const;
    // Stores the record under SaveKey(avatarID) while the settings' save switch is on.
    virtual void Save();
    // After an item of the bag was used.
    virtual void OnUseItem(const ItemData& itemData);

    // Settings record + stored bonus + buffs. The writes store the bonus and save.
    virtual float moveSpeed() const;
    virtual void set_moveSpeed(float value);
    virtual float actionTime() const;
    virtual void set_actionTime(float value);

    // Stored value plus the buffs on it, rounded to the nearest integer (halves to even). The write
    // stores exactly the value given, and saves.
    int cash() const;
    void set_cash(int value);
    int exp() const;
    void set_exp(int value);

    // The animation the figure should show.
    virtual void FigureWork();
    virtual void FigureMove();
    virtual void FigureIdle();
    virtual void FigureCarry();
    virtual void FigureCarryIdle();
    virtual void FigureDrink();
    virtual void FigureLaydown();
    // Fires the figure's trigger of that name unless its animator is in that state already.
    virtual void SetAnimation(std::string_view name);
    void UpdateAnimation() { SetAnimation(m_CurrentAction); }
    const std::string& currentAction() const { return m_CurrentAction; }

    // Forgets the saved record, then Remove().
    virtual void Delete();
    // Returns the figure and the character to the pool and empties bag and buffs.
    virtual void Remove();

    // Engine hooks: the character's trigger volume touched another one, or stopped touching it.
    void OnTriggerEnter(engine::GameObject* other) override;
    void OnTriggerExit(engine::GameObject* other) override;

    float rotateSpeed() const { return m_RotateSpeed; }
    const glm::quat& targetQuaternion() const { return m_TargetQuaternion; }
    const glm::vec3& lastPosition() const { return m_LastPosition; }

    // The thing the character touches, found on that object or its nearest parent; none otherwise.
    static ITriggerAble* FindTriggerAble(engine::GameObject* other);

protected:
    // The subclass's movement, inside DoUpdate.
    virtual void OnUpdate(float deltaTime);
    virtual void UpdateRotate(float deltaTime);

    float m_RotateSpeed = 10.0f;
    std::string m_CurrentAction;
    glm::quat m_TargetQuaternion{1.0f, 0.0f, 0.0f, 0.0f};
    // The facing of the way walked; a walk along a straight line asks for the same one every frame.
    engine::LookRotationMemo m_Facing;
    glm::vec3 m_LastPosition{0.0f};
    // What Save writes through, kept: a character saves on every collection.
    std::string m_SaveKeyText, m_SaveText;
};
