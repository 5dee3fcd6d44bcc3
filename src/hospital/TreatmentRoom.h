#pragma once
// A dental or surgical room: a free bed takes the first customer of the room's wait line, who
// walks there and lies down; the room's doctor (sent only to a bed where someone lies) or the
// player at the bed's spot treats them; a finished treatment earns the treatment fee and the
// customer goes on to the rest room (drawn by its rate, while it is ready) or leaves the hospital. Some treatments are drawn as
// mini-game treatments (miniGame.rate): they take miniGame.actionTime, and while the player is
// inside the room the mini-game button offers them.
//
// Some levels are special: the player picks one of the level's looks on the choice panel, each
// with its own experience and income factor (the look is shown in the room while it is browsed).
// The level's price is taken when a look is confirmed, and the choice is kept in roomData.special.
#include <string>
#include <vector>

#include "hospital/ModelRoom.h"
#include "hospital/ModelRoomAction.h"

namespace engine {
class Transform;
}

class TreatmentRoom_Action;

class TreatmentRoom : public ModelRoom {
public:
    using SpecialLevelupProperty = ModelRoom::SpecialLevelupProperty;
    using SpecialLevelupPropertyDetail = ModelRoom::SpecialLevelupPropertyDetail;

    // One bed's patient.
    struct CustomerProperty {
        NPC* customer = nullptr;  // on or walking to this bed
        int index = 0;
        bool isMoveToAction = false;      // a customer has been sent to the bed
        bool isMoveToActionDone = false;  // the customer lies on the bed
        bool isReady() const { return isMoveToActionDone && customer; }
    };

    std::string m_MiniGameIcon;  // shown on the bar and on the mini-game button

    std::vector<CustomerProperty>& customers() { return m_Customers; }
    TreatmentRoom* treatmentRoom() override { return this; }

    void Init() override;
    void DOCheckRoomLevelUp(int changeCash) override;
    void EnterByAvatar(Avatar* avatar) override;
    void ExitByAvatar(Avatar* avatar) override;
    void OnActionComplete(int index) override;
    virtual void RoomLevelup(const RoomLevelupData& roomLevelupData, int changeCash);
    void ActiveMiniGame(int index, ModelRoomAction* action);
    void DeActiveMiniGame();

    // The fee of one treatment at the room's level (and chosen special).
    int TreatmentFee() const;
    // A special level's choice is on the panel, waiting for a confirm.
    bool choiceOpen() const { return m_ChoiceOpen; }
    // The looks of special level `level`, or none.
    const SpecialLevelupProperty* SpecialsOf(int level) const;

private:
    // Shows look `index` of special level `level` alone (the common look goes).
    void PreviewSpecial(int level, int index);
    bool m_ChoiceOpen = false;
    bool PlayerInside() const;
    std::vector<CustomerProperty> m_Customers;
};

class TreatmentRoom_Action : public ModelRoomAction {
public:
    std::string m_CustomerTargetPointID;                 // not read
    engine::Transform* m_CustomerTargetPoint = nullptr;  // where the patient walks to and is put back
    engine::Transform* m_CustomerLieDownLayer = nullptr; // the bed; the lying patient becomes its child

    TreatmentRoom* treatmentRoom() const { return m_TreatmentRoom; }
    TreatmentRoom::CustomerProperty* customerProperty() const;
    bool isMiniGame() const { return m_IsMiniGame; }
    void set_isMiniGame(bool value) { m_IsMiniGame = value; }
    void set_customerIndex(int index) { m_CustomerIndex = index; }

    void Init(ModelRoom* room, int index) override;
    bool CheckIsReadyForNPC() override;
    bool CheckCanDoAction() override;
    void CheckProgressWhenLineIsEmpty() override;
    void ChangeStepToWaitToRun() override;
    void ChangeStepToRunning() override;
    void ChangeStepToStop() override;
    void DoUpdate(float deltaTime) override;
    virtual void ResetCustomer();
    virtual void CheckCustomerIsSet();

private:
    void OnCustomerArrived(NPC* customer);

    TreatmentRoom* m_TreatmentRoom = nullptr;
    engine::Transform* m_CustomerParentLayer = nullptr;
    int m_CustomerIndex = -1;
    bool m_IsMiniGame = false;
};

// The kinds differ only in their scene data and their settings row.
class DentalRoom1_Room : public TreatmentRoom {};
class Surgical1_Room : public TreatmentRoom {};
class Surgical2_Room : public TreatmentRoom {};
class DentalRoom1_Action : public TreatmentRoom_Action {};
class Surgical1_Action : public TreatmentRoom_Action {};
class Surgical2_Action : public TreatmentRoom_Action {};
