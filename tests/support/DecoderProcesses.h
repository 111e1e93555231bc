// The picture decoder that a decode job has just started, found among this process's children,
// so that tests can stop, resume or end it as the system would.
#pragma once

#include "app/preview/PictureDecodeJob.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <chrono>
#include <thread>
#include <sys/types.h>

// The process ids of this process's children, from every thread's list.
inline QList<pid_t> childProcesses()
{
    QList<pid_t> pids;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : list.readAll().split(' '))
            if (!pid.trimmed().isEmpty())
                pids.append(static_cast<pid_t>(pid.trimmed().toInt()));
    }
    return pids;
}

// The decoder the job just started: the one child of this process that was not there `before`,
// once it runs the decoder program; 0 when there is none. No event is processed meanwhile, so the
// job has not written the decoder its input yet.
inline pid_t startedDecoder(const QList<pid_t>& before)
{
    QList<pid_t> started = childProcesses();
    for (pid_t pid : before)
        started.removeAll(pid);
    if (started.size() != 1)
        return 0;
    const QString exe = QStringLiteral("/proc/%1/exe").arg(started.front());
    for (int tries = 0; tries < 2500 && QFile::symLinkTarget(exe) != PictureDecodeJob::decoderPath(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return QFile::symLinkTarget(exe) == PictureDecodeJob::decoderPath() ? started.front() : 0;
}
