// The general error report: an error that ends a handler is shown in a box
// captioned with the application title.
#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace tamblox {

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Adds "." unless the text is empty or its last character is "." or sorts before it.
QString ErrorReportText(const QString& message);

// Shows the error box through the dialog service.
void ReportError(const QString& message);

// Runs one event handler; an error it raises ends it and is reported.
// What the handler had done before stays done.
template <typename Handler>
void RunHandler(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    }
}

} // namespace tamblox
