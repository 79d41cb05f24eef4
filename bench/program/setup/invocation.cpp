/*
 * Gathers what a run records about how and where it started: the command line quoted for a shell,
 * a UTC timestamp, the host name, a fresh version-4 UUID, and the CPU model, core count, kernel
 * and program version. rcBenchRunFacts calls the helpers once per run. Each piece falls back to an
 * empty, zero or "unknown" value rather than failing the run.
 */
#include "bench/program/setup/invocation.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>

#include "base/version.h"

namespace {

std::string quoted(const std::string& arg) {
    // An empty argument is never plain, so it comes out as '' and still counts as an argument when
    // the line is read back.
    bool plain = !arg.empty();
    for (char c : arg)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string("-_./=,:+@%").find(c) != std::string::npos))
            plain = false;
    if (plain) return arg;
    std::string out = "'";
    // Each single quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The first "model name" of /proc/cpuinfo (x86), else its "Model" or
// "cpu model" line (other architectures); empty when none says.
std::string cpuModel() {
    // Without /proc/cpuinfo, the first getline fails and the result is empty.
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // cpuinfo pads keys with tabs before the colon ("model name\t: ..."), so trailing blanks
        // are removed before the key is compared.
        std::string key = line.substr(0, colon);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        if (key != "model name" && key != "Model" && key != "cpu model") continue;
        // Returns at the first matching key, skipping the spaces after the colon; a value of only
        // spaces gives "".
        size_t start = line.find_first_not_of(' ', colon + 1);
        return start == std::string::npos ? "" : line.substr(start);
    }
    return "";
}

}  // namespace

std::string rcBenchCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) line += (i > 0 ? " " : "") + quoted(argv[i]);
    return line;
}

std::string rcBenchUtcTime(std::time_t when) {
    std::tm parts{};
    // gmtime_r converts to UTC into the caller's struct rather than a shared static one.
    gmtime_r(&when, &parts);
    char text[32];
    // For a four-digit year, the text is always 20 characters, well inside the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string rcBenchHostName() {
    char host[256] = {};
    // One byte short of the zeroed buffer, so a truncated name still ends in a null; a failure or
    // an empty name gives "unknown".
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "unknown";
    return host;
}

std::string rcBenchNewRunId() {
    unsigned char bytes[16] = {};
    bool read = false;
    if (std::FILE* random = std::fopen("/dev/urandom", "rb")) {
        // A short read counts as no read, and the whole id then comes from std::random_device.
        read = std::fread(bytes, 1, sizeof bytes, random) == sizeof bytes;
        std::fclose(random);
    }
    if (!read) {
        // Each call's low 8 bits become one byte.
        std::random_device device;
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // the RFC 4122 variant
    // The buffer holds 32 hex digits, 4 hyphens and the null. With the bits set above, the third
    // group always starts with 4 and the fourth with 8, 9, a or b.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

BenchRunFacts rcBenchRunFacts(const std::string& label, const std::string& machine) {
    BenchRunFacts facts;
    facts.runId = rcBenchNewRunId();
    facts.label = label;
    // An empty --machine falls back to the host name.
    facts.machine = machine.empty() ? rcBenchHostName() : machine;
    facts.cpuModel = cpuModel();
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell, which becomes 0 here.
    facts.cpuCores = cores > 0 ? static_cast<int>(cores) : 0;
    struct utsname name {};
    // If uname fails, kernel stays empty.
    if (uname(&name) == 0) facts.kernel = std::string(name.sysname) + " " + name.release;
    facts.programVersion = rcProgramVersion();
    return facts;
}
