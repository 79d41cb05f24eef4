/*
 * Gathers a run's setting from its record, compares it part by part with a saved run's, and words
 * the differences for a comparison's line and for each verdict. kParts names each part as lines
 * give it and points at its BenchSetting member, so rcBenchSettingDifferences walks one table
 * instead of naming each field; a part added to BenchSetting is compared only once it is added to
 * kParts too. The table's order is the order differences are reported in.
 */
#include "bench/program/figures/setting.h"

#include "bench/program/figures/run_record.h"

namespace {

// The parts in order, with their names as lines give them.
struct Part {
    const char* what;
    // Pointer to a string member, so saved->*field and now->*field read the same part of either
    // setting.
    std::string BenchSetting::*field;
};
const Part kParts[] = {
    {"machine", &BenchSetting::machine},         {"CPU", &BenchSetting::cpuModel},
    {"cores", &BenchSetting::cpuCores},          {"kernel", &BenchSetting::kernel},
    {"renderer", &BenchSetting::renderer},       {"GL version", &BenchSetting::glVersion},
    {"driver", &BenchSetting::driver},           {"platform", &BenchSetting::platform},
    {"device", &BenchSetting::device},           {"program version", &BenchSetting::programVersion},
};

}  // namespace

BenchSetting rcBenchRunSetting(const BenchRecord* record) {
    BenchSetting setting;
    const BenchRunFacts& facts = record->facts;
    setting.machine = facts.machine;
    setting.cpuModel = facts.cpuModel;
    // A core count of 0 or less becomes empty, which counts as not recorded when it is on the
    // saved side.
    setting.cpuCores = facts.cpuCores > 0 ? std::to_string(facts.cpuCores) : "";
    setting.kernel = facts.kernel;
    setting.programVersion = facts.programVersion;
    // With no driver or no results, only the machine and program facts are filled and the GL parts
    // stay empty.
    if (record->drivers.empty() || record->drivers.front().results.empty()) return setting;
    const std::vector<BenchResult>& results = record->drivers.front().results;
    const BenchResult* shown = &results.front();
    // The first result with timings is shown; if none was timed, the first result stands.
    for (const BenchResult& result : results)
        if (rcBenchTimed(&result)) {
            shown = &result;
            break;
        }
    setting.renderer = shown->renderer;
    setting.glVersion = shown->version;
    setting.driver = rcBenchResultDriver(shown);
    setting.platform = shown->platform;
    setting.device = shown->device;
    return setting;
}

std::vector<BenchSettingDifference> rcBenchSettingDifferences(const BenchSetting* saved, const BenchSetting* now) {
    std::vector<BenchSettingDifference> differences;
    for (const Part& part : kParts) {
        const std::string& was = saved->*part.field;
        const std::string& is = now->*part.field;
        // An empty saved part is skipped, but an empty current part against a recorded one is a
        // difference, shown as "unknown".
        if (!was.empty() && was != is) differences.push_back({part.what, was, is});
    }
    return differences;
}

std::string rcBenchSettingLine(const std::vector<BenchSettingDifference>* differences) {
    if (differences->empty())
        return "compared on the same setting as the saved run (machine, CPU, kernel, renderer, GL version, driver, "
               "platform, device and program version, where the saved run records them)";
    std::string line = "compared across a different setting: ";
    for (size_t i = 0; i < differences->size(); ++i) {
        const BenchSettingDifference& d = (*differences)[i];
        // A saved machine "rig-a" against "rig-b" gives "machine rig-b (saved run: rig-a)", each
        // further part after "; ".
        line += (i == 0 ? "" : "; ") + d.what + " " + (d.now.empty() ? "unknown" : d.now) + " (saved run: " + d.saved +
                ")";
    }
    return line + ": every change includes these differences";
}

std::string rcBenchSettingIncludes(const std::vector<BenchSettingDifference>* differences) {
    if (differences->empty()) return "";
    std::string text = "includes the difference of ";
    for (size_t i = 0; i < differences->size(); ++i)
        text += (i == 0 ? "" : i + 1 == differences->size() ? " and " : ", ") + (*differences)[i].what;
    return text;
}
