// The locale comparison used by the natural order of level titles.
//
// Choice: ICU collation through QCollator, case-sensitive, for the user's
// locale (LC_ALL, LC_COLLATE, LANG). In the C/POSIX locale Qt has no real
// collation, so US English is used there. Texts that the collation calls
// equal but that differ (zero-width characters, composed and decomposed
// accents) are ordered by their bytes, so only identical texts give 0.
#pragma once

#include "rules/NaturalOrder.h"

#include <QLocale>

namespace tamblox {

LocaleCompare MakeTitleCollation(const QLocale& locale = QLocale::system());

} // namespace tamblox
