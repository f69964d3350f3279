#pragma once
#include <memory>
#include <optional>

#include "core/http/message.hpp"

namespace vhms {

namespace catalogue {
struct Catalogue;
struct Entry;
}  // namespace catalogue

// The web client compiled into the service, answered exactly as the desktop host answers its
// window (same resolution, content types and page policy), so any browser on the hospital
// network can use the system. A browser that takes Brotli gets the stored bytes as they are;
// every file carries a strong ETag, and the bundler's content-hashed files are cached for good.
class ClientFiles {
public:
    ClientFiles();
    ~ClientFiles();
    ClientFiles(const ClientFiles&) = delete;
    ClientFiles& operator=(const ClientFiles&) = delete;

    http::Response serve(const http::Request& req) const;
    // The same answer when it costs no work (the stored bytes, or "not modified"); nullopt when
    // the file has to be decompressed first.
    std::optional<http::Response> serve_stored(const http::Request& req) const;

private:
    struct Facts;
    const Facts& facts_of(const catalogue::Entry& entry) const;
    std::optional<http::Response> answer(const http::Request& req, bool may_decompress) const;

    const catalogue::Catalogue& catalogue_;
    std::unique_ptr<Facts[]> facts_;
};

}  // namespace vhms
