// The dentist screen's asset: any text gives the screen's data or an error naming the file; it
// never throws or crashes. What parses keeps the promises the scene builder relies on: every
// complaint of the built list has a tool group, draws never ask for more spots than a tool names,
// a chain's two tools name each other, and the stitching panel's threads can be sewn.
#include <string>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "dentist/DentistSceneData.h"

WARDWALK_FUZZ_TARGET(dentist_scene) {
    fuzz::Quiet();
    std::string error;
    const auto d = DentistGame::DentistSceneData::Parse(fuzz::Text(data, size), "scene.json", &error);
    if (!d) {
        if (error.find("scene.json") == std::string::npos) fuzz::Abort("an error that does not name scene.json: " + error);
        return 0;
    }
    for (int item : d->builtItems)
        if (!d->item(item)) fuzz::Abort("a built complaint without a tool group");
    for (const DentistGame::ItemDef& item : d->items) {
        if (item.tools.empty() || item.mainTool >= item.tools.size()) fuzz::Abort("a tool group without its main tool");
        for (const DentistGame::ToolDef& t : item.tools) {
            if (t.countMin < 1 || t.countMin > static_cast<int>(t.targets.size())) fuzz::Abort("a draw of more spots than named");
            if (!t.chainedTool.empty()) {
                bool found = false;
                for (const DentistGame::ToolDef& c : item.tools) found = found || (c.name == t.chainedTool && c.requiredTool == t.name);
                if (!found) fuzz::Abort("a chain that does not name its tools both ways");
            }
        }
    }
    if (const auto& n = d->needleStitching) {
        // The threads' points are named by one digit each, and a needle must be able to sew.
        if (n->threads.empty() || n->threads.size() > 9) fuzz::Abort("a stitching panel with no threads or more than 9");
        for (const auto& t : n->threads)
            if (t.from == t.to) fuzz::Abort("a thread that goes nowhere");
        if (!(n->needleReach > 0) || !(n->needleSpeed > 0)) fuzz::Abort("a needle that never sews");
    }
    return 0;
}
