#pragma once
#include <string>
#include <string_view>

namespace vhms::auth {

// True when an smtp:// or smtps:// address carries a password ("smtp://user:secret@host:587").
bool smtp_url_has_password(std::string_view url);

// Sends account mail through SMTP when configured; otherwise each message becomes a file in the
// mail folder (readable by the service's user only) and the log names the file, never the link.
class Mailer {
public:
    // A password never crosses the network in the clear: with one, the server must offer TLS.
    Mailer(std::string smtp_url, std::string from, std::string mail_dir)
        : smtp_url_(std::move(smtp_url)),
          from_(std::move(from)),
          mail_dir_(std::move(mail_dir)),
          require_tls_(smtp_url_has_password(smtp_url_)) {}
    void send(const std::string& to, const std::string& subject, const std::string& body) const;

private:
    std::string message(const std::string& to, const std::string& subject, const std::string& body) const;
    void send_smtp(const std::string& to, const std::string& text) const;
    void write_file(const std::string& to, const std::string& text) const;

    std::string smtp_url_;
    std::string from_;
    std::string mail_dir_;
    bool require_tls_;
};

}  // namespace vhms::auth
