/*
 * Finds the data directory from the environment, falling back to the directory of the running
 * executable.
 */
#include "platform/ProgramDir.h"

#include "levelfile/Paths.h"
#include "platform/FileText.h"

#include <QCoreApplication>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tamblox {

std::string ProgramDirectory()
{
    // /proc/self/exe gives the real bytes of the path, whatever the locale.
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink adds no terminator, so the length it returns bounds the string.
    std::string exe = n > 0 ? std::string(buffer, std::size_t(n))
                            : ToLocalPath(QCoreApplication::applicationFilePath());
    // "/opt/q/game" gives "/opt/q/"; with no slash, npos + 1 wraps to 0 and the result is empty.
    return exe.substr(0, exe.rfind('/') + 1);
}

std::string DataDirectory()
{
    const char* named = std::getenv("QUORVANE_TAMBLOX_DATA");
    if (named && named[0] == '/') {
        const std::string copy = WithTrailingSlash(named);
        struct stat info {};
        if (::stat((copy + ".shipped").c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return copy;
    }
    return ProgramDirectory();
}

} // namespace tamblox
