/*
 * Runs a pooled game character: its figure, facing, animation requests, derived values and saved
 * record. Init prepares a fresh or reused object and spawns its figure, DoUpdate drives it each
 * frame, and Remove gives the figure and then the object back to the pool. The bag, buffs and
 * current property are parts bound to the character; values such as speed and cash are summed from
 * them on every read. Load and Save carry the same state to and from JSON, but neither touches the
 * figure.
 */
#include "avatars/Avatar.h"

#include <cmath>

#include "avatars/AvatarJson.h"
#include "avatars/AvatarRotateStep.h"
#include "data/SaveManager.h"
#include "framework/Pool.h"
#include "avatars/ITriggerAble.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace json = engine::json;

namespace {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundHalfEven(float v) {
    // NaN and the infinities have no nearest integer and give 0.
    if (!std::isfinite(v)) return 0;
    const double d = static_cast<double>(v);
    // floor keeps frac in [0, 1) for negative values too: -2.5 gives lower -3 and frac 0.5, and
    // since -3 is odd the result is -2.
    const double lower = std::floor(d);
    const double frac = d - lower;
    double r = lower;
    if (frac > 0.5)
        r = lower + 1.0;
    else if (frac == 0.5)
        r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    // Casting a double outside the int range is undefined, so such values stop at the limits.
    if (r > 2147483647.0) return 2147483647;
    if (r < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}

}  // namespace

// Save builds the same key by hand in its own buffer. The two must stay equal, or Delete would
// leave the record behind.
std::string Avatar::SaveKey(int avatarID) { return "G.Avatar." + std::to_string(avatarID); }

Avatar::Avatar() {
    bag.Init(this);
    buff.Init(this);
    currentProperty.Init(this);
}

Avatar::~Avatar() = default;

// Rotation comes last so that a move made in OnUpdate is measured and turned towards in the same
// frame. Buffs advance before OnUpdate, which therefore sees their new state.
void Avatar::DoUpdate(float deltaTime) {
    UpdateAnimation();
    buff.Update(deltaTime);
    OnUpdate(deltaTime);
    UpdateRotate(deltaTime);
}

// Also serves reused objects, so pose, state and parts are all set again. Taking the current
// position and rotation as the starting point keeps the first UpdateRotate from reading the spawn
// as a move.
void Avatar::Init() {
    m_RotateSpeed = GameSettings::GetInstance().avatarRotateSpeed;
    actionState = AvatarActionState::idle;
    engine::Transform* t = transform();
    t->set_localRotation(glm::quat(1, 0, 0, 0));
    t->set_localScale(glm::vec3(1.0f));
    m_LastPosition = t->position();
    m_TargetQuaternion = t->rotation();
    bag.Init(this);
    buff.Init(this);
    currentProperty.Init(this);
    bag.onUseItem = [this](const ItemData& item) { OnUseItem(item); };
    if (!figureID.empty()) {
        // A reused character that was not removed still holds its old figure: give it back first.
        if (AvatarFigure* old = figure.get()) old->Remove();
        figure = {};
        if (engine::GameObject* go = Pool::Spawn(figureID, kPoolID, t)) {
            figure = go->GetComponent<AvatarFigure>();
            if (AvatarFigure* f = figure.get())
                f->Init();
            else {
                engine::Log::Error("形象" + figureID + "没有AvatarFigure组件");
                // An object without the component goes straight back to the pool and figure stays
                // empty, which is why its users test for null.
                Pool::Remove(go);
            }
        }
    }
    FigureIdle();
}

// Fields that are absent keep their present values, and null or a non-object changes nothing. A
// new figureID shows only once Init spawns it.
void Avatar::Load(const json::Value* j) {
    if (!j || !j->is_object()) return;
    const json::Value& o = *j;
    avatarID = json::GetInt(o, "avatarID", avatarID);
    avatarName = json::GetString(o, "avatarName", avatarName);
    poolID = json::GetString(o, "poolID", poolID);
    figureID = json::GetString(o, "figureID", figureID);
    // Only 0 to 2 are accepted; another number leaves the type unchanged. This comes before
    // propertyID because the property is looked up by id and type together.
    if (auto type = json::GetInt(o, "avatarType"); type && *type >= 0 && *type <= 2)
        avatarType = static_cast<AvatarType>(*type);
    if (auto id = json::GetString(o, "propertyID"))
        property = GameSettings::GetInstance().GetAvatarProperty(*id, avatarType);
    if (const json::Value* b = json::GetArray(o, "bag")) bag.Load(*b);
    if (const json::Value* b = json::GetArray(o, "buff")) buff.Load(*b);
    if (const json::Value* p = json::GetObject(o, "currentProperty")) currentProperty.Load(*p);
}

json::Value Avatar::ToJson() const {
    json::Value o = json::Value::object();
    o["avatarID"] = avatarID;
    o["avatarName"] = avatarName;
    o["poolID"] = poolID;
    o["figureID"] = figureID;
    o["avatarType"] = static_cast<int>(avatarType);
    o["propertyID"] = property.id;
    o["bag"] = bag.ToJson();
    o["buff"] = buff.ToJson();
    o["currentProperty"] = currentProperty.ToJson();
    return o;
}

// The compact text of ToJson, member for member: a character saves on every collection, so the
// record goes straight into text instead of through a document.
void Avatar::WriteRecord(std::string& out) const {
    // Appends without clearing `out`, so the caller must empty it first. A member added to ToJson
    // has to be added here too, with the same name and place.
    out += "{\"avatarID\":";
    json::AppendNumber(out, static_cast<long long>(avatarID));
    out += ",\"avatarName\":";
    json::AppendQuoted(out, avatarName);
    out += ",\"poolID\":";
    json::AppendQuoted(out, poolID);
    out += ",\"figureID\":";
    json::AppendQuoted(out, figureID);
    out += ",\"avatarType\":";
    json::AppendNumber(out, static_cast<long long>(avatarType));
    out += ",\"propertyID\":";
    json::AppendQuoted(out, property.id);
    out += ",\"bag\":[";
    // The first entry opens without a comma and each later one with it, so an empty bag gives []
    // and two items give [{...},{...}].
    bool first = true;
    for (const ItemData& item : bag.m_Bag()) {
        out += first ? "{\"id\":" : ",{\"id\":";
        first = false;
        json::AppendQuoted(out, item.property.id);
        out += ",\"num\":";
        json::AppendNumber(out, static_cast<long long>(item.num));
        out += '}';
    }
    out += "],\"buff\":[";
    first = true;
    for (const AvatarBuffProperty& b : buff.m_Buffs()) {
        out += first ? "{\"effectType\":" : ",{\"effectType\":";
        first = false;
        json::AppendNumber(out, static_cast<long long>(b.effectType));
        out += ",\"type\":";
        json::AppendNumber(out, static_cast<long long>(b.type));
        out += ",\"activeLeftTime\":";
        json::AppendNumber(out, AvatarJson::Number(b.activeLeftTime));
        out += ",\"value\":";
        json::AppendNumber(out, AvatarJson::Number(b.value));
        out += '}';
    }
    out += "],\"currentProperty\":{\"cash\":";
    json::AppendNumber(out, static_cast<long long>(currentProperty.cash()));
    out += ",\"exp\":";
    json::AppendNumber(out, static_cast<long long>(currentProperty.exp()));
    out += ",\"star\":";
    json::AppendNumber(out, static_cast<long long>(currentProperty.star()));
    out += ",\"moveSpeed\":";
    json::AppendNumber(out, AvatarJson::Number(currentProperty.moveSpeed()));
    out += ",\"actionSpeed\":";
    json::AppendNumber(out, AvatarJson::Number(currentProperty.actionSpeed()));
    out += "}}";
}

void Avatar::Save() {
    // With saving switched off nothing is written, and an existing record stays as it is.
    if (!GameSettings::GetInstance().useSave) return;
    // The key as SaveKey gives it, and the record, in kept buffers.
    m_SaveKeyText.assign("G.Avatar.");
    json::AppendNumber(m_SaveKeyText, static_cast<long long>(avatarID));
    m_SaveText.clear();
    WriteRecord(m_SaveText);
    SaveManager::Save(m_SaveKeyText, m_SaveText);
}

void Avatar::OnUseItem(const ItemData&) {}

// The sum of the base property, the character's own part and the active buffs. The setter passes
// its value to the own part alone, so reading back gives that part plus the other two.
float Avatar::moveSpeed() const {
    return property.moveSpeed + currentProperty.m_MoveSpeed + buff.GetBuffEffectValue(ItemEffectType::moveSpeed);
}

void Avatar::set_moveSpeed(float value) { currentProperty.set_moveSpeed(value); }

// The own part of the action time is kept in m_ActionSpeed, which is also what the setter writes
// to.
float Avatar::actionTime() const {
    return property.actionTime + currentProperty.m_ActionSpeed + buff.GetBuffEffectValue(ItemEffectType::actionTime);
}

void Avatar::set_actionTime(float value) { currentProperty.set_actionSpeed(value); }

// Only the buff part is rounded: 10 cash with a buff of 2.5 reads as 12, with 3.5 as 14.
int Avatar::cash() const {
    return currentProperty.m_Cash + RoundHalfEven(buff.GetBuffEffectValue(ItemEffectType::cash));
}

void Avatar::set_cash(int value) { currentProperty.set_cash(value); }

int Avatar::exp() const { return currentProperty.m_Exp + RoundHalfEven(buff.GetBuffEffectValue(ItemEffectType::exp)); }

void Avatar::set_exp(int value) { currentProperty.set_exp(value); }

// These calls only record the wanted action and leave the animator alone, so the last one made
// before it is read wins.
void Avatar::FigureWork() { m_CurrentAction = AvatarAnimation::work; }
void Avatar::FigureMove() { m_CurrentAction = AvatarAnimation::walk; }
void Avatar::FigureIdle() { m_CurrentAction = AvatarAnimation::idle; }
void Avatar::FigureCarry() { m_CurrentAction = AvatarAnimation::carry; }
void Avatar::FigureCarryIdle() { m_CurrentAction = AvatarAnimation::carryIdle; }
void Avatar::FigureDrink() { m_CurrentAction = AvatarAnimation::drink; }
void Avatar::FigureLaydown() { m_CurrentAction = AvatarAnimation::laydown; }

// One name serves as both the animator's state and its trigger, so the two must be spelled alike.
// Without a figure, an animator or a name nothing happens.
void Avatar::SetAnimation(std::string_view name) {
    AvatarFigure* f = figure.get();
    if (!f || !f->animator || name.empty()) return;
    engine::Animator* a = f->animator;
    if (a->currentStateName() == name) {
        // A trigger fired for an animation asked for and then taken back before the animator ran
        // would otherwise flick the figure into it for a frame.
        a->ResetAllTriggers();
        return;
    }
    // Clearing first leaves the new trigger as the only one pending.
    a->ResetAllTriggers();
    a->SetTrigger(name);
}

// Removes the saved record as well; Remove alone keeps it for a later load.
void Avatar::Delete() {
    SaveManager::Remove(SaveKey(avatarID));
    Remove();
}

// The figure was spawned under this object's transform, so it is given back before the object
// itself. The empty reference keeps a later Init from removing it twice.
void Avatar::Remove() {
    if (AvatarFigure* f = figure.get()) f->Remove();
    figure = {};
    bag.Remove();
    buff.Remove();
    currentProperty.Remove();
    Pool::Remove(gameObject());
}

void Avatar::OnUpdate(float) {}

void Avatar::UpdateRotate(float deltaTime) {
    engine::Transform* t = transform();
    const glm::vec3 position = t->position();
    const glm::vec3 moved = position - m_LastPosition;
    // The limit is on the squared length, so it stands for 0.00001 units. m_LastPosition moves
    // only when it is reached, so slow drift adds up: at 0.000004 a frame the third frame counts.
    if (glm::dot(moved, moved) >= 1e-10f) {
        const glm::vec3 flat(moved.x, 0.0f, moved.z);
        // A purely vertical move has no way to face; keep the facing rather than snap to north.
        if (actionState == AvatarActionState::move && glm::dot(flat, flat) > 0.0f)
            m_TargetQuaternion = m_Facing(flat);
        // Updated in every action state, so a move that starts later is not measured from an old
        // place.
        m_LastPosition = position;
    }
    // The target outlasts the frame that set it, so a character in the move state keeps turning
    // even while its position stands still.
    if (actionState != AvatarActionState::move) return;
    const glm::quat rotation = t->rotation();
    // q and -q are the same facing.
    if (std::fabs(glm::dot(rotation, m_TargetQuaternion)) > 0.999999f) return;
    glm::quat out;
    AvatarRotateStep::DO(rotation, m_TargetQuaternion, deltaTime, m_RotateSpeed, out);
    t->set_rotation(out);
}

// Searches up through the parents, so a collider on a child object still finds the component above
// it. Null means the contact is ignored.
ITriggerAble* Avatar::FindTriggerAble(engine::GameObject* other) {
    return other ? other->GetComponentInParent<ITriggerAble>() : nullptr;
}

void Avatar::OnTriggerEnter(engine::GameObject* other) {
    if (ITriggerAble* t = FindTriggerAble(other)) t->EnterByAvatar(this);
}

void Avatar::OnTriggerExit(engine::GameObject* other) {
    if (ITriggerAble* t = FindTriggerAble(other)) t->ExitByAvatar(this);
}
