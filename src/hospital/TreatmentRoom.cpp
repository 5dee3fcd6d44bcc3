/*
 * Runs treatments from the wait line to the bed and on to payment, and raises the room's level.
 * Each spot reaches its patient's slot in the room's m_Customers through its index. An idle spot
 * pops a customer from the line and sends them walking; the arrival callback lays them down and
 * marks the slot ready, which the readiness checks test; OnActionComplete then empties the slot,
 * takes the fee and sends the customer on. Level-ups start in DOCheckRoomLevelUp and end in
 * RoomLevelup, either directly or from the choice panel's confirm callback.
 */
#include "hospital/TreatmentRoom.h"

#include <algorithm>
#include <cmath>

#include "avatars/AvatarManager.h"
#include "avatars/NPC.h"
#include "avatars/PlayerManager.h"
#include "avatars/WaitLine.h"
#include "framework/GameConst.h"
#include "hospital/GameEventManager.h"
#include "hospital/IHospitalEffects.h"
#include "hospital/IHospitalPanels.h"
#include "hospital/IRoomCamera.h"
#include "hospital/IMiniGameButton.h"
#include "hospital/RestRoom.h"
#include "hospital/Tutorial.h"
#include "hospital/UI_Progress.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"

// --- the room ---

void TreatmentRoom::Init() {
    // One slot per action, so a spot's index is its place in m_RoomActions as well as in
    // m_Customers. An index given here survives the spot's own Init, which only fills in one that
    // is still -1.
    m_Customers.assign(m_RoomActions.size(), CustomerProperty{});
    for (std::size_t i = 0; i < m_RoomActions.size(); ++i)
        if (auto* spot = dynamic_cast<TreatmentRoom_Action*>(m_RoomActions[i])) spot->set_customerIndex(static_cast<int>(i));
    ModelRoom::Init();
}

bool TreatmentRoom::PlayerInside() const {
    const PlayerManager* player = PlayerManager::GetInstance();
    return player && player->inRoom == this;
}

void TreatmentRoom::ActiveMiniGame(int, ModelRoomAction* action) {
    const PlayerManager* player = PlayerManager::GetInstance();
    if (actionIsMiniGame && player && player->inRoom == this) {
        if (IMiniGameButton* button = IMiniGameButton::current()) button->Show(m_MiniGameIcon, action);
        return;
    }
    const std::string type(RoomTypeName(m_RoomType));
    if (!actionIsMiniGame) LogDebug("房间{0}，激活小游戏按钮失败，因为：actionIsMiniGame = false", type);
    else if (!player || !player->inRoom) LogDebug("房间{0}，激活小游戏按钮失败，因为：playerInRoom = null", type);
    else LogDebug("房间{0}，激活小游戏按钮失败，因为：playerInRoom != current", type);
}

void TreatmentRoom::DeActiveMiniGame() {
    const PlayerManager* player = PlayerManager::GetInstance();
    // The button is shared between rooms, so it is left alone while the player stands in another
    // one; with the player in no room it is still hidden.
    if (!player || !player->inRoom || player->inRoom == this) {
        if (IMiniGameButton* button = IMiniGameButton::current()) button->Hide();
        return;
    }
    LogDebug("房间{0}，关闭小游戏按钮失败，因为：playerInRoom != current", RoomTypeName(m_RoomType));
}

void TreatmentRoom::EnterByAvatar(Avatar* avatar) {
    ModelRoom::EnterByAvatar(avatar);
    if (!avatar || avatar->avatarID != AvatarManager::GetPlayerID()) return;
    // A patient may have lain down while the player was elsewhere, when ActiveMiniGame refused to
    // show the button, so entering offers it again for the marked spots.
    for (ModelRoomAction* a : m_RoomActions)
        if (auto* spot = dynamic_cast<TreatmentRoom_Action*>(a); spot && spot->isMiniGame()) ActiveMiniGame(0, spot);
}

void TreatmentRoom::ExitByAvatar(Avatar* avatar) {
    ModelRoom::ExitByAvatar(avatar);
    if (!avatar || avatar->avatarID != AvatarManager::GetPlayerID()) return;
    if (IMiniGameButton* button = IMiniGameButton::current()) button->Hide();
}

// A valid special choice replaces the level's factor; the two are not multiplied. Factors below 1
// count as 1, as does a level outside the table, and the product is rounded down: a cost of 15 at
// factor 1.5 is 22.5, so the fee is 22. A room without settings charges 0.
int TreatmentRoom::TreatmentFee() const {
    if (!m_RoomDataProperty) return 0;
    const auto& rows = m_RoomDataProperty->roomLevelupData;
    float factor = 1.0f;
    if (roomData.level >= 0 && roomData.level < static_cast<int>(rows.size())) {
        const RoomLevelupData& row = rows[static_cast<std::size_t>(roomData.level)];
        factor = row.cashGainTimes;
        if (!row.specialDatas.empty() && roomData.special >= 0 &&
            roomData.special < static_cast<int>(row.specialDatas.size()))
            factor = row.specialDatas[static_cast<std::size_t>(roomData.special)].cashGainTimes;
    }
    return static_cast<int>(std::floor(std::max(factor, 1.0f) * static_cast<float>(m_RoomDataProperty->treatmentCost)));
}

void TreatmentRoom::OnActionComplete(int index) {
    ModelRoom::OnActionComplete(index);
    if (index < 0 || index >= static_cast<int>(m_RoomActions.size())) return;
    auto* spot = dynamic_cast<TreatmentRoom_Action*>(m_RoomActions[static_cast<std::size_t>(index)]);
    if (!spot) return;
    // This spot's mark goes first, so that the scan below sees only the other spots: while another
    // bed is still marked, the room's flag and the button stay.
    spot->set_isMiniGame(false);
    if (actionIsMiniGame) {
        actionIsMiniGame = std::any_of(m_RoomActions.begin(), m_RoomActions.end(), [](ModelRoomAction* a) {
            auto* s = dynamic_cast<TreatmentRoom_Action*>(a);
            return s && s->isMiniGame();
        });
        if (!actionIsMiniGame) DeActiveMiniGame();
    } else {
        DeActiveMiniGame();
    }
    CustomerProperty* slot = spot->customerProperty();
    // The customer is read out now because ResetCustomer clears the slot, and the heal effect is
    // placed before that call because it also moves the patient off the bed.
    NPC* customer = slot ? slot->customer : nullptr;
    if (customer)
        if (IHospitalEffects* effects = IHospitalEffects::current()) effects->Heal(customer->transform()->position());
    spot->ResetCustomer();
    if (customer) engine::Counters::Add("treatments_done");
    const int fee = TreatmentFee();
    if (fee > 0) GetCash(fee, index);
    if (!customer) return;
    // On to the rest room by its rate, while it can take them; otherwise home.
    const float draw = engine::Random::value();
    RestRoom* rest = RestRoom::GetInstance();
    // With a rate of 0.3, a draw of 0.25 sends the customer to a ready rest room and a draw of 0.6
    // sends them home.
    if (rest && GameSettings::GetInstance().restroomData.inRoomRate >= draw && rest->isReady())
        AvatarManager::GetInstance()->QueueupRoom(customer, rest->waitLine(), true);
    else
        AvatarManager::GetInstance()->LeaveHospital(customer);
}

const TreatmentRoom::SpecialLevelupProperty* TreatmentRoom::SpecialsOf(int level) const {
    for (const SpecialLevelupProperty& entry : m_SpecialLevelups)
        if (entry.level == level) return &entry;
    return nullptr;
}

void TreatmentRoom::PreviewSpecial(int level, int index) {
    // A level without looks changes nothing, and the common look stays. An index that matches no
    // entry puts out every look of the level.
    const SpecialLevelupProperty* looks = SpecialsOf(level);
    if (!looks) return;
    if (m_SpecialLevelupCommon) m_SpecialLevelupCommon->SetActive(false);
    for (std::size_t j = 0; j < looks->details.size(); ++j)
        if (engine::GameObject* layer = looks->details[j].layer) layer->SetActive(static_cast<int>(j) == index);
}

void TreatmentRoom::DOCheckRoomLevelUp(int changeCash) {
    if (!m_RoomDataProperty) return;
    const auto& rows = m_RoomDataProperty->roomLevelupData;
    const int L = roomData.level;
    // Row L + 1 describes the level to be reached, so the last row has nowhere to go: with three
    // rows, level 1 passes this test and level 2 returns.
    if (L < 0 || L + 1 >= static_cast<int>(rows.size())) return;
    const RoomLevelupData& next = rows[static_cast<std::size_t>(L + 1)];
    ISpecialLevelupPanel* panel = ISpecialLevelupPanel::current();
    if (next.specialDatas.empty() || !panel) {
        // A hospital without its HUD has nobody to ask: the level is reached with no choice made.
        if (!next.specialDatas.empty()) LogDebug("no choice panel: the special level is reached without a choice");
        RoomLevelup(rows[static_cast<std::size_t>(L)], changeCash);
        return;
    }
    if (panel->isShown()) {
        // Another choice is open: this completion buys nothing, and the price is offered again.
        roomData.leftCash = changeCash;
        PadSetCash(Pad::room, changeCash);
        return;
    }
    // PreviewSpecial switches only the looks of the level it is given, so those of the current
    // level are put out here, or both would show at once.
    if (const SpecialLevelupProperty* current = SpecialsOf(L))
        for (const SpecialLevelupPropertyDetail& d : current->details)
            if (d.layer) d.layer->SetActive(false);
    // The room is shown while the player chooses.
    if (!PlayerInside())
        if (IRoomCamera* camera = IRoomCamera::current()) {
            // Following stays off while the panel is open; the confirm callback turns it on again.
            camera->set_canFollow(false);
            camera->MoveTo(m_CameraPosition, m_CameraAngle, 1.0f);
        }
    // The money is taken once a choice is confirmed; until then the pad is away, so that stepping
    // on it again cannot buy the level a second time.
    ShowPad(Pad::room, false);
    m_ChoiceOpen = true;
    // The panel calls back after this method has returned, so the callbacks hold the room by
    // handle and do nothing once it is gone. The level and price are copied for the same reason.
    engine::ObjectRef<TreatmentRoom> self = this;
    const int level = L + 1;
    panel->set_onChoose([self, level](int index) {
        if (self) self->PreviewSpecial(level, index);
    });
    panel->set_onConfirm([self, L, changeCash](int index) {
        TreatmentRoom* room = self.get();
        // Ties the confirm to the level it was opened for: opened at level 2, a second confirm
        // finds level 3 and returns before it can buy again.
        if (!room || !room->m_RoomDataProperty || room->roomData.level != L) return;
        if (!room->PlayerInside()) {
            if (IRoomCamera* camera = IRoomCamera::current()) camera->set_canFollow(true);
            if (PlayerManager* player = PlayerManager::GetInstance()) player->CameraFollow(true);
        }
        room->m_ChoiceOpen = false;
        // Stored before RoomLevelup runs, because that method reads roomData.special to pick the
        // experience of the level reached.
        room->roomData.special = index;
        room->PreviewSpecial(L + 1, index);
        room->RoomLevelup(room->m_RoomDataProperty->roomLevelupData[static_cast<std::size_t>(L)], changeCash);
    });
    PreviewSpecial(level, 0);
    const SpecialLevelupProperty* looks = SpecialsOf(level);
    panel->Show(level, this, next.specialDatas, looks ? looks->details : std::vector<SpecialLevelupPropertyDetail>{});
}

// Expects the row of the level being left, and m_RoomDataProperty to be set: it is used here
// without a test, so callers check it first.
void TreatmentRoom::RoomLevelup(const RoomLevelupData& roomLevelupData, int changeCash) {
    GameEventManager* events = GameEventManager::GetInstance();
    events->SetEventComplete(roomLevelupData.eventProperty.eventID);
    // From here roomData.level is the level reached. Rising from 1 to 2, the row passed in was row
    // 1, while the experience comes from row 2, or from its chosen special when roomData.special
    // is in range. The events of both rows complete.
    ++roomData.level;
    const auto& rows = m_RoomDataProperty->roomLevelupData;
    if (roomData.level < static_cast<int>(rows.size())) {
        const RoomLevelupData& row = rows[static_cast<std::size_t>(roomData.level)];
        int exp = row.exp;
        if (!row.specialDatas.empty() && roomData.special >= 0 && roomData.special < static_cast<int>(row.specialDatas.size()))
            exp = row.specialDatas[static_cast<std::size_t>(roomData.special)].exp;
        events->SetEventComplete(row.eventProperty.eventID);
        // The total is raised before the message goes out, so that listeners can read the new
        // value.
        if (PlayerManager* player = PlayerManager::GetInstance()) player->set_exp(player->currentProperty.m_Exp + exp);
        const MessageArgs args{true};
        MessageSystem::TriggerListener(GameConst::Message_Change_Exp(), &args);
    }
    LogDebug("触发的为{0}房间Room升级, 等级{1}", RoomTypeName(m_RoomType), roomData.level);
    engine::Counters::Add("levelups");
    UpdateRoomLevelup();
    DORoomTriggerParticle(changeCash);
}

// --- the bed ---

TreatmentRoom::CustomerProperty* TreatmentRoom_Action::customerProperty() const {
    // Null before Init has linked the room, for a room of another kind, or for an index without a
    // slot, so callers test the result. The pointer leads into the room's vector and does not
    // survive a new assignment of it in TreatmentRoom::Init.
    if (!m_TreatmentRoom || m_CustomerIndex < 0 || m_CustomerIndex >= static_cast<int>(m_TreatmentRoom->customers().size()))
        return nullptr;
    return &m_TreatmentRoom->customers()[static_cast<std::size_t>(m_CustomerIndex)];
}

void TreatmentRoom_Action::Init(ModelRoom* room, int index) {
    ModelRoomAction::Init(room, index);
    m_TreatmentRoom = dynamic_cast<TreatmentRoom*>(room);
    if (m_CustomerIndex < 0) m_CustomerIndex = index;
}

bool TreatmentRoom_Action::CheckCanDoAction() {
    const auto* slot = customerProperty();
    return m_ActionAvatar && slot && slot->isReady();
}

// The counterpart of CheckCanDoAction: a patient lies ready but nobody stands at the spot, so
// there is work for a doctor to be sent to.
bool TreatmentRoom_Action::CheckIsReadyForNPC() {
    const auto* slot = customerProperty();
    return !m_ActionAvatar && slot && slot->isReady();
}

void TreatmentRoom_Action::CheckProgressWhenLineIsEmpty() {
    if (!m_Progress) return;
    const auto* slot = customerProperty();
    const bool lying = slot && slot->isReady();
    // Acts only when the bar and the bed disagree, so repeated calls do not refill the bar or
    // restart its opening and closing.
    if (m_Progress->isHide() && lying) {
        m_Progress->InitData();
        m_Progress->Show();
    } else if (!m_Progress->isHide() && !lying) {
        m_Progress->Hide();
    }
}

void TreatmentRoom_Action::ChangeStepToWaitToRun() {
    ModelRoomAction::ChangeStepToWaitToRun();
    // Looks for a customer at once instead of waiting for the next DoUpdate.
    CheckCustomerIsSet();
}

void TreatmentRoom_Action::ChangeStepToRunning() {
    // The base step is not called, so the step state, the avatar's work pose and the bar are all
    // set here.
    m_IsWaitToRun = false;
    m_RunStep = RunStep::running;
    if (m_Progress) m_Progress->InitData();
    float time = ActionTime();
    // A mini-game treatment takes its own duration in place of ActionTime(). The room's flag
    // decides this, not the spot's mark.
    if (m_Room && m_Room->actionIsMiniGame && m_Room->roomDataProperty()) time = m_Room->roomDataProperty()->miniGame.actionTime;
    if (m_ActionAvatar) m_ActionAvatar->FigureWork();
    LogRun(time);
    // Forced, because a bar that is already draining would otherwise ignore the call and keep its
    // old time.
    if (m_Progress) m_Progress->Show(time, true);
}

void TreatmentRoom_Action::ChangeStepToStop() { ModelRoomAction::ChangeStepToStop(); }

void TreatmentRoom_Action::DoUpdate(float deltaTime) {
    ModelRoomAction::DoUpdate(deltaTime);
    // A free bed keeps looking for a customer while it waits or is stopped; a running treatment
    // calls nobody.
    if (m_RunStep == RunStep::waitToRun || m_RunStep == RunStep::stop) CheckCustomerIsSet();
}

void TreatmentRoom_Action::CheckCustomerIsSet() {
    auto* slot = customerProperty();
    WaitLine* line = m_Room ? m_Room->waitLine() : nullptr;
    // isMoveToAction reserves the bed from the moment a customer is popped until ResetCustomer.
    // Without it, this polling would draw the whole line to one bed.
    if (!slot || slot->isMoveToAction || !line || line->isEmpty()) return;
    auto* customer = dynamic_cast<NPC*>(line->Popout());
    if (!customer) return;
    slot->isMoveToAction = true;
    slot->customer = customer;
    // Remembered so that ResetCustomer can take the patient out of the bed's hierarchy and back to
    // where they were.
    m_CustomerParentLayer = customer->transform()->parent();
    // The room's record counts its waiting customers: one fewer now.
    m_Room->Save();
    // Registered before the walk starts, so that even an immediate arrival is heard.
    customer->onArrive().AddListener([this, customer] { OnCustomerArrived(customer); });
    const glm::vec3 to = m_CustomerTargetPoint ? m_CustomerTargetPoint->position() : transform()->position();
    customer->MoveToByAI(to);
}

void TreatmentRoom_Action::OnCustomerArrived(NPC* customer) {
    auto* slot = customerProperty();
    // Ignores an arrival that no longer belongs to this bed, such as one after the slot was
    // emptied or given to someone else.
    if (!slot || slot->customer != customer) return;
    if (m_Progress && m_TreatmentRoom) m_Progress->SetMiniGameSprite(m_TreatmentRoom->m_MiniGameIcon);
    if (m_TreatmentRoom) {
        // The flag is read only after this call has run. The spot's mark, the bar's frame and the
        // button all follow it, so the order matters.
        m_TreatmentRoom->CheckIsMiniGameAction();
        m_IsMiniGame = m_TreatmentRoom->actionIsMiniGame;
        if (m_Progress) m_Progress->set_isMiniGame(m_IsMiniGame);
        m_TreatmentRoom->ActiveMiniGame(0, this);
    }
    // The customer's later walks, to the rest room or home, must not report to this bed.
    customer->onArrive().RemoveAllListeners();
    // From here isReady() holds and the bed can be treated.
    slot->isMoveToActionDone = true;
    if (m_CustomerLieDownLayer) {
        customer->transform()->SetParent(m_CustomerLieDownLayer, false);
        // Zero offset and zero angles under the new parent give the patient exactly the layer's
        // own place and turn.
        customer->transform()->set_localPosition(glm::vec3(0.0f));
        customer->transform()->set_localEulerAngles(glm::vec3(0.0f));
    }
    customer->SetIdle();
    customer->FigureLaydown();
    Tutorial::Step(nullptr, 3);
}

void TreatmentRoom_Action::ResetCustomer() {
    auto* slot = customerProperty();
    if (!slot) return;
    // Once this is false, the next CheckCustomerIsSet may fill the bed again. On an empty bed only
    // the flags and the pointer are reset.
    slot->isMoveToAction = false;
    slot->isMoveToActionDone = false;
    if (NPC* customer = slot->customer) {
        customer->onArrive().RemoveAllListeners();
        customer->transform()->SetParent(m_CustomerParentLayer, false);
        // The patient gets up where they had walked to, or at the spot itself when no target point
        // is set.
        const glm::vec3 back = m_CustomerTargetPoint ? m_CustomerTargetPoint->position() : transform()->position();
        customer->transform()->set_position(back);
        customer->transform()->set_localEulerAngles({0.0f, 180.0f, 0.0f});
    }
    slot->customer = nullptr;
}
