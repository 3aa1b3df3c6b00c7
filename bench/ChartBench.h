#pragma once
// What the chart benchmarks share: the application they run in and how a
// figure is printed and taken from repeated runs.
#include <QApplication>
#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace chartbench {

inline void print(const QString &name, double value)
{
    std::printf("%s: %.3f\n", name.toUtf8().constData(), value);
    std::fflush(stdout);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs body(dir) in an application that needs no display, in the test
// paths, with a temporary folder of its own; 1 when there is no folder.
template <class Body>
int run(int &argc, char *argv[], Body body)
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    return body(dir);
}

} // namespace chartbench
