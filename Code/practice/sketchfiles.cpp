#include "practice/sketchfiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "base/errorreason.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/userdatafolder.h"

namespace glancework {
namespace {

constexpr char kPartial[] = ".partial";

// name.PID.partial: whose it is, so that a sweep leaves a running program's write alone.
std::string partialName(const std::string& name)
{
    return name + "." + std::to_string(processId()) + kPartial;
}

} // namespace

std::string sketchFileName(const std::string& recordTime, std::int64_t record)
{
    // 2026-06-17T14:03:22+02:00: the date as it is, then the time's digits.
    std::string stamp = recordTime.substr(0, 10);
    if (recordTime.size() >= 19) {
        stamp += '-';
        for (char c : recordTime.substr(11, 8)) {
            if (std::isdigit(static_cast<unsigned char>(c)))
                stamp += c;
        }
    }
    return (stamp.empty() ? std::string() : stamp + "-") + std::to_string(record) + ".png";
}

std::string writeSketchFile(const std::string& folder, const std::string& name, const std::string& bytes)
{
    if (const int error = makeFolders(folder); error != 0)
        return writingFailure(error, folder);
    const std::string partial = folder + "/" + partialName(name);
    removeFile(partial); // left by an earlier run that had this process id
    int error = writeNewFile(partial, bytes.data(), bytes.size(), true);
    if (error == 0)
        error = renamePath(partial, folder + "/" + name);
    if (error == 0)
        error = syncFolder(folder);
    if (error != 0) {
        removeFile(partial);
        return writingFailure(error, folder);
    }
    return {};
}

void sweepPartialSketches(const std::string& folder)
{
    const std::string suffix = kPartial;
    for (const std::string& name : visibleNames(folder)) {
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string rest = name.substr(0, name.size() - suffix.size());
        const auto dot = rest.rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string pid = rest.substr(dot + 1);
        // Anything but a process id there makes it no file of ours: the user's, left alone.
        if (pid.empty() || pid.size() > 9 ||
            !std::all_of(pid.begin(), pid.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        if (std::stol(pid) != processId() && !processRunning(std::stol(pid)))
            removeFile(folder + "/" + name);
    }
}

} // namespace glancework
