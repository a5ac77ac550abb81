#pragma once

#include "shared/line_list.h"

#include <string>

// Reading what the SMTP test server recorded of a message.
namespace quorvane::platform::test_record {

// The values of every "key: value" line of a recorded message, in order.
inline LineList Values(const LineList& record, const std::string& key) {
    LineList values;
    for (const auto& line : record) {
        if (line.starts_with(key + ": ")) {
            values.push_back(line.substr(key.size() + 2));
        }
    }
    return values;
}

}  // namespace quorvane::platform::test_record
