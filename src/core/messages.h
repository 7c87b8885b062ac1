#pragma once
// The core's way to tell the user something. The program routes these texts to its
// simple message window, the command line to standard error, and tests collect them.
#include <functional>
#include <string>

namespace gs {

using MessageHandler = std::function<void(const std::string&)>;

// Shows `text` through the installed handler (standard error when there is none).
void tellUser(const std::string& text);
// Installs a handler and returns the one it replaces.
MessageHandler setMessageHandler(MessageHandler handler);

}  // namespace gs
