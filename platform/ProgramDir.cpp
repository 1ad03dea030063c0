#include "platform/ProgramDir.h"

#include "platform/FileText.h"

#include <QCoreApplication>

#include <unistd.h>

namespace tamblox {

std::string ProgramDirectory()
{
    // /proc/self/exe gives the real bytes of the path, whatever the locale.
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string exe = n > 0 ? std::string(buffer, std::size_t(n))
                            : ToLocalPath(QCoreApplication::applicationFilePath());
    return exe.substr(0, exe.rfind('/') + 1);
}

} // namespace tamblox
