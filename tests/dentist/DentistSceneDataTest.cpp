// The dentist screen's asset: the shipped one is whole, and a malformed one is refused with the
// file and the field named.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "dentist/DentistSceneData.h"
#include "platform/Resources.h"

namespace {

using DentistGame::DentistSceneData;

// Gives every test its own parsed copy of the screen's asset, so one can edit the tree without
// touching another's. The ordered JSON type keeps the keys in the asset's order, so what a test
// dumps back to text differs from the asset only by its own edit and by layout.
nlohmann::ordered_json Shipped() {
    std::string error;
    auto text = engine::Resources::LoadText(DentistSceneData::kResource, &error);
    // An ASSERT cannot stand here, because it returns nothing and this function returns a value.
    // The check therefore only records the failure, with the loader's reason, and the function
    // runs on.
    EXPECT_TRUE(text) << error;
    // A failed load becomes an empty object, so the missing text is never dereferenced.
    return nlohmann::ordered_json::parse(text ? *text : "{}");
}

TEST(DentistSceneData, TheShippedScreenHasAToolGroupForEveryBuiltComplaint) {
    std::string error;
    // Parse takes text, so the tree is written out again first. The broken cases below go the same
    // way, and so differ from this accepted one only in their edit.
    auto d = DentistSceneData::Parse(Shipped().dump(), "scene.json", &error);
    ASSERT_TRUE(d) << error;
    // The draw is the whole treatment table, in its order.
    EXPECT_EQ(d->builtItems, (std::vector<int>{26, 3, 13, 4, 0, 10, 1, 9, 20, 24}));
    // The literal above pins the numbers; this ties the same list to the table in code, so
    // changing the order in one place alone fails.
    EXPECT_EQ(d->builtItems, DentistSceneData::TreatmentTable());
    // The lookup is by complaint number, not by position: 26 is the first entry of the list, and
    // its tool group must be found under 26.
    for (int item : d->builtItems) EXPECT_NE(d->item(item), nullptr) << item;
    EXPECT_EQ(d->characters.size(), 7u);
    // The tartar group is a chain, the drill first, then the scaler; the patient is dressed after
    // both, and the dressing stands for the item (the treatment ends with it).
    const DentistGame::ItemDef* tartar = d->item(1);
    // These two stop the test at once, since the lines after them follow the pointer and index
    // tools 0 to 2.
    ASSERT_NE(tartar, nullptr);
    ASSERT_EQ(tartar->tools.size(), 3u);
    EXPECT_EQ(tartar->tools[tartar->mainTool].name, "Scarf1");
    // The link is written at both ends: the first tool names the one that follows it, and the
    // second names the one it waits for. A chain with one end missing is among the refused cases
    // below.
    EXPECT_EQ(tartar->tools[0].chainedTool, "Item1");
    EXPECT_EQ(tartar->tools[1].requiredTool, "Drill1");
    EXPECT_TRUE(tartar->tools[2].dressing);
    // The lists are compared whole, so a missing, extra or reordered name fails.
    EXPECT_EQ(tartar->tools[2].prerequisites, (std::vector<std::string>{"Drill1", "Item1"}));
}

// One way to spoil the asset. The change edits a fresh copy in place, and the description serves
// only to tell the cases apart when one fails.
struct Broken {
    const char* what;
    std::function<void(nlohmann::ordered_json&)> change;
    const char* field;  // the path the error must name
};

TEST(DentistSceneData, AMalformedScreenIsRefusedNamingFileAndField) {
    // The field named is not always the one edited. Giving piece 1 the index of piece 0 is
    // reported at pieces[0], and dropping requiredTool from tools[1] is reported at the
    // chainedTool of tools[0].
    const std::vector<Broken> cases = {
        {"unknown flag", [](auto& j) { j["items"][0]["tools"][0]["flags"][0] = "hoverd"; }, "items[0].tools[0].flags[0]"},
        {"more spots drawn than named", [](auto& j) { j["items"][0]["tools"][0]["countMin"] = 3; j["items"][0]["tools"][0]["countMax"] = 3; },
         "items[0].tools[0].countMin"},
        {"max below min", [](auto& j) { j["items"][1]["tools"][0]["countMax"] = 1; }, "items[1].tools[0].countMax"},
        {"a built complaint without tools",
         [](auto& j) {
             auto& items = j["items"];
             // The size is read again on each turn because erasing shortens the array.
             for (std::size_t i = 0; i < items.size(); ++i)
                 if (items[i]["item"] == 9) items.erase(i);
             // 13 keeps its tools and comes first, so the error has to point at entry 1, the
             // complaint that lost its group, and not just at the list.
             j["builtItems"] = {13, 9};
         },
         "builtItems[1]"},
        {"a complaint outside the table", [](auto& j) { j["items"][0]["item"] = 7; }, "items[0].item"},
        {"a chain one way only", [](auto& j) { j["items"][4]["tools"][1].erase("requiredTool"); }, "items[4].tools[0].chainedTool"},
        {"a waiting tool that is not dropped", [](auto& j) { j["items"][0]["tools"][0]["flags"] = {"needsWaitTime"}; },
         "items[0].tools[0].flags"},
        {"a size of nothing", [](auto& j) { j["teeth"][2]["size"] = {0, 40}; }, "teeth[2].size"},
        {"a tooth of no kind", [](auto& j) { j["teeth"][0]["kind"] = "wobbly"; }, "teeth[0].kind"},
        {"an anchor off the screen", [](auto& j) { j["buttons"]["quit"]["anchor"] = {1.5, 1}; }, "buttons.quit.anchor"},
        {"an anchor of one number", [](auto& j) { j["buttons"]["settings"]["anchor"] = {0}; }, "buttons.settings.anchor"},
        {"a colour that is none", [](auto& j) { j["characters"][3]["skin"] = "pink"; }, "characters[3].skin"},
        {"six patients", [](auto& j) { j["characters"].erase(6); }, "characters"},
        {"a name used twice", [](auto& j) { j["targets"][1]["name"] = "CrookedSpot"; }, "targets[1].name"},
        {"no quit dialog", [](auto& j) { j["popups"][0]["name"] = "Leave"; }, "popups"},
        {"a number as a name", [](auto& j) { j["items"][2]["tools"][0]["name"] = 5; }, "items[2].tools[0].name"},
        {"a bone piece no place takes", [](auto& j) { j["bonePuzzle"]["pieces"][0]["index"] = 7; }, "bonePuzzle.pieces[0].index"},
        {"two bone pieces for one place",
         [](auto& j) { j["bonePuzzle"]["pieces"][1]["index"] = j["bonePuzzle"]["pieces"][0]["index"]; },
         "bonePuzzle.pieces[0].index"},
        {"a place of no bone index", [](auto& j) { j["bonePuzzle"]["places"][1]["index"] = -1; }, "bonePuzzle.places[1].index"},
        {"more matches asked than pieces", [](auto& j) { j["bonePuzzle"]["maxPoints"] = 4; }, "bonePuzzle.maxPoints"},
        {"a fly-back of no speed", [](auto& j) { j["bonePuzzle"]["returningSpeed"] = 0; }, "bonePuzzle.returningSpeed"},
        {"no pieces at all", [](auto& j) { j["bonePuzzle"]["pieces"] = nlohmann::ordered_json::array(); }, "bonePuzzle.pieces"},
        {"the X-ray complaint built without its puzzle",
         [](auto& j) {
             j.erase("bonePuzzle");
             // 9 still has its tool group here, so the puzzle is the only thing it lacks, and the
             // error must name that and not builtItems.
             j["builtItems"] = {9};
         },
         "bonePuzzle"},
        {"a glide beyond the whole way", [](auto& j) { j["characterSelect"]["lerpingSpeed"] = 1.5; }, "characterSelect.lerpingSpeed"},
        {"a gap below nothing", [](auto& j) { j["characterSelect"]["spacing"] = -10; }, "characterSelect.spacing"},
        {"a card of no size", [](auto& j) { j["characterSelect"]["cellSize"] = {300, 0}; }, "characterSelect.cellSize"},
        {"an arrow without a picture", [](auto& j) { j["characterSelect"]["forward"].erase("sprite"); },
         "characterSelect.forward.sprite"},
        {"patients that do not shrink but vanish", [](auto& j) { j["characterSelect"]["unfocusedScale"] = 0; },
         "characterSelect.unfocusedScale"},
        {"a potion for no tool", [](auto& j) { j["magicPotion"]["tool"] = "Item99"; }, "magicPotion.tool"},
        {"seven potion bottles", [](auto& j) { j["magicPotion"]["bottles"].erase(7); }, "magicPotion.bottles"},
        {"two potion missions", [](auto& j) { j["magicPotion"]["missions"].erase(2); }, "magicPotion.missions"},
        {"a potion mission that is no place", [](auto& j) { j["magicPotion"]["missions"][1] = {3}; }, "magicPotion.missions[1]"},
        {"a blender the bottles cannot find", [](auto& j) { j["magicPotion"]["blender"]["name"] = "Jar"; },
         "magicPotion.blender.name"},
        {"a bottle without a colour", [](auto& j) { j["magicPotion"]["bottles"][4].erase("colour"); },
         "magicPotion.bottles[4].colour"},
        {"a thread that goes nowhere",
         [](auto& j) { j["needleStitching"]["threads"][1]["to"] = j["needleStitching"]["threads"][1]["from"]; },
         "needleStitching.threads[1].to"},
        {"no threads", [](auto& j) { j["needleStitching"]["threads"] = nlohmann::ordered_json::array(); }, "needleStitching.threads"},
        {"a needle that never touches", [](auto& j) { j["needleStitching"]["needleReach"] = 0; }, "needleStitching.needleReach"},
        {"a meter that is no taping tool", [](auto& j) { j["bloodPressure"]["tool"] = "Item20"; }, "bloodPressure.tool"},
        {"a readout of no size", [](auto& j) { j["bloodPressure"]["readout"]["size"] = {60, 0}; }, "bloodPressure.readout.size"},
    };
    // The checks are EXPECTs, so one case that fails does not hide the ones after it.
    for (const Broken& c : cases) {
        // The asset is loaded anew for each case. With a shared tree the edits would pile up, and
        // an earlier fault could be the one reported.
        nlohmann::ordered_json j = Shipped();
        c.change(j);
        std::string error;
        auto d = DentistSceneData::Parse(j.dump(), "assets/dentist/scene.json", &error);
        EXPECT_FALSE(d) << c.what;
        EXPECT_NE(error.find("assets/dentist/scene.json"), std::string::npos) << c.what << ": " << error;
        // This is a substring search, so a longer path passes too: "characters" would also be
        // found in "characters[3].skin". A case with a short path therefore proves less about the
        // exact place than one with an index.
        EXPECT_NE(error.find(c.field), std::string::npos) << c.what << ": " << error;
    }
}

TEST(DentistSceneData, NotJsonIsRefusedNamingTheFile) {
    std::string error;
    // The text breaks off inside an open array. Parse has to turn that into an empty result and a
    // message, as an exception leaving it would fail the test. There is no field to name yet, so
    // only the file is looked for.
    EXPECT_FALSE(DentistSceneData::Parse("{\"items\": [", "scene.json", &error));
    EXPECT_NE(error.find("scene.json"), std::string::npos) << error;
}

}  // namespace
