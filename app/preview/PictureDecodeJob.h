// Decodes a previewed picture in the picture decoder program, a child process under CPU-time and
// address-space limits, without blocking the caller's thread: a found file is untrusted, and a
// picture that crashes or loops a decoder must end the child, not the program and its results.
#pragma once

#include "app/picturedecoder/DecodedPicture.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QTimer>

class PictureDecodeJob : public QObject {
    Q_OBJECT
public:
    explicit PictureDecodeJob(QObject* parent = nullptr);
    ~PictureDecodeJob() override;

    // Starts decoding `bytes` as picture format `format`; a decode still running is stopped and
    // never reports. `finished` follows from the event loop, also when the decoder cannot start.
    void start(const QByteArray& bytes, int format);
    // Stops a running decode; it does not report.
    void cancel();

    // The decoder program beside this program.
    static QString decoderPath();

signals:
    void finished(const preview::DecodedPicture& picture);

private:
    void onStdout();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onFailedToStart();
    void onTimeout();
    void finish(const preview::DecodedPicture& picture);

    QProcess* process_ = nullptr;
    QTimer timer_;
    QByteArray output_;
    bool tooMuchOutput_ = false;
    bool timedOut_ = false;
    quint64 generation_ = 0; // a report queued for an earlier start is dropped
};
