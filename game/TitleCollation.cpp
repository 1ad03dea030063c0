/*
 * Builds the comparison for level titles from a collator that the returned function keeps alive.
 * Its results are exactly -1, 0 or 1.
 */
#include "game/TitleCollation.h"

#include "platform/FileText.h"

#include <QCollator>

#include <memory>

namespace tamblox {

LocaleCompare MakeTitleCollation(const QLocale& locale)
{
    QLocale collationLocale = locale;
    if (locale.language() == QLocale::C)
        collationLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    auto collator = std::make_shared<QCollator>(collationLocale);
    collator->setCaseSensitivity(Qt::CaseSensitive);
    collator->setNumericMode(false);
    return [collator](std::string_view a, std::string_view b) {
        if (a == b)
            return 0;
        const int order = collator->compare(FromFileText(std::string(a)), FromFileText(std::string(b)));
        if (order != 0)
            return order < 0 ? -1 : 1;
        // Reached by different bytes that collate as equal; the byte order keeps the sorting
        // definite.
        return a < b ? -1 : 1;
    };
}

} // namespace tamblox
