#pragma once
#include <string>

namespace vhms::auth {

// Sends account mail through SMTP when configured; otherwise each message becomes a file in the
// mail folder (readable by the service's user only) and the log names the file, never the link.
class Mailer {
public:
    Mailer(std::string smtp_url, std::string from, std::string mail_dir)
        : smtp_url_(std::move(smtp_url)), from_(std::move(from)), mail_dir_(std::move(mail_dir)) {}
    void send(const std::string& to, const std::string& subject, const std::string& body) const;

private:
    std::string message(const std::string& to, const std::string& subject, const std::string& body) const;
    void send_smtp(const std::string& to, const std::string& text) const;
    void write_file(const std::string& to, const std::string& text) const;

    std::string smtp_url_;
    std::string from_;
    std::string mail_dir_;
};

}  // namespace vhms::auth
