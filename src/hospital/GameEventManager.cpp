#include "hospital/GameEventManager.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "hospital/HospitalAds.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace json = engine::json;

namespace {

constexpr std::string_view kMember = "m_CompleteEvents";

// The milestones analytics hears of, under the names the reports were set up with. The first
// dental room is where a new game starts, so its unlock is no milestone; the tutorial is not
// reported either.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kAnalyticsNames{{
    {"接人_锁", "qiantai_unlock"},
    {"休房_锁", "waterroom_unlock"},
    {"牙1房_Lv2", "dental_r1_lv2"},
    {"牙1房_Lv3", "dental_r1_lv3"},
    {"牙2房_锁", "dental_r2_unlock"},
    {"牙2房_Lv2", "dental_r2_lv2"},
    {"牙2房_Lv3", "dental_r2_lv3"},
    {"外1房_锁", "surgery_r1_unlock"},
    {"外1房_Lv2", "surgery_r1_lv2"},
    {"外1房_Lv3", "surgery_r1_lv3"},
    {"外2房_锁", "surgery_r2_unlock"},
    {"外2房_Lv2", "surgery_r2_lv2"},
    {"外2房_Lv3", "surgery_r2_lv3"},
    {"牙1人_锁", "yayi_01_unlock"},
    {"牙1人_Lv2", "yayi_01_up2"},
    {"牙1人_Lv3", "yayi_01_up3"},
    {"牙2人_锁", "yayi_02_unlock"},
    {"牙2人_Lv2", "yayi_02_up2"},
    {"牙2人_Lv3", "yayi_02_up3"},
    {"外1人_锁", "waiyi_01_unlock"},
    {"外1人_Lv2", "waiyi_01_up2"},
    {"外1人_Lv3", "waiyi_01_up3"},
    {"外2人_锁", "waiyi_02_unlock"},
    {"外2人_Lv2", "waiyi_02_up2"},
    {"外2人_Lv3", "waiyi_02_up3"},
}};

std::unique_ptr<GameEventManager>& Instance() {
    static std::unique_ptr<GameEventManager> instance;
    return instance;
}

}  // namespace

GameEventManager* GameEventManager::GetInstance() {
    auto& instance = Instance();
    if (!instance) instance = std::make_unique<GameEventManager>();
    return instance.get();
}

void GameEventManager::ResetForTests() { Instance().reset(); }

std::string_view GameEventManager::AnalyticsName(std::string_view eventID) {
    for (const auto& [id, name] : kAnalyticsNames)
        if (id == eventID) return name;
    return {};
}

std::vector<std::string_view> GameEventManager::ReportedEventIDs() {
    std::vector<std::string_view> ids;
    ids.reserve(kAnalyticsNames.size());
    for (const auto& entry : kAnalyticsNames) ids.push_back(entry.first);
    return ids;
}

void GameEventManager::Init() {
    const std::string key(kSaveID);
    std::string text;
    bool notAString = false;
    if (auto stored = SaveManager::Load(kSaveID)) {
        text = std::move(*stored);
    } else if (auto other = SaveManager::LoadUnreadable(kSaveID)) {
        text = std::move(*other);
        notAString = true;
    } else {
        return;  // a new game
    }
    if (text.empty()) return;

    // What went wrong, if anything; the ids that could be read are kept either way, since a
    // milestone lost would offer a pad again that the player has paid for.
    std::string fault;
    const auto record = json::Parse(text);
    const json::Value* events = nullptr;
    if (!record) fault = "is not JSON";
    else if (!record->is_object()) fault = "is not a JSON object";
    else if (!(events = json::GetArray(*record, kMember))) fault = "has no array \"m_CompleteEvents\"";

    if (events) {
        size_t skipped = 0;
        for (const auto& element : *events) {
            const auto id = json::AsString(element);
            if (!id || id->empty()) {
                ++skipped;
                continue;
            }
            if (!IsEventComplete(*id)) m_CompleteEvents.push_back(*id);
        }
        if (skipped > 0) fault = "holds " + std::to_string(skipped) + " entries that are no event id";
    }
    if (notAString && fault.empty()) fault = "is no string";
    if (fault.empty()) return;

    const std::string kept = SaveManager::KeepCorrupt(kSaveID, text);
    engine::Log::Error("Save record \"" + key + "\" " + fault + "; kept " + std::to_string(m_CompleteEvents.size()) +
                       " completed events, the text is kept under \"" + kept + "\"");
    // Write the sound record back at once, so the next start reads it cleanly.
    Save();
}

bool GameEventManager::IsEventComplete(std::string_view eventID) const {
    if (eventID.empty()) return true;
    return std::find(m_CompleteEvents.begin(), m_CompleteEvents.end(), eventID) != m_CompleteEvents.end();
}

bool GameEventManager::IsEventsComplete(const std::vector<std::string>& eventIDs) const {
    return std::all_of(eventIDs.begin(), eventIDs.end(), [this](const std::string& id) { return IsEventComplete(id); });
}

void GameEventManager::SetEventComplete(std::string_view eventID) {
    if (IsEventComplete(eventID)) return;
    const std::string_view name = AnalyticsName(eventID);
    if (!name.empty()) HospitalAds::Analytics(name);
    m_CompleteEvents.emplace_back(eventID);
    Save();
    // The id is copied first: a listener may complete further events and grow the list.
    const MessageArgs args{std::string(eventID)};
    MessageSystem::TriggerListener(GameConst::Message_EventUnlock(), &args);
}

void GameEventManager::Save() const {
    if (!GameSettings::GetInstance().useSave) return;
    json::Value record = json::Value::object();
    json::Value& list = record[std::string(kMember)];
    list = json::Value::array();
    for (const auto& id : m_CompleteEvents) list.push_back(id);
    SaveManager::Save(kSaveID, json::Dump(record));
}
