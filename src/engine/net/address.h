#pragma once
// Addresses as the application builds them and as the log shows them.
#include <string>
#include <string_view>

namespace engine::net {

// Percent-encodes every byte that may not appear in a URL as it is (a space, quotes, angle
// brackets, braces, non-ASCII bytes, a '%' that does not start an escape), so a server path
// with such characters can be fetched. Reserved characters (/ ? # & = : @ ...) and existing
// escapes stay as they are; control characters stay too, so the address is still refused.
std::string EncodeAddress(std::string_view address);

// Percent-encodes every byte but the unreserved ones (ASCII letters, digits, '-', '.', '_',
// '~') as %XX with upper-case hex: a name or value of a form or query, where '&', '=', '/'
// and '%' must not keep their meaning.
std::string EncodeComponent(std::string_view text);

// The address with any user name and password replaced by "***", for log lines.
std::string RedactAddress(std::string_view address);

}  // namespace engine::net
