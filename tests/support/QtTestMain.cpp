// GoogleTest main for tests that need a QApplication (offscreen by default).
#include "platform/ErrorReport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the programs keep for the user (the game's records) goes to a
    // directory of the test's own, never the real user's.
    QTemporaryDir config;
    if (config.isValid())
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    tamblox::SetApplicationTitle(QStringLiteral("Quorvane - Tamblox"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
