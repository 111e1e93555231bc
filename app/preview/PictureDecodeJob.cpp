// The caller's side of the picture decoder program: bytes in, pixels or a reason out.
#include "app/preview/PictureDecodeJob.h"

#include "app/picturedecoder/PictureDecoderProtocol.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstring>

namespace {

using preview::DecodedPicture;
using preview::PictureFailure;

// Reads four bytes at `offset` as a little-endian number; the caller must already have checked
// that the bytes are there, as pictureFrom does against kHeaderBytes.
uint32_t u32le(const QByteArray& bytes, int offset)
{
    uint32_t value = 0;
    // The last byte goes in first and is shifted furthest up, so bytes 01 02 00 00 give 0x0201,
    // which is 513.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

// The pixels the decoder wrote, checked against the size it gave; a null image when they do not
// agree (a decoder that wrote garbage is treated like one that crashed).
QImage pictureFrom(const QByteArray& output)
{
    using namespace picture_decoder;
    if (output.size() < kHeaderBytes)
        return {};
    const uint32_t width = u32le(output, 0), height = u32le(output, 4);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return {};
    // Worked in 64 bits so that the product of two large sides is not wrapped by 32-bit arithmetic
    // before it is compared with kMaxPixelBytes.
    const qint64 pixelBytes = static_cast<qint64>(width) * height * 4;
    // The size must match exactly, so output that is cut short or has extra bytes is refused: a 2
    // x 3 picture needs kHeaderBytes + 24 bytes.
    if (pixelBytes > kMaxPixelBytes || output.size() != kHeaderBytes + pixelBytes)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // The rows follow the header top row first, with no padding between them, and each is copied
    // into its own scanline.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), output.constData() + kHeaderBytes + y * rowBytes, rowBytes);
    return image;
}

// A decoder ended by a signal: the CPU time limit's own, or a crash.
DecodedPicture signalled(int signalNumber)
{
    // SIGXCPU is what the system sends a process that reaches its CPU time limit; any other signal
    // counts as a crash.
    if (signalNumber == SIGXCPU)
        return preview::failedPicture(PictureFailure::CpuLimit,
                                      {QStringLiteral("The decoder was stopped by its CPU time limit of %1 s (signal %2)."),
                                       {QString::number(picture_decoder::kCpuSeconds), QString::number(signalNumber)}});
    return preview::failedPicture(PictureFailure::DecoderFailed,
                                  {QStringLiteral("The decoder ended on signal %1 (%2)."),
                                   {QString::number(signalNumber), QString::fromLocal8Bit(strsignal(signalNumber))}});
}

// The reasons the decoder gives as its exit code.
DecodedPicture exitedWith(int exitCode)
{
    // Only the listed codes are passed on as reasons; any other non-zero code, including one
    // outside the enum, becomes DecoderFailed with the number shown.
    switch (static_cast<PictureFailure>(exitCode)) {
    case PictureFailure::Damaged:
    case PictureFailure::FormatNotShown:
    case PictureFailure::Enhanced:
    case PictureFailure::TooLarge:
    case PictureFailure::MemoryLimit:
        return preview::failedPicture(static_cast<PictureFailure>(exitCode));
    default:
        return preview::failedPicture(PictureFailure::DecoderFailed,
                                      {QStringLiteral("The decoder ended with code %1."), {QString::number(exitCode)}});
    }
}

} // namespace

PictureDecodeJob::PictureDecodeJob(QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PictureDecodeJob::onTimeout);
}

PictureDecodeJob::~PictureDecodeJob() { cancel(); }

QString PictureDecodeJob::decoderPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QString::fromLatin1(picture_decoder::kProgramName));
}

void PictureDecodeJob::start(const QByteArray& bytes, int format)
{
    cancel();
    // Bumped again after cancel, so that a failure report queued by an earlier start sees a
    // different generation and is dropped.
    ++generation_;
    output_.clear();
    tooMuchOutput_ = false;
    timedOut_ = false;
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->setStandardErrorFile(QProcess::nullDevice());
    connect(process_, &QProcess::readyReadStandardOutput, this, &PictureDecodeJob::onStdout);
    connect(process_, &QProcess::finished, this, &PictureDecodeJob::onFinished);
    // Only a failure to start is handled here; a crash or a kill still arrives through finished.
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFailedToStart();
    });
    process_->start(decoderPath(), {QString::number(format)});
    // If errorOccurred(FailedToStart) is delivered inside start(), onFailedToStart has already
    // cancelled and set process_ to null.
    if (process_ == nullptr) // failed to start, already reported
        return;
    process_->write(bytes);
    // Closing the channel gives the decoder the end of its input once all the bytes are written.
    process_->closeWriteChannel();
    timer_.start(picture_decoder::kWallClockMilliseconds);
}

void PictureDecodeJob::cancel()
{
    timer_.stop();
    ++generation_;
    if (process_ == nullptr)
        return;
    // process_ is cleared first, so that any slot still reached for this process returns at its
    // null check.
    QProcess* process = process_;
    process_ = nullptr;
    process->disconnect(this);
    process->kill();
    process->waitForFinished(1000); // a killed child is reaped at once; no zombie is left behind
    process->deleteLater();
}

void PictureDecodeJob::onStdout()
{
    if (process_ == nullptr)
        return;
    output_.append(process_->readAllStandardOutput());
    // Anything beyond a header and the largest allowed pixels cannot be a picture. The process is
    // killed, and onFinished reports it.
    if (output_.size() > picture_decoder::kHeaderBytes + picture_decoder::kMaxPixelBytes) {
        tooMuchOutput_ = true;
        process_->kill();
    }
}

void PictureDecodeJob::onTimeout()
{
    if (process_ == nullptr)
        return;
    timedOut_ = true;
    process_->kill();
}

void PictureDecodeJob::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (process_ == nullptr)
        return;
    // Collects whatever was still unread before the output is judged.
    onStdout();
    // A timeout or too much output is checked before the crash status, because the kill behind
    // either would otherwise be reported as a crash.
    if (timedOut_) {
        finish(preview::failedPicture(PictureFailure::TimeLimit,
                                      {QStringLiteral("The decoder took longer than %1 s and was stopped."),
                                       {QString::number(picture_decoder::kWallClockMilliseconds / 1000)}}));
        return;
    }
    if (tooMuchOutput_) {
        finish(preview::failedPicture(PictureFailure::DecoderFailed, {QStringLiteral("The decoder wrote more than a picture."), {}}));
        return;
    }
    if (status == QProcess::CrashExit) {
        finish(signalled(exitCode));
        return;
    }
    if (exitCode != 0) {
        finish(exitedWith(exitCode));
        return;
    }
    QImage image = pictureFrom(output_);
    if (image.isNull()) {
        finish(preview::failedPicture(PictureFailure::DecoderFailed, {QStringLiteral("The decoder's output is not a picture."), {}}));
        return;
    }
    finish({std::move(image), PictureFailure::None, {}, {}});
}

void PictureDecodeJob::onFailedToStart()
{
    if (process_ == nullptr)
        return;
    // Built before cancel(), which clears process_, the source of the error string.
    const preview::PictureText detail{QStringLiteral("The picture decoder %1 cannot be started: %2."),
                                     {decoderPath(), process_->errorString()}};
    // Reported from the event loop, as every other end is, so a caller never hears back from
    // inside its own start().
    cancel();
    QMetaObject::invokeMethod(
        this,
        [this, detail, generation = generation_] {
            // A later start or cancel changes generation_, which silences this stale report.
            if (generation == generation_)
                emit finished(preview::failedPicture(PictureFailure::DecoderFailed, detail));
        },
        Qt::QueuedConnection);
}

void PictureDecodeJob::finish(const preview::DecodedPicture& picture)
{
    timer_.stop();
    // deleteLater, not delete, because finish is reached from the process's own finished signal.
    // The state is reset before the emit, so a receiver may call start again from its slot.
    process_->deleteLater();
    process_ = nullptr;
    output_.clear();
    emit finished(picture);
}
