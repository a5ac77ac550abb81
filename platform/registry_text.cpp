/*
 * Converts a hive between its in-memory form and its text, and holds the rules by which key paths
 * and value names are matched. Lookups normalize the path they are given and scan the keys in
 * order. FormatRegistryHive() escapes what the line format cannot carry; ParseRegistryHive()
 * undoes that and rebuilds the keys through createKey(), refusing the whole text at the first line
 * it cannot place. Nothing here touches files.
 */
#include "platform/registry_text.h"

#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace quorvane::platform {
namespace {

constexpr std::string_view kHeader = "QUORVANE REGISTRY 1";

// Only A to Z change, whatever the locale; Cyrillic letters in code page 1251 therefore match only
// in the same case.
char LowerAscii(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// In a value name "=" would end the name early and a leading "[" would look like a key line. Data
// may hold both, since the parser splits at the first "=".
bool NeedsEscape(unsigned char byte, bool isValueName) {
    return byte < 0x20 || byte == 0x7F || byte == '%' ||
           (isValueName && (byte == '=' || byte == '['));
}

void AppendEscaped(std::string& out, std::string_view text, bool isValueName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        // char may be signed; without the cast a byte from 0x80 up would give a negative index
        // into kHex.
        const auto byte = static_cast<unsigned char>(ch);
        if (NeedsEscape(byte, isValueName)) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += ch;
        }
    }
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    return -1;
}

std::invalid_argument LineError(std::size_t lineNumber, const std::string& reason) {
    return std::invalid_argument("line " + std::to_string(lineNumber) + ": " + reason);
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower) {
        ch = LowerAscii(ch);
    }
    return lower;
}

std::string Unescape(std::string_view text, std::size_t lineNumber) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // The bounds checks make a "%" cut off at the end of the text an error. For "%3D" the
        // digits are 3 and 13, giving 61, the code of "=".
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            throw LineError(lineNumber, "\"%\" is not followed by two hex digits");
        }
        out += static_cast<char>(high * 16 + low);
        // Steps over both digits, so decoded text is not decoded again: "%2541" becomes "%41".
        i += 2;
    }
    return out;
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::string NormalizeKeyPath(std::string_view path) {
    std::string normal;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            if (!normal.empty()) {
                normal += '\\';
            }
            normal += path.substr(start, end - start);
        }
        // When no backslash is left, end is path.size() and this moves start past it, which ends
        // the loop.
        start = end + 1;
    }
    return normal;
}

const RegistryKey* RegistryHiveData::findKey(std::string_view path) const {
    // Stored paths are already normal, since createKey() alone adds them, so only the argument
    // needs this.
    const std::string normal = NormalizeKeyPath(path);
    for (const RegistryKey& key : keys_) {
        if (EqualsIgnoringAsciiCase(key.path, normal)) {
            return &key;
        }
    }
    return nullptr;
}

RegistryKey* RegistryHiveData::findKey(std::string_view path) {
    // The cast is sound because this object is not const. The pointer holds only until createKey()
    // adds a key, which may move the vector's storage.
    return const_cast<RegistryKey*>(std::as_const(*this).findKey(path));
}

bool RegistryHiveData::createKey(std::string_view path) {
    const std::string normal = NormalizeKeyPath(path);
    bool added = false;
    std::size_t end = 0;
    while (end != std::string::npos) {
        // For "A\B\C" the prefixes are "A", "A\B" and, once find() gives npos, the whole path, so
        // parents are stored before children. An empty path gives one empty prefix and adds
        // nothing.
        end = normal.find('\\', end + 1);
        const std::string prefix = normal.substr(0, end);
        if (!prefix.empty() && findKey(prefix) == nullptr) {
            keys_.push_back(RegistryKey{prefix, {}});
            added = true;
        }
    }
    return added;
}

const RegistryValue* RegistryHiveData::findValue(const RegistryKey& key, std::string_view name) {
    for (const RegistryValue& value : key.values) {
        if (EqualsIgnoringAsciiCase(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

RegistryValue* RegistryHiveData::findValue(RegistryKey& key, std::string_view name) {
    return const_cast<RegistryValue*>(findValue(std::as_const(key), name));
}

std::string FormatRegistryHive(const RegistryHiveData& hive) {
    std::string text(kHeader);
    text += '\n';
    for (const RegistryKey& key : hive.keys()) {
        // A key without values still gets its line, or it could be lost on the next load.
        text += '[';
        AppendEscaped(text, key.path, false);
        text += "]\n";
        for (const RegistryValue& value : key.values) {
            AppendEscaped(text, value.name, true);
            text += '=';
            AppendEscaped(text, value.data, false);
            text += '\n';
        }
    }
    return text;
}

RegistryHiveData ParseRegistryHive(std::string_view text) {
    RegistryHiveData hive;
    RegistryKey* current = nullptr;
    // Names seen under the current key, for the check against repeats that
    // keeps a load linear in the size of the file.
    std::unordered_set<std::string> currentNames;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // Each complete line ends with LF, so a last line without one means the file was cut
            // short, and its value may be too.
            throw LineError(lineNumber, "the file ends in the middle of a line");
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Tolerates a file saved with CR LF by an editor; we write none.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }

        if (lineNumber == 1) {
            if (line != kHeader) {
                throw LineError(lineNumber,
                                "not a registry store (no \"" + std::string(kHeader) + "\" line)");
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            if (line.size() < 2 || line.back() != ']') {
                throw LineError(lineNumber, "a key line that does not end with \"]\"");
            }
            const std::string path =
                NormalizeKeyPath(Unescape(line.substr(1, line.size() - 2), lineNumber));
            if (path.empty()) {
                throw LineError(lineNumber, "a key without a name");
            }
            hive.createKey(path);
            // Looked up again after each createKey(), which may have moved the keys and left the
            // old pointer dangling.
            current = hive.findKey(path);
            currentNames.clear();
            // The key may have appeared before, and its values then continue here. Without its
            // earlier names in the set, a repeat across the two blocks would go unnoticed.
            for (const RegistryValue& value : current->values) {
                currentNames.insert(LowerAscii(value.name));
            }
            continue;
        }
        // The first "=" separates: "Path=a=b" gives the name "Path" and the data "a=b". Unescaping
        // waits until after the split, so a "%3D" in a name does not act as a separator.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            throw LineError(lineNumber, "neither a key nor a \"name=value\" line");
        }
        if (current == nullptr) {
            throw LineError(lineNumber, "a value before the first key");
        }
        RegistryValue value{Unescape(line.substr(0, equals), lineNumber),
                            Unescape(line.substr(equals + 1), lineNumber)};
        // The set holds lower-case names, so "RankDone" and "rankdone" under one key count as a
        // repeat.
        if (!currentNames.insert(LowerAscii(value.name)).second) {
            throw LineError(lineNumber, "a repeated value \"" + value.name + "\"");
        }
        current->values.push_back(std::move(value));
    }
    // Empty text never enters the loop. It is an error because even a hive without keys has its
    // header line.
    if (lineNumber == 0) {
        throw LineError(1, "the file is empty");
    }
    return hive;
}

}  // namespace quorvane::platform
