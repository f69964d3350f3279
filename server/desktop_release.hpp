#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace vhms {

// A desktop installer placed in the service's state directory (downloads/desktop/).
struct DesktopArtifact {
    std::string file;
    std::uintmax_t size = 0;
    std::string sha256;     // upper-case hexadecimal
    std::string published;  // ISO 8601 UTC, the file's time
};

// What a file name says about it: "vhms-desktop_1.1.89_amd64.deb" is a Debian package of version
// 1.1.89 for linux-x86_64. Nothing for names that are no installer or could leave the folder.
struct ArtifactKind {
    std::string kind;      // "Debian package", "Setup (EXE)", "MSI Package", "ZIP archive"
    std::string field;     // the manifest's installer field: "installer_deb", "installer_exe", ...
    std::string platform;  // "linux-x86_64", "windows-x86_64", ...
    std::string version;   // "" when the name carries none
};
std::optional<ArtifactKind> describe_artifact(std::string_view file);

// /downloads/desktop/latest.json: the version manifest of the download page, listing exactly the
// artifacts given (newest version first); "NOT_BUILT" with no platforms when there are none.
Json desktop_release_manifest(const std::vector<DesktopArtifact>& artifacts, std::string_view app_version);

}  // namespace vhms
