#pragma once
#include <optional>
#include <string>

// The backup file: a tar archive of the database dump (pg_dump's custom format) and the secret
// key that decrypts the second-factor secrets inside it. Both are needed for a working restore.
namespace vhms::operations {

inline constexpr const char* kDumpMember = "vhms.dump";
inline constexpr const char* kKeyMember = "secret.key";

// A private (0700) directory removed with everything in it when this goes out of scope.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& parent);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Packs `scratch`'s dump and, when present, its key file into `archive` (created 0600).
void pack_backup(const ScratchDirectory& scratch, const std::string& archive);

struct UnpackedBackup {
    std::string dump_file;                      // inside the scratch directory
    std::optional<std::string> secret_key_hex;  // absent in a backup taken before any key existed
};

// Checks that `archive` holds a dump (and at most a key besides) and unpacks it into `scratch`.
UnpackedBackup unpack_backup(const std::string& archive, const ScratchDirectory& scratch);

// "0a1b..." with 64 hex digits, as the key file holds it; nullopt for anything else.
std::optional<std::string> parse_secret_key(std::string text);

}  // namespace vhms::operations
