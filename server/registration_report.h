#pragma once
// A device's registration report: the posted form fields, read and checked.

#include <map>
#include <optional>
#include <string>

namespace server {

// One device's registration report as the application posts it.
struct RegistrationReport {
    std::string uid;
    std::string provider;
    std::string rid;  // the push token
    std::string lang;
    std::string region;
    std::optional<int> timezone;  // whole hours from UTC; empty when not sent
};

// Reads the posted form fields. Nothing, and error says why, when uid is missing or empty, a
// field holds a NUL byte, is not UTF-8 or is over-long, or timezone is not a whole number of
// hours between -24 and 24.
std::optional<RegistrationReport> ReadRegistrationForm(
    const std::multimap<std::string, std::string>& fields, std::string& error);

}  // namespace server
