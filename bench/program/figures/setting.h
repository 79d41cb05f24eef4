// A run's setting: the machine, the GL and the program it ran with. A
// comparison with a saved run names every part of it that differs, since
// its change includes those differences.
#pragma once

#include <string>
#include <vector>

struct BenchRecord;

struct BenchSetting {
    std::string machine;
    std::string cpuModel;
    std::string cpuCores;
    std::string kernel;
    std::string renderer;
    std::string glVersion;  // carries the driver's version
    std::string driver;
    std::string platform;
    std::string device;
    std::string programVersion;
};

// One part that differs: what it is ("GL version"), the saved run's and
// this run's.
struct BenchSettingDifference {
    std::string what;
    std::string saved;
    std::string now;
};

// This run's setting: its facts, and what its first driver's first
// configuration with timings (else its first) reported of the GL.
BenchSetting rcBenchRunSetting(const BenchRecord* record);

// The parts that differ, in the order of BenchSetting; a part the saved run
// does not record (a file from before the setting was kept) is not
// compared.
std::vector<BenchSettingDifference> rcBenchSettingDifferences(const BenchSetting* saved, const BenchSetting* now);

// The line before a comparison's table: "compared across a different
// setting: machine rig-b (saved run: rig-a); GL version 4.5 Mesa 24.1
// (saved run: 4.5 Mesa 24.0): every change includes these differences", or
// that the setting is the same.
std::string rcBenchSettingLine(const std::vector<BenchSettingDifference>* differences);

// What a verdict adds: "includes the differences of machine and GL version";
// empty when none differ.
std::string rcBenchSettingIncludes(const std::vector<BenchSettingDifference>* differences);
