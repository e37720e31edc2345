#pragma once

#include <QString>
#include <optional>

namespace z6 {

// Passwords and keys typed at a terminal: the prompt goes to standard error and what is typed
// is not shown. Never taken from the command line, where every user of the machine sees it.
namespace SecretInput {

// Whether standard input is a terminal.
bool isTerminal();
// Shows the prompt and reads one line from the terminal without echo; nothing at end of input.
std::optional<QString> readHidden(const QString& prompt);
// Reads one line from standard input byte by byte, so that what follows stays for the command;
// the line break is not part of it. Nothing at end of input.
std::optional<QString> readLine();
// The first line of a file (a password or key file). Throws z6::Error.
QString firstLineOf(const QString& path);

} // namespace SecretInput
} // namespace z6
