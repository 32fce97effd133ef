#pragma once
// Help on serving a content folder from any static web server instead.

#include <string>

namespace server {

// The --help text on publishing a content folder from any static web server.
std::string StaticHostingHelp();

}  // namespace server
