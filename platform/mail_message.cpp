#include "platform/mail.h"

#include "platform/host_name.h"
#include "shared/os_calls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace quorvane::platform {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view data) {
    std::string out;
    // Each started group of three bytes becomes four characters: 4 bytes reserve (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t left = data.size() - i;
        // The cast keeps Cyrillic bytes, 0x80 and up, from being sign-extended and spoiling the
        // higher bits.
        unsigned triple = static_cast<unsigned char>(data[i]) << 16;
        if (left > 1) {
            triple |= static_cast<unsigned char>(data[i + 1]) << 8;
        }
        if (left > 2) {
            triple |= static_cast<unsigned char>(data[i + 2]);
        }
        out += kBase64Alphabet[(triple >> 18) & 0x3F];
        out += kBase64Alphabet[(triple >> 12) & 0x3F];
        // Missing bytes count as zero bits and show as '=': the single byte "M" (0x4D) gives
        // "TQ==".
        out += left > 1 ? kBase64Alphabet[(triple >> 6) & 0x3F] : '=';
        out += left > 2 ? kBase64Alphabet[triple & 0x3F] : '=';
    }
    return out;
}

std::string Base64Lines(std::string_view data) {
    const std::string encoded = Base64(data);
    std::string out;
    // 76 is a multiple of 4, so each full line holds 57 whole input bytes. Empty data gives no
    // line at all.
    for (std::size_t i = 0; i < encoded.size(); i += 76) {
        out += encoded.substr(i, 76);
        out += "\r\n";
    }
    return out;
}

bool IsPlainAscii(std::string_view text) {
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Control characters, tab included, count as not plain, which sends a text with a CR or LF
        // to the encoded form in HeaderText.
        if (byte >= 0x80 || byte < 0x20) {
            return false;
        }
    }
    return true;
}

// A header text that may hold Cyrillic letters, as an encoded word; line
// breaks can never reach the header this way.
std::string HeaderText(std::string_view text) {
    if (IsPlainAscii(text)) {
        return std::string(text);
    }
    return "=?windows-1251?B?" + Base64(text) + "?=";
}

// For a plain name, quotes and backslashes get a backslash so they cannot end the quoted value
// early: a"b becomes "a\"b".
std::string QuotedFileName(std::string_view name) {
    std::string escaped;
    for (char ch : name) {
        if (ch == '"' || ch == '\\') {
            escaped += '\\';
        }
        escaped += ch;
    }
    // Built up in place: "literal" + temporary trips a false -Wrestrict in
    // GCC 12's MinGW build.
    std::string quoted = "\"";
    quoted += HeaderText(escaped);
    quoted += '"';
    return quoted;
}

std::string JoinAddresses(const std::vector<std::string>& addresses) {
    std::string joined;
    for (const auto& address : addresses) {
        if (address.empty()) {
            continue;
        }
        // Tests the result, not the index, so skipped empty addresses leave no stray comma, even
        // at the front.
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += address;
    }
    return joined;
}

// Only a plain host name may stand after the "@" of a Message-ID: anything
// else a sender's address or a machine could hold would break the header.
bool IsDomainName(std::string_view name) {
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.back() == '.' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '-' || ch == '.';
    });
}

std::string Hex(unsigned long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llx", value);
    return text;
}

}  // namespace

std::string NewMessageId(std::string_view sender) {
    const std::size_t at = sender.rfind('@');
    std::string domain = at == std::string_view::npos ? "" : std::string(sender.substr(at + 1));
    if (!IsDomainName(domain)) {
        domain = LocalHostName();
        if (!IsDomainName(domain)) {
            domain = "localhost";
        }
    }
    std::random_device random;
    const unsigned long long noise = (static_cast<unsigned long long>(random()) << 32) ^ random();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return Hex(static_cast<unsigned long long>(micros)) + "." + Hex(noise) + "@" + domain;
}

std::string MailDateNow() {
    // UTC parts match the fixed +0000 below. The name tables replace strftime, whose names follow
    // the locale.
    const std::tm utc = os::UtcParts(std::time(nullptr));
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday],
                  utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

std::string NewMimeBoundary() {
    std::random_device random;
    // The underscore is not in the base64 alphabet, so no encoded attachment line can contain the
    // boundary.
    return "=_quorvane_" + std::to_string(random()) + "_" + std::to_string(random());
}

std::string BuildMimeMessage(const MailMessage& message, std::string_view boundary,
                             std::string_view date, std::string_view messageId) {
    const std::string separator = "--" + std::string(boundary);
    std::string out;
    out += "From: " + message.sender + "\r\n";
    out += "Reply-To: " + message.sender + "\r\n";
    out += "To: " + JoinAddresses(message.recipients) + "\r\n";
    out += "Subject: " + HeaderText(message.subject) + "\r\n";
    out += "Date: " + std::string(date) + "\r\n";
    out += "Message-ID: <" + std::string(messageId) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + std::string(boundary) + "\"\r\n";
    out += "\r\n";
    out += separator + "\r\n";
    out += "Content-Type: text/plain; charset=\"us-ascii\"\r\n";
    out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
    out += message.body;
    out += "\r\n";
    for (const auto& attachment : message.attachments) {
        out += separator + "\r\n";
        out += "Content-Type: " + attachment.contentType +
               "; name=" + QuotedFileName(attachment.fileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=" + QuotedFileName(attachment.fileName) +
               "\r\n\r\n";
        out += Base64Lines(attachment.content);
    }
    out += separator + "--\r\n";
    return out;
}

std::string CrLfLines(std::string_view message) {
    std::string out;
    out.reserve(message.size() + 16);
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char ch = message[i];
        if (ch == '\r' || ch == '\n') {
            // CR LF is taken as one line end, otherwise it would become two. "a\r\n\nb" gives
            // "a\r\n\r\nb\r\n".
            if (ch == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
                ++i;
            }
            out += "\r\n";
            continue;
        }
        out += ch;
    }
    // An empty message stays empty; other text gets a final line end only if it lacks one.
    if (!out.empty() && !out.ends_with("\r\n")) {
        out += "\r\n";
    }
    return out;
}

std::string DotStuff(std::string_view message) {
    std::string out;
    out.reserve(message.size() + 16);
    // True at the start, so a dot as the very first byte is doubled too.
    bool lineStart = true;
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char ch = message[i];
        if (lineStart && ch == '.') {
            out += '.';
        }
        // Bare CR or LF become CR LF, so no stray line end can end DATA early.
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
                ++i;
            }
            out += "\r\n";
            lineStart = true;
            continue;
        }
        out += ch;
        lineStart = false;
    }
    // The closing dot must stand alone on its line. "a\n.b" becomes "a\r\n..b\r\n.\r\n", and an
    // empty message just ".\r\n".
    if (!lineStart) {
        out += "\r\n";
    }
    out += ".\r\n";
    return out;
}

}  // namespace quorvane::platform
