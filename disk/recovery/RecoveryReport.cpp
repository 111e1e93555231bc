// Building the end message of a recovery.
#include "disk/recovery/RecoveryReport.h"

namespace {

// The files below their summary, after a blank line.
void appendNamed(QString& text, const std::vector<RecoveryFailure>& files)
{
    // The blank line sets the list apart from its summary only when there is a list; an empty list
    // adds nothing.
    if (!files.empty())
        text += QStringLiteral("\n");
    // Example: 25 files name the first 20 in walk order and end with "... and 5 more."
    const size_t named = std::min(files.size(), kRecoveryMessageNamedFiles);
    for (size_t i = 0; i < named; ++i)
        text += QStringLiteral("\n") + RecoveryFailureLine(files[i]);
    if (files.size() > named)
        text += QStringLiteral("\n... and %1 more.").arg(files.size() - named);
}

} // namespace

QString RecoveryFailureLine(const RecoveryFailure& failure) { return failure.path + QStringLiteral(": ") + failure.reason; }

QString RecoveryEndMessage(const RecoveryStats& stats)
{
    QString text;
    // Skipped files count in both numbers: 3 recovered, 1 failed and 2 skipped reads "3 of 6
    // marked files could not be recovered."; only the failed file is named, since skipped ones are
    // not in failures.
    if (stats.notRecovered() > 0) {
        text = QStringLiteral("%1 of %2 marked files could not be recovered.")
                   .arg(stats.notRecovered())
                   .arg(stats.recovered + stats.notRecovered());
        if (stats.skipped > 0)
            text += QStringLiteral("\n%1 of them were not tried: the recovery was cancelled.").arg(stats.skipped);
        appendNamed(text, stats.failures);
    }
    if (!stats.unreadable.empty()) {
        // A blank line sets this second section apart only when the failure section was written.
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("%1 recovered files held units that could not be read; they were written as zeros.")
                    .arg(stats.unreadable.size());
        appendNamed(text, stats.unreadable);
    }
    return text;
}
