/*
 * Lists and serves the installers in one folder. artifacts() scans the folder under mutex_, keeps
 * only names describe_artifact accepts with a non-zero size up to kLargestInstaller, and hashes
 * each file. The digest is cached in hashed_ by name with the size and modification time, so a
 * file is hashed again only when either changes. manifest() and file() both call artifacts() on
 * every request, so they reflect the folder as it is at that moment.
 */
#include "desktop_downloads.hpp"

#include <chrono>
#include <ctime>
#include <fstream>

#include "core/crypto.hpp"
#include "core/hospital_profile.hpp"
#include "core/log.hpp"

namespace vhms {
namespace {
// An installer is tens of megabytes; anything far larger is not one and is not read into memory.
constexpr std::uintmax_t kLargestInstaller = 512ull << 20;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string iso_utc(std::filesystem::file_time_type t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t)));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

http::Response not_found() {
    http::Response res = http::Response::json(404, R"({"success":false,"error":"No such installer on this server."})");
    res.set_header("Cache-Control", "no-store");
    return res;
}
}  // namespace

std::vector<DesktopArtifact> DesktopDownloads::artifacts() {
    std::vector<DesktopArtifact> out;
    std::error_code ec;
    std::lock_guard lock(mutex_);
    // With the error_code overload, a missing or unreadable folder ends iteration at once, leaving
    // an empty list and a NOT_BUILT manifest.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || !describe_artifact(name)) continue;
        const auto size = entry.file_size(ec);
        const auto time = entry.last_write_time(ec);
        if (ec || size == 0 || size > kLargestInstaller) continue;
        // operator[] creates an empty entry for a name seen for the first time, and its empty
        // sha256 forces the first hash.
        auto& known = hashed_[name];
        if (known.sha256.empty() || known.size != size || known.time != time) {
            std::string digest = crypto::sha256_hex(read_file(entry.path()));
            // Upper-cased to match the hexadecimal form DesktopArtifact records and the
            // X-Checksum-SHA256 header sends.
            for (auto& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            known = {size, time, std::move(digest)};
        }
        out.push_back({name, size, known.sha256, iso_utc(time)});
    }
    return out;
}

http::Response DesktopDownloads::manifest() {
    std::string version = hospital_profile().value("appVersion", "");
    // A profile value of "v1.2" becomes "1.2", the form versions parsed from file names take.
    if (version.starts_with('v')) version.erase(0, 1);
    const Json body = desktop_release_manifest(artifacts(), version);
    http::Response res = http::Response::json(200, body.dump());
    res.set_header("Cache-Control", "no-cache");
    return res;
}

// `name` is matched only against names artifacts() accepted, and those passed safe_name, so the
// path built from it cannot leave folder_.
http::Response DesktopDownloads::file(std::string_view name) {
    for (const auto& a : artifacts()) {
        if (a.file != name) continue;
        http::Response res{200, {}, read_file(folder_ / a.file)};
        if (res.body.size() != a.size) return not_found();  // replaced while being read: ask again
        res.set_header("Content-Type", "application/octet-stream");
        res.set_header("Content-Disposition", "attachment; filename=\"" + a.file + "\"");
        res.set_header("X-Checksum-SHA256", a.sha256);
        res.set_header("Cache-Control", "no-cache");
        return res;
    }
    return not_found();
}

}  // namespace vhms
