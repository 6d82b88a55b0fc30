#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of a child run of the test program itself: the parent's, without the
// GoogleTest shard the parent runs as, since the child runs the one case its filter
// names.
inline QProcessEnvironment ChildTestEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_STATUS_FILE"));
    return env;
}
