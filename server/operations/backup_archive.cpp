/*
 * Builds and checks the tar archives that backups are stored in. ScratchDirectory gives each run a
 * private working directory that is removed on scope exit. pack_backup tars a scratch directory's
 * dump and key into a new archive. unpack_backup validates an archive's member list before
 * extracting into scratch and reading the key back. parse_secret_key is the one test of key text
 * for the key file, the setting and the archive alike.
 */
#include "operations/backup_archive.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "operations/child_process.hpp"

namespace vhms::operations {

ScratchDirectory::ScratchDirectory(const std::string& parent) {
    std::string pattern = parent + "/.vhms-work-XXXXXX";
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the directory with mode 0700;
    // on failure nothing is created.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a working directory in " + parent);
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Errors are ignored because a destructor must not throw.
    std::filesystem::remove_all(path_, ignored);
}

void pack_backup(const ScratchDirectory& scratch, const std::string& archive) {
    // Creating the file first with O_EXCL and mode 0600 makes the call fail if the archive already
    // exists. It also leaves tar writing into a file only the owner can read.
    const int fd = ::open(archive.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + archive);
    ::close(fd);
    // "--" ends the options, so member names are never read as tar flags.
    std::vector<std::string> argv = {"tar", "--create", "--file=" + archive, "--directory=" + scratch.path(),
                                     "--", kDumpMember};
    if (std::filesystem::exists(scratch.file(kKeyMember))) argv.emplace_back(kKeyMember);
    require_success(run_program(argv), "packing the backup");
}

UnpackedBackup unpack_backup(const std::string& archive, const ScratchDirectory& scratch) {
    if (!std::filesystem::is_regular_file(archive)) throw std::runtime_error(archive + " is not a backup file");
    const std::string listing = scratch.file("members");
    // The listing goes into the scratch directory and is read back line by line as member names.
    require_success(run_program({"tar", "--list", "--file=" + archive}, {}, listing), "reading " + archive);
    std::ifstream in(listing);
    std::vector<std::string> members;
    for (std::string line; std::getline(in, line);) members.push_back(line);
    const auto has = [&](const char* name) { return std::find(members.begin(), members.end(), name) != members.end(); };
    const bool only_known = std::all_of(members.begin(), members.end(),
                                        [](const std::string& m) { return m == kDumpMember || m == kKeyMember; });
    // The dump is required, any unknown name is refused, and more than two entries are refused,
    // which also catches a name listed twice.
    if (!has(kDumpMember) || !only_known || members.size() > 2)
        throw std::runtime_error(archive + " is not a VHMS backup (expected " + kDumpMember + " and " + kKeyMember + ")");

    std::vector<std::string> argv = {"tar", "--extract", "--file=" + archive, "--directory=" + scratch.path(),
                                     "--no-same-owner", "--no-same-permissions", "--", kDumpMember};
    if (has(kKeyMember)) argv.emplace_back(kKeyMember);
    require_success(run_program(argv), "unpacking " + archive);
    // symlink_status does not follow links, so a member extracted as a symlink or a directory is
    // refused.
    for (const auto& m : members)
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(scratch.path() + "/" + m)))
            throw std::runtime_error(archive + " is not a VHMS backup (" + m + " is not a plain file)");

    UnpackedBackup out{scratch.file(kDumpMember), std::nullopt};
    if (has(kKeyMember)) {
        std::ifstream key(scratch.file(kKeyMember));
        std::stringstream text;
        text << key.rdbuf();
        out.secret_key_hex = parse_secret_key(text.str());
        if (!out.secret_key_hex) throw std::runtime_error(archive + " holds a damaged secret key");
    }
    return out;
}

std::optional<std::string> parse_secret_key(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.size() != 64 || !std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        }))
        return std::nullopt;
    // The result is lowercased, so the upper- and lower-case forms of one key yield the same text.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

}  // namespace vhms::operations
