#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "core/http/message.hpp"
#include "desktop_release.hpp"

namespace vhms {

// The desktop installers a packaging step places in <state directory>/downloads/desktop: their
// manifest at /downloads/desktop/latest.json, built from the files that are really there, and
// the files themselves. Checksums are computed once per file version.
class DesktopDownloads {
public:
    explicit DesktopDownloads(std::filesystem::path folder) : folder_(std::move(folder)) {}

    http::Response manifest();
    // `name` is what follows /downloads/desktop/; only a listed installer is ever read.
    http::Response file(std::string_view name);

private:
    std::vector<DesktopArtifact> artifacts();

    struct Hashed {
        std::uintmax_t size;
        std::filesystem::file_time_type time;
        std::string sha256;
    };
    std::filesystem::path folder_;
    std::mutex mutex_;
    std::map<std::string, Hashed> hashed_;
};

}  // namespace vhms
