/*
 * Runs one room: it connects the parts, restores and saves their state as JSON, updates them each
 * frame, and passes money and the doctor between them. Bus messages drive it: one leads to Init,
 * which loads the record before applying unlocks and levels and spawning the doctor, another to
 * DoUpdate, a third to Save. The saved state is roomData, npcData and m_CashInStack, plus a count
 * of waiting customers taken from the wait line. Save writes nothing until Load has run.
 */
#include "hospital/ModelRoom.h"

#include <algorithm>
#include <charconv>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/NPC.h"
#include "avatars/PlayerManager.h"
#include "avatars/WaitLine.h"
#include "data/SaveManager.h"
#include "framework/GameConst.h"
#include "hospital/IRoomCamera.h"
#include "hospital/ModelGate.h"
#include "hospital/ModelRoomAction.h"
#include "hospital/RoomManager.h"
#include "hospital/Tutorial.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"

// --- ValueData ---

engine::json::Value ModelRoom::ValueData::ToJsonValue() const {
    // AppendJson writes the same member names and FromJson reads them, so a new member has to go
    // into all three.
    engine::json::Value v = engine::json::Value::object();
    v["unlock"] = unlock;
    v["level"] = level;
    v["leftCash"] = leftCash;
    v["special"] = special;
    return v;
}

std::string ModelRoom::ValueData::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

namespace {
void AppendInt(std::string& out, long long value) {
    // A 64-bit value takes at most 20 characters with its sign, so to_chars cannot run out of room
    // here.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}
}  // namespace

// The compact text of ToJsonValue, member for member.
void ModelRoom::ValueData::AppendJson(std::string& out) const {
    out += "{\"unlock\":";
    out += unlock ? "true" : "false";
    out += ",\"level\":";
    AppendInt(out, level);
    out += ",\"leftCash\":";
    AppendInt(out, leftCash);
    out += ",\"special\":";
    AppendInt(out, special);
    out += '}';
}

// Empty text succeeds and keeps the current values; text that is no JSON object gives false. A
// member that is missing or of the wrong type keeps its value and is named in problems, but the
// result is still true: {"level":2} sets the level and notes "unlock, leftCash, special".
bool ModelRoom::ValueData::FromJson(std::string_view text, std::string* problems) {
    if (text.empty()) return true;
    const auto json = engine::json::Parse(text);
    if (!json || !json->is_object()) return false;
    auto note = [problems](const char* field) {
        if (!problems) return;
        if (!problems->empty()) *problems += ", ";
        *problems += field;
    };
    if (auto v = engine::json::GetBool(*json, "unlock")) unlock = *v; else note("unlock");
    if (auto v = engine::json::GetInt(*json, "level")) level = *v; else note("level");
    if (auto v = engine::json::GetInt(*json, "leftCash")) leftCash = *v; else note("leftCash");
    if (auto v = engine::json::GetInt(*json, "special")) special = *v; else note("special");
    return true;
}

// --- lifecycle ---

std::string ModelRoom::SaveKey(RoomType type) { return std::string(kSaveKeyPrefix) + std::string(RoomTypeName(type)); }

// Save puts the same key together itself in a buffer, so a change here has to be made there too.
std::string ModelRoom::m_SaveID() const { return SaveKey(m_RoomType); }

void ModelRoom::Awake() {
    GatherRenderers();
    WireParts();
    AddMessage();
}

void ModelRoom::OnDestroy() {
    // The bus holds listeners bound to this object, so they have to go before it does.
    RemoveMessage();
    RoomManager::GetInstance()->RemoveRoom(this);
}

void ModelRoom::AddMessage() {
    // The flag makes repeated calls add one set of listeners, and lets RemoveMessage run twice
    // (from Remove, then OnDestroy) without effect.
    if (m_Subscribed) return;
    m_Subscribed = true;
    // The bus's own log is switched off by the main scene when it starts, after the start-up's
    // binds have been shown to whoever asked for them.
    MessageSystem::AddListener(GameConst::Message_Update(), MessageSystem::Listener::Bind(this, &ModelRoom::UpdateMessage));
    MessageSystem::AddListener(GameConst::Message_Init(), MessageSystem::Listener::Bind(this, &ModelRoom::InitMessage));
    MessageSystem::AddListener(GameConst::Message_Save(), MessageSystem::Listener::Bind(this, &ModelRoom::SaveMessage));
    MessageSystem::AddListener(GameConst::Message_EventUnlock(), MessageSystem::Listener::Bind(this, &ModelRoom::OnEventUnlock));
}

void ModelRoom::RemoveMessage() {
    if (!m_Subscribed) return;
    m_Subscribed = false;
    // Removal passes newly bound listeners, so it relies on Bind giving equal ones for the same
    // object and method.
    MessageSystem::RemoveListener(GameConst::Message_Update(), MessageSystem::Listener::Bind(this, &ModelRoom::UpdateMessage));
    MessageSystem::RemoveListener(GameConst::Message_Init(), MessageSystem::Listener::Bind(this, &ModelRoom::InitMessage));
    MessageSystem::RemoveListener(GameConst::Message_Save(), MessageSystem::Listener::Bind(this, &ModelRoom::SaveMessage));
    MessageSystem::RemoveListener(GameConst::Message_EventUnlock(), MessageSystem::Listener::Bind(this, &ModelRoom::OnEventUnlock));
}

void ModelRoom::Remove() { RemoveMessage(); }

void ModelRoom::UpdateMessage(const MessageArgs* message) { DoUpdate(MessageArg<float>(message, 0, 0.0f)); }
void ModelRoom::InitMessage(const MessageArgs*) { Init(); }
void ModelRoom::SaveMessage(const MessageArgs*) { Save(); }

void ModelRoom::WireParts() {
    WirePadsAndStack();
    for (ModelRoomAction* action : m_RoomActions)
        if (action) action->onComplete = [this](int index) { OnActionComplete(index); };
}

// Accepts null, so a room may lack a wait line or have gaps in its action list.
void ModelRoom::UpdateLogic(IUpdate* logic, float deltaTime) {
    if (logic) logic->DoUpdate(deltaTime);
}

// The order matters. Load supplies the levels and GetRoomData the tables that SanitizeRecords
// checks them against; the unlock and level updates then work on corrected values. The actions are
// initialised before SpawnNPC, because a doctor who has appeared looks for a ready spot among
// them. The room joins RoomManager last, once it is set up.
void ModelRoom::Init() {
    m_Npc = nullptr;
    actionIsMiniGame = false;
    WireParts();
    InitPadsAndStack();
    if (m_WaitLine) m_WaitLine->Init(static_cast<IAvatarRoom*>(this));
    Load();
    GetRoomData();
    SanitizeRecords();
    UpdateRoomUnlock();
    UpdateRoomLevelup();
    UpdateNPCUnlock();
    UpdateNPCLevelup();
    DOShowSpecialCommon();
    for (std::size_t i = 0; i < m_RoomActions.size(); ++i)
        if (m_RoomActions[i]) m_RoomActions[i]->Init(this, static_cast<int>(i));
    SpawnNPC();
    m_Initialised = true;
    RoomManager::GetInstance()->AddRoom(this);
}

void ModelRoom::GetRoomData() {
    m_RoomDataProperty = GameSettings::GetInstance().GetRoomDataProperty(m_RoomType);
    // Without a row the room still goes on: the level counts are 0 and SpawnNPC creates no doctor.
    if (!m_RoomDataProperty)
        engine::Log::Error(engine::Format("{0}: the settings have no row for this room", RoomTypeName(m_RoomType)));
}

int ModelRoom::roomLevelCount() const {
    return m_RoomDataProperty ? static_cast<int>(m_RoomDataProperty->roomLevelupData.size()) : 0;
}

int ModelRoom::npcLevelCount() const {
    return m_RoomDataProperty ? static_cast<int>(m_RoomDataProperty->npcLevelupData.size()) : 0;
}

const NPCLevelupData* ModelRoom::currentNPCLevelup() const {
    // Null without a settings row or for a level outside the table, so callers have to check the
    // result.
    if (!m_RoomDataProperty || npcData.level < 0 || npcData.level >= npcLevelCount()) return nullptr;
    return &m_RoomDataProperty->npcLevelupData[static_cast<std::size_t>(npcData.level)];
}

// --- records ---

void ModelRoom::Load() {
    // Everything goes back to its default first, so a missing record gives a fresh room and a
    // second Load carries nothing over.
    roomData.Init();
    npcData.Init();
    m_Npc = nullptr;
    m_CashInStack = 0;
    m_WaitNumToRestore = 0;
    m_RecordProblems.clear();
    m_LoadedText.clear();
    // Set before anything is read, so a missing or unreadable record does not block later saves.
    m_Loaded = true;
    const std::string key = m_SaveID();
    const std::optional<std::string> text = SaveManager::Load(key);
    if (!text || text->empty()) return;
    // SanitizeRecords needs the raw text twice: non-empty, it shows that a record was read, and it
    // is what gets stored aside when problems were noted.
    m_LoadedText = *text;
    const auto json = engine::json::Parse(*text);
    if (!json || !json->is_object()) {
        m_RecordProblems.push_back(json ? "the record is no JSON object" : "the record is not readable JSON");
        return;
    }
    FromJson(*json);
    // The room and its stack each count the cash. This gives the stack the restored value; GetCash
    // later adds to both.
    if (m_CashStack) StackChangeCash(m_CashInStack);
    if (m_WaitLine) {
        const int places = m_WaitLine->placeCount();
        // A record with 9 waiting and a line of 6 places restores 6 customers and notes the
        // problem.
        if (m_WaitNumToRestore > places) {
            m_RecordProblems.push_back(engine::Format("waitNum {0} is more than the {1} places", m_WaitNumToRestore, places));
            m_WaitNumToRestore = places;
        }
        AvatarManager* avatars = AvatarManager::GetInstance();
        for (int i = 0; i < m_WaitNumToRestore; ++i) {
            Avatar* customer = avatars->CreateACustomer();
            if (!customer) break;
            m_WaitLine->AddAvatar(customer);
        }
    }
}

void ModelRoom::FromJson(const engine::json::Value& json) {
    auto readRecord = [this, &json](const char* field, ValueData& into) {
        // Each progress record is a JSON string inside the outer object, so its text is parsed a
        // second time.
        const auto text = engine::json::GetString(json, field);
        if (!text) {
            m_RecordProblems.push_back(engine::Format("{0} is missing or no text", field));
            return;
        }
        std::string problems;
        if (!into.FromJson(*text, &problems)) {
            into.Init();
            m_RecordProblems.push_back(engine::Format("{0} holds no JSON object", field));
        } else if (!problems.empty()) {
            m_RecordProblems.push_back(engine::Format("{0}: {1} missing or of the wrong type", field, problems));
        }
    };
    readRecord("roomData", roomData);
    readRecord("npcData", npcData);
    if (auto cash = engine::json::GetInt(json, "cashInStack")) {
        m_CashInStack = *cash;
        // A negative amount is noted and becomes 0; a missing one keeps the 0 that Load set.
        if (m_CashInStack < 0) {
            m_RecordProblems.push_back(engine::Format("cashInStack {0} is negative", m_CashInStack));
            m_CashInStack = 0;
        }
    } else {
        m_RecordProblems.push_back("cashInStack is missing or no whole number");
    }
    if (auto wait = engine::json::GetInt(json, "waitNum")) {
        m_WaitNumToRestore = *wait;
        if (m_WaitNumToRestore < 0) {
            m_RecordProblems.push_back(engine::Format("waitNum {0} is negative", m_WaitNumToRestore));
            m_WaitNumToRestore = 0;
        }
    } else {
        m_RecordProblems.push_back("waitNum is missing or no whole number");
    }
}

// First corrects values outside their range, then, if this or Load noted any problem, logs them
// together, stores the original text under a second key and rewrites the record. The copy has to
// be written before Save replaces the original.
void ModelRoom::SanitizeRecords() {
    auto check = [this](const char* which, ValueData& data, int levels, bool withSpecial) {
        // Levels count from 0, so 4 levels allow 0..3 and a stored 7 becomes 3. An empty table
        // allows only 0.
        const int top = std::max(levels - 1, 0);
        if (data.level < 0 || data.level > top) {
            m_RecordProblems.push_back(engine::Format("{0}.level {1} is outside the levels 0..{2}", which, data.level, top));
            data.level = std::clamp(data.level, 0, top);
        }
        if (data.leftCash < 0) {
            m_RecordProblems.push_back(engine::Format("{0}.leftCash {1} is negative", which, data.leftCash));
            data.leftCash = 0;
        }
        // The doctor's record has no specials, so any value but -1 is reset.
        if (!withSpecial) {
            if (data.special != -1) {
                m_RecordProblems.push_back(engine::Format("{0}.special {1} is unknown", which, data.special));
                data.special = -1;
            }
            return;
        }
        // A special names a choice of the last special level at or below the room's level.
        int choices = 0;
        if (m_RoomDataProperty)
            for (int l = std::min(data.level, levels - 1); l >= 0; --l) {
                const auto& row = m_RoomDataProperty->roomLevelupData[static_cast<std::size_t>(l)];
                if (!row.specialDatas.empty()) {
                    choices = static_cast<int>(row.specialDatas.size());
                    break;
                }
            }
        // At level 5, if the nearest row with specials is level 3 and offers 2 choices, 0 and 1
        // are valid and -1 means none; a stored 2 becomes -1. With no such row only -1 passes.
        if (data.special < -1 || data.special >= choices) {
            m_RecordProblems.push_back(engine::Format("{0}.special {1} is unknown", which, data.special));
            data.special = -1;
        }
    };
    // Skipped without a settings row: the level counts would then be 0 and the check would push
    // every saved level down to 0.
    if (!m_LoadedText.empty() && m_RoomDataProperty) {
        check("roomData", roomData, roomLevelCount(), true);
        check("npcData", npcData, npcLevelCount(), false);
    }
    if (m_RecordProblems.empty()) return;
    const std::string key = m_SaveID();
    std::string what;
    for (const std::string& p : m_RecordProblems) what += (what.empty() ? "" : "; ") + p;
    engine::Log::Error(engine::Format("{0}: {1}; the room goes on from the nearest sound state", key, what));
    // The text as it was, for whoever wants to see what went wrong; never lost unseen.
    SaveManager::Save(key + ".corrupt", m_LoadedText);
    // Emptied so that a later pass does not report the same problems again.
    m_RecordProblems.clear();
    Save();
}

std::string ModelRoom::ToJson() const {
    std::string out;
    WriteRecord(out);
    return out;
}

// {"roomData":"<its text>","npcData":"<its text>","cashInStack":N,"waitNum":N}, compact, the two
// progress records held as strings (as older saves hold them).
void ModelRoom::WriteRecord(std::string& out) const {
    // Keeps its storage between calls, so it has to be cleared before each of the two records is
    // written into it.
    thread_local std::string inner;
    out += "{\"roomData\":";
    inner.clear();
    roomData.AppendJson(inner);
    // The inner text is full of quotation marks; quoting escapes them so that the outer object
    // stays valid JSON.
    engine::json::AppendQuoted(out, inner);
    out += ",\"npcData\":";
    inner.clear();
    npcData.AppendJson(inner);
    engine::json::AppendQuoted(out, inner);
    out += ",\"cashInStack\":";
    AppendInt(out, m_CashInStack);
    out += ",\"waitNum\":";
    // Counts the line as it stands now. m_WaitNumToRestore serves only the restoring in Load and
    // may be long out of date.
    AppendInt(out, m_WaitLine ? m_WaitLine->GetWaitNum() : 0);
    out += '}';
}

void ModelRoom::Save() {
    // Before the room has read its record, writing would put a fresh room's record over it.
    if (!m_Loaded) return;
    if (useSave && !GameSettings::GetInstance().useSave) return;
    // The key as m_SaveID gives it, in a kept buffer.
    m_SaveKeyText.assign(kSaveKeyPrefix);
    m_SaveKeyText += RoomTypeName(m_RoomType);
    m_SaveText.clear();
    WriteRecord(m_SaveText);
    SaveManager::Save(m_SaveKeyText, m_SaveText);
}

// --- the frame ---

void ModelRoom::DoUpdate(float deltaTime) {
    CheckIsInPlayerSight();
    UpdateLogic(m_WaitLine, deltaTime);
    UpdatePadsAndStack(deltaTime);
    for (ModelRoomAction* action : m_RoomActions) UpdateLogic(action, deltaTime);
    // Tried again each frame while the doctor has no spot, so a spot that becomes ready later is
    // still taken. SetNpcToAction itself does nothing unless the doctor is idle.
    if (m_Npc && m_Npc->actionState != AvatarActionState::action && m_Npc->workingInAction() < 0) SetNpcToAction();
}

// --- the doctor ---

void ModelRoom::SpawnNPC() {
    AvatarManager* avatars = AvatarManager::GetInstance();
    // Creates a doctor when one is unlocked and none exists, removes one that is no longer
    // unlocked, and otherwise keeps what is there. A doctor that was kept is also placed at the
    // spawn position and shown again below.
    if (!m_Npc && npcData.unlock && m_RoomDataProperty) {
        const GameSettings& settings = GameSettings::GetInstance();
        const NPCData& row = m_RoomDataProperty->npcData;
        // An empty figure or property id in the settings row means a random pick among the
        // doctors' ones.
        const std::string figure = row.figureID.empty() ? settings.GetRandomAvatarFigureID(AvatarType::doctor) : row.figureID;
        const AvatarProperty property = row.propertyID.empty()
                                            ? settings.GetRandomAvatarProperty(AvatarType::doctor)
                                            : settings.GetAvatarProperty(row.propertyID, AvatarType::doctor);
        // The cast gives null if the created avatar is no NPC, and the method then ends at the
        // check below.
        m_Npc = dynamic_cast<NPC*>(avatars->CreateAvatar(row.poolID, figure, property, AvatarType::doctor));
        Save();
    } else if (m_Npc && !npcData.unlock) {
        avatars->RemoveAvatar(m_Npc->avatarID);
        m_Npc = nullptr;
    }
    if (!m_Npc) return;
    LogDebug("生成NPC");
    m_Npc->InitRoom(this);
    m_Npc->transform()->set_position(DoctorSpawnPosition());
    m_Npc->transform()->set_localEulerAngles({0.0f, 180.0f, 0.0f});
    m_Npc->AnimationShow([this] { SetNpcToAction(); });
}

void ModelRoom::SetNpcToAction() {
    if (!m_Npc || m_Npc->actionState != AvatarActionState::idle) return;
    ModelRoomAction* spot = nullptr;
    // The first ready spot in list order wins, so earlier actions are served before later ones.
    for (ModelRoomAction* a : m_RoomActions)
        if (a && a->CheckIsReadyForNPC()) {
            spot = a;
            break;
        }
    if (!spot) return;
    NPC* doctor = m_Npc;
    // Assigned before the walk starts, so DoUpdate does not look for another spot while the doctor
    // is on the way.
    doctor->set_workingInAction(spot->index());
    spot->SetToNPC(doctor);
    // Added before MoveToByAI, so an arrival reported during that very call still turns the doctor
    // to face the work.
    doctor->onArrive().AddListener([doctor, spot] {
        doctor->onArrive().RemoveAllListeners();
        doctor->transform()->set_localEulerAngles(spot->actionNPCAngle());
    });
    doctor->MoveToByAI(spot->targetPosition());
}

void ModelRoom::OnActionComplete(int index) {
    LogDebug("{0}房间触发的为行为进度条读完", RoomTypeName(m_RoomType));
    // A finished action in the first dental room ends the tutorial (its closing event releases
    // the first doctor and the first surgical room); later ones only keep its pointer hidden.
    if (m_RoomType == RoomType::dentalRoom1) {
        Tutorial::StepDone(3);
        Tutorial::Hide();
    }
    if (!m_Npc) return;
    // When the doctor worked at the finished spot, both sides of the assignment are cleared before
    // the next spot is sought. A doctor without a spot may now find this one ready. A doctor busy
    // elsewhere is left alone: working at 1, a completion of 0 changes nothing.
    if (m_Npc->workingInAction() == index) {
        m_Npc->set_workingInAction(-1);
        if (index >= 0 && index < static_cast<int>(m_RoomActions.size()) && m_RoomActions[static_cast<std::size_t>(index)])
            m_RoomActions[static_cast<std::size_t>(index)]->SetToNPC(nullptr);
        SetNpcToAction();
    } else if (m_Npc->workingInAction() < 0) {
        SetNpcToAction();
    }
}

// --- money ---

void ModelRoom::GetCash(int cash, int actionIndex) {
    if (!m_CashStack) return;
    glm::vec3 from = transform()->position();
    if (actionIndex >= 0 && actionIndex < static_cast<int>(m_RoomActions.size()) &&
        m_RoomActions[static_cast<std::size_t>(actionIndex)])
        from = m_RoomActions[static_cast<std::size_t>(actionIndex)]->transform()->position();
    // The cash counts for the room only when the bill lands. Both counts are raised before Save,
    // which writes m_CashInStack.
    auto arrive = [this, cash] {
        m_CashInStack += cash;
        StackAddCash(cash);
        Save();
    };
    // When no bill can fly, the cash is booked at once. FlyBill must not call arrive itself when
    // it returns false, or the sum would count twice.
    if (!FlyBill(from, arrive)) arrive();
}

void ModelRoom::OnGiveMoneyToPlayer() {
    // The room pays out its own count, because ModelMoneyStack has already zeroed its own when it
    // calls back.
    const int cash = m_CashInStack;
    PlayerEarn(cash);
    engine::Counters::Add("cash_earned", cash);
    // Listeners receive a pointer to this kept list, so its content holds only until the next
    // payout.
    m_CashArgs.assign(1, cash);
    MessageSystem::TriggerListener(GameConst::Message_Change_Cash(), &m_CashArgs);
    m_CashInStack = 0;
    // Saved at once: the player's cash is stored already, and a stack still holding the money in
    // its record would pay it out a second time after a restart.
    Save();
}

// --- the player in the room ---

void ModelRoom::EnterByAvatar(Avatar* avatar) {
    if (!m_CameraStack || !avatar || avatar->avatarID != AvatarManager::GetPlayerID()) return;
    if (auto* player = dynamic_cast<PlayerManager*>(avatar)) player->inRoom = treatmentRoom();
    if (IRoomCamera* camera = IRoomCamera::current()) {
        // Following is switched off before the move, as it would otherwise pull the camera back
        // towards the player. ExitByAvatar switches it on again.
        camera->set_canFollow(false);
        camera->MoveTo(m_CameraPosition, m_CameraAngle, 1.0f);
    }
}

void ModelRoom::ExitByAvatar(Avatar* avatar) {
    if (!m_CameraStack || !avatar || avatar->avatarID != AvatarManager::GetPlayerID()) return;
    if (IRoomCamera* camera = IRoomCamera::current()) camera->set_canFollow(true);
    if (auto* player = dynamic_cast<PlayerManager*>(avatar)) {
        player->inRoom = nullptr;
        player->CameraFollow(true);
    }
}

void ModelRoom::CheckIsMiniGameAction() {
    const float draw = engine::Random::value();
    // With a rate of 0.25, a draw of 0.2 gives a mini game and 0.3 does not. Without a settings
    // row the answer is no, though a random number is still drawn.
    actionIsMiniGame = m_RoomDataProperty && draw <= m_RoomDataProperty->miniGame.rate;
}

// The level is not checked here, so the caller has to pass one within 0..roomLevelCount()-1. It is
// stored before the level step runs, and saved after it.
void ModelRoom::SetRoomLevel(int level, bool useAnimation) {
    roomData.level = level;
    if (useAnimation) DOLevelRoomAnimation();
    else DOLevelRoom();
    Save();
}

// Follows the same order as SetRoomLevel, with npcLevelCount() as the limit; currentNPCLevelup
// gives null for a level beyond it.
void ModelRoom::SetNpcLevel(int level, bool useAnimation) {
    npcData.level = level;
    if (useAnimation) DOLevelNPCAnimation();
    else DOLevelNPC();
    Save();
}
