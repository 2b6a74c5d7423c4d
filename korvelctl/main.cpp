#include "commandline.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    auto invocation = readCommandLine(QCoreApplication::arguments().mid(1));
    if (const EarlyExit *exit = std::get_if<EarlyExit>(&invocation)) {
        std::fwrite(exit->standardOutput.constData(), 1, size_t(exit->standardOutput.size()), stdout);
        std::fwrite(exit->standardError.constData(), 1, size_t(exit->standardError.size()), stderr);
        return exit->status;
    }
    return Success;
}
