#include "auth/mailer.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/crypto.hpp"
#include "core/log.hpp"

namespace vhms::auth {

bool smtp_url_has_password(std::string_view url) {
    const auto scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return false;
    std::string_view authority = url.substr(scheme_end + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return false;
    const auto colon = authority.substr(0, at).find(':');
    return colon != std::string_view::npos && colon + 1 < at;
}

std::string Mailer::message(const std::string& to, const std::string& subject, const std::string& body) const {
    return "From: " + from_ + "\r\nTo: " + to + "\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body + "\r\n";
}

void Mailer::send(const std::string& to, const std::string& subject, const std::string& body) const {
    // Header injection: addresses and subjects never carry line breaks.
    if (to.find_first_of("\r\n") != std::string::npos || subject.find_first_of("\r\n") != std::string::npos)
        throw std::runtime_error("invalid mail header");
    const std::string text = message(to, subject, body);
    if (smtp_url_.empty()) {
        write_file(to, text);
    } else {
        send_smtp(to, text);
    }
}

void Mailer::write_file(const std::string& to, const std::string& text) const {
    std::filesystem::create_directories(mail_dir_);
    ::chmod(mail_dir_.c_str(), 0700);
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string name = std::to_string(stamp) + "-" + crypto::sha256_hex(crypto::random_token()).substr(0, 8);
    // Written aside and renamed, so a reader of the folder never sees half a message.
    const std::string partial = mail_dir_ + "/." + name + ".part";
    const std::string path = mail_dir_ + "/" + name + ".eml";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("the mail could not be written to " + mail_dir_);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    if (written != text.size() || !closed || ::rename(partial.c_str(), path.c_str()) != 0) {
        ::unlink(partial.c_str());
        throw std::runtime_error("the mail could not be written to " + mail_dir_);
    }
    log::info("auth.mail_written", {{"to", to}, {"file", path}});
}

namespace {
struct Upload {
    const std::string* text;
    std::size_t offset = 0;
};

size_t read_chunk(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const std::size_t left = up->text->size() - up->offset;
    const std::size_t n = std::min(left, size * count);
    std::memcpy(buffer, up->text->data() + up->offset, n);
    up->offset += n;
    return n;
}
}  // namespace

void Mailer::send_smtp(const std::string& to, const std::string& text) const {
    CURL* curl = curl_easy_init();
    if (!curl) throw std::runtime_error("the mail client could not start");
    Upload upload{&text};
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + to + ">").c_str());
    const std::string from = "<" + from_ + ">";
    curl_easy_setopt(curl, CURLOPT_URL, smtp_url_.c_str());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(require_tls_ ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_chunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) throw std::runtime_error(std::string("mail delivery failed: ") + curl_easy_strerror(rc));
    log::info("auth.mail_sent", {{"to", to}});
}

}  // namespace vhms::auth
