/*
 * Holds the application title shared by all reports; until it is set, ReportError passes an empty
 * caption.
 */
#include "platform/ErrorReport.h"

#include "platform/Dialogs.h"

namespace tamblox {

namespace {
QString applicationTitle;
}

void SetApplicationTitle(const QString& title) { applicationTitle = title; }

QString ApplicationTitle() { return applicationTitle; }

QString ErrorReportText(const QString& message)
{
    // "Why?" gains a full stop because "?" sorts after "."; "Stop!" stays as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ReportError(const QString& message) { Dialogs().ShowError(ApplicationTitle(), ErrorReportText(message)); }

} // namespace tamblox
