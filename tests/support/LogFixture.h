#pragma once
// What the activity log's tests write with: a fixed time, user and version, so that lines
// come out the same at every run, and a client named by its number and ID alone.
#include "core/audit/ActivityLog.h"

#include <string>

namespace qvoj::test {

inline constexpr const char* kLogTime = "2026-12-12T14:03:07+01:00";

inline ActivityLogOptions fixedLogOptions(const std::string& user = "tester") {
    ActivityLogOptions o;
    o.now = [] { return std::string(kLogTime); };
    o.user = user;
    o.version = "4.1";
    return o;
}

inline ClientRef clientWithId(int slot, const std::string& id) {
    ClientRecord r;
    r.set(Field::ID, id);
    return ClientRef(slot, r);
}

} // namespace qvoj::test
