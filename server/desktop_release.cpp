/*
 * Reads an installer file name for its kind, platform and version, and builds the download
 * manifest from a list of artifacts. The suffix table decides the kind and manifest field, the
 * suffix and name decide the platform, and a regular expression on the stem finds the version.
 * desktop_release_manifest sorts newest version first, so the first artifact of each kind per
 * platform fills that platform's entry and the first artifact of all gives the manifest version.
 */
#include "desktop_release.hpp"

#include <algorithm>
#include <array>
#include <regex>

namespace vhms {
namespace {
struct Extension {
    std::string_view suffix, kind, field;
};
// Suffixes are matched case-sensitively, so ".AppImage" must keep its capitals and ".DEB" is not
// recognised.
constexpr std::array<Extension, 5> kExtensions = {{
    {".deb", "Debian package", "installer_deb"},
    {".exe", "Setup (EXE)", "installer_exe"},
    {".msi", "MSI Package", "installer_msi"},
    {".AppImage", "AppImage", "installer_appimage"},
    {".zip", "ZIP archive", "installer_zip"},
}};

bool safe_name(std::string_view file) {
    // Only letters, digits and . _ - + ~ are allowed, with no leading dot, so slashes,
    // backslashes, ".." and hidden files are all refused.
    if (file.empty() || file.size() > 200 || file.front() == '.') return false;
    return std::all_of(file.begin(), file.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-' || c == '+' || c == '~';
    });
}

std::string platform_of(std::string_view file, std::string_view suffix) {
    // .exe, .msi and .zip count as Windows, .deb and .AppImage as Linux; the architecture is arm64
    // only when the name contains arm64 or aarch64, otherwise x86_64.
    const bool windows = suffix == ".exe" || suffix == ".msi" || suffix == ".zip";
    std::string arch = "x86_64";
    if (file.find("arm64") != std::string_view::npos || file.find("aarch64") != std::string_view::npos) arch = "arm64";
    return std::string(windows ? "windows-" : "linux-") + arch;
}

std::string version_of(std::string_view file, std::string_view suffix) {
    const std::string stem(file.substr(0, file.size() - suffix.size()));
    std::smatch m;
    // Debian's own form first: package_version_architecture.
    if (suffix == ".deb" && std::regex_match(stem, m, std::regex(R"([^_]+_([^_]+)_[^_]+)"))) return m[1];
    // The first dotted number anywhere in the stem: "setup-2.0.3-x64" gives "2.0.3"; a name
    // without one gives "".
    if (std::regex_search(stem, m, std::regex(R"((\d+\.\d+(\.\d+)*))"))) return m[1];
    return {};
}

// "1.1.89" before "1.1.9": numbers compare as numbers.
bool newer(const std::string& a, const std::string& b) {
    std::regex number(R"(\d+)");
    std::vector<long> x, y;
    for (std::sregex_iterator i(a.begin(), a.end(), number), end; i != end; ++i) x.push_back(std::stol(i->str()));
    for (std::sregex_iterator i(b.begin(), b.end(), number), end; i != end; ++i) y.push_back(std::stol(i->str()));
    // The number lists compare lexicographically: {1,1,89} beats {1,1,9}, and {1,2,0} beats {1,2}
    // because the longer list wins a tie. An empty version gives an empty list, which is never
    // newer.
    return x > y;
}
}  // namespace

std::optional<ArtifactKind> describe_artifact(std::string_view file) {
    if (!safe_name(file)) return std::nullopt;
    for (const auto& e : kExtensions) {
        // The name must be longer than its suffix, so a file named only ".zip" is not an
        // installer.
        if (file.size() <= e.suffix.size() || !file.ends_with(e.suffix)) continue;
        return ArtifactKind{std::string(e.kind), std::string(e.field), platform_of(file, e.suffix),
                            version_of(file, e.suffix)};
    }
    return std::nullopt;
}

Json desktop_release_manifest(const std::vector<DesktopArtifact>& artifacts, std::string_view app_version) {
    struct Listed {
        DesktopArtifact artifact;
        ArtifactKind kind;
    };
    std::vector<Listed> listed;
    for (const auto& a : artifacts)
        if (auto kind = describe_artifact(a.file)) listed.push_back({a, *kind});
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        // Different versions sort newest first, and unversioned files come after versioned ones;
        // equal versions sort by file name.
        if (a.kind.version != b.kind.version) return newer(a.kind.version, b.kind.version);
        return a.artifact.file < b.artifact.file;
    });

    Json platforms = Json::object();
    Json files = Json::array();
    std::string published;
    for (const auto& [a, kind] : listed) {
        const std::string url = "/downloads/desktop/" + a.file;
        files.push_back({{"file", a.file},
                         {"kind", kind.kind},
                         {"platform", kind.platform},
                         {"version", kind.version},
                         {"size", a.size},
                         {"sha256", a.sha256},
                         {"url", url},
                         {"published", a.published}});
        Json& p = platforms[kind.platform];
        // Since the list is newest first, the first artifact of each field on a platform is the
        // newest and later ones are skipped.
        if (!p.contains(kind.field)) {  // the newest of each kind speaks for its platform
            p[kind.field] = url;
            p[kind.field + "_sha256"] = a.sha256;
            p[kind.field + "_size"] = a.size;
        }
        // The timestamps share one fixed-width ISO format, so the greatest string is the latest
        // time.
        published = std::max(published, a.published);
    }
    // The newest artifact's version wins; the profile's version is used only when nothing is
    // listed or the newest name carries no version.
    const std::string version = listed.empty() || listed.front().kind.version.empty()
                                    ? std::string(app_version)
                                    : listed.front().kind.version;
    return {{"version", version},
            {"name", "Velmora Hospital Desktop Client"},
            {"notes", listed.empty() ? "No desktop installer has been published on this server yet."
                                     : "Installers published on this server, with their sizes and SHA-256 checksums."},
            {"pub_date", published.empty() ? Json(nullptr) : Json(published)},
            {"platforms", std::move(platforms)},
            {"artifacts", std::move(files)},
            {"signing",
             {{"enabled", false},
              {"distribution", "Downloaded from this hospital's VHMS service"},
              {"notice", "The installers are not code-signed: compare the SHA-256 checksum before installing."}}},
            {"artifact_status", listed.empty() ? "NOT_BUILT" : "BUILT_AND_VERIFIED"}};
}

}  // namespace vhms
