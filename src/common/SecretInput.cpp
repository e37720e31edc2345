#include "common/SecretInput.h"

#include "common/InputFile.h"
#include "data/DbError.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace z6::SecretInput {

namespace {

QString withoutBreak(QByteArray line) {
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

bool isTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin)) != 0;
#else
    return ::isatty(STDIN_FILENO) != 0;
#endif
}

std::optional<QString> readLine() {
    QByteArray line;
    for (;;) {
        char c = 0;
#ifdef Q_OS_WIN
        const int n = _read(_fileno(stdin), &c, 1);
#else
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
#endif
        if (n <= 0) {
            if (line.isEmpty())
                return std::nullopt;
            break;
        }
        if (c == '\n')
            break;
        line.append(c);
        if (line.size() > 4096)
            break;
    }
    return withoutBreak(line);
}

std::optional<QString> readHidden(const QString& prompt) {
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
#ifdef Q_OS_WIN
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(in, &mode);
    if (console)
        SetConsoleMode(in, mode & ~DWORD(ENABLE_ECHO_INPUT));
    const std::optional<QString> typed = readLine();
    if (console)
        SetConsoleMode(in, mode);
#else
    termios before{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &before) == 0;
    if (terminal) {
        termios hidden = before;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        hidden.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    const std::optional<QString> typed = readLine();
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
#endif
    return typed;
}

QString firstLineOf(const QString& path) {
    const auto f = InputFile::open(path, 64 * 1024);
    return withoutBreak(f->readLine(4096));
}

} // namespace z6::SecretInput
