/*
 * Builds a throwaway resource folder for a test process and runs battle simulations against it.
 * The global environment fills the folder before the first test and deletes it after the last. In
 * between, tests write their own levels into it, and simulate() plays a text plan on one of them
 * and hands back status, report and error together. The remaining helpers read a tower definition
 * or turn a report into text.
 */
#include "SimTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <vector>

#include "app/sim/Plan.h"
#include "app/sim/SimRunner.h"
#include "engine/platform/FileService.h"
#include "game/towercatalogue.h"

namespace fs = std::filesystem;

namespace {

// Empty until SetUp assigns it, so paths built from it during static initialisation would not
// point into the scratch folder.
fs::path& rootPath() {
    static fs::path path;
    return path;
}

class SimEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The process id keeps test binaries running side by side out of each other's folders.
        rootPath() = fs::temp_directory_path() / ("sim_tests_" + std::to_string(getpid()));
        // A process id can come round again, so leftovers under the same name are cleared first.
        fs::remove_all(rootPath());
        // The maps folder starts empty, and must exist because writing a level file does not
        // create it.
        fs::create_directories(rootPath() / "ini" / "maps");
        fs::path game = fs::path(ISLEGUARD_SOURCE_RESOURCES) / "ini";
        fs::copy_file(game / "creeps.xml", rootPath() / "ini" / "creeps.xml");
        fs::copy_file(game / "towers.xml", rootPath() / "ini" / "towers.xml");
        fs::copy(game / "towers", rootPath() / "ini" / "towers", fs::copy_options::recursive);
        // Pictures, fonts, texts and sounds as the game ships them: the battle
        // scene needs its frames.
        for (const char* folder : {"plist", "images", "fonts", "lang", "audio"}) {
            fs::path shipped = fs::path(ISLEGUARD_SOURCE_RESOURCES) / folder;
            if (fs::exists(shipped)) {
                fs::create_directory_symlink(shipped, rootPath() / folder);
            }
        }
        // The catalogues are read once per process, from here.
        eng::FileService::shared().setResourceRoot(rootPath().string());
    }
    // Removes the symlinks themselves without following them, so the shipped folders stay intact.
    void TearDown() override { fs::remove_all(rootPath()); }
};

// Registered during static initialisation, before main runs the tests; GoogleTest owns the object
// and deletes it.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new SimEnvironment());

}  // namespace

const std::string& fixtureRoot() {
    static std::string root;
    root = rootPath().string();
    return root;
}

void writeLevelText(int index, const std::string& text) {
    std::ofstream(rootPath() / "ini" / "maps" / ("map" + std::to_string(index) + ".xml")) << text;
}

// The strings of the level go in unescaped, so they must already be valid XML.
void writeFixtureLevel(int index, const FixtureLevel& level) {
    // For example, lane("main", 400) runs straight from (-30, 400) to (1050, 400).
    auto lane = [](const char* name, int y) {
        return "<" + std::string(name) + "><point x=\"-30\" y=\"" + std::to_string(y) +
               "\"/><point x=\"1050\" y=\"" + std::to_string(y) + "\"/></" + name + ">";
    };
    std::string text =
        "<?xml version=\"1.0\"?>\n<map startscore=\"" + std::to_string(level.startscore) + "\" healths=\"" +
        std::to_string(level.healths) + "\" star1=\"5\" star2=\"12\" star3=\"18\" exclude=\"" +
        level.exclude + "\">\n" + "<routes><route name=\"0\" type=\"normal\">" + lane("main", 400) +
        lane("left", 420) + lane("right", 380) + "</route><route name=\"1\" type=\"fly\">" +
        lane("main", 700) + lane("left", 720) + lane("right", 680) + "</route></routes>\n" + "<towerplaces>" +
        level.towerplaces + "</towerplaces>\n" + level.waves + "\n" + level.tutorial + "\n</map>\n";
    writeLevelText(index, text);
}

SimRun simulate(int level, const std::string& plan, const std::function<void(sim::SimOptions&)>& adjust) {
    SimRun run;
    std::vector<sim::PlanAction> actions;
    std::string error;
    EXPECT_TRUE(sim::parsePlan(plan, actions, error)) << error;
    sim::SimOptions options;
    options.level = level;
    options.resources = rootPath().string();
    options.maxSeconds = 120;
    // Runs last, so a test can override the level, resources and time limit set above.
    if (adjust) {
        adjust(options);
    }
    run.status = sim::runSimulation(options, actions, run.report, run.error);
    return run;
}

std::string jsonWithoutWallTime(const sim::SimReport& report) {
    sim::SimReport copy = report;
    // Wall time differs from run to run; zeroing it in the copy lets reports be compared as text.
    copy.wallMs = 0;
    return sim::writeJsonReport(copy);
}

int towerMaxLevel(const std::string& id) {
    pugi::xml_document definition;
    definition.load_file(
        (fixtureRoot() + "/" + mlSinglton<mlTowersInfo>::shared().getDirectoryIni(id)).c_str());
    // A file that fails to load or lacks the attribute gives 0.
    return definition.document_element().attribute("maxlevel").as_int(0);
}

std::string planOfActions(const sim::SimReport& report) {
    std::string plan;
    for (const sim::ActionRecord& action : report.actions) {
        plan += action.plan + "\n";
    }
    return plan;
}
